#pragma once

#include "SheetView.h"
#include "model/SourceKind.h"

#include <QUuid>
#include <optional>

class AppModel;
class FieldRow;
class OSCAddressField;
class QComboBox;
class QLineEdit;
struct OSCQueryParameter;

// The dialog that makes one route in one step: an input (a MIDI control, or an OSC, sensor or
// audio address) mapped to one OSC output on one target. Numbers stay text until confirmation;
// what does not read falls back (channel 1, number 0, range 0…1) rather than being refused.
class AddRouteSheet : public SheetView {
    Q_OBJECT
public:
    AddRouteSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

    // Inserts the route first, selects it alone and closes: one document write, one undo step.
    void submit();

private:
    void buildInputRows();
    void buildOutputRows();
    void showRowsOfKind();
    SourceKind sourceKind() const;
    std::optional<QUuid> targetID() const;
    void adoptInputParameter(const OSCQueryParameter &parameter);
    void adoptOutputParameter(const QString &server, const OSCQueryParameter &parameter);
    void commitOutputAddress(const QString &address);
    double outputBound(const QLineEdit &field, double exact, double fallback) const;

    AppModel &m_model;
    std::function<void()> m_close;
    QString m_oscAddress = QStringLiteral("/layer/current/oscillate");
    QString m_destAddress = QStringLiteral("/setCurrentToolSize");
    QString m_memo = QStringLiteral("toolSize");
    // The exact range of an adopted parameter, kept while its fields show its display form.
    std::optional<std::pair<double, double>> m_adoptedRange;
    std::pair<QString, QString> m_adoptedTexts;

    QComboBox *m_kind = nullptr;
    FieldRow *m_deviceRow = nullptr;
    FieldRow *m_channelRow = nullptr;
    FieldRow *m_inputAddressRow = nullptr;
    QComboBox *m_device = nullptr;
    QLineEdit *m_channel = nullptr;
    QLineEdit *m_number = nullptr;
    OSCAddressField *m_inputAddress = nullptr;
    QComboBox *m_target = nullptr;
    OSCAddressField *m_outputAddress = nullptr;
    QLineEdit *m_outMin = nullptr;
    QLineEdit *m_outMax = nullptr;
};
