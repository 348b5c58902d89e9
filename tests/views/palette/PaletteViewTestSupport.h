#pragma once

#include "../../app/appmodel/AppModelTestSupport.h"
#include "shell/PaletteModel.h"
#include "views/kit/ApplicationLook.h"
#include "views/palette/PaletteView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>

// A window run's view model in English with the simulated rig loaded and nothing selected, in the
// application's dark look.
struct PaletteViewFixture : AppModelFixture {
    PaletteViewFixture()
    {
        ApplicationLook::apply(*qApp);
        model = makeModel(true);
        model->loadSimulatedRig();
        model->setSelectedRouteIDs({});
    }

    // The one selected route.
    ConnectionRoute selectedRoute()
    {
        const std::optional<QUuid> id = model->firstSelectedRouteID();
        EXPECT_EQ(model->selectedRouteIDs().size(), 1);
        for (const ConnectionRoute &route : controller().document().routes) {
            if (route.id == id)
                return route;
        }
        return {};
    }
};
