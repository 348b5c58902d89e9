#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>

// A small on/off switch without a label. It shows the state it is given; a click or the space
// bar reports the opposite state through `onToggle` and leaves the shown state to the owner.
class MiniSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit MiniSwitch(QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setTint(const QColor &tint);
    void setOnToggle(std::function<void(bool)> onToggle);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
    QColor m_tint;
    std::function<void(bool)> m_onToggle;
};
