#include "SheetPresenter.h"

#include "WindowViews.h"
#include "protocols/osc/UrgentReads.h"
#include "shell/AppModel.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
using Factory = QWidget *(*)(const WindowViews::SheetContext &, QWidget *);

Factory factoryOf(AppModel::Sheet sheet)
{
    using enum AppModel::Sheet;
    switch (sheet) {
    case inputsConfig:
        return &WindowViews::inputsConfigSheet;
    case addRoute:
        return &WindowViews::addRouteSheet;
    case addTarget:
        return &WindowViews::addTargetSheet;
    case addPreset:
        return &WindowViews::addPresetSheet;
    case reassignDevice:
        return &WindowViews::reassignDeviceSheet;
    case exportRoutes:
        return &WindowViews::exportSheet;
    case oscGuide:
        return &WindowViews::oscGuideSheet;
    case shortcuts:
        return &WindowViews::shortcutsSheet;
    case help:
        return &WindowViews::helpManualSheet;
    case about:
        return &WindowViews::aboutSheet;
    case updater:
        return &WindowViews::updateSheet;
    case none:
        break;
    }
    return nullptr;
}

// Shows a sheet on the next turn of the event loop, once the sheet asking for it has closed.
std::function<void()> showLater(AppModel &model, AppModel::Sheet sheet)
{
    return [&model, sheet] {
        QTimer::singleShot(0, &model, [&model, sheet] { model.showSheet(sheet); });
    };
}
} // namespace

SheetPresenter::SheetPresenter(AppModel &model, QWidget &window)
    : QObject(&window)
    , m_model(model)
    , m_window(window)
{
    connect(&model, &AppModel::sheetChanged, this, &SheetPresenter::presentModelSheet);
    connect(&model, &AppModel::alertChanged, this, &SheetPresenter::presentAlert);
    // A sheet asked for before the window existed shows once the event loop runs.
    QTimer::singleShot(0, this, [this] {
        presentModelSheet();
        presentAlert();
    });
}

SheetPresenter::~SheetPresenter()
{
    dismissSheet(Activation::leave);
    // The kept dialog belongs to the main window, which may outlive this presenter.
    if (m_shell)
        m_shell->deleteLater();
}

void SheetPresenter::presentModelSheet()
{
    const AppModel::Sheet wanted = m_model.sheet();
    if (wanted == m_presented && (wanted == AppModel::Sheet::none || m_shell))
        return;
    // Closing a sheet and building and showing the next take several milliseconds of events sent
    // one inside the other; the routing socket is read between them (they hold nothing routing
    // changes), so that a message waits for one of them, not for all.
    const UrgentReads::WidgetWork widgetWork;
    dismissSheet(Activation::returnToWindow);
    if (wanted != AppModel::Sheet::none)
        present(wanted);
}

QDialog *SheetPresenter::makeDialog(QWidget &window)
{
    auto *dialog = new QDialog(window.window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowFlags(dialogFlags);
    dialog->setWindowTitle(QStringLiteral("Wirloom"));
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Theme::panel());
    dialog->setPalette(palette);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return dialog;
}

void SheetPresenter::present(AppModel::Sheet sheet)
{
    // One window holds every sheet in turn: a new window each time had the X server create it
    // and Qt fill a new backing store, several milliseconds of the thread that routes.
    if (!m_shell)
        m_shell = makeDialog(m_window);
    QDialog *dialog = m_shell;
    AppModel &model = m_model;
    m_context = std::make_unique<WindowViews::SheetContext>(WindowViews::SheetContext { model,
        [&model, sheet] { model.closeSheet(sheet); }, showLater(model, AppModel::Sheet::help),
        showLater(model, AppModel::Sheet::shortcuts), model.selectedInputTab() });
    m_content = factoryOf(sheet)(*m_context, dialog);
    dialog->layout()->addWidget(m_content);
    // Escape, the window's close button or the sheet's own buttons: the model follows.
    m_finished
        = connect(dialog, &QDialog::finished, this, [&model, sheet] { model.closeSheet(sheet); });
    m_presented = sheet;
    dialog->open();
}

void SheetPresenter::dismissSheet(Activation activation)
{
    QDialog *sheet = presentedSheet();
    m_presented = AppModel::Sheet::none;
    if (!sheet)
        return;
    disconnect(m_finished);
    const bool wasActive
        = sheet->windowHandle() && sheet->windowHandle() == QGuiApplication::focusWindow();
    sheet->hide();
    if (QWidget *content = m_content) {
        m_content = nullptr;
        sheet->layout()->removeWidget(content);
        content->hide();
        // Out of the window now: the next sheet's content is the only one in it. It may be the
        // sender of what closed it, so it goes once the event loop is back.
        content->setParent(nullptr);
        content->deleteLater();
    }
    // The window the sheet covered takes the keyboard back, as when a dialog is destroyed; a
    // kept window that is only hidden may otherwise stay the platform's focus window.
    if (activation == Activation::returnToWindow && wasActive && m_window.window()->isVisible())
        m_window.window()->activateWindow();
}

void SheetPresenter::presentAlert()
{
    const std::optional<AlertInfo> &alert = m_model.alert();
    if (alert && m_alertBox && alert->id == m_alertID)
        return;
    if (m_alertBox) {
        m_alertBox->disconnect(this);
        m_alertBox->hide();
        m_alertBox->deleteLater();
        m_alertBox = nullptr;
    }
    if (!alert)
        return;
    auto *box = new QMessageBox(m_window.window());
    box->setWindowModality(Qt::WindowModal);
    box->setWindowFlags(dialogFlags);
    box->setWindowTitle(QStringLiteral("Wirloom"));
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(alert->title);
    box->setInformativeText(alert->message);
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        PlainText::makePlain(informative);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    const QUuid id = alert->id;
    connect(box, &QMessageBox::finished, this, [this, id] {
        if (m_model.alert() && m_model.alert()->id == id)
            m_model.setAlert(std::nullopt);
    });
    m_alertBox = box;
    m_alertID = id;
    box->open();
}
