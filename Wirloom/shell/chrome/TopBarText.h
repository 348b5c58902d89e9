#pragma once

#include "model/ConnectionSource.h"

#include <QString>
#include <optional>

// The top bar's texts that follow state, built without a widget.
namespace TopBarText {
// "OSCQuery & Learn", "Learn + OSCQuery…" while learning, "Learn: <source>" once one moved.
QString paletteTitle(bool isLearning, const std::optional<ConnectionSource> &lastLearned);
// "Eco Ctrl+Shift+E" in energy-saver mode, "120 Hz Ctrl+Shift+E" otherwise.
QString energySaverBadge(bool isEnergySaverMode);
QString energySaverToolTip();
} // namespace TopBarText
