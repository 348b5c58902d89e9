// The end of a run on SIGINT and SIGTERM, in a child process each (the forced end is the process's
// own end): the orderly stop is asked first, and the process ends with status 0 on its own when
// that stop hangs or a second signal comes, with its settings written unless writing them hangs.
#include "app/TerminationSignals.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {
void say(const char *text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

// A stop that never ends, as with a main thread stuck in a hung audio server.
void stopThatHangs()
{
    say("stop asked");
}

void writeSettings()
{
    say("settings written");
}

void writeThatHangs()
{
    say("writing settings");
    std::this_thread::sleep_for(1h);
}

// Long enough for any forced end to have happened.
void waitForTheEnd()
{
    std::this_thread::sleep_for(30s);
}

struct Ending {
    const char *name;
    std::function<void()> run;
    const char *saysOnStandardError;
};

class TerminationSignalsEnding : public testing::TestWithParam<Ending> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
} // namespace

TEST_P(TerminationSignalsEnding, EndsTheProcessWithStatusZero)
{
    EXPECT_EXIT(GetParam().run(), testing::ExitedWithCode(0), GetParam().saysOnStandardError);
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, TerminationSignalsEnding,
    testing::Values(Ending { "AFirstSignalWhoseStopHangsEndsAfterTheGracePeriod",
                        [] {
                            const TerminationSignals termination(
                                stopThatHangs, writeSettings, { 200ms, 500ms });
                            std::raise(SIGTERM);
                            waitForTheEnd();
                        },
                        "stop asked\nsettings written" },
        Ending { "ASecondSignalEndsAtOnce",
            [] {
                const TerminationSignals termination(stopThatHangs, writeSettings, { 1h, 500ms });
                std::raise(SIGINT);
                std::this_thread::sleep_for(100ms);
                std::raise(SIGTERM);
                waitForTheEnd();
            },
            "stop asked\nsettings written" },
        Ending { "SettingsThatHangAreLeftUnwritten",
            [] {
                const TerminationSignals termination(
                    stopThatHangs, writeThatHangs, { 100ms, 200ms });
                std::raise(SIGTERM);
                waitForTheEnd();
            },
            "stop asked\nwriting settings" },
        Ending { "ASignalAfterTheLoopIsGoneEndsAtOnce",
            [] {
                {
                    const TerminationSignals termination(
                        stopThatHangs, writeSettings, { 1h, 500ms });
                }
                std::raise(SIGTERM);
                waitForTheEnd();
            },
            "^settings written" }),
    [](const testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

TEST(TerminationSignals, AFirstSignalOnlyAsksForTheStop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process ends when the orderly stop ends it, here with status 3, well before its grace.
    EXPECT_EXIT(
        {
            std::atomic<bool> asked = false;
            const TerminationSignals termination(
                [&] { asked = true; }, writeSettings, { 1h, 500ms });
            std::raise(SIGTERM);
            while (!asked)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(200ms);
            say("still running");
            std::_Exit(3);
        },
        testing::ExitedWithCode(3), "still running");
}
