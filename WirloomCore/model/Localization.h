#pragma once

#include "AppLanguage.h"

#include <QString>
#include <QStringList>

// Process-wide language setting. Safe to use from any thread.
namespace Localization {
// The settings key under which the choice is stored.
QString settingsKey();

// The choice a run starts with: a decisive "--lang" argument for this run only, else the stored
// raw value ("EN" or anything unknown gives `system`).
AppLanguage initialLanguage(const QStringList &arguments, const QString &stored);

AppLanguage current();
// Stores the choice for this run and persists it for the next.
void setCurrent(AppLanguage language);
bool isEnglish();

// Resolution inputs, read afresh at each call; tests may replace them.
struct Environment {
    std::optional<QString> tamselLang;
    QStringList arguments;
    QStringList preferredLanguages;
};
Environment processEnvironment();
QString resolve(const Environment &environment);
// Forgets the cached first-access value so that the next read initialises again.
void resetForTesting();
} // namespace Localization

// Returns the English text when the interface is in English, else the French one.
QString L(const QString &french, const QString &english);
