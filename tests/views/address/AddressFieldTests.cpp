/*
 * Drives the address field with key, mouse and focus events and checks what its owner receives,
 * what the popup lists and what is drawn. The fixture starts each test with /brush/hue in the
 * field and the focus in the other line edit; focusField() then moves the focus and waits for the
 * popup. Deliveries collect in `calls`, as "commit:" for an address taken as text and "select:"
 * for a known parameter. The fixture's owner stores what it gets back into the field unless
 * ownerStoresCommits is false.
 */
#include "AddressFieldFixture.h"
#include "views/address/OSCPaletteButton.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

TEST_F(AddressFieldFixture, FocusOpensEveryAddressWithTheCurrentOneSelected)
{
    // The upper case shows that the current address is found regardless of case. /brush/hue stands
    // in the place of p2, so p11 is the eleventh row, index 10.
    field->setAddress(QStringLiteral("/BRUSH/P11"));
    focusField();
    QStringList candidates;
    for (const OSCQueryParser::SearchPair &candidate : field->completions())
        candidates.append(candidate.parameter.path);
    EXPECT_EQ(rowPaths(), candidates);
    EXPECT_EQ(rowPaths().size(), 13);
    EXPECT_EQ(rowPaths().first(), "/brush/p1") << "the target's own server first";
    EXPECT_EQ(rowPaths().last(), "/dmx/dimmer");
    EXPECT_EQ(view().selectedIndex(), 10);
    // Nine rows fit into the popup: with row 2 at the top, row 10 is the last one visible.
    EXPECT_EQ(view().scrollTop(), 2) << "scrolled just enough to show it";
    EXPECT_TRUE(fieldHasKeyboard());
}

TEST_F(AddressFieldFixture, UnknownAddressOffersOnlyTheCustomRowAndReturnCommitsIt)
{
    focusField();
    // Matches no parameter of either server, which leaves the custom row alone in the list.
    replaceText(QStringLiteral("/zzz"));
    ASSERT_EQ(completion().rows().size(), 1);
    EXPECT_TRUE(completion().rows().item(0).isCustomAddress);
    EXPECT_EQ(completion().rows().item(0).server, "CUSTOM");
    key(Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({ "commit:/zzz" }));
    EXPECT_FALSE(completion().isEditing());
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(lineEdit().text(), "/zzz");
}

TEST_F(AddressFieldFixture, ReturnOnTextWithoutSlashTakesTheTopRow)
{
    focusField();
    replaceText(QStringLiteral("dimm"));
    // The second row is the custom one, the typed text with a slash put in front. Without a typed
    // slash the text is no address yet, so Return selects the first row.
    EXPECT_EQ(rowPaths(), QStringList({ "/dmx/dimmer", "/dimm" }));
    key(Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({ "select:Lights:/dmx/dimmer" }));
    EXPECT_EQ(lineEdit().text(), "/dmx/dimmer");
}

TEST_F(AddressFieldFixture, ReturnKeepsAFullAddressTypedOverADifferentTopResult)
{
    focusField();
    // The leading slash makes this an address in its own right, so Return commits it as typed
    // although the list has a better known match on top.
    replaceText(QStringLiteral("/brush/p"));
    EXPECT_EQ(rowPaths().first(), "/brush/p1") << "ranked first, yet not what was typed";
    key(Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({ "commit:/brush/p" }));
}

TEST_F(AddressFieldFixture, DownOpensTheHiddenListAndTheArrowsWrap)
{
    field->setAddress(QStringLiteral("/brush/p1"));
    focusField();
    // Hides the popup but leaves the field in editing, so the next Down still reaches it.
    key(Qt::Key_Escape);
    ASSERT_FALSE(popupShown());
    key(Qt::Key_Down);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(rowPaths().size(), 13);
    // The Down that opens the list does not also move the selection: it stays on the current
    // address, row 0.
    EXPECT_EQ(view().selectedIndex(), 0);

    // Up from row 0 wraps to the last of 13 rows, index 12. With nine rows visible, the top one is
    // then 12 - 8 = 4.
    key(Qt::Key_Up);
    EXPECT_EQ(view().selectedIndex(), 12);
    EXPECT_EQ(view().scrollTop(), 4);
    key(Qt::Key_Down);
    EXPECT_EQ(view().selectedIndex(), 0);
    EXPECT_EQ(view().scrollTop(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(view().selectedIndex(), 1);
    // Moving through the rows delivers nothing until one is accepted.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AddressFieldFixture, TabAcceptsTheSelectedRow)
{
    focusField();
    // A part of the path is enough to bring /brush/p12 to the selected row.
    replaceText(QStringLiteral("p12"));
    key(Qt::Key_Tab);
    EXPECT_EQ(calls, QStringList({ "select:Kinevo:/brush/p12" }));
    EXPECT_FALSE(completion().isEditing());
    EXPECT_FALSE(other->hasFocus()) << "accepting does not move on to the next field";
}

TEST_F(AddressFieldFixture, EscapeFirstHidesThePopupThenRevertsAndEndsEditing)
{
    focusField();
    replaceText(QStringLiteral("/typed"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(completion().isEditing());
    EXPECT_TRUE(fieldHasKeyboard());
    EXPECT_EQ(lineEdit().text(), "/typed");

    // With the popup already hidden, Escape now drops the typed text for the owner's address,
    // gives up the focus and calls nobody.
    key(Qt::Key_Escape);
    EXPECT_FALSE(completion().isEditing());
    EXPECT_FALSE(lineEdit().hasFocus());
    EXPECT_EQ(lineEdit().text(), "/brush/hue");
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AddressFieldFixture, AnEmptiedFieldRevertsOrCommitsTheEmptyAddress)
{
    for (const bool allowEmpty : { false, true }) {
        SCOPED_TRACE(allowEmpty ? "empty allowed" : "empty not allowed");
        calls.clear();
        field->setAddress(QStringLiteral("/brush/hue"));
        field->setAllowEmpty(allowEmpty);
        focusField();
        replaceText(QString());
        // Leaving the field ends the edit. When empty is not allowed, the old address returns and
        // the owner hears nothing; when it is, the owner gets a commit with nothing after the
        // colon.
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(calls, allowEmpty ? QStringList({ "commit:" }) : QStringList());
        EXPECT_EQ(lineEdit().text(), allowEmpty ? "" : "/brush/hue");
    }
}

TEST_F(AddressFieldFixture, OwnerAddressReplacesTypedTextOnlyWhenItChanges)
{
    focusField();
    replaceText(QStringLiteral("/half"));
    // The address the field already had, so the unfinished text survives a form that merely
    // refreshes itself.
    field->setAddress(QStringLiteral("/brush/hue"));
    EXPECT_EQ(lineEdit().text(), "/half");
    // A different address does replace the text, yet the edit goes on.
    field->setAddress(QStringLiteral("/dmx/dimmer"));
    EXPECT_EQ(lineEdit().text(), "/dmx/dimmer");
    EXPECT_TRUE(completion().isEditing());
}

TEST_F(AddressFieldFixture, AnotherWindowTakingTheFocusKeepsTheEdit)
{
    focusField();
    replaceText(QStringLiteral("/layer"));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // Losing the keyboard to another window is not leaving the field: nothing is committed, and
    // the popup stays.
    EXPECT_TRUE(completion().isEditing());
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(lineEdit().text(), "/layer");

    window.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return fieldHasKeyboard(); }));
    // Continues the text where it stopped. Had the returning focus selected everything, "/2" would
    // have replaced "/layer".
    type(QStringLiteral("/2"));
    key(Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({ "commit:/layer/2" }));
}

TEST_F(AddressFieldFixture, PopupFollowsItsWindowAndHidesWithIt)
{
    focusField();
    // Comparing the distance between popup and window works wherever the window ends up after the
    // move.
    const QPoint offset = panel()->pos() - window.pos();
    window.move(window.pos() + QPoint(40, 30));
    ASSERT_TRUE(waitUntil([&] { return panel()->pos() - window.pos() == offset; }));
    window.hide();
    EXPECT_FALSE(popupShown());
}

TEST_F(AddressFieldFixture, PaletteButtonPointsTheBrowserAtTheTargetAndAsksForThePalette)
{
    model.setSelectedOSCQueryServer(QStringLiteral("ALL"));
    QTest::mouseClick(&field->paletteButton(), Qt::LeftButton);
    EXPECT_EQ(services->paletteShown, QStringList({ "" }));
    EXPECT_EQ(model.selectedOSCQueryServer(), "Kinevo");
    EXPECT_TRUE(field->paletteButton().toolTip().contains("new address (Ctrl+K)"));
}

// One gesture, one delivery: each gesture that delivers calls the owner once, whatever the
// end of editing that follows it does. The owner keeps its address, as one that stores it only
// later would: a second delivery would show.
TEST_F(AddressFieldFixture, EachGestureCallsTheOwnerOnce)
{
    ownerStoresCommits = false;
    struct Gesture {
        const char *name;
        std::function<void(AddressFieldFixture &)> perform;
        QStringList expected;
    };
    const Gesture gestures[] = {
        { "row picked with the arrows",
            [](AddressFieldFixture &f) {
                // From /brush/hue in row 1 to row 2, which is /brush/p3 because p2 gave way to
                // hue.
                f.key(Qt::Key_Down);
                f.key(Qt::Key_Return);
            },
            { "select:Kinevo:/brush/p3" } },
        { "custom row",
            [](AddressFieldFixture &f) {
                // The selection is on /brush/hue at the top, and Up wraps round to the last row,
                // the custom /hue.
                f.replaceText("hue");
                f.key(Qt::Key_Up);
                f.key(Qt::Key_Return);
            },
            { "commit:/hue" } },
        { "Return on a typed address",
            [](AddressFieldFixture &f) {
                f.replaceText("/brush/new");
                f.key(Qt::Key_Return);
            },
            { "commit:/brush/new" } },
        { "Tab", [](AddressFieldFixture &f) { f.key(Qt::Key_Tab); },
            { "select:Kinevo:/brush/hue" } },
        { "click on a row",
            [](AddressFieldFixture &f) {
                // Row 3 is /brush/p4; its centre lies at y = 3 + 3 * 24 + 12 = 87.
                QTest::mouseClick(&f.view(), Qt::LeftButton, {}, f.rowCentre(3));
            },
            { "select:Kinevo:/brush/p4" } },
        { "footer link after typing",
            [](AddressFieldFixture &f) {
                f.replaceText("/brush/x");
                // 8 pixels above the lower edge is the footer, not a row. Its link delivers the
                // typed address and asks for the palette, which is checked after the loop.
                QTest::mouseClick(&f.view(), Qt::LeftButton, {}, QPoint(20, f.view().height() - 8));
            },
            { "commit:/brush/x" } },
        { "focus lost after typing",
            [](AddressFieldFixture &f) {
                // The trailing space is dropped and the missing slash added. Losing the focus
                // commits the text itself, never the top row.
                f.replaceText("dmx/7 ");
                f.other->setFocus(Qt::MouseFocusReason);
            },
            { "commit:/dmx/7" } },
        { "focus lost unchanged",
            [](AddressFieldFixture &f) { f.other->setFocus(Qt::MouseFocusReason); }, {} },
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        calls.clear();
        field->setAddress(QStringLiteral("/brush/hue"));
        focusField();
        gesture.perform(*this);
        // A second delivery might come late through the event loop, so it gets time to arrive
        // before the calls are compared.
        runEventLoopFor(50);
        EXPECT_EQ(calls, gesture.expected);
        EXPECT_FALSE(completion().isEditing());
        EXPECT_FALSE(popupShown());
        // Leaving the field again delivers nothing more.
        other->setFocus(Qt::MouseFocusReason);
        runEventLoopFor(20);
        EXPECT_EQ(calls, gesture.expected);
    }
    EXPECT_EQ(services->paletteShown, QStringList({ "" })) << "the footer link's palette";
}

TEST_F(AddressFieldFixture, FieldDrawsItsBodyAndThePaletteButton)
{
    field->setAddress(QStringLiteral("/layer:cam iPhone/opacity"));
    field->resize(300, field->sizeHint().height());
    const QImage image = KitTest::render(*field, Theme::background());
    // Leaves the picture in the build folder, where a failed comparison can be looked at.
    ASSERT_TRUE(image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/address-field.png")));

    const FocusAwareOSCField &edit = lineEdit();
    const QRect editArea(edit.pos(), edit.size());
    // The body is white at 0.055 over the window background. It is sampled 3 pixels inside the
    // right edge, beyond the end of the text, with a tolerance of 2 for rounding.
    const QColor body = KitTest::over(Theme::background(), Qt::white, 0.055);
    EXPECT_LE(
        KitTest::distance(image.pixelColor(editArea.right() - 3, editArea.center().y()), body), 2);
    // Smoothed glyph edges mix text and body colour, so this counts pixels roughly like the text
    // instead of testing a single one.
    EXPECT_GT(KitTest::countNear(image, editArea, Theme::text(), 40), 20) << "the address";
    const QRect button(field->paletteButton().pos(), field->paletteButton().size());
    EXPECT_EQ(button.size(), QSize(20, 20));
    // Two pixels in from the left at half of the 20 pixel height: on the button's tinted ground,
    // beside the symbol.
    EXPECT_LE(KitTest::distance(image.pixelColor(button.left() + 2, button.top() + 10),
                  KitTest::over(Theme::background(), Theme::osc(), 0.14)),
        2);
    EXPECT_GT(KitTest::countNear(image, button, Theme::osc(), 60), 6) << "the symbol";

    field->setBorderless(true);
    field->setShowPaletteButton(false);
    const QImage bare = KitTest::render(*field, Theme::background());
    // Without the border the body is gone too, so the background shows through unchanged and needs
    // no tolerance.
    EXPECT_EQ(bare.pixelColor(edit.width() - 3, 2), Theme::background());
}

// A routes table rebuilds its rows when a route changes: the owner replaces the field's
// callbacks and lets the field go from inside the callback of the click that changed it.
TEST_F(AddressFieldFixture, OwnerMayRebuildItsFormFromTheCallback)
{
    field->setOnSelectParameter([this](const QString &server, const OSCQueryParameter &p) {
        calls.append("select:" + server + ':' + p.path);
        // Clears the very callback that is running, so the field has to keep it alive until it
        // returns.
        field->setOnSelectParameter({});
        field->setOnCommitAddress({});
        field->deleteLater();
    });
    focusField();
    // Becomes null when the field is deleted, whereas the fixture's plain pointer would not show
    // it.
    const QPointer<OSCAddressField> gone = field;
    QTest::mouseClick(&view(), Qt::LeftButton, {}, rowCentre(0));
    // Deletions wait for the event loop itself, which the test does not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(calls, QStringList({ "select:Kinevo:/brush/p1" }));
    // Whatever the click left queued runs now, with the field already gone, and has to cope with
    // that.
    runEventLoopFor(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
