/*
 * Compares the channel paths offered by SensorCatalog with those sent by the gamepad engine, the
 * Leap engine and the MediaPipe parser. Each test feeds its source one input that touches every
 * catalog channel, gathers the paths into sets and compares them, checking the kind of each entry
 * on the way. Order and repeats do not matter. A channel added to the catalog needs matching input
 * here.
 */
#include "FakeGameControllerBackend.h"
#include "SensorTestSupport.h"
#include "engines/GameControllerEngine.h"
#include "engines/LeapMotionEngine.h"
#include "engines/MediaPipeParser.h"
#include "model/SensorCatalog.h"

#include <QSet>
#include <gtest/gtest.h>

// Routes are bound to catalog channels and matched by path: every channel of a module's catalog
// must be a path its engine really sends, with the catalog's kind.
namespace {

QSet<QString> catalogPaths(const QList<SensorChannelDescriptor> &channels, SourceKind kind)
{
    QSet<QString> paths;
    for (const auto &channel : channels) {
        EXPECT_EQ(channel.kind, kind) << channel.path.toStdString();
        paths.insert(channel.path);
    }
    return paths;
}

// A wrong kind is recorded as a failure but the path is still collected, so one run shows both
// kinds of mismatch.
QSet<QString> sentPaths(const QList<SensorIncomingEvent> &events, SourceKind kind)
{
    QSet<QString> paths;
    for (const auto &event : events) {
        EXPECT_EQ(event.kind, kind) << event.path.toStdString();
        paths.insert(event.path);
    }
    return paths;
}

TEST(SensorCatalogPaths, gamepadEngineSendsExactlyTheCatalogChannels)
{
    auto backend = std::make_unique<FakeGameControllerBackend>();
    // Taken before the move: the engine then owns the backend, and this pointer is good only while
    // the engine lives.
    FakeGameControllerBackend *platform = backend.get();
    GameControllerEngine engine(std::move(backend));
    QList<SensorIncomingEvent> events;
    engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    platform->plug({ 1, QStringLiteral("Pad"), QString(), std::nullopt });
    engine.start();
    // The values are left at their defaults; what counts is that each element is reported once.
    for (const GamepadElement element :
        { GamepadElement::leftThumbstick, GamepadElement::rightThumbstick,
            GamepadElement::leftTrigger, GamepadElement::rightTrigger, GamepadElement::leftShoulder,
            GamepadElement::rightShoulder, GamepadElement::buttonA, GamepadElement::buttonB,
            GamepadElement::buttonX, GamepadElement::buttonY, GamepadElement::dpad })
        platform->move(1, element, {});
    platform->tilt(1, { 0.1, -1, 0.1 });
    engine.pump();

    // Set equality fails both for a catalog channel never sent and for a sent path the catalog
    // lacks.
    EXPECT_EQ(sentPaths(events, SourceKind::gamepad),
        catalogPaths(SensorCatalog::gamepadChannels(), SourceKind::gamepad));
}

TEST(SensorCatalogPaths, handTrackingCatalogChannelsAreAllSent)
{
    LeapMotionEngine engine { QUrl() };
    QList<SensorIncomingEvent> events;
    engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    // Both sides are filled because their paths differ. This is the engine's first frame, so the
    // change filter has no earlier value to hold anything back.
    engine.parseLeapFrame(R"({"hands":[
        {"type":"right","palmPosition":[10,215,0],"pinchStrength":0.5,"grabStrength":0.5,
         "palmNormal":[0.1,-1,0]},
        {"type":"left","palmPosition":[10,215,0],"pinchStrength":0.5,"grabStrength":0.5,
         "palmNormal":[0.1,-1,0]}]})");

    const QSet<QString> sent = sentPaths(events, SourceKind::leapMotion);
    // Checks one direction only: the engine may send paths that the catalog does not list.
    for (const QString &path :
        catalogPaths(SensorCatalog::leapMotionChannels(), SourceKind::leapMotion))
        EXPECT_TRUE(sent.contains(path)) << path.toStdString();
}

TEST(SensorCatalogPaths, landmarkParserSendsExactlyTheCatalogChannels)
{
    // All 15 numbers are 0, so this also shows that a zero is sent and not taken for a missing
    // value.
    const auto events = MediaPipeParser::parseJSON(R"({
        "hands":{"left":{"x":0,"y":0,"z":0,"pinch":0},"right":{"x":0,"y":0,"z":0,"pinch":0}},
        "pose":{"wrist_left":{"x":0,"y":0},"wrist_right":{"x":0,"y":0}},
        "face":{"mouthOpen":0,"headYaw":0,"headPitch":0}})");
    EXPECT_EQ(sentPaths(events, SourceKind::mediaPipe),
        catalogPaths(SensorCatalog::mediaPipeChannels(), SourceKind::mediaPipe));
}

} // namespace
