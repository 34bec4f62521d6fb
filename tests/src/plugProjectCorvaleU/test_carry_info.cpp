// The pooled entries of the pop-up managers: the base asks nothing of its
// owner and changes nothing, and an entry dies with the heap it was made in.
// The pop-ups: their rise, the cells of their numbers, the pool's limit,
// cutscenes, the money pop-ups and the pellet's hooks.
#include <gtest/gtest.h>

#include <cmath>

#include "CarryInfoMgr.h"
#include "FrameTiming.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/info_board_fixture.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

// Counts the requests and leaves the parameter untouched, so asked staying 0 proves that the entry
// never consulted its owner.
struct CountingOwner final : CarryInfoOwner {
    void getCarryInfoParam(CarryInfoParam&) override { asked++; }
    int asked = 0;
};

// An entry kind that keeps every default of the base.
struct PlainEntry final : InfoListBase<CarryInfoOwner, PlainEntry> {
    // Without a counter the destructor counts nothing, which is what the entries on the stack in
    // the first test use.
    explicit PlainEntry(int* destroyed_ = nullptr) : destroyed(destroyed_) {}
    ~PlainEntry() override {
        if (destroyed) (*destroyed)++;
    }
    int* destroyed;
};

TEST(InfoListBase, TheDefaultOperationsLeaveEntryAndOwnerAlone) {
    CountingOwner owner;
    PlainEntry before, entry, after;
    entry.owner = &owner;
    entry.prev = &before;
    entry.next = &after;
    // PlainEntry overrides neither operation, so these calls run the base's own defaults.
    InfoListBase<CarryInfoOwner, PlainEntry>& base = entry;
    base.init();
    base.update();
    EXPECT_EQ(owner.asked, 0);
    EXPECT_EQ(entry.owner, &owner);
    EXPECT_EQ(entry.prev, &before);
    EXPECT_EQ(entry.next, &after);
}

TEST(InfoListBase, AnEntryDiesWithItsHeap) {
    auto r = inChild([] {
        makeRoot(1u << 20);
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        int destroyed = 0;
        // The returned pointers are dropped and nothing deletes the entries, so a count of 2 can
        // only come from freeAll running both destructors.
        new (heap, 4) PlainEntry(&destroyed);
        new (heap, 4) PlainEntry(&destroyed);
        heap->freeAll();
        HCHECK_EQ(destroyed, 2);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

// --- the pop-ups -------------------------------------------------------------

namespace {

// Hands over whatever param holds when it is asked. A test can therefore change param while the
// pop-up is active, but must let the manager update before it looks at the result.
struct PopUpOwner final : CarryInfoOwner {
    void getCarryInfoParam(CarryInfoParam& p) override { p = param; }
    CarryInfoParam param;
};

struct PopUpTest : infoboard::Test {
    // Every cell drawn since the last clear: its centre, half size, cell
    // of the texture and colour, from its four corners.
    struct Cell {
        float x, y, half;
        int cell;
        int64_t red, green, blue;
    };
    // Rebuilds the cells from the recorded calls, in drawing order. Each triangle strip is read up
    // to its GXEnd, and only one with four positions, four texture coordinates and at least one
    // colour counts as a cell; others are left out, so callers check the number of cells first.
    static std::vector<Cell> cells() {
        std::vector<Cell> out;
        const auto& calls = gxrec::calls();
        for (size_t i = 0; i < calls.size(); i++) {
            if (calls[i].fn != gxrec::Fn::GXBegin || calls[i].i[0] != GX_PRIM_TRIANGLE_STRIP) continue;
            std::vector<const gxrec::Call*> pos, tex, colour;
            for (size_t k = i + 1; k < calls.size() && calls[k].fn != gxrec::Fn::GXEnd; k++) {
                if (calls[k].fn == gxrec::Fn::GXPosition3f) pos.push_back(&calls[k]);
                if (calls[k].fn == gxrec::Fn::GXTexCoord2f) tex.push_back(&calls[k]);
                if (calls[k].fn == gxrec::Fn::GXColor4u8) colour.push_back(&calls[k]);
            }
            if (pos.size() != 4 || tex.size() != 4 || colour.empty()) continue;
            // Corners 0 and 1 differ in x, corners 0 and 2 in y. The texture is twelve columns
            // wide, so a coordinate of 0.75 gives column 9; rounding keeps a value a hair below 9
            // from being cut to 8.
            out.push_back(Cell{(pos[0]->f[0] + pos[1]->f[0]) / 2.0f, (pos[0]->f[1] + pos[2]->f[1]) / 2.0f,
                               (pos[1]->f[0] - pos[0]->f[0]) / 2.0f, int(std::lround(tex[0]->f[0] * 12.0f)),
                               colour[0]->i[0], colour[0]->i[1], colour[0]->i[2]});
        }
        return out;
    }
    static std::vector<float> cellCentres() {
        std::vector<float> xs;
        for (const Cell& c : cells()) xs.push_back(c.x);
        return xs;
    }
    // The pool size that the test of the forty-ninth owner relies on. As a member of the fixture,
    // the manager outlives the owners and pellets declared in a test's body.
    CarryInfoMgr mgr{48};
};

TEST_F(PopUpTest, ACountPopUpRisesWithItsSpring) {
    PopUpOwner owner;
    CarryInfoList* n = mgr.appear(&owner);
    ASSERT_NE(n, nullptr);
    mgr.update();
    // The expected figures agree with a full height of 50: 2 / 50 is the scale 0.04, 255 × 0.04 =
    // 10.2 gives alpha 10, and at 5.68 the product is 28.97, giving 29.
    EXPECT_NEAR(n->info.height, 2.0f, 0.01f);
    EXPECT_NEAR(n->info.scale, 0.04f, 0.01f);
    EXPECT_EQ(n->info.alpha, 10);
    mgr.update();
    EXPECT_NEAR(n->info.height, 5.68f, 0.01f);
    EXPECT_EQ(n->info.alpha, 29);
    // No tick, no step.
    frame_timing::setForTest(1.0f, false);
    mgr.update();
    EXPECT_NEAR(n->info.height, 5.68f, 0.01f);
    // The tick must be on again before the loop below, or the pop-up would never sink.
    frame_timing::setForTest(1.0f, true);

    // Sent away before it has risen, it sinks from where it is and is back
    // in the free list the tick it drops below 0.
    n->info.disappear();
    int ticks = 0;
    // The limit of 100 turns a pop-up that never finishes into a failed check instead of an
    // endless loop.
    while (mgr.findActive(&owner) && ticks < 100) {
        mgr.update();
        ticks++;
    }
    EXPECT_LT(ticks, 100);
    // The entry belongs to the pool, so n can still be read after it has left the active list.
    EXPECT_EQ(n->info.state, CarryInfo::Finished);
    EXPECT_EQ(n->info.height, 0.0f);
    EXPECT_EQ(n->owner, nullptr);
}

// The cells lie symmetrically about the given x, 11.2 apart for two or four digits and 12.6 for
// three, times the scale. The extent is the distance between the outer centres plus 7 times the
// scale: 42 at scale 2 gives 22.4 + 14 = 36.4, and 1000 at scale 1 gives 33.6 + 7 = 40.6.
TEST_F(PopUpTest, NumbersLayOutTheirCells) {
    const uint8_t white[4] = {255, 255, 255, 255};
    struct Case {
        int n;
        float s;
        std::vector<float> xs;
        float extent;
    } cases[] = {
        {7, 1.0f, {0.0f}, 7.0f},
        {42, 2.0f, {-11.2f, 11.2f}, 36.4f},
        {100, 1.0f, {-12.6f, 0.0f, 12.6f}, 32.2f},
        {1000, 1.0f, {-16.8f, -5.6f, 5.6f, 16.8f}, 40.6f},
        {123456, 1.0f, {-16.8f, -5.6f, 5.6f, 16.8f}, 40.6f}, // held to 9999
    };
    for (const Case& c : cases) {
        gxrec::clear();
        EXPECT_NEAR(drawCarryNumber(c.n, 0.0f, 0.0f, c.s, white), c.extent, 1e-4f) << c.n;
        const std::vector<float> xs = cellCentres();
        ASSERT_EQ(xs.size(), c.xs.size()) << c.n;
        for (size_t i = 0; i < xs.size(); i++) EXPECT_NEAR(xs[i], c.xs[i], 1e-4f) << c.n;
    }
    // 123456 shows 9999: every cell's texture column is the ninth.
    gxrec::clear();
    drawCarryNumber(123456, 0.0f, 0.0f, 1.0f, white);
    // Four texture coordinates make one cell, so a step of 4 reads the first corner of each.
    for (size_t k = 0; k < gxrec::count(gxrec::Fn::GXTexCoord2f); k += 4)
        EXPECT_NEAR(gxrec::find(gxrec::Fn::GXTexCoord2f, k)->f[0], 9.0f / 12.0f, 1e-6f);
}

// The slash in the middle; the order flag and the counter order setting
// choose which count stands above it and how big.
TEST_F(PopUpTest, TheOrderChoosesWhichCountStandsAbove) {
    PopUpOwner owner;
    owner.param.firstCount = 5;
    owner.param.secondCount = 7;
    owner.param.colorKind = 6;
    // With the flag at 0 the second count is the large one and stands below, whatever the setting.
    // With the flag at 1 the first count is large, and the setting puts it below (1) or above (0).
    // Half sizes are 7 × 1.1 = 7.7 and 7 × 0.75 = 5.25. Counts 5 and 7 are single, different
    // digits, so one cell tells which count it is.
    struct Case {
        int orderFlag, counterOrder;
        float upperY, upperHalf;
        int upperCell;
        float lowerY, lowerHalf;
        int lowerCell;
    } cases[] = {
        {0, 0, 7.7f, 5.25f, 5, -10.15f, 7.7f, 7},
        {0, 1, 7.7f, 5.25f, 5, -10.15f, 7.7f, 7},
        {1, 1, 7.7f, 5.25f, 7, -10.15f, 7.7f, 5},
        {1, 0, 10.15f, 7.7f, 5, -7.7f, 5.25f, 7},
    };
    mgr.appear(&owner);
    // The table holds for a pop-up that has fully risen; after a single tick the scale is only
    // about 0.04.
    for (int i = 0; i < 80; i++) mgr.update();
    for (const Case& c : cases) {
        owner.param.orderFlag = c.orderFlag;
        zbtest::fake::game::playSettings().carryCounterOrder = c.counterOrder;
        mgr.update();
        gxrec::clear();
        mgr.draw(gfx);
        const std::vector<Cell> drawn = cells();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[0].cell, 10) << "the slash";
        EXPECT_NEAR(drawn[0].y, 0.0f, 1e-4f);
        EXPECT_NEAR(drawn[0].half, 7.0f, 1e-4f);
        EXPECT_EQ(drawn[0].red, 102);
        EXPECT_NEAR(drawn[1].y, c.upperY, 1e-4f) << c.orderFlag << c.counterOrder;
        EXPECT_NEAR(drawn[1].half, c.upperHalf, 1e-4f);
        EXPECT_EQ(drawn[1].cell, c.upperCell);
        // The colours belong to the places, not to the counts: they stay the same when the third
        // case swaps 5 and 7.
        EXPECT_EQ(drawn[1].red, 102) << "the upper colour";
        EXPECT_NEAR(drawn[2].y, c.lowerY, 1e-4f);
        EXPECT_NEAR(drawn[2].half, c.lowerHalf, 1e-4f);
        EXPECT_EQ(drawn[2].cell, c.lowerCell);
        EXPECT_EQ(drawn[2].red, 112) << "the lower colour";
    }
}

// The value in orange centred at x = 7 and the money sign left of it at
// -w/2 - 3, w the value's extent; the sign pulses with the counter.
TEST_F(PopUpTest, AMoneyPopUpShowsItsValueBesideAPulsingSign) {
    mgr.appearBrask(Vector3f(), 250);
    // The number of ticks fixes the sign's colour. With a quarter turn at 8, a full turn takes 32.
    for (int i = 0; i < 8; i++) mgr.update();
    gxrec::clear();
    mgr.draw(gfx);
    const std::vector<Cell> drawn = cells();
    ASSERT_EQ(drawn.size(), 4u);
    // The spacing is the 12.6 of any three-digit number, moved right by 7.
    const float xs[3] = {7.0f - 12.6f, 7.0f, 7.0f + 12.6f};
    const int digits[3] = {2, 5, 0};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(drawn[size_t(i)].x, xs[i], 1e-4f);
        EXPECT_EQ(drawn[size_t(i)].cell, digits[i]);
        EXPECT_EQ(drawn[size_t(i)].red, 255);
        EXPECT_EQ(drawn[size_t(i)].green, 138);
        EXPECT_EQ(drawn[size_t(i)].blue, 21);
    }
    EXPECT_EQ(drawn[3].cell, 11);
    // The sign ignores that shift of 7: 32.2 is the extent of three digits, so it sits at -16.1 -
    // 3 = -19.1.
    EXPECT_NEAR(drawn[3].x, -32.2f / 2.0f - 3.0f, 1e-4f);
    // Counter 8: a quarter turn, p = 1.
    EXPECT_EQ(drawn[3].red, 255);
    EXPECT_EQ(drawn[3].green, 155);
    EXPECT_EQ(drawn[3].blue, 59);
}

TEST_F(PopUpTest, TheFortyNinthOwnerGetsNoneUntilOneFinishes) {
    // Made at full size at once, because the manager finds an entry by its owner's address, and a
    // growing vector would move the owners.
    std::vector<PopUpOwner> owners(49);
    for (int i = 0; i < 48; i++) ASSERT_NE(mgr.appear(&owners[size_t(i)]), nullptr) << i;
    EXPECT_EQ(mgr.appear(&owners[48]), nullptr);
    // Even with the pool full this succeeds, since no free entry is needed for an owner that
    // already has one.
    EXPECT_EQ(mgr.appear(&owners[0]), mgr.findActive(&owners[0])) << "an owner keeps its entry";
    // This only starts the sinking. The entry is free for another owner once updates have taken it
    // off the active list.
    mgr.findActive(&owners[3])->info.disappear();
    for (int i = 0; i < 60 && mgr.findActive(&owners[3]); i++) mgr.update();
    EXPECT_NE(mgr.appear(&owners[48]), nullptr);
}

TEST_F(PopUpTest, ACutsceneHidesThePopUpsButTheyRiseOn) {
    PopUpOwner owner;
    owner.param.firstCount = 1000;
    owner.param.secondCount = 5;
    CarryInfoList* n = mgr.appear(&owner);
    Game::MoviePlayer player;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    Game::moviePlayer = &player;
    mgr.update();
    mgr.draw(gfx);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);
    EXPECT_GT(n->info.height, 0.0f);
    Game::moviePlayer = nullptr;
    // No update comes between the two draws, so the cutscene is checked at drawing time and leaves
    // nothing to undo.
    mgr.draw(gfx);
    // The slash, four digits and one.
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 6u);
}

TEST_F(PopUpTest, AMoneyPopUpFadesAfterOneAndAHalfSeconds) {
    mgr.appearBrask(Vector3f(1.0f, 2.0f, 3.0f), 250);
    ASSERT_EQ(mgr.activeCount(), 1);
    // With exactly one active entry, the one after the list's head must be the new pop-up.
    CarryInfoList* n = mgr.mActive.next;
    mgr.update();
    EXPECT_EQ(n->param.useType, 1);
    EXPECT_EQ(n->param.value, 250);
    EXPECT_FLOAT_EQ(n->param.riseHeight, 25.0f);
    // Starts at 1 because one update has already run.
    int frames = 1;
    while (n->info.state == CarryInfo::Shown && frames < 1000) {
        mgr.update();
        frames++;
    }
    EXPECT_NEAR(frames, 91, 1) << "1.5 s at 60 frames a second";
    while (mgr.activeCount() && frames < 1000) {
        mgr.update();
        frames++;
    }
    EXPECT_EQ(mgr.activeCount(), 0);
    mgr.update();
    // Back in the pool: five more fit.
    for (int i = 0; i < 5; i++) mgr.appearBrask(Vector3f(), i);
    EXPECT_EQ(mgr.activeCount(), 5);
    // A sixth money pop-up is refused although the pool of 48 has room, so money pop-ups have a
    // limit of their own. Had the faded one still counted, only four of the five above would have
    // fitted.
    mgr.appearBrask(Vector3f(), 6);
    EXPECT_EQ(mgr.activeCount(), 5);
}

TEST_F(PopUpTest, APelletReachesTheManagerThroughItsHooks) {
    // Stops the test here rather than letting it call through a null pointer below.
    ASSERT_NE(Game::Pellet::carryInfoAppear, nullptr);
    Game::Pellet pellet;
    CarryInfoList* n = Game::Pellet::carryInfoAppear(pellet);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Game::Pellet::carryInfoAppear(pellet), n) << "the same pellet keeps its pop-up";
    mgr.update();
    EXPECT_EQ(n->param.orderFlag, 1);
    Game::Pellet::carryInfoDisappear(n);
    EXPECT_EQ(n->info.state, CarryInfo::Leaving);
    // The pellet is a local and the manager outlives it, so the pop-up is run to its end while its
    // owner still exists.
    for (int i = 0; i < 200 && mgr.activeCount(); i++) mgr.update();
    EXPECT_EQ(mgr.activeCount(), 0);
}

} // namespace
