// The operator's hands-on test controls of the audio and hand-tracking modules. Each writes the
// live values as the engines do and feeds the ordinary intake, so routes react as to live input.
#include "ConnectionController.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {
// One tick of the 120 Hz display: 8,333,333 ns.
constexpr std::chrono::nanoseconds tick(8'333'333);

// Steps `first` to `last` of a loop on the main thread, one tick apart. Timers count whole
// milliseconds, so the nanoseconds left over are carried into the next wait. The loop ends with
// `context`, which keeps a loop from outliving the controller it drives.
struct TickedLoop {
    QObject *context = nullptr;
    int next = 0;
    int last = 0;
    std::chrono::nanoseconds carried { 0 };
    std::function<void(int)> step;
};

void scheduleStep(const std::shared_ptr<TickedLoop> &loop, bool afterTick)
{
    std::chrono::milliseconds wait { 0 };
    if (afterTick) {
        loop->carried += tick;
        wait = std::chrono::duration_cast<std::chrono::milliseconds>(loop->carried);
        loop->carried -= wait;
    }
    QTimer::singleShot(wait, Qt::PreciseTimer, loop->context, [loop] {
        loop->step(loop->next);
        if (loop->next++ < loop->last)
            scheduleStep(loop, true);
    });
}

void runTickedLoop(
    QObject *context, int first, int last, bool waitFirst, std::function<void(int)> step)
{
    auto loop = std::make_shared<TickedLoop>();
    loop->context = context;
    loop->next = first;
    loop->last = last;
    loop->step = std::move(step);
    scheduleStep(loop, waitFirst);
}

// One turn of the test gesture in 72 steps; position 0 and 72 are the same point.
LeapVector3 gesturePosition(int step)
{
    const double theta = 2 * std::numbers::pi * step / 72;
    return LeapVector3(std::clamp(0.5 + 0.34 * std::cos(theta), 0.0, 1.0),
        std::clamp(0.56 + 0.28 * std::sin(2 * theta), 0.0, 1.0),
        std::clamp(0.45 + 0.3 * std::sin(theta), 0.0, 1.0));
}
} // namespace

void ConnectionController::triggerLeapTestGesture(LeapHandSelection hand, LeapInputJoint joint)
{
    runTickedLoop(this, 0, 72, false, [this, hand, joint](int step) {
        m_leapMotionEngine->updateInteractiveHand(hand, joint, gesturePosition(step));
        m_leapFrame = m_leapMotionEngine->currentFrame();
        m_newestLeapFrame = m_leapFrame;
        m_isLeapMotionConnected = true;
        emit liveStateChanged();
    });
}
