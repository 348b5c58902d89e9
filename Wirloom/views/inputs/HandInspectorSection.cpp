/*
 * Builds the inspector of a route fed by a tracked hand: three pickers, an interactive stage and a
 * row of chips that bind the route to a three-float OSC parameter. The constructor makes the
 * lasting widgets once; retranslate() and the show methods then fill them from the route, the
 * servers and the current frame. Picker and chip edits travel the other way, as small functions
 * passed to updateRoute(). m_chips and m_tripleFloats run in parallel, one chip for each pair in
 * the same order, and showServers() replaces both together.
 */
#include "HandInspectorSection.h"

#include "HandStageView.h"
#include "LiveBadge.h"
#include "TripleFloatChip.h"
#include "shell/AppModel.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 62;

} // namespace

HandInspectorSection::HandInspectorSection(
    AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute, QWidget *parent)
    : ModuleInspectorSection(model, route, std::move(onUpdateRoute), labelWidth, 10, parent)
{
    buildHeader();
    buildPickers();
    buildStage();
    buildQuickBind();
    // While the section is hidden a change of servers does nothing here, and the chips keep their
    // old state until showDocument() runs again.
    connect(&controller(), &ConnectionController::oscQueryServersChanged, this, [this] {
        if (isVisible())
            showDocument();
    });
    // Comes after the builders because the show methods and retranslate() use the widgets without
    // a null check.
    connectUpdates();
}

void HandInspectorSection::buildHeader()
{
    m_title = addHeaderTitle();
    m_title->setText(QStringLiteral("Leap Motion"));
    LiveBadge::Style style;
    style.font = KitFont::make(9, QFont::Bold, true);
    style.dot = 6;
    style.padding = QMarginsF(6, 2, 6, 2);
    m_statusBadge = new LiveBadge(style);
    m_statusBadge->setFill(KitPaint::white(0.06));
    headerLayout()->addWidget(m_statusBadge);
    headerLayout()->addStretch(1);
    // The gesture moves the hand and joint of the route as they are at the click.
    m_testButton = new TextButton(QString(), [this] {
        controller().triggerLeapTestGesture(route().source.leapHand, route().source.leapJoint);
    });
    m_testButton->setSymbol(QStringLiteral("hand.point.up.braille.fill"));
    m_testButton->setTint(Theme::alive());
    m_testButton->setCompact(true);
    headerLayout()->addWidget(m_testButton);
}

// Returns the picker empty and unconnected; the caller fills it and then connects it, in that
// order.
QComboBox *HandInspectorSection::addPickerRow(const QString &text)
{
    QLabel *label = rowLabel(text);
    QComboBox *box = picker();
    addRow(label)->addWidget(box, 1);
    return box;
}

void HandInspectorSection::buildPickers()
{
    m_handPicker = addPickerRow(QStringLiteral("hand"));
    fillPicker<LeapHandSelection>(m_handPicker);
    // Connected only after filling: the first item added to an empty QComboBox moves its index
    // from -1 to 0 and emits currentIndexChanged, which would write that case into the route.
    connect(m_handPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto hand = caseAt<LeapHandSelection>(m_handPicker, index);
        // The edit carries the chosen hand by value, so it does not read the picker again when it
        // is applied.
        updateRoute([hand](ConnectionRoute &route) { ModuleRouteEdits::setLeapHand(route, hand); });
    });
    m_jointPicker = addPickerRow(QStringLiteral("input"));
    fillPicker<LeapInputJoint>(m_jointPicker);
    connect(m_jointPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto joint = caseAt<LeapInputJoint>(m_jointPicker, index);
        updateRoute(
            [joint](ConnectionRoute &route) { ModuleRouteEdits::setLeapJoint(route, joint); });
    });
    m_axisPicker = addPickerRow(QStringLiteral("axis"));
    fillPicker<LeapAxisSelection>(m_axisPicker);
    connect(m_axisPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto axis = caseAt<LeapAxisSelection>(m_axisPicker, index);
        updateRoute([axis](ConnectionRoute &route) { ModuleRouteEdits::setLeapAxis(route, axis); });
    });
}

void HandInspectorSection::buildStage()
{
    m_stage = new HandStageView;
    m_stage->setFixedHeight(stageHeight);
    // The route is read at each move rather than captured now, so a drag acts on the hand and
    // joint selected at that time.
    m_stage->setOnInteractiveMove([this](const LeapVector3 &position) {
        controller().moveInteractiveHand(
            route().source.leapHand, route().source.leapJoint, position);
    });
    addUnlabelledRow()->addWidget(m_stage, 1);
}

void HandInspectorSection::buildQuickBind()
{
    auto *block = new QVBoxLayout;
    block->setSpacing(5);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(columnSpacer());
    auto *cube = new QLabel;
    const qreal side = SymbolIcon::boxFor(10.5);
    cube->setPixmap(SymbolIcon::get(QStringLiteral("cube.transparent.fill"), side, Theme::alive()));
    title->addWidget(cube);
    m_quickBindTitle
        = elidedLabel(KitFont::make(10, QFont::DemiBold), Theme::textDim(), Qt::AlignLeft);
    title->addWidget(m_quickBindTitle, 1);
    block->addLayout(title);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(10);
    chips->addWidget(columnSpacer());
    auto *scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    // The area is fixed below to the height of one chip, and a visible bar would take its room
    // from that.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the chip row follow its layout, so it grows with chips added later and otherwise fills
    // the viewport.
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    m_chipRow = new QWidget;
    m_chipRow->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(m_chipRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // This stretch keeps the chips to the left and must stay the last item: showServers() inserts
    // each chip just before it.
    row->addStretch(1);
    scroller->setWidget(m_chipRow);
    scroller->setFixedHeight(TripleFloatChip::chipHeight());
    chips->addWidget(scroller, 1);
    block->addLayout(chips);
    rowsLayout()->addLayout(block);
}

void HandInspectorSection::retranslate()
{
    m_testButton->setTitle(L(QStringLiteral("Geste Test 3D"), QStringLiteral("3D Test Gesture")));
    m_testButton->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Simuler un mouvement 3D fluide de la main pour tester l'envoi OSC "
                         "(simple ou Triple Float fff)"),
            QStringLiteral("Simulate a smooth 3D hand movement to test OSC output (single or "
                           "Triple Float fff)"))));
    labelPicker<LeapHandSelection>(m_handPicker);
    labelPicker<LeapInputJoint>(m_jointPicker);
    labelPicker<LeapAxisSelection>(m_axisPicker);
    m_quickBindTitle->setText(
        L(QStringLiteral("Destinations OSC Triple Float (fff · X, Y, Z en 1 message) :"),
            QStringLiteral("Triple Float OSC Destinations (fff · X, Y, Z in 1 message):")));
}

void HandInspectorSection::showRoute()
{
    const ConnectionSource &source = route().source;
    showCase(m_handPicker, source.leapHand);
    showCase(m_jointPicker, source.leapJoint);
    showCase(m_axisPicker, source.leapAxis);
    // The stage learns only the joint and axis here; the hand's own state reaches it through
    // showFrame().
    m_stage->setSelection(source.leapJoint, source.leapAxis);
    showChipStates();
    // The hand's state is looked up by the route's hand, so without this call a newly picked hand
    // would not appear until the next frame.
    showFrame();
}

void HandInspectorSection::showDocument()
{
    showServers();
}

void HandInspectorSection::showFrame()
{
    ConnectionController &ctrl = controller();
    // Passed on whether or not the sensor is connected; only the badge tells the two cases apart.
    m_stage->setHandState(ctrl.leapFrame().hand(route().source.leapHand));
    const bool connected = ctrl.isLeapMotionConnected();
    m_statusBadge->setColour(connected ? Theme::alive() : Theme::tcp());
    m_statusBadge->setText(connected
            ? L(QStringLiteral("CAPTEUR 3D ACTIF"), QStringLiteral("3D SENSOR LIVE"))
            : L(QStringLiteral("SCÈNE 3D INTERACTIVE"), QStringLiteral("INTERACTIVE 3D STAGE")));
}

// Chips are made only when the offered parameters change, never for a frame.
void HandInspectorSection::showServers()
{
    const QList<OSCQueryParser::SearchPair> pairs
        = ModuleRouteEdits::tripleFloatParameters(controller().oscQueryServers());
    // Equal pairs leave the chips and their active marks untouched; a changed route refreshes the
    // marks through showRoute().
    if (pairs == m_tripleFloats)
        return;
    m_tripleFloats = pairs;
    // Deleting a widget also takes it out of its layout, so just the stretch is left in the row.
    // The list is cleared straight after, before showChipStates() could reach the dead pointers.
    qDeleteAll(m_chips);
    m_chips.clear();
    auto *row = static_cast<QHBoxLayout *>(m_chipRow->layout());
    for (const OSCQueryParser::SearchPair &pair : pairs) {
        auto *chip = new TripleFloatChip(
            pair.server + QStringLiteral(" · ") + pair.parameter.path, [this, pair] {
                // The targets are read at the click, so ones added since the chip was made are
                // included. The pair is captured by value because the chip outlives this loop.
                const QList<OSCTarget> targets = controller().document().targets;
                updateRoute([pair, targets](ConnectionRoute &route) {
                    ModuleRouteEdits::bindTripleFloat(route, pair, targets);
                });
            });
        // The index before the stretch: with two chips in place the count is 3, so the third goes
        // in at 2.
        row->insertWidget(row->count() - 1, chip);
        m_chips.append(chip);
    }
    // New chips have not been compared with the route yet, and no route change may follow to do
    // it.
    showChipStates();
}

// Only marks existing chips, so showRoute() can call it on each route change without rebuilding
// the row.
void HandInspectorSection::showChipStates()
{
    for (qsizetype index = 0; index < m_chips.size(); ++index) {
        m_chips.at(index)->setActive(
            ModuleRouteEdits::isBoundToTripleFloat(route(), m_tripleFloats.at(index).parameter));
    }
}
