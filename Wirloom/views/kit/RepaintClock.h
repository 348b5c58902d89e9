#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class RepaintRequest;

// Paces the repaints of live widgets. Live values change up to hundreds of times a second, far
// faster than anyone can see; a change only marks its widget, and this one clock repaints the
// marked widgets at most 60 times a second. The clock sleeps while nothing is marked and while
// the main window's display host is not running (the editor is hidden), so an idle or
// energy-saving window costs nothing. Marking allocates nothing.
//
// Painting shares the main thread with routing, so it keeps to a budget. A frame repaints only as
// many marked widgets as fit in about 2 ms (the rest go first at the next frame), so that routing
// never waits long for a paint pass; and when a pass still takes more than a quarter of the frame
// period, the next frame waits until painting would be a quarter of the time again. A screen full
// of meters refreshes less often; routing keeps its pace.
class RepaintClock : public QObject {
public:
    static constexpr int framesPerSecond = 60;
    static constexpr int paintSharePercent = 25;
    static constexpr qint64 paintSliceNs = 2'000'000;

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

protected:
    bool event(QEvent *event) override;

private:
    friend class RepaintRequest;
    void mark(RepaintRequest &request);
    void forget(RepaintRequest &request);
    void startIfDue();
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    bool waitsForDeadline();

    qint64 m_lastFrameNs = 0;
    qint64 m_lastPassNs = 0;
    qint64 m_waitedNs = 0;
    NextDeadline m_nextDeadline;
    qint64 m_frameIntervalNs;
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
};
