/*
 * Turns one script line, a key and its value, into the binary record of its command. EncodeCommand
 * looks the key up in the command table, writes the opcode and the disabled byte, and then runs
 * the steps of that command's layout in order through WriteStep. The steps share one Encoding,
 * which carries the writer, the split arguments and the place of a count still to be filled in.
 * Steps that list entries call back into VisitEntry for each line of a script section. Running out
 * of room is remembered by the writer and reported once at the end.
 */
#include "script/command_encoder.h"

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "base/text.h"
#include "script/command_table.h"
#include "script/script_args.h"

namespace {

// Appends to the work buffer; a write that would pass its end is dropped and remembered.
struct RecordWriter {
    RecordBuffer& out;
    bool overflow = false;

    // Compares with the room left instead of adding to the size, so a huge n cannot wrap around.
    // Once a write was dropped, later ones are dropped too, even those that would fit, so the
    // record never has a gap in its middle.
    bool Room(uint32_t n) {
        if (overflow || n > kRecordBufferSize - out.size) overflow = true;
        return !overflow;
    }
    void Bytes(const void* src, uint32_t n) {
        if (!Room(n)) return;
        std::memcpy(out.bytes + out.size, src, n);
        out.size += n;
    }
    void Zero(uint32_t n) {
        if (!Room(n)) return;
        std::memset(out.bytes + out.size, 0, n);
        out.size += n;
    }
    void Byte(uint32_t v) {
        uint8_t b = uint8_t(v);
        Bytes(&b, 1);
    }
    void U16(uint32_t v) {
        uint8_t b[2];
        StoreLe16(b, v);
        Bytes(b, 2);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        StoreLe32(b, v);
        Bytes(b, 4);
    }
    void Text(ArgText t) {
        Bytes(t.text, t.length);
        Byte(0);
    }
    // Offset of n reserved zero bytes, filled in later by PutU16/PutU32.
    uint32_t Reserve(uint32_t n) {
        uint32_t at = out.size;
        Zero(n);
        return at;
    }
    void PutU16(uint32_t at, uint32_t v) {
        // After an overflow the reserved bytes may never have been written, so the offset cannot
        // be relied on.
        if (overflow) return;
        StoreLe16(out.bytes + at, v);
    }
    void PutU32(uint32_t at, uint32_t v) {
        if (overflow) return;
        StoreLe32(out.bytes + at, v);
    }
};

struct Encoding {
    RecordWriter w;
    ArgList args;
    const EntrySource& entries;
    // Set by a Count16 or Count32 step, which therefore has to stand before the entry step in a
    // layout. With a width of 0 no count is stored.
    uint32_t countAt = 0;
    uint32_t countWidth = 0;
    bool registryTooLong = false;
};

ArgText Whole(const ArgList& list) { return {list.text, list.length}; }

// The Windows colour reference: red + green * 256 + blue * 65536 of a six-digit RRGGBB text.
uint32_t ColourRef(ArgText a) {
    // "FF8000" is read as 0xFF8000 and becomes 0x0080FF: red and blue change places and green
    // stays.
    uint32_t v = ArgHex(a);
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

void WriteFlags4(RecordWriter& w, ArgText a) {
    // A text shorter than four characters leaves the remaining flags at 0, so "101" gives 1, 0, 1,
    // 0.
    for (uint32_t i = 0; i < 4; ++i) w.Byte(i < a.length && a.text[i] == '1' ? 1 : 0);
}

// --- entry lists of the dialog commands ---

struct EntryWalk {
    Encoding& e;
    Step kind;
    uint32_t count;
};

// Leading blanks of an entry key are set aside, as for command keys.
const char* SkipBlanks(const char* s) {
    while (*s == ' ') ++s;
    return s;
}

// The record's order differs from the line's: the entry "A,2,B,C" is written as the byte 2 and
// then the texts C, B and A.
void ChoiceEntry(RecordWriter& w, const ArgList& entry) {
    w.Byte(uint32_t(ArgDecimal(entry.Arg(1))));
    w.Text(Unquoted(entry.Arg(3)));
    w.Text(Unquoted(entry.Arg(2)));
    w.Text(Unquoted(entry.Arg(0)));
}

// 84 fixed bytes and the picture or text file name. A Text entry's caption longer than the
// 63 bytes its field holds is cut.
void ProcessEntry(RecordWriter& w, const ArgList& entry, bool image) {
    // Starts out as zeros, which an Image entry keeps from byte 4 on. In a Text entry they also
    // end the caption, whose field runs from byte 4 to 67 and is filled up to 63 bytes.
    uint8_t block[84] = {};
    block[0] = uint8_t(ArgDecimal(entry.Arg(0)));
    uint32_t number = uint32_t(ArgDecimal(entry.Arg(1)));
    block[1] = uint8_t(number);
    block[2] = uint8_t(number >> 8);
    block[3] = image ? 1 : 0;
    if (!image) {
        ArgText caption = entry.Arg(3);
        std::memcpy(block + 4, caption.text,
                    caption.length < kTextEntryChars ? caption.length : kTextEntryChars);
        for (int i = 0; i < 4; ++i) block[68 + i] = uint8_t(ArgDecimal(entry.Arg(4 + i)));
        uint32_t size = uint32_t(ArgDecimal(entry.Arg(8))) & 0xFFFF;
        // The line names the background before the text colour (arguments 9 and 10), while the
        // block holds them the other way round.
        uint32_t fore = ColourRef(entry.Arg(10)), back = ColourRef(entry.Arg(9));
        StoreLe32(block + 72, size);
        StoreLe32(block + 76, fore);
        StoreLe32(block + 80, back);
    }
    w.Bytes(block, sizeof block);
    w.Text(Unquoted(entry.Arg(2)));
}

// Called for each line of the section. Keys that do not belong to the list being written are
// passed over without counting, so the count always matches the entries written. The comparison is
// case-sensitive.
void VisitEntry(void* context, const char* key, const char* value) {
    EntryWalk& walk = *static_cast<EntryWalk*>(context);
    const char* keyword = SkipBlanks(key);
    ArgList entry = MakeArgList(value);
    RecordWriter& w = walk.e.w;
    if (walk.kind == Step::TypesEntries && !std::strcmp(keyword, "Types")) {
        ChoiceEntry(w, entry);
    } else if (walk.kind == Step::CheckEntries && !std::strcmp(keyword, "Check")) {
        ChoiceEntry(w, entry);
    } else if (walk.kind == Step::ProcessEntries && !std::strcmp(keyword, "Text")) {
        ProcessEntry(w, entry, false);
    } else if (walk.kind == Step::ProcessEntries && !std::strcmp(keyword, "Image")) {
        ProcessEntry(w, entry, true);
    } else {
        return;
    }
    ++walk.count;
}

void WriteEntries(Encoding& e, Step kind, ArgText sectionArg) {
    EntryWalk walk{e, kind, 0};
    ArgText name = Unquoted(sectionArg);
    // Copied because the argument is a pointer and a length into the line, while the walk wants a
    // zero-terminated name.
    std::string section(name.text, name.length);
    if (e.entries.walk) e.entries.walk(e.entries.source, section.c_str(), VisitEntry, &walk);
    // The number of entries is known only after the walk, so it goes into the bytes reserved ahead
    // of them. Without a walk callback it is 0.
    if (e.countWidth == 2) e.w.PutU16(e.countAt, walk.count);
    if (e.countWidth == 4) e.w.PutU32(e.countAt, walk.count);
}

// --- the commands' own shapes ---

// Two macro names joined by "!" ("#a#!#b#") give the second, then the first; anything else an
// empty text and the argument itself.
void WritePathPair(RecordWriter& w, ArgText raw) {
    ArgText a = Unquoted(raw);
    const void* bang = std::memchr(a.text, '!', a.length);
    uint32_t at = bang ? uint32_t(static_cast<const char*>(bang) - a.text) : a.length;
    // The position tests come first so that a "!" at either end of the text does not lead to a
    // read outside it. In "#a#!#b#" the "!" is at 3, with "#" at 2 and 4; "a!b" has none beside it
    // and stays whole.
    if (bang && at > 0 && a.text[at - 1] == '#' && at + 1 < a.length && a.text[at + 1] == '#') {
        w.Text({a.text + at + 1, a.length - at - 1});
        w.Text({a.text, at});
    } else {
        w.Byte(0);
        w.Text(a);
    }
}

uint8_t OperatorCode(ArgText op) {
    if (op.length == 1 && op.text[0] == '<') return 1;
    if (op.length == 1 && op.text[0] == '>') return 2;
    if (ArgEquals(op, "!=")) return 3;
    if (ArgEquals(op, "<=")) return 4;
    if (ArgEquals(op, ">=")) return 5;
    return 0;   // "==", "=" and anything else compare for equality
}

bool IsOr(ArgText a) {
    // Setting bit 0x20 turns an upper-case letter into its lower-case one, so "or", "OR" and "Or"
    // all match.
    return a.length == 2 && (a.text[0] | 0x20) == 'o' && (a.text[1] | 0x20) == 'r';
}

void WriteConditions(RecordWriter& w, const ArgList& args) {
    // Cut to a byte before it is used, so the loop below writes as many conditions as the stored
    // count says.
    uint8_t count = uint8_t(ArgDecimal(args.Arg(1)));
    w.Byte(count);
    w.Text(Unquoted(args.Arg(0)));
    for (uint32_t k = 0; k < count && !w.overflow; ++k) {
        // Four arguments per condition. The first takes arguments 2 to 4, as argument 1 is the
        // count; the second has its "or" word at 5 and its parts at 6 to 8.
        uint32_t i = 1 + 4 * k;
        if (k > 0) w.Byte(IsOr(args.Arg(i)) ? 1 : 0);
        w.Text(Unquoted(args.Arg(i + 1)));
        ArgText op = args.Arg(i + 2);
        // A leading "n" negates and is taken off before the operator is looked up: "n<=" writes 1
        // and then code 4.
        bool negated = op.length > 0 && op.text[0] == 'n';
        if (negated) op = {op.text + 1, op.length - 1};
        w.Byte(negated ? 1 : 0);
        w.Byte(OperatorCode(op));
        w.Text(Unquoted(args.Arg(i + 3)));
    }
}

int HexNibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;   // after lower-casing, anything else counts as 0
}

// Root, registry data type, option byte, data length, data, key path, value name.
void WriteRegistryValue(Encoding& e) {
    RecordWriter& w = e.w;
    const ArgList& args = e.args;
    // Indexed by the script's type number; the values are the Windows types REG_SZ, REG_DWORD,
    // REG_BINARY and REG_MULTI_SZ. Any other number writes type 0 with no data.
    static const uint32_t kTypes[] = {1, 4, 3, 7};   // string, number, binary, multi-string
    int32_t type = ArgDecimal(args.Arg(3));
    ArgText data = args.Arg(4);
    // Worked out ahead because it stands before the data in the record, so each case must agree
    // with what is written further down. Texts include their zero byte. Binary data takes two
    // digits a byte and drops an odd last one: "0AFF1" has length 2 and gives 0x0A, 0xFF.
    uint32_t length = 0;
    if (type == 0) length = Unquoted(data).length + 1;
    if (type == 1) length = 4;
    if (type == 2) length = data.length / 2;
    if (type == 3) length = data.length + 1;
    if (length > kMaxRegistryData) {
        // Nothing of this step has been written yet; EncodeCommand sees the flag right after the
        // step and gives up the record.
        e.registryTooLong = true;
        return;
    }
    ArgText root = args.Arg(0);
    w.Byte(RegistryRootCode(root.text, root.length));
    w.U32(type >= 0 && type <= 3 ? kTypes[type] : 0);
    w.Byte(uint32_t(ArgDecimal(args.Arg(5))));
    w.U32(length);
    if (type == 0) w.Text(Unquoted(data));
    if (type == 1) w.U32(uint32_t(ArgDecimal(data)));
    if (type == 2) {
        for (uint32_t i = 0; i + 1 < data.length; i += 2) {
            int high = HexNibble(CharLower(data.text[i]));
            w.Byte(high * 16 + HexNibble(CharLower(data.text[i + 1])));
        }
    }
    // Written as it stands, quotes included, which is why its length above is also taken without
    // unquoting.
    if (type == 3) w.Text(data);
    w.Text(Unquoted(args.Arg(1)));
    w.Text(Unquoted(args.Arg(2)));
}

void WriteLogKind(RecordWriter& w, ArgText a0) {
    // The first character is the kind and the rest its number: "R12" gives the byte for R and then
    // 12. An empty argument gives zeros for both.
    w.Byte(a0.length ? uint8_t(a0.text[0]) : 0);
    w.U32(a0.length > 1 ? uint32_t(ArgDecimal({a0.text + 1, a0.length - 1})) : 0);
}

// The rest of the line after its first comma, further commas included.
void WriteLogTail(RecordWriter& w, const ArgList& args) {
    // Works on the undivided line, because the split arguments would end at the next comma.
    ArgText whole = Unquoted(Whole(args));
    const void* comma = std::memchr(whole.text, ',', whole.length);
    if (!comma) {
        w.Byte(0);
        return;
    }
    uint32_t at = uint32_t(static_cast<const char*>(comma) - whole.text) + 1;
    w.Text(Unquoted({whole.text + at, whole.length - at}));
}

void WriteStep(Encoding& e, LayoutStep s) {
    RecordWriter& w = e.w;
    const ArgList& args = e.args;
    ArgText a = args.Arg(s.arg);
    switch (s.step) {
    case Step::End: break;
    case Step::U8: w.Byte(uint32_t(ArgDecimal(a))); break;
    case Step::U16: w.U16(uint32_t(ArgDecimal(a))); break;
    case Step::U32: w.U32(uint32_t(ArgDecimal(a))); break;
    case Step::U16Low8: w.U16(uint32_t(ArgDecimal(a)) & 0xFF); break;
    case Step::Text: w.Text(Unquoted(a)); break;
    case Step::Rgb: {
        uint32_t v = ArgHex(a);
        w.Byte(v >> 16);
        w.Byte(v >> 8);
        w.Byte(v);
        break;
    }
    case Step::Root: w.Byte(RegistryRootCode(a.text, a.length)); break;
    case Step::Flags4: WriteFlags4(w, a); break;
    // Here s.arg is the number of zero bytes, and in the Byte step the value itself, not the index
    // of an argument.
    case Step::Zero: w.Zero(s.arg); break;
    case Step::Byte: w.Byte(s.arg); break;
    case Step::Count16: e.countAt = w.Reserve(e.countWidth = 2); break;
    case Step::Count32: e.countAt = w.Reserve(e.countWidth = 4); break;
    case Step::TypesEntries:
    case Step::CheckEntries:
    case Step::ProcessEntries: WriteEntries(e, s.step, a); break;
    case Step::PathPair: WritePathPair(w, a); break;
    case Step::DeleteDepth:
        // The third argument is used only when the line has exactly three; otherwise the depth is
        // 1.
        w.Byte(args.Count() == 3 ? uint32_t(ArgDecimal(args.Arg(2))) : 1);
        break;
    case Step::DllArguments: {
        // The texts start at argument 4, so a count of 2 writes arguments 4 and 5. The count
        // itself is not written by this step.
        uint8_t n = uint8_t(ArgDecimal(a));
        for (uint32_t i = 0; i < n && !w.overflow; ++i) w.Text(Unquoted(args.Arg(4 + i)));
        break;
    }
    case Step::Conditions: WriteConditions(w, args); break;
    case Step::RegistryValue: WriteRegistryValue(e); break;
    case Step::LogKind: WriteLogKind(w, args.Arg(0)); break;
    case Step::LogTail: WriteLogTail(w, args); break;
    case Step::AttribNumber: w.U32(uint32_t(ArgDecimal(Whole(args)))); break;
    case Step::TempFolder: w.Text({"#temppath#", 10}); break;
    }
}

}  // namespace

EncodeResult EncodeCommand(const char* key, const char* value, const EntrySource& entries,
                           RecordBuffer& out) {
    const char* keyword = SkipBlanks(key ? key : "");
    uint8_t disabled = 0;
    if (*keyword == '!') {
        disabled = 1;
        ++keyword;   // blanks after the "!" stay, so such a line names no command
    }
    const CommandInfo* command = FindCommand(keyword);
    if (!command) return EncodeResult::NotACommand;

    ArgList args = MakeArgList(value);
    while (args.length > 0 && args.text[args.length - 1] == ' ') --args.length;

    // Reached only for a known command, so the buffer keeps its earlier contents when the line is
    // none.
    out.size = 0;
    Encoding e{RecordWriter{out}, args, entries};
    e.w.U16(command->opcode);
    e.w.Byte(disabled);
    // A layout that uses all kMaxSteps places has no End step, so the bound has to stop the loop
    // too.
    for (int i = 0; i < kMaxSteps && command->layout[i].step != Step::End; ++i) {
        WriteStep(e, command->layout[i]);
        if (e.registryTooLong) return EncodeResult::RegistryDataTooLong;
    }
    // After TooLong, as after RegistryDataTooLong, the buffer holds only part of a record and must
    // not be used.
    return e.w.overflow ? EncodeResult::TooLong : EncodeResult::Stored;
}
