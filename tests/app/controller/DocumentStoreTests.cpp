// The document store on its own: which writes are undo steps, what a gesture leaves, and that
// what the network shows is never one and never undone.
#include "controller/DocumentStore.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Leaves isOnline at its default, so that the first markOnline on such a target is a real change.
OSCTarget target(const QString &name, quint16 port)
{
    OSCTarget target;
    target.name = name;
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    return target;
}

ConnectionDocument named(const QString &name)
{
    ConnectionDocument document;
    document.name = name;
    return document;
}

// Gives the document a different name from the slot, "One show" for "One", so a test can tell
// which of the two was matched or returned.
ConfigurationSlot slotFor(const QString &title)
{
    ConfigurationSlot slot;
    slot.title = title;
    slot.document = named(title + QStringLiteral(" show"));
    return slot;
}

// What discovery does: marks one target as found on the network.
void markOnline(ConnectionDocument &document)
{
    // Running this twice gives the same document, which lets a test repeat the update and expect
    // it to report no change.
    for (OSCTarget &target : document.targets)
        target.isOnline = true;
}

// A store whose signals are written down in order.
struct Store : testing::Test {
    DocumentStore store;
    QStringList told;

    Store()
    {
        // The log keeps the order in which signals arrive as well as their number, and tests
        // compare it whole or clear it first to look at a single call.
        QObject::connect(&store, &DocumentStore::setlistChanged, [this] { told << "setlist"; });
        QObject::connect(&store, &DocumentStore::historyChanged, [this] { told << "history"; });
        QObject::connect(&store, &DocumentStore::systemUpdateApplied,
            [this](const QUuid &slotID, const DocumentStore::DocumentMutation &) {
                // Compares the ids at the moment of the signal, so an update to a slot other than
                // the active one is logged differently.
                told << (slotID == store.activeSlotID() ? "system" : "system elsewhere");
            });
    }

    void rename(const QString &name)
    {
        // Changes the document in place through edit(), the other way to write besides
        // setDocument.
        store.edit([&](ConnectionDocument &document) { document.name = name; });
    }
    QString currentName() const { return store.document().name; }
    QStringList undoNames() const
    {
        QStringList names;
        for (const ConnectionDocument &document : store.undoStack())
            names << document.name;
        return names;
    }
};

} // namespace

TEST_F(Store, StartsWithOneUntitledSlotAndNoHistory)
{
    ASSERT_EQ(store.setlist().size(), 1);
    EXPECT_EQ(store.activeSlotID(), store.setlist().first().id);
    EXPECT_EQ(currentName(), ConnectionDocument::untitledName());
    EXPECT_EQ(store.document().targets.size(), 1);
    EXPECT_TRUE(store.undoStack().isEmpty());
    EXPECT_FALSE(store.undo());
    EXPECT_FALSE(store.redo());
}

TEST_F(Store, AnEditThatChangesSomethingIsOneStepAndOnlyThen)
{
    // The second "A" changes nothing: it logs "setlist" but no "history" and adds no step. The two
    // real changes log both, history first, which gives the five entries expected below.
    rename("A");
    rename("A");
    rename("B");
    EXPECT_EQ(undoNames(), QStringList({ ConnectionDocument::untitledName(), "A" }));
    EXPECT_EQ(store.setlist().first().title, "B") << "the slot takes the document's name";
    EXPECT_EQ(told, QStringList({ "history", "setlist", "setlist", "history", "setlist" }));

    ASSERT_TRUE(store.undo());
    EXPECT_EQ(currentName(), "A");
    ASSERT_EQ(store.redoStack().size(), 1);
    // After the undo the stack holds only the untitled document. Writing "C" pushes "A" again, so
    // the names match those from before the undo while the redo to "B" is gone.
    rename("C");
    EXPECT_TRUE(store.redoStack().isEmpty()) << "a new edit after undo drops the redo";
    EXPECT_EQ(undoNames(), QStringList({ ConnectionDocument::untitledName(), "A" }));
}

TEST_F(Store, TheHistoryKeepsTheNewestStepsOnly)
{
    // Capacity plus 5 edits push the untitled document and then "1" onwards. The five oldest
    // entries, untitled and "1" to "4", are dropped, so "5" comes first.
    for (int edit = 1; edit <= DocumentStore::undoCapacity + 5; ++edit)
        rename(QString::number(edit));
    ASSERT_EQ(store.undoStack().size(), DocumentStore::undoCapacity);
    EXPECT_EQ(store.undoStack().first().name, "5");
}

TEST_F(Store, AGestureIsOneStepAndNoneWhenItEndsWhereItBegan)
{
    rename("Before");
    const qsizetype steps = store.undoStack().size();

    // The three writes fold into one step holding the document from before the gesture, so a
    // single undo skips "x" and "xy".
    store.beginEditGesture();
    for (const char *step : { "x", "xy", "xyz" })
        rename(QString::fromUtf8(step));
    EXPECT_EQ(currentName(), "xyz") << "every write takes effect at once";
    store.endEditGesture();
    ASSERT_EQ(store.undoStack().size(), steps + 1);
    EXPECT_EQ(store.undoStack().last().name, "Before");

    ASSERT_TRUE(store.undo());
    ASSERT_EQ(store.redoStack().size(), 1);
    // The name leaves "Before" and returns to it. The end of the gesture compares with its start,
    // so the write of "away" must cost neither a step nor the redo entry made just above.
    store.beginEditGesture();
    rename("away");
    rename("Before");
    store.endEditGesture();
    EXPECT_EQ(store.undoStack().size(), steps);
    EXPECT_EQ(store.redoStack().size(), 1) << "a gesture that changed nothing keeps the redo";
}

TEST_F(Store, ASystemUpdateIsNoStepAndHoldsThroughUndoAndRedo)
{
    ConnectionDocument show = named("Show");
    show.targets = { target("Lights", 9000) };
    store.setDocument(show);
    rename("Show 2");
    // Leaves the untitled document to undo and "Show 2" to redo, both stored before the target was
    // seen online.
    ASSERT_TRUE(store.undo());
    told.clear();

    // The log has no "history" entry, because the update adds no step and keeps the redo.
    ASSERT_TRUE(store.applySystemUpdate(markOnline));
    EXPECT_EQ(told, QStringList({ "system", "setlist" })) << "copies hear of it before the change";
    EXPECT_TRUE(store.document().targets.first().isOnline);
    EXPECT_EQ(undoNames(), QStringList({ ConnectionDocument::untitledName() }));
    EXPECT_EQ(store.redoStack().size(), 1);

    // "Show 2" was stored with the target offline. The update must therefore reach stored
    // documents too, or redo would turn the target offline again.
    ASSERT_TRUE(store.redo());
    EXPECT_EQ(currentName(), "Show 2");
    EXPECT_TRUE(store.document().targets.first().isOnline) << "redo brings no stale target back";
    // Going back past "Show" to the untitled document and forward again checks the same for a
    // document that has crossed between both stacks.
    ASSERT_TRUE(store.undo());
    ASSERT_TRUE(store.undo());
    EXPECT_EQ(currentName(), ConnectionDocument::untitledName());
    ASSERT_TRUE(store.redo());
    EXPECT_TRUE(store.document().targets.first().isOnline);

    told.clear();
    EXPECT_FALSE(store.applySystemUpdate(markOnline)) << "nothing new: nothing told";
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(Store, ASystemUpdateInsideAGestureReachesTheHistoryTheGesturePutsBack)
{
    ConnectionDocument show = named("Show");
    show.targets = { target("Lights", 9000) };
    store.setDocument(show);
    // Drops the step made by setDocument, so that "Show" is the only entry the rename leaves.
    store.clearUndoHistory();
    rename("Show 2");

    store.beginEditGesture();
    // The gesture ends under the name it began with, so it adds no step and the earlier history
    // returns. The target went online in between; that alone does not make the gesture a change,
    // but the returned "Show" entry must carry it.
    rename("dragged");
    ASSERT_TRUE(store.applySystemUpdate(markOnline));
    rename("Show 2");
    store.endEditGesture();

    ASSERT_EQ(undoNames(), QStringList({ "Show" }));
    EXPECT_TRUE(store.undoStack().first().targets.first().isOnline);
    ASSERT_TRUE(store.undo());
    EXPECT_TRUE(store.document().targets.first().isOnline);
}

TEST_F(Store, SwitchingToAnotherSlotForgetsTheHistoryAndEndsTheGesture)
{
    store.setSetlist({ slotFor("One"), slotFor("Two") });
    // Replacing the setlist does not by itself pick one of the new slots, so the test names the
    // active one before editing.
    store.setActiveSlotID(store.setlist().first().id);
    rename("One edited");
    store.beginEditGesture();

    // Switching to the active slot still closes the open gesture, even though nothing else
    // changes.
    const std::optional<ConfigurationSlot> same = store.switchTo(store.activeSlotID());
    ASSERT_TRUE(same);
    EXPECT_FALSE(store.isInEditGesture());
    EXPECT_EQ(store.undoStack().size(), 1) << "the active slot again keeps its history";

    const std::optional<ConfigurationSlot> two = store.switchTo(store.setlist().at(1).id);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->title, "Two");
    EXPECT_EQ(currentName(), "Two show");
    EXPECT_TRUE(store.undoStack().isEmpty());
    // An unknown id gives an empty result and leaves the active slot alone.
    EXPECT_FALSE(store.switchTo(QUuid::createUuid()));
    EXPECT_EQ(store.activeSlotID(), two->id);
}

TEST_F(Store, ATextNamesASlotByPositionOrTitle)
{
    // The slot titled "3" also stands third, so reading "3" as a position or as a title finds the
    // same slot.
    store.setSetlist({ slotFor("Intro"), slotFor("Finale"), slotFor("3") });
    const struct {
        const char *text;
        // Holds a zero-based index, while the text counts from 1; empty means that no slot may
        // match, as for "0" and "4" with three slots.
        std::optional<qsizetype> slot;
    } cases[] = {
        { "1", 0 },
        { " 2 ", 1 },
        { "3", 2 },
        { "finale", 1 },
        { "INTRO SHOW", 0 },
        { "0", std::nullopt },
        { "4", std::nullopt },
        { "Encore", std::nullopt },
    };
    for (const auto &each : cases) {
        const std::optional<QUuid> found = store.slotMatching(QString::fromUtf8(each.text));
        if (!each.slot) {
            EXPECT_FALSE(found) << each.text;
            // Skips the lookup below, which would read an empty optional.
            continue;
        }
        ASSERT_TRUE(found) << each.text;
        EXPECT_EQ(*found, store.setlist().at(*each.slot).id) << each.text;
    }
}

TEST_F(Store, WithoutSlotsAWriteMakesTheOnlyOne)
{
    store.setSetlist({});
    EXPECT_EQ(store.documentSlot(), nullptr);
    // With no slot there is no document to change, so the update reports false and, unlike a
    // write, creates nothing.
    EXPECT_FALSE(store.applySystemUpdate(markOnline));
    store.setDocument(named("Fresh"));
    ASSERT_EQ(store.setlist().size(), 1);
    EXPECT_EQ(store.activeSlotID(), store.setlist().first().id);
    EXPECT_EQ(store.setlist().first().title, "Fresh");
}

TEST_F(Store, TheDocumentIsTheFirstSlotsWhenNoneIsActive)
{
    store.setSetlist({ slotFor("One"), slotFor("Two") });
    // With an active id that fits no slot, activeSlot() is null while documentSlot() and
    // document() fall back to the first. Callers must not treat the two slots as the same.
    store.setActiveSlotID(QUuid::createUuid());
    EXPECT_EQ(currentName(), "One show");
    EXPECT_EQ(store.activeSlot(), nullptr);
    ASSERT_NE(store.documentSlot(), nullptr);
    EXPECT_EQ(store.documentSlot()->title, "One");
}
