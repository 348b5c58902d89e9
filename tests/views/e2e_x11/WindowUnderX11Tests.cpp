// The built program's main window on a real X server, driven by xdotool as a person would with
// keyboard and pointer: the energy-saver key and the window's shape, the setlist and preset keys
// on QWERTY and AZERTY, a menu item chosen with the pointer, file drops, closing the window and
// termination signals, also under a flood of messages.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "../../e2e_api/APITestSupport.h"
#include "ProgramUnderX11.h"
#include "protocols/osc/OSCCodec.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/CommitField.h"
#include "views/routes/MenuChipButton.h"
#include "views/routes/RouteLiveFaderView.h"
#include "views/routes/RouteTableRow.h"
#include "views/routes/RoutesTableCanvas.h"
#include "views/routes/RoutesTableView.h"
#include "views/window/AppMenuBar.h"
#include "views/window/CentrePane.h"
#include "views/window/ContentView.h"
#include "views/window/EditorView.h"
#include "views/window/MainWindow.h"
#include "views/window/SlidingPane.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUdpSocket>
#include <atomic>
#include <chrono>
#include <thread>

using namespace e2e;

namespace {
// The same window built in this process (offscreen, same style and fonts) tells where its parts
// lie, relative to the window's client area.
class WindowLayout {
public:
    explicit WindowLayout(const std::optional<ConnectionDocument> &document = std::nullopt)
        : m_model(ConnectionController::Options {}, false)
        , m_window(m_model)
    {
        ApplicationLook::apply(*qApp);
        if (document)
            m_model.controller().setDocument(*document);
        m_window.resize(MainWindow::initialSize);
        m_window.show();
        QCoreApplication::processEvents();
    }
    // The centre of a menu's title in the menu bar.
    QPoint menuTitle(const QString &menu)
    {
        return titleRect(menu).center() + m_window.menuBar()->pos();
    }
    // The centre of an item in a menu opened from its title: menus open under their title.
    QPoint menuItem(const QString &menu, const QString &item)
    {
        QMenu *shown = m_window.menus().menu(menu);
        const QRect title = titleRect(menu).translated(m_window.menuBar()->pos());
        const QRect entry = shown->actionGeometry(m_window.menus().action(item));
        return QPoint(title.left(), title.bottom() + 1) + entry.center();
    }
    QPoint inside(const QWidget &part) const { return part.mapTo(&m_window, part.rect().center()); }
    QPoint centrePane() { return inside(m_window.contentView().editor()->centrePane()); }
    QPoint sidebar() { return inside(*m_window.contentView().editor()->sidebar().pane()); }
    QPoint outMinField(const QUuid &routeID)
    {
        QCoreApplication::processEvents();
        auto *table = qobject_cast<RoutesTableView *>(
            m_window.contentView().editor()->centrePane().content());
        return inside(table->canvas().row(routeID)->outMinField());
    }

    // The row's controls that take a value: bounds, faders, menus and the address.
    QList<QPoint> rowControls(const QUuid &routeID)
    {
        QCoreApplication::processEvents();
        auto *table = qobject_cast<RoutesTableView *>(
            m_window.contentView().editor()->centrePane().content());
        const RouteTableRow &row = *table->canvas().row(routeID);
        QList<QPoint> points;
        for (const QWidget *control : std::initializer_list<const QWidget *> { &row.inputFader(),
                 &row.outputFader(), &row.typeMenu(), &row.curveMenu(), &row.rateMenu(),
                 &row.targetMenu(), &row.outMinField(), &row.outMaxField(), &row.addressField() })
            points.append(inside(*control));
        return points;
    }

private:
    QRect titleRect(const QString &menu)
    {
        return m_window.menuBar()->actionGeometry(m_window.menus().menu(menu)->menuAction());
    }

    EnglishInterface m_english;
    AppModel m_model;
    MainWindow m_window;
};

class WindowUnderX11 : public ProgramUnderX11 {
protected:
    void SetUp() override
    {
        ProgramUnderX11::SetUp();
        if (IsSkipped())
            return;
        if (const QString missing = ::missingProgram({ "setxkbmap" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
    }
    void TearDown() override
    {
        if (display && display->isRunning())
            display->run("setxkbmap", { "us" });
    }

    QJsonObject state() { return curl(wirloom.httpPort, "GET", "/v1/state").json(); }
    QString stateText(const char *member) { return state().value(member).toString(); }
    bool stateFlag(const char *member) { return state().value(member).toBool(); }

    static ConnectionDocument show(const QString &name)
    {
        ConnectionDocument document = showDocument(name, 0, 0, { "/in" });
        for (const char *preset : { "Dawn", "Dusk" }) {
            ConnectionSnapshot snapshot;
            snapshot.name = name + QLatin1Char(' ') + QString::fromUtf8(preset);
            document.snapshots.append(snapshot);
        }
        return document;
    }
};
} // namespace

TEST_F(WindowUnderX11, EnergySaverKeyShrinksTheWindowAndBack)
{
    ASSERT_TRUE(startOn({}));
    EXPECT_EQ(clientSize(), MainWindow::initialSize);
    keys("ctrl+shift+e");
    EXPECT_TRUE(waitUntil([&] { return stateFlag("energySaverMode"); }));
    EXPECT_TRUE(waitUntil([&] { return clientSize() == QSize(680, 196); }))
        << clientSize().width() << "x" << clientSize().height();
    keys("ctrl+shift+e");
    EXPECT_TRUE(waitUntil([&] { return !stateFlag("energySaverMode"); }));
    EXPECT_TRUE(waitUntil([&] { return clientSize() == MainWindow::initialSize; }))
        << clientSize().width() << "x" << clientSize().height();
}

// The keys follow the digit row's positions: on AZERTY, Ctrl and the key under 2 (é) switches to
// the second configuration, as Ctrl+2 does on QWERTY.
TEST_F(WindowUnderX11, SetlistAndPresetKeysOnQwertyAndAzerty)
{
    ASSERT_TRUE(startOn({ show("Alpha"), show("Beta") }));
    ASSERT_EQ(stateText("activeConfiguration"), "Beta");
    keys("ctrl+1");
    EXPECT_TRUE(waitUntil([&] { return stateText("activeConfiguration") == "Alpha"; }));
    keys("ctrl+shift+2");
    EXPECT_TRUE(waitUntil([&] { return stateText("activePreset") == "Alpha Dusk"; }));
    keys("ctrl+2");
    EXPECT_TRUE(waitUntil([&] { return stateText("activeConfiguration") == "Beta"; }));

    ASSERT_TRUE(display->run("setxkbmap", { "fr" }).has_value());
    runEventLoopFor(300);
    keys("ctrl+ampersand");
    EXPECT_TRUE(waitUntil([&] { return stateText("activeConfiguration") == "Alpha"; }));
    keys("ctrl+eacute");
    EXPECT_TRUE(waitUntil([&] { return stateText("activeConfiguration") == "Beta"; }));
    keys("ctrl+shift+eacute");
    EXPECT_TRUE(waitUntil([&] { return stateText("activePreset") == "Beta Dusk"; }));
    keys("ctrl+shift+1");
    EXPECT_TRUE(waitUntil([&] { return stateText("activePreset") == "Beta Dawn"; }));
}

// Pausing from the menu is an edit: Edit › Undo resumes routing.
TEST_F(WindowUnderX11, AMenuItemChosenWithThePointer)
{
    ASSERT_TRUE(startOn({ show("Alpha") }));
    WindowLayout layout;
    click(layout.menuTitle("routing"));
    click(layout.menuItem("routing", "routing.pause"));
    EXPECT_TRUE(waitUntil([&] { return !stateFlag("routingEnabled"); }));
    click(layout.menuTitle("edit"));
    click(layout.menuItem("edit", "edit.undo"));
    EXPECT_TRUE(waitUntil([&] { return stateFlag("routingEnabled"); }));
}

// Typing into a row's output bound while OSC drives the routes and the controller copies their
// live values into the document: the text and the focus survive the copy, and Return stores the
// number once (one undo step takes it back).
TEST_F(WindowUnderX11, TypingInARowWhileRoutesPlay)
{
    const ConnectionDocument document = showDocument("Table", 0, 0, { "/a", "/b", "/c" });
    const QUuid edited = document.routes.first().id;
    ASSERT_TRUE(startOn({ document }));
    WindowLayout layout(document);
    const QPoint field = layout.outMinField(edited);

    QUdpSocket sender;
    const auto play = [&](int messages) {
        for (int index = 0; index < messages; ++index) {
            for (const char *address : { "/a", "/b", "/c" }) {
                sender.writeDatagram(
                    OSCCodec::encode(OSCCodec::Message { QString::fromUtf8(address),
                        { OSCCodec::Value(float((index % 10) / 10.0)) } }),
                    QHostAddress::LocalHost, wirloom.routingPort);
            }
            runEventLoopFor(8);
        }
    };
    const auto outMin = [&] {
        for (const QJsonValue &route :
            curl(wirloom.httpPort, "GET", "/v1/routes").json().value("routes").toArray()) {
            if (route.toObject().value("id").toString().compare(
                    edited.toString(QUuid::WithoutBraces), Qt::CaseInsensitive)
                == 0)
                return route.toObject().value("outMin").toDouble();
        }
        return -1.0;
    };

    click(field);
    keys("ctrl+a");
    display->xdotool({ "type", "--delay", "30", "0,2" });
    // A burst at about 120 Hz, then quiet for longer than the controller's 450 ms debounce.
    play(60);
    runEventLoopFor(900);
    display->xdotool({ "type", "--delay", "30", "5" });
    play(20);
    keys("Return");
    EXPECT_TRUE(waitUntil([&] { return outMin() == 0.25; }, 3000)) << outMin();

    click(layout.menuTitle("edit"));
    click(layout.menuItem("edit", "edit.undo"));
    EXPECT_TRUE(waitUntil([&] { return outMin() == 0.0; }, 3000)) << outMin();
}

// A file dragged from another application opens when dropped on the centre pane, and not when
// dropped on the sidebar.
TEST_F(WindowUnderX11, FilesDraggedOntoTheCentrePaneOpen)
{
    ASSERT_TRUE(startOn({}));
    const QString dropped
        = wirloom.writeFile("Dropped.wirloom", show("Dropped").toJsonText().value());
    QProcess source;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(display->environment());
    source.setProcessEnvironment(environment);
    source.start(QStringLiteral(WIRLOOM_DRAG_SOURCE_PATH), { dropped });
    const std::optional<QString> found = display->xdotool(
        { "search", "--sync", "--onlyvisible", "--name", "^wirloom-drag-source$" });
    ASSERT_TRUE(found && !found->trimmed().isEmpty());
    const QString sourceWindow = found->split('\n').first().trimmed();
    display->xdotool({ "windowmove", "--sync", sourceWindow, "1380", "860" });
    WindowLayout layout;
    const auto dragTo = [&](QPoint target) {
        display->xdotool({ "mousemove", "--window", sourceWindow, "100", "60", "mousedown", "1" });
        for (int step = 1; step <= 4; ++step) {
            const QPoint along = target * step / 4;
            display->xdotool({ "mousemove", "--window", window, QString::number(along.x()),
                QString::number(along.y()) });
            runEventLoopFor(100);
        }
        display->xdotool({ "mouseup", "1" });
        runEventLoopFor(500);
    };

    dragTo(layout.sidebar());
    runEventLoopFor(500);
    EXPECT_EQ(stateText("activeConfiguration"), "Untitled");
    dragTo(layout.centrePane());
    EXPECT_TRUE(waitUntil([&] { return stateText("activeConfiguration") == "Dropped"; }));
    source.kill();
    source.waitForFinished();
}

// The window manager's close (Alt+F4 in openbox) quits a run without unsaved edits: status 0,
// every port free.
TEST_F(WindowUnderX11, ClosingTheWindowQuits)
{
    ASSERT_TRUE(startOn({ show("Alpha") }));
    keys("alt+F4");
    ASSERT_TRUE(wirloom.process().waitForFinished(20000));
    EXPECT_EQ(wirloom.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(wirloom.process().exitCode(), 0);
    EXPECT_TRUE(udpPortIsFree(wirloom.routingPort));
    EXPECT_TRUE(udpPortIsFree(wirloom.controlPort));
    EXPECT_TRUE(tcpPortIsFree(wirloom.httpPort));
}

// Closing with unsaved edits asks first; a termination signal while it asks ends the run at once,
// with status 0.
TEST_F(WindowUnderX11, TerminationNeverAsks)
{
    ASSERT_TRUE(startOn({ show("Alpha") }));
    const HTTPAnswer edit = curl(wirloom.httpPort, "POST", "/v1/routes",
        R"({"source_kind":"osc","osc_in":"/edit","address":"/x"})");
    ASSERT_EQ(edit.status, 200);
    keys("alt+F4");
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<QString> prompt
            = display->xdotool({ "search", "--onlyvisible", "--name", "^Wirloom$" });
        return prompt && !prompt->trimmed().isEmpty();
    })) << "the prompt to save";
    runEventLoopFor(300);
    EXPECT_TRUE(wirloom.isRunning());
    EXPECT_TRUE(wirloom.stop(20000)) << "SIGTERM with the prompt up: status 0";
    EXPECT_FALSE(
        QFileInfo::exists(wirloom.runtimeFolder() + "/" WIRLOOM_APPLICATION_ID ".instance"));
}

// The palette of the running program: Ctrl+K opens its own window over the main window and starts
// learning, Escape ends both, and Ctrl+K opens it again.
TEST_F(WindowUnderX11, CtrlKOpensThePaletteAndEscapeClosesIt)
{
    ASSERT_TRUE(startOn({ show("Alpha") }));
    const auto paletteWindow = [&] {
        return display->visibleWindow(QStringLiteral("OSCQuery & Learn")).value_or(QString());
    };
    for (int round = 0; round < 2; ++round) {
        keys("ctrl+k");
        ASSERT_TRUE(waitUntil([&] { return !paletteWindow().isEmpty(); })) << "round " << round;
        EXPECT_NE(paletteWindow(), window);
        EXPECT_TRUE(waitUntil([&] { return stateFlag("isLearning"); }));
        keys("Escape");
        EXPECT_TRUE(waitUntil([&] { return !stateFlag("isLearning"); }));
        EXPECT_TRUE(waitUntil([&] { return paletteWindow().isEmpty(); }));
        display->xdotool({ "windowactivate", "--sync", window });
    }
}

namespace {
// A window's frame-less rectangle on the screen, as xwininfo reports it.
QRect screenRect(const XvfbDisplay &display, const QString &window)
{
    const QString info = display.run("xwininfo", { "-id", window }).value_or(QString());
    const auto number = [&info](const char *label) {
        const QRegularExpression pattern(
            QString::fromLatin1(label) + QStringLiteral(R"(:\s+(-?\d+))"));
        return pattern.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
        number("Height"));
}

// What a window asks of the window manager, from its Motif hints: whether it may be minimised
// or maximised (functions) and whether it shows those buttons (decorations). Openbox keeps its
// own minimise button on every window whatever the hints say, and only drops maximise on dialogs.
struct MotifHints {
    bool valid = false;
    bool minimises = false;
    bool maximises = false;
};

MotifHints motifHints(const XvfbDisplay &display, const QString &window)
{
    const QString text
        = display.run("xprop", { "-id", window, "_MOTIF_WM_HINTS" }).value_or(QString());
    const QStringList fields = text.section('=', 1).split(',', Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return {};
    bool ok[3] = {};
    const uint flags = fields.at(0).trimmed().toUInt(&ok[0], 0);
    const uint functions = fields.at(1).trimmed().toUInt(&ok[1], 0);
    const uint decorations = fields.at(2).trimmed().toUInt(&ok[2], 0);
    if (!ok[0] || !ok[1] || !ok[2] || (flags & 3) != 3)
        return {};
    constexpr uint functionAll = 1, functionMinimise = 8, functionMaximise = 16;
    constexpr uint decorationAll = 1, decorationMinimise = 32, decorationMaximise = 64;
    return { true,
        (functions & (functionAll | functionMinimise))
            || (decorations & (decorationAll | decorationMinimise)),
        (functions & (functionAll | functionMaximise))
            || (decorations & (decorationAll | decorationMaximise)) };
}

// The actions the window manager offers on a window, such as "_NET_WM_ACTION_MAXIMIZE_HORZ".
QString allowedActions(const XvfbDisplay &display, const QString &window)
{
    return display.run("xprop", { "-id", window, "_NET_WM_ALLOWED_ACTIONS" }).value_or(QString());
}

void expectNoMinimiseOrMaximise(const XvfbDisplay &display, const QString &window)
{
    const MotifHints hints = motifHints(display, window);
    ASSERT_TRUE(hints.valid);
    EXPECT_FALSE(hints.minimises);
    EXPECT_FALSE(hints.maximises);
    const QString actions = allowedActions(display, window);
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE")) << actions.toStdString();
    EXPECT_FALSE(actions.contains("MAXIMIZE")) << actions.toStdString();
}
} // namespace

// The settings are a sheet of the window: centred over it, no minimise or maximise button, Escape
// closes them. The window's other sheets (here Add Route) have no such buttons either.
TEST_F(WindowUnderX11, SettingsAreASheetCentredOverTheWindow)
{
    if (const QString missing = ::missingProgram({ "xprop" }); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    ASSERT_TRUE(startOn({ show("Alpha") }));
    const auto settingsWindow = [&] {
        return display->visibleWindow(QStringLiteral("(Settings|Réglages)")).value_or(QString());
    };
    keys("ctrl+comma");
    ASSERT_TRUE(waitUntil([&] { return !settingsWindow().isEmpty(); }));
    runEventLoopFor(300);
    const QRect main = screenRect(*display, window);
    const QRect settings = screenRect(*display, settingsWindow());
    EXPECT_TRUE(main.contains(settings)) << "over the window, not off-screen";
    EXPECT_LE(std::abs(settings.center().x() - main.center().x()), 4);
    EXPECT_LE(std::abs(settings.center().y() - main.center().y()), 40);
    expectNoMinimiseOrMaximise(*display, settingsWindow());
    keys("Escape");
    EXPECT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); }));

    display->xdotool({ "windowactivate", "--sync", window });
    keys("ctrl+n");
    const auto sheetWindow
        = [&] { return display->visibleWindow(QStringLiteral("Wirloom")).value_or(QString()); };
    ASSERT_TRUE(waitUntil([&] { return !sheetWindow().isEmpty(); }));
    expectNoMinimiseOrMaximise(*display, sheetWindow());
    keys("Escape");
    EXPECT_TRUE(waitUntil([&] { return sheetWindow().isEmpty(); }));
}

// The wheel over a row's faders, menus and fields scrolls the table and edits nothing: the routes
// stay as they were and the title shows no unsaved edit.
TEST_F(WindowUnderX11, TheWheelOverARowsControlsEditsNothing)
{
    QStringList sources;
    for (int index = 0; index < 40; ++index)
        sources.append(QStringLiteral("/in%1").arg(index));
    const ConnectionDocument document = showDocument("Rows", 0, 0, sources);
    ASSERT_TRUE(startOn({ document }));
    WindowLayout layout(document);
    const auto routesText = [&] {
        return QJsonDocument(
            curl(wirloom.httpPort, "GET", "/v1/routes").json().value("routes").toArray())
            .toJson(QJsonDocument::Compact)
            .toStdString();
    };
    const auto title = [&] {
        return display->xdotool({ "getwindowname", window }).value_or(QString());
    };
    const std::string before = routesText();
    const QString unedited = title();
    ASSERT_FALSE(unedited.contains("Rows*"));
    for (const QPoint &control : layout.rowControls(document.routes.at(1).id)) {
        for (const char *button : { "5", "4" }) {
            display->xdotool({ "mousemove", "--window", window, QString::number(control.x()),
                QString::number(control.y()), "click", "--repeat", "2", "--delay", "30", button });
            runEventLoopFor(150);
        }
    }
    runEventLoopFor(500);
    EXPECT_EQ(routesText(), before);
    EXPECT_EQ(title(), unedited);
}

// A termination signal while the window routes tens of thousands of messages a second, its meters
// and table following them, ends the run with status 0 every time: the signal comes at a
// different point of the flood in each round, the last one just after it stops.
TEST_F(WindowUnderX11, TerminationDuringAFloodEndsWithStatusZero)
{
    QStringList sources;
    for (int route = 0; route < 50; ++route)
        sources.append(QStringLiteral("/flood/%1").arg(route));
    QUdpSocket sink;
    ASSERT_TRUE(sink.bind(QHostAddress::LocalHost, 0));
    const ConnectionDocument document = showDocument("Flood", 0, sink.localPort(), sources);
    QList<QByteArray> messages;
    for (int index = 0; index < 50 * 8; ++index)
        messages.append(OSCCodec::encode(
            { sources.at(index % 50), { OSCCodec::Value(float(index / 50) / 8.0f) } }));

    const int delaysMs[] = { 300, 700, 1200 };
    for (const int delayMs : delaysMs) {
        RunningWirloom run;
        const QString file = run.writeFile("Flood.wirloom", document.toJsonText().value());
        QProcessEnvironment environment = display->environment();
        environment.insert("JACK_DEFAULT_SERVER", "wirloom-x11-tests");
        ASSERT_TRUE(run.start({ file }, environment)) << "round " << delayMs;
        std::atomic_bool flooding = true;
        // About 50,000 messages a second for one second at most, in bursts of 500.
        std::thread flood([&, port = run.routingPort] {
            QUdpSocket sender;
            const auto start = std::chrono::steady_clock::now();
            for (int burst = 0; burst < 100 && flooding; ++burst) {
                for (int message = 0; message < 500; ++message)
                    sender.writeDatagram(messages.at((burst * 500 + message) % messages.size()),
                        QHostAddress::LocalHost, port);
                std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (burst + 1)));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        EXPECT_TRUE(run.stop(20000))
            << "round " << delayMs << ": " << run.standardError().right(2000).toStdString();
        flooding = false;
        flood.join();
    }
}
