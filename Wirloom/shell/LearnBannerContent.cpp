/*
 * Copies the controller's last learned capture into plain display values, and scales a value to
 * the width of the meter's bar.
 */
#include "LearnBannerContent.h"

#include "controller/ConnectionController.h"

#include <algorithm>

LearnBannerContent LearnBannerContent::of(const ConnectionController &controller)
{
    LearnBannerContent content;
    const std::optional<ConnectionSource> source = controller.lastLearnedSource();
    if (!source)
        return content;
    content.isCaptured = true;
    content.kind = source->kind;
    // The name recorded with the capture is preferred; the badge drawn from the present device
    // list stands in when there is none.
    content.deviceLabel = controller.lastLearnedDeviceName().value_or(
        source->deviceBadge(controller.midiDevices()));
    content.title = source->displayTitle(controller.document().deviceAliases);
    content.path = source->oscEquivalentPath();
    content.value = controller.lastLearnedValue();
    return content;
}

double LearnBannerContent::meterFullScale(SourceKind kind)
{
    switch (kind) {
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiProgramChange:
        return 127.0;
    default:
        return 1.0;
    }
}

double LearnBannerContent::meterWidth(double value, SourceKind kind)
{
    double fraction = value / meterFullScale(kind);
    // NaN fails both tests and ends at 0, like a negative value.
    if (!(fraction > 0))
        fraction = 0;
    fraction = std::min(fraction, 1.0);
    // A MIDI value of 64 gives 64 / 127 * 72, about 36.3 points; 0 gives the 3-point minimum and
    // 200 is capped at 72.
    return std::max(fraction * meterTrackWidth, meterMinimumWidth);
}
