// The routes table driven with the pointer and the keyboard over the simulated rig: the
// selection gestures, the bulk-action bar, the rows' menus, fields and faders, and live values.
#include "RoutesViewTestSupport.h"
#include "views/address/FocusAwareOSCField.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/KitButton.h"
#include "views/routes/ColumnGrid.h"
#include "views/routes/DestinationSectionHeader.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// The rig is loaded before the table opens, so each test here starts with a shown table over a
// document that already has routes. The helpers either read the current state afresh or press real
// widgets, so a value kept from before a gesture, such as a copied route, still shows the state
// before it.
struct TableFixture : RoutesViewFixture {
    TableFixture()
    {
        loadRig();
        openTable();
    }
    MultiSelectionActionBar &bar() { return table().actionBar(); }
    // Grows the rig's show by copies of its first route, enough for several screens of rows.
    void addCopiesOfTheFirstRoute(int count)
    {
        // The document is copied, extended and set back as a whole, so the table sees one change
        // however many routes are added.
        ConnectionDocument document = controller().document();
        const ConnectionRoute first = document.routes.first();
        for (int index = 0; index < count; ++index) {
            ConnectionRoute copy = first;
            // Each copy needs an id of its own: rows, selection and stored() all find a route by
            // id, and equal ids would fold the copies into one.
            copy.id = QUuid::createUuid();
            document.routes.append(copy);
        }
        controller().setDocument(document);
        // Pending events are run so that callers can ask the canvas for the new rows straight
        // away.
        settle();
    }
    // Gives a reference into the canvas's own entries and needs at least one section. Sorting by
    // input empties the section list, so call it only while the table is grouped, and copy what
    // must outlive a change of layout.
    const RouteDestinationSection &firstSection()
    {
        return table().canvas().entries().sections.first();
    }
    DestinationSectionHeader &headerOf(const QString &key)
    {
        DestinationSectionHeader *header = table().canvas().header(key);
        EXPECT_NE(header, nullptr);
        return *header;
    }
    QList<QUuid> idsOf(const QList<ConnectionRoute> &routes)
    {
        QList<QUuid> ids;
        for (const ConnectionRoute &route : routes)
            ids.append(route.id);
        return ids;
    }
    QSet<QUuid> selection() { return model->selectedRouteIDs(); }
    // Reads the document at the moment of the call and returns a copy, so call it again after each
    // edit. A deleted route gives nullopt, which the tests use as the proof of deletion.
    std::optional<ConnectionRoute> stored(const QUuid &id)
    {
        for (const ConnectionRoute &route : controller().document().routes) {
            if (route.id == id)
                return route;
        }
        return std::nullopt;
    }
    // The menu's items as they are filled when it opens.
    static QList<QAction *> itemsOf(MenuChipButton &menu)
    {
        // Sending the signal by hand runs the code that fills the menu without opening a popup,
        // which would need pointer events of its own to close.
        emit menu.popup().aboutToShow();
        return menu.popup().actions();
    }
    // Fills the menu first and then triggers the action at that position, as a user's choice
    // would. The index counts the menu's actions from 0 and must be in range.
    static void choose(MenuChipButton &menu, int index) { itemsOf(menu).at(index)->trigger(); }
    // A press on the row's input column, away from its controls.
    static void clickRow(RouteTableRow &row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The point is summed from the grid's constants, so it follows a change of column widths.
        // The 20 pixels step back to the left from that sum, and half the row height centres the
        // press vertically.
        QTest::mouseClick(&row, Qt::LeftButton, modifiers,
            QPoint(ColumnGrid::horizontalPadding + ColumnGrid::checkbox + ColumnGrid::enable
                    + 3 * ColumnGrid::spacing + ColumnGrid::input - 20,
                RouteTableRow::rowHeight / 2));
    }
};
} // namespace

TEST_F(TableFixture, SectionChevronCollapsesAndGroupButtonSelects)
{
    // A copy rather than a reference, so that the key and the routes stay usable whatever the
    // canvas does to its entries when the section collapses.
    const RouteDestinationSection section = firstSection();
    const QUuid firstRow = section.routes.first().id;
    ASSERT_TRUE(table().canvas().row(firstRow));

    click(headerOf(section.key).collapseButton());
    EXPECT_TRUE(table().collapsedSectionKeys().contains(section.key));
    // The collapsed key is checked at once, but the row's absence only after pending events have
    // run.
    settle();
    EXPECT_FALSE(table().canvas().row(firstRow));

    // The group button acts on the hidden rows all the same.
    click(headerOf(section.key).groupButton());
    const QList<QUuid> ids = idsOf(section.routes);
    EXPECT_EQ(selection(), QSet<QUuid>(ids.begin(), ids.end()));
    EXPECT_EQ(headerOf(section.key).groupButton().look().text, "Deselect Group");
    // With the whole group selected the same button works the other way, as its text has just
    // shown, and takes the group out again.
    click(headerOf(section.key).groupButton());
    EXPECT_TRUE(selection().isEmpty());

    click(headerOf(section.key).collapseButton());
    settle();
    EXPECT_TRUE(table().canvas().row(firstRow));
}

TEST_F(TableFixture, HeaderCheckboxSelectsTheVisibleAndClearsHiddenOnes)
{
    const QList<ConnectionRoute> all = routes();
    // The last route is selected and then hidden by searching for the first route's address. The
    // assertion below makes sure it really is hidden, since otherwise the click would prove
    // nothing about hidden routes.
    model->setSelectedRouteIDs({ all.last().id });
    model->setSearchText(all.first().primaryDestination().address);
    const QList<QUuid> visible = idsOf(model->visibleRoutes());
    ASSERT_FALSE(visible.contains(all.last().id));

    click(table().selectAllButton());
    // The selection must equal the visible routes exactly: the hidden route selected before the
    // click has been dropped, not kept beside them.
    EXPECT_EQ(selection(), QSet<QUuid>(visible.begin(), visible.end()));
    EXPECT_EQ(table().selectAllButton().look().symbol, "checkmark.square.fill");

    // Puts the hidden route back beside the visible ones. As every visible route is already
    // selected, the next click clears, and it must clear the hidden one too.
    model->setSelectedRouteIDs(selection() + QSet<QUuid> { all.last().id });
    click(table().selectAllButton());
    EXPECT_TRUE(selection().isEmpty());
}

TEST_F(TableFixture, RowClicksSelectToggleAndExtend)
{
    const QList<QUuid> visible = idsOf(model->visibleRoutes());
    clickRow(rowOf(visible.at(1)));
    EXPECT_EQ(selection(), QSet<QUuid> { visible.at(1) });
    EXPECT_TRUE(rowOf(visible.at(1)).isSelected());

    // Shift extends from the row clicked before: from position 1 to position 4 gives four routes,
    // both ends included.
    clickRow(rowOf(visible.at(4)), Qt::ShiftModifier);
    EXPECT_EQ(
        selection(), (QSet<QUuid> { visible.at(1), visible.at(2), visible.at(3), visible.at(4) }));

    // Control changes one row and leaves the others alone: position 3 leaves the range, then
    // position 6 joins from outside it.
    clickRow(rowOf(visible.at(3)), Qt::ControlModifier);
    EXPECT_FALSE(selection().contains(visible.at(3)));
    clickRow(rowOf(visible.at(6)), Qt::ControlModifier);
    EXPECT_TRUE(selection().contains(visible.at(6)));

    // The checkbox toggles whatever the modifiers.
    click(rowOf(visible.at(6)).checkbox());
    EXPECT_FALSE(selection().contains(visible.at(6)));
}

TEST_F(TableFixture, BarShowsFromTwoSelectedRoutes)
{
    const QList<QUuid> visible = idsOf(model->visibleRoutes());
    EXPECT_FALSE(bar().isVisible());
    // One selected route is the edge case: the bar stays hidden at one, appears at two, and goes
    // again once its own button has emptied the selection.
    model->setSelectedRouteIDs({ visible.at(0) });
    EXPECT_FALSE(bar().isVisible());
    model->setSelectedRouteIDs({ visible.at(0), visible.at(1) });
    EXPECT_TRUE(bar().isVisible());
    EXPECT_EQ(bar().countText(), "2 routes selected");
    click(bar().deselectAllButton());
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_FALSE(bar().isVisible());
}

TEST_F(TableFixture, BarActionsReachTheWholeSelection)
{
    const QList<ConnectionRoute> all = routes();
    // Two routes from the start and the last one, so that a search can hide part of the selection
    // while the action runs.
    const QList<QUuid> chosen { all.at(0).id, all.at(1).id, all.last().id };
    const QList<OSCTarget> targets = controller().document().targets;
    ASSERT_GE(targets.size(), 2);
    // One bar action and the condition each chosen route must meet afterwards. The action receives
    // the fixture as an argument, so its lambda needs no capture.
    struct Case {
        const char *name;
        std::function<void(TableFixture &)> act;
        std::function<bool(const ConnectionRoute &)> holds;
    };
    const QList<Case> cases {
        { "mute", [](TableFixture &f) { click(f.bar().muteButton()); },
            [](const ConnectionRoute &route) { return !route.isEnabled; } },
        { "enable", [](TableFixture &f) { click(f.bar().enableButton()); },
            [](const ConnectionRoute &route) { return route.isEnabled; } },
        { "target", [](TableFixture &f) { choose(f.bar().targetMenu(), 1); },
            [&](const ConnectionRoute &route) {
                // Item 1 of the menu stands for the second target of the document, because the
                // items follow the order of the targets.
                return route.primaryDestination().targetID == targets.at(1).id;
            } },
        { "rate", [](TableFixture &f) { choose(f.bar().rateMenu(), 5); },
            [](const ConnectionRoute &route) {
                // Item 5, counted from 0 among the seven rates of the menu, is hz120.
                return route.sendRateHz == SendFrequencyHz::hz120;
            } },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The selection is set again for each case, so no case depends on what the one before left
        // selected.
        model->setSelectedRouteIDs(QSet<QUuid>(chosen.begin(), chosen.end()));
        // The last route is hidden by the search and still counts.
        model->setSearchText(all.at(0).source.displayTitle({}));
        const qsizetype depth = undoDepth();
        testCase.act(*this);
        // Three routes change but the history grows by one, so a single undo takes back the whole
        // action.
        EXPECT_EQ(undoDepth(), depth + 1);
        for (const QUuid &id : chosen)
            EXPECT_TRUE(testCase.holds(*stored(id)));
        EXPECT_EQ(bar().countText(), "3 routes selected");
        // Clearing the search lets the next case hide the last route anew, and leaves all rows
        // showing for the checks after the loop.
        model->setSearchText({});
    }
    EXPECT_EQ(itemsOf(bar().targetMenu()).size(), targets.size());
    EXPECT_EQ(itemsOf(bar().rateMenu()).size(), 7);

    click(bar().bindButton());
    EXPECT_TRUE(model->showOSCQueryPalette());
    EXPECT_EQ(services->paletteShown.size(), 0); // a headless model presents nothing
    click(bar().bindButton());
    EXPECT_FALSE(model->showOSCQueryPalette());

    // Deletion is tried last because it removes the chosen routes that the cases above look up. It
    // also empties the selection, which hides the bar.
    click(bar().deleteButton());
    for (const QUuid &id : chosen)
        EXPECT_FALSE(stored(id));
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_FALSE(bar().isVisible());
}

TEST_F(TableFixture, EachRowMenuIsOneUndoStepAndTheCurrentItemNone)
{
    const ConnectionRoute route = model->visibleRoutes().first();
    RouteTableRow &row = rowOf(route.id);
    const ConnectionDestination primary = route.primaryDestination();
    const QList<OSCTarget> targets = controller().document().targets;
    // The distance from the beginning is the target's position and so its menu index. If no target
    // matched, it would equal targets.size(), one past the last item, so the rig's first route
    // must point at a listed target.
    const qsizetype currentTarget
        = std::find_if(targets.begin(), targets.end(),
              [&](const OSCTarget &t) { return primary.targetID == t.id; })
        - targets.begin();
    // The indices follow allCases() or the document's target list, the same order as the menu's
    // items. The menus are references into one row, so they hold only while that row object lives.
    struct Case {
        const char *name;
        MenuChipButton &menu;
        int current;
        int other;
    };
    const QList<Case> cases {
        { "type", row.typeMenu(),
            static_cast<int>(allCases<OutputValueType>().indexOf(primary.outputType)),
            static_cast<int>(allCases<OutputValueType>().indexOf(OutputValueType::int_)) },
        { "curve", row.curveMenu(),
            static_cast<int>(allCases<ScalingCurve>().indexOf(primary.curve)),
            static_cast<int>(allCases<ScalingCurve>().indexOf(ScalingCurve::step)) },
        { "rate", row.rateMenu(),
            static_cast<int>(allCases<SendFrequencyHz>().indexOf(route.sendRateHz)), 0 },
        { "target", row.targetMenu(), static_cast<int>(currentTarget), currentTarget == 0 ? 1 : 0 },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Were both indices the same, the second choice would change nothing and the step count
        // below would fail for the wrong reason.
        ASSERT_NE(testCase.current, testCase.other);
        const qsizetype depth = undoDepth();
        // Choosing the value already set must leave the history alone; only the other value then
        // adds a step, so the depth goes from n to n and then to n + 1.
        choose(testCase.menu, testCase.current);
        EXPECT_EQ(undoDepth(), depth);
        choose(testCase.menu, testCase.other);
        EXPECT_EQ(undoDepth(), depth + 1);
        // Same row object, showing the new value.
        EXPECT_EQ(&rowOf(route.id), &row);
    }
    // Read again after the four edits, because the route copied at the top still holds the old
    // values.
    const ConnectionRoute edited = *stored(route.id);
    EXPECT_EQ(edited.primaryDestination().outputType, OutputValueType::int_);
    EXPECT_EQ(row.typeMenu().look().text, "I");
    EXPECT_EQ(edited.primaryDestination().curve, ScalingCurve::step);
    // The rate case chose index 0, which is hz1, and the row's chip shows it as "1 Hz".
    EXPECT_EQ(edited.sendRateHz, SendFrequencyHz::hz1);
    EXPECT_EQ(row.rateMenu().look().text, "1 Hz");
}

TEST_F(TableFixture, OutputFieldStoresTypedNumbersOnReturn)
{
    const ConnectionRoute route = model->visibleRoutes().first();
    CommitField &field = rowOf(route.id).outMaxField();
    struct Case {
        const char *typed;
        double stored;
    };
    const double before = route.primaryDestination().outMax;
    // The cases run in order on one field, each starting from the value the last one left. " 0,5 "
    // is trimmed and its comma read as a decimal point, giving 0.5; "abc" and "inf" are refused,
    // so 0.5 stays; "-1e2" is read as -100.
    for (const Case &testCase : { Case { " 0,5 ", 0.5 }, Case { "abc", 0.5 }, Case { "inf", 0.5 },
             Case { "-1e2", -100.0 } }) {
        SCOPED_TRACE(testCase.typed);
        field.setFocus();
        // Selecting the old text makes the typed characters replace it instead of joining it.
        field.selectAll();
        QTest::keyClicks(&field, testCase.typed);
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(stored(route.id)->primaryDestination().outMax, testCase.stored);
    }
    // Shows that the route did not start at -100, so the last case is a real change.
    EXPECT_NE(before, -100.0);
}

TEST_F(TableFixture, InputFaderScrubsAndOutputFaderIgnoresDrags)
{
    const ConnectionRoute route = model->visibleRoutes().first();
    RouteTableRow &row = rowOf(route.id);
    RouteLiveTelemetry *telemetry = controller().telemetry(route);
    const ConnectionDestination primary = route.primaryDestination();
    // The input range may run backwards, so its top is the larger of the two ends and not simply
    // inMax.
    const double high = std::max(primary.inMin, primary.inMax);

    RouteLiveInputFaderView &input = row.inputFader();
    // The drag starts near the left edge, passes the middle and ends 30 pixels beyond the right
    // edge. The value must stop at the top of the range instead of running past it.
    KitTest::press(input, { 2, 9 });
    KitTest::move(input, { input.width() * 0.5, 9 });
    KitTest::move(input, { input.width() + 30.0, 9 });
    KitTest::release(input, { input.width() + 30.0, 9 });
    EXPECT_EQ(telemetry->lastInputValue(), high);
    EXPECT_TRUE(row.activityLED().isLit());
    EXPECT_TRUE(row.sourceChip().isFilled());

    // Taken after the input scrub, so these are the values that dragging the output fader must
    // leave as they are.
    const std::optional<double> output = telemetry->lastOutputValue();
    const QSet<QUuid> before = selection();
    RouteLiveOutputFaderView &outputFader = row.outputFader();
    KitTest::press(outputFader, { 1, 9 });
    KitTest::move(outputFader, { 50, 9 });
    KitTest::release(outputFader, { 50, 9 });
    EXPECT_EQ(telemetry->lastOutputValue(), output);
    EXPECT_EQ(telemetry->lastInputValue(), high);
    // A press there is a press on the row.
    EXPECT_EQ(selection(), QSet<QUuid> { route.id });
    // Without this the selection check above would also pass if the route had been selected from
    // the start.
    EXPECT_NE(before, selection());
}

TEST_F(TableFixture, RecallRowShowsThePresetChipAndNoAddressField)
{
    ConnectionDocument document = controller().document();
    ConnectionDestination recall = document.routes.first().primaryDestination();
    // The action kind makes this a recall row, which shows the preset chip in place of the address
    // field and target menu. The address then carries the plain name "Nuit" and not an OSC path.
    recall.actionKind = RouteActionKind::recallSnapshot;
    recall.address = "Nuit";
    document.routes.first().setPrimaryDestination(recall);
    const QUuid id = document.routes.first().id;
    controller().setDocument(document);
    settle();
    RouteTableRow &row = rowOf(id);
    EXPECT_TRUE(row.showsPresetRecall());
    // isVisibleTo asks whether the widget would show if the row did, so the answer does not depend
    // on the row itself being on screen.
    EXPECT_FALSE(row.addressField().isVisibleTo(&row));
    EXPECT_FALSE(row.targetMenu().isVisibleTo(&row));
}

TEST_F(TableFixture, LabelAndTagsOfTheSecondLine)
{
    ConnectionDocument document = controller().document();
    // Words that start with # are shown as tags and the rest as the label: "Main fader #fx" gives
    // "Main fader" and the tag "fx", while a label made of tags alone leaves the label text empty.
    document.routes[0].label = "Main fader #fx";
    document.routes[1].label = "#fx #light";
    const QUuid labelled = document.routes[0].id, tagsOnly = document.routes[1].id;
    controller().setDocument(document);
    settle();
    EXPECT_EQ(rowOf(labelled).labelText(), "Main fader");
    EXPECT_TRUE(rowOf(labelled).tagTexts().contains("fx"));
    EXPECT_EQ(rowOf(tagsOnly).labelText(), "");
    EXPECT_TRUE(rowOf(tagsOnly).tagTexts().contains("light"));
}

TEST_F(TableFixture, LEDGoesDarkWithoutADocumentChange)
{
    const ConnectionRoute route = model->visibleRoutes().first();
    RouteTableRow &row = rowOf(route.id);
    // The scrub lights the LED through live values, and the counter is connected only afterwards,
    // so it counts just what is emitted while the light goes out.
    controller().scrubRoute(route.id, 0.5);
    EXPECT_TRUE(row.activityLED().isLit());
    EXPECT_TRUE(row.sourceChip().isFilled());
    SignalCounter changes(&controller(), &ConnectionController::setlistChanged);

    // Painted lit by the repaint clock, then painted dark by the recency watch alone.
    struct DarkPaintSpy : QObject {
        RouteLiveActivityLEDView *led = nullptr;
        bool paintedDark = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !led->isLit())
                paintedDark = true;
            return false;
        }
    } spy;
    // The pointer must be set before the filter is installed, because the filter reads it on the
    // first paint event.
    spy.led = &row.activityLED();
    row.activityLED().installEventFilter(&spy);
    EXPECT_TRUE(waitUntil([&] { return spy.paintedDark; }, 3000));
    EXPECT_FALSE(row.sourceChip().isFilled());
    // The light went out with no setlistChanged at all, so fading activity does not pass for an
    // edit of the document.
    EXPECT_EQ(changes.count, 0);
}

TEST_F(TableFixture, SortSwitchKeepsCollapsedSections)
{
    // The key is copied because the section it comes from is gone while the table is sorted by
    // input.
    const QString key = firstSection().key;
    click(headerOf(key).collapseButton());
    click(table().sortButton(1));
    EXPECT_EQ(model->routeSortMode(), RouteSortMode::byInput);
    EXPECT_TRUE(table().canvas().entries().sections.isEmpty());
    click(table().sortButton(0));
    // The collapsed keys outlive a sort order that has no sections, so on the way back the section
    // is still closed and its first row has no widget.
    EXPECT_TRUE(table().collapsedSectionKeys().contains(key));
    EXPECT_FALSE(table().canvas().row(firstSection().routes.first().id));
}

TEST_F(TableFixture, FilterHidingEverythingShowsThePlaceholder)
{
    model->setSearchText("no route has this text");
    EXPECT_TRUE(table().showsEmptyPlaceholder());
    EXPECT_TRUE(table().countText().startsWith("0 routes"));
    // The button has to clear the model's search text itself, not just hide the placeholder, so
    // both are checked.
    click(table().resetFiltersButton());
    EXPECT_FALSE(table().showsEmptyPlaceholder());
    EXPECT_TRUE(model->searchText().isEmpty());
}

// Rows exist near the viewport only, and scrolling far rebinds rows scrolled away instead of
// adding rows: their number stays bounded, and each shows the route at its place.
TEST_F(TableFixture, RowsAreBuiltNearTheViewportOnlyAndReusedFarAway)
{
    addCopiesOfTheFirstRoute(300);
    RoutesTableCanvas &canvas = table().canvas();
    // Rows go on being built in idle time, so a count means something only once that work has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return !canvas.isBuildingAhead(); }));
    const int built = canvas.builtRowCount();
    EXPECT_LT(built, 100);
    QScrollArea &area = table().scrollArea();
    // One jump to the end leaves no overlap with the first screen, so the rows there can all serve
    // other routes.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return !canvas.isBuildingAhead(); }));
    // The count from the top is the ceiling: rows at the far end must come from those already
    // built.
    EXPECT_LE(canvas.builtRowCount(), built);
    const QUuid last = model->visibleRoutes().last().id;
    ASSERT_TRUE(canvas.row(last));
    EXPECT_TRUE(canvas.row(last)->isVisible());
    for (const ConnectionRoute &route : model->visibleRoutes()) {
        // Most routes have no row and are skipped; a row that does exist must be bound to the
        // route it is found under. A reused row still listed under its old route would fail here.
        if (const RouteTableRow *row = canvas.row(route.id)) {
            ASSERT_EQ(row->route().id, route.id);
        }
    }

    // Back at the top, the first rows are there again, each bound to its own route.
    area.verticalScrollBar()->setValue(0);
    settle();
    const QUuid first = model->visibleRoutes().first().id;
    ASSERT_TRUE(canvas.row(first));
    EXPECT_EQ(canvas.row(first)->route().id, first);
    // Entries and offsets run in parallel and headers take places among the entries too, so the
    // row's expected y is found through its entry's position and not through the route's place in
    // the list.
    const QList<RoutesTableEntries::Entry> &entries = canvas.entries().entries;
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
        [&](const RoutesTableEntries::Entry &candidate) { return candidate.routeID == first; });
    ASSERT_NE(entry, entries.cend());
    EXPECT_EQ(canvas.row(first)->y(), canvas.offsets().at(entry - entries.cbegin()));
}

// A row being edited is never taken for another route, however far the table scrolls.
TEST_F(TableFixture, ARowBeingEditedKeepsItsRouteAcrossALongScroll)
{
    addCopiesOfTheFirstRoute(300);
    RoutesTableCanvas &canvas = table().canvas();
    const QUuid edited = model->visibleRoutes().first().id;
    RouteTableRow *row = canvas.row(edited);
    ASSERT_TRUE(row);
    // A widget gets keyboard focus only in an active window, so the window is activated and the
    // focus waited for before any scrolling.
    view->activateWindow();
    row->outMinField().setFocus();
    ASSERT_TRUE(waitUntil([&] { return row->outMinField().hasFocus(); }));
    QScrollBar &scroll = *table().scrollArea().verticalScrollBar();
    // Scrolling page by page and settling at each stop gives the canvas a chance to reuse the
    // edited row at every position, which a single jump would not.
    for (int value = 0; value <= scroll.maximum(); value += scroll.pageStep()) {
        scroll.setValue(value);
        settle();
    }
    // The loop moves in whole pages and may stop short of the end: with a maximum of 1000 and
    // pages of 300 it ends at 900.
    scroll.setValue(scroll.maximum());
    ASSERT_TRUE(waitUntil([&] { return !canvas.isBuildingAhead(); }));
    // The same pointer, the same route and the focus together show that the row was kept, not
    // rebuilt or bound again after the scroll.
    EXPECT_EQ(canvas.row(edited), row);
    EXPECT_EQ(row->route().id, edited);
    EXPECT_TRUE(row->outMinField().hasFocus());
}

// The rows a scroll of one screen will show are built in idle time before it, and no further
// than a couple of screens: the scroll itself finds them ready.
TEST_F(TableFixture, RowsAScrollWillShowAreBuiltAheadInIdleTime)
{
    addCopiesOfTheFirstRoute(300);
    RoutesTableCanvas &canvas = table().canvas();
    ASSERT_TRUE(waitUntil([&] { return !canvas.isBuildingAhead(); }));
    const int builtAhead = canvas.builtRowCount();
    EXPECT_LT(builtAhead, 150) << "only the screens near the viewport";

    QScrollBar &scroll = *table().scrollArea().verticalScrollBar();
    const int screen = table().scrollArea().viewport()->height();
    // Lists the routes of a screen that starts at a given offset, without scrolling there. An
    // entry reaches from its own offset to the next one, and any overlap counts: for a screen from
    // 600 to 1200, a row from 580 to 620 is in, and one that ends at 600 is out. Headers are left
    // out because they have no route.
    const auto rowsOnScreen = [&](int top) {
        QList<QUuid> ids;
        for (int index = 0; index + 1 < canvas.offsets().size(); ++index) {
            const RoutesTableEntries::Entry &entry = canvas.entries().entries.at(index);
            if (!entry.isHeader() && canvas.offsets().at(index + 1) > top
                && canvas.offsets().at(index) < top + screen)
                ids.append(entry.routeID);
        }
        return ids;
    };
    for (int step = 1; step <= 3; ++step) {
        // The rows are looked up before the scroll, as they must already exist by then. The
        // assertion after it keeps an empty list from passing the loop unchecked.
        const QList<QUuid> next = rowsOnScreen(step * screen);
        ASSERT_FALSE(next.isEmpty());
        for (const QUuid &id : next)
            ASSERT_TRUE(canvas.row(id)) << "step " << step << ": a row was not built ahead";
        scroll.setValue(step * screen);
        // Lets idle time prepare the following screen before the next step looks for it.
        ASSERT_TRUE(waitUntil([&] { return !canvas.isBuildingAhead(); }));
    }
    EXPECT_LT(canvas.builtRowCount(), 150) << "rows scrolled away are reused";
}

TEST_F(RoutesViewFixture, WelcomeButtonsCallTheirOperations)
{
    auto *welcome = new WelcomeView(*model);
    // The view member takes ownership, and the plain pointer stays valid until the fixture drops
    // the view.
    view.reset(welcome);
    services->filesToOpen = { QStringLiteral(WIRLOOM_FIXTURES_DIR "/missing-a.wirloom") };
    click(welcome->openButton());
    EXPECT_EQ(services->chooserTitles.size(), 1);

    click(welcome->paletteButton());
    EXPECT_TRUE(model->showOSCQueryPalette());
    // Opening the palette also starts learning; the second click on the same button closes the
    // palette.
    EXPECT_TRUE(controller().isLearning());
    click(welcome->paletteButton());
    EXPECT_FALSE(model->showOSCQueryPalette());

    click(welcome->rigButton());
    EXPECT_TRUE(controller().isSimulatedRigActive());
    EXPECT_FALSE(controller().document().routes.isEmpty());

    // Flagged with every route deleted, the rig stops and the document stays empty.
    model->setSelectedRouteIDs([&] {
        QSet<QUuid> all;
        for (const ConnectionRoute &route : controller().document().routes)
            all.insert(route.id);
        return all;
    }());
    model->deleteSelectedRoutes();
    click(welcome->rigButton());
    EXPECT_FALSE(controller().isSimulatedRigActive());
    EXPECT_TRUE(controller().document().routes.isEmpty());
}

// A short scroll moves what is already drawn and repaints only the rows that come into view: a
// scroll that repainted every row on screen would hold routing for a whole pass a notch.
TEST_F(TableFixture, AShortScrollRepaintsOnlyTheRowsComingIntoView)
{
    addCopiesOfTheFirstRoute(300);
    RoutesTableCanvas &canvas = table().canvas();
    ASSERT_TRUE(waitUntil([&] { return !canvas.isBuildingAhead(); }));
    // Paints still pending from the build are run off now, so they are not counted as caused by
    // the scroll.
    settle();
    // Collects the rows that receive a paint event, each once however often it is painted. It is
    // installed on the application and not on the rows, so rows built or shown during the scroll
    // are seen as well.
    struct PaintedRows : QObject {
        QSet<QObject *> rows;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<RouteTableRow *>(watched))
                rows.insert(watched);
            return false;
        }
    } painted;
    qApp->installEventFilter(&painted);
    QScrollBar &scroll = *table().scrollArea().verticalScrollBar();
    // Moves by exactly one row height, so about one row comes into view.
    scroll.setValue(scroll.value() + RouteTableRow::rowHeight);
    settle();
    qApp->removeEventFilter(&painted);
    const int onScreen = table().scrollArea().viewport()->height() / RouteTableRow::rowHeight;
    // The limit of 3 tells a partial repaint from a full one only when clearly more rows than that
    // are on screen.
    ASSERT_GT(onScreen, 6);
    EXPECT_LE(painted.rows.size(), 3) << "of " << onScreen << " rows on screen";
}
