#pragma once

#include <QWidget>

class WrappedText;
class QScrollArea;

// A release's notes in the update sheet: plain text on a faint rounded box, scrolling inside it
// once it is taller than the box may grow. The box is never lower than 70 nor higher than 140 px.
class ReleaseNotesBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumBoxHeight = 70;
    static constexpr int maximumBoxHeight = 140;
    static constexpr int padding = 10;

    ReleaseNotesBox(const QString &notes, int width, QWidget *parent = nullptr);

    WrappedText *text() const { return m_text; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WrappedText *m_text;
    QScrollArea *m_scroll;
};
