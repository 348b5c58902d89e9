#pragma once

#include <QWidget>

class QLabel;

// A labelled row: the label in a column of fixed width, then the content, aligned on their first
// text baselines. A label too long for its column wraps inside it; the content never moves.
class FieldRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 8;

    // Takes ownership of `content`.
    FieldRow(const QString &label, int labelWidth, QWidget *content, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QLabel *label() const { return m_label; }
    QWidget *content() const { return m_content; }

    // Where a widget's first line of text sits, from its top, at `height`: a widget's own
    // "firstBaseline" property when it has one, else one line of its font centred vertically,
    // which is how the kit's fields, buttons and chips draw their text.
    static int firstBaseline(const QWidget *widget, int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Placement {
        QRect label;
        QRect content;
        int height = 0;
    };
    Placement place(int width) const;
    void applyPlacement();

    QLabel *m_label;
    QWidget *m_content;
    int m_labelWidth;
};
