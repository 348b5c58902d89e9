#pragma once

#include <QString>
#include <optional>

// What an OSCQuery server says about itself in answer to "?HOST_INFO".
struct OSCQueryHostInfo {
    std::optional<QString> name;
    std::optional<QString> oscIP;
    std::optional<qint64> oscPort;
    // Whether OSC_TRANSPORT names UDP; true when the server does not say.
    bool usesUDP = true;

    bool operator==(const OSCQueryHostInfo &) const = default;
};
