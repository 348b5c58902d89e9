#pragma once

#include <QApplication>

// The window run's application object. Before each event the loop itself delivers (not one sent
// from inside another event's handling), it lets the thread's urgent reads run (UrgentReads), at
// most every half millisecond: a long turn of the loop, such as a sheet's first show, then holds
// a routed message for one event at most instead of for the whole turn. Widget work is the
// exception where reads that allow it run inside an event's handling too: before each paint event
// of a repaint (one event that paints every widget it covers), and before every event sent while
// a UrgentReads::WidgetWork scope lives (a sheet's build and show). A message then waits for one
// widget's painting rather than the window's.
class InterleavingApplication : public QApplication {
public:
    InterleavingApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
