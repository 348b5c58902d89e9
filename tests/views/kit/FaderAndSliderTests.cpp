/*
 * Sends mouse and key events straight to sliders and mini faders and checks the values they report
 * and the values they show. A CallLog records the callbacks by name and value, and expectCalls
 * compares whole lists, so an extra call or a wrong order fails as well. The callbacks only log
 * and leave the control's own value alone, so a control is expected to return to that value when
 * the interaction ends.
 */
#include "widgets/KitTestSupport.h"
#include "views/kit/InteractiveMiniFader.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/Theme.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {
// Every callback in the order it came.
struct CallLog {
    std::vector<std::pair<std::string, double>> calls;
    // The callable keeps a pointer to this log and its own copy of the name. The log must
    // therefore stay in place for as long as the control may call back.
    std::function<void(qreal)> recorder(const std::string &name)
    {
        return [this, name](qreal value) { calls.emplace_back(name, value); };
    }
};

using Calls = std::vector<std::pair<std::string, double>>;

// ASSERT_EQ returns from this function when the sizes differ, so the loop never indexes past the
// shorter list. The tolerance of 1e-12 leaves room for rounding when a position is turned into a
// value.
void expectCalls(const Calls &actual, const Calls &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < actual.size(); ++index) {
        EXPECT_EQ(actual[index].first, expected[index].first) << "call " << index;
        EXPECT_NEAR(actual[index].second, expected[index].second, 1e-12) << "call " << index;
    }
}

struct SliderFixture {
    SliderFixture(qreal value, qreal lower, qreal upper)
        : slider(value, lower, upper)
    {
        // With an inset of 6.5 at each end, a width of 113 leaves 100 pixels of travel. A position
        // x then stands for the fraction (x - 6.5) / 100, so 56.5 gives 0.5.
        slider.resize(113, SmoothParameterSlider::trackHeight);
        slider.setOnLiveChange(log.recorder("live"));
        slider.setOnCommit(log.recorder("commit"));
    }
    // Declared before the slider so that it is destroyed after it: the slider's callbacks point
    // into this log.
    CallLog log;
    SmoothParameterSlider slider;
};
} // namespace

TEST(SmoothParameterSlider, PressAndReleaseAtTheMiddleReportLiveThenOneCommit)
{
    SliderFixture fixture(0.2, 0.0, 1.0);
    KitTest::press(fixture.slider, { 56.5, 9 });
    expectCalls(fixture.log.calls, (Calls { { "live", 0.5 } }));
    EXPECT_TRUE(fixture.slider.isDragging());
    EXPECT_DOUBLE_EQ(fixture.slider.shownValue(), 0.5);

    // The release reports a live value of its own before the commit, even though the pointer has
    // not moved.
    KitTest::release(fixture.slider, { 56.5, 9 });
    expectCalls(fixture.log.calls, (Calls { { "live", 0.5 }, { "live", 0.5 }, { "commit", 0.5 } }));
    EXPECT_FALSE(fixture.slider.isDragging());
    // The owner kept its value: the slider shows it again.
    EXPECT_DOUBLE_EQ(fixture.slider.shownValue(), 0.2);
}

TEST(SmoothParameterSlider, DragReportsOnlyLiveValuesClampedToTheRange)
{
    SliderFixture fixture(0.0, -1.0, 1.0);
    KitTest::press(fixture.slider, { 6.5, 9 });
    KitTest::move(fixture.slider, { 300.25, 9 });
    KitTest::move(fixture.slider, { -40.0, 9 });
    expectCalls(fixture.log.calls, (Calls { { "live", -1.0 }, { "live", 1.0 }, { "live", -1.0 } }));
    // (81.5 - 6.5) / 100 is 0.75 of the way from -1 to 1, so the committed value is -1 + 0.75 * 2
    // = 0.5. Only the last call is compared here.
    KitTest::release(fixture.slider, { 81.5, 9 });
    expectCalls({ fixture.log.calls.back() }, { { "commit", 0.5 } });
}

TEST(SmoothParameterSlider, EmptyRangeKeepsTheThumbAtTheInsetAndReportsItsBound)
{
    // Both bounds are 5, so the range is zero and cannot be divided by. The fraction is expected
    // to be 0, and any position reports 5.
    SliderFixture fixture(5.0, 5.0, 5.0);
    EXPECT_DOUBLE_EQ(fixture.slider.fraction(), 0.0);
    // The white thumb is centred on the inset, not on the middle of the track.
    const QImage image = KitTest::render(fixture.slider, Theme::background());
    EXPECT_LE(KitTest::distance(image.pixelColor(6, 9), Qt::white), 8);
    EXPECT_GT(KitTest::distance(image.pixelColor(56, 9), Qt::white), 100);

    KitTest::press(fixture.slider, { 80.0, 9 });
    KitTest::release(fixture.slider, { 90.0, 9 });
    expectCalls(fixture.log.calls, (Calls { { "live", 5.0 }, { "live", 5.0 }, { "commit", 5.0 } }));
}

TEST(SmoothParameterSlider, FormatterSeesTheClampedValueAndTakesItsColumn)
{
    SmoothParameterSlider slider(7.0, 0.0, 2.0);
    std::vector<double> formatted;
    slider.setValueFormatter(
        [&formatted](qreal value) {
            formatted.push_back(value);
            return QString::number(value, 'f', 1);
        },
        40);
    slider.resize(161, SmoothParameterSlider::trackHeight);
    EXPECT_EQ(slider.valueText(), QStringLiteral("2.0"));
    // A single entry: up to here the formatter ran once, and it was given 2 and not the 7 passed
    // to the constructor.
    EXPECT_EQ(formatted, std::vector<double> { 2.0 });
    // The track is what remains beside the text column: 161 - 8 - 40 = 113, so 100 usable.
    CallLog log;
    slider.setOnLiveChange(log.recorder("live"));
    KitTest::press(slider, { 56.5, 9 });
    expectCalls(log.calls, (Calls { { "live", 1.0 } }));
}

TEST(SmoothParameterSlider, ArrowKeysStepByAHundredthAndCommitEachStep)
{
    SliderFixture fixture(0.5, 0.0, 2.0);
    // One step is a hundredth of the range, 2 / 100 = 0.02. The owner keeps 0.5 after the first
    // commit, so Left starts from 0.5 again and gives 0.48, not 0.5.
    QTest::keyClick(&fixture.slider, Qt::Key_Right);
    QTest::keyClick(&fixture.slider, Qt::Key_Left);
    expectCalls(fixture.log.calls,
        (Calls { { "live", 0.52 }, { "commit", 0.52 }, { "live", 0.48 }, { "commit", 0.48 } }));
}

TEST(InteractiveMiniFader, WithoutScrubItOnlyDisplays)
{
    InteractiveMiniFader fader(0.3, QStringLiteral("0.30"), Theme::tcp());
    fader.resize(200, 18);
    KitTest::press(fader, { 150.0, 9 });
    KitTest::move(fader, { 190.0, 9 });
    EXPECT_DOUBLE_EQ(fader.shownFraction(), 0.3);
    KitTest::release(fader, { 190.0, 9 });
    EXPECT_DOUBLE_EQ(fader.shownFraction(), 0.3);
}

TEST(InteractiveMiniFader, ScrubbingPastTheEndsReportsOneAndZeroThenShowsTheOwnersFraction)
{
    InteractiveMiniFader fader(0.3, QStringLiteral("0.30"), Theme::tcp());
    fader.resize(200, 18);
    CallLog log;
    fader.setOnScrub(log.recorder("scrub"));
    // The fader has no inset: the whole width counts, so 50.5 / 200 gives 0.2525.
    KitTest::press(fader, { 50.5, 9 });
    KitTest::move(fader, { 260.0, 9 });
    EXPECT_DOUBLE_EQ(fader.shownFraction(), 1.0);
    KitTest::move(fader, { -12.0, 9 });
    // The release reports nothing itself: the press and the two moves account for the three
    // expected calls.
    KitTest::release(fader, { -12.0, 9 });
    expectCalls(log.calls, (Calls { { "scrub", 0.2525 }, { "scrub", 1.0 }, { "scrub", 0.0 } }));
    EXPECT_DOUBLE_EQ(fader.shownFraction(), 0.3);
}

TEST(InteractiveMiniFader, AnEmptyFractionStillShowsASliverOfFill)
{
    InteractiveMiniFader fader(0.0, QString(), Theme::alive());
    fader.resize(200, 18);
    const QImage image = KitTest::render(fader, Theme::background());
    const QColor sliver = image.pixelColor(1, 9);
    const QColor empty = image.pixelColor(100, 9);
    // The tint shows at the left edge only: green above red there, a grey further on.
    EXPECT_GT(sliver.green() - sliver.red(), 8);
    EXPECT_LE(std::abs(empty.green() - empty.red()), 3);
}
