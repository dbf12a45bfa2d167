// The build dialog: the worker's reports on the dialog's thread, the end with and without OK,
// the cancel question with the build paused, and the bar's two-coloured percentage.
#include <string>

#include "gui/button.h"
#include "gui/label.h"
#include "platform/display/paint.h"
#include "project/list_text.h"
#include "project/project_schema.h"
#include "shell/ui/diagram_bar.h"
#include "ui_fixture.h"

namespace {

class BuildDialogTest : public ShellUi {
protected:
    void SetUp() override {
        ShellUi::SetUp();
        MakeProject("Demo");
        SetResourceText(Resources(), kSettingProject, "Demo", true);
        OpenMain();
    }
    // A file large enough that the build reports progress while packing it.
    void AddBigFile() {
        std::string bytes(3 << 20, '\0');
        uint32_t x = 12345;
        for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
        drives.Write("c/data/big.bin", bytes);
        SetProjectText(item::Files, WriteList({{0, "\"C:\\data\\big.bin\",0,0,\"\",0,0,0"}}).c_str());
    }
    bool Build(bool batch) { return BuildProject(CurrentProject(), batch); }
};

// What the dialog showed when it saw the end, taken inside its loop.
struct Seen {
    bool finished = false;
    std::string button, status, files;
};
Seen gSeen;

TEST_F(BuildDialogTest, WithWaitOkTheDialogStaysUntilTheButtonAndWithoutItClosesByItself) {
    gSeen = {};
    HeadlessSetIdle([](void*) {
        BuildDialog* d = RunningBuildDialog();
        if (!d || !d->finished) return;
        gSeen = {true, d->button->text, LabelText(d->status), LabelText(d->values[2])};
        BuildDialogPress(d);   // after the end: closes with no question
    }, nullptr);
    EXPECT_TRUE(Build(false));
    EXPECT_TRUE(gSeen.finished);
    EXPECT_EQ(gSeen.button, UiText(13));
    EXPECT_EQ(gSeen.status, UiText(513));
    EXPECT_TRUE(Boxes().empty());

    HeadlessSetIdle([](void*) {}, nullptr);
    EXPECT_TRUE(Build(true));   // nobody presses: it must close by itself
    EXPECT_FALSE(RunningBuildDialog());
}

TEST_F(BuildDialogTest, CancelThenNoResumesAndTheSetupIsComplete) {
    AddBigFile();
    BuildDialogStartPaused();
    static int presses;
    presses = 0;
    HeadlessSetIdle([](void*) {
        BuildDialog* d = RunningBuildDialog();
        if (!d) return;
        if (!presses++) BuildDialogPress(d);   // asks; the queue answers No
        else if (d->finished) BuildDialogPress(d);
    }, nullptr);
    EXPECT_TRUE(Build(false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, UiText(512));
    EXPECT_TRUE(drives.Exists("c/setups/New Project/setup.exe"));
    EXPECT_GT(drives.Read("c/setups/New Project/setup.exe").size(), size_t(3 << 20));
}

TEST_F(BuildDialogTest, CancelThenYesRemovesTheSetupAndKeepsTheReport) {
    AddBigFile();
    BuildDialogStartPaused();
    Answers().push_back(answer::Yes);
    HeadlessSetIdle([](void*) {
        if (BuildDialog* d = RunningBuildDialog()) BuildDialogPress(d);
    }, nullptr);
    EXPECT_FALSE(Build(false));
    EXPECT_FALSE(drives.Exists("c/setups/New Project/setup.exe"));
    EXPECT_TRUE(drives.Exists("p/Projects/temp.log"));
    EXPECT_FALSE(RunningBuildDialog());
    EXPECT_TRUE(DisplayWindowEnabled(system));
}

// The percentage changes colour where the bar ends: the bar's colour left of the split, the
// background right of it.
TEST_F(BuildDialogTest, TheBarSplitsAtItsPercentage) {
    FrameRecord r{};
    r.width = 200, r.height = 20, r.style = fst::Popup, r.title = "";
    Frame* f = AsFrame(AppCreateWith(&kFrameClass, U(&r)));
    FrameShow(f);
    WindowRecord br{0, 0, 200, 20};
    auto* bar = CreateWindow<DiagramBar>(f, &kDiagramBarClass, br);
    struct Case {
        uint32_t maximum, position, percent;
    } cases[] = {{100, 0, 0}, {100, 37, 37}, {100, 100, 100}, {1000, 370, 37}, {0, 0, 100}, {3, 1, 33}};
    for (const Case& c : cases) {
        DiagramSet(bar, diagram::SetMaximum, c.maximum);
        DiagramSet(bar, diagram::SetPosition, c.position);
        DisplayPump();
        EXPECT_EQ(DiagramPercent(bar), c.percent) << c.maximum << " " << c.position;
        int32_t split = 200 * int32_t(c.percent) / 100;
        if (split > 0) {
            EXPECT_EQ(HeadlessPixel(f->system, split - 1, 1), 0x000099u) << c.percent;
        }
        if (split < 200) {
            EXPECT_EQ(HeadlessPixel(f->system, split, 1), 0xEEEEEEu) << c.percent;
        }
    }
    EXPECT_EQ(bar->painted, 33u);
}

}  // namespace
