// The animation players' frame rules: the first step only applies, loops
// wrap into the area, non-looping players stop at its ends, delays, the
// time factor, and a group's area switch at a trigger frame.
#include <cstdlib>

#include <gtest/gtest.h>

#include "LoadResource.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "dr/ScreenAnime.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"

namespace {

// A player whose layout is not made: it counts the frames it applied.
class AnimeTestPlayer final : public dr::Screen::AnimBaseBase {
public:
    explicit AnimeTestPlayer(float timeFactor_ = 1.0f) {
        kind = kScreen;
        timeFactor = timeFactor_;
        target = &screen;
        lastFrame = areaEnd = areaLength = 60.0f;
    }
    void applyFrame() override {
        ++applied;
        appliedFrame = frame;
    }
    Q2DScreen screen;
    int applied = 0;
    float appliedFrame = -1.0f;
};

TEST(AnimPlayer, TheFirstStepOnlyAppliesTheNextMoves) {
    AnimeTestPlayer player;
    player.speed = 2.0f;
    player.rate = 0.5f;
    EXPECT_TRUE(player.update());
    EXPECT_EQ(player.frame, 0.0f);
    EXPECT_EQ(player.applied, 1);
    EXPECT_TRUE(player.update());
    EXPECT_EQ(player.frame, 1.0f);
    player.speed = 0.0f;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(player.update());
    EXPECT_EQ(player.frame, 1.0f);
}

TEST(AnimPlayer, LoopsWrapIntoTheAreaAndStopsHoldAtItsEnds) {
    struct Case {
        float frame;
        float speed;
        bool loop;
        float after;
        bool playing;
        bool wrapped;
    };
    // Area 21..40 (length 19).
    const Case cases[] = {
        {39.0f, 2.5f, true, 22.5f, true, true},    // 41.5 wraps to 22.5
        {39.0f, 20.0f, true, 21.0f, true, true},   // overshoots by 19: the start
        {22.0f, -2.5f, true, 38.5f, true, true},   // 19.5 wraps back to 38.5
        {22.0f, -1.0f, false, 21.0f, true, false}, // reaches the start exactly
        {21.5f, -1.0f, false, 21.0f, false, false}, {39.5f, 1.0f, false, 40.0f, false, false},
        {30.0f, 1.0f, true, 31.0f, true, false},
    };
    for (const Case& c : cases) {
        AnimeTestPlayer player;
        player.setArea(21.0f, 40.0f);
        player.advance(); // the hold
        player.frame = c.frame;
        player.speed = c.speed;
        player.loop = c.loop;
        EXPECT_EQ(player.advance(), c.playing) << c.frame << " " << c.speed;
        EXPECT_FLOAT_EQ(player.frame, c.after) << c.frame << " " << c.speed;
        EXPECT_EQ(player.wrapped, c.wrapped) << c.frame << " " << c.speed;
    }
}

// With no system the frame time is 1/30 s: a player made then moves two
// frames a step, whatever the frame time later becomes.
TEST(AnimPlayer, ADelayWaitsThenAppliesWithoutMovingThenMoves) {
    AnimeTestPlayer player(2.0f);
    player.advance();
    player.setDelay(0.05f); // a frame and a half at 1/30 s
    EXPECT_TRUE(player.update());
    EXPECT_TRUE(player.delayActive);
    const int before = player.applied;
    EXPECT_TRUE(player.update()); // runs out: applies frame 0
    EXPECT_FALSE(player.delayActive);
    EXPECT_EQ(player.applied, before + 1);
    EXPECT_EQ(player.frame, 0.0f);
    EXPECT_TRUE(player.update());
    EXPECT_EQ(player.frame, 2.0f);
}

TEST(AnimPlayer, ANewPlayerTakesTheFrameTimeOnce) {
    class Bare final : public dr::Screen::AnimBaseBase {
    public:
        void applyFrame() override {}
    };
    EXPECT_FLOAT_EQ(Bare().timeFactor, 2.0f);
}

TEST(AnimGroup, AnAreaSwitchFiresOnTheFirstStepAtItsTrigger) {
    AnimeTestPlayer first;
    AnimeTestPlayer second;
    first.rate = 0.25f;
    dr::Screen::AnimGroup group(3);
    group.add(&first);
    group.add(&second);
    group.update(); // the holds
    group.setFrame(19.0f);
    group.setAreaAtFrame(20.0f, 5.0f, 9.0f);
    int steps = 0;
    while (group.switchPending && steps < 10) {
        group.update();
        ++steps;
    }
    EXPECT_EQ(steps, 4); // 19.25, 19.5, 19.75, 20.0
    EXPECT_EQ(first.frame, 5.0f);
    EXPECT_EQ(second.areaEnd, 9.0f);
    EXPECT_FALSE(second.hold); // started at once
    // A trigger the first player never reaches never fires.
    group.setAreaAtFrame(30.0f, 0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) group.update();
    EXPECT_TRUE(group.switchPending);
}

TEST(AnimGroup, AFullGroupStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            AnimeTestPlayer a;
            dr::Screen::AnimGroup group(1);
            group.add(&a);
            group.add(&a);
        },
        "anim group is overflow!!\n"));
}

TEST(AnimGroup, AnUnknownAnimationStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            dr::Screen::AnimScreen player;
            player.loadResource(nullptr, "missing.bck");
        },
        "no name resource (missing.bck) \n"));
}

// An archive loaded by path whose animation is refused (damaged) or absent:
// the stop names the archive's file to the player.
class AnimeArchive : public zbtest::AssetsTreeTest {};

TEST_F(AnimeArchive, ARefusedOrMissingAnimationNamesTheArchivesFile) {
    zbtest::RarcWriter writer("arc");
    writer.root().dir("anm", "ANM ").file("spoilt.bck", std::vector<uint8_t>(64, 0x5A));
    tree.write("new_screen/res_anime_test.arc", writer.build());
    for (const char* name : {"spoilt.bck", "missing.bck"}) {
        EXPECT_TRUE(stopsForGameFile(
            [&] {
                heaptest::makeRoot(4u << 20);
                LoadResource::Mgr::create();
                LoadResource::Arg arg("/new_screen/res_anime_test.arc");
                LoadResource::Node* node = LoadResource::mgr->mountArchive(arg);
                if (!node || !node->archive) std::_Exit(3);
                dr::Screen::AnimScreen player;
                player.loadResource(node->archive, name);
            },
            "res_anime_test.arc"))
            << name;
    }
}

} // namespace
