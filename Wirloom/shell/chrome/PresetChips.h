#pragma once

#include "model/ConnectionDocument.h"

#include <QString>
#include <QUuid>
#include <optional>

// What the preset and setlist bar decides without a widget.
namespace PresetChips {
// The preset the bar highlights, the one Capture writes into: the document's active preset, the
// first preset when none is named, none when the named one is gone.
std::optional<QUuid> highlightedPreset(const ConnectionDocument &document);
// `number` counts from 1.
QString configurationToolTip(const QString &title, qsizetype number);
QString presetToolTip(const QString &name);
} // namespace PresetChips
