// Writes the binary seed corpora of the fuzz targets with the system's own writers, so no
// opaque file is kept in the repository: item stores as a project, a compiled script and a
// resource store would hold them, and packed streams of a few kinds of data.
//   fuzz_seeds OUTDIR   ->  OUTDIR/item_store/*, OUTDIR/stream/*, OUTDIR/pack/*,
//                       OUTDIR/registry/*, OUTDIR/project/*,
//                       OUTDIR/setup/*, OUTDIR/file_info/*,
//                       OUTDIR/bmp/*
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../builder/pe_fixture.h"
#include "../compress/buffer_fixtures.h"
#include "../reader/setup_fixture.h"
#include "compress/compressor.h"
#include "core/app.h"
#include "core/item_store.h"
#include "platform/files.h"
#include "project/items.h"
#include "project/list_text.h"
#include "project/project_items.h"

namespace {

namespace fsys = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void WriteFile(const fsys::path& p, const Bytes& prefix, const Bytes& body) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
    out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
}

void ItemStores() {
    struct Item {
        uint32_t id;
        std::string data;
    };
    const std::vector<std::vector<Item>> stores = {
        {},
        {{0, "Example program"}, {1, "1.0"}, {5, std::string("\x01\x00\x00\x00", 4)}, {102, ""}},
        {{1001, "English"}, {2001, std::string("\x10\x27\x00\x00", 4)}, {3007, "C:\\Setups"}},
        {{7, "[Options]\r\nDlgLanguage=English\r\n"}, {0xFFFFFFFFu, std::string(1, '\0')}, {7, "again"}},
    };
    int n = 0;
    for (const auto& items : stores) {
        ItemStore* s = StoreCreate(nullptr);
        for (const Item& i : items) StoreAdd(s, i.id, i.data.data(), uint32_t(i.data.size()));
        std::string name = "C:\\item_store\\store" + std::to_string(n++) + ".crp";
        if (!StoreSave(s, name.c_str())) std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", name.c_str());
        ObjDestroy(s);
    }
}

// Every stream of a list from one Compressor, as a solid sequence.
Bytes Packed(const std::vector<Bytes>& parts, uint32_t level) {
    Compressor* z = CompressorCreate(nullptr);
    CompressorSetLevel(z, level);
    Bytes all;
    {
        SinkBuffer packed(4096);
        for (const Bytes& p : parts) {
            SourceBuffer in(p, 100000, 100000);
            CompressorCompress(z, in.buffer, packed.buffer, uint32_t(p.size()));
        }
        all = packed.bytes;
    }
    ObjDestroy(z);
    return all;
}

void Streams(const fsys::path& out) {
    const Bytes text = Text("[Scenario]\r\nFiles=C:\\Program Files\\Example\\*.*\r\n"
                            "the packed stream of a setup is read by the engine, the packed stream.\r\n");
    Bytes repeated(600, 'x');
    Bytes mixed;
    for (int i = 0; i < 400; ++i) mixed.push_back(uint8_t(i * 7 % 251));
    const std::vector<std::vector<Bytes>> sequences = {
        {{}}, {text}, {repeated}, {text, mixed, {}, text}, {mixed}};
    for (size_t n = 0; n < sequences.size(); ++n) {
        // The stream target's first byte is its chunk size.
        WriteFile(out / "stream" / ("seq" + std::to_string(n)), {uint8_t(n * 40)},
                  Packed(sequences[n], uint32_t(1 + 5 * n)));
    }
    // The pack target's first bytes are level and chunk size.
    WriteFile(out / "pack" / "text", {9, 255}, text);
    WriteFile(out / "pack" / "repeated", {0, 3}, repeated);
    WriteFile(out / "pack" / "mixed", {19, 0}, mixed);
}

// A new project, one with rows in its lists, one of version 1 and one without a version (the
// upgrades run on opening).
void Projects() {
    for (int n = 0; n < 4; ++n) {
        ItemStore* s = StoreCreate(nullptr);
        FillNewProject(s);
        if (n == 1) {
            SetItemText(s, item::Files, WriteList({{0, "\"C:\\app\\*.*\",\"#setuppath#\",1,1,0,0,\"\""},
                                          {1, "\"C:\\readme.txt\",\"#setuppath#\",0,1,1,0,\"x\""}}).c_str());
            SetItemText(s, item::Registry, WriteList({{0, "0,\"Software\\Example\",\"Path\",\"#setuppath#\",0,1"}}).c_str());
            SetItemText(s, item::Shortcuts, WriteList({{0, "\"Example\",\"#setuppath#\\app.exe\",,,0,1,0,0,\"\""}}).c_str());
            SetItemText(s, item::Languages, "German,English");
        }
        if (n == 2) SetItemNumber(s, kVersionItem, 1);
        if (n == 3) {
            StoreRemove(s, kVersionItem);
            SetItemText(s, item::OldFiles, "1,\"0,\"old\",1\"");
            SetItemNumber(s, item::OldProgramRoot, 3);
        }
        std::string name = "C:\\project\\project" + std::to_string(n) + ".pwj";
        if (!StoreSave(s, name.c_str())) std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", name.c_str());
        ObjDestroy(s);
    }
}

// Small setups as the builder lays them out: one in the setup file, one solid with a password,
// one split into volumes, written as the setup target reads its input (the setup file, then
// each volume behind a separator line).
void Setups(const fsys::path& out) {
    const fsys::path work = out / "setup-work";
    for (int n = 0; n < 3; ++n) {
        FixtureSetup s;
        s.module = TextLike(200, 5);
        s.stubSize = 1100;
        s.AddRecord(Frame(opcode::DirCreate) + BytesOf(std::string("#setuppath#\\data") + '\0'));
        s.AddFile({"#setuppath#\\readme.txt", TextLike(300, 1)});
        FixtureFile stored{"#setuppath#\\data\\raw.bin", NoiseBytes(64, 2)};
        stored.packed = false;
        s.AddFile(stored);
        s.AddFile({"#setuppath#\\empty.txt", {}});
        if (n == 1) {
            s.solid = true;
            s.password = "secret";
            s.languages = {"English", "German"};
        }
        if (n == 2) s.volumeLimit = 1500;
        fsys::remove_all(work);
        fsys::create_directories(work);
        FixtureOutput o = WriteFixture(s, work.string());
        Bytes seed;
        for (size_t i = 0; i < o.paths.size(); ++i) {
            if (i) seed = seed + BytesOf("\n--volume--\n");
            std::ifstream in(o.paths[i], std::ios::binary);
            seed = seed + Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        WriteFile(out / "setup" / ("setup" + std::to_string(n)), {}, seed);
    }
    fsys::remove_all(work);
}

// A program file with a version resource, one without, and an icon file of three images.
void ProgramFiles(const fsys::path& out) {
    WriteFile(out / "file_info" / "version.exe", {}, PeWithVersion(0x00010002, 0x00030004, true));
    WriteFile(out / "file_info" / "plain.exe", {}, PeWithVersion(0, 0, false));
    Bytes icon = {0, 0, 1, 0, 3, 0};
    const uint32_t sizes[] = {4, 9, 6};
    uint32_t offset = 6 + 3 * 16;
    for (uint32_t size : sizes) {
        Bytes entry(8, 0);
        PutLe(entry, size, 4);
        PutLe(entry, offset, 4);
        icon = icon + entry;
        offset += size;
    }
    WriteFile(out / "file_info" / "three.ico", {}, icon + BytesOf("smallLARGEimagemiddle"));
}

// Small pictures in the kinds the BMP reader knows: a 2x2 of 24 bits with the file header, a
// 3x2 of 8 bits with a palette, a top-down 8x2 of 1 bit, a 2x1 of 16 bits with bit fields and
// a core-header 1x1 of 4 bits.
void Pictures(const fsys::path& out) {
    struct Picture {
        const char* name;
        uint32_t header, bpp, compression, colours;
        int32_t width, height;
        bool fileHeader;
    };
    const Picture pictures[] = {{"rgb24.bmp", 40, 24, 0, 0, 2, 2, true},  {"pal8.bmp", 40, 8, 0, 3, 3, 2, false},
                                {"mono.bmp", 40, 1, 0, 2, 8, -2, true},   {"fields16.bmp", 40, 16, 3, 0, 2, 1, false},
                                {"core4.bmp", 12, 4, 0, 0, 1, 1, false}};
    for (const Picture& p : pictures) {
        Bytes dib;
        PutLe(dib, p.header, 4);
        if (p.header == 12) {
            PutLe(dib, uint32_t(p.width), 2);
            PutLe(dib, uint32_t(p.height), 2);
            PutLe(dib, 1, 2);
            PutLe(dib, p.bpp, 2);
        } else {
            PutLe(dib, uint32_t(p.width), 4);
            PutLe(dib, uint32_t(p.height), 4);
            PutLe(dib, 1, 2);
            PutLe(dib, p.bpp, 2);
            PutLe(dib, p.compression, 4);
            for (int i = 0; i < 3; ++i) PutLe(dib, 0, 4);
            PutLe(dib, p.colours, 4);
            PutLe(dib, 0, 4);
        }
        if (p.compression == 3)
            for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) PutLe(dib, mask, 4);
        uint32_t entries = p.bpp > 8 ? 0 : p.colours ? p.colours : 1u << p.bpp;
        for (uint32_t i = 0; i < entries; ++i)
            for (uint32_t k = 0; k < (p.header == 12 ? 3u : 4u); ++k) dib.push_back(uint8_t(i * 40 + k * 9));
        size_t stride = ((size_t(p.width) * p.bpp + 31) / 32) * 4;
        int32_t rows = p.height < 0 ? -p.height : p.height;
        for (size_t i = 0; i < stride * size_t(rows); ++i) dib.push_back(uint8_t(i * 37 + 1));
        Bytes file;
        if (p.fileHeader) {
            file = BytesOf("BM");
            PutLe(file, 14 + dib.size(), 4);
            PutLe(file, 0, 4);
            PutLe(file, 14 + dib.size() - stride * size_t(rows), 4);
        }
        WriteFile(out / "bmp" / p.name, {}, file + dib);
    }
}

// Version 5 export files are mostly UTF-16 with a byte-order mark.
void WideRegistry(const fsys::path& out) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\\xe9t\xe9]\r\n"
                             "\"Name\"=\"caf\xe9\"\r\n\"Size\"=dword:ffffffff\r\n";
    Bytes wide = {0xFF, 0xFE};
    for (unsigned char c : text) {
        wide.push_back(c);
        wide.push_back(0);
    }
    WriteFile(out / "registry" / "utf16.reg", {}, wide);
}

}  // namespace

void SetupStreamSeeds(const std::string& outDir);   // setup_stream_seeds.cpp

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_seeds OUTDIR\n", stderr);
        return 2;
    }
    fsys::path out = fsys::absolute(argv[1]);
    for (const char* dir : {"item_store", "stream", "pack", "registry", "project", "setup", "file_info", "bmp"}) fsys::create_directories(out / dir);
    PlatformMapDrives(("C=" + out.string()).c_str());
    AppStart("Parcelwright");
    ItemStores();
    Streams(out);
    WideRegistry(out);
    Projects();
    Setups(out);
    SetupStreamSeeds(out.string());
    ProgramFiles(out);
    Pictures(out);
    AppStop();
    return 0;
}
