// The main of every test executable: the same environment under ctest and by hand, and a
// watchdog that ends a test stuck in an event loop or a modal loop instead of hanging CI.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Far above any test's time, also under the sanitizers; only a loop that never ends reaches it.
constexpr unsigned kWatchdogSeconds = 120;
char gRunning[256];

void WatchdogFired(int) {
    const char head[] = "\nwatchdog: the test did not end within its time: ";
    (void)!write(2, head, sizeof head - 1);
    (void)!write(2, gRunning, strlen(gRunning));
    (void)!write(2, "\n", 1);
    _exit(1);
}

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& t) override {
        snprintf(gRunning, sizeof gRunning, "%s.%s", t.test_suite_name(), t.name());
        alarm(kWatchdogSeconds);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

}  // namespace

int main(int argc, char** argv) {
    // Tests drive the headless display and answer questions by the default policy, whatever
    // the developer's own session has set.
    setenv("PARCELWRIGHT_DISPLAY", "headless", 1);
    unsetenv("PARCELWRIGHT_ANSWER");
    ::testing::InitGoogleTest(&argc, argv);
    signal(SIGALRM, WatchdogFired);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return RUN_ALL_TESTS();
}
