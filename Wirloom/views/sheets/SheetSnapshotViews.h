#pragma once

#include <QString>

class AppModel;
class QWidget;

// The sheets the off-screen snapshot renders by view name, with actions that do nothing: "osc"
// (the OSC guide), "help" (the user guide on its first section), "shortcuts", and "settings" or
// "preferences". Each is laid out at its own size; none for any other name.
namespace SheetSnapshotViews {
QWidget *make(const QString &viewName, AppModel &model, QWidget *parent = nullptr);
} // namespace SheetSnapshotViews
