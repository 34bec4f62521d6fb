// The pellet plant: growth and withering by the farm's power at the loop ends
// of its wait animations, damage only while big with the weak part killing
// it, and the colour cycle over the met Zibbi colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Fauna/Pelplant.h"
#include "Game/Enemies/Farm.h"
#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/effect_id_list.h"
#include "tests/support/live_emitters.h"
#include "tests/support/vtx_colour_model.h"

namespace Game {
EnemyMgrBase* createStandInEnemyMgr(int typeID, int count, uint8_t viewCount);
}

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

// In play no test hands the pellet in: the plant asks the pellet manager for
// a number pellet of its size, the value giving the config ("number10" for
// 10), and holds it on its head.
TEST_F(PelplantTest, InPlayThePelletComesFromThePelletManager) {
    struct Pellets : pellettest::PelletMgrFixture {
        void TestBody() override {}
        Pellets() { SetUp(); }
        ~Pellets() override { TearDown(); }
    } pellets;
    Obj::pelletBirth = nullptr;
    bear(2, 3, 10);
    ASSERT_NE(plant.pellet, nullptr);
    EXPECT_EQ(plant.pellet->getKind(), Game::Pellet::KindNumber);
    EXPECT_STREQ(plant.pellet->getConfigName(), "number10");
    EXPECT_EQ(plant.pellet->mColour, 1) << "colour 3 cycles and starts from red";
    // The captains' lock-on asks the plant for the pellet on its flower.
    EXPECT_EQ(game_enemy_held_pellet(plant), plant.pellet);
    plant.pellet->endCapture();
    plant.pellet = nullptr;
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

// Withering flicks every stuck Zibbi off; a sticker on a part tagged ending
// in '0' kills the plant.
TEST_F(PelplantTest, WitheringFlicksStuckZibbisAndAStickerOnTheWeakPartKills) {
    Game::ZibbiMgr pool(2);
    Game::zibbiMgr = &pool;
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    Game::Zibbi* a = pool.birth(nullptr);
    Game::Zibbi* b = pool.birth(nullptr);
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    ASSERT_TRUE(a && b);
    bear(2);
    plant.maxLife = 40.0f;
    plant.life = 40.0f;
    CollPart stem, weak;
    stem.tag = ID32(makeID32("stm1"));
    weak.tag = ID32(makeID32("flw0"));
    ASSERT_TRUE(a->startStick(&plant, &stem));
    EXPECT_EQ(plant.frameDamage, 0.0f);
    ASSERT_TRUE(b->startStick(&plant, &weak));
    EXPECT_EQ(plant.frameDamage, 40.0f);
    plant.frameDamage = 0.0f;
    plant.farmCallBack(nullptr, -1.0f);
    keyEvent(SysShape::KeyEvent::kLoopEnd);
    ASSERT_EQ(state(), P::WitherBig);
    EXPECT_EQ(a->stickTarget, nullptr);
    EXPECT_EQ(b->stickTarget, nullptr);
    Game::zibbiMgr = nullptr;
}

// Registered with the nearest farm at birth, the plant takes its power from
// the farm's obstacles at once: withering ground starts it small, not
// growing.
TEST_F(PelplantTest, ABornPlantRegistersWithTheFarmAndTakesItsPower) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        auto file = zbtest::buildModelFile(zbtest::farmGroundModel(0, 0, 0)).bytes;
        Game::Farm::FarmMgr farms(2);
        farms.addFarm(file.data(), uint32_t(file.size()));
        Game::Farm::farmMgr = &farms;
        lifetest::Sender rock(0);
        farms.addObstacle(&rock, 180.0f, 1.0f);
        bear(1);
        HCHECK_EQ(farms.farmAt(0)->plantCount(), 1);
        HCHECK_EQ(int(plant.farmPower), -1);
        HCHECK_EQ(state(), int(P::WaitSmall));
        HCHECK(!(plant.plantFlags & Obj::kGrowing));
        Game::Farm::farmMgr = nullptr;
    }));
}

// The pellet's size sets the scale of head and pellet and the big plant's
// level-of-detail radius; the curve swings round the straight line.
TEST_F(PelplantTest, SizesScaleTheHeadAndTheBigPlantsRadius) {
    const struct {
        uint8_t size;
        float scale;
        float lod;
    } cases[] = {{1, 1.0f, 45.0f}, {5, 2.0f, 60.0f}, {10, 3.5f, 103.0f}, {20, 4.8f, 133.0f}};
    for (const auto& c : cases) {
        plant.size = c.size;
        plant.pellet = nullptr;
        EXPECT_EQ(plant.sizeScale(), 1.0f) << "no pellet: size 1's scale";
        plant.pellet = &headPellet;
        EXPECT_EQ(plant.sizeScale(), c.scale);
        EXPECT_EQ(plant.bigLodRadius(), c.lod);
    }
    plant.pellet = nullptr;
    P::BlendAccelerationFunc curve;
    EXPECT_EQ(curve.getValue(0.0f), 0.0f);
    EXPECT_EQ(curve.getValue(1.0f), 1.0f);
    EXPECT_NEAR(curve.getValue(0.5f), 0.5f, 1e-5f);
    EXPECT_EQ(curve.getValue(1.0f / 12.0f), 0.0f) << "below 0 is held at 0"; // sin(-pi/2) = -1
    EXPECT_EQ(curve.getValue(0.25f), 0.25f + 0.5f * 0.75f);                  // sin(-1.5 pi) = 1
}

// While its joints are calculated, a plant with a pellet scales its head by
// the size's scale and, at sizes 10 and 20, makes its stem wider and
// shorter; the translation stays. Without a pellet nothing changes.
TEST_F(PelplantTest, TheJointCallbacksScaleHeadAndStemBySize) {
    pc_mtx34 joints[2];
    Q3DMtxBuffer buffer;
    buffer.jointMatrices = joints;
    Q3DJoint head, stem;
    head.index = 0;
    stem.index = 1;
    auto reset = [&] {
        for (auto& m : joints)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) m[r][c] = (r == c ? 1.0f : 0.0f) + (c == 3 ? 7.0f : 0.0f);
    };
    Q3DMtxBuffer* saved = Q3DMtxCalc::sMtxBuffer;
    Q3DMtxCalc::sMtxBuffer = &buffer;
    Obj::sCurrent = &plant;
    plant.size = 10;
    plant.pellet = &headPellet;
    reset();
    Obj::headScaleCallBack(&head, 0);
    Obj::bodyScaleCallBack(&stem, 0);
    EXPECT_EQ(joints[0][0][0], 3.5f);
    EXPECT_EQ(joints[0][1][1], 3.5f);
    EXPECT_EQ(joints[0][0][3], 7.0f) << "the translation stays";
    EXPECT_EQ(joints[1][0][0], 1.5f);
    EXPECT_EQ(joints[1][1][1], 0.85f);
    EXPECT_EQ(joints[1][2][2], 1.5f);
    EXPECT_EQ(joints[1][1][3], 7.0f);
    EXPECT_EQ(Q3DMtxCalc::sCurrentMtx[1][1], 0.85f) << "the calculation goes on from the result";

    plant.size = 20;
    reset();
    Obj::bodyScaleCallBack(&stem, 0);
    EXPECT_EQ(joints[1][0][0], 2.0f);
    EXPECT_EQ(joints[1][1][1], 0.75f);
    reset();
    Obj::bodyScaleCallBack(&stem, 1);
    EXPECT_EQ(joints[1][0][0], 1.0f) << "only after the joint's own matrix";

    plant.pellet = nullptr;
    reset();
    Obj::headScaleCallBack(&head, 0);
    Obj::bodyScaleCallBack(&stem, 0);
    EXPECT_EQ(joints[0][0][0], 1.0f);
    EXPECT_EQ(joints[1][0][0], 1.0f);
    Obj::sCurrent = nullptr;
    Q3DMtxCalc::sMtxBuffer = saved;
    pc_mtx_identity(Q3DMtxCalc::sCurrentMtx);
}

// In game mode 1 a new plant starts growing to big; in mode 4 the growth
// threshold is a random share of 5 seconds, so a plant 5 seconds old grows
// at its next loop end. Each growth plays its effect.
TEST_F(PelplantTest, GameModesOneAndFourBendTheStartAndTheGrowth) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    system.mMode = 1;
    plant.parms = &parms;
    const auto grew = [](const char* effect) {
        std::vector<uint16_t> ids = zbtest::effects::effectClass(effect)->ids;
        std::sort(ids.begin(), ids.end());
        const bool shown = zbtest::effects::liveIds() == ids;
        particleMgr->killAll();
        return shown;
    };
    zbtest::effects::TestWorldEffects effects;
    plant.onBirth(Vector3f(0, 0, 0), 0.0f);
    EXPECT_EQ(state(), P::GrowBig);
    EXPECT_TRUE(grew("TPplGrow2"));
    EXPECT_EQ(plant.pellet, &headPellet);

    system.mMode = 4;
    bear(0, 3, 10);
    plant.growTimer = 5.0f;
    keyEvent(SysShape::KeyEvent::kLoopEnd);
    EXPECT_EQ(state(), P::GrowMiddle);
    EXPECT_TRUE(grew("TPplGrow1"));
    keyEvent(SysShape::KeyEvent::kLoopEnd);
    plant.growTimer = 5.0f;
    keyEvent(SysShape::KeyEvent::kLoopEnd);
    EXPECT_EQ(state(), P::GrowBig);
    EXPECT_TRUE(grew("TPpl10Grow2"));
    EXPECT_EQ(plant.lodSphere.radius, 103.0f);
    Game::gameSystem = nullptr;
}

TEST_F(PelplantTest, AnUnknownPelletSizeStops) {
    bear(2, 3, 7);
    EXPECT_DEATH(plant.doUpdate(), "Unknown Pellet size. 7");
}

// The general enemy manager gives the pellet plant's type its own manager.
TEST(PelplantMgr, TypeZeroGetsThePelletPlantsManager) {
    Game::EnemyMgrBase* mgr = Game::createStandInEnemyMgr(0, 4, 1);
    auto* plants = dynamic_cast<P::Mgr*>(mgr);
    ASSERT_NE(plants, nullptr);
    EXPECT_EQ(plants->getEnemyTypeID(), 0);
    EXPECT_STREQ(plants->name, "ペレット草マネージャ");
    EXPECT_EQ(plants->getMaxObjects(), 4);
    Game::EnemyMgrBase* other = Game::createStandInEnemyMgr(12, 1, 1);
    EXPECT_EQ(dynamic_cast<P::Mgr*>(other), nullptr);
    delete mgr;
    delete other;
}

} // namespace

namespace {

// The debug text names the farm's power, the growth flag, the state and the
// growth timer.
TEST_F(PelplantTest, TheDebugTextNamesThePowerGrowthStateAndTimer) {
    bear(0);
    EXPECT_TRUE(plant.farmCallBack(nullptr, 1.0f));
    plant.growTimer = 2.5f;
    char power[Obj::kDebugLine];
    char state[Obj::kDebugLine];
    plant.debugLines(power, state);
    EXPECT_STREQ(power, "FARM_POW(1) Growon");
    EXPECT_EQ(std::string(state).substr(std::string(state).size() - 5), " 2.50");
    EXPECT_NE(std::string(state), " 2.50") << "the state's name comes first";
    EXPECT_TRUE(plant.farmCallBack(nullptr, -1.0f));
    plant.debugLines(power, state);
    EXPECT_STREQ(power, "FARM_POW(-1) Growoff");
}

} // namespace
