// The pellet plant: growth and withering by the farm's power at the loop ends
// of its wait animations, damage only while big with the weak part killing
// it, and the colour cycle over the met Zibbi colours.
#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Game/Pellet.h"
#include "Game/Pelplant.h"
#include "Game/PlayData.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"
#include "tests/support/anim_list_fixture.h"

namespace {

using Game::Pelplant::Obj;
namespace P = Game::Pelplant;

struct HeadPellet : Game::Pellet {
    int getKind() override { return KindNumber; }
};

HeadPellet* gPellet = nullptr;
Game::Pellet* givePellet(int) { return gPellet; }

struct PelplantTest : ::testing::Test {
    void SetUp() override {
        for (int i = 0; i < 10; ++i) anims.add(20);
        plant.animator->setAnimMgr(&anims.mgr);
        gPellet = &headPellet;
        Obj::pelletBirth = &givePellet;
    }
    void TearDown() override {
        // The blend's calculator belongs to the enemy heap in play.
        delete static_cast<P::ProperAnimator*>(plant.animator)->blend.calc;
        Obj::pelletBirth = nullptr;
        gPellet = nullptr;
    }

    // Born at the origin in the stage given, as a generator sets it up.
    void bear(uint8_t stage, uint8_t colour = 3, uint8_t size = 1) {
        plant.parms = &parms;
        plant.onBirth(Vector3f(0, 0, 0), 0.0f);
        P::InitialSetting setting{colour, size, stage};
        plant.setInitialSetting(&setting);
        plant.init(nullptr);
    }
    void keyEvent(int type) {
        plant.animKeyEvent->type = type;
        plant.animKeyEvent->pending = 1;
        plant.doUpdate();
        plant.animKeyEvent->pending = 0;
    }
    int state() { return plant.stateID(); }

    lifetest::LifeWorld world{1.0f / 60.0f};
    zbtest::Anims anims;
    HeadPellet headPellet;
    P::Parms parms;
    Obj plant;
};

// A positive power grows the plant at every loop end of its wait, whatever
// its timer says: small, middle (the pellet made on the way to big), big.
TEST_F(PelplantTest, PowerPlusOneGrowsAtEveryWaitLoopEnd) {
    bear(0);
    EXPECT_EQ(state(), P::WaitSmall);
    keyEvent(SysShape::KeyEvent::kLoopEnd);
    EXPECT_EQ(state(), P::WaitSmall) << "no power and a young timer: it waits";
    EXPECT_TRUE(plant.farmCallBack(nullptr, 1.0f));
    EXPECT_EQ(plant.farmPower, 1);
    EXPECT_FALSE(plant.statusFlags & Game::EnemyBase::ViewCulling);
    const int path[] = {P::GrowMiddle, P::WaitMiddle, P::GrowBig, P::WaitBig, P::WaitBig};
    for (int next : path) {
        keyEvent(SysShape::KeyEvent::kLoopEnd);
        EXPECT_EQ(state(), next);
    }
    EXPECT_EQ(plant.pellet, &headPellet);
    EXPECT_TRUE(plant.plantFlags & Obj::kBig);
    EXPECT_EQ(plant.growTimer, 0.0f);
}

// A negative power withers a middle or big plant back to small at its next
// loop end; a small one stays; the power is rounded half away from zero.
TEST_F(PelplantTest, PowerMinusOneWithersAMiddleOrBigPlantToSmall) {
    struct Case {
        uint8_t stage;
        int wither;
    } cases[] = {{1, P::WitherMiddle}, {2, P::WitherBig}, {0, P::WaitSmall}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stage));
        plant.farmPower = 0;
        bear(c.stage);
        EXPECT_EQ(state(), c.stage);
        plant.farmCallBack(nullptr, -1.4f);
        EXPECT_EQ(plant.farmPower, -1);
        EXPECT_FALSE(plant.plantFlags & Obj::kGrowing);
        keyEvent(SysShape::KeyEvent::kLoopEnd);
        EXPECT_EQ(state(), c.wither);
        if (c.wither == P::WaitSmall) continue;
        EXPECT_TRUE(plant.statusFlags & Game::EnemyBase::Invincible);
        keyEvent(SysShape::KeyEvent::kLoopEnd);
        EXPECT_EQ(state(), c.wither) << "only the blend's end ends the withering";
        keyEvent(SysShape::KeyEvent::kBlendEnd);
        EXPECT_EQ(state(), P::WaitSmall);
        EXPECT_EQ(plant.lodSphere.radius, 45.0f);
    }
    plant.farmCallBack(nullptr, -2.5f);
    EXPECT_EQ(plant.farmPower, -3);
}

// Only the big plant takes damage; a hit on a part tagged ending in '0'
// adds its whole life.
TEST_F(PelplantTest, OnlyABigPlantTakesDamageAndItsWeakPartKillsIt) {
    bear(1);
    plant.maxLife = 50.0f;
    plant.life = 50.0f;
    CollPart stem;
    stem.tag = ID32(makeID32("stm1"));
    EXPECT_TRUE(plant.damageCallBack(nullptr, 10.0f, &stem));
    EXPECT_EQ(plant.frameDamage, 0.0f) << "a middle plant is not hurt";

    plant.farmCallBack(nullptr, 1.0f);
    keyEvent(SysShape::KeyEvent::kLoopEnd); // to grow
    keyEvent(SysShape::KeyEvent::kLoopEnd); // big
    ASSERT_EQ(state(), P::WaitBig);
    EXPECT_TRUE(plant.isDamageable());
    plant.damageCallBack(nullptr, 10.0f, &stem);
    EXPECT_EQ(plant.frameDamage, 10.0f);
    CollPart weak;
    weak.tag = ID32(makeID32("hed0"));
    plant.damageCallBack(nullptr, 1.0f, &weak);
    EXPECT_EQ(plant.frameDamage, 61.0f);
    plant.doUpdate(); // the wait applies the damage: dead
    EXPECT_EQ(state(), P::Dead);
}

// Colour 3 cycles only over the colours met: with none it shows 1, with
// only colour 2 it stays 2.
TEST_F(PelplantTest, TheColourCycleShowsOneWithNoColourMet) {
    bear(2, 3);
    ASSERT_EQ(plant.pellet, &headPellet);
    plant.colourTimer = 2.0f; // past the change time of 1.5
    plant.changePelletColour();
    EXPECT_EQ(plant.pelletColour, 1);
    EXPECT_EQ(plant.colourTimer, 0.0f);

    Game::playData().setMeetZibbi(2);
    plant.colourTimer = 2.0f;
    plant.changePelletColour();
    EXPECT_EQ(plant.pelletColour, 2);
    plant.colourTimer = 2.0f;
    plant.changePelletColour();
    EXPECT_EQ(plant.pelletColour, 2);

    plant.colourTimer = 0.0f;
    plant.changePelletColour();
    EXPECT_NEAR(plant.colourTimer, 1.0f / 60.0f, 1e-6f) << "the timer runs while growth is on";
}

} // namespace
