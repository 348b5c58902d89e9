// The local HTTP API: dispatch, the root path as an OSCQuery server, and the read endpoints.
#include "APIPayloads.h"
#include "APIRequestMembers.h"
#include "BuildInfo.h"
#include "ConnectionController.h"
#include "SnapshotQueue.h"
#include "protocols/oscquery/OSCQueryClient.h"
#include "protocols/oscquery/OSCQueryParser.h"

#include <QJsonArray>

namespace {
// Answers HTTP requests out of the controller's own state. answerHTTPRequest may reply later: it
// queues a GET of the snapshot path and passes everything else to handleHTTPRequest, which returns
// its answer at once. That one serves the root path itself, then sends GET to answerQuery and POST
// to answerCommand. The read endpoints build their JSON from the document, the setlist and the
// device and server lists, and drawSnapshot serves both the queued and the direct picture.
const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
const QString snapshotPath = QStringLiteral("/v1/snapshot.png");

// A missing view means "routes", while one that is present but empty is passed on as it stands.
QString snapshotView(const HTTPRequest &request)
{
    return request.query.contains(QStringLiteral("view"))
        ? request.query.value(QStringLiteral("view"))
        : QStringLiteral("routes");
}

// For bodies that OSCQueryClient has already serialised; the other endpoints hand a JSON object to
// HTTPResponse::json instead.
HTTPResponse jsonBytes(const QByteArray &body)
{
    HTTPResponse response;
    response.status = 200;
    response.contentType = QStringLiteral("application/json; charset=utf-8");
    response.body = body;
    return response;
}
} // namespace

HTTPResponse ConnectionController::handleHTTPRequest(const HTTPRequest &request)
{
    // The root is matched before the method is looked at, so a POST to "/" also gets the OSCQuery
    // answer.
    if (request.path == QLatin1String("/")) {
        // Upper-casing the raw query lets "?host_info" match as well as "?HOST_INFO", with or
        // without a value after it.
        if (request.rawQuery.toUpper().contains(QLatin1String("HOST_INFO")))
            return jsonBytes(OSCQueryClient::exportHostInfoJSON(m_controlOSCPort));
        QStringList configNames;
        for (const ConfigurationSlot &slot : std::as_const(m_setlist))
            configNames.append(slot.title);
        return jsonBytes(OSCQueryClient::exportNamespaceJSON(document(), configNames));
    }
    if (request.method == get)
        return answerQuery(request);
    if (request.method == post)
        return answerCommand(request);
    // A method other than GET or POST gets the same 404 as an unknown path.
    return HTTPResponse::error(QStringLiteral("not found: ") + request.path, 404);
}

void ConnectionController::answerHTTPRequest(
    const HTTPRequest &request, const std::function<void(const HTTPResponse &)> &respond)
{
    if (request.method != get || request.path != snapshotPath) {
        respond(handleHTTPRequest(request));
        return;
    }
    // Made at the first snapshot request and kept for the later ones.
    if (!m_snapshotQueue)
        m_snapshotQueue = std::make_unique<SnapshotQueue>();
    // The view is read from the request here, so the drawing step holds its own string and doesn't
    // rely on the request still existing when its turn comes.
    m_snapshotQueue->enqueue(
        [this, view = snapshotView(request)] { return drawSnapshot(view); }, respond);
}

HTTPResponse ConnectionController::answerQuery(const HTTPRequest &request)
{
    const QString &path = request.path;
    if (path == QLatin1String("/v1/state"))
        return HTTPResponse::json(buildStateJSON(), 200);
    if (path == QLatin1String("/v1/presets"))
        return HTTPResponse::json(buildPresetsJSON(), 200);
    if (path == QLatin1String("/v1/routes"))
        return HTTPResponse::json(buildRoutesJSON(), 200);
    // Without a "q" the search text is empty, which buildOSCQueryJSON takes as no filter.
    if (path == QLatin1String("/v1/oscquery"))
        return HTTPResponse::json(buildOSCQueryJSON(request.query.value(QStringLiteral("q"))), 200);
    if (path == QLatin1String("/v1/devices"))
        return HTTPResponse::json(buildDevicesJSON(), 200);
    if (path == QLatin1String("/v1/help")) {
        const APIPayloads::Ports ports { m_httpPort, routingPort(), m_controlOSCPort };
        return HTTPResponse::json(APIPayloads::help(ports), 200);
    }
    // Reached only by direct callers of handleHTTPRequest, as answerHTTPRequest takes this path
    // out first. Here the picture is drawn and encoded before the call returns.
    if (path == snapshotPath)
        return answerSnapshot(request);
    return HTTPResponse::error(QStringLiteral("not found: ") + path, 404);
}

QJsonObject ConnectionController::buildStateJSON() const
{
    // One copy serves all the document's fields, so name, preset and counts describe the same
    // state. The refresh rate further down isn't measured: it follows the energy saver flag, 0
    // when on and 120 when off.
    const ConnectionDocument current = document();
    return {
        { QStringLiteral("app"), QStringLiteral("Wirloom") },
        { QStringLiteral("version"), QString::fromUtf8(BuildInfo::version) },
        { QStringLiteral("activeConfiguration"), current.name },
        { QStringLiteral("activePreset"), APIPayloads::activePresetName(current) },
        { QStringLiteral("routingEnabled"), current.oscInputEnabled },
        { QStringLiteral("energySaverMode"), m_isEnergySaverMode },
        { QStringLiteral("displayRefreshRateHz"), m_isEnergySaverMode ? 0 : 120 },
        { QStringLiteral("routedPacketCount"), m_routedPacketCount },
        { QStringLiteral("beatAlgorithm"), rawValue(current.inputConfig.beatAlgorithm) },
        { QStringLiteral("neuralAudioEnabled"), current.inputConfig.enableNeuralAudio },
        { QStringLiteral("isLearning"), m_isLearning },
        { QStringLiteral("routingOSCPort"), routingPort() },
        { QStringLiteral("controlOSCPort"), m_controlOSCPort },
        { QStringLiteral("httpPort"), m_httpPort },
        { QStringLiteral("configurationCount"), m_setlist.size() },
        { QStringLiteral("presetCount"), current.snapshots.size() },
        { QStringLiteral("routeCount"), current.routes.size() },
        { QStringLiteral("targetCount"), current.targets.size() },
        { QStringLiteral("midiDeviceCount"), m_midiDevices.size() },
        { QStringLiteral("oscQueryServerCount"), m_oscQueryServers.size() },
    };
}

QJsonObject ConnectionController::buildPresetsJSON() const
{
    const ConnectionDocument current = document();
    QJsonArray configurations;
    // Configurations come from the setlist and presets from the open document's snapshots. Both
    // are walked by index because each entry is built with its position as well as the active ID.
    for (qsizetype position = 0; position < m_setlist.size(); ++position) {
        configurations.append(
            APIPayloads::configurationEntry(m_setlist.at(position), position, m_activeSlotID));
    }
    QJsonArray presets;
    for (qsizetype position = 0; position < current.snapshots.size(); ++position) {
        presets.append(APIPayloads::presetEntry(
            current.snapshots.at(position), position, current.activeSnapshotID));
    }
    return {
        { QStringLiteral("activeConfiguration"), current.name },
        { QStringLiteral("activePreset"), APIPayloads::activePresetName(current) },
        { QStringLiteral("configurations"), configurations },
        { QStringLiteral("presets"), presets },
    };
}

QJsonObject ConnectionController::buildRoutesJSON()
{
    const ConnectionDocument current = document();
    QJsonArray routes;
    for (const ConnectionRoute &route : current.routes) {
        const RouteLiveTelemetry *live = telemetry(route);
        routes.append(APIPayloads::routeEntry(
            route, current, { live->lastInputValue(), live->lastOutputValue() }));
    }
    return { { QStringLiteral("routes"), routes } };
}

QJsonObject ConnectionController::buildOSCQueryJSON(const QString &searchText) const
{
    QJsonArray servers;
    QList<OSCQueryParser::SearchPair> pairs;
    // Each parameter is paired with its server's name, so a search hit still tells where it came
    // from. The server list itself is never narrowed by the search.
    for (const OSCQueryServer &server : m_oscQueryServers) {
        servers.append(APIPayloads::serverEntry(server));
        for (const OSCQueryParameter &parameter : server.parameters)
            pairs.append({ server.name, parameter });
    }
    if (!searchText.isEmpty())
        pairs = OSCQueryParser::search(searchText, pairs);
    QJsonArray parameters;
    // The limit is applied after the search, so it counts matches and not all known parameters.
    // The minimum keeps first() within the list when there are fewer entries than the limit.
    for (const OSCQueryParser::SearchPair &pair :
        pairs.first(std::min<qsizetype>(pairs.size(), APIPayloads::maxParameterEntries)))
        parameters.append(APIPayloads::parameterEntry(pair.server, pair.parameter));
    return {
        { QStringLiteral("servers"), servers },
        { QStringLiteral("parameters"), parameters },
    };
}

QJsonObject ConnectionController::buildDevicesJSON() const
{
    QJsonArray devices;
    for (const MIDIDeviceDescriptor &device : m_midiDevices)
        devices.append(APIPayloads::deviceEntry(device));
    return { { QStringLiteral("devices"), devices } };
}

HTTPResponse ConnectionController::answerSnapshot(const HTTPRequest &request) const
{
    const std::optional<DrawnPicture> picture = drawSnapshot(snapshotView(request));
    // A picture that couldn't be drawn and one that couldn't be encoded both end up empty here,
    // and so share the 500 answer below.
    const std::optional<QByteArray> png = picture ? picture->encode() : std::nullopt;
    if (!png)
        return HTTPResponse::error(QStringLiteral("snapshot failed"), 500);
    return { 200, QStringLiteral("image/png"), *png };
}

std::optional<DrawnPicture> ConnectionController::drawSnapshot(const QString &view) const
{
    // With no renderer set there is no picture, which answerSnapshot turns into a 500.
    return m_snapshotRenderer ? m_snapshotRenderer(view) : std::nullopt;
}
