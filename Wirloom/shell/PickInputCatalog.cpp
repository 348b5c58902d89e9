/*
 * Builds the menu's sections as finished entries, each joining a label to a source, a device name
 * and a starting value. The MIDI section is expanded from a constant table, the sensor sections
 * from the channel lists of SensorCatalog. Everything is built anew on each call, so the titles
 * follow the language in force at that moment.
 */
#include "PickInputCatalog.h"

#include "model/Localization.h"
#include "model/SensorCatalog.h"

namespace PickInputCatalog {
namespace {
// One device of the table: label is what the operator reads, device is what the source is made
// with. Both are read as UTF-8, which the accented label depends on.
struct Controller {
    const char *label;
    const char *device;
    int channel;
    // Only a view of its numbers. Their array lives as long as the table because the table is
    // initialized directly with braces at namespace scope; a copied Controller would not extend
    // it.
    std::initializer_list<int> numbers;
};

// The faders the rig's two nanoKONTROL2 use: stage side on channel 1, control room on channel 2.
const Controller controllers[] = {
    { "Korg Plateau", "nanoKONTROL2 #1", 1,
        { 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 23, 57, 58, 61 } },
    { "Korg Régie", "nanoKONTROL2 #2", 2, { 0, 1, 2, 3, 5, 7, 16, 17, 20, 22 } },
};

Section midiSection()
{
    Section section { L(QStringLiteral("Contrôleurs MIDI (Faders CC)"),
                          QStringLiteral("MIDI Controllers (CC Faders)")),
        {} };
    for (const Controller &controller : controllers) {
        const QString name = QString::fromUtf8(controller.label);
        const QString channel = QString::number(controller.channel);
        for (const int number : controller.numbers) {
            const QString cc = QString::number(number);
            // Number 16 on channel 1 gets a label ending in "CC 16 (Ch 1)", the path /midi/cc16/1
            // and the value 64, about the middle of 0 to 127.
            section.entries.append({ name + QStringLiteral(" · CC ") + cc + QStringLiteral(" (Ch ")
                    + channel + u')',
                ConnectionSource::make(SourceKind::midiCC, QString::fromUtf8(controller.device),
                    controller.channel, number, QStringLiteral("/midi/cc") + cc + u'/' + channel),
                name, 64 });
        }
    }
    return section;
}

// Sensor channels planted at half their travel, on the device each module reports.
Section sensorSection(const QString &title, const QList<SensorChannelDescriptor> &channels,
    const QString &deviceID, const QString &deviceName, bool withSubtitle)
{
    Section section { title, {} };
    for (const SensorChannelDescriptor &channel : channels) {
        const QString label = withSubtitle
            ? channel.title + QStringLiteral(" (") + channel.subtitle + u')'
            : channel.title;
        // Channel 1 and number 0 are the same for every sensor entry; the kind and the path come
        // from the descriptor.
        section.entries.append({ label,
            ConnectionSource::make(channel.kind, deviceID, 1, 0, channel.path), deviceName, 0.5 });
    }
    return section;
}
} // namespace

QList<Section> sections()
{
    return {
        midiSection(),
        sensorSection(L(QStringLiteral("Manettes (PlayStation / Xbox / Switch)"),
                          QStringLiteral("Gamepads (PlayStation / Xbox / Switch)")),
            SensorCatalog::gamepadChannels(), QStringLiteral("*"), QStringLiteral("Manette"), true),
        sensorSection(L(QStringLiteral("Leap Motion / Ultraleap (Mains 3D)"),
                          QStringLiteral("Leap Motion / Ultraleap (3D Hands)")),
            SensorCatalog::leapMotionChannels(), QStringLiteral("Leap Motion"),
            QStringLiteral("Leap Motion"), false),
        sensorSection(L(QStringLiteral("MediaPipe (Mains / Corps / Visage)"),
                          QStringLiteral("MediaPipe (Hands / Pose / Face)")),
            SensorCatalog::mediaPipeChannels(), QStringLiteral("MediaPipe"),
            QStringLiteral("MediaPipe"), false),
    };
}
} // namespace PickInputCatalog
