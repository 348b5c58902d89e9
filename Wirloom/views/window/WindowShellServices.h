#pragma once

#include "shell/ShellServices.h"

#include <QPointer>
#include <memory>

class QWidget;

// The window run's platform effects: the main window's geometry (its client area, menu bar
// included, in screen coordinates), the clipboard, Qt's file dialogs over the main window and the
// desktop's handler for addresses. The palette calls go to the palette's own presenter once one
// is plugged in, and do nothing before.
class WindowShellServices : public ShellServices {
public:
    explicit WindowShellServices(QWidget &mainWindow);

    void setPalettePresenter(std::shared_ptr<PalettePresenter> presenter);

    void showPalette(const QString &initialQuery) override;
    void closePalette() override;

    std::optional<QRectF> windowFrame() const override;
    QRectF availableScreenArea() const override;
    void setWindowFrame(const QRectF &frame) override;
    void setWindowMinimumSize(const QSizeF &size) override;

    void setClipboardText(const QString &text) override;
    QStringList chooseFilesToOpen(const QString &title, const QStringList &nameFilters) override;
    std::optional<QString> chooseFileToSave(
        const QString &title, const QString &proposedName, const QStringList &nameFilters) override;
    void openURL(const QUrl &url) override;

private:
    QPointer<QWidget> m_window;
    std::shared_ptr<PalettePresenter> m_palette;
};
