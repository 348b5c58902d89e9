#pragma once

#include <QString>
#include <QStringView>

// User settings live under keys made of the application's reverse-DNS identifier (set once in
// CMake), a dot and the setting's name, so that every setting of the application shares a prefix.
inline QString applicationSettingsKey(QStringView name)
{
    return QStringLiteral(WIRLOOM_APPLICATION_ID ".") + name.toString();
}
