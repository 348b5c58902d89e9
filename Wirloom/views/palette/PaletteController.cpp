#include "PaletteController.h"

#include "PaletteWindow.h"
#include "shell/AppModel.h"
#include "shell/PalettePlacement.h"

#include <QApplication>
#include <QScreen>

PaletteController::PaletteController(AppModel &model, std::function<QWidget *()> mainWindow)
    : m_model(&model)
    , m_mainWindow(std::move(mainWindow))
{
}

PaletteController::~PaletteController()
{
    delete m_window;
}

void PaletteController::showPalette(const QString &initialQuery)
{
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    if (!m_model)
        return;
    // A closed palette is replaced, never reopened: every palette starts fresh.
    if (m_window)
        m_window->deleteLater();
    QWidget *main = m_mainWindow ? m_mainWindow() : nullptr;
    // The view model's close clears learn mode and its flag and reaches closePalette through the
    // services it holds; the window is hidden here too, whatever services the model holds.
    auto *window = new PaletteWindow(
        *m_model, initialQuery,
        [this] {
            if (m_model)
                m_model->closePaletteFromInside();
            closePalette();
        },
        main);
    m_window = window;
    place(*window);
    window->show();
    window->raise();
    window->activateWindow();
}

PaletteWindow *PaletteController::window() const
{
    return m_window;
}

void PaletteController::closePalette()
{
    if (m_window)
        m_window->hide();
}

// The main window when it is shown, else the first visible window that is not a palette.
QWidget *PaletteController::referenceWindow() const
{
    QWidget *main = m_mainWindow ? m_mainWindow() : nullptr;
    if (main && main->isVisible())
        return main;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->isVisible() && !qobject_cast<PaletteWindow *>(candidate))
            return candidate;
    }
    return nullptr;
}

void PaletteController::place(PaletteWindow &window) const
{
    const QWidget *reference = referenceWindow();
    const QScreen *screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
    const QRectF area = screen ? QRectF(screen->availableGeometry()) : QRectF();
    const std::optional<QRectF> frame
        = reference ? std::optional(QRectF(reference->frameGeometry())) : std::nullopt;
    window.move(PalettePlacement::origin(frame, QSizeF(PaletteWindow::fixedSize), area).toPoint());
}
