#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// What the dialogs and reference sheets share: the panel background, a fixed width, a column
// with a 20 px inset, and Return running the sheet's confirming action. Escape is the dialog's
// own (it rejects, which clears the model's sheet). Fields that take Return themselves, such as
// an address field committing its text, keep it from the sheet.
class SheetView : public QWidget {
    Q_OBJECT
public:
    // `width` 0 leaves the width to the content.
    SheetView(const QString &objectName, int width, int spacing, QWidget *parent = nullptr);

    QVBoxLayout &column() const { return *m_column; }
    // None: Return does nothing in this sheet.
    void setReturnAction(std::function<void()> action) { m_returnAction = std::move(action); }

    // The parts every sheet is built of.
    QLabel *addTitle(const QString &text, qreal size = 15);
    QFrame *addDivider();
    static QFrame *divider(Qt::Orientation orientation, QWidget *parent = nullptr);
    static QLabel *label(const QString &text, qreal size, const QColor &colour,
        QWidget *parent = nullptr, bool monospaced = false);
    // A single-line field with a rounded border; `width` 0 lets it stretch.
    static QLineEdit *lineEdit(const QString &objectName, const QString &text,
        const QString &placeholder, bool monospaced, int width, QWidget *parent = nullptr);
    // A plain dialog button that never becomes the default one.
    static QPushButton *plainButton(
        const QString &text, std::function<void()> action, QWidget *parent = nullptr);
    // The left button, a stretch, then the right-hand widgets.
    void addButtonRow(QWidget *left, const QList<QWidget *> &right);
    // Fixes the height to what the content needs at the sheet's width, wrapped texts included.
    void fitHeightToWidth();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_column;
    std::function<void()> m_returnAction;
};
