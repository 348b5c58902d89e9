// The about sheet off screen, clicked and keyed: its version pill and what a click copies, the
// ports it shows, its buttons and its picture in both languages.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "LocalPorts.h"
#include "app/OffscreenRender.h"
#include "shell/AppVersion.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/Theme.h"
#include "views/sheets/AboutSheet.h"
#include "views/sheets/CapsulePill.h"
#include "widgets/KitTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUdpSocket>

namespace {
// Opens the about sheet over a test model, clicks or keys it, and reads the outcome from the
// sheet's own texts, the services' clipboard, the model's current sheet and the list of callbacks
// run. Each sheet comes from open(), which wires both callbacks to that one list, so a test sees
// their order as well as their presence. The list lives as long as the fixture, and a test that
// opens several sheets clears it between them. The last test draws the sheet to a picture instead
// and looks at its pixels.
struct AboutSheetTest : AppModelFixture {
    AboutSheetTest() { ApplicationLook::apply(*qApp); }
    // The caller owns the sheet. Both callbacks hold this fixture's address, so the sheet must not
    // outlive the test.
    std::unique_ptr<AboutSheet> open()
    {
        auto sheet = std::make_unique<AboutSheet>(
            *model, [this] { calls.append("openHelp"); }, [this] { calls.append("close"); });
        // Set before show(), when Qt reads it: the sheet is then laid out and counts as shown, so
        // clicks and keys work, but nothing appears on the screen.
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->resize(sheet->sizeHint());
        sheet->show();
        return sheet;
    }
    static void click(QWidget &widget) { QTest::mouseClick(&widget, Qt::LeftButton); }
    QStringList calls;
};
} // namespace

TEST_F(AboutSheetTest, TheVersionPillCopiesTheVersionLine)
{
    const AppVersion &version = AppVersion::current();
    // Version 1.2 with build 34 gives "v1.2 (34)"; without a build it is just "v1.2".
    QString expected = "v" + version.version;
    if (version.build)
        expected += " (" + *version.build + ")";
    const auto sheet = open();
    EXPECT_EQ(sheet->versionPill().text(), expected);
    click(sheet->versionPill());
    EXPECT_EQ(services->clipboard, version.cliLine());
    EXPECT_EQ(sheet->versionPill().text(), "copied");
    // Emptied so that the next check proves a second copy, made while the pill still reads
    // "copied".
    services->clipboard.clear();
    click(sheet->versionPill());
    EXPECT_EQ(services->clipboard, version.cliLine());
    EXPECT_TRUE(calls.isEmpty());
    // A sheet presented again shows the version.
    EXPECT_EQ(open()->versionPill().text(), expected);
}

TEST_F(AboutSheetTest, TheBuildDateShowsBesideThePillWhenKnown)
{
    const QString label = AppVersion::current().buildDateLabel();
    const auto sheet = open();
    const QList<QLabel *> labels = sheet->findChildren<QLabel *>();
    const bool shown = std::any_of(
        labels.cbegin(), labels.cend(), [&](QLabel *l) { return l->text() == label; });
    // Compared both ways: without a known date the label is empty, and the sheet may then hold no
    // label with empty text either.
    EXPECT_EQ(shown, !label.isEmpty());
}

TEST_F(AboutSheetTest, PortsAreThoseListenedOnNow)
{
    // The document's port is taken: the routing receiver falls back to one the system gives.
    QUdpSocket holder;
    // Port 0 lets the system choose a free port. The socket keeps it to the end of the test, so
    // the routing receiver cannot have it.
    ASSERT_TRUE(holder.bind(QHostAddress::Any, 0));
    ConnectionDocument document;
    document.oscInputPort = holder.localPort();
    show(document);
    const auto sheet = open();
    const auto portsText = [&](quint16 routing) {
        return QStringLiteral("OSC UDP :%1 / :%2").arg(routing).arg(controller().controlOSCPort());
    };
    // No receiver runs yet, so the sheet shows the port the document asks for. Once one has
    // started, the same open sheet must show the port really in use.
    EXPECT_EQ(sheet->portsPill().text(), portsText(holder.localPort()));
    controller().startRoutingOSCServer(holder.localPort());
    ASSERT_TRUE(controller().hasRoutingOSCServer());
    const quint16 fallback = controller().routingPort();
    EXPECT_NE(fallback, holder.localPort());
    EXPECT_EQ(sheet->portsPill().text(), portsText(fallback));
    EXPECT_EQ(
        sheet->httpPill().text(), QStringLiteral("HTTP / MCP :%1").arg(controller().httpPort()));
    controller().stopAllServices();
}

TEST_F(AboutSheetTest, ButtonsAndReturn)
{
    const struct {
        const char *name;
        std::function<void(AboutSheet &)> act;
        QStringList calls;
    } cases[] = {
        { "OK", [](AboutSheet &s) { click(s.okButton()); }, { "close" } },
        { "Return", [](AboutSheet &s) { QTest::keyClick(&s, Qt::Key_Return); }, { "close" } },
        { "Enter", [](AboutSheet &s) { QTest::keyClick(&s, Qt::Key_Enter); }, { "close" } },
        { "guide", [](AboutSheet &s) { click(s.guideButton()); }, { "close", "openHelp" } },
        { "updates", [](AboutSheet &s) { click(s.updatesButton()); }, { "close" } },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        calls.clear();
        // Each case starts without the update sheet. The updates case has to stay last, because
        // the checks after the loop look for the request it leaves waiting.
        model->closeSheet(AppModel::Sheet::updater);
        const auto sheet = open();
        testCase.act(*sheet);
        EXPECT_EQ(calls, testCase.calls);
    }
    // The update sheet follows once this one has closed.
    EXPECT_NE(model->sheet(), AppModel::Sheet::updater);
    // The sheet that asked was destroyed at the end of the loop's last round, so the waiting
    // request must work without it.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->sheet(), AppModel::Sheet::updater);
}

TEST_F(AboutSheetTest, PictureInBothLanguages)
{
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        model->setLanguage(language);
        const auto sheet = open();
        const bool english = language == AppLanguage::en;
        EXPECT_EQ(sheet->updatesButton().text(),
            english ? "Check for Updates…" : QString("Mises à jour…"));
        const std::optional<QByteArray> png
            = OffscreenRender::png(*sheet, OffscreenRender::fittingSize(*sheet), Theme::panel());
        ASSERT_TRUE(png);
        // A picture of one flat colour would compress to far fewer bytes, so this shows that
        // something was drawn.
        EXPECT_GT(png->size(), 10000);
        const QImage image = QImage::fromData(*png, "PNG");
        EXPECT_EQ(image.width(), AboutSheet::sheetWidth);
        EXPECT_TRUE(image.save(
            QStringLiteral(WIRLOOM_BINARY_DIR "/about-%1.png").arg(english ? "en" : "fr")));
        // The OK button is filled with the accent; the version pill too.
        const QRect ok(sheet->okButton().mapTo(sheet.get(), QPoint()), sheet->okButton().size());
        // More than four full rows of accent are asked for, which an outline would not reach: a
        // button 80 wide and 24 high has about 200 pixels on its edge, and 320 are needed.
        EXPECT_GT(KitTest::countNear(image, ok, Theme::accent(), 6), ok.width() * 4);
    }
}
