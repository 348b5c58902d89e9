#pragma once

#include "shell/address/CompletionRows.h"

#include <QWidget>
#include <functional>

// The content of the completion popup: at most nine rows of addresses from the first visible
// one, each with its kind dot, path (leaf in bold), range or description and server badge, the
// selected row tinted, and a footer with the key hints and the link to the full palette. It takes
// clicks and the wheel, never the keyboard.
class OSCCompletionView : public QWidget {
    Q_OBJECT
public:
    explicit OSCCompletionView(QWidget *parent = nullptr);

    // New rows and selection; the visible window of rows follows the selection.
    void setRows(const CompletionRows &rows);
    const CompletionRows &rows() const { return m_rows; }
    int selectedIndex() const { return m_rows.selectedIndex; }
    int scrollTop() const { return m_scrollTop; }

    // A click on a drawn row, with its index in the whole list.
    void setOnPick(std::function<void(int index)> onPick);
    // A click anywhere in the footer strip.
    void setOnOpenFullPalette(std::function<void()> onOpenFullPalette);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void drawRow(
        QPainter &painter, const QRectF &row, const OSCCompletionItem &item, bool selected) const;
    void drawFooter(QPainter &painter) const;

    CompletionRows m_rows;
    int m_scrollTop = 0;
    std::function<void(int)> m_onPick;
    std::function<void()> m_onOpenFullPalette;
};
