/*
 * Builds each colour anew from red, green and blue fractions of 0 to 1 through one local helper,
 * opaque unless the caller passes an alpha. Nothing is cached or shared, so a value changed here
 * reaches its users the next time they ask for it.
 */
#include "ModulePalette.h"

namespace {
QColor rgb(float red, float green, float blue, float alpha = 1.0F)
{
    return QColor::fromRgbF(red, green, blue, alpha);
}
} // namespace

namespace ModulePalette {
QColor systemOrange()
{
    return rgb(1.0F, 0.584F, 0.0F);
}

QColor systemPink()
{
    return rgb(1.0F, 0.176F, 0.333F);
}

QColor systemCyan()
{
    return rgb(0.392F, 0.824F, 1.0F);
}

QColor systemGrey()
{
    return rgb(0.557F, 0.557F, 0.576F);
}

QColor spectrumField()
{
    return rgb(0.43F, 0.43F, 0.43F);
}

QColor selectionFill()
{
    // With an alpha of 0.82, about 18 % of what was painted beneath still shows through, so the
    // order of painting matters.
    return rgb(0.72F, 0.61F, 0.09F, 0.82F);
}

QColor selectionFillTriggered()
{
    return rgb(0.95F, 0.52F, 0.08F, 0.78F);
}

QColor selectionEdge()
{
    return rgb(1.0F, 0.92F, 0.0F);
}

QColor selectionEdgeLive()
{
    return rgb(1.0F, 0.35F, 0.0F);
}

QColor spectrumCurve()
{
    return rgb(0.0F, 0.95F, 0.98F);
}

QColor rhythmBackground()
{
    return rgb(0.04F, 0.05F, 0.07F);
}

QColor axisX()
{
    return rgb(1.0F, 0.22F, 0.22F);
}

QColor axisY()
{
    return rgb(0.2F, 0.95F, 0.35F);
}

QColor axisZ()
{
    return rgb(0.25F, 0.55F, 1.0F);
}

QColor coordinateX()
{
    return rgb(1.0F, 0.45F, 0.45F);
}

QColor coordinateY()
{
    return rgb(0.35F, 0.95F, 0.5F);
}

QColor coordinateZ()
{
    return rgb(0.45F, 0.72F, 1.0F);
}
} // namespace ModulePalette
