#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

// A pane of the editor that comes and goes from one edge of the window: the sidebar from the
// left, the inspector from the right, the console drawer from the bottom. Its width (or height)
// eases out between 0 and the pane's size in place of the platform's spring; the pane is built
// when it is shown and destroyed once hidden, so a hidden pane does no work.
class SlidingPane : public QWidget {
    Q_OBJECT
public:
    enum class Edge { leading, trailing, bottom };
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static constexpr int animationMs = 220;

    // `extent` is the pane's width (leading, trailing) or height (bottom); 0 takes the height the
    // pane asks for. `durationMs` 0 shows and hides at once.
    SlidingPane(Edge edge, int extent, Factory factory, int durationMs, QWidget *parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // The pane while it exists (shown, or sliding out).
    QWidget *pane() const { return m_pane; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int paneExtent() const;
    void setVisibleExtent(int extent);
    void placePane();
    void finish();

    Edge m_edge;
    int m_extent;
    Factory m_factory;
    QPointer<QWidget> m_pane;
    QVariantAnimation m_animation;
    bool m_shown = false;
};
