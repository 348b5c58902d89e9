/*
 * Checks the JSON form and the derived values of routes, OSC targets and snapshots. Reading
 * returns a result that holds either a value or an error, so the tests check ok() before relying
 * on the value or the error where that matters. Most cases start from a default object or a small
 * JSON text, change one thing, and compare the outcome of reading, writing or clamping. Equality
 * of whole objects is the means of checking round trips, so it has to cover the fields that are
 * written.
 */
#include "model/ConnectionRoute.h"
#include "model/ConnectionSnapshot.h"
#include "model/JsonValues.h"
#include "model/OSCTarget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// Text that does not parse gives an empty object rather than an error, so a typo in a literal
// shows up only as a failed read later on.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Relies on a default route having one destination; first() on an empty list is not allowed. Tags
// are collected from both the label and this memo.
ConnectionRoute routeWithLabel(const QString &label, const QString &memo)
{
    ConnectionRoute route;
    route.label = label;
    route.destinations.first().memo = memo;
    return route;
}
} // namespace

TEST(ConnectionRoute, ReadingDefaults)
{
    // The source is the only key given, and it is the one that cannot be left out: the same
    // reading without it fails in ReadingRules. The rest takes defaults, including a freshly made
    // id.
    const auto read = ConnectionRoute::fromJson(object(R"({"source":{"kind":"midi_cc"}})"));
    // ASSERT leaves the test on failure, so value() is not reached after a failed read.
    ASSERT_TRUE(read.ok());
    const ConnectionRoute &route = read.value();
    EXPECT_FALSE(route.id.isNull());
    EXPECT_TRUE(route.isEnabled);
    EXPECT_FALSE(route.isSolo);
    EXPECT_EQ(route.label, "");
    ASSERT_EQ(route.destinations.size(), 1);
    EXPECT_EQ(route.destinations.first().address, "/setCurrentToolSize");
    EXPECT_EQ(route.destinations.first().inMax, 127);
    EXPECT_FALSE(route.softTakeover);
    EXPECT_EQ(route.sendRateHz, SendFrequencyHz::hz60);
    EXPECT_EQ(route.outputSmoothing, 0);
}

TEST(ConnectionRoute, ReadingRules)
{
    const auto smoothing = [](const char *json) {
        return ConnectionRoute::fromJson(object(json)).value().outputSmoothing;
    };
    // An out-of-range number is pulled to the nearest end of 0 to 1 instead of failing the read.
    EXPECT_EQ(smoothing(R"({"source":{"kind":"osc"},"outputSmoothing":1.7})"), 1.0);
    EXPECT_EQ(smoothing(R"({"source":{"kind":"osc"},"outputSmoothing":-0.3})"), 0.0);
    const auto empty
        = ConnectionRoute::fromJson(object(R"({"source":{"kind":"osc"},"destinations":[]})"));
    // An empty list is treated like a missing one: a route comes out of reading with at least one
    // destination.
    ASSERT_EQ(empty.value().destinations.size(), 1);
    EXPECT_EQ(empty.value().destinations.first().address, "/setCurrentToolSize");
    // In order: no source, a rate that is not among the offered ones, text where a boolean is
    // needed, a destination object with nothing in it, and an id in braces. Defaults stand in for
    // absent keys, not for present ones with a bad value.
    const char *failures[] = {
        R"({"sendRateHz":60})",
        R"({"source":{"kind":"osc"},"sendRateHz":50})",
        R"({"source":{"kind":"osc"},"isEnabled":"yes"})",
        R"({"source":{"kind":"osc"},"destinations":[{}]})",
        R"({"source":{"kind":"osc"},"id":"{0c9e6f1a-3b6e-4c8e-9a43-6a1c1f0e2b7d}"})",
    };
    for (const char *json : failures)
        EXPECT_FALSE(ConnectionRoute::fromJson(object(json)).ok()) << json;
    const auto nested = ConnectionRoute::fromJson(
        object(R"({"source":{"kind":"osc"},"destinations":[{"id":"not a uuid"}]})"));
    ASSERT_FALSE(nested.ok());
    // The message carries the path to the faulty value, index included, so a failure deep in a
    // route can be located.
    EXPECT_EQ(nested.error().english, "destinations[0].id: expected a UUID");
}

TEST(ConnectionRoute, WritingDropsTelemetry)
{
    ConnectionRoute route;
    route.lastInputValue = 3;
    route.lastOutputValue = 0.4;
    route.lastTriggeredAt = QDateTime::currentDateTimeUtc();
    const QJsonObject json = route.toJson();
    // QJsonObject returns its keys sorted, so the list is alphabetical. The three last-value
    // fields set above must not appear in it.
    EXPECT_EQ(json.keys(),
        QStringList({ "destinations", "id", "isEnabled", "isSolo", "label", "outputSmoothing",
            "sendRateHz", "softTakeover", "source" }));
    EXPECT_EQ(json.value("sendRateHz"), 60);
    // The values dropped by writing cannot come back, so the original is compared without its
    // telemetry.
    EXPECT_EQ(ConnectionRoute::fromJson(json).value(), route.strippedOfTelemetry());
    ConnectionRoute other = route;
    other.lastOutputValue = 0.5;
    // Plain equality does take telemetry into account; code that only cares about the
    // configuration has to compare the stripped forms.
    EXPECT_NE(other, route);
    EXPECT_EQ(other.strippedOfTelemetry(), route.strippedOfTelemetry());
}

TEST(ConnectionRoute, ConstructionRules)
{
    ConnectionRoute route;
    route.destinations.clear();
    route.outputSmoothing = 2;
    // clamped() works on a copy: route itself still has no destinations, which the next checks
    // depend on.
    const ConnectionRoute clamped = route.clamped();
    EXPECT_EQ(clamped.destinations.size(), 1);
    EXPECT_EQ(clamped.outputSmoothing, 1.0);
    // With an empty list each call builds a new default destination with its own id, so two calls
    // differ. The result must not be taken for something stored in the route.
    EXPECT_NE(route.primaryDestination().id, route.primaryDestination().id);
    // On an empty list, setting the primary destination adds it; on a filled list, as below, it
    // replaces the first and leaves the others alone.
    route.setPrimaryDestination(clamped.destinations.first());
    EXPECT_EQ(route.destinations, clamped.destinations);

    ConnectionRoute two;
    two.destinations.append(ConnectionDestination {});
    const ConnectionDestination second = two.destinations.at(1);
    ConnectionDestination changed = two.primaryDestination();
    changed.address = "/changed";
    two.setPrimaryDestination(changed);
    EXPECT_EQ(two.destinations.first().address, "/changed");
    EXPECT_EQ(two.destinations.at(1), second);
}

TEST(ConnectionRoute, Tags)
{
    // The text is split at white space, including line breaks and the no-break space. A word
    // counts when it starts with "#"; that one sign is removed and the rest is lower-cased, with
    // repeats dropped and the label's tags placed before the memo's. So "Lights #Stage #stage"
    // with "#FX, #x" gives "stage", "fx," and "x": the comma stays. In "# a#b" the first word is
    // empty after its sign and the second does not start with one.
    const std::pair<ConnectionRoute, QStringList> cases[] = {
        { routeWithLabel("Lights #Stage #stage", "#FX, #x"), { "stage", "fx,", "x" } },
        { routeWithLabel("# a#b", ""), {} },
        { routeWithLabel("", ""), {} },
        { routeWithLabel("##x", ""), { "#x" } },
        { routeWithLabel("#one\n#two\t#three\u00a0#four", ""), { "one", "two", "three", "four" } },
        { routeWithLabel("#Été", "#été"), { QString::fromUtf8("été") } },
    };
    for (const auto &[route, tags] : cases)
        EXPECT_EQ(route.tags(), tags) << route.label.toStdString();
    ConnectionRoute bare = routeWithLabel("#solo", "#ignored");
    // Without a destination there is no memo to read, so only the label contributes.
    bare.destinations.clear();
    EXPECT_EQ(bare.tags(), QStringList({ "solo" }));
}

TEST(ConnectionRoute, NormalizedFractions)
{
    ConnectionRoute route;
    // No input has been received yet, which counts as 0.
    EXPECT_EQ(route.normalizedInputFraction(), 0);
    route.destinations.first().inMin = 127;
    route.destinations.first().inMax = 0;
    route.lastInputValue = 96;
    // The fraction is measured from the lower bound even when the range is reversed: 96 in 127 to
    // 0 gives 96/127, not 31/127.
    EXPECT_NEAR(route.normalizedInputFraction(), 96.0 / 127.0, 1e-12);
    route.lastInputValue = 500;
    EXPECT_EQ(route.normalizedInputFraction(), 1.0);
    route.destinations.first().inMin = 0;
    // Both bounds are now 0, and an empty range gives 0 instead of a division by zero, although
    // the last input is still 500.
    EXPECT_EQ(route.normalizedInputFraction(), 0);
    route.destinations.first().outMin = 10;
    route.destinations.first().outMax = 2;
    route.lastOutputValue = 4;
    // Same rule for the output: (4 - 2) / (10 - 2) = 0.25.
    EXPECT_NEAR(route.normalizedOutputFraction(), 0.25, 1e-12);
}

TEST(OSCTarget, ConstructionReadingAndTexts)
{
    OSCTarget target;
    target.index = -3;
    EXPECT_EQ(target.clamped().index, 1);
    // A name made of blanks counts as no name, so the title falls back to host and port.
    target.name = "   ";
    target.host = "127.0.0.1";
    target.port = 2337;
    EXPECT_EQ(target.displayTitle(), "127.0.0.1:2337");
    target.name = " Lights ";
    target.index = 2;
    EXPECT_EQ(target.displayTitle(), "Lights");
    EXPECT_EQ(target.numberedBadge(), QString::fromUtf8("2 ➛ Lights"));

    QJsonObject json = target.toJson();
    EXPECT_FALSE(json.contains("oscQueryPort"));
    // 0 is below the minimum that clamped() enforces, but reading keeps it as it is: clamping is a
    // separate step.
    json.insert("index", 0);
    json.insert("oscQueryPort", 5678);
    const auto read = OSCTarget::fromJson(json);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().index, 0);
    EXPECT_EQ(read.value().oscQueryPort, 5678);
    EXPECT_EQ(read.value().toJson().value("oscQueryPort"), 5678);
    // Each row spoils one key of a valid object. A null value in this table means that the key is
    // removed, not that null is written.
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, QJsonValue>> {
             { "isOnline", QJsonValue() }, { "port", 70000 }, { "port", -1 }, { "port", 8020.5 },
             { "port", "8020" }, { "index", 1.5 }, { "notes", QJsonValue() } }) {
        QJsonObject bad = json;
        if (value.isNull())
            bad.remove(key);
        else
            bad.insert(key, value);
        EXPECT_FALSE(OSCTarget::fromJson(bad).ok()) << key;
    }
    // JSON has a single number type, so 8020.0 is a valid port while 8020.5 above is not.
    json.insert("port", 8020.0);
    EXPECT_EQ(OSCTarget::fromJson(json).value().port, 8020);
}

TEST(ConnectionSnapshot, OverridesAreAnAlternatingArray)
{
    ConnectionSnapshot snapshot;
    snapshot.name = "Intro";
    snapshot.storedValues = { { "/midi/cc7/1", 64 }, { "C4", 127 } };
    QJsonObject json = snapshot.toJson();
    EXPECT_FALSE(json.contains("oscTriggerAddress"));
    // An empty set of overrides is still written, as an empty array, unlike the trigger address,
    // which is left out when unset.
    EXPECT_EQ(json.value("routeOverrides"), QJsonArray());
    EXPECT_EQ(ConnectionSnapshot::fromJson(json).value(), snapshot);

    const QUuid routeID = QUuid::createUuid();
    snapshot.routeOverrides.insert(routeID, RouteSnapshotOverride { false, {}, {} });
    snapshot.oscTriggerAddress = "/intro";
    json = snapshot.toJson();
    // Ids and override objects take turns in one flat array. Fields of an override that are not
    // set are left out, so only isEnabled appears.
    const QJsonArray expected { JsonValues::uuidText(routeID),
        QJsonObject { { "isEnabled", false } } };
    EXPECT_EQ(json.value("routeOverrides"), expected);
    EXPECT_EQ(ConnectionSnapshot::fromJson(json).value(), snapshot);

    // A repeated route id: the later pair wins.
    json.insert("routeOverrides",
        QJsonArray { routeID.toString(QUuid::WithoutBraces), QJsonObject { { "outMin", 1 } },
            JsonValues::uuidText(routeID), QJsonObject { { "outMax", 2 } } });
    const auto repeated = ConnectionSnapshot::fromJson(json);
    ASSERT_TRUE(repeated.ok());
    // The later pair replaces the earlier one as a whole: outMin from the first is gone, not
    // merged. The two ids are also written through different functions and must still be read as
    // the same key.
    EXPECT_EQ(
        repeated.value().routeOverrides.value(routeID), (RouteSnapshotOverride { {}, {}, 2.0 }));

    // In order: an id without its partner, a text that is no UUID, a number in place of the
    // override object, an object in place of the array, and null.
    const QJsonValue badOverrides[] = {
        QJsonArray { JsonValues::uuidText(routeID), QJsonObject {}, "x" },
        QJsonArray { "not-a-uuid", QJsonObject {} },
        QJsonArray { JsonValues::uuidText(routeID), 3 },
        QJsonObject {},
        QJsonValue(),
    };
    for (const QJsonValue &value : badOverrides) {
        QJsonObject bad = json;
        bad.insert("routeOverrides", value);
        EXPECT_FALSE(ConnectionSnapshot::fromJson(bad).ok());
    }
    QJsonObject badValue = json;
    badValue.insert("storedValues", QJsonObject { { "C4", "loud" } });
    EXPECT_FALSE(ConnectionSnapshot::fromJson(badValue).ok());
}
