/*
 * Drives game controllers through SDL and offers them as change notices, a device list and values
 * read on demand. Until activate() succeeds, poll(), controllers() and configure() do nothing. A
 * controller must then be opened by configure() before its input is reported or value() and
 * gravity() return anything. poll() pumps SDL, which refreshes the state value() reads, and feeds
 * acceleration samples to an estimator kept for each open controller. Controllers are keyed by
 * SDL's instance ID, which stays fixed while they are connected, unlike the device index.
 */
#include "SDLGameControllerBackend.h"

#include "GravityEstimator.h"

#include <QSet>
#include <SDL.h>
#include <algorithm>
#include <array>

// An opened controller: its SDL handle and the gravity estimate built from its accelerometer.
// Destroying the struct does not close the handle, so an entry has to leave m_open through
// close().
struct SDLGameControllerBackend::OpenController {
    SDL_GameController *handle = nullptr;
    GravityEstimator gravity;
};

namespace {

// The largest value an SDL axis reports, so a full push reads exactly 1.
constexpr float kAxisScale = 32767.0f;

// The platform's name for a product family, in the words the family classification looks for.
QString productCategory(SDL_GameControllerType type)
{
    switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360:
        return QStringLiteral("Xbox 360");
    case SDL_CONTROLLER_TYPE_XBOXONE:
        return QStringLiteral("Xbox One");
    case SDL_CONTROLLER_TYPE_PS3:
        return QStringLiteral("DualShock 3");
    case SDL_CONTROLLER_TYPE_PS4:
        return QStringLiteral("DualShock 4");
    case SDL_CONTROLLER_TYPE_PS5:
        return QStringLiteral("DualSense");
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        return QStringLiteral("Switch Pro Controller");
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        return QStringLiteral("Joy-Con (L)");
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        return QStringLiteral("Joy-Con (R)");
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
        return QStringLiteral("Joy-Con (L/R)");
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
        return QStringLiteral("Luna");
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
        return QStringLiteral("Stadia");
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD:
        return QStringLiteral("Shield");
    // Any other type, the unknown one included, gives an empty category.
    default:
        return {};
    }
}

// SDL only knows coarse levels; each reads as the top of its range.
std::optional<float> batteryLevel(SDL_JoystickPowerLevel level)
{
    switch (level) {
    case SDL_JOYSTICK_POWER_EMPTY:
        return 0.05f;
    case SDL_JOYSTICK_POWER_LOW:
        return 0.2f;
    case SDL_JOYSTICK_POWER_MEDIUM:
        return 0.7f;
    case SDL_JOYSTICK_POWER_FULL:
        return 1.0f;
    default:
        // Wired or unknown: no charge to report.
        return std::nullopt;
    }
}

std::optional<QString> vendorName(const char *name)
{
    // SDL may have no name for a device; a null or empty one becomes no value rather than an empty
    // string.
    if (!name || !*name)
        return std::nullopt;
    return QString::fromUtf8(name);
}

GamepadElement elementForAxis(Uint8 axis)
{
    // Both axes of a stick map to one element, which is what lets poll() merge their reports.
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY:
        return GamepadElement::leftThumbstick;
    case SDL_CONTROLLER_AXIS_RIGHTX:
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return GamepadElement::rightThumbstick;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return GamepadElement::leftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return GamepadElement::rightTrigger;
    default:
        return GamepadElement::other;
    }
}

GamepadElement elementForButton(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadElement::buttonA;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadElement::buttonB;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadElement::buttonX;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadElement::buttonY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadElement::leftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadElement::rightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadElement::dpad;
    // Buttons not listed above, such as Start, Back or the stick clicks, become other, and poll()
    // sends no notice for them.
    default:
        return GamepadElement::other;
    }
}

float stickValue(SDL_GameController *handle, SDL_GameControllerAxis axis)
{
    // SDL's negative end is -32768, which divides to about -1.00003, so the clamp is needed to
    // keep the range at -1...1.
    return std::clamp(SDL_GameControllerGetAxis(handle, axis) / kAxisScale, -1.0f, 1.0f);
}

// SDL's stick y grows downwards; ours grows upwards. Adding zero avoids a negated 0 reading -0.
float upwardStickValue(SDL_GameController *handle, SDL_GameControllerAxis axis)
{
    return -stickValue(handle, axis) + 0.0f;
}

float triggerValue(SDL_GameController *handle, SDL_GameControllerAxis axis)
{
    return std::clamp(SDL_GameControllerGetAxis(handle, axis) / kAxisScale, 0.0f, 1.0f);
}

float buttonValue(SDL_GameController *handle, SDL_GameControllerButton button)
{
    return SDL_GameControllerGetButton(handle, button) ? 1.0f : 0.0f;
}

float padValue(SDL_GameController *handle, SDL_GameControllerButton positive,
    SDL_GameControllerButton negative)
{
    // Right alone gives 1 - 0 = 1, left alone 0 - 1 = -1, and opposite directions held together
    // cancel to 0.
    return buttonValue(handle, positive) - buttonValue(handle, negative);
}

// The device index SDL currently gives a controller, or -1 when it is not listed.
int deviceIndex(int controllerID)
{
    // Device indexes shift as controllers come and go, so the index is looked up afresh for each
    // use instead of being stored.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // A joystick that is listed but has no game controller mapping also gives -1, since it
        // cannot be opened as a controller.
        if (SDL_JoystickGetDeviceInstanceID(index) == controllerID)
            return SDL_IsGameController(index) ? index : -1;
    }
    return -1;
}

} // namespace

SDLGameControllerBackend::SDLGameControllerBackend() = default;

SDLGameControllerBackend::~SDLGameControllerBackend()
{
    // close() erases the entry, so begin() is taken anew each round. The handles have to go before
    // the subsystem that owns them quits.
    while (!m_open.empty())
        close(m_open.begin()->first);
    // SDL counts the initialisations of a subsystem, so only the one made by activate() is given
    // back.
    if (m_active)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SDLGameControllerBackend::activate()
{
    if (m_active)
        return true;
    // Qt owns the process signals; input keeps flowing while another window has the focus; the
    // face buttons are named by position (south, east, west, north) on every family.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // The hints come first because SDL consults them while it starts up. On failure m_active stays
    // false, so a later call tries again.
    m_active = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return m_active;
}

QList<GameControllerNotice> SDLGameControllerBackend::poll()
{
    QList<GameControllerNotice> notices;
    if (!m_active)
        return notices;
    // One pump, then drain what it queued: an endless stream of input cannot hold the loop.
    SDL_PumpEvents();
    // A stick moving on both axes reports twice, an accelerometer many times: one notice per
    // element and pump is enough, since the values are read afterwards.
    QSet<std::pair<int, int>> reported;
    const auto report
        = [&](GameControllerNotice::Type type, int controllerID, GamepadElement element) {
              // Type and element are folded into one number, which keeps a motion notice and an
              // element notice of the same controller apart as long as element values stay below
              // 100.
              const std::pair key { controllerID, int(type) * 100 + int(element) };
              // Input from a controller that configure() has not opened is dropped here;
              // connection notices bypass this check.
              if (!m_open.contains(controllerID) || reported.contains(key))
                  return;
              reported.insert(key);
              notices.append({ type, controllerID, element });
          };
    std::array<SDL_Event, 64> events;
    int count = 0;
    // Takes up to 64 events a round out of the queue, limited to the controller event types, until
    // none remain; an error returns a negative count and ends the loop too.
    while ((count = SDL_PeepEvents(events.data(), int(events.size()), SDL_GETEVENT,
                SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE))
        > 0) {
        for (int i = 0; i < count; ++i) {
            const SDL_Event &event = events[size_t(i)];
            switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED: {
                // Here "which" is a device index, not the instance ID the other events carry, so
                // it is converted. The result is -1 when the device has already gone, and then no
                // notice is sent.
                const int id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
                if (id >= 0)
                    notices.append({ GameControllerNotice::Type::connected, id });
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED:
                // Closing first makes report() ignore any input from this controller still to come
                // in the queue. The notice is sent even if the controller was never opened.
                close(event.cdevice.which);
                notices.append({ GameControllerNotice::Type::disconnected, event.cdevice.which });
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (elementForAxis(event.caxis.axis) != GamepadElement::other)
                    report(GameControllerNotice::Type::elementChanged, event.caxis.which,
                        elementForAxis(event.caxis.axis));
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (elementForButton(event.cbutton.button) != GamepadElement::other)
                    report(GameControllerNotice::Type::elementChanged, event.cbutton.which,
                        elementForButton(event.cbutton.button));
                break;
            case SDL_CONTROLLERSENSORUPDATE: {
                const auto open = m_open.find(event.csensor.which);
                // The estimator belongs to the open entry, so without one there is nowhere to put
                // the sample. Other sensors, such as a gyroscope, are skipped.
                if (open == m_open.end() || event.csensor.sensor != SDL_SENSOR_ACCEL)
                    break;
                const float *data = event.csensor.data;
                // Each sample is added even when its notice is merged with an earlier one, so the
                // estimate does not lose data to the merging.
                open->second->gravity.addSample(data[0], data[1], data[2]);
                report(GameControllerNotice::Type::motionChanged, event.csensor.which,
                    GamepadElement::other);
                break;
            }
            default:
                break;
            }
        }
    }
    // Everything else SDL queued (raw joystick events and the like) is of no use here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_CONTROLLERAXISMOTION - 1);
    // Both flushes stay outside the drained range, so controller events that arrive meanwhile wait
    // for the next poll(). SDL's queue is shared by the whole process, so other SDL events, window
    // or quit events included, are discarded as well.
    SDL_FlushEvents(SDL_CONTROLLERSENSORUPDATE + 1, SDL_LASTEVENT);
    return notices;
}

QList<GameControllerInfo> SDLGameControllerBackend::controllers()
{
    QList<GameControllerInfo> list;
    if (!m_active)
        return list;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // The indexes cover all joysticks; those without a game controller mapping are left out.
        if (!SDL_IsGameController(index))
            continue;
        GameControllerInfo info;
        info.controllerID = SDL_JoystickGetDeviceInstanceID(index);
        info.productCategory = productCategory(SDL_GameControllerTypeForIndex(index));
        // The battery level is read through an open handle, so a controller not yet opened is
        // listed with its name but without a level from SDL.
        const auto open = m_open.find(info.controllerID);
        if (open != m_open.end()) {
            SDL_GameController *handle = open->second->handle;
            info.vendorName = vendorName(SDL_GameControllerName(handle));
            info.batteryLevel = batteryLevel(
                SDL_JoystickCurrentPowerLevel(SDL_GameControllerGetJoystick(handle)));
        } else {
            info.vendorName = vendorName(SDL_GameControllerNameForIndex(index));
        }
        list.append(info);
    }
    return list;
}

void SDLGameControllerBackend::configure(int controllerID)
{
    // SDL counts opens of the same device, so opening it twice would need two closes, while
    // close() makes only one.
    if (!m_active || m_open.contains(controllerID))
        return;
    const int index = deviceIndex(controllerID);
    if (index < 0)
        return;
    SDL_GameController *handle = SDL_GameControllerOpen(index);
    if (!handle)
        return;
    // SDL delivers sensor updates only after the sensor is enabled. A controller without an
    // accelerometer still opens, but poll() gives no motion notices for it.
    if (SDL_GameControllerHasSensor(handle, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(handle, SDL_SENSOR_ACCEL, SDL_TRUE);
    auto open = std::make_unique<OpenController>();
    open->handle = handle;
    // From here on poll() reports this controller's input and value() can read it.
    m_open.emplace(controllerID, std::move(open));
}

// Reads the state SDL holds rather than a stored copy, so when several events were merged into one
// notice the caller still gets the latest position. A controller that is not open gives no value,
// which differs from an axis at rest reading 0.
std::optional<float> SDLGameControllerBackend::value(int controllerID, GamepadAxis axis)
{
    const auto open = m_open.find(controllerID);
    if (open == m_open.end())
        return std::nullopt;
    SDL_GameController *handle = open->second->handle;
    switch (axis) {
    case GamepadAxis::leftStickX:
        return stickValue(handle, SDL_CONTROLLER_AXIS_LEFTX);
    case GamepadAxis::leftStickY:
        return upwardStickValue(handle, SDL_CONTROLLER_AXIS_LEFTY);
    case GamepadAxis::rightStickX:
        return stickValue(handle, SDL_CONTROLLER_AXIS_RIGHTX);
    case GamepadAxis::rightStickY:
        return upwardStickValue(handle, SDL_CONTROLLER_AXIS_RIGHTY);
    case GamepadAxis::leftTrigger:
        return triggerValue(handle, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    case GamepadAxis::rightTrigger:
        return triggerValue(handle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    case GamepadAxis::leftShoulder:
        return buttonValue(handle, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    case GamepadAxis::rightShoulder:
        return buttonValue(handle, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    case GamepadAxis::buttonA:
        return buttonValue(handle, SDL_CONTROLLER_BUTTON_A);
    case GamepadAxis::buttonB:
        return buttonValue(handle, SDL_CONTROLLER_BUTTON_B);
    case GamepadAxis::buttonX:
        return buttonValue(handle, SDL_CONTROLLER_BUTTON_X);
    case GamepadAxis::buttonY:
        return buttonValue(handle, SDL_CONTROLLER_BUTTON_Y);
    case GamepadAxis::dpadX:
        return padValue(handle, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    case GamepadAxis::dpadY:
        return padValue(handle, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    return std::nullopt;
}

// The estimate advances only when poll() drains samples, so it is as recent as the last poll().
std::optional<GravityVector> SDLGameControllerBackend::gravity(int controllerID)
{
    const auto open = m_open.find(controllerID);
    if (open == m_open.end())
        return std::nullopt;
    return open->second->gravity.gravity();
}

// Closes the handle before erasing the entry that holds it. An ID that is not open is ignored,
// which lets poll() call this for every removed device.
void SDLGameControllerBackend::close(int controllerID)
{
    const auto open = m_open.find(controllerID);
    if (open == m_open.end())
        return;
    SDL_GameControllerClose(open->second->handle);
    m_open.erase(open);
}
