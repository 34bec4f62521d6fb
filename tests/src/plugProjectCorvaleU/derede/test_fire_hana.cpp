// The FireDerede and the Hana: the fire's touch, water and death, the
// flame's wind-down; the Hana hidden in the ground, woken only by prey
// near it, its burst out of the ground and the slam behind a missed bite.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/FireDerede.h"
#include "Game/Fauna/Hana.h"
#include "Game/Interaction.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "tests/src/plugProjectCorvaleU/derede/derede_fixture.h"
#include "tests/src/plugProjectCorvaleU/enemy_move_fixture.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using zbtest::effects::fadingWithId;
using zbtest::effects::keptWithId;
using zbtest::effects::liveWithId;

namespace {

// The body flame's four emitters (486-489), each kept alive by the flame.
bool flameKept() {
    // Exactly one kept emitter per id passes, so a flame started twice fails just as a missing one
    // does.
    for (uint16_t id : {486, 487, 488, 489})
        if (keptWithId(id) != 1) return false;
    return true;
}

using TestFire = deredetest::TestBeast<FireDerede::Obj, DeredeBase::Parms>;
using TestHana = deredetest::TestBeast<Hana::Obj, DeredeBase::Parms>;

// A Zibbi or captain that notes the interactions it is handed.
struct Toucher : deredetest::Prey {
    using Prey::Prey;
    bool stimulate(Interaction& interaction) override {
        // Only fire leaves a mark, by its damage. Other interactions are accepted with the same
        // true, so an empty list means no fire came, not that nothing came.
        if (auto* fire = dynamic_cast<InteractFire*>(&interaction)) fireDamage.push_back(fire->mDamage);
        return true;
    }
    std::vector<float> fireDamage;
};

// The sound object the fire plays on: every id it was asked for.
struct HeardSounds : EnemySoundObj {
    HeardSounds() : EnemySoundObj(kBase, nullptr) {}
    QAISound* startSound(uint32_t id) override {
        ids.push_back(id);
        // Null goes back for every request, so the beast's code runs here without a sound to hold
        // on to.
        return nullptr;
    }
    int count(uint32_t id) const {
        int n = 0;
        for (uint32_t i : ids) n += i == id;
        return n;
    }
    std::vector<uint32_t> ids;
};

// Water the FireDerede stands in.
struct Pond final : WaterBox {
    float getSeaLevel() override { return 0.0f; }
    float* getSeaHeightPtr() override { return &level; }
    bool update() override { return false; }
    float level = 0.0f;
};

// The rumbles asked for, with their places.
struct PlacedRumbles final : RumbleMgr {
    struct Ask {
        int type;
        Vector3f at;
        int player;
    };
    // A rumble asked for without a place is noted at the origin, so a place of zero does not tell
    // the two calls apart.
    void start(int type, int player) override { asks.push_back({type, Vector3f(0.0f, 0.0f, 0.0f), player}); }
    void startAt(int type, const Vector3f& at, int player) override { asks.push_back({type, at, player}); }
    std::vector<Ask> asks;
};

struct FireRig {
    FireRig() {
        // Set before bear(), so that a sound asked for during birth lands in heard as well.
        fire.soundObj = &heard;
        fire.bear();
    }
    // Members die in reverse order, heard before fire. Clearing the pointer first keeps the beast
    // from reaching a dead sound object while it is torn down.
    ~FireRig() { fire.soundObj = nullptr; }
    void touch(Creature& other) {
        CollEvent event;
        event.other = &other;
        fire.collisionCallback(event);
    }
    // Declared first, so the world stands before the beast is built and outlives it.
    elifetest::World world{1.0f / 30.0f};
    TestFire fire;
    HeardSounds heard;
    Pond pond;
};

} // namespace

TEST(FireDerede, ABurningBodySetsZibbisAndCaptainsOnFireUntilWaterPutsItOut) {
    struct Case {
        int kind;
        bool doused;
        bool burns;
    };
    const Case cases[] = {{Creature::kTypeZibbi, false, true},
                          {Creature::kTypeNavi, false, true},
                          {Creature::kTypeZibbi, true, false},
                          {Creature::kTypeNavi, true, false}};
    for (const Case& c : cases) {
        // A new rig for each case, so a flame put out in one case cannot carry over into the next.
        FireRig rig;
        // A value of its own, so the damage noted below can be traced to attackPower.
        rig.fire.parmSet.general.attackPower.value = 17.0f;
        Toucher other(c.kind, Vector3f(10.0f, 0.0f, 0.0f));
        if (c.doused) {
            rig.fire.waterBox = &rig.pond;
            // The water box is acted on in updateFire(); one call with the pond set puts the flame
            // out before the touch.
            rig.fire.updateFire();
        }
        rig.touch(other);
        ASSERT_EQ(other.fireDamage.size(), c.burns ? 1u : 0u) << c.kind << (c.doused ? " doused" : "");
        if (c.burns) {
            EXPECT_EQ(other.fireDamage[0], 17.0f);
        }
    }
}

TEST(FireDerede, WaterMakesSteamAndTheHissOnceAndLeavingItRelightsAtOnce) {
    FireRig rig;
    rig.fire.updateFire();
    EXPECT_EQ(rig.heard.count(FireDerede::kBurnSound), 1) << "the burning sound every frame it burns";
    rig.fire.waterBox = &rig.pond;
    // Five frames in the same water: a hiss repeated every frame would count 5 below instead of 1.
    for (int i = 0; i < 5; ++i) rig.fire.updateFire();
    EXPECT_FALSE(rig.fire.burning);
    EXPECT_EQ(rig.heard.count(FireDerede::kQuenchSound), 1);
    // One from the dry frame and one from the first frame in water, which still sounds the burning
    // as the flame goes out; the four frames after it add none.
    EXPECT_EQ(rig.heard.count(FireDerede::kBurnSound), 2);
    EXPECT_EQ(keptWithId(646), 1) << "the steam";
    EXPECT_EQ(fadingWithId(486), 1) << "the flame let go to burn out";
    EXPECT_EQ(keptWithId(486), 0);
    rig.fire.waterBox = nullptr;
    // A single frame out of the water must bring back the burning state, the four emitters and the
    // full texture speed.
    rig.fire.updateFire();
    EXPECT_TRUE(rig.fire.burning);
    EXPECT_TRUE(flameKept()) << "lit again: a new flame";
    EXPECT_FLOAT_EQ(rig.fire.matSpeed, 30.0f);
}

TEST(FireDerede, KilledBurningItSmokesKilledInWaterItDoesNot) {
    for (const bool inWater : {false, true}) {
        FireRig rig;
        if (inWater) {
            rig.fire.waterBox = &rig.pond;
            rig.fire.updateFire();
        }
        rig.fire.kill(nullptr);
        EXPECT_EQ(keptWithId(577), inWater ? 0 : 1) << (inWater ? "in water" : "on land");
        // One either way: on land the kill itself hisses, while in water updateFire() already did
        // and the kill must not add a second.
        EXPECT_EQ(rig.heard.count(FireDerede::kQuenchSound), 1);
    }
}

// Out, a texture animation of 100 frames runs at 30 to frame 70, then slows
// by 0.5 a frame and stands still 60 frames later; burning it stays at 30.
TEST(FireDerede, OnceOutTheFlameRunsOnThenWindsDownWithinSixtyFrames) {
    // Burning wins over the frame: even at 70 of 100 a slowed 12 jumps straight back to 30.
    EXPECT_EQ(FireDerede::Obj::nextMatSpeed(12.0f, true, 70.0f, 100.0f), 30.0f);
    EXPECT_EQ(FireDerede::Obj::nextMatSpeed(30.0f, false, 50.0f, 100.0f), 30.0f);
    EXPECT_EQ(FireDerede::Obj::nextMatSpeed(30.0f, false, 68.9f, 100.0f), 30.0f);
    // With 68.9 still at full speed and 69.5 slowed, the wind-down of a 100-frame animation starts
    // between the two, a little short of frame 70.
    EXPECT_EQ(FireDerede::Obj::nextMatSpeed(30.0f, false, 69.5f, 100.0f), 29.5f);
    EXPECT_EQ(FireDerede::Obj::nextMatSpeed(30.0f, false, 0.0f, 0.0f), 30.0f) << "no animation: never";
    float speed = 29.5f;
    int frames = 1;
    while (speed > 0.0f && frames < 100) {
        // The frame passed is 0, yet the speed must go on falling: once below 30 the wind-down no
        // longer depends on the frame, so an animation that wraps to its start does not regain
        // speed. From 29.5 on frame 1, 59 more steps of 0.5 reach 0 on frame 60. The bound of 100
        // ends the loop should the speed never get there.
        speed = FireDerede::Obj::nextMatSpeed(speed, false, 0.0f, 100.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    // At rest it stays at 0, neither going negative nor starting again.
    EXPECT_EQ(FireDerede::Obj::nextMatSpeed(0.0f, false, 69.5f, 100.0f), 0.0f);
}

TEST(FireDerede, ItsSleepBubbleIsTheFieryOne) {
    TestFire fire;
    EXPECT_NE(dynamic_cast<efx::THanachoY*>(fire.sleepBubble.get()), nullptr);
    EXPECT_EQ(fire.sleepBubble->mEffectID, 140);
    EXPECT_EQ(fire.getEnemyTypeID(), 33);
}

// --- the Hana ------------------------------------------------------------------------------

TEST(Hana, HiddenItIsInvincibleUntouchableConstrainedAndNoTarget) {
    elifetest::World world(1.0f / 30.0f);
    TestHana hana;
    hana.bear();
    EXPECT_EQ(hana.state(), DeredeBase::kSleep);
    EXPECT_TRUE(hana.isHidingUnderground());
    EXPECT_TRUE(hana.statusFlags & EnemyBase::Invincible);
    EXPECT_TRUE(hana.statusFlags & EnemyBase::Constrained);
    EXPECT_TRUE(hana.statusFlags & EnemyBase::NoInterrupt);
    EXPECT_FALSE(hana.statusFlags & EnemyBase::HoldStill) << "held by the constraint instead";
    EXPECT_FALSE(hana.isCollisionActive());
    ShadowParam shadow;
    hana.getShadowParam(shadow);
    EXPECT_FLOAT_EQ(shadow.radius, 0.1f);
    // Surfacing gives all of it back.
    hana.onSleepEnd();
    EXPECT_FALSE(hana.isHidingUnderground());
    // The mask is tested as a whole, so a single one of the three bits left set fails this.
    EXPECT_FALSE(hana.statusFlags & (EnemyBase::Invincible | EnemyBase::Constrained | EnemyBase::NoInterrupt));
    EXPECT_TRUE(hana.isCollisionActive());
}

// A touch or a thrown Zibbi's hit leaves it asleep; only a Zibbi or a
// captain within fp11 wakes it, and its animation keeps its speed.
TEST(Hana, OnlyPreyWithinItsPrivateDistanceWakesIt) {
    struct Case {
        const char* what;
        float zibbiAt;
        float captainAt;
        bool touched;
        bool wakes;
    };
    // The Zibbi at 69 and the one at 71 bracket the waking distance. In the first case both kinds
    // of prey are far off, so the touch and the hit are all that could wake it.
    const Case cases[] = {{"a touch and a hit", 500.0f, 500.0f, true, false},
                          {"a Zibbi at 69", 69.0f, 500.0f, false, true},
                          {"a Zibbi at 71", 71.0f, 500.0f, false, false},
                          {"a captain at 60", 500.0f, 60.0f, false, true}};
    for (const Case& c : cases) {
        elifetest::World world(1.0f / 30.0f);
        zbtest::Captains captains;
        deredetest::Zibbis zibbis(1);
        TestHana hana;
        hana.bear();
        zibbis.all[0]->setPosition(Vector3f(c.zibbiAt, 0.0f, 0.0f), false);
        captains.first->position = Vector3f(0.0f, 0.0f, c.captainAt);
        // Kept far away in every case, so captainAt alone decides whether a captain is near.
        captains.second->position = Vector3f(0.0f, 0.0f, 5000.0f);
        if (c.touched) hana.statusFlags |= EnemyBase::Damaged | EnemyBase::CollisionEventSet;
        hana.frame();
        // Waking is read after one frame from the request to stop the running motion, not from a
        // change of state.
        EXPECT_EQ(hana.isStopMotion(), c.wakes) << c.what;
        EXPECT_FLOAT_EQ(hana.animator->speed, 30.0f) << c.what;
    }
}

TEST(Hana, SurfacingKnocksBackWhatStandsWithinItsPrivateDistance) {
    elifetest::World world(1.0f / 30.0f);
    zbtest::Captains captains;
    captains.first->position = Vector3f(0.0f, 0.0f, 5000.0f);
    captains.second->position = Vector3f(0.0f, 0.0f, 5000.0f);
    deredetest::Zibbis zibbis(2);
    TestHana hana;
    hana.bear();
    zibbis.all[0]->setPosition(Vector3f(60.0f, 0.0f, 0.0f), false);
    zibbis.all[1]->setPosition(Vector3f(0.0f, 0.0f, 90.0f), false);
    // The extra key acts by the running animation, so the motion has to be set before the event is
    // sent.
    hana.startMotion(4, nullptr);
    hana.onExtraKeyEvent();
    EXPECT_EQ(zibbis.all[0]->getStateID(), Zibbi::kStateBlow);
    EXPECT_NE(zibbis.all[1]->getStateID(), Zibbi::kStateBlow);
    // onSleepEnd() was never called here: the key event itself must bring the beast out of hiding.
    EXPECT_TRUE(hana.isCollisionActive());
}

TEST(Hana, AMissedBiteSlamsTheGroundSixtyBehindIt) {
    elifetest::World world(1.0f / 30.0f);
    TestHana hana;
    hana.bear(Vector3f(0.0f, 0.0f, 0.0f));
    hana.onSleepEnd();
    // Facing 0 looks along +z, so 60 behind a beast at the origin is z = -60 with x unchanged.
    hana.faceDir = 0.0f;
    hana.startMotion(8, nullptr);
    // Made only now, so birth and surfacing can add nothing to asks and the single rumble expected
    // below belongs to the key event.
    PlacedRumbles rumbles;
    // Clears the last camera request, so the type and player read below come from this event.
    CameraMgr::resetForTest();
    hana.onExtraKeyEvent();
    ASSERT_EQ(rumbles.asks.size(), 1u);
    EXPECT_EQ(rumbles.asks[0].type, 11);
    EXPECT_EQ(rumbles.asks[0].player, RumbleMgr::kBothPlayers);
    EXPECT_NEAR(rumbles.asks[0].at.z, -60.0f, 1e-3f);
    EXPECT_NEAR(rumbles.asks[0].at.x, 0.0f, 1e-3f);
    EXPECT_EQ(CameraMgr::sLast.type, 3);
    EXPECT_EQ(CameraMgr::sLast.player, CameraMgr::kBoth);
    // The slam of key 2 of the miss: the two-emitter miss effect.
    world.effects.clear();
    // Motion 8 is still running, which is what selects the miss effect here.
    hana.createDownEffect();
    EXPECT_EQ(liveWithId(600), 1);
    EXPECT_EQ(liveWithId(601), 1);
    EXPECT_EQ(zbtest::effects::liveOfId(600).position.z, hana.position.z) << "no lip joint: where it stands";
    // No other animation makes anything of the extra key.
    hana.startMotion(0, nullptr);
    hana.onExtraKeyEvent();
    // Still 1 from the slam above; a second effect from motion 0 would make it 2.
    EXPECT_EQ(liveWithId(600), 1);
    EXPECT_EQ(liveWithId(601), 1);
    EXPECT_EQ(hana.getEnemyTypeID(), 84);
}
