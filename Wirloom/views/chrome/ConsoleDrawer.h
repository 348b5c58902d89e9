#pragma once

#include "model/ConnectionExchange.h"

#include <QTimer>
#include <QWidget>
#include <optional>

class AppModel;
class BadgeButton;
class MonitorListModel;
class QLabel;
class QListView;

// The MIDI and OSC monitor under the panes: the console log newest first, a direction filter,
// pause, clear and close, and a "+ Route" on every incoming frame no route took. Log changes
// come at MIDI rate; the rows follow them at most 30 times a second.
class ConsoleDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshIntervalMs = 33;

    explicit ConsoleDrawer(AppModel &model, QWidget *parent = nullptr);

    QListView *logView() const { return m_view; }
    const MonitorListModel &rows() const { return *m_rows; }
    BadgeButton *pauseButton() const { return m_pause; }
    BadgeButton *clearButton() const { return m_clear; }
    BadgeButton *filterPill(const std::optional<ConnectionExchange::Direction> &direction) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    void showFilter();
    void showPause();
    void showRows();

    AppModel &m_model;
    MonitorListModel *m_rows;
    QListView *m_view;
    QLabel *m_empty;
    QList<std::pair<std::optional<ConnectionExchange::Direction>, BadgeButton *>> m_pills;
    BadgeButton *m_pause = nullptr;
    BadgeButton *m_clear = nullptr;
    QTimer m_refresh;
};
