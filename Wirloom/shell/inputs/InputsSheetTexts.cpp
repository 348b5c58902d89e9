/*
 * Builds the titles, subtitles and banners of the inputs sheet as plain strings. The functions
 * keep no state: each works from its arguments and, where it has two wordings, the interface
 * language, so a text has to be asked for again once either changes. Two-language texts go through
 * L with the French wording first and the English second. firstAudioDeviceName serves both the
 * audio card and the audio rows set to any device, which keeps the two in agreement.
 */
#include "InputsSheetTexts.h"

#include "controller/WholeNumberText.h"
#include "model/Localization.h"

namespace InputsSheetTexts {
QString firstAudioDeviceName(const QList<AudioInputDeviceDescriptor> &devices)
{
    if (devices.isEmpty())
        return QStringLiteral("Microphone MacBook Pro");
    return devices.first().name;
}

QString inputRowTitle(
    const ConnectionRoute &route, const QList<AudioInputDeviceDescriptor> &devices)
{
    const ConnectionSource &source = route.source;
    switch (source.kind) {
    case SourceKind::leapMotion:
        // Hand and joint keep their raw spelling while the axis is upper-cased, so an axis of "xy"
        // is shown as (XY).
        return rawValue(source.leapHand) + QStringLiteral(" · ") + rawValue(source.leapJoint)
            + QStringLiteral(" (") + rawValue(source.leapAxis).toUpper() + QStringLiteral(")");
    case SourceKind::beatDetector:
        return label(source.beatSubdivision);
    case SourceKind::audio:
        // Only the exact text "*" is resolved against the devices present. Another stored ID is
        // shown as it is, even when no such device is in the list.
        return source.deviceID == QStringLiteral("*") ? firstAudioDeviceName(devices)
                                                      : source.deviceID;
    default:
        return source.displayTitle({});
    }
}

QString actionText(const ConnectionRoute &route, const ConnectionDocument &document)
{
    const ConnectionDestination destination = route.primaryDestination();
    // An unset target id skips the lookup. That case and a lookup without a result both leave the
    // target empty, and the name below falls back.
    const std::optional<OSCTarget> target
        = destination.targetID ? document.target(destination.targetID) : std::nullopt;
    const QString name = target ? target->name : QStringLiteral("Kinevo");
    return name + QStringLiteral(" · ") + destination.address;
}

bool sendsTripleFloat(const ConnectionRoute &route)
{
    // Either side is enough: a hand-tracking source on XYZ counts even when its primary
    // destination sends a single float. Further destinations are not looked at.
    return route.primaryDestination().outputType == OutputValueType::vec3f
        || (route.source.kind == SourceKind::leapMotion
            && route.source.leapAxis == LeapAxisSelection::xyz);
}

QString addRouteTitle(SourceKind kind)
{
    const QString badge = shortBadge(kind);
    return L(QStringLiteral("Ajouter une route ") + badge,
        QStringLiteral("Add ") + badge + QStringLiteral(" Route"));
}

QString cardTitle(InputTab tab)
{
    return label(tab);
}

QString audioCardSubtitle(const QList<AudioInputDeviceDescriptor> &devices)
{
    return firstAudioDeviceName(devices);
}

QString beatCardSubtitle(double bpm, int beatCount)
{
    // Only the beat count varies in the signature; the denominator is fixed at 4.
    return wholeNumberText(bpm) + QStringLiteral(" BPM · ") + QString::number(beatCount)
        + QStringLiteral("/4");
}

QString leapCardSubtitle(bool connected)
{
    if (connected)
        return L(QStringLiteral("Actif (3×f XYZ)"), QStringLiteral("Live (3×f XYZ)"));
    return L(QStringLiteral("Mains 3D · Triple Float"), QStringLiteral("3D Hands · Triple Float"));
}

QString gamepadCardSubtitle(const QStringList &gamepadNames)
{
    if (gamepadNames.isEmpty())
        return QStringLiteral("PS · Xbox · Switch");
    return gamepadNames.join(QStringLiteral(", "));
}

QString mediaPipeCardSubtitle()
{
    return L(QStringLiteral("Mains, Corps & Visage"), QStringLiteral("Hands, Pose & Face"));
}

QString bannerText(InputTab tab, quint16 routingPort)
{
    const QString port = QString::number(routingPort);
    switch (tab) {
    case InputTab::gamepad:
        return L(QStringLiteral("Connecter une manette PlayStation (DualSense / DualShock 4), Xbox "
                                "ou Nintendo Switch en Bluetooth ou USB. Chaque axe/bouton "
                                "ci-dessous peut être associé directement à une adresse "
                                "OSCQuery."),
            QStringLiteral("Connect a PlayStation (DualSense / DualShock 4), Xbox, or Nintendo "
                           "Switch controller via Bluetooth or USB. Each axis/button below can be "
                           "bound directly to an OSCQuery address."));
    case InputTab::mediaPipe:
        return L(QStringLiteral("Réception native des coordonnées MediaPipe / MidiPipe (Mains, "
                                "Corps, Visage) sur le port OSC :")
                + port
                + QStringLiteral(". Cliquer sur une adresse OSC à droite pour associer un canal."),
            QStringLiteral("Native reception of MediaPipe / MidiPipe landmarks (Hands, Pose, "
                           "Face) on OSC port :")
                + port + QStringLiteral(". Click an OSC address on the right to bind a channel."));
    // The remaining tabs have no banner and get a null string, for which isEmpty() is true.
    default:
        return QString();
    }
}
} // namespace InputsSheetTexts
