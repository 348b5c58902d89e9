#pragma once

#include "ChromeBar.h"

#include <QTimer>

class AppModel;
class BadgeButton;

// The footer: the routing dot and the current message on the left, the summary of the document
// and of what is connected in the middle, the ports with the last OSC message, the guides, the
// version and the update badge on the right.
class StatusBar : public ChromeBar {
    Q_OBJECT
public:
    explicit StatusBar(AppModel &model, QWidget *parent = nullptr);

    BadgeButton *message() const { return m_message; }
    BadgeButton *ports() const { return m_ports; }
    // Shown only while a newer release is available.
    BadgeButton *updateBadge() const { return m_update; }
    QString summaryText() const;

private:
    void showMessage();
    void showSummary();
    void showPorts();
    void showUpdate();

    AppModel &m_model;
    BadgeButton *m_message;
    BadgeButton *m_summary;
    BadgeButton *m_ports;
    BadgeButton *m_update;
    // The last OSC message is looked at a few times a second, never per message.
    QTimer m_portsRefresh;
};
