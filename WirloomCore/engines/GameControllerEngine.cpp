/*
 * Turns what the backend reports into channel events and a list of connected controllers. A timer
 * drives pump(), which polls the backend and gives each notice to handle(). Arrivals and
 * departures change m_configured and refresh the list while the engine is started; element and
 * motion notices read the current value and send it through m_filter to onEvent. A controller
 * emits only while it has an entry in m_configured, so configureController() must come before its
 * first event.
 */
#include "GameControllerEngine.h"

#include "SDLGameControllerBackend.h"
#include "model/SourceKind.h"

#include <algorithm>
#include <array>

namespace {

// The channels of each element, in the order they are emitted.
struct ElementChannel {
    GamepadElement element;
    const char *path;
    GamepadAxis axis;
};

// An element with two axes has two rows, so one stick notice emits x and then y. An element
// without a row, such as `other`, emits nothing.
constexpr std::array kElementChannels {
    ElementChannel {
        GamepadElement::leftThumbstick, "/gamepad/leftStick/x", GamepadAxis::leftStickX },
    ElementChannel {
        GamepadElement::leftThumbstick, "/gamepad/leftStick/y", GamepadAxis::leftStickY },
    ElementChannel {
        GamepadElement::rightThumbstick, "/gamepad/rightStick/x", GamepadAxis::rightStickX },
    ElementChannel {
        GamepadElement::rightThumbstick, "/gamepad/rightStick/y", GamepadAxis::rightStickY },
    ElementChannel {
        GamepadElement::leftTrigger, "/gamepad/leftTrigger", GamepadAxis::leftTrigger },
    ElementChannel {
        GamepadElement::rightTrigger, "/gamepad/rightTrigger", GamepadAxis::rightTrigger },
    ElementChannel {
        GamepadElement::leftShoulder, "/gamepad/leftShoulder", GamepadAxis::leftShoulder },
    ElementChannel {
        GamepadElement::rightShoulder, "/gamepad/rightShoulder", GamepadAxis::rightShoulder },
    ElementChannel { GamepadElement::buttonA, "/gamepad/buttonSouth", GamepadAxis::buttonA },
    ElementChannel { GamepadElement::buttonB, "/gamepad/buttonEast", GamepadAxis::buttonB },
    ElementChannel { GamepadElement::buttonX, "/gamepad/buttonWest", GamepadAxis::buttonX },
    ElementChannel { GamepadElement::buttonY, "/gamepad/buttonNorth", GamepadAxis::buttonY },
    ElementChannel { GamepadElement::dpad, "/gamepad/dpad/x", GamepadAxis::dpadX },
    ElementChannel { GamepadElement::dpad, "/gamepad/dpad/y", GamepadAxis::dpadY },
};

// Also goes into the classification, where it matches no brand word, so the product category alone
// decides the family.
const QString kNoVendorName = QStringLiteral("Gamepad");

// The match is case-sensitive: the caller lower-cases the text, and the words must be written in
// lower case.
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
        [&](const char *word) { return text.contains(QLatin1String(word)); });
}

} // namespace

// The timer is only prepared here; nothing is polled until start() or pump() is called.
GameControllerEngine::GameControllerEngine(
    std::unique_ptr<GameControllerBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend ? std::move(backend) : std::make_unique<SDLGameControllerBackend>())
{
    m_pumpTimer.setInterval(pumpIntervalMs);
    m_pumpTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pumpTimer, &QTimer::timeout, this, &GameControllerEngine::pump);
}

GameControllerEngine::~GameControllerEngine() = default;

void GameControllerEngine::start()
{
    m_backend->activate();
    // Brings the platform's list up to date before the controllers present are configured.
    pump();
    // Set after the pump, so that on a first start handle() ignores the arrivals in that batch and
    // the loop below configures those controllers once.
    m_started = true;
    // A repeated start() replaces the entry under the same ID instead of adding a second one.
    for (const auto &info : m_backend->controllers())
        configureController(info);
    refreshControllers();
    updatePumpTimer();
}

// Leaves m_configured alone, so the timer runs on until the last configured controller has
// disconnected.
void GameControllerEngine::stop()
{
    m_started = false;
    updatePumpTimer();
}

// Reads the backend's list rather than m_configured, so the list is right whether or not a
// controller has been configured.
void GameControllerEngine::refreshControllers()
{
    QList<ConnectedGamepadDescriptor> list;
    for (const auto &info : m_backend->controllers()) {
        // Only an absent name is replaced; an empty one stays empty.
        const QString name = info.vendorName.value_or(kNoVendorName);
        list.append(
            { name, name, classifyCategory(name, info.productCategory), info.batteryLevel });
    }
    if (onControllersChanged)
        onControllersChanged(list);
}

void GameControllerEngine::pump()
{
    for (const auto &notice : m_backend->poll())
        handle(notice);
    // A disconnect in this batch may have removed the last reason to poll after a stop().
    updatePumpTimer();
}

// The first matching family wins, so the order of the tests matters: "Microsoft" with "Pro
// Controller" becomes "Xbox", although the Switch words would match too.
QString GameControllerEngine::classifyCategory(
    const QString &vendorName, const QString &productCategory)
{
    const QString text = (vendorName + u' ' + productCategory).toLower();
    if (containsAny(text, { "dualsense", "dualshock", "playstation", "sony" }))
        return QStringLiteral("PlayStation");
    if (containsAny(text, { "xbox", "microsoft" }))
        return QStringLiteral("Xbox");
    if (containsAny(text, { "switch", "joy-con", "nintendo", "pro controller" }))
        return QStringLiteral("Switch");
    return QStringLiteral("Gamepad");
}

void GameControllerEngine::handle(const GameControllerNotice &notice)
{
    switch (notice.type) {
    case GameControllerNotice::Type::connected: {
        // The platform also announces the controllers that were present when it came up;
        // those are configured already and must not be listed twice.
        if (!m_started || m_configured.contains(notice.controllerID))
            return;
        // The notice carries only an ID, so name and category are looked up. If the controller has
        // already left the list, nothing is configured.
        for (const auto &info : m_backend->controllers()) {
            if (info.controllerID == notice.controllerID)
                configureController(info);
        }
        refreshControllers();
        return;
    }
    case GameControllerNotice::Type::disconnected:
        // Done even when stopped: an entry left behind would keep the pump timer running.
        m_configured.remove(notice.controllerID);
        if (m_started)
            refreshControllers();
        return;
    case GameControllerNotice::Type::elementChanged:
        emitGamepadChanges(notice.controllerID, notice.element);
        return;
    case GameControllerNotice::Type::motionChanged:
        emitMotion(notice.controllerID);
        return;
    }
}

void GameControllerEngine::configureController(const GameControllerInfo &info)
{
    const QString vendorName = info.vendorName.value_or(kNoVendorName);
    m_backend->configure(info.controllerID);
    m_configured.insert(
        info.controllerID, { classifyCategory(vendorName, info.productCategory), vendorName });
}

void GameControllerEngine::emitGamepadChanges(int controllerID, GamepadElement element)
{
    // Drops notices from controllers that were never configured or have been removed.
    const auto identity = m_configured.constFind(controllerID);
    if (identity == m_configured.constEnd())
        return;
    for (const auto &channel : kElementChannels) {
        if (channel.element != element)
            continue;
        // This is the value at the time of handling, not of the notice, so several notices for one
        // element in a batch can read the same value.
        if (const auto value = m_backend->value(controllerID, channel.axis))
            emitIfChanged(*identity, QLatin1String(channel.path), *value, controlThreshold);
    }
}

void GameControllerEngine::emitMotion(int controllerID)
{
    const auto identity = m_configured.constFind(controllerID);
    if (identity == m_configured.constEnd())
        return;
    const auto gravity = m_backend->gravity(controllerID);
    if (!gravity)
        return;
    // Pitch is the z share of gravity and roll the x share. A level controller at rest has gravity
    // (0, -1, 0) and gives 0 for both; a shake that pushes z to 1.2 is limited to 1.
    emitIfChanged(*identity, QStringLiteral("/gamepad/gyro/pitch"),
        std::clamp(gravity->z, -1.0, 1.0), motionThreshold);
    emitIfChanged(*identity, QStringLiteral("/gamepad/gyro/roll"),
        std::clamp(gravity->x, -1.0, 1.0), motionThreshold);
}

void GameControllerEngine::emitIfChanged(
    const Identity &identity, const QString &path, double value, double threshold)
{
    // The key joins family and path, for example "Xbox|/gamepad/leftTrigger". Like the event
    // itself, it holds no controller ID.
    const auto forwarded = m_filter.pass(identity.family + u'|' + path, value, threshold);
    if (forwarded && onEvent)
        onEvent({ SourceKind::gamepad, identity.family, identity.vendorName, path, *forwarded });
}

void GameControllerEngine::updatePumpTimer()
{
    // Controllers configured before a stop keep reporting, so the pump outlives the watch.
    const bool needed = m_started || !m_configured.isEmpty();
    // Starting an active QTimer would restart its interval, so a running one is left alone.
    if (needed && !m_pumpTimer.isActive())
        m_pumpTimer.start();
    else if (!needed)
        m_pumpTimer.stop();
}
