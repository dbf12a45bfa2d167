// The engine's rules that need no Windows: where a destination may go, how the command line
// reads, and the uninstall log's lines. The same sources are cross-built into the engine.
#include <gtest/gtest.h>

#include "engine/core/install_log.h"
#include "engine/core/macros.h"
#include "engine/core/options.h"

namespace {

// The macros shared by the destination cases: two that name full folders and one, #sub#, that is
// only a part of a path.
MacroTable Places() {
    MacroTable t;
    MacroDefine(t, "#setuppath#", "C:\\Program Files\\App");
    MacroDefine(t, "#temppath#", "C:\\Temp\\pw1.tmp");
    MacroDefine(t, "#sub#", "data");
    return t;
}

TEST(EngineDestinations, StayInsideTheFolderTheirMacroNames) {
    const MacroTable t = Places();
    // What counts is where the path ends up, not whether it contains dots: "x\\..\\a.txt" goes
    // down and back and stays inside, while "..\\Other" leaves the folder. Forward slashes are
    // read as separators too, so they offer no other way out.
    const struct {
        const char* text;
        const char* path;   // nullptr: refused
    } cases[] = {
        {"#setuppath#\\readme.txt", "C:\\Program Files\\App\\readme.txt"},
        {"#setuppath#\\#sub#\\.\\a.txt", "C:\\Program Files\\App\\data\\a.txt"},
        {"#setuppath#\\x\\..\\a.txt", "C:\\Program Files\\App\\a.txt"},
        {"#setuppath#", "C:\\Program Files\\App"},
        {"C:\\Windows\\Fonts\\f.ttf", "C:\\Windows\\Fonts\\f.ttf"},   // the record names the place itself
        {"#setuppath#\\..\\Other\\a.txt", nullptr},
        {"#setuppath#/../../Windows/a.dll", nullptr},
        {"#setuppath#\\.. \\a.txt", nullptr},        // Windows drops the blank: it climbs
        {"#setuppath#\\...\\a.txt", nullptr},
        {"#setuppath#\\..", nullptr},
        {"#temppath#\\..\\..\\a.txt", nullptr},
        {"#unknown#\\a.txt", nullptr},               // not a full path
        {"relative\\a.txt", nullptr},
        {"C:\\..\\a.txt", nullptr},
    };
    for (const auto& c : cases) {
        std::string path, error;
        bool ok = ExpandDestination(t, c.text, path, error);
        EXPECT_EQ(ok, c.path != nullptr) << c.text << " -> " << path << " " << error;
        // The extra test of c.path keeps a null pointer out of the text comparison when a case
        // that should be refused is accepted; the mismatch has been reported above by then.
        if (ok && c.path) {
            EXPECT_EQ(path, c.path) << c.text;
        }
        if (!ok) {
            // A refusal has to come with a reason.
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(EngineMacros, ExpandOnceAndLeaveUnknownNames) {
    MacroTable t;
    MacroDefine(t, "#a#", "#b#");
    MacroDefine(t, "#b#", "x");
    // #a# turns into "#b#" and stays so, while the #b# from the text itself becomes "x". The
    // unknown #c# and the single # at the end pass through unchanged.
    EXPECT_EQ(MacroExpand(t, "#a#-#b#-#c#-#"), "#b#-x-#c#-#");   // a value is not expanded again
    // Defining a name again replaces its value. In "##a#" the first # starts no known name, so it
    // is kept and the macro is found right behind it.
    MacroDefine(t, "#a#", "y");
    EXPECT_EQ(MacroExpand(t, "##a#"), "#y");
}

TEST(EngineCommandLine, ReadsSilentFolderPasswordAndLog) {
    // An unquoted /D= takes the rest of the line, blanks included, so it has to come last; the
    // fourth row also loses the blank and backslash at its end. Quotes may stand around the whole
    // option or around its value, and /s works like /S.
    const struct {
        const char* line;
        bool silent;
        const char* target;
        const char* password;
        const char* log;
    } cases[] = {
        {"/S /D=C:\\Program Files\\Hello Notes", true, "C:\\Program Files\\Hello Notes", "", ""},
        {"/s \"/D=C:\\Program Files\\App\"", true, "C:\\Program Files\\App", "", ""},
        {"\"/PASSWORD=open sesame\" /LOG=C:\\l.txt /S", true, "", "open sesame", "C:\\l.txt"},
        {"/LOG=\"C:\\my logs\\l.txt\" /D=D:\\A \\B\\ ", false, "D:\\A \\B", "", "C:\\my logs\\l.txt"},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        EngineOptions o = ParseOptions(c.line);
        EXPECT_EQ(o.silent, c.silent) << c.line;
        EXPECT_EQ(o.target, c.target) << c.line;
        // In these rows hasTarget is set exactly when a folder was read.
        EXPECT_EQ(o.hasTarget, *c.target != 0) << c.line;
        EXPECT_EQ(o.password, c.password) << c.line;
        EXPECT_EQ(o.logFile, c.log) << c.line;
    }
    // Cuts off the program name, quoted or not, and keeps the blank in front of the arguments.
    EXPECT_EQ(ArgumentsOf("\"C:\\a b\\setup.exe\" /S"), " /S");
    EXPECT_EQ(ArgumentsOf("setup.exe /S"), " /S");
}

TEST(EngineUninstallLog, LinesReadBackAsWritten) {
    // The lines differ in their number of fields, and the second one ends in an empty field that
    // must not get lost between writing and reading.
    const std::vector<LogLine> lines = {
        {"name", "Hello Notes"},
        {"value", "HKLM", "Software\\X", ""},
        {"ini", "C:\\a.ini", "Section", "Key"},
    };
    EXPECT_EQ(ParseLog(FormatLog(lines)), lines);
    // The name written for a registry root has to lead back to the same code.
    EXPECT_EQ(RootCode(RootName(0)), 0);
    EXPECT_EQ(RootCode(RootName(3)), 3);
}

}  // namespace
