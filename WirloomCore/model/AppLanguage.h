#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The interface language the user picked. `system` follows the environment.
enum class AppLanguage { system, fr, en };

namespace AppLanguages {
QList<AppLanguage> allCases();
QString rawValue(AppLanguage language);
std::optional<AppLanguage> fromRawValue(const QString &raw);
// "fr" or "en", never anything else.
QString resolvedCode(AppLanguage language);
bool isEnglish(AppLanguage language);
QLocale locale(AppLanguage language);
// Each language's own name, which does not follow the setting.
QString label(AppLanguage language);
} // namespace AppLanguages
