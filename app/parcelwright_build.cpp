// The builder behind the program's build command.
#include <cstdio>

bool BuildWithBuilder(const char* scriptPath) {
    std::fprintf(stderr, "parcelwright: the builder is not available in this build yet (%s)\n",
                 scriptPath);
    return false;
}
