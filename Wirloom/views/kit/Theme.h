#pragma once

#include <QColor>

// The one colour palette of the dark interface. Every colour is opaque sRGB, made on first use and
// kept for the life of the process, so a colour read twice is the same object.
class Theme {
public:
    Theme() = delete;

    // Window and canvas background; also the dark label colour on filled controls.
    static const QColor &background();
    // Sheets, sidebar, status bar, popups.
    static const QColor &panel();
    static const QColor &lane();
    static const QColor &laneAlt();
    static const QColor &laneSelected();
    // Header bars.
    static const QColor &header();
    // One-pixel dividers between panes and bars.
    static const QColor &separator();
    static const QColor &text();
    static const QColor &textDim();
    static const QColor &textFaint();
    static const QColor &accent();
    // Live state: routing running, outgoing OSC.
    static const QColor &alive();
    static const QColor &standby();
    // The MIDI colour.
    static const QColor &tcp();
    // The OSC colour.
    static const QColor &osc();
    static const QColor &warning();
    static const QColor &danger();
};
