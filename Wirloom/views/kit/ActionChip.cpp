/*
 * Draws itself with Chip and takes its action and hover amount from KitButton. The setters store a
 * value and request a repaint.
 */
#include "ActionChip.h"

#include "Chip.h"
#include "KitPaint.h"
#include "PlainText.h"
#include "Theme.h"

#include <QPainter>

ActionChip::ActionChip(const QString &text, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_text(text)
    , m_tint(Theme::accent())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is only painted, so assistive tools need it as a name.
    setAccessibleName(text);
}

void ActionChip::setChipText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout must ask again; tint and active state need
    // just a repaint.
    updateGeometry();
    update();
}

void ActionChip::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void ActionChip::setActive(bool active)
{
    m_active = active;
    update();
}

void ActionChip::setHelp(const QString &help)
{
    setToolTip(PlainText::toolTip(help));
}

QSize ActionChip::sizeHint() const
{
    return Chip::sizeFor(m_text);
}

QSize ActionChip::minimumSizeHint() const
{
    return sizeHint();
}

void ActionChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An active chip is fully filled, whatever the hover amount.
    Chip::paint(painter, rect(), m_text, m_tint, m_active ? 1.0 : hoverAmount());
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, rect(), 3.5);
}
