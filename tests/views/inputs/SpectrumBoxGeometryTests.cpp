// The spectrum box's rules without a widget: the band peak, the live output, where a press takes
// hold of the selection and how a drag moves it.
#include "views/inputs/SpectrumBoxGeometry.h"

#include <QList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// A box 400 wide and 175 high: baseline at 169, 161 of usable height.
const SpectrumBoxGeometry box(QSizeF(400, 175));

void expectNear(
    const SpectrumSelection &actual, const SpectrumSelection &expected, const char *name = "")
{
    EXPECT_NEAR(actual.freqMin, expected.freqMin, 1e-9) << name;
    EXPECT_NEAR(actual.freqMax, expected.freqMax, 1e-9) << name;
    EXPECT_NEAR(actual.levelMin, expected.levelMin, 1e-9) << name;
    EXPECT_NEAR(actual.levelMax, expected.levelMax, 1e-9) << name;
}

QList<double> ramp(int count)
{
    QList<double> bins;
    for (int i = 0; i < count; ++i)
        bins.append(i / 10.0);
    return bins;
}
} // namespace

TEST(SpectrumBoxPeak, ReadsTheBinsOfTheBand)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        QList<double> bins;
        SpectrumSelection band;
        double peak;
    };
    // In a ramp each bin's value names its index.
    const Case cases[] = {
        { "0.2…0.5 of 11 bins reads bins 2 to 5", ramp(11), { 0.2, 0.5, 0, 1 }, 0.5 },
        { "empty", {}, { 0.2, 0.5, 0, 1 }, 0.0 },
        { "one bin", { 0.7 }, { 0.2, 0.5, 0, 1 }, 0.7 },
        { "one negative bin", { -0.3 }, { 0, 1, 0, 1 }, 0.0 },
        { "crossed edges read bin i0 alone", ramp(11), { 0.55, 0.2, 0, 1 }, 0.5 },
        { "edges past the spectrum", ramp(11), { -3, 7, 0, 1 }, 1.0 },
        { "NaN edges read the first bin", ramp(11), { nan, nan, 0, 1 }, 0.0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(fftPeakInsideBox(c.bins, c.band), c.peak) << c.name;
    // Bins 2 to 5 and no others: a louder bin on either side is not read.
    QList<double> loudOutside(11, 0.1);
    loudOutside[1] = 0.9;
    loudOutside[6] = 0.9;
    loudOutside[4] = 0.3;
    EXPECT_DOUBLE_EQ(fftPeakInsideBox(loudOutside, { 0.2, 0.5, 0, 1 }), 0.3);
}

TEST(SpectrumBoxOutput, FollowsTheModeBehindTheGate)
{
    AudioSpectrumLevels frame;
    frame.fftCurve = QList<double>(11, 0.0);
    frame.fftCurve[3] = 0.6;
    frame.beatPulse = 0.7;
    frame.bpm = 150;
    frame.tonality = 0.5;
    const SpectrumSelection window { 0.2, 0.5, 0.2, 0.7 };
    const SpectrumSelection aboveThePeak { 0.2, 0.5, 0.6, 0.9 };
    const SpectrumSelection underThePeak { 0.2, 0.5, 0.1, 0.55 };
    struct Case {
        AudioInteractionMode mode;
        SpectrumSelection selection;
        double output;
    };
    const Case cases[] = {
        { AudioInteractionMode::amplitude, window, 0.8 },
        { AudioInteractionMode::peak, window, 0.0 },
        { AudioInteractionMode::peak, underThePeak, 1.0 },
        { AudioInteractionMode::beat, window, 0.7 },
        { AudioInteractionMode::tonality, window, 0.6 },
        { AudioInteractionMode::bpm, window, 0.75 },
        // The gate: the peak does not rise above the lower level, whatever the mode but bpm.
        { AudioInteractionMode::amplitude, aboveThePeak, 0.0 },
        { AudioInteractionMode::beat, aboveThePeak, 0.0 },
        { AudioInteractionMode::tonality, aboveThePeak, 0.0 },
        { AudioInteractionMode::bpm, aboveThePeak, 0.75 },
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(currentNormalizedOutput(c.mode, c.selection, frame), c.output, 1e-12)
            << rawValue(c.mode).toStdString() << " levelMin " << c.selection.levelMin;
    }

    // Without a spectrum there is no gate: the beat pulse and the tempo still show.
    frame.fftCurve.clear();
    EXPECT_DOUBLE_EQ(currentNormalizedOutput(AudioInteractionMode::amplitude, window, frame), 0);
    EXPECT_DOUBLE_EQ(currentNormalizedOutput(AudioInteractionMode::beat, window, frame), 0.7);
    frame.bpm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(currentNormalizedOutput(AudioInteractionMode::bpm, window, frame), 0);
}

TEST(SpectrumBoxDrag, APressTakesTheNearestHandle)
{
    // x 100…300, y from 137 (level 0.2) up to 40 (level 0.8).
    const SpectrumSelection selection { 0.25, 0.75, 0.2, 0.8 };
    const double left = box.xAt(0.25);
    const double top = box.yAt(0.8);
    const double bottom = box.yAt(0.2);
    const double middle = (top + bottom) / 2;
    struct Case {
        const char *name;
        QPointF press;
        DragHandle handle;
    };
    const Case cases[] = {
        { "8 left of the left edge at mid height", { left - 8, middle }, DragHandle::left },
        { "on the right edge", { box.xAt(0.75) + 3, middle }, DragHandle::right },
        { "within 10 of the top and the left", { left + 9, top - 9 }, DragHandle::topLeft },
        { "near the bottom right corner", { box.xAt(0.75) - 4, bottom + 6 },
            DragHandle::bottomRight },
        { "on the bottom edge", { 200, bottom - 5 }, DragHandle::bottom },
        { "inside", { 200, middle }, DragHandle::move },
        { "30 outside", { left - 30, middle }, DragHandle::move },
        { "beside the left edge but 30 above the top", { left, top - 30 }, DragHandle::move },
    };
    for (const Case &c : cases)
        EXPECT_EQ(box.handleAt(selection, c.press), c.handle) << c.name;
    // A window under 20 high: a press within 10 of both edges takes the top one.
    const SpectrumSelection low { 0.25, 0.75, 0.5, 0.55 };
    EXPECT_EQ(box.handleAt(low, { 200, box.yAt(0.525) }), DragHandle::top);
}

TEST(SpectrumBoxDrag, EdgesStopShortAndEverythingStaysInTheBox)
{
    const SpectrumSelection start { 0.25, 0.75, 0.2, 0.8 };
    const auto drag = [](DragHandle handle, const SpectrumSelection &from, QPointF by) {
        return box.dragged(handle, from, from, by);
    };
    // Left edge 300 to the right: stops 0.04 short of the right edge; 300 to the left: at 0.
    EXPECT_NEAR(drag(DragHandle::left, start, { 300, 0 }).freqMin, 0.71, 1e-12);
    EXPECT_EQ(drag(DragHandle::left, start, { -300, 0 }).freqMin, 0.0);
    // The top edge dragged far down stops 0.04 above the lower level.
    EXPECT_NEAR(drag(DragHandle::top, start, { 0, 500 }).levelMax, 0.24, 1e-12);
    // Up raises, a corner moves its two edges and nothing else.
    expectNear(drag(DragHandle::bottomRight, start, { 40, -16.1 }), { 0.25, 0.85, 0.3, 0.8 });
    // Moving keeps the spans; a selection as wide as the box stays at 0 and 1.
    expectNear(drag(DragHandle::move, { 0, 1, 0.2, 0.4 }, { 120, 0 }), { 0, 1, 0.2, 0.4 });
    expectNear(drag(DragHandle::move, start, { 400, -1000 }), { 0.5, 1, 0.4, 1 });

    // Odd documents can be dragged only into the box, never further out of it; the values a
    // handle does not move stay as they were.
    struct Odd {
        const char *name;
        DragHandle handle;
        SpectrumSelection selection;
        QPointF by;
        SpectrumSelection result;
    };
    const Odd odd[] = {
        { "band narrower than the gap", DragHandle::left, { 0.3, 0.02, 0.2, 0.8 }, { 10, 0 },
            { 0, 0.02, 0.2, 0.8 } },
        { "crossed edges moved", DragHandle::move, { 0.8, 0.3, 0.9, 0.2 }, { 300, -300 },
            { 1, 1, 1, 1 } },
        { "span above 1 moved", DragHandle::move, { -0.2, 1.3, -0.1, 1.4 }, { 40, 20 },
            { 0, 1, 0, 1 } },
        { "window below the box raised", DragHandle::top, { 0.2, 0.6, -0.5, -0.4 }, { 0, 5 },
            { 0.2, 0.6, -0.5, 0 } },
        { "right edge past the box", DragHandle::right, { 0.2, 1.6, 0.2, 0.6 }, { -10, 0 },
            { 0.2, 1, 0.2, 0.6 } },
    };
    for (const Odd &c : odd)
        expectNear(drag(c.handle, c.selection, c.by), c.result, c.name);
}

TEST(SpectrumBoxDrag, TheDrawnRectangleIsNeverSmallerThanFourPoints)
{
    EXPECT_EQ(box.drawnRect({ 0.5, 0.5, 0.5, 0.5 }), QRectF(200, box.yAt(0.5), 4, 4));
    EXPECT_EQ(box.drawnRect({ 0.25, 0.75, 0.2, 0.8 }).width(), 200);
    // Values are drawn as if clamped to 0…1.
    EXPECT_EQ(box.drawnRect({ -1, 2, -1, 2 }), QRectF(0, box.yAt(1), 400, box.usableHeight()));
    // A zero-size box divides by 1.
    const SpectrumBoxGeometry empty(QSizeF(0, 0));
    EXPECT_EQ(empty.usableHeight(), 1.0);
    EXPECT_EQ(
        empty.dragged(DragHandle::right, { 0, 0.5, 0, 1 }, { 0, 0.5, 0, 1 }, { 0.25, 0 }).freqMax,
        0.75);
}
