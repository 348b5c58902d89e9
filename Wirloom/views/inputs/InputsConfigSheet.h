#pragma once

#include "shell/InputTab.h"

#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

class AppModel;
class ElidedLabel;
class InputToggleCard;
class InputsConfigSheetState;
class ModuleSplitView;
class QLabel;
class QPushButton;
class QStackedWidget;
class SensorChannelTable;

// The inputs and detectors sheet: a header with Close, the five module cards, and under them
// the chosen module's route list and editors (audio, beat detector, hand tracking) or its
// channel table (gamepads, MediaPipe). One sheet is one presentation: its tab, route choice and
// drafts start afresh each time it is made.
//
// Document writes update it at once; live values (levels, tempo, sensor values, telemetry
// flushes) at most 30 times a second, and not at all while it is hidden or the window is in
// energy-saver mode.
class InputsConfigSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize sheetSize { 1040, 740 };

    InputsConfigSheet(
        AppModel &model, InputTab firstTab, std::function<void()> close, QWidget *parent = nullptr);
    ~InputsConfigSheet() override;
    // The sheet as an off-screen render shows it, for the views "inputs" (the view model's tab),
    // "audio", "beat" and "leap"; none for any other view. Closing it does nothing.
    static InputsConfigSheet *forSnapshotView(
        AppModel &model, const QString &view, QWidget *parent = nullptr);

    InputsConfigSheetState &state() { return *m_state; }
    InputTab selectedTab() const;
    InputToggleCard *card(InputTab tab) const;
    QPushButton *closeButton() const { return m_close; }
    QStackedWidget *content() const { return m_content; }
    ModuleSplitView *splitView() const { return m_split; }
    SensorChannelTable *channelTable() const { return m_table; }
    // How many live refreshes ran: the measure of their coalescing.
    int liveRefreshCount() const { return m_liveRefreshCount; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeCardRow();
    void showTab();
    void refreshDocument();
    void refreshCards();
    void scheduleLiveRefresh();
    void refreshLive();
    void retranslate();

    AppModel &m_model;
    std::unique_ptr<InputsConfigSheetState> m_state;
    std::function<void()> m_onClose;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_subtitle = nullptr;
    QPushButton *m_close = nullptr;
    QList<InputToggleCard *> m_cards;
    QStackedWidget *m_content = nullptr;
    ModuleSplitView *m_split = nullptr;
    SensorChannelTable *m_table = nullptr;
    QTimer m_liveTimer;
    bool m_livePending = false;
    int m_liveRefreshCount = 0;
};
