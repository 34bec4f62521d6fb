// The buried sprouts: the cycle from leaf to flower and back under scripted
// key events, the landing of a seed (forbidden ground, holes, entrances and
// geysers near by, platforms, water), the timers during a cutscene, the
// whistle pluck and its battle rule, the exit timer, the field limit of the
// births, the cache record and the seed's orientation in flight.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/CellMgrParms.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "Sys/Triangle.h"
#include "SysShape/AnimMgr.h"
#include "efx/TSimple.h"
#include "efx/TZbkEffect.h"
#include "pc_port/settings/file/settings_store.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"
// The creatures of this program make their effect requests of a Zibbi
// effect manager, as in play (one source of the program says so).
#include "tests/support/creature_effects_present.h"

namespace {

using Game::Zibbi;
using Game::ZibbiMgr;
namespace Sprout = Game::ItemZibbihead;

// Sprouts showing the halo of a colour.
int haloCount(int colour) { return efx::TZbkEffectMgr::current()->mChase[colour]->mRoot.getChildCount(); }

// A hole, entrance or geyser standing in the cells.
struct Marker final : Game::BaseItem {
    // The landing check is tried with nothing more than a type and a position.
    explicit Marker(int type) : BaseItem(type) {}
};

// Gives each test a Zibbi manager, a sprout manager and animations, and points the globals at
// them. Tests send key events and call doAI or the callbacks themselves, so nothing moves on
// between their steps.
class SproutTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the managers and animations below.
    zbtest::effects::TestWorldEffects effects;
    void SetUp() override {
        // Settings, counts, play data and the birth mode are global and would carry over from the
        // test before.
        settings_apply_load_defaults(settings_store);
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        zibbis = std::make_unique<ZibbiMgr>(8);
        sprouts = std::make_unique<Sprout::Mgr>();
        Sprout::mgr = sprouts.get();
        // Noted so that TearDown can tell an instance made during the test from one that was there
        // before.
        parmsBefore = Game::CellMgrParms::sInstance;
    }
    void TearDown() override {
        // A game system makes the cell parameters; later cases expect none.
        if (Game::CellMgrParms::sInstance != parmsBefore) {
            delete Game::CellMgrParms::sInstance;
            Game::CellMgrParms::sInstance = parmsBefore;
        }
        // The managers go while the animations and the globals they were used with are still in
        // place.
        sprouts.reset();
        zibbis.reset();
        Game::FakeZibbi::animMgr = nullptr;
        // These may point at locals of a test that has already returned.
        Game::mapMgr = nullptr;
        Game::cellPyramid = nullptr;
        Game::gameSystem = nullptr;
        Game::moviePlayer = nullptr;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        Game::GameStat::clearAll();
        settings_apply_load_defaults(settings_store);
    }

    // A sprout in the ground, sprouting (fast start).
    Sprout::Item* planted(int colour = 0, Vector3f at = {0, 0, 0}) {
        // Answers null when the field is full.
        Sprout::InitArg arg(colour, at);
        return sprouts->birth(arg);
    }
    // A seed launched with a velocity.
    Sprout::Item* seed(int colour, const Vector3f& at, const Vector3f& velocity) {
        Sprout::Item* item = sprouts->birth();
        if (!item) return nullptr;
        Sprout::InitArg arg(colour, velocity, false, 0, -1.0f);
        item->init(&arg);
        // This argument carries a velocity and no place, so the position is set after init.
        item->setPosition(at, false);
        return item;
    }
    // The default type 5 is the one the tests send for the end of an animation.
    static void key(Sprout::Item* item, int type = 5) {
        SysShape::KeyEvent event;
        event.type = type;
        item->onKeyEvent(event);
    }
    // Runs the sprout's AI until its state changes (at most a minute of frames).
    static int runUntilChange(Sprout::Item* item) {
        const int from = item->getStateID();
        // At most 3600 calls. If the state never changes, the old one is returned and the caller's
        // comparison fails instead of the test hanging.
        for (int i = 0; i < 60 * 60 && item->getStateID() == from; ++i) item->doAI();
        return item->getStateID();
    }

    zbtest::Anims anims;
    std::unique_ptr<ZibbiMgr> zibbis;
    std::unique_ptr<Sprout::Mgr> sprouts;
    Game::CellMgrParms* parmsBefore = nullptr;
};

TEST_F(SproutTest, AnUnpluckedSproutGrowsToAFlowerWiltsAndSproutsAgain) {
    Sprout::Item* s = planted(Zibbi::Red);
    ASSERT_NE(s, nullptr);
    // Pairs of state and head stage, noted after each step and compared as one list at the end.
    std::vector<std::pair<int, int>> seen{{s->getStateID(), s->headStage}};
    auto note = [&] { seen.emplace_back(s->getStateID(), s->headStage); };
    key(s); // the sprouting animation's end
    note();
    for (int round = 0; round < 2; ++round) {
        runUntilChange(s); // Wait runs out: Grow
        note();
        // Growing takes two events. The pair is noted after both, when the sprout waits again with
        // its stage one higher.
        key(s, Sprout::GrowState::kGrowEvent);
        key(s); // the growth's last event
        note();
    }
    // At stage 2 the same wait leads to wilting instead of another growth.
    runUntilChange(s); // the flower wilts
    note();
    // The stage drops at once but the state stays, so nothing is noted until the rebirth timer has
    // run out.
    key(s); // back to a leaf; the rebirth timer counts
    EXPECT_EQ(s->headStage, 0);
    runUntilChange(s);
    note();
    key(s); // buried: the timer counts
    runUntilChange(s);
    note();
    key(s);
    note();
    using S = Sprout::StateID;
    const std::vector<std::pair<int, int>> expected{
        {S::kHatuga, 0}, {S::kWait, 0},  {S::kGrow, 0}, {S::kWait, 1},   {S::kGrow, 1},
        {S::kWait, 2},   {S::kSiore, 2}, {S::kBury, 0}, {S::kHatuga, 0}, {S::kWait, 0},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(SproutTest, OnlyWaitingSproutsArePluckableAndOnlyWaitingOnesShowAHalo) {
    Sprout::Item* s = planted(Zibbi::Yellow);
    EXPECT_FALSE(s->isPluckable());
    EXPECT_EQ(haloCount(Zibbi::Yellow), 0);
    key(s);
    EXPECT_TRUE(s->isPluckable());
    EXPECT_EQ(haloCount(Zibbi::Yellow), 1);
    // Leaving the waiting state ends both the pluckability and the halo.
    runUntilChange(s);
    EXPECT_FALSE(s->isPluckable());
    EXPECT_EQ(haloCount(Zibbi::Yellow), 0);
    // The glow holds the address of the leaf position, so it follows the leaf without being told,
    // and the sprout must not go before it.
    EXPECT_EQ(s->mEffect->mGlow.mPosition, &s->mLeafPosition);
}

TEST_F(SproutTest, WaitTimersStandStillDuringACutsceneUnlessAlreadyRunOut) {
    Game::MoviePlayer movies;
    Game::moviePlayer = &movies;
    Sprout::Item* s = planted();
    key(s);
    // The timer lives in the state object, so the test reads and sets it there.
    auto& wait = *static_cast<Sprout::WaitState*>(s->mFsm->mStates[Sprout::kWait]);
    const float before = wait.mTimer;
    movies.mFlags |= Game::MoviePlayer::kCutscene;
    // Ten seconds' worth of frames at 60 a second, without the timer moving.
    for (int i = 0; i < 60 * 10; ++i) s->doAI();
    EXPECT_EQ(wait.mTimer, before);
    EXPECT_EQ(s->getStateID(), Sprout::kWait);
    // Only the counting is held up by the cutscene. A timer already at zero still lets the sprout
    // grow.
    wait.mTimer = 0.0f;
    s->doAI();
    EXPECT_EQ(s->getStateID(), Sprout::kGrow);
    movies.mFlags &= ~Game::MoviePlayer::kCutscene;
}

// The distance limit includes 100: a hole at 100 kills the seed and one at 101 does not. A gate at
// 20 does nothing, as only holes, entrances and geysers are looked for.
TEST_F(SproutTest, ASeedLandingWhereItMayNotBuryDies) {
    Game::cellPyramidResetForTest();
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(-1000, -1000, 2000, 2000), 108.0f);
    Game::cellPyramid = &pyramid;
    struct Case {
        const char* what;
        // Type -1 stands for no marker near by.
        int type;
        float distance;
        bool unburiable;
        bool dies;
    } const cases[] = {
        {"plain ground", -1, 0, false, false},
        {"unburiable ground", -1, 0, true, true},
        {"a hole at 100", Game::Creature::kTypeHole, 100, false, true},
        {"an entrance at 60", Game::Creature::kTypeCave, 60, false, true},
        {"a geyser at 99", Game::Creature::kTypeBigFountain, 99, false, true},
        {"a hole at 101", Game::Creature::kTypeHole, 101, false, false},
        {"a gate at 20", Game::Creature::kTypeGate, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For type -1 the marker is still built, as a gate, but never entered into the cells, so
        // the search cannot find it.
        Marker marker(c.type < 0 ? Game::Creature::kTypeGate : c.type);
        marker.position = Vector3f(c.distance, 0, 0);
        if (c.type >= 0) {
            int layer;
            Rect<int> rect;
            pyramid.entry(&marker, Sys::Sphere(marker.position, 10.0f), layer, rect);
        }
        Sys::Triangle ground;
        // Bit 6 of the triangle's code marks the ground as unburiable.
        if (c.unburiable) ground.code.code = 1 << 6;
        Sprout::Item* s = seed(Zibbi::Blue, {0, 0, 0}, {0, -100, 0});
        ASSERT_NE(s, nullptr);
        // The landing is called directly, without letting the seed fall.
        s->bounceCallback(&ground);
        EXPECT_EQ(s->isAlive(), !c.dies);
        EXPECT_EQ(sprouts->usedCount(), c.dies ? 0 : 1);
        if (!c.dies) {
            EXPECT_EQ(s->getStateID(), Sprout::kBury);
            // The whole list of live emitters is compared, so the effects of one case must be
            // cleared before the next.
            EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{326, 327})) << "the burying puff";
        }
        effects.clear();
        sprouts->clear();
        if (c.type >= 0) marker.kill(nullptr); // out of the cells
    }
    // The pyramid is a local of this test, so the global must not keep pointing at it.
    Game::cellPyramid = nullptr;
    Game::cellPyramidResetForTest();
}

TEST_F(SproutTest, ASeedTouchingAPlatformDiesAndOneInWaterBuriesWithASplash) {
    Sprout::Item* onPlatform = seed(Zibbi::Blue, {0, 0, 0}, {0, -100, 0});
    Game::PlatEvent touch{};
    onPlatform->platCallback(touch);
    // The touch alone is enough, and no ground is looked at.
    EXPECT_FALSE(onPlatform->isAlive());

    zbtest::NullMap map;
    BoundBox pond;
    // The water reaches from -20 up to 10, so a seed landing at height 0 is under its surface.
    pond.min = {-50, -20, -50};
    pond.max = {50, 10, 50};
    map.seaMgr->addBox(pond);
    Game::mapMgr = &map;
    Sprout::Item* wet = seed(Zibbi::Blue, {0, 0, 0}, {0, -100, 0});
    // Null is accepted as the ground and does not keep the seed from burying.
    wet->bounceCallback(nullptr);
    EXPECT_EQ(wet->getStateID(), Sprout::kBury);
    // The splash's two emitters (345, 346) at 1.2 times their size.
    std::vector<uint16_t> splash;
    for (const zbtest::effects::LiveEmitter& e : zbtest::effects::liveEmitters()) {
        // Other effects of the burying may be live too, so only the splash's own ids are
        // collected.
        if (e.id != 345 && e.id != 346) continue;
        splash.push_back(e.id);
        EXPECT_FLOAT_EQ(e.scale.x, 1.2f);
    }
    // The order of the live emitters is not part of the check.
    std::sort(splash.begin(), splash.end());
    EXPECT_EQ(splash, (std::vector<uint16_t>{345, 346}));
    Game::mapMgr = nullptr;
}

// A sprout must be waiting, and either the item or the setting must be there. In the battle cases
// "own colour" means the colour whose number is the captain's index: captain 0 is refused colour 0
// and plucks colour 1.
TEST_F(SproutTest, TheWhistlePlucksWaitingSproutsWithTheItemOrTheSetting) {
    Game::Navi captain;
    captain.mIndex = 0;
    struct Case {
        const char* what;
        bool waiting;
        bool item;
        bool setting;
        int mode;
        int colour;
        bool plucked;
    } const cases[] = {
        {"neither item nor setting", true, false, false, Game::GAME_MODE_STORY, 0, false},
        {"with the item", true, true, false, Game::GAME_MODE_STORY, 2, true},
        {"with the setting", true, false, true, Game::GAME_MODE_STORY, 0, true},
        {"still sprouting", false, true, true, Game::GAME_MODE_STORY, 0, false},
        {"battle, own colour", true, true, false, Game::GAME_MODE_VERSUS, 0, false},
        {"battle, other colour", true, true, false, Game::GAME_MODE_VERSUS, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the item a case before may have given.
        Game::PlayData::destroyGlobalForTest();
        if (c.item) Game::playData().mKestorData.setItem(3);
        settings_store.whistlePluck = c.setting;
        Game::BaseGameSection section;
        Game::GameSystem system(&section);
        system.mMode = c.mode;
        Game::gameSystem = &system;
        Sprout::Item* s = planted(c.colour, {5, 0, 7});
        // Without this key the sprout is still coming up and cannot be plucked.
        if (c.waiting) key(s);
        // A stage other than 0 shows that the Zibbi takes its head over from the sprout.
        s->headStage = 1;
        // Zibbis plucked in earlier cases stay alive, so the new one is found at the old count and
        // not at 0.
        const int before = zibbis->liveCount;
        Game::InteractFue whistle(&captain, false, false);
        EXPECT_EQ(s->stimulate(whistle), c.plucked);
        EXPECT_EQ(s->isAlive(), !c.plucked);
        EXPECT_EQ(zibbis->liveCount, before + (c.plucked ? 1 : 0));
        if (c.plucked) {
            Zibbi* z = zibbis->getAt(before);
            EXPECT_EQ(z->mKind, c.colour);
            EXPECT_EQ(z->mHappa, 1);
            EXPECT_EQ(z->mCaptain, &captain);
            EXPECT_EQ(z->position, Vector3f(5, 0, 7));
        }
        // Removes the sprouts that were not plucked, before the game system of this round goes.
        sprouts->clear();
        Game::gameSystem = nullptr;
    }
}

TEST_F(SproutTest, AnExitTimerPopsTheSproutOutAsAZibbiWithoutACaptain) {
    Sprout::Item* s = sprouts->birth();
    // Head stage 2 and an exit time of 0.05. Two doAI calls leave some of it, and the third uses
    // it up.
    Sprout::InitArg arg(Zibbi::Purple, Vector3f(), true, 2, 0.05f);
    s->init(&arg);
    s->doAI();
    s->doAI();
    EXPECT_TRUE(s->isAlive());
    s->doAI();
    EXPECT_FALSE(s->isAlive());
    ASSERT_EQ(zibbis->liveCount, 1);
    EXPECT_EQ(zibbis->getAt(0)->mKind, Zibbi::Purple);
    EXPECT_EQ(zibbis->getAt(0)->mHappa, 2);
    EXPECT_EQ(zibbis->getAt(0)->mCaptain, nullptr);
    // Nobody called this Zibbi, so it comes out by itself in a state of its own and follows no
    // captain.
    EXPECT_EQ(zibbis->getAt(0)->getStateID(), Zibbi::kStateAutoNuki);
}

TEST_F(SproutTest, AnExitTimerWithNoZibbiToGiveStopsTheGame) {
    // A manager with room for no Zibbi makes the birth fail when the timer runs out. The exchange
    // happens in the death test's own process and leaves the fixture's manager alone.
    EXPECT_DEATH(
        {
            zibbis = std::make_unique<ZibbiMgr>(0);
            Sprout::Item* s = sprouts->birth();
            Sprout::InitArg arg(Zibbi::Blue, Vector3f(), true, 0, 0.01f);
            s->init(&arg);
            s->doAI();
        },
        "exit failed !!");
}

TEST_F(SproutTest, AtTheFieldLimitOnlySwapBirthsSucceed) {
    // The limit counts Zibbis and sprouts together: one Zibbi and two sprouts reach it.
    settings_store.zibbiLimit = 3;
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    ASSERT_NE(zibbis->birth(nullptr), nullptr);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    ASSERT_NE(planted(), nullptr);
    Vector3f at(1, 0, 1), rotation;
    // Births from a generator come by another method but keep to the same limit.
    ASSERT_NE(sprouts->birthFromGenerator(at, rotation, nullptr), nullptr);
    // One Zibbi and two sprouts: the field is full.
    EXPECT_EQ(planted(), nullptr);
    EXPECT_EQ(sprouts->birthFromGenerator(at, rotation, nullptr), nullptr);
    // This mode passes over the limit, which gives a third sprout and a fourth creature on the
    // field.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    EXPECT_NE(sprouts->birth(), nullptr);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    EXPECT_EQ(sprouts->usedCount(), 3);
    // The replacing mode is not allowed for sprouts and stops the game instead of answering null.
    EXPECT_DEATH(
        {
            ZibbiMgr::sBirthMode = ZibbiMgr::kBirthReplaceGloamlet;
            sprouts->birth();
        },
        "これはありえないよ");
}

TEST_F(SproutTest, ColourCountsFollowBirthsAndDeaths) {
    Sprout::Item* counted = planted(Zibbi::White);
    EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(Zibbi::White), 1);
    counted->kill(nullptr);
    EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(Zibbi::White), 0);
    Sprout::Item* uncounted = sprouts->birth();
    // Colour -1 makes a sprout that shows colour 0 but is left out of the counts. The cache tests
    // use it for sprouts whose real colour comes from a record.
    Sprout::InitArg arg(-1, Vector3f(), true, 0, -1.0f);
    uncounted->init(&arg);
    EXPECT_EQ(uncounted->colour, 0);
    EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(0), 0);
}

// In the battle each captain plucks the colour he leads: a sprout's side is
// the colour it was born with, whatever side the last sprout of its slot had.
TEST_F(SproutTest, ASproutTakesTheBattleSideOfItsColour) {
    // Yellow gets side 2, which belongs to neither captain.
    const struct {
        int colour;
        int side;
    } cases[] = {{Zibbi::Red, 1}, {Zibbi::Blue, 0}, {Zibbi::Yellow, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        Sprout::Item* s = planted(c.colour);
        EXPECT_EQ(s->side, c.side);
        // Gives the place back, so that the next birth can take it over with the old side still in
        // it.
        s->killQuiet();
    }
}

TEST_F(SproutTest, TheCacheRecordRoundTripsEveryColourAndStage) {
    std::vector<uint8_t> bytes(Sprout::Item::kRecordSize);
    for (int stage = 0; stage < 3; ++stage) {
        for (int colour = 0; colour < 5; ++colour) {
            SCOPED_TRACE(::testing::Message() << "colour " << colour << " stage " << stage);
            Sprout::Item* s = planted(colour, {float(colour), 2.5f, -float(stage)});
            // Set by hand instead of growing the sprout. The key that follows brings it to the
            // waiting state, in which it can be cached.
            s->headStage = int16_t(stage);
            key(s);
            ASSERT_TRUE(s->canCache());
            RamStream out(bytes.data(), int(bytes.size()));
            s->writeCache(out);
            // Records follow one another without a gap, so a write must fill exactly one record's
            // length.
            EXPECT_EQ(out.position, Sprout::Item::kRecordSize);
            // The first byte holds the stage in its upper four bits and the colour in its lower
            // four: stage 2 with colour 4 gives 36, or 0x24.
            EXPECT_EQ(bytes[0], stage * 16 + colour);
            s->killQuiet();
            // With the counts cleared, the one found below can only come from reading the record.
            Game::GameStat::clearAll();

            Sprout::Item* back = sprouts->birth();
            Sprout::InitArg arg(-1, Vector3f(), true, 0, -1.0f);
            back->init(&arg);
            RamStream in(bytes.data(), int(bytes.size()));
            ASSERT_TRUE(back->readCache(in));
            EXPECT_EQ(back->colour, colour);
            // Reading must set the side as well as the colour, because init ran before the colour
            // was known.
            EXPECT_EQ(back->side, colour);
            EXPECT_EQ(back->headStage, stage);
            EXPECT_EQ(back->position, Vector3f(float(colour), 2.5f, -float(stage)));
            EXPECT_EQ(back->getStateID(), Sprout::kWait);
            EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(colour), 1);
            back->killQuiet();
        }
    }
    Sprout::Item* falling = seed(0, {0, 50, 0}, {0, 10, 0});
    // A seed still in flight cannot be written to the cache.
    EXPECT_FALSE(falling->canCache());
}

// Colours above 4 and stages above 2 fit the byte but mean nothing: such a
// record is refused with a line and the records after it are read intact.
TEST_F(SproutTest, ACacheRecordOfAnUnknownColourOrStageIsRefused) {
    // Each row is the byte of stage and colour followed by x, y and z as big-endian floats: 3f 80
    // 00 00 is 1 and 40 00 00 00 is 2.
    const uint8_t records[][Sprout::Item::kRecordSize] = {
        {0x12, 0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // stage 1, colour 2, x 1
        {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // colour 5
        {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // stage 3
        {0x24, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // stage 2, colour 4, x 2
    };
    std::vector<uint8_t> bytes;
    for (const auto& r : records) bytes.insert(bytes.end(), r, r + Sprout::Item::kRecordSize);
    // All four are read from one stream, so a refused record must still use up its 13 bytes.
    // Otherwise the fourth would be read from the wrong place.
    RamStream in(bytes.data(), int(bytes.size()));
    testing::internal::CaptureStdout();
    std::vector<bool> read;
    std::vector<Sprout::Item*> born;
    for (int i = 0; i < 4; ++i) {
        Sprout::Item* s = sprouts->birth();
        // A refused sprout dies and its place may be taken by the next birth, so only the first
        // and last pointers are looked at below.
        born.push_back(s);
        Sprout::InitArg arg(-1, Vector3f(), true, 0, -1.0f);
        s->init(&arg);
        read.push_back(s->readCache(in));
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(read, (std::vector<bool>{true, false, false, true}));
    EXPECT_NE(log.find("colour 5, head stage 0 refused"), std::string::npos) << log;
    EXPECT_NE(log.find("colour 0, head stage 3 refused"), std::string::npos) << log;
    // Four were born and the two refused ones are gone again.
    EXPECT_EQ(sprouts->usedCount(), 2);
    EXPECT_EQ(born[0]->position, Vector3f(1, 0, 0));
    EXPECT_TRUE(born[3]->isAlive());
    EXPECT_EQ(born[3]->colour, 4);
    EXPECT_EQ(born[3]->headStage, 2);
    EXPECT_EQ(born[3]->position, Vector3f(2, 0, 0));
    EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(2), 1);
    EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(4), 1);
    // The refused ones showed colour 0 since their init, and must not be counted under it.
    EXPECT_EQ(Game::GameStat::mBuriedSprouts.count(0), 0);
}

// A seed points its Y axis against its flight; one flying straight along z
// has no cross product with z and takes the up axis instead.
TEST_F(SproutTest, AFlyingSeedIsOrientedAlongItsFlight) {
    // The last two run along z in either direction, where the cross product with z has no length.
    const Vector3f flights[] = {{100, 0, 0}, {0, -50, 0}, {30, 40, 0}, {0, 0, 80}, {0, 0, -5}};
    for (const Vector3f& v : flights) {
        SCOPED_TRACE(::testing::Message() << v.x << " " << v.y << " " << v.z);
        Sprout::Item* s = seed(0, {1, 2, 3}, v);
        s->makeTrMatrix();
        const Matrix34f& m = s->baseMatrix;
        // The columns of the matrix are the axes of the seed.
        const Vector3f x(m.m[0][0], m.m[1][0], m.m[2][0]);
        const Vector3f y(m.m[0][1], m.m[1][1], m.m[2][1]);
        const Vector3f z(m.m[0][2], m.m[1][2], m.m[2][2]);
        // The flight reversed and brought to length 1: (30, 40, 0) has length 50 and gives (-0.6,
        // -0.8, 0).
        const Vector3f against = v * (-1.0f / v.length());
        EXPECT_NEAR((y - against).length(), 0.0f, 1e-5f);
        for (const Vector3f& axis : {x, y, z}) {
            // Dividing by a length of zero would show up here as a value that is not finite.
            EXPECT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z));
            EXPECT_NEAR(axis.length(), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(x.dot(y), 0.0f, 1e-5f);
        EXPECT_NEAR(x.dot(z), 0.0f, 1e-5f);
        EXPECT_EQ(m.getTranslation(), Vector3f(1, 2, 3));
        s->killQuiet();
    }
    // A sprout in the ground has no flight to turn to, so its matrix keeps the plain x axis and
    // only carries the position.
    Sprout::Item* still = planted(0, {4, 5, 6});
    still->makeTrMatrix();
    EXPECT_EQ(still->baseMatrix.m[0][0], 1.0f);
    EXPECT_EQ(still->baseMatrix.getTranslation(), Vector3f(4, 5, 6));
}

// The head wears its colour kind's colour in colour register 0 of the
// model's first material. Models come from the kernel's allocator: a child.
TEST(SproutHead, WearsItsColourKindsColour) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        zbtest::ModelFileContents file = zbtest::oneTriangleModel();
        zbtest::giveTevColourRegisters(file, 7);
        SysShape::Model model(gcutest::loadModelData(file), 0, 1);
        Sprout::Item sprout;
        sprout.model = &model;
        // The second colour is put on the same model, so it must replace the first one's value in
        // the register.
        for (int colour : {Zibbi::Red, Zibbi::White}) {
            sprout.colour = colour;
            sprout.onEntryModel();
            const GXColorS10 c = *model.q3dModel->modelData->materialTable.getMaterial(0)->tevBlock->getColor(0);
            const Color4& want = Game::zibbiBodyColors[colour];
            HCHECK(c.r == want.r && c.g == want.g && c.b == want.b && c.a == want.a);
        }
        // The model is a local of this test, so the sprout lets go of it before either is
        // destroyed.
        sprout.model = nullptr;
    }));
}

TEST_F(SproutTest, HaloColoursOutsideTheTableStopTheGame) {
    // The index is the colour and the value is the list its halo joins. Colours 5 and 6 share list
    // 5, and 7 is the first one refused.
    const int lists[] = {0, 1, 2, 3, 4, 5, 5};
    const Vector3f leaf;
    for (int colour = 0; colour < 7; ++colour) {
        efx::TZibbiheadEffect halo;
        halo.mColour = colour;
        halo.createKourin(&leaf);
        EXPECT_EQ(halo.mKourinContext.parent, &efx::TZbkEffectMgr::current()->mChase[lists[colour]]->mRoot);
        // Takes the halo out of its list before the effect object goes at the end of the round.
        halo.killKourin();
    }
    efx::TZibbiheadEffect none;
    // An effect whose colour was never set makes no halo and does not stop the game.
    none.createKourin(&leaf);
    EXPECT_EQ(none.mKourinContext.parent, nullptr);
    efx::TZibbiheadEffect wrong;
    wrong.mColour = 7;
    EXPECT_DEATH(wrong.createKourin(&leaf), "illegal kourin color 7");
}

} // namespace
