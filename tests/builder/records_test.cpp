/*
 * Checks the builder's record rewrites and the small helpers around them: the stack of open If
 * names, the choice of the compress byte, the file version reader and the path functions. Input
 * records are put together field by field with Rec, rewritten through a RecordWriter and compared
 * as bytes, so field widths and order count as much as values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder/file_version.h"
#include "builder/paths.h"
#include "builder/records.h"
#include "base/memory.h"
#include "pe_fixture.h"
#include "setup_fixture.h"

namespace {

// Runs one rewrite on a fresh writer and copies the bytes out before the writer is freed.
Bytes Written(void (*rewrite)(RecordWriter*, RecordView), const Rec& r) {
    auto* w = MemNew<RecordWriter>();
    rewrite(w, r.view());
    EXPECT_TRUE(w->ok);
    Bytes out(w->bytes, w->bytes + w->length);
    MemFree(w);
    return out;
}

// A move gets the file's name added to its target folder, and a rename gets the source's folder in
// front of the bare new name. The 22 in the font record is the length of the path text, 21
// characters and the closing zero.
TEST(Records, MoveRenameDllAndFontRewrites) {
    Rec move(opcode::FileMove);
    move.zero(8).text("#setuppath#\\a.txt").text("#setuppath#\\old");
    EXPECT_EQ(Written(RewriteFileMove, move),
              Rec(opcode::FileMove).zero(8).text("#setuppath#\\a.txt").text("#setuppath#\\old\\a.txt").b);
    Rec rename(opcode::FileRename);
    rename.zero(8).text("#setuppath#\\a.txt").text("b.txt");
    EXPECT_EQ(Written(RewriteFileRename, rename),
              Rec(opcode::FileRename).zero(8).text("#setuppath#\\a.txt").text("#setuppath#\\b.txt").b);

    Rec dll(opcode::DllRegisterServer);
    dll.zero(2).text("#syspath#\\x.ocx");
    EXPECT_EQ(Written(RewriteDllRegister, dll), Rec(opcode::DllRegisterServer).text("#syspath#\\x.ocx").b);
    EXPECT_EQ(Written(DllUnregisterLog, dll),
              Rec(opcode::UninstallLogAdd).u8('D').u32(0).text("#syspath#\\x.ocx,DllUnregisterServer,0").b);

    Rec font(opcode::FontSet);
    font.u8(0).text("#winpath#\\fonts\\a.ttf").text("A Sans");
    EXPECT_EQ(Written(FontRegistryValue, font),
              Rec(opcode::RegValSet).u8(2).u32(1).u8(1).u32(22).text("#winpath#\\fonts\\a.ttf")
                  .text("Software\\Microsoft\\#ciaddfont#\\CurrentVersion\\Fonts").text("A Sans").b);
}

TEST(Records, DlgProcessTextSizesBecomeNegativeHeights) {
    auto entry = [](Rec& r, uint8_t kind, uint32_t size) {
        r.u8(1).u8(2).u8(0).u8(kind).zero(64).zero(4).u32(size).u32(0xFF).u32(0).text("pic.bmp");
    };
    Rec r(opcode::DlgProcess);
    r.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u32(3).text("Caption");
    entry(r, 0, 6);
    entry(r, 1, 0);
    entry(r, 0, 12);
    auto* w = MemNew<RecordWriter>();
    // Size 12 at 96 dpi gives 12 * 96 / 72 = 16, and 20 at 120 dpi. Size 6 comes out as 8 would:
    // 10.67 rounds to 11 and 13.33 to 13.
    struct { uint32_t dpi; int32_t first, second; } cases[] = {{96, -11, -16}, {120, -13, -20}};
    for (auto& c : cases) {
        RewriteDlgProcess(w, r.view(), c.dpi);
        ASSERT_EQ(w->length, r.b.size());
        RecordView out{w->bytes, w->length};
        // The fixed part is 13 bytes with the record header and the caption 8 with its zero. An
        // entry takes 84 bytes plus 8 for pic.bmp, and its size field lies at 4 + 64 + 4 = 72.
        size_t e0 = 13 + 8, e1 = e0 + 84 + 8, e2 = e1 + 84 + 8;
        EXPECT_EQ(int32_t(RecordU32At(out, e0 + 72)), c.first);
        EXPECT_EQ(RecordU32At(out, e1 + 72), 0u);   // Image entries stay
        EXPECT_EQ(int32_t(RecordU32At(out, e2 + 72)), c.second);
        EXPECT_EQ(0, std::memcmp(w->bytes, r.b.data(), e0 + 72));
    }
    MemFree(w);
}

TEST(Records, WriterRefusesWhatPassesTheArea) {
    auto* w = MemNew<RecordWriter>();
    RecordStart(w, opcode::DirCreate);
    std::string big(kRecordArea, 'x');
    RecordText(w, big.c_str());
    EXPECT_FALSE(w->ok);
    // Only the three-byte header remains: a text that does not fit is refused whole, not cut.
    EXPECT_EQ(w->length, 3u);
    MemFree(w);
}

TEST(Records, IfStackChecksNamesWithoutCase) {
    IfStack s{};
    const char* top;
    EXPECT_FALSE(IfCheck(&s, "a", &top));   // nothing open
    IfPush(&s, "Outer");
    IfPush(&s, std::string(40, 'n').c_str());
    EXPECT_TRUE(IfCheck(&s, std::string(45, 'N').c_str(), &top));   // both cut to 31
    IfPop(&s);
    EXPECT_TRUE(IfCheck(&s, "OUTER", &top));
    EXPECT_FALSE(IfCheck(&s, "B", &top));
    EXPECT_STREQ(top, "Outer");
    // With Outer still open these make 32 levels. The last is counted without its name, so any
    // name passes until it is popped; then names are compared again.
    for (int i = 0; i < 31; ++i) IfPush(&s, "deep");
    EXPECT_TRUE(IfCheck(&s, "anything", &top));   // the 32nd level is not kept
    IfPop(&s);
    EXPECT_TRUE(IfCheck(&s, "Deep", &top));
}

TEST(Records, CompressByteFollowsTheNotCompressList) {
    // The third argument comes back unless the extension is listed, which gives 0. Extensions
    // compare with case and come from the last path part only, so the dot in p.jpg\readme does not
    // count. A field starting with * matches everything, quotes protect a comma, and an empty
    // field matches a file without an extension.
    struct { const char* list; const char* path; uint8_t expected; } cases[] = {
        {"zip,arj,rar,jpg", "C:\\p\\PHOTO.JPG", 1},
        {"zip,arj,rar,jpg", "C:\\p\\photo.jpg", 0},
        {"zip,arj,rar,jpg", "C:\\p.jpg\\readme", 1},
        {"zip, jpg", "C:\\a.jpg", 1},           // blanks are not removed
        {"*", "C:\\a.txt", 0},
        {"txt,*x", "C:\\a.dat", 0},
        {"\"a,b\",c", "C:\\f.a,b", 0},
        {"", "C:\\noext", 0},                  // an empty list is one empty field
        {"", "C:\\a.txt", 1},
        {"zip,,rar", "C:\\noext", 0},
        {"zip,,rar", "C:\\dot.", 0},
    };
    for (auto& c : cases) EXPECT_EQ(CompressByte(c.list, c.path, 1), c.expected) << c.list << " " << c.path;
}

bool ReadBytes(void* context, uint32_t offset, void* dest, uint32_t n) {
    auto* f = static_cast<Bytes*>(context);
    // Testing the offset first keeps the subtraction from wrapping, and offset + n, which could
    // overflow, is never formed.
    if (offset > f->size() || n > f->size() - offset) return false;
    std::memcpy(dest, f->data() + offset, n);
    return true;
}

TEST(FileVersion, ReadsTheFixedInfoAndRefusesOthers) {
    Bytes pe = PeWithVersion(0x00020003, 0x00040005, true);
    FileVersion v = ReadFileVersion(ReadBytes, &pe);
    EXPECT_EQ(v.ms, 0x00020003u);
    EXPECT_EQ(v.ls, 0x00040005u);

    Bytes noVersion = PeWithVersion(1, 2, false);
    Bytes text(300, 'a');
    // The version block starts at 0x258 and its fixed info at 0x280, so the headers are intact but
    // the data is not there.
    Bytes cut(pe.begin(), pe.begin() + 0x260);   // the resource data lies past the end
    Bytes wild = pe;
    // Sets the offset of the PE header to 0x7FFFFFF0, far past the end of the file.
    wild[0x3C] = 0xF0, wild[0x3D] = 0xFF, wild[0x3E] = 0xFF, wild[0x3F] = 0x7F;
    for (Bytes* f : {&noVersion, &text, &cut, &wild}) {
        FileVersion none = ReadFileVersion(ReadBytes, f);
        EXPECT_EQ(none.ms, 0u);
        EXPECT_EQ(none.ls, 0u);
    }
}

}  // namespace

namespace {

// A single leading backslash is still taken below the given folder, while a drive or a double
// backslash makes the text absolute. A closing backslash is dropped except at a drive's root.
TEST(Paths, AbsoluteFollowsThePathRules) {
    struct { const char* text; const char* folder; const char* out; } cases[] = {
        {"C:", "C:\\a", "C:\\"},
        {"..\\x", "C:\\a\\b", "C:\\a\\x"},
        {"C:\\a\\", "Z:\\", "C:\\a"},
        {"\\x", "C:\\a", "C:\\a\\x"},
        {"sub\\f", "C:\\a\\", "C:\\a\\sub\\f"},
        {"\\\\srv\\share\\f", "C:\\a", "\\\\srv\\share\\f"},
    };
    for (auto& c : cases) {
        char out[64];
        AbsolutePath(c.text, c.folder, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.text;
    }
    char small[8];
    AbsolutePath("C:\\a\\long\\path", "C:\\", small, sizeof small);
    // Eight bytes hold seven characters and the closing zero, so the path is cut rather than
    // refused.
    EXPECT_STREQ(small, "C:\\a\\lo");
}

}  // namespace

namespace {

// Case and a closing backslash make no difference to SameFolder, but a shared beginning is not
// enough. Separator gives nothing for a path that already ends in a backslash, so joining after a
// drive root does not double it.
TEST(Paths, SameFolderAndSeparator) {
    EXPECT_TRUE(SameFolder("A:\\", "a:"));
    EXPECT_TRUE(SameFolder("C:\\Out\\", "c:\\out"));
    EXPECT_FALSE(SameFolder("C:\\out", "C:\\outer"));
    EXPECT_STREQ(Separator("A:\\"), "");
    EXPECT_STREQ(Separator("C:\\out"), "\\");
}

}  // namespace
