// The palette under a real X server with a window manager, driven by keys as the operator does:
// Ctrl+K in the host window opens it as a window of its own over the host, learn mode on and the
// search focused; it stays while another program has the focus; a word, Down and Return bind and
// close it; Ctrl+K opens it again and Escape ends learn mode. The HTTP API tells what happened.
#include "APIGet.h"
#include "EventLoopWait.h"
#include "RunningWirloom.h"
#include "XvfbDisplay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <gtest/gtest.h>

namespace {
const QString paletteTitle = QStringLiteral("OSCQuery & Learn");
constexpr int waitMs = 10000;

class PaletteUnderX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (!display.isRunning())
            GTEST_SKIP() << display.whyNotRunning().toStdString();
        QProcessEnvironment onDisplay;
        onDisplay.insert(QStringLiteral("DISPLAY"), display.name());
        onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ASSERT_TRUE(host.start({}, onDisplay));
        hostWindow = waitForWindow(QStringLiteral("Wirloom Host"));
        ASSERT_FALSE(hostWindow.isEmpty());
    }
    void TearDown() override
    {
        if (otherClient.state() != QProcess::NotRunning) {
            otherClient.kill();
            otherClient.waitForFinished();
        }
    }

    QString waitForWindow(const QString &title)
    {
        std::optional<QString> found;
        waitUntil([&] { return (found = display.visibleWindow(title)).has_value(); }, waitMs);
        return found.value_or(QString());
    }
    bool paletteShown() { return display.visibleWindow(paletteTitle).has_value(); }
    void activate(const QString &window)
    {
        ASSERT_TRUE(display.xdotool({ "windowactivate", "--sync", window }));
    }
    void keys(const QStringList &names)
    {
        for (const QString &name : names)
            ASSERT_TRUE(display.xdotool({ "key", "--delay", "40", name }));
    }
    // The client area of a window in screen coordinates.
    QRect geometryOf(const QString &window)
    {
        const QString shell
            = display.xdotool({ "getwindowgeometry", "--shell", window }).value_or(QString());
        QHash<QString, int> values;
        for (const QString &line : shell.split(u'\n')) {
            const QStringList pair = line.split(u'=');
            if (pair.size() == 2)
                values.insert(pair.first(), pair.last().toInt());
        }
        return { values.value("X"), values.value("Y"), values.value("WIDTH"),
            values.value("HEIGHT") };
    }
    QJsonObject get(const QString &path) { return apiGet(host.httpPort, path).json; }
    bool isLearning() { return get(QStringLiteral("/v1/state")).value("isLearning").toBool(); }
    QStringList routeAddresses()
    {
        QStringList addresses;
        for (const QJsonValue &route : get(QStringLiteral("/v1/routes")).value("routes").toArray())
            addresses.append(route.toObject().value("address").toString());
        return addresses;
    }
    // The palette's second row for a word: the second match of the shared search, else the
    // custom row of the word as an address.
    QString secondRowFor(const QString &word)
    {
        const QJsonArray matches
            = get(QStringLiteral("/v1/oscquery?q=") + word).value("parameters").toArray();
        return matches.size() >= 2 ? matches.at(1).toObject().value("path").toString()
                                   : u'/' + word;
    }

    XvfbDisplay display;
    RunningWirloom host { QStringLiteral(WIRLOOM_PALETTE_HOST_PATH) };
    QProcess otherClient;
    QString hostWindow;
};
} // namespace

TEST_F(PaletteUnderX11, CtrlKOpensBindsReopensAndEscapeEndsLearnMode)
{
    activate(hostWindow);
    EXPECT_FALSE(isLearning());
    keys({ "ctrl+k" });
    const QString palette = waitForWindow(paletteTitle);
    ASSERT_FALSE(palette.isEmpty()) << "the palette opens as its own window";
    EXPECT_NE(palette, hostWindow);
    ASSERT_TRUE(waitUntil([&] { return isLearning(); }, waitMs));

    const QRect hostArea = geometryOf(hostWindow);
    const QRect paletteArea = geometryOf(palette);
    EXPECT_EQ(paletteArea.size(), QSize(720, 520));
    EXPECT_NEAR(paletteArea.center().x(), hostArea.center().x(), 2) << "centred on the host";
    EXPECT_NEAR(paletteArea.top() - hostArea.top(), 90, 3) << "90 below the host's top";

    // Typed straight away: the search has the focus.
    const QString word = QStringLiteral("diffuse");
    ASSERT_TRUE(display.xdotool({ "type", "--delay", "30", word }));

    otherClient.setProcessEnvironment(display.environment());
    otherClient.start(QStringLiteral(WIRLOOM_PALETTE_HOST_PATH), { "--other-client" });
    const QString other = waitForWindow(QStringLiteral("Other Client"));
    ASSERT_FALSE(other.isEmpty());
    activate(other);
    runEventLoopFor(500);
    EXPECT_TRUE(paletteShown()) << "the palette stays while another program has the focus";
    EXPECT_TRUE(isLearning());

    const QString expected = secondRowFor(word);
    const qsizetype routesBefore = routeAddresses().size();
    activate(palette);
    keys({ "Down", "Return" });
    ASSERT_TRUE(waitUntil([&] { return routeAddresses().size() == routesBefore + 1; }, waitMs));
    EXPECT_TRUE(routeAddresses().contains(expected)) << expected.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !paletteShown(); }, waitMs)) << "a bind closes it";
    EXPECT_FALSE(isLearning());

    activate(hostWindow);
    keys({ "ctrl+k" });
    const QString reopened = waitForWindow(paletteTitle);
    ASSERT_FALSE(reopened.isEmpty()) << "one Ctrl+K opens it again";
    ASSERT_TRUE(waitUntil([&] { return isLearning(); }, waitMs));
    keys({ "Escape" });
    EXPECT_TRUE(waitUntil([&] { return !isLearning(); }, waitMs));
    EXPECT_TRUE(waitUntil([&] { return !paletteShown(); }, waitMs));
}
