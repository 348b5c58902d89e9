/*
 * Checks the look that the controls share: theme colours, fonts, application style and palette,
 * text escaping, symbol icons and check boxes. Values that Qt resolves itself are read back from
 * Qt, such as the font really chosen or the text a tooltip really shows. Icons and check boxes are
 * judged by counting pixels in rendered images, with tolerances for smoothed edges. Tests that
 * need the application's look apply it themselves, so they do not rely on the order in which tests
 * run.
 */
#include "views/kit/ApplicationLook.h"
#include "views/kit/IconButton.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(Theme, SeventeenColoursWithTheirExactValuesEachMadeOnce)
{
    const struct {
        // A pointer to the accessor and not its result, so the loop can call it twice and compare
        // the addresses.
        const QColor &(*colour)();
        const char *hex;
    } cases[] = {
        { &Theme::background, "#111317" },
        { &Theme::panel, "#16191e" },
        { &Theme::lane, "#181b21" },
        { &Theme::laneAlt, "#1b1f26" },
        { &Theme::laneSelected, "#1f2530" },
        { &Theme::header, "#14171c" },
        { &Theme::separator, "#0b0c0f" },
        { &Theme::text, "#e6e8ec" },
        { &Theme::textDim, "#8a919e" },
        { &Theme::textFaint, "#565d6a" },
        { &Theme::accent, "#ffb454" },
        { &Theme::alive, "#9ece6a" },
        { &Theme::standby, "#7aa2f7" },
        { &Theme::tcp, "#5ce1e6" },
        { &Theme::osc, "#c792ea" },
        { &Theme::warning, "#f2d96b" },
        { &Theme::danger, "#ff5c57" },
    };
    for (const auto &row : cases) {
        const QColor &colour = row.colour();
        EXPECT_EQ(colour.name(), QLatin1String(row.hex));
        EXPECT_EQ(colour.alpha(), 255) << row.hex;
        // The same address twice shows that the accessor returns a stored colour and does not make
        // a new one for each call.
        EXPECT_EQ(&row.colour(), &colour) << row.hex;
    }
}

TEST(KitFont, SizesInLogicalPixelsOnDejaVu)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "install fonts-dejavu-core";
    const QFont font = KitFont::make(10.5, QFont::DemiBold);
    // QFontInfo describes the font that was actually matched, while QFont would only repeat the
    // family asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    for (const int size : { 9, 10, 12, 16 })
        EXPECT_EQ(QFontInfo(KitFont::make(size)).pixelSize(), size);
    EXPECT_EQ(QFontInfo(KitFont::make(10, QFont::Normal, true)).family(),
        QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(QFontInfo(KitFont::make(10, QFont::Normal, true)).fixedPitch());
}

TEST(ApplicationLook, FusionWithTheThemesPalette)
{
    ApplicationLook::apply(*qApp);
    const auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    // The installed style is a proxy that wraps another style, so Fusion is found through
    // baseStyle().
    EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(palette.color(QPalette::Window), Theme::background());
    EXPECT_EQ(palette.color(QPalette::WindowText), Theme::text());
    EXPECT_EQ(palette.color(QPalette::Highlight), Theme::accent());
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText), Theme::textFaint());
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

TEST(PlainText, DoubledAmpersandsShowInActionsAndButtonsWithoutMnemonic)
{
    // In action and button texts a single ampersand marks the next character as a shortcut, and a
    // doubled one stands for the character itself.
    const QString name = QStringLiteral("Rock & Roll &Co");
    QAction action(PlainText::escapeAmpersands(name));
    // Qt derives iconText() from the action's text and takes the shortcut marks out, so the
    // doubled ampersands come back as single ones.
    EXPECT_EQ(action.iconText(), name);
    QPushButton button(PlainText::escapeAmpersands(name));
    EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());
    // Ampersands that are already doubled are doubled again: two in the input are two characters
    // to show, which takes four.
    EXPECT_EQ(PlainText::escapeAmpersands(QStringLiteral("a&&b")), QStringLiteral("a&&&&b"));
}

TEST(PlainText, TooltipShowsAnImageTagAsText)
{
    // Holds an image tag, a bare ampersand and a bold tag, each of which would look different if
    // the text were read as rich text.
    const QString help = QStringLiteral("<img src=\"/etc/passwd\"> Micro & <b>Scène</b>");
    IconButton button(QStringLiteral("waveform.badge.mic"), [] {});
    button.setHelpText(help);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    // Sending the event directly shows the tooltip without a real pointer or the usual hover
    // delay.
    QCoreApplication::sendEvent(&button, &event);
    QLabel *tip = nullptr;
    // QToolTip gives no access to its label, so it is looked up among the top-level widgets by the
    // object name Qt gives it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            tip = qobject_cast<QLabel *>(widget);
    }
    ASSERT_NE(tip, nullptr);
    // What the tooltip label renders, read back as plain text, is the help text itself.
    QTextDocument shown;
    shown.setHtml(tip->text());
    EXPECT_EQ(shown.toPlainText(), help);
    // Takes the tooltip down again, so it is not left visible for the tests that follow.
    QToolTip::hideText();
}

TEST(SymbolIcon, EverySymbolOfTheWindowAndStageIsATintedIcon)
{
    const char *names[] = { "play.fill", "pause.fill", "sparkles.tv", "power.circle",
        "power.circle.fill", "metronome.fill", "leaf.fill", "hand.raised.fill",
        "gamecontroller.fill", "figure.arms.open", "waveform.badge.mic", "network", "pianokeys" };
    const QColor tint = Theme::osc();
    for (const char *name : names) {
        EXPECT_TRUE(SymbolIcon::isKnown(QLatin1String(name))) << name;
        const QImage image = SymbolIcon::get(QLatin1String(name), 16, tint)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // Stops the test on a wrong size, since the loops below read exactly 16 by 16 pixels.
        ASSERT_EQ(image.size(), QSize(16, 16)) << name;
        int inked = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Mostly transparent edge pixels hold their colour too coarsely to be compared
                // with the tint, so they are skipped and not counted as ink.
                if (pixel.alpha() < 128)
                    continue;
                ++inked;
                EXPECT_LE(
                    std::abs(pixel.red() - tint.red()) + std::abs(pixel.blue() - tint.blue()), 6)
                    << name;
            }
        }
        EXPECT_GT(inked, 10) << name;
    }
}

TEST(SymbolIcon, UnknownNameGivesThePlainFallbackGlyph)
{
    const QImage fallback
        = SymbolIcon::get(QStringLiteral("no.such.symbol"), 14, Theme::text()).toImage();
    EXPECT_FALSE(SymbolIcon::isKnown(QStringLiteral("no.such.symbol")));
    // Whole images are compared: two unknown names must give the same picture, and a known name a
    // different one.
    EXPECT_EQ(
        SymbolIcon::get(QStringLiteral("another.missing"), 14, Theme::text()).toImage(), fallback);
    EXPECT_NE(SymbolIcon::get(QStringLiteral("play.fill"), 14, Theme::text()).toImage(), fallback);
    // Two empty pictures would be equal as well, so this makes sure that the fallback draws
    // something.
    int inked = 0;
    for (int y = 0; y < fallback.height(); ++y) {
        for (int x = 0; x < fallback.width(); ++x)
            inked += fallback.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 10);
}

TEST(SymbolIcon, EveryMappedFileLoads)
{
    // Goes through the names that SymbolIcon itself lists, so a newly mapped symbol is covered
    // without a change here.
    for (const QString &name : SymbolIcon::knownNames()) {
        const QImage image = SymbolIcon::get(name, 20, Qt::white).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        }
        EXPECT_GT(inked, 8) << name.toStdString();
    }
}

// A check box reads as one in every state: outlined when unchecked (Fusion filled its box with
// the panel's own colour, so it read as a plain label), filled with the accent when checked,
// ringed with it under keyboard focus, dimmer when disabled.
TEST(KitStyle, CheckBoxesShowTheirBoxInEveryState)
{
    ApplicationLook::apply(*qApp);
    const struct {
        const char *name;
        bool checked;
        bool enabled;
        bool focused;
        // The colour to look for in the indicator. For the disabled checked box it is the accent
        // laid over the panel at 0.35, which gives a dimmer fill.
        const QColor &box;
    } cases[] = {
        { "Unchecked", false, true, false, Theme::textDim() },
        { "Checked", true, true, false, Theme::accent() },
        { "Focused", false, true, true, Theme::accent() },
        { "Disabled", false, false, false, Theme::textFaint() },
        { "Disabled checked", true, false, false,
            KitTest::over(Theme::panel(), Theme::accent(), 0.35) },
    };
    QWidget strip;
    strip.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&strip);
    QList<QCheckBox *> boxes;
    for (const auto &row : cases) {
        auto *box = new QCheckBox(QString::fromLatin1(row.name));
        box->setChecked(row.checked);
        box->setEnabled(row.enabled);
        column->addWidget(box);
        // Boxes are appended in the order of the cases, so one index serves both lists below.
        boxes.append(box);
    }
    strip.resize(200, 150);
    strip.show();
    strip.activateWindow();
    // A widget holds the keyboard focus only while its window is active, and the focused case
    // depends on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&strip));
    // Makes Qt pass State_KeyboardFocusChange to the style, which lets a style tell focus gained
    // by keyboard from focus gained by a click.
    strip.setAttribute(Qt::WA_KeyboardFocusChange);
    // Index 2 is the case named Focused.
    boxes.at(2)->setFocus(Qt::TabFocusReason);
    const QImage image = KitTest::render(strip, Theme::panel());
    image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/kit-checkboxes.png"));
    for (int index = 0; index < boxes.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        QCheckBox *box = boxes.at(index);
        QStyleOptionButton option;
        option.initFrom(box);
        // Asks the style for the indicator's place, so no size is assumed here. The rectangle is
        // in the check box's coordinates and is moved by the box's position to match the image of
        // the strip.
        const QRect indicator
            = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect area = indicator.translated(box->pos());
        EXPECT_GE(KitTest::countNear(image, area, cases[index].box, 12), 12);
        // At most half of the indicator may look like the panel, so an outline alone is not
        // enough. In a 14 by 14 indicator the limit would be 98 pixels, and a one pixel outline
        // around a panel-coloured inside would leave 12 * 12 = 144.
        EXPECT_LE(
            KitTest::countNear(image, area, Theme::panel(), 6), area.width() * area.height() / 2)
            << "the box stands out from the panel";
    }
}
