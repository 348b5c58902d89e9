#pragma once

#include <QString>

struct ConnectionDocument;

// The main window's title: "Wirloom — " and the subtitle, the same in both languages. The
// subtitle names the document, its active preset ("Default Mapping" without one), its route count
// and the display mode: "Untitled › Default Mapping · 2 routes · 120 Hz", " · ÉCO Ctrl+Shift+E"
// in energy-saver mode.
namespace WindowTitle {
QString subtitle(const ConnectionDocument &document, bool energySaverMode);
// The title with Qt's "[*]" after the document name, where the window shows that the document
// has unsaved edits.
QString title(const ConnectionDocument &document, bool energySaverMode);
} // namespace WindowTitle
