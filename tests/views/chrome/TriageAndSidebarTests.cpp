/*
 * Clicks the pills of the triage bar and the rows of the sidebar, and checks the device list, the
 * document, the sidebar filter and the selected server that result. Power and module switches act
 * on the controller, while names and target rows act on the model's filter. The sidebar rebuilds
 * its rows after a change, so its tests call settle() and look the rows up again instead of
 * keeping pointers to them. Undo depth tells apart changes to the document from changes that leave
 * it alone.
 */
#include "ChromeWidgetSupport.h"
#include "views/chrome/ModularTriageBar.h"
#include "views/chrome/SidebarRows.h"
#include "views/chrome/SidebarView.h"
#include "views/chrome/TriageLiveViews.h"
#include "views/kit/MiniSwitch.h"

#include <QScrollBar>

namespace {
using Module = TriagePill::Module;

// The id doubles as the name, so the text a row shows is the id given here.
MIDIDeviceDescriptor device(const QString &id, bool enabled)
{
    MIDIDeviceDescriptor descriptor;
    descriptor.id = id;
    descriptor.name = id;
    descriptor.isEnabled = enabled;
    return descriptor;
}

TriagePillView &pill(ModularTriageBar &bar, Module module)
{
    // The enum value is used as the index, so the bar's pills must stand in the order of Module.
    return *bar.pills().at(static_cast<qsizetype>(module));
}

QList<bool> enabledDevices(ConnectionController &controller)
{
    QList<bool> enabled;
    for (const MIDIDeviceDescriptor &descriptor : controller.midiDevices())
        enabled.append(descriptor.isEnabled);
    return enabled;
}
} // namespace

TEST_F(WindowFixture, MIDIPowerSwitchesEveryDeviceAndLeavesTheDocument)
{
    show(documentWithRoutes(1));
    Shown<ModularTriageBar> bar(*model, { 1380, 36 });
    TriagePowerIconView &power = *pill(*bar.view, Module::midi).power();
    click(power);
    // The first click comes with an empty device list, where there is nothing to switch and the
    // pill must stay on.
    EXPECT_TRUE(controller().midiDevices().isEmpty()) << "no device: nothing changes";
    EXPECT_TRUE(pill(*bar.view, Module::midi).pill().isEnabled);

    controller().setMIDIDevices({ device("A", true), device("B", false) });
    // One enabled device out of two is enough for the pill to read as on.
    EXPECT_TRUE(pill(*bar.view, Module::midi).pill().isEnabled);
    click(power);
    // From a mixed state the click switches off: A goes from on to off and B stays off.
    EXPECT_EQ(enabledDevices(controller()), (QList<bool> { false, false }));
    EXPECT_FALSE(pill(*bar.view, Module::midi).pill().isEnabled);
    click(power);
    // Switching on again enables both, B included, so the earlier mix of on and off is not
    // restored.
    EXPECT_EQ(enabledDevices(controller()), (QList<bool> { true, true }));
    // Device states live outside the document, so three clicks leave no undo step.
    EXPECT_EQ(undoDepth(), 0);
}

TEST_F(WindowFixture, OSCPowerTwiceIsTwoUndoStepsAndThePadPanelOpensItsTab)
{
    show(documentWithRoutes(1));
    Shown<ModularTriageBar> bar(*model, { 1380, 36 });
    click(*pill(*bar.view, Module::osc).power());
    EXPECT_FALSE(controller().document().oscInputEnabled);
    click(*pill(*bar.view, Module::osc).power());
    EXPECT_TRUE(controller().document().oscInputEnabled);
    // The document ends as it began, yet both clicks count, because neither step is merged with
    // the other.
    EXPECT_EQ(undoDepth(), 2);

    // These two pills have no panel button, which panel() reports as null; the gamepad pill has
    // one.
    EXPECT_EQ(pill(*bar.view, Module::midi).panel(), nullptr);
    EXPECT_EQ(pill(*bar.view, Module::osc).panel(), nullptr);
    click(*pill(*bar.view, Module::gamepad).panel());
    EXPECT_EQ(model->selectedInputTab(), InputTab::gamepad);
    EXPECT_EQ(model->sheet(), AppModel::Sheet::inputsConfig);
}

TEST_F(WindowFixture, TriageNamesToggleTheFilterAndMoveTheHighlight)
{
    Shown<ModularTriageBar> bar(*model, { 1380, 36 });
    click(*pill(*bar.view, Module::audio).name());
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::kind(SourceKind::audio));
    EXPECT_TRUE(pill(*bar.view, Module::audio).pill().isFiltered);
    click(*pill(*bar.view, Module::midi).name());
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::midiOnly());
    // There is one filter for all pills, so choosing MIDI takes the highlight away from audio.
    EXPECT_FALSE(pill(*bar.view, Module::audio).pill().isFiltered);
    click(*bar->triageButton());
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::all());
}

TEST_F(WindowFixture, ASidebarSwitchIsOneUndoStep)
{
    show(documentWithRoutes(1));
    Shown<SidebarView> sidebar(*model, { 224, 760 });
    // Finds the row anew at each call, because the row clicked first may be gone after the
    // rebuild. Index 2 must stay the Leap Motion row.
    const auto leapSwitch
        = [&] { return sidebar->findChildren<ModuleRow *>().at(2)->moduleSwitch(); };
    ASSERT_TRUE(leapSwitch()->isOn());
    click(*leapSwitch());
    EXPECT_FALSE(controller().document().inputConfig.enableLeapMotion);
    EXPECT_EQ(undoDepth(), 1);
    // Lets the rebuild run, so that the next check reads the new row's switch and not the one just
    // clicked.
    settle();
    EXPECT_FALSE(leapSwitch()->isOn()) << "the switch shows the document";
}

// A module switch clicked at the bottom of a scrolled sidebar leaves the sidebar where it was:
// the rows are rebuilt, and the focus the clicked switch had must not pull the view elsewhere.
TEST_F(WindowFixture, ClickingAModuleSwitchKeepsTheSidebarsScroll)
{
    show(documentWithRoutes(1));
    // Only 260 pixels high, so that the rows do not fit and the view has to scroll.
    Shown<SidebarView> sidebar(*model, { 224, 260 });
    sidebar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.view.get()));
    QScrollBar *bar = sidebar->verticalScrollBar();
    const int modules = static_cast<int>(sidebar->findChildren<ModuleRow *>().size());
    ASSERT_GE(modules, 3);
    for (int index = 0; index < modules; ++index) {
        SCOPED_TRACE(index);
        // Fetched again in every pass, since settle() at the end of the previous one replaces the
        // rows.
        MiniSwitch *moduleSwitch = sidebar->findChildren<ModuleRow *>().at(index)->moduleSwitch();
        // Starting from the top, the view scrolls just as far as this switch needs. The value
        // reached is the one the click must preserve.
        bar->setValue(0);
        sidebar->ensureWidgetVisible(moduleSwitch, 0, 0);
        const int scrolled = bar->value();
        click(*moduleSwitch);
        // Checked before settle(), while the clicked switch still exists; its focus is what could
        // move the view.
        EXPECT_TRUE(moduleSwitch->hasFocus()) << "a click focuses it";
        settle();
        EXPECT_EQ(bar->value(), scrolled);
    }
    // Without a scroll range the value would be 0 before and after each click, and the loop would
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0) << "the sidebar is taller than its view";
}

TEST_F(WindowFixture, ATargetRowSelectsTheMatchingServerByTheServersOwnName)
{
    // The server set below shares port 9100 with this target but has a longer name, so the match
    // cannot rest on equal names. No server has the 9200 of the second target.
    OSCTarget target = localTarget(9100, "Millumin");
    const OSCTarget unmatched = localTarget(9200, "Lights");
    show(documentWith({ target, unmatched }, {}));
    controller().setOSCQueryServers({ OSCQueryServer::make(std::nullopt,
        QStringLiteral("Millumin Stage"), QStringLiteral("127.0.0.1"), 8080,
        QStringLiteral("127.0.0.1"), 9100, {}, false, std::nullopt) });
    Shown<SidebarView> sidebar(*model, { 224, 760 });
    settle();

    click(*buttonsReading(*sidebar.view, "Millumin").first());
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::target(target.id));
    EXPECT_EQ(model->selectedOSCQueryServer(), QStringLiteral("Millumin Stage"));
    settle();
    // Puts the selection back, so that the second click has to set it again to be noticed.
    model->setSelectedOSCQueryServer(QStringLiteral("ALL"));
    click(*buttonsReading(*sidebar.view, "Millumin").first());
    // The second click on the same row takes the filter off but still selects the server.
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::all());
    EXPECT_EQ(model->selectedOSCQueryServer(), QStringLiteral("Millumin Stage"));
    settle();
    model->setSelectedOSCQueryServer(QStringLiteral("ALL"));
    click(*buttonsReading(*sidebar.view, "Lights").first());
    // A target without a matching server leaves the selection as it was.
    EXPECT_EQ(model->selectedOSCQueryServer(), QStringLiteral("ALL"));
}

TEST_F(WindowFixture, DeviceNamesShowAsTypedInTheSidebarAndItsTooltip)
{
    // Contains both a tag and an ampersand, characters that Qt may read as markup in a tooltip or
    // as a shortcut mark in a button's text.
    const QString name = QStringLiteral("<b>Korg</b> & Co");
    MIDIDeviceDescriptor korg = device(name, true);
    controller().setMIDIDevices({ korg });
    Shown<SidebarView> sidebar(*model, { 224, 760 });
    settle();
    const QList<BadgeButton *> rows = buttonsReading(*sidebar.view, name);
    ASSERT_EQ(rows.size(), 1);
    // Passed on raw, the tooltip would be read as rich text and show as "Korg & Co", without the
    // tags. It equals the name only if the tags are kept as plain characters.
    EXPECT_EQ(shownToolTip(*rows.first()), name);
}
