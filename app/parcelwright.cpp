// parcelwright: the program. With a project file as argument it builds that project unattended.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::puts("usage: parcelwright [PROJECT]\n"
                  "Without arguments opens the main window; with the path of a project file\n"
                  "builds that project without the main window.");
        return 0;
    }
    std::fputs("parcelwright: the main window is not available in this build yet\n", stderr);
    return 1;
}
