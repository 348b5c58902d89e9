/*
 * Checks which Qt platform DisplayPlatform::choose picks from a given environment and command
 * line, and when it reports an error instead. The displays are passed in as plain data, so each
 * case runs the same whatever session the tests are started from.
 */
#include "app/DisplayPlatform.h"

#include <gtest/gtest.h>

namespace {
struct PlatformCase {
    const char *name;
    DisplayPlatform::Environment environment;
    QStringList arguments;
    // Empty when the choice must leave the platform alone, which is also what the error case
    // expects.
    std::optional<QString> platform;
    bool fails;
};
} // namespace

TEST(DisplayPlatform, ChoiceBeforeTheApplicationExists)
{
    const PlatformCase cases[] = {
        { "both displays: XWayland", { "", "wayland-0", ":0" }, {}, "xcb", false },
        { "a chosen platform is kept", { "offscreen", "wayland-0", ":0" }, {}, std::nullopt,
            false },
        { "-platform on the command line is kept", { "", "wayland-0", ":0" },
            { "-platform", "wayland" }, std::nullopt, false },
        { "Wayland only: Qt's own choice", { "", "wayland-0", "" }, {}, std::nullopt, false },
        { "X only: Qt's own choice", { "", "", ":1" }, {}, std::nullopt, false },
        { "no display: an error", { "", "", "" }, {}, std::nullopt, true },
        { "no display but a chosen platform", { "offscreen", "", "" }, {}, std::nullopt, false },
    };
    for (const PlatformCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The program path goes first, as in argv, so the arguments of a case start at index 1.
        const DisplayPlatform choice = DisplayPlatform::choose(
            testCase.environment, QStringList { "/usr/bin/Wirloom" } + testCase.arguments);
        EXPECT_EQ(choice.platform, testCase.platform);
        EXPECT_EQ(choice.error.has_value(), testCase.fails);
    }
}
