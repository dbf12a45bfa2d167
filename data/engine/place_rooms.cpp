// Lays out a linked Windows program of the installer engine so that the rooms the builder
// writes into are where it writes: the unpacker stubs keep offsets 928 to 1019 free in their
// headers (volume name pattern, module offset and sizes), and the stubs' icon image lies at
// 6304, the uninstaller's at 16888. The linker places neither, so this tool adds the icon
// resource as a section of its own whose file data puts the program's own icon image exactly at
// the room, moves the other sections' file data before it (where they fit) and behind it (their
// addresses in memory stay), and then checks the result; any room out of place fails the build.
//
//   place_rooms IN OUT ROOM_OFFSET ROOM_SIZE [--header-room]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHeaderRoomAt = 928;
constexpr uint32_t kHeaderRoomEnd = 1020;
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kResourceHead = 180;    // the resource tree and icon directory before the image

uint32_t Get(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(b.at(at + i)) << (8 * i);
    return v;
}
void Put(Bytes& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
}
uint32_t Align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "place_rooms: %s\n", why.c_str());
    std::exit(1);
}

struct Pe {
    uint32_t pe, sections, optional, table, fileAlign, sectionAlign, headers;
};

Pe Parse(const Bytes& b) {
    if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') Die("not a Windows program");
    Pe p{};
    p.pe = Get(b, 0x3C, 4);
    if (Get(b, p.pe, 4) != 0x4550) Die("no PE signature");
    p.sections = Get(b, p.pe + 6, 2);
    p.optional = p.pe + 24;
    if (Get(b, p.optional, 2) != 0x10B) Die("not a 32-bit program");
    p.table = p.optional + Get(b, p.pe + 20, 2);
    p.sectionAlign = Get(b, p.optional + 32, 4);
    p.fileAlign = Get(b, p.optional + 36, 4);
    p.headers = Get(b, p.optional + 60, 4);
    return p;
}

// The program's own icon, a parcel, as an icon image: BITMAPINFOHEADER with the doubled height,
// the pixels bottom-up and the AND mask. 32-bit colour where the room allows, else 16 colours.
struct Icon {
    int size;
    int bits;
};

uint32_t IconBytes(Icon i) {
    const uint32_t mask = Align(uint32_t(i.size), 32) / 8 * i.size;
    return i.bits == 32 ? 40 + i.size * i.size * 4 + mask : 40 + 64 + i.size * i.size / 2 + mask;
}

Icon IconFor(uint32_t room) {
    for (int size = 48; size >= 16; size -= 16)
        if (IconBytes({size, 32}) <= room) return {size, 32};
    return {32, 4};   // 744 bytes
}

Bytes IconImage(Icon icon) {
    const int size = icon.size;
    Bytes img(IconBytes(icon), 0);
    Put(img, 0, 40, 4);
    Put(img, 4, uint32_t(size), 4);
    Put(img, 8, uint32_t(size * 2), 4);
    Put(img, 12, 1, 2);
    Put(img, 14, uint32_t(icon.bits), 2);
    const uint32_t palette[4] = {0, 0x5A3A1E, 0xE8D9A8, 0xC08A4A};
    size_t pixels = 40;
    if (icon.bits == 4) {
        Put(img, 32, 16, 4);
        for (int c = 0; c < 4; ++c) Put(img, 40 + 4 * c, palette[c], 4);
        pixels += 64;
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int m = size / 8;
            bool box = x >= m && x < size - m && y >= m && y < size - m;
            bool edge = box && (x == m || x == size - m - 1 || y == m || y == size - m - 1);
            bool tape = box && (std::abs(x - size / 2) <= size / 16 || std::abs(y - size / 2) <= size / 16);
            int colour = !box ? 0 : edge ? 1 : tape ? 2 : 3;
            if (icon.bits == 32) {
                Put(img, pixels + (y * size + x) * 4, colour ? 0xFF000000u | palette[colour] : 0, 4);
            } else {
                uint8_t& byte = img[pixels + (y * size + x) / 2];
                byte |= uint8_t(x % 2 ? colour : colour << 4);
                if (!box) {   // transparent: the mask bit is set
                    size_t maskAt = pixels + size * size / 2 + y * (Align(uint32_t(size), 32) / 8) + x / 8;
                    img[maskAt] |= uint8_t(0x80 >> (x % 8));
                }
            }
        }
    return img;
}

// The resource tree: RT_ICON 1 and RT_GROUP_ICON 1, language neutral, then the icon directory,
// then the image at `imageAt` (offset inside the section) with `room` bytes.
Bytes ResourceSection(uint32_t rva, uint32_t imageAt, uint32_t room, Icon icon) {
    Bytes s(imageAt + room, 0);
    auto dir = [&](uint32_t at, uint32_t id, uint32_t target) {
        Put(s, at + 14, 1, 2);            // one entry with an id
        Put(s, at + 16, id, 4);
        Put(s, at + 20, target, 4);
    };
    Put(s, 14, 2, 2);                     // root: two types
    Put(s, 16, 3, 4);
    Put(s, 20, 0x80000000u | 32, 4);
    Put(s, 24, 14, 4);
    Put(s, 28, 0x80000000u | 56, 4);
    dir(32, 1, 0x80000000u | 80);
    dir(56, 1, 0x80000000u | 104);
    dir(80, 0, 128);
    dir(104, 0, 144);
    Put(s, 128, rva + imageAt, 4);
    Put(s, 132, room, 4);
    Put(s, 144, rva + 160, 4);
    Put(s, 148, 20, 4);
    Put(s, 162, 1, 2);                    // icon directory: type 1, one image
    Put(s, 164, 1, 2);
    s[166] = uint8_t(icon.size);
    s[167] = uint8_t(icon.size);
    s[168] = icon.bits == 4 ? 16 : 0;
    Put(s, 170, 1, 2);
    Put(s, 172, uint32_t(icon.bits), 2);
    Put(s, 174, room, 4);
    Put(s, 178, 1, 2);
    Bytes img = IconImage(icon);
    std::memcpy(s.data() + imageAt, img.data(), img.size());
    return s;
}

Bytes Layout(const Bytes& in, uint32_t roomAt, uint32_t room, bool headerRoom) {
    Pe p = Parse(in);
    const uint32_t tableEnd = p.table + 40 * (p.sections + 1);
    if (headerRoom && tableEnd > kHeaderRoomAt)
        Die("the section table ends at " + std::to_string(tableEnd) + ", inside the room at 928 "
            "(too many sections: is the program stripped?)");
    if (Get(in, p.optional + 96 + 8 * kResourceDirectory, 4)) Die("the program has resources already");
    uint32_t headers = Align(std::max<uint32_t>(tableEnd, headerRoom ? 1024 : p.headers), p.fileAlign);
    if (roomAt < headers + kResourceHead || roomAt % 4) Die("the room lies inside the headers");
    uint32_t lastVa = 0;
    for (uint32_t s = 0; s < p.sections; ++s) {
        size_t at = p.table + 40 * s;
        lastVa = std::max(lastVa, Get(in, at + 12, 4) + Align(Get(in, at + 8, 4), p.sectionAlign));
    }
    const uint32_t rsrcVa = Align(lastVa, p.sectionAlign);
    // The resource tree goes right before the image, and sections that fit fill the file between
    // the headers and it, so the room costs no more bytes than it holds.
    const uint32_t rsrcRaw = std::max(headers, (roomAt - kResourceHead) / p.fileAlign * p.fileAlign);
    Bytes rsrc = ResourceSection(rsrcVa, roomAt - rsrcRaw, room, IconFor(room));
    const uint32_t rsrcRawSize = Align(uint32_t(rsrc.size()), p.fileAlign);

    Bytes out(headers, 0);
    std::memcpy(out.data(), in.data(), p.table + 40 * p.sections);
    const size_t entry = p.table + 40 * p.sections;
    std::memcpy(out.data() + entry, ".rsrc", 5);
    Put(out, entry + 8, uint32_t(rsrc.size()), 4);
    Put(out, entry + 12, rsrcVa, 4);
    Put(out, entry + 16, rsrcRawSize, 4);
    Put(out, entry + 20, rsrcRaw, 4);
    Put(out, entry + 36, 0x40000040u, 4);   // initialised data, readable
    auto place = [&](size_t at) {
        uint32_t size = Get(in, at + 16, 4), from = Get(in, at + 20, 4);
        if (uint64_t(from) + size > in.size()) Die("a section lies outside the file");
        Put(out, at + 20, uint32_t(out.size()), 4);
        out.insert(out.end(), in.begin() + from, in.begin() + from + size);
        out.resize(Align(uint32_t(out.size()), p.fileAlign), 0);
    };
    std::vector<size_t> later;
    for (uint32_t s = 0; s < p.sections; ++s) {
        size_t at = p.table + 40 * s;
        uint32_t size = Get(in, at + 16, 4);
        if (!size) continue;
        if (out.size() + Align(size, p.fileAlign) <= rsrcRaw) place(at);
        else later.push_back(at);
    }
    out.resize(rsrcRaw, 0);
    out.insert(out.end(), rsrc.begin(), rsrc.end());
    out.resize(rsrcRaw + rsrcRawSize, 0);
    for (size_t at : later) place(at);
    Put(out, p.pe + 6, p.sections + 1, 2);
    Put(out, p.optional + 60, headers, 4);
    Put(out, p.optional + 56, Align(rsrcVa + uint32_t(rsrc.size()), p.sectionAlign), 4);
    Put(out, p.optional + 64, 0, 4);        // checksum: not needed for a program
    Put(out, p.optional + 96 + 8 * kResourceDirectory, rsrcVa, 4);
    Put(out, p.optional + 100 + 8 * kResourceDirectory, uint32_t(rsrc.size()), 4);
    return out;
}

// File offset of an address, by the section that holds it.
uint64_t FileOffsetOf(const Bytes& b, const Pe& p, uint32_t rva) {
    for (uint32_t s = 0; s < p.sections; ++s) {
        size_t at = p.table + 40 * s;
        uint32_t va = Get(b, at + 12, 4), raw = Get(b, at + 16, 4);
        if (rva >= va && rva < va + raw) return Get(b, at + 20, 4) + uint64_t(rva - va);
    }
    return UINT64_MAX;
}

// The checks the build relies on, made on the finished file.
void Check(const Bytes& b, uint32_t roomAt, uint32_t room, bool headerRoom) {
    Pe p = Parse(b);
    if (headerRoom) {
        if (p.table + 40 * p.sections > kHeaderRoomAt) Die("the section table runs into the room at 928");
        if (p.headers < kHeaderRoomEnd) Die("the headers end before the room at 928 ends");
        for (uint32_t i = kHeaderRoomAt; i < kHeaderRoomEnd; ++i)
            if (b[i]) Die("the room at 928 is not free");
    }
    for (uint32_t s = 0; s < p.sections; ++s) {
        size_t at = p.table + 40 * s;
        uint64_t from = Get(b, at + 20, 4), to = from + Get(b, at + 16, 4);
        if (headerRoom && from < kHeaderRoomEnd && to > kHeaderRoomAt && to > from)
            Die("a section's data lies in the room at 928");
    }
    uint32_t rsrc = Get(b, p.optional + 96 + 8 * kResourceDirectory, 4);
    uint64_t dir = FileOffsetOf(b, p, rsrc);
    if (dir == UINT64_MAX) Die("no resource section");
    uint32_t imageRva = Get(b, size_t(dir) + 128, 4), imageSize = Get(b, size_t(dir) + 132, 4);
    if (FileOffsetOf(b, p, imageRva) != roomAt || imageSize != room)
        Die("the icon image is not at " + std::to_string(roomAt) + " with " + std::to_string(room) + " bytes");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: place_rooms IN OUT ROOM_OFFSET ROOM_SIZE [--header-room]\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    Bytes in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!f.good() && !f.eof()) Die(std::string("cannot read ") + argv[1]);
    const uint32_t roomAt = uint32_t(std::strtoul(argv[3], nullptr, 10));
    const uint32_t room = uint32_t(std::strtoul(argv[4], nullptr, 10));
    const bool headerRoom = argc > 5 && std::string(argv[5]) == "--header-room";
    Bytes out = Layout(in, roomAt, room, headerRoom);
    Check(out, roomAt, room, headerRoom);
    std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    o.close();
    if (!o || std::rename(tmp.c_str(), argv[2]) != 0) Die(std::string("cannot write ") + argv[2]);
    return 0;
}
