#pragma once

#include <QLabel>

// A one-line label that fits whatever room its layout gives it: narrower than its text, it draws
// the text cut with an ellipsis (at the end chosen) and shows the whole text in its tooltip
// (`ElisionToolTip`), so that nothing is ever cut mid-letter. It gives way down to its first
// letters and an ellipsis. Word-wrapped, it is a plain label.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setElideMode(Qt::TextElideMode mode);
    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int textRoom() const;
    void updateToolTip();

    Qt::TextElideMode m_elide = Qt::ElideRight;
};
