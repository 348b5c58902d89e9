/*
 * Builds a settings pane from four sections and ties each control to the model, the updater or the
 * connection controller. The panel check boxes are bound both ways, so a change made elsewhere
 * shows up here, while the port fields are a draft that is compared with the bound ports when
 * applied. The constructor builds the sections first and then calls showLivePorts, which writes to
 * the fields and the note they created. Later the fields are refilled when the pane is shown,
 * whereas the note also follows the controller's servicesChanged signal.
 */
#include "PreferencesView.h"

#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/edits/TypedNumber.h"
#include "views/kit/FieldRow.h"
#include "views/kit/FitComboBox.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Shared by the language row and the three port rows, so that their controls start at the same
// horizontal position.
constexpr int labelWidth = 180;

// Joins a field and a button into one widget, since a FieldRow is given a single control. The
// stretch at the end takes the spare width and keeps both at the left.
QWidget *portWithButton(QLineEdit *field, QWidget *button)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(field);
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}
} // namespace

PreferencesView::PreferencesView(AppModel &model, QWidget *parent)
    : SheetView(QStringLiteral("PreferencesView"), 480, 16, parent)
    , m_model(model)
{
    // The height is fixed, and the stretch added after the last section takes up what the sections
    // leave free.
    setFixedHeight(470);
    buildLanguageAndUpdates();
    addDivider();
    buildPorts();
    addDivider();
    buildDisplay();
    addDivider();
    buildPrivacyNote();
    column().addStretch(1);
    setReturnAction([this] { applyPorts(); });
    // Must follow the build methods: it fills the three port fields and the privacy note, which
    // are null until then.
    showLivePorts();
    // The note names the ports the servers use, also after an Apply or a remote change.
    connect(&model.controller(), &ConnectionController::servicesChanged, this,
        &PreferencesView::showPrivacyNote);
}

void PreferencesView::buildLanguageAndUpdates()
{
    // Sections are 16 px apart, the lines within one closer.
    auto *section = new QVBoxLayout;
    section->setSpacing(8);
    auto *header = new SectionHeader(
        L(QStringLiteral("Langue & Mises à jour"), QStringLiteral("Language & Updates")));
    // The pane has no title of its own; its first section's stands for it.
    header->titleLabel()->setObjectName(QStringLiteral("title"));
    section->addWidget(header);
    m_language = new FitComboBox;
    m_language->setObjectName(QStringLiteral("language"));
    m_language->setFixedWidth(170);
    // Items are added in the order of allCases, so an item's index is also the language's position
    // in that list. The two lines below rely on this in both directions; sorting or filtering the
    // items would break them.
    for (AppLanguage language : AppLanguages::allCases())
        m_language->addItem(AppLanguages::label(language), AppLanguages::rawValue(language));
    m_language->setCurrentIndex(AppLanguages::allCases().indexOf(m_model.language()));
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // preselecting the current language does not set it again. For an index outside the list,
    // value gives a default language where at would abort.
    connect(m_language, &QComboBox::activated, this,
        [this](int index) { m_model.setLanguage(AppLanguages::allCases().value(index)); });
    section->addWidget(new FieldRow(
        L(QStringLiteral("Langue"), QStringLiteral("Language")), labelWidth, m_language));

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The box takes the updater's setting as it is when the pane is built; unlike the panel
    // switches below, it is not connected to later changes made elsewhere.
    row->addWidget(toggle(QStringLiteral("autoCheck"),
        L(QStringLiteral("Vérifier les mises à jour au lancement"),
            QStringLiteral("Check for updates on launch")),
        m_model.updater().autoCheckOnLaunch(),
        [this](bool checked) { m_model.updater().setAutoCheckOnLaunch(checked); }));
    row->addStretch(1);
    auto *checkNow
        = new TextButton(L(QStringLiteral("Vérifier maintenant…"), QStringLiteral("Check Now…")),
            [this] { m_model.checkForUpdates(); });
    checkNow->setObjectName(QStringLiteral("checkNow"));
    checkNow->setSymbol(QStringLiteral("arrow.down.circle"));
    checkNow->setCompact(true);
    row->addWidget(checkNow);
    section->addLayout(row);
    column().addLayout(section);
}

// Creates the three fields and one Apply button. The button stands beside the first field but
// applies all three, just as Return does. The constructor's call to showLivePorts then puts the
// bound ports into the fields.
void PreferencesView::buildPorts()
{
    // Sections are 16 px apart, the lines within one closer.
    auto *section = new QVBoxLayout;
    section->setSpacing(8);
    section->addWidget(new SectionHeader(L(
        QStringLiteral("Ports OSC, API HTTP & MCP"), QStringLiteral("OSC, HTTP API & MCP Ports"))));
    m_routingPort = lineEdit(
        QStringLiteral("routingPort"), QStringLiteral("8020"), QStringLiteral("8020"), true, 80);
    m_controlPort = lineEdit(
        QStringLiteral("controlPort"), QStringLiteral("9170"), QStringLiteral("9170"), true, 80);
    m_httpPort = lineEdit(
        QStringLiteral("httpPort"), QStringLiteral("17970"), QStringLiteral("17970"), true, 80);
    auto *apply = new TextButton(
        L(QStringLiteral("Appliquer"), QStringLiteral("Apply")), [this] { applyPorts(); });
    apply->setObjectName(QStringLiteral("apply"));
    apply->setCompact(true);
    section->addWidget(new FieldRow(
        L(QStringLiteral("Port OSC de routage (UDP)"), QStringLiteral("Routing OSC Port (UDP)")),
        labelWidth, portWithButton(m_routingPort, apply)));
    section->addWidget(new FieldRow(
        L(QStringLiteral("Port OSC de contrôle (UDP)"), QStringLiteral("Control OSC Port (UDP)")),
        labelWidth, m_controlPort));
    // The label reads the same in both languages, so it does not go through L.
    section->addWidget(
        new FieldRow(QStringLiteral("Port HTTP / MCP (127.0.0.1)"), labelWidth, m_httpPort));
    column().addLayout(section);
}

void PreferencesView::buildDisplay()
{
    // Sections are 16 px apart, the lines within one closer.
    auto *section = new QVBoxLayout;
    section->setSpacing(8);
    section->addWidget(
        new SectionHeader(L(QStringLiteral("Affichage"), QStringLiteral("Display"))));
    // Describes one check box by its text and three pointers to AppModel members: the getter, the
    // setter and the change signal. A further panel needs just another entry in the table,
    // provided the model offers these three.
    struct Switch {
        const char *name;
        QString text;
        bool (AppModel::*isShown)() const;
        void (AppModel::*setShown)(bool);
        void (AppModel::*changed)();
    };
    const Switch switches[] = {
        { "showSidebar",
            L(QStringLiteral("Barre latérale gauche (Ctrl+Alt+S)"),
                QStringLiteral("Left Sidebar (Ctrl+Alt+S)")),
            &AppModel::showSidebar, &AppModel::setShowSidebar, &AppModel::showSidebarChanged },
        { "showInspector",
            L(QStringLiteral("Explorateur OSCQuery & Inspecteur (Ctrl+Alt+I)"),
                QStringLiteral("OSCQuery Browser & Inspector (Ctrl+Alt+I)")),
            &AppModel::showInspector, &AppModel::setShowInspector,
            &AppModel::showInspectorChanged },
        { "showConsoleDrawer",
            L(QStringLiteral("Moniteur MIDI & OSC (Ctrl+Alt+L)"),
                QStringLiteral("MIDI & OSC Monitor (Ctrl+Alt+L)")),
            &AppModel::showConsoleDrawer, &AppModel::setShowConsoleDrawer,
            &AppModel::showConsoleDrawerChanged },
    };
    // Binds each box in both directions. A click calls the setter; if the model then signals a
    // change, setChecked receives the value the box already has, emits nothing, and the round ends
    // there.
    for (const Switch &entry : switches) {
        QCheckBox *box
            = toggle(QString::fromLatin1(entry.name), entry.text, (m_model.*entry.isShown)(),
                [this, setShown = entry.setShown](bool checked) { (m_model.*setShown)(checked); });
        // The member pointers are captured by value because the table is local and gone when this
        // method returns. The box is the receiver, so the connection ends with it and the lambda
        // cannot run on a deleted box.
        connect(&m_model, entry.changed, box,
            [this, box, isShown = entry.isShown] { box->setChecked((m_model.*isShown)()); });
        section->addWidget(box);
    }
    column().addLayout(section);
}

// Creates the note without text, as its wording contains the ports; showPrivacyNote writes it.
void PreferencesView::buildPrivacyNote()
{
    // Sections are 16 px apart, the lines within one closer.
    auto *section = new QVBoxLayout;
    section->setSpacing(8);
    section->addWidget(new SectionHeader(
        L(QStringLiteral("Réseau & Confidentialité"), QStringLiteral("Network & Privacy"))));
    m_privacyNote = label(QString(), 11, Theme::textDim(), this);
    QLabel *note = m_privacyNote;
    note->setObjectName(QStringLiteral("privacyNote"));
    note->setWordWrap(true);
    section->addWidget(note);
    column().addLayout(section);
}

// Makes a styled check box that reports later changes to onToggle. It is created without a parent
// and gets one when its layout is added to the pane.
QCheckBox *PreferencesView::toggle(const QString &objectName, const QString &text, bool checked,
    std::function<void(bool)> onToggle)
{
    // A check box reads a single ampersand as the mark of a shortcut letter, so a text such as
    // "OSCQuery Browser & Inspector" has to be escaped to show the sign.
    auto *box = new QCheckBox(PlainText::escapeAmpersands(text));
    box->setObjectName(objectName);
    box->setFont(KitFont::make(11.5));
    QPalette colours = box->palette();
    colours.setColor(QPalette::WindowText, Theme::text());
    box->setPalette(colours);
    // The state is set before the connection is made. In the other order, a box that starts
    // checked would call onToggle at once and write the setting back merely because the pane was
    // built.
    box->setChecked(checked);
    connect(box, &QCheckBox::toggled, this, std::move(onToggle));
    return box;
}

// A pane that is hidden and shown again could hold outdated ports, so they are read again with
// each show event.
void PreferencesView::showEvent(QShowEvent *event)
{
    showLivePorts();
    SheetView::showEvent(event);
}

// Deliberately not connected to servicesChanged: a server restarted elsewhere would otherwise
// overwrite a port the user is still typing. The signal goes to showPrivacyNote, which leaves the
// fields alone.
void PreferencesView::showLivePorts()
{
    const ConnectionController &controller = m_model.controller();
    m_routingPort->setText(QString::number(controller.routingPort()));
    m_controlPort->setText(QString::number(controller.controlOSCPort()));
    m_httpPort->setText(QString::number(controller.httpPort()));
    showPrivacyNote();
}

// Takes the ports from the controller and not from the fields, so the note never shows a number
// that is typed but not applied. L picks the language first and the ports are filled in
// afterwards, so both texts need the placeholders %1 to %3.
void PreferencesView::showPrivacyNote()
{
    const ConnectionController &controller = m_model.controller();
    const QString routing = QString::number(controller.routingPort());
    const QString control = QString::number(controller.controlOSCPort());
    const QString http = QString::number(controller.httpPort());
    m_privacyNote->setText(
        L(QStringLiteral("Wirloom communique uniquement en local avec les contrôleurs MIDI "
                         "(ALSA/JACK), les logiciels cibles OSC / OSCQuery (UDP :%1 / :%2, "
                         "mDNS (Avahi) _oscjson._tcp) et le serveur MCP local (127.0.0.1:%3). "
                         "Aucune télémétrie ; seule connexion externe : la vérification des mises "
                         "à jour."),
            QStringLiteral("Wirloom communicates strictly locally with MIDI (ALSA/JACK) "
                           "controllers, target OSC / OSCQuery software (UDP :%1 / :%2, mDNS "
                           "(Avahi) _oscjson._tcp), and the local MCP server (127.0.0.1:%3). "
                           "Zero telemetry; the only external connection is the update check."))
            .arg(routing, control, http));
}

// Handles the three servers one after another, each by itself, so an unusable entry in one field
// does not keep the others from being applied.
void PreferencesView::applyPorts()
{
    ConnectionController &controller = m_model.controller();
    // A server whose port stays is left running: its socket, and what waits in it, are kept.
    const auto changed = [](const QLineEdit *field, quint16 bound) {
        // Gives a port just when the text yields one and it differs from the bound port. With 8020
        // bound, typing 8020 or something that yields no port gives nullopt and the server is left
        // alone; typing 8021 gives 8021 and the start call follows.
        const std::optional<quint16> port = TypedNumber::preferencesPort(field->text());
        return port && *port != bound ? port : std::nullopt;
    };
    if (const auto port = changed(m_routingPort, controller.routingPort()))
        controller.startRoutingOSCServer(*port);
    if (const auto port = changed(m_controlPort, controller.controlOSCPort()))
        controller.startControlOSCServer(*port);
    if (const auto port = changed(m_httpPort, controller.httpPort()))
        controller.restartHTTPServer(*port);
    m_model.flash(
        L(QStringLiteral("Ports réseau mis à jour"), QStringLiteral("Network ports updated")));
}
