#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The platform effects of the view model's commands: the OSCQuery palette window, the main
// window's frame and minimum size, the clipboard, the file choosers and opening addresses. The
// window run installs the real ones; this base class does nothing and chooses nothing, which is
// what a run without a window needs, and tests override what they watch.
//
// Frames are in screen coordinates with y growing downwards, as Qt has them.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Brings the palette to the front, or builds it over the main window, with this search text.
    virtual void showPalette(const QString &initialQuery);
    // Closes the palette's window when it exists.
    virtual void closePalette();

    // The main window's frame, none without a window.
    virtual std::optional<QRectF> windowFrame() const;
    // The part of the main window's screen that windows may use.
    virtual QRectF availableScreenArea() const;
    virtual void setWindowFrame(const QRectF &frame);
    virtual void setWindowMinimumSize(const QSizeF &size);

    virtual void setClipboardText(const QString &text);

    // The files chosen in a modal open chooser, in the chooser's order; empty when cancelled.
    // `nameFilters` are Qt file dialog filters such as "Wirloom (*.wirloom)".
    virtual QStringList chooseFilesToOpen(const QString &title, const QStringList &nameFilters);
    // The file chosen in a modal save chooser, none when cancelled. An empty title and no filters
    // leave both to the platform.
    virtual std::optional<QString> chooseFileToSave(
        const QString &title, const QString &proposedName, const QStringList &nameFilters);

    virtual void openURL(const QUrl &url);
};

// The OSCQuery palette's window as the window run's services reach it: the palette's own
// controller implements these two calls and is plugged into those services.
class PalettePresenter {
public:
    virtual ~PalettePresenter() = default;
    virtual void showPalette(const QString &initialQuery) = 0;
    virtual void closePalette() = 0;
};
