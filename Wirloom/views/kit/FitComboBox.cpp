/*
 * Paints the combo box in two steps, frame first and label second, so that the label's text can be
 * shortened in the style option between them.
 */
#include "FitComboBox.h"

#include "ElisionToolTip.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
// The style's own inset of the label within the edit field, and the gap after an icon.
constexpr int labelInset = 2;
constexpr int iconGap = 4;
} // namespace

FitComboBox::FitComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void FitComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // An editable box shows its text in its own line edit, so no label is drawn.
    if (isEditable())
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int room = field.width() - labelInset;
    // A field 100 wide with a 16-pixel icon leaves 100 - 2 - 20 = 78.
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + iconGap;
    const QFontMetrics metrics = fontMetrics();
    const bool cut = metrics.horizontalAdvance(option.currentText) > room;
    if (cut)
        option.currentText = metrics.elidedText(option.currentText, Qt::ElideRight, room);
    // Takes currentText(), as the option's copy may already be shortened.
    ElisionToolTip::follow(*this, currentText(), cut);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
