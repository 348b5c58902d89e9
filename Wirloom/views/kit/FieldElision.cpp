/*
 * Measures whether a line edit's text or placeholder fits its room, and keeps the tooltip in step
 * through ElisionToolTip. textRoom() works out the room for both cases. paint() handles the text
 * and tells the calling field whether it has drawn it; PlaceholderWatch handles the placeholder
 * from the field's events.
 */
#include "FieldElision.h"

#include "ElisionToolTip.h"
#include "TextCache.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit's own inner margins around its text.
constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;

// Takes the contents rectangle from the style, then removes the field's text margins and
// QLineEdit's inner ones. Contents 200 wide with text margins of 4 on each side leave 200 - 8 - 4
// = 188.
QRect textRoom(const QLineEdit &field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame()
        ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (field.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QRect room = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    room = room.marginsRemoved(field.textMargins());
    return room.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
}

bool placeholderIsCut(const QLineEdit &field)
{
    // Each side action (the clear button among them) takes about an icon's room from the text.
    constexpr int sideAction = 24;
    // With a room of 200, one action and the clear button leave 200 - 48 = 152 for the
    // placeholder.
    int room = textRoom(field).width() - sideAction * int(field.actions().size());
    if (field.isClearButtonEnabled())
        room -= sideAction;
    return field.text().isEmpty() && !field.placeholderText().isEmpty()
        && qRound(TextCache::advance(field.font(), field.placeholderText())) > room;
}

// Follows the placeholder's cut on the events that change it.
class PlaceholderWatch : public QObject {
public:
    // The watch is a child of the field, so it is deleted with it and the reference stays valid.
    explicit PlaceholderWatch(QLineEdit &field)
        : QObject(&field)
        , m_field(field)
    {
        field.installEventFilter(this);
        connect(&field, &QLineEdit::textChanged, this, [this] { follow(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A paint too: the placeholder may change without a resize (a new language).
        if (event->type() == QEvent::Resize || event->type() == QEvent::Paint
            || event->type() == QEvent::FontChange)
            follow();
        // The event is only observed; returning true would keep it from the field.
        return false;
    }

private:
    void follow()
    {
        // While a text is being edited the tooltip is left alone. For an unfocused field with text
        // the placeholder does not count as cut, so the owner's tooltip returns.
        if (m_field.text().isEmpty() || !m_field.hasFocus())
            ElisionToolTip::follow(m_field, m_field.placeholderText(), placeholderIsCut(m_field));
    }
    QLineEdit &m_field;
};
} // namespace

namespace FieldElision {
void followPlaceholder(QLineEdit &field)
{
    if (!field.findChild<PlaceholderWatch *>(QString(), Qt::FindDirectChildrenOnly))
        new PlaceholderWatch(field);
}

bool paint(QLineEdit &field, QPainter &painter, Qt::TextElideMode mode)
{
    const QString text = field.displayText();
    const QRect room = textRoom(field);
    // Other echo modes are left to QLineEdit, so a password field's content is neither drawn nor
    // put in a tooltip here.
    const bool cut = !field.hasFocus() && !text.isEmpty() && field.echoMode() == QLineEdit::Normal
        && qRound(TextCache::advance(field.font(), text)) > room.width();
    // Called even when nothing is cut, since that is what brings the owner's tooltip back.
    ElisionToolTip::follow(field, text, cut);
    if (!cut)
        return false;
    painter.setFont(field.font());
    painter.setPen(field.palette().color(
        field.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment horizontal = field.alignment() & Qt::AlignHorizontal_Mask;
    TextCache::draw(painter, room, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
        TextCache::elided(field.font(), text, mode, room.width()));
    return true;
}
} // namespace FieldElision
