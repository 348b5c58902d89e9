#pragma once

#include "SpectrumBoxGeometry.h"
#include "engines/AudioSpectrumLevels.h"
#include "views/kit/RepaintClock.h"

#include <QWidget>
#include <functional>

// The spectrum selection box of an audio route: the live spectrum and waveform on a grey field
// under the route's selection, a yellow rectangle whose edges, corners and body are dragged with
// the mouse. Captions show the beat and tempo and the route's live output. The box keeps only
// its drag; the selection is its owner's, handed in with `setSelection` and handed back edge by
// edge while a drag moves it. Frames only mark it: it paints on the shared 60 Hz clock with the
// newest one.
class AudioSpectrumView : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxHeight = 175;

    enum class Edge { freqMin, freqMax, levelMin, levelMax };

    explicit AudioSpectrumView(QWidget *parent = nullptr);

    void setFrame(const AudioSpectrumLevels &frame);
    void setSelection(const SpectrumSelection &selection);
    const SpectrumSelection &selection() const { return m_selection; }
    void setMode(AudioInteractionMode mode);
    AudioInteractionMode mode() const { return m_mode; }

    // Each edge a drag moves, with its new value, as it moves.
    void setOnEdgeChanged(std::function<void(Edge, double)> onEdgeChanged);
    // A press starts a drag and its release ends it.
    void setOnDragStarted(std::function<void()> onDragStarted);
    void setOnDragEnded(std::function<void()> onDragEnded);

    DragHandle activeHandle() const { return m_activeHandle; }
    // The selection as the current or last drag found it.
    const SpectrumSelection &dragStart() const { return m_dragStart; }

    // The readings the drawing shows.
    double peakInsideBox() const;
    double normalizedOutput() const;
    QString beatCaption() const;
    QString outputCaption() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SpectrumBoxGeometry geometry() const;
    void dragTo(QPointF position);
    void write(Edge edge, double &field, double value);
    void paintCanvas(QPainter &painter) const;
    void paintSelection(QPainter &painter, const SpectrumBoxGeometry &box) const;
    void paintCurves(QPainter &painter, const SpectrumBoxGeometry &box) const;
    void paintCaptions(QPainter &painter) const;

    AudioSpectrumLevels m_frame;
    SpectrumSelection m_selection;
    AudioInteractionMode m_mode = AudioInteractionMode::amplitude;
    DragHandle m_activeHandle = DragHandle::none;
    SpectrumSelection m_dragStart { 0.0, 0.0, 0.0, 0.0 };
    QPointF m_pressPosition;
    std::function<void(Edge, double)> m_onEdgeChanged;
    std::function<void()> m_onDragStarted;
    std::function<void()> m_onDragEnded;
    RepaintRequest m_repaint;
};
