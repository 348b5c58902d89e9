#pragma once

#include "shell/chrome/TriagePill.h"
#include "views/kit/KitButton.h"
#include "views/kit/RepaintClock.h"

#include <QColor>

class ConnectionController;

// The two parts of a triage pill that follow the audio analysis. Each reads the controller's
// newest frame when it paints and asks the shared repaint clock for a repaint when a frame
// arrives. They paint opaque, over the colour of the pill behind them (`backdrop`), so that a
// frame repaints these small widgets and nothing around them; and their size does not depend on
// the reading, so a frame never lays the bar out again.

// The live reading that replaces a pill's count: "42% · 3" or "120 BPM · 2".
class TriageLiveBadgeView : public KitButton {
    Q_OBJECT
public:
    TriageLiveBadgeView(
        ConnectionController &controller, std::function<void()> action, QWidget *parent = nullptr);

    // `live` none shows the plain count.
    void present(TriagePill::Live live, int count, const QString &badge, bool isEnabled,
        const QColor &tint, const QColor &backdrop);
    QString text() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionController &m_controller;
    RepaintRequest m_repaint;
    TriagePill::Live m_live = TriagePill::Live::none;
    int m_count = 0;
    QString m_badge;
    bool m_isEnabled = true;
    QColor m_tint;
    QColor m_backdrop;
    QString m_paintedText;
};

// The pill's power switch; the beat pill's lights on every beat.
class TriagePowerIconView : public KitButton {
    Q_OBJECT
public:
    TriagePowerIconView(
        ConnectionController &controller, std::function<void()> action, QWidget *parent = nullptr);

    void present(bool isEnabled, bool followsBeat, const QColor &tint, const QColor &backdrop);
    QColor colour() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionController &m_controller;
    RepaintRequest m_repaint;
    bool m_isEnabled = true;
    bool m_followsBeat = false;
    QColor m_tint;
    QColor m_backdrop;
    QColor m_paintedColour;
};
