/*
 * Builds the beat detector's rows and keeps them in step with the route, the document's input
 * settings and the live frame. The output picker edits the route through updateRoute; the
 * algorithm, the sensitivity and the silence threshold go to the audio input or the controller
 * instead. On the way back, showDocument copies the input settings into m_input and then calls
 * showFrame, because the badge and the gate judge each frame against that copy. Texts that depend
 * on the language are left empty by the builders and filled in by retranslate.
 */
#include "BeatDetectorInspectorSection.h"

#include "BeatCellsView.h"
#include "BeatRhythmView.h"
#include "LiveBadge.h"
#include "ModuleFrame.h"
#include "ModuleReadouts.h"
#include "ModuleTuning.h"
#include "shell/AppModel.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 68;

QString sliderPercent(qreal value)
{
    return ModuleReadouts::percent(value) + QStringLiteral(" %");
}
} // namespace

BeatDetectorInspectorSection::BeatDetectorInspectorSection(
    AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute, QWidget *parent)
    : ModuleInspectorSection(model, route, std::move(onUpdateRoute), labelWidth, 10, parent)
{
    // The rows are added in this order. connectUpdates comes after all of them, since retranslate
    // and the show methods use the widgets without checking for null.
    buildHeader();
    buildPickers();
    buildStructureRow();
    buildRhythmRow();
    buildSliders();
    buildHintRow();
    connectUpdates();
}

TextButton *BeatDetectorInspectorSection::headerButton(
    const QString &symbol, const QColor &tint, std::function<void()> action)
{
    // The title starts empty: a caller sets a fixed one through the returned pointer, and
    // retranslate sets the translated one.
    auto *button = new TextButton(QString(), std::move(action));
    button->setSymbol(symbol);
    button->setTint(tint);
    button->setCompact(true);
    headerLayout()->addWidget(button);
    return button;
}

void BeatDetectorInspectorSection::buildHeader()
{
    m_title = addHeaderTitle(QStringLiteral("metronome.fill"), Theme::accent());
    // The stretch has to go in before the buttons, which are appended after it and so end up at
    // the right of the header.
    headerLayout()->addStretch(1);
    m_testButton = headerButton(QStringLiteral("waveform"), Theme::alive(),
        [this] { controller().triggerAudioTestPulse(); });
    // This button and the next read the same in both languages, so their titles are set once and
    // no pointer to them is kept.
    headerButton(QStringLiteral("gobackward"), Theme::tcp(), [this] {
        controller().resyncBeatDownbeat();
    })->setTitle(QStringLiteral("Resync 1/4"));
    headerButton(QStringLiteral("hand.tap.fill"), Theme::accent(), [this] {
        controller().tapAudioBeat();
    })->setTitle(QStringLiteral("Tap Tempo"));
}

void BeatDetectorInspectorSection::buildPickers()
{
    m_algorithmLabel = rowLabel();
    m_algorithmPicker = picker();
    // The entries go in before the signal is connected: a combo box selects the first item it is
    // given, and that could otherwise reach the handler as a choice.
    fillPicker<BeatDetectionAlgorithm>(m_algorithmPicker);
    LiveBadge::Style style;
    style.font = KitFont::make(9.5, QFont::Bold, true);
    style.symbolSize = 9.5;
    style.padding = QMarginsF(7, 3, 7, 3);
    m_algorithmBadge = new LiveBadge(style);
    m_algorithmBadge->setReservedText(QStringLiteral("Multi-Res 100%"));
    QHBoxLayout *algorithmRow = addRow(m_algorithmLabel);
    algorithmRow->addWidget(m_algorithmPicker, 1);
    algorithmRow->addWidget(m_algorithmBadge);
    connect(m_algorithmPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Qt reports −1 when a combo box has no current entry, and no case belongs to that index.
        if (index < 0)
            return;
        const auto algorithm = caseAt<BeatDetectionAlgorithm>(m_algorithmPicker, index);
        // The algorithm is a setting of the audio input and not of this route; showDocument reads
        // it back from the document's input configuration.
        model().audioInput().setBeatAlgorithm(algorithm);
    });

    m_outputLabel = rowLabel();
    m_outputPicker = picker();
    fillPicker<BeatTriggerSubdivision>(m_outputPicker);
    addRow(m_outputLabel)->addWidget(m_outputPicker, 1);
    connect(m_outputPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const auto subdivision = caseAt<BeatTriggerSubdivision>(m_outputPicker, index);
        // The choice is handed over as an edit to apply to the route, not as a changed copy. It is
        // captured by value, so the edit does not depend on this handler's variables.
        updateRoute([subdivision](ConnectionRoute &route) {
            ModuleRouteEdits::setBeatSubdivision(route, subdivision);
        });
    });
}

void BeatDetectorInspectorSection::buildStructureRow()
{
    QLabel *label = rowLabel(QStringLiteral("structure"));
    auto *group = new ModuleFrame(KitPaint::black(0.32), KitPaint::white(0.08), 6);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    m_sequencer = new BeatCellsView(BeatCellsView::Look::sequencer);
    row->addWidget(m_sequencer);
    row->addStretch(1);
    auto *tempoBlock = new QVBoxLayout;
    tempoBlock->setSpacing(1);
    LiveBadge::Style style;
    style.font = KitFont::make(14, QFont::Bold, true);
    style.alignment = Qt::AlignRight;
    m_tempo = new LiveBadge(style);
    // The colour is set once here; frames change only the text.
    m_tempo->setColour(Theme::alive());
    m_tempo->setReservedText(QStringLiteral("188,8 BPM"));
    tempoBlock->addWidget(m_tempo, 0, Qt::AlignRight);
    m_algorithmSubtitle = elidedLabel(KitFont::make(8.5), Theme::textDim(), Qt::AlignRight);
    tempoBlock->addWidget(m_algorithmSubtitle);
    // The spacer and this block both have a stretch of 1 and share the free width, which gives the
    // subtitle room before it is elided.
    row->addLayout(tempoBlock, 1);
    addRow(label)->addWidget(group, 1);
}

void BeatDetectorInspectorSection::buildRhythmRow()
{
    m_rhythmBox = new BeatRhythmView;
    addUnlabelledRow()->addWidget(m_rhythmBox, 1);
}

void BeatDetectorInspectorSection::buildSliders()
{
    // The slider's handlers capture this reference, so the audio input has to outlive the slider.
    AudioInputControls &audio = model().audioInput();
    m_sensitivityLabel = rowLabel();
    // The first value only stands until showDocument puts the document's sensitivity in its place;
    // the same goes for the silence slider below.
    m_sensitivitySlider = new SmoothParameterSlider(
        0.65, ModuleTuning::beatSensitivity.lower, ModuleTuning::beatSensitivity.upper);
    m_sensitivitySlider->setTint(Theme::accent());
    m_sensitivitySlider->setValueFormatter(sliderPercent, 42);
    // A live change is only previewed, and the commit is a separate call. Both clamp to the bounds
    // the slider was built with, so the two paths cannot hand on different ranges.
    m_sensitivitySlider->setOnLiveChange([&audio](qreal value) {
        audio.previewBeatSensitivity(ModuleTuning::beatSensitivity.clamp(value));
    });
    m_sensitivitySlider->setOnCommit([&audio](qreal value) {
        audio.commitBeatSensitivity(ModuleTuning::beatSensitivity.clamp(value));
    });
    addRow(m_sensitivityLabel)->addWidget(m_sensitivitySlider, 1);

    m_silenceLabel = rowLabel();
    m_silenceSlider = new SmoothParameterSlider(
        0.02, ModuleTuning::silenceThreshold.lower, ModuleTuning::silenceThreshold.upper);
    m_silenceSlider->setValueFormatter(sliderPercent, 42);
    // One controller method takes both kinds of change: the flag is false while the slider moves
    // and true for the commit.
    m_silenceSlider->setOnLiveChange(
        [this](qreal value) { controller().setBeatSilenceThresholdLive(value, false); });
    m_silenceSlider->setOnCommit(
        [this](qreal value) { controller().setBeatSilenceThresholdLive(value, true); });
    LiveBadge::Style style;
    style.font = KitFont::make(8.5, QFont::Bold, true);
    style.dot = 6;
    style.padding = QMarginsF(6, 2.5, 6, 2.5);
    m_gateBadge = new LiveBadge(style);
    m_gateBadge->setFill(KitPaint::white(0.06));
    QHBoxLayout *row = addRow(m_silenceLabel);
    row->addWidget(m_silenceSlider, 1);
    row->addWidget(m_gateBadge);
}

void BeatDetectorInspectorSection::buildHintRow()
{
    QHBoxLayout *row = addUnlabelledRow(8);
    auto *antenna = new QLabel;
    const qreal side = SymbolIcon::boxFor(9.5);
    // The icon carries no text, so it needs no member; the hint beside it is kept because
    // retranslate writes it.
    antenna->setPixmap(
        SymbolIcon::get(QStringLiteral("antenna.radiowaves.left.and.right"), side, Theme::osc()));
    row->addWidget(antenna);
    m_hint = elidedLabel(KitFont::make(9.5, QFont::Normal, true), Theme::textDim(), Qt::AlignLeft);
    row->addWidget(m_hint, 1);
}

// The gate badge gets only its tooltip here. Its wording depends on the language too, but also on
// the signal, so showModuleSettings writes it with each frame.
void BeatDetectorInspectorSection::retranslate()
{
    m_title->setText(L(QStringLiteral("Beat Detector Multi-Résolution (RudazOdadudev)"),
        QStringLiteral("Multi-Resolution Beat Detector (RudazOdadudev)")));
    m_testButton->setTitle(L(QStringLiteral("Signal Test"), QStringLiteral("Test Signal")));
    m_algorithmLabel->setText(L(QStringLiteral("algorithme"), QStringLiteral("algorithm")));
    m_outputLabel->setText(L(QStringLiteral("sortie"), QStringLiteral("output")));
    m_sensitivityLabel->setText(L(QStringLiteral("sensibilité"), QStringLiteral("sensitivity")));
    m_silenceLabel->setText(L(QStringLiteral("seuil silence"), QStringLiteral("silence gate")));
    labelPicker<BeatDetectionAlgorithm>(m_algorithmPicker);
    labelPicker<BeatTriggerSubdivision>(m_outputPicker);
    m_gateBadge->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Seuil minimal de niveau audio avant que le Beat Detector n'envoie un "
                         "signal (évite tout faux positif dans le silence relatif)"),
            QStringLiteral("Minimum audio level threshold before Beat Detector sends a signal "
                           "(prevents false positives in relative silence)"))));
    m_hint->setText(L(QStringLiteral("Contrôlable en OSC / Korg : /wirloom/beat/tap · "
                                     "/wirloom/beat/resync"),
        QStringLiteral("OSC / Korg controllable: /wirloom/beat/tap · /wirloom/beat/resync")));
}

void BeatDetectorInspectorSection::showRoute()
{
    // The subdivision is the only value in this section that belongs to the route; the other
    // controls are set from the document.
    showCase(m_outputPicker, route().source.beatSubdivision);
}

void BeatDetectorInspectorSection::showDocument()
{
    // The copy is what later frames are compared with, so a changed setting reaches the badge and
    // the gate only through this assignment. It has to come before the lines below, which read it.
    m_input = controller().document().inputConfig;
    showCase(m_algorithmPicker, m_input.beatAlgorithm);
    m_algorithmSubtitle->setText(subtitle(m_input.beatAlgorithm));
    m_algorithmBadge->setToolTip(PlainText::toolTip(subtitle(m_input.beatAlgorithm)));
    m_sensitivitySlider->setValue(m_input.beatSensitivity);
    m_silenceSlider->setValue(m_input.beatSilenceThreshold);
    // The badge and the gate depend on the settings as well as on the frame; without this call
    // they would show the old settings until another frame came.
    showFrame();
}

void BeatDetectorInspectorSection::showFrame()
{
    // The sequencer, the tempo and the rhythm box are all given this one frame, so they show the
    // same moment.
    const AudioSpectrumLevels &frame = controller().audioLevels();
    m_sequencer->setFrame(frame);
    m_tempo->setText(ModuleReadouts::tempoText(frame.bpm));
    m_rhythmBox->setFrame(frame);
    showModuleSettings();
}

// The badge and the gate read the live frame against the module's settings.
void BeatDetectorInspectorSection::showModuleSettings()
{
    const AudioSpectrumLevels &frame = controller().audioLevels();
    const BeatDetectionAlgorithm algorithm = m_input.beatAlgorithm;
    // Two separate tests shape the badge: spectralFlux alone is dimmed, while
    // rudazOdadudevMultiRes alone gets the magnifying glass. An algorithm that is neither has the
    // brain symbol in the live colour.
    const bool dim = algorithm == BeatDetectionAlgorithm::spectralFlux;
    m_algorithmBadge->setSymbol(algorithm == BeatDetectionAlgorithm::rudazOdadudevMultiRes
            ? QStringLiteral("waveform.badge.magnifyingglass")
            : QStringLiteral("brain.head.profile"));
    m_algorithmBadge->setText(ModuleReadouts::algorithmBadgeText(algorithm, frame));
    m_algorithmBadge->setColour(dim ? Theme::textFaint() : Theme::alive());
    m_algorithmBadge->setFill(
        dim ? KitPaint::white(0.05) : KitPaint::withOpacity(Theme::alive(), 0.14));

    const bool present = ModuleReadouts::isSignalPresent(frame, m_input.beatSilenceThreshold);
    // This runs with every frame, so the slider is tinted only when the signal appears or
    // disappears: a signal that stays present for 100 frames sets the tint once at most.
    if (m_signalPresent != present) {
        m_signalPresent = present;
        m_silenceSlider->setTint(present ? Theme::alive() : Theme::warning());
    }
    // The badge is written each time without such a check, which also brings its wording into the
    // current language.
    m_gateBadge->setColour(present ? Theme::alive() : Theme::warning());
    m_gateBadge->setText(present
            ? L(QStringLiteral("SIGNAL ACTIF"), QStringLiteral("GATE OPEN"))
            : L(QStringLiteral("SILENCE BLOQUÉ"), QStringLiteral("MUTED IN SILENCE")));
}
