/*
 * Checks the text that Format::number produces for a double, in English and in French. One shared
 * table is run twice: under the default process locale, and with the C and Qt locales switched to
 * French, which must change nothing. A last test covers the system choice, where the decimal
 * separator follows the language that Localization resolves from TAMSEL_LANG and its fallbacks.
 * The tests hold a LanguageScope because choosing a language also writes it to the settings.
 */
#include "LanguageScope.h"
#include "model/Format.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct FormatCase {
    double value;
    const char *english;
    const char *french;
};

// Leaves French selected after the last row, so the caller must hold a LanguageScope that puts the
// language back.
void expectFormats()
{
    const double inf = std::numeric_limits<double>::infinity();
    // Values very close to an integer lose their decimals: 0.999995 is 0.000005 away from 1 and
    // prints "1", while 0.99998 is 0.00002 away and prints "1.00". Otherwise magnitudes below 1
    // get two decimals and larger ones get one. -2.25 is an exact tie in binary and goes to the
    // even digit, "-2.2". A tiny negative value must print "0", without a sign.
    const FormatCase cases[] = {
        { 64, "64", "64" },
        { 63.999996, "64", "64" },
        { 127.0, "127", "127" },
        { -3, "-3", "-3" },
        { 0.000001, "0", "0" },
        { -0.000001, "0", "0" },
        { 2.5000001, "2.5", "2,5" },
        { 0.999995, "1", "1" },
        { 0.99998, "1.00", "1,00" },
        { 0.5, "0.50", "0,50" },
        { -0.3, "-0.30", "-0,30" },
        { 12.34, "12.3", "12,3" },
        { 1.5, "1.5", "1,5" },
        { -2.25, "-2.2", "-2,2" },
        { 1e19, "10000000000000000000", "10000000000000000000" },
        { std::nan(""), "nan", "nan" },
        { inf, "inf", "inf" },
        { -inf, "-inf", "-inf" },
    };
    for (const auto &c : cases) {
        Localization::setCurrent(AppLanguage::en);
        EXPECT_EQ(Format::number(c.value), c.english) << c.english;
        Localization::setCurrent(AppLanguage::fr);
        EXPECT_EQ(Format::number(c.value), c.french) << c.french;
    }
}

// Switches the C and Qt locales of the process to French for one test.
class FrenchProcessLocale {
public:
    FrenchProcessLocale()
    {
        const char *previous = std::setlocale(LC_ALL, nullptr);
        // The text returned by setlocale may be overwritten by the next setlocale call, so it is
        // copied before the switch.
        m_previous = previous ? previous : "C";
        // setlocale returns null and leaves the locale unchanged when the requested one is not
        // available; the test then skips.
        m_active = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    ~FrenchProcessLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(QLocale::c());
    }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
} // namespace

TEST(Format, NumberInBothLanguages)
{
    LanguageScope scope(AppLanguage::en);
    expectFormats();
}

TEST(Format, NumberIgnoresAFrenchProcessLocale)
{
    FrenchProcessLocale french;
    if (!french.active())
        GTEST_SKIP() << "the fr_FR.UTF-8 locale is not installed";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5") << "the French locale should change printf";
    LanguageScope scope(AppLanguage::en);
    expectFormats();
}

TEST(Format, SystemChoiceFollowsTheResolvedLanguage)
{
    LanguageScope scope(AppLanguage::system);
    qputenv("TAMSEL_LANG", "en");
    EXPECT_EQ(Format::number(0.5), "0.50");
    qputenv("TAMSEL_LANG", "de");
    // "de" decides nothing, so the result depends on the arguments and system languages of the
    // machine; the expectation is computed instead of fixed.
    const bool systemEnglish = Localization::resolve(Localization::processEnvironment()) == "en";
    EXPECT_EQ(Format::number(0.5), systemEnglish ? "0.50" : "0,50");
    qunsetenv("TAMSEL_LANG");
}
