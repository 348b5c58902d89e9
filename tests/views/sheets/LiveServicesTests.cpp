/*
 * Applies port settings and adds a target while real servers are running, then verifies the
 * outcome with UDP datagrams, TCP connections and HTTP requests. `LiveSheetFixture` replaces the
 * base fixture's model and supplies helpers that send numbered messages and count them in the
 * exchange log. Server changes and probe answers arrive through the event loop, so the tests wait
 * for a condition with a time limit before reading such results. The last test needs no live
 * server and uses the plain `SheetFixture`.
 */
#include "APIGet.h"
#include "LocalPorts.h"
#include "SheetFixture.h"
#include "protocols/osc/OSCCodec.h"
#include "views/sheets/PreferencesView.h"

#include <QCheckBox>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// The sheets against a controller whose servers run, on ports the system picks: the add-target
// probe and the preferences' ports, checked through real sockets.
struct LiveSheetFixture : SheetFixture {
    // Built on the model, so it has to be destroyed before the base fixture releases that model.
    std::unique_ptr<PreferencesView> preferences;

    LiveSheetFixture()
    {
        // The presenter was built on the old model and must go before that model is replaced; it
        // is then rebuilt on the new one over the same host window.
        presenter.reset();
        model = std::make_unique<AppModel>(servicesOnPrivatePorts(), false, services);
        presenter = std::make_unique<SheetPresenter>(*model, host);
    }
    ~LiveSheetFixture() override { preferences.reset(); }

    // Each call replaces the previous view, so a returned reference is valid only until the next
    // call or the end of the fixture.
    PreferencesView &openPreferences()
    {
        preferences = std::make_unique<PreferencesView>(*model);
        preferences->show();
        return *preferences;
    }
    // `count` datagrams to distinct addresses under `prefix`, so the log keeps each one.
    static void send(quint16 port, const QString &prefix, int count, int first = 0)
    {
        QUdpSocket socket;
        // `first` shifts the numbering so that a second batch does not repeat addresses: a count
        // of 40 from 40 sends suffixes 40 to 79.
        for (int index = first; index < first + count; ++index) {
            socket.writeDatagram(OSCCodec::encode(OSCCodec::Message {
                                     prefix + QStringLiteral("/%1").arg(index), {} }),
                QHostAddress::LocalHost, port);
        }
    }
    int logged(const QString &prefix) const
    {
        int count = 0;
        // The added slash keeps a longer name such as "/duringX" from being counted under
        // "/during".
        for (const ConnectionExchange &exchange : model->controller().exchanges())
            count += exchange.addressOrControl.startsWith(prefix + u'/');
        return count;
    }
    // Returns true for any connection not established within two seconds, so a timeout counts as a
    // refusal too.
    static bool refuses(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return !socket.waitForConnected(2000);
    }
};

TEST_F(LiveSheetFixture, AddTargetProbesTheApplicationsOwnOSCQueryServer)
{
    ASSERT_TRUE(controller().hasHTTPServer());
    // Clearing the targets makes the one added below the only one, so `first()` surely refers to
    // it.
    ConnectionDocument withoutTargets = controller().document();
    withoutTargets.targets.clear();
    show(withoutTargets);
    const quint16 http = controller().httpPort();
    QWidget *sheet = open(AppModel::Sheet::addTarget, "AddTargetSheet");
    ASSERT_TRUE(sheet);
    // The application describes itself with its control port, which the target then matches.
    replaceText(child(sheet, "port"), QString::number(controller().controlOSCPort()));
    replaceText(child(sheet, "oscQueryPort"), QString::number(http));
    press(child(sheet, "oscQueryPort"), Qt::Key_Return);
    EXPECT_NE(model->sheet(), AppModel::Sheet::addTarget)
        << "closed at once, before the probe answers";
    // The probe answers some time after the sheet has closed, so nothing it writes can be checked
    // before this wait.
    ASSERT_TRUE(waitUntil([&] { return !controller().oscQueryServers().isEmpty(); }, 10000));
    const ConnectionDocument document = controller().document();
    ASSERT_EQ(document.targets.size(), 1) << "the probe marked the new target";
    EXPECT_EQ(document.targets.first().oscQueryPort, http);
    EXPECT_TRUE(document.targets.first().isOnline);
    // The addition is the operator's one step; what the probe found adds nothing to undo.
    EXPECT_EQ(undoDepth(), 1);
    // A single undo takes away the target together with what the probe recorded on it.
    ASSERT_TRUE(controller().undo());
    EXPECT_TRUE(controller().document().targets.isEmpty());
}

TEST_F(LiveSheetFixture, OnlyAWellFormedNewPortRestartsTheRoutingReceiver)
{
    PreferencesView &view = openPreferences();
    auto &field = child(&view, "routingPort");
    EXPECT_EQ(field.text(), QString::number(controller().routingPort()));
    const quint16 free = freeUdpPort();
    const QString port = QString::number(free);
    // The refused entries come first, while the receiver is still on its original port. Once a row
    // has applied, `before` equals `free` and a refusal would look the same as an acceptance. With
    // a port of 54321, the first row types "54 321": inner spaces are refused, while outer
    // whitespace and a plus sign are accepted.
    const struct {
        QString typed;
        bool applies;
    } cases[] = {
        { port.left(2) + " " + port.mid(2), false },
        { "-1", false },
        { "0", false },
        { "65536", false },
        { "", false },
        { " \t" + port + " ", true },
        { "+" + port, true },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        const quint16 before = controller().routingPort();
        const int undo = static_cast<int>(undoDepth());
        field.setText(row.typed);
        click(child<TextButton>(&view, "apply"));
        // The message appears for refused entries as well, so only the controller's port tells the
        // two outcomes apart.
        EXPECT_EQ(model->flashMessage(), "Network ports updated");
        EXPECT_EQ(controller().routingPort(), row.applies ? free : before);
        EXPECT_EQ(undoDepth(), undo) << "the port is stored without an undo step";
        if (row.applies) {
            EXPECT_EQ(controller().document().oscInputPort, free);
            send(free, "/arrived", 1);
            EXPECT_TRUE(waitUntil([&] { return logged("/arrived") > 0; }, 5000));
        }
        view.showLivePorts();
    }
}

TEST_F(LiveSheetFixture, UntouchedFieldsRestartNothing)
{
    PreferencesView &view = openPreferences();
    // This local counter hides the fixture's `services` member for the rest of the test.
    SignalCounter services(&controller(), &ConnectionController::servicesChanged);
    click(child<TextButton>(&view, "apply"));
    // Gives queued notifications a turn before the counter is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(services.count, 0);
    EXPECT_EQ(model->flashMessage(), "Network ports updated");
}

// Changing only the HTTP port leaves routing alone: what arrives meanwhile is all handled.
TEST_F(LiveSheetFixture, AnHTTPPortChangeKeepsTheRoutingSocket)
{
    PreferencesView &view = openPreferences();
    const quint16 routing = controller().routingPort();
    const quint16 oldHTTP = controller().httpPort();
    quint16 newHTTP = 0;
    // The candidate comes from a free UDP port and must also be free for TCP and differ from the
    // current one; 0 means that none has been found yet.
    for (quint16 candidate = freeUdpPort(); !newHTTP; candidate = freeUdpPort()) {
        if (tcpPortIsFree(candidate) && candidate != oldHTTP)
            newHTTP = candidate;
    }
    child(&view, "httpPort").setText(QString::number(newHTTP));
    // Forty messages go out before the change and forty after it, so the log must reach exactly
    // 80. A restarted routing socket could lose the ones still waiting to be read.
    send(routing, "/during", 40);
    click(child<TextButton>(&view, "apply"));
    send(routing, "/during", 40, 40);
    EXPECT_EQ(controller().routingPort(), routing);
    // The HTTP server moves asynchronously, so the old port can be tested for refusal only after
    // the new one is reported.
    ASSERT_TRUE(waitUntil([&] { return controller().httpPort() == newHTTP; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return logged("/during") == 80; }, 5000)) << logged("/during");
    EXPECT_TRUE(refuses(oldHTTP));
    const APIAnswer state = apiGet(newHTTP, "/v1/state");
    EXPECT_EQ(state.status, 200);
    // The privacy note names the ports in use, the new one included, not the defaults.
    const QString note = child<QLabel>(&view, "privacyNote").text();
    for (const quint16 port : { routing, controller().controlOSCPort() })
        EXPECT_TRUE(note.contains(QStringLiteral(":%1").arg(port))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("127.0.0.1:%1").arg(newHTTP))) << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral(":%1").arg(oldHTTP))) << note.toStdString();
}

TEST_F(LiveSheetFixture, ATakenHTTPPortFallsBackToOneOfTheSystems)
{
    PreferencesView &view = openPreferences();
    // Keeps the port occupied for the whole test; listening on 0 lets the system choose a free
    // one.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    child(&view, "httpPort").setText(QString::number(taken.serverPort()));
    click(child<TextButton>(&view, "apply"));
    // The counter can be attached after the click because the notification arrives later, while
    // `waitUntil` runs the event loop.
    SignalCounter services(&controller(), &ConnectionController::servicesChanged);
    ASSERT_TRUE(waitUntil([&] { return services.count > 0; }, 5000));
    EXPECT_NE(controller().httpPort(), taken.serverPort());
    EXPECT_EQ(apiGet(controller().httpPort(), "/v1/state").status, 200);
    // The field still holds the typed port until it is refreshed, after which it must show the one
    // the server really got.
    view.showLivePorts();
    EXPECT_EQ(child(&view, "httpPort").text(), QString::number(controller().httpPort()));
}

TEST_F(SheetFixture, PreferencesSwitchesActAtOnceAndTheLanguagePersists)
{
    PreferencesView view(*model);
    view.show();
    auto &sidebar = child<QCheckBox>(&view, "showSidebar");
    EXPECT_EQ(sidebar.isChecked(), model->showSidebar());
    // Checks both directions: a click on the box changes the model, and a change in the model
    // below ticks the other box.
    sidebar.click();
    EXPECT_EQ(model->showSidebar(), sidebar.isChecked());
    model->setShowConsoleDrawer(true);
    EXPECT_TRUE(child<QCheckBox>(&view, "showConsoleDrawer").isChecked());

    click(child<TextButton>(&view, "checkNow"));
    EXPECT_EQ(model->sheet(), AppModel::Sheet::updater);

    // Starts from French so that choosing English is a real change.
    Localization::setCurrent(AppLanguage::fr);
    auto &language = child<QComboBox>(&view, "language");
    const int english = language.findData("en");
    language.setCurrentIndex(english);
    // `setCurrentIndex` does not emit `activated`, which Qt reserves for a user's choice, so the
    // signal is sent by hand.
    emit language.activated(english);
    EXPECT_EQ(model->language(), AppLanguage::en);
    EXPECT_EQ(Localization::initialLanguage(
                  {}, QSettings().value(Localization::settingsKey()).toString()),
        AppLanguage::en)
        << "found again at the next start";
}
