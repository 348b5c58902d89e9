/*
 * Gives a line edit a frameless, transparent look by changing its palette, then passes it to
 * FieldElision for its placeholder.
 */
#include "BareLineEdit.h"

#include "FieldElision.h"
#include "KitPaint.h"
#include "Theme.h"

#include <QLineEdit>

namespace BareLineEdit {
void apply(QLineEdit &field)
{
    field.setFrame(false);
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
    // The palette is copied, changed and set back, so the colour roles not named here keep their
    // values.
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::textFaint());
    palette.setColor(QPalette::Highlight, KitPaint::withOpacity(Theme::accent(), 0.45));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    field.setPalette(palette);
    FieldElision::followPlaceholder(field);
}
} // namespace BareLineEdit
