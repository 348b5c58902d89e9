#pragma once

#include "KitButton.h"

#include <QColor>

// A chip that can be clicked: filled when active or under the pointer. Without an action it is a
// plain chip, with no hover fill and no click.
class ActionChip : public KitButton {
    Q_OBJECT
public:
    explicit ActionChip(
        const QString &text, std::function<void()> action = {}, QWidget *parent = nullptr);

    void setChipText(const QString &text);
    const QString &chipText() const { return m_text; }
    void setTint(const QColor &tint);
    void setActive(bool active);
    // Shown verbatim as the tooltip.
    void setHelp(const QString &help);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_tint;
    bool m_active = false;
};
