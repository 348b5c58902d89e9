#pragma once

#include "SheetView.h"

class AppModel;
class OSCAddressField;
class QLineEdit;

// The dialog that stores the current positions of all routes as a new preset. Left empty, the
// trigger address is made from the name by the controller; a blank name makes nothing.
class AddPresetSheet : public SheetView {
    Q_OBJECT
public:
    AddPresetSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

    void createPreset();

private:
    AppModel &m_model;
    std::function<void()> m_close;
    QString m_oscTrigger;
    QLineEdit *m_name;
    OSCAddressField *m_trigger;
};
