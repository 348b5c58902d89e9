// The update sheet over a real updater, driven to each of its states through a loopback feed and
// archive: the row each state shows, the buttons and the Return key, the release notes box, and
// renderings of every state in both languages.
#include "ScopedEnvironmentVariable.h"
#include "UpdateRig.h"
#include "model/Localization.h"
#include "views/kit/ActivityIndicator.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"
#include "views/kit/WrappedText.h"
#include "views/sheets/ReleaseNotesBox.h"
#include "views/sheets/UpdateSheet.h"
#include "widgets/KitTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using Kind = UpdaterState::Kind;

// Holds the updater, the sheet that refers to it and the rig that feeds it. Members are destroyed
// in reverse order, so the sheet goes before the updater and the updater before the rig. A usual
// test calls showSheet(), then drives the updater with rig.reach() and reads the sheet back
// through the helpers below.
struct UpdateSheetFixture : testing::Test {
    UpdateRig rig;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdateSheet> sheet;
    // Counts calls of the sheet's close callback. It is not set back when a new sheet is made, so
    // tests with loops compare it with an earlier value.
    int closes = 0;

    void SetUp() override
    {
        if (!rig.isValid())
            GTEST_SKIP() << "needs the zip and openssl tools (scripts/install-deps.sh)";
        ApplicationLook::apply(*qApp);
        Localization::setCurrent(AppLanguage::en);
        makeUpdater();
    }
    // Runs after a skipped SetUp() too; the pointers are null then and no quit is held, so each
    // step does nothing. English is put back because the language is shared by the whole process.
    void TearDown() override
    {
        sheet.reset();
        rig.releaseQuit();
        updater.reset();
        Localization::setCurrent(AppLanguage::en);
    }
    void makeUpdater(int build = 7)
    {
        // The order matters: the sheet refers to the old updater and must go first, and a quit
        // request still held must be answered while the updater that asked is alive.
        sheet.reset();
        rig.releaseQuit();
        updater = std::make_unique<Updater>(rig.configuration(build), rig.environment());
        // Without this, reach() would wait in vain for the quit request of an installation.
        rig.holdQuitOf(*updater);
    }
    UpdateSheet &showSheet()
    {
        sheet = std::make_unique<UpdateSheet>(*updater, [this] { ++closes; });
        sheet->show();
        return *sheet;
    }
    QStringList rowTexts() const
    {
        // Label texts come first and wrapped texts after them, whatever their place on screen, so
        // expected lists must follow that order. Empty labels are left out.
        QStringList texts;
        for (const QLabel *label : sheet->stateRow()->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        for (const WrappedText *text : sheet->stateRow()->findChildren<WrappedText *>())
            texts.append(text->text());
        return texts;
    }
    TextButton *button(const char *name) const
    {
        // Looks the button up by object name and gives null for an unknown one. shownButtons()
        // uses the result unchecked, so the sheet must own all four buttons in every state and
        // merely hide some.
        return sheet->findChild<TextButton *>(QLatin1String(name));
    }
    // The buttons on show, left to right.
    QStringList shownButtons() const
    {
        QStringList names;
        // The result follows the order of this list, not the measured positions. isVisible() is
        // false for every child of a hidden sheet, so call showSheet() first.
        for (const char *name : { "checkAgain", "later", "install", "close" }) {
            if (button(name)->isVisible())
                names.append(QLatin1String(name));
        }
        return names;
    }
    bool rowHasSpinner() const
    {
        return sheet->stateRow()->findChild<ActivityIndicator *>() != nullptr;
    }
};

// What the sheet must show for one updater state: the row's texts, the visible buttons and whether
// the row spins.
struct StateCase {
    Kind kind;
    QStringList texts;
    QStringList buttons;
    bool spinner;
};

TEST_F(UpdateSheetFixture, EachStateShowsItsRowAndButtons)
{
    const QStringList closeOnly { "checkAgain", "close" };
    // The idle state is expected to look exactly like checking, spinner included, so a sheet that
    // opens before its check begins does not flash another row.
    const StateCase cases[] = {
        { Kind::idle, { "Checking for updates…" }, closeOnly, true },
        { Kind::checking, { "Checking for updates…" }, closeOnly, true },
        { Kind::upToDate,
            { "Wirloom v1.0.0 is up to date.", "This is the latest available version." }, closeOnly,
            false },
        { Kind::updateAvailable, { "Better." }, { "checkAgain", "later", "install" }, false },
        { Kind::downloading, { "Downloading update…" }, closeOnly, false },
        { Kind::installing, { "Verifying code signature and installing…" }, closeOnly, true },
        { Kind::failed, { "Could not check or install update", "No update .zip archive found." },
            closeOnly, false },
    };
    for (const StateCase &testCase : cases) {
        SCOPED_TRACE(int(testCase.kind));
        makeUpdater();
        showSheet();
        // The sheet is already on screen when the updater moves, so this also tests that the row
        // and the buttons follow state changes, not just that they start out right.
        ASSERT_TRUE(rig.reach(*updater, testCase.kind));
        EXPECT_EQ(rowTexts(), testCase.texts);
        EXPECT_EQ(shownButtons(), testCase.buttons);
        EXPECT_EQ(rowHasSpinner(), testCase.spinner);
        EXPECT_EQ(
            sheet->findChild<QProgressBar *>() != nullptr, testCase.kind == Kind::downloading);
        // Asked of the updater and not listed per state, because an installation covers the
        // download as well as the final step.
        EXPECT_EQ(button("checkAgain")->isEnabled(), !updater->isInstalling());
        EXPECT_EQ(sheet->width(), UpdateSheet::sheetWidth);
    }
}

TEST_F(UpdateSheetFixture, TheOfferShowsTheNewVersionAndTheDownloadItsProgress)
{
    showSheet();
    ASSERT_TRUE(rig.reach(*updater, Kind::updateAvailable));
    const QWidget *chip = sheet->findChild<QWidget *>(QStringLiteral("newVersion"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("NEW VERSION v2.0"));

    // The offer has just served the whole archive; replacing it now, before the click, keeps the
    // download from finishing while the bar is read.
    rig.stallArchive();
    button("install")->click();
    ASSERT_TRUE(waitUntil([this] { return updater->state().kind() == Kind::downloading; }));
    const QProgressBar *progress = sheet->findChild<QProgressBar *>();
    ASSERT_TRUE(progress);
    // The bar must show the updater's fraction scaled to its own maximum: 0.25 on a bar that ends
    // at 100 would read 25.
    EXPECT_EQ(progress->value(), qRound(updater->state().fraction() * progress->maximum()));
    EXPECT_GT(progress->value(), 0);
    EXPECT_EQ(closes, 0) << "installing leaves the sheet open";
}

// Return is the sheet's default button: Update & Relaunch while a release is on offer, Close in
// every other state. It reaches the sheet from whichever button has the focus.
TEST_F(UpdateSheetFixture, ReturnInstallsOnlyWhileAReleaseIsOffered)
{
    for (const Kind kind :
        { Kind::idle, Kind::upToDate, Kind::failed, Kind::downloading, Kind::updateAvailable }) {
        SCOPED_TRACE(int(kind));
        // Each round needs a fresh updater, as reach() cannot bring a used one back to idle.
        makeUpdater();
        showSheet();
        ASSERT_TRUE(rig.reach(*updater, kind));
        // Return will start the download here, and a stalled archive lets the wait below find it
        // in the downloading state.
        if (kind == Kind::updateAvailable)
            rig.stallArchive();
        const int closesBefore = closes;
        const bool installingBefore = updater->isInstalling();
        // The key goes to Check Again on purpose: Return must trigger the sheet's default action
        // and not the button that receives it.
        QTest::keyClick(button("checkAgain"), Qt::Key_Return);
        if (kind == Kind::updateAvailable) {
            EXPECT_EQ(closes, closesBefore);
            EXPECT_TRUE(updater->isInstalling());
            EXPECT_TRUE(waitUntil([this] { return updater->state().kind() == Kind::downloading; }));
        } else {
            EXPECT_EQ(closes, closesBefore + 1);
            // In the downloading round an installation is under way before the key, and it must
            // still be under way after the sheet asks to close.
            EXPECT_EQ(updater->isInstalling(), installingBefore) << "closing stops nothing";
        }
    }
}

TEST_F(UpdateSheetFixture, CheckAgainIsDisabledWhileInstallingAndBackAfterwards)
{
    showSheet();
    ASSERT_TRUE(rig.reach(*updater, Kind::installing));
    EXPECT_FALSE(button("checkAgain")->isEnabled());
    // Taken after the offer has been fetched. The final count must be exactly one higher, which
    // proves that the click and the Space key on the disabled button sent no request.
    const int feedRequests = rig.server().requestCount(QStringLiteral("/feed"));
    QTest::mouseClick(button("checkAgain"), Qt::LeftButton);
    QTest::keyClick(button("checkAgain"), Qt::Key_Space);
    EXPECT_EQ(updater->state().kind(), Kind::installing);

    // The operator stays: the release is on offer again, and checking is allowed again.
    rig.releaseQuit();
    // No wait is needed: the refused quit brings the offer back before releaseQuit() returns.
    EXPECT_EQ(updater->state().kind(), Kind::updateAvailable);
    EXPECT_TRUE(button("checkAgain")->isEnabled());
    EXPECT_TRUE(button("install")->isVisible());
    // A 404 from the feed means that no release is published, so the check that follows ends as up
    // to date.
    rig.answerFeed(404, {});
    QTest::mouseClick(button("checkAgain"), Qt::LeftButton);
    // The state changes within the click itself; only the server's answer has to be waited for.
    EXPECT_EQ(updater->state().kind(), Kind::checking);
    EXPECT_TRUE(waitUntil([this] { return updater->state().kind() == Kind::upToDate; }));
    EXPECT_EQ(rig.server().requestCount(QStringLiteral("/feed")), feedRequests + 1);
}

// One choice of release notes: the interface language, the notes the feed carries in each
// language, and the text the box must show. An empty optional leaves that language out of the
// feed.
struct NotesCase {
    const char *name;
    AppLanguage language;
    std::optional<QString> notesEN;
    std::optional<QString> notesFR;
    QString shown;
};

TEST_F(UpdateSheetFixture, NotesShowAsPlainTextInTheInterfaceLanguage)
{
    const NotesCase cases[] = {
        { "markup stays literal", AppLanguage::en, "<b>x</b> & <i>y</i>", std::nullopt,
            "<b>x</b> & <i>y</i>" },
        { "no notes: the default text", AppLanguage::en, std::nullopt, std::nullopt,
            "Maintenance and feature update." },
        { "no notes, in French", AppLanguage::fr, std::nullopt, std::nullopt,
            "Mise à jour de maintenance et d'améliorations." },
        { "French notes first", AppLanguage::fr, "Better.", "Mieux.", "Mieux." },
        { "else the other language", AppLanguage::fr, "Better.", std::nullopt, "Better." },
    };
    for (const NotesCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Set before the updater and the sheet are made, so neither holds text from the previous
        // round's language.
        Localization::setCurrent(testCase.language);
        makeUpdater();
        rig.offerRelease(testCase.notesEN, testCase.notesFR);
        updater->checkForUpdates(false);
        ASSERT_TRUE(waitUntil([this] { return updater->state().kind() == Kind::updateAvailable; }));
        // Opened after the offer has arrived, the reverse of most tests here, so the sheet must
        // fill its notes from a state that already exists.
        showSheet();
        const WrappedText *notes = sheet->findChild<WrappedText *>(QStringLiteral("releaseNotes"));
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->text(), testCase.shown);
    }
}

TEST_F(UpdateSheetFixture, TheNotesBoxKeepsBetween70And140AndScrollsLongNotes)
{
    QStringList lines;
    // Forty lines are far more than the maximum height can hold, while the single line of the
    // other case needs less than the minimum.
    for (int line = 1; line <= 40; ++line)
        lines.append(QStringLiteral("Change number %1.").arg(line));
    const struct {
        QString notes;
        int height;
        bool scrolls;
    } cases[] = {
        { QStringLiteral("One line."), ReleaseNotesBox::minimumBoxHeight, false },
        { lines.join(QLatin1Char('\n')), ReleaseNotesBox::maximumBoxHeight, true },
    };
    for (const auto &testCase : cases) {
        ReleaseNotesBox box(testCase.notes, 400);
        box.show();
        // Lets the layout settle, since the height and the scroll range are read next.
        QCoreApplication::processEvents();
        EXPECT_EQ(box.height(), testCase.height);
        // A vertical range above 0 means that the text is taller than the viewport, so there is
        // something to scroll.
        EXPECT_EQ(box.scrollArea()->verticalScrollBar()->maximum() > 0, testCase.scrolls);
        EXPECT_EQ(box.text()->text(), testCase.notes);
        if (testCase.scrolls) {
            KitTest::render(box, Theme::panel())
                .save(QStringLiteral(WIRLOOM_BINARY_DIR "/update-sheet-long-notes.png"));
        }
    }
}

// A feed sent on to an address that is not https is refused, the address quoted whole in the
// failure: the message
// wraps, inside the address too, and the sheet grows with it.
TEST_F(UpdateSheetFixture, ALongFailureMessageWrapsAndTheSheetGrows)
{
    showSheet();
    ASSERT_TRUE(rig.reach(*updater, Kind::failed));
    // The height with a short failure message, as the baseline for the growth checked at the end.
    const int shortHeight = sheet->height();

    // Comes to 208 characters without a space (29 + 6 × 29 + 5), so wrapping at spaces alone could
    // not fit it into the sheet.
    const QString address = QStringLiteral("http://downloads.example.com/")
        + QStringLiteral("releases-of-the-stage-router/").repeated(6) + QStringLiteral("W.zip");
    ScriptedHTTPServer::Response redirect = ScriptedHTTPServer::answer(302, {});
    redirect.headers.append({ "Location", address.toUtf8() });
    rig.server().serve(QStringLiteral("/feed"), redirect);
    updater->checkForUpdates(false);
    // The updater had already failed once before this check, so the wait looks for the new address
    // at the end of the message and not just for the failed state.
    ASSERT_TRUE(waitUntil(
        [this, &address] { return updater->state().failureMessage().endsWith(address); }));
    QCoreApplication::processEvents();

    const WrappedText *message = sheet->findChild<WrappedText *>(QStringLiteral("failureMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(
        message->text(), QStringLiteral("Update address refused (https required): ") + address);
    const int lineHeight = message->fontMetrics().lineSpacing();
    // At least three lines. Against a short message of one line that adds two, which is the growth
    // asked of the sheet below.
    EXPECT_GE(message->height(), 3 * lineHeight);
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "every line shows";
    EXPECT_LE(message->geometry().right(), sheet->width() - UpdateSheet::inset) << "not cut off";
    EXPECT_GE(sheet->height(), shortHeight + 2 * lineHeight);
    EXPECT_EQ(sheet->width(), UpdateSheet::sheetWidth);
    KitTest::render(*sheet, Theme::panel())
        .save(QStringLiteral(WIRLOOM_BINARY_DIR "/update-sheet-failed-long-en.png"));
}

TEST_F(UpdateSheetFixture, TheVersionLineWritesTheBuildInPlainDigits)
{
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        Localization::setCurrent(language);
        // Seven digits, so a number formatted for the locale would show group separators, such as
        // 1,234,567 in English.
        makeUpdater(1234567);
        showSheet();
        const QLabel *line = sheet->findChild<QLabel *>(QStringLiteral("versionLine"));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(),
            language == AppLanguage::en
                ? QStringLiteral("Installed version: v1.0.0 (build 1234567)")
                : QStringLiteral("Version installée : v1.0.0 (build 1234567)"));
    }
}

// Every state in both languages, written beside the build for a look.
TEST_F(UpdateSheetFixture, RendersEveryStateInBothLanguages)
{
    const std::pair<Kind, const char *> states[] = { { Kind::idle, "idle" },
        { Kind::checking, "checking" }, { Kind::upToDate, "up-to-date" },
        { Kind::updateAvailable, "available" }, { Kind::downloading, "downloading" },
        { Kind::installing, "installing" }, { Kind::failed, "failed" } };
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        for (const auto &[kind, name] : states) {
            SCOPED_TRACE(name);
            Localization::setCurrent(language);
            makeUpdater();
            showSheet();
            ASSERT_TRUE(rig.reach(*updater, kind));
            // Lets the sheet take its new row and size before it is drawn.
            QCoreApplication::processEvents();
            const QImage image = KitTest::render(*sheet, Theme::panel());
            EXPECT_EQ(image.width(), UpdateSheet::sheetWidth);
            const QString path
                = QStringLiteral(WIRLOOM_BINARY_DIR "/update-sheet-%1-%2.png")
                      .arg(QLatin1String(name), language == AppLanguage::en ? "en" : "fr");
            // A failed save fails the test and names the path, so a missing picture does not go
            // unnoticed.
            EXPECT_TRUE(image.save(path)) << path.toStdString();
        }
    }
}
} // namespace

// A feed server that cannot be reached is told in the window's language with its name: the
// network library's own texts are English only, and one of them read inside French text.
TEST_F(UpdateSheetFixture, AnUnreachableServerIsToldInTheWindowsLanguage)
{
    // Bound and not listening: every connection to it is refused, and no one else can take it.
    QTcpSocket refusing;
    // Port 0 lets the system pick a free port; localPort() then tells which one to put in the
    // address.
    ASSERT_TRUE(refusing.bind(QHostAddress::LocalHost, 0));
    // Takes the place of the address the rig set in the same variable. It is in force before the
    // loop makes its updaters and stays so until the test ends.
    ScopedEnvironmentVariable feed("TAMSEL_UPDATE_URL",
        QStringLiteral("http://127.0.0.1:%1/feed").arg(refusing.localPort()).toUtf8());
    const struct {
        AppLanguage language;
        const char *message;
    } cases[] = {
        { AppLanguage::fr, "Le serveur de mises à jour (127.0.0.1) a refusé la connexion." },
        { AppLanguage::en, "The update server (127.0.0.1) refused the connection." },
    };
    for (const auto &row : cases) {
        Localization::setCurrent(row.language);
        makeUpdater();
        showSheet();
        updater->checkForUpdates(false);
        ASSERT_TRUE(waitUntil([&] { return updater->state().kind() == Kind::failed; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(updater->state().failureMessage(), QString::fromUtf8(row.message));
        // The updater's message must also reach the sheet's row, word for word.
        EXPECT_TRUE(rowTexts().contains(QString::fromUtf8(row.message)));
        if (row.language == AppLanguage::fr) {
            KitTest::render(*sheet, Theme::panel())
                .save(QStringLiteral(WIRLOOM_BINARY_DIR "/update-sheet-unreachable-fr.png"));
        }
    }
}
