/*
 * Puts release notes as wrapped text in a scroll area and paints the faint rounded box behind
 * them. All sizing happens once in the constructor, from the given width and the height the text
 * needs at that width, so the box keeps its size afterwards.
 */
#include "ReleaseNotesBox.h"

#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "views/kit/WrappedText.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr qreal cornerRadius = 6.0;
constexpr qreal boxOpacity = 0.04;
} // namespace

ReleaseNotesBox::ReleaseNotesBox(const QString &notes, int width, QWidget *parent)
    : QWidget(parent)
{
    m_text = new WrappedText(notes, KitFont::make(11.5), Theme::text());
    m_text->setObjectName(QStringLiteral("releaseNotes"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_text);
    // Comes after setWidget, because QScrollArea turns auto-fill on for the widget it is given.
    // With the text or the viewport filling itself, the box drawn in paintEvent would be covered.
    m_text->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(m_scroll);

    // The height follows the text at the width it gets; past the maximum it scrolls, with the
    // scroll bar taking its share of the width.
    const int inner = width - 2 * padding;
    int textHeight = m_text->heightForWidth(inner);
    if (textHeight + 2 * padding > maximumBoxHeight)
        textHeight
            = m_text->heightForWidth(inner - m_scroll->verticalScrollBar()->sizeHint().width());
    // With 10 px of padding on each side, a text 30 px high gives 50 and is raised to 70, one of
    // 90 gives 110 and stays, one of 200 is held at 140.
    setFixedSize(width, std::clamp(textHeight + 2 * padding, minimumBoxHeight, maximumBoxHeight));
}

void ReleaseNotesBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::withOpacity(Qt::white, boxOpacity));
    painter.drawPath(KitPaint::roundedRect(QRectF(rect()), cornerRadius));
}
