#include "FitLabel.h"

#include "ElisionToolTip.h"
#include "PlainText.h"
#include "TextCache.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace {
// What a label keeps when it gives way: a few letters and the ellipsis.
constexpr int keptLetters = 3;
} // namespace

FitLabel::FitLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    PlainText::makePlain(this);
}

void FitLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

int FitLabel::textRoom() const
{
    return contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
}

QString FitLabel::shownText() const
{
    if (wordWrap() || text().contains(QLatin1Char('\n')))
        return text();
    return TextCache::elided(font(), text(), m_elide, textRoom());
}

bool FitLabel::isElided() const
{
    return shownText() != text();
}

QSize FitLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (wordWrap() || text().contains(QLatin1Char('\n')))
        return size;
    const QFontMetrics metrics = fontMetrics();
    const int kept = metrics.horizontalAdvance(text().left(keptLetters) + QChar(0x2026));
    const int chrome = QLabel::sizeHint().width() - metrics.horizontalAdvance(text());
    size.setWidth(qMin(size.width(), kept + qMax(chrome, 0)));
    return size;
}

bool FitLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange
        || event->type() == QEvent::PolishRequest || event->type() == QEvent::Polish)
        updateToolTip();
    return handled;
}

void FitLabel::paintEvent(QPaintEvent *event)
{
    // The tooltip follows the text, which may have changed since the last resize.
    updateToolTip();
    // An enabled line of plain text that nobody selects is drawn from the text cache, placed as
    // QLabel places it; anything else (a picture, a selection, a mnemonic) QLabel draws.
    const bool plainLine = isEnabled() && !text().isEmpty() && textFormat() == Qt::PlainText
        && !wordWrap() && frameWidth() == 0 && indent() <= 0 && !buddy()
        && layoutDirection() == Qt::LeftToRight
        && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        && !text().contains(QLatin1Char('\n'));
    const bool elided = isElided();
    if (!plainLine && !elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment());
    if (!plainLine) {
        style()->drawItemText(
            &painter, room, aligned, palette(), isEnabled(), shownText(), foregroundRole());
        return;
    }
    painter.setPen(palette().color(
        isActiveWindow() ? QPalette::Active : QPalette::Inactive, foregroundRole()));
    TextCache::draw(painter, room, int(aligned), shownText());
}

void FitLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void FitLabel::updateToolTip()
{
    ElisionToolTip::follow(*this, text(), isElided());
}
