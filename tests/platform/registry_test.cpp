/*
 * Feeds hand-written .reg exports to the platform registry and compares the keys and values it
 * then lists. The fixture writes the text to a temporary file and makes that file the registry's
 * source; List then walks one key by index. The tests cover value types and order, UTF-16 input,
 * key paths with a zero byte, and files that give an empty registry.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "temp_drives.h"

namespace {

struct Listing {
    std::vector<std::string> keys;
    std::vector<RegValue> values;
};

// Opens a key, collects its subkeys and values by counting up from 0 until the call returns false,
// and closes it. A failed open is recorded without ending the test, since fatal assertions need a
// void function.
Listing List(unsigned root, const char* path) {
    Listing l;
    RegKey k = PlatformRegOpen(root, path);
    EXPECT_NE(k, kNoKey) << path;
    std::string name;
    for (uint32_t i = 0; PlatformRegEnumKey(k, i, name); ++i) l.keys.push_back(name);
    RegValue v;
    for (uint32_t i = 0; PlatformRegEnumValue(k, i, v); ++i) l.values.push_back(v);
    PlatformRegClose(k);
    return l;
}

class Registry : public ::testing::Test {
protected:
    void Use(const std::string& text) {
        drives.Write("registry.reg", text);
        PlatformRegistryUseFile(drives.Host("registry.reg"));
    }
    // Runs before the drives member is destroyed, so the registry leaves the test file while its
    // folder still exists.
    void TearDown() override { PlatformRegistryUseFile(""); }
    TempDrives drives;
};

TEST_F(Registry, ReadsKeysAndValuesInFileOrder) {
    Use("REGEDIT4\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Acme\\Zeta]\r\n"
        "\"Z\"=\"last\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Acme\\Alpha]\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
        "@=\"default \\\"quoted\\\" c:\\\\\"\r\n"
        "\"Count\"=dword:0000001f\r\n"
        "\"Bin\"=hex:01,02,\\\r\n"
        "  ff\r\n"
        "\"Path\"=hex(2):41,00\r\n"
        "; a comment\r\n"
        "\"Gone\"=\"x\"\r\n"
        "\"Gone\"=-\r\n");
    // Root 2 stands for HKEY_LOCAL_MACHINE here and root 1 for HKEY_CURRENT_USER. Zeta stays ahead
    // of Alpha because order follows the file, not the alphabet.
    Listing acme = List(2, "software\\ACME");
    EXPECT_EQ(acme.keys, (std::vector<std::string>{"Zeta", "Alpha"}));
    // "Gone" is set and then removed by "=-", which leaves the default value, Count, Bin and Path.
    ASSERT_EQ(acme.values.size(), 4u);
    const std::string text = "default \"quoted\" c:\\";
    std::vector<uint8_t> textData(text.begin(), text.end());
    // String data includes its ending zero.
    textData.push_back(0);
    EXPECT_EQ(acme.values[0].name, "");
    EXPECT_EQ(acme.values[0].type, 1u);
    EXPECT_EQ(acme.values[0].data, textData);
    EXPECT_EQ(acme.values[1].type, 4u);
    // A dword is kept low byte first: 0000001f becomes 1f 00 00 00.
    EXPECT_EQ(acme.values[1].data, (std::vector<uint8_t>{0x1f, 0, 0, 0}));
    EXPECT_EQ(acme.values[2].type, 3u);
    EXPECT_EQ(acme.values[2].data, (std::vector<uint8_t>{1, 2, 0xff}));
    EXPECT_EQ(acme.values[3].type, 2u);
    EXPECT_EQ(acme.values[3].data, (std::vector<uint8_t>{0x41, 0}));
    // Intermediate keys exist although no section names them.
    EXPECT_EQ(List(2, "Software").keys, (std::vector<std::string>{"Acme"}));
    EXPECT_EQ(PlatformRegOpen(2, "Software\\Nope"), kNoKey);
    EXPECT_EQ(PlatformRegOpen(1, "Software"), kNoKey);
}

TEST_F(Registry, ReadsVersion5ExportsInUtf16) {
    std::string utf8 = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"Caf\xC3\xA9\"=\"x\"\r\n";
    std::string raw = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned c = (unsigned char)utf8[i];
        // For C3 A9 this gives 0xC0 | (0xA9 & 0x3F) = 0xC0 | 0x29 = 0xE9.
        if (c == 0xC3) c = 0xC0 | ((unsigned char)utf8[++i] & 0x3F);   // the one two-byte letter
        raw += char(c);
        raw += '\0';
    }
    Use(raw);
    Listing k = List(1, "K");
    ASSERT_EQ(k.values.size(), 1u);
    EXPECT_EQ(k.values[0].name, "Caf\xE9");
}

TEST_F(Registry, KeyPathWithAZeroByteIsPassedOver) {
    // "K\<zero>z" cut at the zero names K itself: a walk of K's subkeys would never end.
    Use(std::string("REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n[HKEY_CURRENT_USER\\K\\") + '\0' +
        "z]\r\n\"b\"=\"2\"\r\n[HKEY_CURRENT_USER\\K\\L]\r\n");
    Listing k = List(1, "K");
    EXPECT_EQ(k.keys, (std::vector<std::string>{"L"}));
    // The value "b" of the skipped section must not land in K, the section read before it.
    ASSERT_EQ(k.values.size(), 1u);
    EXPECT_EQ(k.values[0].name, "a");
}

TEST_F(Registry, MissingOrForeignFileIsAnEmptyRegistry) {
    PlatformRegistryUseFile(drives.Host("none.reg"));
    EXPECT_EQ(PlatformRegOpen(2, ""), PlatformRegOpen(2, ""));
    EXPECT_TRUE(List(2, "").keys.empty());
    Use("[HKEY_LOCAL_MACHINE\\X]\r\n");   // no header line
    EXPECT_TRUE(List(2, "").keys.empty());
}

}  // namespace
