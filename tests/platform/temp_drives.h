// Test fixture: a fresh temporary folder with drive C: (and any others asked for) mapped into
// it, so no test touches the real home folder. The current folder is restored afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/files.h"
#include "../support/keep_output.h"

class TempDrives {
public:
    // extra: further mappings in PARCELWRIGHT_DRIVES form, "%" standing for the temporary folder.
    explicit TempDrives(const std::string& extra = "") {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("pw-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "c");
        saved_ = std::filesystem::current_path();
        std::string spec = "C=" + (root_ / "c").string();
        std::string more = extra;
        for (size_t at; (at = more.find('%')) != std::string::npos;)
            more.replace(at, 1, root_.string());
        if (!more.empty()) spec += ";" + more;
        PlatformMapDrives(spec.c_str());
        std::filesystem::current_path(root_ / "c");
    }
    ~TempDrives() {
        std::filesystem::current_path(saved_);
        PlatformMapDrives("");
        KeepTestOutput(root_);
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // Host path of a place below the temporary folder ("c/x" is C:\x).
    std::string Host(const std::string& rel) const { return (root_ / rel).string(); }
    // Writes a host file (folders made on the way).
    void Write(const std::string& rel, const std::string& content = "") const {
        std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string Read(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(root_ / rel); }

private:
    std::filesystem::path root_;
    std::filesystem::path saved_;
};
