/*
 * Checks how MsgBox turns its flags into a trace line, a box or the end of the process. Boxes go
 * to a replaceable presenter; the tests install one that records the call and returns a chosen
 * reply, and also call the console presenter directly. The presenter and the application name are
 * global, so a test that changes them sets them again before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/msgbox.h"
#include "temp_folder.h"

namespace {

// Holds copies of the strings, so they can be compared after the presenter has returned.
struct Shown {
    BoxKind kind;
    std::string caption, text;
    int count;
};
Shown gShown;
int gReply;

int RecordingPresenter(BoxKind kind, const char* caption, const char* text) {
    // The right side is built before the assignment, so the count carries on from the previous
    // box.
    gShown = {kind, caption, text, gShown.count + 1};
    return gReply;
}

std::string ReadAll(const char* name) {
    // Binary mode keeps the "\r\n" of the log as written. A file that does not exist reads as an
    // empty string.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using MsgBoxTest = TempFolderTest;

TEST_F(MsgBoxTest, TraceFlagAppendsOneLineAndShowsNothing) {
    gShown = {};
    MsgBoxPresenter old = SetMsgBoxPresenter(RecordingPresenter);
    EXPECT_EQ(MsgBox(mb::Trace, "file %s packed to %d%%", "a.txt", 40), answer::Ok);
    // Trace wins over the button flags: no question is asked and the answer is Ok. The second line
    // also shows that the log is appended to.
    EXPECT_EQ(MsgBox(mb::Trace | mb::YesNo, "second"), answer::Ok);
    SetMsgBoxPresenter(old);
    EXPECT_EQ(gShown.count, 0);
    EXPECT_EQ(ReadAll("trace.log"), "file a.txt packed to 40%\r\nsecond\r\n");
}

TEST_F(MsgBoxTest, LongTraceTextIsCutSoTheLineBreakStillFits) {
    std::string big(3000, 'x');
    MsgBox(mb::Trace, "%s", big.c_str());
    std::string log = ReadAll("trace.log");
    // 1021 characters plus the two of the line break make 1023 bytes.
    EXPECT_EQ(log, std::string(1021, 'x') + "\r\n");
}

// The flags are tested in the order OkCancel, Info, YesNo, AbortRetryIgnore, whatever else is set.
// With none of them the box is an Error.
TEST(MsgBox, FirstSetFlagChoosesTheBoxAndTheButtonIsReturned) {
    struct Case { uint32_t flags; BoxKind kind; };
    const Case cases[] = {
        {mb::OkCancel | mb::Info | mb::YesNo, BoxKind::OkCancel},
        {mb::Info | mb::YesNo, BoxKind::Info},
        {mb::YesNo | mb::AbortRetryIgnore, BoxKind::YesNo},
        {mb::AbortRetryIgnore, BoxKind::AbortRetryIgnore},
        {0, BoxKind::Error},
        {1, BoxKind::Error},
    };
    MsgBoxPresenter old = SetMsgBoxPresenter(RecordingPresenter);
    SetAppName("Caption Test");
    for (const Case& c : cases) {
        // Two different replies show that the presenter's answer is passed through, even for kinds
        // without Yes and No buttons.
        for (int reply : {answer::Yes, answer::No}) {
            gReply = reply;
            EXPECT_EQ(MsgBox(c.flags, "n=%d", 3), reply);
            EXPECT_EQ(gShown.kind, c.kind) << c.flags;
        }
    }
    EXPECT_EQ(gShown.caption, "Caption Test");
    EXPECT_EQ(gShown.text, "n=3");
    SetAppName("Parcelwright");
    SetMsgBoxPresenter(old);
}

// Without the variable, questions get the declining answer: No, Cancel or Abort. With "yes" they
// get Yes, Ok or Ignore. Info and Error boxes answer Ok either way.
TEST(MsgBox, ConsolePresenterAnswersByPolicy) {
    struct Case { const char* env; BoxKind kind; int answer; };
    const Case cases[] = {
        {nullptr, BoxKind::YesNo, answer::No},      {"yes", BoxKind::YesNo, answer::Yes},
        {"no", BoxKind::YesNo, answer::No},         {nullptr, BoxKind::OkCancel, answer::Cancel},
        {"yes", BoxKind::OkCancel, answer::Ok},     {nullptr, BoxKind::AbortRetryIgnore, answer::Abort},
        {"yes", BoxKind::AbortRetryIgnore, answer::Ignore},
        {nullptr, BoxKind::Info, answer::Ok},       {"no", BoxKind::Error, answer::Ok},
    };
    for (const Case& c : cases) {
        // The variable is set anew for every case because the presenter reads it at each call and
        // the last value would otherwise remain.
        if (c.env)
            setenv("PARCELWRIGHT_ANSWER", c.env, 1);
        else
            unsetenv("PARCELWRIGHT_ANSWER");
        EXPECT_EQ(ConsolePresenter(c.kind, "cap", "question"), c.answer) << (c.env ? c.env : "unset");
    }
    unsetenv("PARCELWRIGHT_ANSWER");
}

// Each call runs in a child process, and the last argument is matched against what it writes to
// stderr. The trace variant expects no particular text there, while the box and the fatal error
// must show theirs.
TEST_F(MsgBoxTest, ExitFlagAndFatalErrorEndWithExitCodeOne) {
    EXPECT_EXIT(MsgBox(mb::Trace | mb::Exit, "bye"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(MsgBox(mb::Info | mb::Exit, "bye"), testing::ExitedWithCode(1), "bye");
    EXPECT_EXIT(FatalError("HeapAlloc"), testing::ExitedWithCode(1),
                "system error in function HeapAlloc");
}

}  // namespace
