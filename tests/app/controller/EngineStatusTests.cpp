/*
 * Feeds service and audio device reports straight into a ConnectionController and checks the
 * English status text after each. MIDI reports change the status both ways, while audio reports
 * depend on whether the input had run before.
 */
#include "ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace {
struct EngineStatus : EnglishInterface, testing::Test {
    ConnectionController controller { false, false };
    // Declared after the controller because members are built in that order and this one reads
    // from it.
    const QString readyStatus = controller.statusMessage();
    const AudioInputDeviceDescriptor metro = AudioInputDevices::descriptor(2, "metro");
    const LocalizedError stopped { "L'entrée audio metro s'est arrêtée",
        "Audio input metro stopped" };
};
} // namespace

TEST_F(EngineStatus, TheMIDIServiceGoingAndComingBackIsTold)
{
    controller.reportMIDIServiceReachable(false);
    EXPECT_EQ(controller.statusMessage(), "MIDI service lost: MIDI devices offline");
    controller.reportMIDIServiceReachable(true);
    EXPECT_EQ(controller.statusMessage(), "MIDI service back: MIDI devices online");
}

TEST_F(EngineStatus, OnlyAnAudioInputThatRanIsToldLostAndBack)
{
    // An input that never opened (none on the machine, say) changes nothing.
    controller.reportAudioCaptureFailed(stopped);
    // This start follows a failure, but no earlier run was lost, so the status does not announce
    // the input as back.
    controller.reportAudioCaptureStarted(metro);
    EXPECT_EQ(controller.statusMessage(), readyStatus);

    controller.reportAudioCaptureFailed(stopped);
    EXPECT_EQ(controller.statusMessage(), "Audio input metro stopped");
    // The failed attempts to open it again say nothing more.
    controller.reportAudioCaptureFailed({ "Aucune entrée audio", "No audio input" });
    // The text of the first loss stays, although the second failure brought a different one.
    EXPECT_EQ(controller.statusMessage(), "Audio input metro stopped");
    controller.reportAudioCaptureStarted(metro);
    EXPECT_EQ(controller.statusMessage(), "Audio input back: metro");
}
