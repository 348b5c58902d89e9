/*
 * Keeps the process's language choice in one mutex-guarded optional, filled on the first read from
 * the command line or the stored setting, and picks French or English text by it. setCurrent
 * replaces the cached value, then persists it. resolve is a separate path that works purely on its
 * Environment and neither reads nor fills the cache.
 */
#include "Localization.h"

#include "ApplicationSettingsKey.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <mutex>

namespace {
std::mutex languageLock;
std::optional<AppLanguage> currentLanguage;

// "en…" or "fr…" decides; anything else does not.
std::optional<QString> judge(const QString &value)
{
    const QString lower = value.toLower();
    if (lower.startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    if (lower.startsWith(QLatin1String("fr")))
        return QStringLiteral("fr");
    return std::nullopt;
}

std::optional<QString> langArgument(const QStringList &arguments)
{
    // Needs the exact word "--lang" followed by a value; the first occurrence wins, and a trailing
    // "--lang" counts as absent.
    const qsizetype index = arguments.indexOf(QStringLiteral("--lang"));
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(index + 1);
}

QStringList processArguments()
{
    // Qt has no arguments to give before the application object exists, so a first read of the
    // language that early is cached without "--lang".
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList {};
}

} // namespace

namespace Localization {
QString settingsKey()
{
    return applicationSettingsKey(u"language");
}

AppLanguage initialLanguage(const QStringList &arguments, const QString &stored)
{
    if (const auto argument = langArgument(arguments)) {
        if (const auto code = judge(*argument))
            return *code == QLatin1String("en") ? AppLanguage::en : AppLanguage::fr;
    }
    return AppLanguages::fromRawValue(stored).value_or(AppLanguage::system);
}

AppLanguage current()
{
    // Held during the whole first initialisation. The mutex is not recursive, so nothing called
    // below may come back to current() or L().
    std::lock_guard guard(languageLock);
    if (!currentLanguage) {
        const QString stored = QSettings().value(settingsKey()).toString();
        currentLanguage = initialLanguage(processArguments(), stored);
    }
    return *currentLanguage;
}

void setCurrent(AppLanguage language)
{
    {
        // The inner scope releases the lock before the settings are written.
        std::lock_guard guard(languageLock);
        currentLanguage = language;
    }
    QSettings().setValue(settingsKey(), AppLanguages::rawValue(language));
}

bool isEnglish()
{
    return AppLanguages::isEnglish(current());
}

Environment processEnvironment()
{
    Environment environment;
    if (qEnvironmentVariableIsSet("TAMSEL_LANG"))
        environment.tamselLang = qEnvironmentVariable("TAMSEL_LANG");
    environment.arguments = processArguments();
    environment.preferredLanguages = QLocale::system().uiLanguages();
    return environment;
}

QString resolve(const Environment &environment)
{
    if (environment.tamselLang) {
        if (const auto code = judge(*environment.tamselLang))
            return *code;
    }
    if (const auto argument = langArgument(environment.arguments)) {
        if (const auto code = judge(*argument))
            return *code;
    }
    // Just the first preferred language counts: "de" followed by "en-US" gives French.
    if (!environment.preferredLanguages.isEmpty()
        && environment.preferredLanguages.first().toLower().startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    return QStringLiteral("fr");
}

void resetForTesting()
{
    std::lock_guard guard(languageLock);
    currentLanguage.reset();
}
} // namespace Localization

QString L(const QString &french, const QString &english)
{
    return AppLanguages::isEnglish(Localization::current()) ? english : french;
}
