// The display layer on the headless backend: text conversion, the BMP reader, the painter and
// the event loop with its posted messages and ticks.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/display/backend.h"
#include "platform/display/font_list.h"
#include "platform/display/headless.h"
#include "platform/display/paint.h"

namespace {

TEST(DisplayText, TypedCharactersBecomeWindows1252) {
    // U+20AC and U+201C have their own places in Windows-1252 (0x80 and 0x93), so a plain cut to
    // the low byte would fail here, while 0xFC keeps its value. The arrow and the emoji have no
    // byte in that code page and become '?'.
    struct Case {
        uint32_t codePoint;
        char byte;
    } cases[] = {{'a', 'a'}, {0xFC, '\xFC'}, {0x20AC, '\x80'}, {0x201C, '\x93'}, {0x2192, '?'}, {0x1F600, '?'}};
    for (const Case& c : cases) EXPECT_EQ(DisplayFromCodePoint(c.codePoint), c.byte) << c.codePoint;
}

TEST(DisplayText, NamesKeys) {
    // F1 + 4 giving "F5" relies on the function key codes being consecutive. A code without a name
    // must give an empty string, since EXPECT_STREQ tells "" from a null pointer.
    struct Case {
        uint32_t code;
        const char* name;
    } cases[] = {{'A', "A"}, {vk::F1 + 4, "F5"}, {vk::Delete, "Delete"}, {vk::Return, "Enter"}, {0x07, ""}};
    for (const Case& c : cases) EXPECT_STREQ(DisplayKeyName(c.code), c.name);
}

// A 2 x 2 bitmap: bottom row blue, red; top row green, white (rows are stored bottom-up).
std::vector<uint8_t> Bmp24() {
    // Little-endian fields the damage tests below overwrite by position: width at byte 18, height
    // at 22, bits per pixel at 28, compression at 30. The 54 at byte 10 is where the pixels start,
    // 14 bytes of file header plus 40 of info header.
    std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                              40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    b.resize(54, 0);
    // Each pixel is stored blue, green, red. Two pixels take 6 bytes, and a row is padded to a
    // multiple of four, hence 8.
    uint8_t rows[] = {255, 0, 0, 0, 0, 255, 0, 0,        // blue, red, padding
                      0, 255, 0, 255, 255, 255, 0, 0};   // green, white, padding
    b.insert(b.end(), rows, rows + sizeof rows);
    return b;
}

TEST(DisplayBmp, DecodesTrueColourAndPalettes) {
    std::vector<uint8_t> b = Bmp24();
    Bitmap* bm = BitmapFromBmp(b.data(), b.size());
    ASSERT_TRUE(bm);
    // BitmapPixel counts y from the top, so row 0 is the second stored row, and it returns
    // 0xRRGGBB whatever the byte order in the data.
    EXPECT_EQ(BitmapPixel(bm, 0, 0), 0x00FF00u);
    EXPECT_EQ(BitmapPixel(bm, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(BitmapPixel(bm, 0, 1), 0x0000FFu);
    EXPECT_EQ(BitmapPixel(bm, 1, 1), 0xFF0000u);
    BitmapDestroy(bm);

    // 4 x 1 at 1 bit per pixel, resource form (no file header), palette black and orange.
    std::vector<uint8_t> mono = {40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0};
    // The colour count stays zero, which in this format means the full palette for the depth: two
    // entries at 1 bit. The pixels therefore start at 40 + 2 * 4 = 48.
    mono.resize(40, 0);
    // Entries are blue, green, red and an unused byte, so 0, 0x80, 0xFF reads back as 0xFF8000.
    uint8_t palette[] = {0, 0, 0, 0, 0, 0x80, 0xFF, 0};
    mono.insert(mono.end(), palette, palette + 8);
    // The highest bit is the leftmost pixel. 0x50 is 0101 0000, so pixels 1 and 3 take palette
    // entry 1, and the low four bits lie beyond the width of 4.
    uint8_t row[] = {0x50, 0, 0, 0};   // 0101
    mono.insert(mono.end(), row, row + 4);
    bm = BitmapFromBmp(mono.data(), mono.size());
    ASSERT_TRUE(bm);
    EXPECT_EQ(BitmapPixel(bm, 0, 0), 0u);
    EXPECT_EQ(BitmapPixel(bm, 1, 0), 0xFF8000u);
    EXPECT_EQ(BitmapPixel(bm, 3, 0), 0xFF8000u);
    BitmapDestroy(bm);
}

// The keyed form: the bottom-left pixel's colour (blue here) is transparent wherever it shows;
// drawn over grey, those pixels stay grey and the others keep their colour.
TEST(DisplayBmp, KeyedPicturesLeaveTheirGroundColourTransparent) {
    std::vector<uint8_t> b = Bmp24();
    Bitmap* bm = BitmapFromBmpKeyed(b.data(), b.size());
    ASSERT_TRUE(bm);
    Surface* s = SurfaceCreate(2, 2);
    Painter* p = PainterBegin(s);
    // Grey differs from the white of a new surface, so a key pixel painted white would not pass
    // for a transparent one.
    PainterFillRect(p, {0, 0, 2, 2}, 0x808080);
    PainterBitmap(p, bm, 0, 0);
    PainterEnd(p);
    EXPECT_EQ(SurfacePixel(s, 0, 1), 0x808080u);   // the key
    EXPECT_EQ(SurfacePixel(s, 1, 1), 0xFF0000u);
    EXPECT_EQ(SurfacePixel(s, 0, 0), 0x00FF00u);
    EXPECT_EQ(SurfacePixel(s, 1, 0), 0xFFFFFFu);
    SurfaceDestroy(s);
    BitmapDestroy(bm);
    EXPECT_FALSE(BitmapFromBmpKeyed(b.data(), 20));
}

TEST(DisplayBmp, RefusesDamagedData) {
    std::vector<uint8_t> b = Bmp24();
    // Leaves 66 of the 70 bytes: the headers are whole, but the last row has only 4 of its 8.
    std::vector<uint8_t> truncated(b.begin(), b.end() - 4);
    EXPECT_FALSE(BitmapFromBmp(truncated.data(), truncated.size()));
    std::vector<uint8_t> huge = b;
    // The width becomes 65535, which needs 196608 bytes a row where 16 bytes of pixels follow in
    // all.
    huge[18] = 0xFF, huge[19] = 0xFF;   // width far beyond the pixel data
    EXPECT_FALSE(BitmapFromBmp(huge.data(), huge.size()));
    std::vector<uint8_t> rle = b;
    rle[30] = 1;                        // run-length compression
    EXPECT_FALSE(BitmapFromBmp(rle.data(), rle.size()));
    EXPECT_FALSE(BitmapFromBmp(b.data(), 20));
    std::vector<uint8_t> lowest = b;
    // A negative height marks rows stored top-down. This one has no positive counterpart in 32
    // bits, so the reader cannot simply negate it.
    lowest[22] = 0, lowest[23] = 0, lowest[24] = 0, lowest[25] = 0x80;   // height -2^31
    EXPECT_FALSE(BitmapFromBmp(lowest.data(), lowest.size()));
}

TEST(DisplayPaint, RectanglesLinesClipAndOrigin) {
    Surface* s = SurfaceCreate(40, 40);
    Painter* p = PainterBegin(s);
    // Rectangles are x, y, width, height with the far edge left out: 2 + 10 = 12, so pixel 11 is
    // filled and pixel 12 stays white.
    PainterFillRect(p, {2, 2, 10, 10}, 0x102030);
    PainterSave(p);
    PainterTranslate(p, 20, 20);
    // The clip is taken relative to the moved origin and covers 20 to 24 on the surface, which is
    // why (24, 24) is red and (25, 25) white.
    PainterClipRect(p, {0, 0, 5, 5});
    PainterFillRect(p, {0, 0, 10, 10}, 0xFF0000);   // only 5 x 5 of it shows
    EXPECT_EQ(PainterOrigin(p).x, 20);
    // Brings back both the origin and the clip; otherwise the line and the frame below would be
    // shifted and cut off.
    PainterRestore(p);
    // The end point is not drawn: x runs from 0 to 9.
    PainterLine(p, 0, 30, 10, 30, {0x00FF00, 1, false});
    PainterFrameRect(p, {30, 0, 5, 5}, 0x0000FF);
    PainterEnd(p);
    struct Case {
        int x, y;
        uint32_t colour;
    } cases[] = {{2, 2, 0x102030},  {11, 11, 0x102030}, {12, 12, 0xFFFFFF}, {24, 24, 0xFF0000},
                 {25, 25, 0xFFFFFF}, {0, 30, 0x00FF00}, {9, 30, 0x00FF00},  {10, 30, 0xFFFFFF},
                 {30, 0, 0x0000FF}, {34, 4, 0x0000FF}, {32, 2, 0xFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(SurfacePixel(s, c.x, c.y), c.colour) << c.x << "," << c.y;
    SurfaceDestroy(s);
}

TEST(DisplayPaint, ClipRegionAndRegions) {
    DisplayRegion* r = RegionCreate();
    RegionAddRect(r, {0, 0, 4, 4});
    RegionAddRect(r, {10, 10, 2, 2});
    // The box spans both squares, 0 to 12, including the gap between them. A point in the gap,
    // such as (6, 6), is still not in the region.
    EXPECT_EQ(RegionBox(r).w, 12);
    EXPECT_FALSE(RegionContains(r, 6, 6));
    Surface* s = SurfaceCreate(20, 20);
    Painter* p = PainterBegin(s);
    PainterTranslate(p, 5, 5);          // the region stays in surface coordinates
    PainterClipRegion(p, r);
    // With the origin at 5, 5 this covers the whole surface, so only the region can leave a pixel
    // white. Had the region moved with the origin, (3, 3) would stay white and (6, 6) turn black.
    PainterFillRect(p, {-5, -5, 20, 20}, 0);
    PainterEnd(p);
    EXPECT_EQ(SurfacePixel(s, 3, 3), 0u);
    EXPECT_EQ(SurfacePixel(s, 11, 11), 0u);
    EXPECT_EQ(SurfacePixel(s, 6, 6), 0xFFFFFFu);
    RegionIntersectRect(r, {0, 0, 2, 2});
    EXPECT_EQ(RegionBox(r).w, 2);
    RegionClear(r);
    EXPECT_TRUE(RegionIsEmpty(r));
    SurfaceDestroy(s);
    RegionDestroy(r);
}

TEST(DisplayPaint, TextInTheDefaultFace) {
    DisplayFont* f = FontCreate("MS Sans Serif", 16, 0);
    DisplayFont* dejavu = FontCreate(kDefaultFace, 16, 0);
    DisplayFont* bold = FontCreate(kDefaultFace, 16, kFontBold);
    ASSERT_TRUE(f && dejavu && bold);
    EXPECT_EQ(FontHeight(f), 16);
    // Equal widths show that the Windows face name is served by the default face.
    EXPECT_EQ(TextWidth(f, "Hello", 5), TextWidth(dejavu, "Hello", 5));
    EXPECT_GT(TextWidth(bold, "Hello", 5), TextWidth(dejavu, "Hello", 5));
    EXPECT_LT(TextWidth(f, "Hel", 3), TextWidth(f, "Hello", 5));
    Surface* s = SurfaceCreate(60, 20);
    Painter* p = PainterBegin(s);
    PainterSetFont(p, f);
    PainterText(p, 2, 2, "\x80HH", 3, 0);
    PainterEnd(p);
    // Counting dark pixels checks that text was drawn without tying the test to exact glyph
    // shapes.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) dark += SurfacePixel(s, x, y) < 0x808080;
    EXPECT_GT(dark, 20);
    SurfaceDestroy(s);
    FontDestroy(f);
    FontDestroy(dejavu);
    FontDestroy(bold);
}

// A recording window procedure.
struct Log {
    std::vector<DisplayEvent> events;
};
// The window procedure is a plain function and cannot capture the fixture, so it finds the log
// through this pointer. It is null outside a DisplayLoop test, where Record must not touch a log
// that is gone.
Log* gLog = nullptr;
uintptr_t Record(DisplayWindow*, void*, const DisplayEvent& e) {
    if (gLog) gLog->events.push_back(e);
    return 1;
}

class DisplayLoop : public ::testing::Test {
protected:
    // The headless backend is forced before the display opens, and the log and procedure are in
    // place before the window is created, so that Create is the first event recorded.
    void SetUp() override {
        HeadlessForce();
        ASSERT_TRUE(DisplayOpen());
        ASSERT_TRUE(DisplayIsHeadless());
        gLog = &log;
        DisplaySetProc(Record);
        w = DisplayCreateWindow({{10, 10, 100, 80}, "Test", nullptr, false, false, false, nullptr});
    }
    void TearDown() override {
        // Closing comes first, while gLog still points to a living log for whatever events it
        // sends.
        DisplayClose();
        DisplaySetTick(nullptr);
        gLog = nullptr;
    }
    size_t Count(DisplayEventKind k) {
        size_t n = 0;
        for (auto& e : log.events) n += e.kind == k;
        return n;
    }
    Log log;
    DisplayWindow* w = nullptr;
};

TEST_F(DisplayLoop, PaintsTheBoxOfTheUpdateRegion) {
    EXPECT_EQ(log.events.at(0).kind, DisplayEventKind::Create);
    DisplayShowWindow(w, 1);
    EXPECT_EQ(DisplayActiveWindow(), w);
    // Handles what showing the window left pending, so that the count below sees only the paint
    // from the two invalidations.
    DisplayPump();
    log.events.clear();
    DisplayInvalidate(w, {5, 5, 10, 10});
    // Cut to the 100 x 80 client area this ends at (100, 80). Joined with the first rectangle, the
    // box runs from (5, 5) and is 95 wide and 75 high, which arrives in a and b of a single Paint.
    DisplayInvalidate(w, {50, 40, 200, 200});   // clipped to the client area
    DisplayPump();
    ASSERT_EQ(Count(DisplayEventKind::Paint), 1u);
    const DisplayEvent& e = log.events.back();
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.y, 5);
    EXPECT_EQ(e.a, 95u);
    EXPECT_EQ(e.b, 75u);
}

TEST_F(DisplayLoop, DisabledWindowsGetNoInput) {
    DisplayEnableWindow(w, false);
    HeadlessPointer(w, DisplayEventKind::LeftDown, 3, 3);
    HeadlessKey(w, 'A', true);
    // Headless input reaches the procedure during the call itself; no pump is needed before
    // counting.
    EXPECT_EQ(Count(DisplayEventKind::LeftDown) + Count(DisplayEventKind::KeyDown), 0u);
    EXPECT_EQ(Count(DisplayEventKind::Enable), 1u);
    DisplayEnableWindow(w, true);
    HeadlessPointer(w, DisplayEventKind::LeftDown, 3, 3);
    EXPECT_EQ(Count(DisplayEventKind::LeftDown), 1u);
}

TEST_F(DisplayLoop, PostsFromAnotherThreadArriveInOrder) {
    std::thread worker([this] {
        for (uint32_t i = 0; i < 50; ++i) DisplayPost(w, 1024 + i, i, 0);
    });
    // The worker has ended before the pump starts, so all 50 messages are waiting and their order
    // depends on the queue alone.
    worker.join();
    DisplayWindow* gone = DisplayCreateWindow({{0, 0, 10, 10}, "", nullptr, false, false, false, nullptr});
    DisplayPost(gone, 2000, 0, 0);
    DisplayDestroyWindow(gone);   // its message is dropped with it
    DisplayPump();
    std::vector<uintptr_t> numbers;
    for (auto& e : log.events)
        if (e.kind == DisplayEventKind::Posted) numbers.push_back(e.a);
    // A message from the destroyed window would make this 51. The assertion also guards the
    // indexing below.
    ASSERT_EQ(numbers.size(), 50u);
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(numbers[i], 1024 + i);
}

// Shared with the tick callbacks, which are lambdas without captures and can reach only globals.
int gTicks = 0;
bool gDone = false;
// Headless windows are maximised when shown so, restored when shown normally, and take the
// state a window manager would give them.
TEST_F(DisplayLoop, WindowStatesFollowShowingAndTheWindowManager) {
    DisplayShowWindow(w, 2);
    EXPECT_TRUE(DisplayWindowMaximised(w));
    DisplayShowWindow(w, 0);
    DisplayShowWindow(w, 1);
    EXPECT_FALSE(DisplayWindowMaximised(w));
    HeadlessSetWindowState(w, false, true);
    EXPECT_TRUE(DisplayWindowMinimised(w));
    EXPECT_FALSE(DisplayWindowMaximised(nullptr));
}

TEST(DisplayScaling, TheScaleComesFromTheResolutionUnlessGiven) {
    HeadlessForce();
    ASSERT_TRUE(DisplayOpen());
    EXPECT_EQ(DisplayScale(), 1.0);   // the headless screen has 96 dots per inch
    struct Case {
        const char* given;
        double scale;
    } cases[] = {{"2", 2.0}, {"1.5", 1.5}, {"0", 1.0}, {"huge", 1.0}};
    for (const Case& c : cases) {
        setenv("PARCELWRIGHT_SCALE", c.given, 1);
        // The display stays open throughout, so the variable is read anew on each call. Zero and
        // text that is no number fall back to 1.0.
        EXPECT_EQ(DisplayScale(), c.scale) << c.given;
    }
    unsetenv("PARCELWRIGHT_SCALE");
    DisplayClose();
}

TEST_F(DisplayLoop, TicksRunInsideNestedLoops) {
    gTicks = 0;
    gDone = false;
    DisplaySetTick([] {
        if (++gTicks == 3) gDone = true;
    });
    HeadlessSetIdle([](void*) {}, nullptr);
    // True means the flag ended the loop. Exactly 3 ticks shows that the flag is looked at before
    // another tick runs.
    EXPECT_TRUE(DisplayRunUntil(&gDone));
    EXPECT_EQ(gTicks, 3);
    // Quit ends a nested loop too, and the outer one returns at once after it.
    gDone = false;
    DisplaySetTick([] { DisplayQuit(); });
    // False tells the caller that the loop ended by quitting, with the flag still unset.
    EXPECT_FALSE(DisplayRunUntil(&gDone));
    EXPECT_EQ(DisplayRun(), 0);
}

}  // namespace

// The default face is always installed with the program's dependencies; the list holds each
// family once, in the order of the names without case, with the styles it really has.
TEST(DisplayFonts, ListsScalableFamiliesOnceSortedWithoutCase) {
    std::vector<FontFace> faces = DisplayFontFaces();
    ASSERT_FALSE(faces.empty());
    const FontFace* dejavu = nullptr;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].name == kDefaultFace) dejavu = &faces[i];
        if (i) {
            // Strictly less, so a family listed twice, or differing only in case, fails as well as
            // a wrong order.
            EXPECT_LT(Cp1252LowerText(faces[i - 1].name), Cp1252LowerText(faces[i].name));
        }
    }
    ASSERT_NE(dejavu, nullptr);
    EXPECT_TRUE(dejavu->bold);
    EXPECT_TRUE(dejavu->italic);
}
