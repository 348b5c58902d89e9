/*
 * Plays OSC and MIDI input straight into the router and checks which routes take it, what reaches
 * a local UDP sink and where the live values of a pass end up. The fixture hands the router the
 * controller's current document at each call, so a test changes the show through the controller
 * and then asks the router again. The boolean that comes back is the main evidence: true when a
 * route took the input, false when none did. In the first test the cases build on each other, so
 * their order matters; in the second each case loads its own document and sink.
 */
#include "ControllerTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

// The router matches input through an index of the active document that the document's owner
// invalidates. These drive the router's own entry points and change the document every way the
// controller allows, so that a write which forgets to invalidate the index shows as a stale route.
namespace {
// Members are initialised in the order they stand: the router reference needs the controller, and
// the target needs the port of the sink.
struct RouterFixture : EnglishInterface, testing::Test {
    ConnectionController controller { false, false };
    Router &router = controller.router();
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());

    // Reads the target at the time of the call. A test that points the target elsewhere later must
    // give routes built before that new destinations.
    ConnectionRoute routeOn(const QString &address)
    {
        return makeRoute(oscSource(address), { oscDestination(target, "/out") });
    }
    // Returns whether a route took the message. The document is fetched anew at each call, so
    // nothing here hides a stale index; the default argument is finite, so the value itself is no
    // reason to send nothing.
    bool routes(
        const QString &address, QList<OSCCodec::Value> arguments = { OSCCodec::Value(0.5f) })
    {
        return router.routeOSCMessage(oscMessage(address, std::move(arguments)), address,
            controller.document(), QStringLiteral("Test"));
    }
};
} // namespace

TEST_F(RouterFixture, IndexFollowsEveryWayTheActiveDocumentChanges)
{
    // Routing once before the first change matters: an index has then been filled from this
    // document, and a change that fails to invalidate it can be seen.
    controller.setDocument(documentWith({ target }, { routeOn("/first") }));
    ASSERT_TRUE(routes("/first"));

    const struct {
        const char *name;
        std::function<void()> change;
        const char *heard;
        // An address that no longer has a route in the active document once the change is done.
        const char *gone;
    } cases[] = {
        { "edit",
            [&] {
                controller.edit([&](ConnectionDocument &document) {
                    document.routes = { routeOn("/edited") };
                });
            },
            "/edited", "/first" },
        { "undo", [&] { controller.undo(); }, "/first", "/edited" },
        { "redo", [&] { controller.redo(); }, "/edited", "/first" },
        { "configuration switch",
            [&] {
                ConfigurationSlot other;
                other.title = QStringLiteral("Other");
                // The new slot joins a copy of the setlist, so the slot with /edited stays in it
                // and the next case can return to it.
                other.document = documentWith({ target }, { routeOn("/other") });
                controller.setSetlist(QList<ConfigurationSlot>(controller.setlist()) << other);
                controller.switchConfiguration(other.id);
            },
            "/other", "/edited" },
        { "active slot set by hand",
            [&] { controller.setActiveSlotID(controller.setlist().first().id); }, "/edited",
            "/other" },
        { "system update",
            [&] {
                controller.applySystemUpdate([&](ConnectionDocument &document) {
                    // The route is appended, so /edited still routes after this case. The address
                    // that must stay silent is therefore /other, from the slot that was left.
                    document.routes.append(routeOn("/found"));
                });
            },
            "/found", "/other" },
        { "setlist replaced",
            [&] {
                ConfigurationSlot only;
                // Reusing the active id makes this slot the active one at once. The same id now
                // stands for another document, which an index checked by id alone would miss.
                only.id = controller.activeSlotID();
                only.document = documentWith({ target }, { routeOn("/replaced") });
                controller.setSetlist({ only });
            },
            "/replaced", "/edited" },
    };
    for (const auto &c : cases) {
        c.change();
        EXPECT_TRUE(routes(QString::fromUtf8(c.heard))) << c.name;
        // Hearing the new address is not enough: an index that only gained entries would still
        // route the old one.
        EXPECT_FALSE(routes(QString::fromUtf8(c.gone))) << c.name;
    }
}

TEST_F(RouterFixture, SaysWhetherARouteTookTheInputSoThatTheRestIsLoggedUnassigned)
{
    ConnectionRoute off = routeOn("/off");
    off.isEnabled = false;
    ConnectionRoute solo = routeOn("/solo");
    solo.isSolo = true;
    ConnectionRoute beside = routeOn("/beside");
    // NaN tells apart the two results of a pass: the route takes the message, yet no datagram
    // leaves.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char *name;
        QList<ConnectionRoute> routes;
        const char *address;
        QList<OSCCodec::Value> arguments;
        bool taken;
        int sent;
    } cases[] = {
        { "enabled route", { routeOn("/on") }, "/on", { OSCCodec::Value(0.5f) }, true, 1 },
        { "disabled route", { off }, "/off", { OSCCodec::Value(0.5f) }, false, 0 },
        { "other address", { routeOn("/on") }, "/elsewhere", { OSCCodec::Value(0.5f) }, false, 0 },
        // A route listening takes the message even when its value is no number to send.
        { "value not finite", { routeOn("/on") }, "/on", { OSCCodec::Value(nan) }, true, 0 },
        { "solo elsewhere", { solo, beside }, "/beside", { OSCCodec::Value(0.5f) }, false, 0 },
    };
    for (const auto &c : cases) {
        // A sink per case keeps a late datagram of one case out of the count of the next.
        OSCSink caseSink;
        target = localTarget(caseSink.port());
        // The table was built with the fixture's first target, so each route gets a destination on
        // this case's sink. The copy is needed because the cases are const.
        QList<ConnectionRoute> routes = c.routes;
        for (ConnectionRoute &route : routes)
            route.destinations = { oscDestination(target, "/out") };
        controller.setDocument(documentWith({ target }, routes));
        const QList<ConnectionExchange> logBefore = controller.exchanges();
        // The local list hides the fixture's method of the same name, hence the explicit this.
        EXPECT_EQ(this->routes(QString::fromUtf8(c.address), c.arguments), c.taken) << c.name;
        EXPECT_EQ(caseSink.settle(50).size(), c.sent) << c.name;
        if (!c.taken) {
            // Input that nobody took must leave no entry from the router, or the caller's own
            // unassigned entry would come on top of it.
            EXPECT_EQ(controller.exchanges().size(), logBefore.size()) << c.name;
        }
    }

    // MIDI: a soft-takeover route that refuses a jump took nothing.
    ConnectionRoute fader = makeRoute(ccSource(1, 7), { oscDestination(target, "/fader") });
    fader.softTakeover = true;
    fader.lastInputValue = 10;
    controller.setDocument(documentWith({ target }, { fader }));
    const QString device = QStringLiteral("Test");
    // From 10, a move to 100 is 90 steps away and is refused, while 11 is one step away and is
    // taken. The refused 100 must not be kept as the last input, or 11 would be a jump of 89 and
    // be refused too.
    EXPECT_FALSE(router.routeMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 100), {}, device));
    EXPECT_TRUE(router.routeMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 11), {}, device));
}

TEST_F(RouterFixture, LiveValuesGoToTheActiveConfigurationOrWithoutOneToTheFirst)
{
    ConfigurationSlot first;
    first.document = documentWith({ target }, { routeOn("/a") });
    // The copy holds an equal route, so only the slot id, made new on the next line, tells where a
    // value belongs.
    ConfigurationSlot second = first;
    second.id = QUuid::createUuid();
    controller.setSetlist({ first, second });
    controller.setActiveSlotID(second.id);
    // Stands in for a routing pass: it takes a copy of the current document, sets the input value
    // and commits the copy.
    const auto played = [&](double value) {
        ConnectionDocument working = controller.document();
        working.routes[0].lastInputValue = value;
        router.commitTelemetryUpdate(working, false);
    };
    played(0.25);
    EXPECT_EQ(controller.setlist().at(1).document.routes.first().lastInputValue, 0.25);
    EXPECT_FALSE(controller.setlist().at(0).document.routes.first().lastInputValue);

    // No configuration is active: the document shown is the first one, and so it keeps the
    // values of a pass, but the flush of live values has nowhere to go.
    controller.setActiveSlotID(QUuid::createUuid());
    played(0.75);
    EXPECT_EQ(controller.setlist().at(0).document.routes.first().lastInputValue, 0.75);
    // Puts a value in the live object alone, so that a flush would have something to copy if it
    // found an active slot.
    router.telemetry(controller.document().routes.first())->setLastOutputValue(0.5);
    int flushes = 0;
    QObject::connect(&controller, &ConnectionController::liveValuesFlushed, [&] { ++flushes; });
    router.syncLiveTelemetryIntoActiveDocument();
    EXPECT_EQ(flushes, 0);
    // The output of 0.5 stays in the live object, and the first slot must not receive it merely
    // because it is the one shown.
    EXPECT_FALSE(controller.setlist().at(0).document.routes.first().lastOutputValue);
}
