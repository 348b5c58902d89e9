// The route list as the main window shows it: sidebar filters, search, sorts, sections, the
// inspected route, the OSCQuery browser rows, the view resets and the change signals.
#include "AppModelTestSupport.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

namespace {
QStringList labels(const QList<ConnectionRoute> &routes)
{
    return textsOf(routes, &ConnectionRoute::label);
}

// Seven routes of every kind of sidebar membership, on two targets and two MIDI boxes.
struct FilterFixture : AppModelFixture {
    OSCTarget kinevo = namedTarget(1, "Kinevo");
    OSCTarget millumin = namedTarget(2, "Millumin");

    // The device list is set before the document is shown. Only box-1 is listed, so the "by-name"
    // route, whose source holds the device's name instead of its id, can be matched to box-1,
    // while "box-2" stays an id with no listed device behind it.
    FilterFixture()
    {
        MIDIDeviceDescriptor box;
        box.id = QStringLiteral("box-1");
        box.name = QStringLiteral("nanoKONTROL2 SLIDER/KNOB");
        controller().setMIDIDevices({ box });

        // Millumin is reached only through this route's second destination. The target filter on
        // Millumin therefore finds "fanout" only if it looks past the first destination.
        ConnectionRoute fanOut
            = labelledRoute(oscSource("/fan"), kinevo, QStringLiteral("/fan"), "fanout");
        fanOut.destinations.append(oscDestination(millumin, "/second"));
        show(documentWith({ kinevo, millumin },
            {
                labelledRoute(kindSource(SourceKind::midiCC, "box-1"), kinevo, "/a", "by-id"),
                labelledRoute(kindSource(SourceKind::midiNote, "*"), kinevo, "/b", "any-device"),
                labelledRoute(kindSource(SourceKind::midiPitchBend, "nanoKONTROL2 SLIDER/KNOB"),
                    kinevo, "/c", "by-name"),
                labelledRoute(kindSource(SourceKind::gamepad, "*"), kinevo, "/d", "pad"),
                labelledRoute(kindSource(SourceKind::audio, "Mic"), kinevo, "/e", "mic #Drums"),
                fanOut,
                labelledRoute(kindSource(SourceKind::midiCC, "box-2"), kinevo, "/g", "other-box"),
            }));
    }
};
} // namespace

TEST_F(FilterFixture, SidebarFiltersLetThroughTheirRoutes)
{
    // Each row lists the labels a filter must let through. The rows are written in document order,
    // which is not the order the model shows them in.
    const struct {
        const char *name;
        SidebarFilter filter;
        QStringList expected;
    } cases[] = {
        { "all", SidebarFilter::all(),
            { "by-id", "any-device", "by-name", "pad", "mic #Drums", "fanout", "other-box" } },
        { "MIDI", SidebarFilter::midiOnly(), { "by-id", "any-device", "by-name", "other-box" } },
        { "sensors", SidebarFilter::sensorsOnly(), { "pad", "mic #Drums" } },
        { "OSC", SidebarFilter::oscOnly(), { "fanout" } },
        { "kind", SidebarFilter::kind(SourceKind::midiNote), { "any-device" } },
        // "*" is every device; the device's name counts as the device; the pad's "*" does not.
        { "device by id", SidebarFilter::device("box-1"), { "by-id", "any-device", "by-name" } },
        { "device without routes", SidebarFilter::device("box-9"), { "any-device" } },
        { "second destination", SidebarFilter::target(millumin.id), { "fanout" } },
        { "tag in capitals", SidebarFilter::tag("DRUMS"), { "mic #Drums" } },
    };
    for (const auto &row : cases) {
        model->setSidebarFilter(row.filter);
        QStringList visible = labels(model->visibleRoutes());
        // Both sides are sorted, so this test pins down which routes are visible and not their
        // order. The row is const, so the expected list is copied before sorting.
        visible.sort();
        QStringList expected = row.expected;
        expected.sort();
        EXPECT_EQ(visible, expected) << row.name;
    }
}

TEST_F(FilterFixture, FiltersCompareByCaseAndPayload)
{
    EXPECT_EQ(SidebarFilter::device("a"), SidebarFilter::device("a"));
    EXPECT_NE(SidebarFilter::device("a"), SidebarFilter::tag("a"));
    EXPECT_NE(SidebarFilter::kind(SourceKind::osc), SidebarFilter::kind(SourceKind::audio));
    // A set collapses two filters into one only when they are equal and hash alike, so this line
    // covers the hash together with the comparison.
    EXPECT_EQ(QSet<SidebarFilter>({ SidebarFilter::all(), SidebarFilter::all() }).size(), 1);
}

TEST_F(AppModelFixture, SearchMatchesEveryWordInTheSearchedFieldsOnly)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    // The words of this route are spread over different fields: device, address, label and the
    // last argument. A search such as "level lead" can then succeed only by finding one word in
    // the address and the other in the label.
    ConnectionRoute lead = labelledRoute(kindSource(SourceKind::midiCC, "nanoKONTROL2 #1"), kinevo,
        "/Mix/Level", "Lead vocal", "fader memo");
    // Stored decomposed: "e" followed by a combining grave accent.
    ConnectionRoute light
        = labelledRoute(oscSource("/light"), kinevo, "/dim", QStringLiteral("Lumie\u0300re"));
    // This route has no label, so it shows up as "" in the expected lists. Its second address
    // holds the word "second", which is found nowhere else; the search for it must come back empty
    // because only the first destination's address is searched.
    ConnectionRoute fanOut = labelledRoute(oscSource("/fan"), kinevo, "/first");
    fanOut.destinations.append(oscDestination(kinevo, "/hidden/second"));
    ConnectionDocument document = documentWith({ kinevo }, { lead, light, fanOut });
    // The alias is there to be missed: "plateau" occurs nowhere but in it and must find nothing,
    // while the device's own name, "nanokontrol2", finds the route.
    document.deviceAliases.insert("nanoKONTROL2 #1", "Korg Plateau");
    show(document);

    // A blank search keeps the three routes in address order: /dim, /first, /Mix/Level. Otherwise
    // the text is split at spaces and one route must hold every word, so "lead light" finds
    // nothing although each word matches some route. Composed and decomposed accents are equal and
    // case is ignored, but "lumiere" without its accent does not match. In "kinevo /dim" the
    // target's name fits all three routes and the address narrows them to one.
    const struct {
        const char *search;
        QStringList expected;
    } cases[] = {
        { "   ", { QStringLiteral("Lumie\u0300re"), "", "Lead vocal" } },
        { "level lead", { "Lead vocal" } },
        { "  LEAD   memo ", { "Lead vocal" } },
        { "lead light", {} },
        { "lumière", { QStringLiteral("Lumie\u0300re") } },
        { "LUMIÈRE", { QStringLiteral("Lumie\u0300re") } },
        { "lumiere", {} },
        { "nanokontrol2", { "Lead vocal" } },
        { "plateau", {} },
        { "kinevo /dim", { QStringLiteral("Lumie\u0300re") } },
        { "second", {} },
    };
    for (const auto &row : cases) {
        model->setSearchText(QString::fromUtf8(row.search));
        EXPECT_EQ(labels(model->visibleRoutes()), row.expected) << row.search;
    }
}

TEST_F(AppModelFixture, SortsAreStableAndCompareNumbersByValue)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    // The document order differs from both expected orders. "cc1 x9" and "cc1 again" are equal in
    // everything but their label, so a stable sort must leave them as they stand here.
    const QList<ConnectionRoute> routes {
        labelledRoute(kindSource(SourceKind::osc), kinevo, "/x10", "osc x10"),
        labelledRoute(kindSource(SourceKind::midiCC, "*", 7), kinevo, "/X9", "cc7 x9"),
        labelledRoute(kindSource(SourceKind::audio), kinevo, "/x9", "audio x9"),
        labelledRoute(kindSource(SourceKind::midiCC, "*", 1), kinevo, "/x9", "cc1 x9"),
        labelledRoute(kindSource(SourceKind::midiCC, "*", 1), kinevo, "/x9", "cc1 again"),
        labelledRoute(kindSource(SourceKind::midiPitchBend), kinevo, "/a", "wheel a"),
    };
    show(documentWith({ kinevo }, routes));
    // The starting mode sorts by address, ignoring case and reading digits as numbers: /a, then
    // the four x9 routes, then /x10, which a plain text comparison would put before /x9. "cc7 x9"
    // is second in the document yet ends after the other x9 routes, so document order settles only
    // what is still equal after the other comparisons.
    EXPECT_EQ(labels(model->visibleRoutes()),
        QStringList({ "wheel a", "audio x9", "cc1 x9", "cc1 again", "cc7 x9", "osc x10" }));

    // By input, the kinds come in the order audio, controller, pitch bend, OSC, and controller 1
    // precedes controller 7. The kinds have a fixed order of their own: sorted by label, "osc x10"
    // would come before "wheel a".
    model->setRouteSortMode(RouteSortMode::byInput);
    EXPECT_EQ(labels(model->visibleRoutes()),
        QStringList({ "audio x9", "cc1 x9", "cc1 again", "cc7 x9", "wheel a", "osc x10" }));
}

TEST_F(AppModelFixture, SectionsOrderTargetsThenOtherThenPresetRoutes)
{
    // The numbers 3 and 100 are chosen for the section keys. The number is padded to two digits,
    // giving "03_millumin" and "100_far", and the keys order as text: "03" < "100" < "90" < "99".
    // Compared as numbers, target 100 would fall behind the other destinations and the preset
    // section.
    const OSCTarget millumin = namedTarget(3, "Millumin", "10.0.0.5", 5000);
    const OSCTarget far = namedTarget(100, "Far");
    // Two ways to have no usable target: this destination names none, and the next one names an id
    // that no target in the document carries. Both must end in the same "90_other" section.
    ConnectionRoute noTarget = labelledRoute(oscSource("/n"), millumin, "/n", "no target");
    noTarget.destinations[0].targetID.reset();
    ConnectionRoute goneTarget = labelledRoute(oscSource("/g"), millumin, "/g", "gone target");
    goneTarget.destinations[0].targetID = QUuid::createUuid();
    // "light" goes to a known target, Millumin, but its "#ReglageLum" puts it in the preset
    // section instead of Millumin's own. It stands first here and must come last in the visible
    // list.
    const QList<ConnectionRoute> routes {
        labelledRoute(oscSource("/p"), millumin, "/p", "light", "#ReglageLum"),
        noTarget,
        goneTarget,
        labelledRoute(oscSource("/f"), far, "/f", "far"),
        labelledRoute(oscSource("/m"), millumin, "/m", "millumin"),
    };
    show(documentWith({ millumin, far }, routes));

    const struct {
        const char *label;
        const char *key;
        DestinationSectionTitle english;
        DestinationSectionTitle french;
    } cases[] = {
        { "millumin", "03_millumin", { "3 ➛ Millumin", "Millumin", "10.0.0.5:5000", false },
            { "3 ➛ Millumin", "Millumin", "10.0.0.5:5000", false } },
        { "far", "100_far", { "100 ➛ Far", "Far", "127.0.0.1:9000", false },
            { "100 ➛ Far", "Far", "127.0.0.1:9000", false } },
        { "no target", "90_other", { "OSC", "Other Destinations", "", false },
            { "OSC", "Autres destinations", "", false } },
        { "gone target", "90_other", { "OSC", "Other Destinations", "", false },
            { "OSC", "Autres destinations", "", false } },
        { "light", "99_reglagelum",
            { "PRESET", "Millumin · DMX Light Setup",
                "Active in preset “Réglage Lumière” (/setPresetReglageLum)", true },
            { "PRESET", "Millumin · Réglage Lumière DMX",
                "Actif dans le preset « Réglage Lumière » (/setPresetReglageLum)", true } },
    };
    for (const auto &row : cases) {
        // The iterator is dereferenced without a check for the end, so each label in the table has
        // to be the label of a route in the list above.
        const auto route = std::find_if(routes.cbegin(), routes.cend(),
            [&](const ConnectionRoute &candidate) { return candidate.label == row.label; });
        EXPECT_EQ(model->destinationSectionKey(*route), QString::fromUtf8(row.key)) << row.label;
        // The titles follow the language, so each row is read in both. English is restored at the
        // end of a row so that the next key and the final list are read under the same language.
        model->setLanguage(AppLanguage::en);
        EXPECT_EQ(model->destinationSectionTitle(*route), row.english) << row.label;
        model->setLanguage(AppLanguage::fr);
        EXPECT_EQ(model->destinationSectionTitle(*route), row.french) << row.label;
        model->setLanguage(AppLanguage::en);
    }
    // Sections come in key order, and within one the address decides: "gone target" (/g) precedes
    // "no target" (/n), although the document holds them the other way round.
    EXPECT_EQ(labels(model->visibleRoutes()),
        QStringList({ "millumin", "far", "gone target", "no target", "light" }));
}

TEST_F(AppModelFixture, InspectedRouteFollowsTheSelectionInDocumentOrder)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    const ConnectionRoute b = labelledRoute(oscSource("/b"), kinevo, "/b", "b");
    const ConnectionRoute a = labelledRoute(oscSource("/a"), kinevo, "/a", "a");
    const ConnectionRoute c = labelledRoute(oscSource("/c"), kinevo, "/c", "c");
    // The routes are stored as b, a, c while the list shows them sorted by address as a, b, c. The
    // first visible route and the document's first route are thus different ones, and each
    // fallback below can be told apart.
    show(documentWith({ kinevo }, { b, a, c }));
    // With no inspected route this yields an empty label, which none of the three routes has, so a
    // missing route cannot pass for a found one.
    const auto inspected
        = [&] { return model->inspectedRoute().value_or(ConnectionRoute {}).label; };

    EXPECT_EQ(inspected(), "a") << "nothing selected: the first visible route";
    model->setSearchText("nothing matches");
    EXPECT_EQ(inspected(), "b") << "nothing visible: the document's first route";
    // The search still matches nothing here, so a selected route is inspected even when the list
    // hides it. The selection is an unordered set; the document order b, a, c is what makes the
    // answer a.
    model->setSelectedRouteIDs({ c.id, a.id });
    EXPECT_EQ(inspected(), "a") << "the first selected route in document order";
    model->setSelectedRouteIDs({ QUuid::createUuid() });
    EXPECT_FALSE(model->inspectedRoute()) << "a selection of routes that are gone shows none";

    model->setSelectedRouteIDs({ c.id });
    // An edit is written back by id: the route at index 2 is replaced where it stands, in one undo
    // step.
    ConnectionRoute edited = *model->inspectedRoute();
    edited.label = "c edited";
    model->setInspectedRoute(edited);
    EXPECT_EQ(controller().document().routes.at(2).label, "c edited");
    EXPECT_EQ(undoDepth(), 1);
    // With an id the document does not hold, and likewise with no route at all, nothing is
    // written: no route is added and the undo depth stays at 1.
    edited.id = QUuid::createUuid();
    model->setInspectedRoute(edited);
    model->setInspectedRoute(std::nullopt);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(controller().document().routes.size(), 3);

    show(ConnectionDocument {});
    // The selection is emptied as well, so that the fallback to a first route is what meets the
    // empty document, and not the case of a selection whose routes are gone.
    model->setSelectedRouteIDs({});
    EXPECT_FALSE(model->inspectedRoute());
}

// A section's change lands on the route as the document holds it now, never on an older copy.
TEST_F(AppModelFixture, UpdateRouteChangesTheCurrentRouteOrNothing)
{
    const OSCTarget kinevo = localTarget(9000, "Kinevo");
    const ConnectionRoute a = labelledRoute(oscSource("/a"), kinevo, "/a", "a");
    const ConnectionRoute b = labelledRoute(oscSource("/b"), kinevo, "/b", "b");
    show(documentWith({ kinevo }, { a, b }));
    // The local copy b keeps its old label while the document moves on. If the update started from
    // such a copy, "b renamed" would be lost; the change is therefore passed as a function and
    // applied to the route found by id.
    ConnectionDocument renamedElsewhere = controller().document();
    renamedElsewhere.routes[1].label = "b renamed";
    controller().setDocument(renamedElsewhere);
    // Measured after the rename, so that the differences below count only the steps made by
    // updateRoute.
    const qsizetype before = undoDepth();

    EXPECT_TRUE(model->updateRoute(b.id, [](ConnectionRoute &route) { route.isSolo = true; }));
    EXPECT_EQ(controller().document().routes.at(1).label, "b renamed");
    EXPECT_TRUE(controller().document().routes.at(1).isSolo);
    EXPECT_FALSE(controller().document().routes.at(0).isSolo);
    EXPECT_EQ(undoDepth(), before + 1);

    // For an unknown id the function must not be called at all; a false result alone would not
    // show that.
    bool ran = false;
    EXPECT_FALSE(model->updateRoute(QUuid::createUuid(), [&](ConnectionRoute &) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(undoDepth(), before + 1);
}

TEST_F(AppModelFixture, OSCQueryBrowserRowsFollowServerAndSearch)
{
    // With no search and no server picked, the browser lists the parameters of all servers, so the
    // total is taken from the controller instead of being written as a number.
    qsizetype every = 0;
    for (const OSCQueryServer &server : controller().oscQueryServers())
        every += server.parameters.size();
    EXPECT_EQ(model->filteredOSCQueryParameters().size(), every);

    model->setSelectedOSCQueryServer("Kinevo");
    // These rows are taken before any search text is set. They are the server's full list, which
    // the ranking check further down searches on its own.
    const QList<AppModel::ParameterRow> kinevo = model->filteredOSCQueryParameters();
    EXPECT_EQ(kinevo.size(), SimulatedOSCQueryCatalog::kinevoServer().parameters.size());
    EXPECT_TRUE(std::all_of(kinevo.cbegin(), kinevo.cend(),
        [](const AppModel::ParameterRow &row) { return row.server == "Kinevo"; }));

    // Spaces around the text and differences in case do not matter: "  toolSize " has to rank
    // /setCurrentToolSize first.
    model->setOSCQuerySearchText("  toolSize ");
    ASSERT_FALSE(model->filteredOSCQueryParameters().isEmpty());
    EXPECT_EQ(model->filteredOSCQueryParameters().first().parameter.path, "/setCurrentToolSize");
    // One server's rows in the order the search ranks that server's parameters alone.
    model->setOSCQuerySearchText("size");
    EXPECT_EQ(model->filteredOSCQueryParameters(), OSCQueryParser::search("size", kinevo));

    // An unknown server gives an empty list, with a search text and without one, and does not fall
    // back to all servers.
    model->setSelectedOSCQueryServer("Nobody");
    EXPECT_TRUE(model->filteredOSCQueryParameters().isEmpty());
    model->setOSCQuerySearchText({});
    EXPECT_TRUE(model->filteredOSCQueryParameters().isEmpty());

    // The servers' search index follows a change of the servers.
    QList<OSCQueryServer> servers = controller().oscQueryServers();
    // The search text is empty at this point, so the row count under "ALL" must drop by exactly
    // the removed server's parameters. The search for "size" afterwards would still find Kinevo's
    // rows if the index kept the old servers.
    servers.removeIf([](const OSCQueryServer &server) { return server.name == "Kinevo"; });
    controller().setOSCQueryServers(servers);
    model->setSelectedOSCQueryServer("ALL");
    EXPECT_EQ(model->filteredOSCQueryParameters().size(),
        every - SimulatedOSCQueryCatalog::kinevoServer().parameters.size());
    model->setSelectedOSCQueryServer("Kinevo");
    model->setOSCQuerySearchText("size");
    EXPECT_TRUE(model->filteredOSCQueryParameters().isEmpty());
}

TEST_F(AppModelFixture, ViewResetsClearFiltersAndSoloInAtMostOneStep)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    // So far the route is solo by label only; the flag is set near the end. Until then a reset has
    // nothing to change in the document and must leave the undo history empty.
    ConnectionRoute solo = labelledRoute(oscSource("/s"), kinevo, "/s", "solo");
    show(documentWith({ kinevo },
        { labelledRoute(oscSource("/a"), kinevo, "/a", "a"), solo,
            labelledRoute(oscSource("/b"), kinevo, "/b", "b") }));

    model->setSearchText("a");
    model->setOSCQuerySearchText("size");
    model->setSelectedOSCQueryServer("Kinevo");
    model->setShowSidebar(false);
    // This clears the search and brings the sidebar back but leaves the OSCQuery search alone. The
    // count in the message is that of the document, 3, whatever the search was hiding.
    model->zoomToFitAll();
    EXPECT_EQ(model->flashMessage(), "Framed all — 3 routes (Shift+Z)") << "hidden routes count";
    EXPECT_TRUE(model->searchText().isEmpty());
    EXPECT_TRUE(model->showSidebar() && model->showInspector());
    EXPECT_EQ(model->oscQuerySearchText(), "size");
    EXPECT_EQ(undoDepth(), 0);

    model->setSidebarFilter(SidebarFilter::oscOnly());
    // This goes further than the framing above: the sidebar filter, the OSCQuery search and the
    // chosen server return to their defaults too.
    model->resetViewToDefault();
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::all());
    EXPECT_TRUE(model->oscQuerySearchText().isEmpty());
    EXPECT_EQ(model->selectedOSCQueryServer(), "ALL");
    EXPECT_EQ(model->flashMessage(), "View reset — showing all routes (Z)");
    EXPECT_EQ(undoDepth(), 0) << "nothing was solo";

    ConnectionDocument soloed = controller().document();
    soloed.routes[1].isSolo = true;
    show(soloed);
    model->resetViewToDefault();
    // The second reset finds no solo left, so the two calls together make one undo step.
    model->resetViewToDefault();
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_FALSE(controller().document().routes.at(1).isSolo);
}

TEST_F(AppModelFixture, OnlyOrderChangesRebuildAndOnlyEditedRoutesAreNamed)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    ConnectionRoute a = labelledRoute(oscSource("/a"), kinevo, "/a", "a");
    ConnectionRoute b = labelledRoute(oscSource("/b"), kinevo, "/b", "b");
    show(documentWith({ kinevo }, { a, b }));
    // The counters are attached after the document is shown, so the signals of the setup are not
    // counted.
    SignalCounter rebuilt(model.get(), &AppModel::visibleRoutesChanged);
    SignalCounter changed(model.get(), &AppModel::routesChanged);
    // Computes the list afresh from the current document, filter, search, sort and devices. If the
    // model keeps a list past a change that matters, the two differ.
    const auto matchesRecomputation = [&] {
        return model->visibleRoutes()
            == RouteListPresentation::visibleRoutes(controller().document(), model->sidebarFilter(),
                model->searchText(), model->routeSortMode(), controller().midiDevices());
    };

    // Live values come in through execution and land in the document: nothing to redraw.
    controller().handleIncomingOSCMessage(oscMessage("/a", { OSCCodec::Value(0.5f) }), false);
    // 0.5 is exact in both float and double, so the values can be compared directly. The assertion
    // makes sure a value really arrived; otherwise the zero signal count below would prove
    // nothing.
    ASSERT_EQ(controller().document().routes.first().lastInputValue, 0.5);
    controller().syncLiveTelemetryIntoActiveDocument();
    EXPECT_EQ(rebuilt.count + changed.count, 0);
    EXPECT_TRUE(matchesRecomputation());

    ConnectionDocument edited = controller().document();
    // The list is sorted by address, so a new label moves nothing: the order signal stays silent
    // and the other one names b alone.
    edited.routes[1].label = "b renamed";
    controller().setDocument(edited);
    EXPECT_EQ(rebuilt.count, 0);
    ASSERT_EQ(changed.count, 1);
    EXPECT_EQ(std::get<0>(changed.last), QList<QUuid> { b.id });
    EXPECT_TRUE(matchesRecomputation());

    model->setSearchText("renamed");
    EXPECT_EQ(rebuilt.count, 1);
    EXPECT_EQ(visibleIDs(), QList<QUuid> { b.id });
    // "b" still matches only the second route, so the list is what "renamed" gave and a second
    // signal would announce no change.
    model->setSearchText("b");
    EXPECT_EQ(rebuilt.count, 1) << "the same routes in the same order";

    edited = controller().document();
    // Neither route is edited, but the section headers show the target's name, so both routes are
    // reported. That includes a, which the search for "b" is hiding at this moment.
    edited.targets[0].name = "Kinevo 2";
    controller().setDocument(edited);
    EXPECT_EQ(std::get<0>(changed.last), QList<QUuid>({ a.id, b.id })) << "headers changed";
    EXPECT_TRUE(matchesRecomputation());
}
