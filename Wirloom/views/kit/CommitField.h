#pragma once

#include "FadeAnimation.h"

#include <QLineEdit>
#include <functional>

// A one-line field that edits a local copy of the owner's value and hands the text back only at
// commit points: on Return (always, then `onSubmit`), and when the field is left with a changed
// text. Typing alone calls nothing back. While the field has focus, outside changes of the value
// are ignored so that they never overwrite what the user is typing.
//
// Return and focus loss are handled here rather than through `editingFinished`, which Qt skips
// when the text did not change.
class CommitField : public QLineEdit {
    Q_OBJECT
public:
    explicit CommitField(const QString &value, QWidget *parent = nullptr);

    // The owner's value. Taken into the text at once unless the field has focus.
    void setValue(const QString &value);
    const QString &value() const { return m_value; }
    void setMonospaced(bool monospaced);
    void setOnCommit(std::function<void(const QString &)> onCommit);
    void setOnSubmit(std::function<void(const QString &)> onSubmit);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commitOnReturn();

    QString m_value;
    std::function<void(const QString &)> m_onCommit;
    std::function<void(const QString &)> m_onSubmit;
    FadeAnimation m_focus;
};
