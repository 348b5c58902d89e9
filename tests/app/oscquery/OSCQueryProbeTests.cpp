// What the controller does with probed OSCQuery servers: the known-server list and the targets.
#include "OSCQueryTestSupport.h"
#include "protocols/oscquery/ScriptedOSCQueryDiscovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using testing::ElementsAre;

namespace {

// Fixture whose controller sends its probes to a fake fetch, where a request waits until the test
// answers it. Probe results can thus be delivered at once, late or out of order without a network.
// A probe changes the server list and the targets when its answer arrives, not when it starts.
class OSCQueryProbe : public EnglishInterface, public testing::Test {
protected:
    OSCQueryProbe()
        : controller(ConnectionController::Options { false, false, 8020 }, { fetch.function(), {} })
    {
    }

    // Starts a probe and completes it at once with `server`.
    void probe(const QString &name, quint16 httpPort, const OSCQueryServer &server,
        std::optional<quint16> fallbackOSCPort = std::nullopt)
    {
        // The HTTP port given here is the one the probe asks on. The answer carries its own, 4000
        // unless a test sets it, so the two can be told apart.
        controller.probeOSCQueryServer(
            name, QStringLiteral("127.0.0.1"), httpPort, fallbackOSCPort);
        // The request just made is the last in the list. Answering it also stamps the server with
        // the probed name as its announced name.
        fetch.answer(fetch.requests.size() - 1, server);
    }

    void useTargets(QList<OSCTarget> targets)
    {
        controller.setDocument(documentWith(std::move(targets), {}));
        // Setting the document leaves an undo step of its own, which would hide whether a probe
        // had added one.
        controller.clearUndoHistory();
    }

    // Declared before the controller, because the function handed to it captures this object.
    // Members are destroyed in reverse order, so the fake also outlives the controller.
    FakeOSCQueryFetch fetch;
    ConnectionController controller;
};

TEST_F(OSCQueryProbe, AsksTheFetchWithTheProbeArgumentsUnchanged)
{
    controller.probeOSCQueryServer(
        QStringLiteral("Kinevo Studio"), QStringLiteral("studio.local"), 2338, quint16 { 2337 });

    ASSERT_EQ(fetch.requests.size(), 1);
    EXPECT_EQ(fetch.requests[0].name, "Kinevo Studio");
    EXPECT_EQ(fetch.requests[0].host, "studio.local");
    EXPECT_EQ(fetch.requests[0].httpPort, 2338);
    EXPECT_EQ(fetch.requests[0].fallbackOSCPort, std::optional<quint16>(2337));
    // The controller starts with five simulated servers, and the request is deliberately left
    // unanswered.
    EXPECT_EQ(serverNames(controller).size(), 5) << "nothing changes before the fetch answers";
}

TEST_F(OSCQueryProbe, ReplacesSameNameIgnoringCaseAndKeepsTheListInNaturalOrder)
{
    const QList<OSCQueryParameter> parameters = { parameter(QStringLiteral("/layer/opacity")) };
    probe("millumin", 5010, fetchedServer("millumin", "127.0.0.1", 5010, parameters));
    probe("Stage 10", 4010, fetchedServer("Stage 10", "127.0.0.1", 4010, parameters));
    probe("Stage 9", 4009, fetchedServer("Stage 9", "127.0.0.1", 4009, parameters));

    // The order ignores letter case and compares digits as numbers: Stage 9 comes before Stage 10
    // although it was probed later and "1" sorts before "9" as text. The count is seven, not
    // eight, because millumin took the place of a simulated entry.
    EXPECT_THAT(serverNames(controller),
        ElementsAre("Kinevo", "Lidar", "millumin", "Sonnivar", "Stage 9", "Stage 10", "Wirloom"));
    const OSCQueryServer &millumin = controller.oscQueryServers()[2];
    EXPECT_FALSE(millumin.isSimulated) << "the discovered server replaced the simulated one";
    EXPECT_EQ(millumin.parameters, parameters);

    // The last probe of a name to complete wins, whatever the letter case.
    probe("MILLUMIN", 5020, fetchedServer("MILLUMIN", "127.0.0.1", 5020));
    EXPECT_THAT(serverNames(controller),
        ElementsAre("Kinevo", "Lidar", "MILLUMIN", "Sonnivar", "Stage 9", "Stage 10", "Wirloom"));
}

TEST_F(OSCQueryProbe, OverlappingProbesOfOneNameKeepTheLastToComplete)
{
    controller.probeOSCQueryServer("Lidar", "127.0.0.1", 1300, std::nullopt);
    controller.probeOSCQueryServer("Lidar", "127.0.0.1", 1301, std::nullopt);
    // Answered in reverse: the second request first, the first one last. The HTTP port, the last
    // argument, marks which answer was kept, so 1300 has to remain although its probe began
    // earlier.
    fetch.answer(1, fetchedServer("Lidar", "127.0.0.1", 1301, {}, std::nullopt, 1301));
    fetch.answer(0, fetchedServer("Lidar", "127.0.0.1", 1300, {}, std::nullopt, 1300));

    // The two iterators come from separate calls, so oscQueryServers() has to hand out the same
    // list each time and not a fresh copy.
    const auto lidar
        = std::find_if(controller.oscQueryServers().cbegin(), controller.oscQueryServers().cend(),
            [](const OSCQueryServer &server) { return server.name == "Lidar"; });
    ASSERT_NE(lidar, controller.oscQueryServers().cend());
    EXPECT_EQ(lidar->httpPort, 1300);
    EXPECT_EQ(serverNames(controller).count("Lidar"), 1);
}

TEST_F(OSCQueryProbe, FailedNamespaceLeavesListTargetsAndHistoryAsTheyWere)
{
    // This target matches the probed server by name and by address. Had the failed answer been
    // treated as a find, the target would have been marked and the document comparison would fail.
    useTargets({ target("Kinevo", "127.0.0.1", 2337) });
    const QList<OSCQueryServer> serversBefore = controller.oscQueryServers();
    const ConnectionDocument documentBefore = controller.document();
    const QString statusBefore = controller.statusMessage();

    // What the client yields for a time-out, a refused connection or an oversized answer.
    probe("Kinevo", 2338,
        fetchedServer("Kinevo", "127.0.0.1", 2337, {}, QStringLiteral("Operation timed out")));

    EXPECT_EQ(controller.oscQueryServers(), serversBefore);
    EXPECT_EQ(controller.document(), documentBefore);
    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_EQ(controller.statusMessage(), statusBefore);
}

TEST_F(OSCQueryProbe, EmptyNamespaceWithoutErrorIsListedAndAddsATarget)
{
    useTargets({});
    // No parameters and no error still counts as a server that answered. Failure is judged by the
    // error, not by an empty parameter list.
    probe("Bare", 4100, fetchedServer("Bare", "127.0.0.1", 4200));

    EXPECT_TRUE(serverNames(controller).contains("Bare"));
    ASSERT_EQ(controller.document().targets.size(), 1);
    EXPECT_EQ(controller.document().targets[0].name, "Bare");
}

TEST_F(OSCQueryProbe, FirstMatchingTargetGoesOnlineWithTheProbedHTTPPort)
{
    OSCTarget byAddress = target("Lights", "localhost", 7000);
    OSCTarget alsoMatching = target("Lights copy", "127.0.0.1", 7000, 2);
    useTargets({ byAddress, alsoMatching });

    // The answer's own HTTP port is not the one the probe reached it on.
    probe("Grandma", 4100, fetchedServer("Grandma", "127.0.0.1", 7000, {}, std::nullopt, 9999));

    const ConnectionDocument document = controller.document();
    ASSERT_EQ(document.targets.size(), 2) << "a matching target is marked, not added";
    EXPECT_TRUE(document.targets[0].isOnline);
    // The port the probe was sent to, 4100, is known to have reached the server, so it is stored
    // rather than the 9999 the answer reports.
    EXPECT_EQ(document.targets[0].oscQueryPort, std::optional<quint16>(4100));
    EXPECT_EQ(document.targets[1], alsoMatching) << "only the first match is marked";
    EXPECT_TRUE(controller.undoStack().isEmpty()) << "what a probe finds is no edit";
}

TEST_F(OSCQueryProbe, TargetMatchedByNameKeepsItsHostAndPort)
{
    const OSCTarget resolume = target("Resolume", "10.0.0.5", 7000);
    useTargets({ resolume });

    // The name agrees apart from letter case while host and port both differ. Only the online
    // state and the query port may change; the user's address and spelling stay.
    probe("resolume", 4100, fetchedServer("resolume", "127.0.0.1", 8000));

    const OSCTarget marked = controller.document().targets.value(0);
    EXPECT_EQ(controller.document().targets.size(), 1);
    EXPECT_TRUE(marked.isOnline);
    EXPECT_EQ(marked.oscQueryPort, std::optional<quint16>(4100));
    EXPECT_EQ(marked.host, "10.0.0.5");
    EXPECT_EQ(marked.port, 7000);
    EXPECT_EQ(marked.name, "Resolume");
}

TEST_F(OSCQueryProbe, UnmatchedServerIsAppendedWithoutAnUndoStep)
{
    struct Case {
        QList<qint64> indices;
        qint64 expectedIndex;
    };
    const qint64 largest = std::numeric_limits<qint64>::max();
    // The new index is one above the highest: 1 and 5 give 6, and an empty list gives 1. At the
    // largest 64-bit value it stays there, since adding one would overflow.
    for (const Case &c : { Case { { 1, 5 }, 6 }, Case { {}, 1 }, Case { { largest }, largest } }) {
        QList<OSCTarget> targets;
        // These names and the shared address differ from those of the probed server, so nothing
        // matches and it has to be appended.
        for (qint64 index : c.indices)
            targets.append(target(QStringLiteral("T%1").arg(index), "10.0.0.9", 9000, index));
        useTargets(targets);
        const ConnectionDocument before = controller.document();

        probe("Stage PC", 4100, fetchedServer("Stage PC", "stage.local", 8010));

        const ConnectionDocument after = controller.document();
        ASSERT_EQ(after.targets.size(), targets.size() + 1);
        const OSCTarget added = after.targets.last();
        EXPECT_EQ(added.index, c.expectedIndex);
        EXPECT_EQ(added.name, "Stage PC");
        EXPECT_EQ(added.host, "stage.local");
        EXPECT_EQ(added.port, 8010);
        EXPECT_EQ(added.oscQueryPort, std::optional<quint16>(4100));
        EXPECT_TRUE(added.notes.isEmpty());
        EXPECT_TRUE(added.isOnline);
        EXPECT_EQ(after.targets.mid(0, targets.size()), before.targets);

        EXPECT_TRUE(controller.undoStack().isEmpty());
        // There is nothing to undo, so undo() returns false and the found target stays.
        EXPECT_FALSE(controller.undo());
        EXPECT_EQ(controller.document().targets, after.targets);
    }
}

// Undo and redo never take back what a probe found: it holds in every document of the history,
// the target it added keeping one identity throughout.
TEST_F(OSCQueryProbe, FoundTargetHoldsThroughUndoRedoAndGestures)
{
    const OSCTarget lights = target("Lights", "10.0.0.5", 7000);
    useTargets({ lights });
    const QString unedited = controller.document().name;
    ConnectionDocument edited = controller.document();
    edited.name = QStringLiteral("Edited");
    controller.setDocument(edited);
    // Undoing and redoing once leaves one undo step and an empty redo stack, the state the checks
    // after the probes compare with.
    ASSERT_TRUE(controller.undo());
    ASSERT_EQ(controller.redoStack().size(), 1);
    ASSERT_TRUE(controller.redo());
    // Ties the connection to this test body. The controller belongs to the fixture and outlives
    // the local counter, which the lambda holds by reference.
    QObject context;
    int historyChanges = 0;
    QObject::connect(&controller, &ConnectionController::historyChanged, &context,
        [&historyChanges] { ++historyChanges; });

    // One probe appends a target and the other marks an existing one, so the history is checked
    // against both kinds of find.
    probe("Stage PC", 4100, fetchedServer("Stage PC", "stage.local", 8010));
    probe("Lights", 4200, fetchedServer("Lights", "10.0.0.5", 7000));
    const QList<OSCTarget> found = controller.document().targets;
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].oscQueryPort, std::optional<quint16>(4200));
    EXPECT_EQ(controller.undoStack().size(), 1);
    EXPECT_TRUE(controller.redoStack().isEmpty());
    EXPECT_EQ(historyChanges, 0);

    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.document().name, unedited);
    // The step being undone was recorded before the probes, so its stored document had neither the
    // new target nor the query port. They are present here only because a find is written into the
    // stored history as well.
    EXPECT_EQ(controller.document().targets, found) << "the edit is undone, not the finding";
    ASSERT_TRUE(controller.redo());
    EXPECT_EQ(controller.document().name, "Edited");
    EXPECT_EQ(controller.document().targets, found);

    // A gesture that ends where it began leaves no step, a probe in its middle included.
    const qsizetype depth = controller.undoStack().size();
    controller.beginEditGesture();
    edited = controller.document();
    edited.name = QStringLiteral("Dragged");
    controller.setDocument(edited);
    probe("Stage Two", 4300, fetchedServer("Stage Two", "stage.local", 8020));
    // Read again after the probe. Reusing the earlier copy would write back a target list without
    // Stage Two and so remove what was just found.
    edited = controller.document();
    edited.name = QStringLiteral("Edited");
    controller.setDocument(edited);
    controller.endEditGesture();
    // The name went from Edited to Dragged and back, so the user changed nothing overall. The
    // added target must not make the gesture look like an edit.
    EXPECT_EQ(controller.undoStack().size(), depth);
    EXPECT_EQ(controller.document().targets.size(), 3);
    // Takes back the earlier renaming, whose stored document predates the gesture, and all three
    // targets have to survive that too.
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.document().targets.size(), 3);
}

// A discovery double for the controller to create, left in `slot` for the test to drive.
std::function<std::unique_ptr<OSCQueryDiscovery>()> scriptedDiscovery(
    ScriptedOSCQueryDiscovery *&slot)
{
    // The slot is captured by reference and filled when the controller calls this function, so the
    // variable has to outlive that call.
    return [&slot]() -> std::unique_ptr<OSCQueryDiscovery> {
        auto scripted = std::make_unique<ScriptedOSCQueryDiscovery>();
        // The raw pointer is taken before ownership passes to the caller. It only observes the
        // object and is valid for as long as the controller keeps it.
        slot = scripted.get();
        return scripted;
    };
}

// Discovery reaches the probe through the controller's own services.
class OSCQueryDiscoveryRoad : public EnglishInterface, public testing::Test {
protected:
    OSCQueryDiscoveryRoad()
        : controller(servicesOnPrivatePorts(), { fetch.function(), scriptedDiscovery(discovery) })
    {
    }

    // Announces a service and answers its probe with `server`.
    void announceAndAnswer(const QString &service, const OSCQueryServer &server)
    {
        // Counted before announcing, because the probe follows only once the service is resolved,
        // which may need the event loop. Waiting for a higher count keeps an older request from
        // being answered by mistake.
        const qsizetype before = fetch.requests.size();
        discovery->announce(service, QStringLiteral("stage.local"), 4567);
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(waitUntil([&] { return fetch.requests.size() > before; }))
            << "the resolved service was not probed";
        fetch.answer(fetch.requests.size() - 1, server);
    }

    void withdrawAndSettle(const QString &service)
    {
        discovery->withdraw(service);
        // Some tests expect a withdrawal to change nothing, so there is no condition to wait for.
        // The event loop runs for a fixed time instead.
        runEventLoopFor(50);
    }

    FakeOSCQueryFetch fetch;
    // Has to stay declared before the controller. Members are initialised in declaration order, so
    // a later position would reset the pointer to null after the controller's constructor had
    // filled it.
    ScriptedOSCQueryDiscovery *discovery = nullptr;
    ConnectionController controller;
};

TEST_F(OSCQueryDiscoveryRoad, ResolvedServiceIsProbedAtItsHostAndPortWithoutFallback)
{
    // Not null means that the controller has already created its discovery through the injected
    // function, and the next line can use the pointer.
    ASSERT_NE(discovery, nullptr);
    ASSERT_TRUE(discovery->isRunning());
    announceAndAnswer("Stage", fetchedServer("Stage", "stage.local", 4567));

    const FakeOSCQueryFetch::Request &request = fetch.requests.last();
    EXPECT_EQ(request.name, "Stage");
    EXPECT_EQ(request.host, "stage.local");
    EXPECT_EQ(request.httpPort, 4567);
    EXPECT_EQ(request.fallbackOSCPort, std::nullopt);
    EXPECT_TRUE(serverNames(controller).contains("Stage"));
}

TEST_F(OSCQueryDiscoveryRoad, RenamedServerLeavesWithItsAnnouncementAndTargetsStay)
{
    // The service is announced as Service A but calls itself Projector. The answer keeps the
    // announced name beside the server's own, which is how withdrawing Service A finds the
    // Projector entry.
    announceAndAnswer("Service A", fetchedServer("Projector", "stage.local", 4567));
    ASSERT_TRUE(serverNames(controller).contains("Projector"));
    const ConnectionDocument withTarget = controller.document();

    withdrawAndSettle("Service A");

    EXPECT_FALSE(serverNames(controller).contains("Projector"));
    EXPECT_EQ(controller.document(), withTarget);
}

TEST_F(OSCQueryDiscoveryRoad, AnnouncedAndWithdrawnServerLeavesNoUndoStep)
{
    QObject context;
    int historyChanges = 0;
    QObject::connect(&controller, &ConnectionController::historyChanged, &context,
        [&historyChanges] { ++historyChanges; });
    announceAndAnswer("Stage", fetchedServer("Stage", "stage.local", 4567));
    // The first announcement finds a new server; the second meets the entry and target already
    // there. Neither path, nor the withdrawal, may touch the undo history.
    announceAndAnswer("Stage", fetchedServer("Stage", "stage.local", 4567));
    withdrawAndSettle("Stage");

    EXPECT_EQ(controller.document().targets.last().name, "Stage");
    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(OSCQueryDiscoveryRoad, RemovalIsExactAndSimulatedEntriesDoNotComeBack)
{
    announceAndAnswer("Kinevo", fetchedServer("Kinevo", "stage.local", 4567));
    announceAndAnswer("millumin", fetchedServer("millumin", "stage.local", 4568));
    ASSERT_FALSE(serverNames(controller).contains("Millumin"));

    // Removal respects letter case, so withdrawing "kinevo" leaves Kinevo listed. Adding is
    // looser: "millumin" above replaced the simulated Millumin.
    withdrawAndSettle("kinevo");
    EXPECT_TRUE(serverNames(controller).contains("Kinevo"));

    withdrawAndSettle("millumin");
    EXPECT_FALSE(serverNames(controller).contains("millumin"));
    // The simulated entry was replaced for good, so withdrawing the real server leaves neither
    // spelling in the list.
    EXPECT_FALSE(serverNames(controller).contains("Millumin"));
}

TEST_F(OSCQueryDiscoveryRoad, StoppingServicesStopsDiscoveryAndKeepsTheList)
{
    announceAndAnswer("Stage", fetchedServer("Stage", "stage.local", 4567));
    const QList<OSCQueryServer> servers = controller.oscQueryServers();

    controller.stopAllServices();

    // The double is still read after the stop, so stopping the services has to keep the discovery
    // object alive and merely halt it. Servers already found stay listed, unlike after a
    // withdrawal.
    EXPECT_FALSE(discovery->isRunning());
    EXPECT_EQ(controller.oscQueryServers(), servers);
}

} // namespace
