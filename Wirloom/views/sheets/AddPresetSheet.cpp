/*
 * Builds a small form from a name field, an optional trigger address and a confirm button, then
 * turns it into one snapshot request to the controller. Edits to the trigger are mirrored into
 * m_oscTrigger as they happen, while the name is read from its field only at confirmation. The
 * button and the Return key both end in createPreset, which sends the request and then runs the
 * close callback. Cancel runs that callback alone, so nothing is stored.
 */
#include "AddPresetSheet.h"

#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/FieldRow.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 120;
} // namespace

AddPresetSheet::AddPresetSheet(AppModel &model, std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("AddPresetSheet"), 420, 14, parent)
    , m_model(model)
    , m_close(std::move(close))
    , m_name(lineEdit(QStringLiteral("name"), QString(),
          L(QStringLiteral("Nuit, Corvenne, Tableau 2…"),
              QStringLiteral("Nuit, Corvenne, Scene 2…")),
          false, 0))
    , m_trigger(new OSCAddressField(model, false))
{
    addTitle(L(QStringLiteral("Nouveau Preset / Snapshot de scène"),
        QStringLiteral("New Scene Preset / Snapshot")));
    column().addWidget(new FieldRow(
        L(QStringLiteral("Nom du preset"), QStringLiteral("Preset Name")), labelWidth, m_name));

    m_trigger->setObjectName(QStringLiteral("oscTrigger"));
    m_trigger->setFontSize(11);
    // An empty trigger is a valid answer here, because the address is then derived from the name.
    m_trigger->setAllowEmpty(true);
    m_trigger->setShowPaletteButton(false);
    // The field takes the row's width: its placeholder names the address it makes.
    m_trigger->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_trigger->setPlaceholder(
        L(QStringLiteral("Auto (/setPreset<Nom>)"), QStringLiteral("Auto (/setPreset<Name>)")));
    // Both callbacks keep m_oscTrigger current, since createPreset reads that member and not the
    // field; confirming in the middle of an edit therefore still sends what was typed.
    m_trigger->setOnLiveTextChange([this](const QString &text) {
        m_oscTrigger = text;
        m_trigger->setAddress(text);
    });
    m_trigger->setOnCommitAddress([this](const QString &text) {
        m_oscTrigger = text;
        m_trigger->setAddress(text);
    });
    column().addWidget(new FieldRow(
        L(QStringLiteral("Trigger OSC"), QStringLiteral("OSC Trigger")), labelWidth, m_trigger));

    QLabel *explanation = label(
        L(QStringLiteral("Mémorise les positions actuelles de toutes les routes et permet de les "
                         "rappeler en 1 clic, en OSC (/preset <nom>) ou via MCP."),
            QStringLiteral("Stores the current positions of all routes and recalls them in 1 "
                           "click, via OSC (/preset <name>), or via MCP.")),
        11, Theme::textDim(), this);
    explanation->setWordWrap(true);
    column().addWidget(explanation);

    auto *create
        = new TextButton(L(QStringLiteral("Créer le preset"), QStringLiteral("Create Preset")),
            [this] { createPreset(); });
    create->setObjectName(QStringLiteral("confirm"));
    create->setSymbol(QStringLiteral("camera.aperture"));
    create->setProminent(true);
    // The buttons use m_close, not the close parameter, which was moved from in the initialiser
    // list and can no longer be relied on.
    addButtonRow(
        plainButton(L(QStringLiteral("Annuler"), QStringLiteral("Cancel")), m_close), { create });
    setReturnAction([this] { createPreset(); });
    // Comes after the rows are added: the explanation wraps, so its height depends on the sheet's
    // width.
    fitHeightToWidth();
}

void AddPresetSheet::createPreset()
{
    // The controller trims both, makes the trigger from the name when it is empty and refuses a
    // blank name; the dialog closes either way.
    m_model.controller().addSnapshot(m_name->text(), m_oscTrigger);
    m_close();
}
