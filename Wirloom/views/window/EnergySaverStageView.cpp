/*
 * Draws the stage screen from a single snapshot, m_state, taken from the controller. The
 * constructor builds the rows with their fixed parts and apply() then fills in what varies; later
 * signals go through refresh(), which takes a new snapshot and applies it if it differs. The look
 * functions turn a piece of state into a pill's appearance and keep nothing. Click handlers hold
 * an index and read m_state when clicked, so m_state must be replaced before the widgets are
 * updated, and the rows must exist before the first apply().
 */
#include "EnergySaverStageView.h"

#include "StagePill.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
using Part = StagePill::Part;
using Look = StagePill::Look;
using Module = EnergySaverStageState::Module;

Part text(const QString &text, const QFont &font, const QColor &colour)
{
    Part part;
    part.text = text;
    part.font = font;
    part.colour = colour;
    return part;
}

Part symbol(const QString &name, qreal size, const QColor &colour)
{
    Part part;
    part.symbol = name;
    part.symbolSize = size;
    part.colour = colour;
    return part;
}

Part dot(qreal diameter, const QColor &colour)
{
    Part part;
    part.dotDiameter = diameter;
    part.colour = colour;
    return part;
}

QFont stageFont(qreal size, QFont::Weight weight = QFont::Normal, bool monospaced = false)
{
    return KitFont::make(size, weight, monospaced);
}

Look badgeLook(bool routingActive)
{
    Look look;
    // Only the dot follows the routing: it turns to the warning colour on pause, while the text
    // keeps its own.
    look.parts = { dot(8, routingActive ? Theme::alive() : Theme::warning()),
        text(L(QStringLiteral("MODE ÉCO PLATEAU"), QStringLiteral("STAGE ECO MODE")),
            stageFont(10.5, QFont::Bold, true), Theme::alive()) };
    look.spacing = 6;
    look.fill = KitPaint::withOpacity(Theme::alive(), 0.14);
    look.stroke = KitPaint::withOpacity(Theme::alive(), 0.35);
    return look;
}

// The icon shows what a click will do, the text what is true now.
Look routingLook(bool routingActive)
{
    const QColor colour = routingActive ? Theme::alive() : Theme::warning();
    Look look;
    look.parts
        = { symbol(routingActive ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 9.5,
                colour),
              text(routingActive ? L(QStringLiteral("Actif"), QStringLiteral("Active"))
                                 : L(QStringLiteral("Pause"), QStringLiteral("Paused")),
                  stageFont(10.5, QFont::DemiBold), colour) };
    look.fill = KitPaint::white(0.06);
    return look;
}

Look exitLook()
{
    Look look;
    // Depends on no state, so apply() never touches the exit button again.
    look.parts = { symbol(QStringLiteral("sparkles.tv"), 10.5, Theme::background()),
        text(QStringLiteral("120 Hz (Ctrl+Shift+E)"), stageFont(11, QFont::DemiBold),
            Theme::background()) };
    look.spacing = 5;
    look.padding = QMarginsF(10, 4.5, 10, 4.5);
    look.fill = Theme::accent();
    return look;
}

Look choiceLook(const EnergySaverStageState::Choice &choice, bool isPreset)
{
    // Presets and configurations share a shape and differ in tint. An active one is filled with
    // the full tint and takes the background colour for its text; an idle preset gets tinted text
    // on 14% of its tint, an idle configuration plain text on 6% white.
    const QColor tint = isPreset ? Theme::osc() : Theme::accent();
    const QColor idleText = isPreset ? Theme::osc() : Theme::text();
    Look look;
    look.parts
        = { text(choice.title, stageFont(10.5, choice.isActive ? QFont::Bold : QFont::Medium),
            choice.isActive ? Theme::background() : idleText) };
    look.padding = QMarginsF(8, 3.5, 8, 3.5);
    look.cornerRadius = 4.5;
    look.fill = choice.isActive
        ? tint
        : (isPreset ? KitPaint::withOpacity(tint, 0.14) : KitPaint::white(0.06));
    return look;
}

// The platform's standard orange.
const QColor &audioOrange()
{
    static const QColor orange(0xFF, 0x9F, 0x0A);
    return orange;
}

struct ModuleStyle {
    QString icon;
    QColor tint;
};

ModuleStyle moduleStyle(Module module)
{
    switch (module) {
    case Module::midi:
        return { QStringLiteral("pianokeys"), Theme::tcp() };
    case Module::osc:
        return { QStringLiteral("network"), Theme::osc() };
    case Module::audio:
        return { QStringLiteral("waveform.badge.mic"), audioOrange() };
    case Module::beatDetector:
        return { QStringLiteral("metronome.fill"), Theme::accent() };
    case Module::leapMotion:
        return { QStringLiteral("hand.raised.fill"), Theme::alive() };
    case Module::gamepads:
        return { QStringLiteral("gamecontroller.fill"), Theme::standby() };
    case Module::mediaPipe:
        // Leaves the switch for the last return, which also covers a value outside the
        // enumerators, so each path returns a style.
        break;
    }
    return { QStringLiteral("figure.arms.open"), Theme::osc() };
}

Look moduleLook(const EnergySaverStageState::ModuleChip &chip)
{
    const ModuleStyle style = moduleStyle(chip.module);
    const bool on = chip.isOn;
    // The power symbol and the module's icon share this colour. Switched off, a chip shows nothing
    // of its tint; switched on, the same tint is used at 14% for the fill and 38% for the border.
    const QColor symbolColour = on ? style.tint : Theme::textFaint();
    Look look;
    look.parts = { symbol(on ? QStringLiteral("power.circle.fill") : QStringLiteral("power.circle"),
                       10.5, symbolColour),
        symbol(style.icon, 9.5, symbolColour),
        text(chip.title, stageFont(10.5, on ? QFont::DemiBold : QFont::Normal),
            on ? Theme::text() : Theme::textDim()) };
    look.fill = on ? KitPaint::withOpacity(style.tint, 0.14) : KitPaint::white(0.03);
    look.stroke = on ? KitPaint::withOpacity(style.tint, 0.38) : KitPaint::white(0.07);
    return look;
}

QLabel *label(const QString &content, const QFont &font, const QColor &colour, QWidget *parent)
{
    QLabel *label = PlainText::label(content, font, colour, parent);
    // Keeps the label at its text's width, so that a narrow row squeezes the elements meant to
    // give way instead.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// A row that scrolls sideways when it does not fit, without scroll bars. As high as its content:
// a plain scroll area keeps the first size hint of its content, taken before the chips were in,
// and the taller rows pushed the footer out of the stage.
class SidewaysRow : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        // Width 0 lets the stage become narrower than its chips, which then scroll; the height is
        // the content's own, so the chips are not cut.
        return QSize(0, widget() ? widget()->sizeHint().height() : 0);
    }
};

QScrollArea *sidewaysScroller(QWidget *content, QWidget *parent)
{
    auto *area = new SidewaysRow(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content fills the viewport while it fits, which gives the rows' closing stretch room to
    // push the chips left. Below its minimum width it keeps that width and scrolls.
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns this on; the stage's background would otherwise be
    // covered.
    content->setAutoFillBackground(false);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return area;
}

QHBoxLayout *row(QWidget *holder, int spacing)
{
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

EnergySaverStageView::EnergySaverStageView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(EnergySaverStageState::of(model.controller()))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(headerRow());
    layout->addWidget(choicesRow());
    layout->addWidget(modulesRow());
    // Takes the spare height, which keeps the footer at the bottom.
    layout->addStretch(1);
    layout->addWidget(footerRow());
    // Called directly because refresh() would find the state equal to m_state and return, leaving
    // the texts empty.
    apply(m_state);

    ConnectionController &controller = model.controller();
    // One slot serves all three signals: the whole state is read again each time, and the
    // comparison in refresh() drops signals that changed nothing shown here.
    for (auto signal : { &ConnectionController::setlistChanged,
             &ConnectionController::midiDevicesChanged, &ConnectionController::servicesChanged })
        connect(&controller, signal, this, &EnergySaverStageView::refresh);
}

QWidget *EnergySaverStageView::headerRow()
{
    auto *holder = new QWidget(this);
    QHBoxLayout *layout = row(holder, 10);
    m_badge = new StagePill(
        badgeLook(m_state.isRoutingActive), [] {}, holder);
    // The badge is a pill for its looks alone: with no focus, clicks or hand cursor, it does not
    // pass for a button.
    m_badge->setFocusPolicy(Qt::NoFocus);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->unsetCursor();
    // Cut at its end when the row is too narrow, so the fixed-width elements beside it keep
    // their room.
    auto *name = new ElidedLabel(stageFont(13, QFont::Bold), Theme::text(), Qt::ElideRight, holder);
    m_documentName = name;
    m_portAndCount = label({}, stageFont(11, QFont::Medium, true), Theme::textDim(), holder);
    m_routingButton = new StagePill(
        routingLook(m_state.isRoutingActive), [this] { m_model.toggleRouting(); }, holder);
    m_exitButton = new StagePill(
        exitLook(), [this] { m_model.toggleEnergySaverMode(); }, holder);
    m_exitButton->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Quitter le mode économie d'énergie minimaliste et réactiver l'affichage "
                         "120 Hz (Alt+Tab / Ctrl+Shift+E)"),
            QStringLiteral("Exit minimalist energy-saver mode and re-enable 120 Hz display "
                           "(Alt+Tab / Ctrl+Shift+E)"))));
    layout->addWidget(m_badge);
    layout->addWidget(name, 0);
    layout->addWidget(m_portAndCount);
    layout->addStretch(1);
    layout->addWidget(m_routingButton);
    layout->addWidget(m_exitButton);
    return holder;
}

QWidget *EnergySaverStageView::choicesRow()
{
    // Made without a parent, since the scroll area takes ownership in setWidget().
    auto *content = new QWidget;
    m_choicesLayout = row(content, 6);
    m_divider = new QWidget(content);
    m_divider->setFixedSize(1, 14);
    m_divider->setAutoFillBackground(true);
    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, Theme::separator());
    m_divider->setPalette(palette);
    // The divider and the label are the fixed points of this row. syncChoices() inserts
    // configurations before them and presets after them, counting on exactly these two widgets in
    // between.
    m_choicesLayout->addWidget(m_divider);
    m_choicesLayout->addWidget(label(L(QStringLiteral("PRESETS :"), QStringLiteral("PRESETS:")),
        stageFont(9.5, QFont::Bold, true), Theme::textFaint(), content));
    m_choicesLayout->addStretch(1);
    return sidewaysScroller(content, this);
}

QWidget *EnergySaverStageView::modulesRow()
{
    auto *content = new QWidget;
    QHBoxLayout *layout = row(content, 6);
    // Chips are made once, from the modules known at construction, and are not added or removed
    // later.
    for (qsizetype index = 0; index < m_state.modules.size(); ++index) {
        auto *chip = new StagePill(
            moduleLook(m_state.modules.at(index)),
            [this, index] { EnergySaverStageState::toggle(m_model, m_state.modules.at(index)); },
            content);
        m_moduleChips.append(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    return sidewaysScroller(content, this);
}

QWidget *EnergySaverStageView::footerRow()
{
    auto *holder = new QWidget(this);
    QHBoxLayout *layout = row(holder, 8);
    auto *leaf = new QLabel(holder);
    leaf->setPixmap(
        SymbolIcon::get(QStringLiteral("leaf.fill"), SymbolIcon::boxFor(10), Theme::alive()));
    layout->addWidget(leaf);
    QLabel *note = label(L(QStringLiteral("0 % GPU · Routage temps réel actif jusqu'à 240 Hz"),
                             QStringLiteral("0% GPU · Real-time routing active up to 240 Hz")),
        stageFont(10.5), Theme::textDim(), holder);
    // Replaces the fixed width that label() set: the note gives way first, so its long text
    // neither pushes the ports out nor widens the stage.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note->setMinimumWidth(0);
    layout->addWidget(note, 1);
    layout->addSpacing(4);
    m_footerPorts = label({}, stageFont(10, QFont::Normal, true), Theme::textFaint(), holder);
    layout->addWidget(m_footerPorts);
    return holder;
}

void EnergySaverStageView::refresh()
{
    EnergySaverStageState state = EnergySaverStageState::of(m_model.controller());
    if (state == m_state)
        return;
    // Stored before apply(), so a button's index already leads to the choice it is about to show.
    m_state = std::move(state);
    apply(m_state);
}

void EnergySaverStageView::apply(const EnergySaverStageState &state)
{
    m_badge->setLook(badgeLook(state.isRoutingActive));
    // The cast holds because headerRow() stores an ElidedLabel in this member; another type there
    // must change this line too.
    static_cast<ElidedLabel *>(m_documentName)->setText(state.documentName);
    m_portAndCount->setText(state.portAndCountText());
    m_routingButton->setLook(routingLook(state.isRoutingActive));
    // Configurations come first, because the presets' position below is computed from the number
    // of their buttons.
    syncChoices(m_configurationButtons, state.configurations, 0, false);
    // A hidden divider keeps its place in the layout, so the offset of 2 holds with no
    // configurations too: divider 0, label 1, first preset 2. With three, they sit at 3, 4 and 5.
    m_divider->setVisible(!state.configurations.isEmpty());
    // After the configurations, their divider and the presets label.
    syncChoices(m_presetButtons, state.presets, m_configurationButtons.size() + 2, true);
    // Counts the chips, not the modules: each state must list at least as many modules as the
    // first one, in the same order, or at() runs past the end.
    for (qsizetype index = 0; index < m_moduleChips.size(); ++index)
        m_moduleChips.at(index)->setLook(moduleLook(state.modules.at(index)));
    m_footerPorts->setText(state.footerPortsText());
}

// Buttons are kept and restyled while their number stays, so keyboard focus stays too; a click
// acts on what the button showed.
void EnergySaverStageView::syncChoices(QList<StagePill *> &buttons,
    const QList<EnergySaverStageState::Choice> &choices, int insertAt, bool isPreset)
{
    // Surplus buttons go from the end, so the ones that stay keep the index their handler
    // captured.
    while (buttons.size() > choices.size())
        delete buttons.takeLast();
    // The divider stands in for the row's content widget, which has no member of its own;
    // choicesRow() must therefore have run.
    QWidget *content = m_divider->parentWidget();
    for (qsizetype index = buttons.size(); index < choices.size(); ++index) {
        // Starts with an empty look, which the last loop of this method fills in along with the
        // older buttons'.
        auto *button = new StagePill(
            {},
            [this, index, isPreset] {
                // Looked up at click time, since a button can change its choice: when A, B becomes
                // A, C the second button stays and now switches to C.
                const QList<EnergySaverStageState::Choice> &shown
                    = isPreset ? m_state.presets : m_state.configurations;
                if (index >= shown.size())
                    return;
                if (isPreset)
                    m_model.controller().recallSnapshot(shown.at(index).id);
                else
                    m_model.controller().switchConfiguration(shown.at(index).id);
            },
            content);
        // The button's place is the group's start plus its own index. With three configurations
        // the presets start at 5, so the second one goes in at 6, ahead of the closing stretch.
        m_choicesLayout->insertWidget(static_cast<int>(insertAt + index), button);
        buttons.append(button);
    }
    // Restyles every button, not just new ones, since a title or the active choice can change
    // while the number stays the same.
    for (qsizetype index = 0; index < choices.size(); ++index)
        buttons.at(index)->setLook(choiceLook(choices.at(index), isPreset));
}
