#pragma once

#include "protocols/oscquery/OSCQueryParser.h"
#include "shell/address/OSCAddressOwner.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class AppModel;
class CompletionController;
class FocusAwareOSCField;
class OSCPaletteButton;

// The one field through which the interface takes an OSC address (routes table, inspector, inputs
// sheet, add-route and add-preset dialogs). Focused, it lists every address the system knows in a
// popup under it: the sensor channels first for an address the system receives, the target's own
// OSCQuery server first for one it sends to. Typing ranks them; the keys and a click pick one. It
// never writes a document: the owner gets a picked parameter or a normalised address through its
// callbacks and passes its stored address back with setAddress.
class OSCAddressField : public QWidget {
    Q_OBJECT
public:
    // `isInputAddress`: the address is one the system receives (a route's OSC source).
    OSCAddressField(AppModel &model, bool isInputAddress, QWidget *parent = nullptr);
    ~OSCAddressField() override;

    // The owner's stored address: shown while the field is not edited; while it is, a changed
    // address replaces the typed text and an unchanged one leaves it alone.
    void setAddress(const QString &address);
    const QString &address() const { return m_owner.address; }
    // The target the address is sent to; none for input addresses or without a target.
    void setTargetId(const std::optional<QUuid> &targetID);
    const std::optional<QUuid> &targetId() const { return m_targetID; }
    void setPlaceholder(const QString &placeholder);
    // True: clearing the field commits an empty address; false: an emptied field reverts.
    void setAllowEmpty(bool allowEmpty);
    void setFontSize(qreal size);
    // No background or border and tighter padding, for table rows.
    void setBorderless(bool borderless);
    void setShowPaletteButton(bool shown);

    void setOnLiveTextChange(std::function<void(const QString &)> onLiveTextChange);
    // Without it, a picked parameter's path goes to onCommitAddress.
    void setOnSelectParameter(
        std::function<void(const QString &server, const OSCQueryParameter &parameter)>
            onSelectParameter);
    void setOnCommitAddress(std::function<void(const QString &address)> onCommitAddress);

    // The candidates the popup lists before any typing, in order.
    QList<OSCQueryParser::SearchPair> completions() const;

    FocusAwareOSCField &lineEdit() const { return *m_lineEdit; }
    OSCPaletteButton &paletteButton() const { return *m_paletteButton; }
    CompletionController &completion() const { return *m_completion; }

private:
    void openFullPalette();

    const OSCQueryParser::SearchIndex &candidates() const;

    AppModel &m_model;
    const bool m_isInputAddress;
    std::optional<QUuid> m_targetID;
    OSCAddressOwner m_owner;
    FocusAwareOSCField *m_lineEdit;
    OSCPaletteButton *m_paletteButton;
    CompletionController *m_completion;
};
