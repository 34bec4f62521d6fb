// The captain model previews' geometry and choices, and the selection
// screens' icon replacement over a small pane tree.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Game/captainPreviews.h"
#include "Game/pictureTextureSwap.h"
#include "hooks/game.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/timg_writer.h"

namespace {

namespace cp = captain_preview;

TEST(CaptainPreviews, EntriesBelowTheTableShowTheSecondCaptainAndAboveItNothing) {
    struct Case {
        int asked, drawn;
    } const cases[] = {{-1, 1}, {-7, 1}, {0, 0}, {1, 1}, {8, 8}, {9, cp::kNoEntry}, {40, cp::kNoEntry}};
    for (const Case& c : cases) EXPECT_EQ(cp::drawnEntry(c.asked), c.drawn) << "entry " << c.asked;
}

// The box keeps 4:3 whatever the rectangle, covers it and shares its
// centre; the scissor then cuts the rectangle out of the box's 640 x 480.
TEST(CaptainPreviews, TheClassicBoxCoversTheRectangleAtItsCentre) {
    struct Case {
        float x, y, w, h;
        cp::Box box;
        cp::Scissor cut;
        const char* why;
    } const cases[] = {
        {100, 50, 200, 100, {100, 25, 200, 150}, {0, 80, 640, 320}, "wider than 4:3: the box is taller"},
        {178, 86, 72, 62, {172.66667f, 86, 82.666664f, 62}, {41, 0, 557, 480}, "a grid cell, narrower than 4:3"},
        {8, 128, 134, 188, {-50.333332f, 128, 250.66667f, 188}, {149, 0, 342, 480}, "a captain's tall panel"},
        {0, 0, 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}, "exactly 4:3"},
    };
    for (const Case& c : cases) {
        const cp::Box b = cp::classicBox(c.x, c.y, c.w, c.h);
        EXPECT_FLOAT_EQ(b.x, c.box.x) << c.why;
        EXPECT_FLOAT_EQ(b.y, c.box.y) << c.why;
        EXPECT_FLOAT_EQ(b.width, c.box.width) << c.why;
        EXPECT_FLOAT_EQ(b.height, c.box.height) << c.why;
        EXPECT_FLOAT_EQ(b.width * 3.0f, b.height * 4.0f) << c.why << ": the model is not stretched";
        EXPECT_FLOAT_EQ(b.x + b.width / 2.0f, c.x + c.w / 2.0f) << c.why;
        EXPECT_FLOAT_EQ(b.y + b.height / 2.0f, c.y + c.h / 2.0f) << c.why;
        const cp::Scissor s = cp::scissorInBox(b, c.x, c.y, c.w, c.h);
        EXPECT_EQ(s.x, c.cut.x) << c.why;
        EXPECT_EQ(s.y, c.cut.y) << c.why;
        EXPECT_EQ(s.width, c.cut.width) << c.why;
        EXPECT_EQ(s.height, c.cut.height) << c.why;
    }
}

// On a 16:9 display the 4:3 picture stands in the middle three quarters.
TEST(CaptainPreviews, AWideDisplayMovesTheBoxIntoThePicturesMiddle) {
    const cp::Box box{160, 120, 320, 240};
    const cp::ScreenPart classic = cp::screenPart(box, 640, 480, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(classic.x0, 0.25f);
    EXPECT_FLOAT_EQ(classic.x1, 0.75f);
    EXPECT_FLOAT_EQ(classic.y0, 0.25f);
    EXPECT_FLOAT_EQ(classic.y1, 0.75f);
    const cp::ScreenPart wide = cp::screenPart(box, 640, 480, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(wide.x0, 0.125f + 0.25f * 0.75f);
    EXPECT_FLOAT_EQ(wide.x1, 0.125f + 0.75f * 0.75f);
    EXPECT_FLOAT_EQ(wide.y0, 0.25f) << "the vertical edges stay";
    EXPECT_FLOAT_EQ(wide.y1, 0.75f);
}

// The screen part counts up from the bottom: a box in the top left quarter
// is the upper half.
TEST(CaptainPreviews, TheScreenPartCountsFromTheBottom) {
    const cp::ScreenPart part = cp::screenPart(cp::Box{0, 0, 320, 240}, 640, 480, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(part.x0, 0.0f);
    EXPECT_FLOAT_EQ(part.x1, 0.5f);
    EXPECT_FLOAT_EQ(part.y0, 0.5f);
    EXPECT_FLOAT_EQ(part.y1, 1.0f);
}

TEST(CaptainPreviews, ALowRectangleShowsTheModelFromCloser) {
    struct Case {
        float aspect;
        int height;
        float distance;
        const char* why;
    } const cases[] = {
        {4.0f / 3.0f, 120, 52.238804f, "under 121 pixels: the near distance"},
        {4.0f / 3.0f, 121, 52.238804f * 1.4f, "from 121 pixels on: 1.4 times further"},
        {72.0f / 62.0f, 62, 52.238804f, "a grid cell"},
        {134.0f / 188.0f, 188, 12.0f / (0.268f * (134.0f / 188.0f)) * 1.4f, "a tall panel stands back"},
        {2.0f, 100, 14.0f * 2.0f / 0.35733333f, "wider than 4:3: back by the width"},
    };
    for (const Case& c : cases) EXPECT_NEAR(cp::cameraDistance(c.aspect, c.height), c.distance, 1e-3) << c.why;
    EXPECT_LT(cp::cameraDistance(4.0f / 3.0f, 120), cp::cameraDistance(4.0f / 3.0f, 121));
}

TEST(CaptainPreviews, AStillModelStandsTurnedAndATurningOneGoesWithTime) {
    EXPECT_FLOAT_EQ(cp::turnAngle(PreviewTurn::Still, 37.0), 0.35f);
    EXPECT_FLOAT_EQ(cp::turnAngle(PreviewTurn::Turning, 10.0), 12.0f);
    EXPECT_NEAR(cp::turnAngle(PreviewTurn::Turning, 101.0), 1.2f, 1e-5) << "the time counts modulo 100 seconds";
}

using Bytes = std::vector<uint8_t>;

// An 8x4 I8 image of its own shade.
Bytes icon(uint8_t shade) {
    zbtest::TimgFields f;
    f.format = 1;
    f.width = 8;
    f.height = 4;
    return zbtest::write_timg(f, Bytes(32, shade));
}
const QUTImageHeader* header(const Bytes& b) { return reinterpret_cast<const QUTImageHeader*>(b.data()); }

// In a forked child over a heap of its own, as pictures and heaps allocate
// on the current heap.
void inHeapChild(int (*body)()) {
    EXPECT_CHILD_OK(heaptest::inChild([body] {
        heaptest::makeRoot(16u << 20)->becomeCurrentHeap();
        heaptest::g_failures += body();
    }));
}

// A screen whose two pictures show the captains' stock icons (copies, as a
// layout's own archive holds them) beside one showing something else; each
// case on a fresh tree.
int iconCases() {
    std::vector<Bytes> table;
    for (int e = 0; e < cp::kEntries; ++e) table.push_back(icon(uint8_t(10 + 20 * e)));
    const QUTImageHeader* icons[cp::kEntries];
    for (int e = 0; e < cp::kEntries; ++e) icons[e] = header(table[size_t(e)]);
    const Bytes firstCopy = icon(10), secondCopy = icon(30), other = icon(250);
    struct Case {
        int first, second;
        int shownFirst, shownSecond; // the entries the two pictures show after
        bool stockMissing;
    } const cases[] = {
        {0, 1, 0, 1, false},  // the stock captains: the screen looks unchanged
        {3, 1, 3, 1, false},  // player 1 on a creature model
        {1, 8, 1, 8, false},  // both changed
        {1, 0, 1, 0, false},  // swapped: each picture is changed once
        {9, -1, 0, 1, false}, // no such entries: nothing changes
        {3, 4, 0, 1, true},   // without the second stock icon nothing is known
    };
    int failures = 0;
    for (const Case& c : cases) {
        const QUTImageHeader* given[cp::kEntries];
        for (int e = 0; e < cp::kEntries; ++e) given[e] = icons[e];
        if (c.stockMissing) given[1] = nullptr;
        Q2DPane root;
        auto* group = new Q2DPane;
        auto* first = new Q2DPicture(header(firstCopy));
        auto* second = new Q2DPicture(header(secondCopy));
        auto* unrelated = new Q2DPicture(header(other));
        root.appendChild(group);
        group->appendChild(first);
        group->appendChild(second);
        root.appendChild(unrelated);
        cp::replaceCaptainIcons(&root, given, c.first, c.second);
        const auto shows = [](Q2DPicture* p, const QUTImageHeader* image) {
            return p->getTexture(0) && isSameTextureImage(p->getTexture(0)->getHeader(), image);
        };
        failures += !shows(first, icons[c.shownFirst]);
        failures += !shows(second, icons[c.shownSecond]);
        failures += !shows(unrelated, header(other));
        if (failures) std::fprintf(stderr, "case %d %d: %d failures\n", c.first, c.second, failures);
    }
    cp::replaceCaptainIcons(nullptr, icons, 3, 4); // no screen: nothing to do
    return failures;
}

TEST(CaptainPreviews, TheChosenEntriesIconsReplaceTheStockOnes) { inHeapChild(iconCases); }

// A disc without the archives: no preview pass, no icons, and nothing drawn
// or changed.
int withoutArchives() {
    cp::reset();
    cp::resetIcons();
    resetPictureTextureSwap();
    int failures = 0;
    failures += prepareModelPreviews();
    failures += prepareModelPreviews(); // the attempt is made once
    drawModelPreview(0, 10, 10, 72, 62, 640, 480, PreviewTurn::Turning, nullptr);
    const Bytes stock = icon(10);
    Q2DPane root;
    auto* picture = new Q2DPicture(header(stock));
    root.appendChild(picture);
    applyCaptainIcons(&root);
    applyCaptainIcons(nullptr);
    failures += !isSameTextureImage(picture->getTexture(0)->getHeader(), header(stock));
    return failures;
}

TEST(CaptainPreviews, MissingArchivesGiveNoPreviewsAndLeaveTheIcons) { inHeapChild(withoutArchives); }

} // namespace

namespace {

int g_forgets = 0;
void countForget() { ++g_forgets; }

// A main heap without room for the extra heap: the mod heap is made in the
// section's heap, and its loads are forgotten when that heap goes.
int modHeapInASection() {
    resetPictureTextureSwap();
    QKRHeap* root = QKRHeap::getCurrentHeap();
    QKRExpHeap* system = QKRExpHeap::create(1u << 20, root, false);
    system->becomeSystemHeap();
    QKRExpHeap* section = QKRExpHeap::create(12u << 20, root, false);
    section->becomeCurrentHeap();
    int failures = 0;
    {
        ModHeapScope heap;
        failures += !heap.ready();
        failures += QKRHeap::getCurrentHeap()->getParent() != section;
        forgetWithModHeap(countForget);
        forgetWithModHeap(countForget); // once only
    }
    failures += QKRHeap::getCurrentHeap() != section;
    failures += getExtraResourceHeap() != nullptr;
    failures += system->getTotalFreeSize() < (1u << 20) - 4096; // the main heap keeps its room
    root->becomeCurrentHeap();
    section->destroy();
    failures += g_forgets != 1;
    // The next section makes its own as its heap becomes current.
    QKRExpHeap* next = QKRExpHeap::create(12u << 20, root, false);
    next->becomeCurrentHeap();
    game_section_heap_made();
    root->becomeCurrentHeap();
    {
        ModHeapScope heap;
        failures += !heap.ready();
        failures += QKRHeap::getCurrentHeap()->getParent() != next;
    }
    return failures;
}

TEST(CaptainPreviews, AModHeapInASectionsHeapIsForgottenWithIt) { inHeapChild(modHeapInASection); }

} // namespace
