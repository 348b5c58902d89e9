#pragma once

#include "views/kit/RepaintClock.h"

#include <QWidget>

struct AudioSpectrumLevels;

// The bar drawn as lit cells, following the beat of the analysis frame. The compact look is the
// audio section's four numbered cells; the sequencer look is the beat detector's four beats, its
// eighth-note lamp and its phrase lamp.
class BeatCellsView : public QWidget {
    Q_OBJECT
public:
    enum class Look { compact, sequencer };

    explicit BeatCellsView(Look look, QWidget *parent = nullptr);

    void setFrame(const AudioSpectrumLevels &frame);

    // What a cell shows now: beat cells 1…4, then in the sequencer the eighth (5) and the
    // phrase (6) cells.
    struct Cell {
        QRectF rect;
        QColor fill;
        QString text;
        QColor textColour;
        QColor dot;
    };
    QList<Cell> cells() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    Cell beatCell(int beat, const QRectF &rect) const;
    struct LampLook {
        QString text;
        QColor fill;
        QColor textLit;
        QColor dotLit;
        QColor dotUnlit;
    };
    static Cell lampCell(bool lit, const QRectF &rect, const LampLook &look);

    Look m_look;
    int m_beatCount = 1;
    bool m_beatLamp = false;
    bool m_eighthLamp = false;
    bool m_phraseLamp = false;
    RepaintRequest m_repaint;
};
