#pragma once

#include "../appmodel/AppModelTestSupport.h"
#include "model/SensorCatalog.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"
#include "shell/PaletteModel.h"

#include <memory>

// A view model in English with the simulated stage rig loaded and nothing selected, and palettes
// built on it whose close only counts.
struct PaletteFixture : AppModelFixture {
    PaletteFixture()
    {
        model->loadSimulatedRig();
        model->setSelectedRouteIDs({});
    }

    std::unique_ptr<PaletteModel> open(const QString &query = {}, const QSet<QString> &checked = {})
    {
        return std::make_unique<PaletteModel>(*model, query, checked, [this] { ++closes; });
    }

    // A server of the test's own with `count` float parameters "/<name>/p<i>".
    static OSCQueryServer generatedServer(const QString &name, int count)
    {
        QList<OSCQueryParameter> parameters;
        for (int index = 0; index < count; ++index) {
            parameters.append({ QStringLiteral("/%1/p%2").arg(name).arg(index), QStringLiteral("f"),
                0.0, 1.0, QString(), std::nullopt });
        }
        return OSCQueryServer::make(std::nullopt, name, QStringLiteral("127.0.0.1"), 5100,
            QStringLiteral("127.0.0.1"), 5101, parameters, false, std::nullopt);
    }

    // The ids of a list of rows, in order.
    static QStringList idsOf(const QList<PaletteModel::Row> &rows)
    {
        QStringList ids;
        for (const PaletteModel::Row &row : rows)
            ids.append(row.id());
        return ids;
    }

    // Every parameter of every known server, as the palette numbers its candidates.
    QList<PaletteModel::Row> allCandidates()
    {
        QList<PaletteModel::Row> rows;
        for (const OSCQueryServer &server : controller().oscQueryServers()) {
            for (const OSCQueryParameter &parameter : server.parameters)
                rows.append({ server, parameter });
        }
        return rows;
    }

    // The one selected route, as a bind leaves the selection.
    ConnectionRoute selectedRoute()
    {
        EXPECT_EQ(model->selectedRouteIDs().size(), 1);
        const std::optional<QUuid> id = model->firstSelectedRouteID();
        EXPECT_TRUE(id.has_value());
        for (const ConnectionRoute &route : controller().document().routes) {
            if (route.id == id)
                return route;
        }
        return {};
    }

    int closes = 0;
};
