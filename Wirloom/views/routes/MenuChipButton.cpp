/*
 * Draws a tool button as a label chip and lets QToolButton handle the press and popup. The look
 * drives the text, the size and the painting, so changing it refreshes both geometry and pixels. A
 * frame, once set, overrides the size worked out from the label.
 */
#include "MenuChipButton.h"

#include "views/kit/ElisionToolTip.h"
#include "views/kit/KitPaint.h"

#include <QMenu>
#include <QPainter>

MenuChipButton::MenuChipButton(
    const LabelButton::Look &look, std::function<void(QMenu &)> fill, QWidget *parent)
    : QToolButton(parent)
    , m_look(look)
    , m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look.text);
    // Clearing first keeps entries from an earlier opening from piling up under the new ones.
    connect(m_menu, &QMenu::aboutToShow, this, [this, fill = std::move(fill)] {
        m_menu->clear();
        fill(*m_menu);
    });
}

void MenuChipButton::setLook(const LabelButton::Look &look)
{
    m_look = look;
    setAccessibleName(look.text);
    updateGeometry();
    update();
}

void MenuChipButton::setFrame(const QSize &size)
{
    m_frame = size;
    updateGeometry();
}

QSize MenuChipButton::sizeHint() const
{
    return m_frame ? *m_frame : LabelButton::sizeFor(m_look);
}

void MenuChipButton::setElides(bool elides)
{
    m_elides = elides;
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

QSize MenuChipButton::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    // A frame switches shrinking off, since the minimum is then the frame itself.
    if (!m_elides || m_frame)
        return whole;
    LabelButton::Look shortest = m_look;
    // "OSC Target…" shrinks to "OSC …". The qMin below keeps a text that is already shorter from
    // asking for more than its full width.
    shortest.text = m_look.text.left(4) + QChar(0x2026);
    return { qMin(whole.width(), LabelButton::sizeFor(shortest).width()), whole.height() };
}

void MenuChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor fill = m_look.fill.value_or(Qt::transparent);
    const bool hot = underMouse() || isDown();
    const bool cut = LabelButton::paint(
        painter, rect(), m_look, hot ? KitPaint::mix(fill, KitPaint::white(0.1), 0.5) : fill);
    ElisionToolTip::follow(*this, m_look.text, cut);
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, rect(), m_look.cornerRadius);
}
