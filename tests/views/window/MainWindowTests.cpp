// The main window offscreen: title, content and its rebuilds, the display host, sheets, the
// alert, quitting and the menu bar.
#include "WindowTestSupport.h"
#include "views/kit/RepaintClock.h"
#include "views/sheets/PreferencesView.h"
#include "views/window/AppMenuBar.h"
#include "views/window/CentrePane.h"
#include "views/window/EditorView.h"
#include "views/window/EnergySaverStageView.h"
#include "views/window/SheetPresenter.h"
#include "views/window/SlidingPane.h"
#include "views/window/StagePill.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Opens the main window offscreen and drives it from both ends: through the model and controller,
// and through keys, clicks and closing. It then checks that title, content, sheets and menus agree
// with the model. Views are replaced rather than hidden and their deletion waits for the event
// loop, so the tests watch them through QPointers and call settle() before they ask whether one is
// gone. Changes that must be in place at once are checked without settle().
QString shownTitle(const MainWindow &window)
{
    // Read from the native window, where Qt has already turned a [*] marker into a star or
    // nothing. There is no such window before the first show, so openWindow() must come first.
    return window.windowHandle()->title();
}

// Needs the editor: in energy-saver mode the stage stands in its place.
QString centreName(ContentView &content)
{
    return content.editor()->centrePane().content()->objectName();
}
} // namespace

TEST_F(WindowFixture, TitleNamesTheDocumentAndMarksUnsavedEdits)
{
    showClean(documentWithRoutes(2));
    openWindow();
    EXPECT_EQ(window->size(), QSize(1380, 820));
    EXPECT_EQ(shownTitle(*window), "Wirloom — Untitled › Default Mapping · 2 routes · 120 Hz");

    model->addQuickRoute(SourceKind::midiCC);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(shownTitle(*window), "Wirloom — Untitled* › Default Mapping · 3 routes · 120 Hz");
    // Undoing the one edit brings back the clean state, so the star goes too: it tells whether the
    // document differs, not whether it was ever touched.
    model->undo();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(shownTitle(*window), "Wirloom — Untitled › Default Mapping · 2 routes · 120 Hz");

    controller().setEnergySaverMode(true);
    // The mode and the key that leaves it stand where the rate stood.
    EXPECT_TRUE(shownTitle(*window).endsWith(" · 2 routes · ÉCO Ctrl+Shift+E"));
}

// The welcome view follows the document's routes, not the ones the filter leaves visible.
TEST_F(WindowFixture, WelcomeViewOnlyWithoutRoutes)
{
    showClean(documentWithRoutes(0));
    openWindow();
    EXPECT_EQ(centreName(content()), "WelcomeView");
    // A QPointer turns null when the view is deleted, which tells a replaced view from a hidden
    // one.
    const QPointer<QWidget> welcome = content().editor()->centrePane().content();
    model->addQuickRoute(SourceKind::osc);
    settle();
    EXPECT_EQ(centreName(content()), "RoutesTableView");
    EXPECT_TRUE(welcome.isNull());
    // The only route is an OSC one, so this filter leaves no visible route while the document
    // still has one.
    model->setSidebarFilter(SidebarFilter::midiOnly());
    ASSERT_TRUE(model->visibleRoutes().isEmpty());
    EXPECT_EQ(centreName(content()), "RoutesTableView");
}

// Energy-saver mode and the language each rebuild the content: the old views are gone, not
// hidden, and the display host stops and starts the window's repaint clock.
TEST_F(WindowFixture, ModeAndLanguageSwitchesRebuildTheContent)
{
    openWindow();
    DisplayHost &host = content().displayHost();
    EXPECT_EQ(host.state(), DisplayHost::State::running);
    QList<DisplayHost::State> states;
    // Ends the connection when the test returns. Declared after the list, it is destroyed first,
    // so no late signal can write to a list already gone.
    const QObject listener;
    QObject::connect(&host, &DisplayHost::stateChanged, &listener,
        [&states](DisplayHost::State state) { states.append(state); });

    // The centre pane stands for the whole of the old content: it is destroyed along with it.
    QPointer<QWidget> child = &content().editor()->centrePane();
    model->toggleEnergySaverMode();
    settle();
    EXPECT_TRUE(child.isNull());
    ASSERT_NE(content().stage(), nullptr);
    EXPECT_FALSE(RepaintClock::shared().isHostRunning());
    child = &content().stage()->exitButton();
    // The button belongs to the stage that its own click ends, so it is expected to be gone only
    // after settle().
    content().stage()->exitButton().click();
    settle();
    EXPECT_TRUE(child.isNull()) << "leaving from the stage's own button";
    ASSERT_NE(content().editor(), nullptr);
    EXPECT_TRUE(RepaintClock::shared().isHostRunning());
    // One change each way and no repeats. The running state at the start is missing because the
    // connection was made after it.
    EXPECT_EQ(states, QList({ DisplayHost::State::released, DisplayHost::State::running }));

    child = &content().editor()->centrePane();
    model->setLanguage(AppLanguage::fr);
    settle();
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(QLocale().language(), QLocale::French);

    // "system" resolving to the language already shown changes nothing.
    const AppLanguage same = AppLanguages::resolvedCode(AppLanguage::system) == "en"
        ? AppLanguage::en
        : AppLanguage::fr;
    // First switches to the explicit code for the system's language, which may itself rebuild the
    // content. The pane is taken after that, so only the step to "system" is judged.
    model->setLanguage(same);
    settle();
    child = &content().editor()->centrePane();
    model->setLanguage(AppLanguage::system);
    settle();
    EXPECT_FALSE(child.isNull());
    // The language also sets the process-wide default QLocale, so English is put back for the
    // tests that follow.
    model->setLanguage(AppLanguage::en);
}

TEST_F(WindowFixture, MinimumSizeFollowsTheModeAlsoFromOSC)
{
    openWindow();
    EXPECT_EQ(window->minimumSize(), QSize(1380, 640));
    // The mode is changed by a message here, not by the window's own keys, and the minimum size
    // must be right as soon as the message has been handled.
    controller().handleIncomingOSCMessage(oscMessage("/eco/toggle"), true);
    ASSERT_TRUE(controller().isEnergySaverMode());
    EXPECT_EQ(window->minimumSize(), QSize(620, 184));
    controller().handleIncomingOSCMessage(oscMessage("/eco/toggle"), true);
    EXPECT_EQ(window->minimumSize(), QSize(1380, 640));
}

// The routes table keeps its columns: each pane shown adds its width to the least the window
// may be, and a hidden one gives it back.
TEST_F(WindowFixture, MinimumWidthFollowsThePanesShown)
{
    openWindow();
    model->setShowSidebar(false);
    // The sidebar is 225 wide and the inspector 327: hiding the first leaves a minimum of 1155,
    // hiding both leaves 828.
    EXPECT_EQ(window->minimumSize(), QSize(1380 - 225, 640));
    model->setShowInspector(false);
    EXPECT_EQ(window->minimumSize(), QSize(1380 - 225 - 327, 640));
    model->setShowSidebar(true);
    model->setShowInspector(true);
    EXPECT_EQ(window->minimumSize(), QSize(1380, 640));
}

TEST_F(WindowFixture, PanesComeAndGoWithTheirFlags)
{
    openWindow();
    EditorView &editor = *content().editor();
    EXPECT_TRUE(editor.sidebar().pane() && editor.inspector().pane());
    EXPECT_FALSE(editor.consoleDrawer().pane());
    EXPECT_EQ(editor.sidebar().width(), 225);
    EXPECT_EQ(editor.inspector().width(), 327);

    model->setShowSidebar(false);
    model->setShowInspector(false);
    model->setShowConsoleDrawer(true);
    // The panes reach their new sizes over time, so the test waits for all three to arrive before
    // it looks at what was destroyed.
    ASSERT_TRUE(waitUntil([&] {
        return editor.sidebar().width() == 0 && editor.inspector().width() == 0
            && editor.consoleDrawer().height() == 159;
    }));
    settle();
    EXPECT_FALSE(editor.sidebar().pane()) << "a hidden pane is destroyed";
    EXPECT_EQ(editor.centrePane().width(), window->width()) << "the centre takes the width";
}

TEST_F(WindowFixture, SheetsAreBoundToTheModelsSheetBothWays)
{
    openWindow();
    SheetPresenter &sheets = *content().sheets();
    model->showSheet(AppModel::Sheet::addRoute);
    // The dialog and the content inside it have different lifetimes, so each has its own QPointer:
    // the dialog is used again, the content is made anew for each sheet.
    QPointer<QDialog> sheet = sheets.presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), window.get());
    QPointer<QWidget> content = sheet->findChild<QWidget *>("AddRouteSheet");
    EXPECT_TRUE(content);

    // The same call QDialog makes for Escape. The model is cleared before it returns, while the
    // content is deleted later, hence the settle().
    sheet->reject();
    EXPECT_EQ(model->sheet(), AppModel::Sheet::none) << "closing the sheet clears the model's";
    settle();
    EXPECT_FALSE(sheets.presentedSheet());
    EXPECT_TRUE(sheet && !sheet->isVisible()) << "the dialog is kept for the next sheet";
    EXPECT_TRUE(content.isNull()) << "a closed sheet's content is deleted";

    model->showSheet(AppModel::Sheet::addRoute);
    ASSERT_EQ(sheets.presentedSheet(), sheet.data()) << "the next sheet shows in the same dialog";
    EXPECT_TRUE(sheet->isVisible());
    content = sheet->findChild<QWidget *>("AddRouteSheet");
    EXPECT_TRUE(content);
    model->closeSheet(AppModel::Sheet::addRoute);
    settle();
    EXPECT_FALSE(sheet->isVisible()) << "clearing the model's sheet closes the window's";
    EXPECT_TRUE(content.isNull());

    // Energy-saver mode swaps the content behind a sheet and leaves the sheet.
    model->showSheet(AppModel::Sheet::exportRoutes);
    sheet = sheets.presentedSheet();
    // The dialog's parent is the window and not the content being swapped, so it outlives the
    // change.
    controller().setEnergySaverMode(true);
    settle();
    EXPECT_TRUE(sheet && sheet->isVisible());
    model->closeSheet(AppModel::Sheet::exportRoutes);
}

TEST_F(WindowFixture, OneSheetAtATimeTheLatestReplacingTheShownOne)
{
    openWindow();
    SheetPresenter &sheets = *content().sheets();
    model->showSheet(AppModel::Sheet::about);
    QPointer<QWidget> about = sheets.presentedSheet()->findChild<QWidget *>("AboutSheet");
    ASSERT_TRUE(about);
    // The about sheet is not closed first: asking for another sheet is enough to replace it.
    model->showSheet(AppModel::Sheet::help);
    settle();
    EXPECT_TRUE(about.isNull()) << "the about sheet is gone";
    ASSERT_TRUE(sheets.presentedSheet());
    EXPECT_TRUE(sheets.presentedSheet()->isVisible());
    EXPECT_TRUE(sheets.presentedSheet()->findChild<QWidget *>("HelpManualSheet"));
    EXPECT_EQ(sheets.presentedSheet()->findChildren<QWidget *>("AboutSheet").size(), 0);
    EXPECT_EQ(model->sheet(), AppModel::Sheet::help);

    // closeSheet() acts only if the sheet it names is the current one, so a late close from the
    // about sheet cannot take the manual away.
    model->closeSheet(AppModel::Sheet::about);
    EXPECT_EQ(model->sheet(), AppModel::Sheet::help) << "closing another sheet leaves this one";
    sheets.presentedSheet()->reject();
    EXPECT_FALSE(sheets.presentedSheet());
    EXPECT_EQ(model->sheet(), AppModel::Sheet::none);
}

// The about sheet's link to the manual closes it first; the manual is asked for a turn later.
TEST_F(WindowFixture, AboutOpensHelpOnTheNextTurn)
{
    openWindow();
    SheetPresenter &sheets = *content().sheets();
    model->showSheet(AppModel::Sheet::about);
    const WindowViews::SheetContext *context = sheets.presentedContext();
    ASSERT_TRUE(context);
    // Both are copied before either is called: close() ends the sheet, and its context need not
    // outlive that.
    const auto close = context->close;
    const auto openHelp = context->openHelp;
    close();
    openHelp();
    // At this point the about sheet is closed and the request for the manual is still waiting in
    // the event loop.
    EXPECT_NE(model->sheet(), AppModel::Sheet::about);
    EXPECT_NE(model->sheet(), AppModel::Sheet::help) << "not yet";
    QCoreApplication::processEvents();
    EXPECT_EQ(model->sheet(), AppModel::Sheet::help);
    ASSERT_TRUE(sheets.presentedSheet());
    EXPECT_TRUE(sheets.presentedSheet()->findChild<QWidget *>("HelpManualSheet"));
}

TEST_F(WindowFixture, TheAlertShowsPlainTextAndClearsOnOk)
{
    openWindow();
    SheetPresenter &sheets = *content().sheets();
    AlertInfo alert;
    alert.title = QStringLiteral("Could Not Open File");
    // The markup is there on purpose: text from a file name must appear letter by letter, not in
    // bold.
    alert.message = QStringLiteral("<b>show.wirloom</b> is not a document");
    model->setAlert(alert);
    QPointer<QMessageBox> box = sheets.presentedAlert();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), alert.title);
    // Qt's own object name for the label that holds a message box's informative text; QMessageBox
    // gives no other way to reach it.
    const auto *message = box->findChild<QLabel *>("qt_msgbox_informativelabel");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), alert.message);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);

    box->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(model->alert().has_value());
    settle();
    EXPECT_TRUE(box.isNull());

    // A second alert must get a box of its own, since the first was deleted once it was answered.
    model->setAlert(AlertInfo { QUuid::createUuid(), "Save Error", "disk full" });
    ASSERT_TRUE(sheets.presentedAlert());
    EXPECT_EQ(sheets.presentedAlert()->text(), "Save Error");
}

TEST_F(WindowFixture, QuittingAsksOnlyWithUnsavedEdits)
{
    openWindow();
    window->close();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(window->isVisible()) << "the application ends it, not the close";

    model->addQuickRoute(SourceKind::midiCC);
    // Leaves the application running, so the count of quits stays at one.
    answer = QuitChoice::cancel;
    window->close();
    EXPECT_EQ(quits, 1);
    answer = QuitChoice::save; // no file for an untitled document: the chooser is cancelled
    EXPECT_FALSE(window->requestQuit());
    EXPECT_EQ(quits, 1);
    answer = QuitChoice::discard;
    // The menu's key takes the same way out as closing the window, with the same question.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2);
    // Cancel, save and discard were each asked for once. The first close had nothing unsaved and
    // asked nothing, so there are two quits but three questions.
    EXPECT_EQ(questions, 3);
}

// The real prompt, answered by pressing its buttons, in both languages.
TEST_F(WindowFixture, ThePromptOffersSaveDontSaveAndCancel)
{
    MainWindow::Options options;
    // Only the quit itself is replaced, to count it. The question is left unset, so the window
    // puts up its real prompt.
    options.quitApplication = [this] { ++quits; };
    window = std::make_unique<MainWindow>(*model, options);
    window->show();
    model->addQuickRoute(SourceKind::midiCC);
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        // The prompt is built anew at each request, so the second round must read in French.
        Localization::setCurrent(language);
        QStringList texts;
        // Set before the request, because requestQuit() does not return until the prompt is
        // answered. The timer fires inside the prompt's own event loop and answers it there.
        QTimer::singleShot(0, [&texts] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            for (QAbstractButton *button : box->buttons())
                texts.append(button->text());
            box->escapeButton()->click();
        });
        EXPECT_FALSE(window->requestQuit());
        // The order of the buttons depends on the platform's style, so both lists are compared in
        // alphabetical order.
        texts.sort();
        const QStringList expected = language == AppLanguage::en
            ? QStringList({ "Cancel", "Don't Save", "Save" })
            : QStringList({ "Annuler", "Enregistrer", "Ne pas enregistrer" });
        EXPECT_EQ(texts, expected);
    }
    EXPECT_EQ(quits, 0) << "Cancel keeps the application";
    Localization::setCurrent(AppLanguage::en);
}

TEST_F(WindowFixture, MenusShowNamesVerbatimAndFollowTheSetlist)
{
    ConnectionDocument document = documentWithRoutes(1);
    ConnectionSnapshot preset;
    // In a menu text a single & marks the next letter as the access key and is not shown. It has
    // to be doubled to appear, so "A&B" becomes "A&&B".
    preset.name = QStringLiteral("A&B");
    document.snapshots = { preset };
    showClean(document);
    openWindow();
    AppMenuBar &menus = window->menus();
    QMenu *presets = menus.menu("routing.presets");
    ASSERT_TRUE(presets);
    ASSERT_EQ(presets->actions().size(), 1);
    EXPECT_EQ(presets->actions().first()->text(), "1 — A&&B");
    EXPECT_EQ(presets->actions().first()->shortcut(), QKeySequence("Ctrl+Shift+1"));
    EXPECT_EQ(menus.menu("routing")->title(), "Routing && Presets");

    ConfigurationSlot second;
    second.title = QStringLiteral("Encore");
    // A copy of the current setlist, which has one slot, with the new one added. Encore is
    // therefore the second entry and gets Ctrl+2.
    controller().setSetlist(QList<ConfigurationSlot>(controller().setlist()) << second);
    QMenu *slotMenu = menus.menu("routing.setlist");
    ASSERT_EQ(slotMenu->actions().size(), 2);
    EXPECT_EQ(slotMenu->actions().at(1)->text(), "2 — Encore");
    EXPECT_EQ(slotMenu->actions().at(1)->shortcut(), QKeySequence("Ctrl+2"));

    // The same action serves both ways: its text follows the document, so it also changes when the
    // pause is undone from another menu.
    QAction *pause = menus.action("routing.pause");
    pause->trigger();
    EXPECT_FALSE(controller().document().oscInputEnabled);
    EXPECT_EQ(pause->text(), "Resume Routing Engine");
    // Pausing is an edit of the document like any other, so Undo takes it back.
    menus.action("edit.undo")->trigger();
    EXPECT_TRUE(controller().document().oscInputEnabled);
    EXPECT_EQ(pause->text(), "Pause Routing Engine");
}

// The settings are a window-modal sheet of the main window, which never keeps the application
// running: Return applies the ports, Escape closes it, and it follows a language switch at once.
TEST_F(WindowFixture, SettingsSheet)
{
    openWindow();
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    auto *settings = qobject_cast<QDialog *>(window->settingsWindow());
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible() && settings->isWindow());
    EXPECT_EQ(settings->parentWidget(), window.get());
    EXPECT_EQ(settings->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(
        settings->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(settings->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(settings->windowTitle(), "Settings");
    // Asking again while the sheet is open must bring back the same one, not a second.
    window->showSettings();
    EXPECT_EQ(window->settingsWindow(), settings) << "one settings sheet";

    auto *routingPort = settings->findChild<QLineEdit *>("routingPort");
    ASSERT_TRUE(routingPort);
    routingPort->setFocus();
    // No port was edited: Return applies the fields as they stand, and the sheet stays open.
    QTest::keyClick(routingPort, Qt::Key_Return);
    EXPECT_EQ(model->flashMessage().value_or(QString()), "Network ports updated");
    EXPECT_TRUE(settings->isVisible());

    model->setLanguage(AppLanguage::fr);
    settle();
    EXPECT_EQ(settings->windowTitle(), "Réglages");
    const QList<PreferencesView *> panes = settings->findChildren<PreferencesView *>();
    // The pane is rebuilt in the new language. A count of one shows that the old pane is gone and
    // not left beneath the new one.
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(panes.first()->findChild<QLabel *>("title")->text(), "LANGUE & MISES À JOUR");

    // Sent to the pane and not to the dialog, so it also shows that Escape gets from the content
    // to the sheet.
    QTest::keyClick(panes.first(), Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());
}

// The dialog kept for the sheets goes with the presenter, though it belongs to the window.
TEST_F(WindowFixture, APresenterTakesItsKeptDialogAlong)
{
    // A bare widget takes the window's place, so that the presenter can be deleted while the
    // dialog's parent lives on.
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(400, 300);
    host.show();
    // Held by a plain pointer because the test deletes it halfway. Were the dialog left to its
    // parent, it would stay until the host is destroyed.
    auto *presenter = new SheetPresenter(*model, host);
    model->showSheet(AppModel::Sheet::about);
    QPointer<QDialog> dialog = presenter->presentedSheet();
    ASSERT_TRUE(dialog);
    model->closeSheet(AppModel::Sheet::about);
    // Lets waiting deletions run, so that finding the dialog afterwards means it was kept and not
    // just not deleted yet.
    settle();
    ASSERT_TRUE(dialog) << "kept between sheets";
    delete presenter;
    settle();
    EXPECT_TRUE(dialog.isNull());
}

// The off-screen renderer's content view shows no sheet, alert or prompt whatever the model shows.
TEST_F(WindowFixture, AnOffscreenContentViewPresentsNoSheet)
{
    ContentView offscreen(*model, ContentView::Presentation::offscreen);
    offscreen.setAttribute(Qt::WA_DontShowOnScreen);
    offscreen.resize(1380, 820);
    offscreen.show();
    // Both a sheet and an alert are set, so that either would show if this view presented them.
    model->showSheet(AppModel::Sheet::about);
    model->setAlert(AlertInfo { QUuid::createUuid(), "Title", "Message" });
    settle();
    EXPECT_EQ(offscreen.sheets(), nullptr);
    EXPECT_TRUE(offscreen.findChildren<QDialog *>().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(RepaintClock::shared().isHostRunning()) << "the window's clock is not its to stop";
    // In a window's own content this change stops the repaint clock. An offscreen view follows the
    // mode too but must leave the shared clock running.
    controller().setEnergySaverMode(true);
    settle();
    EXPECT_TRUE(RepaintClock::shared().isHostRunning());
}
