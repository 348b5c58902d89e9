// The update sheet in the main window: the view model's command opens it and starts a check, and
// an installation ends through the window's one quit path, with its prompt about unsaved edits.
#include "../window/WindowTestSupport.h"
#include "UpdateRig.h"
#include "views/chrome/BadgeButton.h"
#include "views/chrome/StatusBar.h"
#include "views/kit/PlainText.h"
#include "views/kit/TextButton.h"
#include "views/sheets/UpdateSheet.h"
#include "views/window/SheetPresenter.h"

#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace {
using Kind = UpdaterState::Kind;

struct UpdateQuitFixture : WindowFixture {
    UpdateRig rig;

    void SetUp() override
    {
        if (!rig.isValid())
            GTEST_SKIP() << "needs the zip and openssl tools (scripts/install-deps.sh)";
        model = std::make_unique<AppModel>(ConnectionController::Options {}, false, services,
            AppModel::UpdaterSetup {
                QStringList { Ed25519TestKeys::shared().maker.publicKeyBase64() },
                rig.environment() });
    }
    Updater &updater() { return model->updater(); }
    UpdateSheet *presentedSheet()
    {
        QDialog *dialog = content().sheets()->presentedSheet();
        return dialog ? dialog->findChild<UpdateSheet *>() : nullptr;
    }
    QByteArray oldExecutable() const
    {
        QFile file(rig.root() + QStringLiteral("/bin/Wirloom"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(UpdateQuitFixture, TheInstallQuitsThroughTheSavePromptAndCancelKeepsTheOffer)
{
    // The window's own prompt, not the test's.
    MainWindow::Options options;
    options.quitApplication = [this] { ++quits; };
    window = std::make_unique<MainWindow>(*model, options);
    window->show();
    model->addQuickRoute(SourceKind::osc);
    ASSERT_TRUE(model->isModified());
    const QByteArray before = oldExecutable();

    rig.offerRelease();
    model->checkForUpdates();
    EXPECT_EQ(model->sheet(), AppModel::Sheet::updater);
    EXPECT_EQ(updater().state().kind(), Kind::checking);
    ASSERT_TRUE(waitUntil([this] { return presentedSheet() != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return updater().state().kind() == Kind::updateAvailable; }));

    QStringList prompt;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&prompt] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            prompt.append(button->text());
        box->escapeButton()->click();
    });
    answerer.start();
    presentedSheet()->findChild<TextButton *>(QStringLiteral("install"))->click();
    ASSERT_TRUE(waitUntil([&prompt] { return !prompt.isEmpty(); }, 60000));
    answerer.stop();
    prompt.sort();
    EXPECT_EQ(prompt, QStringList({ "Cancel", "Don't Save", "Save" }));

    EXPECT_EQ(updater().state().kind(), Kind::updateAvailable) << "on offer again";
    EXPECT_FALSE(updater().isInstalling());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(model->isModified());
    EXPECT_TRUE(QDir(rig.temporaryFolder()).isEmpty()) << "the unpacked tree is removed";
    EXPECT_EQ(oldExecutable(), before) << "nothing installed";

    // Later closes the sheet and keeps the offer for the next time.
    UpdateSheet *sheet = presentedSheet();
    ASSERT_TRUE(sheet);
    sheet->findChild<TextButton *>(QStringLiteral("later"))->click();
    EXPECT_NE(model->sheet(), AppModel::Sheet::updater);
    EXPECT_EQ(updater().state().kind(), Kind::updateAvailable);
}

// Showing the sheet alone starts no check; closing the sheet clears the model's.
TEST_F(UpdateQuitFixture, TheSheetFollowsTheFlagBothWays)
{
    openWindow();
    model->showSheet(AppModel::Sheet::updater);
    ASSERT_TRUE(presentedSheet());
    EXPECT_EQ(updater().state().kind(), Kind::idle) << "showing the sheet starts no check";
    content().sheets()->presentedSheet()->reject();
    EXPECT_NE(model->sheet(), AppModel::Sheet::updater);

    // Return in the presented sheet: nothing on offer, so it closes.
    model->showSheet(AppModel::Sheet::updater);
    QDialog *dialog = content().sheets()->presentedSheet();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(dialog->focusWidget()) << "a button of the sheet has the focus";
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    EXPECT_NE(model->sheet(), AppModel::Sheet::updater);
}
// Don't Save: the updater starts the swap, which waits for this process to end (and finds the
// test's folders gone by then), and the application quits the usual way.
TEST_F(UpdateQuitFixture, DontSaveStartsTheSwapAndQuits)
{
    openWindow();
    answer = QuitChoice::discard;
    model->addQuickRoute(SourceKind::osc);
    const QByteArray before = oldExecutable();
    rig.offerRelease();
    updater().checkForUpdates(false);
    ASSERT_TRUE(waitUntil([this] { return updater().state().kind() == Kind::updateAvailable; }));
    updater().downloadAndInstall(*updater().availableRelease());
    ASSERT_TRUE(waitUntil([this] { return quits > 0; }, 60000));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(updater().isInstalling()) << "the application is on its way out";
    EXPECT_EQ(oldExecutable(), before) << "the swap waits for the application to end";
}
} // namespace

// The status bar's badge shows only while a newer release is on offer, and opens the sheet.
TEST_F(UpdateQuitFixture, TheStatusBarBadgeFollowsTheOfferedRelease)
{
    openWindow();
    StatusBar *bar = window->findChild<StatusBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->updateBadge()->isVisible());

    rig.offerRelease();
    updater().checkForUpdates(false);
    ASSERT_TRUE(waitUntil([this] { return updater().state().kind() == Kind::updateAvailable; }));
    EXPECT_TRUE(bar->updateBadge()->isVisible());
    const QString version = updater().availableRelease()->version;
    EXPECT_EQ(bar->updateBadge()->text(), QStringLiteral("↑ Update v") + version);
    EXPECT_EQ(bar->updateBadge()->toolTip(),
        PlainText::toolTip(QStringLiteral("Wirloom v") + version + " update is available"));

    QTest::mouseClick(bar->updateBadge(), Qt::LeftButton);
    EXPECT_EQ(model->sheet(), AppModel::Sheet::updater);
}
