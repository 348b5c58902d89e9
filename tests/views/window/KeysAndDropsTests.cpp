// The key monitor and the centre pane's drops, through real key and drag events.
#include "WindowTestSupport.h"
#include "files/ConnectionDocumentFile.h"
#include "views/kit/Theme.h"
#include "views/window/CentrePane.h"
#include "views/window/EditorView.h"
#include "views/window/KeyMonitor.h"
#include "views/window/SheetPresenter.h"
#include "views/window/SlidingPane.h"
#include "widgets/KitTestSupport.h"

#include <QLineEdit>
#include <QMimeData>

namespace {
// Sends key and drag events to the offscreen main window and checks what they change in the
// controller, the model or a text field. The key tests start from two setlist slots with two
// presets each, loaded before the window opens. The drop tests write shows to a temporary folder
// and hand the centre pane drag events built here. Events are delivered before the sending call
// returns, so most results are read at once; settle() stands where work is left to the event loop.
struct KeysFixture : WindowFixture {
    KeysFixture()
    {
        QList<ConfigurationSlot> setlist;
        for (const char *title : { "Intro", "Finale" }) {
            ConfigurationSlot slot;
            slot.title = QString::fromUtf8(title);
            // The document takes the slot's title as its name, so a test can tell the active slot
            // from the name of the current document.
            slot.document = documentWithRoutes(1, slot.title);
            for (const char *name : { "Dawn", "Dusk" }) {
                ConnectionSnapshot preset;
                preset.name = QString::fromUtf8(name);
                slot.document.snapshots.append(preset);
            }
            setlist.append(slot);
        }
        controller().setSetlist(setlist);
        // Comes after the setlist, since the ID is that of one of its slots. Starting on the first
        // slot makes Ctrl+2 a visible change.
        controller().setActiveSlotID(setlist.first().id);
        openWindow();
    }
    // Sends the press and release to `target` itself, whichever widget has the focus.
    void key(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
    }
    // The centre pane owns the field, so the reference is good only until the editor's content is
    // replaced, as energy-saver mode does.
    QLineEdit &fieldInTheWindow()
    {
        auto *field = new QLineEdit(&content().editor()->centrePane());
        field->show();
        field->setFocus();
        // Qt gives the focus only within the active window. Activation may take a few turns of the
        // event loop, hence the wait below.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(waitUntil([field] { return field->hasFocus(); }));
        return *field;
    }
};

struct DigitCase {
    int key;
    quint32 scanCode;
    // Whether the scan code may be read as an X keycode. If not, only the key itself counts.
    bool xKeycodes;
    // The digit of the position, or nothing when the key is not one of the digits 1 to 9.
    std::optional<int> digit;
};
} // namespace

// AZERTY types é on the 2 key and & on the 1 key: the key's position decides, not its text.
TEST(KeyMonitor, DigitsByKeyPosition)
{
    // With X keycodes the digit is the scan code less 9: 11 gives 2 even for é, and 18 gives 9.
    // Code 19, the 0 key, gives none, and neither does 38, although its key reads 2. A scan code
    // of 0 says nothing about the position, so there the key decides.
    const DigitCase cases[] = {
        { Qt::Key_2, 11, true, 2 },
        { Qt::Key_Eacute, 11, true, 2 },
        { Qt::Key_Ampersand, 10, true, 1 },
        { Qt::Key_Exclam, 10, true, 1 },
        { Qt::Key_ParenLeft, 18, true, 9 },
        { Qt::Key_0, 19, true, std::nullopt },
        { Qt::Key_2, 38, true, std::nullopt },
        { Qt::Key_2, 0, true, 2 },
        { Qt::Key_7, 0, false, 7 },
        { Qt::Key_Eacute, 11, false, std::nullopt },
    };
    for (const DigitCase &testCase : cases) {
        SCOPED_TRACE(testCase.scanCode);
        EXPECT_EQ(KeyMonitor::digitPosition(testCase.key, testCase.scanCode, testCase.xKeycodes),
            testCase.digit);
    }
}

TEST_F(KeysFixture, SetlistAndPresetKeysWithMenusClosed)
{
    // Each step starts from the state the one before left: the preset keys act on Finale's
    // presets, and Dawn is chosen after Dusk so that it is a real change.
    key(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(controller().document().name, "Finale");
    key(window.get(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(controller().document().activeSnapshot()->name, "Dusk");
    key(window.get(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(controller().document().activeSnapshot()->name, "Dawn");
    key(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(controller().document().name, "Intro");
}

// "z" resets the view from the window, but is text in a field, where the energy-saver keys
// still work and Ctrl+Z undoes the typing, not the document.
TEST_F(KeysFixture, SingleKeysAndFields)
{
    model->setSearchText("abc");
    model->setSidebarFilter(SidebarFilter::oscOnly());
    key(window.get(), Qt::Key_Z);
    EXPECT_TRUE(model->searchText().isEmpty());
    EXPECT_EQ(model->sidebarFilter(), SidebarFilter::all());

    model->addQuickRoute(SourceKind::midiCC);
    // Read after the quick route was added, so there is a document step to lose: if Ctrl+Z in the
    // field reached the document, the depth would drop by one.
    const qsizetype depth = undoDepth();
    model->setSearchText("abc");
    QLineEdit &field = fieldInTheWindow();
    QTest::keyClicks(&field, "zf");
    EXPECT_EQ(field.text(), "zf");
    // Had the typed z also acted as the window's key, the search text would be empty now.
    EXPECT_EQ(model->searchText(), "abc");
    key(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), "zf") << "select all selects the field's text";
    key(&field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "") << "the field's own undo";
    EXPECT_EQ(undoDepth(), depth);

    key(&field, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_TRUE(controller().isEnergySaverMode());
    settle();
    // This key goes to the window because the field went with the editor when the stage replaced
    // it.
    key(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(controller().isEnergySaverMode());
}

TEST_F(KeysFixture, UndoAndRedoKeysWithoutAField)
{
    model->addQuickRoute(SourceKind::midiCC);
    key(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The quick route was the only step to undo; loading the setlist in the fixture left none.
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_EQ(model->flashMessage(), "Change undone (Ctrl+Z)");
    key(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(model->flashMessage(), "Change redone (Ctrl+Shift+Z)");
}

TEST_F(KeysFixture, NoKeyActsWhileASheetIsOpen)
{
    model->showSheet(AppModel::Sheet::exportRoutes);
    QDialog *sheet = content().sheets()->presentedSheet();
    ASSERT_TRUE(sheet);
    // Gives Z something to reset, so that a key getting through would show.
    model->setSearchText("abc");
    // The keys go to the sheet and then straight to the window behind it, so neither way in is
    // left out.
    for (QWidget *target :
        { static_cast<QWidget *>(sheet), static_cast<QWidget *>(window.get()) }) {
        key(target, Qt::Key_Z);
        key(target, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        key(target, Qt::Key_Tab, Qt::AltModifier);
        key(target, Qt::Key_2, Qt::ControlModifier);
        key(target, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(model->searchText(), "abc");
    EXPECT_FALSE(controller().isEnergySaverMode());
    EXPECT_EQ(controller().document().name, "Intro");
    EXPECT_EQ(model->sheet(), AppModel::Sheet::exportRoutes);
}

namespace {
struct DropFixture : WindowFixture {
    // Removed with its files when the fixture is destroyed.
    QTemporaryDir folder;

    DropFixture() { openWindow(); }
    // Every show is named "Show" whatever its file is called; the number of routes tells them
    // apart.
    QUrl writeShow(const QString &file, int routes)
    {
        ConnectionDocument show = documentWithRoutes(routes, "Show");
        const QString path = folder.filePath(file);
        // save() returns something that is true on failure, so false means the file was written.
        EXPECT_FALSE(ConnectionDocumentFile::save(show, path));
        return QUrl::fromLocalFile(path);
    }
    // The drag's arrival on `target`: whether it was accepted.
    static bool enter(QWidget &target, const QMimeData &mime)
    {
        QDragEnterEvent event(
            QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    // Sends only the drop. A test that wants the whole course of a drag calls enter() first, with
    // the same data.
    static void drop(QWidget &target, const QMimeData &mime)
    {
        QDropEvent event(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }
};
} // namespace

// Two shows of the same name dropped together: each is a plain open, so the second replaces
// the first in the one slot (as a new slot it would have switched to the first's slot).
TEST_F(DropFixture, FilesDroppedOnTheCentrePaneOpenInTheirOrder)
{
    CentrePane &centre = content().editor()->centrePane();
    QMimeData files;
    // The web address does not keep the drag from being accepted, and it opens nothing: the last
    // message is about the second file.
    files.setUrls({ writeShow("a.wirloom", 1), writeShow("b.wirloom", 2),
        QUrl("https://example.org/c.wirloom") });
    ASSERT_TRUE(enter(centre, files));
    EXPECT_TRUE(centre.isDropTargeted());
    const QImage image = KitTest::render(centre, Theme::background());
    // The strip holds 600 pixels, but a dashed line covers only part of it, so 50 near the accent
    // are enough.
    EXPECT_GT(KitTest::countNear(image, QRect(12, 40, 3, 200), Theme::accent(), 40), 50)
        << "the dashed outline 12 inside the pane";

    drop(centre, files);
    EXPECT_FALSE(centre.isDropTargeted());
    settle();
    EXPECT_EQ(controller().setlist().size(), 1);
    // The first file has one route and the second two, so two routes mean that the second was
    // opened last.
    EXPECT_EQ(controller().document().routes.size(), 2);
    EXPECT_EQ(model->flashMessage(), "Loaded: Show (2 routes, 0 presets)");
}

TEST_F(DropFixture, TextAndOtherPanesRefuseDrops)
{
    CentrePane &centre = content().editor()->centrePane();
    QMimeData text;
    text.setText(QStringLiteral("/fader/1"));
    EXPECT_FALSE(enter(centre, text));
    QMimeData web;
    // A file name with the right ending is not enough: a drag with no local file among its
    // addresses is refused.
    web.setUrls({ QUrl("https://example.org/show.wirloom") });
    EXPECT_FALSE(enter(centre, web));
    EXPECT_FALSE(centre.isDropTargeted());

    // Qt gives a drag to the innermost widget that accepts drops: none does above the sidebar.
    for (QWidget *widget = content().editor()->sidebar().pane(); widget;
         widget = widget->parentWidget())
        EXPECT_FALSE(widget->acceptDrops()) << widget->metaObject()->className();
}
