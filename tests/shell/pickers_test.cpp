// The dialogs and pickers on the headless display: the test acts as the user from inside each
// modal loop (the display's idle hook), with keys as a user presses them.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../gui/gui_fixture.h"
#include "../platform/temp_drives.h"
#include "base/msgbox.h"
#include "core/item_store.h"
#include "gui/edit.h"
#include "gui/list.h"
#include "platform/display/display.h"
#include "shell/shell.h"
#include "shell/ui/colour_picker.h"
#include "shell/ui/file_choice.h"
#include "shell/ui/file_picker.h"
#include "shell/ui/font_picker.h"
#include "shell/ui/owner_stack.h"
#include "shell/ui/text_edit_dialog.h"

namespace {

// What the user does once the dialog is up; run on the first idle round in which a dialog
// other than the test's own frame is active.
std::function<void(Frame*)> gUser;
Frame* gTestFrame = nullptr;
std::vector<std::string> gAsked;   // the questions and messages shown
int gAnswer = answer::Yes;

// A dialog the user's actions left open is closed after a while, so the test fails at once
// instead of waiting for the watchdog.
Frame* gActedOn = nullptr;
int gRoundsAfter = 0;
bool gLeftOpen = false;

void Idle(void*) {
    DisplayWindow* active = DisplayActiveWindow();
    if (!active) return;
    auto* dialog = static_cast<Frame*>(DisplayWindowUser(active));
    if (dialog == gTestFrame) return;
    if (!gUser) {
        if (dialog == gActedOn && ++gRoundsAfter == 20) {
            gLeftOpen = true;
            HeadlessClose(active);
        }
        return;
    }
    auto act = std::move(gUser);
    gUser = nullptr;
    gActedOn = dialog;
    gRoundsAfter = 0;
    act(dialog);
}

Frame* gBoxOwner = nullptr;   // the top of the owner stack when the last box was shown

int RecordingPresenter(BoxKind, const char*, const char* text) {
    gAsked.push_back(text);
    gBoxOwner = OwnerTop();
    return gAnswer;
}

class PickerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        gTestFrame = frame;
        gAsked.clear();
        gAnswer = answer::Yes;
        SetMsgBoxPresenter(RecordingPresenter);
        HeadlessSetIdle(Idle, nullptr);
        // The shell's settings, so that the last folder is kept (setting 1003).
        drives.Write("c/prog/parcelwright", "");
        ItemStore* main = StoreCreate(AppObject());
        StoreSave(main, "C:\\prog\\parcelwright.tvx");
        ObjDestroy(main);
        ShellStart("C:\\prog\\parcelwright");
        for (const char* f : {"c/pics/a.bmp", "c/pics/b.bmp", "c/pics/c.bmp", "c/pics/notes.txt", "c/docs/report.txt"})
            drives.Write(f, "x");
    }
    void TearDown() override {
        EXPECT_FALSE(gLeftOpen) << "a dialog stayed open after the user's last key";
        gLeftOpen = false;
        gActedOn = nullptr;
        HeadlessSetIdle(nullptr, nullptr);
        gUser = nullptr;
        ShellStop();
        SetMsgBoxPresenter(nullptr);
        GuiTest::TearDown();
    }
    // The user's keys in the dialog.
    static void Keys(Frame* d, std::initializer_list<uint32_t> keys, uint32_t modifiers = 0) {
        for (uint32_t k : keys) {
            HeadlessKey(d->system, k, true, modifiers);
            HeadlessKey(d->system, k, false, modifiers);
        }
    }
    static void Typed(Frame* d, const char* text) { HeadlessType(d->system, text); }
    // Runs a file picker with the user's actions; the buffer starts with a mark that shows
    // whether anything was written.
    bool File(PickerMode mode, uint32_t filter, bool several, std::function<void(Frame*)> user) {
        std::memset(buffer, 0, sizeof buffer);
        std::strcpy(buffer, "untouched");
        gUser = std::move(user);
        PickerRequest r;
        r.mode = mode;
        r.filter = filter;
        r.several = several;
        return RunFilePicker(frame, r, buffer, sizeof buffer);
    }
    TempDrives drives;
    char buffer[kPickerBuffer];
};

TEST_F(PickerTest, TypedNameAndEnterChooseAFileAndTheNextPickerStartsInItsFolder) {
    // From the start folder (C:\): "p" finds the folder pics, Enter opens it, "b" finds b.bmp.
    ASSERT_TRUE(File(PickerMode::Open, 1, false, [](Frame* d) {
        Typed(d, "p");
        Keys(d, {vk::Return});
        Typed(d, "b");
        Keys(d, {vk::Return});
    }));
    EXPECT_STREQ(buffer, "C:\\pics\\b.bmp");
    EXPECT_STREQ(ResourceText(Resources(), kSettingLastFolder), "C:\\pics");
    // The next picker shows C:\pics at once: Enter takes its first bitmap.
    ASSERT_TRUE(File(PickerMode::Open, 1, false, [](Frame* d) { Keys(d, {vk::Return}); }));
    EXPECT_STREQ(buffer, "C:\\pics\\a.bmp");
    EXPECT_TRUE(gAsked.empty());
}

// A double click on a folder opens it; on a file, chooses it.
TEST_F(PickerTest, DoubleClicksOpenFoldersAndChooseFiles) {
    ASSERT_TRUE(File(PickerMode::Open, 3, false, [](Frame* d) {
        auto* files = static_cast<ListView*>(FocusedWindow(d));   // the list has the focus on opening
        auto twice = [&](int32_t row) {
            int32_t x = files->absLeft + 40, y = files->absTop + 1 + files->headerHeight + row * files->rowHeight + 4;
            HeadlessPointer(d->system, DisplayEventKind::PointerMove, x, y);
            HeadlessPointer(d->system, DisplayEventKind::LeftDown, x, y);
            HeadlessPointer(d->system, DisplayEventKind::LeftUp, x, y);
            HeadlessPointer(d->system, DisplayEventKind::LeftDouble, x, y);
            HeadlessPointer(d->system, DisplayEventKind::LeftUp, x, y);
        };
        twice(1);   // C:\ holds docs, pics, prog: pics
        twice(3);   // a.bmp, b.bmp, c.bmp, notes.txt
    }));
    EXPECT_STREQ(buffer, "C:\\pics\\notes.txt");
}

TEST_F(PickerTest, SeveralFilesComeBackInTheBufferFormat) {
    SetResourceText(Resources(), kSettingLastFolder, "C:\\pics", false);
    ASSERT_TRUE(File(PickerMode::Open, 1, true, [](Frame* d) {
        Keys(d, {vk::Home});
        Keys(d, {vk::Down, vk::Down}, kKeyShift);
        Keys(d, {vk::Return});
    }));
    EXPECT_EQ(std::string(buffer, 27), std::string("C:\\pics\0a.bmp\0b.bmp\0c.bmp\0\0", 27));
}

TEST_F(PickerTest, BackspaceGoesUpAndTheFilterShowsOnlyItsFiles) {
    SetResourceText(Resources(), kSettingLastFolder, "C:\\pics", false);
    ASSERT_TRUE(File(PickerMode::Open, 5, false, [](Frame* d) {
        Keys(d, {vk::Back});        // up to C:\, where pics stays the current row
        Keys(d, {vk::Down});        // docs? no: pics is after docs, so Down leaves the folders
        Keys(d, {vk::Up});          // back on pics
        Keys(d, {vk::Return});      // into pics: only notes.txt shows (text files)
        Keys(d, {vk::Return});
    }));
    EXPECT_STREQ(buffer, "C:\\pics\\notes.txt");
}

// The folder field takes a typed path: a folder is shown, a file's path is the choice.
TEST_F(PickerTest, PathTypedIntoTheFolderFieldGoesThere) {
    auto toFolderField = [](Frame* d) { Keys(d, {'L'}, kKeyCtrl); };   // its path chosen: typing replaces it
    ASSERT_TRUE(File(PickerMode::Open, 5, false, [toFolderField](Frame* d) {
        toFolderField(d);
        Typed(d, "c:/DOCS/");
        Keys(d, {vk::Return});
        Keys(d, {vk::Tab, vk::Tab});              // back over Up to the list
        Keys(d, {vk::Return});                    // its first row: report.txt
    }));
    EXPECT_STREQ(buffer, "C:\\docs\\report.txt");
    ASSERT_TRUE(File(PickerMode::Open, 3, false, [toFolderField](Frame* d) {
        toFolderField(d);
        Typed(d, "C:\\pics\\..\\pics\\c.bmp");
        Keys(d, {vk::Return});
    }));
    EXPECT_STREQ(buffer, "C:\\pics\\c.bmp");
    EXPECT_FALSE(File(PickerMode::Open, 3, false, [toFolderField](Frame* d) {
        toFolderField(d);
        Typed(d, "C:\\nowhere");
        Keys(d, {vk::Return});
        Keys(d, {vk::Escape});
    }));
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_NE(gAsked[0].find("C:\\nowhere"), std::string::npos);
}

// A pattern typed as the name lists only what it matches.
TEST_F(PickerTest, TypedPatternBecomesTheFilter) {
    SetResourceText(Resources(), kSettingLastFolder, "C:\\pics", false);
    ASSERT_TRUE(File(PickerMode::Open, 3, false, [](Frame* d) {
        Keys(d, {vk::Tab});
        Typed(d, "*.bmp");
        Keys(d, {vk::Return});
        Keys(d, {vk::Tab}, kKeyShift);            // back to the list
        Keys(d, {vk::End, vk::Return});           // its last row: c.bmp, not notes.txt
    }));
    EXPECT_STREQ(buffer, "C:\\pics\\c.bmp");
}

TEST_F(PickerTest, CtrlHShowsTheNamesThatStartWithADot) {
    drives.Write("c/pics/.secret.bmp", "x");
    SetResourceText(Resources(), kSettingLastFolder, "C:\\pics", false);
    ASSERT_TRUE(File(PickerMode::Open, 1, false, [](Frame* d) { Keys(d, {vk::Home, vk::Return}); }));
    EXPECT_STREQ(buffer, "C:\\pics\\a.bmp");
    ASSERT_TRUE(File(PickerMode::Open, 1, false, [](Frame* d) {
        Keys(d, {'H'}, kKeyCtrl);
        Keys(d, {vk::Home, vk::Return});
    }));
    EXPECT_STREQ(buffer, "C:\\pics\\.secret.bmp");
}

TEST_F(PickerTest, MissingFileIsCreatedOnlyAfterAskingAndSaveAsksBeforeReplacing) {
    SetResourceText(Resources(), kSettingLastFolder, "C:\\docs", false);
    auto typeName = [](const char* name) {
        return [name](Frame* d) {
            Keys(d, {vk::Tab});     // from the list to the name field
            Typed(d, name);
            Keys(d, {vk::Return});
            Keys(d, {vk::Escape});  // still open after a No: Escape ends it
        };
    };
    gAnswer = answer::No;
    EXPECT_FALSE(File(PickerMode::Open, 5, false, typeName("new.txt")));
    EXPECT_STREQ(buffer, "untouched");
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_NE(gAsked[0].find("C:\\docs\\new.txt"), std::string::npos);
    gAnswer = answer::Yes;
    EXPECT_TRUE(File(PickerMode::Open, 5, false, typeName("new")));   // the default extension is added
    EXPECT_STREQ(buffer, "C:\\docs\\new.txt");
    // Saving over report.txt asks first; No keeps the picker open.
    gAsked.clear();
    gAnswer = answer::No;
    EXPECT_FALSE(File(PickerMode::Save, 5, false, [](Frame* d) {
        Typed(d, "report");
        Keys(d, {vk::Return});
        Keys(d, {vk::Escape});
    }));
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_NE(gAsked[0].find("replace"), std::string::npos);
}

TEST_F(PickerTest, ChoiceLongerThan260CharactersIsRefusedWithAMessage) {
    std::string longName(240, 'n');
    drives.Write("c/" + longName + "/a-rather-long-file-name.txt", "x");
    SetResourceText(Resources(), kSettingLastFolder, ("C:\\" + longName).c_str(), false);
    EXPECT_FALSE(File(PickerMode::Open, 3, false, [](Frame* d) {
        Keys(d, {vk::Return});      // the file: 3 + 240 + 1 + 23 = 267 characters
        Keys(d, {vk::Escape});
    }));
    EXPECT_STREQ(buffer, "untouched");
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_NE(gAsked[0].find("259"), std::string::npos);
}

TEST_F(PickerTest, FolderPickerListsFoldersAndMakesANewOne) {
    std::memset(buffer, 0, sizeof buffer);
    std::strcpy(buffer, "C:\\docs");
    gUser = [](Frame* d) {
        Typed(d, "Builds");                       // the name field has the focus
        Keys(d, {vk::Tab, vk::Tab}, kKeyShift);   // back over the list to New folder
        Keys(d, {vk::Space});
        Keys(d, {vk::Return});
    };
    PickerRequest r;
    r.mode = PickerMode::Folder;
    r.startFolder = buffer;
    ASSERT_TRUE(RunFilePicker(frame, r, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "C:\\docs\\Builds");
    EXPECT_TRUE(drives.Exists("c/docs/Builds"));
    EXPECT_STREQ(ResourceText(Resources(), kSettingLastFolder), nullptr);   // only files set it
}

// The shell's operations take the window on top of the owner stack as the picker's owner,
// which takes no input while the picker shows.
TEST_F(PickerTest, PickersAreOwnedByTheTopOfTheOwnerStack) {
    OwnerPush(frame);
    static Frame* ownerSeen;
    static bool ownerEnabled;
    ownerSeen = nullptr;
    gUser = [](Frame* d) {
        ownerSeen = d->owner;
        ownerEnabled = DisplayWindowEnabled(gTestFrame->system);
        Keys(d, {vk::Escape});
    };
    char chosen[kPickerBuffer] = "C:\\pics";
    EXPECT_FALSE(PickFolder(chosen, 0));
    EXPECT_EQ(ownerSeen, frame);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(DisplayWindowEnabled(System()));
    // The picker's own questions are owned by the picker, which is on the stack while it shows.
    static Frame* picker;
    gUser = [](Frame* d) {
        picker = d;
        Typed(d, "nowhere");
        Keys(d, {vk::Return, vk::Escape});
    };
    EXPECT_FALSE(PickFolder(chosen, 0));
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_EQ(gBoxOwner, picker);
    EXPECT_EQ(OwnerTop(), frame);
    OwnerPop(frame);
}

TEST_F(PickerTest, CancelChangesNothingInEveryPicker) {
    auto escape = [](Frame* d) { Keys(d, {vk::Escape}); };
    EXPECT_FALSE(File(PickerMode::Open, 1, true, escape));
    EXPECT_FALSE(File(PickerMode::Save, 0, false, escape));
    EXPECT_STREQ(buffer, "untouched");
    gUser = escape;
    PickerRequest folder;
    folder.mode = PickerMode::Folder;
    EXPECT_FALSE(RunFilePicker(frame, folder, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "untouched");
    std::string red = "1", green = "2", blue = "3";
    gUser = [](Frame* d) {
        Typed(d, "99");
        Keys(d, {vk::Escape});
    };
    EXPECT_FALSE(PickColourFields(frame, red, green, blue));
    EXPECT_EQ(red + green + blue, "123");
    FontChoice font{"DejaVu Sans", true, false, 12};
    gUser = [](Frame* d) {
        Keys(d, {vk::Down});
        HeadlessClose(d->system);             // the close box cancels as well
    };
    EXPECT_FALSE(PickFont(frame, font, true));
    EXPECT_EQ(font.face, "DejaVu Sans");
    std::string text = "a|#b";
    gUser = [](Frame* d) {
        Typed(d, "more");
        Keys(d, {vk::Escape});
    };
    EXPECT_FALSE(EditFieldText(frame, text));
    EXPECT_EQ(text, "a|#b");
    EXPECT_EQ(gAsked.size(), 0u);
}

TEST_F(PickerTest, ColourFieldAbove255OpensAt255AndTypedNumbersAreBounded) {
    std::string red = "300", green = "10", blue = "-5";
    static std::string seen;
    gUser = [](Frame* d) {
        seen = EditText(static_cast<Edit*>(FocusedWindow(d)));   // the red field has the focus
        Keys(d, {vk::Tab});                                      // to green
        Keys(d, {'A'}, kKeyCtrl);
        Typed(d, "999");                                         // shows 255 at once
        Keys(d, {vk::Return});
    };
    ASSERT_TRUE(PickColourFields(frame, red, green, blue));
    EXPECT_EQ(seen, "255");
    EXPECT_EQ(red, "255");
    EXPECT_EQ(green, "255");
    EXPECT_EQ(blue, "0");
}

TEST_F(PickerTest, ArrowsWalkThePaletteTheFieldAndTheStrip) {
    struct Case {
        std::string start;          // red, green, blue
        int back;                   // Shift+Tab from the red field: 3 the palette, 2 the field, 1 the strip
        std::vector<uint32_t> keys;
        uint32_t modifiers;
        std::string chosen;
    } cases[] = {
        {"47,111,235", 3, {vk::Right, vk::Right, vk::Down}, 0, "255,255,0"},   // from the first basic colour
        {"255,0,0", 2, {vk::Right, vk::Right, vk::Right, vk::Right, vk::Right, vk::Right}, kKeyShift, "255,255,0"},
        {"255,0,0", 1, {vk::Down, vk::Down}, kKeyShift, "235,0,0"},
    };
    for (const Case& c : cases) {
        std::string r = c.start.substr(0, c.start.find(',')), rest = c.start.substr(c.start.find(',') + 1);
        std::string g = rest.substr(0, rest.find(',')), b = rest.substr(rest.find(',') + 1);
        static const Case* now;
        now = &c;
        gUser = [](Frame* d) {
            for (int i = 0; i < now->back; ++i) Keys(d, {vk::Tab}, kKeyShift);
            for (uint32_t k : now->keys) Keys(d, {k}, now->modifiers);
            Keys(d, {vk::Return});
        };
        ASSERT_TRUE(PickColourFields(frame, r, g, b));
        EXPECT_EQ(r + "," + g + "," + b, c.chosen) << c.back;
    }
}

TEST_F(PickerTest, FontPickerWritesFaceStyleAndPointsBack) {
    FontChoice font{"DejaVu Sans", true, false, 12};
    gUser = [](Frame* d) {
        Keys(d, {vk::Down});        // the face after DejaVu Sans
        Keys(d, {vk::Return});      // Enter on the list confirms, as a double click does
    };
    ASSERT_TRUE(PickFont(frame, font, true));
    EXPECT_NE(font.face, "DejaVu Sans");
    EXPECT_FALSE(font.face.empty());
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_EQ(font.points, 12);
    // Without a size field the description asks for height 40 and the size is left alone.
    FontChoice noSize{"DejaVu Sans", false, true, 0};
    gUser = [](Frame* d) { Keys(d, {vk::Return}); };
    ASSERT_TRUE(PickFont(frame, noSize, false));
    EXPECT_EQ(noSize.face, "DejaVu Sans");
    EXPECT_TRUE(noSize.italic);
    EXPECT_EQ(noSize.points, 0);
}

TEST_F(PickerTest, TwoLineTextIsStoredWithOneBreakMarkAndShowsTwoLinesAgain) {
    std::string text;
    gUser = [](Frame* d) {
        Typed(d, "first");
        Keys(d, {vk::Return});      // Enter starts a line: the field takes it before OK does
        Typed(d, "second");
        Keys(d, {vk::Tab});         // to OK
        Keys(d, {vk::Return});
    };
    ASSERT_TRUE(EditFieldText(frame, text));
    EXPECT_EQ(text, "first|#second");
    static std::string shown;
    gUser = [](Frame* d) {
        shown = EditText(static_cast<Edit*>(FocusedWindow(d)));
        Keys(d, {vk::Tab});
        Keys(d, {vk::Return});
    };
    ASSERT_TRUE(EditFieldText(frame, text));
    EXPECT_EQ(shown, "first\nsecond");
    EXPECT_EQ(text, "first|#second");
}

TEST_F(PickerTest, LongTextIsCutAt4999CharactersWithoutHalfABreak) {
    struct Case {
        std::string text;
        size_t length;
    } cases[] = {{std::string(6000, 'x'), 4999}, {std::string(4998, 'x') + "|#yy", 4998}, {std::string(4999, 'x'), 4999}};
    for (Case& c : cases) {
        gUser = [](Frame* d) {
            Keys(d, {vk::Tab});
            Keys(d, {vk::Return});
        };
        ASSERT_TRUE(EditFieldText(frame, c.text));
        EXPECT_EQ(c.text.size(), c.length);
    }
}

}  // namespace
