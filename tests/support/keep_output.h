// PW_TEST_KEEP=DIR keeps what a test wrote: the fixture's temporary folder is copied to
// DIR/<suite>.<test> before it is removed. Two trees kept by two builds of the program can then be
// compared file by file (scripts/compare-outputs.sh --tests).
// Fixtures shared with programs that are no test executables (fuzz targets, benchmarks) keep
// nothing.
#pragma once
#include <filesystem>

#ifdef PW_GTEST
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline void KeepTestOutput(const std::filesystem::path& folder) {
    const char* keep = std::getenv("PW_TEST_KEEP");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!keep || !*keep || !test) return;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path to = std::filesystem::path(keep) / name;
    // A test with several fixtures keeps each of them.
    for (int n = 2; std::filesystem::exists(to); ++n) to = std::filesystem::path(keep) / (name + "-" + std::to_string(n));
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    std::filesystem::copy(folder, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_symlinks, ec);
}
#else
inline void KeepTestOutput(const std::filesystem::path&) {}
#endif
