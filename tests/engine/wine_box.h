// One wine machine for a test: a copy of the run's prefix (files linked, registry copied), its
// own X server, and helpers to run Windows programs in it and look at what they left.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class WineBox {
public:
    explicit WineBox(const std::string& name);
    ~WineBox();
    bool ready() const { return ready_; }
    // Runs a Windows program with arguments (each one argument); returns its exit code.
    int Run(const std::vector<std::string>& args);
    // The host path of a path on drive C: ("C:\Program Files\X" -> .../drive_c/Program Files/X).
    fs::path C(const std::string& windowsPath) const;
    // The text `wine reg query KEY /v VALUE` prints, empty when it fails.
    std::string Query(const std::string& key, const std::string& value);
    // Waits until every process of the box has ended.
    void Settle();
    // Empty while the box's X server runs, else how it ended (for a failure's message).
    std::string ServerEnded();
    // The environment that runs a command in the box ("env HOME=... DISPLAY=... ").
    std::string Env() const;

private:
    bool ready_ = false;
    fs::path dir_;
    std::string display_;
    int xvfb_ = 0;
};

// A fresh, empty folder for one test's setup and the files its script names.
fs::path WorkFolder(const std::string& name);
std::string ReadBytes(const fs::path& p);
// Runs a shell command line, returns its exit code.
int Shell(const std::string& command);
std::string Quote(const std::string& s);
