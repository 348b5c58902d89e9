/*
 * Joins the line edit, the palette button and the completion controller into one widget and holds
 * the owner record they work with. Most setters only write to m_owner, to the target or to a
 * child; the controller refers to the same m_owner, so a new callback or allowEmpty value counts
 * even in a running edit. Only a new address is announced to the controller, because the shown
 * text has to follow it.
 */
#include "OSCAddressField.h"

#include "CompletionController.h"
#include "FocusAwareOSCField.h"
#include "OSCPaletteButton.h"
#include "shell/AppModel.h"
#include "shell/address/OSCAddressPalette.h"

#include <QHBoxLayout>

OSCAddressField::OSCAddressField(AppModel &model, bool isInputAddress, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_isInputAddress(isInputAddress)
    , m_lineEdit(new FocusAwareOSCField(this))
    , m_paletteButton(new OSCPaletteButton(this))
{
    CompletionController::Sources sources;
    sources.candidates = [this]() -> const OSCQueryParser::SearchIndex & { return candidates(); };
    sources.openFullPalette = [this] { openFullPalette(); };
    m_completion = new CompletionController(*m_lineEdit, m_owner, std::move(sources), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_lineEdit, 1);
    layout->addWidget(m_paletteButton, 0, Qt::AlignVCenter);
    // Focus given to the whole widget lands in the line edit, where it starts the edit.
    setFocusProxy(m_lineEdit);
    connect(m_paletteButton, &QToolButton::clicked, this, &OSCAddressField::openFullPalette);
}

// Out of line: the controller is only declared in the header.
OSCAddressField::~OSCAddressField() = default;

void OSCAddressField::setAddress(const QString &address)
{
    // Kept before the overwrite, so the controller can tell a changed address from the same one
    // set again during an edit.
    const QString previous = m_owner.address;
    m_owner.address = address;
    m_completion->ownerAddressChanged(previous);
}

void OSCAddressField::setTargetId(const std::optional<QUuid> &targetID)
{
    // Only stored: candidates() reads it at the next refresh, and rows already listed stay as they
    // are.
    m_targetID = targetID;
}

void OSCAddressField::setPlaceholder(const QString &placeholder)
{
    m_lineEdit->setPlaceholderText(placeholder);
}

void OSCAddressField::setAllowEmpty(bool allowEmpty)
{
    m_owner.allowEmpty = allowEmpty;
}

void OSCAddressField::setFontSize(qreal size)
{
    m_lineEdit->setFontSize(size);
}

void OSCAddressField::setBorderless(bool borderless)
{
    m_lineEdit->setBorderless(borderless);
}

void OSCAddressField::setShowPaletteButton(bool shown)
{
    m_paletteButton->setVisible(shown);
}

void OSCAddressField::setOnLiveTextChange(std::function<void(const QString &)> onLiveTextChange)
{
    m_owner.onLiveTextChange = std::move(onLiveTextChange);
}

void OSCAddressField::setOnSelectParameter(
    std::function<void(const QString &, const OSCQueryParameter &)> onSelectParameter)
{
    m_owner.onSelectParameter = std::move(onSelectParameter);
}

void OSCAddressField::setOnCommitAddress(std::function<void(const QString &)> onCommitAddress)
{
    m_owner.onCommitAddress = std::move(onCommitAddress);
}

QList<OSCQueryParser::SearchPair> OSCAddressField::completions() const
{
    return candidates().pairs();
}

const OSCQueryParser::SearchIndex &OSCAddressField::candidates() const
{
    return m_model.addressCandidates().candidates(m_isInputAddress, m_targetID);
}

void OSCAddressField::openFullPalette()
{
    // Reached from the button and from the popup's footer; the footer has already ended the edit
    // by then.
    OSCAddressPalette::open(m_model, m_targetID);
}
