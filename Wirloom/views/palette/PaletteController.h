#pragma once

#include "shell/ShellServices.h"

#include <QPointer>
#include <functional>

class AppModel;
class PaletteWindow;
class QWidget;

// The one owner of the palette window, and the palette half of the window run's platform
// services: `showPalette` raises the open palette or builds a fresh one over the main window,
// `closePalette` hides it. The window run plugs it into its services as their palette presenter
// (a host of its own may install it on the view model as its whole services); the main window is
// asked for when a palette is built, so it may come later.
class PaletteController : public ShellServices, public PalettePresenter {
public:
    PaletteController(AppModel &model, std::function<QWidget *()> mainWindow);
    ~PaletteController() override;

    void showPalette(const QString &initialQuery) override;
    void closePalette() override;

    // The palette built last, open or closed; none before the first.
    PaletteWindow *window() const;

private:
    QWidget *referenceWindow() const;
    void place(PaletteWindow &window) const;

    QPointer<AppModel> m_model;
    std::function<QWidget *()> m_mainWindow;
    QPointer<PaletteWindow> m_window;
};
