/*
 * Formats a message once and sends it either to the trace log or to the installed presenter, whose
 * return value is the pressed button. Caption, support address and presenter are state of the
 * whole process, held here without a lock. FatalError reports through MsgBox with no flags, so a
 * failing trace log ends in a box and not in another attempt to log.
 */
#include "base/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string gAppName = "Parcelwright";
std::string gSupport = "support@parcelwright.example";
MsgBoxPresenter gPresenter = ConsolePresenter;

constexpr size_t kTextSize = 1024;

// Appends one line to "trace.log" in the current folder.
void TraceLine(const char* text) {
    std::FILE* f = std::fopen("trace.log", "ab");
    if (!f) FatalError("CreateFile");
    bool ok = std::fputs(text, f) >= 0 && std::fputs("\r\n", f) >= 0;
    // The file is closed even when a write failed, and a write held back by buffering may show its
    // error only here.
    if (std::fclose(f) != 0 || !ok) FatalError("WriteFile");
}

}  // namespace

// The order of the tests settles sets with several kinds: 2 | 8 = 10 gives Info, not YesNo.
BoxKind BoxKindOf(uint32_t flags) {
    if (flags & mb::OkCancel) return BoxKind::OkCancel;
    if (flags & mb::Info) return BoxKind::Info;
    if (flags & mb::YesNo) return BoxKind::YesNo;
    if (flags & mb::AbortRetryIgnore) return BoxKind::AbortRetryIgnore;
    return BoxKind::Error;
}

// Without a display nobody can answer: PARCELWRIGHT_ANSWER=yes takes the going-on button,
// anything else the safe one, so a question never blocks an unattended build.
int ConsolePresenter(BoxKind kind, const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    const char* env = std::getenv("PARCELWRIGHT_ANSWER");
    bool yes = env && std::strcmp(env, "yes") == 0;
    switch (kind) {
    case BoxKind::OkCancel:         return yes ? answer::Ok : answer::Cancel;
    case BoxKind::YesNo:            return yes ? answer::Yes : answer::No;
    case BoxKind::AbortRetryIgnore: return yes ? answer::Ignore : answer::Abort;
    case BoxKind::Info:
    case BoxKind::Error:            return answer::Ok;
    }
    return answer::Ok;
}

MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter) {
    MsgBoxPresenter old = gPresenter;
    // Null brings the console presenter back, so MsgBox can call gPresenter unchecked.
    gPresenter = presenter ? presenter : ConsolePresenter;
    return old;
}

void SetAppName(const char* name) { gAppName = name ? name : ""; }
// The pointer holds only until the next SetAppName.
const char* AppName() { return gAppName.c_str(); }
void SetSupportAddress(const char* address) { gSupport = address ? address : ""; }
const char* SupportAddress() { return gSupport.c_str(); }

int MsgBox(uint32_t flags, const char* format, ...) {
    char text[kTextSize];
    va_list ap;
    va_start(ap, format);
    // The log form adds "\r\n" behind the text; both must fit the same buffer.
    size_t room = (flags & mb::Trace) ? kTextSize - 2 : kTextSize;
    // Longer text is cut and still terminated: at 1023 characters for a box, 1021 for the log.
    std::vsnprintf(text, room, format, ap);
    va_end(ap);

    int result = answer::Ok;
    if (flags & mb::Trace)
        TraceLine(text);
    else
        result = gPresenter(BoxKindOf(flags), gAppName.c_str(), text);
    // Exit acts after logging too, and whichever button was pressed.
    if (flags & mb::Exit) std::exit(1);
    return result;
}

void FatalError(const char* function) {
    MsgBox(0,
           "This is a system error in function %s. \n"
           "Please write to %s and tell us what you were doing.\n"
           "This program will be closed. We are sorry.",
           function, gSupport.c_str());
    std::exit(1);
}
