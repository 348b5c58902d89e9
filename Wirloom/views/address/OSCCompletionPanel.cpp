/*
 * A frameless tool window that carries the completion list and declines focus, so the field's
 * window keeps the keyboard while the list is shown.
 */
#include "OSCCompletionPanel.h"

#include "OSCCompletionView.h"

#include <QEvent>
#include <QVBoxLayout>

OSCCompletionPanel::OSCCompletionPanel(QWidget *window)
    : QWidget(window, windowFlags())
    , m_view(new OSCCompletionView(this))
{
    // The view draws the rounded body; the corners outside it stay clear.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

Qt::WindowFlags OSCCompletionPanel::windowFlags()
{
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
}

bool OSCCompletionPanel::event(QEvent *event)
{
    // If the panel is activated despite its flags, activation is handed back to the window it
    // belongs to.
    if (event->type() == QEvent::WindowActivate && parentWidget())
        parentWidget()->activateWindow();
    return QWidget::event(event);
}

void OSCCompletionPanel::attachTo(QWidget *window)
{
    // The flags are passed again because setParent(window) alone would make the panel a plain
    // child inside that window.
    if (parentWidget() != window)
        setParent(window, windowFlags());
}
