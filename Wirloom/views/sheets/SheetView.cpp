/*
 * Gives sheets a common frame: a panel-coloured widget with one vertical column, factories for its
 * labels, fields, dividers and buttons, and the handling of Return. A derived sheet adds its parts
 * to the column from top to bottom, may set a return action, and calls fitHeightToWidth once the
 * content is complete. The static factories only create and style a widget; placing it in a layout
 * is left to the caller.
 */
#include "SheetView.h"

#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SheetView::SheetView(const QString &objectName, int width, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::panel());
    setPalette(colours);
    if (width > 0)
        setFixedWidth(width);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(spacing);
}

QLabel *SheetView::addTitle(const QString &text, qreal size)
{
    QLabel *title = label(text, size, Theme::text(), this);
    // Replaces the normal-weight font that label() has just set.
    title->setFont(KitFont::make(size, QFont::DemiBold));
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    m_column->addWidget(title);
    return title;
}

QFrame *SheetView::addDivider()
{
    QFrame *line = divider(Qt::Horizontal, this);
    m_column->addWidget(line);
    return line;
}

QFrame *SheetView::divider(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    // The line is nothing but the frame's own background, so without auto-fill the separator
    // colour would not be drawn.
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, Theme::separator());
    line->setPalette(colours);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

QLabel *SheetView::label(
    const QString &text, qreal size, const QColor &colour, QWidget *parent, bool monospaced)
{
    auto *label = new QLabel(text, parent);
    PlainText::makePlain(label);
    label->setFont(KitFont::make(size, QFont::Normal, monospaced));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QLineEdit *SheetView::lineEdit(const QString &objectName, const QString &text,
    const QString &placeholder, bool monospaced, int width, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFont(KitFont::make(12, QFont::Normal, monospaced));
    if (width > 0)
        field->setFixedWidth(width);
    return field;
}

QPushButton *SheetView::plainButton(
    const QString &text, std::function<void()> action, QWidget *parent)
{
    // QPushButton reads a single "&" as a mnemonic marker, so the text is escaped to show it as
    // typed.
    auto *button = new QPushButton(PlainText::escapeAmpersands(text), parent);
    // Buttons inside a QDialog are auto-default unless told otherwise, and would then compete with
    // the sheet for Return.
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

void SheetView::addButtonRow(QWidget *left, const QList<QWidget *> &right)
{
    // Filled while it has no parent widget; adding it to the column at the end is what makes the
    // sheet the parent of its widgets.
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    if (left)
        row->addWidget(left);
    row->addStretch(1);
    for (QWidget *widget : right)
        row->addWidget(widget);
    m_column->addLayout(row);
}

void SheetView::fitHeightToWidth()
{
    // Polishing and activating come first so that the height is computed from final fonts and
    // current content. The width must already be settled, and anything added after this call has
    // to fit in the height fixed here.
    ensurePolished();
    m_column->activate();
    setFixedHeight(m_column->totalHeightForWidth(width()));
}

void SheetView::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is masked out so that it counts as plain
    // Return. Shift+Return or Ctrl+Return keeps its modifier and goes on to QWidget.
    if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Taken even without an action, so that no dialog button becomes a default behind it.
        event->accept();
        if (m_returnAction)
            m_returnAction();
        return;
    }
    QWidget::keyPressEvent(event);
}
