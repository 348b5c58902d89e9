/*
 * Holds the single widget under test and the steps to build, find and click it. A table test loads
 * the rig, then calls openTable, which waits until the window is exposed and runs the pending
 * events; after that the row lookup and clicks reach widgets that are laid out. The view works on
 * the base fixture's model, so it has to go first.
 */
#pragma once

// The routes table and the welcome view on the offscreen platform over a view model without
// services, with fake platform effects.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "EventLoopWait.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/CommitField.h"
#include "views/kit/TextButton.h"
#include "views/routes/LabelButton.h"
#include "views/routes/MenuChipButton.h"
#include "views/routes/MultiSelectionActionBar.h"
#include "views/routes/RouteLiveActivityLEDView.h"
#include "views/routes/RouteLiveFaderView.h"
#include "views/routes/RouteLiveSourceChipView.h"
#include "views/routes/RouteTableRow.h"
#include "views/routes/RoutesTableCanvas.h"
#include "views/routes/RoutesTableView.h"
#include "views/routes/WelcomeView.h"
#include "widgets/KitTestSupport.h"

#include <QApplication>
#include <QTest>

struct RoutesViewFixture : AppModelFixture {
    std::unique_ptr<QWidget> view;

    RoutesViewFixture() { ApplicationLook::apply(*qApp); }
    ~RoutesViewFixture() override
    {
        // The base fixture is torn down after this body, so the view is destroyed here while its
        // model still exists. The flush then carries out deletions posted with deleteLater.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void settle()
    {
        // processEvents does not carry out deletions posted with deleteLater here, so they are
        // sent by hand, and a second pass handles what they post in turn.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    RoutesTableView &openTable(QSize size = { 1380, 820 })
    {
        view = std::make_unique<RoutesTableView>(*model);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        return table();
    }
    // The cast is unchecked: call this only after openTable, not while the view holds another
    // widget such as the welcome view.
    RoutesTableView &table() { return static_cast<RoutesTableView &>(*view); }
    RouteTableRow &rowOf(const QUuid &id)
    {
        RouteTableRow *row = table().canvas().row(id);
        EXPECT_NE(row, nullptr);
        return *row;
    }
    // The rig's first slot, without the confirmation's undo history.
    void loadRig()
    {
        model->loadSimulatedRig();
        ASSERT_FALSE(controller().document().routes.isEmpty());
    }
    QList<ConnectionRoute> routes() { return controller().document().routes; }
    // A click in the middle of a widget, with modifiers.
    static void click(QWidget &widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        std::optional<QPoint> at = std::nullopt)
    {
        QTest::mouseClick(&widget, Qt::LeftButton, modifiers, at.value_or(widget.rect().center()));
    }
};
