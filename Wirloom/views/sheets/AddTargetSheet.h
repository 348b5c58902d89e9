#pragma once

#include "SheetView.h"

class AppModel;
class QLineEdit;

// The dialog that adds one receiving application to the active document. With an OSCQuery port
// the new target is probed at once, so that its parameters are offered without waiting for
// discovery; the dialog closes without waiting for the probe.
class AddTargetSheet : public SheetView {
    Q_OBJECT
public:
    AddTargetSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

    void addTarget();

private:
    AppModel &m_model;
    std::function<void()> m_close;
    QLineEdit *m_name;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_oscQueryPort;
};
