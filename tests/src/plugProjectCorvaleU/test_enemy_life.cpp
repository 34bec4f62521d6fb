// The enemy's life cycle: hanging in the air until the right creature comes
// near, growing into view, the quake's throw and stun, petrification that
// waits for free shell pieces, and the fall out of the map.
#include <string>

#include <gtest/gtest.h>

#include "Game/Interaction.h"
#include "Game/ZibbiMgr.h"
#include "Game/Zibbi.h"
#include "tests/support/cell_filing.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"

using Game::Creature;
using Game::EnemyBase;
using lifetest::LifeEnemy;
using lifetest::LifeWorld;
using lifetest::Sender;
namespace FSM = Game::EnemyBaseFSM;

TEST(EnemyLife, AZibbiNotACaptainReleasesAnEnemyWaitingForZibbis) {
    LifeWorld world;
    zbtest::InstalledPyramid cells;
    Game::ZibbiMgr pool(1);
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    Game::Zibbi* zibbi = pool.birth(nullptr);
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    ASSERT_NE(zibbi, nullptr);
    LifeEnemy enemy;
    enemy.type = 3; // a Pom keeps its spot
    enemy.bearAs(Game::kBirthDropZibbet);
    ASSERT_EQ(enemy.lifeState(), FSM::BirthTypeDropZibbet);
    EXPECT_EQ(enemy.position.y, 300.0f);
    EXPECT_EQ(enemy.position.x, 0.0f);
    Sender captain(Creature::kTypeNavi, 0);
    captain.setAlive(true);
    captain.position = Vector3f(10.0f, 0.0f, 0.0f);
    cells.file(captain, Sys::Sphere(captain.position, 5.0f));
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::BirthTypeDropZibbet) << "a captain alone does not count";
    zibbi->position = Vector3f(0.0f, 0.0f, 69.0f);
    cells.file(*zibbi, Sys::Sphere(zibbi->position, 5.0f));
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Appear) << "69 away on the ground, 300 below";
    EXPECT_NE(enemy.physicsFlags & EnemyBase::FallImpact, 0u) << "leaving the wait drops it hard";
    Game::zibbiMgr = nullptr;
}

TEST(EnemyLife, OnlyThePomFamilyDropsOntoItsOwnSpot) {
    for (int type : {2, 3, 8, 9}) {
        LifeWorld world;
        LifeEnemy enemy;
        enemy.type = type;
        enemy.bearAs(Game::kBirthDrop);
        const float away = std::hypot(enemy.position.x, enemy.position.z);
        EXPECT_NEAR(away, (type >= 3 && type <= 8) ? 0.0f : 50.0f, 0.01f) << type;
        EXPECT_EQ(enemy.position.y, 300.0f);
    }
}

TEST(EnemyLife, AnAppearingEnemyGrowsAndLivesAfterHalfASecond) {
    LifeWorld world(0.125f);
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthDropEarthquake);
    enemy.finishEarthquakeDrop();
    ASSERT_EQ(enemy.lifeState(), FSM::Appear);
    EXPECT_EQ(enemy.scale.x, 0.0f);
    enemy.update(); // 0.25: full size plus the swing's top
    EXPECT_NEAR(enemy.scale.x, 0.5f + 0.2f, 1e-4f);
    enemy.update(); // 0.5
    EXPECT_NEAR(enemy.scale.x, 1.0f, 1e-4f);
    enemy.update(); // 0.75: the dip
    EXPECT_NEAR(enemy.scale.x, 0.8f, 1e-4f);
    enemy.update();
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    EXPECT_EQ(enemy.scale.x, 1.0f);
    EXPECT_EQ(enemy.updates, 4) << "the species runs while it appears";
}

TEST(EnemyLife, AQuakeWhileStunnedStunsAgain) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.parmSet.general.fp37.value = 0.0f; // never stunned by chance
    enemy.bearAs(Game::kBirthNormal);
    enemy.floorTriangle = &world.map.floor;
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractEarthquake quake(&zibbi, 1.0f);
    enemy.stimulate(quake);
    ASSERT_EQ(enemy.lifeState(), FSM::Earthquake);
    EXPECT_GE(enemy.velocity.y, 200.0f);
    for (int i = 0; i < 4; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Living) << "no stun by chance";
    enemy.stateTimer = 2.0f; // stunned when the next quake comes
    enemy.stateMachine->transit(&enemy, FSM::Fit, nullptr);
    enemy.stimulate(quake);
    ASSERT_EQ(enemy.lifeState(), FSM::Earthquake);
    for (int i = 0; i < 4; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Fit);
    EXPECT_NE(enemy.physicsFlags & EnemyBase::FitStun, 0u);
}

TEST(EnemyLife, APendingPetrificationIsNeverStunned) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.parmSet.general.fp37.value = 1.0f; // always stunned by chance
    enemy.bearAs(Game::kBirthNormal);
    enemy.floorTriangle = &world.map.floor;
    enemy.dopeCallBack(nullptr, 1);
    EXPECT_NE(enemy.statusFlags & EnemyBase::StoneRequested, 0u) << "no shell to close yet";
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractEarthquake quake(&zibbi, 1.0f);
    enemy.stimulate(quake);
    for (int i = 0; i < 4; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
}

TEST(EnemyLife, AQuakeNeverReachesABlockedEnemy) {
    const uint32_t blocks[] = {EnemyBase::Petrified, EnemyBase::Constrained, EnemyBase::StoneDeferred,
                               EnemyBase::NoInterrupt, EnemyBase::Underground};
    for (uint32_t bit : blocks) {
        LifeWorld world;
        LifeEnemy enemy;
        enemy.bearAs(Game::kBirthNormal);
        enemy.floorTriangle = &world.map.floor;
        enemy.statusFlags |= bit;
        EXPECT_FALSE(enemy.earthquakeCallBack(nullptr, 1.0f));
        EXPECT_EQ(enemy.lifeState(), FSM::Living) << std::hex << bit;
    }
}

TEST(EnemyLife, BelowTheMapAnEnemyIsKilledAndReportedOnlyWhileAlive) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.position = Vector3f(1.0f, -600.0f, 2.0f);
    world.map.hasGround = false;
    testing::internal::CaptureStdout();
    enemy.simulate(1.0f / 60.0f);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] Enemy fell out of the map: type=7 pos="), std::string::npos) << out;
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Alive, 0u);
    EXPECT_EQ(Game::playData().mTekiStatMgr.getTekiInfo(7)->defeated, 0) << "a removal, not a kill";
    testing::internal::CaptureStdout();
    enemy.simulate(1.0f / 60.0f);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("fell out"), std::string::npos);
}

TEST(EnemyLife, TheMachineHasItsTenStatesInOrder) {
    LifeEnemy enemy;
    const char* names[] = {"BirthTypeDrop", "BirthTypeDropZibbet", "BirthTypeDropKestor", "BirthTypeDropTreasure",
                           "BirthTypeDropEarthquake", "Appear", "Living", "Stone", "Earthquake", "Fit"};
    FSM::StateMachine& machine = *enemy.stateMachine;
    ASSERT_EQ(machine.registeredCount, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(machine.indexToID[i], i);
        EXPECT_STREQ(machine.states[i]->name, names[i]);
    }
    EXPECT_STREQ(machine.getCurrName(&enemy), "no name");
    EXPECT_EQ(enemy.currentState, nullptr) << "the species machine's field is left alone";
}
