// The caterpillar: its manager and set, the plant search (alive, bearing,
// in the territory, the first 32), staying under without a plant or with a
// Zibbi near, the climb to the top of the last tube, a drop at the top, the
// viewer's stagger and the drawn turn on a stem at either frame rate.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/Imomushi.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "tests/src/plugProjectBrasselU/burrower_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

using TestImomushi = zbtest::TestBurrower<Imomushi::Obj, Imomushi::Parms>;

constexpr int kImoEnd = 1000;

// The section's berry plants: living, placed, and bearing berries or not
// (a berry stands in a slot; the caterpillar only asks whether one is).
struct ImoPlants {
    ImoPlants() { ItemPlant::mgr = &mgr; }
    ~ImoPlants() {
        ItemPlant::mgr = nullptr;
        while (CNode* n = mgr.mNodeObjectMgr.root.child) {
            n->removeFromParent();
            delete n;
        }
    }
    ImoPlants(const ImoPlants&) = delete;
    ImoPlants& operator=(const ImoPlants&) = delete;
    ItemPlant::Plant& make(const Vector3f& at, bool bearing = true, bool alive = true) {
        plants.push_back(std::make_unique<ItemPlant::Plant>());
        ItemPlant::Plant& p = *plants.back();
        p.setAlive(alive);
        p.setPosition(at, false);
        if (bearing) p.slots[0].pellet = reinterpret_cast<Pellet*>(&berry);
        mgr.mNodeObjectMgr.add(&p);
        return p;
    }
    ItemPlant::Mgr mgr;
    std::vector<std::unique_ptr<ItemPlant::Plant>> plants;
    alignas(16) char berry[16] = {};
};

struct ImoGameScope {
    ImoGameScope() { gameSystem = &system; }
    ~ImoGameScope() { gameSystem = nullptr; }
    GameSystem system{nullptr};
};

// A stem of `tubes` tubes up the y axis from the origin, 100 each, ending in
// a sphere, held by the plant `on`.
struct ImoStem {
    explicit ImoStem(int tubes) : parts(size_t(tubes) + 1) {
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i].center = Vector3f(0.0f, 100.0f * float(i), 0.0f);
            parts[i].radius = parts[i].baseRadius = 12.0f;
            if (i > 0) parts[i - 1].add(&parts[i]);
        }
        parts[0].makeTubeTree();
        on.setAlive(true);
    }
    ~ImoStem() {
        for (size_t i = parts.size(); i-- > 1;) parts[i].removeFromParent();
    }
    ImoStem(const ImoStem&) = delete;
    ImoStem& operator=(const ImoStem&) = delete;
    std::vector<CollPart> parts;
    ItemPlant::Plant on;
};

// Frames until the state changes or `limit` frames pass.
int framesInState(TestImomushi& o, int limit) {
    const int from = o.state();
    int n = 0;
    while (o.state() == from && n < limit) {
        o.frame();
        ++n;
    }
    return n;
}

} // namespace

TEST(Imomushi, TheManagerAndItsSet) {
    std::unique_ptr<EnemyMgrBase> mgr(Imomushi::createMgr(65, 1, 1));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->getEnemyTypeID(), 65);
    EXPECT_STREQ(mgr->name, "イモムシマネージャ");
    EXPECT_EQ(Imomushi::createMgr(64, 1, 1), nullptr);
    Imomushi::Parms p;
    EXPECT_EQ(p.proper.climbSpeed.value, 2.0f);
    EXPECT_EQ(p.proper.circleSpeed.value, 0.3f);
    EXPECT_EQ(p.proper.biteInterval.value, 10.0f);
    EXPECT_EQ(p.proper.placementLimit.value, 0.75f);
    EXPECT_EQ(p.proper.upTurnShare.value, 0.05f);
    TestImomushi o;
    EXPECT_EQ(o.fsm->registeredCount, 14);
    EXPECT_EQ(o.getDownSmokeScale(), 0.42f);
}

// Candidates live, bear berries and stand strictly inside fp09 of home; of
// more than 32 only the first 32 found.
TEST(Imomushi, ThePlantSearchTakesTheFirstThirtyTwoLivingBearingPlantsInRange) {
    BossWorld world(kFrame30);
    ImoPlants plants;
    TestImomushi o;
    o.bear();
    o.general().territoryRadius.value = 200.0f;
    EXPECT_EQ(o.findPlant(), nullptr);
    plants.make(Vector3f(200.0f, 0.0f, 0.0f));
    plants.make(Vector3f(50.0f, 0.0f, 0.0f), false);
    plants.make(Vector3f(0.0f, 0.0f, 50.0f), true, false);
    EXPECT_EQ(o.findPlant(), nullptr) << "at the territory, bare, or dead";
    ImoPlants many;
    for (int i = 0; i < 40; ++i) many.make(Vector3f(float(i), 0.0f, 0.0f));
    std::set<const Creature*> chosen;
    for (int i = 0; i < 2000; ++i) chosen.insert(o.findPlant());
    EXPECT_EQ(chosen.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(chosen.count(many.plants[size_t(i)].get())) << i;
}

// Without a plant, or with a Zibbi within the private distance, it stays
// under however long it waits; else it comes up after 6 s.
TEST(Imomushi, ItStaysUnderWithoutAPlantOrWithAZibbiNear) {
    struct Case {
        bool plant;
        bool zibbiNear;
        bool surfaces;
    };
    const Case cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (float rate : {kFrame30, kFrame90}) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            zbtest::FarCaptains captains;
            TestImomushi o;
            zbtest::LiveZibbis zibbis(1);
            ImoPlants plants;
            if (c.plant) plants.make(Vector3f(50.0f, 0.0f, 0.0f));
            if (c.zibbiNear) zibbis[0]->setPosition(Vector3f(30.0f, 0.0f, 0.0f), false);
            o.bear();
            EXPECT_EQ(o.state(), Imomushi::kStay);
            EXPECT_TRUE(o.isHidingUnderground());
            const int frames = framesInState(o, int(20.0f / rate));
            EXPECT_EQ(o.state() == Imomushi::kAppear, c.surfaces) << rate << c.plant << c.zibbiNear;
            if (c.surfaces) {
                EXPECT_NEAR(float(frames) * rate, 6.0f, 2.0f * rate);
            }
        }
    }
}

// Near the end of a tube it goes on to the next; at the top of the last it
// eats ("attack"); near the start it goes back down a tube.
TEST(Imomushi, TheTopOfTheLastTubeLeadsToTheMeal) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    ImoStem stem(2);
    TestImomushi o;
    o.bear();
    o.transitTo(Imomushi::kClimb);
    o.targetCreature = &stem.on;
    o.position = Vector3f(0.0f, 50.0f, 0.0f);
    o.attachToTube(&stem.parts[0]);
    EXPECT_NEAR(o.inverseTubeLength, 0.01f, 1e-6f);
    EXPECT_NEAR(o.climbAxis.y, 1.0f, 1e-6f);
    o.frame();
    EXPECT_FLOAT_EQ(o.targetVelocity.y, o.proper().climbSpeed.value);
    EXPECT_EQ(o.stickPart, &stem.parts[0]);
    o.position = Vector3f(0.0f, 99.5f, 0.0f);
    o.frame();
    EXPECT_EQ(o.stickPart, &stem.parts[1]) << "on to the next tube";
    o.position = Vector3f(0.0f, 98.0f, 0.0f);
    o.frame();
    EXPECT_EQ(o.stickPart, &stem.parts[0]) << "back down below its start";
    o.attachToTube(&stem.parts[1]);
    o.position = Vector3f(0.0f, 199.5f, 0.0f);
    o.frame();
    EXPECT_EQ(o.nextState, Imomushi::kAttack);
    o.frame(kImoEnd);
    EXPECT_EQ(o.state(), Imomushi::kAttack);
}

// Its bite's effect tells the berry's ripeness: one still growing in on its
// stem is not ripe yet, a grown one is.
TEST(Imomushi, TheBitesEffectTellsTheBerrysRipeness) {
    BossWorld world(kFrame30);
    struct Case {
        PelletStateID berry;
        uint16_t effect;
    } const cases[] = {{PelletStateID::Normal, 182}, {PelletStateID::Appear, 183}, {PelletStateID::ScaleAppear, 183}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.berry));
        ImoStem stem(1);
        Pellet berry;
        berry.mStateID = c.berry;
        stem.on.slots[0].pellet = &berry;
        TestImomushi o;
        o.bear();
        o.targetCreature = &stem.on;
        o.eatEffect.mEffectID = 0;
        o.eat();
        EXPECT_EQ(o.eatEffect.mEffectID, c.effect);
        stem.on.slots[0].pellet = nullptr;
    }
}

// A drop makes it fall only from the top ("wait", "attack") while it clings.
TEST(Imomushi, ADropAtTheTopMakesItFall) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    ImoStem stem(1);
    for (Imomushi::StateID id : {Imomushi::kAttack, Imomushi::kWait, Imomushi::kClimb}) {
        TestImomushi o;
        o.bear();
        o.transitTo(id);
        EXPECT_FALSE(o.dropCallBack(nullptr)) << "not clinging";
        o.targetCreature = &stem.on;
        o.startStick(&stem.on, &stem.parts[0]);
        const bool falls = id != Imomushi::kClimb;
        EXPECT_EQ(o.dropCallBack(nullptr), falls) << id;
        EXPECT_EQ(o.state(), falls ? Imomushi::kFallDive : id);
        if (o.isStickTo()) o.endStick();
    }
}

// In the viewer each caterpillar of a pool comes up half a second after the
// one before.
TEST(Imomushi, TheViewerStaggersThemByHalfASecond) {
    BossWorld world(kFrame30);
    ImoGameScope game;
    game.system.mMode = GAME_MODE_ENCYCLOPEDIA;
    int previous = -1;
    for (uint8_t index : {uint8_t(0), uint8_t(2), uint8_t(4)}) {
        TestImomushi o;
        o.poolIndex = index;
        o.bear();
        EXPECT_EQ(o.state(), Imomushi::kZukanStay);
        const int frames = framesInState(o, 1000);
        EXPECT_EQ(o.state(), Imomushi::kZukanAppear);
        if (previous >= 0) {
            EXPECT_NEAR(float(frames - previous) * kFrame30, 1.0f, 0.55f) << int(index);
        }
        previous = frames;
        o.frame(kImoEnd);
        EXPECT_EQ(o.state(), Imomushi::kZukanMove);
    }
}

// On a stem the drawn up vector turns toward the tube by fp91 a frame of
// 1/30 s: after the same time it has turned as far at 90 Hz.
TEST(Imomushi, TheDrawnTurnOnAStemTakesTheSameTimeAtEveryRate) {
    std::vector<float> ups;
    for (float rate : {kFrame30, kFrame90}) {
        BossWorld world(rate);
        ImoStem stem(1);
        TestImomushi o;
        o.bear();
        o.targetCreature = &stem.on;
        o.position = Vector3f(0.0f, 50.0f, 0.0f);
        o.attachToTube(&stem.parts[0]);
        o.upVector = Vector3f(0.0f, 0.01f, 1.0f);
        o.forwardVector = Vector3f(0.0f, 0.0f, -1.0f);
        const int frames = int(std::lround(0.5f / rate));
        for (int i = 0; i < frames; ++i) o.calcBaseMatrix();
        ups.push_back(o.upVector.y);
        o.endStick();
    }
    EXPECT_NEAR(ups[0], ups[1], 0.02f);
    EXPECT_GT(ups[0], 0.3f);
}
