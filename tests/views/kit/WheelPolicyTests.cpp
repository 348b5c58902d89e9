// The wheel over any control, focused or not, scrolls the pane around it and changes nothing:
// Qt's own combo boxes, sliders, spin boxes and tab bars would otherwise step their value, and a
// pane scrolled over a form would edit it.
#include "views/kit/ApplicationLook.h"
#include "views/kit/CommitField.h"
#include "views/kit/InteractiveMiniFader.h"
#include "views/kit/MiniSwitch.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/Theme.h"
#include "views/kit/WheelPolicy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A control and what it shows; `reports` counts what it told its owner.
struct Control {
    // Raw, because the pane takes it over: adding it to the pane's layout makes it a child of the
    // scrolled content, which the scroll area deletes.
    QWidget *widget = nullptr;
    // Gives the value as text, so that indexes, numbers and flags compare alike. The lambda holds
    // the bare widget pointer and must not run once the pane is gone.
    std::function<QString()> state;
};

struct ControlCase {
    const char *name;
    // The callbacks keep a reference to `reports`, so the counter has to outlive the widget made
    // here.
    std::function<Control(int &reports)> make;
};

// Where a row sets a starting value, it does so before hooking up the counter, so that its own
// setup is not counted as a report.
const ControlCase controlCases[] = {
    { "combo box",
        [](int &reports) {
            auto *box = new QComboBox;
            box->addItems({ "OSC Message", "Preset Recall", "Setlist" });
            QObject::connect(box, &QComboBox::currentIndexChanged, [&reports] { ++reports; });
            return Control { box, [box] { return box->currentText(); } };
        } },
    { "editable combo box",
        [](int &reports) {
            auto *box = new QComboBox;
            box->setEditable(true);
            box->addItems({ "/a", "/b", "/c" });
            // The middle entry leaves room on both sides: a stray notch would show as "/a" or
            // "/c".
            box->setCurrentIndex(1);
            QObject::connect(box, &QComboBox::currentIndexChanged, [&reports] { ++reports; });
            return Control { box, [box] { return box->currentText(); } };
        } },
    { "slider",
        [](int &reports) {
            auto *slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(50);
            QObject::connect(slider, &QSlider::valueChanged, [&reports] { ++reports; });
            return Control { slider, [slider] { return QString::number(slider->value()); } };
        } },
    { "spin box",
        [](int &reports) {
            auto *spin = new QSpinBox;
            spin->setRange(0, 127);
            spin->setValue(64);
            QObject::connect(spin, &QSpinBox::valueChanged, [&reports] { ++reports; });
            return Control { spin, [spin] { return QString::number(spin->value()); } };
        } },
    { "number spin box",
        [](int &reports) {
            auto *spin = new QDoubleSpinBox;
            spin->setRange(0, 1);
            spin->setSingleStep(0.1);
            spin->setValue(0.5);
            QObject::connect(spin, &QDoubleSpinBox::valueChanged, [&reports] { ++reports; });
            return Control { spin, [spin] { return QString::number(spin->value()); } };
        } },
    { "tab bar",
        [](int &reports) {
            auto *tabs = new QTabBar;
            tabs->addTab("Browser");
            tabs->addTab("Route Details");
            // Adding the first tab to an empty bar makes it current and emits this signal, so the
            // connection comes after the tabs.
            QObject::connect(tabs, &QTabBar::currentChanged, [&reports] { ++reports; });
            return Control { tabs, [tabs] { return QString::number(tabs->currentIndex()); } };
        } },
    { "check box",
        [](int &reports) {
            auto *box = new QCheckBox("Soft-Takeover");
            QObject::connect(box, &QCheckBox::toggled, [&reports] { ++reports; });
            return Control { box, [box] { return QString::number(box->isChecked()); } };
        } },
    { "commit field",
        [](int &reports) {
            auto *field = new CommitField("0.25");
            field->setOnCommit([&reports](const QString &) { ++reports; });
            return Control { field, [field] { return field->text(); } };
        } },
    { "switch",
        [](int &reports) {
            auto *toggle = new MiniSwitch;
            toggle->setOn(true);
            toggle->setOnToggle([&reports](bool) { ++reports; });
            return Control { toggle, [toggle] { return QString::number(toggle->isOn()); } };
        } },
    { "mini fader",
        [](int &reports) {
            auto *fader = new InteractiveMiniFader(0.4, "0.40", Theme::osc());
            fader->setOnScrub([&reports](qreal) { ++reports; });
            return Control { fader, [fader] { return QString::number(fader->shownFraction()); } };
        } },
    { "parameter slider",
        [](int &reports) {
            auto *slider = new SmoothParameterSlider(0.3, 0, 1);
            slider->setOnLiveChange([&reports](qreal) { ++reports; });
            slider->setOnCommit([&reports](qreal) { ++reports; });
            return Control { slider, [slider] { return QString::number(slider->shownValue()); } };
        } },
};

// A pane taller than its view, the control near its top.
class Pane {
public:
    explicit Pane(QWidget *control)
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // Low enough to stay in view after a notch down.
        column->addSpacing(110);
        control->setSizePolicy(control->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        column->addWidget(control);
        // With the 110 above, at least 1010 pixels of content stand in a pane 200 high, so the bar
        // has a range to scroll in.
        column->addSpacing(900);
        m_area.setWidget(content);
        m_area.setWidgetResizable(true);
        m_area.resize(320, 200);
        m_area.show();
        m_area.activateWindow();
        // A widget has the keyboard focus only in an active window, so the focused half of the
        // test depends on this wait. It is non-fatal because a constructor cannot use the fatal
        // assertions.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_area));
    }
    QScrollArea &area() { return m_area; }
    int scrolled() const { return m_area.verticalScrollBar()->value(); }

private:
    QScrollArea m_area;
};

// Notches of the wheel at the centre of `widget`, delivered as Qt delivers the window system's:
// to the deepest widget there, then to each parent in turn until one takes it.
void turnWheel(QWidget &widget, int notches)
{
    QWidget *window = widget.window();
    const QPoint inWindow = widget.mapTo(window, widget.rect().center());
    // The deepest child may be a part of the control, such as the line edit inside a spin box.
    // With no child at the point it is null, and the assertion below ends this helper, though not
    // the test that called it.
    QWidget *receiver = window->childAt(inWindow);
    ASSERT_TRUE(receiver == &widget || widget.isAncestorOf(receiver)) << "in view";
    for (QWidget *target = receiver; target; target = target->parentWidget()) {
        const QPointF local = target->mapFrom(window, inWindow);
        // Built anew for each target because the position is in that target's coordinates. One
        // notch is 120 in Qt's angle units and a negative turn scrolls down, so -1 sends -120.
        QWheelEvent turn(local, target->mapToGlobal(local), QPoint(), QPoint(0, notches * 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        if (QCoreApplication::sendEvent(target, &turn) && turn.isAccepted())
            return;
        if (target->isWindow())
            return;
    }
}
} // namespace

class WheelPolicyTest : public testing::Test {
protected:
    void SetUp() override { ApplicationLook::apply(*qApp); }
};

TEST_F(WheelPolicyTest, EveryKindOfControlScrollsItsPaneFocusedOrNotAndKeepsItsValue)
{
    for (const ControlCase &row : controlCases) {
        for (const bool focused : { false, true }) {
            SCOPED_TRACE(std::string(row.name) + (focused ? ", focused" : ", not focused"));
            // Declared before the pane and so destroyed after it: the control's callbacks have a
            // live counter for as long as the control exists.
            int reports = 0;
            const Control control = row.make(reports);
            Pane pane(control.widget);
            if (focused) {
                control.widget->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(control.widget->hasFocus() || control.widget->focusProxy());
            }
            const QString before = control.state();
            turnWheel(*control.widget, -1);
            EXPECT_EQ(control.state(), before);
            // Catches what equal states would miss: a control that changed and changed back, or
            // that told its owner without changing.
            EXPECT_EQ(reports, 0);
            EXPECT_GT(pane.scrolled(), 0) << "the pane scrolls under the control";
            const int down = pane.scrolled();
            // The control moved up with the pane, so its centre is worked out afresh. It started
            // more than 110 pixels down; a notch that carried it past the top edge would trip the
            // assertion in turnWheel.
            turnWheel(*control.widget, 1);
            EXPECT_LT(pane.scrolled(), down);
            EXPECT_EQ(control.state(), before);
        }
    }
}

TEST_F(WheelPolicyTest, AControlNeverTakesFocusFromTheWheel)
{
    int reports = 0;
    // Row 0 is the plain combo box, which Qt gives WheelFocus by default; a reordered table would
    // test another control here.
    const Control control = controlCases[0].make(reports);
    Pane pane(control.widget);
    EXPECT_NE(control.widget->focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(control.widget->focusPolicy(), Qt::StrongFocus);
}

// The wheel still scrolls lists, nested panes first, then the pane around them once they reach
// their end; a widget that scrolls itself keeps it.
TEST_F(WheelPolicyTest, ListsAndInnerPanesScrollBeforeThePaneAroundThem)
{
    auto *list = new QListWidget;
    for (int index = 0; index < 40; ++index)
        list->addItem(QStringLiteral("/layer/%1/opacity").arg(index));
    list->setFixedHeight(120);
    Pane pane(list);
    turnWheel(*list, -1);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(pane.scrolled(), 0);
    // Jumps to the end by hand, so that the next notch has nowhere to go inside the list.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    turnWheel(*list, -1);
    EXPECT_GT(pane.scrolled(), 0) << "a list at its end hands the wheel on";
}

TEST_F(WheelPolicyTest, ASideWaysPaneHandsTheVerticalWheelOnAndAWidgetMayScrollItself)
{
    // A row that only scrolls sideways, inside the pane.
    auto *row = new QScrollArea;
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    auto *combo = new QComboBox;
    combo->addItems({ "a", "b" });
    chipRow->addWidget(combo);
    // Makes the row wider than the 320 pixel pane, so it has a range to scroll sideways. The combo
    // box comes first in the row and is therefore in view when turnWheel aims at it.
    chipRow->addSpacing(900);
    row->setWidget(chips);
    row->setFixedHeight(60);
    Pane pane(row);
    turnWheel(*combo, -1);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_GT(pane.scrolled(), 0);

    QWidget own;
    WheelPolicy::letScroll(own);
    // Asked directly, with no event sent: a plain widget that was marked, an unmarked combo box,
    // and a scroll bar, which takes the wheel without being marked here.
    EXPECT_TRUE(WheelPolicy::takesWheel(own));
    EXPECT_FALSE(WheelPolicy::takesWheel(*combo));
    EXPECT_TRUE(WheelPolicy::takesWheel(*row->horizontalScrollBar()));
}

// A burst of notches moves the pane at once and then once more at the frame's end, by the sum of
// the rest: one repaint a frame however fast the wheel spins. A turn the other way lands at once.
TEST_F(WheelPolicyTest, NotchesWithinAFrameLandTogetherAndAReversalLandsAtOnce)
{
    // A control taller than the view, so that the wheel stays over it as the pane moves.
    auto *tall = new MiniSwitch;
    tall->setFixedHeight(1200);
    Pane pane(tall);
    QWidget &viewport = *pane.area().viewport();
    // Aims at the centre of the view, since turnWheel would refuse the control's own centre: in a
    // control 1200 high it lies some 700 pixels down, outside a view of 200.
    const auto turn = [&viewport](int notches) {
        const QPoint inView = viewport.rect().center();
        QWidget *receiver = viewport.childAt(inView);
        ASSERT_NE(receiver, nullptr);
        const QPointF local = receiver->mapFrom(&viewport, inView);
        QWheelEvent event(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, notches * 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(receiver, &event);
    };
    turn(-1);
    // Measured rather than written in, so that the checks below hold for whatever distance one
    // notch covers.
    const int notch = pane.scrolled();
    ASSERT_GT(notch, 0);
    // Lets the frame opened by the measuring notch end, so that the burst starts with nothing
    // pending. The bar then goes back to 0 before the counter is connected, which keeps that move
    // out of the count.
    QTest::qWait(40);
    pane.area().verticalScrollBar()->setValue(0);

    int moves = 0;
    QObject::connect(
        pane.area().verticalScrollBar(), &QScrollBar::valueChanged, [&moves](int) { ++moves; });
    for (int notches = 0; notches < 4; ++notches)
        turn(-1);
    EXPECT_EQ(pane.scrolled(), notch) << "the first notch lands at once";
    // The first notch has landed and the other three come as one move: 1 + 3 = 4 notches in 2
    // moves. The macro runs events while it waits, which the delayed move needs.
    QTRY_COMPARE_WITH_TIMEOUT(pane.scrolled(), 4 * notch, 500);
    EXPECT_EQ(moves, 2);

    // No events run between these two turns. From 4 notches the sum is 4 + 1 - 1 = 4; losing the
    // first turn would give 3, and landing it while the way back still waited would give 5.
    turn(-1);
    turn(1);
    EXPECT_EQ(pane.scrolled(), 4 * notch) << "the way back lands at once, after the turn waiting";
}
