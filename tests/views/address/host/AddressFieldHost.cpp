// A small window around one OSC address field, for the tests that drive it under X11 with real
// input (xdotool) and read its state back.
//
//   wirloom-address-field-host TITLE          the field (sending to the simulated Kinevo server's
//                                              target, address empty) above a second line edit,
//                                              which has the focus at first
//   wirloom-address-field-host TITLE --plain  a window with a line edit only: another client
//
// Standard input takes one command a line: "state" answers one line of JSON on standard output
// (see stateOf), "quit" ends the program.
#include "shell/AppModel.h"
#include "views/address/CompletionController.h"
#include "views/address/FocusAwareOSCField.h"
#include "views/address/OSCAddressField.h"
#include "views/address/OSCCompletionPanel.h"
#include "views/kit/ApplicationLook.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

namespace {
QJsonArray rectOf(const QRect &rect)
{
    return { rect.x(), rect.y(), rect.width(), rect.height() };
}

struct Host {
    AppModel model { ConnectionController::Options {}, false };
    QWidget window;
    OSCAddressField *field = nullptr;
    QLineEdit *other = nullptr;
    QJsonArray calls;

    void build(const QString &title, bool plain)
    {
        window.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&window);
        if (!plain) {
            ConnectionDocument document = model.controller().document();
            OSCTarget kinevo;
            kinevo.name = QStringLiteral("Kinevo");
            kinevo.host = QStringLiteral("127.0.0.1");
            kinevo.port = 2337;
            document.targets = { kinevo };
            model.controller().setDocument(document);
            field = new OSCAddressField(model, false, &window);
            field->setTargetId(kinevo.id);
            field->setOnCommitAddress([this](const QString &address) {
                calls.append("commit:" + address);
                field->setAddress(address);
            });
            field->setOnSelectParameter([this](const QString &server, const OSCQueryParameter &p) {
                calls.append("select:" + server + ':' + p.path);
                field->setAddress(p.path);
            });
            layout->addWidget(field);
        }
        other = new QLineEdit(&window);
        layout->addWidget(other);
        // The tests focus the field themselves, with a click.
        other->setFocus();
        window.resize(520, 120);
        window.show();
    }

    QString focusName() const
    {
        const QWidget *focus = QApplication::focusWidget();
        if (field && focus == &field->lineEdit())
            return QStringLiteral("field");
        return focus == other ? QStringLiteral("other") : QStringLiteral("none");
    }

    QJsonObject stateOf() const
    {
        QJsonObject state { { "window", qint64(window.winId()) },
            { "active", window.isActiveWindow() }, { "focus", focusName() } };
        if (!field)
            return state;
        const CompletionController &completion = field->completion();
        const FocusAwareOSCField &lineEdit = field->lineEdit();
        const OSCCompletionPanel *panel = completion.panel();
        state.insert("text", lineEdit.text());
        state.insert("address", field->address());
        state.insert("editing", completion.isEditing());
        state.insert("popupVisible", completion.isPopupVisible() && panel && panel->isVisible());
        state.insert("popup", panel ? qint64(panel->winId()) : 0);
        state.insert("popupRect", panel ? rectOf(panel->geometry()) : QJsonArray());
        state.insert("fieldRect", rectOf(QRect(lineEdit.mapToGlobal(QPoint()), lineEdit.size())));
        state.insert("rows", completion.rows().size());
        state.insert("selected", completion.rows().selectedIndex);
        state.insert("firstRow",
            completion.rows().isEmpty() ? QString() : completion.rows().item(0).parameter.path);
        state.insert("calls", calls);
        return state;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplicationLook::apply(app);
    const QStringList arguments = app.arguments();
    Host host;
    host.build(arguments.value(1, QStringLiteral("Address field")),
        arguments.contains(QStringLiteral("--plain")));

    QFile input;
    input.open(STDIN_FILENO, QIODevice::ReadOnly);
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        const QByteArray line = input.readLine().trimmed();
        if (line == "state") {
            const QByteArray json = QJsonDocument(host.stateOf()).toJson(QJsonDocument::Compact);
            std::fprintf(stdout, "%s\n", json.constData());
            std::fflush(stdout);
        } else if (line == "quit" || line.isEmpty()) {
            app.quit();
        }
    });
    return app.exec();
}
