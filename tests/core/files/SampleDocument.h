/*
 * Builds two ready-made connection documents for tests. Both first create the targets, then routes
 * whose destinations point at them by id, and last the snapshots that refer back to routes by id,
 * so this order must be kept. sampleDocument() draws new random identifiers on each call and
 * covers many odd shapes, so its texts can't be compared across calls. fixedDocument() sets the
 * identifiers of its single target, route, destination and snapshot by hand.
 */
#pragma once

#include "model/ConnectionDocument.h"

// A small show exercising every column of the exports: long and blank names, a fan-out route, a
// disabled route, texts that need quoting, a destination whose target is gone.
inline ConnectionDocument sampleDocument()
{
    ConnectionDocument document;
    document.name = QStringLiteral("Concert d'été");
    document.oscInputPort = 8020;
    const OSCTarget kinevo { QUuid::createUuid(), 1, QStringLiteral("Kinevo"),
        QStringLiteral("127.0.0.1"), 2337, 2338, QString(), true };
    const OSCTarget lights { QUuid::createUuid(), 2, QStringLiteral("Très Longue Cible Lumière"),
        QStringLiteral("127.0.0.2"), 9000, std::nullopt, QStringLiteral("régie"), false };
    const OSCTarget blank { QUuid::createUuid(), 3, QStringLiteral("  "),
        QStringLiteral("127.0.0.3"), 9001, std::nullopt, QString(), false };
    // The list holds copies, so a target changed after this line would no longer match the one in
    // the document. The ids read from the local targets further down stay valid because the copies
    // share them.
    document.targets = { kinevo, lights, blank };

    ConnectionRoute fader;
    fader.label = QStringLiteral("Taille");
    fader.source = ConnectionSource::make(
        SourceKind::midiCC, QStringLiteral("nanoKONTROL2 #1"), 1, 7, QStringLiteral("/fader/1"));
    ConnectionDestination size;
    size.targetID = kinevo.id;
    size.address = QStringLiteral("/kinevo/Tool/size");
    size.memo = QStringLiteral("Outil #outil");
    fader.destinations = { size };

    ConnectionRoute longPath;
    longPath.isEnabled = false;
    longPath.label = QStringLiteral("Label, avec \"guillemets\"");
    longPath.source = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 0, -1,
        QStringLiteral("/une/adresse/vraiment/tres/longue"));
    ConnectionDestination wash;
    // No target is chosen at all here, which differs from the orphan route below, whose
    // destination has an id that matches nothing.
    wash.targetID = std::nullopt;
    wash.address = QStringLiteral("/light/wash");
    wash.inMin = 0;
    wash.inMax = 1;
    wash.outMin = 0.25;
    wash.outMax = 0.999;
    wash.curve = ScalingCurve::sCurve;
    wash.cap = true;
    longPath.destinations = { wash };

    ConnectionRoute fanOut;
    fanOut.label = QStringLiteral("Pads");
    fanOut.source = ConnectionSource::make(
        SourceKind::midiNote, QStringLiteral("Pad, gauche"), 10, 36, QStringLiteral("/fader/1"));
    ConnectionDestination first;
    first.targetID = lights.id;
    first.address = QStringLiteral("/pad/1");
    // A lone carriage return is a line break to some readers and not to others, so an export has
    // to treat it with care even though the memo looks empty.
    first.memo = QStringLiteral("\r");
    first.inMin = -3;
    // These numbers show up careless formatting: 126.9999995 is within a millionth of 127, and
    // 1e-7 would be written as zero with six decimals.
    first.inMax = 126.9999995;
    first.outMin = 1e-7;
    first.outMax = 255;
    // Copying also copies the id, so both copies get a new one; otherwise three destinations of
    // one route would share an identifier. The third also moves to the target with the blank name.
    ConnectionDestination second = first;
    second.id = QUuid::createUuid();
    ConnectionDestination third = first;
    third.id = QUuid::createUuid();
    third.targetID = blank.id;
    fanOut.destinations = { first, second, third };

    ConnectionRoute orphan;
    orphan.source = ConnectionSource::make(
        SourceKind::osc, QStringLiteral("*"), 0, -1, QStringLiteral("/orphan"));
    ConnectionDestination lost;
    // A freshly made id belongs to none of the three targets, which stands for a target that has
    // since been removed.
    lost.targetID = QUuid::createUuid();
    lost.address = QStringLiteral("/gone");
    lost.inMin = 0;
    lost.inMax = 1;
    orphan.destinations = { lost };

    document.routes = { fader, longPath, fanOut, orphan };

    ConnectionSnapshot intro;
    intro.name = QStringLiteral("Intro");
    intro.oscTriggerAddress = QStringLiteral("/setPresetIntro");
    // The key is taken from the source itself, so that it stays equal to the path the route
    // answers to, whatever make() does with the path it was given.
    intro.storedValues = { { fader.source.oscEquivalentPath(), 64 } };
    // Overrides are found by route id. The first one carries true for the route that is itself
    // disabled, and empty optionals stand beside the values that are set.
    intro.routeOverrides = { { longPath.id, { true, std::nullopt, std::nullopt } },
        { fanOut.id, { false, 0.5, std::nullopt } } };
    ConnectionSnapshot finale;
    finale.name = QStringLiteral("Finale");
    // Twelve entries reach two-digit paths, where plain text order would put /fader/10 before
    // /fader/2. Dividing by 10.0 keeps the fractions: i = 11 gives 1.1, while an integer division
    // would give 1.
    for (int i = 0; i < 12; ++i)
        finale.storedValues.insert(QStringLiteral("/fader/%1").arg(i), i / 10.0);
    ConnectionSnapshot silent;
    silent.name = QStringLiteral("Silence");
    silent.oscTriggerAddress = QString();
    document.snapshots = { intro, finale, silent };
    document.activeSnapshotID = intro.id;
    document.deviceAliases
        = { { QStringLiteral("nanoKONTROL2 #1"), QStringLiteral("Korg Plateau") } };
    return document;
}

// A document with fixed identifiers, for texts compared byte for byte.
inline ConnectionDocument fixedDocument()
{
    ConnectionDocument document;
    document.name = QStringLiteral("Fiche fixe");
    OSCTarget target { QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001")), 1,
        QStringLiteral("Kinevo"), QStringLiteral("127.0.0.1"), 2337, 2338, QString(), true };
    ConnectionRoute route;
    route.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000002"));
    route.label = QStringLiteral("Taille #outil");
    route.source = ConnectionSource::make(
        SourceKind::midiCC, QStringLiteral("nanoKONTROL2 #1"), 1, 7, QStringLiteral("/midi/cc7/1"));
    // The destination is edited in place, so a new route must already hold one. Its id has to be
    // replaced as well, since a generated one would change the text from run to run.
    route.destinations[0].id
        = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000003"));
    route.destinations[0].targetID = target.id;
    route.destinations[0].address = QStringLiteral("/kinevo/Tool/size");
    route.destinations[0].outMax = 0.25;
    route.lastInputValue = 12;
    ConnectionSnapshot preset;
    preset.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000004"));
    preset.name = QStringLiteral("Intro");
    preset.oscTriggerAddress = QStringLiteral("/setPresetIntro");
    preset.storedValues = { { QStringLiteral("/midi/cc7/1"), 64 } };
    // Here the third field is set and the second left empty, the reverse of the override for the
    // fan-out route in sampleDocument().
    preset.routeOverrides = { { route.id, { false, std::nullopt, 0.5 } } };
    document.targets = { target };
    document.routes = { route };
    document.snapshots = { preset };
    document.activeSnapshotID = preset.id;
    document.deviceAliases
        = { { QStringLiteral("nanoKONTROL2 #1"), QStringLiteral("Korg Plateau") } };
    return document;
}
