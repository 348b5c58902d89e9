/*
 * Builds the card's rows once, then moves data in two directions. setRoute copies a route into
 * m_route and fills the controls from that copy. Going the other way, most controls send a
 * mutation through edit, which passes it to the sheet state with m_route.id, while the smoothing
 * control calls the controller directly. Only setRoute assigns m_route, so the owner has to call
 * it again for the card to take in an edit, and call it once before the user can edit, because
 * until then the id is that of a default route.
 */
#include "ActionDestinationSection.h"

#include "SheetWidgets.h"
#include "controller/ConnectionController.h"
#include "model/Format.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/CommitField.h"
#include "views/kit/FitComboBox.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/RouteOutputSmoothingControlView.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"
#include "views/routes/RouteLiveGeneratedValueMeterView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fixed so that the controls line up under each other: they start 12 (body margin) + 72 + 10 (row
// spacing) = 94 pixels from the card's left edge.
constexpr int captionWidth = 72;

// One entry of the output type picker. The order of the table is the order on screen and need not
// follow the enum, because lookups go through the enum value stored as item data.
struct TypeRow {
    OutputValueType type;
    const char *text;
};
constexpr TypeRow typeRows[] = {
    { OutputValueType::float_, "Float (f)" },
    { OutputValueType::vec3f, "Triple Float (X, Y, Z · fff)" },
    { OutputValueType::vec2f, "Double Float (X, Y · ff)" },
    { OutputValueType::int_, "Int (i)" },
    { OutputValueType::bool_, "Bool (0/1)" },
    { OutputValueType::trigger, "Trigger (Bang)" },
};

// Shared look of the card's pickers. StrongFocus lets Tab and a click give focus but not the
// wheel, which QComboBox accepts by default.
QComboBox *picker(QWidget *parent)
{
    auto *box = new FitComboBox(parent);
    box->setFont(KitFont::make(11));
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

// Selects a row without sending the box's signals, so that showing a route is not taken for a
// choice by the user. An index of -1, which findData returns for an unlisted value, leaves the box
// with no selection.
void showIndex(QComboBox *box, int index)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
}
} // namespace

// The calls to addRow fix the order of the rows: target, address, range, smoothing. retranslate
// comes last because it writes through m_captions, m_address and the send rate pointers, which are
// filled only by the steps above it.
ActionDestinationSection::ActionDestinationSection(InputsConfigSheetState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("ActionDestinationSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(makeHeader());

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 10);
    body->setSpacing(8);
    layout->addLayout(body);
    // Puts a caption in front of the content and remembers it in m_captions. The caption stays
    // empty here; retranslate finds its text by position, so a new row also needs an entry at the
    // same place in that list.
    auto addRow = [this, body](QWidget *content) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        QLabel *caption = SheetWidgets::plainLabel(KitFont::make(11.5), Theme::textDim(), this);
        caption->setFixedWidth(captionWidth);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_captions.append(caption);
        row->addWidget(caption);
        row->addWidget(content, 1);
        body->addLayout(row);
    };

    m_target = picker(this);
    // activated fires for the user's choices only, so refilling the picker in showTargets never
    // edits the route. It also fires when the row already shown is picked again, so a route with
    // no target set can be given the first one explicitly.
    connect(m_target, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_target->itemData(index).toUuid();
        edit([id](ConnectionRoute &route) { DestinationEdits::setPrimaryTarget(route, id); });
    });
    addRow(m_target);

    m_address = new OSCAddressField(state.model(), false, this);
    m_address->setFontSize(11);
    m_address->setAllowEmpty(false);
    m_address->setShowPaletteButton(true);
    m_address->setOnCommitAddress([this](const QString &address) {
        edit([address](ConnectionRoute &route) {
            DestinationEdits::commitPrimaryAddress(route, address);
        });
    });
    m_address->setOnSelectParameter(
        [this](const QString &server, const OSCQueryParameter &parameter) {
            // The mutation below captures this list, the server and the parameter by reference, so
            // it has to run before this handler returns. The other edits capture by value.
            const QList<OSCTarget> targets = m_state.controller().document().targets;
            edit([&](ConnectionRoute &route) {
                DestinationEdits::pickPrimaryParameter(route, server, parameter, targets);
            });
        });
    addRow(m_address);
    addRow(makeRangeRow());

    m_smoothing = new RouteOutputSmoothingControlView(0.0, this);
    m_smoothing->setTint(Theme::accent());
    // Both callbacks read m_route.id when they run, so they follow the route shown at that moment.
    // The last argument separates a value still being changed (false) from the committed one
    // (true).
    m_smoothing->setOnLiveChange([this](double value) {
        m_state.controller().setRouteOutputSmoothingLive(m_route.id, value, false);
    });
    m_smoothing->setOnCommit([this](double value) {
        m_state.controller().setRouteOutputSmoothingLive(m_route.id, value, true);
    });
    addRow(m_smoothing);
    retranslate();
}

// Builds the title strip with the output type picker. The strip fills no background of its own;
// paintEvent draws the dark band behind it from the geometry of m_header.
QWidget *ActionDestinationSection::makeHeader()
{
    m_header = new QWidget(this);
    m_header->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    auto *chevron = new QLabel(m_header);
    const qreal glyph = SymbolIcon::boxFor(9.5);
    chevron->setPixmap(SymbolIcon::get(QStringLiteral("chevron.down"), glyph, Theme::textDim()));
    row->addWidget(chevron);
    QLabel *title
        = SheetWidgets::plainLabel(KitFont::make(12, QFont::DemiBold), Theme::text(), m_header);
    title->setText(QStringLiteral("Action"));
    row->addWidget(title);
    row->addStretch(1);
    m_outputType = picker(m_header);
    m_outputType->setFixedWidth(195);
    // The texts contain "·", which is not ASCII, hence fromUtf8. The handler below reads the type
    // back from the item data, so row 1 gives vec3f whatever number the enum assigns to it.
    for (const TypeRow &type : typeRows)
        m_outputType->addItem(QString::fromUtf8(type.text), static_cast<int>(type.type));
    connect(m_outputType, &QComboBox::activated, this, [this](int index) {
        const auto type = static_cast<OutputValueType>(m_outputType->itemData(index).toInt());
        edit([type](
                 ConnectionRoute &route) { DestinationEdits::setPrimaryOutputType(route, type); });
    });
    row->addWidget(m_outputType);
    return m_header;
}

QWidget *ActionDestinationSection::makeRangeRow()
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Makes one bound field. The flag is stored in its commit callback, so the field built with
    // true commits the minimum and the one built with false the maximum.
    auto boundField = [this, holder](bool minimum) {
        auto *field = new CommitField(QString(), holder);
        field->setMonospaced(true);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(58);
        field->setOnCommit(
            [this, field, minimum](const QString &text) { commitBound(field, minimum, text); });
        return field;
    };
    m_outMin = boundField(true);
    m_outMax = boundField(false);
    QLabel *arrow = SheetWidgets::plainLabel(KitFont::make(11), Theme::textFaint(), holder);
    arrow->setText(QStringLiteral("→"));
    auto *swap = new QToolButton(holder);
    swap->setText(QStringLiteral("⇄"));
    swap->setAutoRaise(true);
    swap->setFont(KitFont::make(12, QFont::DemiBold));
    QPalette palette = swap->palette();
    palette.setColor(QPalette::ButtonText, Theme::accent());
    swap->setPalette(palette);
    connect(swap, &QToolButton::clicked, this, [this] {
        edit([](ConnectionRoute &route) { DestinationEdits::swapPrimaryOutRange(route); });
    });
    m_swap = swap;
    // Starts with no telemetry and an empty destination; setRoute supplies both, along with the
    // fallback input value.
    m_meter = new RouteLiveGeneratedValueMeterView(nullptr, ConnectionDestination {}, holder);
    m_meter->setTint(Theme::alive());
    m_meter->setMinimumWidth(165);
    m_sendRateCaption = SheetWidgets::plainLabel(KitFont::make(11), Theme::textDim(), holder);
    m_sendRate = picker(holder);
    m_sendRate->setFixedWidth(84);
    for (const SendFrequencyHz rate : allCases<SendFrequencyHz>())
        m_sendRate->addItem(label(rate), static_cast<int>(rate));
    // The rate belongs to the route itself and not to its primary destination, so it is written
    // directly instead of through DestinationEdits.
    connect(m_sendRate, &QComboBox::activated, this, [this](int index) {
        const auto rate = static_cast<SendFrequencyHz>(m_sendRate->itemData(index).toInt());
        edit([rate](ConnectionRoute &route) { route.sendRateHz = rate; });
    });
    // The element type is spelled out because the four pointers have different classes and a plain
    // braced list would not deduce a common one.
    for (QWidget *widget : std::initializer_list<QWidget *> { m_outMin, arrow, m_outMax, swap })
        row->addWidget(widget);
    row->addSpacing(8);
    row->addWidget(m_meter, 1);
    row->addWidget(m_sendRateCaption);
    row->addWidget(m_sendRate);
    return holder;
}

// Rewrites the texts that depend on the language; it can be called again at any time after
// construction. The captions must stay in the order of the addRow calls and be at least as many as
// the rows, since the loop indexes this list by row.
void ActionDestinationSection::retranslate()
{
    const QStringList captions { L(QStringLiteral("Cible OSC"), QStringLiteral("Target")),
        L(QStringLiteral("Adresse"), QStringLiteral("Address")),
        L(QStringLiteral("Sortie Out"), QStringLiteral("Out Range")),
        L(QStringLiteral("Lissage"), QStringLiteral("Smoothing")) };
    for (qsizetype index = 0; index < m_captions.size(); ++index)
        m_captions[index]->setText(captions[index]);
    m_sendRateCaption->setText(L(QStringLiteral("Fréquence :"), QStringLiteral("Send Rate:")));
    m_sendRate->setToolTip(PlainText::toolTip(L(
        QStringLiteral("Fréquence d'envoi de cette donnée OSC (1, 10, 20, 30, 60, 120 ou 240 Hz)"),
        QStringLiteral(
            "Output send frequency for this OSC data (1, 10, 20, 30, 60, 120, or 240 Hz)"))));
    m_address->setPlaceholder(
        L(QStringLiteral("Choisir une action OSCQuery ou écrire une adresse…"),
            QStringLiteral("Choose an OSCQuery action or type an address…")));
}

// Shows a route. m_route has to be replaced first, because showTargets and the edit callbacks read
// it rather than the argument.
void ActionDestinationSection::setRoute(const ConnectionRoute &route)
{
    m_route = route;
    const ConnectionDestination destination = route.primaryDestination();
    showIndex(m_outputType, m_outputType->findData(static_cast<int>(destination.outputType)));
    showTargets();
    m_address->setTargetId(destination.targetID);
    m_address->setAddress(destination.address);
    m_outMin->setValue(Format::number(destination.outMin));
    m_outMax->setValue(Format::number(destination.outMax));
    m_meter->setTelemetry(m_state.controller().telemetry(route));
    m_meter->setDestination(destination);
    m_meter->setFallbackInputValue(route.lastInputValue);
    showIndex(m_sendRate, m_sendRate->findData(static_cast<int>(route.sendRateHz)));
    m_smoothing->setSmoothing(route.outputSmoothing);
}

// Refills the picker from the current document whenever a route is shown, so added, removed or
// renamed targets appear. The target's id is the item data, which the picker's handler turns back
// into a QUuid. If the document yields no target, nothing is selected.
void ActionDestinationSection::showTargets()
{
    const ConnectionDocument document = m_state.controller().document();
    const QSignalBlocker blocker(m_target);
    m_target->clear();
    for (const OSCTarget &target : document.targets) {
        m_target->addItem(target.numberedBadge() + QLatin1Char(' ') + QLatin1Char('(')
                + target.endpointLabel() + QLatin1Char(')'),
            target.id);
    }
    // An unset target shows the first one, which is where the route sends.
    const std::optional<OSCTarget> shown = document.target(m_route.primaryDestination().targetID);
    m_target->setCurrentIndex(shown ? m_target->findData(shown->id) : -1);
}

// Common way out for the edits made in this file, apart from smoothing. It names the route by id
// and leaves m_route alone, so a mutation must work on the route it is given and not on the copy
// shown here.
void ActionDestinationSection::edit(const std::function<void(ConnectionRoute &)> &mutation)
{
    m_state.updateRoute(m_route.id, mutation);
}

// Turns typed text into a bound. The text is judged against m_route, the copy on show, and an
// empty result means that no edit is made.
void ActionDestinationSection::commitBound(CommitField *field, bool minimum, const QString &text)
{
    using DestinationEdits::RangeBound;
    const RangeBound bound = minimum ? RangeBound::minimum : RangeBound::maximum;
    if (const std::optional<double> value
        = DestinationEdits::committedBound(m_route, bound, text)) {
        edit([bound, value](ConnectionRoute &route) {
            DestinationEdits::setPrimaryBound(route, bound, *value);
        });
    }
    // Whatever was typed, the field shows what is stored now.
    field->setText(field->value());
}

void ActionDestinationSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath card = KitPaint::roundedRect(bounds, 6);
    painter.fillPath(card, KitPaint::white(0.03));
    // The clip makes the header band follow the card's rounded top corners. It is lifted again
    // before the border is drawn, so the border is not cut by it.
    painter.save();
    painter.setClipPath(card);
    painter.fillRect(m_header->geometry(), KitPaint::black(0.28));
    painter.restore();
    painter.fillPath(KitPaint::outline(bounds, 6), KitPaint::white(0.08));
}
