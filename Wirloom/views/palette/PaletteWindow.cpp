/*
 * Wraps a PaletteView in a fixed-size tool window that the user can drag by any spot its controls
 * leave free, and reports a close event to the application model.
 */
#include "PaletteWindow.h"

#include "PaletteView.h"
#include "shell/AppModel.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

PaletteWindow::PaletteWindow(AppModel &model, const QString &initialQuery,
    std::function<void()> close, QWidget *transientParent)
    : QWidget(transientParent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_model(&model)
{
    setObjectName(QStringLiteral("paletteWindow"));
    setWindowTitle(QStringLiteral("OSCQuery & Learn"));
    setFixedSize(fixedSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PaletteView(model, initialQuery, {}, std::move(close), this);
    layout->addWidget(m_view);
}

// Presses that no control took reach the window: its background moves it.
void PaletteWindow::mousePressEvent(QMouseEvent *event)
{
    // The native handle is null until the window is created, and startSystemMove returns false
    // where the platform cannot do it; both cases fall through to the default handling.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PaletteWindow::closeEvent(QCloseEvent *event)
{
    // The QPointer turns null if the model is destroyed first, so a late close skips the call.
    if (m_model)
        m_model->paletteWindowClosed();
    event->accept();
}
