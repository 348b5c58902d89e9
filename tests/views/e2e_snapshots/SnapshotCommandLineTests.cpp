// `Wirloom --snapshot`: the built program draws views without a display and writes PNGs; the
// images are checked by size and by pixel probes, and the file writing by its failures.
#include "EventLoopWait.h"
#include "SnapshotTestSupport.h"
#include "shell/AppModel.h"
#include "shell/SnapshotPreparation.h"
#include "views/kit/Theme.h"
#include "views/window/EnergySaverStageView.h"
#include "views/window/StagePill.h"
#include "widgets/KitTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace SnapshotTest;

namespace {
// Each test runs the built program with `--snapshot` and judges it from outside, by its exit code,
// its two output streams and the file it leaves. The helper `snapshot` makes a run that must
// succeed and hands back the decoded image, while the tests for the home folder, the default path
// and the read-only folder call `runWirloom` themselves because they need other arguments,
// environments or outcomes. Image sizes and single pixels are compared with fixed values. For the
// stage, the same view is also built in the test process to find where its parts lie.
struct SnapshotCommandLine : testing::Test {
    QTemporaryDir folder;
    QString path(const QString &name) const { return folder.filePath(name); }
    // Runs `--snapshot <target> --view <view>` and expects success; gives the image written.
    QImage snapshot(const QString &target, const QString &view)
    {
        // The checks below are EXPECT, not ASSERT, because a fatal assertion cannot be used in a
        // function that returns a value. After a failed run the caller gets a null image, so its
        // own size check fails too.
        const WirloomRun run = runWirloom({ "--snapshot", target, "--view", view });
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // The byte count comes from the file on disk, so the printed number must match what was
        // really written.
        EXPECT_EQ(run.standardOutput, writtenLine(target, QFileInfo(target).size()));
        EXPECT_EQ(run.standardError, QByteArray());
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << target.toStdString();
        return decodedPNG(file.readAll());
    }
};
} // namespace

TEST_F(SnapshotCommandLine, WritesIntoNewFoldersAndSaysHowManyBytes)
{
    // Neither `a` nor `a/b` exists in the fresh temporary folder, so the program has to create
    // both.
    const QString target = path("a/b/c.png");
    const QImage image = snapshot(target, "eco");
    EXPECT_EQ(image.size(), QSize(680, 190));
}

TEST_F(SnapshotCommandLine, TildeIsTheHomeFolder)
{
    const QString home = path("home");
    ASSERT_TRUE(QDir().mkpath(home));
    const WirloomRun run
        = runWirloom({ "--snapshot", "~/x.png", "--view", "settings" }, environmentWithHome(home));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The printed line must name the expanded path, not the tilde.
    const QString written = home + "/x.png";
    EXPECT_EQ(run.standardOutput, writtenLine(written, QFileInfo(written).size()));
    // A file that cannot be opened gives empty bytes, then a null image of size 0 by 0, which
    // fails the comparison.
    EXPECT_EQ(decodedPNG([&] {
        QFile file(written);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }())
                  .size(),
        QSize(480, 470));
}

TEST_F(SnapshotCommandLine, WithoutAPathTheImageGoesToTmp)
{
    const QString target = QStringLiteral("/tmp/wirloom.png");
    for (const auto &[arguments, size] :
        { std::pair { QStringList { "--snapshot" }, QSize(1380, 820) },
            std::pair { QStringList { "--snapshot", "--view", "help" }, QSize(760, 520) } }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Without this, the image of the previous round or run could pass for a new one.
        QFile::remove(target);
        const WirloomRun run = runWirloom(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput, writtenLine(target, QFileInfo(target).size()));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(decodedPNG(file.readAll()).size(), size);
    }
    // This path lies outside the fixture's folder, which would not clean it up.
    QFile::remove(target);
}

TEST_F(SnapshotCommandLine, PixelsOfTheWindowSettingsAndStage)
{
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
    // The work area of the window: below the rig's last route, the routes table lies on the
    // window's background, between the sidebar and the inspector.
    const QImage window = snapshot(path("routes.png"), "routes");
    ASSERT_EQ(window.size(), QSize(1380, 820));
    EXPECT_EQ(window.pixelColor(640, 760), Theme::background());
    // The literal pins the colour itself: a change to the theme would alter program and test alike
    // and still pass the line above.
    EXPECT_EQ(window.pixelColor(640, 760).name(), "#111317");
    const QImage settings = snapshot(path("settings.png"), "settings");
    EXPECT_EQ(settings.pixelColor(0, 0).name(), "#16191e");
    // This is the last pixel of a 480 by 470 image; in a smaller one it would be out of range and
    // give an invalid colour.
    EXPECT_EQ(settings.pixelColor(479, 469).name(), "#16191e");

    const QImage stage = snapshot(path("eco.png"), "eco");
    ASSERT_EQ(stage.size(), QSize(680, 190));
    // Where the stage's parts lie, from the same view built here on the same prepared model.
    AppModel model(false, false);
    SnapshotPreparation::prepareForView(model, "eco");
    EnergySaverStageView view(model);
    // Set before `show()`, this lets the view be laid out without appearing on a screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // The size equals the image's, so rectangles in view coordinates are also rectangles of image
    // pixels.
    view.resize(680, 190);
    view.show();
    runEventLoopFor(50);
    const auto areaOf = [&](const QWidget &widget) {
        return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
    };
    const QRect exit = areaOf(view.exitButton());
    // The threshold grows with the button: one 80 pixels wide needs more than 480 matching pixels.
    EXPECT_GT(KitTest::countNear(stage, exit, QColor("#FFB454"), 4), exit.width() * 6);
    // The badge's dot comes first in the top-left corner, before its title.
    EXPECT_GT(KitTest::countNear(stage, QRect(0, 0, 30, 50), QColor("#9ECE6A"), 8), 12);
    const QRect name = areaOf(view.documentNameLabel());
    // Smoothed text has few pixels of the pure colour, hence the wider tolerance than for the flat
    // shapes above.
    EXPECT_GT(KitTest::countNear(stage, name, Theme::text(), 40), 20);
}

TEST_F(SnapshotCommandLine, AReadOnlyFolderFailsAndLeavesNothing)
{
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without the write bit nothing can be created inside, but the folder can still be listed at
    // the end.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // Root writes anywhere: the program runs without the power to override permissions.
    const QStringList withoutOverride { "setpriv", "--inh-caps=-dac_override,-dac_read_search",
        "--bounding-set=-dac_override,-dac_read_search" };
    // The second target also needs a new folder, so there even the first step of writing is
    // refused.
    for (const QString &target : { locked + "/x.png", locked + "/deeper/x.png" }) {
        SCOPED_TRACE(target.toStdString());
        const WirloomRun run = runWirloom(
            { "--snapshot", target, "--view", "eco" }, cliEnvironment(), {}, withoutOverride);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardOutput, QByteArray());
        EXPECT_TRUE(run.standardError.startsWith("snapshot error: "))
            << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains("Permission denied"));
        EXPECT_TRUE(run.standardError.endsWith('\n'));
    }
    // Hidden entries are included so that a leftover temporary file or the `deeper` folder would
    // show.
    EXPECT_TRUE(
        QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SnapshotCommandLine, ALinkAtTheTargetIsReplacedNotFollowed)
{
    const QString elsewhere = path("precious.txt");
    QFile precious(elsewhere);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    // Closing flushes the text to disk before the program runs and lets the same object be
    // reopened for reading.
    precious.close();
    const QString target = path("shot.png");
    ASSERT_TRUE(QFile::link(elsewhere, target));
    EXPECT_EQ(snapshot(target, "eco").size(), QSize(680, 190));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), "keep me");
    // Exactly `precious.txt` and `shot.png` remain; a third entry would be a leftover of the
    // replacement.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
