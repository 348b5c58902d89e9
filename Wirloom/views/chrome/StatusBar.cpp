/*
 * Fills a footer row with badge buttons whose contents are rebuilt from the model and its
 * connection controller. The constructor creates the buttons, lays them out, connects the signals
 * and then runs the four show methods once, so the bar is filled before the first signal arrives.
 * Each show method reads the current state afresh and replaces the parts of one button, so they
 * can run in any order once the buttons exist. Clicks go the other way and only ask the model for
 * a sheet. The model is held by reference, also in the click actions, and must outlive the bar.
 */
#include "StatusBar.h"

#include "BadgeButton.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/AppVersion.h"
#include "shell/chrome/StatusBarText.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>

namespace {
// Limits how often OSC traffic redraws the ports: one refresh per 200 ms is at most five a second.
constexpr int portsRefreshMs = 200;

QFont mono()
{
    return KitFont::make(10.5, QFont::Normal, true);
}

// The action is moved into the button, and the button belongs to its Qt parent, so callers delete
// nothing.
BadgeButton *plainButton(const QString &text, const QColor &colour, const QString &help,
    std::function<void()> action, QWidget *parent)
{
    auto *button = new BadgeButton(std::move(action), parent);
    BadgeButton::Look look;
    look.padding = { 0, 1, 0, 1 };
    look.radius = 3;
    button->setLook(look);
    button->setParts({ BadgeButton::label(text, mono(), colour) });
    button->setToolTip(PlainText::toolTip(help));
    return button;
}
} // namespace

StatusBar::StatusBar(AppModel &model, QWidget *parent)
    : ChromeBar(24, Theme::panel(), Edge::top, parent)
    , m_model(model)
    , m_message(new BadgeButton({}, this))
    , m_summary(new BadgeButton({}, this))
{
    setObjectName(QStringLiteral("StatusBar"));
    row()->setSpacing(14);
    BadgeButton::Look bare;
    bare.padding = {};
    bare.spacing = 6;
    m_message->setLook(bare);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    m_message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_summary->setLook(bare);
    m_summary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The label starts empty because showPorts replaces the parts, colour included, before the
    // constructor ends. The look, tool tip and action set here stay.
    m_ports = plainButton(
        QString(), Theme::osc(),
        L(QStringLiteral("Guide des commandes OSC, OSCQuery, API HTTP & MCP"),
            QStringLiteral("OSC, OSCQuery, HTTP API & MCP Guide")),
        [&model] { model.showSheet(AppModel::Sheet::oscGuide); }, this);
    m_ports->setObjectName(QStringLiteral("statusPorts"));
    const QString version = StatusBarText::versionText(AppVersion::current());
    auto *help = plainButton(
        L(QStringLiteral("? aide"), QStringLiteral("? help")), Theme::textFaint(),
        L(QStringLiteral("Guide d'utilisation (Ctrl+?)"), QStringLiteral("User Guide (Ctrl+?)")),
        [&model] { model.showSheet(AppModel::Sheet::help); }, this);
    auto *shortcuts = plainButton(
        L(QStringLiteral("Ctrl+/ raccourcis"), QStringLiteral("Ctrl+/ shortcuts")),
        Theme::textFaint(),
        L(QStringLiteral("Raccourcis clavier (Ctrl+/)"),
            QStringLiteral("Keyboard Shortcuts (Ctrl+/)")),
        [&model] { model.showSheet(AppModel::Sheet::shortcuts); }, this);
    auto *about = plainButton(
        QLatin1Char('v') + version, Theme::textDim(),
        L(QStringLiteral("À propos de Wirloom "), QStringLiteral("About Wirloom ")) + version,
        [&model] { model.showSheet(AppModel::Sheet::about); }, this);

    row()->addWidget(m_message, 0);
    // Takes the spare width, which holds the message at the left edge and everything after it at
    // the right.
    row()->addStretch(1);
    row()->addWidget(m_summary);
    row()->addWidget(divider(12, this));
    // A nested row, so that these buttons sit 12 apart while the outer row keeps its spacing of
    // 14.
    auto *right = new QHBoxLayout;
    right->setSpacing(12);
    // showUpdate hides this button when there is no release. A hidden widget takes no room in a Qt
    // layout, so the version then ends the row.
    m_update = new BadgeButton([&model] { model.showSheet(AppModel::Sheet::updater); }, this);
    m_update->setObjectName(QStringLiteral("statusUpdate"));
    BadgeButton::Look capsule;
    capsule.fill = Theme::accent();
    capsule.padding = { 6, 1.5, 6, 1.5 };
    capsule.radius = 8;
    m_update->setLook(capsule);
    for (QWidget *widget :
        std::initializer_list<QWidget *> { m_ports, help, shortcuts, about, m_update })
        right->addWidget(widget);
    row()->addLayout(right);

    ConnectionController &controller = model.controller();
    connect(&model, &AppModel::flashMessageChanged, this, &StatusBar::showMessage);
    connect(
        &controller, &ConnectionController::statusMessageChanged, this, &StatusBar::showMessage);
    // The dot's colour and the summary both come from the document, so they are refreshed along
    // with the ports.
    connect(&controller, &ConnectionController::setlistChanged, this, [this] {
        showMessage();
        showSummary();
        showPorts();
    });
    for (auto signal : { &ConnectionController::midiDevicesChanged,
             &ConnectionController::oscQueryServersChanged })
        connect(&controller, signal, this, &StatusBar::showSummary);
    connect(&controller, &ConnectionController::servicesChanged, this, &StatusBar::showPorts);
    m_portsRefresh.setSingleShot(true);
    m_portsRefresh.setInterval(portsRefreshMs);
    connect(&m_portsRefresh, &QTimer::timeout, this, &StatusBar::showPorts);
    // Starts the timer only when it is idle. Restarting it on each exchange would put the refresh
    // off for as long as traffic kept coming. With exchanges at 0, 50 and 150 ms, the first starts
    // the timer and a single showPorts at 200 ms shows the latest message.
    connect(&controller, &ConnectionController::exchangesChanged, this, [this] {
        if (!m_portsRefresh.isActive())
            m_portsRefresh.start();
    });
    connect(&model.updater(), &Updater::stateChanged, this, &StatusBar::showUpdate);
    showMessage();
    showSummary();
    showPorts();
    showUpdate();
}

// Only while a newer release waits to be installed.
void StatusBar::showUpdate()
{
    const std::optional<ReleaseInfo> release = m_model.updater().availableRelease();
    m_update->setVisible(release.has_value());
    // The hidden button keeps its old parts; they are replaced the next time a release is
    // available.
    if (!release)
        return;
    m_update->setParts({ BadgeButton::label(StatusBarText::updateBadge(release->version),
        KitFont::make(10, QFont::Bold, true), Theme::background()) });
    m_update->setToolTip(PlainText::toolTip(StatusBarText::updateToolTip(release->version)));
}

QString StatusBar::summaryText() const
{
    const ConnectionController &controller = m_model.controller();
    return StatusBarText::summary(controller.document(), controller.midiDevices().size(),
        controller.oscQueryServers().size());
}

// A flash message takes the place of the status text while it is set. The text colour follows the
// controller's last error in both cases, so a flash shown while an error stands has the danger
// colour too.
void StatusBar::showMessage()
{
    const ConnectionController &controller = m_model.controller();
    BadgeButton::Part dot;
    dot.dot = 6.5;
    dot.colour = controller.document().oscInputEnabled ? Theme::alive() : Theme::warning();
    BadgeButton::Part text
        = BadgeButton::label(m_model.flashMessage().value_or(controller.statusMessage()),
            KitFont::make(11), controller.lastError() ? Theme::danger() : Theme::textDim());
    text.elides = true;
    m_message->setParts({ dot, text });
}

void StatusBar::showSummary()
{
    m_summary->setParts({ BadgeButton::label(summaryText(), mono(), Theme::textFaint()) });
}

void StatusBar::showPorts()
{
    const ConnectionController &controller = m_model.controller();
    QList<BadgeButton::Part> parts { BadgeButton::label(
        StatusBarText::ports(controller.routingPort(), controller.controlOSCPort()), mono(),
        Theme::osc()) };
    // No message yet means no second part at all, not an empty pair of brackets. A message such as
    // /fader is shown as (/fader), capped at 140 wide so that a long address cannot take over the
    // row.
    if (const std::optional<QString> message = controller.lastOSCMessage()) {
        BadgeButton::Part last = BadgeButton::label(
            QLatin1Char('(') + *message + QLatin1Char(')'), mono(), Theme::alive());
        last.maximumWidth = 140;
        parts.append(last);
    }
    m_ports->setParts(parts);
}
