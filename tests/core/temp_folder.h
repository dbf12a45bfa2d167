// A fresh temporary folder that is the current folder while the test runs, so files the code
// writes beside itself ("trace.log", saved files) never land in the source tree or the home folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "../support/keep_output.h"

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::random_device rd;
        folder = fs::temp_directory_path() / ("pw_core_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(folder);
        saved = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(saved);
        KeepTestOutput(folder);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder, saved;
};
