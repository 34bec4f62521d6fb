/*
 * Builds small ZibbiMgr pools, places Zibbis of chosen kind, stage and position in them, and
 * checks who is born, hidden, counted or removed. Much of what the manager consults is global: the
 * birth mode, the settings, the map, the sprout and onion managers, the play data. The fixture
 * resets these around a test, and tests point some of them at local objects, which have to be in
 * place before the manager is called. Removal is judged by whether the Zibbi lives and by what the
 * container received.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Matrix34f.h"
#include "ModelMgr.h"
#include "SysShape/Model.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/plugProjectTervaneU/zibbi_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/null_map.h"

namespace {

using Game::Zibbi;
using Game::ZibbiMgr;

// A flat map at height 7 whose course start stands at the origin facing x,
// or none (a cave).
struct StartMap : zbtest::NullMap {
    float getMinY(const Vector3f&) override { return 7.0f; }
    const Matrix34f* getStartMatrix() override { return overworld ? &start : nullptr; }
    Matrix34f start;
    bool overworld = true;
};

class ZibbiMgrTest : public ::testing::Test {
protected:
    // Two tests call SetUp() and TearDown() again for each of their cases, on top of the
    // framework's own calls, so both must bear repeating. The count check keeps a second pass from
    // adding another 57 motions to anims.
    void SetUp() override {
        settings_apply_load_defaults(settings_store);
        Game::GameStat::clearAll();
        Game::DeathMgr::clear();
        Game::PlayData::destroyGlobalForTest();
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        // The movers' motions, for the actions that start one (the cave
        // squad's formation).
        if (anims.mgr.count() == 0)
            for (int i = 0; i < 57; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
    }
    void TearDown() override {
        Game::FakeZibbi::animMgr = nullptr;
        Game::ItemZibbihead::mgr = nullptr;
        Game::ItemOnyon::mgr = nullptr;
        Game::mapMgr = nullptr;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        Game::GameStat::clearAll();
        Game::DeathMgr::clear(); // the sunset's losses
        settings_apply_load_defaults(settings_store);
    }

    // A birth under the given mode, set around the one call as callers do.
    static Zibbi* birthIn(ZibbiMgr& mgr, int mode) {
        ZibbiMgr::sBirthMode = mode;
        Zibbi* zibbi = mgr.birth(nullptr);
        // The mode goes back to limited, not to the one found on entry, so a caller that had
        // chosen another mode loses it here.
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        return zibbi;
    }
    // Counts on a birth without an argument being blue, as only other kinds go through
    // changeShape(). The pool must have a free slot, because the result is used at once.
    static Zibbi* at(ZibbiMgr& mgr, float x, float z, int kind = Zibbi::Blue, int happa = Zibbi::Leaf) {
        Zibbi* zibbi = birthIn(mgr, ZibbiMgr::kBirthAlways);
        if (kind != Zibbi::Blue) zibbi->changeShape(kind);
        zibbi->changeHappa(happa);
        zibbi->setPosition(Vector3f(x, 0.0f, z), false);
        return zibbi;
    }
    static void joinCaveSquad(Zibbi& zibbi, Game::Navi& captain) {
        // Motions come first, because starting the formation action starts one.
        zbtest::giveMotions(zibbi, Game::FakeZibbi::animMgr);
        ZibbiAI::ActFormationInitArg arg(&captain);
        zibbi.mBrain->start(Zibbi::kActionFormation, &arg);
        zibbi.mZibbiFlags |= Zibbi::kFlagCaveSquad;
    }

    zbtest::Anims anims;
};

TEST_F(ZibbiMgrTest, PoolIsNumberedBySlot) {
    const uint32_t before = ZibbiMgr::stageSerial();
    ZibbiMgr mgr(3);
    EXPECT_EQ(ZibbiMgr::stageSerial(), before + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mgr.getAt(i)->getCreatureID(), i);
    EXPECT_STREQ(mgr.getMgrName(), "ZibbiMgr");
    EXPECT_STREQ(mgr.name, "zibbiMgr");
    EXPECT_TRUE(mgr.skipsRepeatViewCalc());
}

TEST_F(ZibbiMgrTest, FieldLimitCountsBuriedSprouts) {
    auto sprouts = std::make_unique<Game::ItemZibbihead::Mgr>();
    Game::ItemZibbihead::mgr = sprouts.get();
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    for (int i = 0; i < 10; ++i) ASSERT_NE(sprouts->birth(), nullptr);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    // With 10 sprouts buried, 90 births reach the limit at 100, and the next is refused although
    // 11 of the 101 slots are free. The unlimited mode then gets one through, hence 91 live.
    ZibbiMgr mgr(101);
    for (int i = 0; i < 90; ++i) ASSERT_NE(birthIn(mgr, ZibbiMgr::kBirthLimited), nullptr) << i;
    EXPECT_EQ(birthIn(mgr, ZibbiMgr::kBirthLimited), nullptr);
    EXPECT_NE(birthIn(mgr, ZibbiMgr::kBirthAlways), nullptr);
    EXPECT_EQ(mgr.liveCount, 91);
}

TEST_F(ZibbiMgrTest, AtTheLimitABirthTakesBackAGloamletFollowingAnEnemy) {
    // The limit is below the pool size of 4, so a slot stays free and the null below is due to the
    // limit. None of the three is a Gloamlet, which leaves nothing to take back.
    settings_store.zibbiLimit = 3;
    ZibbiMgr mgr(4);
    for (int i = 0; i < 3; ++i) birthIn(mgr, ZibbiMgr::kBirthAlways);
    EXPECT_EQ(birthIn(mgr, ZibbiMgr::kBirthReplaceGloamlet), nullptr);

    mgr.getAt(1)->kill(nullptr);
    // Following an enemy starts the walking motion: the model-less pool
    // Zibbi gets the movers' motions by hand.
    zbtest::giveMotions(*mgr.getAt(1), &anims.mgr);
    Game::Creature enemy;
    Game::ZibbiInitArg follow(-1, &enemy);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    Zibbi* gloamlet = mgr.birth(&follow);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    ASSERT_EQ(gloamlet, mgr.getAt(1));
    ASSERT_EQ(gloamlet->mKind, Zibbi::Gloamlet);
    // Read after the kill() above, so the comparison below covers just the Gloamlet's replacement,
    // which must not count as a death.
    const int deaths = Game::DeathMgr::getRunningCount();
    EXPECT_EQ(birthIn(mgr, ZibbiMgr::kBirthReplaceGloamlet), mgr.getAt(1));
    EXPECT_EQ(mgr.liveCount, 3);
    EXPECT_EQ(Game::DeathMgr::getRunningCount(), deaths);
}

TEST_F(ZibbiMgrTest, ScatterWithRadiusZeroPutsEveryoneOnTheCentre) {
    StartMap map;
    Game::mapMgr = &map;
    ZibbiMgr mgr(3);
    for (int i = 0; i < 3; ++i) at(mgr, 100.0f * i, 50.0f);
    mgr.moveAllZibbis(Vector3f(10.0f, 99.0f, -20.0f), 0.0f, nullptr);
    for (int i = 0; i < 3; ++i) {
        const Vector3f p = mgr.getAt(i)->getPosition();
        EXPECT_FLOAT_EQ(p.x, 10.0f);
        EXPECT_FLOAT_EQ(p.y, 7.0f);
        EXPECT_FLOAT_EQ(p.z, -20.0f);
    }
}

TEST_F(ZibbiMgrTest, SunsetRemovesThoseFarFromTheStartAndTheOnions) {
    struct Case {
        const char* name;
        bool overworld;
        bool onyonNear;
        int noDayAdvance;
        int leftRed; // of the red Zibbi 380 units out
    };
    // The red Zibbi stands 380 units from the ship point at x 33, z 0, outside the 374-unit
    // circle, while the other is 370 away and inside. The onion, when present, is 290 units from
    // the red one and keeps it alive; noDayAdvance spares it without an onion.
    const Case cases[] = {
        {"overworld", true, false, 0, 1},
        {"onion near", true, true, 0, 0},
        {"noDayAdvance", true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        StartMap map;
        map.overworld = c.overworld;
        Game::mapMgr = &map;
        Game::Onyon onyon;
        onyon.position = Vector3f(33.0f + 380.0f, 0.0f, 290.0f);
        Game::ItemOnyon::Mgr onyons;
        if (c.onyonNear) onyons.onyons[0] = &onyon;
        Game::ItemOnyon::mgr = &onyons;
        settings_store.noDayAdvance = c.noDayAdvance;
        ZibbiMgr mgr(2);
        Zibbi* safe = at(mgr, 33.0f, 370.0f);
        Zibbi* far = at(mgr, 33.0f + 380.0f, 0.0f, Zibbi::Red, Zibbi::Flower);
        Game::ZibbiContainer left;
        // This old count must be gone afterwards: with one red flower lost the total has to be 1,
        // not 10, so killLeftBehind() does not add to what the container held.
        left.getCount(0, 0) = 9;
        mgr.killLeftBehind(left);
        EXPECT_TRUE(safe->isAlive()) << c.name;
        EXPECT_EQ(far->isAlive(), c.leftRed == 0) << c.name;
        EXPECT_EQ(left.getCount(Zibbi::Red, Zibbi::Flower), c.leftRed) << c.name;
        EXPECT_EQ(left.getTotalSum(), c.leftRed) << c.name;
        EXPECT_EQ(Game::DeathMgr::getToday(Game::DeathMgr::LeftOutside), c.leftRed) << c.name;
        TearDown();
    }
}

// The ship point's circle is open: a Zibbi exactly 374 units from it is lost
// at sunset, one a unit nearer stays.
TEST_F(ZibbiMgrTest, SunsetLosesAZibbiExactlyAtTheEdgeOfTheShipsCircle) {
    StartMap map;
    Game::mapMgr = &map;
    Game::ItemOnyon::Mgr onyons;
    Game::ItemOnyon::mgr = &onyons;
    ZibbiMgr mgr(2);
    Zibbi* edge = at(mgr, 33.0f, 374.0f);
    Zibbi* inside = at(mgr, 33.0f, -373.0f);
    Game::ZibbiContainer left;
    mgr.killLeftBehind(left);
    EXPECT_FALSE(edge->isAlive());
    EXPECT_TRUE(inside->isAlive());
    EXPECT_EQ(left.getTotalSum(), 1);
}

TEST_F(ZibbiMgrTest, InACaveOnlyTheOnionsKeepZibbisSafe) {
    StartMap map;
    map.overworld = false;
    Game::mapMgr = &map;
    Game::Onyon pod;
    pod.position = Vector3f(0.0f, 0.0f, 0.0f);
    Game::ItemOnyon::Mgr onyons;
    onyons.pods[0] = &pod;
    Game::ItemOnyon::mgr = &onyons;
    ZibbiMgr mgr(2);
    Zibbi* nearStart = at(mgr, 33.0f, 10.0f);
    Zibbi* nearPod = at(mgr, 0.0f, 299.0f);
    // Sideways it is just 33 units from the pod, nearer than nearPod at 299, but 400 up makes the
    // distance about 401. Its loss shows that height counts in the distance.
    nearStart->setPosition(Vector3f(33.0f, 400.0f, 0.0f), false);
    Game::ZibbiContainer left;
    mgr.killLeftBehind(left);
    EXPECT_FALSE(nearStart->isAlive());
    EXPECT_TRUE(nearPod->isAlive());
    EXPECT_EQ(left.getTotalSum(), 1);
}

TEST_F(ZibbiMgrTest, IntoTheOnionsTheCaveSquadStaysWhenAsked) {
    // SetUp() drops the global play data, so the second pass counts from nothing: one yellow bud
    // is stored when the squad stays and two when it does not. The stray, with its marks set, is
    // left on the field in both passes.
    for (bool keep : {true, false}) {
        SetUp();
        Game::Navi captain;
        ZibbiMgr mgr(3);
        Zibbi* squad = at(mgr, 0, 0, Zibbi::Yellow, Zibbi::Bud);
        joinCaveSquad(*squad, captain);
        at(mgr, 0, 0, Zibbi::Yellow, Zibbi::Bud);
        Zibbi* stray = at(mgr, 0, 0);
        stray->setMarks(true);
        mgr.sendAllToContainer(keep);
        const Game::ZibbiContainer& onyons = Game::playData().mZibbiContainer;
        EXPECT_EQ(onyons.getCount(Zibbi::Yellow, Zibbi::Bud), keep ? 1 : 2) << keep;
        EXPECT_EQ(onyons.getTotalSum(), keep ? 1 : 2) << keep;
        EXPECT_EQ(squad->isAlive(), keep);
        EXPECT_TRUE(stray->isAlive());
        squad->mCurrentState = nullptr;
        TearDown();
    }
}

TEST_F(ZibbiMgrTest, CaveCountsAddToTheSquadCounts) {
    Game::Navi captain;
    Game::Creature enemy;
    ZibbiMgr mgr(4);
    Zibbi* squad = at(mgr, 0, 0, Zibbi::Red);
    joinCaveSquad(*squad, captain);
    at(mgr, 0, 0, Zibbi::White, Zibbi::Flower);
    at(mgr, 0, 0, Zibbi::Gloamlet);
    Game::ZibbiInitArg follow(-1, &enemy);
    // Slot 3 is the one the next birth takes, as the three before it are occupied. It gets its
    // motions before the birth because following the enemy starts walking at once.
    zbtest::giveMotions(*mgr.getAt(3), &anims.mgr); // its walking motion
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    mgr.birth(&follow);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    Game::ZibbiContainer& caveSquad = Game::playData().mCaveSaveData.mSquad;
    // The 5 already there must survive the save: with the one squad member added the total is 6.
    caveSquad.getCount(0, 0) = 5;
    mgr.caveSaveFormationZibbets(false);
    EXPECT_EQ(caveSquad.getCount(Zibbi::Red, 0), 1);
    EXPECT_EQ(caveSquad.getTotalSum(), 6);
    Game::ZibbiContainer field;
    mgr.saveAllZibbets(field);
    EXPECT_EQ(field.getTotalSum(), 3); // the enemy's Gloamlet is not the player's
    caveSquad.clear();
    // Three of the four Zibbis are the player's; with the second argument true one of them is left
    // out, giving 2.
    mgr.caveSaveAllZibbets(false, true);
    EXPECT_EQ(caveSquad.getTotalSum(), 2);
    caveSquad.clear();
    // With the first argument true the three are removed as they are saved, so the enemy's
    // Gloamlet is the one still alive. The earlier calls with false left them on the field, or
    // there would be none to count here.
    mgr.caveSaveAllZibbets(true, false);
    EXPECT_EQ(caveSquad.getTotalSum(), 3);
    EXPECT_EQ(mgr.liveCount, 1);
    mgr.killAllZibbis();
    EXPECT_EQ(mgr.liveCount, 0);
}

TEST_F(ZibbiMgrTest, BlackAndWhiteWearTheRedHeadsAndDopedNone) {
    ZibbiMgr mgr(1);
    Zibbi* z = at(mgr, 0, 0);
    struct Case {
        int kind, happa, model;
    };
    // Blue and red take models 1 and 2 for bud and flower. Purple and white take 3 and 4 instead,
    // yet purple as a leaf is back at 0.
    const Case cases[] = {
        {Zibbi::Blue, Zibbi::Bud, 1},  {Zibbi::Purple, Zibbi::Leaf, 0},  {Zibbi::Purple, Zibbi::Bud, 3},
        {Zibbi::White, Zibbi::Bud, 3}, {Zibbi::White, Zibbi::Flower, 4}, {Zibbi::Red, Zibbi::Flower, 2},
    };
    for (const Case& c : cases) {
        z->mKind = uint8_t(c.kind);
        z->changeHappa(c.happa);
        EXPECT_EQ(ZibbiMgr::headModelIndex(*z), c.model) << c.kind << " " << c.happa;
    }
    // 0 is already a dope kind and -1 means none, so zero must not be read as undoped.
    z->mDopeKind = 0;
    EXPECT_EQ(ZibbiMgr::headModelIndex(*z), -1);
    z->mDopeKind = -1;
}

// Bits 0x04, 0x10, 0x20: drawn at all, in the first and the second view.
TEST_F(ZibbiMgrTest, EntryHidesWhatTheCutsceneAndTheBattleLeaveOut) {
    Game::GameSystem system(nullptr);
    system.mMode = Game::GAME_MODE_VERSUS;
    Game::gameSystem = &system;
    ZibbiMgr mgr(3);
    Zibbi* blue = at(mgr, 0, 0);
    Zibbi* red = at(mgr, 0, 0, Zibbi::Red);
    Zibbi* actor = at(mgr, 0, 0, Zibbi::Yellow);
    actor->flags |= Game::Creature::kFlagMovieActor;
    // Passing false sets the player's hide bit and true clears it. With both set, blue loses 0x10,
    // the first view, and 0x34 becomes 0x24; red loses 0x20 and ends at 0x14.
    mgr.setBattleHidden(0, false);
    mgr.setBattleHidden(1, false);
    for (Zibbi* z : {blue, red, actor}) z->lodFlags = 0x34;
    mgr.doEntry();
    EXPECT_EQ(blue->lodFlags & 0x34, 0x24);
    EXPECT_EQ(red->lodFlags & 0x34, 0x14);
    mgr.mDrawFlags = ZibbiMgr::kDrawCutsceneOnly;
    for (Zibbi* z : {blue, red, actor}) z->lodFlags = 0x34;
    // Both hide bits are cleared and lodFlags refilled, so what is missing afterwards is due to
    // the cutscene flag alone.
    mgr.setBattleHidden(0, true);
    mgr.setBattleHidden(1, true);
    mgr.doEntry();
    EXPECT_EQ(blue->lodFlags & 0x34, 0);
    EXPECT_EQ(actor->lodFlags & 0x34, 0x34);
    // TearDown() does not reset this global, so the test itself drops the pointer to its local
    // system.
    Game::gameSystem = nullptr;
}

TEST_F(ZibbiMgrTest, CarryPowerAndBattleHiding) {
    EXPECT_EQ(ZibbiMgr::getCarryPower(3), 10);
    EXPECT_EQ(ZibbiMgr::getCarryPower(6), 1);
    EXPECT_TRUE(panicsWith([] { ZibbiMgr::getCarryPower(7); }, "Z2Assert"));
    ZibbiMgr mgr;
    mgr.setBattleHidden(1, false);
    mgr.setBattleHidden(0, false);
    // Players 0 and 1 own bits 0 and 1, so both hidden gives 1 + 2 = 3, and showing player 1 again
    // leaves 1.
    EXPECT_EQ(mgr.mBattleHideBits, 3);
    mgr.setBattleHidden(1, true);
    EXPECT_EQ(mgr.mBattleHideBits, 1);
}

TEST_F(ZibbiMgrTest, AMissingArchiveStopsTheLoad) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            ZibbiMgr mgr;
            mgr.loadResources(1);
        },
        "zibbis.szs not found !\n"));
}

} // namespace
