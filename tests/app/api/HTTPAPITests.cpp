// The HTTP API's handler, request by request: dispatch, error texts, the payloads of the read
// endpoints and the effects of the commands. End-to-end tests over real HTTP are elsewhere.
#include "ShowFixture.h"
#include "model/JsonValues.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
// Holds the handler's reply together with its body parsed as JSON. For a body that is not a JSON
// object, such as an image, json stays empty instead of failing, so status and body have to be
// checked directly there.
struct Answer {
    int status = 0;
    QString contentType;
    QByteArray body;
    QJsonObject json;
    // A missing or non-text "error" member gives an empty string, so comparing with an expected
    // text also fails when the request unexpectedly succeeded.
    QString error() const { return json.value("error").toString(); }
};

// Kept apart from testing::Test so that a test can create more shows of its own inside its body,
// as the preset command test does for each of its cases.
struct APIShow : ShowFixture {
    // Calls the controller's handler directly, without a socket, so the answer is complete when
    // this returns. The request carries the query both as raw text and as split items, and both
    // must come from the same rawQuery to stay consistent.
    Answer ask(const QString &method, const QString &path, const QByteArray &body = {},
        const QString &rawQuery = {})
    {
        HTTPRequest request;
        request.method = method;
        request.path = path;
        request.rawQuery = rawQuery;
        // "HOST_INFO" becomes a key with an empty value, and so does "q=". Only the first '='
        // separates, so a value may contain further ones. Percent escapes are not decoded here, so
        // tests pass plain text.
        for (const QString &item : rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts))
            request.query.insert(
                item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
        request.body = body;
        const HTTPResponse response = controller.handleHTTPRequest(request);
        return { response.status, response.contentType, response.body,
            QJsonDocument::fromJson(response.body).object() };
    }
    Answer post(const QString &path, const QByteArray &body) { return ask("POST", path, body); }
};

struct APIFixture : APIShow, testing::Test { };

// The second host and port pair is the one the API reports as oscHost and oscPort, hence the
// differing ports 1 and 2: a mix-up of the two would show in the search test.
OSCQueryServer server(const QString &name, QList<OSCQueryParameter> parameters)
{
    return OSCQueryServer::make(std::nullopt, name, QStringLiteral("127.0.0.1"), 1, "127.0.0.1", 2,
        std::move(parameters), false, std::nullopt);
}
} // namespace

TEST_F(APIFixture, UnknownPathsAndWrongMethodsAnswer404WithThePath)
{
    // Near misses of real endpoints: a shortened name, a trailing slash, another letter case, and
    // existing paths with a method they don't serve. Matching is exact, and a wrong method gets
    // 404 like an unknown path, not 405.
    const struct {
        const char *method;
        const char *path;
    } cases[] = {
        { "GET", "/v1/stat" },
        { "GET", "/v1/state/" },
        { "GET", "/V1/STATE" },
        { "POST", "/v1/state" },
        { "OPTIONS", "/v1/state" },
        { "DELETE", "/v1/routes" },
        { "GET", "/v1/preset" },
        { "GET", "/v1/trigger" },
        { "POST", "/v1/help" },
        { "GET", "/v1/snapshot.png/" },
    };
    for (const auto &c : cases) {
        const Answer answer = ask(c.method, c.path);
        EXPECT_EQ(answer.status, 404) << c.method << " " << c.path;
        // The path comes back exactly as sent, with its case and trailing slash, so a client can
        // see what was looked up.
        EXPECT_EQ(answer.error(), QStringLiteral("not found: ") + c.path);
        EXPECT_EQ(answer.contentType, QStringLiteral("application/json; charset=utf-8"));
    }
}

TEST_F(APIFixture, RootAnswersAsAnOSCQueryServerWhateverTheMethod)
{
    // The query key is recognised in upper and lower case.
    for (const char *query : { "HOST_INFO", "host_info" }) {
        const Answer info = ask("GET", "/", {}, query);
        EXPECT_EQ(info.status, 200);
        EXPECT_EQ(info.json.value("OSC_PORT").toInt(), controller.controlOSCPort());
    }
    const Answer tree = ask("GET", "/");
    EXPECT_TRUE(tree.json.contains("CONTENTS"));
    // Comparing whole bodies shows that neither the method nor an unparsable body changes the
    // answer: no 404 as on other paths, and no JSON error.
    EXPECT_EQ(ask("POST", "/", "not json").body, tree.body);
    EXPECT_EQ(ask("PUT", "/").body, tree.body);
}

TEST_F(APIFixture, StateHasItsTwentyMembers)
{
    ConnectionDocument document = controller.document();
    // Selecting the second preset explicitly keeps the fall-back to the first one out of this
    // test; that has a test of its own.
    document.activeSnapshotID = document.snapshots[1].id;
    document.inputConfig.beatAlgorithm = BeatDetectionAlgorithm::spectralFlux;
    controller.setDocument(document);
    // Energy saver mode is what turns displayRefreshRateHz into 0 in the expected object; with it
    // off, the end of the test reads 120.
    controller.setEnergySaverMode(true);
    // The whole object is compared, so a member that is added, renamed or dropped fails the test
    // as surely as a wrong value. The two ports are read from the controller because they aren't
    // fixed numbers.
    const QJsonObject expected {
        { "app", "Wirloom" },
        { "version", "1.0.0" },
        { "activeConfiguration", "Show" },
        { "activePreset", "Velisse Brumé" },
        { "routingEnabled", true },
        { "energySaverMode", true },
        { "displayRefreshRateHz", 0 },
        { "routedPacketCount", 0 },
        { "beatAlgorithm", "spectral_flux" },
        { "neuralAudioEnabled", true },
        { "isLearning", false },
        { "routingOSCPort", 0 },
        { "controlOSCPort", controller.controlOSCPort() },
        { "httpPort", controller.httpPort() },
        { "configurationCount", 3 },
        { "presetCount", 4 },
        { "routeCount", 3 },
        { "targetCount", 1 },
        { "midiDeviceCount", 0 },
        { "oscQueryServerCount", 5 },
    };
    const Answer answer = ask("GET", "/v1/state");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json, expected);
    controller.setEnergySaverMode(false);
    EXPECT_EQ(ask("GET", "/v1/state").json.value("displayRefreshRateHz"), 120);
}

TEST_F(APIFixture, ActivePresetFallsBackToTheFirstThenToDefaultMapping)
{
    ConnectionDocument document = controller.document();
    // No preset is selected in the fixture, so the name shown is that of the first one.
    EXPECT_EQ(ask("GET", "/v1/state").json.value("activePreset"), "Nuit");
    const QJsonArray presets = ask("GET", "/v1/presets").json.value("presets").toArray();
    // The fall-back only supplies a name. No entry may be flagged active as long as
    // activeSnapshotID is unset.
    for (const QJsonValue &preset : presets)
        EXPECT_FALSE(preset.toObject().value("active").toBool());

    // A selected preset with an empty name is reported as "", which proves that the fall-back
    // depends on whether a preset is selected, not on whether its name is blank.
    document.snapshots[0].name.clear();
    document.activeSnapshotID = document.snapshots[0].id;
    controller.setDocument(document);
    EXPECT_EQ(ask("GET", "/v1/presets").json.value("activePreset"), "");

    // activeSnapshotID still holds the ID of a preset that is now gone. With no presets left, both
    // endpoints must use the fixed text rather than fail on the stale ID.
    document.snapshots.clear();
    controller.setDocument(document);
    EXPECT_EQ(ask("GET", "/v1/state").json.value("activePreset"), "Default Mapping");
    EXPECT_EQ(ask("GET", "/v1/presets").json.value("activePreset"), "Default Mapping");
}

TEST_F(APIFixture, PresetsListTheSetlistAndThePresetsFromOne)
{
    const QJsonObject presets = ask("GET", "/v1/presets").json;
    const QJsonArray configurations = presets.value("configurations").toArray();
    ASSERT_EQ(configurations.size(), 3);
    const QJsonObject first = configurations[0].toObject();
    // index counts from 1, so it is the number a client can send back as text to pick a
    // configuration: "2" selects the second slot in the config command test.
    EXPECT_EQ(first,
        (QJsonObject { { "index", 1 }, { "id", JsonValues::uuidText(slotIDs[0]) },
            { "title", "Show" }, { "oscInputPort", 0 }, { "routeCount", 3 }, { "active", true } }));
    EXPECT_FALSE(configurations[1].toObject().value("active").toBool());
    const QJsonArray entries = presets.value("presets").toArray();
    ASSERT_EQ(entries.size(), 4);
    const ConnectionSnapshot nuit = controller.document().snapshots[0];
    EXPECT_EQ(entries[0].toObject(),
        (QJsonObject { { "index", 1 }, { "id", JsonValues::uuidText(nuit.id) }, { "name", "Nuit" },
            { "oscTriggerAddress", "/setPresetNuit" }, { "valueCount", 1 }, { "active", false } }));
    // A preset without a trigger address reports an empty string, not null and not a missing
    // member.
    EXPECT_EQ(entries[2].toObject().value("oscTriggerAddress"), "");
}

TEST_F(APIFixture, RoutesDescribeThePrimaryDestinationAndLiveValues)
{
    ConnectionDocument document = controller.document();
    // Two different defects of a target: route 1 now points to an ID that no target has, while
    // route 2 has no ID at all. The answer must tell them apart.
    document.routes[1].destinations[0].targetID = QUuid::createUuid();
    document.routes[2].destinations[0].targetID.reset();
    controller.setDocument(document);
    // The index counts from 0 here, so this is the third route. Its input range is 0 to 127 and
    // its output range 0 to 1, so 63.5 / 127 gives the lastOutput of 0.5 expected below.
    controller.triggerRoute(2, 63.5);

    const QJsonArray routes = ask("GET", "/v1/routes").json.value("routes").toArray();
    ASSERT_EQ(routes.size(), 3);
    const QJsonObject kick = routes[0].toObject();
    // A route that has had no input reports null, which a client can tell from a real 0. A missing
    // member would fail too, because QJsonValue treats undefined and null as different.
    EXPECT_EQ(kick.value("lastInput"), QJsonValue::Null);
    EXPECT_EQ(kick.value("lastOutput"), QJsonValue::Null);
    EXPECT_EQ(kick.value("target"), "Sink");
    // An ID without a matching target gives an empty name. The route without any ID, checked next,
    // shows "Sink", the fixture's one target.
    EXPECT_EQ(routes[1].toObject().value("target"), "");
    const QJsonObject pad = routes[2].toObject();
    EXPECT_EQ(pad,
        (QJsonObject { { "id", JsonValues::uuidText(document.routes[2].id) }, { "enabled", true },
            { "sourceKind", "midi_cc" }, { "device", "*" }, { "channel", 1 }, { "number", 7 },
            { "sourcePath", "/midi/cc7/1" }, { "target", "Sink" }, { "address", "/out/pad" },
            { "memo", "" }, { "inMin", 0 }, { "inMax", 127 }, { "cap", false }, { "outMin", 0 },
            { "outMax", 1 }, { "curve", "linear" }, { "sendRateHz", 60 }, { "lastInput", 63.5 },
            { "lastOutput", 0.5 } }));
}

TEST_F(APIFixture, OSCQuerySearchReturnsAtMostSixtyParameters)
{
    // With 200 parameters on one server, the limit of 60 is well exceeded both by the unfiltered
    // list and by a search that matches all of them.
    QList<OSCQueryParameter> many;
    for (int index = 0; index < 200; ++index)
        many.append(parameter(QStringLiteral("/layer/%1/opacity").arg(index), "f", 0, 1));
    // The order matters: the empty server adds nothing, so the first 60 parameters all come from
    // "Big", and "Small" stays at index 2 of the server list.
    controller.setOSCQueryServers({ server("Empty", {}), server("Big", many),
        server("Small",
            { parameter("/toolSize", "f", 0, 10), parameter("/volume", "f", std::nullopt, 1) }) });

    // No query and an empty search text must both mean no filter.
    for (const char *query : { "", "q=" }) {
        const QJsonObject all = ask("GET", "/v1/oscquery", {}, query).json;
        EXPECT_EQ(all.value("servers").toArray().size(), 3);
        const QJsonArray parameters = all.value("parameters").toArray();
        ASSERT_EQ(parameters.size(), 60);
        // Entry 59 is /layer/59/opacity, so the limit keeps the first 60 in the servers' own order
        // instead of sorting or sampling them.
        EXPECT_EQ(parameters[59].toObject().value("path"), "/layer/59/opacity");
    }
    const QJsonObject found = ask("GET", "/v1/oscquery", {}, "q=toolsize").json;
    // The search text narrows only the parameters. The server list stays complete, and
    // parameterCount is still 2 although a single parameter of "Small" matches.
    EXPECT_EQ(found.value("servers").toArray()[2].toObject(),
        (QJsonObject { { "name", "Small" }, { "oscHost", "127.0.0.1" }, { "oscPort", 2 },
            { "parameterCount", 2 } }));
    const QJsonArray parameters = found.value("parameters").toArray();
    ASSERT_EQ(parameters.size(), 1);
    // The search was for "toolsize" but the path is /toolSize: matching ignores case, and the path
    // is returned in its own spelling.
    EXPECT_EQ(parameters[0].toObject(),
        (QJsonObject { { "server", "Small" }, { "path", "/toolSize" }, { "typeTag", "f" },
            { "min", 0 }, { "max", 10 }, { "description", "" } }));
    // /volume was declared without a lower limit. It must appear as an explicit null, because 0
    // would look like a real limit.
    EXPECT_EQ(ask("GET", "/v1/oscquery", {}, "q=volume")
                  .json.value("parameters")[0]
                  .toObject()
                  .value("min"),
        QJsonValue::Null);
    // The limit applies to the matches as well: 200 paths contain "opacity", 60 come back.
    EXPECT_EQ(
        ask("GET", "/v1/oscquery", {}, "q=opacity").json.value("parameters").toArray().size(), 60);
}

TEST_F(APIFixture, DevicesAndHelp)
{
    MIDIDeviceDescriptor keys;
    keys.id = QStringLiteral("id-1");
    keys.name = QStringLiteral("nanoKEY");
    keys.alias = QStringLiteral("Clavier");
    keys.isOnline = true;
    keys.messageCount = 12;
    controller.setMIDIDevices({ keys });
    // A device that nobody has switched off counts as enabled; the test never sets that itself.
    EXPECT_EQ(ask("GET", "/v1/devices").json,
        (QJsonObject { { "devices",
            QJsonArray {
                QJsonObject { { "id", "id-1" }, { "name", "nanoKEY" }, { "alias", "Clavier" },
                    { "online", true }, { "enabled", true }, { "messages", 12 } } } } }));

    const QJsonObject help = ask("GET", "/v1/help").json;
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever order the handler
    // inserts them in, and an extra member would fail the comparison.
    EXPECT_EQ(help.keys(),
        (QStringList { "app", "controlOSCPort", "endpoints", "httpPort", "routingOSCPort" }));
    const QJsonArray endpoints = help.value("endpoints").toArray();
    ASSERT_EQ(endpoints.size(), 10);
    // Endpoints are plain text lines in a fixed order. Inserting one shifts the later ones, so the
    // size and both indexes here have to change along with the list.
    EXPECT_EQ(endpoints[2], R"(POST /v1/preset {"preset":"Nuit"})");
    EXPECT_EQ(endpoints[9], "GET /v1/snapshot.png?view=routes");
}

TEST_F(APIFixture, SnapshotAsksTheRendererForTheView)
{
    // Until a renderer is set, the request answers 500 with a JSON body rather than an empty
    // image.
    Answer answer = ask("GET", "/v1/snapshot.png");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, R"({"error":"snapshot failed"})");

    QStringList asked;
    // Each requested view is recorded, so the test can check the names the handler passes on as
    // well as the answers it builds from the results.
    controller.setSnapshotRenderer([&](const QString &view) -> std::optional<QByteArray> {
        asked.append(view);
        // An empty optional is how a renderer reports failure, and the handler turns it into the
        // same 500 as a missing renderer.
        if (view == QLatin1String("broken"))
            return std::nullopt;
        return QByteArray("\x89PNG");
    });
    answer = ask("GET", "/v1/snapshot.png");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, QStringLiteral("image/png"));
    EXPECT_EQ(answer.body, QByteArray("\x89PNG"));
    EXPECT_EQ(ask("GET", "/v1/snapshot.png", {}, "view=broken").status, 500);
    ask("GET", "/v1/snapshot.png", {}, "view=");
    // The default "routes" applies only when the view parameter is absent. An empty "view=" is
    // passed on as "" and left to the renderer, and the failed request was asked for just once.
    EXPECT_EQ(asked, (QStringList { "routes", "broken", "" }));
}

TEST_F(APIFixture, PresetCommandReadsTextMembersOnly)
{
    // An index must be sent as text: the number 2 counts as missing, while "2" selects the second
    // preset. "name" stands in only when "preset" is absent, since an empty "preset" gives 400
    // even beside a valid name. A blank is not trimmed, so it is looked up and fails with 404.
    // Bodies that aren't JSON objects behave like an empty object.
    const struct {
        const char *body;
        int status;
        const char *answer; // activePreset, or the error
    } cases[] = {
        { R"({"preset":2})", 400, "missing 'preset' name or index" },
        { R"({"preset":"2"})", 200, "Velisse Brumé" },
        { R"({"name":"Nuit"})", 200, "Nuit" },
        { R"({"name":"Nuit","preset":""})", 400, "missing 'preset' name or index" },
        { R"({"preset":" "})", 404, "preset ' ' not found" },
        { "not json", 400, "missing 'preset' name or index" },
        { R"(["preset","2"])", 400, "missing 'preset' name or index" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // Each case gets a fresh show, so a preset recalled by one case cannot be mistaken for the
        // result of the next.
        APIShow show;
        const Answer answer = show.post("/v1/preset", c.body);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 200)
            EXPECT_EQ(answer.json, (QJsonObject { { "ok", true }, { "activePreset", c.answer } }));
        else
            EXPECT_EQ(answer.error(), QString::fromUtf8(c.answer));
    }
    // The request's choice overrides the preset's own.
    EXPECT_EQ(post("/v1/preset", R"({"preset":"1","send_values":false})").status, 200);
    // "Nuit" sends its values by its own setting, so silence at the sink shows that send_values
    // false was obeyed.
    EXPECT_TRUE(sink.settle().isEmpty());
    // A number is not a boolean: 1 does not suppress the values, and at least one datagram must
    // arrive.
    EXPECT_EQ(post("/v1/preset", R"({"preset":"1","send_values":1})").status, 200);
    EXPECT_TRUE(sink.waitForCount(1));
}

TEST_F(APIFixture, ConfigCommandSwitchesByKey)
{
    // An empty path counts as not given, so the request goes on to the config key, here the second
    // slot by number.
    Answer answer = post("/v1/config", R"({"path":"","config":"2"})");
    // The answer says "Encore" where activeTitle() says "Bis": the two read different names of the
    // same configuration, so one can't be used to check the other.
    EXPECT_EQ(answer.json, (QJsonObject { { "ok", true }, { "activeConfiguration", "Encore" } }));
    EXPECT_EQ(activeTitle(), "Bis");
    // The key is echoed with its blanks, so the message shows exactly what was searched for.
    // Without any key the empty text is looked up and not found, as the last line of the test
    // shows.
    answer = post("/v1/config", R"({"config":" nope "})");
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.error(), "configuration ' nope ' not found");
    EXPECT_EQ(post("/v1/config", "{}").error(), "configuration '' not found");
}

TEST_F(APIFixture, ConfigCommandLoadsAFileAsANewSlot)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    // Pointing HOME at the temporary directory lets the test use a path starting with "~/" without
    // touching the real home directory.
    qputenv("HOME", home.path().toUtf8());
    ConnectionDocument loaded = documentWith({ target }, { route(0), route(1) });
    // Deliberately the same name as the active configuration: loading must still add a slot
    // instead of replacing the one already called "Show".
    loaded.name = QStringLiteral("Show");
    // The accented letter checks that the path survives the way from the UTF-8 request body to the
    // file system.
    QFile file(home.filePath("tournée.wirloom"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(loaded.toJsonText().value());
    // Closing flushes the buffered text; without it the handler could read an incomplete file.
    file.close();

    const Answer answer = post("/v1/config", R"({"path":"~/tournée.wirloom"})");
    // HOME is process-wide, so it goes back as soon as the request is answered and before the
    // checks, where a failed ASSERT would leave the test at once.
    qputenv("HOME", previousHome);
    EXPECT_EQ(answer.json,
        (QJsonObject { { "ok", true }, { "activeConfiguration", "Show" }, { "routes", 2 } }));
    ASSERT_EQ(controller.setlist().size(), 4);
    const ConfigurationSlot added = controller.setlist().last();
    // The title is the name stored in the document, not the file name "tournée".
    EXPECT_EQ(added.title, "Show");
    // The slot keeps the expanded absolute path. A stored "~" would depend on the value of HOME at
    // a later time.
    EXPECT_EQ(added.filePath, QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(controller.activeSlotID(), added.id);
}

TEST_F(APIFixture, ConfigCommandThatCannotLoadChangesNothing)
{
    QTemporaryDir directory;
    QFile malformed(directory.filePath("broken.wirloom"));
    ASSERT_TRUE(malformed.open(QIODevice::WriteOnly));
    // Cut off in the middle of the array, so the file opens and reads well but fails to parse.
    malformed.write("{\"routes\": [");
    malformed.close();
    const QString pipe = directory.filePath("pipe.wirloom");
    // Opening a named pipe for reading normally blocks until someone opens it for writing. Nobody
    // does here, so a handler that simply opened the path would hang the test instead of answering
    // 400.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    const QString paths[]
        = { directory.filePath("missing.wirloom"), malformed.fileName(), pipe, directory.path() };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        // The body also names a valid configuration. A failed path must not fall through to it, or
        // the active title would change from "Show" to "Bis". Building the body with QJsonDocument
        // takes care of escaping the path.
        const Answer answer = post("/v1/config",
            QJsonDocument(QJsonObject { { "path", path }, { "config", "2" } }).toJson());
        EXPECT_EQ(answer.status, 400);
        EXPECT_TRUE(answer.error().startsWith(QStringLiteral("failed to load ") + path + ": "))
            << answer.error().toStdString();
        // Some reason must follow the prefix. Its wording is left open because it differs between
        // the four kinds of failure.
        EXPECT_GT(answer.error().size(), QString("failed to load " + path + ": ").size());
        EXPECT_EQ(controller.setlist().size(), 3);
        EXPECT_EQ(activeTitle(), "Show");
    }
}

TEST_F(APIFixture, TriggerCommandPassesTheKeyAndValueOn)
{
    // The key here is the OSC form of the route's MIDI source. The answer echoes it, while the
    // telemetry check below proves that the value reached the third route itself.
    Answer answer = post("/v1/trigger", R"({"route":"/midi/cc7/1","value":64})");
    EXPECT_EQ(answer.json,
        (QJsonObject { { "ok", true }, { "route", "/midi/cc7/1" }, { "inputValue", 64 } }));
    EXPECT_EQ(controller.telemetry(route(2))->lastInputValue(), 64);
    // A value that is not a number becomes 0 and the route is still triggered; the request is not
    // rejected.
    answer = post("/v1/trigger", R"({"route":"/A","value":"high"})");
    EXPECT_EQ(answer.json.value("inputValue"), 0);
    EXPECT_EQ(post("/v1/trigger", R"({"route":"/none"})").error(), "route '/none' not found");
    // Without a key the empty text is looked up like any other: here, as an empty memo.
    ConnectionDocument document = controller.document();
    // Filling the memo of each route leaves the empty key nothing to match, so the lookup fails
    // visibly.
    for (ConnectionRoute &route : document.routes)
        route.destinations[0].memo = QStringLiteral("memo");
    controller.setDocument(document);
    EXPECT_EQ(post("/v1/trigger", "{}").error(), "route '' not found");
}

TEST_F(APIFixture, RoutesCommandCreatesARouteAtTheFront)
{
    // Three kinds of advertised parameter: a usable range of 0 to 10, a range whose limits are
    // equal, and one with an empty type tag.
    controller.setOSCQueryServers({ server("Kinevo",
        { parameter("/layer/size", "f", 0, 10), parameter("/flat", "f", 1, 1),
            parameter("/go", "") }) });
    ConnectionDocument document = controller.document();
    OSCTarget kinevo = localTarget(9, QStringLiteral("Kinevo"));
    // Appended second, so the fixture's own target stays first and remains the one used when a
    // request names none.
    document.targets.append(kinevo);
    controller.setDocument(document);

    // What a created route must look like. Only the curve has a default, so a row states it only
    // when it should differ from "linear".
    struct Expected {
        const char *kind;
        double inMax;
        double outMin;
        double outMax;
        const char *memo;
        OutputValueType type;
        std::optional<QUuid> target;
        const char *curve = "linear";
    };
    // The memo is the last path segment. A known parameter supplies the output range, 0 to 10 for
    // /layer/size, unless the request overrides it, as out_max 5 does; equal limits are ignored in
    // favour of 0 to 1. Target names match in any case, but an unknown name or the number 2 gives
    // the first target. An unknown curve or source kind falls back to linear or midi_cc, and kinds
    // are case-sensitive. Input ends at 127 for midi_cc, at 1 for osc and midi_wheel.
    const struct {
        const char *body;
        Expected expected;
    } cases[] = {
        { R"({"address":"/a/b"})",
            { "midi_cc", 127, 0, 1, "b", OutputValueType::float_, target.id } },
        { R"({"address":"/layer/size"})",
            { "midi_cc", 127, 0, 10, "size", OutputValueType::float_, target.id } },
        { R"({"address":"/layer/size","out_max":5,"target":"kinevo","curve":"s_curve"})",
            { "midi_cc", 127, 0, 5, "size", OutputValueType::float_, kinevo.id, "s_curve" } },
        { R"({"address":"/flat","target":"Nobody"})",
            { "midi_cc", 127, 0, 1, "flat", OutputValueType::float_, target.id } },
        { R"({"address":"/go","target":2,"curve":"wavy"})",
            { "midi_cc", 127, 0, 1, "go", OutputValueType::trigger, target.id } },
        { R"({"address":"/c","source_kind":"osc"})",
            { "osc", 1, 0, 1, "c", OutputValueType::float_, target.id } },
        { R"({"address":"/c","source_kind":"midi_wheel"})",
            { "midi_wheel", 1, 0, 1, "c", OutputValueType::float_, target.id } },
        { R"({"address":"/c","source_kind":"MIDI_NOTE"})",
            { "midi_cc", 127, 0, 1, "c", OutputValueType::float_, target.id } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // Routes pile up over the cases, so growth is measured against the count just before each
        // request.
        const qsizetype before = controller.document().routes.size();
        const Answer answer = post("/v1/routes", c.body);
        ASSERT_EQ(answer.status, 200);
        const QList<ConnectionRoute> routes = controller.document().routes;
        ASSERT_EQ(routes.size(), before + 1);
        // The new route is expected at index 0, which moves the earlier ones back by one; route
        // numbers noted before a request no longer fit after it.
        const ConnectionRoute &created = routes.first();
        EXPECT_EQ(answer.json.value("routeID"), JsonValues::uuidText(created.id));
        EXPECT_EQ(answer.json.value("source"), created.source.oscEquivalentPath());
        EXPECT_EQ(rawValue(created.source.kind), c.expected.kind);
        const ConnectionDestination &destination = created.destinations.first();
        EXPECT_EQ(destination.inMin, 0);
        EXPECT_EQ(destination.inMax, c.expected.inMax);
        EXPECT_EQ(destination.outMin, c.expected.outMin);
        EXPECT_EQ(destination.outMax, c.expected.outMax);
        EXPECT_EQ(destination.memo, c.expected.memo);
        EXPECT_EQ(destination.outputType, c.expected.type);
        EXPECT_EQ(destination.targetID, c.expected.target);
        EXPECT_EQ(rawValue(destination.curve), c.expected.curve);
        EXPECT_EQ(created.sendRateHz, SendFrequencyHz::hz60);
        EXPECT_TRUE(created.isEnabled);
    }
    const ConnectionSource first = controller.document().routes.last().source;
    // A request that names no source gets number 0 on channel 1, even though earlier cases have
    // already created routes with the same default.
    EXPECT_EQ(post("/v1/routes", R"({"address":"/a/b"})").json.value("source"), "/midi/cc0/1");
    EXPECT_EQ(first, controller.document().routes.last().source);

    const qsizetype count = controller.document().routes.size();
    // A missing, empty or non-text address and an unreadable body all give the same answer, and
    // none of them may leave a half-made route behind.
    for (const char *body : { "{}", R"({"address":""})", R"({"address":7})", "garbage" }) {
        const Answer answer = post("/v1/routes", body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.error(), "missing 'address'");
    }
    EXPECT_EQ(controller.document().routes.size(), count);
}

TEST_F(APIFixture, RoutesCommandClampsTheSourceAndReadsIntegers)
{
    // Values out of range are clamped, not refused: channel 99.9 ends at 16 and number -1e300 at
    // -1. The clamping has to come before the conversion to an integer, since converting a double
    // that doesn't fit is undefined in C++. An empty device becomes "*".
    const Answer answer = post("/v1/routes",
        R"({"address":"/x","device":"","channel":99.9,"number":-1e300,"osc_in":"/in","cap":true})");
    ASSERT_EQ(answer.status, 200);
    const ConnectionRoute created = controller.document().routes.first();
    EXPECT_EQ(created.source.deviceID, "*");
    EXPECT_EQ(created.source.midiChannel, 16);
    EXPECT_EQ(created.source.midiNumber, -1);
    EXPECT_EQ(created.source.oscAddress, "/in");
    EXPECT_TRUE(created.destinations.first().cap);
}

TEST_F(APIFixture, DevicesCommandAliasesOrReassigns)
{
    // With both pairs in one request the alias wins and the reassignment is not done: the third
    // route still has "*" as its device afterwards.
    Answer answer = post("/v1/devices",
        R"({"alias_device":"nanoKEY","alias":" Clavier ","from_device":"*","to_device":"x"})");
    EXPECT_EQ(answer.json,
        (QJsonObject { { "ok", true }, { "device", "nanoKEY" }, { "alias", " Clavier " } }));
    // The answer echoes the alias as sent, but the document stores it without the surrounding
    // blanks.
    EXPECT_EQ(controller.document().deviceAliases.value("nanoKEY"), "Clavier");
    EXPECT_EQ(route(2).source.deviceID, "*");

    // "*" is compared as a plain device ID here, so just the one route that carries it is moved
    // and counted.
    answer = post("/v1/devices", R"({"from_device":"*","to_device":"pads"})");
    EXPECT_EQ(answer.json, (QJsonObject { { "ok", true }, { "reassignedRoutes", 1 } }));
    EXPECT_EQ(route(2).source.deviceID, "pads");

    // Half a pair is not enough for either action, and an array counts as an object without
    // members.
    for (const char *body : { R"({"from_device":"*"})", R"({"alias":"x"})", "[]" }) {
        answer = post("/v1/devices", body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.error(), "provide alias_device/alias or from_device/to_device");
    }
}
