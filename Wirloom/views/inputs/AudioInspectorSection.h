#pragma once

#include "AudioSpectrumView.h"
#include "ModuleInspectorSection.h"

#include <QList>

class AudioModeMenuButton;
class BeatCellsView;
class ElidedLabel;
class LiveBadge;
class MiniSwitch;
class ModeBadge;
class SmoothParameterSlider;
class TextButton;

// The inspector of an audio route: input device and channel, what the route reads from the sound
// (a menu, or one click on a live descriptor or classifier badge), the beat, the band and level
// window drawn on the live spectrum, and the engine's gain and spectrum smoothing.
class AudioInspectorSection : public ModuleInspectorSection {
    Q_OBJECT
public:
    AudioInspectorSection(AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute,
        QWidget *parent = nullptr);

    // For tests and the hosts' keyboard focus.
    QComboBox *devicePicker() const { return m_devicePicker; }
    QComboBox *channelPicker() const { return m_channelPicker; }
    AudioModeMenuButton *modeMenu() const { return m_modeMenu; }
    const QList<ModeBadge *> &descriptorBadges() const { return m_descriptorBadges; }
    const QList<ModeBadge *> &classifierBadges() const { return m_classifierBadges; }
    MiniSwitch *neuralSwitch() const { return m_neuralSwitch; }
    LiveBadge *microphoneBadge() const { return m_microphoneBadge; }
    AudioSpectrumView *spectrumBox() const { return m_spectrumBox; }
    SmoothParameterSlider *gainSlider() const { return m_gainSlider; }
    SmoothParameterSlider *smoothingSlider() const { return m_smoothingSlider; }

protected:
    void showRoute() override;
    void showDocument() override;
    void showFrame() override;
    void retranslate() override;

private:
    void buildHeader();
    void buildPickers();
    void buildAnalysisRow();
    void buildNeuralRow();
    void buildBeatRow();
    void buildSpectrumRow();
    void buildTuningRow();
    ModeBadge *modeBadge(AudioInteractionMode mode, const QColor &tint, bool classifier);

    void chooseDevice(int index);
    void chooseChannel(int index);
    void chooseMode(AudioInteractionMode mode, bool reevaluate);
    void setEdge(AudioSpectrumView::Edge edge, double value);
    void reevaluate();
    void showDevices();
    void showBadgeValues();

    ElidedLabel *m_title = nullptr;
    LiveBadge *m_microphoneBadge = nullptr;
    TextButton *m_testButton = nullptr;
    QComboBox *m_devicePicker = nullptr;
    QStringList m_deviceNames;
    QComboBox *m_channelPicker = nullptr;
    AudioModeMenuButton *m_modeMenu = nullptr;
    QLabel *m_analysisLabel = nullptr;
    QList<ModeBadge *> m_descriptorBadges;
    QList<ModeBadge *> m_classifierBadges;
    MiniSwitch *m_neuralSwitch = nullptr;
    QLabel *m_neuralSymbol = nullptr;
    ElidedLabel *m_neuralText = nullptr;
    BeatCellsView *m_barCells = nullptr;
    LiveBadge *m_tempoBadge = nullptr;
    TextButton *m_tapButton = nullptr;
    AudioSpectrumView *m_spectrumBox = nullptr;
    QLabel *m_smoothingLabel = nullptr;
    SmoothParameterSlider *m_gainSlider = nullptr;
    SmoothParameterSlider *m_smoothingSlider = nullptr;
};
