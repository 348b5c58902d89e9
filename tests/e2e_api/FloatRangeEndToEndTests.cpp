// Finite input never leaves as a non-finite float: a mapped value beyond the 32-bit float range
// is held at the largest float of its sign, in every float shape, whether the value came as OSC
// or through the HTTP trigger.
#include "APITestSupport.h"

#include <cmath>
#include <limits>

using namespace e2e;

namespace {
constexpr double largestFloat = std::numeric_limits<float>::max();

// A route on `source` sending `shape` to the sink's `source` + "/out", mapping 0…1 to the range.
ConnectionRoute floatRoute(const OSCTarget &sink, const QString &source, OutputValueType shape,
    double outMin, double outMax)
{
    ConnectionRoute route;
    route.source = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, source);
    ConnectionDestination destination;
    destination.targetID = sink.id;
    destination.address = source + QStringLiteral("/out");
    destination.outputType = shape;
    destination.inMax = 1;
    destination.outMin = outMin;
    destination.outMax = outMax;
    route.destinations = { destination };
    route.sendRateHz = SendFrequencyHz::hz240;
    return route;
}
} // namespace

TEST(FloatRangeEndToEnd, OverflowingValuesAreHeldAtTheLargestFloatInEveryShape)
{
    if (const QString missing = missingProgram({ "curl", "oscsend", "oscdump" });
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    OSCDump dump;
    ConnectionDocument show = showDocument("Ranges", freeUdpPort(), dump.port(), {});
    const OSCTarget sink = show.targets.first();
    // Vectors map their input held to 0…1, so their output range itself reaches past a float.
    show.routes = { floatRoute(sink, "/f", OutputValueType::float_, 0, 10),
        floatRoute(sink, "/ff", OutputValueType::vec2f, -1e39, 1e39),
        floatRoute(sink, "/fff", OutputValueType::vec3f, -1e39, 1e39) };
    RunningWirloom wirloom;
    ASSERT_TRUE(startOn(wirloom, { show })) << "Wirloom did not report its ports";

    const struct {
        const char *route;
        const char *way;
        double input;
        int components;
        double expected;
    } cases[] = {
        { "/f", "OSC", 3e38, 1, largestFloat },
        { "/f", "trigger", 1e300, 1, largestFloat },
        { "/f", "trigger", -1e300, 1, -largestFloat },
        { "/ff", "OSC", 3e38, 2, largestFloat },
        { "/ff", "trigger", 1e300, 2, largestFloat },
        { "/ff", "trigger", -1e300, 2, -largestFloat },
        { "/fff", "OSC", 3e38, 3, largestFloat },
        { "/fff", "trigger", 1e300, 3, largestFloat },
        { "/fff", "trigger", -1e300, 3, -largestFloat },
    };
    for (const auto &c : cases) {
        const QString route = QString::fromLatin1(c.route);
        const QString output = route + QStringLiteral("/out");
        const qsizetype before = dump.lines(output).size();
        if (QLatin1String(c.way) == QLatin1String("OSC")) {
            oscsend(wirloom.routingPort, { route, "f", QString::number(c.input) });
        } else {
            const QByteArray body = QStringLiteral(R"({"route":"%1","value":%2})")
                                        .arg(route, QString::number(c.input, 'g', 17))
                                        .toUtf8();
            ASSERT_EQ(curl(wirloom.httpPort, "POST", "/v1/trigger", body).status, 200);
        }
        const QString name = route + QLatin1Char(' ') + QLatin1String(c.way) + QLatin1Char(' ')
            + QString::number(c.input);
        ASSERT_TRUE(waitUntil([&] { return dump.lines(output).size() > before; }))
            << name.toStdString();
        const OSCDump::Line line = dump.lines(output).last();
        EXPECT_EQ(line.types, QString(c.components, QLatin1Char('f'))) << name.toStdString();
        ASSERT_EQ(line.values.size(), c.components) << name.toStdString();
        for (const double value : line.values) {
            EXPECT_TRUE(std::isfinite(value)) << name.toStdString();
            EXPECT_DOUBLE_EQ(value, c.expected) << name.toStdString();
        }
    }
    EXPECT_TRUE(wirloom.stop());
}
