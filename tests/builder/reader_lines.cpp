/*
 * Turns a setup's decoded records into text lines that tests can compare. A setup that cannot be
 * read gives a single line with the reason, so the failure shows up in the comparison itself.
 */
#include "reader_lines.h"

#include "reader/setup_reader.h"

std::vector<std::string> ReaderLines(const char* setupPath) {
    SetupListing listing;
    std::string error;
    if (!ReadSetup(setupPath, nullptr, ReadActions{}, listing, error)) return {"unreadable: " + error};
    std::vector<std::string> lines;
    for (const DecodedRecord& r : listing.records) {
        std::string line = r.keyword;
        // A negative index marks a record without a file; the others index listing.files and skip
        // their fields.
        if (r.file >= 0) {
            const FileEntry& f = listing.files[size_t(r.file)];
            lines.push_back(line + " " + f.destination + " " + std::to_string(f.size));
            continue;
        }
        for (const RecordField& f : r.fields) {
            line += " " + f.name + "=";
            if (f.kind == RecordField::Kind::Number) line += std::to_string(f.number);
            else if (f.kind == RecordField::Kind::Text) line += f.text;
            else
                for (unsigned char c : f.text) line += "0123456789abcdef"[c >> 4], line += "0123456789abcdef"[c & 15];
        }
        lines.push_back(line);
    }
    return lines;
}
