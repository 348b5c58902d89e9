#pragma once

#include "WindowViews.h"

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>

class AppModel;

// Turns the view model's sheet flags and alert into window-modal dialogs over the main window.
// Each sheet is bound to its flag both ways: raising the flag shows it, clearing the flag closes
// it, and closing it (Escape, the window's close button) clears the flag. One sheet shows at a
// time: the first raised flag in the order below; the next follows when it closes.
//
//   inputs, add route, add target, add preset, reassign device, export, OSC guide, shortcuts,
//   help, about, updater
//
// The alert is a plain-text message box with OK, which clears the alert. Sheets, the alert and
// the window's other dialogs have a title and a close button, never minimise or maximise ones:
// they belong to the main window.
class SheetPresenter : public QObject {
    Q_OBJECT
public:
    // Only a title and a close button: the window manager is told (Motif hints) that a sheet
    // can be neither minimised nor maximised.
    static constexpr Qt::WindowFlags dialogFlags
        = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

    SheetPresenter(AppModel &model, QWidget &window);
    ~SheetPresenter() override;

    // The sheet shown now, none when no flag is raised.
    QDialog *presentedSheet() const { return m_sheet; }
    // What the presented sheet was given, none without one.
    const WindowViews::SheetContext *presentedContext() const
    {
        return m_sheet ? m_context.get() : nullptr;
    }
    QMessageBox *presentedAlert() const { return m_alertBox; }

    // An empty sheet over `window`: window-modal, the panel's colour, sized by what it holds.
    static QDialog *makeDialog(QWidget &window);

private:
    void presentFirstRaisedFlag();
    void present(int sheet);
    void dismissSheet();
    void presentAlert();

    AppModel &m_model;
    QWidget &m_window;
    QPointer<QDialog> m_sheet;
    std::unique_ptr<WindowViews::SheetContext> m_context;
    int m_presentedIndex = -1;
    QPointer<QMessageBox> m_alertBox;
    QUuid m_alertID;
};
