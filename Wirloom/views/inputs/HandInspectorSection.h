#pragma once

#include "ModuleInspectorSection.h"

#include <QList>

class ElidedLabel;
class LiveBadge;
class HandStageView;
class QScrollArea;
class TextButton;
class TripleFloatChip;

// The inspector of a hand-tracking route: which hand, joint and axis it reads (the output type
// follows the axis), the hand live on the 3D stage where dragging moves a simulated hand, a test
// gesture, and one-click binding to any triple-float parameter of the known OSCQuery servers.
class HandInspectorSection : public ModuleInspectorSection {
    Q_OBJECT
public:
    static constexpr int stageHeight = 195;

    HandInspectorSection(AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute,
        QWidget *parent = nullptr);

    QComboBox *handPicker() const { return m_handPicker; }
    QComboBox *jointPicker() const { return m_jointPicker; }
    QComboBox *axisPicker() const { return m_axisPicker; }
    LiveBadge *statusBadge() const { return m_statusBadge; }
    TextButton *testButton() const { return m_testButton; }
    HandStageView *stage() const { return m_stage; }
    const QList<TripleFloatChip *> &chips() const { return m_chips; }

protected:
    void showRoute() override;
    void showDocument() override;
    void showFrame() override;
    void retranslate() override;

private:
    void buildHeader();
    void buildPickers();
    void buildStage();
    void buildQuickBind();
    QComboBox *addPickerRow(const QString &label);
    void showServers();
    void showChipStates();

    ElidedLabel *m_title = nullptr;
    LiveBadge *m_statusBadge = nullptr;
    TextButton *m_testButton = nullptr;
    QComboBox *m_handPicker = nullptr;
    QComboBox *m_jointPicker = nullptr;
    QComboBox *m_axisPicker = nullptr;
    HandStageView *m_stage = nullptr;
    ElidedLabel *m_quickBindTitle = nullptr;
    QWidget *m_chipRow = nullptr;
    QList<TripleFloatChip *> m_chips;
    QList<OSCQueryParser::SearchPair> m_tripleFloats;
};
