#pragma once

#include <QApplication>

// The window run's application object. Before each event the loop itself delivers (not one sent
// from inside another event's handling), it lets the thread's urgent reads run (UrgentReads), at
// most every half millisecond: a long turn of the loop, such as a sheet's first show, then holds
// a routed message for one event at most instead of for the whole turn. A repaint is one such
// event that paints every widget it covers: the reads that allow it also run before each of its
// paint events, so that a message waits for one widget's painting rather than the window's.
class InterleavingApplication : public QApplication {
public:
    InterleavingApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
