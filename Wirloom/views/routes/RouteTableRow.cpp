/*
 * Builds one row of the routes table and keeps its controls in step with a copy of the route. The
 * constructor creates the columns first, then binds telemetry and fills the controls through the
 * show methods; setRoute later runs the same filling for a new value. Edits travel the other way:
 * a control's callback goes through edit or editPrimary to the model, which changes the route by
 * id, and the row's own copy stays as it is until setRoute brings the new value. Selection
 * likewise belongs to the model, and the row just displays what setSelected tells it.
 */
#include "RouteTableRow.h"

#include "ColumnGrid.h"
#include "LabelButton.h"
#include "MenuChipButton.h"
#include "RouteLiveActivityLEDView.h"
#include "RouteLiveFaderView.h"
#include "RouteLiveSourceChipView.h"
#include "RouteTint.h"
#include "TableLabel.h"
#include "model/Format.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/address/OSCAddressPalette.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/edits/RouteEdits.h"
#include "shell/edits/TypedNumber.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/Chip.h"
#include "views/kit/CommitField.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/TextCache.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal verticalPadding = 4.5;
constexpr qreal selectionBarWidth = 2.5;

// With a widget as parent the layout becomes that widget's own. With a null parent it is
// free-standing and has no owner until another layout takes it in through addLayout.
QHBoxLayout *row(QWidget *parent, int spacing)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget *column(QWidget *parent, int width)
{
    auto *widget = new QWidget(parent);
    widget->setFixedWidth(width);
    return widget;
}

LabelButton::Look numberBadgeLook(double value)
{
    return { {}, 0, Format::number(value), KitFont::make(9.5, QFont::Normal, true),
        Theme::textDim(), KitPaint::white(0.04), std::nullopt, QMarginsF(0, 2, 0, 2), 3, 0 };
}

LabelButton::Look menuLook(const QString &text, qreal size, const QColor &colour)
{
    return { {}, 0, text, KitFont::make(size, QFont::Bold, true), colour, KitPaint::white(0.05),
        std::nullopt, {}, 3.5, 0 };
}

// Dim for the float type and the OSC colour for any other, so that a type other than float stands
// out in the column. curveColour does the same around the linear curve, with the accent.
QColor typeColour(OutputValueType type)
{
    return type == OutputValueType::float_ ? Theme::textDim() : Theme::osc();
}

QColor curveColour(ScalingCurve curve)
{
    return curve == ScalingCurve::linear ? Theme::textDim() : Theme::accent();
}

// Rates up to 30 Hz take the accent, 60 Hz is dim, and what remains takes the third colour: 20 Hz
// gives the accent, 120 Hz gives alive. The order matters, as the slow rates are already gone when
// 60 Hz is tested.
QColor rateColour(SendFrequencyHz rate)
{
    if (hertz(rate) <= 30)
        return Theme::accent();
    return rate == SendFrequencyHz::hz60 ? Theme::textDim() : Theme::alive();
}

// Menu items list every case; none is marked, and choosing the current one changes nothing.
template <typename E> void fillCases(QMenu &menu, const std::function<void(E)> &choose)
{
    for (const E value : allCases<E>()) {
        // The action keeps its own copies of the callback and the value, because it is triggered
        // after this function has returned.
        menu.addAction(
            PlainText::escapeAmpersands(label(value)), [choose, value] { choose(value); });
    }
}

// A tag of the route: "#word" on an accent-tinted rounded rectangle.
class TagChip : public QWidget {
public:
    TagChip(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        // The font has to be set before the size, since sizeHint measures the text with font().
        setFont(KitFont::make(9, QFont::DemiBold, true));
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The text is centred, so the 8 extra pixels leave about 4 on each side. Rounding up keeps
        // the last glyph from being cut: an advance of 20.3 gives 28.3 and so a width of 29.
        return { qCeil(TextCache::advance(font(), m_text) + 8), qCeil(metrics.height() + 1) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::withOpacity(Theme::accent(), 0.14));
        painter.drawPath(KitPaint::roundedRect(rect(), 3));
        painter.setPen(Theme::accent());
        TextCache::draw(painter, rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
};
} // namespace

RouteTableRow::RouteTableRow(AppModel &model, const ConnectionRoute &route, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_route(route)
{
    setFixedHeight(rowHeight);
    RouteLiveTelemetry *telemetry = model.controller().telemetry(route);
    auto *layout = row(this, ColumnGrid::spacing);
    layout->setContentsMargins(ColumnGrid::horizontalPadding, qRound(verticalPadding),
        ColumnGrid::horizontalPadding, qRound(verticalPadding));

    // The callbacks of the row read m_route when they run, not when they are made. The canvas may
    // hand an existing row another route, and its controls must then act on the new id.
    m_checkbox = new LabelButton(
        {}, [this] { m_model.toggleRouteCheckbox(m_route.id); }, this);
    m_checkbox->setToolTip(PlainText::toolTip(
        L("Cocher pour sélection multiple (ou Ctrl-clic / Maj-clic sur la ligne)",
            "Check for multi-selection (or Ctrl-click / Shift-click row)")));
    m_led = new RouteLiveActivityLEDView(
        telemetry,
        [this] { edit([](ConnectionRoute &edited) { edited.isEnabled = !edited.isEnabled; }); },
        this);
    layout->addWidget(m_checkbox);
    layout->addWidget(m_led);
    layout->addWidget(makeInputColumn());
    layout->addWidget(makeInputRangeColumn());
    layout->addWidget(makeMappingColumn());
    layout->addWidget(makeOutputRangeColumn());
    layout->addWidget(makeDestinationColumn(), 1);

    // The column makers created the chip and the two faders with null telemetry, so they are bound
    // here, after those makers have run.
    m_sourceChip->setTelemetry(telemetry);
    m_inputFader->setTelemetry(telemetry);
    m_outputFader->setTelemetry(telemetry);
    // These calls reach across columns: showMapping sets the ranges of both faders, and
    // showDestination tints the output fader. Every column must therefore exist before the first
    // of them runs.
    showSource();
    showMapping();
    showDestination();
    updateCheckbox();
}

QWidget *RouteTableRow::makeInputColumn()
{
    QWidget *box = column(this, ColumnGrid::input);
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *first = row(nullptr, 4);
    m_sourceChip = new RouteLiveSourceChipView(nullptr, box);
    m_sourceTitle
        = TableLabel::make({}, KitFont::make(11, QFont::DemiBold, true), Theme::text(), box);
    m_deviceLabel = new ElidedLabel(
        KitFont::make(9.5, QFont::Normal, true), Theme::textFaint(), Qt::ElideRight, box);
    first->addWidget(m_sourceChip);
    first->addWidget(m_sourceTitle);
    first->addSpacing(2);
    first->addWidget(m_deviceLabel, 1);
    // The label comes first and the stretch last. showTags counts on exactly these two fixed items
    // and puts its chips between them.
    m_tagsLayout = row(nullptr, 4);
    m_labelText
        = new ElidedLabel(KitFont::make(10, QFont::Medium), Theme::textDim(), Qt::ElideRight, box);
    m_tagsLayout->addWidget(m_labelText);
    m_tagsLayout->addStretch(1);
    lines->addLayout(first);
    lines->addLayout(m_tagsLayout);
    return box;
}

QWidget *RouteTableRow::makeInputRangeColumn()
{
    QWidget *box = column(this, ColumnGrid::inputRange);
    auto *layout = row(box, 3);
    // The badges have no action. Their 0 and 1 are starting values that showMapping replaces
    // before the constructor ends.
    m_inMinBadge = new LabelButton(numberBadgeLook(0), {}, box);
    m_inMinBadge->setFixedWidth(29);
    m_inputFader = new RouteLiveInputFaderView(nullptr, box);
    // Scrubbing goes straight to the controller with the route's id and a fraction; it does not
    // pass through edit as the menus and number fields do.
    m_inputFader->setOnScrub(
        [this](qreal fraction) { m_model.controller().scrubRoute(m_route.id, fraction); });
    m_inMaxBadge = new LabelButton(numberBadgeLook(1), {}, box);
    m_inMaxBadge->setFixedWidth(29);
    layout->addWidget(m_inMinBadge);
    layout->addWidget(m_inputFader);
    layout->addWidget(m_inMaxBadge);
    layout->addStretch(1);
    return box;
}

QWidget *RouteTableRow::makeMappingColumn()
{
    QWidget *box = column(this, ColumnGrid::mapping);
    auto *layout = row(box, 3);
    m_typeMenu = new MenuChipButton(
        {},
        [this](QMenu &menu) {
            fillCases<OutputValueType>(menu, [this](OutputValueType type) {
                // Type and curve belong to the primary destination, so these menus change it
                // through editPrimary. The rate belongs to the route itself and its menu uses
                // edit.
                editPrimary([type](ConnectionDestination &primary) { primary.outputType = type; });
            });
        },
        box);
    m_typeMenu->setFrame({ 42, 18 });
    m_curveMenu = new MenuChipButton(
        {},
        [this](QMenu &menu) {
            fillCases<ScalingCurve>(menu, [this](ScalingCurve curve) {
                editPrimary([curve](ConnectionDestination &primary) { primary.curve = curve; });
            });
        },
        box);
    m_curveMenu->setFrame({ 20, 18 });
    m_rateMenu = new MenuChipButton(
        {},
        [this](QMenu &menu) {
            fillCases<SendFrequencyHz>(menu, [this](SendFrequencyHz rate) {
                edit([rate](ConnectionRoute &edited) { edited.sendRateHz = rate; });
            });
        },
        box);
    m_rateMenu->setFrame({ 48, 18 });
    layout->addStretch(1);
    layout->addWidget(m_typeMenu);
    layout->addWidget(m_curveMenu);
    layout->addWidget(m_rateMenu);
    layout->addStretch(1);
    return box;
}

CommitField *RouteTableRow::makeNumberField(
    std::function<void(ConnectionDestination &, double)> assign)
{
    // The row is just a first parent here; makeOutputRangeColumn moves the finished field into its
    // own box.
    auto *field = new CommitField(QString(), this);
    field->setMonospaced(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(41);
    field->setOnCommit([this, assign = std::move(assign)](const QString &text) {
        // Text that does not give a number changes nothing in the route. Otherwise the value goes
        // to whichever bound the caller's assign function sets, so one maker serves both fields.
        if (const std::optional<double> value = TypedNumber::decimalWithinBlanks(text))
            editPrimary([&](ConnectionDestination &primary) { assign(primary, *value); });
    });
    return field;
}

QWidget *RouteTableRow::makeOutputRangeColumn()
{
    QWidget *box = column(this, ColumnGrid::outputRange);
    auto *layout = row(box, 3);
    m_outMinField = makeNumberField(
        [](ConnectionDestination &primary, double value) { primary.outMin = value; });
    m_outputFader = new RouteLiveOutputFaderView(nullptr, box);
    m_outMaxField = makeNumberField(
        [](ConnectionDestination &primary, double value) { primary.outMax = value; });
    m_outMinField->setParent(box);
    m_outMaxField->setParent(box);
    layout->addWidget(m_outMinField);
    layout->addWidget(m_outputFader);
    layout->addWidget(m_outMaxField);
    layout->addStretch(1);
    return box;
}

// Builds two alternatives side by side, one for a preset recall and one for a target with its
// address; showDestination shows one and hides the other. The palette button sits outside both and
// so stays in place for either.
QWidget *RouteTableRow::makeDestinationColumn()
{
    auto *box = new QWidget(this);
    auto *layout = row(box, 5);

    m_recallBox = new QWidget(box);
    auto *recall = row(m_recallBox, 5);
    auto *presetChip = new Chip(QStringLiteral("PRESET"), m_recallBox);
    presetChip->setTint(Theme::accent());
    presetChip->setFilled(true);
    m_recallLabel = TableLabel::make(
        {}, KitFont::make(11, QFont::DemiBold, true), Theme::accent(), m_recallBox);
    recall->addWidget(presetChip);
    recall->addWidget(m_recallLabel, 1);

    m_destinationBox = new QWidget(box);
    auto *lines = new QVBoxLayout(m_destinationBox);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    auto *targetLine = row(nullptr, 4);
    m_targetMenu = new MenuChipButton(
        {},
        [this](QMenu &menu) {
            // The targets are read from the document whenever this function fills the menu, so no
            // list is kept that could go stale. Each action holds just the target's id, because
            // the loop's reference ends with the loop.
            for (const OSCTarget &target : m_model.controller().document().targets) {
                const QUuid id = target.id;
                menu.addAction(PlainText::escapeAmpersands(target.numberedBadge()), [this, id] {
                    editPrimary([id](ConnectionDestination &primary) { primary.targetID = id; });
                });
            }
        },
        m_destinationBox);
    // A long target name gives way before the row's columns do.
    m_targetMenu->setElides(true);
    m_memoLabel = new ElidedLabel(
        KitFont::make(9.5, QFont::Medium), Theme::textDim(), Qt::ElideRight, m_destinationBox);
    m_fanOutChip = new Chip(QString(), m_destinationBox);
    m_fanOutChip->setTint(Theme::alive());
    // The memo takes what the target's name leaves, and gives way first.
    m_memoLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    targetLine->addWidget(m_targetMenu);
    targetLine->addWidget(m_memoLabel, 1);
    targetLine->addWidget(m_fanOutChip);
    targetLine->addStretch(0);
    auto *addressLine = row(nullptr, 4);
    m_addressField = new OSCAddressField(m_model, false, m_destinationBox);
    m_addressField->setFontSize(11);
    m_addressField->setAllowEmpty(false);
    m_addressField->setBorderless(true);
    m_addressField->setShowPaletteButton(false);
    m_addressField->setOnSelectParameter(
        [this](const QString &server, const OSCQueryParameter &parameter) {
            // The list is copied before the edit starts, so pickParameter works on the targets as
            // they stood at that moment.
            const QList<OSCTarget> targets = m_model.controller().document().targets;
            editPrimary([&](ConnectionDestination &primary) {
                DestinationEdits::pickParameter(primary, targets, server, parameter);
            });
        });
    m_addressField->setOnCommitAddress([this](const QString &address) {
        editPrimary([&](ConnectionDestination &primary) {
            DestinationEdits::commitAddress(primary, address);
        });
    });
    m_fanOutAddresses = new ElidedLabel(KitFont::make(9.5, QFont::Normal, true), Theme::textFaint(),
        Qt::ElideRight, m_destinationBox);
    addressLine->addWidget(m_addressField, 1);
    addressLine->addWidget(m_fanOutAddresses);
    lines->addLayout(targetLine);
    lines->addLayout(addressLine);

    m_paletteButton = new LabelButton(
        { QStringLiteral("sparkle.magnifyingglass"), 10, {}, KitFont::make(10, QFont::Bold),
            Theme::osc(), KitPaint::withOpacity(Theme::osc(), 0.14), std::nullopt, {}, 4, 0 },
        [this] { openPalette(); }, box);
    m_paletteButton->setFixedSize(20, 18);
    m_paletteButton->setToolTip(PlainText::toolTip(L(
        "Ouvrir la popup OSCQuery (style Partivo) avec filtre par mots et choix multiple (Ctrl+K)",
        "Open OSCQuery popup (Partivo style) with word filter and multi-selection (Ctrl+K)")));

    layout->addWidget(m_recallBox, 1);
    layout->addWidget(m_destinationBox, 1);
    layout->addSpacing(2);
    layout->addWidget(m_paletteButton);
    return box;
}

// Serves both for a new value of the same route and for a different route altogether, as when the
// canvas reuses a row that has scrolled away.
void RouteTableRow::setRoute(const ConnectionRoute &route)
{
    // The id is compared too: a different route with the same content must still replace m_route,
    // or edits and telemetry would stay tied to the old one.
    if (route.isStructurallyEqual(m_route) && route.id == m_route.id)
        return;
    // Worked out before m_route is overwritten below, as it needs the old value. The source column
    // is filled again just when source, enabled state or label differ.
    const bool sameSource = route.source == m_route.source && route.isEnabled == m_route.isEnabled
        && route.label == m_route.label;
    m_route = route;
    // Telemetry is looked up per route, so each live view is bound again in case the row now
    // stands for another one.
    RouteLiveTelemetry *telemetry = m_model.controller().telemetry(route);
    m_led->setTelemetry(telemetry);
    m_sourceChip->setTelemetry(telemetry);
    m_inputFader->setTelemetry(telemetry);
    m_outputFader->setTelemetry(telemetry);
    if (!sameSource)
        showSource();
    showMapping();
    showDestination();
}

void RouteTableRow::showSource()
{
    const ConnectionSource &source = m_route.source;
    const QColor inTint = RouteTint::input(source.kind);
    // The enabled state shows in two places, the LED and the title, which turns faint when the
    // route is off. That is why setRoute counts isEnabled as part of the source.
    m_led->setRouteEnabled(m_route.isEnabled);
    m_led->setInTint(inTint);
    m_sourceChip->setBadgeText(shortBadge(source.kind));
    m_sourceChip->setInTint(inTint);
    m_sourceTitle->setText(source.displayTitle(m_model.controller().document().deviceAliases));
    TableLabel::setColour(*m_sourceTitle, m_route.isEnabled ? Theme::text() : Theme::textFaint());
    m_deviceLabel->setText(source.deviceBadge(m_model.controller().midiDevices()));
    // Hashtags are left out of the text because tags have chips of their own. An empty result
    // hides the label, and labelText then returns an empty string.
    const QString label = RouteEdits::labelWithoutHashtags(m_route.label);
    m_labelText->setText(label);
    m_labelText->setVisible(!label.isEmpty());
    showTags(m_route.tags());
}

void RouteTableRow::showTags(const QStringList &tags)
{
    // Equal tags keep their chips. The first call with no tags also returns here, which fits the
    // layout as it was built, without chips.
    if (tags == m_tags)
        return;
    m_tags = tags;
    // The label and the closing stretch stay; the chips between them are made again.
    while (m_tagsLayout->count() > 2) {
        // Index 1 is the first chip as long as more than two items remain: with two chips the
        // count goes 4, 3, 2. takeAt gives up the layout's ownership, so both the widget and its
        // item have to be deleted here.
        QLayoutItem *item = m_tagsLayout->takeAt(1);
        delete item->widget();
        delete item;
    }
    for (qsizetype index = 0; index < tags.size(); ++index) {
        auto *chip = new TagChip(QStringLiteral("#") + tags.at(index), this);
        // The label holds index 0, so the first tag goes to 1 and the second to 2, which keeps the
        // stretch last.
        m_tagsLayout->insertWidget(static_cast<int>(index) + 1, chip);
    }
}

// Fills the badges, menus, output fields and fader ranges from the primary destination; the rate
// and the input tint come from the route. A further destination has no part in these columns.
void RouteTableRow::showMapping()
{
    const ConnectionDestination primary = m_route.primaryDestination();
    m_inMinBadge->setLook(numberBadgeLook(primary.inMin));
    m_inMaxBadge->setLook(numberBadgeLook(primary.inMax));
    m_inputFader->setRange(primary.inMin, primary.inMax);
    m_inputFader->setTint(RouteTint::input(m_route.source.kind));

    m_typeMenu->setLook(
        menuLook(rawValue(primary.outputType).toUpper(), 9.5, typeColour(primary.outputType)));
    m_typeMenu->setToolTip(PlainText::toolTip(
        L("Type de valeur OSC envoyée : ", "OSC output value type: ") + label(primary.outputType)));
    m_curveMenu->setLook(menuLook(shortSymbol(primary.curve), 10, curveColour(primary.curve)));
    m_curveMenu->setToolTip(
        PlainText::toolTip(L("Courbe de réponse : ", "Response curve: ") + label(primary.curve)));
    m_rateMenu->setLook(menuLook(label(m_route.sendRateHz), 9, rateColour(m_route.sendRateHz)));
    m_rateMenu->setToolTip(PlainText::toolTip(L("Fréquence d'envoi de cette donnée OSC : "
            + label(m_route.sendRateHz) + " (1, 10, 20, 30, 60, 120 ou 240 Hz)",
        "Output send frequency for this OSC data: " + label(m_route.sendRateHz)
            + " (1, 10, 20, 30, 60, 120, or 240 Hz)")));

    m_outMinField->setValue(Format::number(primary.outMin));
    m_outMaxField->setValue(Format::number(primary.outMax));
    m_outputFader->setRange(primary.outMin, primary.outMax);
}

void RouteTableRow::showDestination()
{
    const ConnectionDestination primary = m_route.primaryDestination();
    const ConnectionDocument document = m_model.controller().document();
    // Empty both when the destination names no target and when the document finds none for the id.
    // Either way the tint falls to the accent and the menu shows its fallback text.
    const std::optional<OSCTarget> target
        = primary.targetID ? document.target(primary.targetID) : std::nullopt;
    const QColor outTint = RouteTint::output(target);
    // Set before the early return below, because the output fader stays visible for a preset
    // recall too.
    m_outputFader->setTint(outTint);

    const bool recall = primary.actionKind == RouteActionKind::recallSnapshot;
    m_recallBox->setVisible(recall);
    m_destinationBox->setVisible(!recall);
    if (recall) {
        m_recallLabel->setText(QStringLiteral("Recall ") + primary.address);
        // The target menu, memo and address field keep their earlier contents while their box is
        // hidden; they are filled again once the route is no longer a recall.
        return;
    }
    m_targetMenu->setLook({ {}, 0, target ? target->numberedBadge() : QStringLiteral("1 ➛ OSC"),
        KitFont::make(9.5, QFont::DemiBold, true), outTint, KitPaint::withOpacity(outTint, 0.14),
        std::nullopt, QMarginsF(4, 1, 4, 1), 3.5, 0 });
    // A memo that merely repeats the address is left out, as the address already stands on the
    // line below.
    const bool showsMemo = !primary.memo.isEmpty() && primary.memo != primary.address;
    m_memoLabel->setText(showsMemo ? primary.memo : QString());
    m_memoLabel->setVisible(showsMemo);
    // The primary is shown in full and the others in brief: three destinations give the chip "+2",
    // and the loop starts at index 1 to join the two remaining addresses.
    const bool fanOut = m_route.destinations.size() >= 2;
    m_fanOutChip->setVisible(fanOut);
    m_fanOutAddresses->setVisible(fanOut);
    if (fanOut) {
        m_fanOutChip->setText(QStringLiteral("+%1").arg(m_route.destinations.size() - 1));
        QStringList others;
        for (qsizetype index = 1; index < m_route.destinations.size(); ++index)
            others.append(m_route.destinations.at(index).address);
        m_fanOutAddresses->setText(others.join(QStringLiteral(" + ")));
    }
    m_addressField->setTargetId(primary.targetID);
    m_addressField->setAddress(primary.address);
}

// The canvas calls this and setSelected each time it places a built row, on a resize as well, so
// an unchanged value returns before it costs a repaint.
void RouteTableRow::setAlternate(bool alternate)
{
    if (alternate == m_alternate)
        return;
    m_alternate = alternate;
    update();
}

void RouteTableRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The selection shows in two widgets: the checkbox changes its symbol and colour, and the row
    // repaints its background and bar.
    updateCheckbox();
    update();
}

void RouteTableRow::updateCheckbox()
{
    m_checkbox->setLook(
        { m_selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 11.5, {},
            {}, m_selected ? Theme::accent() : Theme::textFaint(), std::nullopt, std::nullopt, {},
            3, 0 });
    // The constructor gives the checkbox no size of its own, so it gets one here on the first
    // call.
    m_checkbox->setFixedSize(ColumnGrid::checkbox, 22);
}

bool RouteTableRow::showsPresetRecall() const
{
    // isHidden reports the box's own state. isVisible would also be false whenever the row or one
    // of its parents is not on screen.
    return !m_recallBox->isHidden();
}

QString RouteTableRow::labelText() const
{
    return m_labelText->isHidden() ? QString() : m_labelText->text();
}

QStringList RouteTableRow::tagTexts() const
{
    return m_tags;
}

// Names the route by id and lets the model apply the change. m_route is not touched here, so code
// after this call must not expect it to hold the new value unless setRoute has run.
void RouteTableRow::edit(const std::function<void(ConnectionRoute &)> &change)
{
    m_model.updateRoute(m_route.id, change);
}

void RouteTableRow::editPrimary(const std::function<void(ConnectionDestination &)> &change)
{
    // Wraps a change of the primary destination as a change of the route, so that both kinds of
    // edit take the same way through the model.
    edit([&](ConnectionRoute &route) { DestinationEdits::updatePrimary(route, change); });
}

void RouteTableRow::openPalette()
{
    // The palette is given the model and a target but no route, so this route is made the whole
    // selection first. Any other selected routes drop out of it.
    m_model.setSelectedRouteIDs({ m_route.id });
    OSCAddressPalette::open(m_model, m_route.primaryDestination().targetID);
}

void RouteTableRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Selection wins over the alternate shade, so a selected row looks the same at odd and even
    // places. The bar is drawn after the fill, which would otherwise cover it.
    const QColor &lane
        = m_selected ? Theme::laneSelected() : (m_alternate ? Theme::laneAlt() : Theme::lane());
    painter.fillRect(rect(), lane);
    if (m_selected)
        painter.fillRect(QRectF(0, 0, selectionBarWidth, height()), Theme::accent());
}

void RouteTableRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the press, which lets it travel on to the parent widget. A left
        // press ends here, and its modifiers go along for the model to decide how the selection
        // changes.
        QWidget::mousePressEvent(event);
        return;
    }
    m_model.handleRowSelection(m_route.id, event->modifiers());
}
