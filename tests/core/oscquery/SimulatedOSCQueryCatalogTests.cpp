/*
 * Checks the built-in catalog of simulated OSCQuery servers: their identities, ports and row
 * counts, the link between type tag and numeric range, the row order, and the language of the
 * descriptions. The catalog functions are called afresh in each test, and the language test relies
 * on this to see the texts change. Many checks address rows by index, so inserting or moving a
 * catalog row means updating them.
 */
#include "../model/LanguageScope.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

#include <gtest/gtest.h>

namespace {

// What is expected of one server. The two ports are separate fields because they may differ, as
// with 2338 and 2337, or coincide, as with 5000.
struct ServerShape {
    const char *id;
    const char *name;
    quint16 httpPort;
    quint16 oscPort;
    qsizetype parameterCount;
};

TEST(SimulatedOSCQueryCatalog, FiveServersWithTheirIdentitiesPortsAndCounts)
{
    const ServerShape expected[] = {
        { "sim|Kinevo", "Kinevo", 2338, 2337, 25 },
        { "sim|Millumin", "Millumin", 5000, 5000, 21 },
        { "sim|Wirloom", "Wirloom", 9840, 9040, 24 },
        { "sim|Lidar", "Lidar", 1235, 1234, 4 },
        { "sim|Sonnivar", "Sonnivar", 17910, 9110, 3 },
    };
    const QList<OSCQueryServer> servers = SimulatedOSCQueryCatalog::defaultServers();
    // This must stop the test on failure, because the loop uses the same index for the table of
    // five and a longer list would read past its end.
    ASSERT_EQ(servers.size(), 5);
    qsizetype total = 0;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const OSCQueryServer &server = servers[i];
        EXPECT_EQ(server.id, expected[i].id);
        EXPECT_EQ(server.name, expected[i].name);
        EXPECT_EQ(server.httpHost, "127.0.0.1");
        EXPECT_EQ(server.oscHost, "127.0.0.1");
        EXPECT_EQ(server.httpPort, expected[i].httpPort);
        EXPECT_EQ(server.oscPort, expected[i].oscPort);
        EXPECT_EQ(server.parameters.size(), expected[i].parameterCount) << expected[i].name;
        EXPECT_TRUE(server.isSimulated);
        EXPECT_FALSE(server.error.has_value());
        total += server.parameters.size();
    }
    // 25 + 21 + 24 + 4 + 3 = 77.
    EXPECT_EQ(total, 77);
}

TEST(SimulatedOSCQueryCatalog, RowsWithoutNumbersHaveNoRangeOrValue)
{
    for (const OSCQueryServer &server : SimulatedOSCQueryCatalog::defaultServers()) {
        for (const OSCQueryParameter &parameter : server.parameters) {
            // An empty type tag or s means there is no number to show. Minimum, maximum and
            // current value are then all absent, and for every other tag all three must be
            // present.
            const bool numeric = !parameter.typeTag.isEmpty() && parameter.typeTag != u"s";
            EXPECT_EQ(parameter.min.has_value(), numeric) << parameter.path.toStdString();
            EXPECT_EQ(parameter.max.has_value(), numeric) << parameter.path.toStdString();
            EXPECT_EQ(parameter.currentValue.has_value(), numeric) << parameter.path.toStdString();
        }
    }
    const OSCQueryServer wirloom = SimulatedOSCQueryCatalog::wirloomInternalServer();
    // Row 5 is a text row: it has a type tag, yet falls on the side without numbers.
    EXPECT_EQ(wirloom.parameters[5].path, "/wirloom/beat/algorithm");
    EXPECT_EQ(wirloom.parameters[5].typeTag, "s");
}

TEST(SimulatedOSCQueryCatalog, RowsKeepTableOrderAndValues)
{
    const OSCQueryServer millumin = SimulatedOSCQueryCatalog::milluminServer();
    EXPECT_EQ(millumin.parameters.first().path, "/layer:Kinevo/position3D");
    EXPECT_EQ(millumin.parameters.last().path, "/action/stopColumn");
    // The accent in the layer name must survive in the path.
    EXPECT_EQ(millumin.parameters[7].path, "/layer:vidéo/opacity");

    const OSCQueryParameter detection = SimulatedOSCQueryCatalog::kinevoServer().parameters[13];
    EXPECT_EQ(detection.path, "/layer/current/detectionDistance");
    // Comparing an optional with a number fails when the optional is empty, so these lines check
    // presence too. Exact equality works because the same literals are expected unchanged.
    EXPECT_EQ(detection.min, 0.03);
    EXPECT_EQ(detection.max, 0.3);
    EXPECT_EQ(detection.currentValue, 0.12);

    const OSCQueryParameter bpm = SimulatedOSCQueryCatalog::wirloomInternalServer().parameters[4];
    EXPECT_EQ(bpm.path, "/wirloom/beat/bpm");
    EXPECT_EQ(bpm.min, 45.0);
    EXPECT_EQ(bpm.max, 220.0);
    EXPECT_EQ(bpm.currentValue, 120.0);

    const OSCQueryParameter gain = SimulatedOSCQueryCatalog::sonnivarServer().parameters.last();
    EXPECT_EQ(gain.path, "/sonnivar/gain");
    EXPECT_EQ(gain.max, 1.5);
    EXPECT_EQ(SimulatedOSCQueryCatalog::lidarServer().parameters[2].path, "/threshold");
}

TEST(SimulatedOSCQueryCatalog, DescriptionsFollowTheLanguageAtBuildTime)
{
    // Builds the server on each call, so the description is taken in the language in force at that
    // moment. The row is returned by value because the server it lives in ends with the call.
    const auto toolSize = [] {
        const OSCQueryServer kinevo = SimulatedOSCQueryCatalog::kinevoServer();
        const auto found = std::find_if(kinevo.parameters.begin(), kinevo.parameters.end(),
            [](const OSCQueryParameter &p) { return p.path == u"/setCurrentToolSize"; });
        return *found;
    };
    {
        // The inner block ends the English scope before the French one begins, so the two never
        // overlap.
        const LanguageScope english(AppLanguage::en);
        const OSCQueryParameter parameter = toolSize();
        EXPECT_EQ(parameter.description, "Active force tool size");
        EXPECT_EQ(parameter.min, 0.0);
        EXPECT_EQ(parameter.max, 10.0);
        EXPECT_EQ(parameter.currentValue, 2.5);
        EXPECT_EQ(
            SimulatedOSCQueryCatalog::sonnivarServer().parameters[1].description, "Pause audio");
        EXPECT_EQ(SimulatedOSCQueryCatalog::wirloomInternalServer().parameters[0].description,
            "Toggle Minimalist Energy-Saver Mode (⌥⇥)");
    }
    const LanguageScope french(AppLanguage::fr);
    EXPECT_EQ(toolSize().description, "Taille de l'outil de force actif");
    // This text is the same in both languages, so it must not change with the switch.
    EXPECT_EQ(SimulatedOSCQueryCatalog::sonnivarServer().parameters[1].description, "Pause audio");
}

} // namespace
