// What the interactions do to an enemy: the captains' once-a-frame attacks,
// the petrified enemy's scaled damage written back, hip drops taken as
// presses, and the messages an enemy still waiting to drop ignores.
#include <gtest/gtest.h>

#include "Game/Interaction.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"

using Game::Creature;
using Game::EnemyBase;
using lifetest::LifeEnemy;
using lifetest::LifeWorld;
using lifetest::Sender;
namespace FSM = Game::EnemyBaseFSM;

TEST(EnemyInteract, EachCaptainHitsOnceAFrame) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    Sender first(Creature::kTypeNavi, 0), second(Creature::kTypeNavi, 1);
    // a and b come from the same captain and c from the other. They are separate interaction
    // objects, so a refusal must depend on the sender and not on the object.
    Game::InteractAttack a(&first, 10.0f, nullptr), b(&first, 10.0f, nullptr), c(&second, 10.0f, nullptr);
    EXPECT_TRUE(enemy.stimulate(a));
    EXPECT_FALSE(enemy.stimulate(b)) << "the first captain's second hit this frame";
    EXPECT_TRUE(enemy.stimulate(c));
    // Two accepted hits of 10 add up to 20; the refused one adds nothing.
    EXPECT_EQ(enemy.frameDamage, 20.0f);
    // The update closes the frame and forgets which captains have hit, which is what lets the
    // first one hit again below.
    enemy.update();
    Game::InteractAttack again(&first, 10.0f, nullptr);
    EXPECT_TRUE(enemy.stimulate(again)) << "a new frame, a new hit";
}

TEST(EnemyInteract, APetrifiedEnemyTakesHalfAgainAndTellsTheSender) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    // The flag is set by hand, without a shell, so the damage scaling is shown to depend on the
    // flag alone.
    enemy.statusFlags |= EnemyBase::Petrified;
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractAttack attack(&zibbi, 10.0f, nullptr);
    EXPECT_TRUE(enemy.stimulate(attack));
    EXPECT_EQ(enemy.lastDamage, 15.0f);
    // 10 × 1.5 = 15 reaches the damage callback and is also written into the interaction, where
    // the sender can read what was really dealt.
    EXPECT_EQ(attack.mDamage, 15.0f);
}

TEST(EnemyInteract, AnInvincibleEnemyRefusesAttacksButAHipDropStillFlattensIt) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    enemy.statusFlags |= EnemyBase::Invincible;
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractAttack attack(&zibbi, 10.0f, nullptr);
    EXPECT_FALSE(enemy.stimulate(attack));
    EXPECT_EQ(enemy.lastDamage, -1.0f) << "the callback is not asked";
    Game::InteractHipdrop drop(&zibbi, 10.0f, nullptr);
    // The drop is refused as damage, yet its way there has effects: the press hook is asked, then
    // the hip drop hook, and HardHit is set. Only the damage itself is held back, so frameDamage
    // stays 0 and Damaged stays clear.
    EXPECT_FALSE(enemy.stimulate(drop));
    EXPECT_EQ(enemy.presses, 1) << "the press is asked first";
    EXPECT_EQ(enemy.hipdrops, 1);
    EXPECT_NE(enemy.statusFlags & EnemyBase::HardHit, 0u);
    EXPECT_EQ(enemy.frameDamage, 0.0f);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Damaged, 0u);
}

TEST(EnemyInteract, AHipDropTakenAsAPressGoesNoFurther) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    // The press hook now accepts, so stimulate returns true right there: the 7 arrives as a press,
    // and neither the hip drop hook nor HardHit is reached.
    enemy.takesPress = true;
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractHipdrop drop(&zibbi, 7.0f, nullptr);
    EXPECT_TRUE(enemy.stimulate(drop));
    EXPECT_EQ(enemy.lastPress, 7.0f);
    EXPECT_EQ(enemy.hipdrops, 0);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::HardHit, 0u);
}

TEST(EnemyInteract, AnEnemyWaitingToDropIgnoresBombs) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthDrop);
    Sender bomb(Creature::kTypeTeki);
    Game::InteractBomb blast(&bomb, 50.0f, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(enemy.stimulate(blast));
    EXPECT_EQ(enemy.frameDamage, 0.0f);
    LifeEnemy living;
    living.bearAs(Game::kBirthNormal);
    // The same blast on a living enemy is the control: it is accepted and its 50 counts in full.
    EXPECT_TRUE(living.stimulate(blast));
    EXPECT_EQ(living.frameDamage, 50.0f);
}

TEST(EnemyInteract, AQuakeReleasesAnEnemyWaitingForOneAndIsUsedUp) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthDropEarthquake);
    ASSERT_EQ(enemy.lifeState(), FSM::BirthTypeDropEarthquake);
    Sender zibbi(Creature::kTypeZibbi);
    Game::InteractEarthquake quake(&zibbi, 1.0f);
    // False is returned even though the quake released the enemy, so the effect has to be read
    // from the life state.
    EXPECT_FALSE(enemy.stimulate(quake));
    EXPECT_EQ(enemy.lifeState(), FSM::Appear);
    EXPECT_FALSE(enemy.stimulate(quake));
    EXPECT_EQ(enemy.lifeState(), FSM::Appear) << "an appearing enemy stands on no floor yet";
}

TEST(EnemyInteract, AFarmGrowsWithItsPowerAndWithersWithItNegated) {
    LifeWorld world;
    LifeEnemy enemy;
    enemy.bearAs(Game::kBirthNormal);
    Sender farm(Creature::kTypeTeki);
    Game::InteractFarmHaero grow(&farm, 3);
    EXPECT_TRUE(enemy.stimulate(grow));
    EXPECT_EQ(enemy.farmPower, 3.0f);
    Game::InteractFarmKarero wither(&farm, 3);
    // Growing and withering share one hook and one field; withering passes the power with its sign
    // turned, 3 becoming -3.
    EXPECT_TRUE(enemy.stimulate(wither));
    EXPECT_EQ(enemy.farmPower, -3.0f);
}
