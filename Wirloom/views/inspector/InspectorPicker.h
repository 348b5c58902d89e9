#pragma once

#include <QComboBox>

// The pickers of the route inspector: they take their row's width and report only choices the
// user makes (`activated`); what they show is set without a signal.
namespace InspectorPicker {
QComboBox *make(QWidget *parent = nullptr);
// Shows the entry whose data is `value`, or no entry when none has it.
void show(QComboBox *picker, const QVariant &value);
void showIndex(QComboBox *picker, int index);
} // namespace InspectorPicker
