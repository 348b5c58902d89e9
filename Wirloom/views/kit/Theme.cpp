/*
 * Holds the fixed RGB values behind the interface's colours and hands each out by const reference
 * to its own static. The accessors take no input and don't depend on one another, so they can be
 * called in any order; a caller that wants a translucent shade derives a new colour from the one
 * returned. The surface greys climb in small steps, from 17 in red for the background through 20,
 * 22, 24 and 27 to 31 for a selected lane.
 */
#include "Theme.h"

// Function-local statics: made once, thread-safely, on first use.
const QColor &Theme::background()
{
    static const QColor colour(17, 19, 23);
    return colour;
}

const QColor &Theme::panel()
{
    static const QColor colour(22, 25, 30);
    return colour;
}

const QColor &Theme::lane()
{
    static const QColor colour(24, 27, 33);
    return colour;
}

// Lighter than lane by 3, 4 and 5, just enough to tell neighbouring lanes apart.
const QColor &Theme::laneAlt()
{
    static const QColor colour(27, 31, 38);
    return colour;
}

const QColor &Theme::laneSelected()
{
    static const QColor colour(31, 37, 48);
    return colour;
}

const QColor &Theme::header()
{
    static const QColor colour(20, 23, 28);
    return colour;
}

// Darker than the background, so a divider reads as a groove.
const QColor &Theme::separator()
{
    static const QColor colour(11, 12, 15);
    return colour;
}

const QColor &Theme::text()
{
    static const QColor colour(230, 232, 236);
    return colour;
}

const QColor &Theme::textDim()
{
    static const QColor colour(138, 145, 158);
    return colour;
}

const QColor &Theme::textFaint()
{
    static const QColor colour(86, 93, 106);
    return colour;
}

const QColor &Theme::accent()
{
    static const QColor colour(255, 180, 84);
    return colour;
}

const QColor &Theme::alive()
{
    static const QColor colour(158, 206, 106);
    return colour;
}

const QColor &Theme::standby()
{
    static const QColor colour(122, 162, 247);
    return colour;
}

const QColor &Theme::tcp()
{
    static const QColor colour(92, 225, 230);
    return colour;
}

const QColor &Theme::osc()
{
    static const QColor colour(199, 146, 234);
    return colour;
}

const QColor &Theme::warning()
{
    static const QColor colour(242, 217, 107);
    return colour;
}

const QColor &Theme::danger()
{
    static const QColor colour(255, 92, 87);
    return colour;
}
