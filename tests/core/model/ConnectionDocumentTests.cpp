/*
 * Checks how a connection document moves between JSON text and memory, and how the parsed value is
 * then searched and compared. Several tests start from one fixture file, which is parsed, written
 * back, or damaged one field at a time to see the parser refuse it. Missing top-level keys take
 * defaults, while target, snapshot and destination records are strict. Document reads and writes
 * give a result whose ok() has to be asked before value() or error() is used.
 */
#include "LanguageScope.h"
#include "model/ConfigurationSlot.h"
#include "model/ConnectionDocument.h"
#include "model/ConnectionExchange.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

namespace {
// The directory macro has to be a string literal, since it is joined to "/model/" at compile time.
// EXPECT is used because ASSERT cannot appear in a function that returns a value; a file that does
// not open gives an empty array.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(WIRLOOM_FIXTURES_DIR "/model/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// On a parse failure this records the parser's message and returns a default document, whose empty
// target list then stops HandWrittenFixtureReads at its first ASSERT.
ConnectionDocument fixtureDocument()
{
    const auto document = ConnectionDocument::fromJsonText(fixture("handwritten.wirloom"));
    EXPECT_TRUE(document.ok()) << (document.ok() ? "" : document.error().english.toStdString());
    return document.ok() ? document.value() : ConnectionDocument {};
}
} // namespace

TEST(ConnectionDocument, HandWrittenFixtureReads)
{
    const ConnectionDocument document = fixtureDocument();
    EXPECT_EQ(document.version, 3);
    EXPECT_EQ(document.oscInputPort, 9000);
    EXPECT_FALSE(document.oscInputEnabled);
    ASSERT_EQ(document.targets.size(), 1);
    EXPECT_FALSE(document.targets.first().oscQueryPort);
    ASSERT_EQ(document.routes.size(), 2);
    const ConnectionRoute &master = document.routes.first();
    EXPECT_EQ(master.id, QUuid("{A1B2C3D4-E5F6-4A5B-8C7D-9E0F1A2B3C4D}"));
    EXPECT_FALSE(master.isSolo);
    EXPECT_FALSE(master.lastInputValue);
    EXPECT_EQ(master.sendRateHz, SendFrequencyHz::hz120);
    EXPECT_EQ(master.source.oscEquivalentPath(), "/midi/cc7/1");
    EXPECT_EQ(master.tags(), QStringList({ "stage", "fx" }));
    EXPECT_EQ(document.target(master.primaryDestination().targetID)->name, "Resolume");
    EXPECT_EQ(document.routes.at(1).destinations.size(), 1);
    ASSERT_TRUE(document.activeSnapshot());
    EXPECT_EQ(document.activeSnapshot()->routeOverrides.value(master.id).isEnabled, false);
    EXPECT_FALSE(document.activeSnapshot()->oscTriggerAddress);
    EXPECT_EQ(document.deviceAliases.value("nanoKONTROL2 SLIDER/KNOB"), "Desk");
    EXPECT_FALSE(document.inputConfig.enableAudio);
    EXPECT_EQ(document.inputConfig.beatAlgorithm, BeatDetectionAlgorithm::neuralEnginePLL);
    EXPECT_EQ(document.inputConfig.audioGain, 1.8);
}

TEST(ConnectionDocument, FixtureWritesBackNormalised)
{
    ConnectionDocument document = fixtureDocument();
    // Gives the writer a live value to drop; without it, the search for lastOutputValue below
    // could pass merely because nothing was set.
    document.routes.first().lastOutputValue = 0.7;
    const auto text = document.toJsonText();
    ASSERT_TRUE(text.ok());
    const QString written = QString::fromUtf8(text.value());

    // Identifiers in upper case only, "/" unescaped, no null, no unknown key, no live value.
    const QRegularExpression uuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-"
                                  "[0-9a-fA-F]{12}");
    // The pattern accepts both cases, so a lower-case identifier is found and fails the toUpper
    // comparison instead of being skipped.
    auto matches = uuid.globalMatch(written);
    int ids = 0;
    while (matches.hasNext()) {
        const QString id = matches.next().captured();
        EXPECT_EQ(id, id.toUpper());
        ++ids;
    }
    // Target, route, destination, preset, active preset, destination target, override key,
    // and the id and destination id generated for the second route.
    EXPECT_EQ(ids, 9);
    EXPECT_TRUE(written.contains("\"/composition/master\""));
    // The search covers the whole text, values included, so a name or label kept from the fixture
    // must not contain these words either. The last entry is a backslash and a slash, the escaped
    // form.
    for (const char *absent : { "null", "comment", "colour", "extra", "unknown", "lastInputValue",
             "lastOutputValue", "lastTriggeredAt", "oscQueryPort", "oscTriggerAddress", "\\/" })
        EXPECT_FALSE(written.contains(absent)) << absent;

    // Keys come sorted in the text itself.
    QStringList topKeys;
    // Qt's indented output uses four spaces a level, so exactly four before the quote picks the
    // outermost keys; a nested key has eight or more. MultilineOption makes ^ match at the start
    // of each line.
    const QRegularExpression topKey("^    \"(\\w+)\":", QRegularExpression::MultilineOption);
    auto keys = topKey.globalMatch(written);
    while (keys.hasNext())
        topKeys.append(keys.next().captured(1));
    QStringList sorted = topKeys;
    sorted.sort();
    EXPECT_EQ(topKeys, sorted);
    // The ten include activeSnapshotID, which is left out when unset, so the count depends on the
    // fixture having an active snapshot.
    EXPECT_EQ(topKeys.size(), 10);

    const auto reread = ConnectionDocument::fromJsonText(text.value());
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread.value(), document.strippedOfTelemetry());
    EXPECT_EQ(reread.value().toJsonText().value(), text.value());
}

TEST(ConnectionDocument, EmptyObjectIsTheEmptyDocument)
{
    LanguageScope english(AppLanguage::en);
    const auto document = ConnectionDocument::fromJsonText("{}");
    ASSERT_TRUE(document.ok());
    const ConnectionDocument &d = document.value();
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.name, "Untitled");
    EXPECT_EQ(d.oscInputPort, 8020);
    EXPECT_TRUE(d.oscInputEnabled);
    EXPECT_TRUE(d.targets.isEmpty());
    EXPECT_TRUE(d.routes.isEmpty());
    EXPECT_TRUE(d.snapshots.isEmpty());
    EXPECT_FALSE(d.activeSnapshotID);
    EXPECT_TRUE(d.deviceAliases.isEmpty());
    EXPECT_EQ(d.inputConfig, InputSourcesConfiguration {});
    EXPECT_EQ(d, ConnectionDocument {});
    // The same text now gives another name, so the default name is looked up during the parse, in
    // the language current at that moment.
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(ConnectionDocument::fromJsonText("{}").value().name, "Sans titre");
    EXPECT_EQ(ConnectionDocument::fromJsonText(R"({"name":""})").value().name, "");

    const QJsonObject written = d.toJson().value();
    EXPECT_FALSE(written.contains("activeSnapshotID"));
    EXPECT_EQ(written.value("deviceAliases"), QJsonObject());
    EXPECT_EQ(written.value("routes"), QJsonArray());
    EXPECT_EQ(written.value("inputConfig").toObject().size(), 14);
}

TEST(ConnectionDocument, ReadingFailures)
{
    // Ports end at 65535, so 70000 fails, and 8020.5 fails because it is not whole. Identifiers
    // need their hyphens and take no braces. 1e400 and -1e999 lie beyond the largest double, about
    // 1.8e308.
    const char *cases[] = {
        R"({"oscInputPort":70000})",
        R"({"oscInputPort":-1})",
        R"({"oscInputPort":8020.5})",
        R"({"version":"1"})",
        R"({"name":null,"routes":[{"source":{"kind":"osc"}},{"label":"no source"}]})",
        R"({"routes":{}})",
        R"({"targets":[{"id":"0c9e6f1a-3b6e-4c8e-9a43-6a1c1f0e2b7d"}]})",
        R"({"snapshots":[{"id":"0c9e6f1a-3b6e-4c8e-9a43-6a1c1f0e2b7d","name":"x","storedValues":{},"sendValuesOnRecall":true}]})",
        R"({"activeSnapshotID":"{0c9e6f1a-3b6e-4c8e-9a43-6a1c1f0e2b7d}"})",
        R"({"activeSnapshotID":"0c9e6f1a3b6e4c8e9a436a1c1f0e2b7d"})",
        R"({"deviceAliases":{"a":1}})",
        R"({"inputConfig":{"beatAlgorithm":"neural"}})",
        R"({"inputConfig":{"audioGain":1e400}})",
        R"({"routes":[{"source":{"kind":"osc","audioFreqMin":-1e999}}]})",
        R"([])",
        R"({"name":"unterminated)",
    };
    for (const char *json : cases)
        EXPECT_FALSE(ConnectionDocument::fromJsonText(json).ok()) << json;
    // Picks the fifth case by position, so entries added before it shift this index. Its null name
    // is accepted and routes[0] has a source, so the first fault is in routes[1], and the message
    // carries that path.
    const auto error = ConnectionDocument::fromJsonText(cases[4]);
    EXPECT_EQ(error.error().english, "routes[1].source: missing key");
    // null counts as a missing key and gives the default port; 60.0 passes as an integer because
    // it has no fractional part.
    EXPECT_EQ(ConnectionDocument::fromJsonText(R"({"oscInputPort":null,"version":60.0})")
                  .value()
                  .oscInputPort,
        8020);
}

// Each round breaks one field in the first record of a list inside an otherwise valid document, so
// a refusal points to that field.
TEST(ConnectionDocument, StrictRecordsRejectEachFault)
{
    const ConnectionDocument document = fixtureDocument();
    const QJsonObject good = document.toJson().value();
    // One fault to apply: an Undefined value removes the key, and any other value replaces what
    // the record holds.
    struct Fault {
        const char *list;
        const char *key;
        QJsonValue value;
    };
    const Fault faults[] = {
        { "targets", "host", QJsonValue(QJsonValue::Undefined) },
        { "targets", "host", 5 },
        { "targets", "isOnline", "true" },
        { "snapshots", "sendValuesOnRecall", QJsonValue(QJsonValue::Undefined) },
        { "snapshots", "name", QJsonArray() },
        { "snapshots", "storedValues", QJsonArray() },
    };
    for (const auto &fault : faults) {
        QJsonObject doc = good;
        QJsonArray list = doc.value(fault.list).toArray();
        QJsonObject record = list.first().toObject();
        if (fault.value.isUndefined())
            record.remove(fault.key);
        else
            record.insert(fault.key, fault.value);
        // toArray and toObject return copies, so the changed record must go back into its list and
        // the list into the document; otherwise the parser would see the intact original.
        list.replace(0, record);
        doc.insert(fault.list, list);
        EXPECT_FALSE(ConnectionDocument::fromJson(doc).ok()) << fault.list << "." << fault.key;
    }
    // Near spellings such as "osc-message" are refused, and the text "0" is not read as a number.
    // targetID is tested malformed but not removed, because a destination without a target is
    // valid.
    const std::pair<const char *, QJsonValue> destinationFaults[] = {
        { "memo", QJsonValue(QJsonValue::Undefined) },
        { "fixedArguments", QJsonValue(QJsonValue::Undefined) },
        { "cap", QJsonValue(QJsonValue::Undefined) },
        { "cap", 1 },
        { "curve", "S_curve" },
        { "actionKind", "osc-message" },
        { "outputType", "float" },
        { "targetID", "0c9e6f1a" },
        { "fixedArguments", QJsonArray { 1 } },
        { "inMin", "0" },
    };
    for (const auto &[key, value] : destinationFaults) {
        QJsonObject doc = good;
        QJsonArray routes = doc.value("routes").toArray();
        QJsonObject route = routes.first().toObject();
        QJsonArray destinations = route.value("destinations").toArray();
        QJsonObject destination = destinations.first().toObject();
        if (value.isUndefined())
            destination.remove(key);
        else
            destination.insert(key, value);
        // The same copies exist at more levels here, so the parts are put back from the inside
        // out.
        destinations.replace(0, destination);
        route.insert("destinations", destinations);
        routes.replace(0, route);
        doc.insert("routes", routes);
        EXPECT_FALSE(ConnectionDocument::fromJson(doc).ok()) << "destination." << key;
    }
}

// An unset target leaves its key out of the object instead of writing null; the twelve other keys
// are still written, because the reader refuses a destination lacking memo, cap or fixedArguments.
TEST(ConnectionDocument, DestinationWithoutTargetRoundTrips)
{
    ConnectionDestination destination;
    const QJsonObject json = destination.toJson();
    EXPECT_FALSE(json.contains("targetID"));
    EXPECT_EQ(json.size(), 12);
    EXPECT_EQ(ConnectionDestination::fromJson(json).value(), destination);
}

// JSON has no form for NaN or infinity, and Qt's writer would put null in their place and lose the
// value. Writing has to fail instead, also when the document sits inside a slot.
TEST(ConnectionDocument, NonFiniteNumbersAreRefusedOnWrite)
{
    const double values[] = { std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (const double value : values) {
        ConnectionDocument document;
        document.routes.append(ConnectionRoute {});
        document.routes.first().destinations.first().outMax = value;
        const auto written = document.toJsonText();
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().english,
            "routes[0].destinations[0].outMax: a number that is not finite cannot be written");
        ConnectionDocument settings;
        settings.inputConfig.audioGain = value;
        EXPECT_FALSE(settings.toJson().ok());
        ConfigurationSlot slot;
        slot.document = settings;
        EXPECT_FALSE(slot.toJson().ok());
    }
}

// No identifier means the first entry, but an identifier that matches nothing gives no result and
// does not fall back to the first.
TEST(ConnectionDocument, Lookups)
{
    ConnectionDocument document;
    EXPECT_FALSE(document.target(std::nullopt));
    EXPECT_FALSE(document.activeSnapshot());
    document.targets = { OSCTarget {}, OSCTarget {} };
    document.snapshots = { ConnectionSnapshot {}, ConnectionSnapshot {} };
    EXPECT_EQ(document.target(std::nullopt), document.targets.first());
    EXPECT_EQ(document.target(document.targets.at(1).id), document.targets.at(1));
    EXPECT_FALSE(document.target(QUuid::createUuid()));
    EXPECT_EQ(document.activeSnapshot(), document.snapshots.first());
    document.activeSnapshotID = document.snapshots.at(1).id;
    EXPECT_EQ(document.activeSnapshot(), document.snapshots.at(1));
    document.activeSnapshotID = QUuid::createUuid();
    EXPECT_FALSE(document.activeSnapshot());
}

// Ordinary equality counts the live route values, while isStructurallyEqual ignores them.
TEST(ConnectionDocument, StructuralEquality)
{
    ConnectionDocument document;
    document.routes.append(ConnectionRoute {});
    document.targets.append(OSCTarget {});
    ConnectionDocument live = document;
    live.routes.first().lastOutputValue = 0.3;
    live.routes.first().lastTriggeredAt = QDateTime::currentDateTimeUtc();
    EXPECT_NE(live, document);
    EXPECT_TRUE(live.isStructurallyEqual(document));
    EXPECT_EQ(live.strippedOfTelemetry(), document);
    // isOnline is not among the ignored live values, so a target going online counts as a
    // structural change.
    ConnectionDocument online = document;
    online.targets.first().isOnline = true;
    EXPECT_FALSE(online.isStructurallyEqual(document));
    ConnectionDocument relabelled = live;
    relabelled.routes.first().label = QStringLiteral("renamed");
    EXPECT_FALSE(relabelled.isStructurallyEqual(document));
    // Both directions are checked, because a comparison that walked just the left-hand routes
    // would find the pair equal from one side.
    ConnectionDocument longer = document;
    longer.routes.append(ConnectionRoute {});
    EXPECT_FALSE(longer.isStructurallyEqual(document));
    EXPECT_FALSE(document.isStructurallyEqual(longer));
}

TEST(ConnectionDocument, InputSettingsReading)
{
    const auto audioOff
        = InputSourcesConfiguration::fromJson(QJsonObject { { "enableAudio", false } });
    InputSourcesConfiguration expected;
    expected.enableAudio = false;
    EXPECT_EQ(audioOff.value(), expected);
    EXPECT_EQ(
        InputSourcesConfiguration::fromJson(QJsonObject {}).value(), InputSourcesConfiguration {});
    InputSourcesConfiguration tuned;
    // The negative gain comes back as -4, so reading does not limit its range.
    tuned.audioGain = -4;
    tuned.beatAlgorithm = BeatDetectionAlgorithm::spectralFlux;
    tuned.audioDeviceID = "jack:capture";
    EXPECT_EQ(InputSourcesConfiguration::fromJson(tuned.toJson()).value(), tuned);
}

// filePath is optional and left out when unset; id, title and document must be present.
TEST(ConfigurationSlot, JsonIsStrict)
{
    ConfigurationSlot slot;
    slot.title = "Acte 1";
    const QJsonObject json = slot.toJson().value();
    EXPECT_FALSE(json.contains("filePath"));
    EXPECT_EQ(ConfigurationSlot::fromJson(json).value(), slot);
    slot.filePath = "/shows/acte1.wirloom";
    EXPECT_EQ(ConfigurationSlot::fromJson(slot.toJson().value()).value(), slot);
    for (const char *key : { "id", "title", "document" }) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_FALSE(ConfigurationSlot::fromJson(missing).ok()) << key;
    }
}

TEST(ConnectionExchange, DirectionTexts)
{
    EXPECT_EQ(fromRawValue<ConnectionExchange::Direction>("OSC OUT"),
        ConnectionExchange::Direction::outgoingOSC);
    EXPECT_FALSE(fromRawValue<ConnectionExchange::Direction>("osc out"));
    EXPECT_EQ(vocabularyToJson(ConnectionExchange::Direction::presetRecall), QJsonValue("PRESET"));
    ConnectionExchange a;
    // b starts as a copy, so matchedRouteID alone makes the two differ below.
    ConnectionExchange b = a;
    EXPECT_EQ(a, b);
    b.matchedRouteID = QUuid::createUuid();
    EXPECT_NE(a, b);
}
