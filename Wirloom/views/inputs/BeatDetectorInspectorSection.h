#pragma once

#include "ModuleInspectorSection.h"

#include <optional>

class BeatCellsView;
class ElidedLabel;
class LiveBadge;
class BeatRhythmView;
class SmoothParameterSlider;
class TextButton;

// The inspector of a beat-detector route: the detector's algorithm, sensitivity and silence gate
// (module settings, in the document), the beat output the route reads, and the live state of the
// detector with a test signal, a downbeat resync and tap tempo.
class BeatDetectorInspectorSection : public ModuleInspectorSection {
    Q_OBJECT
public:
    BeatDetectorInspectorSection(AppModel &model, const ConnectionRoute &route,
        RouteUpdate onUpdateRoute, QWidget *parent = nullptr);

    QComboBox *algorithmPicker() const { return m_algorithmPicker; }
    QComboBox *outputPicker() const { return m_outputPicker; }
    LiveBadge *algorithmBadge() const { return m_algorithmBadge; }
    ElidedLabel *algorithmSubtitle() const { return m_algorithmSubtitle; }
    BeatCellsView *sequencer() const { return m_sequencer; }
    LiveBadge *tempoText() const { return m_tempo; }
    BeatRhythmView *rhythmBox() const { return m_rhythmBox; }
    SmoothParameterSlider *sensitivitySlider() const { return m_sensitivitySlider; }
    SmoothParameterSlider *silenceSlider() const { return m_silenceSlider; }
    LiveBadge *gateBadge() const { return m_gateBadge; }

protected:
    void showRoute() override;
    void showDocument() override;
    void showFrame() override;
    void retranslate() override;

private:
    void buildHeader();
    void buildPickers();
    void buildStructureRow();
    void buildRhythmRow();
    void buildSliders();
    void buildHintRow();
    TextButton *headerButton(
        const QString &symbol, const QColor &tint, std::function<void()> action);
    void showModuleSettings();

    ElidedLabel *m_title = nullptr;
    TextButton *m_testButton = nullptr;
    QLabel *m_algorithmLabel = nullptr;
    QComboBox *m_algorithmPicker = nullptr;
    LiveBadge *m_algorithmBadge = nullptr;
    QLabel *m_outputLabel = nullptr;
    QComboBox *m_outputPicker = nullptr;
    BeatCellsView *m_sequencer = nullptr;
    LiveBadge *m_tempo = nullptr;
    ElidedLabel *m_algorithmSubtitle = nullptr;
    BeatRhythmView *m_rhythmBox = nullptr;
    QLabel *m_sensitivityLabel = nullptr;
    SmoothParameterSlider *m_sensitivitySlider = nullptr;
    QLabel *m_silenceLabel = nullptr;
    SmoothParameterSlider *m_silenceSlider = nullptr;
    LiveBadge *m_gateBadge = nullptr;
    ElidedLabel *m_hint = nullptr;
    // The module settings as the document held them at its last write.
    InputSourcesConfiguration m_input;
    std::optional<bool> m_signalPresent;
};
