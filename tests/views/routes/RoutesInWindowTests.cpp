// The table in the main window's centre pane: it replaces the welcome view when the document
// gains a route, and starts with every section expanded each time it does.
#include "../window/WindowTestSupport.h"
#include "views/kit/KitButton.h"
#include "views/routes/DestinationSectionHeader.h"
#include "views/routes/RoutesTableCanvas.h"
#include "views/routes/RoutesTableView.h"
#include "views/window/CentrePane.h"
#include "views/window/EditorView.h"

TEST_F(WindowFixture, EachNewTableStartsWithEverySectionExpanded)
{
    model->loadSimulatedRig();
    openWindow();
    settle();
    auto *table = qobject_cast<RoutesTableView *>(content().editor()->centrePane().content());
    ASSERT_NE(table, nullptr);
    const QString key = table->canvas().entries().sections.first().key;
    QTest::mouseClick(&table->canvas().header(key)->collapseButton(), Qt::LeftButton);
    ASSERT_TRUE(table->collapsedSectionKeys().contains(key));

    QSet<QUuid> all;
    for (const ConnectionRoute &route : controller().document().routes)
        all.insert(route.id);
    model->setSelectedRouteIDs(all);
    model->deleteSelectedRoutes();
    settle();
    EXPECT_EQ(content().editor()->centrePane().content()->objectName(), "WelcomeView");
    model->undo();
    settle();
    table = qobject_cast<RoutesTableView *>(content().editor()->centrePane().content());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->collapsedSectionKeys().isEmpty());
    EXPECT_TRUE(table->canvas().row(controller().document().routes.first().id));
}
