// Learn mode in the running program under a real X server, with the audio and beat modules on and
// their engine listening to the JACK server's silent input: Ctrl+K opens the palette and starts
// learning, the analysis of the silence captures nothing, an OSC fader moved on the routing port
// is captured, and the palette's bind gives a route that listens to that fader.
#include "../e2e_x11/ProgramUnderX11.h"
#include "protocols/osc/OSCCodec.h"

#include <QJsonArray>
#include <QUdpSocket>

namespace {
using e2e::curl;

class LearnUnderX11 : public ProgramUnderX11 {
protected:
    void SetUp() override
    {
        ProgramUnderX11::SetUp();
        if (IsSkipped())
            return;
        if (const QString missing = ::missingProgram({ "jack_lsp" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        if (jackPorts().isEmpty())
            GTEST_SKIP() << "no JACK server is answering (scripts/test-services.sh start)";
    }

    // With the JACK server the tests share: the program's audio engine runs.
    bool startWithAudio(const ConnectionDocument &document)
    {
        return startWith(
            { wirloom.writeFile(document.name + ".wirloom", document.toJsonText().value()) },
            display->environment());
    }
    QJsonObject get(const QString &path) { return curl(wirloom.httpPort, "GET", path).json(); }
    QJsonArray routes() { return get(QStringLiteral("/v1/routes")).value("routes").toArray(); }
    std::optional<QJsonObject> routeFrom(const QString &sourcePath)
    {
        for (const QJsonValue &route : routes()) {
            if (route.toObject().value("sourcePath").toString() == sourcePath)
                return route.toObject();
        }
        return std::nullopt;
    }
    void sendFader(float value)
    {
        m_sender.writeDatagram(
            OSCCodec::encode({ QStringLiteral("/fader"), { OSCCodec::Value(value) } }),
            QHostAddress::LocalHost, wirloom.routingPort);
        runEventLoopFor(50);
    }

private:
    QUdpSocket m_sender;
};
} // namespace

TEST_F(LearnUnderX11, AMovedOSCFaderIsCapturedWithTheAudioModulesOn)
{
    const ConnectionDocument document = e2e::showDocument(QStringLiteral("Learn"), 0, 0, { "/in" });
    ASSERT_TRUE(document.inputConfig.enableAudio && document.inputConfig.enableBeatDetector);
    const QStringList portsBefore = jackPorts();
    ASSERT_TRUE(startWithAudio(document));
    const auto listens = [&] {
        for (const QString &port : jackPorts()) {
            if (port.startsWith(QStringLiteral("Wirloom")) && !portsBefore.contains(port))
                return true;
        }
        return false;
    };
    if (!waitUntil(listens, 20000))
        GTEST_SKIP() << "the program's audio engine never joined the JACK server";

    keys("ctrl+k");
    ASSERT_TRUE(waitUntil(
        [&] { return display->visibleWindow(QStringLiteral("OSCQuery & Learn")).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return get("/v1/state").value("isLearning").toBool(); }));
    // A while of silence analysed, beats and descriptors included, before anything moves.
    runEventLoopFor(1500);

    // The fader rises from 0.1 to 0.4 and rests there, 20 messages a second.
    for (const float value : { 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f })
        sendFader(value);
    for (int repeat = 0; repeat < 10; ++repeat)
        sendFader(0.4f);

    // Typed into the palette's search, Return binds its first row to what learn captured.
    const qsizetype before = routes().size();
    ASSERT_TRUE(display->xdotool({ "type", "--delay", "30", "level" }));
    keys("Return");
    ASSERT_TRUE(waitUntil([&] { return routes().size() == before + 1; }));
    const std::optional<QJsonObject> learned = routeFrom(QStringLiteral("/fader"));
    ASSERT_TRUE(learned) << "the bound route listens to " << [&] {
        QStringList sources;
        for (const QJsonValue &route : routes())
            sources.append(route.toObject().value("sourcePath").toString());
        return sources.join(' ').toStdString();
    }();
    EXPECT_EQ(learned->value("sourceKind").toString(), QStringLiteral("osc"));
    EXPECT_FALSE(get("/v1/state").value("isLearning").toBool()) << "a bind ends learn mode";

    // The route plays the fader where it rests.
    for (int repeat = 0; repeat < 5; ++repeat)
        sendFader(0.4f);
    EXPECT_TRUE(waitUntil([&] {
        const QJsonValue input
            = routeFrom(QStringLiteral("/fader")).value_or(QJsonObject()).value("lastInput");
        return input.isDouble() && std::abs(input.toDouble() - 0.4) < 1e-6;
    }));
}
