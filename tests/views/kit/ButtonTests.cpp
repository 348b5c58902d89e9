/*
 * Tests the kit's buttons by what a click runs, by their sizes and by the pixels they draw. A
 * table of factories lets one test put the same clicks and key press to all three kinds, while the
 * other tests each look at one class. Those that check drawing render a shown button over a given
 * background, then compare a single pixel near its edge with the expected fill or count pixels in
 * the label's colour. Counting keeps the label checks independent of the exact letter shapes.
 */
#include "widgets/KitTestSupport.h"
#include "views/kit/ActionChip.h"
#include "views/kit/IconButton.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The factory takes the action to run and returns the button through its common base; the name
// only tells in a failure message which kind was under test.
struct ButtonKind {
    const char *name;
    std::function<std::unique_ptr<KitButton>(std::function<void()>)> make;
};

const ButtonKind buttonKinds[] = {
    { "TextButton",
        [](std::function<void()> action) {
            return std::make_unique<TextButton>(QStringLiteral("Save"), std::move(action));
        } },
    { "IconButton",
        [](std::function<void()> action) {
            return std::make_unique<IconButton>(QStringLiteral("play.fill"), std::move(action));
        } },
    { "ActionChip",
        [](std::function<void()> action) {
            return std::make_unique<ActionChip>(QStringLiteral("OSC"), std::move(action));
        } },
};

// The label's pixels: those in the middle band of the button close to `colour`.
int labelPixels(const QImage &image, const QColor &colour)
{
    // The middle half of the height, for instance rows 6 to 17 of a button 24 px high, which keeps
    // the top and bottom edges out of the count.
    const QRect band(0, image.height() / 4, image.width(), image.height() / 2);
    return KitTest::countNear(image, band, colour, 24);
}
} // namespace

TEST(KitButtons, ClickRunsTheActionUnlessDisabled)
{
    for (const ButtonKind &kind : buttonKinds) {
        int runs = 0;
        // The action holds a reference to runs, which is declared first and so outlives the
        // button.
        const std::unique_ptr<KitButton> button = kind.make([&runs] { ++runs; });
        button->show();
        QTest::mouseClick(button.get(), Qt::LeftButton);
        EXPECT_EQ(runs, 1) << kind.name;
        button->setDisabled(true);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        EXPECT_EQ(runs, 1) << kind.name;
        // Keyboard: Space clicks an enabled, focused button.
        button->setDisabled(false);
        button->setFocus();
        QTest::keyClick(button.get(), Qt::Key_Space);
        EXPECT_EQ(runs, 2) << kind.name;
    }
}

TEST(ActionChip, WithoutActionItIsAPlainLabel)
{
    ActionChip chip(QStringLiteral("MIDI"));
    chip.setTint(Theme::tcp());
    chip.show();
    const QImage before = KitTest::render(chip, Theme::background());
    // The enter event is built by hand, as no real pointer moves here. The wait runs 60 ms past
    // the hover fade, so a chip that did react would show its final colours in the comparison.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), chip.mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(&chip, &enter);
    QTest::qWait(FadeAnimation::hoverMilliseconds + 60);
    EXPECT_EQ(KitTest::render(chip, Theme::background()), before);
    int clicks = 0;
    // There is no action to count, so the clicked signal itself is watched: a plain label must not
    // emit it.
    QObject::connect(&chip, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(chip.focusPolicy(), Qt::NoFocus);
}

TEST(ActionChip, WithAnActionHoverFillsItLikeActive)
{
    ActionChip chip(QStringLiteral("MIDI"), [] {});
    chip.setTint(Theme::tcp());
    chip.show();
    // Two pixels in from the left at mid-height, where the fill shows and the label does not
    // reach.
    const QPoint corner(2, chip.height() / 2);
    // At rest the fill is 14 % of the tint over the background; under the pointer it becomes the
    // full tint.
    const QColor light = KitTest::over(Theme::background(), Theme::tcp(), 0.14);
    EXPECT_LE(
        KitTest::distance(KitTest::render(chip, Theme::background()).pixelColor(corner), light), 2);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), chip.mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(&chip, &enter);
    QTest::qWait(FadeAnimation::hoverMilliseconds + 60);
    EXPECT_LE(KitTest::distance(
                  KitTest::render(chip, Theme::background()).pixelColor(corner), Theme::tcp()),
        2);
}

TEST(TextButton, DestructiveWithATintFillsWithTheTintUnderADarkLabel)
{
    TextButton button(QStringLiteral("Supprimer"), [] {});
    // Both styles are set at once, and the fill has to come from the tint.
    button.setDestructive(true);
    button.setTint(Theme::standby());
    button.show();
    const QImage image = KitTest::render(button, Theme::background());
    EXPECT_LE(KitTest::distance(image.pixelColor(4, image.height() / 2), Theme::standby()), 2);
    EXPECT_GT(labelPixels(image, Theme::background()), 10);
}

TEST(TextButton, DisabledProminentShowsItsBaseFaintlyWithAFaintLabel)
{
    TextButton button(QStringLiteral("Appliquer"), [] {});
    button.setProminent(true);
    button.setDisabled(true);
    button.show();
    const QImage image = KitTest::render(button, Theme::background());
    // Disabled, the accent is laid at 35 % over the background instead of filling the button
    // fully.
    const QColor base = KitTest::over(Theme::background(), Theme::accent(), 0.35);
    EXPECT_LE(KitTest::distance(image.pixelColor(4, image.height() / 2), base), 2)
        << image.pixelColor(4, image.height() / 2).name().toStdString();
    EXPECT_GT(labelPixels(image, Theme::textFaint()), 10);
    // An enabled prominent button has its label in the background colour; finding none of it shows
    // that the faint label replaced the dark one and was not drawn on top.
    EXPECT_EQ(labelPixels(image, Theme::background()), 0);
}

TEST(TextButton, LabelColourFollowsStyleAndTint)
{
    // An empty tint means that none is set, so the label colour then follows from the prominent
    // flag alone.
    const struct {
        const char *name;
        bool prominent;
        std::optional<QColor> tint;
        QColor label;
    } cases[] = {
        { "plain", false, std::nullopt, Theme::text() },
        { "tinted", false, Theme::alive(), Theme::alive() },
        { "prominent", true, std::nullopt, Theme::background() },
    };
    for (const auto &row : cases) {
        TextButton button(QStringLiteral("Learn"), [] {});
        button.setProminent(row.prominent);
        button.setTint(row.tint);
        button.setSymbol(QStringLiteral("scope"));
        button.show();
        EXPECT_GT(labelPixels(KitTest::render(button, Theme::background()), row.label), 10)
            << row.name;
    }
}

TEST(TextButton, TitleKeepsItsAmpersandAndIsNeverCompressed)
{
    TextButton button(QStringLiteral("Rock & Roll"), [] {});
    EXPECT_EQ(button.title(), QStringLiteral("Rock & Roll"));
    // Equal hints keep a layout from squeezing the button below the width of its title.
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());
    // The same title without its ampersand but with both spaces. Qt treats a single ampersand as a
    // shortcut marker and would drop it, and the two widths would then be equal.
    TextButton shorter(QStringLiteral("Rock  Roll"), [] {});
    EXPECT_GT(button.sizeHint().width(), shorter.sizeHint().width());
}

TEST(IconButton, ActiveFillsWithTheTintUnderADarkSymbol)
{
    IconButton button(QStringLiteral("play.fill"), [] {});
    // The points below rely on this size: (3, 12) is at mid-height beside the symbol, and the 12 ×
    // 12 square at (7, 6) is exactly centred in 26 × 24.
    EXPECT_EQ(button.size(), QSize(26, 24));
    button.setTint(Theme::osc());
    button.setActive(true);
    button.show();
    const QImage image = KitTest::render(button, Theme::background());
    EXPECT_LE(KitTest::distance(image.pixelColor(3, 12), Theme::osc()), 2);
    EXPECT_GT(KitTest::countNear(image, QRect(7, 6, 12, 12), Theme::background(), 12), 5);
}
