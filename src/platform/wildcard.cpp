// Windows wildcard matching. The file system's own rules, not a shell's: "?" may match nothing
// where the name has a dot or its end, a "." may match the end of a name when only "*"s follow
// it (so "*.*" and "x.*" match names without a dot, "*." matches only those), and case does not
// count.
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

bool Match(const unsigned char* p, const unsigned char* n) {
    for (;;) {
        switch (*p) {
        case 0:
            return *n == 0;
        case '*':
            while (*p == '*') ++p;
            if (!*p) return true;
            {
                // A star before a dot stops at the name's last dot.
                const char* name = reinterpret_cast<const char*>(n);
                const char* lastDot = *p == '.' ? std::strrchr(name, '.') : nullptr;
                const unsigned char* limit =
                    reinterpret_cast<const unsigned char*>(lastDot ? lastDot : name + std::strlen(name));
                for (const unsigned char* k = n; k <= limit; ++k)
                    if (Match(p, k)) return true;
                return false;
            }
        case '?':
            if (*n == 0 || *n == '.') {
                ++p;   // matches nothing here
                continue;
            }
            return Match(p + 1, n + 1);
        case '.':
            if (*n == '.') {
                if (Match(p + 1, n + 1)) return true;
            }
            if (*n == 0) {
                const unsigned char* rest = p + 1;
                while (*rest == '*') ++rest;
                return *rest == 0;
            }
            return false;
        default:
            if (Cp1252Lower(*p) != Cp1252Lower(*n)) return false;
            ++p;
            ++n;
        }
    }
}

}  // namespace

bool PlatformWildcardMatch(const char* pattern, const char* name) {
    return Match(reinterpret_cast<const unsigned char*>(pattern),
                 reinterpret_cast<const unsigned char*>(name));
}
