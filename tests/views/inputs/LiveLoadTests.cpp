// The sections under a stream of live frames: nothing is rebuilt, nothing the operator holds is
// interrupted, drawings paint at most 60 times a second, and hidden sections do no work.
#include "InputsTestSupport.h"
#include "views/inputs/AudioInspectorSection.h"
#include "views/inputs/AudioSpectrumView.h"
#include "views/inputs/BeatCellsView.h"
#include "views/inputs/BeatDetectorInspectorSection.h"
#include "views/inputs/BeatRhythmView.h"
#include "views/inputs/HandInspectorSection.h"
#include "views/inputs/HandStageView.h"
#include "views/kit/SmoothParameterSlider.h"
#include "widgets/KitTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>

namespace {
// When each paint of a widget happened.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget *widget)
    {
        // Starts before the filter goes in, so every logged time is in milliseconds since
        // construction.
        m_clock.start();
        widget->installEventFilter(this);
    }
    qsizetype count() const { return m_times.size(); }
    // The most paints within any one second.
    qsizetype mostInASecond() const
    {
        // A sliding window over the times, which ascend because the clock never runs back. For
        // each last entry, first moves up until both lie less than 1000 ms apart. With paints at
        // 0, 500, 999 and 1000, the window holds three at 999; at 1000 the paint at 0 drops out
        // and it holds three again, so the result is 3.
        qsizetype most = 0;
        qsizetype first = 0;
        for (qsizetype last = 0; last < m_times.size(); ++last) {
            while (m_times.at(last) - m_times.at(first) >= 1000)
                ++first;
            most = std::max(most, last - first + 1);
        }
        return most;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_times.append(m_clock.elapsed());
        // Returning false passes the event on, so the widget still paints while it is being
        // watched.
        return false;
    }

private:
    QElapsedTimer m_clock;
    QList<qint64> m_times;
};

// The synthetic source: an audio test frame and a hand position every 8 ms.
class FrameSource {
public:
    explicit FrameSource(ConnectionController &controller)
    {
        // Qt's default coarse timer may shift its interval by some percent; the precise type keeps
        // to milliseconds, which matters at a period of 8.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(8);
        // The lambda holds the controller by reference, so the controller must outlive this
        // source. The timer is a member, so frames stop when the source goes out of scope.
        QObject::connect(&m_timer, &QTimer::timeout, [this, &controller] {
            // The hand circles: a full turn takes about 126 frames, roughly a second, with x
            // between 0.2 and 0.8 and y between 0.3 and 0.7. Each frame thus brings a new
            // position.
            const double phase = 0.05 * static_cast<double>(++frames);
            controller.triggerAudioTestPulse();
            controller.moveInteractiveHand(LeapHandSelection::right, LeapInputJoint::index,
                LeapVector3(0.5 + 0.3 * std::sin(phase), 0.5 + 0.2 * std::cos(phase), 0.5));
        });
        m_timer.start();
    }
    int frames = 0;

private:
    QTimer m_timer;
};

qsizetype widgetCount(const QList<SectionHost *> &pages)
{
    qsizetype count = 0;
    for (SectionHost *page : pages)
        count += page->findChildren<QWidget *>().size();
    return count;
}

// Finds the lit cell as the one whose fill differs from both of the next two, wrapping round after
// the fourth. With fills A A B A, the second cell differs from the third but equals the fourth, so
// it is passed over; the third differs from the fourth and the first, giving 3. Four equal fills
// give 0. At least four cells must exist.
int currentBeat(BeatCellsView &cells)
{
    const QList<BeatCellsView::Cell> shown = cells.cells();
    for (int beat = 0; beat < 4; ++beat) {
        if (shown.at(beat).fill != shown.at((beat + 1) % 4).fill
            && shown.at(beat).fill != shown.at((beat + 2) % 4).fill)
            return beat + 1;
    }
    return 0;
}
} // namespace

TEST_F(InputsFixture, TenSecondsOf120FramesASecondKeepEveryControlAndPaceEveryDrawing)
{
    const auto audioPage = host(audio.id);
    const auto beatPage = host(beat.id);
    const auto leapPage = host(leap.id);
    auto *audioSection = dynamic_cast<AudioInspectorSection *>(audioPage->section());
    auto *beatSection = dynamic_cast<BeatDetectorInspectorSection *>(beatPage->section());
    auto *leapSection = dynamic_cast<HandInspectorSection *>(leapPage->section());
    ASSERT_TRUE(audioSection && beatSection && leapSection);
    const QList<SectionHost *> pages = { audioPage.get(), beatPage.get(), leapPage.get() };
    // Counted before the first frame, as the baseline for the check after the run.
    const qsizetype widgets = widgetCount(pages);

    QComboBox *output = beatSection->outputPicker();
    // The menu stays open and the slider stays pressed through the whole run; a section that
    // rebuilt or reset its controls on a frame would close the one or end the other.
    output->showPopup();
    ASSERT_TRUE(output->view()->isVisible());
    SmoothParameterSlider &gain = *audioSection->gainSlider();
    KitTest::press(gain, { 20, gain.height() / 2.0 });
    ASSERT_TRUE(gain.isDragging());
    // The logs start after the pages have settled, so the paints of first showing are not counted.
    PaintLog box(audioSection->spectrumBox());
    PaintLog rhythm(beatSection->rhythmBox());
    PaintLog stage(leapSection->stage());

    // Its timer fires only while the event loop runs, so all frames fall within the next call.
    FrameSource source(controller());
    runEventLoopFor(10000);
    const int frames = source.frames;

    EXPECT_EQ(widgetCount(pages), widgets);
    EXPECT_TRUE(output->view()->isVisible()) << "the open menu was closed";
    EXPECT_TRUE(gain.isDragging()) << "the slider drag was interrupted";
    for (const auto &[name, log] : { std::pair { "spectrum box", &box },
             std::pair { "rhythm box", &rhythm }, std::pair { "stage", &stage } }) {
        // Painting keeps to its budget, so a loaded machine paints less often: a few times a
        // second still shows the drawing following the frames.
        EXPECT_GT(log->count(), 30) << name << " did not follow " << frames << " frames";
        EXPECT_LE(log->mostInASecond(), 60) << name;
    }
    // The drag and the menu are ended while their pages still exist.
    KitTest::release(gain, { 20, gain.height() / 2.0 });
    output->hidePopup();
}

TEST_F(InputsFixture, AHiddenSectionDoesNoWorkAndCatchesUpWhenShown)
{
    const auto page = host(beat.id);
    auto *section = dynamic_cast<BeatDetectorInspectorSection *>(page->section());
    ASSERT_NE(section, nullptr);
    controller().triggerAudioTestPulse();
    settle();
    const int shownBeat = currentBeat(*section->sequencer());
    // An assertion, since the later checks mean something only if the cells agreed with the
    // controller before hiding.
    ASSERT_EQ(shownBeat, controller().audioLevels().beatCount);

    page->hide();
    // Installed after hiding, so a paint from the visible phase cannot count against the hidden
    // one.
    PaintLog rhythm(section->rhythmBox());
    controller().triggerAudioTestPulse();
    settle(100);
    EXPECT_EQ(rhythm.count(), 0);
    // The cells are read directly and not from a picture, so this shows that the hidden section
    // left its state alone, not just that it skipped painting.
    EXPECT_EQ(currentBeat(*section->sequencer()), shownBeat);

    // No pulse follows, so showing the page must itself bring in the beat that arrived while it
    // was hidden.
    page->show();
    settle(100);
    EXPECT_EQ(currentBeat(*section->sequencer()), controller().audioLevels().beatCount);
    EXPECT_GT(rhythm.count(), 0);
}
