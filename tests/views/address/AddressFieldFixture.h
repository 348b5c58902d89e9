#pragma once

#include "../../app/appmodel/AppModelTestSupport.h"
#include "EventLoopWait.h"
#include "views/address/CompletionController.h"
#include "views/address/FocusAwareOSCField.h"
#include "views/address/OSCAddressField.h"
#include "views/address/OSCCompletionPanel.h"
#include "views/address/OSCCompletionView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// A small form of our own around one output address field: the field, sending to a target the
// "Kinevo" server matches, and a second line edit to move the focus to. The owner records every
// callback ("commit:/x", "select:Server:/x") and, like a real form, stores what it is given and
// passes it back.
struct AddressFieldFixture : PrivateSettings, EnglishInterface, testing::Test {
    std::shared_ptr<FakeShellServices> services = std::make_shared<FakeShellServices>();
    AppModel model { ConnectionController::Options {}, false, services };
    QWidget window;
    OSCAddressField *field = nullptr;
    QLineEdit *other = nullptr;
    QStringList calls;
    bool ownerStoresCommits = true;

    // Twelve parameters of one server, then one of another.
    static QList<OSCQueryServer> servers()
    {
        OSCQueryServer kinevo;
        kinevo.id = QStringLiteral("kinevo");
        kinevo.name = QStringLiteral("Kinevo");
        kinevo.oscHost = QStringLiteral("127.0.0.1");
        kinevo.oscPort = 2337;
        for (int index = 1; index <= 12; ++index) {
            kinevo.parameters.append({ QStringLiteral("/brush/p%1").arg(index), QStringLiteral("f"),
                0.0, 1.0, {}, std::nullopt });
        }
        kinevo.parameters[1] = { "/brush/hue", "f", 0.0, 1.0, "Colour", std::nullopt };
        OSCQueryServer lights;
        lights.id = QStringLiteral("lights");
        lights.name = QStringLiteral("Lights");
        lights.oscHost = QStringLiteral("10.0.0.2");
        lights.oscPort = 7000;
        lights.parameters.append({ "/dmx/dimmer", "i", 0.0, 255.0, {}, std::nullopt });
        return { lights, kinevo };
    }

    void SetUp() override
    {
        model.controller().setOSCQueryServers(servers());
        ConnectionDocument document = model.controller().document();
        document.targets.append(namedTarget(1, "Kinevo", "127.0.0.1", 2337));
        model.controller().setDocument(document);

        auto *layout = new QVBoxLayout(&window);
        field = new OSCAddressField(model, false, &window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setTargetId(document.targets.first().id);
        field->setAddress(QStringLiteral("/brush/hue"));
        field->setOnCommitAddress([this](const QString &address) {
            calls.append("commit:" + address);
            if (ownerStoresCommits)
                field->setAddress(address);
        });
        field->setOnSelectParameter([this](const QString &server, const OSCQueryParameter &p) {
            calls.append("select:" + server + ':' + p.path);
            if (ownerStoresCommits)
                field->setAddress(p.path);
        });
        // The tests focus the field themselves.
        other->setFocus();
        window.resize(420, 120);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    FocusAwareOSCField &lineEdit() { return field->lineEdit(); }
    CompletionController &completion() { return field->completion(); }
    bool popupShown() { return completion().isPopupVisible() && panel() && panel()->isVisible(); }
    OSCCompletionPanel *panel() { return completion().panel(); }
    OSCCompletionView &view() { return panel()->completionView(); }

    // Focus by keyboard, as Tab from the widget before would; waits for the popup.
    void focusField()
    {
        lineEdit().setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([this] { return popupShown() && fieldHasKeyboard(); }, 5000));
    }
    bool fieldHasKeyboard()
    {
        return window.isActiveWindow() && QApplication::focusWidget() == &lineEdit();
    }
    void type(const QString &text) { QTest::keyClicks(&lineEdit(), text); }
    void key(Qt::Key key) { QTest::keyClick(&lineEdit(), key); }
    void replaceText(const QString &text)
    {
        lineEdit().selectAll();
        if (text.isEmpty())
            key(Qt::Key_Backspace);
        else
            type(text);
    }
    QStringList rowPaths()
    {
        QStringList paths;
        const CompletionRows &rows = completion().rows();
        for (int index = 0; index < rows.size(); ++index)
            paths.append(rows.item(index).parameter.path);
        return paths;
    }
    // The centre of the drawn row `drawnRow` of the popup.
    QPoint rowCentre(int drawnRow) const { return QPoint(200, 3 + drawnRow * 24 + 12); }
};
