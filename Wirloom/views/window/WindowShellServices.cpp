/*
 * Carries out the shell's requests with Qt's window, clipboard, dialog and desktop calls. The main
 * window is held through a QPointer, which turns null when the window is destroyed, so geometry
 * calls made after that do nothing or fall back. Palette calls are passed on to a presenter that
 * is set separately and may be null.
 */
#include "WindowShellServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowShellServices::WindowShellServices(QWidget &mainWindow)
    : m_window(&mainWindow)
{
}

void WindowShellServices::setPalettePresenter(std::shared_ptr<PalettePresenter> presenter)
{
    m_palette = std::move(presenter);
}

void WindowShellServices::showPalette(const QString &initialQuery)
{
    if (m_palette)
        m_palette->showPalette(initialQuery);
}

void WindowShellServices::closePalette()
{
    if (m_palette)
        m_palette->closePalette();
}

std::optional<QRectF> WindowShellServices::windowFrame() const
{
    if (!m_window)
        return std::nullopt;
    // The same client rectangle that setWindowFrame sets, so a frame read here can be handed back
    // without the title bar shifting it.
    return QRectF(m_window->geometry());
}

QRectF WindowShellServices::availableScreenArea() const
{
    // Without the window the primary screen stands in; with no screen at all the result is an
    // empty rectangle.
    const QScreen *screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF();
}

void WindowShellServices::setWindowFrame(const QRectF &frame)
{
    // toRect rounds to the nearest pixel, so an x of 100.6 becomes 101.
    if (m_window)
        m_window->setGeometry(frame.toRect());
}

void WindowShellServices::setWindowMinimumSize(const QSizeF &size)
{
    if (m_window)
        m_window->setMinimumSize(size.toSize());
}

void WindowShellServices::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QStringList WindowShellServices::chooseFilesToOpen(
    const QString &title, const QStringList &nameFilters)
{
    // Qt separates filters with two semicolons. The call blocks until the dialog closes, and
    // cancelling gives an empty list.
    return QFileDialog::getOpenFileNames(
        m_window, title, QString(), nameFilters.join(QStringLiteral(";;")));
}

std::optional<QString> WindowShellServices::chooseFileToSave(
    const QString &title, const QString &proposedName, const QStringList &nameFilters)
{
    // Qt takes a file name in the directory argument as the name to preselect.
    const QString path = QFileDialog::getSaveFileName(
        m_window, title, proposedName, nameFilters.join(QStringLiteral(";;")));
    // Qt reports a cancelled dialog as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void WindowShellServices::openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
