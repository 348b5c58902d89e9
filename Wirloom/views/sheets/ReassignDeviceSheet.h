#pragma once

#include "SheetView.h"
#include "model/ConnectionDocument.h"

class AppModel;
class QComboBox;
class QLineEdit;

// The dialog for rigs where the same controller model is swapped or doubled: it moves every MIDI
// route of one device to another, and gives a device a role alias shown instead of its name.
// Neither action is on Return: moving every route is not done by a stray key.
class ReassignDeviceSheet : public SheetView {
    Q_OBJECT
public:
    ReassignDeviceSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

    // The device texts of the document's MIDI routes, once each, by character codes.
    static QStringList deviceList(const ConnectionDocument &document);

    void reassign();
    void saveAlias();

private:
    void fillFromDevices();

    AppModel &m_model;
    std::function<void()> m_close;
    QComboBox *m_from;
    QLineEdit *m_to;
    QLineEdit *m_aliasTarget;
    QLineEdit *m_aliasText;
};
