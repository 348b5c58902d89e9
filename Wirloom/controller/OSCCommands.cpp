// The built-in control commands: OSC addresses, with or without the "/wirloom/" prefix, that
// recall presets, switch configurations, pause routing, tune the input modules and enable,
// mute or re-rate routes and groups. Tested in a fixed order; the first matching row decides.
#include "OSCCommands.h"

#include "ConnectionController.h"
#include "OSCArguments.h"
#include "model/Format.h"
#include "model/Localization.h"

#include <charconv>
#include <cmath>

namespace {
const QString prefix = QStringLiteral("/wirloom/");

// The first argument as the commands read it. A number that is not finite gives no reading at
// all, so that it can neither pass the clamps nor count as a switched-on value.
const OSCCodec::Value *firstArgument(const OSCCodec::Message &message)
{
    if (message.arguments.isEmpty() || OSCArguments::isNonFiniteNumber(message.arguments.first()))
        return nullptr;
    return &message.arguments.first();
}

// None here means no argument or a non-finite one. An argument holding an empty text still gives a
// reading, so callers that need a key test for emptiness themselves.
std::optional<QString> textReading(const OSCCodec::Message &message)
{
    const OSCCodec::Value *argument = firstArgument(message);
    return argument ? std::optional(argument->stringValue()) : std::nullopt;
}

std::optional<double> numberReading(const OSCCodec::Message &message)
{
    const OSCCodec::Value *argument = firstArgument(message);
    return argument ? argument->doubleValue() : std::nullopt;
}

// None leaves the default to the caller: /mute and the group commands take it as true, while
// setOrToggle flips the current state.
std::optional<bool> switchReading(const OSCCodec::Message &message)
{
    const OSCCodec::Value *argument = firstArgument(message);
    return argument ? argument->boolValue() : std::nullopt;
}

// The first argument's switch reading, or the other state when it has none.
bool setOrToggle(const OSCCodec::Message &message, bool current)
{
    return switchReading(message).value_or(!current);
}

// A decimal integer with an optional sign, and nothing else.
std::optional<qint64> decimalInteger(const QString &text)
{
    // from_chars reads a minus sign but no plus, so a leading plus is stepped over first. The
    // whole text must be used up: "12" gives 12, while "12x", an empty text and a number too large
    // for 64 bits give none.
    const QByteArray bytes = text.toLatin1();
    const char *begin = bytes.constData() + (bytes.startsWith('+') ? 1 : 0);
    const char *end = bytes.constData() + bytes.size();
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || stop != end || error != std::errc())
        return std::nullopt;
    return value;
}

QString percent(double value)
{
    // Cuts the fraction off instead of rounding, so 0.005 is shown as 0 and 0.5 as 50. It serves
    // the status text; the stored setting keeps its full precision.
    return QString::number(static_cast<qint64>(std::trunc(value * 100)));
}

QString stateFrench(bool on)
{
    return on ? QStringLiteral("activé") : QStringLiteral("désactivé");
}

QString stateEnglish(bool on)
{
    return on ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

QString oscStatus(const QString &french, const QString &english)
{
    return L(french + QStringLiteral(" (OSC)"), english + QStringLiteral(" (OSC)"));
}

// The first word of every command address; anything else is no command.
bool isCommandWord(QStringView word)
{
    // This list is the gate in front of handle(): a new command whose first word is missing here
    // is turned away before its own row is tested.
    static const QStringList words { QStringLiteral("preset"), QStringLiteral("snapshot"),
        QStringLiteral("config"), QStringLiteral("configuration"), QStringLiteral("mute"),
        QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("learn"),
        QStringLiteral("panic"), QStringLiteral("eco"), QStringLiteral("energysaver"),
        QStringLiteral("beat"), QStringLiteral("audio"), QStringLiteral("module"),
        QStringLiteral("route"), QStringLiteral("group"), QStringLiteral("tag") };
    // The length test comes first because it is cheap and settles most words without comparing
    // letters.
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &command) {
        return word.size() == command.size() && word.compare(command, Qt::CaseInsensitive) == 0;
    });
}

// A switchable input module: its names, its label in the status and where its state lives.
struct InputModule {
    // Names are written in lower case, since they are compared exactly with a path that has
    // already been lowered.
    QStringList names;
    const char *french;
    const char *english;
    bool InputSourcesConfiguration::*flag;
};

// Adding a row is enough to make a module switchable: applyModuleControl finds it by name and
// reads and writes its flag through the member pointer. The labels end in a space because the
// state word is appended directly to them.
const QList<InputModule> &inputModules()
{
    static const QList<InputModule> modules {
        { { QStringLiteral("audio"), QStringLiteral("audiospectrum") }, "Module Spectre Audio ",
            "Audio Spectrum module ", &InputSourcesConfiguration::enableAudio },
        { { QStringLiteral("beat"), QStringLiteral("beatdetector") }, "Module Beat Detector ",
            "Beat Detector module ", &InputSourcesConfiguration::enableBeatDetector },
        { { QStringLiteral("leap"), QStringLiteral("leapmotion") }, "Module Leap Motion 3D ",
            "Leap Motion 3D module ", &InputSourcesConfiguration::enableLeapMotion },
        { { QStringLiteral("gamepad"), QStringLiteral("gamepads") }, "Module Manettes ",
            "Gamepads module ", &InputSourcesConfiguration::enableGamepads },
        { { QStringLiteral("mediapipe") }, "Module MediaPipe ", "MediaPipe module ",
            &InputSourcesConfiguration::enableMediaPipe },
    };
    return modules;
}
} // namespace

namespace {
// A message's address without the commands' own prefix.
QString commandPath(const OSCCodec::Message &message)
{
    const QString trimmed = message.address.trimmed();
    // The prefix ends in a slash that the commands need in front, so it is put back:
    // "/wirloom/preset/Intro" becomes "/preset/Intro". The rest keeps its letter case, which
    // presetOrConfigurationCommand passes on in names.
    return trimmed.startsWith(prefix, Qt::CaseInsensitive)
        ? QLatin1Char('/') + trimmed.mid(prefix.size())
        : trimmed;
}

// Every routed message passes here first: most are told apart by their first word alone.
bool startsWithCommandWord(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    const qsizetype wordEnd = path.indexOf(QLatin1Char('/'), 1);
    // For "/route/3/rate" the second slash is at 6, so five characters from 1 are taken: "route".
    // Without a second slash the word runs to the end, and a lone "/" gives an empty word, which
    // matches no command.
    return isCommandWord(QStringView(path).sliced(1, (wordEnd < 0 ? path.size() : wordEnd) - 1));
}
} // namespace

// Looks at the first word alone, so true is no promise that handle() will accept the message:
// "/route/99" passes here but is refused when the document has fewer than 99 routes.
bool OSCCommands::mayName(const OSCCodec::Message &message)
{
    return startsWithCommandWord(commandPath(message));
}

// Two forms of the path are used: the lowered one to recognise commands, the original one to pass
// preset and configuration names on. Each family helper answers with an optional: none means "not
// mine, try the next", while a value ends the search, even when it is false because the command
// was recognised but could not be carried out.
bool OSCCommands::handle(const OSCCodec::Message &message)
{
    const QString path = commandPath(message);
    if (!startsWithCommandWord(path))
        return false;
    const QString lower = path.toLower();
    if (const auto result = presetOrConfigurationCommand(path, lower, message))
        return *result;
    if (const auto result = routingCommand(lower, message))
        return *result;
    if (const auto result = beatCommand(lower, message))
        return *result;
    if (const auto result = audioCommand(lower, message))
        return *result;
    if (lower.startsWith(QLatin1String("/module/"))) {
        // "/module/audio/toggle" splits into "audio" and "toggle", and "/module/audio" alone gets
        // the action "enable". With no module name left after the prefix, the message falls
        // through and is refused at the end.
        const QStringList pieces = lower.mid(8).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty()) {
            return applyModuleControl(
                pieces.first(), pieces.value(1, QStringLiteral("enable")), switchReading(message));
        }
    }
    if (const auto result = routeCommand(lower, message))
        return *result;
    if (lower.startsWith(QLatin1String("/group/")))
        return groupCommand(lower.mid(7), message);
    if (lower.startsWith(QLatin1String("/tag/")))
        return groupCommand(lower.mid(5), message);
    return false;
}

std::optional<bool> OSCCommands::presetOrConfigurationCommand(
    const QString &path, const QString &lower, const OSCCodec::Message &message)
{
    if (lower == QLatin1String("/preset") || lower == QLatin1String("/snapshot")) {
        // A missing key and an empty one are treated alike: the command is refused without asking
        // the controller.
        const QString key = textReading(message).value_or(QString());
        return !key.isEmpty() && m_controller.recallSnapshot(key);
    }
    // Must stand before the "/preset/" and "/snapshot/" prefixes below, which would otherwise
    // recall a preset called "capture". A preset of that name can still be asked for with
    // "/preset" and the name as argument.
    if (lower == QLatin1String("/preset/capture") || lower == QLatin1String("/snapshot/capture")) {
        m_controller.captureCurrentValuesIntoActiveSnapshot();
        return true;
    }
    // The name is cut from the unlowered path, so "/preset/Intro" asks for "Intro" and not
    // "intro". The offsets 8 and 10 are the lengths of the two prefixes.
    if (lower.startsWith(QLatin1String("/preset/")))
        return m_controller.recallSnapshot(path.mid(8));
    if (lower.startsWith(QLatin1String("/snapshot/")))
        return m_controller.recallSnapshot(path.mid(10));
    if (lower == QLatin1String("/config") || lower == QLatin1String("/configuration")) {
        const QString key = textReading(message).value_or(QString());
        return !key.isEmpty() && m_controller.switchConfiguration(key);
    }
    if (lower.startsWith(QLatin1String("/config/")))
        return m_controller.switchConfiguration(path.mid(8));
    return std::nullopt;
}

// Pausing routing means clearing the document's oscInputEnabled, the same flag that "/module/osc"
// switches. The two commands therefore act on one state and differ in their status text.
void OSCCommands::setRoutingEnabled(bool enabled, const QString &status)
{
    ConnectionDocument edited = m_controller.document();
    edited.oscInputEnabled = enabled;
    m_controller.setDocument(edited);
    m_controller.setStatusMessage(status);
}

std::optional<bool> OSCCommands::routingCommand(
    const QString &lower, const OSCCodec::Message &message)
{
    const auto paused = [] {
        return L(QStringLiteral("Routage en pause (OSC)"), QStringLiteral("Routing paused (OSC)"));
    };
    const auto resumed = [] {
        return L(QStringLiteral("Routage repris (OSC)"), QStringLiteral("Routing resumed (OSC)"));
    };
    if (lower == QLatin1String("/mute")) {
        // A bare "/mute" pauses; an argument that reads as false resumes. It doesn't toggle, so
        // repeating the message leaves the state as it is.
        const bool pause = switchReading(message).value_or(true);
        setRoutingEnabled(!pause, pause ? paused() : resumed());
        return true;
    }
    if (lower == QLatin1String("/pause") || lower == QLatin1String("/resume")) {
        // The address alone decides here, and arguments are ignored.
        const bool resume = lower == QLatin1String("/resume");
        setRoutingEnabled(resume, resume ? resumed() : paused());
        return true;
    }
    if (lower == QLatin1String("/learn")) {
        m_controller.setLearning(setOrToggle(message, m_controller.isLearning()));
        return true;
    }
    if (lower == QLatin1String("/panic")) {
        // Nothing may leave after panic, not even a value the rate limit still holds.
        m_controller.router().dropDeferredSends();
        setRoutingEnabled(false,
            L(QStringLiteral("PANIC — Toutes les sorties OSC coupées"),
                QStringLiteral("PANIC — All OSC outputs muted")));
        return true;
    }
    if (lower == QLatin1String("/eco") || lower == QLatin1String("/energysaver")
        || lower == QLatin1String("/eco/toggle")) {
        // "/eco/toggle" flips the mode whatever its argument; the two other addresses obey a
        // switch reading and flip only without one.
        const bool on = lower == QLatin1String("/eco/toggle")
            ? !m_controller.isEnergySaverMode()
            : setOrToggle(message, m_controller.isEnergySaverMode());
        m_controller.setEnergySaverMode(on);
        // This path edits no document, so the input engines are brought in line by an explicit
        // call once the new mode is set.
        m_controller.syncInputEnginesWithDocument();
        m_controller.setStatusMessage(on
                ? L(QStringLiteral(
                        "Mode Économie d'Énergie Minimaliste activé (Alt+Tab / Ctrl+Shift+E)"),
                    QStringLiteral("Minimalist Energy-Saver Mode enabled (Alt+Tab / Ctrl+Shift+E)"))
                : L(QStringLiteral("Affichage 120 Hz activé (Alt+Tab / Ctrl+Shift+E)"),
                    QStringLiteral("120 Hz display enabled (Alt+Tab / Ctrl+Shift+E)")));
        return true;
    }
    return std::nullopt;
}

// Edits a copy of the whole document and hands it back through setDocument, so the controller
// receives the change in one piece. The callback runs before this method returns, which is why
// callers may capture their locals by reference.
void OSCCommands::editInputConfig(const std::function<void(InputSourcesConfiguration &)> &edit)
{
    ConnectionDocument edited = m_controller.document();
    edit(edited.inputConfig);
    m_controller.setDocument(edited);
}

std::optional<bool> OSCCommands::beatCommand(const QString &lower, const OSCCodec::Message &message)
{
    if (lower == QLatin1String("/beat/tap")) {
        m_controller.tapAudioBeat();
        return true;
    }
    if (lower == QLatin1String("/beat/resync")) {
        m_controller.resyncBeatDownbeat();
        return true;
    }
    // The rows below that need a number are skipped without one. No later family matches a
    // "/beat/" address, so handle() then returns false and no setting changes.
    const std::optional<double> number = numberReading(message);
    if (lower == QLatin1String("/beat/sensitivity") && number) {
        // Out-of-range values are pulled to the nearest limit instead of being refused: 3 is
        // stored as 1.0 and shown as 100 %, 0 is stored as 0.1. NaN can't reach the clamp, because
        // firstArgument has already dropped it.
        const double value = std::clamp(*number, 0.1, 1.0);
        editInputConfig([&](InputSourcesConfiguration &input) { input.beatSensitivity = value; });
        m_controller.setStatusMessage(L(QStringLiteral("Sensibilité Beat Detector : ")
                + percent(value) + QStringLiteral(" % (OSC)"),
            QStringLiteral("Beat Detector sensitivity: ") + percent(value)
                + QStringLiteral("% (OSC)")));
        return true;
    }
    if ((lower == QLatin1String("/beat/threshold") || lower == QLatin1String("/beat/gate"))
        && number) {
        // Both addresses set this one value, held between 0.005 and 0.5.
        const double value = std::clamp(*number, 0.005, 0.5);
        editInputConfig(
            [&](InputSourcesConfiguration &input) { input.beatSilenceThreshold = value; });
        m_controller.setStatusMessage(L(QStringLiteral("Seuil Silence Beat Detector : ")
                + percent(value) + QStringLiteral(" % (OSC)"),
            QStringLiteral("Beat Detector silence gate: ") + percent(value)
                + QStringLiteral("% (OSC)")));
        return true;
    }
    if (lower == QLatin1String("/beat/bpm") && number) {
        // Only the shown tempo: the detector's next frame replaces it.
        m_controller.setShownTempo(std::clamp(*number, 45.0, 220.0));
        // The tempo is read back from the controller, so the status shows what it now holds and
        // not the number that was sent.
        const QString rounded
            = QString::number(static_cast<qint64>(std::round(m_controller.audioLevels().bpm)));
        m_controller.setStatusMessage(
            oscStatus(QStringLiteral("Tempo fixé à ") + rounded + QStringLiteral(" BPM"),
                QStringLiteral("Tempo set to ") + rounded + QStringLiteral(" BPM")));
        return true;
    }
    const std::optional<QString> text = textReading(message);
    if (lower == QLatin1String("/beat/algorithm") && text) {
        const QString word = text->toLower();
        // Starts from the fallback: a text that matches neither test below, such as "1", selects
        // neuralEnginePLL. The tests run in order, so "multi flux" stops at "multi". The digits
        // must be the whole text, whereas the words may stand anywhere in it.
        BeatDetectionAlgorithm algorithm = BeatDetectionAlgorithm::neuralEnginePLL;
        if (word.contains(QLatin1String("score")) || word.contains(QLatin1String("multi"))
            || word == QLatin1String("0"))
            algorithm = BeatDetectionAlgorithm::rudazOdadudevMultiRes;
        else if (word.contains(QLatin1String("flux")) || word == QLatin1String("2"))
            algorithm = BeatDetectionAlgorithm::spectralFlux;
        editInputConfig([&](InputSourcesConfiguration &input) { input.beatAlgorithm = algorithm; });
        m_controller.setStatusMessage(L(QStringLiteral("Algorithme Beat Detector : "),
                                          QStringLiteral("Beat Detector algorithm: "))
            + label(algorithm));
        return true;
    }
    return std::nullopt;
}

std::optional<bool> OSCCommands::audioCommand(
    const QString &lower, const OSCCodec::Message &message)
{
    const std::optional<double> number = numberReading(message);
    if (lower == QLatin1String("/audio/gain") && number) {
        const double value = std::clamp(*number, 0.1, 4.0);
        editInputConfig([&](InputSourcesConfiguration &input) { input.audioGain = value; });
        const QString gain = Format::number(value);
        m_controller.setStatusMessage(
            oscStatus(QStringLiteral("Gain Audio : ") + gain + QStringLiteral("×"),
                QStringLiteral("Audio Gain: ") + gain + QStringLiteral("×")));
        return true;
    }
    if (lower == QLatin1String("/audio/smoothing") && number) {
        // Holds the value between 0 and 0.92: -0.3 becomes 0 and 2 becomes 0.92.
        const double value = *number <= 0 ? 0 : std::min(*number, 0.92);
        editInputConfig([&](InputSourcesConfiguration &input) { input.audioSmoothing = value; });
        m_controller.setStatusMessage(
            L(QStringLiteral("Lissage Audio : ") + percent(value) + QStringLiteral(" % (OSC)"),
                QStringLiteral("Audio Smoothing: ") + percent(value) + QStringLiteral("% (OSC)")));
        return true;
    }
    if (lower == QLatin1String("/audio/threshold") && number) {
        const double value = *number <= 0 ? 0 : std::min(*number, 0.5);
        editInputConfig([&](InputSourcesConfiguration &input) { input.audioThreshold = value; });
        return true;
    }
    if (lower == QLatin1String("/audio/neural")) {
        // Needs no number, unlike the rows above: without a switch reading the current state from
        // the document is flipped.
        const bool on = setOrToggle(message, m_controller.document().inputConfig.enableNeuralAudio);
        editInputConfig([&](InputSourcesConfiguration &input) { input.enableNeuralAudio = on; });
        m_controller.setStatusMessage(
            oscStatus(QStringLiteral("Classifieur spectral ") + stateFrench(on),
                QStringLiteral("Spectral classifier ") + stateEnglish(on)));
        return true;
    }
    return std::nullopt;
}

// Switches one module and reports whether the name was known. Three cases live in different
// places: "midi" in the device list, "osc" in the document's routing flag, and the others in flags
// of the input configuration.
bool OSCCommands::applyModuleControl(
    const QString &moduleName, const QString &action, std::optional<bool> explicitValue)
{
    // The word "toggle" wins over an argument, and a message without a switch reading toggles too.
    // So the dereferences of explicitValue below are reached only when it holds a value.
    const bool toggles = action == QLatin1String("toggle") || !explicitValue;
    if (moduleName == QLatin1String("midi")) {
        QList<MIDIDeviceDescriptor> devices = m_controller.midiDevices();
        // The first device stands for the whole module, and an empty list counts as on. With the
        // first device on and the second off, a toggle turns both off, since the loop gives every
        // device the same state.
        const bool current = devices.isEmpty() || devices.first().isEnabled;
        const bool on = toggles ? !current : *explicitValue;
        for (MIDIDeviceDescriptor &device : devices)
            device.isEnabled = on;
        m_controller.setMIDIDevices(devices);
        m_controller.setStatusMessage(oscStatus(QStringLiteral("Module MIDI ") + stateFrench(on),
            QStringLiteral("MIDI module ") + stateEnglish(on)));
        return true;
    }
    if (moduleName == QLatin1String("osc")) {
        const bool on = toggles ? !m_controller.document().oscInputEnabled : *explicitValue;
        ConnectionDocument edited = m_controller.document();
        edited.oscInputEnabled = on;
        m_controller.setDocument(edited);
        m_controller.setStatusMessage(oscStatus(QStringLiteral("Module OSC ") + stateFrench(on),
            QStringLiteral("OSC module ") + stateEnglish(on)));
        return true;
    }
    for (const InputModule &module : inputModules()) {
        if (!module.names.contains(moduleName))
            continue;
        // The flag pointer is applied twice, to the current document for reading and to the edited
        // copy for writing, so one loop serves all the rows of the table.
        const bool on
            = toggles ? !(m_controller.document().inputConfig.*module.flag) : *explicitValue;
        editInputConfig([&](InputSourcesConfiguration &input) { input.*module.flag = on; });
        m_controller.setStatusMessage(oscStatus(QString::fromUtf8(module.french) + stateFrench(on),
            QString::fromUtf8(module.english) + stateEnglish(on)));
        return true;
    }
    return false;
}

std::optional<bool> OSCCommands::routeCommand(
    const QString &lower, const OSCCodec::Message &message)
{
    if (!lower.startsWith(QLatin1String("/route/")))
        return std::nullopt;
    // For "/route/3/rate" the pieces are "3" and "rate". Empty pieces are dropped, so doubled or
    // trailing slashes make no difference.
    const QStringList pieces = lower.mid(7).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    ConnectionDocument edited = m_controller.document();
    const std::optional<qint64> number
        = pieces.isEmpty() ? std::nullopt : decimalInteger(pieces.first());
    // Routes are numbered from 1 in the address and from 0 in the list. The range check must come
    // before the subscript below: with four routes, 1 to 4 pass, and 0, 5 or a word give none,
    // which handle() ends as false.
    if (!number || *number < 1 || *number > edited.routes.size())
        return std::nullopt;
    // A reference into the edited copy: changes to it reach the controller only when setDocument
    // is called with that copy.
    ConnectionRoute &route = edited.routes[*number - 1];
    const QString routeNumber = QStringLiteral("Route #") + QString::number(*number);
    const QString action = pieces.value(1, QStringLiteral("enable"));
    if (action == QLatin1String("rate") || action == QLatin1String("hz")) {
        // A rate that is no number at all would toggle the route below; say no instead.
        if (!message.arguments.isEmpty()
            && OSCArguments::isNonFiniteNumber(message.arguments.first()))
            return false;
        if (const auto hertz = numberReading(message)) {
            // The clamp keeps the conversion to an integer defined, since a double beyond the
            // 64-bit range has no valid result. A request for 59.6 is rounded to 60, and the
            // nearest rate on offer is then chosen.
            const SendFrequencyHz rate = SendFrequencies::nearest(
                static_cast<qint64>(std::round(std::clamp(*hertz, -1e6, 1e6))));
            route.sendRateHz = rate;
            m_controller.setDocument(edited);
            m_controller.setStatusMessage(
                oscStatus(routeNumber + QStringLiteral(" cadencée à ") + label(rate),
                    routeNumber + QStringLiteral(" rate set to ") + label(rate)));
            return true;
        }
    }
    // As with the modules, "toggle" ignores the argument, while other actions obey a switch
    // reading and flip the route without one.
    const bool on = action == QLatin1String("toggle") ? !route.isEnabled
                                                      : setOrToggle(message, route.isEnabled);
    route.isEnabled = on;
    m_controller.setDocument(edited);
    m_controller.setStatusMessage(
        oscStatus(routeNumber + (on ? QStringLiteral(" activée") : QStringLiteral(" coupée")),
            routeNumber + (on ? QStringLiteral(" enabled") : QStringLiteral(" muted"))));
    return true;
}

// Switches the routes that carry a tag. The tag arrives in lower case from handle(), and "#" signs
// are removed, so "/tag/#Drums" and "/group/drums" look for the same "drums".
bool OSCCommands::groupCommand(const QString &tagText, const OSCCodec::Message &message)
{
    const QString tag = QString(tagText).remove(QLatin1Char('#')).trimmed();
    if (tag.isEmpty())
        return false;
    // A group has no single state to flip, as its routes may differ, so a message without a switch
    // reading enables them.
    const bool on = switchReading(message).value_or(true);
    ConnectionDocument edited = m_controller.document();
    int count = 0;
    for (ConnectionRoute &route : edited.routes) {
        if (route.tags().contains(tag)) {
            route.isEnabled = on;
            // Counts the routes that carry the tag, including those already in the wanted state.
            ++count;
        }
    }
    // An unknown tag leaves the document and the status untouched, and the message is reported as
    // not handled.
    if (count == 0)
        return false;
    m_controller.setDocument(edited);
    const QString countText = QString::number(count);
    m_controller.setStatusMessage(oscStatus(QStringLiteral("Groupe #") + tag + QStringLiteral(" : ")
            + countText + QStringLiteral(" route(s) ")
            + (on ? QStringLiteral("activée(s)") : QStringLiteral("coupée(s)")),
        QStringLiteral("Group #") + tag + QStringLiteral(": ") + countText
            + QStringLiteral(" route(s) ")
            + (on ? QStringLiteral("enabled") : QStringLiteral("muted"))));
    return true;
}
