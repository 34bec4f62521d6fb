// Blight rocks: levels broken only below their thresholds, blows during a
// level change kept for the next one, regrowth after the level's time, the
// farm's blight following the level, the thinned damage effects, the work
// radius, generator births and saved state.
#include <algorithm>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/Farm.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemRock.h"
#include "Stream.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "gtest/gtest.h"
#include "tests/support/live_emitters.h"
#include "tests/support/rock_save_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

using Game::ItemRock::FSM;
using Game::ItemRock::Item;

struct ItemRockTest : ::testing::Test {
    void SetUp() override {
        ZSM::objMgr = &sounds;
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 30.0f);
    }
    void TearDown() override {
        sys = nullptr;
        frame_timing::resetForTest();
        ZSM::objMgr = nullptr;
    }
    void make(Item& rock, const Vector3f& at = Vector3f(0, 0, 0)) {
        rock.postConstruct();
        rock.init(nullptr);
        rock.setPosition(at, false);
    }
    void hit(Item& rock, float damage) {
        Game::InteractAttack attack(nullptr, damage, nullptr);
        EXPECT_TRUE(rock.interactAttack(attack));
    }
    void key(Item& rock) { rock.onKeyEvent(SysShape::KeyEvent()); }
    // Blows and the break's key event until the rock is at `level`.
    void breakTo(Item& rock, int level) {
        while (rock.level < level) {
            hit(rock, rock.life - rock.lives[rock.level + 1] + 1.0f);
            ASSERT_EQ(rock.getStateID(), FSM::kDown);
            key(rock);
        }
    }
    ZSM::ObjMgr sounds;
};

// With the default lives 1500, 1200, 750 and 250: a blow that leaves the
// life exactly at a threshold breaks nothing, the next one does.
TEST_F(ItemRockTest, ALevelBreaksOnlyBelowItsThreshold) {
    Item rock;
    make(rock);
    const struct {
        float damage;
        int state;
        int level;
    } steps[] = {{300.0f, FSM::kNormal, 0}, {0.5f, FSM::kDown, 0},     {449.5f, FSM::kNormal, 1},
                 {0.5f, FSM::kDown, 1},     {499.5f, FSM::kNormal, 2}, {0.5f, FSM::kDown, 2}};
    for (const auto& s : steps) {
        hit(rock, s.damage);
        EXPECT_EQ(rock.getStateID(), s.state) << rock.life;
        EXPECT_EQ(rock.level, s.level) << rock.life;
        if (rock.getStateID() == FSM::kDown) {
            EXPECT_EQ(rock.motionIndex, Item::kBreakFromLevel0 + rock.level);
            key(rock);
        }
    }
    EXPECT_EQ(rock.level, 3);
    EXPECT_TRUE(rock.isBroken());
    EXPECT_FALSE(rock.isAlive());
    EXPECT_EQ(rock.levelEffect, -1);
    EXPECT_EQ(rock.motionIndex, Item::kBrokenAnim);
    const float life = rock.life;
    hit(rock, 1000.0f);
    EXPECT_FLOAT_EQ(rock.life, life) << "a broken rock takes no damage";
}

// The emitters still emitting, by id: what a faded effect left goes on
// only to live out its particles.
std::vector<uint16_t> emitting() {
    std::vector<uint16_t> ids;
    for (const auto& e : zbtest::effects::liveEmitters())
        if (!(e.status & QPABaseEmitter::kStopEmission)) ids.push_back(e.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An intact rock glows with the first level's pair; a blow that breaks a
// level fades it, raises the dust and shows the hit; the next level's
// glow starts once the level is off; a broken rock glows with none.
TEST_F(ItemRockTest, EachLevelGlowsItsOwnAndBreakingRaisesDust) {
    zbtest::effects::TestWorldEffects effects;
    Item rock;
    make(rock, Vector3f(40, 5, -10));
    EXPECT_EQ(emitting(), (std::vector<uint16_t>{203, 204}));
    EXPECT_TRUE(zbtest::effects::allLiveAt(Vector3f(40, 5, -10)));
    hit(rock, 301.0f);
    ASSERT_EQ(rock.getStateID(), FSM::kDown);
    EXPECT_EQ(emitting(), (std::vector<uint16_t>{205, 208, 209}));
    EXPECT_EQ(zbtest::effects::liveWithId(203), 1) << "faded, living out";
    key(rock);
    EXPECT_EQ(emitting(), (std::vector<uint16_t>{201, 202, 205, 208, 209}));
    hit(rock, rock.life - rock.lives[2] + 1.0f);
    // The second level's dust lies 10 below the rock.
    int lowDust = 0;
    for (const auto& e : zbtest::effects::liveEmitters()) lowDust += e.id == 208 && e.position.y == -5.0f;
    EXPECT_EQ(lowDust, 1);
    key(rock);
    breakTo(rock, 3);
    EXPECT_EQ(rock.levelEffect, -1);
    for (uint16_t glow : {199, 200, 201, 202, 203, 204})
        for (const auto& e : zbtest::effects::liveEmitters())
            if (e.id == glow) {
                EXPECT_TRUE(e.status & QPABaseEmitter::kStopEmission) << glow;
            }
}

TEST_F(ItemRockTest, BlowsDuringALevelChangeLandWithTheNextBlow) {
    Item rock;
    make(rock);
    hit(rock, 301.0f);
    ASSERT_EQ(rock.getStateID(), FSM::kDown);
    hit(rock, 40.0f);
    hit(rock, 9.0f);
    EXPECT_FLOAT_EQ(rock.life, 1199.0f);
    key(rock);
    EXPECT_EQ(rock.level, 1);
    EXPECT_EQ(rock.getStateID(), FSM::kNormal);
    hit(rock, 1.0f);
    EXPECT_FLOAT_EQ(rock.life, 1149.0f);
    EXPECT_FLOAT_EQ(rock.pendingDamage, 0.0f);
}

// At 30 frames a second, 1800 frames are the default minute.
TEST_F(ItemRockTest, ALevelOneRockLeftAloneGrowsBackAfterAMinute) {
    Item rock;
    make(rock);
    breakTo(rock, 1);
    int frames = 0;
    while (rock.getStateID() == FSM::kNormal && frames < 2000) {
        rock.doAI();
        ++frames;
    }
    ASSERT_EQ(rock.getStateID(), FSM::kUp);
    EXPECT_NEAR(frames, 1800, 1);
    EXPECT_EQ(rock.motionIndex, Item::kGrowFromLevel3 + 2);
    hit(rock, 50.0f); // kept for later
    key(rock);
    EXPECT_EQ(rock.level, 0);
    EXPECT_FLOAT_EQ(rock.life, 1500.0f);
    EXPECT_TRUE(rock.isAlive());
    EXPECT_FLOAT_EQ(rock.regrowTimer, 0.0f);
    EXPECT_FLOAT_EQ(rock.pendingDamage, 50.0f);
}

// A broken rock still counts its time and grows back to level 2, alive.
TEST_F(ItemRockTest, ABrokenRockGrowsBackToLevelTwo) {
    Item rock;
    make(rock);
    breakTo(rock, 3);
    ASSERT_FALSE(rock.isAlive());
    for (int frame = 0; frame < 1801 && rock.getStateID() == FSM::kNormal; ++frame) rock.doAI();
    ASSERT_EQ(rock.getStateID(), FSM::kUp);
    EXPECT_EQ(rock.motionIndex, Item::kGrowFromLevel3);
    EXPECT_FLOAT_EQ(rock.life, 750.0f);
    key(rock);
    EXPECT_EQ(rock.level, 2);
    EXPECT_TRUE(rock.isAlive());
}

// The nearest farm takes the rock with reach 180 and power 1; each level
// broken or grown sets 1 - level / 3.
TEST_F(ItemRockTest, TheFarmsBlightFollowsTheLevel) {
    Game::Farm::FarmMgr farms(0);
    Game::Farm::farmMgr = &farms;
    auto* farm = new Game::Farm::Farm;
    farms.farmNode.add(farm);
    Item rock;
    make(rock, Vector3f(10, 0, 10));
    ASSERT_NE(rock.obstacle, nullptr);
    EXPECT_FLOAT_EQ(rock.obstacle->radius, Item::kFarmReach);
    EXPECT_FLOAT_EQ(rock.obstacle->ratio, 1.0f);
    const float powers[] = {2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
    for (int level = 1; level <= 3; ++level) {
        breakTo(rock, level);
        EXPECT_NEAR(rock.obstacle->ratio, powers[level - 1], 1e-6f) << level;
    }
    rock.regrowTimer = 1e6f;
    rock.doAI();
    key(rock);
    EXPECT_NEAR(rock.obstacle->ratio, 1.0f / 3.0f, 1e-6f);
    Game::Farm::farmMgr = nullptr;
}

TEST_F(ItemRockTest, WithoutAFarmPowerChangesAreSkipped) {
    Item rock;
    make(rock);
    EXPECT_EQ(rock.obstacle, nullptr);
    breakTo(rock, 2);
    EXPECT_EQ(rock.level, 2);
}

// A pause of 6 to 10 ticks follows each damage effect; blows in it still
// land.
TEST_F(ItemRockTest, DamageEffectsComeAtMostOneInSixToTenTicks) {
    Item rock;
    make(rock);
    zbtest::effects::TestWorldEffects effects;
    const auto hits = [] { return zbtest::effects::liveWithId(205); };
    hit(rock, 1.0f);
    ASSERT_EQ(hits(), 1);
    EXPECT_FLOAT_EQ(zbtest::effects::liveEmitters().back().scale.x, 1.0f) << "an intact rock's hit at full size";
    const int pause = rock.damageEffectPause;
    EXPECT_GE(pause, 6);
    EXPECT_LE(pause, 10);
    int ticks = 0;
    while (hits() == 1) {
        hit(rock, 1.0f);
        if (hits() > 1) break;
        rock.doAI();
        ++ticks;
        ASSERT_LE(ticks, 10);
    }
    EXPECT_EQ(ticks, pause);
    EXPECT_FLOAT_EQ(rock.life, 1500.0f - float(ticks + 2));
    // Frames without a game tick do not shorten the pause.
    frame_timing::setForTest(1.0f, false);
    const int left = rock.damageEffectPause;
    rock.doAI();
    EXPECT_EQ(rock.damageEffectPause, left);
}

// Work radii 35, 20, 10 and 0 broken: a worker inside walks nowhere.
TEST_F(ItemRockTest, TheWorkRadiusShrinksWithTheLevel) {
    Item rock;
    make(rock);
    const float radii[] = {35.0f, 20.0f, 10.0f, 0.0f};
    for (int level = 0; level <= 3; ++level) {
        breakTo(rock, level);
        rock.updateWorkPosition();
        Sys::Sphere worker{Vector3f(0, 0, 100), 5.0f};
        EXPECT_FLOAT_EQ(rock.getWorkDistance(worker), 100.0f - radii[level]) << level;
        EXPECT_FLOAT_EQ(rock.mBoundingSphere.radius, radii[level]) << level;
        Vector3f d;
        EXPECT_TRUE(rock.getVectorField(worker, d));
        EXPECT_FLOAT_EQ(d.z, -1.0f) << level;
        Sys::Sphere near{Vector3f(0, 0, 9), 5.0f};
        EXPECT_TRUE(rock.getVectorField(near, d));
        EXPECT_FLOAT_EQ(d.z, level == 3 ? -1.0f : 0.0f) << level;
    }
}

// --- saving --------------------------------------------------------------------

void load(Item& rock, std::vector<uint8_t> bytes) {
    bytes.push_back(0);
    RamStream in(bytes.data(), int(bytes.size() - 1));
    in.mode = STREAM_MODE_BINARY;
    rock.loadState(in);
}

TEST_F(ItemRockTest, SavedStatesRoundTripAndComeBackInRange) {
    Item rock;
    make(rock);
    breakTo(rock, 2);
    rock.regrowTimer = 12.5f;
    std::vector<uint8_t> bytes(16);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_BINARY;
    rock.saveState(out);
    bytes.resize(size_t(out.position));
    EXPECT_EQ(bytes, zbtest::rockSaveBinary(2, 12.5f, rock.life));

    const struct {
        int32_t level;
        int expected;
        bool alive;
    } cases[] = {{2, 2, true}, {3, 3, false}, {-5, 0, true}, {9, 3, false}, {0x7fffffff, 3, false}};
    for (const auto& c : cases) {
        Item again;
        make(again);
        load(again, zbtest::rockSaveBinary(c.level, 12.5f, 600.0f));
        EXPECT_EQ(again.level, c.expected) << c.level;
        EXPECT_EQ(again.isAlive(), c.alive) << c.level;
        EXPECT_FLOAT_EQ(again.life, 600.0f) << c.level;
        EXPECT_FLOAT_EQ(again.regrowTimer, 12.5f) << c.level;
        EXPECT_EQ(again.levelEffect, c.alive ? c.expected : -1) << c.level;
    }
    std::vector<uint8_t> cut = zbtest::rockSaveBinary(2, 1.0f, 600.0f);
    cut.resize(11);
    Item again;
    make(again);
    load(again, cut);
    EXPECT_EQ(again.level, 0);
    EXPECT_FLOAT_EQ(again.life, 1500.0f);
}

// The manager's list keeps its nodes and items for the section's heap to
// free, also once a killed rock has left it: the test frees them.
TEST_F(ItemRockTest, TheGeneratorBirthsAnIntactRockWhereTheEntrySays) {
    Game::ItemRock::Mgr mgr;
    EXPECT_EQ(mgr.getItemID(), makeID32("rock"));
    EXPECT_EQ(mgr.generatorLocalVersion(), makeID32("0000"));
    Vector3f at(30, 0, -20), rotation(0, 1, 0);
    auto* rock = static_cast<Item*>(mgr.birthFromGenerator(at, rotation, nullptr));
    EXPECT_EQ(rock->mMgr, &mgr);
    EXPECT_FLOAT_EQ(rock->position.x, 30.0f);
    EXPECT_FLOAT_EQ(rock->life, 1500.0f);
    EXPECT_EQ(rock->level, 0);
    EXPECT_EQ(rock->levelEffect, 0);
    EXPECT_TRUE(rock->isAlive());
    EXPECT_STREQ(rock->getCreatureName(), "Rock(Manju)");
    CNode* node = mgr.mNodeObjectMgr.root.child;
    Game::killItemQuietly(rock);
    EXPECT_EQ(mgr.count(), 0) << "a killed rock leaves its manager's list";
    delete node;
    delete rock;
}

} // namespace
