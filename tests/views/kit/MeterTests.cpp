/*
 * Checks a live value meter and a smoothing control through the texts and numbers they report, the
 * pixels they render and the callbacks they fire. The meter tests share a fixture that pairs a
 * meter with the telemetry it reads: a test writes values into the telemetry, then asks the meter
 * for its reading, its text or an image. The fixture's destination maps 0…1 onto itself unless a
 * test passes another, so expected values follow straight from the inputs. Colour checks look at
 * single pixels, with some tolerance, at points clear of other drawing.
 */
#include "../../core/model/LanguageScope.h"
#include "controller/RouteLiveTelemetry.h"
#include "model/Format.h"
#include "views/kit/KitButton.h"
#include "views/kit/RouteOutputSmoothingControlView.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/Theme.h"
#include "views/routes/RouteLiveGeneratedValueMeterView.h"
#include "widgets/KitTestSupport.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// Fractions of this width fall on whole pixels in the tests below: 0.8 is x 320, 0.88 is x 352 and
// 0.9 is x 360.
constexpr int meterWidth = 400;

// A destination mapping 0…1 onto 0…1, so that the output value is the output fraction.
ConnectionDestination unitDestination()
{
    ConnectionDestination destination;
    destination.inMin = 0.0;
    destination.inMax = 1.0;
    destination.outMin = 0.0;
    destination.outMax = 1.0;
    return destination;
}

struct MeterFixture {
    // Only the telemetry's output is set here. When that is left out too, the reading's output
    // comes from mapping the input through the destination. Tests that need an input set it
    // afterwards.
    explicit MeterFixture(std::optional<double> output = std::nullopt,
        ConnectionDestination destination = unitDestination())
        : telemetry(std::nullopt, std::nullopt, output)
        , meter(&telemetry, destination)
    {
        meter.setTint(Theme::alive());
        meter.resize(meterWidth, RouteLiveGeneratedValueMeterView::meterHeight);
    }
    QImage image() { return KitTest::render(meter, Theme::background()); }

    // Declared before the meter that points at it, so it is built first and destroyed last.
    RouteLiveTelemetry telemetry;
    RouteLiveGeneratedValueMeterView meter;
};

// Alive is green, warning yellow, white grey: how far green runs ahead of red tells them apart.
int greenOverRed(const QColor &colour)
{
    return colour.green() - colour.red();
}
} // namespace

TEST(RouteLiveGeneratedValueMeterView, WithoutValuesShowsInZeroAndTheMarkerAtTheLeftInset)
{
    ConnectionDestination destination = unitDestination();
    // Input 0 is the fraction 0 / 127 = 0 of the input range and lands on outMin: 0.25 + 0 × 0.75
    // = 0.25. An outMin other than 0 tells a mapped output from one that is simply 0.
    destination.inMax = 127.0;
    destination.outMin = 0.25;
    MeterFixture fixture(std::nullopt, destination);
    EXPECT_EQ(fixture.meter.inputText(), QStringLiteral("IN 0 %"));
    // The output is the destination's mapping of the input 0.
    EXPECT_DOUBLE_EQ(fixture.meter.reading().output, 0.25);
    const QImage image = fixture.image();
    // The marker, 1.4 wide around x 1.5, covers the whole second column; the third is dark.
    EXPECT_GT(image.pixelColor(1, 9).lightness(), 150);
    EXPECT_LT(image.pixelColor(4, 9).lightness(), 60);
}

TEST(RouteLiveGeneratedValueMeterView, InputTextClampsTheInputAndShowsZeroForNaN)
{
    // Percentages round to the nearest whole number: 0.425 is 42.5 % and reads 43. Infinity clamps
    // like a large number, but NaN compares false with both bounds, so it needs an answer of its
    // own, 0.
    const struct {
        double input;
        const char *text;
    } cases[] = {
        { 0.424, "IN 42 %" },
        { 0.425, "IN 43 %" },
        { 3.0, "IN 100 %" },
        { -0.5, "IN 0 %" },
        { std::numeric_limits<double>::quiet_NaN(), "IN 0 %" },
        { std::numeric_limits<double>::infinity(), "IN 100 %" },
    };
    MeterFixture fixture;
    for (const auto &row : cases) {
        fixture.telemetry.setLastInputValue(row.input);
        EXPECT_EQ(fixture.meter.inputText(), QString::fromUtf8(row.text)) << row.input;
    }
    // A NaN draws nothing strange either.
    fixture.telemetry.setLastInputValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(fixture.image().isNull());
}

TEST(RouteLiveGeneratedValueMeterView, FallbackInputIsUsedUntilTheRouteHasLiveInput)
{
    MeterFixture fixture;
    fixture.meter.setFallbackInputValue(0.6);
    EXPECT_EQ(fixture.meter.inputText(), QStringLiteral("IN 60 %"));
    // With no live output either, the fallback runs through the unit mapping, so 0.6 comes out as
    // 0.6.
    EXPECT_DOUBLE_EQ(fixture.meter.reading().output, 0.6);
    fixture.telemetry.setLastInputValue(0.1);
    // Three different values show which one each part reads: 0.1 for the text, 0.9 for the marker
    // and 0.3 for the bar. A text taken from the raw input would say IN 90 %.
    fixture.telemetry.setRawTargetInputValue(0.9);
    fixture.telemetry.setLastOutputValue(0.3);
    const auto reading = fixture.meter.reading();
    EXPECT_EQ(fixture.meter.inputText(), QStringLiteral("IN 10 %"));
    // The marker follows the raw input, the bar the output.
    EXPECT_DOUBLE_EQ(reading.inputFraction, 0.9);
    EXPECT_DOUBLE_EQ(reading.outputFraction, 0.3);
    EXPECT_EQ(fixture.meter.outputText(), QStringLiteral("OUT ") + Format::number(0.3));
}

TEST(RouteLiveGeneratedValueMeterView, DegenerateRangesUseTheValuesThemselves)
{
    ConnectionDestination destination = unitDestination();
    // With inMin and outMin at 0 both ranges are empty, and a fraction of them would divide by
    // zero. The output fraction then equals the last input, 0.7, and not the output 5.0; the raw
    // input 1.4 serves as its own fraction, clamped to 1.
    destination.inMax = 0.0;
    destination.outMax = 0.0;
    MeterFixture fixture(std::nullopt, destination);
    fixture.telemetry.setLastInputValue(0.7);
    fixture.telemetry.setRawTargetInputValue(1.4);
    fixture.telemetry.setLastOutputValue(5.0);
    const auto reading = fixture.meter.reading();
    EXPECT_DOUBLE_EQ(reading.outputFraction, 0.7);
    EXPECT_DOUBLE_EQ(reading.inputFraction, 1.0);
}

TEST(RouteLiveGeneratedValueMeterView, HotEndTurnsToWarningAboveEightyEightPercent)
{
    // Just left of the bar's end at 0.88, clear of the ticks and of the texts.
    const QPoint probe(static_cast<int>(0.8 * meterWidth), 3);
    // The limit itself still counts as cool. Both bars reach past the probe at x 320, ending near
    // x 352 and x 360, so the colour there is what differs.
    MeterFixture cool(0.88);
    MeterFixture hot(0.9);
    const QColor coolPixel = cool.image().pixelColor(probe);
    const QColor hotPixel = hot.image().pixelColor(probe);
    EXPECT_GT(hotPixel.red() - coolPixel.red(), 30)
        << coolPixel.name().toStdString() << " " << hotPixel.name().toStdString();
}

TEST(RouteLiveGeneratedValueMeterView, BorderTakesTheTintOnlyAboveTwoPercent)
{
    // The top edge in the middle: only the border is drawn there.
    const QPoint probe(meterWidth / 2, 0);
    // The values sit on either side of the limit: 0.02 keeps the neutral border, 0.021 takes the
    // green tint. Bars this short, about 8 pixels, end far from the probe at x 200.
    MeterFixture quiet(0.02);
    MeterFixture sending(0.021);
    EXPECT_LE(std::abs(greenOverRed(quiet.image().pixelColor(probe))), 3);
    EXPECT_GT(greenOverRed(sending.image().pixelColor(probe)), 10);
}

TEST(RouteLiveGeneratedValueMeterView, FollowsTheTelemetryItWasGivenLast)
{
    MeterFixture fixture(0.5);
    RouteLiveTelemetry other(0.2, std::nullopt, 0.9);
    fixture.meter.setTelemetry(&other);
    EXPECT_DOUBLE_EQ(fixture.meter.reading().output, 0.9);
    {
        // Destroyed at the closing brace while the meter still points to it. The meter has to let
        // go at that moment, or the inputText() call below would read a dead object.
        RouteLiveTelemetry gone(0.4, std::nullopt, 0.4);
        fixture.meter.setTelemetry(&gone);
    }
    // The route's telemetry went away with its route: the meter shows nothing live, and lives on.
    EXPECT_EQ(fixture.meter.inputText(), QStringLiteral("IN 0 %"));
}

// The parameter is the interface language: the word for raw is translated, while the decimal point
// stays a point in French too.
class RouteOutputSmoothingControlViewTest : public testing::TestWithParam<AppLanguage> { };

TEST_P(RouteOutputSmoothingControlViewTest, RawBelowHalfAHundredthElseTwoDecimalsWithAPoint)
{
    // Comes before the controls are built, so that the texts they make are in the tested language.
    const LanguageScope language(GetParam());
    const bool english = GetParam() == AppLanguage::en;
    // 0.005 is the first value here that no longer counts as raw, and two decimals round it up to
    // 0.01. 0.004 would round to 0.00, and the word for raw stands in its place.
    const struct {
        double smoothing;
        bool raw;
        QString text;
    } cases[] = {
        { 0.004, true, english ? QStringLiteral("Raw (0)") : QStringLiteral("Brut (0)") },
        { 0.005, false, QStringLiteral("0.01") },
        { 0.25, false, QStringLiteral("0.25") },
        { 1.0, false, QStringLiteral("1.00") },
    };
    for (const auto &row : cases) {
        RouteOutputSmoothingControlView control(row.smoothing);
        control.setTint(Theme::osc());
        control.resize(260, 22);
        control.show();
        EXPECT_EQ(control.isRaw(), row.raw) << row.smoothing;
        EXPECT_EQ(control.slider()->valueText(), row.text) << row.smoothing;
        // The Raw button is lit with the tint, or a faint white, at its left edge.
        const QImage image = KitTest::render(control, Theme::background());
        const QPoint probe = control.rawButton()->geometry().topLeft() + QPoint(2, 11);
        const QColor lit = KitTest::over(Theme::background(), Theme::osc(), 1.0);
        // Compares two truths, so that an unlit button on a smoothed value is checked as well as a
        // lit one on a raw value. A distance of up to 3 counts as the same colour.
        EXPECT_EQ(KitTest::distance(image.pixelColor(probe), lit) <= 3, row.raw) << row.smoothing;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RouteOutputSmoothingControlViewTest,
    testing::Values(AppLanguage::fr, AppLanguage::en));

TEST(RouteOutputSmoothingControlView, RawButtonReportsZeroLiveThenCommitsIt)
{
    // Starting from 0.4 makes the click a real change to 0. The letters put both callbacks in one
    // list, which shows their order as well as their values.
    RouteOutputSmoothingControlView control(0.4);
    std::vector<std::pair<char, double>> calls;
    control.setOnLiveChange([&calls](double value) { calls.emplace_back('l', value); });
    control.setOnCommit([&calls](double value) { calls.emplace_back('c', value); });
    control.resize(260, 22);
    control.show();
    QTest::mouseClick(control.rawButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::pair<char, double>> { { 'l', 0.0 }, { 'c', 0.0 } }));
    // The slider's drag passes through unchanged.
    calls.clear();
    SmoothParameterSlider *slider = control.slider();
    // A press at the inset gives the value 0. It reports one live value; the release reports
    // another and then the commit, although the pointer has not moved.
    KitTest::press(*slider, { SmoothParameterSlider::inset, 9 });
    KitTest::release(*slider, { SmoothParameterSlider::inset, 9 });
    EXPECT_EQ(
        calls, (std::vector<std::pair<char, double>> { { 'l', 0.0 }, { 'l', 0.0 }, { 'c', 0.0 } }));
}
