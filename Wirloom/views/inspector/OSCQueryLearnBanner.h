#pragma once

#include <QWidget>

class ConnectionController;
class QLabel;

// The browser's reminder while learn mode is on: the input just captured, or that it waits for
// one, and that a click on a parameter binds it. It has no controls.
class OSCQueryLearnBanner : public QWidget {
    Q_OBJECT
public:
    explicit OSCQueryLearnBanner(ConnectionController &controller, QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    // Shows or hides itself with learn mode and says what it captured.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionController &m_controller;
    QLabel *m_title;
};
