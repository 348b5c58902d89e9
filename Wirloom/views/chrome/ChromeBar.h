#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// A bar of the chrome: a row of fixed height on one fill, with a one-pixel separator line along
// its top or bottom edge. Its children go in `row()`.
class ChromeBar : public QWidget {
    Q_OBJECT
public:
    enum class Edge { top, bottom };

    ChromeBar(int height, const QColor &fill, Edge line, QWidget *parent = nullptr);

    QHBoxLayout *row() const { return m_row; }
    // A thin vertical separator `height` pixels high, for the bar's row.
    static QWidget *divider(int height, QWidget *parent);
    // A label that shows its text as typed, never as markup.
    static QLabel *plainLabel(
        const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
    // The audio module's colour: the platform's standard orange.
    static const QColor &audioOrange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    Edge m_line;
    QHBoxLayout *m_row;
};
