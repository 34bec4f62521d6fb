// The search and attack helpers: the nearest captain or Zibbi under the view
// angle and the bound, the shake-off decision, and walking with the frame
// factor at 30 and 90 frames a second.
#include <gtest/gtest.h>

#include <cmath>

#include "CollInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "tests/support/captain_pool.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "enemy_move_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

using elifetest::MovingEnemy;
using elifetest::World;
namespace Func = Game::EnemyFunc;

namespace {

using zbtest::Captains;

struct OneZibbi {
    OneZibbi() : pool(1) {
        Game::zibbiMgr = &pool;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        zibbi = pool.birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    }
    ~OneZibbi() { Game::zibbiMgr = nullptr; }
    Game::ZibbiMgr pool;
    Game::Zibbi* zibbi;
};

} // namespace

// Facing +z: a view angle of 180 sees behind, 0 only straight ahead; a
// negative range searches the whole map; a smaller in/out bound wins and
// receives the winner's squared distance.
TEST(EnemySearch, TheNearestCaptainIsFoundUnderTheAngleAndTheBound) {
    World world(1.0f / 60.0f);
    Captains captains;
    MovingEnemy enemy;
    enemy.bear(Vector3f(0.0f, 0.0f, 0.0f));
    captains.first->position = Vector3f(0.0f, 0.0f, -30.0f);  // behind
    captains.second->position = Vector3f(0.0f, 50.0f, 40.0f); // ahead, above
    EXPECT_EQ(Func::getNearestNavi(&enemy, 180.0f, 100.0f), captains.first);
    EXPECT_EQ(Func::getNearestNavi(&enemy, 0.0f, 100.0f), captains.second);
    EXPECT_EQ(Func::getNearestNavi(&enemy, 0.0f, 39.0f), nullptr);
    captains.second->position = Vector3f(0.0f, 0.0f, 90000.0f);
    EXPECT_EQ(Func::getNearestNavi(&enemy, 0.0f, -1.0f), captains.second);
    float bound = 800.0f; // below 30², above nothing
    EXPECT_EQ(Func::getNearestNavi(&enemy, 180.0f, 100.0f, &bound), nullptr);
    EXPECT_EQ(bound, 800.0f);
    bound = 1000.0f;
    EXPECT_EQ(Func::getNearestNavi(&enemy, 180.0f, 100.0f, &bound), captains.first);
    EXPECT_EQ(bound, 900.0f);
    captains.first->setAlive(false);
    EXPECT_EQ(Func::getNearestNavi(&enemy, 180.0f, 100.0f), nullptr);
}

// An enemy at the origin, the first captain 20 ahead of it, the second far
// off and one Zibbi 30 ahead.
struct CaptainAheadOfZibbi {
    World world{1.0f / 60.0f};
    Captains captains;
    OneZibbi one;
    MovingEnemy enemy;
    CaptainAheadOfZibbi() {
        enemy.bear(Vector3f(0.0f, 0.0f, 0.0f));
        captains.first->position = Vector3f(0.0f, 0.0f, 20.0f);
        captains.second->position = Vector3f(500.0f, 0.0f, 0.0f);
        if (one.zibbi) one.zibbi->position = Vector3f(0.0f, 0.0f, 30.0f);
    }
};

// A captain is answered only when no Zibbi is nearer.
TEST(EnemySearch, ACaptainIsTheAnswerOnlyWhenNoZibbiIsNearer) {
    CaptainAheadOfZibbi scene;
    ASSERT_NE(scene.one.zibbi, nullptr);
    auto& [world, captains, one, enemy] = scene;
    float d = 0.0f;
    d = 1e9f;
    EXPECT_EQ(Func::getNearestZibbiOrNavi(&enemy, 180.0f, 100.0f, &d), captains.first);
    EXPECT_EQ(d, 400.0f);
    one.zibbi->position = Vector3f(0.0f, 0.0f, 10.0f);
    EXPECT_EQ(Func::getNearestZibbiOrNavi(&enemy, 180.0f, 100.0f), one.zibbi);
    EXPECT_EQ(Func::getNearbyZibbiNum(&enemy, 11.0f), 1);
    EXPECT_TRUE(Func::isThereNavi(&enemy, 21.0f));
    EXPECT_FALSE(Func::isThereNavi(&enemy, 19.0f));
}

// The searches count the living entries their walks looked at (what a
// benchmark's frame of searching enemies is read against): the nearest
// search looks at both captains and the Zibbi, a test for any captain stops
// at the first in reach.
TEST(EnemySearch, TheSearchesCountTheCandidatesTheyLookAt) {
    CaptainAheadOfZibbi scene;
    ASSERT_NE(scene.one.zibbi, nullptr);
    auto& [world, captains, one, enemy] = scene;
    uint64_t before = Func::searchWork().candidates;
    EXPECT_EQ(Func::getNearestZibbiOrNavi(&enemy, 180.0f, 100.0f), captains.first);
    EXPECT_EQ(Func::searchWork().candidates - before, 3u);
    before = Func::searchWork().candidates;
    EXPECT_TRUE(Func::isThereNavi(&enemy, 21.0f));
    EXPECT_EQ(Func::searchWork().candidates - before, 1u);
}

// The default counts, as (stuck, hits) → flick; 2.5 hits count as 3; a
// reset clears the hits only when the answer is yes.
TEST(EnemySearch, ShouldFlickFollowsTheShakeOffCounts) {
    World world(1.0f / 60.0f);
    MovingEnemy enemy;
    enemy.bear(Vector3f());
    struct Case {
        int stuck;
        float hits;
        bool flick;
    };
    const Case cases[] = {{0, 3, false},  {0, 4, true},     {4, 9, true},   {9, 15, false},
                          {10, 31, true}, {2, 2.5f, false}, {2, 3.5f, true}};
    for (const Case& c : cases) {
        enemy.stuckZibbiCount = c.stuck;
        enemy.shakeHitCount = c.hits;
        EXPECT_EQ(Func::shouldFlick(&enemy, false), c.flick) << c.stuck << " " << c.hits;
        EXPECT_EQ(enemy.shakeHitCount, c.hits);
        EXPECT_EQ(Func::shouldFlick(&enemy, true), c.flick);
        EXPECT_EQ(enemy.shakeHitCount, c.flick ? 0.0f : c.hits);
    }
    enemy.stuckZibbiCount = 0;
    enemy.parmSet.general.shakeHitsA.value = 2;
    enemy.shakeHitCount = 2.5f;
    EXPECT_TRUE(Func::shouldFlick(&enemy, false)) << "2.5 hits count as 3";
}

// At 30 frames a second (f = 2) a rate of 0.1 turns 1 - 0.9² = 0.19 of the
// gap and the limit doubles; at 90 (f = 2/3) 1 - 0.9^(2/3).
TEST(EnemySearch, WalkingTurnsByTheFrameCorrectedRate) {
    struct Case {
        float frameTime;
        float share;
        float limitFactor;
    };
    const Case cases[] = {{1.0f / 30.0f, 0.19f, 2.0f}, {1.0f / 90.0f, 1.0f - std::pow(0.9f, 2.0f / 3.0f), 2.0f / 3.0f}};
    for (const Case& c : cases) {
        World world(c.frameTime);
        MovingEnemy enemy;
        enemy.bear(Vector3f());
        // The target lies 1 radian to the right of +z.
        const Vector3f target(100.0f * std::sin(1.0f), 0.0f, 100.0f * std::cos(1.0f));
        const float z = Func::walkToPosition(&enemy, target, 50.0f, 0.1f, 90.0f);
        EXPECT_NEAR(enemy.faceDir, c.share, 2e-3f);
        EXPECT_EQ(enemy.rotation.y, enemy.faceDir);
        EXPECT_NEAR(z, std::cos(enemy.faceDir) * 50.0f, 1e-4f);
        EXPECT_NEAR(enemy.targetVelocity.x, std::sin(enemy.faceDir) * 50.0f, 1e-4f);
        // A limit of 1 degree per sixtieth.
        enemy.faceDir = 0.0f;
        Func::walkToPosition(&enemy, target, 50.0f, 0.9f, 1.0f);
        EXPECT_NEAR(enemy.faceDir, c.limitFactor * 3.14159265f / 180.0f, 1e-5f);
        // Turning left wraps into [0, 2pi).
        enemy.faceDir = 0.0f;
        Func::walkToPosition(&enemy, Vector3f(-100.0f, 0.0f, 100.0f), 50.0f, 0.1f, 90.0f);
        EXPECT_GT(enemy.faceDir, 6.0f);
    }
}

// The once-per-save cutscenes of the helpers and the stone shell: only while
// the game system's flag 0x20 is set and a movie player exists, and only
// until the demo flag is set.
TEST(EnemySearch, AFirstTimeCutscenePlaysOncePerSave) {
    Game::PlayData::destroyGlobalForTest();
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    Game::MoviePlayer player;
    const Vector3f at(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(Func::playFirstTimeCutscene("g2B_white_poison", 12, at, 0.5f)) << "no player";
    Game::moviePlayer = &player;
    EXPECT_FALSE(Func::playFirstTimeCutscene("g2B_white_poison", 12, at, 0.5f)) << "flag 0x20 clear";
    system.mFlags |= 0x20;
    EXPECT_TRUE(Func::playFirstTimeCutscene("g2B_white_poison", 12, at, 0.5f));
    EXPECT_FALSE(Func::playFirstTimeCutscene("g2B_white_poison", 12, at, 0.5f));
    EXPECT_EQ(player.mRequests, 1);
    EXPECT_STREQ(player.mLastName, "g2B_white_poison");
    EXPECT_TRUE(Game::playData().isDemoFlag(12));
    EXPECT_FALSE(Game::playData().isDemoFlag(11));
    Game::moviePlayer = nullptr;
    Game::gameSystem = nullptr;
    Game::PlayData::destroyGlobalForTest();
}

namespace {

// An enemy with one mouth, which notes the white Zibbis it ate.
struct MouthEnemy : MovingEnemy {
    MouthEnemy() { mouths.alloc(1); }
    ~MouthEnemy() override { delete[] mouths.slots; }
    MouthSlots* getMouthSlots() override { return &mouths; }
    bool eatWhiteZibbiCallBack(Game::Creature*, float damage) override {
        poisonDamage += damage;
        return true;
    }
    MouthSlots mouths;
    float poisonDamage = 0.0f;
};

} // namespace

// A white Zibbi held in the mouth is eaten and poisons the enemy; its first
// time in a save starts "g2B_white_poison"; Zibbis not in the mouth live on.
TEST(EnemySearch, EatingAWhiteZibbiPoisonsTheEnemyAndPlaysItsCutsceneOnce) {
    World world(1.0f / 60.0f);
    Game::PlayData::destroyGlobalForTest();
    Game::GameSystem system(nullptr);
    system.mFlags |= 0x20;
    Game::gameSystem = &system;
    Game::MoviePlayer player;
    Game::moviePlayer = &player;
    OneZibbi one;
    ASSERT_NE(one.zibbi, nullptr);
    MouthEnemy enemy;
    enemy.bear(Vector3f());
    one.zibbi->mKind = Game::Zibbi::White;
    EXPECT_EQ(Func::getStickZibbiNum(&enemy, Game::Zibbi::White), 0);
    Func::eatZibbi(&enemy, 7.0f);
    EXPECT_EQ(enemy.poisonDamage, 0.0f) << "a Zibbi outside the mouth is not eaten";
    ASSERT_TRUE(one.zibbi->startStickMouth(&enemy, enemy.mouths.getSlot(0)));
    EXPECT_EQ(Func::getStickZibbiNum(&enemy, Game::Zibbi::White), 1);
    EXPECT_EQ(Func::getStickZibbiNum(&enemy, Game::Zibbi::Red), 0);
    Func::eatZibbi(&enemy, 7.0f);
    EXPECT_EQ(enemy.poisonDamage, 7.0f);
    EXPECT_EQ(player.mRequests, 1);
    EXPECT_STREQ(player.mLastName, "g2B_white_poison");
    Game::moviePlayer = nullptr;
    Game::gameSystem = nullptr;
    Game::PlayData::destroyGlobalForTest();
}

// Each stuck Zibbi draws one number; it is flicked off when the chance is
// above the draw, one in a mouth never.
TEST(EnemySearch, StuckZibbisAreFlickedOffByTheirOwnDraw) {
    World world(1.0f / 60.0f);
    Game::ZibbiMgr pool(3);
    Game::zibbiMgr = &pool;
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    Game::Zibbi* stuck[3] = {pool.birth(nullptr), pool.birth(nullptr), pool.birth(nullptr)};
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    ASSERT_TRUE(stuck[0] && stuck[1] && stuck[2]);
    MouthEnemy enemy;
    enemy.bear(Vector3f());
    CollPart body;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(stuck[i]->startStick(&enemy, &body));
    ASSERT_TRUE(stuck[2]->startStickMouth(&enemy, enemy.mouths.getSlot(0)));

    pc_srand(77);
    Func::flickStickZibbi(&enemy, 0.0f, 100.0f, 1.0f, 0.0f);
    const int afterNone = pc_rand();
    pc_srand(77);
    pc_rand();
    pc_rand();
    pc_rand();
    EXPECT_EQ(afterNone, pc_rand()) << "one draw for each stuck Zibbi, the one in the mouth too";
    for (Game::Zibbi* z : stuck) EXPECT_EQ(z->stickTarget, &enemy);

    Func::flickStickZibbi(&enemy, 1.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_EQ(stuck[0]->stickTarget, nullptr);
    EXPECT_EQ(stuck[1]->stickTarget, nullptr);
    EXPECT_EQ(stuck[2]->stickTarget, &enemy) << "a Zibbi in the mouth stays";
    stuck[2]->endStick();
    Game::zibbiMgr = nullptr;
}
