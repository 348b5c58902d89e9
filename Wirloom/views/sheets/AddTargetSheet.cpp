/*
 * Reads a name, a host and two ports from a form and makes one target of them. Text fields hold
 * everything until addTarget, which trims and parses them, puts defaults in place of blank or
 * unreadable values and hands the target to the model. Only a readable OSCQuery port leads to a
 * probe, started after the target has been added. The confirm button and Return share this path,
 * and Cancel only closes.
 */
#include "AddTargetSheet.h"

#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/edits/TypedNumber.h"
#include "views/kit/FieldRow.h"
#include "views/kit/TextButton.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int labelWidth = 120;
// Same number as the text first shown in the port field, so a port that does not read ends up at
// the initial value; change both together.
constexpr quint16 defaultPort = 2337;
} // namespace

AddTargetSheet::AddTargetSheet(AppModel &model, std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("AddTargetSheet"), 420, 14, parent)
    , m_model(model)
    , m_close(std::move(close))
    , m_name(lineEdit(QStringLiteral("name"), QStringLiteral("Kinevo"),
          QStringLiteral("Kinevo, Millumin, Partivo…"), false, 0))
    , m_host(lineEdit(QStringLiteral("host"), QStringLiteral("127.0.0.1"),
          QStringLiteral("127.0.0.1"), true, 0))
    , m_port(lineEdit(
          QStringLiteral("port"), QStringLiteral("2337"), QStringLiteral("2337"), true, 90))
    , m_oscQueryPort(lineEdit(QStringLiteral("oscQueryPort"), QString(),
          L(QStringLiteral("Optionnel (ex. 2338)"), QStringLiteral("Optional (e.g. 2338)")), true,
          0))
{
    addTitle(L(QStringLiteral("Ajouter un logiciel cible OSC / OSCQuery"),
        QStringLiteral("Add OSC / OSCQuery Target Software")));
    const auto row = [this](const QString &french, const QString &english, QWidget *field) {
        column().addWidget(new FieldRow(L(french, english), labelWidth, field));
    };
    row(QStringLiteral("Nom du logiciel"), QStringLiteral("Software Name"), m_name);
    row(QStringLiteral("Hôte / IP"), QStringLiteral("Host / IP"), m_host);
    row(QStringLiteral("Port OSC UDP"), QStringLiteral("OSC UDP Port"), m_port);
    row(QStringLiteral("Port OSCQuery HTTP"), QStringLiteral("OSCQuery HTTP Port"), m_oscQueryPort);

    auto *add = new TextButton(
        L(QStringLiteral("Ajouter & Sonder OSCQuery"), QStringLiteral("Add & Probe OSCQuery")),
        [this] { addTarget(); });
    add->setObjectName(QStringLiteral("confirm"));
    add->setSymbol(QStringLiteral("plus"));
    add->setProminent(true);
    addButtonRow(
        plainButton(L(QStringLiteral("Annuler"), QStringLiteral("Cancel")), m_close), { add });
    setReturnAction([this] { addTarget(); });
    fitHeightToWidth();
}

// Does not refuse input: a blank name becomes "OSC Target", not the name first shown, and a blank
// host becomes the local machine.
void AddTargetSheet::addTarget()
{
    OSCTarget target;
    target.name = m_name->text().trimmed();
    if (target.name.isEmpty())
        target.name = QStringLiteral("OSC Target");
    target.host = m_host->text().trimmed();
    if (target.host.isEmpty())
        target.host = QStringLiteral("127.0.0.1");
    target.port = TypedNumber::port(m_port->text()).value_or(defaultPort);
    // Stays empty when the field does not read as a port, which also skips the probe below.
    target.oscQueryPort = TypedNumber::port(m_oscQueryPort->text());
    target.isOnline = true;
    // The model's returned target replaces the local one, so the probe is given the values the
    // model handed back, not the typed ones.
    target = m_model.addTarget(target);

    // The probe answers later, on the main thread, whether or not the dialog is still there.
    if (target.oscQueryPort) {
        m_model.controller().probeOSCQueryServer(
            target.name, target.host, *target.oscQueryPort, target.port);
    }
    m_close();
}
