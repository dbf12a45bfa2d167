// The setup reader as the build tests' second opinion (its own translation unit: the reader
// has its own names for the setup's structures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads the setup with the setup reader; the contents of its files in stream order and the
// number of scenario records, end record included.
bool ReaderReadsBack(const std::string& setup, const std::string& password,
                     std::vector<std::vector<uint8_t>>& contents, size_t& records, std::string& error);
