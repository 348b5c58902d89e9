#pragma once

#include "model/ConnectionDocument.h"
#include "model/SensorChannelDescriptor.h"

#include <QHash>
#include <QWidget>

class IconButton;
class InputsConfigSheetState;
class InteractiveMiniFader;
class OSCAddressField;
class QHBoxLayout;
class QLabel;
class QPushButton;

// One channel of the gamepad or MediaPipe table: its name, its live value on a fader that tests
// it when scrubbed, its target and the address it is bound to. Built once per tab; `refresh`
// updates it in place.
class SensorChannelRow : public QWidget {
    Q_OBJECT
public:
    SensorChannelRow(InputsConfigSheetState &state, const SensorChannelDescriptor &channel,
        bool isAlternate, QWidget *parent = nullptr);

    const SensorChannelDescriptor &channel() const { return m_channel; }
    // Everything that depends on the document.
    void refresh(const ConnectionDocument &document);
    // Only the live value (the fader and its texts).
    void refreshValue(const QHash<QString, double> &sensorValues);
    void retranslate();

    bool isBound() const { return m_bound.has_value(); }
    const QColor &background() const { return m_background; }
    InteractiveMiniFader *fader() const { return m_fader; }
    QLabel *valueText() const { return m_value; }
    QPushButton *targetButton() const { return m_target; }
    OSCAddressField *addressField() const { return m_address; }
    QPushButton *sendRateButton() const { return m_sendRate; }
    IconButton *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeChannelColumn();
    QWidget *makeSignalColumn();
    void makeTargetButton();
    void makeBindingColumn(QHBoxLayout *row);
    void fillTargetMenu();
    void fillSendRateMenu();

    InputsConfigSheetState &m_state;
    const SensorChannelDescriptor m_channel;
    const bool m_isAlternate;
    std::optional<ConnectionRoute> m_bound;
    std::optional<bool> m_styledAsBound;
    QColor m_background;
    QWidget *m_dot = nullptr;
    InteractiveMiniFader *m_fader = nullptr;
    QLabel *m_value = nullptr;
    QPushButton *m_target = nullptr;
    OSCAddressField *m_address = nullptr;
    QPushButton *m_sendRate = nullptr;
    IconButton *m_remove = nullptr;
};
