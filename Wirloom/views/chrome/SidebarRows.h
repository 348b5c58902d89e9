#pragma once

#include "BadgeButton.h"
#include "views/kit/RepaintClock.h"

#include <QWidget>

class AppModel;
class ConnectionController;
class MiniSwitch;

// The rows of the sidebar.
namespace SidebarRows {
// A filter row of the stream and tag sections.
BadgeButton *filterRow(const QString &icon, const QColor &tint, const QString &title,
    const QString &badge, bool selected, std::function<void()> action, QWidget *parent);
// A module row's fixed second line.
QWidget *subtitle(const QString &text, QWidget *parent);
// A header's text button: a symbol and a short text in the accent.
BadgeButton *headerButton(const QString &symbol, const QString &text, const QString &help,
    std::function<void()> action, QWidget *parent);
} // namespace SidebarRows

// The beat detector's live line, "120 BPM · 3/4 · /beat/tap": it reads the newest analysis frame
// when it paints and repaints alone, on the shared clock, when a frame arrives.
class BeatSubtitleView : public QWidget {
    Q_OBJECT
public:
    explicit BeatSubtitleView(ConnectionController &controller, QWidget *parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionController &m_controller;
    RepaintRequest m_repaint;
    QString m_paintedText;
};

// A module row: the label (icon, title over subtitle) opens the module's panel, the switch turns
// the module on or off. `subtitle` is a widget so that the beat row can show its live line.
class ModuleRow : public QWidget {
    Q_OBJECT
public:
    // The white over the panel behind a module that is on, and off.
    static constexpr qreal onFill = 0.035;
    static constexpr qreal offFill = 0.015;

    ModuleRow(const QString &icon, const QString &title, QWidget *subtitle, const QColor &tint,
        bool isEnabled, std::function<void(bool)> onToggle, std::function<void()> onOpen,
        QWidget *parent = nullptr);

    KitButton *label() const { return m_label; }
    MiniSwitch *moduleSwitch() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isEnabled;
    KitButton *m_label;
    MiniSwitch *m_switch;
};
