#pragma once

#include "LabelButton.h"

#include <QToolButton>
#include <functional>

class QMenu;

// A menu behind a drawn label: the menu opens on press and is filled only when it is about to
// show, so that it lists what is true at that moment and costs nothing while closed.
class MenuChipButton : public QToolButton {
    Q_OBJECT
public:
    MenuChipButton(const LabelButton::Look &look, std::function<void(QMenu &)> fill,
        QWidget *parent = nullptr);

    void setLook(const LabelButton::Look &look);
    const LabelButton::Look &look() const { return m_look; }
    // A fixed frame instead of the label's own size; the label is centred in it.
    void setFrame(const QSize &size);
    // Lets the chip give way down to a few letters of its text, cut with an ellipsis.
    void setElides(bool elides);
    QMenu &popup() const { return *m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LabelButton::Look m_look;
    std::optional<QSize> m_frame;
    bool m_elides = false;
    QMenu *m_menu;
};
