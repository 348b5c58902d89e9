#pragma once

#include "protocols/oscquery/OSCQueryParameter.h"

#include <QString>
#include <functional>
#include <optional>

// What the form that holds an OSC address field stores and wants back: its address, whether an
// emptied field clears it, and its callbacks. The field never writes a document itself.
//
// Callbacks run last in the gesture that calls them, so an owner may rebuild its form from one;
// it must not delete the field synchronously (use deleteLater).
struct OSCAddressOwner {
    // The address the owner stores; what the field shows while it is not being edited.
    QString address;
    // True: clearing the field commits an empty address; false: an emptied field reverts.
    bool allowEmpty = false;
    // The raw text after every edit.
    std::function<void(const QString &)> onLiveTextChange;
    // A parameter picked from the popup, with its server's name (or its sensor badge).
    std::function<void(const QString &server, const OSCQueryParameter &parameter)>
        onSelectParameter;
    // An address to store.
    std::function<void(const QString &address)> onCommitAddress;

    // Trimmed at both ends, with "/" in front when missing; blanks inside stay, since some
    // servers announce addresses with blanks. Empty stays empty.
    static QString normalized(const QString &text);
    // What committing `text` stores: the normalised address, the empty address when that is
    // allowed, or none when an emptied field is to revert.
    static std::optional<QString> committedAddress(const QString &text, bool allowEmpty);

    // Hands `text` to the owner by the rule above; nothing when it is to revert.
    void commit(const QString &text) const;
    // A picked parameter goes to `onSelectParameter`, or its path, as it is, to `onCommitAddress`.
    void pick(const QString &server, const OSCQueryParameter &parameter) const;
};
