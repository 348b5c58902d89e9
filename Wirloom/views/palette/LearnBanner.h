#pragma once

#include "model/SourceKind.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

class Chip;
class ConnectionController;
class ElidedLabel;
class QToolButton;

// The strip at the top of the palette: the input learn mode captured last (its device, title,
// path and value on a meter), or a prompt to move one, and the "Pick Input…" menu that plants an
// input of the stage rig by hand. It follows the controller's learn state as it changes.
class LearnBanner : public QWidget {
    Q_OBJECT
public:
    explicit LearnBanner(ConnectionController &controller, QWidget *parent = nullptr);

    // The colour of an input's kind: MIDI, sensors and audio, beat and gamepad, OSC.
    static QColor sourceTint(SourceKind kind);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class StatusMark;
    class Meter;

    QWidget *buildCapture();
    QWidget *buildMeter();
    QToolButton *buildPickInput();
    void refresh();

    ConnectionController &m_controller;
    StatusMark *m_status = nullptr;
    QWidget *m_capture = nullptr;
    Chip *m_device = nullptr;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_path = nullptr;
    QWidget *m_meterGroup = nullptr;
    Meter *m_meter = nullptr;
    ElidedLabel *m_value = nullptr;
    ElidedLabel *m_prompt = nullptr;
    // The captured input's values come as fast as it sends them: the banner shows the latest
    // one at a display's pace.
    QTimer m_valueRefresh;
};
