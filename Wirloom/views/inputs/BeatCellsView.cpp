/*
 * Reduces each analysis frame to a beat number and three lamp states, and derives the position,
 * colours and text of every cell from them on demand. Painting and the tooltip's hit test read the
 * same list, so what is drawn and what answers the pointer coincide. In the sequencer look the
 * order is fixed, four beats, then the eighth cell, then the phrase cell, and both readers pick
 * cells by that index.
 */
#include "BeatCellsView.h"

#include "ModulePalette.h"
#include "ModuleReadouts.h"
#include "engines/AudioSpectrumLevels.h"
#include "model/Localization.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Serves as a count and as an index: in the sequencer's list, position 4 is the eighth cell and
// position 5 the phrase cell.
constexpr int beats = 4;
constexpr qreal compactSide = 18.0;
constexpr qreal compactSpacing = 4.0;
constexpr qreal sequencerHeight = 30.0;
constexpr qreal sequencerSpacing = 6.0;
constexpr qreal beatWidth = 34.0;
constexpr qreal eighthWidth = 32.0;
constexpr qreal phraseWidth = 34.0;
constexpr qreal dotSize = 4.5;

QString eighthToolTip()
{
    return L(QStringLiteral("Subdivision Croches (2× par temps)"),
        QStringLiteral("Eighth-note subdivision (2× per beat)"));
}

QString phraseToolTip()
{
    return L(QStringLiteral("Début de phrase musicale après respiration (RudazOdadudev)"),
        QStringLiteral("Musical phrase start after breathing gap (RudazOdadudev)"));
}
} // namespace

BeatCellsView::BeatCellsView(Look look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_repaint(this)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BeatCellsView::setFrame(const AudioSpectrumLevels &frame)
{
    // The lamps are turned into on or off before the comparison, so a frame whose levels change
    // without switching a lamp or moving the beat costs no repaint.
    const bool beatLamp = ModuleReadouts::isBeatLampOn(frame);
    const bool eighthLamp = ModuleReadouts::isEighthLampOn(frame);
    const bool phraseLamp = ModuleReadouts::isPhraseLampOn(frame);
    if (frame.beatCount == m_beatCount && beatLamp == m_beatLamp && eighthLamp == m_eighthLamp
        && phraseLamp == m_phraseLamp)
        return;
    m_beatCount = frame.beatCount;
    m_beatLamp = beatLamp;
    m_eighthLamp = eighthLamp;
    m_phraseLamp = phraseLamp;
    m_repaint.mark();
}

QSize BeatCellsView::sizeHint() const
{
    // Four cells and three gaps: 4 × 18 + 3 × 4 = 84 wide, 18 high.
    if (m_look == Look::compact)
        return { static_cast<int>(beats * compactSide + (beats - 1) * compactSpacing),
            static_cast<int>(compactSide) };
    // Six cells and five gaps: 4 × 34 + 32 + 34 + 5 × 6 = 232. A cell added in cells() has to be
    // added here too.
    const qreal width = beats * beatWidth + eighthWidth + phraseWidth + 5 * sequencerSpacing;
    return { static_cast<int>(width), static_cast<int>(sequencerHeight) };
}

BeatCellsView::Cell BeatCellsView::beatCell(int beat, const QRectF &rect) const
{
    // Beats are counted from 1 here, as in the text on the cells.
    const bool current = ModuleReadouts::isCurrentBeat(m_beatCount, beat);
    Cell cell;
    cell.rect = rect;
    if (m_look == Look::compact) {
        cell.text = QString::number(beat);
        cell.fill
            = current ? (m_beatLamp ? Theme::alive() : Theme::accent()) : KitPaint::white(0.07);
        cell.textColour = current ? QColor(Qt::black) : Theme::textDim();
        // The compact look leaves the dot colour unset, which is fine because painting skips the
        // dot there.
        return cell;
    }
    cell.text = QString::number(beat) + QStringLiteral("/4");
    // The first beat has its own colour, so the start of the bar stands out. While the beat lamp
    // is on, its colour replaces either one; an unlit first cell still shows a tinted dot.
    const QColor lit = beat == 1 ? Theme::accent() : Theme::tcp();
    cell.fill = current ? (m_beatLamp ? Theme::alive() : lit) : KitPaint::white(0.06);
    cell.textColour = current ? QColor(Qt::black) : Theme::textDim();
    cell.dot = current ? KitPaint::black(0.65)
        : beat == 1    ? KitPaint::withOpacity(Theme::accent(), 0.5)
                       : KitPaint::white(0.2);
    return cell;
}

BeatCellsView::Cell BeatCellsView::lampCell(bool lit, const QRectF &rect, const LampLook &look)
{
    Cell cell;
    cell.rect = rect;
    cell.text = look.text;
    cell.fill = lit ? look.fill : KitPaint::white(0.05);
    cell.textColour = lit ? look.textLit : Theme::textDim();
    cell.dot = lit ? look.dotLit : look.dotUnlit;
    return cell;
}

QList<BeatCellsView::Cell> BeatCellsView::cells() const
{
    QList<Cell> cells;
    if (m_look == Look::compact) {
        for (int beat = 1; beat <= beats; ++beat) {
            const qreal x = (beat - 1) * (compactSide + compactSpacing);
            cells.append(beatCell(beat, QRectF(x, 0, compactSide, compactSide)));
        }
        return cells;
    }
    // The loop's header moves x on, so it ends at 4 × 40 = 160, where the eighth cell begins. The
    // phrase cell follows at 160 + 38 = 198 and ends at 232, the width given by sizeHint.
    qreal x = 0;
    for (int beat = 1; beat <= beats; ++beat, x += beatWidth + sequencerSpacing)
        cells.append(beatCell(beat, QRectF(x, 0, beatWidth, sequencerHeight)));
    cells.append(lampCell(m_eighthLamp, QRectF(x, 0, eighthWidth, sequencerHeight),
        { QStringLiteral("1/8"), Theme::tcp(), Qt::black, KitPaint::black(0.65),
            KitPaint::withOpacity(Theme::tcp(), 0.45) }));
    x += eighthWidth + sequencerSpacing;
    const QColor pink = ModulePalette::systemPink();
    cells.append(lampCell(m_phraseLamp, QRectF(x, 0, phraseWidth, sequencerHeight),
        { QStringLiteral("PHR"), pink, Qt::white, Qt::white, KitPaint::withOpacity(pink, 0.45) }));
    return cells;
}

void BeatCellsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Cell> shown = cells();
    for (qsizetype index = 0; index < shown.size(); ++index) {
        const Cell &cell = shown.at(index);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cell.fill);
        painter.drawPath(KitPaint::roundedRect(cell.rect, m_look == Look::compact ? 4.0 : 5.0));
        painter.setPen(cell.textColour);
        if (m_look == Look::compact) {
            painter.setFont(KitFont::make(9.5, QFont::Bold, true));
            painter.drawText(cell.rect, Qt::AlignCenter, cell.text);
            continue;
        }
        // The index tells the kind of cell, and the two lamp cells get slightly smaller letters
        // than the beats.
        const qreal textSize = index < beats ? 9.5 : index == beats ? 9.0 : 8.5;
        const QFont font = KitFont::make(textSize, QFont::Bold, true);
        const qreal lineHeight = QFontMetricsF(font).height();
        // Text, a gap of 2 and the dot are centred as one block. With a line height of 12 the
        // block is 18.5 high, so in a cell of 30 it starts at 15 − 9.25 = 5.75 and leaves 5.75
        // below the dot.
        const qreal top = cell.rect.center().y() - (lineHeight + 2 + dotSize) / 2.0;
        painter.setFont(font);
        painter.drawText(QRectF(cell.rect.left(), top, cell.rect.width(), lineHeight),
            Qt::AlignCenter, cell.text);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cell.dot);
        painter.drawEllipse(QPointF(cell.rect.center().x(), top + lineHeight + 2 + dotSize / 2.0),
            dotSize / 2.0, dotSize / 2.0);
    }
}

bool BeatCellsView::event(QEvent *event)
{
    // Everything else has to reach the base class, which hands painting and mouse events to their
    // handlers.
    if (event->type() != QEvent::ToolTip || m_look != Look::sequencer)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QList<Cell> shown = cells();
    QString tip;
    // The look was checked above, so the list holds six cells and both indexes exist.
    if (shown.at(beats).rect.contains(help->pos()))
        tip = eighthToolTip();
    else if (shown.at(beats + 1).rect.contains(help->pos()))
        tip = phraseToolTip();
    // Over a beat cell or a gap there is no tip, and one still showing from a lamp cell is taken
    // away.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainText::toolTip(tip), this);
    // Reporting the event as handled keeps the base class from answering it with the widget's own
    // tooltip.
    return true;
}
