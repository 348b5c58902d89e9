/*
 * Makes the inspector's combo boxes and selects their rows with signals blocked, so that showing a
 * value is not taken for a user's choice.
 */
#include "InspectorPicker.h"

#include "views/kit/FitComboBox.h"
#include "views/kit/KitFont.h"

#include <QSignalBlocker>

namespace InspectorPicker {

QComboBox *make(QWidget *parent)
{
    auto *box = new FitComboBox(parent);
    box->setFont(KitFont::make(11.5));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long entries (target names) must not widen the column.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

void show(QComboBox *picker, const QVariant &value)
{
    // A value without a row gives -1, which leaves the picker with nothing selected.
    showIndex(picker, picker->findData(value));
}

void showIndex(QComboBox *picker, int index)
{
    const QSignalBlocker blocker(picker);
    picker->setCurrentIndex(index);
}

} // namespace InspectorPicker
