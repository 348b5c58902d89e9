// The rhythm canvas and the 3D hand stage without a widget: where the canvas draws, the beat
// grid, the tempo axis and the curves; the stage's projection and its drag.
#include "views/inputs/CurvePoints.h"
#include "views/inputs/HandStageGeometry.h"
#include "views/inputs/RhythmBoxGeometry.h"

#include <QList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();

QList<double> xs(const QList<RhythmGridLine> &lines)
{
    QList<double> positions;
    for (const RhythmGridLine &line : lines)
        positions.append(line.x);
    return positions;
}

// The beats, right to left, that are accented.
QList<int> accentedBeats(const QList<RhythmGridLine> &lines)
{
    QList<int> beats;
    int beat = 0;
    for (const RhythmGridLine &line : lines) {
        if (!line.isBeat)
            continue;
        if (line.isAccent)
            beats.append(beat);
        ++beat;
    }
    return beats;
}
} // namespace

TEST(RhythmBoxGeometry, PlacesEverythingOnA122PointCanvas)
{
    const RhythmBoxGeometry box(QSizeF(400, RhythmBoxGeometry::canvasHeight));
    const struct {
        const char *name;
        double actual;
        double expected;
    } places[] = {
        { "divider", box.divider(), 63.44 },
        { "grid bottom", box.gridBottom(), 59.44 },
        { "onset amplitude", box.onsetAmplitude(), 51.44 },
        { "tempogram top", box.tempogramTop(), 67.44 },
        { "tempogram bottom", box.tempogramBottom(), 108 },
        { "tempogram amplitude", box.tempogramAmplitude(), 34.56 },
        { "axis labels", box.axisLabelY(), 116 },
        { "second caption", box.tempogramCaptionY(), 73.44 },
    };
    for (const auto &place : places)
        EXPECT_NEAR(place.actual, place.expected, 1e-9) << place.name;
}

TEST(RhythmBoxGeometry, TheGridScrollsAtTheTempoWithEveryBarAccented)
{
    const RhythmBoxGeometry box(QSizeF(440, 122));
    // 120 BPM: half a second a beat, 100 points on 440 (under 35 % of the width).
    EXPECT_DOUBLE_EQ(box.beatSpacing(120), 100);
    const QList<double> expected = { 440, 390, 340, 290, 240, 190, 140, 90, 40 };
    const QList<double> lines = xs(box.gridLines(120, 0, 1));
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype index = 0; index < lines.size(); ++index)
        EXPECT_NEAR(lines.at(index), expected.at(index), 1e-9) << index;
    // A quarter of the beat gone slides the grid left by a quarter of the spacing.
    EXPECT_DOUBLE_EQ(box.gridLines(120, 0.25, 1).first().x, 415);
    // Seven beats show at 190 BPM. Beat count 1 accents the newest beat and the fourth before
    // it; 0 the third; 2 the first and the fifth.
    const RhythmBoxGeometry wide(QSizeF(2000, 122));
    const QList<RhythmGridLine> narrow = wide.gridLines(190, 0, 1);
    EXPECT_EQ(accentedBeats(narrow), QList<int>({ 0, 4 }));
    EXPECT_EQ(accentedBeats(wide.gridLines(190, 0, 0)), QList<int>({ 3 }));
    EXPECT_EQ(accentedBeats(wide.gridLines(190, 0, 2)), QList<int>({ 1, 5 }));
    EXPECT_FALSE(narrow.at(1).isBeat);

    // The spacing never falls under 24; at 60 points 35 % would be 21.
    EXPECT_DOUBLE_EQ(RhythmBoxGeometry(QSizeF(60, 122)).beatSpacing(120), 24);
    // Tempo 0 is drawn as 50 BPM: the marker at the left edge, the spacing at most 35 %.
    EXPECT_EQ(RhythmBoxGeometry::drawnTempo(0), 50);
    EXPECT_EQ(RhythmBoxGeometry::drawnTempo(250), 190);
    EXPECT_EQ(box.tempoX(RhythmBoxGeometry::drawnTempo(0)), 0.0);
    EXPECT_EQ(box.tempoX(RhythmBoxGeometry::drawnTempo(250)), 440.0);
    EXPECT_DOUBLE_EQ(box.beatSpacing(50), std::min(1.2 * 440 / 2.2, 0.35 * 440));
}

TEST(RhythmBoxGeometry, BadNumbersDrawNoGridAndNeverHang)
{
    const RhythmBoxGeometry box(QSizeF(440, 122));
    // The newest beat left of the canvas: no grid at all.
    EXPECT_TRUE(box.gridLines(120, 4.5, 1).isEmpty());
    // A tempo that is not a number draws neither grid nor marker.
    EXPECT_TRUE(box.gridLines(RhythmBoxGeometry::drawnTempo(notANumber), 0, 1).isEmpty());
    EXPECT_FALSE(box.tempoX(RhythmBoxGeometry::drawnTempo(notANumber)));
    EXPECT_TRUE(box.gridLines(120, notANumber, 1).isEmpty());
    // A phase far below 0 puts the newest beat far right of the canvas: only the lines that
    // fall on it are made, at once.
    const QList<RhythmGridLine> far = box.gridLines(120, -1e12, 1);
    ASSERT_EQ(far.size(), 9);
    for (const RhythmGridLine &line : far) {
        EXPECT_GE(line.x, 0);
        EXPECT_LE(line.x, 440);
    }
    EXPECT_TRUE(box.gridLines(120, -std::numeric_limits<double>::infinity(), 1).isEmpty());
}

TEST(CurvePoints, SpreadOverTheWidthWithinTheirRange)
{
    const QPolygonF curve = curvePoints(QList<double>({ 0, 0.5, 2, -1, notANumber }), 400, 100, 50);
    EXPECT_EQ(
        curve, QPolygonF({ { 0, 100 }, { 100, 75 }, { 200, 50 }, { 300, 100 }, { 400, 100 } }));
    // One value is a flat line across; none, no point.
    EXPECT_EQ(
        curvePoints(QList<double>({ 0.5 }), 400, 100, 50), QPolygonF({ { 0, 75 }, { 400, 75 } }));
    EXPECT_TRUE(curvePoints({}, 400, 100, 50).isEmpty());
    // The waveform swings both ways about its centre.
    EXPECT_EQ(curvePoints(QList<double>({ -3, 1 }), 10, 20, 5, -1.0),
        QPolygonF({ { 0, 25 }, { 10, 15 } }));
    EXPECT_EQ(areaUnder(QPolygonF({ { 0, 75 }, { 400, 75 } }), 400, 100),
        QPolygonF({ { 0, 100 }, { 0, 75 }, { 400, 75 }, { 400, 100 }, { 0, 100 } }));
}

TEST(HandStage, ProjectsTheTrackedSpaceOntoTheStage)
{
    const struct {
        double nx, ny, nz;
        QPointF point;
    } cases[] = {
        { 0.5, 0, 0, { 200, 108 } },
        { 0.5, 0, 1, { 200, 267 } },
        { 0, 0, 1, { 40, 267 } },
        { 1, 0, 1, { 360, 267 } },
        { 0, 0, 0, { 129.6, 108 } },
        { 0.5, 1, 0, { 200, 71.04 } },
        { 0.5, 1, 1, { 200, 69.792 } },
        { 0.5, 0.5, 0.5, { 200, 128.958 } },
        // The height is limited to 0…1; x and z are not.
        { 0.5, 2, 0.5, { 200, 70.416 } },
        { 0.5, -1, 0.5, { 200, 187.5 } },
        { 1.5, 0, 1, { 520, 267 } },
        // What is not a number is drawn as 0, never as a point nowhere.
        { notANumber, 0, 1, { 40, 267 } },
        { 0.5, 0, std::numeric_limits<double>::infinity(), { 200, 108 } },
    };
    for (const auto &c : cases) {
        const QPointF point = HandStageGeometry::project3D(c.nx, c.ny, c.nz, 400, 300);
        EXPECT_NEAR(point.x(), c.point.x(), 1e-9) << c.nx << " " << c.ny << " " << c.nz;
        EXPECT_NEAR(point.y(), c.point.y(), 1e-9) << c.nx << " " << c.ny << " " << c.nz;
    }
}

TEST(HandStage, ADragReportsAPositionInTheTrackedSpace)
{
    const QSizeF view(400, 195);
    const struct {
        const char *name;
        QPointF location;
        QSizeF size;
        LeapVector3 position;
    } cases[] = {
        { "centre", { 200, 97.5 }, view, { 0.5, 0.5, 0.5 } },
        { "top left", { 0, 0 }, view, { 0, 1, 0.2 } },
        { "bottom right", { 400, 195 }, view, { 1, 0, 0.8 } },
        { "beyond the edges", { -50, 900 }, view, { 0, 0, 0.45 } },
        { "a view of zero size divides by 1", { 0.5, 0.25 }, { 0, 0 }, { 0.5, 0.75, 0.4375 } },
    };
    for (const auto &c : cases) {
        const LeapVector3 position = HandStageGeometry::dragPosition(c.location, c.size);
        EXPECT_NEAR(position.x, c.position.x, 1e-12) << c.name;
        EXPECT_NEAR(position.y, c.position.y, 1e-12) << c.name;
        EXPECT_NEAR(position.z, c.position.z, 1e-12) << c.name;
    }
}
