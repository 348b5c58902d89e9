// The local HTTP API: dispatch, the root path as an OSCQuery server, and the read endpoints.
#include "HTTPAPIAnswers.h"

#include "APIPayloads.h"
#include "APIRequestMembers.h"
#include "BuildInfo.h"
#include "ConnectionController.h"
#include "SnapshotQueue.h"
#include "protocols/oscquery/OSCQueryClient.h"
#include "protocols/oscquery/OSCQueryParser.h"

#include <QJsonArray>

namespace {
const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
const QString snapshotPath = QStringLiteral("/v1/snapshot.png");

// A view given as an empty string is passed on as it is; only a request with no view at all gets
// the routes view.
QString snapshotView(const HTTPRequest &request)
{
    return request.query.contains(QStringLiteral("view"))
        ? request.query.value(QStringLiteral("view"))
        : QStringLiteral("routes");
}

// For bodies that are serialised JSON already, as the OSCQuery exporters return them; the /v1 read
// endpoints hand HTTPResponse::json() an object instead.
HTTPResponse jsonBytes(const QByteArray &body)
{
    HTTPResponse response;
    response.status = 200;
    response.contentType = QStringLiteral("application/json; charset=utf-8");
    response.body = body;
    return response;
}
} // namespace

HTTPAPIAnswers::HTTPAPIAnswers(ConnectionController &controller)
    : m_controller(controller)
{
}

// Defined here, where SnapshotQueue is a complete type, as a unique_ptr needs in order to destroy
// it.
HTTPAPIAnswers::~HTTPAPIAnswers() = default;

// Gives the answer as its return value. The root path is tested before the method, so it responds
// alike to GET, POST or another method; elsewhere the method chooses between read endpoints and
// commands, and one that is neither GET nor POST ends as a 404.
HTTPResponse HTTPAPIAnswers::answerAtOnce(const HTTPRequest &request)
{
    if (request.path == QLatin1String("/")) {
        // Searched in the raw query, in upper or lower case and at any place, so "/?HOST_INFO" and
        // "/?host_info" both get the host info; other queries get the namespace.
        if (request.rawQuery.toUpper().contains(QLatin1String("HOST_INFO")))
            return jsonBytes(OSCQueryClient::exportHostInfoJSON(m_controller.controlOSCPort()));
        QStringList configNames;
        for (const ConfigurationSlot &slot : m_controller.setlist())
            configNames.append(slot.title);
        return jsonBytes(OSCQueryClient::exportNamespaceJSON(m_controller.document(), configNames));
    }
    if (request.method == get)
        return answerQuery(request);
    if (request.method == post)
        return answerCommand(request);
    return HTTPResponse::error(QStringLiteral("not found: ") + request.path, 404);
}

// Only a GET of the snapshot path goes to the queue, which receives respond along with the
// drawing; for the rest, respond has been called by the time this returns.
void HTTPAPIAnswers::answer(
    const HTTPRequest &request, const std::function<void(const HTTPResponse &)> &respond)
{
    if (request.method != get || request.path != snapshotPath) {
        respond(answerAtOnce(request));
        return;
    }
    if (!m_snapshotQueue)
        m_snapshotQueue = std::make_unique<SnapshotQueue>();
    // The view is read out now and held by the closure, which therefore needs nothing of the
    // request once this method has returned. It does hold this, so it must not run after the
    // object is gone.
    m_snapshotQueue->enqueue(
        [this, view = snapshotView(request)] { return drawSnapshot(view); }, respond);
}

// Paths are compared whole and in their exact case, so "/v1/state/" ends as a 404.
HTTPResponse HTTPAPIAnswers::answerQuery(const HTTPRequest &request)
{
    const QString &path = request.path;
    if (path == QLatin1String("/v1/state"))
        return HTTPResponse::json(buildStateJSON(), 200);
    if (path == QLatin1String("/v1/presets"))
        return HTTPResponse::json(buildPresetsJSON(), 200);
    if (path == QLatin1String("/v1/routes"))
        return HTTPResponse::json(buildRoutesJSON(), 200);
    if (path == QLatin1String("/v1/oscquery"))
        return HTTPResponse::json(buildOSCQueryJSON(request.query.value(QStringLiteral("q"))), 200);
    if (path == QLatin1String("/v1/devices"))
        return HTTPResponse::json(buildDevicesJSON(), 200);
    if (path == QLatin1String("/v1/help")) {
        const APIPayloads::Ports ports { m_controller.httpPort(), m_controller.routingPort(),
            m_controller.controlOSCPort() };
        return HTTPResponse::json(APIPayloads::help(ports), 200);
    }
    if (path == snapshotPath)
        return answerSnapshot(request);
    return HTTPResponse::error(QStringLiteral("not found: ") + path, 404);
}

QJsonObject HTTPAPIAnswers::buildStateJSON() const
{
    // One copy serves the document's fields, so that they agree with each other; ports and the
    // counts of slots, devices and servers are asked of the controller.
    const ConnectionDocument current = m_controller.document();
    return {
        { QStringLiteral("app"), QStringLiteral("Wirloom") },
        { QStringLiteral("version"), QString::fromUtf8(BuildInfo::version) },
        { QStringLiteral("activeConfiguration"), current.name },
        { QStringLiteral("activePreset"), APIPayloads::activePresetName(current) },
        { QStringLiteral("routingEnabled"), current.oscInputEnabled },
        { QStringLiteral("energySaverMode"), m_controller.isEnergySaverMode() },
        { QStringLiteral("displayRefreshRateHz"), m_controller.isEnergySaverMode() ? 0 : 120 },
        { QStringLiteral("routedPacketCount"), m_controller.routedPacketCount() },
        { QStringLiteral("beatAlgorithm"), rawValue(current.inputConfig.beatAlgorithm) },
        { QStringLiteral("neuralAudioEnabled"), current.inputConfig.enableNeuralAudio },
        { QStringLiteral("isLearning"), m_controller.isLearning() },
        { QStringLiteral("routingOSCPort"), m_controller.routingPort() },
        { QStringLiteral("controlOSCPort"), m_controller.controlOSCPort() },
        { QStringLiteral("httpPort"), m_controller.httpPort() },
        { QStringLiteral("configurationCount"), m_controller.setlist().size() },
        { QStringLiteral("presetCount"), current.snapshots.size() },
        { QStringLiteral("routeCount"), current.routes.size() },
        { QStringLiteral("targetCount"), current.targets.size() },
        { QStringLiteral("midiDeviceCount"), m_controller.midiDevices().size() },
        { QStringLiteral("oscQueryServerCount"), m_controller.oscQueryServers().size() },
    };
}

QJsonObject HTTPAPIAnswers::buildPresetsJSON() const
{
    const ConnectionDocument current = m_controller.document();
    const QList<ConfigurationSlot> &setlist = m_controller.setlist();
    // Two ids tell what is active: the controller's active slot id for configurations, the
    // document's own activeSnapshotID for presets. Positions are handed over counted from 0.
    QJsonArray configurations;
    for (qsizetype position = 0; position < setlist.size(); ++position) {
        configurations.append(APIPayloads::configurationEntry(
            setlist.at(position), position, m_controller.activeSlotID()));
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

QJsonObject HTTPAPIAnswers::buildRoutesJSON()
{
    const ConnectionDocument current = m_controller.document();
    QJsonArray routes;
    for (const ConnectionRoute &route : current.routes) {
        // The live object is read because the document receives its values only after a pause.
        // telemetry() creates a missing one from the route, so the pointer is not null here, and
        // listing the routes can leave new objects in the controller.
        const RouteLiveTelemetry *live = m_controller.telemetry(route);
        routes.append(APIPayloads::routeEntry(
            route, current, { live->lastInputValue(), live->lastOutputValue() }));
    }
    return { { QStringLiteral("routes"), routes } };
}

QJsonObject HTTPAPIAnswers::buildOSCQueryJSON(const QString &searchText) const
{
    QJsonArray servers;
    // Parameters are gathered from all servers before the search and capped after it, so a match
    // beyond the first maxParameterEntries is still found. Without a search text the list starts
    // with the first server's parameters. The servers themselves are listed whatever the search.
    QList<OSCQueryParser::SearchPair> pairs;
    for (const OSCQueryServer &server : m_controller.oscQueryServers()) {
        servers.append(APIPayloads::serverEntry(server));
        for (const OSCQueryParameter &parameter : server.parameters)
            pairs.append({ server.name, parameter });
    }
    if (!searchText.isEmpty())
        pairs = OSCQueryParser::search(searchText, pairs);
    QJsonArray parameters;
    for (const OSCQueryParser::SearchPair &pair :
        pairs.first(std::min<qsizetype>(pairs.size(), APIPayloads::maxParameterEntries)))
        parameters.append(APIPayloads::parameterEntry(pair.server, pair.parameter));
    return {
        { QStringLiteral("servers"), servers },
        { QStringLiteral("parameters"), parameters },
    };
}

QJsonObject HTTPAPIAnswers::buildDevicesJSON() const
{
    QJsonArray devices;
    for (const MIDIDeviceDescriptor &device : m_controller.midiDevices())
        devices.append(APIPayloads::deviceEntry(device));
    return { { QStringLiteral("devices"), devices } };
}

// Reached through answerAtOnce(), without the queue: encode() runs the remaining drawing steps and
// the encoding in the calling thread, which must therefore be the main thread. A missing renderer,
// a renderer that gives no picture and a failed encoding all end as the same 500.
HTTPResponse HTTPAPIAnswers::answerSnapshot(const HTTPRequest &request) const
{
    std::optional<DrawnPicture> picture = drawSnapshot(snapshotView(request));
    const std::optional<QByteArray> png = picture ? picture->encode() : std::nullopt;
    if (!png)
        return HTTPResponse::error(QStringLiteral("snapshot failed"), 500);
    return { 200, QStringLiteral("image/png"), *png };
}

std::optional<DrawnPicture> HTTPAPIAnswers::drawSnapshot(const QString &view) const
{
    return m_snapshotRenderer ? m_snapshotRenderer(view) : std::nullopt;
}
