#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class QWidget;

// On X11, Qt scrolls a window's content inside a copy the X server keeps of it, and the X server
// only fills that copy the first time the window scrolls after it appears or changes size. On a
// software X server that first fill takes about 10 ms, and Qt waits for it before it paints the
// scrolled rows: the first wheel notch over the routes table held the thread that routes for that
// long. Once the window has settled at a new size, this scrolls the whole window by nothing, so
// that the X server fills its copy then, when no gesture waits on it. What the window shows does
// not change. Elsewhere it does nothing.
class ScrollBufferWarmUp : public QObject {
public:
    // How long the window keeps its size before the copy is filled.
    static constexpr int settleMs = 300;

    explicit ScrollBufferWarmUp(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void warmUp();

    QWidget &m_window;
    QTimer m_settled;
    QSize m_warmedSize;
};
