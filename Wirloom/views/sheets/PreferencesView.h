#pragma once

#include "SheetView.h"

class AppModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The pane of the settings sheet: language and update checks, the three ports of the running
// servers, the main window's panels, and a note on network use. Everything but the ports acts at
// once; the ports wait for Apply, which restarts only the servers whose port changed, so that
// routing goes on through an HTTP port change. Return applies the ports.
class PreferencesView : public SheetView {
    Q_OBJECT
public:
    explicit PreferencesView(AppModel &model, QWidget *parent = nullptr);

    // Refills the port fields with the ports bound now; typed but unapplied text is dropped.
    void showLivePorts();
    void applyPorts();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLanguageAndUpdates();
    void buildPorts();
    void buildDisplay();
    void buildPrivacyNote();
    void showPrivacyNote();
    QCheckBox *toggle(const QString &objectName, const QString &text, bool checked,
        std::function<void(bool)> onToggle);

    AppModel &m_model;
    QComboBox *m_language = nullptr;
    QLineEdit *m_routingPort = nullptr;
    QLineEdit *m_controlPort = nullptr;
    QLineEdit *m_httpPort = nullptr;
    QLabel *m_privacyNote = nullptr;
};
