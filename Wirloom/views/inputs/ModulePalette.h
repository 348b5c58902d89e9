#pragma once

#include <QColor>

// The colours of the module sections and their drawings that are not the interface's own
// (`Theme`): the spectrum box's field and selection, the stage's axes, and the system's
// standard orange, pink, cyan and grey as this interface renders them.
namespace ModulePalette {
QColor systemOrange();
QColor systemPink();
QColor systemCyan();
QColor systemGrey();

// Spectrum box.
QColor spectrumField();
QColor selectionFill();
QColor selectionFillTriggered();
QColor selectionEdge();
QColor selectionEdgeLive();
QColor spectrumCurve();

// Rhythm canvas.
QColor rhythmBackground();

// 3D stage: the axis marks and the coordinate texts.
QColor axisX();
QColor axisY();
QColor axisZ();
QColor coordinateX();
QColor coordinateY();
QColor coordinateZ();
} // namespace ModulePalette
