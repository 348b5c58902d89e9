/*
 * Checks how the interface language is chosen, stored and applied. Pure functions are fed
 * hand-made environments to pin the order of precedence, then the same rules are exercised through
 * the real process environment and the persisted setting. TAMSEL_LANG is process-wide, so the
 * tests that set it unset it at the end, and the tests that change the current choice do so inside
 * a LanguageScope.
 */
#include "LanguageScope.h"
#include "model/AppLanguage.h"
#include "model/Localization.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {
struct ResolveCase {
    const char *name;
    // An unset variable (nullopt) is distinct from one set to an empty string; the table has rows
    // for both, and neither decides the language.
    std::optional<QString> tamselLang;
    QStringList arguments;
    QStringList preferred;
    const char *expected;
};
} // namespace

TEST(Localization, ResolutionOrder)
{
    const QStringList app { "Wirloom" };
    // The order is TAMSEL_LANG, then the word after the first exact "--lang", then the first
    // preferred language, where English gives "en" and anything else "fr". A source that names
    // neither language passes the decision on: with "de" in the variable and "--lang EN-gb", the
    // variable is skipped and the argument gives "en". In the German row the first preference
    // settles it as "fr", although "en-US" comes second.
    const ResolveCase cases[] = {
        { "TAMSEL_LANG upper case", "EN", app, { "fr-FR" }, "en" },
        { "TAMSEL_LANG Français", QString::fromUtf8("Français"), app, { "en-US" }, "fr" },
        { "TAMSEL_LANG wins over --lang", "fr_CH", { "Wirloom", "--lang", "en" }, {}, "fr" },
        { "other TAMSEL_LANG ignored", "de", { "Wirloom", "--lang", "EN-gb" }, {}, "en" },
        { "empty TAMSEL_LANG ignored", "", app, { "en-GB" }, "en" },
        { "--lang as last argument", {}, { "Wirloom", "--lang" }, { "en-US" }, "en" },
        { "first --lang counts", {}, { "W", "--lang", "fr", "--lang", "en" }, { "en" }, "fr" },
        { "--lang must match exactly", {}, { "W", "--LANG", "en" }, { "de" }, "fr" },
        { "undecided --lang falls through", {}, { "W", "--lang", "it" }, { "en-GB" }, "en" },
        { "British English", {}, app, { "en-GB", "fr-FR" }, "en" },
        { "German", {}, app, { "de-DE", "en-US" }, "fr" },
        { "empty list", {}, app, {}, "fr" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Localization::resolve({ c.tamselLang, c.arguments, c.preferred }), c.expected)
            << c.name;
    }
}

TEST(Localization, ExplicitChoiceIgnoresEnvironment)
{
    qputenv("TAMSEL_LANG", "en");
    EXPECT_EQ(AppLanguages::resolvedCode(AppLanguage::fr), "fr");
    // Only the system choice consults the variable; the explicit choices around it keep their own
    // code whichever value is set.
    EXPECT_EQ(AppLanguages::resolvedCode(AppLanguage::system), "en");
    qputenv("TAMSEL_LANG", "fr");
    EXPECT_EQ(AppLanguages::resolvedCode(AppLanguage::en), "en");
    EXPECT_EQ(AppLanguages::resolvedCode(AppLanguage::system), "fr");
    {
        // The inner block ends the scope, and with it the stored choice, before the variable is
        // unset.
        LanguageScope french(AppLanguage::fr);
        qputenv("TAMSEL_LANG", "en");
        EXPECT_EQ(L("bonjour", "hello"), "bonjour");
        // The variable was already "en" while French was chosen explicitly; it takes effect only
        // now that the choice is system.
        Localization::setCurrent(AppLanguage::system);
        EXPECT_EQ(L("bonjour", "hello"), "hello");
        EXPECT_TRUE(Localization::isEnglish());
        EXPECT_EQ(L("same", "same"), "same");
    }
    qunsetenv("TAMSEL_LANG");
}

TEST(Localization, ReadsTheProcessEnvironment)
{
    qputenv("TAMSEL_LANG", "EN");
    // The value is reported as written, in upper case; ignoring case is left to the resolution
    // step.
    EXPECT_EQ(Localization::processEnvironment().tamselLang, "EN");
    qunsetenv("TAMSEL_LANG");
    const auto environment = Localization::processEnvironment();
    EXPECT_FALSE(environment.tamselLang);
    EXPECT_EQ(environment.arguments, QCoreApplication::arguments());
    EXPECT_EQ(environment.preferredLanguages, QLocale::system().uiLanguages());
}

TEST(Localization, InitialChoice)
{
    using Localization::initialLanguage;
    // A decisive --lang beats the stored text. When it is missing, has no value or names another
    // language, the stored text is used, but only as an exact raw value: "EN" falls back to
    // system, whereas the argument "FR-ca" is accepted as French.
    EXPECT_EQ(initialLanguage({ "W", "--lang", "en" }, "fr"), AppLanguage::en);
    EXPECT_EQ(initialLanguage({ "W", "--lang", "FR-ca" }, "en"), AppLanguage::fr);
    EXPECT_EQ(initialLanguage({ "W", "--lang", "it" }, "en"), AppLanguage::en);
    EXPECT_EQ(initialLanguage({ "W", "--lang" }, "fr"), AppLanguage::fr);
    EXPECT_EQ(initialLanguage({ "W" }, "EN"), AppLanguage::system);
    EXPECT_EQ(initialLanguage({ "W" }, "system"), AppLanguage::system);
    EXPECT_EQ(initialLanguage({ "W" }, ""), AppLanguage::system);
}

TEST(Localization, ChoiceIsPersistedAndReadOnFirstAccess)
{
    LanguageScope scope(AppLanguage::en);
    EXPECT_EQ(QSettings().value(Localization::settingsKey()).toString(), "en");
    Localization::setCurrent(AppLanguage::system);
    EXPECT_EQ(QSettings().value(Localization::settingsKey()).toString(), "system");
    Localization::setCurrent(AppLanguage::fr);
    // Drops the choice held in memory, so that the next call to current() has to read it from the
    // settings.
    Localization::resetForTesting();
    EXPECT_EQ(Localization::current(), AppLanguage::fr);
    // Reading the stored choice writes nothing back.
    QSettings().setValue(Localization::settingsKey(), "EN");
    Localization::resetForTesting();
    // "EN" is not a raw value, so it reads as system, yet the stored text must stay untouched.
    EXPECT_EQ(Localization::current(), AppLanguage::system);
    EXPECT_EQ(QSettings().value(Localization::settingsKey()).toString(), "EN");
}

TEST(AppLanguage, Table)
{
    QStringList raws;
    for (const auto language : AppLanguages::allCases())
        raws.append(AppLanguages::rawValue(language));
    // These texts are what the settings hold, so changing one would make choices already saved
    // unreadable.
    EXPECT_EQ(raws, QStringList({ "system", "fr", "en" }));
    EXPECT_FALSE(AppLanguages::fromRawValue("EN"));
    LanguageScope english(AppLanguage::en);
    EXPECT_EQ(AppLanguages::label(AppLanguage::system), "System");
    EXPECT_EQ(AppLanguages::label(AppLanguage::fr), QString::fromUtf8("Français"));
    EXPECT_EQ(AppLanguages::locale(AppLanguage::en).language(), QLocale::English);
    // The label of the system choice is translated, while each language is named in its own
    // language: "Français" under English, "English" under French.
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(AppLanguages::label(AppLanguage::system), QString::fromUtf8("Système"));
    EXPECT_EQ(AppLanguages::label(AppLanguage::en), "English");
}
