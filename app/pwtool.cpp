// pwtool: the stage tools for authors and CI.
#include <cstdio>
#include <cstring>

#include "pwtool_pack.h"

// These four entry points have no header included here, so their declarations are repeated by hand
// and must change together with the definitions. Each returns the exit code of the process.
int ItemsCommand(int argc, char** argv);
int PwtoolCompile(int argc, char** argv);   // pwtool_compile.cpp
int PwtoolGenerate(int argc, char** argv);  // pwtool_generate.cpp
int PwtoolBuild(int argc, char** argv);
#include "pwtool_inspect.h"

// Takes the stream as a parameter because the text goes to standard output when it was asked for
// and to standard error when the command is missing.
static void Usage(std::FILE* out) {
    std::fputs("usage: pwtool COMMAND [ARGS]\n"
               "Stage tools of Parcelwright. Commands:\n"
               "  items FILE       list the items of an item-store file\n"
               "  pack [-l LEVEL] OUT IN...   pack each IN as one stream of one compressor\n"
               "  unpack IN OUT    unpack the streams of IN into OUT\n"
               "  compile SCRIPT [-o OUT]     installer script into a compiled script\n"
               "  generate PROJECT [-o SCRIPT]  installer script of a project file\n"
               "  build SCRIPT     build the setup of a script or compiled script\n"
               "  inspect SETUP [--password P] [--json]   list what a built setup holds\n"
               "  extract SETUP -o DIR [--password P]     write a setup's files below DIR\n"
               "Run 'pwtool COMMAND --help' for the arguments of a command; 'pwtool --version'\n"
               "prints the version.\n",
               out);
}

int main(int argc, char** argv) {
    // This test has to come first: without arguments argv[1] is a null pointer, which strcmp must
    // not be given.
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        Usage(stdout);
        return 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("pwtool (Parcelwright) %s\n", PW_VERSION);
        return 0;
    }
    // Each command gets the arguments shifted by one, so its own name becomes argv[0]. For "pwtool
    // items a.pwj" main has argc 3, and ItemsCommand sees argc 2 with the file in argv[1]; its
    // count checks rely on that.
    if (!std::strcmp(argv[1], "items")) return ItemsCommand(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "pack")) return PwtoolPack(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "unpack")) return PwtoolUnpack(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "compile")) return PwtoolCompile(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "generate")) return PwtoolGenerate(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "build")) return PwtoolBuild(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "inspect")) return PwtoolInspect(argc - 1, argv + 1);
    if (!std::strcmp(argv[1], "extract")) return PwtoolExtract(argc - 1, argv + 1);
    // Exit code 2 stands for wrong usage here as in the commands, which use 1 for work that
    // failed.
    std::fprintf(stderr, "pwtool: unknown command '%s'\n", argv[1]);
    return 2;
}
