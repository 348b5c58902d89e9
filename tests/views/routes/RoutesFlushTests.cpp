// A table over a controller with its services: routes play, the controller copies their live
// values into the document 450 ms after a burst, and an output field being typed in keeps its
// row, its text and its focus through that copy.
#include "RoutesViewTestSupport.h"

namespace {
struct FlushFixture : RoutesViewFixture {
    FlushFixture()
    {
        model = std::make_unique<AppModel>(servicesOnPrivatePorts(), false, services);
        loadRig();
        openTable();
        view->activateWindow();
    }
};
} // namespace

TEST_F(FlushFixture, FlushKeepsTheFieldBeingTypedIn)
{
    const QList<ConnectionRoute> visible = model->visibleRoutes();
    const QUuid edited = visible.at(0).id, playing = visible.at(1).id;
    RouteTableRow *row = &rowOf(edited);
    CommitField *field = &row->outMinField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "0,25");
    ASSERT_TRUE(field->hasFocus());

    SignalCounter flushes(&controller(), &ConnectionController::liveValuesFlushed);
    for (int step = 0; step <= 10; ++step)
        controller().scrubRoute(playing, step / 10.0);
    controller().scrubRoute(edited, 0.5);
    ASSERT_TRUE(waitUntil([&] { return flushes.count > 0; }, 3000));
    settle();

    EXPECT_EQ(&rowOf(edited), row);
    EXPECT_EQ(&row->outMinField(), field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "0,25");

    const qsizetype depth = undoDepth();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(undoDepth(), depth + 1);
    const auto route = std::find_if(controller().document().routes.cbegin(),
        controller().document().routes.cend(),
        [&](const ConnectionRoute &candidate) { return candidate.id == edited; });
    ASSERT_NE(route, controller().document().routes.cend());
    EXPECT_EQ(route->primaryDestination().outMin, 0.25);
    // Leaving the field afterwards commits nothing more.
    row->checkbox().setFocus();
    settle();
    EXPECT_EQ(undoDepth(), depth + 1);
}
