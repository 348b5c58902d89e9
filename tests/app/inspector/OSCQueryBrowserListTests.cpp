/*
 * Checks which OSCQuery parameters the browser lists and which address it marks as bound. The
 * model first filters the parameters of its servers by search text and selected server; the list
 * helper then decides how many of those rows to show. The fixture's two servers supply 300
 * parameters, enough to pass the limit for an empty search.
 */
#include "../appmodel/AppModelTestSupport.h"
#include "shell/inspector/OSCQueryBrowserList.h"

#include <gtest/gtest.h>

namespace {

OSCQueryServer server(const QString &name, int parameterCount)
{
    OSCQueryServer result;
    // The id equals the name, so the tests can select a server by its name.
    result.id = name;
    result.name = name;
    for (int i = 0; i < parameterCount; ++i) {
        OSCQueryParameter parameter;
        parameter.path = QStringLiteral("/%1/p%2").arg(name).arg(i);
        result.parameters.append(parameter);
    }
    return result;
}

class BrowserListTest : public testing::Test {
protected:
    void SetUp() override
    {
        model.controller().setOSCQueryServers(
            { server(QStringLiteral("Millumin"), 180), server(QStringLiteral("Resolume"), 120) });
    }

    // Members are built in declaration order, so the settings exist before the model and outlive
    // it.
    PrivateSettings settings;
    AppModel model { false, false };
};

TEST_F(BrowserListTest, AnEmptySearchShowsTheFirst140InServerOrder)
{
    const QList<AppModel::ParameterRow> filtered = model.filteredOSCQueryParameters();
    ASSERT_EQ(filtered.size(), 300);
    // The cap applies after filtering: all 300 rows pass the filter, yet only 140 are shown, all
    // from the first server because it has 180.
    const QList<AppModel::ParameterRow> shown = OSCQueryBrowserList::shown(filtered, QString());
    ASSERT_EQ(shown.size(), 140);
    EXPECT_EQ(shown.first().parameter.path, QStringLiteral("/Millumin/p0"));
    EXPECT_EQ(shown.last().parameter.path, QStringLiteral("/Millumin/p139"));
}

TEST_F(BrowserListTest, BlanksOnlyShowEveryEntry)
{
    // Blanks match every parameter but still count as a search text, so the cap of 140 does not
    // apply.
    model.setOSCQuerySearchText(QStringLiteral("  "));
    const QList<AppModel::ParameterRow> filtered = model.filteredOSCQueryParameters();
    EXPECT_EQ(filtered.size(), 300);
    EXPECT_EQ(OSCQueryBrowserList::shown(filtered, model.oscQuerySearchText()).size(), 300);
}

TEST_F(BrowserListTest, AFilterNamingAGoneServerListsNothing)
{
    model.setSelectedOSCQueryServer(QStringLiteral("Resolume"));
    EXPECT_EQ(model.filteredOSCQueryParameters().size(), 120);
    // Selection compares the server id exactly, so a different case matches nothing.
    model.setSelectedOSCQueryServer(QStringLiteral("resolume"));
    EXPECT_TRUE(model.filteredOSCQueryParameters().isEmpty());
    model.setSelectedOSCQueryServer(QStringLiteral("Resolume"));
    // The selection outlives its server: it is not reset to show the remaining server's 3
    // parameters.
    model.controller().setOSCQueryServers({ server(QStringLiteral("Millumin"), 3) });
    EXPECT_TRUE(model.filteredOSCQueryParameters().isEmpty());
}

TEST(BoundAddress, IsTheInspectedRoutesPrimaryAddressExactly)
{
    EXPECT_EQ(OSCQueryBrowserList::boundAddress(std::nullopt), std::nullopt);
    ConnectionRoute route;
    // The capital letters and the trailing blank must come back unchanged, since the bound address
    // is not normalised.
    route.destinations.first().address = QStringLiteral("/Layer/Opacity ");
    ConnectionDestination second;
    second.address = QStringLiteral("/second");
    route.destinations.append(second);
    EXPECT_EQ(OSCQueryBrowserList::boundAddress(route), QStringLiteral("/Layer/Opacity "));
    // A route without destinations still yields an address, the fallback one, whereas no route at
    // all yields none.
    route.destinations.clear();
    EXPECT_EQ(OSCQueryBrowserList::boundAddress(route), QStringLiteral("/setCurrentToolSize"));
}

} // namespace
