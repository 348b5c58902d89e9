#pragma once

#include "shell/EnergySaverStageState.h"

#include <QList>
#include <QWidget>

class AppModel;
class QBoxLayout;
class QLabel;
class StagePill;

// The whole window during a show, laid out for a 680 × 196 window: routing status with the
// pause and exit buttons, the routing port and route counts, a button per configuration and per
// preset, an on/off chip per input module, and the control ports. Routing runs on unchanged; the
// view shows no live value and redraws only when what it shows changes.
class EnergySaverStageView : public QWidget {
    Q_OBJECT
public:
    explicit EnergySaverStageView(AppModel &model, QWidget *parent = nullptr);

    const EnergySaverStageState &state() const { return m_state; }
    // The buttons, for tests and keyboard order: the routing and exit buttons, then one per
    // configuration, preset and module.
    StagePill &routingButton() const { return *m_routingButton; }
    StagePill &exitButton() const { return *m_exitButton; }
    const QList<StagePill *> &configurationButtons() const { return m_configurationButtons; }
    const QList<StagePill *> &presetButtons() const { return m_presetButtons; }
    const QList<StagePill *> &moduleChips() const { return m_moduleChips; }
    QWidget &documentNameLabel() const { return *m_documentName; }

private:
    QWidget *headerRow();
    QWidget *choicesRow();
    QWidget *modulesRow();
    QWidget *footerRow();
    void refresh();
    void apply(const EnergySaverStageState &state);
    void syncChoices(QList<StagePill *> &buttons,
        const QList<EnergySaverStageState::Choice> &choices, int insertAt, bool isPreset);

    AppModel &m_model;
    EnergySaverStageState m_state;
    StagePill *m_badge = nullptr;
    QWidget *m_documentName = nullptr;
    QLabel *m_portAndCount = nullptr;
    StagePill *m_routingButton = nullptr;
    StagePill *m_exitButton = nullptr;
    QBoxLayout *m_choicesLayout = nullptr;
    QWidget *m_divider = nullptr;
    QList<StagePill *> m_configurationButtons;
    QList<StagePill *> m_presetButtons;
    QList<StagePill *> m_moduleChips;
    QLabel *m_footerPorts = nullptr;
};
