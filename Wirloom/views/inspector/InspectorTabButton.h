#pragma once

#include "views/kit/KitButton.h"

#include <QColor>

// One tab of the inspector's strip: a symbol and a title on a rounded body, filled with the tab's
// own colour while it is the tab in force. Clicking it never unselects it.
class InspectorTabButton : public KitButton {
    Q_OBJECT
public:
    InspectorTabButton(const QString &symbol, const QString &title, const QColor &selectedFill,
        std::function<void()> action, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    const QString &title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    QString m_symbol;
    QString m_title;
    QColor m_selectedFill;
    bool m_selected = false;
};
