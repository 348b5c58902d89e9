#pragma once

#include <QLineEdit>
#include <functional>

// The text field of an OSC address field. It draws the field's rounded background and hands its
// focus changes and the keys of the completion popup to whoever listens (the completion
// controller), before Qt acts on them: Tab in particular must be seen before focus traversal
// takes it.
class FocusAwareOSCField : public QLineEdit {
    Q_OBJECT
public:
    explicit FocusAwareOSCField(QWidget *parent = nullptr);

    // The text's size in pixels, drawn semibold.
    void setFontSize(qreal size);
    // No background or border and tighter padding, for table rows.
    void setBorderless(bool borderless);
    bool isBorderless() const { return m_borderless; }

    // True when the listener handled the key; it then goes no further.
    void setOnKey(std::function<bool(QKeyEvent *)> onKey);
    // True for keys the listener will handle, so that no shortcut takes them first.
    void setClaimsKey(std::function<bool(const QKeyEvent *)> claimsKey);
    void setOnFocusIn(std::function<void(Qt::FocusReason)> onFocusIn);
    void setOnFocusOut(std::function<void(Qt::FocusReason)> onFocusOut);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyPadding();
    int horizontalPadding() const;
    qreal verticalPadding() const;

    qreal m_fontSize;
    bool m_borderless = false;
    std::function<bool(QKeyEvent *)> m_onKey;
    std::function<bool(const QKeyEvent *)> m_claimsKey;
    std::function<void(Qt::FocusReason)> m_onFocusIn;
    std::function<void(Qt::FocusReason)> m_onFocusOut;
};
