#include "script/script_args.h"

#include <cstring>

#include "base/text.h"

namespace {

// Calls `visit(start, end)` for each argument until it answers true; returns the number visited.
// With leftOpen, whether a quoted stretch was still open at the end of the list.
template <class Visit> uint32_t ForEachArg(const ArgList& list, Visit visit, bool* leftOpen = nullptr) {
    const char* t = list.text;
    const uint32_t n = list.length;
    bool quoted = false;
    uint32_t start = 0, index = 0;
    for (uint32_t i = 0; i <= n; ++i) {
        if (i == n || (t[i] == ',' && !quoted)) {
            ++index;
            if (visit(start, i)) return index;
            start = i + 1;
        } else if (t[i] == '"') {
            if (!quoted && (i == 0 || t[i - 1] == ',')) {
                quoted = true;
            } else if (quoted && (i + 1 == n || t[i + 1] == ',')) {
                quoted = false;
            }
        }
    }
    if (leftOpen) *leftOpen = quoted;
    return index;
}

}  // namespace

ArgList MakeArgList(const char* text) {
    return {text ? text : "", text ? uint32_t(std::strlen(text)) : 0};
}

ArgText ArgList::Arg(uint32_t n) const {
    ArgText found{text + length, 0};
    uint32_t at = 0;
    ForEachArg(*this, [&](uint32_t start, uint32_t end) {
        if (at++ != n) return false;
        found = {text + start, end - start};
        return true;
    });
    return found;
}

uint32_t ArgList::Count() const {
    return ForEachArg(*this, [](uint32_t, uint32_t) { return false; });
}

bool ArgList::QuoteLeftOpen() const {
    bool open = false;
    ForEachArg(*this, [](uint32_t, uint32_t) { return false; }, &open);
    return open;
}

ArgText Unquoted(ArgText a) {
    if (a.length == 0 || a.text[0] != '"' || a.text[a.length - 1] != '"') return a;
    // A lone double quote is both ends of its own pair.
    if (a.length == 1) return {a.text + 1, 0};
    return {a.text + 1, a.length - 2};
}

bool ArgEquals(ArgText a, const char* text) {
    return std::strlen(text) == a.length && !std::memcmp(a.text, text, a.length);
}

// Every argument ends at a comma, a blank set aside or the terminator, none of them a digit, so
// the readers of zero-terminated text stop inside it.
int32_t ArgDecimal(ArgText a) { return DecToInt(a.text); }

uint32_t ArgHex(ArgText a) { return HexToInt(a.text); }
