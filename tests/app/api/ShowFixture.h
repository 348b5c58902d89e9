/*
 * Gives each test a controller in the same known state and a sink that records what it sends. The
 * constructor builds the setlist, switches to its first slot and then clears the undo history, so
 * a test that counts undo steps sees just its own. The setlist has to be built before the switch,
 * because building it is also what fills slotIDs. Routes send to target, which points at the
 * sink's port, and the small readers at the end look up the controller's current state on each
 * call.
 */
#pragma once

#include "../controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

// A small show, driven without services: three routes (two tagged #drums), four presets and
// three configurations, sending to a sink on 127.0.0.1.
struct ShowFixture : EnglishInterface {
    ConnectionController controller { false, false };
    OSCSink sink;
    // Reads the port of sink, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    OSCTarget target = localTarget(sink.port());

    ShowFixture()
    {
        controller.setSetlist(showSetlist());
        controller.switchConfiguration(slotIDs.first());
        controller.clearUndoHistory();
    }

    ConnectionDocument showDocument() const
    {
        ConnectionRoute kick = makeRoute(oscSource("/a"), { oscDestination(target, "/out/a") });
        kick.label = QStringLiteral("Kick #drums");
        ConnectionRoute snare = makeRoute(oscSource("/b"), { oscDestination(target, "/out/b") });
        snare.label = QStringLiteral("#Drums #fx");
        // The one route fed by a control change, with an output range of 0 to 127 where the two
        // OSC routes keep the default.
        ConnectionRoute pad = makeRoute(ccSource(1, 7),
            { oscDestination(target, "/out/pad", OutputValueType::float_, 0, 127) });
        pad.label = QStringLiteral("Pad");

        ConnectionDocument document = documentWith({ target }, { kick, snare, pad });
        document.name = QStringLiteral("Show");
        // The third preset is named 2, so that key could mean the second by position or the third
        // by name. The last two have no trigger address and can be found by position or name
        // alone.
        document.snapshots = {
            preset("Nuit", "/setPresetNuit", { { "/a", 0.5 } }),
            preset("Velisse Brumé", "/setPresetCorvenne", { { "/b", 0.25 } }),
            preset("2", std::nullopt, {}),
            preset("capture", std::nullopt, {}),
        };
        return document;
    }

    static ConnectionSnapshot preset(const char *name, std::optional<QString> trigger,
        QMap<QString, double> values, bool sendValuesOnRecall = true)
    {
        ConnectionSnapshot snapshot;
        snapshot.name = QString::fromUtf8(name);
        snapshot.oscTriggerAddress = std::move(trigger);
        snapshot.storedValues = std::move(values);
        snapshot.sendValuesOnRecall = sendValuesOnRecall;
        return snapshot;
    }

    // Not const, because it appends each slot's identifier to slotIDs in setlist order. A second
    // call would append another set behind the first.
    QList<ConfigurationSlot> showSetlist()
    {
        QList<ConfigurationSlot> setlist;
        const QStringList titles { QStringLiteral("Show"), QStringLiteral("Bis"),
            QStringLiteral("4") };
        for (const QString &title : titles) {
            ConfigurationSlot slot;
            slot.title = title;
            slot.document
                = title == QLatin1String("Show") ? showDocument() : documentWith({ target }, {});
            // Title and document name differ here on purpose of the lookup tests: Bis can be found
            // as Encore too, whereas the other two slots use one word for both.
            if (title == QLatin1String("Bis"))
                slot.document.name = QStringLiteral("Encore");
            else if (title != QLatin1String("Show"))
                slot.document.name = title;
            slot.document.oscInputPort = 0;
            setlist.append(slot);
            slotIDs.append(slot.id);
        }
        return setlist;
    }

    QString activeTitle() const
    {
        for (const ConfigurationSlot &slot : controller.setlist()) {
            if (slot.id == controller.activeSlotID())
                return slot.title;
        }
        return {};
    }
    // An empty string means that no preset is active.
    QString activePreset() const
    {
        const auto active = controller.document().activeSnapshot();
        return active ? active->name : QString();
    }
    // Returns a copy, which does not follow later changes: call it again after an action. The
    // index must be valid.
    ConnectionRoute route(qsizetype index) const { return controller.document().routes.at(index); }

    QList<QUuid> slotIDs;
    QString statusBefore;
};
