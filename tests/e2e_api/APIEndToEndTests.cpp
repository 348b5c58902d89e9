// The HTTP API and the built-in OSC commands of a running Wirloom, driven by independent
// clients: curl over HTTP, oscsend to both OSC ports, oscdump as a target.
#include "APITestSupport.h"

#include <QJsonArray>

using namespace e2e;

namespace {
// Each test drives a running Wirloom from outside and reads the result back from outside. The
// fixture starts it on two configurations, "Show" with two routes and two presets and "Encore"
// with one route, then a test sends requests with curl or messages with oscsend. HTTP requests are
// judged by their status and body, and by what later reads of the state and routes return. OSC
// commands bring no reply, so their effects are polled over HTTP or seen in what oscdump prints.
// Within a test the steps share one process and build on each other, so their order matters.
ConnectionSnapshot preset(const char *name, const char *trigger, QMap<QString, double> values)
{
    ConnectionSnapshot snapshot;
    snapshot.name = QString::fromUtf8(name);
    // A null trigger, as "Jour" has, leaves the snapshot's own default address in place.
    if (trigger)
        snapshot.oscTriggerAddress = QString::fromUtf8(trigger);
    // Keys are source addresses and values are inputs, taken before the route's mapping: 0.5
    // stored under "/in" leaves as 5.0 on "/out1".
    snapshot.storedValues = std::move(values);
    return snapshot;
}

// googletest builds a new fixture for each test, so presets, routes and configurations changed by
// one test are not seen by the next.
struct APIEndToEnd : testing::Test {
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so this check comes before anything is
        // started.
        if (const QString missing = missingProgram({ "curl", "oscsend", "oscdump" });
            !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        // The order of the sources fixes the names used below: "/in" becomes route 1 with "/out1"
        // and "memo1", "/b" becomes route 2 with "/out2" and "memo2".
        ConnectionDocument show = showDocument("Show", routingPort, sinkPort, { "/in", "/b" });
        // Presets are also addressed by position from 1, so "2" means "Jour". Swapping the two
        // breaks the tests that expect "Nuit" at the start.
        show.snapshots = { preset("Nuit", "/setPresetNuit", { { "/in", 0.5 } }),
            preset("Jour", nullptr, { { "/b", 1.0 } }) };
        // Both configurations use the same routing port, so a test can switch between them and go
        // on sending to wirloom.routingPort.
        const ConnectionDocument encore = showDocument("Encore", routingPort, sinkPort, { "/c" });
        ASSERT_TRUE(startOn(wirloom, { show, encore })) << "Wirloom did not report its ports";
        // startOn has replaced wirloom.routingPort with the port found in the state, so this
        // compares what Wirloom reports with what the document asked for.
        ASSERT_EQ(wirloom.routingPort, routingPort);
    }

    HTTPAnswer get(const QString &path, const QStringList &headers = {})
    {
        // The empty braces make a null QByteArray, for which curl() adds no request body at all.
        return curl(wirloom.httpPort, QStringLiteral("GET"), path, {}, headers);
    }
    HTTPAnswer post(const QString &path, const QByteArray &body, const QStringList &headers = {})
    {
        return curl(wirloom.httpPort, QStringLiteral("POST"), path, body, headers);
    }
    // An answer that is not a JSON object gives an empty object here. Its members then read as
    // undefined, which equals none of the expected values, so a poll simply tries again.
    QJsonObject state() { return get("/v1/state").json(); }
    // Polls the state until `member` reads `expected` (an OSC command is applied asynchronously).
    bool stateBecomes(const QString &member, const QJsonValue &expected)
    {
        return waitUntil([&] { return state().value(member) == expected; });
    }

    quint16 routingPort = freeUdpPort();
    quint16 sinkPort = freeUdpPort();
    RunningWirloom wirloom;
};
} // namespace

TEST_F(APIEndToEnd, ReadEndpointsAnswerWithTheirPayloads)
{
    const HTTPAnswer stateAnswer = get("/v1/state");
    EXPECT_EQ(stateAnswer.status, 200);
    const QJsonObject current = stateAnswer.json();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. A field added to
    // the state must be added here at its sorted place.
    EXPECT_EQ(current.keys(),
        (QStringList { "activeConfiguration", "activePreset", "app", "beatAlgorithm",
            "configurationCount", "controlOSCPort", "displayRefreshRateHz", "energySaverMode",
            "httpPort", "isLearning", "midiDeviceCount", "neuralAudioEnabled",
            "oscQueryServerCount", "presetCount", "routeCount", "routedPacketCount",
            "routingEnabled", "routingOSCPort", "targetCount", "version" }));
    EXPECT_EQ(current.value("activeConfiguration"), "Show");
    EXPECT_EQ(current.value("activePreset"), "Nuit");
    EXPECT_EQ(current.value("configurationCount"), 2);
    // Only the active configuration is counted: "Show" has 2 routes, and the one in "Encore" would
    // make it 3.
    EXPECT_EQ(current.value("routeCount"), 2);
    EXPECT_EQ(current.value("httpPort"), wirloom.httpPort);
    EXPECT_EQ(current.value("controlOSCPort"), wirloom.controlPort);
    EXPECT_EQ(current.value("routingOSCPort"), wirloom.routingPort);

    const QJsonObject presets = get("/v1/presets").json();
    EXPECT_EQ(presets.value("configurations").toArray().size(), 2);
    EXPECT_EQ(presets.value("presets").toArray()[0].toObject().value("oscTriggerAddress"),
        "/setPresetNuit");
    const QJsonArray routes = get("/v1/routes").json().value("routes").toArray();
    ASSERT_EQ(routes.size(), 2);
    // The file's active preset gave the first route its last value back; the second has none.
    EXPECT_EQ(routes[0].toObject().value("lastInput"), 0.5);
    // A missing member would read as undefined, which differs from null, so the field has to be
    // present even without a value.
    EXPECT_EQ(routes[1].toObject().value("lastInput"), QJsonValue::Null);
    EXPECT_EQ(routes[0].toObject().value("target"), "Sink");
    const QJsonObject search = get("/v1/oscquery?q=toolSize").json();
    // The five simulated servers, and any real one announced on this machine meanwhile.
    EXPECT_GE(search.value("servers").toArray().size(), 5);
    EXPECT_FALSE(search.value("parameters").toArray().isEmpty());
    EXPECT_TRUE(get("/v1/devices").json().value("devices").isArray());
    EXPECT_EQ(get("/v1/help").json().value("endpoints").toArray().size(), 10);
    EXPECT_TRUE(get("/?HOST_INFO").json().contains("OSC_PORT"));

    // Near misses of real endpoints: a cut name, a trailing slash, and known paths asked with the
    // wrong method. The last kind also gets 404 rather than 405, and the error repeats the path as
    // it was sent.
    const struct {
        const char *method;
        const char *path;
        int status;
        const char *body;
    } errors[] = {
        { "GET", "/v1/stat", 404, R"({"error":"not found: /v1/stat"})" },
        { "GET", "/v1/state/", 404, R"({"error":"not found: /v1/state/"})" },
        { "POST", "/v1/state", 404, R"({"error":"not found: /v1/state"})" },
        { "PUT", "/v1/routes", 404, R"({"error":"not found: /v1/routes"})" },
        { "GET", "/v1/preset", 404, R"({"error":"not found: /v1/preset"})" },
    };
    for (const auto &e : errors) {
        const HTTPAnswer answer = curl(wirloom.httpPort, e.method, e.path);
        EXPECT_EQ(answer.status, e.status) << e.method << " " << e.path;
        EXPECT_EQ(answer.body, e.body);
    }
}

TEST_F(APIEndToEnd, CommandsChangeTheRunningSystem)
{
    // The rows run in order on one process. A preset index is accepted as the string "2" but not
    // as the number 2, and "encore" finds "Encore" whatever the case. The return to configuration
    // "1" must precede the "memo2" trigger, because "Encore" has only "memo1". The array "[1,2]"
    // is valid JSON but holds no members, so it fails like a missing address.
    const struct {
        const char *path;
        const char *body;
        int status;
        const char *answer;
    } steps[] = {
        { "/v1/preset", "not json", 400, R"({"error":"missing 'preset' name or index"})" },
        { "/v1/preset", R"({"preset":2})", 400, R"({"error":"missing 'preset' name or index"})" },
        { "/v1/preset", R"({"preset":"2"})", 200, R"({"activePreset":"Jour","ok":true})" },
        { "/v1/preset", R"({"name":"Matin"})", 404, R"({"error":"preset 'Matin' not found"})" },
        { "/v1/config", R"({"config":"encore"})", 200,
            R"({"activeConfiguration":"Encore","ok":true})" },
        { "/v1/config", R"({"config":"Rappel"})", 404,
            R"({"error":"configuration 'Rappel' not found"})" },
        { "/v1/config", R"({"config":"1"})", 200, R"({"activeConfiguration":"Show","ok":true})" },
        { "/v1/trigger", R"({"route":"memo2","value":0.5})", 200,
            R"({"inputValue":0.5,"ok":true,"route":"memo2"})" },
        { "/v1/trigger", R"({"route":"/nope"})", 404, R"({"error":"route '/nope' not found"})" },
        { "/v1/trigger", "{}", 404, R"({"error":"route '' not found"})" },
        { "/v1/routes", "[1,2]", 400, R"({"error":"missing 'address'"})" },
        { "/v1/devices", R"({"alias_device":"nanoKEY","alias":"Clavier"})", 200,
            R"({"alias":"Clavier","device":"nanoKEY","ok":true})" },
        { "/v1/devices", R"({"from_device":"*"})", 400,
            R"({"error":"provide alias_device/alias or from_device/to_device"})" },
    };
    for (const auto &step : steps) {
        const HTTPAnswer answer = post(step.path, step.body);
        EXPECT_EQ(answer.status, step.status) << step.path << " " << step.body;
        // Bodies are compared as text, so the order of the keys and the absence of spaces count
        // too.
        EXPECT_EQ(answer.body, step.answer) << step.path << " " << step.body;
    }

    // No channel is given, and the source "/midi/cc3/1" shows that it becomes 1. The memo is taken
    // from the last part of the address, "size".
    const HTTPAnswer created = post("/v1/routes", R"({"address":"/new/size","number":3})");
    EXPECT_EQ(created.status, 200);
    EXPECT_EQ(created.json().value("source"), "/midi/cc3/1");
    // The new route is expected at the head of the list, ahead of the two from the file.
    const QJsonObject first = get("/v1/routes").json().value("routes").toArray()[0].toObject();
    EXPECT_EQ(first.value("id"), created.json().value("routeID"));
    EXPECT_EQ(first.value("memo"), "size");
    // "Show" now has three routes, but only the one just created listens to MIDI. The two OSC
    // routes also carry the device "*" and must not be counted, hence 1.
    EXPECT_EQ(post("/v1/devices", R"({"from_device":"*","to_device":"pads"})").json(),
        (QJsonObject { { "ok", true }, { "reassignedRoutes", 1 } }));

    const QString missing = wirloom.folder() + QStringLiteral("/missing.wirloom");
    const HTTPAnswer failed = post("/v1/config",
        QJsonDocument(QJsonObject { { "path", missing } }).toJson(QJsonDocument::Compact));
    // A file that cannot be loaded gives 400, whereas an unknown configuration name gave 404
    // above.
    EXPECT_EQ(failed.status, 400);
    // Only the start is compared, since the reason after the colon is left open.
    EXPECT_TRUE(failed.json().value("error").toString().startsWith(
        QStringLiteral("failed to load ") + missing + QStringLiteral(": ")));
    // The failed load must leave the list at the two configurations it had.
    EXPECT_EQ(state().value("configurationCount"), 2);

    // startOn wrote this file, and "Encore" is already in the list. Loading it by path still adds
    // an entry, so the count goes from 2 to 3, and makes it active.
    const HTTPAnswer loaded = post("/v1/config",
        QJsonDocument(
            QJsonObject { { "path", wirloom.folder() + QStringLiteral("/Encore.wirloom") } })
            .toJson(QJsonDocument::Compact));
    EXPECT_EQ(loaded.json(),
        (QJsonObject { { "ok", true }, { "activeConfiguration", "Encore" }, { "routes", 1 } }));
    EXPECT_EQ(state().value("configurationCount"), 3);
}

TEST_F(APIEndToEnd, BrowserOriginsAndForeignHostsAreForbidden)
{
    const QString self = QStringLiteral("http://127.0.0.1:%1").arg(wirloom.httpPort);
    const struct {
        const char *method;
        const char *path;
    } endpoints[] = {
        { "GET", "/v1/state" },
        { "GET", "/v1/presets" },
        { "POST", "/v1/preset" },
        { "POST", "/v1/config" },
        { "GET", "/v1/routes" },
        { "POST", "/v1/trigger" },
        { "POST", "/v1/routes" },
        { "GET", "/v1/oscquery" },
        { "GET", "/v1/devices" },
        { "POST", "/v1/devices" },
        { "GET", "/v1/help" },
        { "GET", "/v1/snapshot.png" },
    };
    // One body serves all the POST endpoints with values that would show if a request got through:
    // preset 2 is "Jour", configuration 2 is "Encore" and "/x" would be a third route. The checks
    // at the end look for exactly these changes.
    const QByteArray body = R"({"preset":"2","config":"2","route":"memo1","address":"/x",
        "from_device":"*","to_device":"evil"})";
    for (const auto &endpoint : endpoints) {
        SCOPED_TRACE(endpoint.path);
        // Each header is tried alone, so either one must be enough for a refusal. A Host given to
        // curl replaces the one it would send itself.
        for (const QString &header : { QStringLiteral("Origin: http://evil.example"),
                 QStringLiteral("Host: evil.example") }) {
            const HTTPAnswer refused
                = curl(wirloom.httpPort, endpoint.method, endpoint.path, body, { header });
            EXPECT_EQ(refused.status, 403) << header.toStdString();
            EXPECT_EQ(refused.body, R"({"error":"forbidden"})");
        }
        // Wirloom's own origin must pass. The POST body is an empty object, so that an accepted
        // request lacks its fields and changes nothing. It may then fail with 400 or 404, which is
        // why only 403 is ruled out.
        const HTTPAnswer allowed = curl(wirloom.httpPort, endpoint.method, endpoint.path,
            endpoint.method == QLatin1String("GET") ? QByteArray() : QByteArray("{}"),
            { QStringLiteral("Origin: ") + self });
        EXPECT_NE(allowed.status, 403);
    }
    const QJsonObject current = state();
    EXPECT_EQ(current.value("activePreset"), "Nuit");
    EXPECT_EQ(current.value("activeConfiguration"), "Show");
    EXPECT_EQ(current.value("routeCount"), 2);
}

TEST_F(APIEndToEnd, OSCCommandsOnBothPorts)
{
    // The round ends with routing on, "Show" active and route 1 at 240 Hz, so the second port
    // starts from known values and each command has something to change.
    for (const quint16 port : { wirloom.controlPort, wirloom.routingPort }) {
        SCOPED_TRACE(port);
        oscsend(port, { "/wirloom/pause" });
        // Waiting for each effect before the next command keeps a later one from hiding that an
        // earlier one did nothing.
        EXPECT_TRUE(stateBecomes("routingEnabled", false));
        // The "/wirloom" prefix may be left out and the case does not matter.
        oscsend(port, { "/Resume" });
        EXPECT_TRUE(stateBecomes("routingEnabled", true));
        oscsend(port, { "/mute", "i", "1" });
        EXPECT_TRUE(stateBecomes("routingEnabled", false));
        oscsend(port, { "/wirloom/mute", "s", "off" });
        EXPECT_TRUE(stateBecomes("routingEnabled", true));
        oscsend(port, { "/preset", "s", "Jour" });
        EXPECT_TRUE(stateBecomes("activePreset", "Jour"));
        // The name may stand in the address instead of an argument, here in lower case.
        oscsend(port, { "/wirloom/preset/nuit" });
        EXPECT_TRUE(stateBecomes("activePreset", "Nuit"));
        oscsend(port, { "/config/Encore" });
        EXPECT_TRUE(stateBecomes("activeConfiguration", "Encore"));
        oscsend(port, { "/configuration", "i", "1" });
        EXPECT_TRUE(stateBecomes("activeConfiguration", "Show"));
        // 45 lies midway between 30 and 60 and must read back as 30. Route 1 in the address is
        // routes[0] in the JSON.
        oscsend(port, { "/route/1/hz", "i", "45" });
        EXPECT_TRUE(waitUntil([&] {
            const QJsonArray routes = get("/v1/routes").json().value("routes").toArray();
            return routes[0].toObject().value("sendRateHz") == 30;
        }));
        // 1000 is limited to 240, and the rate may come as a float as well as an integer. The
        // route stood at 30 before, so reading 240 proves a change.
        oscsend(port, { "/route/1/rate", "f", "1000" });
        EXPECT_TRUE(waitUntil([&] {
            const QJsonArray routes = get("/v1/routes").json().value("routes").toArray();
            return routes[0].toObject().value("sendRateHz") == 240;
        }));
    }
}

TEST_F(APIEndToEnd, PresetTriggerSendsTheStoredValues)
{
    // oscdump has to be listening before the first command, since a UDP datagram sent to a closed
    // port is lost.
    OSCDump dump(sinkPort);
    // The preset stores its trigger as "/setPresetNuit", so this also shows that triggers match
    // without regard to case.
    oscsend(wirloom.routingPort, { "/SETPRESETNUIT" });
    ASSERT_TRUE(dump.waitForLine(QStringLiteral("/out1 f 5.0")));
    oscsend(wirloom.controlPort, { "/preset", "s", "Jour" });
    // "Jour" stores 1.0 for "/b", which the second route maps to 10.0.
    EXPECT_TRUE(dump.waitForLine(QStringLiteral("/out2 f 10.0")));
    const QJsonArray routes = get("/v1/routes").json().value("routes").toArray();
    // "Jour" has no value for "/in", so recalling it leaves the 0.5 that "Nuit" gave the first
    // route.
    EXPECT_EQ(routes[0].toObject().value("lastInput"), 0.5);
}
