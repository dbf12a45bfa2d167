/*
 * Drives the application object through start, ticks and stop, and checks its timers, argument
 * list and clean-up. The fixture starts a run and creates one Probe in it; StartTimer aims
 * messages at that probe, whose handler counts them and notes gTick. Time moves by hand through
 * Ticks, except in the test where AppRun does the ticking. Objects of a run end with AppStop, so a
 * test that restarts the application must create its probe again.
 */
#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_drives.h"
#include "core/app.h"
#include "core/file_path.h"
#include "core/str.h"
#include "kernel/root.h"

namespace {

std::string TextOf(const Str* s) { return std::string(reinterpret_cast<const char*>(s->data), s->length); }

// A target that counts the timer messages it gets and notes at which tick they came.
int gLive = 0;
struct Probe : Object {
    uint32_t count[4];
    uint32_t lastTick[4];
};
uint32_t gTick = 0;
constexpr uint16_t kFirstMessage = 10001;

// The range check keeps the index into count and lastTick within 0..3. Init and Release keep gLive
// equal to the number of live probes.
uint8_t ProbeHandler(Object* self) {
    auto* p = static_cast<Probe*>(self);
    Message& m = Msg(self);
    if (m.number == msg::Init) return ++gLive, kHandled;
    if (m.number == msg::Release) return --gLive, kNotHandled;
    if (m.number < kFirstMessage || m.number >= kFirstMessage + 4) return kNotHandled;
    ++p->count[m.number - kFirstMessage];
    p->lastTick[m.number - kFirstMessage] = gTick;
    return kHandled;
}
const ClassDesc kProbeClass{sizeof(Probe), 10000, &kRootClass, ProbeHandler, kInitNoBase};

// gTick goes up before AppTick, so a message sent during the first tick is noted as tick 1.
void Ticks(unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        ++gTick;
        AppTick();
    }
}

// The list is a ring: the walk ends when it is back at the first node, and a null head counts as
// 0.
unsigned TimerEntries() {
    unsigned n = 0;
    if (Node* first = App()->timers) {
        Node* k = first;
        do ++n, k = k->next;
        while (k != first);
    }
    return n;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTick = 0;
        AppStartWith("test", "test");
        probe = static_cast<Probe*>(AppCreate(&kProbeClass));
    }
    void TearDown() override { AppStop(); }
    TempDrives drives;
    Probe* probe = nullptr;
};

TEST_F(AppTest, TimersWithPeriodsOneAndTen) {
    StartTimer(probe, kFirstMessage, 1);
    StartTimer(probe, kFirstMessage + 1, 10);
    Ticks(1);
    EXPECT_EQ(probe->count[0], 1u);
    EXPECT_EQ(probe->count[1], 1u);   // the first message goes out at the next tick
    Ticks(20);
    EXPECT_EQ(probe->count[0], 21u);
    EXPECT_EQ(probe->count[1], 3u);   // ticks 1, 11 and 21
    EXPECT_EQ(probe->lastTick[1], 21u);
}

TEST_F(AppTest, StopAndRestartBeforeATick) {
    StartTimer(probe, kFirstMessage, 1);
    Ticks(1);
    // Stopping only cancels the entry, which stays in the list until the next tick; hence two
    // entries after the restart.
    StopTimer(probe, kFirstMessage);
    StartTimer(probe, kFirstMessage, 1);
    StopTimer(probe, kFirstMessage + 2);   // no such entry: nothing changes
    EXPECT_EQ(TimerEntries(), 2u);
    Ticks(1);
    EXPECT_EQ(probe->count[0], 2u);       // the new entry ran, the cancelled one did not
    EXPECT_EQ(TimerEntries(), 1u);        // and was removed at the tick
    StopTimer(probe, kFirstMessage);
    Ticks(3);
    EXPECT_EQ(probe->count[0], 2u);
    EXPECT_EQ(TimerEntries(), 0u);
}

TEST_F(AppTest, ArgumentsFollowTheQuoteRule) {
    AppStop();
    // Quotes stay in the argument and protect the space inside it. The three spaces at the end add
    // no argument, so the count is 4.
    AppStartWith("test", "\"C:\\Program Files\\pw\\parcelwright\" C:\\Projects\\a.pwj  x   ");
    ASSERT_EQ(App()->argCount, 4u);
    EXPECT_EQ(TextOf(AppGetArg(0)), "\"C:\\Program Files\\pw\\parcelwright\"");
    EXPECT_EQ(TextOf(AppGetArg(1)), "C:\\Projects\\a.pwj");
    EXPECT_EQ(TextOf(AppGetArg(2)), "");   // two spaces in a row
    EXPECT_EQ(TextOf(AppGetArg(3)), "x");
    EXPECT_EQ(AppGetArg(4), nullptr);
    EXPECT_EQ(App()->bitMasks[0], 0x80000000u);
    EXPECT_EQ(App()->bitMasks[31], 1u);
    EXPECT_EQ(TextOf(App()->modulePath).substr(1, 2), ":\\");
    probe = static_cast<Probe*>(AppCreate(&kProbeClass));
}

TEST_F(AppTest, SecondStartAfterStopLeavesNothingBehind) {
    StartTimer(probe, kFirstMessage, 1);
    // A child of the probe. Neither is destroyed here, so gLive falling from 2 to 0 shows that
    // AppStop takes the whole tree.
    ObjCreate(probe, &kProbeClass, 0);
    EXPECT_EQ(gLive, 2);
    AppStop();
    EXPECT_EQ(gLive, 0);
    EXPECT_EQ(AppObject(), nullptr);
    AppTick();   // no run: nothing to do

    AppStartWith("again", "again one");
    EXPECT_EQ(App()->argCount, 2u);
    EXPECT_EQ(TimerEntries(), 0u);
    probe = static_cast<Probe*>(AppCreate(&kProbeClass));
    StartTimer(probe, kFirstMessage, 1);
    Ticks(2);
    EXPECT_EQ(probe->count[0], 2u);
}

// Counts the message itself and returns kHandled; if ProbeHandler counted it too, the total would
// pass 3.
uint8_t QuitAfterThree(Object* self) {
    Message& m = Msg(self);
    if (m.number != kFirstMessage + 3) return kNotHandled;
    if (++static_cast<Probe*>(self)->count[3] == 3) AppQuit();
    return kHandled;
}

TEST_F(AppTest, RunTicksUntilQuit) {
    AddHandler(probe, QuitAfterThree, 0);
    StartTimer(probe, kFirstMessage + 3, 1);
    EXPECT_EQ(AppRun(), 0u);
    EXPECT_EQ(probe->count[3], 3u);
}

TEST_F(AppTest, ReportsGoNowhereByDefault) {
    AppReport(kReportMakeDirFailed, kReportKindFolder, "C:\\x");
    EXPECT_EQ(AppSend3(app::Report, 1, 2, 0), 0u);
}

}  // namespace
