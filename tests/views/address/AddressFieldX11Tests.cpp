/*
 * Starts a separate host program on a virtual X display, sends it real clicks and keys, and
 * compares its reported state with what the X server says. Each test gets a fresh host process,
 * while the display is shared by the whole suite. A test acts through xdotool, then polls the
 * host's JSON replies until a condition holds, because input and window changes reach the host
 * some time after xdotool returns. When a poll runs out of time, the last state is still handed
 * back, so the expectations after it decide the result.
 */
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "XvfbDisplay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

// The field in a real window system: a window of its own (the host program) on an Xvfb display
// with openbox, driven by real pointer and keyboard input through xdotool.
namespace {
std::string json(const QJsonObject &state)
{
    return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
}

// A missing or empty array gives a rectangle of four zeros, because reading past the end of a
// QJsonArray yields an undefined value. Polling conditions can therefore run on a state that has
// no popup yet.
QRect rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return { a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt() };
}

// The host program on the display, answering "state" with one line of JSON.
class Host {
public:
    // Returns only after the xdotool search has ended, so the window ID is known by then. The
    // title goes into an anchored regular expression: "Another client" matches that whole name and
    // no longer one. If the search gives no result the ID stays empty, which the tests assert
    // against.
    Host(const XvfbDisplay &display, const QString &title, bool plain = false)
        : m_display(display)
    {
        m_process.setProcessEnvironment(display.environment());
        // The host's error output goes to the test's own, so only replies arrive on the channel
        // that state() reads.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments { title };
        if (plain)
            arguments.append(QStringLiteral("--plain"));
        m_process.start(QStringLiteral(WIRLOOM_ADDRESS_FIELD_HOST_PATH), arguments);
        m_windowID = display
                         .xdotool({ QStringLiteral("search"), QStringLiteral("--sync"),
                             QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("^%1$").arg(title) })
                         .value_or(QString());
    }
    // Asks the host to quit and gives it three seconds before killing it, so a host that hangs
    // can't hold up the rest of the suite.
    ~Host()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }

    // The X window of the host's main window, as xdotool names it.
    const QString &windowID() const { return m_windowID; }

    // One request gives one line of reply. If no line comes within five seconds the result is an
    // empty object, in which each key reads as false, zero or an empty string.
    QJsonObject state()
    {
        m_process.write("state\n");
        if (!waitUntil([this] { return m_process.canReadLine(); }, 5000))
            return {};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

    // Polls the state until `condition` holds; the last state read either way.
    QJsonObject waitFor(const std::function<bool(const QJsonObject &)> &condition)
    {
        QJsonObject last;
        waitUntil(
            [&] {
                last = state();
                return condition(last);
            },
            10000);
        // After a timeout this state doesn't meet the condition, so callers that depend on it must
        // test it again.
        return last;
    }

private:
    const XvfbDisplay &m_display;
    QProcess m_process;
    QString m_windowID;
};

class AddressFieldX11 : public testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new XvfbDisplay; }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }

    // The order matters: the display and the programs are checked first, since a machine without
    // them should skip the tests, not fail them. Only then is the host started, and a window that
    // never shows is a failure.
    void SetUp() override
    {
        if (!s_display->isRunning())
            GTEST_SKIP() << s_display->whyNotRunning().toStdString();
        if (const QString missing = missingProgram({ "xdotool", "xwininfo" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        host = std::make_unique<Host>(*s_display, QStringLiteral("Address field host"));
        ASSERT_FALSE(host->windowID().isEmpty()) << "the host's window never showed";
        xdotool({ "windowactivate", "--sync", host->windowID() });
        // The window manager's activation and Qt's own notice of it are separate events. Waiting
        // for the host to report itself active keeps the first click or key from arriving too
        // early.
        ASSERT_TRUE(
            host->waitFor([](const QJsonObject &s) { return s["active"].toBool(); })["active"]
                .toBool());
    }

    // A run without a result reads as an empty string, so a failed command shows up in the
    // expectations that follow it.
    QString xdotool(const QStringList &arguments) const
    {
        return s_display->xdotool(arguments).value_or(QString());
    }
    void clickAt(QPoint point) const
    {
        // Without --sync, which waits for ever when the pointer is there already; the server
        // handles the move before the click anyway.
        xdotool(
            { "mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1" });
    }
    // No window is named, so the keys go to whichever window has the X input focus. That makes
    // typing a test of where the keyboard really is.
    void type(const QString &text) const { xdotool({ "type", "--delay", "40", text }); }
    QString focusWindow() const { return xdotool({ "getwindowfocus" }); }
    // Where the X server has a window, as xwininfo reads it.
    QPoint serverTopLeft(const QJsonValue &windowID) const
    {
        const QString info = s_display
                                 ->run(QStringLiteral("xwininfo"),
                                     { "-id", QString::number(windowID.toInteger()) })
                                 .value_or(QString());
        // Picks the signed number after a label, so "Absolute upper-left X:  -12" gives -12.
        // Without a match the result is 0.
        const auto read = [&info](const char *label) {
            const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(label));
            return line.match(info).captured(1).toInt();
        };
        return { read("Absolute upper-left X"), read("Absolute upper-left Y") };
    }

    // Clicks into the field and waits for its popup.
    QJsonObject openPopup()
    {
        // The host reports the field in screen coordinates, so its centre can be handed to the
        // pointer as it is.
        clickAt(rectOf(host->state()["fieldRect"]).center());
        return host->waitFor([](const QJsonObject &s) { return s["popupVisible"].toBool(); });
    }

    static XvfbDisplay *s_display;
    std::unique_ptr<Host> host;
};

XvfbDisplay *AddressFieldX11::s_display = nullptr;
} // namespace

TEST_F(AddressFieldX11, ClickShowsThePopupAsItsOwnWindowWhileTheFieldKeepsTheKeyboard)
{
    // The X focus is recorded before the click, because Qt's idea of focus alone wouldn't show
    // that the popup's window had taken the keyboard.
    const QString focusBefore = focusWindow();
    QJsonObject state = openPopup();
    ASSERT_TRUE(state["popupVisible"].toBool());
    const QString popup = QString::number(state["popup"].toInteger());
    EXPECT_NE(popup, QString::number(state["window"].toInteger()));
    EXPECT_TRUE(
        s_display->run("xwininfo", { "-id", popup }).value_or(QString()).contains("IsViewable"));
    EXPECT_EQ(state["focus"].toString(), "field");
    EXPECT_TRUE(state["active"].toBool());
    EXPECT_EQ(focusWindow(), focusBefore);

    type(QStringLiteral("size"));
    state = host->waitFor([](const QJsonObject &s) { return s["text"].toString() == "size"; });
    EXPECT_EQ(state["text"].toString(), "size");
    EXPECT_TRUE(state["popupVisible"].toBool());
    EXPECT_EQ(focusWindow(), focusBefore);
}

TEST_F(AddressFieldX11, ClickOnARowAcceptsIt)
{
    openPopup();
    type(QStringLiteral("size"));
    const QJsonObject typed
        = host->waitFor([](const QJsonObject &s) { return s["text"].toString() == "size"; });
    const QString first = typed["firstRow"].toString();
    ASSERT_FALSE(first.isEmpty());
    const QRect popup = rectOf(typed["popupRect"]);
    // Aims at the middle of the first row: 3 pixels of padding above the rows plus half of a 24
    // pixel row. A popup at y 300 is clicked at y 315.
    clickAt(QPoint(popup.x() + 200, popup.y() + 3 + 12));
    const QJsonObject state
        = host->waitFor([](const QJsonObject &s) { return !s["calls"].toArray().isEmpty(); });
    // The whole list is compared, so a second call, or a commit beside the selection, would fail
    // the test.
    EXPECT_EQ(state["calls"].toArray(), QJsonArray({ "select:Kinevo:" + first }));
    EXPECT_FALSE(state["popupVisible"].toBool());
    EXPECT_EQ(state["address"].toString(), first);
}

TEST_F(AddressFieldX11, PopupSitsUnderTheFieldAndAboveItNearTheScreensBottom)
{
    // Waited for: the window manager may report a mapped window somewhere else for a moment.
    const auto under = [](const QJsonObject &s) {
        const QRect field = rectOf(s["fieldRect"]);
        // The gap is 6 pixels: a field at y 100 with a height of 28 needs the popup at y 134.
        return s["popupVisible"].toBool()
            && rectOf(s["popupRect"]).y() == field.y() + field.height() + 6;
    };
    openPopup();
    QJsonObject state = host->waitFor(under);
    EXPECT_TRUE(under(state)) << json(state);
    EXPECT_EQ(rectOf(state["popupRect"]).width(), 460);
    // The host's figures come from Qt, so they are checked against the position the X server
    // itself holds.
    EXPECT_EQ(serverTopLeft(state["popup"]), rectOf(state["popupRect"]).topLeft());

    xdotool({ "key", "Escape" });
    xdotool({ "windowmove", "--sync", host->windowID(), "300", "880" });
    // Waits until the host has learned of the move, since the popup is placed from the field's
    // position when the list opens again.
    host->waitFor([](const QJsonObject &s) { return rectOf(s["fieldRect"]).y() > 850; });
    // The field still has the keyboard: Down opens the list again.
    xdotool({ "key", "Down" });
    const auto above = [](const QJsonObject &s) {
        const QRect popup = rectOf(s["popupRect"]);
        // Here the popup's lower edge is measured: with the field at y 890, its y and height must
        // add up to 884.
        return s["popupVisible"].toBool()
            && popup.y() + popup.height() == rectOf(s["fieldRect"]).y() - 6;
    };
    state = host->waitFor(above);
    EXPECT_TRUE(above(state)) << json(state);
    // Makes sure the window stayed near the bottom; the popup's place above the field would mean
    // little elsewhere.
    EXPECT_GT(rectOf(state["fieldRect"]).y(), 850);
    EXPECT_EQ(serverTopLeft(state["popup"]), rectOf(state["popupRect"]).topLeft());
}

TEST_F(AddressFieldX11, PopupMovesWithItsWindow)
{
    const QJsonObject before = openPopup();
    const QRect field = rectOf(before["fieldRect"]);
    const QPoint offset = rectOf(before["popupRect"]).topLeft() - field.topLeft();
    xdotool({ "windowmove", "--sync", "--relative", host->windowID(), "120", "40" });
    // Both halves are needed: the field must have moved, and the popup must have caught up with
    // it. The offset alone would already hold before the move. The limits of 30 and 100 are looser
    // than the 40 and 120 asked for.
    const QJsonObject after = host->waitFor([&](const QJsonObject &s) {
        return rectOf(s["fieldRect"]).y() > field.y() + 30
            && rectOf(s["popupRect"]).topLeft() - rectOf(s["fieldRect"]).topLeft() == offset;
    });
    EXPECT_GT(rectOf(after["fieldRect"]).x(), field.x() + 100);
    EXPECT_EQ(rectOf(after["popupRect"]).topLeft() - rectOf(after["fieldRect"]).topLeft(), offset);
    const QString popup = QString::number(after["popup"].toInteger());
    EXPECT_TRUE(
        s_display->run("xwininfo", { "-id", popup })
            .value_or(QString())
            .contains(
                QStringLiteral("Absolute upper-left Y:  %1").arg(rectOf(after["popupRect"]).y())))
        << "where the window system has it";
    EXPECT_TRUE(after["popupVisible"].toBool());
}

TEST_F(AddressFieldX11, AnotherClientTakingTheFocusLeavesTheEditAsItWas)
{
    openPopup();
    type(QStringLiteral("lay"));
    host->waitFor([](const QJsonObject &s) { return s["text"].toString() == "lay"; });

    // A second process on the same display, so activating it takes the focus away from the whole
    // first program, not just from one of its widgets.
    Host other(*s_display, QStringLiteral("Another client"), true);
    ASSERT_FALSE(other.windowID().isEmpty());
    xdotool({ "windowactivate", "--sync", other.windowID() });
    QJsonObject state = host->waitFor([](const QJsonObject &s) { return !s["active"].toBool(); });
    ASSERT_FALSE(state["active"].toBool());
    // The checks below expect that nothing happened, so a delayed close or commit gets 300 ms to
    // show itself first.
    runEventLoopFor(300);
    state = host->state();
    EXPECT_TRUE(state["popupVisible"].toBool());
    EXPECT_TRUE(state["editing"].toBool());
    EXPECT_EQ(state["text"].toString(), "lay");
    EXPECT_EQ(state["address"].toString(), "");
    EXPECT_TRUE(state["calls"].toArray().isEmpty());

    xdotool({ "windowactivate", "--sync", host->windowID() });
    host->waitFor([](const QJsonObject &s) {
        return s["active"].toBool() && s["focus"].toString() == "field";
    });
    // Typing only the end of the word shows that the cursor and the text survived. Had the return
    // selected the text, "er" would have replaced "lay" instead of making "layer".
    type(QStringLiteral("er"));
    state = host->waitFor([](const QJsonObject &s) { return s["text"].toString() == "layer"; });
    EXPECT_EQ(state["text"].toString(), "layer");
    EXPECT_TRUE(state["popupVisible"].toBool());
    EXPECT_TRUE(state["calls"].toArray().isEmpty());
}
