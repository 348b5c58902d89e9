#pragma once

#include "model/SourceKind.h"

#include <QString>
#include <optional>

class ConnectionController;

// What the palette's learn banner shows of the controller's last capture: the device, the
// source's title and path, and the value on a meter whose full scale depends on the kind.
struct LearnBannerContent {
    static constexpr double meterTrackWidth = 72.0;
    static constexpr double meterMinimumWidth = 3.0;

    bool isCaptured = false;
    SourceKind kind = SourceKind::midiCC;
    QString deviceLabel;
    QString title;
    QString path;
    std::optional<double> value;

    // Nothing captured yet (even with a device name set) reads as the waiting state.
    static LearnBannerContent of(const ConnectionController &controller);
    // 127 for MIDI controls, notes and program changes; 1 for the wheel and every other kind.
    static double meterFullScale(SourceKind kind);
    // The bar over the 72-point track: never narrower than 3 points, never wider than the track.
    static double meterWidth(double value, SourceKind kind);
};
