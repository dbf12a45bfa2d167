// What pwtool inspect prints: a listing of a setup as readable text, or as one JSON document
// (objects with named fields, arrays in stream order). Texts are converted from Windows-1252
// to UTF-8.
#pragma once
#include <string>

#include "reader/setup_reader.h"

std::string ListingText(const SetupListing& listing);
// The JSON document is described field by field in docs/inspect-json.md; its "formatVersion"
// grows whenever a field changes its name or meaning.
constexpr unsigned kListingJsonVersion = 1;
std::string ListingJson(const SetupListing& listing);

// "2026-12-18 10:30:00" (UTC) of a 64-bit file time; "-" for 0.
std::string FileTimeText(uint64_t fileTime);
// ISO 8601 in UTC ("2026-12-18T10:30:00Z", a fraction of the second when there is one); "" for 0.
std::string FileTimeIso(uint64_t fileTime);
// "1.2.3.4" of a version pair; "-" when both are 0.
std::string VersionText(uint32_t high, uint32_t low);
