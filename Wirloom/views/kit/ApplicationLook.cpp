/*
 * Maps Theme's colours onto Qt's palette roles, then installs that palette with the style, font
 * and event policies for the whole application. apply calls palette twice, once for the widgets
 * and once for tooltips.
 */
#include "ApplicationLook.h"

#include "KitFont.h"
#include "KitStyle.h"
#include "SteadyActivation.h"
#include "Theme.h"
#include "WheelPolicy.h"

#include <QApplication>
#include <QToolTip>

namespace ApplicationLook {
QPalette palette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::background());
    palette.setColor(QPalette::WindowText, Theme::text());
    palette.setColor(QPalette::Base, Theme::lane());
    palette.setColor(QPalette::AlternateBase, Theme::laneAlt());
    palette.setColor(QPalette::ToolTipBase, Theme::panel());
    palette.setColor(QPalette::ToolTipText, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::textFaint());
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::Button, Theme::header());
    palette.setColor(QPalette::ButtonText, Theme::text());
    palette.setColor(QPalette::BrightText, Theme::danger());
    palette.setColor(QPalette::Light, Theme::laneSelected());
    palette.setColor(QPalette::Midlight, Theme::laneAlt());
    palette.setColor(QPalette::Mid, Theme::header());
    palette.setColor(QPalette::Dark, Theme::separator());
    palette.setColor(QPalette::Shadow, Theme::separator());
    palette.setColor(QPalette::Highlight, Theme::accent());
    // Selected text takes the dark background colour to stand out on the accent fill.
    palette.setColor(QPalette::HighlightedText, Theme::background());
    palette.setColor(QPalette::Link, Theme::accent());
    palette.setColor(QPalette::LinkVisited, Theme::accent());
    // setColor without a group sets the role for every group, disabled included. The faint
    // disabled text must therefore be set after the general colours, or they would overwrite it.
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        palette.setColor(QPalette::Disabled, role, Theme::textFaint());
    }
    return palette;
}

void apply(QApplication &application)
{
    // The application takes ownership of the style.
    application.setStyle(new KitStyle);
    application.setPalette(palette());
    // Tooltips have a palette of their own in QToolTip, so the application's palette is set there
    // as well.
    QToolTip::setPalette(palette());
    application.setFont(KitFont::make(12));
    WheelPolicy::install(application);
    SteadyActivation::install(application);
}
} // namespace ApplicationLook
