/*
 * Lays out a label and a content widget by hand, without a QLayout. place() computes both
 * rectangles and the row's height for a given width; the size hints and heightForWidth() use only
 * its height, while applyPlacement() applies the rectangles at the current width. Sharing this one
 * calculation keeps the height asked for in step with what is placed.
 */
#include "FieldRow.h"

#include "KitFont.h"
#include "PlainText.h"
#include "Theme.h"

#include <QEvent>
#include <QLabel>

FieldRow::FieldRow(const QString &label, int labelWidth, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_content(content)
    , m_labelWidth(labelWidth)
{
    PlainText::makePlain(m_label);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setFont(KitFont::make(11.5));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Theme::textDim());
    m_label->setPalette(palette);
    m_label->setText(label);
    m_content->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag a parent layout would not ask heightForWidth(), and a height that depends
    // on the width would be missed.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FieldRow::setLabel(const QString &label)
{
    m_label->setText(label);
    updateGeometry();
    applyPlacement();
}

int FieldRow::firstBaseline(const QWidget *widget, int height)
{
    const QVariant declared = widget->property("firstBaseline");
    if (declared.isValid())
        return declared.toInt();
    const QFontMetrics metrics = widget->fontMetrics();
    // At height 22, a font 14 high with an ascent of 11 gives (22 - 14) / 2 + 11 = 15.
    return (height - metrics.height()) / 2 + metrics.ascent();
}

FieldRow::Placement FieldRow::place(int width) const
{
    const int labelHeight = m_label->heightForWidth(m_labelWidth);
    const int labelBaseline = m_label->fontMetrics().ascent();
    const int contentX = m_labelWidth + spacing;
    // A row narrower than the label column leaves the content a width of zero, not a negative one.
    const int available = qMax(0, width - contentX);
    const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    const bool expands = m_content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    // Content whose policy can expand takes the remaining width; other content stops at its
    // preferred width.
    const int contentWidth = expands ? available : qMin(hint.width(), available);
    const int contentHeight
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth) : hint.height();
    const int contentBaseline = firstBaseline(m_content, contentHeight);
    // Whichever baseline is higher moves down to the other, and the other part stays at the top.
    // With a content baseline of 15 and a label ascent of 11, the label starts at 4 and the
    // content at 0.
    const int labelY = qMax(0, contentBaseline - labelBaseline);
    const int contentY = qMax(0, labelBaseline - contentBaseline);
    Placement placement;
    placement.label = QRect(0, labelY, m_labelWidth, labelHeight);
    placement.content = QRect(contentX, contentY, contentWidth, contentHeight);
    placement.height = qMax(labelY + labelHeight, contentY + contentHeight);
    return placement;
}

void FieldRow::applyPlacement()
{
    const Placement placement = place(width());
    m_label->setGeometry(placement.label);
    m_content->setGeometry(placement.content);
}

QSize FieldRow::sizeHint() const
{
    const int contentWidth = m_content->sizeHint().expandedTo(m_content->minimumSizeHint()).width();
    const int width = m_labelWidth + spacing + contentWidth;
    return { width, place(width).height };
}

QSize FieldRow::minimumSizeHint() const
{
    const int width = m_labelWidth + spacing + m_content->minimumSizeHint().width();
    return { width, place(width).height };
}

int FieldRow::heightForWidth(int width) const
{
    return place(width).height;
}

void FieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPlacement();
}

// The content asks its parent for a new layout when its size hint changes.
bool FieldRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The row passes the request on to its own parent, then places its parts at once, as its
        // size may stay the same and bring no resize event.
        updateGeometry();
        applyPlacement();
    }
    return QWidget::event(event);
}
