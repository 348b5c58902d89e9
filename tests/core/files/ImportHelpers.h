/*
 * Turns import results and fixture files into plain values that a test can compare in one
 * assertion. A failed import is recorded as a test failure and gives an empty document, so the
 * calling test runs on with it.
 */
#pragma once

#include "files/OSCulatorImporter.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

inline QString fixturePath(const char *name)
{
    return QStringLiteral(WIRLOOM_FIXTURES_DIR "/") + QString::fromUtf8(name);
}

// A fixture that cannot be opened gives empty bytes, so the failure appears later, as an import
// error.
inline QByteArray fixtureBytes(const char *name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document, or a failed test naming the error.
inline ConnectionDocument imported(const Result<ConnectionDocument> &result)
{
    if (!result.ok()) {
        ADD_FAILURE() << result.error().english.toStdString();
        return {};
    }
    return result.value();
}

inline QStringList sourcePaths(const QList<ConnectionRoute> &routes)
{
    QStringList paths;
    for (const ConnectionRoute &route : routes)
        paths.append(route.source.oscEquivalentPath());
    return paths;
}

inline QStringList primaryAddresses(const QList<ConnectionRoute> &routes)
{
    QStringList addresses;
    for (const ConnectionRoute &route : routes)
        addresses.append(route.primaryDestination().address);
    return addresses;
}

// The pointer leads into `document`, which must outlive it. It is null when no target has the
// name, and the first match wins on duplicates.
inline const OSCTarget *targetNamed(const ConnectionDocument &document, const QString &name)
{
    for (const OSCTarget &target : document.targets) {
        if (target.name == name)
            return &target;
    }
    return nullptr;
}

// The routes whose primary destination goes to `address`, in order.
inline QList<ConnectionRoute> routesTo(const ConnectionDocument &document, const QString &address)
{
    QList<ConnectionRoute> found;
    for (const ConnectionRoute &route : document.routes) {
        if (route.primaryDestination().address == address)
            found.append(route);
    }
    return found;
}
