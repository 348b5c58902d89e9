#pragma once

#include "model/ConnectionRoute.h"

#include <QWidget>

class CommitField;
class InputsConfigSheetState;
class OSCAddressField;
class QComboBox;
class QLabel;
class RouteLiveGeneratedValueMeterView;
class RouteOutputSmoothingControlView;

// The "Action" card under a module section in the inputs sheet: where the chosen document route
// sends (output type, target, address, output range), how often, and how smoothly, with a live
// meter. Built once and handed each route to show with `setRoute`; every edit goes to the
// document's route with that id as it is when the edit runs.
class ActionDestinationSection : public QWidget {
    Q_OBJECT
public:
    ActionDestinationSection(InputsConfigSheetState &state, QWidget *parent = nullptr);

    void setRoute(const ConnectionRoute &route);
    const ConnectionRoute &route() const { return m_route; }
    void retranslate();

    QComboBox *outputTypePicker() const { return m_outputType; }
    QComboBox *targetPicker() const { return m_target; }
    OSCAddressField *addressField() const { return m_address; }
    CommitField *minimumField() const { return m_outMin; }
    CommitField *maximumField() const { return m_outMax; }
    QWidget *swapButton() const { return m_swap; }
    QComboBox *sendRatePicker() const { return m_sendRate; }
    RouteOutputSmoothingControlView *smoothingControl() const { return m_smoothing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeRangeRow();
    void edit(const std::function<void(ConnectionRoute &)> &mutation);
    void commitBound(CommitField *field, bool minimum, const QString &text);
    void showTargets();

    InputsConfigSheetState &m_state;
    ConnectionRoute m_route;
    QWidget *m_header = nullptr;
    QComboBox *m_outputType = nullptr;
    QComboBox *m_target = nullptr;
    OSCAddressField *m_address = nullptr;
    CommitField *m_outMin = nullptr;
    CommitField *m_outMax = nullptr;
    QWidget *m_swap = nullptr;
    RouteLiveGeneratedValueMeterView *m_meter = nullptr;
    QComboBox *m_sendRate = nullptr;
    RouteOutputSmoothingControlView *m_smoothing = nullptr;
    QList<QLabel *> m_captions;
    QLabel *m_sendRateCaption = nullptr;
};
