#pragma once

#include "KitButton.h"

#include <QColor>

// A square symbol button with a tooltip; when active it is filled with its tint.
class IconButton : public KitButton {
    Q_OBJECT
public:
    IconButton(const QString &symbol, std::function<void()> action, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    // Shown verbatim as the tooltip.
    void setHelpText(const QString &helpText);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setTint(const QColor &tint);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor symbolColour() const;
    QColor backgroundColour() const;

    QString m_symbol;
    bool m_active = false;
    QColor m_tint;
};
