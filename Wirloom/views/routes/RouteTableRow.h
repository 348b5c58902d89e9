#pragma once

#include "model/ConnectionRoute.h"

#include <QWidget>

class AppModel;
class Chip;
class CommitField;
class ElidedLabel;
class LabelButton;
class MenuChipButton;
class OSCAddressField;
class QHBoxLayout;
class QLabel;
class RouteLiveActivityLEDView;
class RouteLiveInputFaderView;
class RouteLiveOutputFaderView;
class RouteLiveSourceChipView;

// One route of the routes table in the columns of `ColumnGrid`: selection, enable LED, source,
// live faders, the primary destination's type, curve, rate, output range, target and address.
// The table keeps one row per route id and hands it each new value of its route (`setRoute`),
// so a row being typed in survives document changes. Every edit goes through the controller's
// document as one undo step; a press outside the controls selects.
class RouteTableRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 46;

    RouteTableRow(AppModel &model, const ConnectionRoute &route, QWidget *parent = nullptr);

    // Shows the route as it is now; parts that did not change are left alone.
    void setRoute(const ConnectionRoute &route);
    const ConnectionRoute &route() const { return m_route; }
    void setAlternate(bool alternate);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    LabelButton &checkbox() const { return *m_checkbox; }
    RouteLiveActivityLEDView &activityLED() const { return *m_led; }
    RouteLiveSourceChipView &sourceChip() const { return *m_sourceChip; }
    RouteLiveInputFaderView &inputFader() const { return *m_inputFader; }
    RouteLiveOutputFaderView &outputFader() const { return *m_outputFader; }
    MenuChipButton &typeMenu() const { return *m_typeMenu; }
    MenuChipButton &curveMenu() const { return *m_curveMenu; }
    MenuChipButton &rateMenu() const { return *m_rateMenu; }
    MenuChipButton &targetMenu() const { return *m_targetMenu; }
    CommitField &outMinField() const { return *m_outMinField; }
    CommitField &outMaxField() const { return *m_outMaxField; }
    OSCAddressField &addressField() const { return *m_addressField; }
    LabelButton &paletteButton() const { return *m_paletteButton; }
    // Shown for a destination that recalls a preset.
    bool showsPresetRecall() const;
    QString labelText() const;
    QStringList tagTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *makeInputColumn();
    QWidget *makeInputRangeColumn();
    QWidget *makeMappingColumn();
    QWidget *makeOutputRangeColumn();
    QWidget *makeDestinationColumn();
    CommitField *makeNumberField(std::function<void(ConnectionDestination &, double)> assign);

    void showSource();
    void showMapping();
    void showDestination();
    void showTags(const QStringList &tags);
    void updateCheckbox();

    void edit(const std::function<void(ConnectionRoute &)> &change);
    void editPrimary(const std::function<void(ConnectionDestination &)> &change);
    void openPalette();

    AppModel &m_model;
    ConnectionRoute m_route;
    bool m_alternate = false;
    bool m_selected = false;

    LabelButton *m_checkbox;
    RouteLiveActivityLEDView *m_led;
    RouteLiveSourceChipView *m_sourceChip = nullptr;
    QLabel *m_sourceTitle = nullptr;
    ElidedLabel *m_deviceLabel = nullptr;
    ElidedLabel *m_labelText = nullptr;
    QHBoxLayout *m_tagsLayout = nullptr;
    QStringList m_tags;
    LabelButton *m_inMinBadge = nullptr;
    RouteLiveInputFaderView *m_inputFader = nullptr;
    LabelButton *m_inMaxBadge = nullptr;
    MenuChipButton *m_typeMenu = nullptr;
    MenuChipButton *m_curveMenu = nullptr;
    MenuChipButton *m_rateMenu = nullptr;
    CommitField *m_outMinField = nullptr;
    RouteLiveOutputFaderView *m_outputFader = nullptr;
    CommitField *m_outMaxField = nullptr;
    QWidget *m_recallBox = nullptr;
    QLabel *m_recallLabel = nullptr;
    QWidget *m_destinationBox = nullptr;
    MenuChipButton *m_targetMenu = nullptr;
    ElidedLabel *m_memoLabel = nullptr;
    Chip *m_fanOutChip = nullptr;
    OSCAddressField *m_addressField = nullptr;
    ElidedLabel *m_fanOutAddresses = nullptr;
    LabelButton *m_paletteButton = nullptr;
};
