// The HTTP API's commands: recall a preset, switch or load a configuration, trigger a route,
// create a route and alias or reassign a MIDI device.
#include "APIRequestMembers.h"
#include "ConnectionController.h"
#include "files/ConnectionDocumentFile.h"
#include "model/JsonValues.h"
#include "model/Localization.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Carries out the POST commands. answerCommand parses the body once into members and picks a
// handler by path; the handler checks what it needs, changes the controller through the same
// document and setlist calls as the rest of it, and answers with JSON holding "ok" and the
// outcome. Missing members give a 400 or a default, and a key that names nothing gives a 404. The
// helpers above the handlers fill in what a request leaves out, above all for a new route.
const QString ok = QStringLiteral("ok");

// For example, "preset" and "Intro" give "preset 'Intro' not found".
HTTPResponse notFound(const QString &what, const QString &key)
{
    return HTTPResponse::error(
        what + QStringLiteral(" '") + key + QStringLiteral("' not found"), 404);
}

QString expandedPath(const QString &path)
{
    // Only the leading "~" is replaced: "~/show.json" becomes the home path followed by
    // "/show.json".
    return path.startsWith(QLatin1Char('~')) ? QDir::homePath() + path.mid(1) : path;
}

// A pipe or a device would block the reader, and with it the whole router.
bool isSpecialFile(const QFileInfo &file)
{
    return file.exists() && !file.isFile() && !file.isDir();
}

// The default input range's upper end of a new route: 7-bit for MIDI data bytes, else 0…1.
double defaultInputMaximum(SourceKind kind)
{
    const bool sevenBit = kind == SourceKind::midiCC || kind == SourceKind::midiNote
        || kind == SourceKind::midiProgramChange;
    return sevenBit ? 127 : 1;
}

QString lastAddressPiece(const QString &address)
{
    // Empty parts are skipped, so "/fx/gain/" gives "gain", and "/" alone gives no pieces and an
    // empty string.
    const QStringList pieces = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

std::optional<OSCQueryParameter> knownParameter(
    const QList<OSCQueryServer> &servers, const QString &address)
{
    for (const OSCQueryServer &server : servers) {
        for (const OSCQueryParameter &parameter : server.parameters) {
            // When several servers list the same path, the first server in the list wins.
            if (parameter.path == address)
                return parameter;
        }
    }
    return std::nullopt;
}

std::optional<OSCTarget> targetNamed(const ConnectionDocument &document, const QString &name)
{
    for (const OSCTarget &target : document.targets) {
        if (target.name.compare(name, Qt::CaseInsensitive) == 0)
            return target;
    }
    // A name that matches nothing falls back to the first target and is not an error. The result
    // is empty only when the document has no targets.
    if (document.targets.isEmpty())
        return std::nullopt;
    return document.targets.first();
}
} // namespace

HTTPResponse ConnectionController::answerCommand(const HTTPRequest &request)
{
    const APIRequestMembers members = APIRequestMembers::parse(request.body);
    const QString &path = request.path;
    if (path == QLatin1String("/v1/preset"))
        return postPreset(members);
    if (path == QLatin1String("/v1/config"))
        return postConfig(members);
    if (path == QLatin1String("/v1/trigger"))
        return postTrigger(members);
    if (path == QLatin1String("/v1/routes"))
        return postRoute(members);
    if (path == QLatin1String("/v1/devices"))
        return postDevices(members);
    return HTTPResponse::error(QStringLiteral("not found: ") + path, 404);
}

HTTPResponse ConnectionController::postPreset(const APIRequestMembers &members)
{
    // "preset" is preferred, and "name" is read only when it is absent.
    const QString key = members.text(QStringLiteral("preset"))
                            .value_or(members.text(QStringLiteral("name")).value_or(QString()));
    if (key.isEmpty())
        return HTTPResponse::error(QStringLiteral("missing 'preset' name or index"), 400);
    // "send_values" is passed on still optional, so recallSnapshot can tell a request that left it
    // out from one that said false.
    if (!recallSnapshot(key, members.boolean(QStringLiteral("send_values"))))
        return notFound(QStringLiteral("preset"), key);
    // Read after the recall, so a preset recalled by index is reported by its name. The key itself
    // is the fallback when no snapshot is active.
    const auto active = document().activeSnapshot();
    return HTTPResponse::json(QJsonObject { { ok, true },
                                  { QStringLiteral("activePreset"), active ? active->name : key } },
        200);
}

HTTPResponse ConnectionController::postConfig(const APIRequestMembers &members)
{
    const QString path = members.text(QStringLiteral("path")).value_or(QString());
    // A path takes precedence: when both "path" and "config" are sent, the file is loaded and
    // "config" is ignored.
    if (!path.isEmpty())
        return loadConfiguration(path);
    const QString key = members.text(QStringLiteral("config")).value_or(QString());
    if (!switchConfiguration(key))
        return notFound(QStringLiteral("configuration"), key);
    return HTTPResponse::json(
        QJsonObject { { ok, true }, { QStringLiteral("activeConfiguration"), document().name } },
        200);
}

HTTPResponse ConnectionController::loadConfiguration(const QString &path)
{
    const QFileInfo file(expandedPath(path));
    // A path that doesn't exist doesn't count as special, so it goes on to load, whose error text
    // is then sent back if it fails.
    const Result<ConnectionDocument> loaded = isSpecialFile(file)
        ? Result<ConnectionDocument>(LocalizedError {
            QStringLiteral("pas un fichier ordinaire"), QStringLiteral("not a regular file") })
        : ConnectionDocumentFile::load(file.filePath());
    // Leaving here keeps the setlist and the active configuration as they were.
    if (!loaded) {
        return HTTPResponse::error(QStringLiteral("failed to load ") + path + QStringLiteral(": ")
                + loaded.error().message(),
            400);
    }
    ConfigurationSlot slot;
    slot.title = loaded.value().name;
    // Stored as an absolute path, so the slot doesn't depend on the working directory later on.
    slot.filePath = file.absoluteFilePath();
    slot.document = loaded.value();
    QList<ConfigurationSlot> setlist = m_setlist;
    setlist.append(slot);
    // The slot has to be in the setlist before the switch can find it. The switch goes by ID and
    // not by title, since two slots may carry the same title.
    setSetlist(setlist);
    switchConfiguration(slot.id);
    return HTTPResponse::json(
        QJsonObject { { ok, true }, { QStringLiteral("activeConfiguration"), slot.document.name },
            { QStringLiteral("routes"), slot.document.routes.size() } },
        200);
}

HTTPResponse ConnectionController::postTrigger(const APIRequestMembers &members)
{
    const QString key = members.text(QStringLiteral("route")).value_or(QString());
    // A trigger without a value sends 0.
    const double value = members.number(QStringLiteral("value")).value_or(0);
    if (!triggerRoute(key, value))
        return notFound(QStringLiteral("route"), key);
    return HTTPResponse::json(QJsonObject { { ok, true }, { QStringLiteral("route"), key },
                                  { QStringLiteral("inputValue"), value } },
        200);
}

HTTPResponse ConnectionController::postRoute(const APIRequestMembers &members)
{
    const QString address = members.text(QStringLiteral("address")).value_or(QString());
    if (address.isEmpty())
        return HTTPResponse::error(QStringLiteral("missing 'address'"), 400);
    ConnectionDocument edited = document();

    // A missing or unknown kind becomes a MIDI CC source, so a misspelt kind still creates a
    // route.
    const SourceKind kind
        = fromRawValue<SourceKind>(members.text(QStringLiteral("source_kind")).value_or(QString()))
              .value_or(SourceKind::midiCC);
    // Left-out members make the source listen to device "*", channel 1, number 0; the OSC input
    // address is filled in whatever the kind.
    const ConnectionSource source = ConnectionSource::make(kind,
        members.text(QStringLiteral("device")).value_or(QStringLiteral("*")),
        members.integer(QStringLiteral("channel")).value_or(1),
        members.integer(QStringLiteral("number")).value_or(0),
        members.text(QStringLiteral("osc_in")).value_or(QStringLiteral("/fader/1")));

    const QString defaultTargetName
        = edited.targets.isEmpty() ? QStringLiteral("Kinevo") : edited.targets.first().name;
    // In a document without targets the default name has nothing to match, so the route is created
    // with no target ID.
    const auto target
        = targetNamed(edited, members.text(QStringLiteral("target")).value_or(defaultTargetName));

    const auto parameter = knownParameter(m_oscQueryServers, address);
    double adoptedMin = 0;
    double adoptedMax = 1;
    // The parameter's own range is adopted only when both ends are known and differ. One listed as
    // 0 to 0 would squash every output to a single value, so 0 to 1 is kept instead.
    if (parameter && parameter->min && parameter->max
        && std::abs(*parameter->max - *parameter->min) > 1e-9) {
        adoptedMin = *parameter->min;
        adoptedMax = *parameter->max;
    }

    ConnectionDestination destination;
    destination.actionKind = RouteActionKind::oscMessage;
    destination.targetID = target ? std::optional(target->id) : std::nullopt;
    destination.address = address;
    destination.memo = parameter ? parameter->leaf() : lastAddressPiece(address);
    destination.outputType = parameter ? parameter->inferredOutputType() : OutputValueType::float_;
    destination.inMin = members.number(QStringLiteral("in_min")).value_or(0);
    destination.inMax
        = members.number(QStringLiteral("in_max")).value_or(defaultInputMaximum(kind));
    destination.cap = members.boolean(QStringLiteral("cap")).value_or(false);
    // Each end is overridden on its own: for a parameter of 20 to 20000, sending only "out_max"
    // 5000 gives 20 to 5000.
    destination.outMin = members.number(QStringLiteral("out_min")).value_or(adoptedMin);
    destination.outMax = members.number(QStringLiteral("out_max")).value_or(adoptedMax);
    destination.curve
        = fromRawValue<ScalingCurve>(members.text(QStringLiteral("curve")).value_or(QString()))
              .value_or(ScalingCurve::linear);
    destination.fixedArguments.clear();

    ConnectionRoute route;
    route.source = source;
    route.destinations = { destination };
    route.sendRateHz = SendFrequencyHz::hz60;
    // Put at the front, so the new route comes before the existing ones.
    edited.routes.prepend(route);
    setDocument(edited);
    return HTTPResponse::json(
        QJsonObject { { ok, true }, { QStringLiteral("routeID"), JsonValues::uuidText(route.id) },
            { QStringLiteral("source"), source.oscEquivalentPath() },
            { QStringLiteral("address"), address } },
        200);
}

HTTPResponse ConnectionController::postDevices(const APIRequestMembers &members)
{
    const auto aliasDevice = members.text(QStringLiteral("alias_device"));
    const auto alias = members.text(QStringLiteral("alias"));
    // Both members of a pair are needed. The alias pair is looked at first, so a request holding
    // both pairs sets the alias and reassigns nothing.
    if (aliasDevice && alias) {
        setDeviceAlias(*aliasDevice, *alias);
        return HTTPResponse::json(
            QJsonObject { { ok, true }, { QStringLiteral("device"), *aliasDevice },
                { QStringLiteral("alias"), *alias } },
            200);
    }
    const auto from = members.text(QStringLiteral("from_device"));
    const auto to = members.text(QStringLiteral("to_device"));
    // A "from_device" of "*" moves all MIDI routes. A count of 0 is still answered as a success.
    if (from && to) {
        return HTTPResponse::json(
            QJsonObject {
                { ok, true }, { QStringLiteral("reassignedRoutes"), reassignDevice(*from, *to) } },
            200);
    }
    return HTTPResponse::error(
        QStringLiteral("provide alias_device/alias or from_device/to_device"), 400);
}
