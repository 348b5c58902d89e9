/*
 * Holds the tool list and translates a tool call into one HTTP request. The definitions serve both
 * the listing and the name check, so a tool added there is accepted at once. Its way to the API is
 * separate: toolRequest() picks method and path by name, and a name it does not test for falls
 * through to the snapshot request. Callers therefore check isWirloomTool() first.
 */
#include "ToolCatalog.h"

#include "QueryEncoding.h"

#include <QJsonDocument>
#include <QStringList>
#include <utility>
#include <vector>

namespace {

// One property of a tool's input schema. The type is a JSON Schema type name such as "string" and
// is copied into the schema without a check.
struct Argument {
    QString name;
    QString type;
    QString description;
};

// Builds one catalog entry. Arguments become properties keyed by name, so of two with the same
// name the later replaces the earlier. The names in required are not compared with the arguments,
// so the two lists have to be kept in step by hand.
QJsonObject tool(const QString &name, const QString &description,
    const std::vector<Argument> &arguments, const QStringList &required = {})
{
    QJsonObject properties;
    for (const Argument &argument : arguments) {
        properties.insert(argument.name,
            QJsonObject { { "type", argument.type }, { "description", argument.description } });
    }
    QJsonObject schema { { "type", "object" }, { "properties", properties } };
    // The key is left out when nothing is required, as for wirloom_switch_config, where both
    // config and path are optional.
    if (!required.isEmpty())
        schema.insert("required", QJsonArray::fromStringList(required));
    return QJsonObject { { "name", name }, { "description", description },
        { "inputSchema", schema } };
}

// These texts are what the assistant reads to choose a tool and fill in its arguments.
// toolRequest() neither applies the defaults nor checks the ranges named here. A renamed tool has
// to be renamed in toolRequest() as well, and so do the arguments "query" and "view", which are
// looked up there by name.
QJsonArray buildDefinitions()
{
    return QJsonArray {
        tool("wirloom_state",
            "Returns the current state of Wirloom: active configuration, active preset/snapshot, "
            "setlist configurations, OSC ports (:8020 routing, :9170 control), MIDI devices, OSC "
            "targets, and route count.",
            {}),
        tool("wirloom_presets",
            "Lists all presets/snapshots in the active configuration (e.g. 'Default Mapping', "
            "'Nuit', 'Corvenne') as well as all configurations in the day setlist.",
            {}),
        tool("wirloom_recall_preset",
            "Triggers/recalls a preset (snapshot) by name (e.g. 'Nuit', 'Corvenne', 'Default "
            "Mapping') or 1-based index, restoring its stored fader/OSC values and transmitting "
            "them to the target software.",
            { { "preset", "string",
                  "Preset/snapshot name or 1-based index (e.g. 'Nuit', 'Corvenne', '1')." },
                { "send_values", "boolean",
                    "Whether to immediately transmit stored snapshot values to OSC targets "
                    "(default: "
                    "true)." } },
            { "preset" }),
        tool("wirloom_switch_config",
            "Switches the active configuration in the setlist by name or 1-based index, or loads "
            "a configuration file (.wirloom or OSCulator .osc3) from disk.",
            { { "config", "string", "Configuration name or 1-based slot index in the setlist." },
                { "path", "string",
                    "Optional file path (.wirloom or .osc3) to load and activate." } }),
        tool("wirloom_routes",
            "Lists all MIDI/OSC -> OSC routes in the active configuration, including source, "
            "scaling (inMin, inMax, cap, outMin, outMax, curve), target, destination OSC address, "
            "and current values.",
            {}),
        tool("wirloom_trigger_route",
            "Simulates an incoming MIDI CC/Note or OSC value on a route (by route ID, source path "
            "like '/midi/cc0/1', or destination address like '/setCurrentToolSize') and transmits "
            "the scaled OSC output.",
            { { "route", "string",
                  "Route ID, source path ('/midi/cc0/1'), or destination OSC address "
                  "('/setCurrentToolSize')." },
                { "value", "number",
                    "Input value in the route's input range (e.g. 0..127 for MIDI CC, 0..1 for "
                    "OSC)." } },
            { "route", "value" }),
        tool("wirloom_upsert_route",
            "Creates or updates a MIDI/OSC -> OSC route, automatically adopting the OSCQuery "
            "range if the destination matches a known OSCQuery parameter.",
            { { "source_kind", "string", "'midi_cc', 'midi_note', 'midi_wheel', or 'osc'." },
                { "device", "string", "MIDI device name/alias or '*' for all devices." },
                { "channel", "integer", "MIDI channel 1..16 (0 for Omni)." },
                { "number", "integer", "MIDI CC number or Note pitch 0..127." },
                { "osc_in", "string", "Incoming OSC address when source_kind is 'osc'." },
                { "target", "string", "Target name (e.g. 'Kinevo', 'Millumin') or 1-based index." },
                { "address", "string", "Destination OSC address (e.g. '/setCurrentToolSize')." },
                { "in_min", "number", "Input minimum (default 0)." },
                { "in_max", "number", "Input maximum (default 127 for MIDI, 1 for OSC)." },
                { "cap", "boolean", "Clamp output to [out_min, out_max]." },
                { "out_min", "number", "Output minimum." },
                { "out_max", "number", "Output maximum." },
                { "curve", "string",
                    "'linear', 'exponential', 'logarithmic', 's_curve', or 'step'." } },
            { "address" }),
        tool("wirloom_oscquery",
            "Lists discovered and simulated OSCQuery servers (Kinevo, Millumin, Lidar, "
            "Sonnivar\u2026) and searches their controllable OSC parameters and ranges.",
            { { "query", "string",
                "Optional fuzzy search query (e.g. 'toolSize', 'friction', 'light')." } }),
        tool("wirloom_devices",
            "Lists connected and configured MIDI devices, sets a device alias, or reassigns "
            "routes from one MIDI controller to another.",
            { { "from_device", "string", "Optional source MIDI device to reassign from." },
                { "to_device", "string", "Optional target MIDI device to reassign to." },
                { "alias_device", "string", "Optional MIDI device ID/name to set an alias on." },
                { "alias", "string", "Human-readable role alias (e.g. 'Korg Plateau')." } }),
        tool("wirloom_snapshot",
            "Renders the Wirloom window or a specific view/sheet ('routes', 'oscquery', "
            "'welcome', 'console', 'about', 'help', 'shortcuts', 'osc') as a PNG image.",
            { { "view", "string",
                "View name: 'routes' (default), 'oscquery', 'welcome', 'console', 'about', 'help', "
                "'shortcuts', 'osc'." } }),
    };
}

// Keeps arguments that the catalog does not list, since the object is serialised as it came.
QByteArray jsonBody(const QJsonObject &arguments)
{
    return QJsonDocument(arguments).toJson(QJsonDocument::Compact);
}

// "?name=value" when the argument is a non-empty string, else nothing.
QString queryPart(const QJsonObject &arguments, const QString &argument, const QString &name)
{
    // toString() gives an empty string for a missing argument or one of another type, so a query
    // given as the number 5 adds nothing to the path.
    const QString value = arguments.value(argument).toString();
    if (value.isEmpty())
        return {};
    // Only the value is encoded; the name must already be fit for a URL, as the literals "q" and
    // "view" are. The value "fader & mute" under "q" gives "?q=fader%20%26%20mute".
    return QLatin1Char('?') + name + QLatin1Char('=') + percentEncodeQueryValue(value);
}

} // namespace

const QJsonArray &wirloomToolDefinitions()
{
    // A function-local static is initialised exactly once even when threads race for the first
    // call, and the returned reference stays valid between calls.
    static const QJsonArray definitions = buildDefinitions();
    return definitions;
}

// Walks the definitions and compares names exactly, so "Wirloom_State" is not a tool, nor is the
// empty string that a missing name turns into.
bool isWirloomTool(const QString &name)
{
    for (const QJsonValue &definition : wirloomToolDefinitions()) {
        if (definition.toObject().value("name").toString() == name)
            return true;
    }
    return false;
}

ToolRequest toolRequest(const QString &name, const QJsonObject &arguments)
{
    // Tools whose request depends on the name alone; arguments sent with the call are dropped.
    static const QHash<QString, QString> getPaths {
        { "wirloom_state", "/v1/state" },
        { "wirloom_presets", "/v1/presets" },
        { "wirloom_routes", "/v1/routes" },
    };
    // Tools whose arguments travel as the JSON body, which is "{}" when there are none. The path
    // "/v1/routes" stands in both tables: GET lists the routes, POST creates or updates one.
    static const QHash<QString, QString> postPaths {
        { "wirloom_recall_preset", "/v1/preset" },
        { "wirloom_switch_config", "/v1/config" },
        { "wirloom_trigger_route", "/v1/trigger" },
        { "wirloom_upsert_route", "/v1/routes" },
    };
    if (getPaths.contains(name))
        return { "GET", getPaths.value(name), std::nullopt };
    if (postPaths.contains(name))
        return { "POST", postPaths.value(name), jsonBody(arguments) };
    // The tool's argument is called "query" but the API parameter "q": "toolSize" gives
    // "/v1/oscquery?q=toolSize", and no query gives the bare path.
    if (name == "wirloom_oscquery")
        return { "GET", "/v1/oscquery" + queryPart(arguments, "query", "q"), std::nullopt };
    // The one tool whose method depends on its arguments: with any argument it is a POST carrying
    // them, with none a GET. This test must come before the next one, which matches on the name
    // alone.
    if (name == "wirloom_devices" && !arguments.isEmpty())
        return { "POST", "/v1/devices", jsonBody(arguments) };
    if (name == "wirloom_devices")
        return { "GET", "/v1/devices", std::nullopt };
    // The one tool left is wirloom_snapshot.
    return { "GET", "/v1/snapshot.png" + queryPart(arguments, "view", "view"), std::nullopt, true };
}
