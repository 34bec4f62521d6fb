// The books' screens drawn from the sample disc's archive through the
// graphics translator and read back from a GL context on a hidden window
// (under xvfb-run): each picture of the archive is a flat colour of its
// own, so a pixel at a pane's place says what shows there.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Graphics.h"
#include "Halvick/Zukan2D.h"
#include "Halvick/ZukanScreens.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "wn/ScreenUtil.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_translator.h"
#include "tests/support/layout_pixels.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_zukan.h"
#include "tests/support/stand_in_system.h"

// The presentation's developer trace of 3D material packets, which the
// screens' libraries bring along: never on here.
bool pc_gx_q3d_trace_frame() { return false; }

namespace {

using Halvick::TItemZukan;
using Halvick::TZukanBase;
using Halvick::TZukanScreens;
using Pad = TZukanBase::Pad;
namespace sc = zbtest::sample_colours;
namespace zl = zbtest::zukan_layout;

// Five treasures found, the debt not repaid: a compact list.
struct FiveFound : Halvick::ZukanRecords {
    bool debtRepaid() override { return false; }
    bool secondCaptainRescued() override { return false; }
    int treasureCount() override { return 201; }
    bool treasureGot(int n) override { return n < 5; }
    bool treasureNew(int) override { return false; }
    int dictionaryIndex(int n) override { return n; }
    int treasureMoney(int) override { return 10; }
    int treasureCarriers(int) override { return 1; }
    Creature creature(int) override { return {}; }
    int carcassMoney(int) override { return 0; }
};

// The same five, each new.
struct FiveNew : FiveFound {
    bool treasureNew(int n) override { return n < 5; }
};

// The first category's seven treasures found and new: it is complete.
struct FirstCategoryNew : FiveFound {
    bool treasureGot(int n) override { return n < 7; }
    bool treasureNew(int n) override { return n < 7; }
};

// After the debt is repaid with everything found: every entry listed, each
// cell its picture.
struct AllFoundRepaid : FiveFound {
    bool debtRepaid() override { return true; }
    bool treasureGot(int) override { return true; }
};

// After the debt is repaid, the first category but its last treasure and
// one of the second found: every entry listed, the two categories in their
// two shades, neither complete.
struct TwoShades : FiveFound {
    bool debtRepaid() override { return true; }
    bool treasureGot(int n) override { return n < 6 || n == 7; }
};

QKRArchive* mountBytes(const std::vector<std::uint8_t>& bytes, QKRHeap* heap) {
    // (the archive's pictures are read in place, aligned as on the disc)
    void* image = std::aligned_alloc(32, (bytes.size() + 31) / 32 * 32);
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// The layout's point as the tuned screens draw it on the test's window:
// shrunk to 0.95 about the frame's middle, and across moved by the
// screens' offset of -15.2 (as measured on the window's picture).
float tunedX(float x) { return 320.0f + 0.95f * (x - 320.0f) - 15.2f; }
float tunedY(float y) { return 240.0f + 0.95f * (y - 240.0f); }

::testing::AssertionResult shows(float x, float y, float w, float h, const zbtest::sample_colours::Rgb& colour) {
    return zbtest::box_shows(tunedX(x), tunedY(y), 0.95f * w, 0.95f * h, colour);
}

// What a drawn book needs: the frame clock, the heap its screens are made
// on (one root for the run), the messages of its window.
struct Drawing {
    Drawing() {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        static QKRExpHeap* const runRoot = heaptest::makeRoot(64u << 20);
        root = runRoot;
        root->becomeCurrentHeap();
        messages.reference = &tables.reference;
        messages.container = &tables.container;
        Z2QME::mgr = &messages;
        zbtest::fake::reset_all();
        present2drec::reset();
    }
    ~Drawing() {
        Z2QME::mgr = nullptr;
        sys = nullptr;
    }
    QKRExpHeap* root = nullptr;
    msgtest::Tables tables{{zbtest::BmgWriter().message("text").build()}};
    Z2QME::Mgr messages{Z2QME::Mgr::Empty{}};
};

// The treasure book over the records on the disc's layouts, opened; `run`
// steps the book and its screens a frame at a time.
struct DrawnBook {
    // `armShow`: entered without a cursor entry (a completion show may run).
    explicit DrawnBook(Halvick::ZukanRecords& records, bool armShow = false) : book(&records, armShow) {
        screens.create(mountBytes(zbtest::item_zukan_rarc(), drawing.root), Halvick::kItemZukanLayouts, book, nullptr,
                       nullptr);
        book.startAt(-1);
        book.onOpened();
    }
    void run(int frames, Pad pad = {}) {
        for (int i = 0; i < frames; ++i, ++updates) {
            book.frame(pad);
            screens.update(book);
        }
    }
    // Past the first request the viewer has the model on screen and the
    // cover falls.
    void showModel() {
        run(70);
        book.setModelReady();
        run(10);
    }
    Drawing drawing;
    TItemZukan book;
    TZukanScreens screens;
    int updates = 0;
};

void drawBook(TZukanScreens& screens, TZukanBase& book) {
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Graphics g;
    screens.draw(g, book, 255);
    pc_gx_flush_batch();
    pc_gl.glFinish();
}

// The compact treasure list drawn: the found entries' pictures in the
// cursor row, the backdrop where a cell is empty, the cursor's corner at
// its cell and a column on, the cover over the model until it is ready and
// then the model frame, and the window's box once X opens it.
TEST(ZukanScreensDrawn, TheListCursorModelFrameAndWindowShowTheirColours) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    FiveFound records;
    DrawnBook drawn(records);
    TItemZukan& book = drawn.book;
    TZukanScreens& screens = drawn.screens;
    const auto run = [&](int frames, Pad pad = {}) { drawn.run(frames, pad); };
    run(2);
    drawBook(screens, book);
    const float cursorY = zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow);
    const float iconW = zl::kCellWidth - 16.0f, iconH = zl::kItemRowPitch - 12.0f;
    EXPECT_TRUE(shows(zl::kListX + 8.0f, cursorY + 6.0f, iconW, iconH, sc::kZukanIcon)) << "the first cell";
    const float nextY = cursorY + zl::kItemRowPitch;
    EXPECT_TRUE(shows(zl::kListX + 2.0f * zl::kCellPitch, nextY + 2.0f, zl::kCellWidth, zl::kItemRowPitch - 4.0f,
                      sc::kZukanBackdrop))
        << "no sixth entry";
    EXPECT_TRUE(shows(zl::kListX - 2.0f, cursorY - 2.0f, zl::kCorner, zl::kCorner, sc::kZukanCursor))
        << "the cursor's corner";
    EXPECT_TRUE(shows(zl::kModelX, zl::kModelY, zl::kModelWidth, zl::kModelHeight, sc::kZukanCover)) << "the cover";
    run(1, Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    run(70);
    book.setModelReady();
    run(20);
    drawBook(screens, book);
    EXPECT_TRUE(shows(zl::kListX + zl::kCellPitch - 2.0f, cursorY - 2.0f, zl::kCorner, zl::kCorner, sc::kZukanCursor))
        << "the cursor a column on";
    EXPECT_TRUE(shows(zl::kModelX, zl::kModelY, zl::kModelWidth, zl::kModelHeight, sc::kZukanModelBack))
        << "the model frame";
    run(1, Pad{TZukanBase::kButtonX, TZukanBase::kButtonX, 0.0f});
    run(30);
    drawBook(screens, book);
    EXPECT_TRUE(shows(zl::kWindowX + 100.0f, zl::kWindowY + 60.0f, 200.0f, 100.0f, sc::kZukanWindow))
        << "the window's box";
}

// A new entry's mark over its cell pulses: clear as the pulse starts its
// 50 frames, full red half way (the mark's own picture tinted), clear again
// once they have run.
TEST(ZukanScreensDrawn, TheNewMarksPulseInRed) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    FiveNew records;
    DrawnBook drawn(records);
    const auto runTo = [&](int count) { drawn.run(count - drawn.updates); };
    // The mark of the cursor row's first cell, above its frame, over the
    // backdrop above the compact list's first row (which shows through a
    // clear mark; the cursor frame's corners breathe inside the cell).
    const float markY = zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow) + 2.0f - 12.5f;
    const auto markShows = [&](const sc::Rgb& colour) {
        return shows(zl::kListX, markY, zl::kNewMarkWidth, zl::kNewMarkHeight, colour);
    };
    const sc::Rgb red = {std::uint8_t(sc::kZukanNewMark[0] * 225 / 255), 0, 0};
    runTo(1);
    drawBook(drawn.screens, drawn.book);
    EXPECT_TRUE(markShows(sc::kZukanBackdrop)) << "clear as the pulse starts";
    runTo(26);
    drawBook(drawn.screens, drawn.book);
    EXPECT_TRUE(markShows(red)) << "full red half way";
    runTo(51);
    drawBook(drawn.screens, drawn.book);
    EXPECT_TRUE(markShows(sc::kZukanBackdrop)) << "clear again";
}

// The categories' shades under cells whose treasures are not found yet
// (found ones cover theirs with their pictures): the first category's in
// its dark green, the second's in blue, each at 0.6 of full alpha times
// the new marks' pulse (the second times its complement, never below 0.1
// of it), over the cells' frames.
TEST(ZukanScreensDrawn, TheCategoriesShadesPulseInOppositePhase) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    TwoShades records;
    DrawnBook drawn(records);
    const auto runTo = [&](int count) { drawn.run(count - drawn.updates); };
    // The row of entries 6, 7 and 8, two below the cursor row; a box of
    // each cell clear of its number's digits.
    const float rowY = zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow + 2);
    const auto cellShows = [&](int cell, const sc::Rgb& colour) {
        return shows(zl::kListX + zl::kCellPitch * float(cell) + 32.0f, rowY + 18.0f, 14.0f, 12.0f, colour);
    };
    // A shade's black over the frame at a share of the gradient's alpha.
    const auto over = [](const sc::Rgb& shade, float share) {
        const int alpha = int(std::max(0.1f, share) * 0.6f * 255.0f);
        sc::Rgb mixed{};
        for (size_t i = 0; i < 3; ++i)
            mixed[i] = std::uint8_t((shade[i] * alpha + sc::kZukanCellFrame[i] * (255 - alpha) + 127) / 255);
        return mixed;
    };
    const sc::Rgb green = {0, 95, 0}, blue = {0, 0, 255};
    for (int frame : {1, 26}) {
        runTo(frame);
        drawBook(drawn.screens, drawn.book);
        const float pulse = float(drawn.screens.newMarkColour->current.a) / 255.0f;
        EXPECT_TRUE(cellShows(0, over(green, pulse))) << "the first category at frame " << frame;
        EXPECT_TRUE(cellShows(2, over(blue, 1.0f - pulse))) << "the second at frame " << frame;
        EXPECT_NEAR(pulse, frame == 1 ? 0.0f : 1.0f, 0.05f) << "the pulse clear as it starts, full half way";
    }
}

// A completed category's show: once its window stands over the dim veil,
// the category's cells are drawn again out of the veil at its alpha (the
// part of the first cell's frame left of the window and its icon), where
// the veil alone would leave them dark.
TEST(ZukanScreensDrawn, ACompletedCategorysCellsRiseOutOfTheVeil) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    FirstCategoryNew records;
    DrawnBook drawn(records, true);
    TItemZukan& book = drawn.book;
    ASSERT_TRUE(book.isShowRunning());
    for (int frames = 0;
         (book.show.state != TItemZukan::kShowWindow || book.dimAlpha < TZukanBase::kDimTop) && frames < 200; ++frames)
        drawn.run(1);
    ASSERT_EQ(book.show.state, TItemZukan::kShowWindow);
    drawBook(drawn.screens, book);
    // The list ran to the category's last entry (6, on the cursor row): the
    // row of 0, 1 and 2 stands two rows up.
    const float rowY = zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow - 2);
    const int dim = TZukanBase::kDimTop;
    sc::Rgb lifted{};
    for (size_t i = 0; i < 3; ++i) {
        const int veiled = sc::kZukanCellFrame[i] * (255 - dim) / 255;
        lifted[i] = std::uint8_t((sc::kZukanCellFrame[i] * dim + veiled * (255 - dim)) / 255);
    }
    EXPECT_TRUE(shows(zl::kListX, rowY + 5.0f, 8.0f, 30.0f, lifted)) << "the first cell's frame over the veil";
}

// Half way to the next row the rows stand where the slide has taken them:
// the cursor row's picture has gone up by the slide's offset, and the
// lower part of its place at rest shows the frames between two rows; once
// the slide is done the next row's picture fills the place again.
TEST(ZukanScreensDrawn, TheRowsAreDrawnWhereTheSlideHasTakenThem) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    AllFoundRepaid records;
    DrawnBook drawn(records);
    TItemZukan& book = drawn.book;
    drawn.run(2);
    const float pitch = zl::kItemRowPitch;
    const float cursorY = zl::kListY + pitch * float(zl::kItemCursorRow);
    // The first cell's picture spans 6 to 34 of its row.
    const auto pictureAt = [&](float y, float h) { return shows(zl::kListX + 12.0f, y, 30.0f, h, sc::kZukanIcon); };
    drawBook(drawn.screens, book);
    EXPECT_TRUE(pictureAt(cursorY + 17.0f, 6.0f)) << "the picture's lower part at rest";
    drawn.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
    while (book.listMotion.offset > -0.45f * pitch && book.isListMoving()) drawn.run(1);
    ASSERT_TRUE(book.isListMoving());
    const float offset = book.listMotion.offset;
    ASSERT_LT(offset, -0.4f * pitch);
    ASSERT_GT(offset, -0.6f * pitch);
    drawBook(drawn.screens, book);
    EXPECT_FALSE(pictureAt(cursorY + 17.0f, 6.0f)) << "the frames between the rows at offset " << offset;
    EXPECT_TRUE(pictureAt(cursorY + 10.0f + offset, 20.0f)) << "the picture gone up by " << offset;
    while (book.isListMoving()) drawn.run(1);
    drawn.run(1);
    drawBook(drawn.screens, book);
    EXPECT_EQ(book.selectedPosition(), 3);
    EXPECT_TRUE(pictureAt(cursorY + 17.0f, 6.0f)) << "the next row's picture at rest";
}

// At full zoom the model frame fills its large rectangle; as the zoom
// reaches it the frame pops past it about its middle (past the rectangle's
// left edge, where the screen's edge shows otherwise), and once the pop has
// run it rests on the rectangle again.
TEST(ZukanScreensDrawn, TheModelFramePopsPastItsLargeRectangleAtFullZoom) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    FiveFound records;
    DrawnBook drawn(records);
    drawn.showModel();
    drawn.run(1, Pad{TZukanBase::kButtonA, TZukanBase::kButtonA, 0.0f});
    TItemZukan& book = drawn.book;
    ASSERT_TRUE(book.zoomed);
    while (book.zoom < 2.0f) drawn.run(1);
    ASSERT_EQ(book.modelPops, 1);
    // Past the large rectangle's left edge (40), inside it (at 60).
    const auto frameAt = [&](float x) { return shows(x, 200.0f, 12.0f, 60.0f, sc::kZukanModelBack); };
    drawBook(drawn.screens, book);
    EXPECT_TRUE(frameAt(20.0f)) << "the frame popped past its rectangle";
    EXPECT_TRUE(frameAt(60.0f));
    drawn.run(30);
    drawBook(drawn.screens, book);
    EXPECT_FALSE(frameAt(20.0f)) << "the frame back on its rectangle";
    EXPECT_TRUE(frameAt(60.0f)) << "still at full zoom";
}

// A pane's rectangle in its parent: (x0, y0, x1, y1).
std::array<float, 4> rectOf(const Q2DPane* pane) {
    const Q2DBox& box = pane->getBox();
    const float x = pane->getTranslateX(), y = pane->getTranslateY();
    return {x + box.x0, y + box.y0, x + box.x1, y + box.y1};
}

// The model's backdrop takes the frame's rectangle as the zoom grows it
// from the small rectangle (330, 80)-(590, 280) to the large one
// (40, 40)-(600, 440), not the place 10 units round the frame its layout
// gives it. Before the model shows the frame is clear and the cover lies
// inside it, so the backdrop shows in the margin inside the frame's left
// edge and the book's backdrop just outside it (where the layout's place
// would show the model's).
TEST(ZukanScreensDrawn, TheModelBackdropTakesTheFramesRectangleOverTheZoom) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    FiveFound records;
    DrawnBook drawn(records);
    drawn.run(20);
    TItemZukan& book = drawn.book;
    ASSERT_FLOAT_EQ(book.cover, 1.0f);
    for (const float zoom : {1.0f, 1.25f, 2.0f}) {
        const float t = zoom - 1.0f;
        const std::array<float, 4> wanted = {330.0f - 290.0f * t, 80.0f - 40.0f * t, 590.0f + 10.0f * t,
                                             280.0f + 160.0f * t};
        book.zoom = zoom;
        drawn.screens.update(book);
        const std::array<float, 4> frame = rectOf(drawn.screens.modelSmall);
        const std::array<float, 4> backdrop = rectOf(drawn.screens.modelBackdrop);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(frame[k], wanted[k], 0.01f) << "the frame's edge " << k << " at zoom " << zoom;
            EXPECT_NEAR(backdrop[k], wanted[k], 0.01f) << "the backdrop's edge " << k << " at zoom " << zoom;
        }
        drawBook(drawn.screens, book);
        // (the main and effect screens draw where their layouts say, unlike
        // the tuned list screen; the window's pixels are 10 units apart)
        const float left = wanted[0], middle = 0.5f * (wanted[1] + wanted[3]);
        EXPECT_TRUE(zbtest::box_shows(left + 1.0f, middle - 10.0f, 11.0f, 20.0f, sc::kZukanModelBack))
            << "inside the frame's left edge at zoom " << zoom;
        EXPECT_TRUE(zbtest::box_shows(left - 11.0f, middle - 10.0f, 11.0f, 20.0f, sc::kZukanBackdrop))
            << "outside the frame's left edge at zoom " << zoom;
    }
}

// While the description window stands the entry's name is drawn again over
// the dim veil, at the veil's alpha; without the window only the main
// screen draws it, at the name's own alpha.
TEST(ZukanScreensDrawn, TheNameIsDrawnAgainOverTheWindowsVeil) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    FiveFound records;
    DrawnBook drawn(records);
    TItemZukan& book = drawn.book;
    Z2QME::TRenderingProcessor renderer(&drawn.drawing.tables.reference);
    drawn.screens.nameText->renderer = &renderer;
    drawn.run(30);
    drawBook(drawn.screens, book);
    EXPECT_FLOAT_EQ(renderer.textAlpha, float(drawn.screens.name->getAlpha()) / 255.0f) << "the name's own alpha";
    drawn.run(1, Pad{TZukanBase::kButtonX, TZukanBase::kButtonX, 0.0f});
    drawn.run(4);
    ASSERT_FALSE(book.window.isClosed());
    const std::uint8_t dim = book.dimAlpha;
    ASSERT_GT(dim, 0);
    ASSERT_NE(dim, drawn.screens.name->getAlpha());
    drawBook(drawn.screens, book);
    EXPECT_FLOAT_EQ(renderer.textAlpha, float(dim) / 255.0f) << "the veil's alpha, drawn last";
    EXPECT_EQ(drawn.screens.name->getAlpha(), book.alphas.name) << "the pane keeps its own";
}

} // namespace
