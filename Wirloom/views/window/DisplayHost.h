#pragma once

#include <QObject>

// Keeps the display busy for the editor and lets it rest during a show. Qt on Linux has no
// per-window frame-rate request, so the host asks for no rate: while it runs, live widgets may
// repaint (the kit's repaint clock ticks); while it waits for a window or is released (energy-
// saver mode), nothing repaints by itself.
//
//   state      high rate wanted   in a window
//   waiting    yes                no
//   running    yes                yes
//   released   no                 either
class DisplayHost : public QObject {
    Q_OBJECT
public:
    enum class State { waiting, running, released };

    // Only the main window's host drives the shared repaint clock: an off-screen render must not
    // stop or start the window's live widgets.
    explicit DisplayHost(bool drivesRepaintClock, QObject *parent = nullptr);
    // Gives the clock back to live widgets elsewhere: without a host, it runs.
    ~DisplayHost() override;

    void setHighRateWanted(bool wanted);
    void setInWindow(bool inWindow);
    State state() const { return m_state; }

signals:
    void stateChanged(DisplayHost::State state);

private:
    void update();

    bool m_drivesRepaintClock;
    bool m_highRateWanted = true;
    bool m_inWindow = false;
    State m_state = State::waiting;
};
