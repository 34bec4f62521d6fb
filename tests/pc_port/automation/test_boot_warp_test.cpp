// The test boot's warps: BRIMWATER_WARP's words (read once, so each row in a
// child process), the target search over the game's own item and enemy
// managers, the placement of the captain and his squad, and the carry warp
// with real pellet managers and Zibbis. No map: heights stay as given.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Controller.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "pc_port/automation/test_boot_warp.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/child_process.h"

namespace {

// ---- the words ----

// The child prints the record it read; a row passes when that and the
// unknown-word line are as expected.
std::string readInChild(const char* text) {
    zbtest::ChildOptions options;
    if (text)
        options.env["BRIMWATER_WARP"] = text;
    else
        options.unset_env.push_back("BRIMWATER_WARP");
    const zbtest::ChildResult child = zbtest::run_forked(
        [] {
            // A forked child starts with a copy of the parent's memory, including any word already
            // read there, so the reset has to come before the record is asked for.
            test_boot_warp_reset_for_tests();
            const TestBootWarp& warp = test_boot_get_warp();
            std::printf("kind %d tag %08x type %d\n", warp.kind, warp.caveTag, warp.foeType);
            std::fflush(stdout);
            return 0;
        },
        options);
    // Not fatal, so the output is still returned and the caller can show it.
    EXPECT_TRUE(child.exited_with(0));
    return child.out;
}

// "hole" and "geyser" must match whole, while "cave", "enemy" and "boss" also accept trailing
// text: "caves", "enemy2" and "bosses" keep their kind. A bad detail after the colon drops the
// detail, not the warp, so "enemy:2x" and "enemy:1000" both give type -1 with no unknown-word
// line.
TEST(TestBootWarpWords, EachWordNamesItsKindAndAnythingElseIsNamedInALine) {
    const struct {
        const char* text;
        int kind;
        std::uint32_t tag;
        bool unknown;
        // -1 stands for no particular type; the default lets most rows leave it out.
        int type = -1;
    } rows[] = {
        {nullptr, kWarpNone, 0, false},        {"", kWarpNone, 0, false},
        {"hole", kWarpHole, 0, false},         {"Hole", kWarpNone, 0, true}, // the words are lower case
        {"holes", kWarpNone, 0, true},                                       // "hole" and "geyser" are whole words
        {"geyser", kWarpGeyser, 0, false},     {"cave", kWarpCave, 0, false},
        {"caves", kWarpCave, 0, false},        {"cave:y_04", kWarpCave, makeID32("y_04"), false},
        {"cave:y04", kWarpCave, 0, false}, // not four characters: any cave
        {"cave:y_045", kWarpCave, 0, false},   {"ship", kWarpShip, 0, false},
        {"treasure", kWarpTreasure, 0, false}, {"enemy", kWarpEnemy, 0, false},
        {"bosses", kWarpBoss, 0, false},       {"pellet", kWarpPellet, 0, false},
        {"onion", kWarpOnion, 0, false},       {"enemy:23", kWarpEnemy, 0, false, 23},
        {"boss:71", kWarpBoss, 0, false, 71},  {"enemy:", kWarpEnemy, 0, false},
        {"enemy:2x", kWarpEnemy, 0, false}, // not a number: any enemy
        {"enemy:1000", kWarpEnemy, 0, false},  {"enemy2", kWarpEnemy, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text ? row.text : "(unset)");
        // Two ints of up to 11 characters and eight hex digits make at most 47 characters, so the
        // expected text is not cut short.
        char expected[64];
        std::snprintf(expected, sizeof expected, "kind %d tag %08x type %d\n", row.kind, row.tag, row.type);
        const std::string out = readInChild(row.text);
        EXPECT_NE(out.find(expected), std::string::npos) << out;
        // Checked both ways: a known word must not print the list of words, and an unknown one
        // must.
        EXPECT_EQ(
            out.find("unknown (hole, geyser, cave, cave:<id>, ship, onion, treasure, pellet, enemy, enemy:<type>, "
                     "boss, boss:<type>)") != std::string::npos,
            row.unknown)
            << out;
    }
}

TEST(TestBootWarpFoes, TheCaptainStandsOffBySizeWithAFloorForSmallOnes) {
    // The second argument is the foe's radius, as the boss warp further down shows. For a large
    // boss the distance is less than the radius, 160 against 200, so the captain stands within its
    // bounding sphere.
    EXPECT_FLOAT_EQ(test_boot_warp_foe_distance(WarpFoe::Boss, 200.0f), 160.0f);
    EXPECT_FLOAT_EQ(test_boot_warp_foe_distance(WarpFoe::Boss, 50.0f), 110.0f);
    EXPECT_FLOAT_EQ(test_boot_warp_foe_distance(WarpFoe::Enemy, 40.0f), 60.0f);
    EXPECT_FLOAT_EQ(test_boot_warp_foe_distance(WarpFoe::Enemy, 20.0f), 45.0f);
    // 73 and 101 are bosses but 98 between them is not, so the answer cannot be a plain range
    // check.
    EXPECT_TRUE(test_boot_is_boss(73));
    EXPECT_TRUE(test_boot_is_boss(101));
    EXPECT_FALSE(test_boot_is_boss(98));
    EXPECT_FALSE(test_boot_is_boss(1));
}

// ---- a stage with a captain and Zibbis ----

// One controlled captain at the origin and a pool of Zibbis, none born yet.
struct Stage {
    Stage() {
        // The counters are shared by the whole process, so they are cleared here and again in the
        // destructor to keep one test's Zibbis out of the next test's counts.
        Game::GameStat::clearAll();
        for (int i = 0; i < 63; ++i) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::zibbiMgr = &zibbis;
        navis.alloc(2);
        Game::naviMgr = &navis;
        captain = navis.birth();
        other = navis.birth();
        captain->init(nullptr);
        other->init(nullptr);
        // The controller is what makes this captain the active one. The other has none, and taking
        // this one away leaves the stage without an active captain.
        captain->mController = &pad;
        captain->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
    }
    // The globals are reset in the body, while the members they point to still exist; members are
    // destroyed only after it. The stage also frees the captains' arrays itself.
    virtual ~Stage() {
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        Game::zibbiMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        Game::GameStat::clearAll();
    }
    // A Zibbi born at `at`, following `leader` in formation or running
    // another action.
    Game::Zibbi* zibbi(Game::Navi* leader, int action, const Vector3f& at) {
        // The birth mode is a static shared by all births, so it is switched for this single birth
        // and put back to the limited mode at once.
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::Zibbi* z = zibbis.birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(*z, &anims.mgr);
        z->init(nullptr);
        z->mCaptain = leader;
        // The action's number is written straight into the brain without starting the action,
        // which is enough for code that only asks what a Zibbi is doing.
        z->mBrain->mCurrentID = action;
        z->setPosition(at, false);
        return z;
    }

    // Declared before the Zibbis so that it is destroyed after them, since they are given motions
    // from its manager.
    zbtest::Anims anims;
    Game::ZibbiMgr zibbis{8};
    Game::NaviMgr navis;
    Controller pad{0};
    Game::Navi* captain = nullptr;
    Game::Navi* other = nullptr;
};

void expectAt(const Vector3f& got, float x, float y, float z) {
    EXPECT_NEAR(got.x, x, 1e-3f);
    EXPECT_NEAR(got.y, y, 1e-3f);
    EXPECT_NEAR(got.z, z, 1e-3f);
}

TEST(TestBootPlacement, WithoutAHeadsetTheCaptainStandsOnPlusZLookingAtThePointHisSquadBehind) {
    Stage stage;
    // Far from both the captain and the target, so a Zibbi that was left alone is easily told from
    // one that was placed.
    const Vector3f away(500.0f, 0.0f, 500.0f);
    Game::Zibbi* first = stage.zibbi(stage.captain, ZibbiAI::ACT_Formation, away);
    Game::Zibbi* idle = stage.zibbi(stage.captain, ZibbiAI::ACT_Free, away);
    Game::Zibbi* second = stage.zibbi(stage.captain, ZibbiAI::ACT_Formation, away);
    Game::Zibbi* theirs = stage.zibbi(stage.other, ZibbiAI::ACT_Formation, away);

    test_boot_place_captain(stage.captain, Vector3f(100.0f, 7.0f, -40.0f), 35.0f);

    // The distance is added along +z: -40 + 35 = -5, with x and the height taken from the point.
    expectAt(stage.captain->getPosition(), 100.0f, 7.0f, -5.0f);
    EXPECT_NEAR(stage.captain->faceDir, float(M_PI), 1e-5f) << "facing -z, towards the point";
    // The sunflower 14 behind him: the first on the ring of 12 straight back,
    // the second at the golden angle on the ring of 16.
    expectAt(first->getPosition(), 100.0f, 7.0f, -5.0f + 14.0f + 12.0f);
    // The centre of the pattern is at z -5 + 14 = 9. The golden angle, 2.3999631 radians, gives
    // about 10.81 in x and -11.80 in z on the ring of 16, so the second stands near (110.81, 7,
    // -2.80).
    expectAt(second->getPosition(), 100.0f + 16.0f * std::sin(2.3999631f), 7.0f,
             -5.0f + 14.0f + 16.0f * std::cos(2.3999631f));
    // Both conditions count: the idle one has the right captain but is not in formation, and the
    // other is in formation behind the wrong captain.
    expectAt(idle->getPosition(), away.x, away.y, away.z);
    expectAt(theirs->getPosition(), away.x, away.y, away.z);
}

// Placed after a turn, his cursor lies ahead of his new facing, on the
// point he was put to look at: a throw right after the warp goes there.
TEST(TestBootPlacement, TheCursorLiesAheadOfHisNewFacing) {
    Stage stage;
    stage.captain->faceDir = 0.0f;
    stage.captain->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
    // Establishes the starting point: with facing 0 the cursor is on the +z side, so the checks
    // below can only pass if the warp moves it to the other side.
    ASSERT_GT(stage.captain->cursor.position.z, 0.0f) << "first ahead along +z";

    test_boot_place_captain(stage.captain, Vector3f(100.0f, 7.0f, -40.0f), 35.0f);

    EXPECT_NEAR(stage.captain->cursor.position.x, 100.0f, 1e-3f);
    // He stands at z -5 facing -z, so a cursor still laid out for the old facing would have a z
    // above -5.
    EXPECT_LT(stage.captain->cursor.position.z, -5.0f) << "between him and the point, along -z";
}

// ---- the target search ----

struct HoleStage : Stage {
    HoleStage() { Game::ItemHole::mgr = &holes; }
    // Runs before the members and the base are destroyed, so the global never points to a manager
    // that is gone.
    ~HoleStage() override { Game::ItemHole::mgr = nullptr; }
    // Holes come from a fixed array of four, so a stage may ask for at most four. Their addresses
    // stay valid, which the manager's list of pointers relies on.
    Game::ItemHole::Item* hole(const Vector3f& at) {
        Game::ItemHole::Item& h = items[count++];
        h.setAlive(true);
        h.position = at;
        holes.items.push_back(&h);
        return &h;
    }
    Game::ItemHole::Mgr holes;
    Game::ItemHole::Item items[4];
    int count = 0;
};

TEST(TestBootWarpTarget, TheNearestOpenFreeHoleOnTheGroundAndTheFirstOfEqualOnes) {
    HoleStage stage;
    // The closed hole at 5 and the plugged one at 6 are nearer than the two usable ones, so a
    // search by distance alone would pick one of them.
    Game::ItemHole::Item* closed = stage.hole(Vector3f(5.0f, 0.0f, 0.0f));
    closed->open = false;
    Game::ItemHole::Item* plugged = stage.hole(Vector3f(0.0f, 0.0f, 6.0f));
    Game::ItemHole::Item rockStandIn;
    plugged->rock = &rockStandIn;
    stage.hole(Vector3f(30.0f, -900.0f, 0.0f)); // far below counts as near: the ground plane
    stage.hole(Vector3f(0.0f, 0.0f, -30.0f));

    Vector3f point(0.0f, 0.0f, 0.0f);
    float distance = 35.0f;
    ASSERT_TRUE(test_boot_find_warp_target(kWarpHole, &point, &distance));
    // Both remaining holes are 30 away on the ground, and the one added first wins. Were height
    // counted, this one would be about 900 away and the other would be chosen.
    expectAt(point, 30.0f, -900.0f, 0.0f);
    // The distance is passed in with the caller's default, and a hole leaves it as it was.
    EXPECT_FLOAT_EQ(distance, 35.0f);

    EXPECT_FALSE(test_boot_find_warp_target(kWarpGeyser, &point, &distance)) << "no geyser manager";
    EXPECT_FALSE(test_boot_find_warp_target(kWarpTreasure, &point, &distance)) << "not a searched kind";
    // Done last, because from here on no search on this stage can succeed.
    stage.captain->mController = nullptr;
    EXPECT_FALSE(test_boot_find_warp_target(kWarpHole, &point, &distance)) << "no active captain";
}

TEST(TestBootWarpTarget, TheShipsApproachPointAndTheNearestLiveOnion) {
    Stage stage;
    Game::Onyon ship, blue, red;
    ship.kind = Game::Onyon::kKindShip;
    ship.position = Vector3f(0.0f, 0.0f, 300.0f);
    ship.faceDir = 0.0f;
    blue.position = Vector3f(0.0f, 0.0f, 50.0f);
    red.position = Vector3f(0.0f, 0.0f, 20.0f);
    blue.setAlive(true);
    red.setAlive(false);
    Game::ItemOnyon::Mgr onyons;
    onyons.onyons[0] = &blue;
    onyons.onyons[1] = &red;
    onyons.ship = &ship;
    Game::ItemOnyon::mgr = &onyons;

    Vector3f point(0.0f, 0.0f, 0.0f);
    float distance = 18.0f;
    ASSERT_TRUE(test_boot_find_warp_target(kWarpShip, &point, &distance));
    expectAt(point, 0.0f, 0.0f, 435.0f); // 135 ahead along its facing
    ASSERT_TRUE(test_boot_find_warp_target(kWarpOnion, &point, &distance));
    expectAt(point, 0.0f, 0.0f, 50.0f); // the nearer red Onion is not alive
    // The manager is a local, so the global must be cleared before the function returns.
    Game::ItemOnyon::mgr = nullptr;
}

// ---- the warp step, in child processes for the once-read word ----

int runWarpChild(const char* word, const std::function<int()>& body, std::string* out) {
    zbtest::ChildOptions options;
    options.env["BRIMWATER_WARP"] = word;
    const zbtest::ChildResult child = zbtest::run_forked(
        [&] {
            test_boot_warp_reset_for_tests();
            return body();
        },
        options);
    *out = child.out;
    return child.exited ? child.status : -1;
}

TEST(TestBootWarpStep, OnlyTheEntranceOfTheNamedCaveQualifies) {
    std::string out;
    const int status = runWarpChild(
        "cave:y_04",
        [] {
            Stage stage;
            Game::ItemCave::Mgr caves;
            Game::ItemCave::Item near, named;
            // The entrance with the other tag is at 10 and the named one at 200, so choosing the
            // nearest without looking at the tag would fail.
            near.caveCode = makeID32("f_01");
            named.caveCode = makeID32("y_04");
            near.position = Vector3f(10.0f, 0.0f, 0.0f);
            named.position = Vector3f(200.0f, 0.0f, 0.0f);
            near.setAlive(true);
            named.setAlive(true);
            caves.items = {&near, &named};
            Game::ItemCave::mgr = &caves;
            const bool done = test_boot_warp_step(2.5f);
            const Vector3f at = stage.captain->getPosition();
            Game::ItemCave::mgr = nullptr;
            // The two entrances are declared after the manager and so destroyed before it; the
            // list is emptied first so that it does not hold dead pointers.
            caves.items.clear();
            // A cave entrance is approached from 50 units along +z, so the captain ends at (200,
            // 50).
            return done && at.x == 200.0f && at.z == 50.0f ? 0 : 1;
        },
        &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[Brimwater] warp: the captain stands 50 units from it (200 0 0)"), std::string::npos) << out;
}

TEST(TestBootWarpStep, AKindWithoutATargetSaysSoAndIsDone) {
    std::string out;
    const int status = runWarpChild(
        "geyser",
        [] {
            Stage stage;
            // The step reports that it is done even though nothing was found, so a missing target
            // does not keep the warp waiting.
            return test_boot_warp_step(2.5f) ? 0 : 1;
        },
        &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "[Brimwater] warp: nothing of that kind on this stage\n");
}

// Two enemies before the captain: one of type `farType` and radius
// `farRadius` 300 units off, one of type 1 nearer; the warp `word` runs on
// them. The species' pools live in a heap, so the stage runs in a child with
// one.
std::string warpBetweenTwoInChild(const char* word, int farType, float farRadius) {
    zbtest::ChildOptions options;
    options.env["BRIMWATER_WARP"] = word;
    const zbtest::ChildResult child = heaptest::inChild(
        [farType, farRadius] {
            // The heap must exist before the stage and the enemy pools are made, because the pools
            // are allocated from it.
            heaptest::makeRoot(4u << 20);
            test_boot_warp_reset_for_tests();
            Stage stage;
            enemymgrtest::NoFilesMgr farKind(1, farType), nearKind(1, 1);
            farKind.alloc();
            nearKind.alloc();
            Game::EnemyBirthArg farArg, nearArg; // a birth writes its type into the argument
            Game::EnemyBase* farOne = farKind.birth(farArg);
            Game::EnemyBase* nearOne = nearKind.birth(nearArg);
            HCHECK(farOne && nearOne);
            // The check above records a failure but does not stop the body, so this return keeps a
            // failed birth from being dereferenced.
            if (!farOne || !nearOne) return;
            farOne->position = Vector3f(0.0f, 0.0f, -300.0f);
            farOne->boundingSphere.radius = farRadius;
            nearOne->position = Vector3f(0.0f, 0.0f, -20.0f);
            Game::GeneralEnemyMgr general;
            Game::EnemyMgrNode nearNode(1, "near", &nearKind), farNode(farType, "far", &farKind);
            // The nearer enemy's node goes in first, so neither list order nor distance favours
            // the far enemy; only its type can.
            general.mgrNodes.add(&nearNode);
            general.mgrNodes.add(&farNode);
            Game::generalEnemyMgr = &general;
            HCHECK(test_boot_warp_step(2.5f));
            std::printf("captain z %.1f\n", double(stage.captain->getPosition().z));
            std::fflush(stdout);
            // The nodes are locals that are destroyed before the manager holding them, so they are
            // unlinked while all of them still exist.
            nearNode.removeFromParent();
            farNode.removeFromParent();
            Game::generalEnemyMgr = nullptr;
        },
        options);
    EXPECT_TRUE(child.exited_with(0)) << child.err;
    return child.out;
}

// A boss 300 units off and a plain enemy nearer: the boss warp takes the
// boss and stands off by its size.
std::string bossWarpInChild(float radius) { return warpBetweenTwoInChild("boss", 73, radius); }

TEST(TestBootWarpStep, TheBossWarpStandsOffByTheBossesSize) {
    std::string out = bossWarpInChild(200.0f);
    // The size in the message is the diameter, twice the radius of 200.
    EXPECT_NE(out.find("[Brimwater] warp: boss (type 73, 400 units across)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Brimwater] warp: the captain stands 160 units from it (0 0 -300)\n"), std::string::npos)
        << out;
    // The boss is at z -300 and the captain stands 160 from it on the +z side: -300 + 160 = -140.
    EXPECT_NE(out.find("captain z -140.0"), std::string::npos) << out;
    out = bossWarpInChild(50.0f);
    EXPECT_NE(out.find("the captain stands 110 units from it"), std::string::npos) << out;
}

// "enemy:<type>" passes a nearer enemy of another type for the named one.
TEST(TestBootWarpStep, ANamedTypeTakesTheNearestOfThatTypeOnly) {
    const std::string out = warpBetweenTwoInChild("enemy:2", 2, 10.0f);
    // The text stops at the comma because the size that follows is not what this test is about.
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 2,"), std::string::npos) << out;
    EXPECT_NE(out.find("from it (0 0 -300)"), std::string::npos) << out;
}

// The carry warps over the pellet fixture's managers (number pellets need
// one carrier) with a ship at the origin facing +z.
struct CarryStage : Stage {
    CarryStage() {
        ship.kind = Game::Onyon::kKindShip;
        ship.position = Vector3f(0.0f, 0.0f, 0.0f);
        onyons.ship = &ship;
        Game::ItemOnyon::mgr = &onyons;
    }
    ~CarryStage() override { Game::ItemOnyon::mgr = nullptr; }
    pellettest::ScopedPelletMgrs pellets;
    Game::Onyon ship;
    Game::ItemOnyon::Mgr onyons;
};

TEST(TestBootWarpStep, APelletWarpMakesAOneWhenEveryNumberPelletIsOnABlossom) {
    std::string out;
    const int status = runWarpChild(
        "pellet",
        [] {
            CarryStage stage;
            Game::PelletNumberInitArg arg(5, 0);
            Game::Pellet* blossom = Game::pelletMgr->birth(&arg);
            if (!blossom) return 10;
            Matrix34f stem;
            // A pellet with a capture matrix does not count as loose, so the only number pellet
            // here cannot be used and the warp has to make one.
            blossom->captureMatrix = &stem; // a Pellet Blossom holds it
            Game::Zibbi* carrier = stage.zibbi(stage.captain, ZibbiAI::ACT_Formation, Vector3f(0.0f, 0.0f, 0.0f));
            // Having no loose pellet does not end the warp at once: at 2.5 the step answers false
            // and expects another call, and at 30.5 it goes ahead. The different return codes show
            // which stage of this went wrong.
            if (test_boot_warp_step(2.5f)) return 11; // the squad may still be coming
            if (!test_boot_warp_step(30.5f)) return 12;
            // The matrix is a local destroyed before the stage, so the pellet must let go of it
            // first.
            blossom->captureMatrix = nullptr;
            // The follower was in formation before the warp, so this shows that the warp itself
            // set him to carrying.
            if (carrier->getCurrActionID() != ZibbiAI::ACT_Transport) return 13;
            const Vector3f at = stage.captain->getPosition();
            return at.x == 0.0f && at.z == 155.0f ? 0 : 14; // 45 units from the pellet at z 110
        },
        &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[Brimwater] warp pellet: no loose number pellet on this stage (1 on Pellet Blossoms): a "
                       "\"1\" pellet made"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Brimwater] warp pellet: a number pellet (needs 1) beside the ship, 1 Zibbet carry it"),
              std::string::npos)
        << out;
}

TEST(TestBootWarpStep, ATreasureWarpWithoutALooseTreasureCountsWhatThereIs) {
    std::string out;
    const int status = runWarpChild(
        "treasure",
        [] {
            CarryStage stage;
            // One number pellet is on the stage, so the message has something to count: the first
            // of the five kinds reads 1 while every treasure count stays 0.
            Game::PelletNumberInitArg arg(1, 1);
            if (!Game::pelletMgr->birth(&arg)) return 10;
            // Unlike the pellet warp, this one makes no substitute; it reports the counts and is
            // done.
            return test_boot_warp_step(31.0f) ? 0 : 11;
        },
        &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[Brimwater] warp treasure: no loose treasure on this stage (pellets by kind 1 0 0 0 0; "
                       "treasures 0, buried 0, too heavy 0)"),
              std::string::npos)
        << out;
}

TEST(TestBootWarpStep, ACarryWarpInACaveDoesNothingAndSaysNothing) {
    std::string out;
    const int status = runWarpChild(
        "treasure",
        [] {
            CarryStage stage;
            // The word and the argument are those of the previous test, which printed a message,
            // so the silence expected here comes from the cave flag.
            Game::gameSystem->mIsInCave = true;
            const Vector3f before = stage.captain->getPosition();
            const bool done = test_boot_warp_step(31.0f);
            const Vector3f after = stage.captain->getPosition();
            // The step must answer done as well as leave him in place, otherwise it would be asked
            // again for the rest of the cave.
            return done && before.x == after.x && before.z == after.z ? 0 : 1;
        },
        &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
}

} // namespace
