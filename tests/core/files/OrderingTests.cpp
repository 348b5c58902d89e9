/*
 * Checks a stable sort and a localized text comparison through their results alone. The sort works
 * in place on a list with a less-than callback, and is tried with a real ordering and with random
 * answers. The comparison is run over a table of text pairs, where the sign of the result counts
 * and not its size.
 */
#include "files/LocalizedStandardCompare.h"
#include "files/StableMergeSort.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
struct Item {
    int key;
    int position;
};

TEST(StableMergeSort, SortsAndKeepsEqualElementsInOrder)
{
    QList<Item> items;
    // Multiplying by 7 scatters the keys: i = 0 to 4 gives 0, 2, 4, 1, 3, then repeats. With 37
    // items, each of the five keys occurs seven or eight times, so stability is really put to the
    // test.
    for (int i = 0; i < 37; ++i)
        items.append({ (i * 7) % 5, i });
    stableMergeSort(items, [](const Item &a, const Item &b) { return a.key < b.key; });
    for (qsizetype i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].key, items[i].key);
        if (items[i - 1].key == items[i].key) {
            EXPECT_LT(items[i - 1].position, items[i].position);
        }
    }
}

TEST(StableMergeSort, SurvivesComparatorsThatAreNoOrdering)
{
    QRandomGenerator random(42);
    for (int size : { 0, 1, 2, 3, 17, 64, 1000 }) {
        QList<int> items;
        for (int i = 0; i < size; ++i)
            items.append(i);
        stableMergeSort(items, [&](int, int) { return random.bounded(2) == 0; });
        // The random comparator leaves an arbitrary order, so sorting again must bring back 0 to
        // size - 1 if the elements survived.
        std::sort(items.begin(), items.end());
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(items[i], i) << "an element was lost or duplicated";
    }
}

TEST(LocalizedStandardCompare, OrdersLikeAFileBrowser)
{
    struct Case {
        const char *left;
        const char *right;
        int sign;
    };
    const Case cases[] = {
        { "/fader/2", "/Fader/10", -1 },
        { "/fader/10", "/fader/9", 1 },
        { "/FADER/1", "/fader/1", 0 },
        { "/fader/007", "/fader/7", 0 },
        { "/fader", "/fader/1", -1 },
        { "/a2b", "/a2c", -1 },
        { "/midi/cc10/1", "/midi/cc9/2", 1 },
        { "/x/99999999999999999999", "/x/100000000000000000000", -1 },
        { "", "", 0 },
    };
    for (const auto &c : cases) {
        const int result
            = localizedStandardCompare(QString::fromUtf8(c.left), QString::fromUtf8(c.right));
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    }
}
} // namespace
