// The built window on an X server of the test's own while a stage server comes and goes on the
// network: the target the probe adds is not an edit of the show, so the window title keeps no
// modified mark and Ctrl+Z has nothing of it to undo; an edit made afterwards is undone alone.
#include "../app/oscquery/StageOSCQueryServer.h"
#include "../e2e_api/APITestSupport.h"
#include "XvfbDisplay.h"

#include <QJsonArray>

using namespace e2e;

namespace {

class DiscoveryUnderX11 : public testing::Test {
protected:
    // The display is made last, once avahi and curl are known to be there, so a machine without
    // them skips before an X server is started.
    void SetUp() override
    {
        if (const auto reason = avahiMissing())
            GTEST_SKIP() << *reason;
        if (const QString missing = ::missingProgram({ "curl" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        display = std::make_unique<XvfbDisplay>();
        if (!display->isRunning())
            GTEST_SKIP() << display->whyNotRunning().toStdString();
    }

    // Starts the application on the private display and finds its window. False means that it did
    // not start, showed no matching title within 20 s or could not be activated.
    bool start()
    {
        const ConnectionDocument show
            = showDocument(QStringLiteral("Discovered show"), freeUdpPort(), freeUdpPort(), {});
        if (!startOn(wirloom, { show }, display->environment()))
            return false;
        std::optional<QString> shown;
        // The lambda stores its last answer in `shown`, so the window id is at hand as soon as the
        // wait succeeds.
        if (!waitUntil([&] { return (shown = display->visibleWindow("Wirloom — .*")).has_value(); },
                20000))
            return false;
        window = *shown;
        return display->xdotool({ "windowactivate", "--sync", window }).has_value();
    }
    QString title() const
    {
        return display->xdotool({ "getwindowname", window }).value_or(QStringLiteral("?"));
    }
    // A missing field reads as -1, which cannot be mistaken for a real count such as 0 routes.
    int state(const char *field) const
    {
        return curl(wirloom.httpPort, "GET", "/v1/state").json().value(field).toInt(-1);
    }
    bool listsServer(const QString &name) const
    {
        const QJsonObject answer = curl(wirloom.httpPort, "GET", "/v1/oscquery").json();
        for (const QJsonValue &server : answer.value("servers").toArray()) {
            if (server.toObject().value("name").toString() == name)
                return true;
        }
        return false;
    }
    // The window is activated again first, as the key goes to whichever window has the focus. The
    // fixed 500 ms is there because a Ctrl+Z with nothing to undo gives no sign that could be
    // waited for.
    void undoKey()
    {
        display->xdotool({ "windowactivate", "--sync", window });
        display->xdotool({ "key", "ctrl+z" });
        runEventLoopFor(500);
    }

    std::unique_ptr<XvfbDisplay> display;
    RunningWirloom wirloom;
    QString window;
};

TEST_F(DiscoveryUnderX11, ServerAnnouncedAndWithdrawnLeavesNoModifiedMarkAndNoUndoStep)
{
    // The process id keeps this server apart from those of other runs announced at the same time.
    const QString token = QStringLiteral("x11-%1").arg(QCoreApplication::applicationPid());
    const QString name = QStringLiteral("Stage ") + token;
    StageOSCQueryServer stage(name);
    ASSERT_TRUE(stage.listen());
    ASSERT_TRUE(start()) << "the window did not show";
    const QString clean = title();
    ASSERT_TRUE(clean.startsWith(QStringLiteral("Wirloom — Discovered show")))
        << clean.toStdString();
    ASSERT_FALSE(clean.contains(QLatin1Char('*'))) << clean.toStdString();
    const int targetsBefore = state("targetCount");

    // The service is announced under another name than the one the server gives itself. Finding it
    // listed as `name` therefore shows that the probe has read the server's own answer, not just
    // the announcement.
    Announcement announcement(QStringLiteral("Wirloom x11 ") + token, stage.httpPort());
    ASSERT_TRUE(announcement.waitUntilEstablished()) << "avahi-publish did not announce";
    ASSERT_TRUE(waitUntil([&] { return listsServer(name); }, 10000))
        << "the announced server was not probed";
    // Kept as the new baseline: the target stays after the server has left, so both later
    // comparisons use this count.
    const int found = state("targetCount");
    EXPECT_EQ(found, targetsBefore + 1) << "the probe adds a target for the server";
    announcement.withdraw();
    ASSERT_TRUE(waitUntil([&] { return !listsServer(name); }, 10000));
    // A modified mark that came late would still show up within this pause, before the title is
    // compared.
    runEventLoopFor(300);
    EXPECT_EQ(title(), clean) << "no modified mark";

    // Were the added target an undo step, this would take it away and the count would fall back to
    // targetsBefore.
    undoKey();
    EXPECT_EQ(state("targetCount"), found) << "Ctrl+Z found nothing to undo";
    EXPECT_EQ(title(), clean);

    // An edit through the API marks the window; Ctrl+Z takes it back and only it.
    const HTTPAnswer created = curl(wirloom.httpPort, "POST", "/v1/routes",
        QJsonDocument(QJsonObject { { "address", "/layer/opacity" }, { "source_kind", "osc" },
                          { "osc_in", "/x11/fader" }, { "target", name } })
            .toJson(QJsonDocument::Compact));
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    // The document began without routes, so this one is the edit that Ctrl+Z has to take back.
    ASSERT_EQ(state("routeCount"), 1);
    EXPECT_TRUE(waitUntil([&] { return title().contains(QLatin1Char('*')); }, 5000))
        << title().toStdString();

    // The route count must go from 1 to 0 while the target count stays at `found`. An undo step
    // that had swallowed the discovery as well would lower both.
    undoKey();
    EXPECT_TRUE(waitUntil([&] { return state("routeCount") == 0; }, 5000)) << "Ctrl+Z undid";
    EXPECT_EQ(state("targetCount"), found) << "the found target stays";
    // The title must match the first one exactly, so the mark is gone once the edit is undone.
    EXPECT_TRUE(waitUntil([&] { return title() == clean; }, 5000)) << title().toStdString();
}

} // namespace
