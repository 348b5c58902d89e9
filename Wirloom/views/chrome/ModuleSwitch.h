#pragma once

#include "views/kit/KitButton.h"

#include <QColor>

// The small on/off switch of a module row. It shows the state it is given; a click reports the
// opposite state and leaves the shown one to the owner, so it always shows the document.
class ModuleSwitch : public KitButton {
    Q_OBJECT
public:
    ModuleSwitch(std::function<void(bool)> onToggle, QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};
