// Learn mode and the palette, energy-saver mode with its window geometry, and the key commands.
#include "AppModelTestSupport.h"
#include "shell/EnergySaverWindowGeometry.h"

namespace {
// A window run's model (persistence on, no services) over a document with one route.
struct WindowRunFixture : AppModelFixture {
    std::unique_ptr<AppModel> windowModel = makeModel(true);
    // The fixture's `controller()` belongs to its other model, the one without persistence. Tests
    // of a window run must use this one, or they would check a model that the commands never
    // reached.
    ConnectionController &windowController() { return windowModel->controller(); }
};

const QString perRouteMessage
    = QStringLiteral("Move a MIDI fader, gamepad, or sensor for this route…");
} // namespace

TEST_F(WindowRunFixture, LearnAndPaletteToggles)
{
    // Hides the fixture's `model` member, so every `model.` in this test means the window run's
    // model.
    AppModel &model = *windowModel;
    ConnectionController &controller = windowController();
    // Neither id belongs to a route in the document: the learn target is kept as given, without
    // looking the route up.
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();

    model.toggleLearn(a);
    model.toggleLearn(b);
    EXPECT_TRUE(controller.isLearning());
    EXPECT_EQ(controller.learnTargetRouteID(), b) << "the target moves to the second route";
    EXPECT_EQ(model.flashMessage(), perRouteMessage);
    // Toggling the route that is already the target stops learning, whereas toggling another one,
    // as above, only moves the target.
    model.toggleLearn(b);
    EXPECT_FALSE(controller.isLearning());
    EXPECT_FALSE(controller.learnTargetRouteID());
    EXPECT_EQ(model.flashMessage(), "Learn stopped");
    EXPECT_TRUE(services->paletteShown.isEmpty() && services->paletteClosed == 0)
        << "learning for a route leaves the palette alone";

    // Without a route the toggle switches learning and the palette together.
    model.toggleLearn();
    EXPECT_TRUE(controller.isLearning() && model.showOSCQueryPalette());
    EXPECT_EQ(services->paletteShown, QStringList { QString() });
    EXPECT_EQ(model.flashMessage(),
        "OSCQuery & Learn palette active (Ctrl+L): move an input and filter by words");
    model.toggleLearn(a);
    EXPECT_TRUE(controller.isLearning() && model.showOSCQueryPalette());
    EXPECT_EQ(controller.learnTargetRouteID(), a);
    // The palette was already open, so picking a route only sets the target; the count stays at 1
    // because the window is not shown again.
    EXPECT_EQ(services->paletteShown.size(), 1);

    // The global toggle inverts whatever learning is on: learning for a route stops.
    model.toggleLearn();
    EXPECT_FALSE(controller.isLearning() || model.showOSCQueryPalette());
    EXPECT_FALSE(controller.learnTargetRouteID());
    EXPECT_EQ(services->paletteClosed, 1);
    EXPECT_EQ(model.flashMessage(), "Learn mode off");

    // Same start as for the global toggle above, learning for a route, but with the palette
    // closed. The palette toggle goes by the palette, not by learning, so it opens the palette and
    // keeps the target.
    model.toggleLearn(a);
    model.flash("before");
    model.toggleOSCQueryPalette();
    EXPECT_TRUE(model.showOSCQueryPalette() && controller.isLearning());
    EXPECT_EQ(controller.learnTargetRouteID(), a);
    EXPECT_EQ(services->paletteShown.size(), 2);
    EXPECT_EQ(model.flashMessage(), "before") << "the palette toggle says nothing";
    model.toggleOSCQueryPalette();
    EXPECT_FALSE(model.showOSCQueryPalette() || controller.isLearning());
    EXPECT_EQ(services->paletteClosed, 2);
}

TEST_F(AppModelFixture, WithoutPersistenceModesChangeButNoWindowIsTouched)
{
    // Wide enough that energy-saver mode would shrink it in a window run, so zero frame changes
    // really means the window was left alone.
    services->frame = QRectF(0, 0, 1380, 820);
    model->toggleLearn();
    EXPECT_TRUE(model->showOSCQueryPalette() && controller().isLearning());
    // Closes the palette again, so both its opening and its closing are covered by the two empty
    // records below.
    model->toggleOSCQueryPalette();
    model->toggleEnergySaverMode();
    EXPECT_TRUE(controller().isEnergySaverMode());
    EXPECT_TRUE(services->paletteShown.isEmpty());
    EXPECT_EQ(services->paletteClosed, 0);
    EXPECT_EQ(services->frameChanges, 0);
    EXPECT_FALSE(model->savedEditorWindowFrame());
}

TEST(EnergySaverWindowGeometry, BarUnderTheTopEdgeAndBackToTheEditorFrame)
{
    const QRectF screen(0, 0, 1920, 1080);
    // The size equals the one used on leaving when no saved frame can be used, 1380 by 820. The
    // position differs from that of `remembered`, so a result shows which frame it came from.
    const QRectF editor(100, 120, 1380, 820);
    const QRectF remembered(50, 60, 1200, 800);
    const struct {
        const char *name;
        bool on;
        QRectF current;
        // The editor frame remembered before the change. On entering, a window wider than 740
        // overwrites it, and a narrower one only fills it when it is empty. On leaving, it is used
        // from a width of 900 up: 899 falls back to 1380 by 820 at the window's current corner.
        std::optional<QRectF> saved;
        // Both ways the top edge is moved up if the window would end less than 40 above the bottom
        // of the screen. Entering at 900 gives 1080 - 40 - 196 = 844; leaving at 700 gives 1080 -
        // 40 - 820 = 220.
        QRectF frame;
        // Leaving does not clear or change the saved frame, even when it was too narrow to use.
        std::optional<QRectF> savedAfter;
    } cases[] = {
        { "enter from the editor", true, editor, std::nullopt, QRectF(100, 120, 680, 196), editor },
        { "enter from a wide window replaces the saved frame", true, editor, remembered,
            QRectF(100, 120, 680, 196), editor },
        { "a window of 740 or less keeps the saved frame", true, QRectF(10, 20, 700, 500),
            remembered, QRectF(10, 20, 680, 196), remembered },
        { "a window of 740 or less with nothing saved is saved", true, QRectF(10, 20, 740, 500),
            std::nullopt, QRectF(10, 20, 680, 196), QRectF(10, 20, 740, 500) },
        { "near the bottom the bar stays 40 above it", true, QRectF(0, 900, 1380, 100),
            std::nullopt, QRectF(0, 1080 - 40 - 196, 680, 196), QRectF(0, 900, 1380, 100) },
        { "leave to a saved frame of 900 or more", false, QRectF(100, 120, 680, 196), remembered,
            remembered, remembered },
        { "a narrower saved frame is not used", false, QRectF(100, 120, 680, 196),
            QRectF(0, 0, 899, 700), QRectF(100, 120, 1380, 820), QRectF(0, 0, 899, 700) },
        { "leave low on the screen", false, QRectF(30, 700, 680, 196), std::nullopt,
            QRectF(30, 1080 - 40 - 820, 1380, 820), std::nullopt },
    };
    for (const auto &row : cases) {
        const EnergySaverWindowGeometry geometry
            = EnergySaverWindowGeometry::compute(row.on, row.current, screen, row.saved);
        EXPECT_EQ(geometry.frame, row.frame) << row.name;
        EXPECT_EQ(geometry.savedEditorFrame, row.savedAfter) << row.name;
        // The minimum depends on the mode alone, not on the window or the saved frame.
        EXPECT_EQ(geometry.minimumSize, row.on ? QSizeF(620, 184) : QSizeF(1020, 580)) << row.name;
    }
}

TEST_F(WindowRunFixture, EnergySaverToggleReshapesTheWindowBothWays)
{
    // The fake window's frame is both input and output: the toggle reads it, then writes the new
    // one back.
    services->frame = QRectF(100, 120, 1380, 820);
    windowModel->toggleEnergySaverMode();
    EXPECT_TRUE(windowController().isEnergySaverMode());
    EXPECT_EQ(services->frame, QRectF(100, 120, 680, 196));
    EXPECT_EQ(services->minimumSize, QSizeF(620, 184));
    EXPECT_EQ(windowModel->savedEditorWindowFrame(), QRectF(100, 120, 1380, 820));
    EXPECT_EQ(windowModel->flashMessage(),
        "Minimalist Energy-Saver Mode enabled (Alt+Tab / Ctrl+Shift+E) — routing 100% active, "
        "GPU 0%");

    windowModel->toggleEnergySaverMode();
    EXPECT_FALSE(windowController().isEnergySaverMode());
    // The window is now 680 wide, so this frame can only come from the one saved on entering; its
    // width of 1380 passes the limit of 900.
    EXPECT_EQ(services->frame, QRectF(100, 120, 1380, 820));
    EXPECT_EQ(services->minimumSize, QSizeF(1020, 580));
    EXPECT_EQ(windowModel->flashMessage(), "120 Hz display enabled (Alt+Tab / Ctrl+Shift+E)");
}

TEST_F(AppModelFixture, KeyCommands)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    show(documentWith({ kinevo }, { labelledRoute(oscSource("/a"), kinevo, "/a", "a") }));
    // The result says whether the model took the key; false leaves it to whatever has the focus,
    // such as a text field.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, bool inField = false,
                           const QString &text = {}) {
        return model->handleKeyDown(KeyDown { key, text, modifiers, inField });
    };
    // Makes one undo step by changing the label from "a" to "a!", which the last redo check reads
    // back.
    const auto edit = [&] {
        ConnectionDocument document = controller().document();
        document.routes[0].label += "!";
        controller().setDocument(document);
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

    model->showSheet(AppModel::Sheet::exportRoutes);
    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_Z, Qt::NoModifier, false, "z"));
    EXPECT_FALSE(controller().isEnergySaverMode()) << "an open sheet takes every key";
    model->closeSheet(AppModel::Sheet::exportRoutes);
    model->setShowOSCQueryPalette(true);
    EXPECT_TRUE(press(Qt::Key_F, Qt::NoModifier, false, "f")) << "the palette is not a sheet";

    EXPECT_TRUE(press(Qt::Key_Tab, Qt::AltModifier, true));
    EXPECT_TRUE(controller().isEnergySaverMode()) << "Alt+Tab works while typing";
    // A second shortcut for the same mode: it switches off what Alt+Tab switched on, also while
    // typing.
    EXPECT_TRUE(press(Qt::Key_E, ctrlShift, true, "E"));
    EXPECT_FALSE(controller().isEnergySaverMode());
    EXPECT_FALSE(press(Qt::Key_Z, Qt::NoModifier, true, "z")) << "text in a field";
    // Undo and redo in a text field belong to the field, so the model must not take them there.
    EXPECT_FALSE(press(Qt::Key_Z, ctrlShift, true));

    model->setSearchText("zzz");
    EXPECT_TRUE(press(Qt::Key_Z, Qt::NoModifier, false, "z"));
    EXPECT_TRUE(model->searchText().isEmpty());
    EXPECT_EQ(model->flashMessage(), "View reset — showing all routes (Z)");
    model->setShowInspector(false);
    EXPECT_TRUE(press(Qt::Key_Z, Qt::ShiftModifier, false, "Z"));
    EXPECT_TRUE(model->showInspector());
    EXPECT_EQ(model->flashMessage(), "Framed all — 1 routes (Shift+Z)");

    model->flash("before");
    // Ctrl+Z can arrive with the control character 0x1A as its text, so the command has to be
    // matched by key and modifiers.
    EXPECT_TRUE(press(Qt::Key_Z, Qt::ControlModifier, false, "\x1a"))
        << "undo with nothing to undo still takes the key";
    EXPECT_EQ(model->flashMessage(), "before");
    edit();
    EXPECT_TRUE(press(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(model->flashMessage(), "Change undone (Ctrl+Z)");
    // There was a single edit, so nothing is left to undo after it; the redo message likewise
    // counts the redo steps left.
    EXPECT_EQ(controller().statusMessage(), "Undone — 0 step(s) remaining (Ctrl+Z)");
    EXPECT_TRUE(press(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(model->flashMessage(), "Change redone (Ctrl+Shift+Z)");
    EXPECT_EQ(controller().statusMessage(), "Redone — 0 step(s) remaining (Ctrl+Shift+Z)");
    // Undoes once more, so that Ctrl+Shift+Z has a step to redo; Ctrl+Y used up the earlier one.
    EXPECT_TRUE(press(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Z, ctrlShift));
    EXPECT_EQ(controller().document().routes.first().label, "a!");

    // Modifiers must match exactly: Ctrl+Alt+Z is not taken as Ctrl+Z, nor is Z with Alt, Meta or
    // the keypad flag taken as plain Z.
    for (const Qt::KeyboardModifiers other :
        { Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::MetaModifier),
            Qt::KeyboardModifiers(Qt::KeypadModifier), Qt::ControlModifier | Qt::AltModifier }) {
        EXPECT_FALSE(press(Qt::Key_Z, other)) << other.toInt();
    }
    EXPECT_FALSE(press(Qt::Key_Q, Qt::NoModifier, false, "q"));
}

TEST_F(AppModelFixture, NoMessageNamesMacKeys)
{
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    show(documentWith({ kinevo }, { labelledRoute(oscSource("/a"), kinevo, "/a", "a") }));
    QStringList texts;
    // Called after each action, because the next one may overwrite both messages.
    const auto keep = [&] {
        texts << model->flashMessage().value_or(QString()) << controller().statusMessage();
    };
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        model->setLanguage(language);
        // Two rounds, so that learning is switched on in one and off in the other and both
        // messages are collected.
        for (int round = 0; round < 2; ++round) {
            model->toggleEnergySaverMode();
            keep();
            controller().handleIncomingOSCMessage(oscMessage("/eco/toggle"), true);
            keep();
            model->toggleLearn();
            keep();
        }
        ConnectionDocument document = controller().document();
        // Inverted, not set: the redo at the end of the English pass leaves the route solo, so
        // setting it to true in the French pass would change nothing and leave no step to undo.
        document.routes[0].isSolo = !document.routes[0].isSolo;
        controller().setDocument(document);
        model->handleKeyDown(KeyDown { Qt::Key_Z, {}, Qt::ControlModifier, false });
        keep();
        model->handleKeyDown(
            KeyDown { Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier, false });
        keep();
        model->zoomToFitAll();
        keep();
    }
    model->setLanguage(AppLanguage::en);
    // `std::as_const` keeps the range loop from detaching the list, which would copy it.
    for (const QString &text : std::as_const(texts)) {
        for (const QChar mac : { u'⌘', u'⌥', u'⇧', u'⇥' })
            EXPECT_FALSE(text.contains(mac)) << text.toStdString();
        EXPECT_FALSE(text.contains("ProMotion")) << text.toStdString();
    }
}
