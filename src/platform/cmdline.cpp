// Windows command-line splitting and quoting: pure text rules, the same on every platform.
#include "platform/process.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The result has at least one element: null or empty text yields a single empty program name.
std::vector<std::string> PlatformSplitCommandLine(const char* text) {
    std::vector<std::string> args;
    std::string line = text ? text : "";
    size_t i = 0, n = line.size();
    // The program name knows no escapes: quotes only group.
    std::string program;
    // An unclosed quote takes the rest of the line. Text directly behind the closing quote still
    // joins the name, so "a b"c gives a bc.
    if (i < n && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string::npos) close = n;
        program = line.substr(i + 1, close - i - 1);
        i = close < n ? close + 1 : n;
    }
    while (i < n && !Blank(line[i])) program += line[i++];
    args.push_back(program);
    for (;;) {
        while (i < n && Blank(line[i])) ++i;
        // Trailing blanks end the loop here instead of adding an empty argument.
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !Blank(line[i]))) {
            if (line[i] == '\\') {
                size_t run = 0;
                while (i < n && line[i] == '\\') ++run, ++i;
                // Backslashes are special only in front of a quote, where each pair gives one.
                // Three and a quote give one backslash and a literal quote; two give one
                // backslash, and the quote is left for the next round to open or close a group.
                if (i < n && line[i] == '"') {
                    arg.append(run / 2, '\\');
                    if (run % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(run, '\\');
                }
            } else if (line[i] == '"') {
                // Inside quotes a doubled quote is a literal one and the group stays open: "a""b"
                // gives a"b.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        // Pushed even when empty, so a bare "" survives as an argument.
        args.push_back(arg);
    }
    return args;
}

// Inverse of the argument rules in PlatformSplitCommandLine, but not of its program-name rule,
// which never halves backslashes.
std::string PlatformQuoteArgument(const std::string& arg) {
    // Backslashes alone need no quoting, as the splitter keeps them when no quote follows. An
    // empty argument must be quoted or it would vanish.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t run = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++run;
            continue;
        }
        // Backslashes before a quote double, and the quote gets one more.
        out.append(c == '"' ? run * 2 + 1 : run, '\\');
        run = 0;
        out += c;
    }
    // Without doubling, a trailing backslash would turn the closing quote into a literal one.
    out.append(run * 2, '\\');   // before the closing quote
    out += '"';
    return out;
}
