/*
 * Feeds script keys and values to EncodeCommand and compares the record it builds with bytes
 * written out by hand. An expected record opens with a three-byte frame, the opcode low byte first
 * and then the disabled flag, and goes on with the command's numbers and zero-terminated texts.
 * Dialog commands also pull entries from a script section; a test puts these into gSections and
 * WalkFake hands them over. The last tests pin the size limits at which a record is refused and
 * the consistency of the command table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "record_bytes.h"
#include "script/command_encoder.h"
#include "script/command_table.h"

namespace {

// Entry sections of a script, as the reader would hand out their kept lines.
using Lines = std::vector<std::pair<std::string, std::string>>;
// A section is a list of pairs, not a map, because a key such as "Types" may occur several times
// and its order shows in the record. The variable outlives a test, so a section name set in one
// test is still there in the next.
std::map<std::string, Lines> gSections;

// A section that is absent gets no visit at all, which a dialog command must encode as a list of
// zero entries. The visitor receives pointers into gSections, so it must not change the sections
// during the walk.
void WalkFake(void*, const char* section, EntryVisit visit, void* context) {
    auto it = gSections.find(section);
    if (it == gSections.end()) return;
    for (auto& [key, value] : it->second) visit(context, key.c_str(), value.c_str());
}

// The text in hex stays empty unless the result is Stored.
struct Encoded {
    EncodeResult result;
    std::string hex;
};

// The buffer is static and is written again by the next call, so the record is turned into text
// before returning. Only its first record.size bytes count; what lies behind them may come from an
// earlier record.
Encoded Encode(const std::string& key, const std::string& value) {
    static RecordBuffer record;
    EncodeResult r = EncodeCommand(key.c_str(), value.c_str(), {WalkFake, nullptr}, record);
    return {r, r == EncodeResult::Stored ? Hex(record.bytes, record.size) : ""};
}

struct Case {
    const char* key;
    const char* value;
    Bytes expected;
};

// Uses EXPECT so that one wrong row does not hide the rows after it. A refused row fails twice,
// once on the result and once on its empty hex text.
void ExpectRecords(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Encoded e = Encode(c.key, c.value);
        EXPECT_EQ(e.result, EncodeResult::Stored) << c.key << "=" << c.value;
        EXPECT_EQ(e.hex, Hex(c.expected)) << c.key << "=" << c.value;
    }
}

// Digit strings spread to one byte per digit: "0101" becomes 00 01 00 01, and the short "1" in
// FilesCopy becomes 01 00 00 00. FilesTemp shares the opcode of Files but ends its numbers with 01
// and supplies #temppath# itself. An omitted last number of FilesDelete reads 1, while a written 0
// stays 0. Quotes keep a comma inside a text, but a quoted number reads 0.
TEST(CommandEncoder, FileCommands) {
    ExpectRecords({
        {"Files", "C:\\src\\*.*,#setuppath#,1,1,1000",
         B({0xF4, 0x87, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}) + T("C:\\src\\*.*") +
             T("#setuppath#")},
        {"FilesTemp", "readme.txt",
         B({0xF4, 0x87, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01}) + T("readme.txt") +
             T("#temppath#")},
        {"FilesDelete", "1,#setuppath#\\tmp\\*.*",
         B({0xD7, 0x87, 0x00, 0x01, 0x01}) + T("#setuppath#\\tmp\\*.*")},
        {"FilesDelete", "0,*.bak,0", B({0xD7, 0x87, 0x00, 0x00, 0x00}) + T("*.bak")},
        {"FilesDelete", "0,\"a,b\",7", B({0xD7, 0x87, 0x00, 0x00, 0x07}) + T("a,b")},
        {"FilesSetAttrib", "33,*.txt", B({0x05, 0x88, 0x00}) + U32LE(33) + T("*.txt")},
        {"FilesSetAttrib", "\"33\",*.txt", B({0x05, 0x88, 0x00}) + U32LE(0) + T("*.txt")},
        {"OneFileCopy", "a.ini,#winpath#\\a.ini,0101",
         B({0xD5, 0x87, 0x00, 0x00, 0x01, 0x00, 0x01}) + T("a.ini") + T("#winpath#\\a.ini")},
        {"FilesCopy", "*.dll,#syspath#,1", B({0xD6, 0x87, 0x00, 0x01, 0x00, 0x00, 0x00}) +
                                               T("*.dll") + T("#syspath#")},
        {"FileMove", "a,b", B({0xFD, 0x87, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}) + T("a") + T("b")},
        {"DllRegisterServer", "x.ocx", B({0xF6, 0x87, 0x00, 0, 0}) + T("x.ocx")},
    });
}

// Blanks before the keyword or before its "!" are skipped, and "!" only sets the third frame byte
// to 1. Shortcut with a single argument still writes all its fields, the missing texts as lone
// zero bytes, so the record keeps its layout.
TEST(CommandEncoder, KeywordsDisabledIndentedAndUnknown) {
    Bytes dir = T("#setuppath#\\data");
    ExpectRecords({
        {"DirCreate", "#setuppath#\\data", B({0xD1, 0x87, 0x00}) + dir},
        {"!DirCreate", "#setuppath#\\data", B({0xD1, 0x87, 0x01}) + dir},
        {"   DirCreate", "#setuppath#\\data", B({0xD1, 0x87, 0x00}) + dir},
        {"  !DirCreate", "#setuppath#\\data", B({0xD1, 0x87, 0x01}) + dir},
        {"DirCreate", "#setuppath#\\data   ", B({0xD1, 0x87, 0x00}) + dir},   // trailing blanks
        {"DirCreate", "\"#setuppath#\\data\"", B({0xD1, 0x87, 0x00}) + dir},
        {"BackgroundClose", "0", B({0xCF, 0x87, 0x00})},   // arguments of "none" rows ignored
        {"VersionOS", "1", B({0xF5, 0x87, 0x00})},
        {"Shortcut", "a.lnk", B({0xEF, 0x87, 0x00, 0x00, 0x00}) + T("a.lnk") + B({0, 0, 0, 0})},
    });
    // The keyword must match exactly, including its case; a blank after "!" or after the keyword
    // already makes the line no command.
    for (const char* key : {"dircreate", "DIRCREATE", "! DirCreate", "DirCreate ", "", "#3"}) {
        EXPECT_EQ(Encode(key, "x").result, EncodeResult::NotACommand) << key;
    }
}

// Numbers are cut to their field and stored low byte first: 300 gives 2C 01, -1 gives FF in one
// byte, and "12x" reads as 12. Colours keep the order of their written digits. Numbers precede the
// texts even when the script has them later, as in Message. DllRun takes as many arguments as its
// count says, so "extra" is dropped after two. A root name in lower case is not recognised and
// gets code 3.
TEST(CommandEncoder, NumbersColoursAndRoots) {
    ExpectRecords({
        {"BackgroundShow", "Cap,T1,T2,0000FF,ff0000,102030,1,Arial,1,0,24,a.bmp,b.bmp,10,10",
         B({0xD0, 0x87, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0x01, 0x01,
            0x00, 0x18, 0x00, 0x0A, 0x00, 0x0A, 0x00}) +
             T("Cap") + T("T1") + T("T2") + T("Arial") + T("a.bmp") + T("b.bmp")},
        {"MacroFromRegistry", "#pf#,HKEY_LOCAL_MACHINE,Software\\X,Dir,#exepath#",
         B({0xD2, 0x87, 0x00, 0x02}) + T("#pf#") + T("Software\\X") + T("Dir") + T("#exepath#")},
        {"RegDelete", "hkey_local_machine,K,V", B({0xE9, 0x87, 0x00, 0x03}) + T("K") + T("V")},
        {"RegImportFromReg", "HKEY_CURRENT_USER,Src,Dst,1",
         B({0xF9, 0x87, 0x00, 0x01, 0x01}) + T("Src") + T("Dst")},
        {"EndProcess", "-1", B({0xE2, 0x87, 0x00, 0xFF})},
        {"PopupText", "300,Hello", B({0x03, 0x88, 0x00, 0x2C, 0x01, 0x00}) + T("Hello")},
        {"GetSubstr", "#s#,257,3,#r#",
         B({0x0A, 0x88, 0x00, 0x01, 0x00, 0x03, 0x00}) + T("#s#") + T("#r#")},
        {"DllRun", "lib.dll,Fn,1,2,x,\"y,z\",extra",
         B({0xE1, 0x87, 0x00, 0x01, 0x02}) + T("lib.dll") + T("Fn") + T("x") + T("y,z")},
        {"Message", "#answer#,,\"Go on?\",2",
         B({0xD4, 0x87, 0x00, 0x02}) + T("#answer#") + T("") + T("Go on?")},
        {"ControlFile", "12x", B({0x0F, 0x88, 0x00, 0x0C})},
        // A quote inside an argument opens no quoted stretch; missing arguments read 0 and "".
        {"FileInfo", "a\"b,c\"", B({0xE3, 0x87, 0x00}) + T("a\"b") + T("c\"")},
        {"IniValSet", "win.ini,Sect,Key", B({0xE7, 0x87, 0x00, 0x00}) + T("win.ini") + T("Sect") +
                                              T("Key") + T("")},
    });
}

// The number after the block name says how many conditions follow. Each is stored as left text, a
// flag byte for the "n" prefix, an operator code and right text, with a joining byte between
// conditions. The codes are 1 for <, 2 for >, 3 for !=, 4 for <= and 5 for >=, so "n<=" gives 01
// 04. Everything else, "=" and "==" included, gives 0.
TEST(CommandEncoder, ConditionBlocks) {
    ExpectRecords({
        {"If", "crgroup,1,#creategroup#,==,1",
         B({0xE4, 0x87, 0x00, 0x01}) + T("crgroup") + T("#creategroup#") + B({0x00, 0x00}) +
             T("1")},
        {"If", "v,2,#a#,n<=,5,OR,#b#,=,x",
         B({0xE4, 0x87, 0x00, 0x02}) + T("v") + T("#a#") + B({0x01, 0x04}) + T("5") +
             B({0x01}) + T("#b#") + B({0x00, 0x00}) + T("x")},
        // "and" joins with 0, "oR" with 1; "N" is no negation; only exact operators count.
        {"If", "w,4,#a#,>,1,and,#b#,!=,2,oR,#c#,N<,3,Or,#d#,<>,4",
         B({0xE4, 0x87, 0x00, 0x04}) + T("w") + T("#a#") + B({0x00, 0x02}) + T("1") +
             B({0x00}) + T("#b#") + B({0x00, 0x03}) + T("2") + B({0x01}) + T("#c#") +
             B({0x00, 0x00}) + T("3") + B({0x01}) + T("#d#") + B({0x00, 0x00}) + T("4")},
        {"If", "u,2,#a#,<,1,or,#b#,n>=,2",
         B({0xE4, 0x87, 0x00, 0x02}) + T("u") + T("#a#") + B({0x00, 0x01}) + T("1") +
             B({0x01}) + T("#b#") + B({0x01, 0x05}) + T("2")},
        {"Elseif", "crgroup", B({0xE5, 0x87, 0x00}) + T("crgroup")},
        {"Endif", "crgroup", B({0xE6, 0x87, 0x00}) + T("crgroup")},
    });
}

TEST(CommandEncoder, RegistryValues) {
    // The length counts only the value data, which comes straight after this head and before the
    // key and value names.
    auto head = [](uint8_t root, uint32_t type, uint8_t option, uint32_t length) {
        return B({0xEA, 0x87, 0x00, root}) + U32LE(type) + B({option}) + U32LE(length);
    };
    // The script's type numbers are mapped to the Windows ones: 0 to 1, 1 to 4, 2 to 3 and 3 to 7;
    // an unknown 9 gives type 0 without data. Text counts its zero byte, so the six characters of
    // C:\a,b have length 7. Type 3 keeps its quotes, which makes "a" four bytes long.
    ExpectRecords({
        {"RegValSet", "HKEY_CLASSES_ROOT,txtfile,EditFlags,2,00000000,0",
         head(0, 3, 0, 4) + B({0, 0, 0, 0}) + T("txtfile") + T("EditFlags")},
        {"RegValSet", "HKEY_CURRENT_USER,Software\\X,Count,1,-5,0",
         head(1, 4, 0, 4) + B({0xFB, 0xFF, 0xFF, 0xFF}) + T("Software\\X") + T("Count")},
        {"RegValSet", "HKEY_LOCAL_MACHINE,Software\\X,Path,0,\"C:\\a,b\",1",
         head(2, 1, 1, 7) + T("C:\\a,b") + T("Software\\X") + T("Path")},
        {"RegValSet", "HKEY_USERS,K,V,3,\"a\",0", head(3, 7, 0, 4) + T("\"a\"") + T("K") + T("V")},
        // Upper-case digits read after lower-casing, a stray letter counts 0, odd tail dropped.
        {"RegValSet", "HKEY_USERS,K,V,2,0AFzx,0", head(3, 3, 0, 2) + B({0x0A, 0xF0}) + T("K") +
                                                     T("V")},
        {"RegValSet", "HKEY_USERS,K,V,9,data,0", head(3, 0, 0, 0) + T("K") + T("V")},
    });
}

TEST(CommandEncoder, DialogEntryLists) {
    // Types and Check entries are mixed on purpose: DlgTypes and DlgOptions read the same section
    // and each must pick only its own key, in script order.
    gSections["Group0"] = {
        {"Types", "#typ1#,1,#72#,Full"},
        {"Check", "#chk1#,1,#74#,Extra"},
        {"Types", "#typ2#,1,#73#,\"Small, fast\""},
    };
    // DlgProcess takes Text and Image entries, so the Types line must not count and the record
    // states three entries.
    gSections["Group1"] = {
        {"Text", "1,300,back.bmp,Copying files,1,0,0,1,12,FFFFFF,102030"},
        {"Types", "ignored"},
        {"Image", "50,7,side.bmp,junk,9,9"},
        {"Text", std::string("0,0,,") + std::string(70, 'x')},
    };
    // An entry of DlgProcess is a fixed block of 84 bytes followed by the picture name. The fourth
    // byte tells the kinds apart, 0 for Text and 1 for Image; 300 fills the two bytes before it as
    // 2C 01.
    Bytes text = B({0x01, 0x2C, 0x01, 0x00}) + Bytes(64, 0);
    std::memcpy(&text[4], "Copying files", 13);
    // The two colours change places: the script gives FFFFFF before 102030, the record stores
    // 102030 first, each padded to four bytes.
    text = text + B({0x01, 0x00, 0x00, 0x01}) + U32LE(12) + B({0x10, 0x20, 0x30, 0x00}) +
           B({0xFF, 0xFF, 0xFF, 0x00}) + T("back.bmp");
    Bytes image = B({50, 7, 0, 1}) + Bytes(80, 0) + T("side.bmp");
    // The 70 characters are cut to 63 so that the 64-byte field keeps a closing zero. The 17 zeros
    // are that byte and the 16 bytes of numbers the line leaves out.
    Bytes longText = Bytes(4, 0) + Bytes(63, 'x') + Bytes(17, 0) + T("");
    ExpectRecords({
        {"DlgTypes", "Select,Choose,pic.bmp,1,2,Group0,3,Extra",
         B({0xE0, 0x87, 0x00, 0x02, 0x01, 0x03, 0x02, 0x00}) + T("Select") + T("Choose") +
             T("pic.bmp") + T("Extra") + B({1}) + T("Full") + T("#72#") + T("#typ1#") + B({1}) +
             T("Small, fast") + T("#73#") + T("#typ2#")},
        {"DlgOptions", "Opt,Pick,pic.bmp,More,1,0,\"Group0\"",
         B({0xDC, 0x87, 0x00, 0x00, 0x01, 0x01, 0x00}) + T("Opt") + T("Pick") + T("pic.bmp") +
             T("More") + B({1}) + T("Extra") + T("#74#") + T("#chk1#")},
        {"DlgProcess", "FF0000,00FF00,Installing,Group1",
         B({0xD9, 0x87, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}) + U32LE(3) + T("Installing") +
             text + image + longText},
        {"DlgTypes", "S,C,p,0,0,NoSuchSection,0,",
         B({0xE0, 0x87, 0x00, 0, 0, 0, 0, 0}) + T("S") + T("C") + T("p") + T("")},
    });
}

TEST(CommandEncoder, PathPairsAndUninstallLog) {
    // The first two numbers change places in the record, so 1,2,3 is stored as 02 01 03.
    Bytes dlg = B({0xDD, 0x87, 0x00, 0x02, 0x01, 0x03}) + T("Cap") + T("Txt") + T("pic");
    ExpectRecords({
        {"DlgPath", "Cap,Txt,pic,1,2,3,#setuppath#", dlg + T("") + T("#setuppath#")},
        {"DlgPath", "Cap,Txt,pic,1,2,3,\"#pf#!#setuppath#\"", dlg + T("#setuppath#") + T("#pf#")},
        {"DlgPath", "Cap,Txt,pic,1,2,3,a!#b#", dlg + T("") + T("a!#b#")},
        {"DlgPath", "Cap,Txt,pic,1,2,3,!#b#", dlg + T("") + T("!#b#")},
        {"UninstallLogAdd", "E0,C:\\a,b\\c,d",
         B({0xF1, 0x87, 0x00, 'E'}) + U32LE(0) + T("C:\\a,b\\c,d")},
        {"UninstallLogAdd", "E12,\"#setuppath#\\x,y\"",
         B({0xF1, 0x87, 0x00, 'E'}) + U32LE(12) + T("#setuppath#\\x,y")},
        {"UninstallLogAdd", "E5", B({0xF1, 0x87, 0x00, 'E'}) + U32LE(5) + T("")},
        {"UninstallLogOn", "0,0", B({0xF3, 0x87, 0x00, 0x00, 0x00})},
    });
}

TEST(CommandEncoder, RecordsThatDoNotFitAreRefused) {
    // Frame of 3 bytes, text and its zero byte: 9996 characters fill the buffer exactly.
    EXPECT_EQ(Encode("DirCreate", std::string(9996, 'a')).result, EncodeResult::Stored);
    // 3 + 9997 + 1 = 10001 bytes, one more than the buffer takes.
    EXPECT_EQ(Encode("DirCreate", std::string(9997, 'a')).result, EncodeResult::TooLong);
    // What the line gives comes to 3 + 2 + 2 + 2 + 9991 = 10000 bytes, which would just fit, but
    // the count 255 asks for 254 further arguments.
    EXPECT_EQ(Encode("DllRun", "a,b,0,255," + std::string(9990, 'x')).result,
              EncodeResult::TooLong);
    // String data of 9499 characters plus its zero byte is the largest registry value.
    std::string value = "HKEY_USERS,K,V,3,";
    EXPECT_EQ(Encode("RegValSet", value + std::string(9499, 'd') + ",0").result,
              EncodeResult::Stored);
    EXPECT_EQ(Encode("RegValSet", value + std::string(9500, 'd') + ",0").result,
              EncodeResult::RegistryDataTooLong);
    // Two digits make one byte, so 19002 digits are 9501 bytes, one over the limit of 9500.
    EXPECT_EQ(Encode("RegValSet", "HKEY_USERS,K,V,2," + std::string(19002, '0') + ",0").result,
              EncodeResult::RegistryDataTooLong);
}

// The table ends at a row with a null keyword. Only keywords have to be unique, since Files and
// FilesTemp share an opcode on purpose.
TEST(CommandTable, EveryOpcodeInRangeAndKeywordsUnique) {
    std::map<std::string, uint16_t> seen;
    for (const CommandInfo* c = CommandTable(); c->keyword; ++c) {
        EXPECT_GE(c->opcode, opcode::First) << c->keyword;
        EXPECT_LE(c->opcode, opcode::Last) << c->keyword;
        EXPECT_NE(c->opcode, opcode::EndOfList) << c->keyword;
        EXPECT_TRUE(seen.emplace(c->keyword, c->opcode).second) << c->keyword;
        // Compares addresses: the search has to return this very row, not an equal one elsewhere.
        EXPECT_EQ(FindCommand(c->keyword), c);
    }
    EXPECT_EQ(seen["Files"], seen["FilesTemp"]);
    EXPECT_EQ(RegistryRootCode("HKEY_CLASSES_ROOT"), 0);
    EXPECT_EQ(RegistryRootCode("HKEY_CURRENT_USER"), 1);
    EXPECT_EQ(RegistryRootCode("HKEY_LOCAL_MACHINE"), 2);
    EXPECT_EQ(RegistryRootCode("HKEY_USERS"), 3);
    // The whole name is compared, not its beginning; an unknown name gets 3, the same code as
    // HKEY_USERS.
    EXPECT_EQ(RegistryRootCode("HKEY_LOCAL_MACHINEX"), 3);
}

}  // namespace
