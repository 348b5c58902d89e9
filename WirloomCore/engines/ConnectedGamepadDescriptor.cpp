/*
 * Maps the category text to a symbol name; anything but Xbox or Switch gets the filled controller.
 */
#include "ConnectedGamepadDescriptor.h"

QString ConnectedGamepadDescriptor::sfSymbol() const
{
    if (category == QLatin1String("Xbox"))
        return QStringLiteral("xbox.logo");
    if (category == QLatin1String("Switch"))
        return QStringLiteral("gamecontroller");
    return QStringLiteral("gamecontroller.fill");
}
