/*
 * Pins the JSON that OSCQueryClient writes to describe this program over OSCQuery: the host
 * information, and the namespace tree built from a ConnectionDocument and a list of configuration
 * names. The first two tests compare the complete bytes, so key order and spacing count as well.
 * The other two search for fragments, which leaves the rest of the tree free to change.
 */
#include "model/ConnectionDocument.h"
#include "protocols/oscquery/OSCQueryClient.h"

#include <gtest/gtest.h>

namespace {

ConnectionSnapshot snapshot(const QString &name)
{
    ConnectionSnapshot preset;
    preset.name = name;
    return preset;
}

TEST(OSCQuerySelfDescription, HostInformation)
{
    // The port is the only input. It comes back as OSC_PORT, while the address stays on loopback.
    EXPECT_EQ(OSCQueryClient::exportHostInfoJSON(9170),
        QByteArray(
            R"({"EXTENSIONS":{"ACCESS":true,"DESCRIPTION":true,"RANGE":true,"VALUE":true},)"
            R"("NAME":"Wirloom","OSC_IP":"127.0.0.1","OSC_PORT":9170,"OSC_TRANSPORT":"UDP"})"));
}

TEST(OSCQuerySelfDescription, NamespaceWithPresetsAndConfigurations)
{
    ConnectionDocument document;
    document.name = "Show";
    document.oscInputEnabled = true;
    document.snapshots = { snapshot("A/B"), snapshot("Intro") };

    // Show stands at positions 1 and 3 of the list and Other at 2. Equal names share one JSON key
    // and the later position wins, hence config/3 for Show. A slash would split a path, so A/B
    // becomes A_B in the key and FULL_PATH but stays intact in the texts. The mute line uses the
    // delimiter j because its own text contains the sequence that ends a plain raw string.
    const QByteArray expected
        = R"({"ACCESS":0,"CONTENTS":{"wirloom":{"ACCESS":0,"CONTENTS":{)"
          R"("config":{"ACCESS":3,"CONTENTS":{)"
          R"("Other":{"ACCESS":2,"DESCRIPTION":"Load configuration Other",)"
          R"("FULL_PATH":"/wirloom/config/2","TYPE":"i"},)"
          R"("Show":{"ACCESS":2,"DESCRIPTION":"Load configuration Show",)"
          R"("FULL_PATH":"/wirloom/config/3","TYPE":"i"}},)"
          R"("DESCRIPTION":"Switch active configuration in setlist by name or 1-based index",)"
          R"("FULL_PATH":"/wirloom/config","TYPE":"s","VALUE":["Show"]},)"
          R"j("mute":{"ACCESS":3,"DESCRIPTION":"Pause/resume routing engine (1 = paused, 0 = active)",)j"
          R"("FULL_PATH":"/wirloom/mute","RANGE":[{"MAX":1,"MIN":0}],"TYPE":"i","VALUE":[0]},)"
          R"("preset":{"ACCESS":3,"CONTENTS":{)"
          R"("A_B":{"ACCESS":2,"DESCRIPTION":"Recall preset A/B",)"
          R"("FULL_PATH":"/wirloom/preset/A_B","RANGE":[{"MAX":1,"MIN":0}],"TYPE":"f"},)"
          R"("Intro":{"ACCESS":2,"DESCRIPTION":"Recall preset Intro",)"
          R"("FULL_PATH":"/wirloom/preset/Intro","RANGE":[{"MAX":1,"MIN":0}],"TYPE":"f"}},)"
          R"("DESCRIPTION":"Recall preset/snapshot by name or 1-based index",)"
          R"("FULL_PATH":"/wirloom/preset","TYPE":"s","VALUE":["A/B"]}},)"
          R"("FULL_PATH":"/wirloom"}},)"
          R"("DESCRIPTION":"Wirloom MIDI & OSC Routing Engine","FULL_PATH":"/"})";
    EXPECT_EQ(OSCQueryClient::exportNamespaceJSON(document, { "Show", "Other", "Show" }), expected);
}

TEST(OSCQuerySelfDescription, NamespaceWithoutPresetsWhilePaused)
{
    ConnectionDocument document;
    document.name = "Vide";
    // Disabled input is published as mute 1, the reverse of the flag.
    document.oscInputEnabled = false;

    const QByteArray json = OSCQueryClient::exportNamespaceJSON(document, {});

    // Without presets the node stays, with an empty CONTENTS object, and its value falls back to
    // Default Mapping.
    EXPECT_TRUE(json.contains(R"("preset":{"ACCESS":3,"CONTENTS":{},)")) << json.toStdString();
    EXPECT_TRUE(
        json.contains(R"("FULL_PATH":"/wirloom/preset","TYPE":"s","VALUE":["Default Mapping"]})"));
    EXPECT_TRUE(json.contains(R"("config":{"ACCESS":3,"CONTENTS":{},)"));
    EXPECT_TRUE(json.contains(R"("VALUE":["Vide"])"));
    EXPECT_TRUE(json.contains(R"("TYPE":"i","VALUE":[1]})"));
    // JSON also permits an escaped slash, but paths must be written with plain ones.
    EXPECT_FALSE(json.contains("\\/"));
}

TEST(OSCQuerySelfDescription, ActivePresetAndTextsBeyondASCII)
{
    ConnectionDocument document;
    document.snapshots = { snapshot("Intro"), snapshot("Été") };
    // The second snapshot is made active, so that reporting the first one regardless would fail.
    document.activeSnapshotID = document.snapshots[1].id;

    const QByteArray json = OSCQueryClient::exportNamespaceJSON(document, { "Créa" });

    EXPECT_TRUE(json.contains(R"("FULL_PATH":"/wirloom/preset","TYPE":"s","VALUE":["Été"]})"));
    EXPECT_TRUE(json.contains(R"("Créa":{"ACCESS":2,"DESCRIPTION":"Load configuration Créa")"));
}

} // namespace
