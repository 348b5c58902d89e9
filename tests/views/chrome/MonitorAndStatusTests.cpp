/*
 * Clicks through the console drawer and watches the status bar text, checking what the widgets
 * show against what the model and controller hold. Log lines enter through the controller, either
 * ready made by frame() or as an incoming OSC message, and the drawer takes them over in a delayed
 * refresh. A test that adds or clears lines while the drawer is open therefore calls refresh()
 * before it counts rows. Lines appended before open() are already there at the first count.
 */
#include "ChromeWidgetSupport.h"
#include "views/chrome/ConsoleDrawer.h"
#include "views/chrome/MonitorListModel.h"
#include "views/chrome/MonitorRowDelegate.h"
#include "views/chrome/StatusBar.h"

#include <QListView>

namespace {
using Direction = ConnectionExchange::Direction;

// Only direction and address vary, so a test recognises a row by its address.
ConnectionExchange frame(Direction direction, const QString &address)
{
    ConnectionExchange line;
    line.timestamp = QDateTime::currentDateTime();
    line.direction = direction;
    line.sourceLabel = QStringLiteral("nanoKONTROL2 Ch 1");
    line.addressOrControl = address;
    line.valueSummary = QStringLiteral("64");
    return line;
}

struct MonitorFixture : WindowFixture {
    // Destroyed before the base fixture's model, which the drawer refers to.
    std::unique_ptr<Shown<ConsoleDrawer>> drawer;

    // Called by the test rather than at set-up, so that a document and log lines can be in place
    // first.
    void open()
    {
        drawer = std::make_unique<Shown<ConsoleDrawer>>(*model, QSize(1100, 159));
        settle();
    }
    // Lets the drawer's coalesced refresh run.
    void refresh() { runEventLoopFor(2 * ConsoleDrawer::refreshIntervalMs); }
    int rowCount() { return (*drawer)->rows().rowCount(); }
};
} // namespace

TEST_F(MonitorFixture, PauseClearAndFilterPills)
{
    controller().appendExchange(frame(Direction::incomingMIDI, "/midi/cc7/1"));
    controller().appendExchange(frame(Direction::outgoingOSC, "/out"));
    open();
    EXPECT_EQ(rowCount(), 2);

    click(*(*drawer)->filterPill(Direction::outgoingOSC));
    EXPECT_EQ(model->consoleDirectionFilter(), Direction::outgoingOSC);
    // Stops here on a wrong count, because the next check reads row 0.
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ((*drawer)->rows().exchange(0).addressOrControl, QStringLiteral("/out"));
    click(*(*drawer)->filterPill(std::nullopt));
    EXPECT_EQ(rowCount(), 2);

    click(*(*drawer)->pauseButton());
    EXPECT_TRUE(controller().isMonitorPaused());
    EXPECT_EQ((*drawer)->pauseButton()->text(), QStringLiteral("Resume"));
    // Unassigned OSC on the routing port, which the log takes only while not paused.
    const OSCCodec::Message unassigned { QStringLiteral("/unassigned"), {} };
    controller().handleIncomingOSCMessage(unassigned, false);
    refresh();
    EXPECT_EQ(rowCount(), 2);
    click(*(*drawer)->clearButton());
    refresh();
    // Clearing empties the log but does not end the pause.
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(controller().isMonitorPaused());
    click(*(*drawer)->pauseButton());
    EXPECT_FALSE(controller().isMonitorPaused());
    EXPECT_EQ((*drawer)->pauseButton()->text(), QStringLiteral("Pause"));
    // The same message as during the pause now adds a row, which shows that the pause, not the
    // message, kept it out before.
    controller().handleIncomingOSCMessage(unassigned, false);
    refresh();
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(MonitorFixture, PlusRouteInsertsAtTheTopSelectsItAloneAndUndoes)
{
    show(documentWithRoutes(2));
    // Another route is selected first, so the later check can tell a replaced selection from an
    // extended one.
    model->setSelectedRouteIDs({ controller().document().routes.last().id });
    controller().appendExchange(frame(Direction::incomingMIDI, "/midi/cc7/1"));
    open();
    QListView &view = *(*drawer)->logView();
    // The button is addressed as an area of the row, not as a widget: its rectangle is derived
    // from the row's, and the click goes to the viewport at that point.
    const QRect row = view.visualRect(view.model()->index(0, 0));
    const QPoint button = MonitorRowDelegate::routeButtonRect(row).center().toPoint();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);

    const QList<ConnectionRoute> routes = controller().document().routes;
    ASSERT_EQ(routes.size(), 3);
    EXPECT_EQ(routes.first().source.kind, SourceKind::midiCC);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { routes.first().id });
    // Inserting the route costs one undo step, so a single undo brings back the two routes.
    EXPECT_EQ(undoDepth(), 1);
    controller().undo();
    EXPECT_EQ(controller().document().routes.size(), 2);
}

TEST_F(MonitorFixture, ABurstKeepsTheMonitorAtEightyRowsAndRefreshesInFewPasses)
{
    open();
    int resets = 0;
    // Connected after open(), so resets from filling the drawer at the start are not counted.
    QObject::connect(&(*drawer)->rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The loop never returns to the event loop, so no timed refresh can run between two lines. The
    // newest line, /n1999, must end up in row 0.
    for (int index = 0; index < 2000; ++index)
        controller().appendExchange(
            frame(Direction::incomingOSC, QStringLiteral("/n%1").arg(index)));
    refresh();
    EXPECT_EQ(rowCount(), 80);
    EXPECT_EQ((*drawer)->rows().exchange(0).addressOrControl, QStringLiteral("/n1999"));
    EXPECT_EQ(resets, 1) << "one refresh for the whole burst";
}

TEST_F(WindowFixture, AFlashHidesTheStatusUntilItEnds)
{
    Shown<StatusBar> bar(*model, { 1380, 24 });
    const QString status = controller().statusMessage();
    EXPECT_TRUE(bar->message()->text().contains(status));
    model->flash(QStringLiteral("Routing paused"));
    EXPECT_EQ(bar->message()->text(), QStringLiteral("Routing paused"));
    // The flash ends by itself; the wait allows it up to 5000 ms, then the bare status must be
    // back.
    EXPECT_TRUE(waitUntil([&] { return bar->message()->text() == status; }, 5000));
    EXPECT_FALSE(model->flashMessage());
}
