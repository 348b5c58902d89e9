#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class QWidget;
class RepaintRequest;

// Paces the repaints of live widgets. Live values change up to hundreds of times a second, far
// faster than anyone can see; a change only marks its widget, and this one clock repaints each
// marked widget at most 60 times a second. The clock sleeps while nothing is marked and while
// the main window's display host is not running (the editor is hidden), so an idle or
// energy-saving window costs nothing. Marking allocates nothing.
//
// Painting shares the main thread with routing, so it keeps to a budget. A pass repaints only as
// many marked widgets as fit in about 1 ms (the rest go first at a later pass), and passes space
// out so that painting takes about a quarter of the thread: a screen full of meters is repainted
// in small passes a few milliseconds apart rather than in one long pass a frame, each widget
// still no more often than a frame period. A pass that would overlap a held send gives way to it
// and runs in the gap after it. A screen full of meters refreshes less often; routing keeps its
// pace.
class RepaintClock : public QObject {
public:
    static constexpr int framesPerSecond = 60;
    static constexpr int paintSharePercent = 25;
    static constexpr qint64 paintSliceNs = 1'000'000;

    // The application's clock, made on first use and owned by the application object.
    static RepaintClock &shared();

    explicit RepaintClock(QObject *parent = nullptr);
    ~RepaintClock() override;

    // Running by default. Marks made while stopped are painted once the host runs again.
    void setHostRunning(bool running);
    bool isHostRunning() const { return m_hostRunning; }
    bool isTicking() const { return m_timer.isActive(); }
    // Nanoseconds until the next work that must not wait behind a paint pass (0: due now), or
    // nothing when none waits. Null: frames keep their own pace.
    using NextDeadline = std::function<std::optional<qint64>()>;
    void setNextDeadline(NextDeadline nextDeadline);
    // The work a frame waited for has been done: the frame goes at once, in the gap after it.
    void dueWorkServed();

private:
    friend class RepaintRequest;
    void mark(RepaintRequest &request);
    void forget(RepaintRequest &request);
    void startIfDue();
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    bool waitsForDeadline();
    void notePass(qint64 passNs, size_t widgetCount);

    qint64 m_lastPassStartNs = 0;
    qint64 m_lastPassNs = 0;
    qint64 m_passIntervalNs = 0;
    // When the frame now waiting for a deadline first gave way.
    std::optional<qint64> m_waitStartNs;
    NextDeadline m_nextDeadline;
    size_t m_sliceSize;
    std::vector<RepaintRequest *> m_marked;
    bool m_hostRunning = true;
};

// A live widget's place at the clock: `mark()` asks for one repaint at the next frame, however
// often it is called before that.
class RepaintRequest {
public:
    explicit RepaintRequest(QWidget *widget, RepaintClock &clock = RepaintClock::shared());
    ~RepaintRequest();
    RepaintRequest(const RepaintRequest &) = delete;
    RepaintRequest &operator=(const RepaintRequest &) = delete;

    void mark();
    bool isMarked() const { return m_marked; }

private:
    friend class RepaintClock;
    QWidget *m_widget;
    QPointer<RepaintClock> m_clock;
    bool m_marked = false;
    // When the clock last repainted the widget (its own clock's nanoseconds).
    qint64 m_lastRepaintNs = std::numeric_limits<qint64>::min() / 2;
};
