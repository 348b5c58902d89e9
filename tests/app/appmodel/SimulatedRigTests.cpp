// The simulated stage rig: its content, and the setlist it sets aside and brings back.
#include "AppModelTestSupport.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/SimulatedRig.h"

namespace {
QStringList slotTitles(const QList<ConfigurationSlot> &setlist)
{
    return textsOf(setlist, &ConfigurationSlot::title);
}

// The document with every identifier and the fields a variant changes put to fixed values.
ConnectionDocument comparable(ConnectionDocument document)
{
    document.name.clear();
    document.oscInputPort = 0;
    for (OSCTarget &target : document.targets) {
        target.id = {};
        target.host.clear();
    }
    for (ConnectionRoute &route : document.routes) {
        route.id = {};
        for (ConnectionDestination &destination : route.destinations) {
            destination.id = {};
            destination.targetID.reset();
        }
    }
    for (ConnectionSnapshot &preset : document.snapshots)
        preset.id = {};
    document.activeSnapshotID.reset();
    return document;
}
} // namespace

TEST_F(AppModelFixture, TheRigLoadsAProductionOfThreeConfigurations)
{
    // The toggle loads the rig when none is active and stops it when one is.
    model->toggleSimulatedRig();
    EXPECT_TRUE(controller().isSimulatedRigActive());
    EXPECT_EQ(model->flashMessage(),
        "Simulated stage rig loaded (Velisse · 2 Korg + Kinevo / Millumin / LiDAR)");
    const QList<ConfigurationSlot> setlist = controller().setlist();
    ASSERT_EQ(slotTitles(setlist), QStringList({ "routageVelisse", "Velisse Brumel", "Tarvezin" }));
    EXPECT_EQ(controller().activeSlotID(), setlist.first().id);
    // The path is kept as written, with "~" not expanded.
    EXPECT_EQ(setlist.at(2).filePath, "~/Dropbox/OSculatorFiles/routage-midi Kinevo.osc3");

    const ConnectionDocument document = controller().document();
    EXPECT_EQ(document.name, "Dovetone");
    EXPECT_EQ(document.routes.size(), 10);
    ASSERT_EQ(document.snapshots.size(), 3);
    EXPECT_EQ(document.activeSnapshot()->name, "Nuit");
    EXPECT_EQ(document.snapshots.at(1).storedValues.value("/midi/cc16/1"), 110);
    EXPECT_EQ(document.deviceAliases.value("nanoKONTROL2 #2"), "Korg Régie");
    EXPECT_EQ(document.routes.at(9).primaryDestination().address, "/layer:Kinevo/opacity");
    EXPECT_EQ(document.routes.at(3).source.oscEquivalentPath(), "/midi/cc1/2");
    EXPECT_EQ(document.routes.at(3).lastInputValue, 64);
    EXPECT_EQ(document.targets.at(1).notes, "Serveur vidéo & lumière plateau");

    const ConnectionDocument brumel = setlist.at(1).document;
    const ConnectionDocument tarvezin = setlist.at(2).document;
    EXPECT_EQ(brumel.targets.first().host, "10.0.0.10");
    EXPECT_EQ(brumel.targets.last().host, "127.0.0.1");
    EXPECT_EQ(tarvezin.oscInputPort, 8000);
    // With names, input port, hosts and ids masked, the two variants must equal the main document.
    // A route or preset added to one configuration but not to the others fails here.
    EXPECT_EQ(comparable(brumel), comparable(document));
    EXPECT_EQ(comparable(tarvezin), comparable(document));

    const QList<MIDIDeviceDescriptor> &devices = controller().midiDevices();
    ASSERT_EQ(devices.size(), 2);
    // The device keeps its hardware name; the friendlier title is what displayTitle gives.
    EXPECT_EQ(devices.first().name, "nanoKONTROL2 SLIDER/KNOB");
    EXPECT_EQ(devices.first().displayTitle(), "Korg Plateau");
    EXPECT_EQ(devices.last().messageCount, 94);

    const QList<ConnectionExchange> &lines = controller().exchanges();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).targetSummary, "1 ➛ Kinevo /setCurrentToolSize 5.35");
    // The console line carries the id of a route in the loaded document, so both must come from
    // the same build. The preset recall below belongs to no single route and carries none.
    EXPECT_EQ(lines.at(1).matchedRouteID, document.routes.first().id);
    EXPECT_EQ(lines.at(2).direction, ConnectionExchange::Direction::presetRecall);
    EXPECT_FALSE(lines.at(2).matchedRouteID);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { document.routes.first().id });
    EXPECT_EQ(controller().oscQueryServers().size(), 5);
}

TEST_F(AppModelFixture, TheInvertedLightFaderSendsOneForZero)
{
    model->loadSimulatedRig();
    OSCSink sink;
    ConnectionDocument document = controller().document();
    // Only the port is redirected to the sink, so the first target's host has to reach this
    // machine for the messages to arrive.
    document.targets.first().port = sink.port();
    controller().setDocument(document);

    const QString box = QStringLiteral("nanoKONTROL2 #1");
    // The range is reversed: controller value 0 leaves as 1.0 and 127 as 0.0. Waiting for the
    // first message before sending the second event ties index 0 to the value 0, and stops the
    // test before an index that does not exist is read.
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 16, 0, box));
    ASSERT_TRUE(sink.waitForCount(1));
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 16, 127, box));
    ASSERT_TRUE(sink.waitForCount(2));
    EXPECT_EQ(sink.messages().at(0).address, "/light/attenuation");
    EXPECT_EQ(sink.messages().at(0).arguments, QList<OSCCodec::Value> { OSCCodec::Value(1.0f) });
    EXPECT_EQ(sink.messages().at(1).arguments, QList<OSCCodec::Value> { OSCCodec::Value(0.0f) });
}

TEST_F(AppModelFixture, EveryLoadBuildsNewIdentifiers)
{
    model->loadSimulatedRig();
    const ConnectionDocument first = controller().document();
    // The rig is loaded again without being stopped, which must replace it with a new build and
    // not reuse the first.
    model->loadSimulatedRig();
    const ConnectionDocument second = controller().document();
    EXPECT_NE(first.routes.first().id, second.routes.first().id);
    EXPECT_NE(first.targets.first().id, second.targets.first().id);
    EXPECT_EQ(comparable(first), comparable(second));
    // The console lines are renewed with the document. A line left from the first load would point
    // to a route id that is gone.
    EXPECT_EQ(controller().exchanges().first().matchedRouteID, second.routes.first().id);
    EXPECT_NE(SimulatedRig::makeMainVenueDocument().snapshots.first().id,
        SimulatedRig::makeMainVenueDocument().snapshots.first().id);
}

TEST_F(AppModelFixture, StoppingTheRigBringsTheSetlistBackAsItWas)
{
    QTemporaryDir folder;
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    ConfigurationSlot edited;
    edited.title = "Edited";
    edited.document = documentWith({ kinevo }, { labelledRoute(oscSource("/a"), kinevo, "/a") });
    edited.document.name = "Edited";
    // The copy takes over the slot's id as well, so it needs a new one; with a shared id, choosing
    // the active slot by id could not tell the two apart.
    ConfigurationSlot clean = edited;
    clean.id = QUuid::createUuid();
    clean.title = clean.document.name = "Clean";
    controller().setSetlist({ edited, clean });
    controller().setActiveSlotID(edited.id);
    // The slot is made active before the document is changed, so the unsaved label lands in
    // "Edited" and "Clean" stays as it was.
    ConnectionDocument change = controller().document();
    change.routes[0].label = "unsaved";
    controller().setDocument(change);
    // Taken after the edit, so this list includes the unsaved label. Comparing with it at the end
    // shows that the edit survives the rig, not merely that the slots return.
    const QList<ConfigurationSlot> before = controller().setlist();
    ASSERT_TRUE(model->hasUnsavedEdits());

    model->toggleSimulatedRig();
    // hasUnsavedEdits looks beyond the active slot to those set aside, while isModified speaks for
    // the active one, here a slot of the rig.
    EXPECT_TRUE(model->hasUnsavedEdits()) << "the slot set aside still counts";
    EXPECT_FALSE(model->isModified());
    EXPECT_EQ(undoDepth(), 0);
    ConnectionDocument rig = controller().document();
    rig.routes[0].label = "rig edit";
    controller().setDocument(rig);
    EXPECT_FALSE(model->isModified()) << "rig slots never count";

    ConnectionDocument added = documentWith({ kinevo }, {});
    added.name = "Added";
    const QString addedPath = folder.filePath("Added.wirloom");
    ConnectionDocumentFile::save(added, addedPath);
    // Opened as an additional slot while the rig is active. It does not belong to the rig, so the
    // next load must set it aside with the operator's slots instead of dropping it.
    model->open(QUrl::fromLocalFile(addedPath), true);
    model->loadSimulatedRig();
    EXPECT_EQ(controller().setlist().size(), 3) << "a second load replaces the rig only";

    model->toggleSimulatedRig();
    EXPECT_FALSE(controller().isSimulatedRigActive());
    const QList<ConfigurationSlot> after = controller().setlist();
    ASSERT_EQ(after.size(), 3);
    // The two slots return first, in their old order and with equal content; the file opened in
    // the meantime follows them.
    EXPECT_EQ(after.mid(0, 2), before);
    EXPECT_EQ(after.at(2).title, "Added");
    EXPECT_EQ(controller().activeSlotID(), edited.id);
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_TRUE(model->isModified() && model->hasUnsavedEdits());
    EXPECT_TRUE(model->selectedRouteIDs().isEmpty());
    EXPECT_EQ(controller().midiDevices().size(), 2) << "the rig's devices stay listed";
    EXPECT_EQ(model->flashMessage(), "Simulated stage rig stopped");
}

TEST_F(AppModelFixture, WithNothingSetAsideStoppingLeavesOneUntitledSlot)
{
    model->loadSimulatedRig();
    model->toggleSimulatedRig();
    ASSERT_EQ(slotTitles(controller().setlist()), QStringList { "Untitled" })
        << "the start-up document comes back";

    // The flag is set by hand and the setlist emptied, so the rig counts as active with nothing
    // set aside. Stopping it must then build an empty "Untitled" slot, because the setlist may not
    // stay empty.
    controller().setSimulatedRigActive(true);
    controller().setSetlist({});
    model->toggleSimulatedRig();
    ASSERT_EQ(controller().setlist().size(), 1);
    EXPECT_EQ(controller().setlist().first().title, "Untitled");
    EXPECT_TRUE(controller().setlist().first().document.routes.isEmpty());
    EXPECT_TRUE(controller().document().targets.isEmpty());
}

TEST_F(AppModelFixture, AFileOpenedOverARigSlotIsTheOperatorsAndStays)
{
    QTemporaryDir folder;
    ConnectionDocument mine = documentWith({}, {});
    mine.name = "Mine";
    const QString path = folder.filePath("Mine.wirloom");
    ConnectionDocumentFile::save(mine, path);
    const QUuid untitled = controller().activeSlotID();

    model->loadSimulatedRig();
    // With false the file takes the place of the active slot: "Mine" stands where "routageVelisse"
    // was and the other two rig slots stay.
    model->open(QUrl::fromLocalFile(path), false);
    ASSERT_EQ(
        slotTitles(controller().setlist()), QStringList({ "Mine", "Velisse Brumel", "Tarvezin" }));
    ConnectionDocument edited = controller().document();
    edited.oscInputEnabled = false;
    controller().setDocument(edited);
    EXPECT_TRUE(model->isModified()) << "no longer a rig slot";

    // Stopping removes the two remaining rig slots and puts "Mine" after the slot that was set
    // aside. The active slot is again the one from before the rig, not the opened file.
    model->toggleSimulatedRig();
    EXPECT_EQ(slotTitles(controller().setlist()), QStringList({ "Untitled", "Mine" }));
    EXPECT_EQ(controller().activeSlotID(), untitled);
    EXPECT_FALSE(controller().setlist().at(1).document.oscInputEnabled);
    // The edit sits in "Mine", which is no longer active, and must still be counted.
    EXPECT_TRUE(model->hasUnsavedEdits());
}
