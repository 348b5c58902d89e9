// The palette's visible list: ranked rows of every server in scope, at most 300, and the custom
// row for a one-word address that no kept row has.
#include "PaletteTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Gives the names of the row's texts that contain the needle, compared case-sensitively. An empty
// set means that none of the three holds it, which is how the digits test below uses it.
QSet<QString> textsHolding(const QString &needle, const PaletteModel::Row &row)
{
    QSet<QString> where;
    if (row.parameter.path.contains(needle))
        where.insert(QStringLiteral("path"));
    if (row.parameter.description.contains(needle))
        where.insert(QStringLiteral("description"));
    if (row.server.name.contains(needle))
        where.insert(QStringLiteral("server"));
    return where;
}
} // namespace

// The simulated servers hold 77 parameters, so the cut at 300 falls inside the added server: 77
// rows of the rig, then the first 223 of Stage's 400.
TEST_F(PaletteFixture, AnEmptyQueryListsTheFirst300ParametersInServerOrder)
{
    QList<OSCQueryServer> servers = controller().oscQueryServers();
    servers.append(generatedServer(QStringLiteral("Stage"), 400));
    controller().setOSCQueryServers(servers);
    const auto palette = open();

    ASSERT_EQ(palette->rows().size(), PaletteModel::maxRankedRows);
    EXPECT_EQ(idsOf(palette->rows()), idsOf(allCandidates().first(300)));
    EXPECT_EQ(palette->rows().last().server.name, QStringLiteral("Stage"))
        << "no custom row after an empty query";

    // All 400 generated paths begin with "/Stage/", so the ranked part is full again. None of them
    // is "/stage" itself, so the custom row is added on top of the limit and makes 301.
    palette->setQuery(QStringLiteral("stage"));
    EXPECT_EQ(palette->rows().size(), PaletteModel::maxRankedRows + 1)
        << "300 ranked rows, then the address nobody announces";
    EXPECT_EQ(palette->rows().last().parameter.path, QStringLiteral("/stage"));
}

TEST_F(PaletteFixture, CustomRowFollowsTheTypedWordAndTheServerInScope)
{
    // A null customPath stands for "no custom row" and leaves customServer unread. nothingElse
    // then means an empty list; with a custom path it means that this row is alone.
    const struct {
        const char *name;
        const char *query;
        const char *filter;
        bool withoutServers;
        const char *customPath; // none: no custom row
        const char *customServer;
        bool nothingElse; // no other row (and none at all without a custom row)
    } cases[] = {
        { "a blank inside is no address", "layer opacity", "ALL", false, nullptr, nullptr, false },
        { "a blank inside, matching nothing", "/nowhere at all", "ALL", false, nullptr, nullptr,
            true },
        { "an exact path in another case", "/LAYER:VIDÉO/OPACITY", "ALL", false, nullptr, nullptr,
            false },
        { "a word without slash", "opacity", "ALL", false, "/opacity", "Kinevo", false },
        { "blanks around one word", "  \tzebra  ", "ALL", false, "/zebra", "Kinevo", true },
        { "a filtered server matching nothing", "/zzz", "millumin", false, "/zzz", "Millumin",
            true },
        { "no server known", "/cue", "ALL", true, "/cue", "Kinevo", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withoutServers)
            controller().setOSCQueryServers({});
        // The table's texts are UTF-8 because of the accented address, hence fromUtf8 here and in
        // the comparisons below.
        const auto palette = open(QString::fromUtf8(c.query));
        palette->setServerFilter(QString::fromUtf8(c.filter));
        const QList<PaletteModel::Row> &rows = palette->rows();
        if (!c.customPath) {
            // Ranked rows may remain in these cases, so the custom row is looked for by the start
            // of its description rather than by a row count.
            for (const PaletteModel::Row &row : rows)
                EXPECT_FALSE(row.parameter.description.startsWith(QStringLiteral("Custom")));
            EXPECT_EQ(rows.isEmpty(), c.nothingElse);
            continue;
        }
        // last() needs a non-empty list, so an empty one ends the whole test here.
        ASSERT_FALSE(rows.isEmpty());
        const PaletteModel::Row &custom = rows.last();
        EXPECT_EQ(custom.parameter.path, QString::fromUtf8(c.customPath));
        // With "ALL" the row goes to Kinevo, even when no server is known. A filter typed as
        // "millumin" gives the server's own spelling, "Millumin".
        EXPECT_EQ(custom.server.name, QString::fromUtf8(c.customServer));
        EXPECT_EQ(custom.parameter.typeTag, QStringLiteral("f"));
        EXPECT_EQ(custom.parameter.min, 0.0);
        EXPECT_EQ(custom.parameter.max, 1.0);
        EXPECT_EQ(custom.parameter.description, QStringLiteral("Custom arbitrary OSC address"));
        EXPECT_EQ(rows.size() == 1, c.nothingElse);
        // Puts the simulated servers back for the next case. Cases without a custom path have
        // already continued above, so a case that empties the server list needs a custom path to
        // get here.
        controller().setOSCQueryServers(SimulatedOSCQueryCatalog::defaultServers());
    }
}

// Candidates are numbered across the servers in scope, and a query of digits finds them by that
// number too: "7" keeps candidates 7, 17 and 70 besides the texts that hold a 7.
TEST_F(PaletteFixture, DigitsAlsoMatchTheCandidatesNumbers)
{
    const QList<PaletteModel::Row> candidates = allCandidates();
    // Candidate 70 is read by index below, so there must be at least 71. The rig's 77 are numbered
    // 0 to 76.
    ASSERT_GT(candidates.size(), 70);
    const auto palette = open(QStringLiteral("7"));
    QList<PaletteModel::Row> expected;
    QList<OSCQueryParser::SearchPair> labelled;
    for (qsizetype number = 0; number < candidates.size(); ++number) {
        const PaletteModel::Row &row = candidates.at(number);
        // Among 0 to 76, fourteen numbers hold a 7: 7, 17, 27 and so on to 67, then 70 to 76.
        // Other candidates count only if one of their texts holds the digit.
        if (QString::number(number).contains(u'7') || !textsHolding("7", row).isEmpty())
            expected.append(row);
        // The shared search knows nothing of candidate numbers, so the number is written in front
        // of the server name. The line break keeps the two apart and lets the loop below cut the
        // number off again.
        labelled.append({ QString::number(number) + u'\n' + row.server.name, row.parameter });
    }
    QStringList rankedIDs;
    // Section 1 is the server name without its number. Joined to the path with a bar, it has the
    // form of a row's id and can be compared with the shown ids.
    for (const OSCQueryParser::SearchPair &pair : OSCQueryParser::search("7", labelled))
        rankedIDs.append(pair.server.section(u'\n', 1) + u'|' + pair.parameter.path);

    // Leaves out the last row, the custom "/7", which neither expected list contains.
    const QStringList shown = idsOf(palette->rows().first(palette->rows().size() - 1));
    for (const qsizetype number : { 7, 17, 70 })
        EXPECT_TRUE(shown.contains(candidates.at(number).id())) << number;
    const QStringList expectedIDs = idsOf(expected);
    // The expected rows are in candidate order, not in rank order, so only the sets are compared
    // here. The list comparison after it checks the order and would also show a row listed twice.
    EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()),
        QSet<QString>(expectedIDs.cbegin(), expectedIDs.cend()));
    EXPECT_EQ(shown, rankedIDs) << "in the order of the shared search";
    EXPECT_EQ(palette->rows().last().parameter.path, QStringLiteral("/7"));
}

TEST_F(PaletteFixture, TheListFollowsServersFilterAndFirstTarget)
{
    // The word matches no parameter, so the custom row stands alone and its server shows which one
    // the palette falls back to.
    const auto palette = open(QStringLiteral("nowhere"));
    int recomputed = 0;
    QObject::connect(palette.get(), &PaletteModel::rowsChanged, [&] { ++recomputed; });
    ASSERT_EQ(palette->rows().size(), 1);
    EXPECT_EQ(palette->rows().first().server.name, QStringLiteral("Kinevo"));

    // This is a copy that the test goes on editing. The label edit further down starts from the
    // renamed target, so the label is all that differs in that second document.
    ConnectionDocument document = controller().document();
    document.targets.first().name = QStringLiteral("Millumin");
    controller().setDocument(document);
    EXPECT_EQ(palette->rows().first().server.name, QStringLiteral("Millumin"));

    const int before = recomputed;
    document.routes.first().label = QStringLiteral("#edited");
    controller().setDocument(document);
    EXPECT_EQ(recomputed, before) << "edits that leave the first target alone change nothing";

    // The first target is still called Millumin, but no server of that name is left, so the custom
    // row takes the one that is known.
    controller().setOSCQueryServers({ generatedServer(QStringLiteral("Solo"), 3) });
    EXPECT_EQ(palette->rows().first().server.name, QStringLiteral("Solo"));
    palette->setQuery(QString());
    EXPECT_EQ(palette->rows().size(), 3);
    palette->setServerFilter(QStringLiteral("SOLO"));
    EXPECT_EQ(palette->rows().size(), 3) << "the filter ignores case";
    palette->setServerFilter(QStringLiteral("Kinevo"));
    // An empty query adds no custom row, so a filter that names no known server leaves nothing at
    // all.
    EXPECT_TRUE(palette->rows().isEmpty());
}

TEST_F(PaletteFixture, PillsAndFooterCountEveryServer)
{
    const auto palette = open(QStringLiteral("opacity"));
    // Neither the query nor this filter may change the counts below, which are totals per server
    // and not matches.
    palette->setServerFilter(QStringLiteral("Millumin"));
    const QList<PaletteModel::ServerPill> pills = palette->serverPills();
    // One pill for all targets and one for each of the five servers; 25 + 21 + 24 + 4 + 3 gives
    // the 77 of the first.
    ASSERT_EQ(pills.size(), 6);
    EXPECT_EQ(pills.first().key, QStringLiteral("ALL"));
    EXPECT_EQ(pills.first().title, QStringLiteral("All Targets (77)"));
    EXPECT_EQ(pills.at(1).title, QStringLiteral("Kinevo (25)"));
    EXPECT_EQ(pills.at(2).key, QStringLiteral("Millumin"));
    EXPECT_EQ(palette->serverSummary(),
        QStringLiteral("Kinevo (25) · Millumin (21) · Wirloom (24) · Lidar (4) · Sonnivar (3)"));
}
