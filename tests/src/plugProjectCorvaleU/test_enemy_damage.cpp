// Damage gathered during a frame and taken once, the wobble of a hit, and
// what a death leaves: a carcass (carried by its pellet until that dies),
// honey drops from a stone, treasure and number pellets, and the statistics.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"
#include "tests/support/child_process.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "Game/Pellets/Pellet.h"
#include "Radar.h"

using Game::EnemyBase;
using Game::EnemyDropRecord;
using Game::EnemyKillArg;
using lifetest::LifeEnemy;
using lifetest::LifeWorld;

namespace {

// The enemy info table's row of this type has size class 8.
constexpr int kSizeClass8Type = 73;

// Hands back a reference into the current play data, so a count read through it is the live one.
// The pointer is followed unchecked, so the type must have a record. The tests use 7 for a plain
// LifeEnemy.
Game::TekiStat::Info& stats(int type) { return *Game::playData().mTekiStatMgr.getTekiInfo(type); }

} // namespace

// Two separate sums run here: the damages 30 + 20 = 50 come off the life in one update, while the
// second arguments 1 + 2 = 3 only feed the shake count.
TEST(EnemyDamage, DamageGathersAndIsTakenOnceAFrame) {
    LifeWorld world;
    LifeEnemy enemy;
    // The parameter has to be set before the birth, because the birth fills the enemy's life from
    // it.
    enemy.parmSet.general.life.value = 100.0f;
    enemy.bearAs(Game::kBirthNormal);
    enemy.addDamage(30.0f, 1.0f);
    enemy.addDamage(20.0f, 2.0f);
    EXPECT_EQ(enemy.life, 100.0f) << "nothing is taken before the frame's update";
    EXPECT_EQ(enemy.shakeHitCount, 3.0f);
    enemy.update();
    EXPECT_EQ(enemy.life, 50.0f);
    EXPECT_EQ(enemy.frameDamage, 0.0f);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Damaged, 0u);
    // With 50 life left, 80 damage would reach -30; the update stops at 0.
    enemy.addDamage(80.0f, 0.0f);
    enemy.update();
    EXPECT_EQ(enemy.life, 0.0f) << "never below 0";
}

// BRIMWATER_LOG_ENEMY_LIFE is read once, so each case runs in a child: with
// it set a line tells each frame the life falls (not a frame without a
// blow) and one the kill, at the middle of the enemy's collision (where its
// death burst shows); without it nothing is said.
TEST(EnemyDamage, TheLifeLogTellsEachFrameTheLifeFallsAndTheKill) {
    for (const bool on : {true, false}) {
        zbtest::ChildOptions o;
        if (on)
            o.env = {{"BRIMWATER_LOG_ENEMY_LIFE", "1"}};
        else
            o.unset_env = {"BRIMWATER_LOG_ENEMY_LIFE"};
        // The child hands back its exit code and its output, and the checks on the text are made
        // here in the parent.
        const zbtest::ChildResult r = zbtest::run_forked(
            [] {
                // The parent's earlier cases may have read the switch already.
                Game::resetEnemyLifeLogForTest();
                LifeWorld world;
                LifeEnemy enemy;
                enemy.parmSet.general.life.value = 100.0f;
                enemy.parmSet.general.lifeRecoveryRate.value = 0.0f; // no life comes back between the blows
                enemy.bearAs(Game::kBirthNormal);
                // Two blows in one frame must give a single line with their sum, 50.0, not one
                // line for each blow.
                enemy.addDamage(30.0f, 1.0f);
                enemy.addDamage(20.0f, 1.0f);
                enemy.update();
                // A frame without a blow. A line printed for it would raise the count below from 2
                // to 3.
                enemy.update();
                enemy.addDamage(10.0f, 1.0f);
                enemy.update();
                enemy.position = Vector3f(30.0f, 0.0f, 72.0f);
                enemy.collisionOffset = Vector3f(0.0f, 4.0f, 0.0f);
                enemy.parmSet.general.mapCollRadius.value = 6.0f;
                enemy.kill(nullptr);
                // Pushes out what stdio still buffers, so the parent has the whole log to search
                // however the child process ends.
                std::fflush(stdout);
                return 0;
            },
            o);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        const size_t first = r.out.find(": life 50.0 of 100.0 after 50.0 damage\n");
        const size_t second = r.out.find(": life 40.0 of 100.0 after 10.0 damage\n");
        // The collision's offset (4) and its radius (6) above the body's place.
        const size_t killed = r.out.find(": killed at (30 10 72)\n");
        // The searches above show only that a line occurs; these counts show that no further line
        // of either kind was written.
        size_t lines = 0, kills = 0;
        // Visits each "[Enemy] " tag and looks at the first ": " after it, so the name between the
        // two must not contain ": " itself. Starting again at at + 1 keeps the search from finding
        // the same tag for ever.
        for (size_t at = r.out.find("[Enemy] "); at != std::string::npos; at = r.out.find("[Enemy] ", at + 1)) {
            // The lengths 7 and 12 are those of ": life " and ": killed at ", spaces included;
            // they must change together with the texts.
            if (r.out.compare(r.out.find(": ", at), 7, ": life ") == 0) ++lines;
            if (r.out.compare(r.out.find(": ", at), 12, ": killed at ") == 0) ++kills;
        }
        if (on) {
            EXPECT_NE(first, std::string::npos) << r.out;
            EXPECT_NE(second, std::string::npos) << r.out;
            // Offsets in the output stand for order in time: the 50 damage comes first, then the
            // 10, then the kill.
            EXPECT_LT(first, second) << r.out;
            EXPECT_EQ(lines, 2u) << r.out;
            EXPECT_NE(killed, std::string::npos) << r.out;
            EXPECT_LT(second, killed) << r.out;
            EXPECT_EQ(kills, 1u) << r.out;
        } else {
            // The switch silences both kinds of line, so the sum of the two counts has to be 0.
            EXPECT_EQ(lines + kills, 0u) << r.out;
        }
    }
}

TEST(EnemyDamage, AnInvincibleEnemyTakesNothing) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.statusFlags |= EnemyBase::Invincible;
    enemy.addDamage(30.0f, 1.0f);
    Vector3f blast;
    // The blast is answered with true although it does no harm, so the return value can't be read
    // as "was hurt".
    EXPECT_TRUE(enemy.bombCallBack(nullptr, blast, 10.0f));
    EXPECT_EQ(enemy.frameDamage, 0.0f);
    EXPECT_EQ(enemy.shakeHitCount, 0.0f);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Damaged, 0u);
}

// With frames of 0.5 and a limit of 1.0 the age goes 0.5, 1.0, 1.5. The third update is the first
// one past the limit; it queues the whole life as frame damage, and the fourth takes it. The end
// by age thus goes the same way as a blow.
TEST(EnemyDamage, PastItsLifeLimitTheEnemyTakesItsWholeLife) {
    LifeWorld world(0.5f);
    LifeEnemy enemy;
    enemy.parmSet.general.life.value = 40.0f;
    enemy.bearAs(Game::kBirthNormal);
    enemy.lifetime = 1.0f;
    enemy.update();
    enemy.update();
    EXPECT_EQ(enemy.life, 40.0f) << "at the limit, not past it";
    enemy.update();
    EXPECT_EQ(enemy.frameDamage, 40.0f);
    // The update that queues the last damage also switches these two flags off, one frame before
    // the life reaches 0.
    EXPECT_EQ(enemy.statusFlags & (EnemyBase::DamageWobble | EnemyBase::ViewCulling), 0u);
    enemy.update();
    EXPECT_EQ(enemy.life, 0.0f);
}

// The wobble a quarter period in, with the general parameters' defaults
// (fp04 0.35, fp02 0.2, fp03 0.25): the first step only starts it.
TEST(EnemyDamage, AHitWobblesTheBodyAndAHardHitFlattensIt) {
    struct Case {
        const char* what;
        uint32_t flags;
        float dt;
        Vector3f scale;
    };
    // Two steps of 0.04375 make 0.0875, a quarter of 0.35. The numbers fit a swing that has faded
    // to three quarters there: 1 - 0.2 * 0.75 = 0.85 across and 1 + 0.25 * 0.75 = 1.1875 in
    // height. A hard hit turns the signs round, so the body gets wide and low.
    const Case cases[] = {
        {"a hit", 0, 0.04375f, {0.85f, 1.1875f, 0.85f}},
        {"a hard hit", EnemyBase::HardHit, 0.04375f, {1.375f, 0.8125f, 1.375f}},
        // Half as fast: the quarter period comes a step later, twice as far.
        {"poisoned", EnemyBase::Poisoned, 0.0583333f, {0.7f, 1.375f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame time belongs to the world, so each case builds its own world before its enemy.
        LifeWorld world(c.dt);
        LifeEnemy enemy;
        enemy.bearAs(Game::kBirthNormal);
        // Damaged is what starts the wobble, and the extra flag only picks its shape. The flags
        // are set by hand, so no blow has to go through update first.
        enemy.statusFlags |= EnemyBase::Damaged | c.flags;
        enemy.stepDamageWobble();
        EXPECT_EQ(enemy.scale.x, 1.0f) << "nothing moves in the first frame";
        enemy.stepDamageWobble();
        EXPECT_NEAR(enemy.scale.x, c.scale.x, 0.01f);
        EXPECT_NEAR(enemy.scale.y, c.scale.y, 0.01f);
        EXPECT_NEAR(enemy.scale.z, c.scale.z, 0.01f);
    }
}

// DamageWobble is asked for at the start of a wobble and not while it runs. With steps of 0.1 and
// a period of 0.35 the timer is still running after three steps (0.3) and is past the end at the
// fourth (0.4), which sets the timer and the scale back.
TEST(EnemyDamage, AWobbleStartsOnlyWhileAllowedButARunningOneEnds) {
    LifeWorld world(0.1f);
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.statusFlags &= ~uint32_t(EnemyBase::DamageWobble);
    enemy.statusFlags |= EnemyBase::Damaged | EnemyBase::HardHit;
    enemy.stepDamageWobble();
    EXPECT_EQ(enemy.damageAnimTimer, 0.0f) << "no wobble while it is not allowed";
    enemy.statusFlags |= EnemyBase::DamageWobble;
    enemy.stepDamageWobble();
    // Taken away in the middle of the wobble on purpose: if the flag were tested at every step,
    // the body would stay stuck in a stretched shape.
    enemy.statusFlags &= ~uint32_t(EnemyBase::DamageWobble);
    for (int i = 0; i < 2; ++i) enemy.stepDamageWobble();
    EXPECT_GT(enemy.damageAnimTimer, 0.0f) << "the running wobble goes on";
    enemy.stepDamageWobble();
    EXPECT_EQ(enemy.damageAnimTimer, 0.0f);
    EXPECT_EQ(enemy.scale.y, 1.0f);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::HardHit, 0u) << "the hard hit is used up";
}

TEST(EnemyDamage, AKilledEnemyLeavesACarcassThatThePelletCarries) {
    LifeWorld world;
    // Static, because the hook is a lambda without captures and can name only objects with static
    // storage.
    static Game::Creature pellet;
    Game::PelletView::birth = [](const Game::PelletViewArg& arg) -> Game::Creature* {
        return arg.creature ? &pellet : nullptr;
    };
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.kill(nullptr);
    // The hook is shared by the whole process. Left in place, it would give a carcass to later
    // tests that count on no pellet taking the body.
    Game::PelletView::birth = nullptr;
    EXPECT_TRUE(enemy.isCarcass());
    EXPECT_NE(enemy.statusFlags & EnemyBase::Alive, 0u) << "the body stays as the pellet's view";
    EXPECT_EQ(stats(7).defeated, 1);
    // The pellet's end is the second half of the death: only now does the enemy lose the Alive
    // flag that kill left on it.
    enemy.onPelletViewKilled();
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Alive, 0u);
}

TEST(EnemyDamage, WithoutACarcassTheKillStillCounts) {
    struct Case {
        const char* what;
        float lifetime;
        uint32_t clear;
        int killFlags;
    };
    // Each row blocks the carcass by one cause alone. The last row changes nothing on the enemy:
    // the birth hook is unset, so there is no pellet to carry the body, and the enemy goes the
    // same way as in the other rows.
    const Case cases[] = {
        {"a life limit", 5.0f, 0, 0},
        {"no carcass left", 0.0f, EnemyBase::LeaveCarcass, 0},
        {"told to leave none", 0.0f, 0, EnemyKillArg::NoCarcass},
        {"no pellet takes it", 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world starts the statistics over; that is why every case expects a count of 1 and
        // not a growing one.
        LifeWorld world;
        LifeEnemy enemy;
        enemy.bearAs(Game::kBirthNormal);
        enemy.lifetime = c.lifetime;
        enemy.statusFlags &= ~c.clear;
        EnemyKillArg arg(c.killFlags);
        enemy.kill(&arg);
        EXPECT_FALSE(enemy.isCarcass());
        EXPECT_EQ(enemy.statusFlags & EnemyBase::Alive, 0u) << "back in the pool";
        EXPECT_EQ(stats(7).defeated, 1);
    }
}

// A kill with kRemove takes the enemy away without treating it as a defeat: the held treasure gets
// its notice and the pointer to it is cleared, but there is no count, no seen mark and no burst.
TEST(EnemyDamage, AVanishedTreasureCarrierLetsGoAndIsNotCounted) {
    LifeWorld world;
    Game::Creature treasure;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.heldPellet = &treasure;
    EnemyKillArg arg(EnemyKillArg::kRemove);
    enemy.kill(&arg);
    const auto& notices = Game::enemyDropRecord().notices;
    // Has to be an ASSERT: it leaves the test when the list is empty, before the first element is
    // read.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].pellet, &treasure);
    EXPECT_EQ(notices[0].value, 2.5f);
    EXPECT_EQ(enemy.heldPellet, nullptr);
    EXPECT_EQ(stats(7).defeated, 0);
    EXPECT_EQ(stats(7).flags, 0) << "not even seen";
    EXPECT_EQ(zbtest::effects::liveWithId(82), 0) << "no death burst";
}

// The general manager's clearing of a section kills a carried carcass that
// is still alive: its pellet must let go, or it would carry a body that the
// pool gives a new life elsewhere.
TEST(EnemyDamage, AVanishedCarriedCarcassIsTakenFromItsPellet) {
    LifeWorld world;
    static Game::Creature pellet;
    Game::PelletView::birth = [](const Game::PelletViewArg&) -> Game::Creature* { return &pellet; };
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.kill(nullptr);
    Game::PelletView::birth = nullptr;
    ASSERT_TRUE(enemy.isCarcass());
    enemy.setAlive(true);
    EnemyKillArg arg(EnemyKillArg::kRemove);
    // This second kill meets a body that is a carcass already. It has to undo the tie to the
    // pellet as well as end the enemy, and the record below tells which pellet was made to let go.
    enemy.kill(&arg);
    EXPECT_FALSE(enemy.isCarcass());
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Alive, 0u);
    ASSERT_EQ(Game::enemyDropRecord().detachedViews.size(), 1u);
    EXPECT_EQ(Game::enemyDropRecord().detachedViews[0], &pellet);
}

TEST(EnemyDamage, APetrifiedEnemyOfTheLargestSizeDropsTenRareHoneyDrops) {
    LifeWorld world;
    LifeEnemy enemy;
    // Set before the birth. The type decides the size class, and with it the number of drops, and
    // also which record the kill is counted in.
    enemy.type = kSizeClass8Type;
    enemy.bearAs(Game::kBirthNormal);
    enemy.statusFlags |= EnemyBase::Petrified | EnemyBase::HoldStill;
    enemy.kill(nullptr);
    int honey = 0;
    for (const EnemyDropRecord::Drop& drop : Game::enemyDropRecord().drops) {
        // The record holds drops of every kind in one list, so anything that is not honey is
        // passed over before counting.
        if (drop.kind != EnemyDropRecord::kHoney) continue;
        ++honey;
        EXPECT_TRUE(drop.value == 1 || drop.value == 2) << drop.value;
        EXPECT_FLOAT_EQ(drop.velocity.y, 500.0f) << "k = 10 / 10 + 1";
    }
    EXPECT_EQ(honey, 10);
    // The kill also ends the stone state, so neither flag stays on the enemy after its death.
    EXPECT_EQ(enemy.statusFlags & (EnemyBase::Petrified | EnemyBase::HoldStill), 0u);
    EXPECT_EQ(stats(kSizeClass8Type).defeated, 1);
}

TEST(EnemyDamage, NumberPelletsTakeTheirSpreadAndEachItsOwnRandomColour) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    // Colour 3 is no colour of its own here: it asks for a draw from 0 to 2 for each pellet.
    enemy.pelletInfo.color = 3;
    enemy.pelletInfo.size = 5;
    // Equal bounds and a chance of 1 take the luck out of the number, so exactly 6 drops can be
    // expected.
    enemy.pelletInfo.minPellets = 6;
    enemy.pelletInfo.maxPellets = 6;
    enemy.pelletInfo.dropChance = 1.0f;
    enemy.throwupItem();
    const auto& drops = Game::enemyDropRecord().drops;
    ASSERT_EQ(drops.size(), 6u);
    bool colours[3] = {};
    for (const EnemyDropRecord::Drop& drop : drops) {
        EXPECT_EQ(drop.value, 5);
        EXPECT_EQ(drop.velocity.y, 200.0f);
        EXPECT_LE(std::fabs(drop.velocity.x), 100.0f);
        // These two must be ASSERTs, since the value is used right after as an index into an array
        // of three.
        ASSERT_GE(drop.colour, 0);
        ASSERT_LE(drop.colour, 2);
        colours[drop.colour] = true;
    }
    // Two colours are asked for and not three: six even draws from three colours leave at least
    // one out about a quarter of the time (189 of 729).
    EXPECT_GE(int(colours[0]) + int(colours[1]) + int(colours[2]), 2) << "not one colour for all";
}

TEST(EnemyDamage, ACarriedTreasureIsDroppedAndHeld) {
    LifeWorld world;
    Game::Creature treasure;
    // The record hands out this pellet when the treasure is thrown, so the test can tell that the
    // enemy holds the very same one.
    Game::enemyDropRecord().treasurePellet = &treasure;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    // Written straight into the field; setTreasureCode, used with the pellet managers below,
    // leaves a point on the radar too.
    enemy.treasureCode = 0x0305;
    enemy.throwupItem();
    ASSERT_FALSE(Game::enemyDropRecord().drops.empty());
    const EnemyDropRecord::Drop& drop = Game::enemyDropRecord().drops[0];
    EXPECT_EQ(drop.kind, EnemyDropRecord::kTreasure);
    EXPECT_EQ(drop.value, 0x0305);
    EXPECT_EQ(drop.velocity.y, 200.0f);
    EXPECT_EQ(enemy.heldPellet, &treasure);
    EXPECT_EQ(Game::enemyDropRecord().notices[0].value, 8.0f);
    EXPECT_EQ(enemy.sound.lastSound, 22544u);
}

// With the pellet managers in play the drops are real pellets: the carried
// treasure from the pellet the birth buffer prepared for it, held by the
// enemy and gone from the radar; the number pellets of the enemy's size.
TEST(EnemyDamage, WithThePelletManagersTheDropsArePellets) {
    // Declared first and so destroyed last: the world and the enemy are gone before the pellet
    // managers they use.
    pellettest::ScopedPelletMgrs pellets;
    LifeWorld world;
    Radar::Mgr radar;
    Radar::mgr = &radar;
    Game::PelletInitArg prepared;
    ASSERT_TRUE(Game::pelletMgr->makeInitArgByCode(prepared, Game::PelletCode(0x0301)));
    // The order matters: the buffer takes the prepared argument first, and birthAll then makes the
    // pellet that the enemy's treasure code will find.
    Game::PelletBirthBuffer::add(prepared);
    Game::PelletBirthBuffer::birthAll();
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.setTreasureCode(0x0301);
    ASSERT_EQ(radar.activeCount(), 1);
    EXPECT_EQ(radar.firstActive()->type, 17) << "a treasure of a kind not yet known";
    EXPECT_EQ(radar.firstActive()->object, static_cast<Game::TPositionObject*>(&enemy));
    enemy.pelletInfo.color = 1;
    enemy.pelletInfo.size = 10;
    enemy.pelletInfo.minPellets = enemy.pelletInfo.maxPellets = 2;
    enemy.pelletInfo.dropChance = 1.0f;
    enemy.throwupItem();
    ASSERT_NE(enemy.heldPellet, nullptr);
    // The cast holds only because real pellet managers are in play; in the tests with a
    // stand-alone record the held object is a plain Creature.
    auto* treasure = static_cast<Game::Pellet*>(enemy.heldPellet);
    EXPECT_STREQ(treasure->getConfigName(), "be_dama_yellow_l");
    EXPECT_TRUE(treasure->isAlive());
    // The point is the pellet's now, no longer the enemy's.
    ASSERT_EQ(radar.activeCount(), 1);
    EXPECT_EQ(radar.firstActive()->object, static_cast<Game::TPositionObject*>(treasure));
    int numbers = 0;
    // The iterator also meets the treasure, so the kind is tested before counting. Size 10 shows
    // up as the config "number10".
    for (Game::PelletIterator it; !it.isDone(); it.next())
        if ((*it)->getKind() == Game::Pellet::KindNumber && (*it)->isAlive()) {
            ++numbers;
            EXPECT_STREQ((*it)->getConfigName(), "number10");
            EXPECT_EQ((*it)->mColour, 1);
        }
    EXPECT_EQ(numbers, 2);
    // The manager is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    Radar::mgr = nullptr;
}

// The whole road with the pellet managers: the dead enemy is the carcass
// pellet's body, its model is the one the pellet's sphere rides on, and the
// carcass's death is the end of the enemy.
TEST(EnemyDamage, TheCarcassPelletCarriesTheEnemyUntilItDies) {
    pellettest::ScopedPelletMgrs pellets;
    LifeWorld world;
    LifeEnemy enemy;
    // The carcass pellet's config is looked up by the creature's name, so one entry is renamed to
    // fit this enemy before the kill needs it.
    Game::PelletList::mgr->lists[1].configs[0].name = enemy.getCreatureName();
    enemy.bearAs(Game::kBirthNormal);
    enemy.kill(nullptr);
    ASSERT_TRUE(enemy.isCarcass());
    auto* carcass = static_cast<Game::Pellet*>(enemy.getCarrier());
    EXPECT_EQ(carcass->getKind(), Game::Pellet::KindCarcass);
    EXPECT_EQ(carcass->mBody, static_cast<Game::PelletView*>(&enemy));
    // The pellet knows its body only as a PelletView, so the owner and the shape are asked for
    // through that base, as the pellet would do it.
    Game::PelletView& view = enemy;
    EXPECT_EQ(view.owner, &enemy);
    EXPECT_EQ(view.viewGetShape(), enemy.model);
    EXPECT_NE(enemy.statusFlags & EnemyBase::Alive, 0u);
    // Drawn where the pellet is: lowered by half the config's height of 8.
    carcass->baseMatrix.makeT(Vector3f(100.0f, 50.0f, -20.0f));
    // While carried, the enemy takes its place from the pellet's matrix: 50 - 8 / 2 = 46 in
    // height, x and z unchanged. Both position and matrix must follow.
    enemy.calcModelMatrix();
    EXPECT_EQ(enemy.position, Vector3f(100.0f, 46.0f, -20.0f));
    EXPECT_EQ(enemy.baseMatrix.getTranslation(), Vector3f(100.0f, 46.0f, -20.0f));
    // The call goes from the pellet to the enemy here, and the tie must be cut on both sides, or
    // one would keep a pointer to the other.
    carcass->kill(nullptr);
    EXPECT_FALSE(enemy.isCarcass());
    EXPECT_EQ(carcass->mBody, nullptr);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Alive, 0u) << "the enemy left its managers with its carcass";
}

TEST(EnemyDamage, AWhiteZibbiPoisonsOnce) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    EXPECT_TRUE(enemy.eatWhiteZibbiCallBack(nullptr, 5.0f));
    EXPECT_NE(enemy.statusFlags & EnemyBase::Poisoned, 0u);
    EXPECT_EQ(enemy.sound.soundStarts, 1);
    EXPECT_EQ(enemy.sound.lastSound, 22535u);
    EXPECT_TRUE(enemy.eatWhiteZibbiCallBack(nullptr, 5.0f));
    // Both meals count in full, 5 + 5 = 10, since no update lies between them; only the flag and
    // the sound are held to one.
    EXPECT_EQ(enemy.frameDamage, 10.0f);
    EXPECT_EQ(enemy.shakeHitCount, 0.0f) << "no shake-off hit";
    EXPECT_EQ(enemy.sound.soundStarts, 1) << "the second adds damage only";
}

// The poison of a white Zibbi sits on the joints the shell's placements
// name, at each joint, large or small as the piece, scaled by the enemy and
// the piece; a placement on a joint the model lacks shows nothing.
TEST(EnemyDamage, PoisonShowsOnTheStonePlacementsJoints) {
    // Runs in a child because it swaps the current heap for its own 16 MiB root, which later tests
    // must not inherit.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20)->becomeCurrentHeap();
        LifeWorld world;
        zbtest::ModelFileContents file = gcutest::rootWithJoints(2);
        file.jointNames = {"root", "headjnt", "tailjnt"};
        LifeEnemy enemy;
        enemy.model = new SysShape::Model(gcutest::loadModelData(file), 0, 1);
        // Works out the joints' matrices; the effects are placed at the joints, so this comes
        // before the first poisoning.
        enemy.model->q3dModel->calc();
        enemy.bearAs(Game::kBirthNormal);
        enemy.scaleFactor = 2.0f;
        Game::EnemyStoneEntry entries[3];
        entries[0].jointName = "headjnt";
        entries[0].value = 0;
        // A scale of 0.5 on the diagonal. With the enemy's 2.0 the effect comes out at 2.0 * 0.5 =
        // 1.0, while the second entry, left as it is, gives 2.0.
        entries[0].matrix.m[0][0] = entries[0].matrix.m[1][1] = entries[0].matrix.m[2][2] = 0.5f;
        entries[1].jointName = "tailjnt";
        entries[1].value = 1;
        entries[2].jointName = "nojnt";
        entries[2].value = 1;
        Game::EnemyStoneInfo info;
        info.count = 3;
        // Only the address of the array is kept, so the joint renamed further down is seen without
        // building the shell again.
        info.entries = entries;
        Game::EnemyStone::Obj shell(&enemy, &info);
        enemy.stoneShell = &shell;
        enemy.eatWhiteZibbiCallBack(nullptr, 1.0f);
        HCHECK(zbtest::effects::liveWithId(558) == 1);
        HCHECK(zbtest::effects::liveWithId(559) == 1);
        HCHECK(zbtest::effects::liveOfId(559).scale.x == 2.0f);
        // Without this the second meal would only add damage, since an enemy already poisoned
        // shows no new effect.
        enemy.statusFlags &= ~uint32_t(EnemyBase::Poisoned);
        world.effects.clear();
        entries[1].jointName = "nojnt";
        enemy.eatWhiteZibbiCallBack(nullptr, 1.0f);
        HCHECK(zbtest::effects::liveWithId(558) == 1 && zbtest::effects::liveOfId(558).scale.x == 1.0f);
        HCHECK(zbtest::effects::liveWithId(559) == 0);
        // The shell is declared after the enemy and is destroyed before it, so the enemy must not
        // keep the pointer.
        enemy.stoneShell = nullptr;
    }));
}

// An enemy type whose death bursts (a type without a death factor shows none).
constexpr int kDeathBurstType = 2;

TEST(EnemyDamage, ADeathPopsWithItsVoiceUnlessTheKillSaysNot) {
    struct Case {
        int killFlags;
        int bursts;
    };
    // Burst and voice go together, so one expected number serves for both: 1 for a plain kill, 0
    // when the flags forbid the effect.
    for (const Case& c : {Case{0, 1}, Case{EnemyKillArg::NoDeathEffect | EnemyKillArg::NoCarcass, 0}}) {
        LifeWorld world;
        LifeEnemy enemy;
        enemy.type = kDeathBurstType;
        enemy.bearAs(Game::kBirthNormal);
        EnemyKillArg arg(c.killFlags);
        enemy.kill(&arg);
        EXPECT_EQ(zbtest::effects::liveWithId(82), c.bursts) << c.killFlags;
        EXPECT_EQ(enemy.sound.deadVoices, c.bursts);
    }
}

TEST(EnemyDamage, ACarcassPopsAndReleasesWhatItHeld) {
    LifeWorld world;
    Game::Creature treasure;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.heldPellet = &treasure;
    enemy.becomeCarcass();
    EXPECT_FALSE(enemy.isAlive());
    EXPECT_EQ(enemy.sound.deadSounds, 1);
    enemy.releaseHeldPellet();
    EXPECT_EQ(enemy.sound.stops, 1);
    // Letting go twice is allowed: the first call clears the held pellet, so the second finds none
    // and stops no sound.
    enemy.releaseHeldPellet();
    EXPECT_EQ(enemy.sound.stops, 1) << "nothing more to let go";
}

namespace {

// A small real manager: alloc() fills the pool through these overrides, and birth and killAll then
// work on it as they would on a game manager's.
struct LifeMgr : Game::EnemyMgrBase {
    explicit LifeMgr(int count) : EnemyMgrBase(count, 1) {}
    void createObj(int count) override {
        pool = new LifeEnemy[count];
        for (int i = 0; i < count; ++i) {
            pool[i].manager = this;
            // The index is stored in 8 bits, so a pool of more than 256 would give two enemies the
            // same number.
            pool[i].poolIndex = uint8_t(i);
        }
    }
    // The base class reaches the enemies through this call, as it can't step through an array
    // whose elements are of a derived type.
    EnemyBase* getEnemy(int index) override { return &pool[index]; }
    int getEnemyTypeID() override { return 7; }
    void doAlloc() override { init(new Game::EnemyParmsBase); }
    // No files: the enemies keep what their constructor gave them.
    void loadResource() override {}
    void initObjects() override {}
    LifeEnemy* pool = nullptr;
};

} // namespace

// The section's clearing kills every enemy its managers hold alive, a
// carried carcass among them: the pellet lets go before the pool takes the
// body back.
TEST(EnemyDamage, ClearingAManagerTakesACarriedCarcassFromItsPellet) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20)->becomeCurrentHeap();
        LifeWorld world;
        static Game::Creature pellet;
        LifeMgr mgr(2);
        mgr.alloc();
        Game::EnemyBirthArg arg;
        auto* enemy = static_cast<LifeEnemy*>(mgr.birth(arg));
        HCHECK(enemy != nullptr);
        enemy->init(nullptr);
        Game::PelletView::birth = [](const Game::PelletViewArg&) -> Game::Creature* { return &pellet; };
        enemy->kill(nullptr);
        Game::PelletView::birth = nullptr;
        HCHECK(enemy->isCarcass());
        // The carcass still fills its place in the pool; the number falls to 0 only when killAll
        // has taken the body from its pellet.
        HCHECK_EQ(mgr.numObjects, 1);
        EnemyKillArg clear(EnemyKillArg::kRemove);
        mgr.killAll(&clear);
        HCHECK_EQ(mgr.numObjects, 0);
        HCHECK(!enemy->isCarcass());
        HCHECK(Game::enemyDropRecord().detachedViews.size() == 1);
    }));
}

TEST(EnemyDamage, KillsCountInStoryPlayAlone) {
    struct Case {
        int mode;
        int flags;
        bool countsInStats;
        int defeated;
        uint8_t seen;
    };
    // The first row is the one that counts; each other row changes a single condition (the mode,
    // the flag 0x10, or the enemy's own switch), and any one of them is enough to stop both the
    // count and the seen mark.
    const Case cases[] = {
        {Game::GAME_MODE_STORY, 0, true, 1, Game::TekiStat::Info::kMet},
        {Game::GAME_MODE_VERSUS, 0, true, 0, 0},
        {Game::GAME_MODE_STORY, 0x10, true, 0, 0},
        {Game::GAME_MODE_STORY, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        LifeWorld world;
        Game::GameSystem system(nullptr);
        system.mMode = c.mode;
        system.mFlags = c.flags;
        Game::gameSystem = &system;
        LifeEnemy enemy;
        enemy.bearAs(Game::kBirthNormal);
        enemy.countsInStats = c.countsInStats;
        enemy.statusFlags &= ~uint32_t(EnemyBase::LeaveCarcass);
        enemy.kill(nullptr);
        // The system lives only for this turn of the loop, so the global pointer is cleared before
        // the object goes. The statistics belong to the play data and can still be read after it.
        Game::gameSystem = nullptr;
        EXPECT_EQ(stats(7).defeated, c.defeated) << c.mode << " " << c.flags;
        EXPECT_EQ(stats(7).flags, c.seen);
    }
}
