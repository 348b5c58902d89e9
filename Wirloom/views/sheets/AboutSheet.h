#pragma once

#include "FeatureCard.h"

#include <QWidget>
#include <functional>

class AppModel;
class CapsulePill;

// The about box: the application's tile, name and version, a summary, the ports the servers
// listen on now, four highlights, and the updates, guide and OK buttons. A click on the version
// copies the full version line and the pill then reads "copied". Return closes it.
class AboutSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 650;

    AboutSheet(AppModel &model, std::function<void()> openHelp, std::function<void()> close,
        QWidget *parent = nullptr);

    // The four highlights in the interface language of the moment.
    static QList<FeatureCard::Feature> features();
    // "v1.2.0 (42)", or "v1.2.0" without a build number.
    static QString versionText();

    CapsulePill &versionPill() const { return *m_versionPill; }
    CapsulePill &portsPill() const { return *m_portsPill; }
    CapsulePill &httpPill() const { return *m_httpPill; }
    CapsulePill &updatesButton() const { return *m_updatesButton; }
    CapsulePill &guideButton() const { return *m_guideButton; }
    QWidget &okButton() const { return *m_okButton; }

    // The natural height at the sheet's width, never compressed.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildTitleRow();
    QWidget *buildPortsRow();
    QWidget *buildHighlights();
    QWidget *buildFooter();
    void copyVersion();
    void checkForUpdates();
    void refreshPorts();

    AppModel &m_model;
    std::function<void()> m_openHelp;
    std::function<void()> m_close;
    CapsulePill *m_versionPill = nullptr;
    CapsulePill *m_portsPill = nullptr;
    CapsulePill *m_httpPill = nullptr;
    CapsulePill *m_updatesButton = nullptr;
    CapsulePill *m_guideButton = nullptr;
    QWidget *m_okButton = nullptr;
};
