#pragma once

#include "LayerCache.h"
#include "engines/AudioSpectrumLevels.h"
#include "views/kit/RepaintClock.h"

#include <QWidget>

class RhythmBoxGeometry;

// The live picture of the beat detector, drawn from one analysis frame: a strip of chips naming
// the groove, the phrase, the note density and the chroma novelty, over a canvas with the
// scrolling beat grid, the onset curve and the comb tempogram with a marker at the tempo. A frame
// only marks it: it paints on the shared 60 Hz clock with the newest one.
class BeatRhythmView : public QWidget {
    Q_OBJECT
public:
    explicit BeatRhythmView(QWidget *parent = nullptr);

    void setFrame(const AudioSpectrumLevels &frame);

    // The strip's chips as they read now, left to right.
    struct StripChip {
        QString text;
        QColor colour;
        bool lit = false;
    };
    QList<StripChip> stripChips() const;
    int stripHeight() const;
    // Where the canvas lies within the box.
    QRectF canvasRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintStrip(QPainter &painter) const;
    void paintCanvas(QPainter &painter, const QRectF &canvas);
    void paintGrid(QPainter &painter, const RhythmBoxGeometry &box, double tempo) const;
    void paintOnsets(QPainter &painter, const RhythmBoxGeometry &box) const;
    static void paintTempoAxis(QPainter &painter, const RhythmBoxGeometry &box);
    void paintTempogram(QPainter &painter, const RhythmBoxGeometry &box) const;
    void paintTempoMarker(QPainter &painter, const RhythmBoxGeometry &box, double tempo) const;

    AudioSpectrumLevels m_frame;
    // The canvas's background with its tempo axis, and its two captions.
    LayerCache m_background;
    LayerCache m_captions;
    RepaintRequest m_repaint;
};
