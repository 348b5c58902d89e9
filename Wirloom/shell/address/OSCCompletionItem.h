#pragma once

#include "protocols/oscquery/OSCQueryParameter.h"

#include <QString>

// One row of an address field's completion popup: a known address, or the row that offers the
// typed text as a new one.
struct OSCCompletionItem {
    // The badge: a server's name, a sensor kind's short badge, or the custom row's label.
    QString server;
    // For the custom row, a parameter made from the typed address.
    OSCQueryParameter parameter;
    bool isCustomAddress = false;

    bool operator==(const OSCCompletionItem &) const = default;
};
