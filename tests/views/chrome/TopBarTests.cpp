/*
 * Operates the top bar as a user would, with clicks and typing, and checks the result in the
 * document, the undo history, the flash message and the bar's own widgets. Each test puts up a
 * document with show() before it builds the bar, or uses the fixture's model as it is. Widgets are
 * found by object name or by part of their tooltip, so changing either in the bar breaks the
 * lookups here. The bar is expected to follow the model at once: the checks come straight after
 * the click, with no wait between.
 */
#include "ChromeWidgetSupport.h"
#include "LocalPorts.h"
#include "views/chrome/TopBar.h"
#include "views/kit/IconButton.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QUdpSocket>

namespace {
struct TopBarFixture : WindowFixture {
    // Needs a child of exactly this object name in the bar.
    BadgeButton &routing(TopBar &bar) { return *bar.findChild<BadgeButton *>("routingSwitch"); }
    IconButton *iconWithHelp(TopBar &bar, const QString &help)
    {
        // Matches a part of the tooltip, so a tooltip may hold more than the help text, such as a
        // shortcut. The first match wins, and the result is null when there is none.
        for (IconButton *button : bar.findChildren<IconButton *>()) {
            if (button->toolTip().contains(help))
                return button;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(TopBarFixture, RoutingSwitchResumesFlashesAndUndoes)
{
    ConnectionDocument document = documentWithRoutes(1);
    // With input switched off no receiver is bound, so the switch has only the document's port,
    // 8123, to show.
    document.oscInputEnabled = false;
    document.oscInputPort = 8123;
    show(document);
    Shown<TopBar> bar(*model, { 1380, 40 });
    EXPECT_EQ(routing(*bar.view).text(), QStringLiteral(":8123")) << "no receiver: the document's";

    click(routing(*bar.view));

    EXPECT_TRUE(controller().document().oscInputEnabled);
    EXPECT_EQ(model->flashMessage(), QStringLiteral("Routing resumed"));
    EXPECT_EQ(undoDepth(), 1);
    controller().undo();
    EXPECT_FALSE(controller().document().oscInputEnabled);
}

TEST_F(TopBarFixture, RoutingSwitchShowsThePortTheReceiverIsBoundTo)
{
    // Replaces the fixture's model before the document is shown and before a bar refers to it.
    model = std::make_unique<AppModel>(servicesOnPrivatePorts(), false, services);
    QUdpSocket taken;
    // Port 0 lets the system pick a free port, and the socket holds it until the test ends. The
    // document then asks for a port that is in use, which forces the receiver onto another one.
    ASSERT_TRUE(taken.bind(QHostAddress::Any, 0));
    ConnectionDocument document = documentWithRoutes(1);
    document.oscInputPort = taken.localPort();
    show(document);
    ASSERT_TRUE(waitUntil([&] { return controller().hasRoutingOSCServer(); }));
    // Were both ports equal, the last check would also pass for a bar that shows the document's
    // port.
    ASSERT_NE(controller().routingPort(), taken.localPort());
    Shown<TopBar> bar(*model, { 1380, 40 });
    EXPECT_EQ(
        routing(*bar.view).text(), QLatin1Char(':') + QString::number(controller().routingPort()));
}

TEST_F(TopBarFixture, EachFocusRequestFocusesTheSearchField)
{
    Shown<TopBar> bar(*model, { 1380, 40 });
    // A widget has focus only in the active window, so the checks below would mean nothing without
    // this.
    bar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.view.get()));
    QLineEdit *search = bar->searchField();
    EXPECT_FALSE(search->hasFocus()) << "the value at start focuses nothing";
    // The second round catches a field that reacts only to the first request. Focus is moved to
    // the routing switch before each one, so that it has to come back.
    for (int request = 0; request < 2; ++request) {
        routing(*bar.view).setFocus();
        ASSERT_FALSE(search->hasFocus());
        model->requestSearchFocus();
        EXPECT_TRUE(search->hasFocus()) << "request " << request;
    }
    QTest::keyClicks(search, "cc7");
    EXPECT_EQ(model->searchText(), QStringLiteral("cc7"));
    // Width and clear button are checked while the field holds text; clearing it must hide the
    // button again.
    EXPECT_EQ(search->width(), 118);
    IconButton *clear = bar->findChild<IconButton *>("clearSearch");
    ASSERT_TRUE(clear->isVisible());
    click(*clear);
    EXPECT_TRUE(model->searchText().isEmpty());
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(TopBarFixture, UndoRedoAndExportFollowTheHistoryAndTheRoutes)
{
    show(ConnectionDocument {});
    Shown<TopBar> bar(*model, { 1380, 40 });
    IconButton *undo = iconWithHelp(*bar.view, "Undo last change");
    IconButton *redo = iconWithHelp(*bar.view, "Redo change");
    IconButton *exportButton = iconWithHelp(*bar.view, "Export routing sheet");
    // Order in the array: undo, redo, export.
    const auto states = [&] {
        return std::array { undo->isEnabled(), redo->isEnabled(), exportButton->isEnabled() };
    };
    EXPECT_EQ(states(), (std::array { false, false, false }));
    // The first route gives both something to undo and something to export.
    model->addQuickRoute(SourceKind::osc);
    EXPECT_EQ(states(), (std::array { true, false, true }));
    click(*undo);
    // Undoing removes the only route, so export goes off together with undo, while redo comes on.
    EXPECT_EQ(states(), (std::array { false, true, false }));
    EXPECT_EQ(model->flashMessage(), QStringLiteral("Change undone (Ctrl+Z)"));
    click(*redo);
    EXPECT_EQ(states(), (std::array { true, false, true }));
}

TEST_F(TopBarFixture, NewRouteMenuAddsAKindOrOnlyOpensTheWizard)
{
    show(ConnectionDocument {});
    Shown<TopBar> bar(*model, { 1380, 40 });
    // The actions are triggered directly, so the menu never has to pop up.
    const QList<QAction *> items = bar->findChild<QToolButton *>("newRouteMenu")->menu()->actions();
    const auto item = [&](const QString &text) {
        // Compares only the start of the text, so an entry may carry more after it. Gives null
        // when no entry matches.
        const auto found = std::find_if(items.cbegin(), items.cend(),
            [&](const QAction *action) { return action->text().startsWith(text); });
        return found == items.cend() ? nullptr : *found;
    };
    ASSERT_NE(item("OSC (/adresse)"), nullptr);
    item("OSC (/adresse)")->trigger();
    ASSERT_EQ(controller().document().routes.size(), 1);
    EXPECT_EQ(controller().document().routes.first().source.kind, SourceKind::osc);
    item("New Route Wizard")->trigger();
    EXPECT_EQ(model->sheet(), AppModel::Sheet::addRoute);
    // Still the one route from the OSC entry: the wizard entry opens the sheet and adds nothing
    // itself.
    EXPECT_EQ(controller().document().routes.size(), 1);
}
