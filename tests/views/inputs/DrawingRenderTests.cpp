// The three drawings rendered from fixture frames and probed pixel by pixel.
#include "engines/LeapMotionFrameState.h"
#include "views/inputs/AudioSpectrumView.h"
#include "views/inputs/BeatRhythmView.h"
#include "views/inputs/HandStageView.h"
#include "views/inputs/ModulePalette.h"
#include "views/inputs/RhythmBoxGeometry.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Largest KitTest::distance that still counts as the same colour, so a blend computed by
// KitTest::over need not match the painter's rounding exactly.
constexpr int tolerance = 3;

// A frame without curves, so that nothing but the selection lies on the field.
AudioSpectrumLevels bareFrame()
{
    AudioSpectrumLevels frame;
    frame.fftCurve.clear();
    frame.waveform.clear();
    return frame;
}

::testing::AssertionResult isNear(const QImage &image, QPoint pixel, const QColor &expected)
{
    const QColor actual = image.pixelColor(pixel);
    if (KitTest::distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "pixel " << pixel.x() << "," << pixel.y() << " is " << actual.name().toStdString()
        << ", expected " << expected.name().toStdString();
}

QImage rendered(QWidget &widget)
{
    return KitTest::render(widget, Theme::background());
}
} // namespace

TEST(SpectrumBoxRender, GreyFieldYellowSelectionAndOrangeWhenTriggered)
{
    AudioSpectrumView box;
    box.resize(400, AudioSpectrumView::boxHeight);
    box.setFrame(bareFrame());
    // Bounds of 0.25 and 0.75 across 400 pixels put the selection at about x 100 to 300, so the
    // probe at x 20 sees the bare field and the one at x 130 the fill.
    box.setSelection({ 0.25, 0.75, 0.2, 0.8 });
    const QColor field = ModulePalette::spectrumField();
    const QColor yellow = KitTest::over(field, ModulePalette::selectionFill(), 0.82);
    QImage image = rendered(box);
    EXPECT_TRUE(isNear(image, { 20, 120 }, field));
    EXPECT_TRUE(isNear(image, { 130, 90 }, yellow));

    // In peak mode a band loud enough to reach the upper level turns the fill orange.
    AudioSpectrumLevels loud = bareFrame();
    // Of 11 bands, index 5 lies at the middle of the axis, inside 0.25 to 0.75, and its 0.9
    // exceeds the selection's upper level of 0.8.
    loud.fftCurve = QList<double>(11, 0.0);
    loud.fftCurve[5] = 0.9;
    box.setFrame(loud);
    box.setMode(AudioInteractionMode::peak);
    // Stops the test before the colour probe when the peak has not driven the output up, so that a
    // wrong colour below points at the painting.
    ASSERT_GE(box.normalizedOutput(), 0.5);
    image = rendered(box);
    EXPECT_TRUE(isNear(
        image, { 130, 90 }, KitTest::over(field, ModulePalette::selectionFillTriggered(), 0.78)));
    // The loud frame stays in place and the mode alone changes, so the return to yellow shows that
    // the trigger depends on the mode.
    box.setMode(AudioInteractionMode::amplitude);
    image = rendered(box);
    EXPECT_TRUE(isNear(image, { 130, 90 }, yellow));

    // Equal bounds still draw a 4 × 4 box, at (200, 88.5), its edges in yellow.
    box.setFrame(bareFrame());
    box.setSelection({ 0.5, 0.5, 0.5, 0.5 });
    image = rendered(box);
    EXPECT_TRUE(isNear(image, { 203, 88 }, ModulePalette::selectionEdge()));
    // One probe on each side of the tiny box, so that a minimum size that grew in one direction
    // would be caught.
    for (const QPoint outside :
        { QPoint(190, 90), QPoint(213, 90), QPoint(202, 100), QPoint(202, 78) })
        EXPECT_TRUE(isNear(image, outside, field));
}

TEST(RhythmBoxRender, TheTempoMarkerStandsAtItsTempo)
{
    BeatRhythmView rhythm;
    rhythm.resize(440, rhythm.sizeHint().height());
    AudioSpectrumLevels frame;
    // With both curves empty, the marker is what can put the alive colour on the probed row, 20
    // pixels below the top of the tempogram.
    frame.onsetHistory.clear();
    frame.tempogramCurve.clear();
    frame.bpm = 120;
    rhythm.setFrame(frame);
    const RhythmBoxGeometry canvas(rhythm.canvasRect().size());
    const int top = static_cast<int>(rhythm.canvasRect().top());
    const int y = top + static_cast<int>(canvas.tempogramTop()) + 20;
    // The canvas's top offset is added to y but nothing to x, so the probe relies on the canvas
    // starting at the widget's left edge.
    const int xb = static_cast<int>(*canvas.tempoX(120));
    QImage image = rendered(rhythm);
    EXPECT_EQ(xb, 220);
    EXPECT_TRUE(isNear(image, { xb, y }, Theme::alive()));
    // Twelve pixels to the right the colour must be gone: the marker is a narrow line, not a
    // filled area.
    EXPECT_FALSE(isNear(image, { xb + 12, y }, Theme::alive()));

    // A tempo that is not a number draws no marker.
    frame.bpm = std::numeric_limits<double>::quiet_NaN();
    rhythm.setFrame(frame);
    image = rendered(rhythm);
    EXPECT_FALSE(isNear(image, { xb, y }, Theme::alive()));
}

TEST(HandStageRender, BlackStageWithTheSelectedFingertipLit)
{
    HandStageView stage;
    stage.resize(400, 195);
    stage.setHandState(LeapMotionFrameState::restRightHand());
    stage.setSelection(LeapInputJoint::thumb, LeapAxisSelection::x);
    QImage image = rendered(stage);
    EXPECT_TRUE(isNear(image, { 3, 97 }, Qt::black));
    // Kept for the second half of the test, where the same pixel must no longer be lit once the
    // palm is selected.
    const QPoint thumb = stage.selectedPoint().toPoint();
    EXPECT_TRUE(isNear(image, thumb, Theme::alive()));

    // The palm selected: its dot grows and turns alive.
    stage.setSelection(LeapInputJoint::palm, LeapAxisSelection::xyz);
    image = rendered(stage);
    EXPECT_TRUE(isNear(image, stage.selectedPoint().toPoint(), Theme::alive()));
    EXPECT_FALSE(isNear(image, thumb, Theme::alive()));
    EXPECT_EQ(stage.outputBadgeText(), "3×f TRIPLE FLOAT (X, Y, Z)");
    stage.setSelection(LeapInputJoint::pinch, LeapAxisSelection::z);
    LeapHandState pinching;
    // The pinch is one number, shown on all three axes, and 1.7 is limited to 1.00 in the texts.
    pinching.pinch = 1.7;
    stage.setHandState(pinching);
    EXPECT_EQ(stage.coordinateTexts(), QStringList({ "X 1.00", "Y 1.00", "Z 1.00" }));
    EXPECT_EQ(stage.outputBadgeText(), "AXE Z");
}

// Frames with numbers that are not numbers, and a one-value curve, draw like any other frame.
TEST(DrawingRender, NonFiniteFramesDrawWithoutFault)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AudioSpectrumLevels frame;
    // Mixes the three non-finite values with one ordinary sample, so the drawing has to cope with
    // gaps between usable points and at both ends.
    frame.fftCurve = { nan, inf, 0.5, -inf };
    frame.waveform = { nan };
    frame.onsetHistory = { 0.4 };
    frame.tempogramCurve = { nan, 1, inf };
    frame.bpm = inf;
    frame.beatPhase = nan;
    frame.beatPulse = nan;
    frame.rhythmConfidence = nan;

    AudioSpectrumView box;
    box.resize(400, AudioSpectrumView::boxHeight);
    box.setFrame(frame);
    // All four bounds are non-finite as well; the field at x 20 must still show its plain colour.
    box.setSelection({ nan, inf, -inf, nan });
    box.setMode(AudioInteractionMode::tonality);
    EXPECT_TRUE(isNear(rendered(box), { 20, 100 }, ModulePalette::spectrumField()));
    // A phase that is not a number counts as the first beat, and an infinite tempo is written as a
    // dash.
    EXPECT_EQ(box.beatCaption(), "BEAT 1/4 · — BPM");
    EXPECT_EQ(box.outputCaption(), "0 %");

    BeatRhythmView rhythm;
    rhythm.resize(440, rhythm.sizeHint().height());
    rhythm.setFrame(frame);
    const QImage image = rendered(rhythm);
    // The tempo, infinite, is drawn at the right end of the axis.
    const int y = static_cast<int>(rhythm.canvasRect().top()) + 90;
    // The last 4 columns of the 440-pixel width are searched over 5 rows, and one pixel near the
    // alive colour is enough.
    EXPECT_GT(KitTest::countNear(image, QRect(436, y - 2, 4, 5), Theme::alive(), 24), 0);
    EXPECT_TRUE(rhythm.stripChips().first().text.endsWith(" · —%"));

    HandStageView stage;
    stage.resize(400, 195);
    LeapHandState hand = LeapMotionFrameState::restRightHand();
    // One bad coordinate on a finger and one on the palm; the black probe at the left edge shows
    // that the stage was still painted.
    hand.index.x = nan;
    hand.palm.z = inf;
    stage.setHandState(hand);
    EXPECT_TRUE(isNear(rendered(stage), { 3, 97 }, Qt::black));
}
