// pwtool items FILE: the items of an item-store file, one line each in stored order.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/item_store.h"
#include "kernel/object.h"
#include "platform/files.h"
#include "pwtool_args.h"

namespace {

void ItemsUsage(std::FILE* out) {
    std::fputs("usage: pwtool items FILE\n"
               "Lists the items of an item-store file (project, compiled script, resource store),\n"
               "one line each in stored order: decimal id, a space, decimal size, a space and the\n"
               "data in lowercase hex. A damaged file gives a one-line error and exit code 1.\n",
               out);
}

// Gathers the hex digits in a small buffer, so an item of any size needs no allocation. An item
// without data prints its id, "0", a space and the line end.
void PrintItem(const StoreItem& item) {
    static const char kHex[] = "0123456789abcdef";
    std::printf("%u %u ", item.id, item.size);
    char chunk[512];
    size_t n = 0;
    for (uint32_t i = 0; i < item.size; ++i) {
        // The high half of the byte comes first: 0x4F gives "4", then "f".
        chunk[n++] = kHex[item.data[i] >> 4];
        chunk[n++] = kHex[item.data[i] & 15];
        // Digits come in pairs and 512 is even, so the buffer fills exactly, after 256 bytes.
        // Emptying it at once leaves room for the line end after the loop.
        if (n == sizeof chunk) {
            std::fwrite(chunk, 1, n, stdout);
            n = 0;
        }
    }
    chunk[n++] = '\n';
    std::fwrite(chunk, 1, n, stdout);
}

}  // namespace

int ItemsCommand(int argc, char** argv) {
    // Help is recognised only as the sole argument; with anything beside it the count check below
    // answers with exit code 2.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        ItemsUsage(stdout);
        return 0;
    }
    if (argc != 2) {
        ItemsUsage(stderr);
        return 2;
    }
    std::string path;
    if (!ArgWindowsPath("pwtool items", argv[1], path)) return 1;
    // Checked here so that a wrong name gives one line, not the fatal box of a refused open.
    int64_t attributes = PlatformGetAttributes(path.c_str());
    if (attributes < 0 || (attributes & win_attr::Directory)) {
        std::fprintf(stderr, "pwtool items: %s: no such file\n", argv[1]);
        return 1;
    }
    ItemStore* s = StoreCreate(nullptr);
    if (!StoreLoad(s, path.c_str(), kStoreQuiet)) {
        // The damage text is read from the store, so it is printed before the store is destroyed.
        std::fprintf(stderr, "pwtool items: %s is damaged: %s\n", argv[1], s->damage);
        ObjDestroy(s);
        return 1;
    }
    StoreItem item;
    // The loop has no step of its own: StoreItemAt moves offset to the next item and returns false
    // when there is none.
    for (uint32_t offset = 0; StoreItemAt(s, offset, item);) PrintItem(item);
    ObjDestroy(s);
    // Output still buffered may fail only now, for instance on a full disk, so the flush decides
    // the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
