#pragma once

#include "shell/InputTab.h"

#include <QColor>
#include <QWidget>
#include <functional>

class MiniSwitch;

// One module card of the inputs sheet: a click (or Space) anywhere but on the switch selects its
// tab; the switch turns the module on or off. It shows what it is given and keeps no state.
class InputToggleCard : public QWidget {
    Q_OBJECT
public:
    InputToggleCard(InputTab tab, const QColor &tint, QWidget *parent = nullptr);

    InputTab tab() const { return m_tab; }
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    const QString &subtitle() const { return m_subtitle; }
    void setEnabledModule(bool enabled);
    void setSelected(bool selected);
    void setOnSelect(std::function<void()> onSelect);
    void setOnToggle(std::function<void(bool)> onToggle);
    MiniSwitch *moduleSwitch() const { return m_switch; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The module's symbol, as the card and the channel table's banner show it.
    static QString symbol(InputTab tab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintTexts(QPainter &painter, const QRectF &area) const;

    const InputTab m_tab;
    const QColor m_tint;
    QString m_title;
    QString m_subtitle;
    bool m_moduleEnabled = false;
    bool m_selected = false;
    std::function<void()> m_onSelect;
    MiniSwitch *m_switch;
};
