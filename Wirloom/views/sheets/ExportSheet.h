#pragma once

#include "SheetView.h"
#include "files/ConnectionExportFormat.h"

class AppModel;
class QAbstractButton;

// The dialog that picks the export format of the routing sheet and copies or saves it. The
// choice lives in the view model, so the dialog reopens on the last format of the run; Return
// saves, since a file is what a technician hands over.
class ExportSheet : public SheetView {
    Q_OBJECT
public:
    ExportSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

    QAbstractButton *formatRow(ConnectionExportFormat format) const;

private:
    void showSelection();

    AppModel &m_model;
    QList<QAbstractButton *> m_rows;
};
