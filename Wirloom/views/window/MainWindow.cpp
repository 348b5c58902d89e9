#include "MainWindow.h"

#include "AppMenuBar.h"
#include "ContentView.h"
#include "EditorView.h"
#include "KeyMonitor.h"
#include "ScrollBufferWarmUp.h"
#include "SheetPresenter.h"
#include "WindowViews.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/WindowTitle.h"
#include "views/kit/RepaintClock.h"
#include "views/routes/ColumnGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

MainWindow::MainWindow(AppModel &model, Options options, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_options(std::move(options))
{
    // Not quit(): Qt's quit closes every window first, which would ask again.
    if (!m_options.quitApplication)
        m_options.quitApplication = [] { QCoreApplication::exit(0); };
    if (!m_options.askToSave)
        m_options.askToSave = [this] { return askToSave(); };

    // Frames give way to the router's held sends rather than delaying them.
    RepaintClock::shared().setNextDeadline(
        [&controller = model.controller()] { return controller.nanosecondsToNextHeldSend(); });
    connect(&model.controller(), &ConnectionController::heldSendsServed, &RepaintClock::shared(),
        &RepaintClock::dueWorkServed);
    m_content = new ContentView(model, ContentView::Presentation::window, this);
    setCentralWidget(m_content);
    m_menus = new AppMenuBar(
        model, *menuBar(), { [this] { showSettings(); }, [this] { requestQuit(); } });
    m_keyMonitor = new KeyMonitor(
        model, [this](const QString &shortcut) { return m_menus->trigger(shortcut); }, this);
    qApp->installEventFilter(m_keyMonitor);

    resize(initialSize);
    new ScrollBufferWarmUp(*this);
    followEnergySaverMode();
    refreshTitle();
    ConnectionController &controller = model.controller();
    connect(&controller, &ConnectionController::energySaverModeChanged, this, [this] {
        followEnergySaverMode();
        refreshTitle();
    });
    connect(&controller, &ConnectionController::setlistChanged, this, &MainWindow::refreshTitle);
    connect(&model, &AppModel::showSidebarChanged, this, &MainWindow::followEnergySaverMode);
    connect(&model, &AppModel::showInspectorChanged, this, &MainWindow::followEnergySaverMode);
    connect(&model, &AppModel::isModifiedChanged, this,
        [this] { setWindowModified(m_model.isModified()); });
    setWindowModified(model.isModified());
    model.updater().setQuitRequest([this](Updater::QuitReply reply) { quitForUpdate(reply); });
}

MainWindow::~MainWindow()
{
    m_model.updater().setQuitRequest({});
    qApp->removeEventFilter(m_keyMonitor);
    RepaintClock::shared().setNextDeadline({});
}

void MainWindow::refreshTitle()
{
    setWindowTitle(WindowTitle::title(
        m_model.controller().document(), m_model.controller().isEnergySaverMode()));
}

// Also when a remote command switches the mode: the window may then shrink to the stage.
void MainWindow::followEnergySaverMode()
{
    setMinimumSize(
        m_model.controller().isEnergySaverMode() ? energySaverMinimumSize : editorMinimum());
}

// The routes table keeps its columns beside the panes shown: narrower, its rows' widgets would
// draw over each other.
QSize MainWindow::editorMinimum() const
{
    int width = ColumnGrid::tableMinimum;
    if (m_model.showSidebar())
        width += EditorView::sidebarWidth + 1;
    if (m_model.showInspector())
        width += EditorView::inspectorWidth + 1;
    return { width, editorMinimumSize.height() };
}
static_assert(MainWindow::editorMinimumSize.width()
    == ColumnGrid::tableMinimum + EditorView::sidebarWidth + EditorView::inspectorWidth + 2);

bool MainWindow::requestQuit()
{
    const bool quits = confirmQuitting();
    if (quits)
        m_options.quitApplication();
    return quits;
}

bool MainWindow::confirmQuitting()
{
    if (m_asking)
        return false;
    m_asking = true;
    const bool quits = confirmQuit(m_model, m_options.askToSave);
    m_asking = false;
    return quits;
}

// The updater starts the swap when told the application quits; when that fails it says so in its
// state and the application carries on.
void MainWindow::quitForUpdate(const Updater::QuitReply &reply)
{
    if (!confirmQuitting()) {
        reply(false);
        return;
    }
    if (reply(true))
        m_options.quitApplication();
}

QuitChoice MainWindow::askToSave()
{
    QMessageBox box(this);
    box.setWindowFlags(SheetPresenter::dialogFlags);
    box.setWindowTitle(QStringLiteral("Wirloom"));
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(L(QStringLiteral("Enregistrer les modifications avant de quitter ?"),
        QStringLiteral("Save your changes before quitting?")));
    box.setInformativeText(L(QStringLiteral("Les modifications non enregistrées seront perdues."),
        QStringLiteral("Changes you have not saved will be lost.")));
    QPushButton *save = box.addButton(
        L(QStringLiteral("Enregistrer"), QStringLiteral("Save")), QMessageBox::AcceptRole);
    QPushButton *discard
        = box.addButton(L(QStringLiteral("Ne pas enregistrer"), QStringLiteral("Don't Save")),
            QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(
        L(QStringLiteral("Annuler"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return QuitChoice::save;
    if (box.clickedButton() == discard)
        return QuitChoice::discard;
    return QuitChoice::cancel;
}

// A sheet of the window like the others: Escape closes it, Return applies the ports. It follows
// a language switch at once, made from its own menu or from anywhere else.
void MainWindow::showSettings()
{
    if (!m_settings) {
        QDialog *settings = SheetPresenter::makeDialog(*this);
        settings->setAttribute(Qt::WA_QuitOnClose, false);
        m_settings = settings;
        buildSettings();
        connect(&m_model, &AppModel::languageChanged, settings, [this] { buildSettings(); });
    }
    m_settings->open();
    m_settings->raise();
    m_settings->activateWindow();
}

void MainWindow::buildSettings()
{
    m_settings->setWindowTitle(L(QStringLiteral("Réglages"), QStringLiteral("Settings")));
    // Later: the language menu that asked for the change belongs to the old pane.
    if (QWidget *old = m_settings->findChild<QWidget *>(
            QStringLiteral("PreferencesView"), Qt::FindDirectChildrenOnly)) {
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    m_settings->layout()->addWidget(WindowViews::preferences(m_model, m_settings));
}

void MainWindow::bringForward()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window stays until the application ends, so a cancelled quit leaves it as it was.
    event->ignore();
    requestQuit();
}
