// The palette in its window, driven as the operator does: keys typed into the search field,
// clicks on rows and badges, and the window opening, raising and closing through the view model.
#include "PaletteViewTestSupport.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Theme.h"
#include "views/palette/PaletteButton.h"
#include "views/palette/PaletteController.h"
#include "views/palette/PaletteRowLayout.h"
#include "views/palette/PaletteWindow.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Joins a real host window and a PaletteController to the view model, so that the tests open the
// palette through the model and then look at the window it produced. The controller can take the
// model in its member initialiser because the base constructor has already made it.
struct PaletteWindowFixture : PaletteViewFixture {
    PaletteWindowFixture()
    {
        host.setWindowTitle(QStringLiteral("Host"));
        host.setGeometry(100, 100, 1380, 820);
        host.show();
        model->setShellServices(palettes);
    }

    // Opens the palette as Ctrl+K does and waits until it is on screen.
    PaletteView &openPalette()
    {
        // The window is looked up after the toggle because it may not exist before. The returned
        // view belongs to this opening only: once the palette is closed, the next opening makes
        // another window and view.
        model->toggleOSCQueryPalette();
        PaletteWindow *window = palettes->window();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return *window->view();
    }
    // The three accessors start from the controller's present window on each call, so they follow
    // a palette that was closed and opened again. They need an open palette, as the window pointer
    // is not checked.
    PaletteView &view() { return *palettes->window()->view(); }
    PaletteModel &palette() { return view().paletteModel(); }
    QLineEdit *search() { return view().searchField(); }
    // A closed palette may have no window at all, so the pointer is tested before the visibility.
    bool isOpen() { return palettes->window() && palettes->window()->isVisible(); }

    // The key goes straight to the search field, whichever widget has the focus, so arrows, Tab,
    // Space, Return and Escape are all tested as that field receives them.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(search(), static_cast<Qt::Key>(key), modifiers);
    }
    void typeText(const QString &text)
    {
        QTest::keyClicks(search(), text);
        // Work posted by the typing runs before the helper returns, so that callers can read the
        // rows that match the new text.
        QCoreApplication::processEvents();
    }
    // A click on a part of the row at `index` of the visible list.
    void click(int index, PaletteRowLayout::Part part, Qt::KeyboardModifiers modifiers = {})
    {
        QListView *list = view().resultList();
        // A list view may put off its layout after the rows change; forcing it now gives
        // visualRect current positions.
        list->doItemsLayout();
        const QModelIndex item = list->model()->index(index, 0);
        // The scroll must come before visualRect, whose result is in viewport coordinates and
        // moves with the scroll position.
        list->scrollTo(item);
        const QRect rect = list->visualRect(item);
        const PaletteModel::Row &row = palette().rows().at(index);
        // The hit areas come from the row's layout with its present bound state, so no pixel
        // offsets are written into the tests.
        const PaletteRowLayout layout
            = PaletteRowLayout::of(rect, row, palette().boundIDs().contains(row.id()));
        QPointF target = rect.center();
        // Part::row has no branch of its own: it falls through to the last one and clicks the
        // address, clear of the checkbox and the badges.
        if (part == PaletteRowLayout::Part::checkbox)
            target = layout.checkbox.center();
        else if (part == PaletteRowLayout::Part::kindBadge)
            target = layout.kindBadge.center();
        else if (part == PaletteRowLayout::Part::fanOutBadge)
            target = layout.fanOutBadge.center();
        else
            target = layout.address.center();
        // Item views take their mouse events on the viewport, and the target is in its
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, target.toPoint());
    }
    // Reads the count from the document as it is now, unlike the route copies that the tests take
    // beforehand. An unknown id gives -1, which no real count can equal.
    qsizetype destinationsOf(const QUuid &id)
    {
        for (const ConnectionRoute &route : controller().document().routes) {
            if (route.id == id)
                return route.destinations.size();
        }
        return -1;
    }

    QWidget host;
    // The lambda hands over the host's address only when it is called. Members are destroyed in
    // reverse order, so this reference to the controller is released before the host goes.
    std::shared_ptr<PaletteController> palettes
        = std::make_shared<PaletteController>(*model, [this] { return &host; });
};
} // namespace

TEST_F(PaletteWindowFixture, OpensOverTheHostInLearnModeWithTheSearchFocused)
{
    PaletteView &opened = openPalette();
    PaletteWindow *window = palettes->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("OSCQuery & Learn"));
    EXPECT_EQ(window->size(), QSize(720, 520));
    // Equal minimum and maximum sizes are how a Qt window is fixed in size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->parentWidget(), &host) << "transient for the main window";
    // The frame is used instead of the geometry set in the fixture, since window decorations can
    // shift it. With a frame at 100, 100 and 1380 wide, the palette stands at x = 100 + 690 − 360
    // = 430 and y = 190; 360 is half its own width.
    const QRect hostFrame = host.frameGeometry();
    EXPECT_EQ(
        window->pos(), QPoint(hostFrame.x() + hostFrame.width() / 2 - 360, hostFrame.y() + 90))
        << "centred on the host, 90 below its top";
    EXPECT_TRUE(controller().isLearning());
    EXPECT_TRUE(opened.searchField()->hasFocus());
}

TEST_F(PaletteWindowFixture, ArrowsStopAtBothEndsAndAnEmptyListHighlightsTheTop)
{
    openPalette();
    typeText(QStringLiteral("/layer:cam"));
    ASSERT_EQ(palette().rows().size(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(palette().selected(), 0);
    // Three steps over two rows go 0, 1, 1, 1: the highlight stops and does not wrap to the top.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(palette().selected(), 1);

    // Index 9 lies past the two rows, so no row is highlighted and the space that begins the next
    // text is typed. With a row highlighted it would tick that row and be missing from the search.
    palette().setSelected(9);
    typeText(QStringLiteral(" nowhere"));
    ASSERT_TRUE(palette().rows().isEmpty());
    // With no rows the last index would be −1; the key must bring the stray 5 to 0 instead.
    palette().setSelected(5);
    press(Qt::Key_Down);
    EXPECT_EQ(palette().selected(), 0);
}

TEST_F(PaletteWindowFixture, SpaceTicksTheHighlightOrTypesASpace)
{
    openPalette();
    typeText(QStringLiteral("opacity"));
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    // The unchanged text shows that the field did not also receive the space that ticked the row.
    EXPECT_EQ(search()->text(), QStringLiteral("opacity"));
    EXPECT_EQ(palette().checkedIDs(), QSet { palette().rows().at(1).id() });
    EXPECT_TRUE(view().findChild<QWidget *>(QStringLiteral("bindTickedButton"))->isVisible());

    // Index 400 is beyond the matches, so Space has no row to tick and is typed; the earlier tick
    // stays.
    palette().setSelected(400);
    press(Qt::Key_Space);
    EXPECT_EQ(search()->text(), QStringLiteral("opacity "));
    EXPECT_EQ(palette().checkedIDs().size(), 1);
}

TEST_F(PaletteWindowFixture, TabSwitchesThePillsAndTypingReturnsToTheTop)
{
    openPalette();
    const auto *bind = view().findChild<PaletteButton *>(QStringLiteral("bindPill"));
    const auto *fanOut = view().findChild<PaletteButton *>(QStringLiteral("fanOutPill"));
    EXPECT_EQ(bind->look().fill, Theme::accent());
    press(Qt::Key_Tab);
    EXPECT_TRUE(palette().asFanOut());
    EXPECT_EQ(fanOut->look().fill, Theme::osc());
    // The inactive pill is recognised by a fully transparent fill, not by another colour.
    EXPECT_EQ(bind->look().fill.alpha(), 0);
    EXPECT_TRUE(search()->hasFocus()) << "Tab never moves the focus out of the search";

    // Starting from row 0, forty steps end on row 40 only if the unfiltered list has at least 41
    // rows.
    for (int step = 0; step < 40; ++step)
        press(Qt::Key_Down);
    EXPECT_EQ(palette().selected(), 40);
    QListView *list = view().resultList();
    EXPECT_GT(list->verticalScrollBar()->value(), 0) << "the highlight is scrolled into view";
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(40, 0))));
    // One more letter changes the search, which must reset both the highlight and the scroll
    // position; either one left behind would hide the best matches.
    typeText(QStringLiteral("l"));
    EXPECT_EQ(palette().selected(), 0);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST_F(PaletteWindowFixture, EscapeClosesAndSwitchesLearnOff)
{
    openPalette();
    press(Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(controller().isLearning());
    // The model's flag has to fall with the window, although the key was handled in the palette
    // and not by the model.
    EXPECT_FALSE(model->showOSCQueryPalette());
}

TEST_F(PaletteWindowFixture, ReturnShiftReturnAndAltReturn)
{
    // A copy, so it keeps the destinations the route had before any binding.
    const ConnectionRoute selected = controller().document().routes.first();
    model->setSelectedRouteIDs({ selected.id });
    const qsizetype before = selected.destinations.size();
    openPalette();
    typeText(QStringLiteral("opacity"));

    // Shift keeps the palette open for further bindings. Replacing the primary leaves the number
    // of destinations as it was.
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(destinationsOf(selected.id), before) << "the primary replaced";
    // The fan-out goes to the next row, as the first one has just become the primary.
    press(Qt::Key_Down);
    press(Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(destinationsOf(selected.id), before + 1) << "Alt adds a fan-out";

    // The last argument marks the event as an auto-repeat, which is what a key held down sends;
    // the press helper sends a fresh key press.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(search(), &held);
    EXPECT_TRUE(isOpen()) << "a held Return binds nothing more";
    // Two bindings make two undo steps: the repeated Return added none, and neither did the
    // selection.
    EXPECT_EQ(undoDepth(), 2);

    press(Qt::Key_Return);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(undoDepth(), 3);
    EXPECT_EQ(model->selectedRouteIDs(), QSet { selected.id });
}

TEST_F(PaletteWindowFixture, ClicksOnRowsAndBadges)
{
    const ConnectionRoute selected = controller().document().routes.first();
    model->setSelectedRouteIDs({ selected.id });
    const qsizetype before = selected.destinations.size();
    openPalette();
    typeText(QStringLiteral("opacity"));

    // With Control a click on the row ticks it instead of binding, and also moves the highlight
    // there.
    click(2, PaletteRowLayout::Part::row, Qt::ControlModifier);
    EXPECT_EQ(palette().checkedIDs(), QSet { palette().rows().at(2).id() });
    EXPECT_EQ(palette().selected(), 2);
    click(2, PaletteRowLayout::Part::checkbox);
    EXPECT_TRUE(palette().checkedIDs().isEmpty());

    // No Shift is held here: the badge itself keeps the palette open, unlike a plain click on the
    // row.
    click(3, PaletteRowLayout::Part::fanOutBadge);
    EXPECT_TRUE(isOpen()) << "+FAN keeps the palette open";
    EXPECT_EQ(destinationsOf(selected.id), before + 1);
    EXPECT_TRUE(palette().boundIDs().contains(palette().rows().at(3).id()));

    // Fan-out mode is switched on so that the next click shows the kind badge overriding it: the
    // primary is replaced and the count stays at one more than before. Shift keeps the palette
    // open for the last click.
    press(Qt::Key_Tab);
    click(1, PaletteRowLayout::Part::kindBadge, Qt::ShiftModifier);
    EXPECT_EQ(destinationsOf(selected.id), before + 1) << "the kind badge binds as primary";
    EXPECT_EQ(selectedRoute().destinations.first().address, palette().rows().at(1).parameter.path);
    EXPECT_TRUE(isOpen());

    // A plain row click follows the mode, so in fan-out mode it adds a second destination: badge
    // +1, kind badge 0, row +1.
    click(4, PaletteRowLayout::Part::row);
    EXPECT_FALSE(isOpen()) << "a click binds and closes";
    EXPECT_EQ(destinationsOf(selected.id), before + 2) << "in fan-out mode";
}

TEST_F(PaletteWindowFixture, TheBindTickedButtonFansOutAndCloses)
{
    const ConnectionRoute selected = controller().document().routes.first();
    model->setSelectedRouteIDs({ selected.id });
    openPalette();
    typeText(QStringLiteral("opacity"));
    click(0, PaletteRowLayout::Part::checkbox);
    click(1, PaletteRowLayout::Part::checkbox);
    auto *button = view().findChild<PaletteButton *>(QStringLiteral("bindTickedButton"));
    ASSERT_TRUE(button && button->isVisible());
    EXPECT_EQ(button->title(), QStringLiteral("Bind 2 Selected Outputs"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    // The palette is still in Bind mode, yet both ticked outputs are added and the old primary
    // keeps its first place.
    EXPECT_EQ(destinationsOf(selected.id), selected.destinations.size() + 2);
    EXPECT_EQ(selectedRoute().destinations.first(), selected.destinations.first());
}

TEST_F(PaletteWindowFixture, ASecondShowRaisesTheSamePalette)
{
    openPalette();
    PaletteWindow *first = palettes->window();
    typeText(QStringLiteral("light"));
    // With a palette already open the given text is not applied. A rebuilt window would show as a
    // changed pointer or a lost search.
    palettes->showPalette(QStringLiteral("ignored"));
    EXPECT_EQ(palettes->window(), first);
    EXPECT_EQ(search()->text(), QStringLiteral("light"));
}

TEST_F(PaletteWindowFixture, AfterEscapeTheNextPaletteIsFreshAndItsBannerWaits)
{
    openPalette();
    // The capture comes from an incoming MIDI event, which is taken because opening the palette
    // switched learn mode on.
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 9, 100));
    const QWidget *device = view().findChild<QWidget *>(QStringLiteral("learnDevice"));
    ASSERT_TRUE(device->isVisible()) << "the capture shows";
    // Text, tick and mode are all moved from their starting values, so that anything carried into
    // the next palette would show.
    typeText(QStringLiteral("opacity"));
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    PaletteWindow *first = palettes->window();

    press(Qt::Key_Escape);
    PaletteView &fresh = openPalette();
    EXPECT_NE(palettes->window(), first);
    EXPECT_TRUE(fresh.searchField()->text().isEmpty());
    EXPECT_TRUE(palette().checkedIDs().isEmpty());
    EXPECT_FALSE(palette().asFanOut());
    EXPECT_EQ(palette().serverFilter(), QStringLiteral("ALL"));
    EXPECT_FALSE(fresh.findChild<QWidget *>(QStringLiteral("learnDevice"))->isVisible())
        << "the old capture is forgotten: the banner waits";
}

TEST_F(PaletteWindowFixture, TheTitleBarCloseKeepsLearnModeAndTheNextToggleOpens)
{
    openPalette();
    palettes->window()->close();
    EXPECT_FALSE(isOpen());
    // Unlike Escape, the window's own close leaves learn mode on; the model's flag falls in both
    // cases.
    EXPECT_TRUE(controller().isLearning());
    EXPECT_FALSE(model->showOSCQueryPalette());
    openPalette();
    EXPECT_TRUE(isOpen());
}

TEST_F(PaletteWindowFixture, TheEmptyStateBindsATypedAddressOnlyWhenItBeginsWithSlash)
{
    openPalette();
    // Set, not typed: a space typed while a row is highlighted ticks it.
    search()->setText(QStringLiteral("no such thing"));
    auto *empty = view().findChild<QWidget *>(QStringLiteral("paletteEmptyState"));
    auto *custom = view().findChild<PaletteButton *>(QStringLiteral("customAddressButton"));
    ASSERT_TRUE(empty && custom);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(custom->isVisible());

    // The spaces at both ends are trimmed before the test for the slash and do not reach the
    // address; those inside it are kept.
    search()->setText(QStringLiteral(" /layer:cam iPhone/fade out "));
    EXPECT_TRUE(custom->isVisible());
    EXPECT_EQ(custom->title(), QStringLiteral("Use custom address “/layer:cam iPhone/fade out”"));
    // Runs the event loop briefly so that pending layout and painting are done before the picture
    // is taken.
    QTest::qWait(20);
    ASSERT_TRUE(view().grab().save(QStringLiteral(WIRLOOM_BINARY_DIR "/palette-empty.png")));
    QTest::mouseClick(custom, Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    // The fixture selects nothing, so the binding itself must leave exactly one route selected for
    // this lookup.
    EXPECT_EQ(
        selectedRoute().destinations.first().address, QStringLiteral("/layer:cam iPhone/fade out"));
}

// "Pick Input…" is a menu of four sections whose titles are disabled bold entries; an entry
// plants its input, which the banner then shows.
TEST_F(PaletteWindowFixture, PickInputPlantsTheChosenInput)
{
    openPalette();
    auto *button = view().findChild<QToolButton *>(QStringLiteral("pickInputButton"));
    ASSERT_TRUE(button && button->menu());
    QStringList titles;
    QList<QAction *> entries;
    // Being enabled is what tells an entry from a section title, so the entries of all four
    // sections end up in one flat list.
    for (QAction *action : button->menu()->actions()) {
        if (action->isEnabled()) {
            entries.append(action);
            continue;
        }
        EXPECT_TRUE(action->font().bold());
        titles.append(action->text());
    }
    EXPECT_EQ(titles,
        QStringList({ "MIDI Controllers (CC Faders)", "Gamepads (PlayStation / Xbox / Switch)",
            "Leap Motion / Ultraleap (3D Hands)", "MediaPipe (Hands / Pose / Face)" }));
    // One number for each section, 70 entries in all. Index 7 is the eighth entry and lies within
    // the first 27.
    ASSERT_EQ(entries.size(), 27 + 16 + 12 + 15);
    EXPECT_EQ(entries.at(7)->text(), QStringLiteral("Korg Plateau · CC 7 (Ch 1)"));

    // Triggering the action runs it without popping up the menu.
    entries.at(7)->trigger();
    EXPECT_TRUE(controller().isLearning()) << "picking leaves learn mode as it is";
    EXPECT_EQ(controller().lastLearnedDeviceName(), QStringLiteral("Korg Plateau"));
    EXPECT_TRUE(view().findChild<QWidget *>(QStringLiteral("learnDevice"))->isVisible());
    EXPECT_EQ(view().findChild<ElidedLabel *>(QStringLiteral("learnPath"))->text(),
        QStringLiteral("/midi/cc7/1"));
    // No MIDI has arrived in this test, so 64 is the value that the pick itself plants.
    EXPECT_EQ(view().findChild<ElidedLabel *>(QStringLiteral("learnValue"))->text(),
        QStringLiteral("64"));
}
