/*
 * Exercises the edits behind the Action card and the channel table at two levels. The
 * DestinationEdits functions change a ConnectionRoute in place, so their tests need no document.
 * The channel table tests build an AppModel: a channel is tied to a route by source kind and path,
 * and the gestures of InputsConfigSheetState change the document that the controller holds. Routes
 * come back from the document as copies, so the tests look a route up again after a gesture before
 * judging its effect.
 */
#include "../controller/ControllerTestSupport.h"
#include "model/SensorCatalog.h"
#include "shell/AppModel.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/edits/TypedNumber.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/InputsSheetTexts.h"
#include "shell/inputs/SensorChannelBinding.h"

#include <gtest/gtest.h>

namespace {
using namespace DestinationEdits;

// A route with one default destination, reading a single hand axis. The axis is set beside the
// address, which also ends in /x, because the tests follow the two separately: some edits move the
// axis and leave the address as it was.
ConnectionRoute leapRoute()
{
    ConnectionRoute route = makeRoute(ConnectionSource::make(SourceKind::leapMotion, "Leap Motion",
                                          1, 0, QStringLiteral("/leap/right/index/x")),
        { ConnectionDestination {} });
    route.source.leapAxis = LeapAxisSelection::x;
    return route;
}

TEST(ActionDestinationEdits, OutputTypeMovesTheHandAxisOnlyForVectors)
{
    // One route goes through three types in turn, so each expectation builds on the last: int
    // leaves x alone, vec3f widens it to xyz, and vec2f then narrows it to xy.
    ConnectionRoute route = leapRoute();
    setPrimaryOutputType(route, OutputValueType::int_);
    EXPECT_EQ(route.source.leapAxis, LeapAxisSelection::x);
    setPrimaryOutputType(route, OutputValueType::vec3f);
    EXPECT_EQ(route.source.leapAxis, LeapAxisSelection::xyz);
    // The address still ends in /x although the axis is now xyz: changing the type moves the
    // selection and nothing else in the source. Picking a parameter, tested further down, rewrites
    // the address as well.
    EXPECT_EQ(route.source.oscAddress, "/leap/right/index/x");
    setPrimaryOutputType(route, OutputValueType::vec2f);
    EXPECT_EQ(route.source.leapAxis, LeapAxisSelection::xy);

    // The beat source is the counterexample: it takes the vector type, but its axis stays x
    // because the axis follows the type for hand tracking and not for this kind.
    ConnectionRoute beat = makeRoute(
        ConnectionSource::make(SourceKind::beatDetector, "*", 1, 0, QStringLiteral("/beat/pulse")),
        { ConnectionDestination {} });
    setPrimaryOutputType(beat, OutputValueType::vec3f);
    EXPECT_EQ(beat.source.leapAxis, LeapAxisSelection::x);
    EXPECT_EQ(beat.primaryDestination().outputType, OutputValueType::vec3f);
}

TEST(ActionDestinationEdits, TypedAddressSetsTheMemoFromItsLastPartUnlessTheOperatorWroteOne)
{
    // memoBefore is the memo standing when the address is typed, memoAfter the one expected
    // afterwards. Empty parts of an address are skipped: "/layer/scale/" names "scale", "/a//b"
    // names "b", and "/" names nothing. "Opacity" differs from the old last part by its capital
    // alone, and that is enough to count as the operator's own text.
    struct Case {
        const char *address;
        const char *memoBefore;
        const char *memoAfter;
    };
    // The destination starts at /layer/opacity: a memo naming its last part, or none, follows the
    // typed address; a memo the operator wrote stays, as on the inspector's card.
    const Case cases[] = { { "/layer/scale/", "", "scale" }, { "/", "", "" },
        { "/a//b", "opacity", "b" }, { "/layer/scale", "Key light", "Key light" },
        { "/layer/scale", "Opacity", "Opacity" } };
    for (const Case &c : cases) {
        ConnectionRoute route = leapRoute();
        // The old address must be in place before the commit, because the memo is judged against
        // it: "opacity" may be replaced only because it equals the last part of /layer/opacity.
        route.destinations.first().address = QStringLiteral("/layer/opacity");
        route.destinations.first().memo = QString::fromUtf8(c.memoBefore);
        commitPrimaryAddress(route, QString::fromUtf8(c.address));
        EXPECT_EQ(route.primaryDestination().address, c.address);
        EXPECT_EQ(route.primaryDestination().memo, c.memoAfter) << c.address << " " << c.memoBefore;
    }
}

TEST(ActionDestinationEdits, PickedParameterSetsTargetAddressTypeAndRange)
{
    const OSCTarget stage = localTarget(1, QStringLiteral("Stage"));
    const OSCTarget other = localTarget(2, QStringLiteral("Other"));
    ConnectionRoute route = leapRoute();
    // The server's name is matched ignoring case, "STAGE" finding "Stage". The wanted target
    // stands second in the list, so taking the first one would fail.
    pickPrimaryParameter(route, QStringLiteral("STAGE"),
        parameter(QStringLiteral("/layer/position"), QStringLiteral("fff"), 10, -10),
        { other, stage });
    ConnectionDestination destination = route.primaryDestination();
    EXPECT_EQ(destination.targetID, stage.id);
    EXPECT_EQ(destination.address, "/layer/position");
    EXPECT_EQ(destination.memo, "position");
    EXPECT_EQ(destination.outputType, OutputValueType::vec3f);
    // The bounds 10 and -10 are kept in the order given: a descending range is a valid way to
    // invert an output, so it must not be sorted.
    EXPECT_EQ(destination.outMin, 10.0);
    EXPECT_EQ(destination.outMax, -10.0);
    EXPECT_EQ(route.source.leapAxis, LeapAxisSelection::xyz);
    // "fff" makes the output a vec3f, which moves the axis to xyz, and here the end of the source
    // address follows it from x to xyz.
    EXPECT_EQ(route.source.oscAddress, "/leap/right/index/xyz");

    // Equal bounds, or none, give 0…1; an unknown server keeps the target.
    const std::pair<std::optional<double>, std::optional<double>> ranges[]
        = { { 0.0, 0.0 }, { std::nullopt, std::nullopt }, { 5.0, std::nullopt } };
    // The loop goes on with the same route, so the target expected is the one the first pick set;
    // "Nobody" matches neither server. A half-given range is dropped whole: 5 with no maximum
    // gives 0…1, not 5…1.
    for (const auto &[min, max] : ranges) {
        pickPrimaryParameter(route, QStringLiteral("Nobody"),
            parameter(QStringLiteral("/dim"), QStringLiteral("f"), min, max), { other, stage });
        destination = route.primaryDestination();
        EXPECT_EQ(destination.outMin, 0.0);
        EXPECT_EQ(destination.outMax, 1.0);
        EXPECT_EQ(destination.targetID, stage.id);
        // The picked "f" is a single float, and a scalar type does not narrow the axis back, so
        // xyz remains from the first pick.
        EXPECT_EQ(route.source.leapAxis, LeapAxisSelection::xyz);
    }
}

TEST(ActionDestinationEdits, EditsTouchOnlyTheFirstDestination)
{
    // A route without destinations is a legal input: the edit first adds a default one, ranging
    // 0…1, and then swaps it to 1…0. The second swap works on that same destination and brings the
    // minimum back to 0.
    ConnectionRoute empty = leapRoute();
    empty.destinations.clear();
    swapPrimaryOutRange(empty);
    ASSERT_EQ(empty.destinations.size(), 1);
    EXPECT_EQ(empty.destinations.first().address, "/setCurrentToolSize");
    EXPECT_EQ(empty.destinations.first().outMin, 1.0);
    EXPECT_EQ(empty.destinations.first().outMax, 0.0);
    swapPrimaryOutRange(empty);
    EXPECT_EQ(empty.destinations.first().outMin, 0.0);

    ConnectionRoute three = leapRoute();
    three.destinations
        = { ConnectionDestination {}, ConnectionDestination {}, ConnectionDestination {} };
    // Taken before the edits, so that the second and third destinations can be compared whole, ids
    // included, and not just by the fields edited here.
    const QList<ConnectionDestination> before = three.destinations;
    commitPrimaryAddress(three, QStringLiteral("/first"));
    setPrimaryBound(three, RangeBound::maximum, 5);
    EXPECT_EQ(three.destinations[0].address, "/first");
    EXPECT_EQ(three.destinations[0].outMax, 5.0);
    EXPECT_EQ(three.destinations[1], before[1]);
    EXPECT_EQ(three.destinations[2], before[2]);
}

TEST(ActionDestinationEdits, ReturnInAnUntouchedFieldKeepsTheExactValue)
{
    // The language is fixed because the decimal mark of a displayed number depends on it, and the
    // commit below is compared with a displayed text.
    EnglishInterface english;
    ConnectionRoute route = leapRoute();
    // 0.333 has more digits than the two decimals of the field. Committing "0.33" therefore counts
    // as no edit, and nullopt tells the caller to leave 0.333 alone; writing 0.33 would lose
    // precision at a mere press of Return. "0.34" is a real change.
    setPrimaryBound(route, RangeBound::maximum, 0.333);
    EXPECT_FALSE(committedBound(route, RangeBound::maximum, QStringLiteral("0.33")).has_value());
    EXPECT_EQ(committedBound(route, RangeBound::maximum, QStringLiteral("0.34")), 0.34);
    // A minimum above the maximum is allowed.
    EXPECT_EQ(committedBound(route, RangeBound::minimum, QStringLiteral("2")), 2.0);
}

// The channel table's rules, over a view model without services.
class ChannelTableTest : public EnglishInterface, public testing::Test {
protected:
    ConnectionController &controller() { return model.controller(); }
    // The path must equal the catalog's exactly, case included. An unknown path gives a
    // default-constructed descriptor and no failure here.
    SensorChannelDescriptor channel(const QString &path)
    {
        for (const SensorChannelDescriptor &entry : SensorCatalog::channels(SourceKind::gamepad)) {
            if (entry.path == path)
                return entry;
        }
        return {};
    }
    // Binds a gamepad address to the fixture's target. Each call makes a route of its own, so two
    // calls with the same address give two rivals for one channel.
    ConnectionRoute boundTo(const QString &address, const QString &destination)
    {
        return makeRoute(ConnectionSource::make(SourceKind::gamepad, "PAD", 1, 0, address),
            { oscDestination(target, destination) });
    }

    // EnglishInterface is a base class, so it is constructed before these members and destroyed
    // after them.
    AppModel model { false, false };
    OSCTarget target = localTarget(9, QStringLiteral("Stage"));
};

TEST_F(ChannelTableTest, BoundRouteIsTheFirstReadingTheChannelIgnoringCase)
{
    const SensorChannelDescriptor stick = channel("/gamepad/leftStick/x");
    const ConnectionRoute first = boundTo("/GAMEPAD/LEFTSTICK/X", "/one");
    const ConnectionRoute second = boundTo("/gamepad/leftStick/x", "/two");
    // Copied from the first route, so it has the same address and needs a new id to be told apart.
    // It also comes first in the document: a search by path alone would return it, which proves
    // that the source kind counts too.
    ConnectionRoute otherKind = first;
    otherKind.id = QUuid::createUuid();
    otherKind.source.kind = SourceKind::mediaPipe;
    const ConnectionDocument document = documentWith({ target }, { otherKind, first, second });
    EXPECT_EQ(SensorChannelBinding::boundRoute(document, stick)->id, first.id);
    EXPECT_FALSE(
        SensorChannelBinding::boundRoute(document, channel("/gamepad/buttonSouth")).has_value());
}

TEST_F(ChannelTableTest, ValuesAndLabels)
{
    const SensorChannelDescriptor stick = channel("/gamepad/leftStick/x");
    // The figures below rest on this minimum, so the test stops here if the catalog's range
    // changes.
    ASSERT_EQ(stick.defaultMin, -1.0);
    QHash<QString, double> heard { { stick.path, 0.5 } };
    ConnectionRoute bound = boundTo(stick.path, "/x");
    // Never played: the last value heard on the path, or 0.
    EXPECT_EQ(SensorChannelBinding::rawValue(bound, heard, stick), 0.5);
    EXPECT_EQ(SensorChannelBinding::rawValue(bound, {}, stick), 0.0);
    // Once the route has an input value of its own, that value wins over the 0.5 heard on the
    // path.
    bound.lastInputValue = -0.5;
    EXPECT_EQ(SensorChannelBinding::rawValue(bound, heard, stick), -0.5);

    // The stick runs from -1 to 1, so 0 lies at (0 + 1) / 2 = 0.5. A value of 3 would come to 2
    // and is held at 1.
    EXPECT_EQ(SensorChannelBinding::normalisedValue(0.0, stick), 0.5);
    EXPECT_EQ(SensorChannelBinding::normalisedValue(3.0, stick), 1.0);
    SensorChannelDescriptor flat = stick;
    // Equal bounds leave no width to divide by. The result fits a width of 0.000001 standing in
    // for it: 0.0000005 above the minimum gives 0.5, within rounding, and a value below the
    // minimum is held at 0.
    flat.defaultMin = flat.defaultMax = 1.0;
    EXPECT_NEAR(SensorChannelBinding::normalisedValue(1.0000005, flat), 0.5, 1e-6);
    EXPECT_EQ(SensorChannelBinding::normalisedValue(0.5, flat), 0.0);

    EXPECT_EQ(SensorChannelBinding::faderLabel(0.0), "0.0");
    // The ends of the range have one decimal and values between them two, as in "0,50" below.
    // 0.99995 is near enough to 1 to be labelled as the end.
    EXPECT_EQ(SensorChannelBinding::faderLabel(0.99995), "1.0");
    EXPECT_EQ(SensorChannelBinding::faderLabel(std::nan("")), "—");
    EXPECT_EQ(SensorChannelBinding::faderLabel(INFINITY), "—");
    // The language is set by a static call and stays in force until it is changed, so it is put
    // back right after. EXPECT_EQ does not leave the test, so the reset runs even when the label
    // is wrong.
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(SensorChannelBinding::faderLabel(0.5), "0,50");
    Localization::setCurrent(AppLanguage::en);
}

TEST_F(ChannelTableTest, TargetLabelFallsBackToTheFirstTargetThenKinevo)
{
    // The bound route gets the second target, so that its own target and the fallback to the first
    // one give different labels.
    const OSCTarget second = localTarget(10, QStringLiteral("Lights"));
    ConnectionRoute bound = boundTo("/gamepad/buttonSouth", "/go");
    bound.destinations.first().targetID = second.id;
    ConnectionDocument document = documentWith({ target, second }, { bound });
    EXPECT_EQ(SensorChannelBinding::targetLabel(document, bound), second.numberedBadge());
    EXPECT_EQ(SensorChannelBinding::targetLabel(document, std::nullopt), target.numberedBadge());
    // With no target left, the label still has a fixed text to show, but fieldTarget stays empty:
    // the label must not be taken as proof that a target exists.
    document.targets.clear();
    EXPECT_EQ(SensorChannelBinding::targetLabel(document, std::nullopt), "1 ➛ Kinevo");
    EXPECT_FALSE(SensorChannelBinding::fieldTarget(document, std::nullopt).has_value());
}

TEST_F(ChannelTableTest, BannerNamesTheRoutingPort)
{
    ConnectionDocument document = documentWith({ target }, {});
    // The port travels through the document: once it is set, routingPort() reports 9123, and the
    // banner's text takes that number as an argument. The audio tab has no banner, whatever port
    // is passed.
    document.oscInputPort = 9123;
    controller().setDocument(document);
    const QString text
        = InputsSheetTexts::bannerText(InputTab::mediaPipe, controller().routingPort());
    EXPECT_TRUE(text.contains("on OSC port :9123. Click")) << text.toStdString();
    EXPECT_TRUE(InputsSheetTexts::bannerText(InputTab::audio, 1).isEmpty());
}

TEST_F(ChannelTableTest, GesturesBindRebindAndUnbind)
{
    controller().setDocument(documentWith({ target }, {}));
    // Setting the document may be undone too, so the history is emptied to leave the gestures
    // below as its only steps.
    controller().clearUndoHistory();
    InputsConfigSheetState state(model, InputTab::gamepad);
    const SensorChannelDescriptor south = channel("/gamepad/buttonSouth");

    // A target chosen on an unbound channel binds it to the default address, unselected.
    state.pickChannelTarget(south, target.id);
    // Holds a copy of the route as it is now. Later gestures do not reach this copy, which is why
    // it is assigned again after the next one.
    std::optional<ConnectionRoute> bound
        = SensorChannelBinding::boundRoute(controller().document(), south);
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(bound.has_value());
    EXPECT_EQ(bound->primaryDestination().address, "/setCurrentToolSize");
    EXPECT_TRUE(model.selectedRouteIDs().isEmpty());

    // An address on a bound channel keeps its target and selects its route.
    state.commitChannelAddress(south, QStringLiteral("/cue/go"));
    bound = SensorChannelBinding::boundRoute(controller().document(), south);
    EXPECT_EQ(bound->primaryDestination().address, "/cue/go");
    EXPECT_EQ(bound->primaryDestination().targetID, target.id);
    EXPECT_EQ(model.selectedRouteIDs(), QSet<QUuid> { bound->id });

    // The rate is set on the route already bound, which is found again through the channel and not
    // through a kept id.
    state.setChannelSendRate(south, SendFrequencyHz::hz120);
    EXPECT_EQ(SensorChannelBinding::boundRoute(controller().document(), south)->sendRateHz,
        SendFrequencyHz::hz120);

    // Clearing the address removes the route; one undo brings it back.
    state.commitChannelAddress(south, QString());
    EXPECT_FALSE(SensorChannelBinding::boundRoute(controller().document(), south).has_value());
    controller().undo();
    EXPECT_TRUE(SensorChannelBinding::boundRoute(controller().document(), south).has_value());
    // The second way to unbind needs a bound channel to act on, which the undo has just restored.
    state.removeChannelBinding(south);
    EXPECT_FALSE(SensorChannelBinding::boundRoute(controller().document(), south).has_value());
}
} // namespace
