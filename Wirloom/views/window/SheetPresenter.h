#pragma once

#include "WindowViews.h"
#include "shell/AppModel.h"

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>

// Turns the view model's sheet and alert into window-modal dialogs over the main window. The
// sheet is bound to the model both ways: the model's sheet shows, a change of it closes the one
// shown first, and closing it (Escape, the window's close button) clears the model's. Sheets
// take turns in one dialog, hidden between them: a closed sheet's content is deleted, its window
// stays.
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

    // The sheet shown now, none when the model shows none.
    QDialog *presentedSheet() const
    {
        return m_presented != AppModel::Sheet::none ? m_shell.data() : nullptr;
    }
    // What the presented sheet was given, none without one.
    const WindowViews::SheetContext *presentedContext() const
    {
        return presentedSheet() ? m_context.get() : nullptr;
    }
    QMessageBox *presentedAlert() const { return m_alertBox; }

    // An empty sheet over `window`: window-modal, the panel's colour, sized by what it holds.
    static QDialog *makeDialog(QWidget &window);

private:
    void presentModelSheet();
    void present(AppModel::Sheet sheet);
    // Whether closing the sheet hands the keyboard back to the window it covered: not when the
    // window itself is going.
    enum class Activation { returnToWindow, leave };
    void dismissSheet(Activation activation);
    void presentAlert();

    AppModel &m_model;
    QWidget &m_window;
    // The window every sheet is shown in, kept between sheets.
    QPointer<QDialog> m_shell;
    QPointer<QWidget> m_content;
    QMetaObject::Connection m_finished;
    std::unique_ptr<WindowViews::SheetContext> m_context;
    AppModel::Sheet m_presented = AppModel::Sheet::none;
    QPointer<QMessageBox> m_alertBox;
    QUuid m_alertID;
};
