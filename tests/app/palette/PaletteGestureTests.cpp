// The palette's gestures: the key table of its search field, the clicks on rows and badges, and
// what each bind does to the document, the selection, the marks and the window.
#include "PaletteTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Sends keys and clicks to a PaletteModel and then reads the effect in four places: the
// controller's document, the model's route selection, the palette's ticks and bound marks, and the
// fixture's count of closes. Ticked prepares a palette with three ticked rows for the binds that
// take several rows at once. OnSelectedRoute serves the two tables: reopen() restores the starting
// state before a case, and expectBound() compares the route with its saved copy afterwards. A
// palette must be opened after the document and selection are set.
struct Ticked : PaletteFixture {
    // Three rows on two servers; ticked against server order so that the order shows.
    const QStringList tickedIDs { QStringLiteral("Millumin|/layer:vidéo/opacity"),
        QStringLiteral("Kinevo|/light/diffuse"), QStringLiteral("Kinevo|/setCurrentToolSize") };
    // The exact reverse of the ticking order, so a bind that simply followed the ticks would fail.
    const QStringList boundAddresses { QStringLiteral("/setCurrentToolSize"),
        QStringLiteral("/light/diffuse"), QStringLiteral("/layer:vidéo/opacity") };

    std::unique_ptr<PaletteModel> openTicked()
    {
        auto palette = open(QStringLiteral("opacity"));
        // The outer loop runs over the IDs so that rows are ticked in the order listed above, not
        // in list order. Searching all candidates lets a row be ticked even when the query does
        // not show it.
        for (const QString &id : tickedIDs) {
            for (const PaletteModel::Row &row : allCandidates()) {
                if (row.id() == id)
                    palette->toggleCheck(row);
            }
        }
        // An ID that matches no candidate, or one toggled twice, shows up here as a count other
        // than 3.
        EXPECT_EQ(palette->checkedIDs().size(), 3);
        return palette;
    }
    QStringList addressesOf(const ConnectionRoute &route)
    {
        QStringList addresses;
        // Keeps the stored order, so comparing two of these lists checks the order of destinations
        // as well.
        for (const ConnectionDestination &destination : route.destinations)
            addresses.append(destination.address);
        return addresses;
    }
};

// The rig's first route selected, put back as it was before each case.
struct OnSelectedRoute : PaletteFixture {
    // Copied while the fixture is being built, before a test can change anything. It is both what
    // reopen() restores and what expectBound() compares with.
    const ConnectionRoute selected = controller().document().routes.first();

    std::unique_ptr<PaletteModel> reopen(const QString &query)
    {
        ConnectionDocument document = controller().document();
        // Only the first route is put back, which is enough as long as the cases bind to that
        // route alone.
        document.routes.first() = selected;
        controller().setDocument(document);
        // Restores the selection as well, because a gesture may bind only to the route that is
        // selected.
        model->setSelectedRouteIDs({ selected.id });
        // The counter runs on from case to case, so it is cleared for the expected 0 or 1 to mean
        // this case only.
        closes = 0;
        return open(query);
    }
    // `added` destinations on the selected route (0: its primary replaced), from the row at
    // `index`; below 0, nothing bound.
    void expectBound(const PaletteModel &palette, int index, int added)
    {
        const ConnectionRoute after = controller().document().routes.first();
        EXPECT_EQ(after.id, selected.id);
        // Returns before the row lookup below, because these cases may carry a highlight past the
        // end of the list, such as 9, which rows().at() must not be given.
        if (added < 0) {
            EXPECT_EQ(after, selected);
            EXPECT_TRUE(palette.boundIDs().isEmpty());
            return;
        }
        // A failed ASSERT leaves only this helper; the calling loop goes on with its next case.
        ASSERT_EQ(after.destinations.size() - selected.destinations.size(), added);
        // A fan-out is appended, so the changed destination is the last one: with one destination
        // before and two after, index 1. A replaced primary is at index 0.
        const qsizetype changed = added ? after.destinations.size() - 1 : 0;
        EXPECT_EQ(after.destinations.at(changed).address, palette.rows().at(index).parameter.path);
        // Exactly one row is marked, so a mark on a neighbouring row fails too.
        EXPECT_EQ(palette.boundIDs(), QSet { palette.rows().at(index).id() });
    }
};

PaletteModel::KeyPress key(int code, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
{
    return { code, modifiers, repeat };
}
} // namespace

TEST_F(Ticked, ReturnBindsTheTickedRowsOnOneNewRouteAndCloses)
{
    const auto palette = openTicked();
    const qsizetype routesBefore = controller().document().routes.size();

    EXPECT_TRUE(palette->handleKey(key(Qt::Key_Return)));

    const ConnectionDocument document = controller().document();
    ASSERT_EQ(document.routes.size(), routesBefore + 1);
    // A new route goes to the front of the list.
    const ConnectionRoute created = document.routes.first();
    EXPECT_EQ(created.source.kind, SourceKind::midiCC);
    EXPECT_EQ(addressesOf(created), boundAddresses) << "server by server, not in ticking order";
    EXPECT_EQ(model->selectedRouteIDs(), QSet { created.id });
    // One undo step for each of the three rows, although they share a route.
    EXPECT_EQ(undoDepth(), 3);
    // Compared as sets, since marks have no order. The ticks have turned into bound marks, and the
    // next line checks that none is left ticked.
    EXPECT_EQ(palette->boundIDs(), QSet<QString>(tickedIDs.cbegin(), tickedIDs.cend()));
    EXPECT_TRUE(palette->checkedIDs().isEmpty());
    EXPECT_EQ(closes, 1);
}

TEST_F(Ticked, ShiftKeepsThePaletteOpenWithTheRowsMarked)
{
    const auto palette = openTicked();
    // Changes the search after ticking. Ticks are kept by row ID, so they outlast the rows'
    // disappearance from the list.
    palette->setQuery(QStringLiteral("diffuse"));
    EXPECT_TRUE(palette->handleKey(key(Qt::Key_Return, Qt::ShiftModifier)));
    EXPECT_EQ(addressesOf(controller().document().routes.first()), boundAddresses)
        << "ticks hidden by the search are bound too";
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(palette->boundIDs().size(), 3);
    EXPECT_TRUE(palette->checkedIDs().isEmpty());
    // Keeping the palette open also keeps the search text.
    EXPECT_EQ(palette->query(), QStringLiteral("diffuse"));
}

TEST_F(Ticked, TheHeaderButtonAddsEveryTickAsFanOutOfTheSelectedRoute)
{
    // The third route rather than the first, so that a bind to the front of the list, or to a new
    // route put there, would be noticed.
    const ConnectionRoute selected = controller().document().routes.at(2);
    model->setSelectedRouteIDs({ selected.id });
    const auto palette = openTicked();
    palette->bindTickedFromHeader();
    // Finding the same ID at the same index shows that no route was inserted ahead of it.
    const ConnectionRoute after = controller().document().routes.at(2);
    EXPECT_EQ(after.id, selected.id);
    // Fan-outs follow the destinations already there, and are again ordered server by server.
    EXPECT_EQ(addressesOf(after), addressesOf(selected) + boundAddresses);
    EXPECT_EQ(closes, 1);
}

TEST_F(PaletteFixture, StaleTicksBindNothingAndStay)
{
    // Row IDs have the form server|path. One tick names a server that is gone, the other a path
    // that is gone from a server that still exists.
    const QSet<QString> stale { QStringLiteral("Gone|/x"), QStringLiteral("Kinevo|/gone") };
    const auto palette = open(QString(), stale);
    const ConnectionDocument before = controller().document();

    // Return is consumed even though it binds nothing.
    EXPECT_TRUE(palette->handleKey(key(Qt::Key_Return)));
    palette->bindTickedFromHeader();

    EXPECT_EQ(controller().document(), before);
    EXPECT_EQ(undoDepth(), 0);
    // The ticks are not cleared, because only ticks that were bound are used up.
    EXPECT_EQ(palette->checkedIDs(), stale);
    EXPECT_EQ(closes, 0);
}

TEST_F(PaletteFixture, TheCustomAddressIsTrimmedAtItsEndsOnly)
{
    // Two spaces lead, and a space and a tab trail. The spaces within "cam iPhone" and "fade out"
    // belong to the address and must survive.
    const auto palette = open(QStringLiteral("  /layer:cam iPhone/fade out \t"));
    ASSERT_TRUE(palette->rows().isEmpty());
    ASSERT_TRUE(palette->offersCustomAddress());
    palette->bindCustomAddress();

    const ConnectionDocument document = controller().document();
    const ConnectionDestination bound = document.routes.first().destinations.first();
    EXPECT_EQ(bound.address, QStringLiteral("/layer:cam iPhone/fade out"));
    EXPECT_EQ(document.target(bound.targetID)->name, QStringLiteral("Kinevo"));
    // No parameter describes a typed address, so it gets a float from 0 to 1, capped.
    EXPECT_EQ(bound.outputType, OutputValueType::float_);
    EXPECT_EQ(bound.outMin, 0);
    EXPECT_EQ(bound.outMax, 1);
    EXPECT_TRUE(bound.cap);
    EXPECT_EQ(model->selectedRouteIDs(), QSet { document.routes.first().id });
    EXPECT_EQ(closes, 1);
}

// Every key of the search field against a list of rows, a selected route and learn mode off.
TEST_F(OnSelectedRoute, KeyTable)
{
    // "/layer:cam" lists two rows, so Down from row 1 stays there, and a start at 9 means no
    // highlighted row. Without one, Space is not consumed and goes to the search text, while
    // Return is consumed and does nothing. Down on an empty list brings the highlight from 4 to 0.
    // A held key may move the highlight but never binds, so one long press of Return cannot bind
    // repeatedly.
    const struct {
        const char *name;
        PaletteModel::KeyPress press;
        const char *query;
        int startAt; // the highlight before the key; past the end of a shorter list is allowed
        bool consumed;
        int highlight; // -1: not checked
        bool fanOutMode;
        int ticks;
        int destinationsAdded; // to the selected route: 0 replaced the primary, -1 nothing bound
        int closes;
    } cases[] = {
        { "down", key(Qt::Key_Down), "opacity", 0, true, 1, false, 0, -1, 0 },
        { "down on the last row stays", key(Qt::Key_Down), "/layer:cam", 1, true, 1, false, 0, -1,
            0 },
        { "down on an empty list", key(Qt::Key_Down), "nothing at all", 4, true, 0, false, 0, -1,
            0 },
        { "up on the first row stays", key(Qt::Key_Up), "opacity", 0, true, 0, false, 0, -1, 0 },
        { "held up moves", key(Qt::Key_Up, {}, true), "opacity", 3, true, 2, false, 0, -1, 0 },
        { "space ticks the highlight", key(Qt::Key_Space), "opacity", 2, true, 2, false, 1, -1, 0 },
        { "space without a highlight types", key(Qt::Key_Space), "/layer:cam", 9, false, 9, false,
            0, -1, 0 },
        { "tab switches the mode", key(Qt::Key_Tab), "opacity", 0, true, 0, true, 0, -1, 0 },
        { "shift+tab too", key(Qt::Key_Backtab, Qt::ShiftModifier), "opacity", 0, true, 0, true, 0,
            -1, 0 },
        { "escape closes", key(Qt::Key_Escape), "opacity", 0, true, 0, false, 0, -1, 1 },
        { "return binds as primary", key(Qt::Key_Return), "opacity", 1, true, 1, false, 0, 0, 1 },
        { "keypad enter too", key(Qt::Key_Enter), "opacity", 1, true, 1, false, 0, 0, 1 },
        { "shift+return keeps open", key(Qt::Key_Return, Qt::ShiftModifier), "opacity", 1, true, 1,
            false, 0, 0, 0 },
        { "alt+return adds a fan-out", key(Qt::Key_Return, Qt::AltModifier), "opacity", 1, true, 1,
            false, 0, 1, 1 },
        { "held return binds nothing", key(Qt::Key_Return, {}, true), "opacity", 1, true, 1, false,
            0, -1, 0 },
        { "return without a highlight", key(Qt::Key_Return), "/layer:cam", 9, true, 9, false, 0, -1,
            0 },
        { "a letter is typed", key(Qt::Key_A), "opacity", 1, false, 1, false, 0, -1, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto palette = reopen(QString::fromUtf8(c.query));
        // Set on the palette just opened, so that every case begins from its own highlight.
        palette->setSelected(c.startAt);

        EXPECT_EQ(palette->handleKey(c.press), c.consumed);

        if (c.highlight >= 0) {
            EXPECT_EQ(palette->selected(), c.highlight);
        }
        EXPECT_EQ(palette->asFanOut(), c.fanOutMode);
        EXPECT_EQ(palette->checkedIDs().size(), c.ticks);
        EXPECT_EQ(closes, c.closes);
        // Return leaves the highlight where it was, so the highlighted row is also the row that
        // was bound.
        expectBound(*palette, c.highlight, c.destinationsAdded);
    }
}

// Tab switches the mode, so that the next Return binds the other way; Alt+Return always fans out.
TEST_F(PaletteFixture, TheModeDecidesHowReturnBinds)
{
    const ConnectionRoute selected = controller().document().routes.first();
    model->setSelectedRouteIDs({ selected.id });
    const auto palette = open(QStringLiteral("opacity"));
    // Turns fan-out on, so the next Return adds row 0 as a destination. Shift keeps the palette
    // open for the keys that follow.
    palette->handleKey(key(Qt::Key_Tab));
    palette->handleKey(key(Qt::Key_Return, Qt::ShiftModifier));
    palette->handleKey(key(Qt::Key_Down));
    // Turns fan-out off again, which shows that Alt alone makes the next Return add row 1.
    palette->handleKey(key(Qt::Key_Tab));
    palette->handleKey(key(Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier));
    palette->handleKey(key(Qt::Key_Down));
    // A plain Return with the mode off replaces the primary with row 2, then closes.
    palette->handleKey(key(Qt::Key_Return));
    const ConnectionRoute after = controller().document().routes.first();
    // Two fan-outs were added; the third bind replaced a destination and left the count alone.
    ASSERT_EQ(after.destinations.size(), selected.destinations.size() + 2);
    EXPECT_EQ(after.destinations.first().address, palette->rows().at(2).parameter.path);
    EXPECT_EQ(closes, 1);
    // One step for each bind. Tab and Down change nothing in the document and add none.
    EXPECT_EQ(undoDepth(), 3);
}

// The clicks: a row binds (Ctrl ticks), the kind badge binds as primary even in fan-out mode,
// "+FAN" adds a fan-out and keeps the palette open, the checkbox ticks without moving the
// highlight.
TEST_F(OnSelectedRoute, ClickTable)
{
    // The highlight starts at 0 and the gestures aim at rows 1, 2 and 3, so a moved highlight is
    // visible. The checkbox case stays at 0 although row 2 gets the tick. The kind badge adds 0
    // destinations with fan-out on, and "+FAN" adds 1 with it off, so both ignore the mode. Row
    // 900 lies past the list and changes nothing.
    const struct {
        const char *name;
        std::function<void(PaletteModel &)> gesture;
        bool fanOutMode;
        int highlight;
        int ticks;
        int destinationsAdded; // -1: nothing bound
        int closes;
    } cases[] = {
        { "click binds", [](PaletteModel &p) { p.clickRow(2, {}); }, false, 2, 0, 0, 1 },
        { "click in fan-out mode", [](PaletteModel &p) { p.clickRow(2, {}); }, true, 2, 0, 1, 1 },
        { "alt-click fans out", [](PaletteModel &p) { p.clickRow(2, Qt::AltModifier); }, false, 2,
            0, 1, 1 },
        { "shift-click keeps open", [](PaletteModel &p) { p.clickRow(2, Qt::ShiftModifier); },
            false, 2, 0, 0, 0 },
        { "ctrl-click ticks", [](PaletteModel &p) { p.clickRow(2, Qt::ControlModifier); }, false, 2,
            1, -1, 0 },
        { "checkbox ticks in place", [](PaletteModel &p) { p.clickCheckbox(2); }, false, 0, 1, -1,
            0 },
        { "kind badge in fan-out mode", [](PaletteModel &p) { p.clickKindBadge(3, {}); }, true, 3,
            0, 0, 1 },
        { "kind badge with shift", [](PaletteModel &p) { p.clickKindBadge(3, Qt::ShiftModifier); },
            false, 3, 0, 0, 0 },
        { "+FAN", [](PaletteModel &p) { p.clickFanOutBadge(1); }, false, 1, 0, 1, 0 },
        { "outside the list", [](PaletteModel &p) { p.clickRow(900, {}); }, false, 0, 0, -1, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto palette = reopen(QStringLiteral("opacity"));
        // The mode belongs to the palette, so it is set on each newly opened one before the
        // gesture.
        palette->setFanOut(c.fanOutMode);

        c.gesture(*palette);

        EXPECT_EQ(palette->selected(), c.highlight);
        EXPECT_EQ(palette->checkedIDs().size(), c.ticks);
        EXPECT_EQ(closes, c.closes);
        // In the binding cases the expected highlight is the clicked row, so it also names the row
        // whose address must have reached the route.
        expectBound(*palette, c.highlight, c.destinationsAdded);
    }
}
