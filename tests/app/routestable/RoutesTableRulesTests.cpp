// What the routes table decides without widgets: sections, lanes, selection gestures, the
// number parse, labels, the address and pick rules, the faders and the LED's recency.
#include "../appmodel/AppModelTestSupport.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/edits/RouteEdits.h"
#include "shell/edits/TypedNumber.h"
#include "shell/routes/RouteLiveReadings.h"
#include "shell/routes/RouteTableSelection.h"
#include "shell/routes/RoutesTableEntries.h"

#include <cmath>
#include <limits>

namespace {
// Holds the targets and helpers for building a table from the view model's present state. Two of
// the targets share index 2 and differ in the case of their names, which is what the section tests
// need.
struct TableFixture : AppModelFixture {
    OSCTarget lower = namedTarget(2, "stage");
    OSCTarget upper = namedTarget(2, "Stage", "10.0.0.9", 9100);
    OSCTarget kinevo = namedTarget(1, "Kinevo");

    // The source address comes from the destination's, so routes to different addresses also have
    // different inputs.
    ConnectionRoute routeTo(const OSCTarget &target, const QString &address)
    {
        return labelledRoute(oscSource("/in" + address), target, address);
    }
    // Reads the visible routes, the document and the sort mode anew on each call, so a test calls
    // it again after changing any of them. The collapsed keys are not kept here; the test passes
    // them in.
    RoutesTableEntries entries(const QSet<QString> &collapsed = {})
    {
        return RoutesTableEntries::make(
            model->visibleRoutes(), controller().document(), model->routeSortMode(), collapsed);
    }
    // Gives the alternate flags of the route rows in order and skips headers, so the position in
    // the list is the row's place among the routes.
    static QList<bool> lanes(const RoutesTableEntries &table)
    {
        QList<bool> alternates;
        for (const auto &entry : table.entries) {
            if (!entry.isHeader())
                alternates.append(entry.isAlternate);
        }
        return alternates;
    }
};
} // namespace

TEST_F(TableFixture, SectionsAreRunsNamedByTheirLastRoute)
{
    // Two targets of one index whose names differ only in case share one key.
    show(documentWith({ lower, upper, kinevo },
        { routeTo(lower, "/a"), routeTo(kinevo, "/k"), routeTo(upper, "/b") }));
    const RoutesTableEntries table = entries();
    // In the document the Kinevo route stands between the two stage routes. Sorting by destination
    // brings those together, so three routes make two sections.
    ASSERT_EQ(table.sections.size(), 2);
    EXPECT_EQ(table.sections.at(0).key, "01_kinevo");
    EXPECT_EQ(table.sections.at(1).key, "02_stage");
    EXPECT_EQ(table.sections.at(1).routes.size(), 2);
    // "/a" (to "stage") sorts before "/b" (to "Stage"): the header names "Stage".
    EXPECT_EQ(table.sections.at(1).routes.last().primaryDestination().address, "/b");
    EXPECT_EQ(table.sections.at(1).title.badge, "2 ➛ Stage");
    EXPECT_EQ(table.sections.at(1).title.title, "Stage");
    // The address comes from the upper target too, so the whole title follows the section's last
    // route and not its first.
    EXPECT_EQ(table.sections.at(1).title.subtitle, "10.0.0.9:9100");

    // Only neighbours merge.
    const QList<ConnectionRoute> unsorted
        = { routeTo(lower, "/a"), routeTo(kinevo, "/k"), routeTo(lower, "/b") };
    // The order stage, kinevo, stage gives three sections although two of them share a key. One
    // section for each key therefore depends on sorted input.
    EXPECT_EQ(RouteDestinationSection::group(unsorted, controller().document()).size(), 3);
    EXPECT_TRUE(RouteDestinationSection::group({}, controller().document()).isEmpty());
}

TEST_F(TableFixture, LanesAlternatePerSectionAndOverTheFlatList)
{
    show(documentWith({ lower, kinevo },
        { routeTo(kinevo, "/k1"), routeTo(kinevo, "/k2"), routeTo(kinevo, "/k3"),
            routeTo(lower, "/s1"), routeTo(lower, "/s2") }));
    // The lane starts again at false in each section: three Kinevo rows, then two stage rows.
    EXPECT_EQ(lanes(entries()), (QList<bool> { false, true, false, false, true }));
    model->setRouteSortMode(RouteSortMode::byInput);
    const RoutesTableEntries flat = entries();
    // Sorting by input makes no sections, so the five rows form one run and the lanes alternate
    // straight through.
    EXPECT_TRUE(flat.sections.isEmpty());
    EXPECT_EQ(lanes(flat), (QList<bool> { false, true, false, true, false }));
}

TEST_F(TableFixture, CollapseHidesRowsAndSurvivesSortSwitchAndFilter)
{
    show(documentWith({ lower, kinevo },
        { routeTo(kinevo, "/k1"), routeTo(kinevo, "/k2"), routeTo(lower, "/s1") }));
    // Section keys are the two-digit index and the name in lower case, so the set has to use this
    // same form to collapse Kinevo.
    const QSet<QString> collapsed { "01_kinevo" };
    EXPECT_EQ(entries(collapsed).entries.size(), 3); // two headers, one row

    model->setRouteSortMode(RouteSortMode::byInput);
    // The flat list has no headers to collapse, so the key is ignored and each route is shown.
    EXPECT_EQ(entries(collapsed).entries.size(), 3); // three rows
    model->setRouteSortMode(RouteSortMode::byDestination);
    EXPECT_EQ(entries(collapsed).entries.size(), 3);

    // A filter hiding the section and cleared again: the key was never pruned.
    model->setSearchText("/s1");
    // Only "/s1" passes the filter, which leaves the stage header and its row. The collapsed key
    // matches no section meanwhile and does no harm.
    EXPECT_EQ(entries(collapsed).entries.size(), 2);
    model->setSearchText({});
    const RoutesTableEntries back = entries(collapsed);
    // The two headers and the stage row are back, with Kinevo still collapsed. The check also
    // guards the indexed reads below.
    ASSERT_EQ(back.entries.size(), 3);
    EXPECT_TRUE(back.entries.at(0).isHeader());
    EXPECT_TRUE(back.entries.at(1).isHeader());
}

TEST(RouteTableSelection, SelectAllAndGroupGestures)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const QUuid hidden = QUuid::createUuid();
    struct Case {
        const char *name;
        QList<QUuid> visible;
        QSet<QUuid> selection;
        QSet<QUuid> afterSelectAll;
    };
    // If all visible routes are selected, everything is cleared, hidden ones included. Otherwise
    // the result is exactly the visible routes, so a hidden one is dropped; with nothing visible
    // that result is empty.
    const QList<Case> cases {
        { "nothing visible clears everything", {}, { hidden }, {} },
        { "all visible plus a hidden one clear all", { a, b, c }, { a, b, c, hidden }, {} },
        { "two of three plus a hidden one take exactly the visible", { a, b, c }, { a, b, hidden },
            { a, b, c } },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(RouteTableSelection::afterSelectAll(testCase.visible, testCase.selection),
            testCase.afterSelectAll);
    }
    // Selected routes that are not visible do not count against "all selected".
    EXPECT_TRUE(RouteTableSelection::isAllSelected({ a, b }, { a, b, hidden }));
    // An empty table is not "all selected", although no visible route is missing from the
    // selection.
    EXPECT_FALSE(RouteTableSelection::isAllSelected({}, { a }));

    // A group adds its routes, or removes them when all are in; others stay.
    EXPECT_EQ(RouteTableSelection::afterGroupToggle({ a, b }, { a, hidden }),
        (QSet<QUuid> { a, b, hidden }));
    // Both routes of the group are in, so both leave, and the hidden route outside the group keeps
    // its place.
    EXPECT_EQ(
        RouteTableSelection::afterGroupToggle({ a, b }, { a, b, hidden }), QSet<QUuid> { hidden });
}

TEST(RouteRowEdits, LabelWithoutHashtags)
{
    EXPECT_EQ(RouteEdits::labelWithoutHashtags("#fx #light"), "");
    EXPECT_EQ(RouteEdits::labelWithoutHashtags("Main fader #fx"), "Main fader");
    // Only words that begin with a hash sign are dropped, a lone one included; "fader#x" stays.
    // Runs of blanks shrink to one space and the ends are trimmed.
    EXPECT_EQ(RouteEdits::labelWithoutHashtags("  Main \t  fader#x  # end "), "Main fader#x end");
}

TEST(RouteRowEdits, MemoFollowsTheLeafUnlessWritten)
{
    struct Case {
        QString memo;
        QString committed;
        QString memoAfter;
    };
    // The old address ends in "fader". A memo that is empty or equal to that leaf takes the new
    // leaf, while any other text was written by hand and stays. The address "/" has an empty leaf,
    // so the memo becomes empty.
    const QList<Case> cases {
        { "fader", "/layer/2/level", "level" },
        { "", "/layer/2/level", "level" },
        { "Main", "/layer/2/level", "Main" },
        { "fader", "/", "" },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.memo.toStdString() + " " + testCase.committed.toStdString());
        ConnectionDestination destination;
        destination.address = "/layer/1/fader";
        destination.memo = testCase.memo;
        // The old address has to be in place before this call, as the memo is judged against the
        // old leaf and not the new one.
        DestinationEdits::commitAddress(destination, testCase.committed);
        EXPECT_EQ(destination.address, testCase.committed);
        EXPECT_EQ(destination.memo, testCase.memoAfter);
    }
}

TEST(RouteRowEdits, PickTakesTheTargetAndARealRange)
{
    const OSCTarget target = namedTarget(3, "Resolume");
    struct Case {
        const char *name;
        std::optional<double> min, max;
        double outMin, outMax;
    };
    // The parameter's range is used only when both bounds are present and differ. In the other
    // cases the output range becomes 0 to 1, so a single bound of 2 is not kept.
    const QList<Case> cases {
        { "no range", std::nullopt, std::nullopt, 0, 1 },
        { "equal bounds", 5.0, 5.0, 0, 1 },
        { "only a minimum", 2.0, std::nullopt, 0, 1 },
        { "0 to 255", 0.0, 255.0, 0, 255 },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ConnectionDestination destination;
        // The input minimum and the curve are set beforehand so that the checks below show that a
        // pick leaves them alone.
        destination.inMin = 10;
        destination.curve = ScalingCurve::step;
        OSCQueryParameter parameter;
        parameter.path = "/composition/master";
        parameter.typeTag = "f";
        parameter.min = testCase.min;
        parameter.max = testCase.max;
        // The server name is matched to a target's name without regard to case, so "RESOLUME"
        // finds "Resolume".
        DestinationEdits::pickParameter(destination, { target }, "RESOLUME", parameter);
        EXPECT_EQ(destination.targetID, target.id);
        EXPECT_EQ(destination.address, "/composition/master");
        EXPECT_EQ(destination.memo, "master");
        EXPECT_EQ(destination.outMin, testCase.outMin);
        EXPECT_EQ(destination.outMax, testCase.outMax);
        EXPECT_EQ(destination.inMin, 10);
        EXPECT_EQ(destination.curve, ScalingCurve::step);
    }
    ConnectionDestination unmatched;
    unmatched.targetID = std::nullopt;
    OSCQueryParameter other;
    other.path = "/x";
    // No target is called "Other", so the destination stays without one instead of taking the only
    // target on offer.
    DestinationEdits::pickParameter(unmatched, { target }, "Other", other);
    EXPECT_FALSE(unmatched.targetID);
}

TEST_F(TableFixture, EditPathWritesOnceAndNeverForAGoneRoute)
{
    const ConnectionRoute route = routeTo(lower, "/a");
    show(documentWith({ lower }, { route }));
    EXPECT_TRUE(
        model->updateRoute(route.id, [](ConnectionRoute &edited) { edited.isEnabled = false; }));
    EXPECT_EQ(undoDepth(), 1);
    // The same value again changes nothing and records nothing.
    model->updateRoute(route.id, [](ConnectionRoute &edited) { edited.isEnabled = false; });
    EXPECT_EQ(undoDepth(), 1);
    // An unknown id returns false and leaves the undo history as it was.
    EXPECT_FALSE(model->updateRoute(
        QUuid::createUuid(), [](ConnectionRoute &edited) { edited.isEnabled = true; }));
    EXPECT_EQ(undoDepth(), 1);
}

TEST(RouteLiveReadings, FaderFractionAndLabel)
{
    struct Case {
        const char *name;
        std::optional<double> value;
        double min, max;
        double fraction;
        QString english, french;
    };
    // The fraction is (value - min) / (max - min), held between 0 and 1. An inverted range works
    // the same way: (0.25 - 1) / (0 - 1) = 0.75. Equal bounds give 0 instead of a division by
    // zero. The label shows the value itself, so 200 fills the fader but still reads "200.0".
    const QList<Case> cases {
        { "64 of 0…127", 64.0, 0, 127, 64.0 / 127.0, "64.0", "64,0" },
        { "half of 0…1", 0.5, 0, 1, 0.5, "0.50", "0,50" },
        { "inverted range", 0.25, 1, 0, 0.75, "0.25", "0,25" },
        { "clamped", 200.0, 0, 127, 1.0, "200.0", "200,0" },
        { "below the range", -5.0, 0, 127, 0.0, "-5.0", "-5,0" },
        { "equal bounds", 3.0, 3, 3, 0.0, "3.0", "3,0" },
        { "no value", std::nullopt, 0, 1, 0.0, "—", "—" },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 0, 1, 0.0, "—", "—" },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_NEAR(RouteLiveReadings::faderFraction(testCase.value, testCase.min, testCase.max),
            testCase.fraction, 1e-9);
        // The label takes its decimal sign from the current language, which is global state, so it
        // is set before each reading.
        Localization::setCurrent(AppLanguage::en);
        EXPECT_EQ(RouteLiveReadings::faderLabel(testCase.value), testCase.english);
        Localization::setCurrent(AppLanguage::fr);
        EXPECT_EQ(RouteLiveReadings::faderLabel(testCase.value), testCase.french);
    }
    // Later tests in the same process would otherwise run in French.
    Localization::setCurrent(AppLanguage::en);
}

TEST(RouteLiveReadings, RecencyOnTheMonotonicStamp)
{
    constexpr qint64 second = 1'000'000'000;
    const qint64 triggered = 50 * second;
    // Three tenths of a second, worked out in whole nanoseconds.
    EXPECT_TRUE(RouteLiveReadings::isRecent(triggered, triggered + 3 * second / 10));
    // The limit itself is excluded: a trigger exactly recencyNs old is no longer recent.
    EXPECT_FALSE(RouteLiveReadings::isRecent(triggered, triggered + RouteLiveReadings::recencyNs));
    EXPECT_FALSE(RouteLiveReadings::isRecent(triggered, triggered + second));

    // A wall-clock time in the future, restored without a stamp, lights nothing.
    RouteLiveTelemetry telemetry;
    // Sets the wall-clock time only. Recency is judged by the monotonic stamp, which stays empty,
    // so a date one hour ahead cannot keep the LED lit.
    telemetry.setLastTriggeredAt(QDateTime::currentDateTimeUtc().addSecs(3600));
    EXPECT_FALSE(telemetry.lastTriggeredMonotonicNs());
    EXPECT_FALSE(RouteLiveReadings::isRecent(
        telemetry.lastTriggeredMonotonicNs(), RouteLiveReadings::nowNs()));
}

// The router stamps a run on the clock the live widgets read.
TEST_F(TableFixture, ARouteExecutionStampsTheTelemetry)
{
    const ConnectionRoute route = routeTo(lower, "/a");
    show(documentWith({ lower }, { route }));
    RouteLiveTelemetry *telemetry = controller().telemetry(route);
    // Read before the run so that the stamp can be bracketed: not earlier than this value and not
    // later than the clock after the run. That holds only if both use the same clock.
    const qint64 before = RouteLiveReadings::nowNs();
    controller().scrubRoute(route.id, 0.5);
    // Must hold before the stamp is dereferenced below. It also shows that the run has stamped the
    // telemetry by the time scrubRoute returns.
    ASSERT_TRUE(telemetry->lastTriggeredMonotonicNs());
    EXPECT_GE(*telemetry->lastTriggeredMonotonicNs(), before);
    EXPECT_LE(*telemetry->lastTriggeredMonotonicNs(), RouteLiveReadings::nowNs());
    EXPECT_TRUE(telemetry->lastTriggeredAt());
    EXPECT_TRUE(RouteLiveReadings::isRecent(
        telemetry->lastTriggeredMonotonicNs(), RouteLiveReadings::nowNs()));
}
