// Compiled into every program that draws (an interface source of the display library), so
// that the leak checker of a sanitizer build passes over what the font and drawing libraries
// keep for the life of the process: those caches are not leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

// The programs' own output is what their callers read: no list of the suppressions used.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
