// The sections driven as an operator drives them, with the mouse and the keyboard, in a host of
// the tests' own over a view model without services; routed values go to a sink on 127.0.0.1.
#include "InputsTestSupport.h"
#include "views/inputs/AudioInspectorSection.h"
#include "views/inputs/BeatDetectorInspectorSection.h"
#include "views/inputs/HandInspectorSection.h"
#include "views/inputs/HandStageView.h"
#include "views/inputs/LiveBadge.h"
#include "views/inputs/ModeBadge.h"
#include "views/inputs/TripleFloatChip.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QComboBox>
#include <QTest>

namespace {
// Hands back the host's section as the type the test drives. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value; for a section of another type the failure is
// recorded and null is still returned.
template <typename Section> Section *sectionOf(SectionHost &host)
{
    auto *section = dynamic_cast<Section *>(host.section());
    EXPECT_NE(section, nullptr);
    return section;
}

// Here by is an offset from the press, not an end point. The move goes out in two halves so that
// the widget sees a position on the way, and the release lands on the last one, adding no movement
// of its own.
void drag(QWidget &widget, QPointF from, QPointF by)
{
    KitTest::press(widget, from);
    KitTest::move(widget, from + by / 2);
    KitTest::move(widget, from + by);
    KitTest::release(widget, from + by);
}

// The last value sent to an address, once stray datagrams have arrived.
double lastValue(OSCSink &sink, const QString &address)
{
    const QList<OSCCodec::Message> &messages = sink.settle(120);
    // Searched from the newest message back, since the sink can hold several values for one
    // address. The message found must carry a number as its first argument.
    for (auto message = messages.crbegin(); message != messages.crend(); ++message) {
        if (message->address == address)
            return *message->arguments.first().doubleValue();
    }
    // Outside the 0…1 of an output, so an address nothing was sent to fails the comparison instead
    // of passing for an output of 0.
    return -1;
}
} // namespace

// The cases are cumulative and must stay in this order: each drag starts from the selection the
// previous one left, and the expected values add up the offsets so far.
TEST_F(InputsFixture, BoxDragsMoveTheSelectionLiveAndEachIsOneUndoStep)
{
    const auto page = host(audio.id);
    auto *section = sectionOf<AudioInspectorSection>(*page);
    AudioSpectrumView &box = *section->spectrumBox();
    controller().triggerAudioTestPulse();
    const double width = box.width();
    // Built from the widget's own size, so that the pixels pressed here and the values expected
    // share one scale.
    const SpectrumBoxGeometry geometry(QSizeF(box.size()));
    const double usable = geometry.usableHeight();
    // Halfway up the selection, away from its top and bottom edges, so a press at this height is
    // judged by its distance to the left and right edges.
    const double middle = geometry.yAt((0.04 + 0.45) / 2);
    // The route's selection starts at 0.16…0.84 by 0.04…0.45.
    struct Case {
        const char *name;
        QPointF from;
        QPointF by;
        SpectrumSelection moved;
    };
    // A press within 10 points takes an edge or a corner, and one 30 away moves the whole
    // selection. The left edge goes +40, then -20, then -24, which ends at 0.16 - 4 / width; the
    // upper level rises by 16 and then by 8, hence 24 / usable. The right edge is touched by the
    // last drag alone.
    const Case cases[] = {
        { "8 left of the left edge", { geometry.xAt(0.16) - 8, middle }, { 40, 0 },
            { 0.16 + 40 / width, 0.84, 0.04, 0.45 } },
        { "near the top left corner",
            { geometry.xAt(0.16 + 40 / width) + 5, geometry.yAt(0.45) - 5 }, { -20, -16 },
            { 0.16 + 20 / width, 0.84, 0.04, 0.45 + 16 / usable } },
        { "30 right of the box", { geometry.xAt(0.84) + 30, middle }, { -24, -8 },
            { 0.16 - 4 / width, 0.84 - 24 / width, 0.04 + 8 / usable, 0.45 + 24 / usable } },
    };
    for (const Case &c : cases) {
        const qsizetype steps = undoDepth();
        drag(box, c.from, c.by);
        const ConnectionSource source = documentRoute(audio.id).source;
        EXPECT_NEAR(source.audioFreqMin, c.moved.freqMin, 1e-9) << c.name;
        EXPECT_NEAR(source.audioFreqMax, c.moved.freqMax, 1e-9) << c.name;
        EXPECT_NEAR(source.audioLevelMin, c.moved.levelMin, 1e-9) << c.name;
        EXPECT_NEAR(source.audioLevelMax, c.moved.levelMax, 1e-9) << c.name;
        EXPECT_EQ(undoDepth(), steps + 1) << c.name;
        EXPECT_EQ(box.activeHandle(), DragHandle::none);
        // The route was re-evaluated as it moved: the last value sent is the box's output.
        EXPECT_NEAR(lastValue(sink, "/audio"), box.normalizedOutput(), 1e-6) << c.name;
    }
    // A press that moves nothing leaves no step; one undo takes back one whole drag.
    const qsizetype steps = undoDepth();
    KitTest::press(box, { width / 2, middle });
    KitTest::release(box, { width / 2, middle });
    EXPECT_EQ(undoDepth(), steps);
    // Takes back the third drag, the one that had shifted the right edge by -24 / width, so the
    // upper frequency returns to 0.84 and the box has to follow the document.
    ASSERT_TRUE(controller().undo());
    EXPECT_NEAR(documentRoute(audio.id).source.audioFreqMax, 0.84, 1e-9);
    EXPECT_EQ(box.selection().freqMax, documentRoute(audio.id).source.audioFreqMax);
}

// The gain lives in two places: the engine takes each move at once, so the change can be heard,
// while the document waits for the release. That is what keeps a whole drag down to one undo step.
TEST_F(InputsFixture, ASliderDragTunesTheEngineAndItsReleaseWritesTheDocumentOnce)
{
    const auto page = host(audio.id);
    SmoothParameterSlider &gain = *sectionOf<AudioInspectorSection>(*page)->gainSlider();
    AudioInputEngine &engine = controller().audioInputEngine();
    const double stored = controller().document().inputConfig.audioGain;
    const qsizetype steps = undoDepth();
    const double y = gain.height() / 2.0;

    KitTest::press(gain, { 20, y });
    KitTest::move(gain, { 80, y });
    // Read back from the engine rather than computed, so the test does not depend on how the
    // slider maps points to gain; the release must then store exactly this value.
    const double dragged = engine.gain();
    EXPECT_NE(dragged, stored);
    EXPECT_EQ(controller().document().inputConfig.audioGain, stored);
    EXPECT_EQ(undoDepth(), steps);

    KitTest::release(gain, { 80, y });
    EXPECT_EQ(engine.gain(), dragged);
    EXPECT_EQ(controller().document().inputConfig.audioGain, dragged);
    EXPECT_EQ(undoDepth(), steps + 1);
    // Released where it already stood: the document is written, the history is not.
    KitTest::press(gain, { 80, y });
    KitTest::release(gain, { 80, y });
    EXPECT_EQ(undoDepth(), steps + 1);
}

TEST_F(InputsFixture, ABadgeClickSwitchesTheModeAndSendsTheNewValueAtOnce)
{
    // The level window scales the output: a tonality of 0.5 in a window of 0.2…0.7 gives 0.6.
    // Opened to 0…1 it leaves the value as it is, so the number sent can be compared with the
    // frame's tonality directly. A lower level of 0 also opens the gate for a peak above 0.
    model.updateRoute(audio.id, [](ConnectionRoute &route) {
        route.source.audioLevelMin = 0;
        route.source.audioLevelMax = 1;
    });
    const auto page = host(audio.id);
    auto *section = sectionOf<AudioInspectorSection>(*page);
    controller().triggerAudioTestPulse();
    // Lets the values sent by the pulse arrive before they are counted; a late one would otherwise
    // be taken for the value the click sends.
    sink.settle();
    ModeBadge *tonality = nullptr;
    for (ModeBadge *badge : section->descriptorBadges()) {
        if (badge->label() == "Tonality")
            tonality = badge;
    }
    ASSERT_NE(tonality, nullptr);
    const qsizetype sent = sink.messages().size();

    QTest::mouseClick(tonality, Qt::LeftButton);
    const ConnectionSource source = documentRoute(audio.id).source;
    EXPECT_EQ(source.audioMode, AudioInteractionMode::tonality);
    EXPECT_EQ(source.oscAddress, "/audio/tonality");
    EXPECT_TRUE(tonality->isActive());
    // No further frame came: the click re-evaluated the route with the current one.
    ASSERT_TRUE(sink.waitForCount(sent + 1));
    EXPECT_NEAR(*sink.messages().last().arguments.first().doubleValue(),
        controller().audioLevels().tonality, 1e-6);
}

// Both thresholds are exclusive: at exactly 0.2 or 0.25 the text stays dim, and one hundredth more
// lights it in the badge's own colour.
TEST_F(InputsFixture, BadgesLightTheirTextAboveTheirThresholds)
{
    ModeBadge descriptor(ModeBadge::Look::descriptor, Theme::osc(), [] {});
    ModeBadge classifier(ModeBadge::Look::classifier, Theme::alive(), [] {});
    const struct {
        ModeBadge *badge;
        double value;
        QColor colour;
    } cases[] = {
        { &descriptor, 0.2, Theme::textDim() },
        { &descriptor, 0.21, Theme::osc() },
        { &classifier, 0.25, Theme::textDim() },
        { &classifier, 0.26, Theme::alive() },
    };
    for (const auto &c : cases) {
        c.badge->setValue(c.value);
        EXPECT_EQ(c.badge->textColour(), c.colour) << c.value;
    }
    // The classifier still holds 0.26 from the last case, so this shows that being active
    // overrides the lit colour.
    classifier.setActive(true);
    EXPECT_EQ(classifier.textColour(), Theme::background());
    // The last value set on this badge was 0.21.
    EXPECT_EQ(descriptor.valueText(), "21%");
}

TEST_F(InputsFixture, TheBeatOutputAndAlgorithmAreChosenByKeyboard)
{
    const auto page = host(beat.id);
    auto *section = sectionOf<BeatDetectorInspectorSection>(*page);

    // End picks the last entry, so the test relies on the continuous tempo closing the list. The
    // choice must rewrite the route's OSC address as well.
    QTest::keyClick(section->outputPicker(), Qt::Key_End);
    EXPECT_EQ(section->outputPicker()->currentText(), "Continuous Tempo (BPM)");
    EXPECT_EQ(documentRoute(beat.id).source.oscAddress, "/audio/beat/bpm_continuous");

    const qsizetype steps = undoDepth();
    // One entry down from the algorithm the fixture starts with. The algorithm belongs to the
    // document's input configuration, not to the route, and changing it is one undo step too.
    QTest::keyClick(section->algorithmPicker(), Qt::Key_Down);
    EXPECT_EQ(
        controller().document().inputConfig.beatAlgorithm, BeatDetectionAlgorithm::neuralEnginePLL);
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(
        section->algorithmPicker()->currentText(), "Spectral Classifier (CPU) + PLL Oscillator");
    EXPECT_TRUE(section->algorithmBadge()->text().startsWith("CPU "));
    EXPECT_EQ(section->algorithmSubtitle()->text(),
        "Percussive classification on the built-in spectral classifier + continuous 4/4 phase "
        "lock");

    // The language changes under an open page: both pickers must keep their choice and show it in
    // the new language, without the page being built again.
    model.setLanguage(AppLanguage::fr);
    EXPECT_EQ(
        section->algorithmPicker()->currentText(), "Classifieur spectral (CPU) + Oscillateur PLL");
    EXPECT_EQ(section->algorithmSubtitle()->text(),
        "Classification percussive sur le classifieur spectral intégré + suivi de phase continu "
        "4/4");
    EXPECT_EQ(section->outputPicker()->currentText(), "Tempo continu (BPM)");
    EXPECT_TRUE(section->algorithmBadge()->text().startsWith("CPU "));
    // Back to English, the language in which the other tests here expect their texts.
    model.setLanguage(AppLanguage::en);
}

TEST_F(InputsFixture, TheSilenceGateCountsALevelAtTheThresholdAsSignal)
{
    const auto page = host(beat.id);
    auto *section = sectionOf<BeatDetectorInspectorSection>(*page);
    controller().triggerAudioTestPulse();
    const double level = controller().audioLevels().level;
    // A threshold just above the level: the gate flag is down and the level under it.
    ConnectionDocument document = controller().document();
    document.inputConfig.beatSilenceThreshold = level + 0.01;
    controller().setDocument(document);
    // The document and the live threshold are set separately; the assertion below makes sure that
    // the flag in the levels really is down before the badge is read.
    controller().setBeatSilenceThresholdLive(level + 0.01, false);
    ASSERT_FALSE(controller().audioLevels().isBeatGateOpen);
    settle();
    EXPECT_EQ(section->gateBadge()->text(), "MUTED IN SILENCE");
    EXPECT_EQ(section->gateBadge()->colour(), Theme::warning());
    // A threshold equal to the level lets the signal through, the flag down or not.
    document.inputConfig.beatSilenceThreshold = level;
    controller().setDocument(document);
    // Still down, so the open badge can only come from comparing the level with the document's
    // threshold, where equal counts as signal.
    ASSERT_FALSE(controller().audioLevels().isBeatGateOpen);
    EXPECT_EQ(section->gateBadge()->text(), "GATE OPEN");
    EXPECT_EQ(section->gateBadge()->colour(), Theme::alive());

    // Half a percent: the slider shows whole percents and rounds this one up, not down to 0.
    document.inputConfig.beatSilenceThreshold = 0.005;
    controller().setDocument(document);
    EXPECT_EQ(section->silenceSlider()->valueText(), "1 %");
}

TEST_F(InputsFixture, ShowingAnotherRouteValueReportsNoChoice)
{
    const auto page = host(beat.id);
    auto *section = sectionOf<BeatDetectorInspectorSection>(*page);
    const qsizetype steps = undoDepth();
    // The change comes from the model, not from the picker, which has to show the new value
    // without reporting it as a choice.
    model.updateRoute(beat.id, [](ConnectionRoute &route) {
        route.source.beatSubdivision = BeatTriggerSubdivision::downbeat;
    });
    EXPECT_EQ(section->outputPicker()->currentText(), "Downbeat · Bar (1/4)");
    // The one step is the model's own edit; a second would mean that the picker had answered with
    // a write.
    EXPECT_EQ(undoDepth(), steps + 1);
    // The address was not rewritten by a choice the picker never saw.
    EXPECT_EQ(documentRoute(beat.id).source.oscAddress, "/audio/beat/every_beat");
}

TEST_F(InputsFixture, AStageDragMovesTheSimulatedHandNotTheRoute)
{
    const auto page = host(leap.id);
    auto *section = sectionOf<HandInspectorSection>(*page);
    // The test needs the simulated hand, so no device may be connected.
    ASSERT_FALSE(controller().isLeapMotionConnected());
    EXPECT_EQ(section->statusBadge()->text(), "INTERACTIVE 3D STAGE");
    const qsizetype steps = undoDepth();
    HandStageView &stage = *section->stage();

    // The press alone already places the hand, before any move: the centre of the stage is the
    // centre of the tracked space.
    KitTest::press(stage, QPointF(stage.width() / 2.0, stage.height() / 2.0));
    EXPECT_EQ(controller().leapFrame().right.index, LeapVector3(0.5, 0.5, 0.5));
    EXPECT_TRUE(controller().leapFrame().right.isPresent);
    EXPECT_EQ(section->statusBadge()->text(), "3D SENSOR LIVE");
    EXPECT_EQ(section->statusBadge()->colour(), Theme::alive());
    KitTest::move(stage, QPointF(0, 0));
    KitTest::release(stage, QPointF(0, 0));
    // The top left corner gives x 0 and y 1, since height counts upwards while widget points count
    // downwards. Depth is not dragged directly but follows from the same point, 0.2 in this corner
    // against 0.5 at the centre.
    EXPECT_EQ(controller().leapFrame().right.index, LeapVector3(0, 1, 0.2));
    EXPECT_EQ(stage.selectedVector(), LeapVector3(0, 1, 0.2));
    // The hand is live input and not part of the document, so there is nothing to undo.
    EXPECT_EQ(undoDepth(), steps);
}

TEST_F(InputsFixture, AChipBindsTheRouteToATripleFloatParameter)
{
    const auto page = host(leap.id);
    auto *section = sectionOf<HandInspectorSection>(*page);
    ASSERT_FALSE(section->chips().isEmpty());
    TripleFloatChip *chip = section->chips().first();
    // The list the chips are compared with: its first pair must be the first chip, which the text
    // below confirms before the click.
    const OSCQueryParser::SearchPair pair
        = ModuleRouteEdits::tripleFloatParameters(controller().oscQueryServers()).first();
    ASSERT_EQ(chip->text(), pair.server + " · " + pair.parameter.path);
    ASSERT_FALSE(chip->isActive());
    const qsizetype steps = undoDepth();

    // One click sets the source's axis and address and the destination's type, address and range
    // together, and all of it must be a single undo step.
    QTest::mouseClick(chip, Qt::LeftButton);
    const ConnectionRoute bound = documentRoute(leap.id);
    EXPECT_EQ(bound.source.leapAxis, LeapAxisSelection::xyz);
    EXPECT_EQ(bound.source.oscAddress, "/leap/right/index/xyz");
    EXPECT_EQ(bound.primaryDestination().outputType, OutputValueType::vec3f);
    EXPECT_EQ(bound.primaryDestination().address, pair.parameter.path);
    EXPECT_EQ(std::make_pair(bound.primaryDestination().outMin, bound.primaryDestination().outMax),
        pair.parameter.effectiveRange());
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_TRUE(chip->isActive());
    EXPECT_EQ(section->axisPicker()->currentText(), "XYZ (Triple Float · 3×f)");
    EXPECT_EQ(section->stage()->outputBadgeText(), "3×f TRIPLE FLOAT (X, Y, Z)");
}

TEST_F(InputsFixture, TheTestGestureKeepsTheJointChosenAtTheClick)
{
    const auto page = host(leap.id);
    auto *section = sectionOf<HandInspectorSection>(*page);
    QTest::mouseClick(section->testButton(), Qt::LeftButton);
    // The next joint of the list, picked while the gesture runs.
    QTest::keyClick(section->jointPicker(), Qt::Key_Down);
    ASSERT_EQ(documentRoute(leap.id).source.leapJoint, LeapInputJoint::palm);

    // 73 steps of 8.3 ms; the gesture ends where it began, at (0.84, 0.56, 0.45).
    const LeapVector3 end(0.84, 0.56, 0.45);
    // 73 steps of 8.3 ms take about 606 ms; the rest of the 900 is slack for late timers.
    runEventLoopFor(900);
    const LeapHandState hand = controller().leapFrame().right;
    EXPECT_NEAR(hand.index.x, end.x, 1e-9);
    EXPECT_NEAR(hand.index.y, end.y, 1e-9);
    EXPECT_NEAR(hand.index.z, end.z, 1e-9);
    // Had the gesture followed the picker, the palm would have ended at this point instead of the
    // index, so it must be measurably elsewhere.
    EXPECT_GT(std::abs(hand.palm.x - end.x) + std::abs(hand.palm.y - end.y), 0.01);
}
