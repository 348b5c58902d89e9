/*
 * Maps each interface language to its raw string, its labels and the code used for locales. The
 * table holds the texts, while allCases and resolvedCode name the languages themselves, so a new
 * language has to be added in all three places.
 */
#include "AppLanguage.h"

#include "Localization.h"

namespace {
struct LanguageRow {
    AppLanguage language;
    const char *raw;
    const char *frenchLabel;
    const char *englishLabel;
};

constexpr LanguageRow rows[] = {
    { AppLanguage::system, "system", "Système", "System" },
    { AppLanguage::fr, "fr", "Français", "Français" },
    { AppLanguage::en, "en", "English", "English" },
};

const LanguageRow &row(AppLanguage language)
{
    for (const auto &r : rows) {
        if (r.language == language)
            return r;
    }
    // A value outside the table is treated as the system row, which must therefore stay first.
    return rows[0];
}
} // namespace

namespace AppLanguages {
QList<AppLanguage> allCases()
{
    return { AppLanguage::system, AppLanguage::fr, AppLanguage::en };
}

QString rawValue(AppLanguage language)
{
    return QString::fromUtf8(row(language).raw);
}

std::optional<AppLanguage> fromRawValue(const QString &raw)
{
    // The match is exact and case-sensitive: "fr" is found, "FR" gives nullopt.
    for (const auto &r : rows) {
        if (raw == QLatin1String(r.raw))
            return r.language;
    }
    return std::nullopt;
}

QString resolvedCode(AppLanguage language)
{
    switch (language) {
    case AppLanguage::fr:
        return QStringLiteral("fr");
    case AppLanguage::en:
        return QStringLiteral("en");
    // Has no fixed code, so it leaves the switch and is resolved from the process environment on
    // each call.
    case AppLanguage::system:
        break;
    }
    return Localization::resolve(Localization::processEnvironment());
}

bool isEnglish(AppLanguage language)
{
    return resolvedCode(language) == QLatin1String("en");
}

QLocale locale(AppLanguage language)
{
    return QLocale(resolvedCode(language));
}

QString label(AppLanguage language)
{
    // Only the system row differs between the two columns.
    const auto &r = row(language);
    return Localization::isEnglish() ? QString::fromUtf8(r.englishLabel)
                                     : QString::fromUtf8(r.frenchLabel);
}
} // namespace AppLanguages
