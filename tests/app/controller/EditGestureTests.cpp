// Edit gestures: a drag writes the document on every move but leaves one undo step.
#include "ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace {
// An audio route whose band holds one loud bin, so that its output follows its lower level:
// (0.8 - levelMin) / (1 - levelMin).
struct GestureFixture : EnglishInterface, testing::Test {
    ConnectionController controller { false, false };
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());
    AudioSpectrumLevels frame;

    GestureFixture()
    {
        ConnectionSource source = ConnectionSource::make(
            SourceKind::audio, QStringLiteral("*"), 1, 0, QStringLiteral("/audio/level"));
        source.audioFreqMin = 0;
        source.audioFreqMax = 1;
        source.audioLevelMin = 0;
        source.audioLevelMax = 1;
        ConnectionRoute route = makeRoute(source, { oscDestination(target, "/band") });
        route.sendRateHz = SendFrequencyHz::hz240;
        ConnectionDocument document = documentWith({ target }, { route });
        document.inputConfig.enableAudio = true;
        controller.setDocument(document);
        controller.clearUndoHistory();
        frame.fftCurve = QList<double>(8, 0.0);
        frame.fftCurve[3] = 0.8;
    }

    void setLevelMin(double levelMin)
    {
        ConnectionDocument document = controller.document();
        document.routes[0].source.audioLevelMin = levelMin;
        controller.setDocument(document);
    }
    void rename(const QString &name)
    {
        ConnectionDocument document = controller.document();
        document.name = name;
        controller.setDocument(document);
    }
};
} // namespace

TEST_F(GestureFixture, ThirtyWritesInOneGestureAreOneStepAndEachReachesRouting)
{
    const ConnectionDocument before = controller.document();
    controller.beginEditGesture();
    QList<double> expected;
    for (int move = 1; move <= 30; ++move) {
        const double levelMin = move / 100.0;
        setLevelMin(levelMin);
        controller.handleAudioSpectrumUpdate(frame);
        expected.append((0.8 - levelMin) / (1 - levelMin));
        // Past the route's 240 Hz interval, so that no value waits for the next.
        runEventLoopFor(8);
    }
    controller.endEditGesture();

    ASSERT_TRUE(sink.waitForCount(30));
    ASSERT_EQ(sink.messages().size(), 30);
    for (int move = 0; move < 30; ++move) {
        const OSCCodec::Message &message = sink.messages().at(move);
        EXPECT_EQ(message.address, "/band");
        ASSERT_EQ(message.arguments.size(), 1);
        EXPECT_NEAR(*message.arguments.first().doubleValue(), expected.at(move), 1e-6) << move;
    }
    EXPECT_EQ(controller.undoStack().size(), 1);
    EXPECT_EQ(controller.document().routes.first().source.audioLevelMin, 0.3);
    ASSERT_TRUE(controller.undo());
    EXPECT_TRUE(controller.document().isStructurallyEqual(before));
    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_EQ(controller.redoStack().size(), 1);
}

TEST_F(GestureFixture, OutsideAGestureEachChangingWriteIsAStep)
{
    for (int move = 1; move <= 3; ++move)
        setLevelMin(move / 10.0);
    setLevelMin(0.3);
    EXPECT_EQ(controller.undoStack().size(), 3);
}

TEST_F(GestureFixture, AGestureThatChangesNothingLeavesNoStepAndKeepsRedo)
{
    rename("Edited");
    ASSERT_TRUE(controller.undo());
    ASSERT_EQ(controller.redoStack().size(), 1);

    // Writes of the same document, then a drag that comes back to where it started.
    controller.beginEditGesture();
    setLevelMin(0);
    controller.endEditGesture();
    controller.beginEditGesture();
    setLevelMin(0.2);
    setLevelMin(0.4);
    setLevelMin(0);
    controller.endEditGesture();

    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_EQ(controller.redoStack().size(), 1);
    EXPECT_TRUE(controller.redo());
    EXPECT_EQ(controller.document().name, "Edited");
}

TEST_F(GestureFixture, UndoRedoAndASwitchEachEndAnOpenGesture)
{
    // Undo inside a gesture takes back its step, and the writes after it make steps again.
    controller.beginEditGesture();
    setLevelMin(0.1);
    setLevelMin(0.2);
    EXPECT_TRUE(controller.undo());
    EXPECT_FALSE(controller.isInEditGesture());
    EXPECT_EQ(controller.document().routes.first().source.audioLevelMin, 0);
    setLevelMin(0.3);
    setLevelMin(0.4);
    EXPECT_EQ(controller.undoStack().size(), 2);

    controller.beginEditGesture();
    setLevelMin(0.5);
    // Nothing to redo after a write; the call still closes the gesture.
    EXPECT_FALSE(controller.redo());
    EXPECT_FALSE(controller.isInEditGesture());

    controller.beginEditGesture();
    ASSERT_TRUE(controller.switchConfiguration(controller.activeSlotID()));
    EXPECT_FALSE(controller.isInEditGesture());
    const qsizetype steps = controller.undoStack().size();
    setLevelMin(0.6);
    setLevelMin(0.7);
    EXPECT_EQ(controller.undoStack().size(), steps + 2);
}
