// The enemy's life cycle: hanging in the air until the right creature comes
// near, growing into view, the quake's throw and stun, petrification that
// waits for free shell pieces, and the fall out of the map.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Game/Pellets/Pellet.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"

#include "Game/Interaction.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/cell_filing.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"
// The creatures of this program make their effect requests of a Zibbi
// effect manager, as in play (one source of the program says so).
#include "tests/support/creature_effects_present.h"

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
    // The mode is a static that outlives this test, so it is switched for the one birth and put
    // back straight after.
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
    // The captain is filed in the cells within 10 of the enemy's spot, so the enemy can find it.
    // That it keeps waiting is therefore due to the creature's kind and not to a failed search.
    cells.file(captain, Sys::Sphere(captain.position, 5.0f));
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::BirthTypeDropZibbet) << "a captain alone does not count";
    // Reach is measured on the ground plane. The straight distance here is about 308 (69 across,
    // 300 down), yet the enemy is released. The position is set before filing because the filed
    // sphere is built from it.
    zibbi->position = Vector3f(0.0f, 0.0f, 69.0f);
    cells.file(*zibbi, Sys::Sphere(zibbi->position, 5.0f));
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Appear) << "69 away on the ground, 300 below";
    EXPECT_NE(enemy.physicsFlags & EnemyBase::FallImpact, 0u) << "leaving the wait drops it hard";
    // The pool is local to this test, so the global pointer is cleared before the pool goes away.
    Game::zibbiMgr = nullptr;
}

TEST(EnemyLife, OnlyThePomFamilyDropsOntoItsOwnSpot) {
    // 3 and 8 are the ends of the family's range, 2 and 9 their neighbours just outside.
    for (int type : {2, 3, 8, 9}) {
        LifeWorld world;
        LifeEnemy enemy;
        enemy.type = type;
        enemy.bearAs(Game::kBirthDrop);
        // Only the horizontal distance is compared, which leaves the direction of the 50 unit
        // offset free.
        const float away = std::hypot(enemy.position.x, enemy.position.z);
        EXPECT_NEAR(away, (type >= 3 && type <= 8) ? 0.0f : 50.0f, 0.01f) << type;
        EXPECT_EQ(enemy.position.y, 300.0f);
    }
}

TEST(EnemyLife, AnAppearingEnemyGrowsAndLivesAfterHalfASecond) {
    // One update is 0.125 s, a quarter of the half second, so the numbers beside the updates below
    // are fractions f of the growth. The expected sizes fit min(1, 2f) + 0.2 sin(2πf): 0.7 at f =
    // 0.25, 1.0 at 0.5 and 0.8 at 0.75.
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
    // Five updates were made and four of them reached the species' own frame.
    EXPECT_EQ(enemy.updates, 4) << "the species runs while it appears";
}

TEST(EnemyLife, AQuakeWhileStunnedStunsAgain) {
    LifeWorld world;
    LifeEnemy enemy;
    // With the chance at zero, the stun at the end can come only from the enemy having been
    // stunned already.
    enemy.parmSet.general.quakeStunChance.value = 0.0f; // never stunned by chance
    enemy.bearAs(Game::kBirthNormal);
    // A quake acts on an enemy that stands on something, so the floor has to be set by hand here.
    enemy.floorTriangle = &world.map.floor;
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractEarthquake quake(&zibbi, 1.0f);
    enemy.stimulate(quake);
    ASSERT_EQ(enemy.lifeState(), FSM::Earthquake);
    EXPECT_GE(enemy.velocity.y, 200.0f);
    // Four updates are enough to carry the throw to its end, where the choice between Living and
    // Fit is made.
    for (int i = 0; i < 4; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Living) << "no stun by chance";
    enemy.stateTimer = 2.0f; // stunned when the next quake comes
    enemy.stateMachine->transit(&enemy, FSM::Fit, nullptr);
    // The quake interrupts Fit, and the throw has to remember that: with a chance of zero it still
    // ends in Fit.
    enemy.stimulate(quake);
    ASSERT_EQ(enemy.lifeState(), FSM::Earthquake);
    for (int i = 0; i < 4; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Fit);
    EXPECT_NE(enemy.physicsFlags & EnemyBase::FitStun, 0u);
}

TEST(EnemyLife, APendingPetrificationIsNeverStunned) {
    LifeWorld world;
    LifeEnemy enemy;
    // At this chance a quake would stun any other enemy, so ending in Living can only be the work
    // of the pending request.
    enemy.parmSet.general.quakeStunChance.value = 1.0f; // always stunned by chance
    enemy.bearAs(Game::kBirthNormal);
    enemy.floorTriangle = &world.map.floor;
    // No shell is attached, so the petrification cannot begin and stays behind as the
    // StoneRequested flag.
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
    // Each flag is tried alone on a fresh enemy that stands on the floor, so nothing but that flag
    // can explain the refusal.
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
    // Leaving the map clears Alive without passing through the defeat count, so the player's
    // statistics stay as they were.
    EXPECT_EQ(Game::playData().mTekiStatMgr.getTekiInfo(7)->defeated, 0) << "a removal, not a kill";
    testing::internal::CaptureStdout();
    // Alive is already cleared, so this step must not print the report a second time.
    enemy.simulate(1.0f / 60.0f);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("fell out"), std::string::npos);
}

TEST(EnemyLife, TheMachineHasItsTenStatesInOrder) {
    LifeEnemy enemy;
    const char* names[] = {"BirthTypeDrop",
                           "BirthTypeDropZibbet",
                           "BirthTypeDropKestor",
                           "BirthTypeDropTreasure",
                           "BirthTypeDropEarthquake",
                           "Appear",
                           "Living",
                           "Stone",
                           "Earthquake",
                           "Fit"};
    FSM::StateMachine& machine = *enemy.stateMachine;
    ASSERT_EQ(machine.registeredCount, 10);
    // Every state's position equals its id, so the order of registration has to match the order of
    // the ids used with FSM.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(machine.indexToID[i], i);
        EXPECT_STREQ(machine.states[i]->name, names[i]);
    }
    EXPECT_STREQ(machine.getCurrName(&enemy), "no name");
    // The life cycle keeps its current state apart from currentState, so two machines can drive
    // one enemy without overwriting each other.
    EXPECT_EQ(enemy.currentState, nullptr) << "the species machine's field is left alone";
}

namespace {

// A shell with no pieces of its own (no joints to put them on) on a manager
// whose pool came without the stone models: it closes, fits, shakes and
// bursts at once, so the life cycle's own timing shows.
struct EmptyShell {
    // The shell is given the address of info, which is declared before it and so already exists.
    // Declare this object after its enemy: the destructor then clears the global manager while the
    // enemy is still alive.
    explicit EmptyShell(EnemyBase& enemy) : shell(&enemy, &info) {
        // The capture only swallows what loadResource prints, keeping it out of the test log.
        testing::internal::CaptureStdout();
        stones.loadResource();
        testing::internal::GetCapturedStdout();
        Game::EnemyStone::stoneMgr = &stones;
        enemy.stoneShell = &shell;
    }
    ~EmptyShell() { Game::EnemyStone::stoneMgr = nullptr; }
    Game::EnemyStoneInfo info;
    Game::EnemyStone::Mgr stones;
    Game::EnemyStone::Obj shell;
};

} // namespace

TEST(EnemyLife, APetrifiedEnemyStandsForItsTimeThenTheShellBreaksAndItLivesOn) {
    LifeWorld world(0.25f);
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    // Standing on a floor keeps the enemy held once the shell fits. Without it the enemy would be
    // let go to fall, as a later test shows.
    enemy.floorTriangle = &world.map.floor;
    EmptyShell stone(enemy);
    // Taken before the spray, so the last check can show that petrification gives back every flag
    // it changed.
    const uint32_t before = enemy.statusFlags;
    // False is returned although the petrification starts within this very call; the life state
    // carries the answer.
    EXPECT_FALSE(enemy.dopeCallBack(nullptr, 1));
    ASSERT_EQ(enemy.lifeState(), FSM::Stone);
    EXPECT_EQ(enemy.updates, 1) << "the species has its frame before it freezes";
    EXPECT_NE(enemy.statusFlags & (EnemyBase::Petrified | EnemyBase::HoldStill), 0u);
    // The bound keeps a shell that does not break from hanging the test. Six updates of 0.25 s are
    // 1.5 s, which leaves room for a petrification of just over one second.
    for (int i = 0; i < 6 && enemy.lifeState() == FSM::Stone; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    EXPECT_GT(enemy.stoneTimer, 1.0f) << "petrified for its whole time";
    EXPECT_EQ(enemy.updates, 1) << "no species frame while petrified";
    EXPECT_EQ(enemy.statusFlags, before) << "the flags it had come back";
}

TEST(EnemyLife, ASprayOfAnotherKindOrOnADeadEnemyPetrifiesNothing) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    EmptyShell stone(enemy);
    // Kind 1 petrifies; kind 0 must leave the state alone even though a shell is ready.
    enemy.dopeCallBack(nullptr, 0);
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    enemy.life = 0.0f;
    // The kind is right this time, but an enemy without life is not petrified.
    enemy.dopeCallBack(nullptr, 1);
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    enemy.life = 10.0f;
    enemy.statusFlags |= EnemyBase::StoneDeferred;
    enemy.dopeCallBack(nullptr, 1);
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    EXPECT_NE(enemy.statusFlags & EnemyBase::StoneRequested, 0u) << "deferred, the request waits";
    enemy.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
    // No new spray comes. Living looks at the pending request in its own update, starts the
    // petrification now that the deferral is gone, and clears the request.
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Stone) << "the living state's retry";
    EXPECT_EQ(enemy.statusFlags & EnemyBase::StoneRequested, 0u);
}

TEST(EnemyLife, AShellFittedInTheAirLetsTheEnemyFallAndLandHard) {
    LifeWorld world(0.25f);
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    EmptyShell stone(enemy);
    enemy.dopeCallBack(nullptr, 1);
    enemy.update();
    // No floor was set, so once the shell has fitted HoldStill is dropped and the enemy is free to
    // fall.
    enemy.update();
    EXPECT_EQ(enemy.statusFlags & EnemyBase::HoldStill, 0u) << "fitted and standing on nothing";
    // The landing is reported by hand instead of simulating the fall. It holds the enemy again and
    // registers a hit, so Damaged is set while frameDamage stays 0.
    enemy.stateMachine->onLand(&enemy, &world.map.floor);
    EXPECT_NE(enemy.statusFlags & EnemyBase::HoldStill, 0u);
    EXPECT_NE(enemy.statusFlags & EnemyBase::Damaged, 0u) << "a hit of no damage";
    EXPECT_EQ(enemy.frameDamage, 0.0f);
    EXPECT_EQ(zbtest::effects::liveWithId(83), 1) << "the landing smoke";
}

TEST(EnemyLife, KillingAPetrifiedEnemyBreaksItsShellAtOnce) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    EmptyShell stone(enemy);
    enemy.dopeCallBack(nullptr, 1);
    ASSERT_EQ(stone.stones.usedCount(), 1);
    // No update follows, so the break and the return of the shell to the manager must both happen
    // inside kill: usedCount goes from 1 to 0.
    enemy.kill(nullptr);
    EXPECT_NE(stone.shell.flags & Game::EnemyStone::Obj::kBroken, 0u);
    EXPECT_EQ(stone.stones.usedCount(), 0);
    EXPECT_EQ(enemy.sound.lastSound, 22707u);
}

// Hanging unseen, the enemy takes no common update, enters no draw list and
// does not move.
TEST(EnemyLife, AWaitingEnemyHangsStill) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthDropEarthquake);
    const Vector3f at = enemy.position;
    enemy.doAnimation();
    enemy.simulate(1.0f / 60.0f);
    // Not a single map trace was made, so simulate left before any movement or ground check.
    EXPECT_EQ(world.map.traces, 0);
    EXPECT_EQ(enemy.position.y, at.y);
    EXPECT_EQ(enemy.updates, 0);
}

// A stun circles the body four times a second, fading in and out, and ends
// when its time is up, giving back the flags it found.
TEST(EnemyLife, AStunWobblesUntilItsTimeIsUp) {
    // 1/16 s and a stun time of 1 s are exact in binary floating point, so sixteen updates add up
    // to exactly 1.0 and the boundary can be tested without rounding.
    LifeWorld world(0.0625f);
    LifeEnemy enemy;
    enemy.type = 2; // a type that shows stun stars
    enemy.parmSet.general.quakeStunTime.value = 1.0f;
    enemy.bearAs(Game::kBirthNormal);
    const uint32_t before = enemy.statusFlags;
    enemy.stateMachine->transit(&enemy, FSM::Fit, nullptr);
    EXPECT_EQ(zbtest::effects::keptWithId(657), 1) << "the stun stars";
    EXPECT_NE(enemy.statusFlags & EnemyBase::HoldStill, 0u);
    enemy.update(); // 1/16 s: a = π/2, e = min(1, 4 sin(π/16))
    // Four turns a second make a quarter turn in 1/16 s, so the whole tilt falls on x and none on
    // z. The fade is 4 × 0.195 = 0.78 and the full tilt is one degree, which gives about 0.0136
    // radians.
    const float e = std::fmin(1.0f, 4.0f * std::sin(3.1415927f / 16.0f));
    EXPECT_NEAR(enemy.stunRotation.x, e * 3.1415927f / 180.0f, 1e-5f);
    EXPECT_NEAR(enemy.stunRotation.z, 0.0f, 1e-5f);
    // With the one above this makes sixteen updates and a timer equal to the stun time. The stun
    // ends only once the timer has passed that time, on the seventeenth.
    for (int i = 0; i < 15; ++i) enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Fit) << "exactly at its time, still stunned";
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Living);
    EXPECT_EQ(enemy.stateTimer, 0.0f);
    EXPECT_EQ(enemy.statusFlags, before);
    EXPECT_EQ(enemy.physicsFlags & EnemyBase::FitStun, 0u);
    EXPECT_EQ(zbtest::effects::keptWithId(657), 0);
    EXPECT_EQ(zbtest::effects::fadingWithId(657), 1) << "the stars faded once";
}

TEST(EnemyLife, AStunEndsAtOnceForAPetrificationOrADeath) {
    for (bool petrify : {true, false}) {
        LifeWorld world;
        LifeEnemy enemy;
        enemy.bearAs(Game::kBirthNormal);
        enemy.stateMachine->transit(&enemy, FSM::Fit, nullptr);
        if (petrify)
            enemy.statusFlags |= EnemyBase::StoneRequested;
        else
            enemy.life = 0.0f;
        // One update must be enough. In the petrify round there is no shell, so the enemy goes to
        // Living and not on to Stone.
        enemy.update();
        EXPECT_EQ(enemy.lifeState(), FSM::Living) << petrify;
    }
}

// No free shell pieces while stunned: the request ends the stun and is
// still pending afterwards, so the living state petrifies once pieces come.
TEST(EnemyLife, APetrificationAskedForDuringAStunIsKept) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.stateMachine->transit(&enemy, FSM::Fit, nullptr);
    enemy.dopeCallBack(nullptr, 1);
    enemy.update();
    ASSERT_EQ(enemy.lifeState(), FSM::Living);
    EXPECT_NE(enemy.statusFlags & EnemyBase::StoneRequested, 0u);
    // The shell arrives only after the stun has ended, so the petrification that follows can come
    // only from the request kept in the flags.
    EmptyShell stone(enemy);
    enemy.update();
    EXPECT_EQ(enemy.lifeState(), FSM::Stone);
}

TEST(EnemyLife, ACautiousEnemyInBattleTellsTheMusicOfItsPetrification) {
    // The round without battle music is the control: the state and the petrification are the same,
    // but no hook may be called.
    for (bool music : {true, false}) {
        LifeWorld world(0.25f);
        LifeEnemy enemy;
        enemy.bearAs(Game::kBirthNormal);
        enemy.floorTriangle = &world.map.floor;
        EmptyShell stone(enemy);
        enemy.battleState = EnemyBase::kBattleCautious;
        enemy.sound.battleMusic = music;
        enemy.dopeCallBack(nullptr, 1);
        // At most eight updates, or 2 s, cover the whole petrification, and each hook may have
        // been called just once in that time.
        for (int i = 0; i < 8 && enemy.lifeState() == FSM::Stone; ++i) enemy.update();
        EXPECT_EQ(enemy.sound.battleHooks, music ? 1 : 0);
        EXPECT_EQ(enemy.sound.battleLinkHooks, music ? 1 : 0);
    }
}

TEST(EnemyLife, AnEnemyNeverBornHasNoFrame) {
    LifeWorld world;
    LifeEnemy enemy;
    // bearAs was not called, so the life machine has no current state. Each of these four entry
    // points has to cope with that, and the id stays -1.
    enemy.update();
    enemy.doAnimation();
    enemy.enterDrawLists();
    enemy.simulate(1.0f / 60.0f);
    EXPECT_EQ(enemy.updates, 0);
    EXPECT_EQ(enemy.lifeState(), -1);
}

namespace {

struct WatchedModel : SysShape::Model {
    explicit WatchedModel(Q3DModelData* data) : Model(data, 0, 1) {}
    void hide() override { shown = false; }
    void show() override { shown = true; }
    // Starts true, so finding it false proves that hide was called.
    bool shown = true;
};

} // namespace

// Seen, a petrified enemy's body shows until its shell covers it, then
// hides inside it.
TEST(EnemyLife, APetrifiedBodyHidesOnceTheShellCoversIt) {
    // Model data needs a current heap, so the test makes its own root heap in a child and leaves
    // the parent's heap state untouched.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20)->becomeCurrentHeap();
        LifeWorld world;
        zbtest::ModelFileContents file = gcutest::rootWithJoints(1);
        LifeEnemy enemy;
        auto* model = new WatchedModel(gcutest::loadModelData(file));
        enemy.model = model;
        enemy.bearAs(Game::kBirthNormal);
        enemy.floorTriangle = &world.map.floor;
        EmptyShell stone(enemy);
        enemy.dopeCallBack(nullptr, 1);
        // Petrification hides the body at once; it is entering the draw lists that shows it again
        // while the shell does not cover it yet.
        HCHECK(!model->shown);
        enemy.lodFlags = Game::Creature::kLODVisible;
        enemy.enterDrawLists();
        HCHECK(model->shown);
        enemy.update();
        HCHECK(stone.shell.flags & Game::EnemyStone::Obj::kCovered);
        enemy.lodFlags = Game::Creature::kLODVisible;
        // The same call as before now has the opposite result, because kCovered has been set by
        // the update in between.
        enemy.enterDrawLists();
        HCHECK(!model->shown);
        // The model is detached before the enemy goes out of scope, so the enemy's end cannot
        // touch it.
        enemy.model = nullptr;
    }));
}

// Which creature releases which wait, 60 away on the ground.
TEST(EnemyLife, EachDropWaitHasItsOwnTrigger) {
    struct Case {
        uint8_t birthType;
        int kind;
        bool drops;
    };
    // A captain releases the plain and the Kestor wait but none of the other three. The last case
    // turns this round: the wait that a captain ends ignores another kind of creature.
    const Case cases[] = {
        {Game::kBirthDrop, Creature::kTypeNavi, true},
        {Game::kBirthDropKestor, Creature::kTypeNavi, true},
        {Game::kBirthDropZibbet, Creature::kTypeNavi, false},
        {Game::kBirthDropTreasure, Creature::kTypeNavi, false},
        {Game::kBirthDropEarthquake, Creature::kTypeNavi, false},
        {Game::kBirthDrop, Creature::kTypeTeki, false},
    };
    for (const Case& c : cases) {
        LifeWorld world;
        zbtest::InstalledPyramid cells;
        LifeEnemy enemy;
        // This type hangs right above its own spot, so 60 on x is the true ground distance; other
        // types would shift it by up to 50.
        enemy.type = 3;
        enemy.bearAs(c.birthType);
        Sender other(c.kind, 0);
        other.setAlive(true);
        other.position = Vector3f(60.0f, 0.0f, 0.0f);
        cells.file(other, Sys::Sphere(other.position, 5.0f));
        enemy.update();
        EXPECT_EQ(enemy.lifeState() == FSM::Appear, c.drops) << int(c.birthType) << " " << c.kind;
        other.setAlive(false);
    }
}

// The treasure wait is released by a pellet being carried within reach,
// not by one lying there, nor by a carried one too far away.
TEST(EnemyLife, TheTreasureWaitDropsOnACarriedPelletWithinReach) {
    // A gtest fixture is abstract until TestBody is defined, so the empty override lets it be used
    // as a plain object. SetUp and TearDown run from the constructor and destructor, which keeps
    // the pellet manager alive for the whole test.
    struct Pellets : pellettest::PelletMgrFixture {
        void TestBody() override {}
        Pellets() { SetUp(); }
        ~Pellets() override { TearDown(); }
    } pellets;
    // The second and third cases each change one thing in the first: the pellet is not carried, or
    // it is out of reach.
    struct Case {
        float x;
        bool carried, drops;
    } cases[] = {{60.0f, true, true}, {60.0f, false, false}, {5000.0f, true, false}};
    for (const Case& c : cases) {
        LifeWorld world;
        LifeEnemy enemy;
        enemy.type = 3;
        enemy.bearAs(Game::kBirthDropTreasure);
        Game::PelletNumberInitArg arg(1, 0);
        Game::Pellet* pellet = Game::pelletMgr->birth(&arg);
        ASSERT_NE(pellet, nullptr);
        pellet->setPosition(Vector3f(c.x, 0.0f, 0.0f), false);
        if (c.carried) pellet->mLiftFlags |= Game::Pellet::LiftNow;
        enemy.update();
        EXPECT_EQ(enemy.lifeState() == FSM::Appear, c.drops) << c.x << " " << c.carried;
        // Each round removes its pellet, so the next enemy cannot be released by one left over.
        pellet->kill(nullptr);
    }
}

TEST(EnemyLife, AQuakeBringsABuriedEnemyUp) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.floorTriangle = &world.map.floor;
    enemy.earthquakeCallBack(nullptr, 1.0f);
    ASSERT_EQ(enemy.lifeState(), FSM::Earthquake);
    // The flag is set after the throw has begun, because a quake does not reach an enemy that is
    // already underground.
    enemy.statusFlags |= EnemyBase::Underground;
    for (int i = 0; i < 4; ++i) enemy.update();
    // The stun chance is left at its default here, so the throw may end in Living or in Fit; the
    // test asks only that it is over.
    EXPECT_NE(enemy.lifeState(), FSM::Earthquake);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Underground, 0u);
}
