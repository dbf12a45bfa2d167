// Record decoding: a bounds-checked cursor walks the layout steps of the command table.
#include "reader/record_fields.h"

#include "script/command_table.h"

namespace {

// Turns the raw bytes of a record into named fields. DecodeRecord takes the opcode from the
// three-byte frame and, for an opcode with a table layout, lets Layout walk the steps of its row;
// DecodeFileRecord reads a fixed layout and also fills a FileEntry. Reads go through FieldCursor,
// whose ok flag stays false after the first shortage, so later reads yield zeros or empty texts.
// Finish then accepts a record only when it was used up exactly.
struct FieldCursor {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    // Only checks and does not move p. Comparing the bytes left avoids forming an address past the
    // end, which matters as n can be any 32-bit length from the record.
    bool Take(uint32_t n) {
        if (!ok || uint32_t(end - p) < n) return ok = false;
        return true;
    }
    uint32_t Le(uint32_t n) {
        if (!Take(n)) return 0;
        uint32_t v = 0;
        for (uint32_t i = 0; i < n; ++i) v |= uint32_t(p[i]) << (8 * i);
        p += n;
        return v;
    }
    std::string Raw(uint32_t n) {
        if (!Take(n)) return {};
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
    // A zero-terminated text; one without its zero byte runs past the record.
    std::string Text() {
        if (!ok) return {};
        const uint8_t* q = p;
        while (q < end && *q) ++q;
        if (q == end) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p), size_t(q - p));
        p = q + 1;
        return s;
    }
};

struct Decoding {
    FieldCursor in;
    DecodedRecord& out;
    int64_t args[32] = {};        // numbers by argument position, for counts read later

    // Adds its field even when the read failed, with 0 as the value, so callers may take
    // fields.back() as the number just read. A negative arg keeps the number out of args.
    void Number(const std::string& name, uint32_t width, int arg = -1) {
        int64_t v = in.Le(width);
        if (arg >= 0 && arg < 32) args[arg] = v;
        out.fields.push_back({name, RecordField::Kind::Number, v, {}});
    }
    void Signed32(const std::string& name) {
        // The cast keeps the sign: F4 FF FF FF is -12, where Number would give 4294967284.
        int64_t v = int32_t(in.Le(4));
        out.fields.push_back({name, RecordField::Kind::Number, v, {}});
    }
    void Text(const std::string& name) {
        out.fields.push_back({name, RecordField::Kind::Text, 0, in.Text()});
    }
    void Bytes(const std::string& name, uint32_t n) {
        out.fields.push_back({name, RecordField::Kind::Bytes, 0, in.Raw(n)});
    }
};

constexpr int64_t kRegistryString = 1;
constexpr int64_t kRegistryNumber = 4;

std::string ArgName(unsigned arg) { return "a" + std::to_string(arg); }

// Types and Check entries share one layout: U8 e1, T e3, T e2, T e0.
void ChoiceEntries(Decoding& d, uint32_t count) {
    // count comes from the record; the ok test ends the loop at the first entry that runs short,
    // however large the count is.
    for (uint32_t k = 0; k < count && d.in.ok; ++k) {
        std::string e = "entry" + std::to_string(k + 1) + ".";
        d.Number(e + "e1", 1);
        d.Text(e + "e3");
        d.Text(e + "e2");
        d.Text(e + "e0");
    }
}

// Text and Image entries: an 84-byte block, then T e2.
void ProcessEntries(Decoding& d, uint32_t count) {
    constexpr uint32_t kBlock = 84, kFontName = 64;
    for (uint32_t k = 0; k < count && d.in.ok; ++k) {
        std::string e = "entry" + std::to_string(k + 1) + ".";
        // The whole block is checked at once, so the number reads inside it cannot run short. It
        // adds up to 84: 4 bytes through kind, 64 of font name, 4 single bytes and 3 numbers of 4
        // bytes.
        if (!d.in.Take(kBlock)) break;
        const uint8_t* block = d.in.p;
        d.Number(e + "e0", 1);
        d.Number(e + "e1", 2);
        d.Number(e + "kind", 1);
        if (block[3] == 0) {
            // A cursor of its own ends the search for the zero byte after 64 bytes; d.in would go
            // on into the fields behind the name.
            FieldCursor name{d.in.p, d.in.p + kFontName};
            std::string font = name.Text();
            if (!name.ok) return void(d.in.ok = false);   // 64 bytes without a zero byte
            d.out.fields.push_back({e + "e3", RecordField::Kind::Text, 0, font});
            d.in.p += kFontName;
            for (int i = 4; i <= 7; ++i) d.Number(e + "e" + std::to_string(i), 1);
            d.Signed32(e + "e8");
            d.Number(e + "e10", 4);
            d.Number(e + "e9", 4);
        } else {
            d.in.p = block + kBlock;
        }
        d.Text(e + "e2");
    }
}

void Conditions(Decoding& d) {
    d.Number("count", 1);
    // Has to be taken before a0 is added, as back() is the count only until then. The first
    // condition has no join, so a count of 2 reads c0.left to c0.right and then goes on with
    // c1.join.
    uint32_t count = uint32_t(d.out.fields.back().number);
    d.Text("a0");
    for (uint32_t k = 0; k < count && d.in.ok; ++k) {
        std::string c = "c" + std::to_string(k) + ".";
        if (k > 0) d.Number(c + "join", 1);
        d.Text(c + "left");
        d.Number(c + "not", 1);
        d.Number(c + "op", 1);
        d.Text(c + "right");
    }
}

void RegistryValue(Decoding& d) {
    d.Number("root", 1);
    d.Number("type", 4);
    d.Number("option", 1);
    uint32_t length = d.in.Le(4);
    d.out.fields.push_back({"length", RecordField::Kind::Number, length, {}});
    d.Bytes("data", length);
    // A string value reads best as its text, a 32-bit value as its number; the length field
    // still tells the exact count.
    RecordField& data = d.out.fields.back();
    // Counted from the end the fields are data, length, option and type, so type is the fourth.
    int64_t type = d.out.fields[d.out.fields.size() - 4].number;
    // Becomes a text only when its sole zero byte is the last one: "abc" plus a zero shows as abc.
    // Data without that zero, or with another inside, stays as bytes.
    if (type == kRegistryString && !data.text.empty() && data.text.find('\0') == data.text.size() - 1) {
        data.kind = RecordField::Kind::Text;
        data.text.pop_back();
    } else if (type == kRegistryNumber && data.text.size() == 4) {
        data.kind = RecordField::Kind::Number;
        // uint8_t stops the sign extension of bytes from 0x80 up, and the top byte is made
        // unsigned before its shift. 2C 01 00 00 gives 300.
        data.number = int64_t(uint32_t(uint8_t(data.text[0]) | uint8_t(data.text[1]) << 8 |
                                       uint8_t(data.text[2]) << 16 | uint32_t(uint8_t(data.text[3])) << 24));
        data.text.clear();
    }
    // Adding fields may move the stored ones, so the reference data must not be used from here on.
    d.Text("key");
    d.Text("name");
}

void Layout(Decoding& d, const CommandInfo& row) {
    // Set by a Count16 or Count32 step for a later entries step of the same row; without one it
    // stays 0 and no entry is read.
    uint32_t count = 0;
    // The kMaxSteps bound ends the walk for a row that fills its array and so has no End step.
    for (const LayoutStep* s = row.layout; s < row.layout + kMaxSteps && s->step != Step::End;
         ++s) {
        if (!d.in.ok) return;
        switch (s->step) {
        case Step::U8:
        case Step::Root:           d.Number(ArgName(s->arg), 1, s->arg); break;
        case Step::DeleteDepth:    d.Number("a2", 1, 2); break;   // the recursion byte
        case Step::U16:
        case Step::U16Low8:        d.Number(ArgName(s->arg), 2, s->arg); break;
        case Step::U32:
        case Step::AttribNumber:   d.Number(ArgName(s->arg), 4, s->arg); break;
        case Step::Text:           d.Text(ArgName(s->arg)); break;
        case Step::TempFolder:     d.Text("a1"); break;
        case Step::Rgb:            d.Bytes(ArgName(s->arg), 3); break;
        case Step::Flags4:         d.Bytes(ArgName(s->arg), 4); break;
        case Step::Zero:           d.in.Raw(s->arg); break;
        case Step::Byte:           d.Number("fixed", 1); break;
        case Step::Count16:        d.Number("count", 2); count = uint32_t(d.out.fields.back().number); break;
        case Step::Count32:        d.Number("count", 4); count = uint32_t(d.out.fields.back().number); break;
        case Step::TypesEntries:
        case Step::CheckEntries:   ChoiceEntries(d, count); break;
        case Step::ProcessEntries: ProcessEntries(d, count); break;
        case Step::PathPair:       d.Text("pair1"); d.Text("pair2"); break;
        case Step::DllArguments:
            // The count is a number that an earlier step stored in args. The texts are named from
            // a4 on, so a count of 2 gives a4 and a5.
            for (int64_t i = 0; i < d.args[s->arg] && d.in.ok; ++i) d.Text(ArgName(unsigned(4 + i)));
            break;
        case Step::Conditions:     Conditions(d); break;
        case Step::RegistryValue:  RegistryValue(d); break;
        case Step::LogKind:
            d.Bytes("kind", 1);
            d.out.fields.back().kind = RecordField::Kind::Text;   // a letter such as "E"
            d.Number("number", 4);
            break;
        case Step::LogTail:        d.Text("text"); break;
        case Step::End:            return;
        }
    }
}

const CommandInfo* RowOf(uint16_t opcode) {
    for (const CommandInfo* c = CommandTable(); c->keyword; ++c)
        if (c->opcode == opcode) return c;   // Files comes before FilesTemp
    return nullptr;
}

bool Finish(const Decoding& d, const char* keyword, std::string& error) {
    if (!d.in.ok) {
        error = std::string(keyword) + " record runs past its end";
        return false;
    }
    if (d.in.p != d.in.end) {
        error = std::string(keyword) + " record has " + std::to_string(d.in.end - d.in.p) +
                " bytes left over";
        return false;
    }
    return true;
}

}  // namespace

const char* RecordKeyword(uint16_t op) {
    if (op == opcode::Files) return "File";
    if (op == opcode::EndOfList) return "End";
    const CommandInfo* row = RowOf(op);
    return row ? row->keyword : nullptr;
}

// Appends to out.fields, so out should come in with none. On failure the fields read so far may
// remain in it.
bool DecodeRecord(const uint8_t* bytes, uint32_t count, DecodedRecord& out, std::string& error) {
    if (count < 3) {
        error = "a record of " + std::to_string(count) + " bytes has no frame";
        return false;
    }
    out.opcode = uint16_t(bytes[0] | bytes[1] << 8);
    out.disabled = bytes[2];
    out.length = count;
    const char* keyword = RecordKeyword(out.opcode);
    if (!keyword) {
        error = "unknown opcode " + std::to_string(out.opcode);
        return false;
    }
    out.keyword = keyword;
    Decoding d{{bytes + 3, bytes + count}, out};
    if (out.opcode == opcode::DllRegisterServer) {
        d.Text("a0");   // the builder drops the two zero bytes of the compiled record
    } else if (out.opcode != opcode::EndOfList) {
        Layout(d, *RowOf(out.opcode));
    }
    return Finish(d, keyword, error);
}

// The opcode in the bytes is not looked at, so the caller chooses this decoder. out.fields must be
// empty at the start, since the entry is filled from it by index. The shortest record that passes
// has 35 bytes: 3 of frame, 31 of fixed fields and the zero byte of an empty destination.
bool DecodeFileRecord(const uint8_t* bytes, uint32_t count, FileEntry& file, DecodedRecord& out,
                      std::string& error) {
    out.opcode = opcode::Files;
    out.keyword = "File";
    out.length = count;
    Decoding d{{bytes + 3, bytes + count}, out};
    d.in.ok = count >= 3;
    d.Number("attributes", 4);
    d.Number("size", 4);
    uint64_t low = d.in.Le(4), high = d.in.Le(4);
    d.out.fields.push_back({"time", RecordField::Kind::Number, int64_t(high << 32 | low), {}});
    d.Number("versionHigh", 4);
    d.Number("versionLow", 4);
    d.Number("reserved", 1);
    d.Number("packed", 1);
    d.Bytes("flags", 4);
    d.Number("temporary", 1);
    d.Text("destination");
    // Must come before the copies below: after a shortage the flags text can be empty, and
    // f[7].text[i] would index beyond it.
    if (!Finish(d, "File", error)) return false;
    const auto& f = out.fields;
    file.attributes = uint32_t(f[0].number);
    file.size = uint32_t(f[1].number);
    file.time = uint64_t(f[2].number);
    file.versionHigh = uint32_t(f[3].number);
    file.versionLow = uint32_t(f[4].number);
    file.packed = uint8_t(f[6].number);
    for (int i = 0; i < 4; ++i) file.flags[i] = uint8_t(f[7].text[i]);
    file.temporary = uint8_t(f[8].number);
    file.destination = f[9].text;
    if (file.packed > 1) {
        error = "file record of " + file.destination + " has the packing byte " +
                std::to_string(file.packed);
        return false;
    }
    return true;
}
