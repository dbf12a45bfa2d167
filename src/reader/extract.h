// Extraction of a setup's files and folders below a folder of the author's choice.
//
// Destinations come from the setup, so they are outside input: each is turned into a path
// below the extraction folder, component by component ("#setuppath#\bin\a.dll" becomes
// setuppath\bin\a.dll, a drive "C:" becomes the folder C), and one that would leave the folder
// (a ".." component, an absolute path, a drive letter further in) is refused.
#pragma once
#include <string>

#include "reader/setup_reader.h"

// The relative Windows path below the extraction folder; empty with the reason when refused.
std::string ExtractPath(const std::string& destination, std::string& error);

// Reads the setup and writes every file (with its last-write time) and every folder record
// below `folder` (a Windows path). A file that fails half-way is removed again.
// `progress` (optional) is told after each file, as ReadActions::progress; without `keep` the
// listing holds no records and file entries (a setup of any size extracts in the same memory).
bool ExtractSetup(const std::string& setupPath, const char* password, const std::string& folder,
                  SetupListing& listing, std::string& error,
                  void (*progress)(void* context, const SetupListing& sofar) = nullptr,
                  void* progressContext = nullptr, bool keep = true);
