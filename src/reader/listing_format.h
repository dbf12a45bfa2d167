// What pwtool inspect prints: a listing of a setup as readable text, or as one JSON document
// (objects with named fields, arrays in stream order). Texts are converted from Windows-1252
// to UTF-8.
#pragma once
#include <cstdio>
#include <string>

#include "reader/setup_reader.h"

std::string ListingText(const SetupListing& listing);
// The JSON document is described field by field in docs/inspect-json.md; its "formatVersion"
// grows whenever a field changes its name or meaning.
constexpr unsigned kListingJsonVersion = 1;
std::string ListingJson(const SetupListing& listing);

// A listing written while the setup is read: each record and file entry goes to a temporary
// file as it comes, and the whole listing is put together once the reading has ended (its head
// needs the volumes and totals of the whole setup). Memory stays the same for any number of
// files. ListingText and ListingJson are this over a listing that kept everything.
struct ListingSpool;
ListingSpool* ListingSpoolCreate(bool json);
void ListingSpoolRecord(ListingSpool* s, const DecodedRecord& record);
void ListingSpoolFile(ListingSpool* s, const FileEntry& file);
// Writes the listing of the setup (its head from `listing`) to `out`; false when a write failed.
bool ListingSpoolWrite(ListingSpool* s, const SetupListing& listing, std::FILE* out);
void ListingSpoolDestroy(ListingSpool* s);
// Reading actions that spool every record and file entry and keep none in the listing.
ReadActions ListingSpoolActions(ListingSpool* s);

// "2026-12-18 10:30:00" (UTC) of a 64-bit file time; "-" for 0.
std::string FileTimeText(uint64_t fileTime);
// ISO 8601 in UTC ("2026-12-18T10:30:00Z", a fraction of the second when there is one); "" for 0.
std::string FileTimeIso(uint64_t fileTime);
// "1.2.3.4" of a version pair; "-" when both are 0.
std::string VersionText(uint32_t high, uint32_t low);
