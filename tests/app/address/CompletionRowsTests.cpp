/*
 * These tests cover the list under an address field: which rows a text produces, how the arrow
 * keys move through them and what Return does. CompletionRows::refreshed() turns the text and a
 * search index into matches, plus a custom row when the typed address is new, and sets the
 * selected row. The arrow and Return tests skip that step and fill the matches by hand, so they
 * depend on neither search nor ranking.
 */
#include "../appmodel/AppModelTestSupport.h"
#include "shell/address/CompletionRows.h"

namespace {
using Pair = OSCQueryParser::SearchPair;

// One index for all tests, built on first use. The paths and titles overlap on purpose: "size" is
// found in two paths, and one path contains a blank and capitals.
const OSCQueryParser::SearchIndex &candidates()
{
    static const OSCQueryParser::SearchIndex index(QList<Pair> {
        { "Kinevo", { "/k/size", "f", 0.0, 100.0, "Tool size", std::nullopt } },
        { "Kinevo", { "/k/hue", "f", 0.0, 1.0, "Colour", std::nullopt } },
        { "Millumin", { "/layer:cam iPhone/opacity", "f", 0.0, 1.0, {}, std::nullopt } },
        { "Millumin", { "/layer/size", "i", 0.0, 8.0, {}, std::nullopt } },
    });
    return index;
}

// Marks the custom row with "*", so one string list checks the order of the rows and whether a new
// address is offered.
QStringList paths(const CompletionRows &rows)
{
    QStringList list;
    for (int index = 0; index < rows.size(); ++index)
        list.append(
            rows.item(index).parameter.path + (rows.item(index).isCustomAddress ? "*" : ""));
    return list;
}

// Takes the first rows of the index without a custom row. The selection stays at its initial 0,
// where the arrow test starts.
CompletionRows rowsOf(int count)
{
    CompletionRows rows;
    rows.matches = candidates().pairs().mid(0, count);
    return rows;
}
} // namespace

// The title of the custom row is interface text, which the tests expect in English.
struct CompletionRowsTest : EnglishInterface, testing::Test { };

// The flag separates focus from typing. On focus the text only selects a row and filters nothing;
// once the user types, it filters and may add a custom row. Blanks around the text are ignored in
// both the search and the new address.
TEST_F(CompletionRowsTest, Refresh)
{
    const QStringList all { "/k/size", "/k/hue", "/layer:cam iPhone/opacity", "/layer/size" };
    struct Case {
        const char *text;
        bool initial;
        QStringList expected;
        int selected;
    };
    const Case cases[] = {
        // Focus: every candidate, the current address selected whatever its case.
        { "/K/HUE", true, all, 1 },
        { "/not/known", true, all, 0 },
        // An emptied field lists everything too.
        { "  ", false, all, 0 },
        // Typing: ranked, then the typed address as a new one ("/" put in front).
        { "size", false, { "/k/size", "/layer/size", "/size*" }, 0 },
        { " cam iphone ", false, { "/layer:cam iPhone/opacity", "/cam iphone*" }, 0 },
        // A known path typed in another case offers no new address.
        { "/LAYER/Size", false, { "/layer/size" }, 0 },
        { "/zzz", false, { "/zzz*" }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + (c.initial ? "\" on focus" : "\" typed"));
        const CompletionRows rows
            = CompletionRows::refreshed(QString::fromUtf8(c.text), c.initial, candidates());
        EXPECT_EQ(paths(rows), c.expected);
        EXPECT_EQ(rows.selectedIndex, c.selected);
    }
}

// A new address has no server to describe it, so the row has to supply a type and range of its
// own.
TEST_F(CompletionRowsTest, CustomRowOffersTheTypedAddressAsAFloatInZeroToOne)
{
    const CompletionRows rows = CompletionRows::refreshed("/zzz", false, candidates());
    // Nothing matches "/zzz", so the custom row is the only one and has index 0.
    ASSERT_EQ(rows.size(), 1);
    const OSCCompletionItem custom = rows.item(0);
    EXPECT_TRUE(custom.isCustomAddress);
    EXPECT_EQ(custom.server, "CUSTOM");
    EXPECT_EQ(custom.parameter,
        (OSCQueryParameter { "/zzz", "f", 0.0, 1.0, "Use this custom OSC address", std::nullopt }));
}

// With three rows, going up from 0 gives 2, and going down from 2 gives 0 again.
TEST_F(CompletionRowsTest, ArrowsWrapAround)
{
    CompletionRows rows = rowsOf(3);
    rows.selectPrevious();
    EXPECT_EQ(rows.selectedIndex, 2);
    rows.selectNext();
    EXPECT_EQ(rows.selectedIndex, 0);
    rows.selectNext();
    EXPECT_EQ(rows.selectedIndex, 1);

    // An empty list must survive both keys, where wrapping by the row count would divide by zero.
    // The index stays 0 but is not a valid selection.
    CompletionRows none;
    none.selectNext();
    none.selectPrevious();
    EXPECT_EQ(none.selectedIndex, 0);
    EXPECT_FALSE(none.hasValidSelection());
}

// A text with a leading slash that is no known path wins over row 0, which is selected without the
// user's doing. On row 2 the user has moved, so the row wins. Row 4 lies past the last of four
// rows, 0 to 3, and falls back to the text.
TEST_F(CompletionRowsTest, ReturnTakesTheSelectionUnlessAFullAddressWasTypedOverTheTopRow)
{
    using Action = CompletionRows::ReturnAction;
    struct Case {
        const char *text;
        int selected;
        Action expected;
    };
    const Case cases[] = {
        { "/k/new", 0, Action::commitText },
        { " /K/SIZE ", 0, Action::acceptSelection },
        { "size", 0, Action::acceptSelection },
        { "/k/new", 2, Action::acceptSelection },
        { "/k/new", 4, Action::commitText },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" on row " + std::to_string(c.selected));
        CompletionRows rows = rowsOf(4);
        rows.selectedIndex = c.selected;
        EXPECT_EQ(rows.returnAction(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_EQ(CompletionRows().returnAction("size"), Action::commitText) << "no rows";
}
