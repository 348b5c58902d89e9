/*
 * Derives one state from two independent flags; both setters end in update(), which passes a
 * change on to the shared clock, if this host drives it, and to listeners.
 */
#include "DisplayHost.h"

#include "views/kit/RepaintClock.h"

DisplayHost::DisplayHost(bool drivesRepaintClock, QObject *parent)
    : QObject(parent)
    , m_drivesRepaintClock(drivesRepaintClock)
{
}

DisplayHost::~DisplayHost()
{
    if (m_drivesRepaintClock)
        RepaintClock::shared().setHostRunning(true);
}

void DisplayHost::setHighRateWanted(bool wanted)
{
    m_highRateWanted = wanted;
    update();
}

void DisplayHost::setInWindow(bool inWindow)
{
    m_inWindow = inWindow;
    update();
}

void DisplayHost::update()
{
    // The wish is tested first: without it the host is released even while its window shows.
    const State state = !m_highRateWanted ? State::released
        : m_inWindow                      ? State::running
                                          : State::waiting;
    if (state == m_state)
        return;
    m_state = state;
    if (m_drivesRepaintClock)
        RepaintClock::shared().setHostRunning(state == State::running);
    emit stateChanged(state);
}
