/*
 * Fills the inspector section for an audio source: device, channel and mode pickers, analysis
 * badges, beat row, spectrum box and tuning sliders. The build functions create the widgets,
 * retranslate gives them their fixed texts, and showRoute, showDocument and showFrame bring in the
 * route, the document's input settings and the newest analysis frame. Choices about the source go
 * out through updateRoute, and device and channel are also passed to the audio input; gain,
 * smoothing and the classifier switch go to the audio input alone. The badge lists run parallel to
 * the two entry tables, and m_deviceNames to the device picker's rows.
 */
#include "AudioInspectorSection.h"

#include "AudioModeMenuButton.h"
#include "AudioSpectrumView.h"
#include "BeatCellsView.h"
#include "LiveBadge.h"
#include "ModeBadge.h"
#include "ModuleFrame.h"
#include "ModuleReadouts.h"
#include "ModuleTuning.h"
#include "shell/AppModel.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/MiniSwitch.h"
#include "views/kit/PlainText.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 62;

// One badge: the mode it selects, its two names and its colour. The tint is a function and not a
// colour, so the theme is asked when the row is built and not while this table is being
// initialised.
struct BadgeEntry {
    AudioInteractionMode mode;
    const char *french;
    const char *english;
    const QColor &(*tint)();
};

// The descriptor badges in reading order, two rows of four.
const BadgeEntry descriptorEntries[] = {
    { AudioInteractionMode::amplitude, "Spectre FFT", "FFT Box", Theme::accent },
    { AudioInteractionMode::spectralCentroid, "Brillance", "Centroid", Theme::tcp },
    { AudioInteractionMode::spectralFlux, "Attaque", "Flux", Theme::alive },
    { AudioInteractionMode::harmonicChange, "Chroma", "Chroma", Theme::accent },
    { AudioInteractionMode::tonality, "Tonalité", "Tonality", Theme::tcp },
    { AudioInteractionMode::dynamicSwell, "Élan", "Swell", Theme::osc },
    { AudioInteractionMode::melodicPitch, "Hauteur", "Pitch", Theme::alive },
    { AudioInteractionMode::subBass, "Sub-Bass", "Sub-Bass", Theme::warning },
};

// The classifier badges from left to right. retranslate names them by position in this table, so
// buildNeuralRow must keep adding them in the same order.
const BadgeEntry classifierEntries[] = {
    { AudioInteractionMode::neuralPercussion, "Perc", "Perc", Theme::alive },
    { AudioInteractionMode::neuralVoice, "Voix", "Voice", Theme::alive },
    { AudioInteractionMode::neuralMusic, "Musique", "Music", Theme::alive },
    { AudioInteractionMode::neuralApplause, "Clap", "Clap", Theme::alive },
};

QString entryLabel(const BadgeEntry &entry)
{
    return L(QString::fromUtf8(entry.french), QString::fromUtf8(entry.english));
}

// What the descriptor badges read: the route's band amplitude, and the descriptors only while the
// band hears something (or there is no spectrum), as the route's own evaluation gates them.
struct BadgeReadings {
    double bandAmplitude = 0.0;
    // A factor of either 1 or 0 for the descriptor values, never a partial fade.
    double gate = 1.0;
};

// Works out what the badges show for one frame. It evaluates a copy of the source, so the route's
// own mode stays as it is.
BadgeReadings badgeReadings(const ConnectionSource &source, const AudioSpectrumLevels &frame)
{
    ConnectionSource amplitude = source;
    // Forced to amplitude so that the result is the level within the route's band, even when the
    // route itself follows another mode such as pitch.
    amplitude.audioMode = AudioInteractionMode::amplitude;
    ConnectionSource::AudioDescriptors descriptors;
    descriptors.bpmNormalized = 0.5;
    BadgeReadings readings;
    readings.bandAmplitude = amplitude.evaluateAudioSpectrum(frame.fftCurve, descriptors);
    // With a spectrum and a band amplitude of 0 the gate is 0, so a flux of 0.8 is shown as 0.
    // With an amplitude of 0.1, or with no spectrum at all, the gate is 1 and 0.8 stays 0.8.
    readings.gate = frame.fftCurve.isEmpty() || readings.bandAmplitude > 0 ? 1.0 : 0.0;
    return readings;
}
} // namespace

// The order of the build calls is the order in which the rows are added. connectUpdates comes
// last, when the widgets that the show functions write to exist.
AudioInspectorSection::AudioInspectorSection(
    AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute, QWidget *parent)
    : ModuleInspectorSection(model, route, std::move(onUpdateRoute), labelWidth, 8, parent)
{
    buildHeader();
    buildPickers();
    buildAnalysisRow();
    buildNeuralRow();
    buildBeatRow();
    buildSpectrumRow();
    buildTuningRow();
    connectUpdates();
}

// The title, the badge and the test button are created without text: retranslate names the title
// and the button, while showFrame sets the badge's text and colour from the capture state.
void AudioInspectorSection::buildHeader()
{
    m_title = addHeaderTitle();
    LiveBadge::Style style;
    style.font = KitFont::make(9, QFont::Bold, true);
    style.dot = 6;
    style.padding = QMarginsF(6, 2, 6, 2);
    m_microphoneBadge = new LiveBadge(style);
    m_microphoneBadge->setFill(KitPaint::white(0.06));
    headerLayout()->addWidget(m_microphoneBadge);
    headerLayout()->addStretch(1);
    m_testButton = new TextButton(QString(), [this] { controller().triggerAudioTestPulse(); });
    m_testButton->setSymbol(QStringLiteral("waveform"));
    m_testButton->setTint(Theme::alive());
    m_testButton->setCompact(true);
    headerLayout()->addWidget(m_testButton);
}

void AudioInspectorSection::buildPickers()
{
    QLabel *input = rowLabel(QStringLiteral("input"));
    m_devicePicker = picker();
    addRow(input)->addWidget(m_devicePicker);
    connect(m_devicePicker, &QComboBox::currentIndexChanged, this,
        &AudioInspectorSection::chooseDevice);

    QLabel *channel = rowLabel(QStringLiteral("channel"));
    m_channelPicker = picker();
    // The item data is the channel number stored in the route, with 0 standing for all channels.
    // That row has no text yet; retranslate fills it in by its position, 2, so rows must not be
    // inserted before it without changing the index there.
    m_channelPicker->addItem(QStringLiteral("Channel 1"), 1);
    m_channelPicker->addItem(QStringLiteral("Channel 2"), 2);
    m_channelPicker->addItem(QString(), 0);
    addRow(channel)->addWidget(m_channelPicker);
    // Connected after the rows are in place. Adding the first row to an empty combo box moves its
    // index from -1 to 0, and with the connection already made that would write channel 1 into the
    // route during construction.
    connect(m_channelPicker, &QComboBox::currentIndexChanged, this,
        &AudioInspectorSection::chooseChannel);

    QLabel *mode = rowLabel(QStringLiteral("mode"));
    m_modeMenu = new AudioModeMenuButton;
    // The menu changes the mode without asking for a reevaluation, unlike the descriptor badges.
    m_modeMenu->setOnChoice([this](AudioInteractionMode chosen) { chooseMode(chosen, false); });
    addRow(mode)->addWidget(m_modeMenu);
}

// Makes a badge that selects its mode when clicked. A descriptor badge also has the route
// reevaluated at once; a classifier badge does not.
ModeBadge *AudioInspectorSection::modeBadge(
    AudioInteractionMode mode, const QColor &tint, bool classifier)
{
    auto *badge
        = new ModeBadge(classifier ? ModeBadge::Look::classifier : ModeBadge::Look::descriptor,
            tint, [this, mode, classifier] { chooseMode(mode, !classifier); });
    // Kept on the badge so that showRoute and showBadgeValues can tell which mode it stands for
    // without going back to the tables.
    badge->setProperty("mode", static_cast<int>(mode));
    return badge;
}

void AudioInspectorSection::buildAnalysisRow()
{
    m_analysisLabel = rowLabel();
    ModuleFrame *panel = ModuleFrame::rowPanel();
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setSpacing(4);
    int index = 0;
    for (const BadgeEntry &entry : descriptorEntries) {
        ModeBadge *badge = modeBadge(entry.mode, entry.tint(), false);
        // Four badges to a row: index 6, the pitch badge, goes to row 6 / 4 = 1 and column 6 % 4 =
        // 2.
        grid->addWidget(badge, index / 4, index % 4);
        m_descriptorBadges.append(badge);
        ++index;
    }
    addRow(m_analysisLabel)->addWidget(panel, 1);
}

void AudioInspectorSection::buildNeuralRow()
{
    QLabel *neural = rowLabel(QStringLiteral("neural"));
    ModuleFrame *panel = ModuleFrame::rowPanel();
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    m_neuralSwitch = new MiniSwitch;
    // This switch changes the analysis for the audio input as a whole, not this route. Its
    // position is set from the document in showDocument.
    m_neuralSwitch->setOnToggle([this](bool on) { model().audioInput().setNeuralAnalysis(on); });
    row->addWidget(m_neuralSwitch);
    m_neuralSymbol = new QLabel;
    row->addWidget(m_neuralSymbol);
    m_neuralText = elidedLabel(KitFont::make(10.5, QFont::DemiBold), Theme::text(), Qt::AlignLeft);
    row->addWidget(m_neuralText);
    row->addStretch(1);
    row->addSpacing(4);
    for (const BadgeEntry &entry : classifierEntries) {
        ModeBadge *badge = modeBadge(entry.mode, entry.tint(), true);
        row->addWidget(badge);
        m_classifierBadges.append(badge);
    }
    addRow(neural)->addWidget(panel, 1);
}

// Shows the beat cells and the tempo, both refreshed by showFrame, next to a button that taps a
// beat through the controller.
void AudioInspectorSection::buildBeatRow()
{
    QLabel *beat = rowLabel(QStringLiteral("beat"));
    ModuleFrame *panel = ModuleFrame::rowPanel();
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    m_barCells = new BeatCellsView(BeatCellsView::Look::compact);
    row->addWidget(m_barCells);
    LiveBadge::Style style;
    style.font = KitFont::make(11, QFont::Bold, true);
    style.padding = QMarginsF(7, 2.5, 7, 2.5);
    m_tempoBadge = new LiveBadge(style);
    m_tempoBadge->setColour(Theme::alive());
    m_tempoBadge->setFill(KitPaint::withOpacity(Theme::alive(), 0.14));
    m_tempoBadge->setReservedText(QStringLiteral("188,8 BPM"));
    row->addWidget(m_tempoBadge);
    row->addStretch(1);
    m_tapButton = new TextButton(
        QStringLiteral("Tap Tempo / Beat"), [this] { controller().tapAudioBeat(); });
    m_tapButton->setSymbol(QStringLiteral("metronome.fill"));
    m_tapButton->setTint(Theme::accent());
    m_tapButton->setCompact(true);
    row->addWidget(m_tapButton);
    addRow(beat)->addWidget(panel, 1);
}

// Connects the spectrum box's selection to the route: showRoute sets the selection, and a dragged
// edge comes back through setEdge.
void AudioInspectorSection::buildSpectrumRow()
{
    m_spectrumBox = new AudioSpectrumView;
    m_spectrumBox->setOnEdgeChanged(
        [this](AudioSpectrumView::Edge edge, double value) { setEdge(edge, value); });
    // A drag writes the route on every move; it is one step of the undo history.
    m_spectrumBox->setOnDragStarted([this] { controller().beginEditGesture(); });
    m_spectrumBox->setOnDragEnded([this] { controller().endEditGesture(); });
    addUnlabelledRow()->addWidget(m_spectrumBox, 1);
}

// Adds the gain and smoothing sliders side by side, sharing the width equally. The starting values
// 1.0 and 0.0 only last until showDocument puts in the document's settings.
void AudioInspectorSection::buildTuningRow()
{
    QHBoxLayout *row = addUnlabelledRow(14);
    const auto group = [row](QLabel *label, SmoothParameterSlider *slider) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(label);
        pair->addWidget(slider, 1);
        row->addLayout(pair, 1);
    };
    // The slider callbacks keep referring to this object after the function has returned, so the
    // model's audio input must outlive the sliders.
    AudioInputControls &audio = model().audioInput();

    QLabel *gain = textLabel(KitFont::make(10.5, QFont::Normal), Theme::textDim());
    gain->setText(QStringLiteral("Gain"));
    m_gainSlider
        = new SmoothParameterSlider(1.0, ModuleTuning::gain.lower, ModuleTuning::gain.upper);
    m_gainSlider->setTint(Theme::accent());
    // One decimal is always shown, so a gain of 2 reads "×2.0".
    m_gainSlider->setValueFormatter(
        [](qreal value) { return QString::asprintf("×%.1f", value); }, 34);
    // Moving the slider previews the gain and only the commit settles it. Both clamp to the same
    // range, so the value heard while dragging is the value committed. The smoothing slider below
    // works in the same way.
    m_gainSlider->setOnLiveChange(
        [&audio](qreal value) { audio.previewGain(ModuleTuning::gain.clamp(value)); });
    m_gainSlider->setOnCommit(
        [&audio](qreal value) { audio.commitGain(ModuleTuning::gain.clamp(value)); });
    group(gain, m_gainSlider);

    m_smoothingLabel = textLabel(KitFont::make(10.5, QFont::Normal), Theme::textDim());
    m_smoothingSlider = new SmoothParameterSlider(
        0.0, ModuleTuning::smoothing.lower, ModuleTuning::smoothing.upper);
    m_smoothingSlider->setTint(Theme::tcp());
    m_smoothingSlider->setValueFormatter(
        [](qreal value) { return ModuleReadouts::percent(value) + QLatin1Char('%'); }, 34);
    m_smoothingSlider->setOnLiveChange(
        [&audio](qreal value) { audio.previewSmoothing(ModuleTuning::smoothing.clamp(value)); });
    m_smoothingSlider->setOnCommit(
        [&audio](qreal value) { audio.commitSmoothing(ModuleTuning::smoothing.clamp(value)); });
    group(m_smoothingLabel, m_smoothingSlider);
}

// Sets the texts that depend only on the language. The microphone badge is left to showFrame,
// since its text also depends on whether audio is being captured.
void AudioInspectorSection::retranslate()
{
    m_title->setText(
        L(QStringLiteral("Spectre Audio (FFT)"), QStringLiteral("Audio Spectrum (FFT)")));
    m_testButton->setTitle(L(QStringLiteral("Signal Test"), QStringLiteral("Test Signal")));
    m_testButton->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Injecter un spectre audio de test pour calibrer le rectangle jaune"),
            QStringLiteral("Inject a test audio spectrum to calibrate the yellow selection box"))));
    m_channelPicker->setItemText(
        2, L(QStringLiteral("Tous les canaux"), QStringLiteral("All Channels")));
    m_modeMenu->retranslate();
    m_analysisLabel->setText(L(QStringLiteral("analyse"), QStringLiteral("analysis")));
    // Badge and table entry are matched by index, which holds because buildAnalysisRow appends one
    // badge per entry in table order.
    for (qsizetype index = 0; index < m_descriptorBadges.size(); ++index) {
        const BadgeEntry &entry = descriptorEntries[index];
        m_descriptorBadges.at(index)->setLabel(entryLabel(entry));
        m_descriptorBadges.at(index)->setToolTip(
            PlainText::toolTip(label(entry.mode) + QStringLiteral(" — ") + subtitle(entry.mode)));
    }
    for (qsizetype index = 0; index < m_classifierBadges.size(); ++index) {
        const QString name = entryLabel(classifierEntries[index]);
        m_classifierBadges.at(index)->setLabel(name);
        m_classifierBadges.at(index)->setToolTip(PlainText::toolTip(
            L(QStringLiteral("Cliquer pour piloter cette route avec le classifieur spectral « ")
                    + name + QStringLiteral(" »"),
                QStringLiteral("Click to drive this route with the built-in spectral \"") + name
                    + QStringLiteral("\" classifier"))));
    }
    m_neuralText->setText(L(QStringLiteral("classifieur spectral intégré"),
        QStringLiteral("built-in spectral classifier")));
    m_tapButton->setToolTip(PlainText::toolTip(
        L(QStringLiteral("Taper le tempo en rythme ou déclencher une impulsion Beat Detector vers "
                         "les cibles OSC"),
            QStringLiteral(
                "Tap the tempo in rhythm or trigger a Beat Detector pulse to OSC targets"))));
    m_smoothingLabel->setText(L(QStringLiteral("Lissage FFT"), QStringLiteral("FFT Smooth")));
}

// Brings the controls in line with the route. It ends with the badge values because a changed band
// or level range changes the amplitude, and with it the gate, even when no new frame has arrived.
void AudioInspectorSection::showRoute()
{
    const ConnectionSource &source = route().source;
    showDevices();
    // A channel other than 0, 1 or 2 is not found, which gives the index -1.
    showChoice(m_channelPicker, m_channelPicker->findData(source.audioChannel));
    m_modeMenu->setMode(source.audioMode);
    // The modes in the two tables do not repeat, so at most one badge lights up, and none does for
    // a mode that has no badge.
    for (ModeBadge *badge : m_descriptorBadges + m_classifierBadges)
        badge->setActive(badge->property("mode").toInt() == static_cast<int>(source.audioMode));
    m_spectrumBox->setSelection(
        { source.audioFreqMin, source.audioFreqMax, source.audioLevelMin, source.audioLevelMax });
    m_spectrumBox->setMode(source.audioMode);
    showBadgeValues();
}

// Shows the settings kept in the document's input configuration, which are not part of the route.
// The devices and the frame are refreshed as well, so the live parts do not wait for the next
// analysis frame.
void AudioInspectorSection::showDocument()
{
    const InputSourcesConfiguration input = controller().document().inputConfig;
    m_gainSlider->setValue(input.audioGain);
    m_smoothingSlider->setValue(input.audioSmoothing);
    const bool neural = input.enableNeuralAudio;
    m_neuralSwitch->setOn(neural);
    const qreal side = SymbolIcon::boxFor(10.5);
    m_neuralSymbol->setPixmap(SymbolIcon::get(
        QStringLiteral("brain.head.profile"), side, neural ? Theme::alive() : Theme::textFaint()));
    m_neuralText->setColour(neural ? Theme::text() : Theme::textDim());
    showDevices();
    showFrame();
}

// Refreshes what follows the sound. The controller's newest levels are read at the time of the
// call, so calling it again without a new frame does no harm.
void AudioInspectorSection::showFrame()
{
    const bool live = model().audioInput().isCapturing();
    m_microphoneBadge->setText(live ? L(QStringLiteral("MICRO ACTIF"), QStringLiteral("MIC LIVE"))
                                    : L(QStringLiteral("VEILLE"), QStringLiteral("STANDBY")));
    m_microphoneBadge->setColour(live ? Theme::alive() : Theme::warning());
    const AudioSpectrumLevels &frame = controller().audioLevels();
    showBadgeValues();
    m_barCells->setFrame(frame);
    m_tempoBadge->setText(ModuleReadouts::tempoText(frame.bpm));
    m_spectrumBox->setFrame(frame);
}

// Computes the band reading once and shares it among the descriptor badges. Called for a new frame
// and for a changed route, since the result depends on both.
void AudioInspectorSection::showBadgeValues()
{
    const AudioSpectrumLevels &frame = controller().audioLevels();
    const BadgeReadings readings = badgeReadings(route().source, frame);
    for (ModeBadge *badge : std::as_const(m_descriptorBadges)) {
        const auto mode = static_cast<AudioInteractionMode>(badge->property("mode").toInt());
        // The amplitude badge takes the band reading itself; the others take their descriptor
        // times the gate and so drop to 0 while the band is silent.
        badge->setValue(mode == AudioInteractionMode::amplitude
                ? readings.bandAmplitude
                : frame.descriptorValue(mode) * readings.gate);
    }
    // The classifier values are not gated: a voice reading of 0.6 stays 0.6 even when the route's
    // band hears nothing.
    for (ModeBadge *badge : std::as_const(m_classifierBadges)) {
        const auto mode = static_cast<AudioInteractionMode>(badge->property("mode").toInt());
        badge->setValue(frame.descriptorValue(mode));
    }
}

// Updates the device picker and its selection. It runs on route and document updates, so the rows
// are rebuilt only if the list of names, including its order, has changed.
void AudioInspectorSection::showDevices()
{
    const QList<AudioInputDeviceDescriptor> &devices = controller().audioDevices();
    QStringList names;
    for (const AudioInputDeviceDescriptor &device : devices)
        names.append(device.name);
    if (names != m_deviceNames) {
        // clear and the first addItem both change the current index. Without the blocker
        // chooseDevice would run for them and could write the first device into the route.
        const QSignalBlocker blocker(m_devicePicker);
        m_devicePicker->clear();
        for (const QString &name : names)
            m_devicePicker->addItem(name, name);
        // Has to match the picker's rows exactly, because chooseDevice looks the name up here by
        // row index.
        m_deviceNames = names;
    }
    // A source on any device shows the first one; a device known only by its number shows none.
    const QString &deviceID = route().source.deviceID;
    const bool known = std::any_of(
        devices.cbegin(), devices.cend(), [&](const AudioInputDeviceDescriptor &device) {
            return device.name == deviceID || device.id == deviceID;
        });
    // With no devices the fallback name is looked up in an empty list, so the index below is -1
    // and no row is selected.
    const QString selected = known ? deviceID
        : devices.isEmpty()        ? AudioInputDevices::fallbackDeviceName()
                                   : devices.first().name;
    showChoice(m_devicePicker, m_deviceNames.indexOf(selected));
}

// Stores the chosen device in the route by name and then passes it to the audio input, so the two
// stay on the same device.
void AudioInspectorSection::chooseDevice(int index)
{
    // The index is -1 when the picker has no selection, which is not a choice to store.
    if (index < 0 || index >= m_deviceNames.size())
        return;
    // A copy and not a reference, so the name is still valid for the second call even if the route
    // update refills m_deviceNames.
    const QString name = m_deviceNames.at(index);
    updateRoute([name](ConnectionRoute &route) { route.source.deviceID = name; });
    model().audioInput().chooseDevice(name);
}

// Writes the channel to the route and to the audio input, as chooseDevice does with the device.
void AudioInspectorSection::chooseChannel(int index)
{
    // Without this check an index of -1 would give an invalid item value, which toInt turns into
    // 0, and the route would switch to all channels.
    if (index < 0)
        return;
    const int channel = m_channelPicker->itemData(index).toInt();
    updateRoute([channel](ConnectionRoute &route) { route.source.audioChannel = channel; });
    model().audioInput().chooseChannel(channel);
}

// Applies a mode from the menu or a badge. The change goes through ModuleRouteEdits instead of
// setting audioMode here, so whatever else belongs to a mode change has one place.
void AudioInspectorSection::chooseMode(AudioInteractionMode mode, bool reevaluate)
{
    updateRoute([mode](ConnectionRoute &route) { ModuleRouteEdits::setAudioMode(route, mode); });
    // The parameter hides the method of the same name, so the call needs this->.
    if (reevaluate)
        this->reevaluate();
}

// Writes one side of the selection and leaves the other three as they are. The value is stored as
// the spectrum box reports it, with no clamping or ordering of minimum and maximum here, and the
// route is then reevaluated so that a drag is heard at the targets while it goes on.
void AudioInspectorSection::setEdge(AudioSpectrumView::Edge edge, double value)
{
    using Edge = AudioSpectrumView::Edge;
    updateRoute([edge, value](ConnectionRoute &route) {
        ConnectionSource &source = route.source;
        switch (edge) {
        case Edge::freqMin:
            source.audioFreqMin = value;
            break;
        case Edge::freqMax:
            source.audioFreqMax = value;
            break;
        case Edge::levelMin:
            source.audioLevelMin = value;
            break;
        case Edge::levelMax:
            source.audioLevelMax = value;
            break;
        }
    });
    reevaluate();
}

// The edited route sends its value for the sound now, not at the next analysis frame.
void AudioInspectorSection::reevaluate()
{
    model().audioInput().reevaluate();
}
