// The main of every test executable: the same environment under ctest and by hand.
#include <gtest/gtest.h>

#include <cstdlib>

// Caches that the font and drawing libraries keep for the life of the process are not leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

int main(int argc, char** argv) {
    // Tests drive the headless display and answer questions by the default policy, whatever
    // the developer's own session has set.
    setenv("PARCELWRIGHT_DISPLAY", "headless", 1);
    unsetenv("PARCELWRIGHT_ANSWER");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
