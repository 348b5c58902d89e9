// Learn mode with the audio and beat modules on, their engine analysing a silent JACK input
// (the dummy driver's), and an OSC fader sent as datagrams to the routing port: the analysis of
// the silence never takes the capture, the fader does, and the banner follows the fader's value.
#include "../controller/ControllerTestSupport.h"
#include "shell/LearnBannerContent.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
std::optional<QString> jackMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty())
        return QStringLiteral("jack_lsp is not installed");
    QProcess probe;
    probe.start(QStringLiteral("jack_lsp"), {});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        return QStringLiteral("no JACK server is answering (start it with "
                              "scripts/test-services.sh start)");
    return std::nullopt;
}

QString capturedAddress(const ConnectionController &controller)
{
    const auto source = controller.lastLearnedSource();
    return source ? source->oscAddress : QString();
}
} // namespace

TEST(LearnWithTheAudioModulesOn, TheSilenceNeverCapturesAndAMovedFaderDoes)
{
    if (const auto missing = jackMissing())
        GTEST_SKIP() << missing->toStdString();
    EnglishInterface english;
    ConnectionController controller(servicesOnPrivatePorts());
    // On before the engine has even joined JACK: the first values of every analysis channel come
    // while learning.
    controller.setLearning(true);
    ASSERT_TRUE(controller.hasRoutingOSCServer());
    const InputSourcesConfiguration input = controller.document().inputConfig;
    ASSERT_TRUE(input.enableAudio && input.enableBeatDetector && input.enableNeuralAudio);
    AudioInputEngine &audio = controller.audioInputEngine();
    if (!waitUntil([&] { return audio.isRunning() || audio.captureError(); }) || !audio.isRunning())
        GTEST_SKIP() << "the audio engine did not start on JACK: "
                     << audio.captureError().value_or(LocalizedError {}).message().toStdString();
    int frames = 0;
    QObject context;
    QObject::connect(
        &controller, &ConnectionController::liveStateChanged, &context, [&] { ++frames; });

    // Long enough for many analysis frames, each with its descriptors and beat values.
    ASSERT_TRUE(waitUntil([&] { return frames >= 60; }));
    EXPECT_EQ(capturedAddress(controller), QString()) << "nothing moved";
    EXPECT_TRUE(controller.sensorChannelValues().contains(QStringLiteral("/audio/level")))
        << "the analysis sent its channels while learning";

    // The fader rises from 0.1 to 0.4 and rests there, 20 messages a second.
    QUdpSocket sender;
    const auto send = [&](float value) {
        sender.writeDatagram(
            OSCCodec::encode(oscMessage(QStringLiteral("/fader"), { OSCCodec::Value(value) })),
            QHostAddress::LocalHost, controller.routingPort());
        runEventLoopFor(50);
    };
    for (const float value : { 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f })
        send(value);
    for (int repeat = 0; repeat < 10; ++repeat)
        send(0.4f);
    ASSERT_TRUE(waitUntil([&] {
        const auto value = controller.lastLearnedValue();
        return capturedAddress(controller) == QStringLiteral("/fader") && value
            && std::abs(*value - 0.4) < 1e-6;
    })) << capturedAddress(controller).toStdString();

    const LearnBannerContent banner = LearnBannerContent::of(controller);
    EXPECT_TRUE(banner.isCaptured);
    EXPECT_EQ(banner.kind, SourceKind::osc);
    EXPECT_EQ(banner.path, QStringLiteral("/fader"));
    EXPECT_EQ(
        banner.deviceLabel, QStringLiteral("OSC :") + QString::number(controller.routingPort()));
    ASSERT_TRUE(banner.value);
    EXPECT_NEAR(*banner.value, 0.4, 1e-6);
    // The silence goes on under the resting fader: it still takes nothing.
    runEventLoopFor(500);
    EXPECT_EQ(capturedAddress(controller), QStringLiteral("/fader"));
    EXPECT_TRUE(controller.isLearning());
}
