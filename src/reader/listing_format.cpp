// Text and JSON listings of a setup.
#include "reader/listing_format.h"

#include <cstdio>
#include <set>

#include "platform/codepage.h"

namespace {

// Renders a setup listing as readable text or as JSON. Small helpers format single values, others
// turn one record or file entry into text, and TextHead and JsonHead build what comes ahead of the
// records. A ListingSpool collects the items in two temporary files as they arrive, and
// ListingSpoolWrite then puts out head, records, files and totals. A spool is therefore created,
// filled, written and at last destroyed, and its ok flag carries the first failure through to the
// write. Listing takes the same path for a listing already held in memory.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += kDigits[c >> 4];
        s += kDigits[c & 15];
    }
    return s;
}

// A text in double quotes with C-like escapes for quotes and control bytes. The readable listing
// keeps backslashes as they are, so Windows paths read as paths; JSON escapes them too.
std::string Quoted(const std::string& text, bool json) {
    std::string s = "\"";
    // Conversion comes before escaping, so the loop sees UTF-8: bytes from 0x80 up belong to
    // multi-byte characters and reach the last branch unchanged. The unsigned loop variable keeps
    // them from comparing below 0x20.
    for (unsigned char c : Cp1252ToUtf8(text)) {
        if (c == '"' || (json && c == '\\')) {
            s += '\\';
            s += char(c);
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, json ? "\\u%04x" : "\\x%02x", c);
            s += buf;
        } else {
            s += char(c);
        }
    }
    return s + "\"";
}

std::string Num(uint64_t v) { return std::to_string(v); }

std::string FieldValue(const RecordField& f, bool json) {
    switch (f.kind) {
    // Not Num, which takes an unsigned value: a field of -12 would print as 18446744073709551604.
    case RecordField::Kind::Number: return std::to_string(f.number);
    case RecordField::Kind::Text:   return Quoted(f.text, json);
    case RecordField::Kind::Bytes:  return json ? "\"" + Hex(f.text) + "\"" : Hex(f.text);
    }
    return {};
}

std::string FlagsText(const uint8_t flags[4]) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += char('0' + (flags[i] ? 1 : 0));
    return s;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 0000-03-01. With years that start in March the leap day is the last day of
    // its year, so the month arithmetic needs no leap case.
    z += 719468;
    // An era is 400 years or 146097 days. The subtraction makes the division round down for
    // negative days, which keeps doe within 0 to 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era.
    // 1970-01-01 comes in as 0 and gives z 719468, era 4, doe 135080 and yoe 369, thus the
    // March-based year 1969.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, five months in a row take 153 days; mp is 0 for March. For 1970-01-01 doy is
    // 306, mp 10, d 1 and m 1, and the last step moves January into the next year, 1970.
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

void TextFile(std::string& s, const FileEntry& f) {
    s += "  " + Quoted(f.destination, false) + "  " + Num(f.size) + " bytes, " +
         (f.packed ? "packed" : "stored") + " " + Num(f.packedSize) + ", attributes 0x";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x", f.attributes);
    s += std::string(buf) + ", " + FileTimeText(f.time) + ", version " +
         VersionText(f.versionHigh, f.versionLow) + ", flags " + FlagsText(f.flags) +
         (f.temporary ? ", temporary" : "") + "\n";
}

}  // namespace

std::string FileTimeText(uint64_t fileTime) {
    if (!fileTime) return "-";
    constexpr uint64_t kUnits = 10000000, kTo1970 = 11644473600ull;
    int64_t seconds = int64_t(fileTime / kUnits) - int64_t(kTo1970);
    // Rounds down before 1970 too, so rest stays within 0 to 86399. One second before 1970 gives
    // day -1 and rest 86399, thus 1969-12-31 23:59:59; plain division would give day 0 and a
    // negative rest.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t rest = seconds - days * 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02u:%02u:%02u", (long long)y, m, d,
                  unsigned(rest / 3600), unsigned(rest / 60 % 60), unsigned(rest % 60));
    return buf;
}

std::string FileTimeIso(uint64_t fileTime) {
    if (!fileTime) return "";
    std::string text = FileTimeText(fileTime);
    // With a four-digit year the date takes indexes 0 to 9, so index 10 is the space before the
    // time.
    text[10] = 'T';
    // The 100-ns units below the second, without trailing zeros.
    if (uint32_t units = uint32_t(fileTime % 10000000)) {
        char fraction[16];
        // Padding to seven digits keeps the place value: 5000000 units become ".5000000" and then
        // ".5", while 50 units end as ".000005". units is not 0 here, so the trimming stops at a
        // digit before it reaches the point.
        std::snprintf(fraction, sizeof fraction, ".%07u", units);
        std::string f = fraction;
        while (f.back() == '0') f.pop_back();
        text += f;
    }
    return text + "Z";
}

std::string VersionText(uint32_t high, uint32_t low) {
    if (!high && !low) return "-";
    return Num(high >> 16) + "." + Num(high & 0xFFFF) + "." + Num(low >> 16) + "." + Num(low & 0xFFFF);
}

namespace {

std::string TextHead(const SetupListing& l) {
    const StubInfo& st = l.stub;
    const SetupHeaderInfo& h = l.header;
    std::string s;
    s += "setup " + Quoted(l.setupPath, false) + ", " + Num(st.setupSize) + " bytes\n";
    s += "stub " + Num(st.stubSize) + " bytes, volume names " + Quoted(st.namePattern, false) +
         "\n";
    s += "engine module " + Num(st.moduleSize) + " bytes, packed " + Num(st.packedModule) + "\n";
    s += std::string("data ") + (st.dataInSetup ? "in the setup executable" : "in volume files") +
         ", " + Num(l.dataSize) + " bytes\n";
    s += "header: " + Num(h.volumes) + " volumes, unpacked total " + Num(h.unpackedTotal) +
         ", progress total " + Num(h.processTotal) + ", password " + (h.password ? "yes" : "no") +
         ", two bytes " + Num(h.twoBytes) + "\n";
    for (size_t i = 0; i < l.volumes.size(); ++i)
        s += "volume " + Num(i + 1) + " " + Quoted(l.volumes[i].path, false) + ", " +
             Num(l.volumes[i].size) + " bytes, " + Num(l.volumes[i].dataBytes) + " of data\n";
    s += std::string("solid ") + (l.solid ? "yes" : "no") + "\n";
    s += "languages:";
    for (const LanguageInfo& lang : l.languages)
        s += " " + Cp1252ToUtf8(lang.name) + " (" + Num(lang.texts.size()) + " texts)";
    s += "\nuninstall numbers:";
    for (uint16_t n : l.uninstallNumbers) s += " " + Num(n);
    s += "\nrecords:\n";
    return s;
}

std::string TextRecord(const DecodedRecord& r) {
    std::string s = "  " + Num(r.position) + " " + r.keyword + (r.disabled ? " (disabled)" : "");
    for (const RecordField& f : r.fields) s += " " + f.name + "=" + FieldValue(f, false);
    return s + "\n";
}

// Leaves the "records" array open. The JsonRecord items follow it and ListingSpoolWrite closes the
// array and the document, so the text is valid JSON only as a whole.
std::string JsonHead(const SetupListing& l) {
    const StubInfo& st = l.stub;
    const SetupHeaderInfo& h = l.header;
    auto q = [](const std::string& t) { return Quoted(t, true); };
    auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    std::string s = "{\n";
    s += "  \"formatVersion\": " + Num(kListingJsonVersion) + ",\n";
    s += "  \"setup\": " + q(l.setupPath) + ",\n";
    s += "  \"stub\": {\"size\": " + Num(st.stubSize) + ", \"volumeNames\": " + q(st.namePattern) +
         ", \"setupSize\": " + Num(st.setupSize) + ", \"dataInSetup\": " + yes(st.dataInSetup) + "},\n";
    s += "  \"engineModule\": {\"size\": " + Num(st.moduleSize) + ", \"packedSize\": " +
         Num(st.packedModule) + "},\n";
    s += "  \"header\": {\"progressTotal\": " + Num(h.processTotal) + ", \"unpackedTotal\": " +
         Num(h.unpackedTotal) + ", \"volumes\": " + Num(h.volumes) + ", \"password\": " +
         (h.password ? "true" : "false") + ", \"twoBytes\": " + Num(h.twoBytes) +
         ", \"passwordCheck\": " + Num(h.passwordCheck) + "},\n";
    s += "  \"volumes\": [";
    for (size_t i = 0; i < l.volumes.size(); ++i)
        s += std::string(i ? ", " : "") + "{\"number\": " + Num(i + 1) + ", \"path\": " +
             q(l.volumes[i].path) + ", \"size\": " + Num(l.volumes[i].size) +
             ", \"dataBytes\": " + Num(l.volumes[i].dataBytes) + "}";
    s += "],\n  \"solid\": " + std::string(l.solid ? "true" : "false") + ",\n";
    s += "  \"languages\": [";
    for (size_t i = 0; i < l.languages.size(); ++i) {
        s += std::string(i ? ", " : "") + "{\"name\": " + q(l.languages[i].name) + ", \"texts\": [";
        for (size_t k = 0; k < l.languages[i].texts.size(); ++k)
            s += (k ? ", " : "") + q(l.languages[i].texts[k]);
        s += "]}";
    }
    s += "],\n  \"uninstallNumbers\": [";
    for (size_t i = 0; i < l.uninstallNumbers.size(); ++i)
        s += (i ? ", " : "") + Num(l.uninstallNumbers[i]);
    s += "],\n  \"records\": [\n";
    return s;
}

// One record of the "records" array, without the separator to the next.
std::string JsonRecord(const DecodedRecord& r) {
    auto q = [](const std::string& t) { return Quoted(t, true); };
    auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    std::string s = "    {\"position\": " + Num(r.position) + ", \"opcode\": " + Num(r.opcode) +
                    ", \"keyword\": " + q(r.keyword) + ", \"disabled\": " + yes(r.disabled) +
                    ", \"length\": " + Num(r.length);
    // A negative file leaves the key out; the cast would turn -1 into a huge index.
    if (r.file >= 0) s += ", \"file\": " + Num(uint64_t(r.file));
    s += ", \"fields\": {";
    // JSON readers commonly keep one value per key, so a repeated name gets apostrophes until it
    // is new: two "fixed" fields become "fixed" and "fixed'".
    std::set<std::string> seen;
    bool fileRecord = std::string(r.keyword) == "File";
    for (size_t k = 0; k < r.fields.size(); ++k) {
        const RecordField& f = r.fields[k];
        std::string name = f.name;
        while (!seen.insert(name).second) name += "'";
        // The file record's two flag bytes read as booleans, its time also as a date.
        bool flag = fileRecord && (f.name == "packed" || f.name == "temporary");
        s += (k ? ", " : "") + q(name) + ": " + (flag ? yes(f.number != 0) : FieldValue(f, true));
        if (fileRecord && f.name == "time" && f.kind == RecordField::Kind::Number)
            s += ", \"timeUtc\": " + (f.number ? q(FileTimeIso(uint64_t(f.number))) : std::string("null"));
    }
    return s + "}}";
}

std::string JsonFile(const FileEntry& f) {
    auto q = [](const std::string& t) { return Quoted(t, true); };
    auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    return "    {\"destination\": " + q(f.destination) + ", \"size\": " + Num(f.size) +
           ", \"packedSize\": " + Num(f.packedSize) + ", \"packed\": " +
           (f.packed ? "true" : "false") + ", \"attributes\": " + Num(f.attributes) +
           ", \"time\": " + Num(f.time) + ", \"timeUtc\": " + (f.time ? q(FileTimeIso(f.time)) : "null") +
           ", \"version\": " + q(VersionText(f.versionHigh, f.versionLow)) +
           ", \"flags\": " + q(FlagsText(f.flags)) + ", \"temporary\": " + yes(f.temporary) +
           ", \"position\": " + Num(f.position) + "}";
}

bool Put(std::FILE* f, const std::string& text) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); }

// Copies what a spool file holds to `out`.
bool CopySpool(std::FILE* spool, std::FILE* out) {
    std::rewind(spool);
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, spool)) > 0;)
        if (std::fwrite(chunk, 1, n, out) != n) return false;
    // fread returns 0 at the end and on an error alike, so ferror has to tell a full copy from a
    // broken one.
    return !std::ferror(spool);
}

}  // namespace

// Records and file entries have a file each because the output lists the records before the first
// file entry. The counts decide on separators and closing line breaks. Once ok is false it stays
// false and the spool takes nothing more.
struct ListingSpool {
    bool json;
    std::FILE* records;
    std::FILE* files;
    uint64_t recordCount, fileCount, packed;
    bool ok;
};

ListingSpool* ListingSpoolCreate(bool json) {
    // tmpfile returns null on failure. The spool is still handed out, with ok false, so the caller
    // learns of it from ListingSpoolWrite and has to destroy the spool all the same.
    auto* s = new ListingSpool{json, std::tmpfile(), std::tmpfile(), 0, 0, 0, true};
    s->ok = s->records && s->files;
    return s;
}

void ListingSpoolDestroy(ListingSpool* s) {
    if (!s) return;
    if (s->records) std::fclose(s->records);
    if (s->files) std::fclose(s->files);
    delete s;
}

void ListingSpoolRecord(ListingSpool* s, const DecodedRecord& r) {
    if (!s->ok) return;
    // The separator precedes each item after the first, as no call knows whether it is the last.
    // In JSON the last item thus lacks its line break, which ListingSpoolWrite adds.
    s->ok = Put(s->records, s->json ? (s->recordCount ? ",\n" : "") + JsonRecord(r) : TextRecord(r));
    ++s->recordCount;
}

void ListingSpoolFile(ListingSpool* s, const FileEntry& f) {
    if (!s->ok) return;
    std::string line;
    if (s->json) {
        line = (s->fileCount ? ",\n" : "") + JsonFile(f);
    } else {
        TextFile(line, f);
    }
    s->ok = Put(s->files, line);
    ++s->fileCount;
    s->packed += f.packedSize;
}

bool ListingSpoolWrite(ListingSpool* s, const SetupListing& l, std::FILE* out) {
    if (!s->ok) return false;
    bool ok;
    if (s->json) {
        // The chain stops at the first failed write, which leaves a partial listing in out. With
        // no records no line break is added before the closing bracket, since JsonHead already
        // ended its line.
        ok = Put(out, JsonHead(l)) && CopySpool(s->records, out) &&
             Put(out, std::string(s->recordCount ? "\n" : "") + "  ],\n  \"files\": [\n") &&
             CopySpool(s->files, out) &&
             Put(out, std::string(s->fileCount ? "\n" : "") + "  ],\n  \"totals\": {\"files\": " +
                          Num(s->fileCount) + ", \"unpacked\": " + Num(l.unpackedTotal) + ", \"progress\": " +
                          Num(l.processTotal) + ", \"packed\": " + Num(s->packed) + ", \"data\": " +
                          Num(l.dataSize) + "}\n}\n");
    } else {
        ok = Put(out, TextHead(l)) && CopySpool(s->records, out) && Put(out, "files:\n") &&
             CopySpool(s->files, out) &&
             Put(out, "total: " + Num(s->fileCount) + " files, " + Num(l.unpackedTotal) + " bytes, " +
                          Num(s->packed) + " bytes in the data stream\n");
    }
    // Writes are buffered, so a full disk may show only at the flush. out stays open for the
    // caller.
    return ok && std::fflush(out) == 0;
}

ReadActions ListingSpoolActions(ListingSpool* s) {
    ReadActions actions;
    // The actions hold the bare pointer, so the spool has to outlive the reading that uses them.
    actions.context = s;
    actions.keep = false;
    actions.record = [](void* c, const DecodedRecord& r, std::string&) {
        ListingSpoolRecord(static_cast<ListingSpool*>(c), r);
        // True even after a failed write: the failure stays in ok and comes out when
        // ListingSpoolWrite returns false.
        return true;
    };
    actions.fileRead = [](void* c, const FileEntry& f) { ListingSpoolFile(static_cast<ListingSpool*>(c), f); };
    return actions;
}

namespace {

// Plays the kept records and files through a spool, so both ways share one format. A temporary
// file that cannot be made or a failed listing write gives an empty text.
std::string Listing(const SetupListing& l, bool json) {
    ListingSpool* spool = ListingSpoolCreate(json);
    for (const DecodedRecord& r : l.records) ListingSpoolRecord(spool, r);
    for (const FileEntry& f : l.files) ListingSpoolFile(spool, f);
    std::string text;
    if (std::FILE* out = std::tmpfile()) {
        if (ListingSpoolWrite(spool, l, out)) {
            std::rewind(out);
            char chunk[65536];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
        }
        std::fclose(out);
    }
    ListingSpoolDestroy(spool);
    return text;
}

}  // namespace

std::string ListingText(const SetupListing& l) { return Listing(l, false); }
std::string ListingJson(const SetupListing& l) { return Listing(l, true); }
