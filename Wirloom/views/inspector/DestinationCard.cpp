/*
 * Builds the editing rows for one destination, shows its values in them and sends the user's
 * changes back as mutations. Values come in through show. Edits go out through writeDestination or
 * writeRoute, which wrap a change to the destination in a change to the route and pass it to
 * m_write; removal goes to m_write directly. The pickers write on activated, which Qt emits for a
 * user's choice and not for an index set in code, so show does not echo back as a write. The card
 * keeps no copy of the destination, just its id and the target row last shown.
 */
#include "DestinationCard.h"

#include "InspectorParts.h"
#include "InspectorPicker.h"
#include "model/Format.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/edits/TypedNumber.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/CommitField.h"
#include "views/kit/FieldRow.h"
#include "views/kit/IconButton.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 76;

// Decides in show whether the target row is visible.
bool isOSCAction(RouteActionKind kind)
{
    return kind == RouteActionKind::oscMessage || kind == RouteActionKind::oscForward;
}

// Each row carries its enum value as an integer: the handlers in connectPickers cast it back and
// InspectorPicker::show finds the row by it, so neither depends on the row order.
template <typename E> void fillPicker(QComboBox *picker)
{
    for (const E value : allCases<E>())
        picker->addItem(label(value), static_cast<int>(value));
}
} // namespace

DestinationCard::DestinationCard(
    AppModel &model, const QUuid &destinationID, RouteWrite write, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_destinationID(destinationID)
    , m_write(std::move(write))
{
    auto *layout = new QVBoxLayout(this);
    // The margin keeps the rows clear of the rounded edge that paintEvent draws beneath them.
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(7);
    layout->addWidget(buildHeader());

    m_action = InspectorPicker::make();
    fillPicker<RouteActionKind>(m_action);
    layout->addWidget(
        new FieldRow(L(QStringLiteral("Action"), QStringLiteral("Action")), labelWidth, m_action));

    m_target = InspectorPicker::make();
    m_targetRow = new FieldRow(
        L(QStringLiteral("Logiciel"), QStringLiteral("Target")), labelWidth, m_target);
    layout->addWidget(m_targetRow);

    m_address = new OSCAddressField(model, false);
    m_address->setFontSize(11);
    m_address->setAllowEmpty(false);
    m_address->setShowPaletteButton(true);
    m_address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(new FieldRow(
        L(QStringLiteral("Adresse"), QStringLiteral("Address")), labelWidth, m_address));

    m_format = InspectorPicker::make();
    fillPicker<OutputValueType>(m_format);
    layout->addWidget(new FieldRow(
        L(QStringLiteral("Format OSC"), QStringLiteral("OSC Format")), labelWidth, m_format));

    layout->addWidget(new FieldRow(
        L(QStringLiteral("Sortie Out"), QStringLiteral("Out Range")), labelWidth, buildRange()));
    // Comes last because it connects to the pickers and the address field, which are null until
    // the rows above are built.
    connectPickers();
}

QWidget *DestinationCard::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_title = InspectorParts::label(QString(), KitFont::make(10, QFont::Bold, true), Theme::osc());
    row->addWidget(m_title);
    row->addStretch();
    m_remove = new IconButton(QStringLiteral("xmark.circle.fill"), [this] {
        // The mutation holds its own copy of the id and needs nothing from the card while it runs.
        const QUuid id = m_destinationID;
        m_write([id](ConnectionRoute &route) { DestinationEdits::removeDestination(route, id); });
    });
    m_remove->setTint(Theme::textFaint());
    m_remove->setHelpText(
        L(QStringLiteral("Supprimer cette cible"), QStringLiteral("Remove this target")));
    row->addWidget(m_remove);
    return header;
}

QWidget *DestinationCard::buildRange()
{
    auto *range = new QWidget;
    auto *row = new QHBoxLayout(range);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The pointer to member lets one lambda serve both fields, which differ only in the bound they
    // write. It is captured by value because the commit comes long after boundField has returned.
    const auto boundField = [this](double ConnectionDestination::*bound) {
        CommitField *field = InspectorParts::numberField(56);
        field->setOnCommit([this, bound](const QString &text) {
            const std::optional<double> value = TypedNumber::decimal(text);
            // Text that does not parse as a number writes nothing, so the stored bound stays.
            if (value)
                writeDestination(
                    [&](ConnectionDestination &destination) { destination.*bound = *value; });
        });
        return field;
    };
    m_outMin = boundField(&ConnectionDestination::outMin);
    m_outMax = boundField(&ConnectionDestination::outMax);
    row->addWidget(m_outMin);
    row->addWidget(
        InspectorParts::label(QStringLiteral("→"), KitFont::make(11), Theme::textFaint()));
    row->addWidget(m_outMax);
    auto *swap = new QPushButton(QStringLiteral("⇄"));
    swap->setFlat(true);
    swap->setCursor(Qt::PointingHandCursor);
    swap->setFont(KitFont::make(13));
    swap->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 4px; }")
                            .arg(Theme::accent().name()));
    swap->setToolTip(
        L(QStringLiteral("Inverser la plage de sortie"), QStringLiteral("Swap the output range")));
    // The swap works on the range stored in the route, not on the texts in the two fields.
    connect(swap, &QPushButton::clicked, this,
        [this] { writeDestination(DestinationEdits::swapOutRange); });
    row->addWidget(swap);
    row->addStretch();
    return range;
}

void DestinationCard::connectPickers()
{
    connect(m_action, &QComboBox::activated, this, [this](int index) {
        const auto kind = static_cast<RouteActionKind>(m_action->itemData(index).toInt());
        writeDestination(
            [kind](ConnectionDestination &destination) { destination.actionKind = kind; });
    });
    connect(m_target, &QComboBox::activated, this, [this](int index) { pickTarget(index); });
    connect(m_format, &QComboBox::activated, this, [this](int index) {
        const auto type = static_cast<OutputValueType>(m_format->itemData(index).toInt());
        // Only three floats turn a hand-tracking route's axis; two floats chosen here leave it.
        const std::optional<OutputValueType> shape
            = type == OutputValueType::vec3f ? std::optional(type) : std::nullopt;
        // An empty shape limits the change to this destination.
        writeRoute(
            [type](ConnectionDestination &destination) { destination.outputType = type; }, shape);
    });
    m_address->setOnCommitAddress([this](const QString &address) {
        writeDestination([&](ConnectionDestination &destination) {
            DestinationEdits::commitAddress(destination, address);
        });
    });
    m_address->setOnSelectParameter(
        [this](const QString &server, const OSCQueryParameter &parameter) {
            // Read at the moment of the pick, so pickParameter gets the document's present targets
            // and not those of the last show.
            const QList<OSCTarget> targets = m_model.controller().document().targets;
            // The type inferred from the parameter goes along as the shape unfiltered, unlike in
            // the format picker, where two floats are held back.
            writeRoute(
                [&](ConnectionDestination &destination) {
                    DestinationEdits::pickParameter(destination, targets, server, parameter);
                },
                parameter.inferredOutputType());
        });
}

void DestinationCard::pickTarget(int index)
{
    // Choosing the row already shown changes nothing, not even a target that was only implied.
    const QUuid id = m_target->itemData(index).toUuid();
    // Row data that holds no id converts to a null one. When the destination has no target of its
    // own, row 0 is shown and m_shownTargetIndex is 0: picking row 0 ends here, while picking row
    // 1 stores that target.
    if (id.isNull() || index == m_shownTargetIndex)
        return;
    writeDestination([id](ConnectionDestination &destination) { destination.targetID = id; });
}

void DestinationCard::writeDestination(const std::function<void(ConnectionDestination &)> &mutation)
{
    // For edits that concern the destination alone and must not touch the rest of the route.
    writeRoute(mutation, std::nullopt);
}

void DestinationCard::writeRoute(const std::function<void(ConnectionDestination &)> &mutation,
    std::optional<OutputValueType> shape)
{
    const QUuid id = m_destinationID;
    // The mutation captures its arguments by reference, here and in several callers, so m_write
    // must run it before returning; kept for later it would read locals that are gone.
    m_write([&](ConnectionRoute &route) {
        // The order matters: the destination is updated first, and the route follows the shape
        // only if that reports success.
        if (DestinationEdits::updateDestination(route, id, mutation) && shape)
            DestinationEdits::followOutputShape(route, *shape);
    });
}

void DestinationCard::show(const ConnectionDestination &destination, int index, int totalCount,
    const QList<OSCTarget> &targets)
{
    // `index` counts from 0 and the title from 1, so index 0 reads "#1".
    m_title->setText(
        L(QStringLiteral("CIBLE #"), QStringLiteral("TARGET #")) + QString::number(index + 1));
    // A sole destination offers no remove button, so a route is not emptied from its card.
    m_remove->setVisible(totalCount > 1);
    InspectorPicker::show(m_action, static_cast<int>(destination.actionKind));
    m_targetRow->setVisible(isOSCAction(destination.actionKind));
    showTargets(destination, targets);
    m_address->setTargetId(destination.targetID);
    m_address->setAddress(destination.address);
    InspectorPicker::show(m_format, static_cast<int>(destination.outputType));
    m_outMin->setValue(Format::number(destination.outMin));
    m_outMax->setValue(Format::number(destination.outMax));
}

void DestinationCard::showTargets(
    const ConnectionDestination &destination, const QList<OSCTarget> &targets)
{
    // Refilling makes the current index jump, to -1 on clear and to 0 with the first item;
    // listeners must not take these steps for changes.
    const QSignalBlocker blocker(m_target);
    m_target->clear();
    for (const OSCTarget &target : targets) {
        m_target->addItem(target.numberedBadge() + QStringLiteral(" (") + target.endpointLabel()
                + QLatin1Char(')'),
            target.id);
    }
    // Without a target of its own the destination sends to the first one, which is shown; a
    // target that has left the document shows no row and stays stored.
    if (!destination.targetID)
        m_target->setCurrentIndex(targets.isEmpty() ? -1 : 0);
    else
        m_target->setCurrentIndex(m_target->findData(*destination.targetID));
    // Read back from the picker, so it is -1 when no row is shown, and picking any target then
    // counts as a change.
    m_shownTargetIndex = m_target->currentIndex();
}

void DestinationCard::paintEvent(QPaintEvent *)
{
    // Qt paints a parent before its children, so this fill and edge lie under the rows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Qt::white;
    fill.setAlphaF(0.035);
    QColor edge = Qt::white;
    edge.setAlphaF(0.07);
    painter.fillPath(KitPaint::roundedRect(QRectF(rect()), 6), fill);
    painter.fillPath(KitPaint::outline(QRectF(rect()), 6), edge);
}
