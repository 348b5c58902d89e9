#include "FitLabel.h"

#include "ElisionToolTip.h"
#include "PlainText.h"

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
    return fontMetrics().elidedText(text(), m_elide, textRoom());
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
    if (!isElided()) {
        QLabel::paintEvent(event);
        updateToolTip();
        return;
    }
    // The text changed since the last resize: the tooltip follows here.
    updateToolTip();
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
        palette(), isEnabled(), shownText(), foregroundRole());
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
