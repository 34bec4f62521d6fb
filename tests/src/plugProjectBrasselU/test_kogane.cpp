// The gold beetles: hidden until someone comes near, the straight first
// walk, the drops of each press and the fan they make, the treasure, the
// cave relocation, the stone state, and the Fart's cloud behind each walk's
// start; the timed cases at 30 and 90 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Enemies/EnemyDrops.h"
#include "Game/Fauna/Kogane.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "SysShape/Model.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/boss_cave.h"
#include "tests/src/plugProjectBrasselU/draw_runs/family_model.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

// Passed to frame() as the animation key that ends a motion; press() sends it after the drop key,
// and tests that skip it leave the beetle in its press state.
constexpr int kEnd = 1000;
constexpr float kRates[] = {kFrame30, kFrame90};

// One accepted birth as the overrides below saw it. The birth position is not kept, so tests can
// judge the amount, the kind and the direction, but not the place.
struct Drop {
    int what; // 0 honey, 1 number pellet
    // For honey this is the colour index, 0 for yellow and 1 for red; for a number pellet it is
    // the number on it, such as 1 or 5.
    int kind;
    Vector3f velocity;
};

// A beetle of one species with the world's answers replaced by plain fields. FloaterAnims is the
// first base, so the animation data exists before the species is built and outlives it. The
// species is a template parameter, which is why its members need "this->".
template <class Species>
struct TestBeetle : zbtest::FloaterAnims, Species {
    // The pointers lead to members of this same object. Members are built before the constructor
    // body runs, so they are ready here, but the species' own constructor has already run without
    // them.
    TestBeetle() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    // The sound member is destroyed before the species' base destructor runs, so the pointer is
    // cleared first; otherwise the base would hold the address of a dead object.
    ~TestBeetle() override { this->soundObj = nullptr; }
    bool isPlayerNear() override { return near; }
    // Reports success with a fixed place and facing, so the cave test can compare the new position
    // exactly instead of allowing for a random choice.
    bool pickNewPlace(Vector3f& at, float& facing) override {
        at = newPlace;
        facing = 1.0f;
        return true;
    }
    bool birthHoney(int kind, const Vector3f&, const Vector3f& v) override {
        // The pattern in fails repeats over the births. With {false, true, false} the second,
        // fifth and eighth births fail. An empty pattern means success, and testing that first
        // also keeps the modulo from dividing by zero.
        const bool made = fails.empty() || !fails[attempts % fails.size()];
        // Failed births are counted too, since the count is the position in the pattern; counting
        // successes alone would repeat the same failure without end.
        ++attempts;
        if (made) drops.push_back({0, kind, v});
        return made;
    }
    // Pellets succeed regardless of the failure pattern and leave attempts alone, so they do not
    // shift which honey birth fails.
    bool birthNumberPellet(int value, const Vector3f&, const Vector3f& v) override {
        drops.push_back({1, value, v});
        return true;
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    // Advances one step of the world's frame time. The default of -1 means that no animation key
    // arrives in that step.
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return this->getStateID(); }
    // Out of the ground and walking.
    void comeOut() {
        // The flag stays true afterwards, so a beetle that begins a new life would come out again
        // unless the test clears it. One frame is enough to leave the hidden state.
        near = true;
        frame();
    }
    // One press from a Zibbi, its drop key and its end.
    void press(Body& zibbi) {
        // A failed ASSERT returns from this helper but not from the test that called it. It keeps
        // the two keys below from being played when the press was refused.
        ASSERT_TRUE(this->pressCallBack(&zibbi, 0.0f, nullptr));
        // The goods fall on key 3, not in the callback, so a test that calls pressCallBack() by
        // itself sees a changed state but no drops yet.
        frame(3);
        frame(kEnd);
    }
    int honey(int kind) const {
        int n = 0;
        // Adds a bool as 0 or 1. The total covers the beetle's whole life, because drops is not
        // cleared between presses; tests therefore expect running sums.
        for (const Drop& d : drops) n += d.what == 0 && d.kind == kind;
        return n;
    }

    Kogane::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    // False at the start, so a newly born beetle stays in the ground until comeOut().
    bool near = false;
    Vector3f newPlace{500.0f, 0.0f, 500.0f};
    std::vector<bool> fails;
    int attempts = 0;
    std::vector<Drop> drops;
};

using Beetle = TestBeetle<Koganemushi::Obj>;
struct TestWealthy : TestBeetle<Wealthy::Obj> {
    // The sparkle follows a matrix owned by the test beetle, so no model is needed for it to have
    // something to follow.
    const Matrix34f* sparkleMatrix() override { return &body; }
    Matrix34f body;
};

struct TestFart : TestBeetle<Fart::Obj> {
    // Hands over each body in around and ignores the range argument. The distance check is thus
    // left to the Fart's own code, which is what the cloud test wants to see.
    void gatherNearCloud(float, std::vector<Creature*>& out) override {
        out.clear();
        for (Body* b : around) out.push_back(b);
    }
    // Borrowed pointers: the test owns the bodies and must keep them alive while the Fart is being
    // updated.
    std::vector<Body*> around;
};

// Play data of the test's own, dropped afterwards.
struct FreshPlayData {
    // Clearing before as well as after means that flags left by an earlier test cannot change the
    // drops. Declare this before any setDemoFlag(), or the flag is thrown away again.
    FreshPlayData() { PlayData::destroyGlobalForTest(); }
    ~FreshPlayData() { PlayData::destroyGlobalForTest(); }
};

// The angle runs from +z toward +x. atan2 answers -150 degrees for a drop at 210, so it is
// normalized before being compared with expected angles beyond 180.
float fanAngle(const Drop& d) { return normalizeAngle(std::atan2(d.velocity.x, d.velocity.z)); }

} // namespace

TEST(Kogane, WithNobodyNearItStaysHiddenAndTinyAndItsTimeDoesNotRun) {
    for (float rate : kRates) {
        BossWorld world(rate);
        Beetle b;
        b.bear();
        const float time = b.timeAbove;
        EXPECT_GE(time, 0.0f);
        // The start time is a random share of the span between the shortest and longest stay.
        // Starting later in that span makes the later stay shorter, so the bound is the difference
        // and not the maximum.
        EXPECT_LT(time, b.parmSet.proper.appearTimeMax.value - b.parmSet.proper.appearTimeMin.value);
        // The same number of frames is 10 seconds at the slow rate and a little over 3 at the fast
        // one; neither may move the timer.
        for (int i = 0; i < 300; ++i) b.frame();
        EXPECT_EQ(b.state(), Kogane::kAppear);
        EXPECT_EQ(b.size, Kogane::kHiddenSize);
        EXPECT_EQ(b.timeAbove, time);
        EXPECT_TRUE(b.statusFlags & EnemyBase::Invincible);
    }
}

TEST(Kogane, TheFirstWalkGoesStraightAndALaterOneTurnsAtMostFp30) {
    for (float rate : kRates) {
        BossWorld world(rate);
        Beetle b;
        b.bear();
        b.comeOut();
        ASSERT_EQ(b.state(), Kogane::kMove);
        EXPECT_NEAR(b.walkTarget.x, 0.0f, 1e-3f);
        // Born at the origin facing +z, the beetle gets a target 1000 units straight ahead, with
        // no sideways part.
        EXPECT_NEAR(b.walkTarget.z, 1000.0f, 1e-3f);
        // Growth is called directly, so the beetle reaches full size without walking on. The calls
        // go past the point of full size, and the exact comparison below shows that the scale
        // stops there.
        for (int i = 0; i < 200; ++i) b.growScale();
        EXPECT_EQ(b.size, b.parmSet.proper.fullScale.value);
        EXPECT_FALSE(b.statusFlags & EnemyBase::StoneDeferred) << "full size: it may be petrified";
        // The turn is chosen anew by each call, so one try could pass by luck; twenty make a too
        // wide turn likely to show.
        for (int i = 0; i < 20; ++i) {
            b.setTargetPosition();
            // The beetle still faces along +z, so the direction to the target is itself the turn.
            // The limit of 45 degrees is about 0.785 radians, with a little room for rounding.
            const float turn = std::atan2(b.walkTarget.x - b.position.x, b.walkTarget.z - b.position.z);
            EXPECT_LE(std::fabs(turn), 45.0f * kPi / 180.0f + 1e-4f);
        }
    }
}

TEST(Kogane, TheThirdPressDropsThreeYellowOrOneRedAfterFlag29AndTheBeetleBurrows) {
    for (bool red : {false, true}) {
        BossWorld world(kFrame30);
        // Has to stand before the flag is set, and its destructor takes the flag away before the
        // other case runs.
        FreshPlayData data;
        if (red) playData().setDemoFlag(29);
        Beetle b;
        Body zibbi(Creature::kTypeZibbi);
        b.bear();
        b.comeOut();
        b.press(zibbi);
        // ASSERT and not EXPECT, because the next line reads the first element.
        ASSERT_EQ(b.drops.size(), 1u);
        EXPECT_EQ(b.drops[0].what, 1) << "above ground: a number pellet of 1";
        EXPECT_EQ(b.state(), Kogane::kMove);
        b.press(zibbi);
        EXPECT_EQ(b.honey(0), 2);
        b.press(zibbi);
        // The second press left two yellow drops. The third adds three for a total of five, or
        // with the flag adds one red and leaves the yellow count at two.
        EXPECT_EQ(b.honey(0), red ? 2 : 5);
        EXPECT_EQ(b.honey(1), red ? 1 : 0);
        EXPECT_EQ(b.state(), Kogane::kDisappear) << "it burrows once that press ends";
        EXPECT_FALSE(b.pressCallBack(&zibbi, 0.0f, nullptr)) << "a fourth press cannot happen";
    }
}

TEST(Kogane, OnlyAZibbiPressesIt) {
    for (float rate : kRates) {
        BossWorld world(rate);
        Beetle b;
        b.bear();
        Body zibbi(Creature::kTypeZibbi);
        Body captain(Creature::kTypeNavi);
        EXPECT_FALSE(b.pressCallBack(&zibbi, 0.0f, nullptr)) << "still in the ground";
        // The same Zibbi refused above would be accepted from here on, so what changes the answer
        // is being out of the ground.
        b.comeOut();
        EXPECT_FALSE(b.pressCallBack(&captain, 0.0f, nullptr));
        EXPECT_FALSE(b.hipdropCallBack(nullptr, 0.0f, nullptr));
        // A quake counts as a press and changes the state within the call, without a frame. It
        // comes last because the refusals above have to be tried on a beetle that is still
        // walking.
        EXPECT_TRUE(b.earthquakeCallBack(&zibbi, 1.0f));
        EXPECT_EQ(b.state(), Kogane::kPress);
    }
}

TEST(Kogane, ATreasureDropsFirstAndEndsInBurrowing) {
    for (float rate : kRates) {
        BossWorld world(rate);
        // Treasures go to a record shared by the whole test program and not to b.drops. It is
        // emptied before and after, so that neither this test nor a later one counts foreign
        // drops.
        resetEnemyDropRecordForTest();
        Beetle b;
        Body zibbi(Creature::kTypeZibbi);
        b.bear();
        b.setTreasureCode(0x0301);
        b.comeOut();
        b.press(zibbi);
        ASSERT_EQ(enemyDropRecord().drops.size(), 1u);
        EXPECT_EQ(enemyDropRecord().drops[0].kind, EnemyDropRecord::kTreasure);
        EXPECT_EQ(enemyDropRecord().drops[0].velocity.y, 250.0f);
        EXPECT_TRUE(b.drops.empty()) << "no goods with the treasure";
        // The counter takes a special value instead of going up by one, and the burrowing follows
        // after this single press, where a beetle without treasure takes three.
        EXPECT_EQ(b.dropCounter, Kogane::kTreasureGone);
        EXPECT_EQ(b.state(), Kogane::kDisappear);
        EXPECT_EQ(b.sound.lastSound, 22697u) << "the burrow";
        resetEnemyDropRecordForTest();
    }
}

// The relocation runs a new life inside the disappear state's step.
TEST(Kogane, InACaveABeetleThatBurrowsByTimeComesOutElsewhereWithItsTreasure) {
    for (float rate : kRates) {
        BossWorld world(rate);
        bosstest::StoryCave cave(BaseGameSection::kNoCaveId);
        Beetle b;
        b.bear();
        b.setTreasureCode(0x0301);
        b.comeOut();
        // Starts the burrowing from full size, so that the time needed to shrink is known.
        for (int i = 0; i < 200; ++i) b.growScale();
        // Enters the state directly and without a press, so the treasure has not been dropped and
        // must travel along.
        b.transitTo(Kogane::kDisappear);
        int frames = 0;
        // The limit turns a beetle that is stuck in the ground into a failed check instead of an
        // endless loop.
        while (b.state() == Kogane::kDisappear && frames < 1000) {
            b.frame();
            ++frames;
        }
        EXPECT_EQ(b.state(), Kogane::kAppear) << "a new life";
        EXPECT_EQ(b.position.x, 500.0f);
        // The home moves together with the beetle; with the old home it would be born far away
        // from its own territory.
        EXPECT_EQ(b.homePosition.z, 500.0f);
        EXPECT_EQ(b.treasureCode, 0x0301);
        EXPECT_EQ(b.size, Kogane::kHiddenSize);
        // Shrinking by 0.8 at 10 a second takes 0.08 seconds, which is 2.4 frames at 30 and 7.2 at
        // 90. Whole frames cannot match that, so two frames of difference are allowed.
        EXPECT_NEAR(float(frames) * rate, 0.8f / 10.0f, 2.0f * rate);
    }
}

TEST(Kogane, PetrifiedItIsDamageableShowsAGaugeAndPressesAreZeroDamageHits) {
    for (float rate : kRates) {
        BossWorld world(rate);
        Beetle b;
        Body zibbi(Creature::kTypeZibbi);
        b.bear();
        b.comeOut();
        // The test enters the stone state by hand with this call and the Petrified bit. It does
        // not write the two flags checked next, so their values come from the beetle's own code.
        b.clearTargetVelocity();
        b.statusFlags |= EnemyBase::Petrified;
        EXPECT_FALSE(b.statusFlags & EnemyBase::Invincible);
        EXPECT_TRUE(b.statusFlags & EnemyBase::LifeGauge);
        EXPECT_TRUE(b.pressCallBack(&zibbi, 0.0f, nullptr));
        EXPECT_EQ(b.state(), Kogane::kMove) << "no press state in stone";
        // The press was accepted and yet added nothing. The real hit after it brings exactly 10,
        // which shows that the press left no hidden amount behind.
        EXPECT_EQ(b.frameDamage, 0.0f);
        EXPECT_TRUE(b.damageCallBack(&zibbi, 10.0f, nullptr));
        EXPECT_EQ(b.frameDamage, 10.0f);
        b.doFinishStoneState();
        EXPECT_TRUE(b.statusFlags & EnemyBase::Invincible);
        EXPECT_FALSE(b.statusFlags & EnemyBase::LifeGauge);
    }
}

TEST(Kogane, AHoneyDropThatIsNotBornSkipsItsFanStep) {
    for (float rate : kRates) {
        BossWorld world(rate);
        Beetle b;
        b.bear();
        // Three drops share 120 degrees with a gap at both ends, so there are four gaps of 30
        // degrees: the drops fly at 150, 180 and 210.
        const float step = (kTwoPi / 3.0f) / 4.0f;
        b.dropHoney(0, 3);
        ASSERT_EQ(b.drops.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(fanAngle(b.drops[i]), kTwoPi / 3.0f + step * float(i + 1), 5e-3f);
        b.drops.clear();
        b.fails = {false, true, false};
        // Puts the pattern back at its start, so it is the second of the next three births that
        // fails.
        b.attempts = 0;
        b.dropHoney(0, 3);
        ASSERT_EQ(b.drops.size(), 2u);
        EXPECT_NEAR(fanAngle(b.drops[0]), kTwoPi / 3.0f + step, 5e-3f);
        // The third birth flies at 180 degrees, the place the failed second one would have taken.
        // The angle moves on only after a success, so the 210 place stays empty and the fan is not
        // centred again.
        EXPECT_NEAR(fanAngle(b.drops[1]), kTwoPi / 3.0f + 2.0f * step, 5e-3f);
    }
}

TEST(Fart, TheCloudStaysBehindTheWalkStartForTwoAndAHalfSeconds) {
    for (float rate : kRates) {
        BossWorld world(rate);
        TestFart f;
        f.bear();
        // The cloud's distance grows with the body's scale. The first body is put exactly there
        // and the second in front of the beetle, where a check made from the beetle itself could
        // catch it.
        const float behind = f.parmSet.proper.fullScale.value * f.parmSet.general.attackRange.value;
        Body atCloud(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, -behind));
        Body ahead(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 20.0f));
        f.around = {&atCloud, &ahead};
        f.comeOut();
        EXPECT_NEAR(f.cloud.z, -behind, 1e-3f);
        EXPECT_EQ(f.sound.lastSound, 22880u) << "the gas goes off as the walk starts";
        int frames = 0;
        for (int i = 0; i < int(4.0f / rate); ++i) {
            const int before = atCloud.sent("InteractGas");
            // Calls the damage step alone, so the beetle does not walk and start another walk with
            // a new cloud. Comparing the count before and after finds the frames in which gas
            // reached the body.
            f.updateDamageAnimation();
            frames += atCloud.sent("InteractGas") > before;
        }
        // The cloud should act for about 75 frames at 30 a second and 225 at 90. The loop runs for
        // 4 seconds, long enough to show that it stops.
        EXPECT_NEAR(float(frames) * rate, 2.5f, 2.0f * rate) << rate;
        EXPECT_EQ(ahead.sent("InteractGas"), 0) << "fp22 from the cloud, not from the beetle";
    }
}

// Coming out and going in break the ground, a press sparks, each at the
// kind's scale.
TEST(Kogane, ItsDiveAndHitEffectsTakeTheKindsScale) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    Beetle b;
    b.bear();
    b.frame();
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty()) << "nothing while it waits hidden";
    b.comeOut();
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{195, 196}));
    const float scale = b.parmSet.proper.fullScale.value;
    for (const zbtest::effects::LiveEmitter& e : zbtest::effects::liveEmitters()) EXPECT_FLOAT_EQ(e.scale.x, scale);
    // Removes the emitters of the coming out, so the next list holds the press's effects alone;
    // the comparison is of the whole list and would fail on leftovers.
    effects.clear();
    Body zibbi(Creature::kTypeZibbi);
    ASSERT_TRUE(b.pressCallBack(&zibbi, 0.0f, nullptr));
    b.frame();
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{197, 198}));
    effects.clear();
    b.transitTo(Kogane::kDisappear);
    // Burrowing uses the same pair as coming out, and it starts on entering the state, before any
    // frame.
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{195, 196}));
}

// The wings fly while it is out (hidden for a cutscene), a freed beetle
// takes them along, and each walk's gas goes off turned to the facing.
TEST(Fart, ItsWingsFlyWhileItIsOutAndEachWalkReleasesItsGas) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    // Kept on the heap so that the test can free the beetle halfway and look at what remains of
    // its wings.
    auto f = std::make_unique<TestFart>();
    f->bear();
    f->frame();
    EXPECT_EQ(zbtest::effects::liveWithId(0), 0);
    f->comeOut();
    EXPECT_EQ(zbtest::effects::keptWithId(0), 1);
    EXPECT_EQ(zbtest::effects::liveWithId(1), 1) << "the walk that starts releases the gas";
    EXPECT_EQ(zbtest::effects::liveWithId(2), 1);
    f->doStartMovie();
    EXPECT_TRUE(f->fly.mFlags & efx::TSync::kHidden);
    f->doEndMovie();
    EXPECT_FALSE(f->fly.mFlags & efx::TSync::kHidden);
    f->finishEffect();
    EXPECT_EQ(zbtest::effects::keptWithId(0), 0);
    // Letting go is not the same as removing: the emitter is no longer kept by the beetle but
    // still lives while it fades.
    EXPECT_EQ(zbtest::effects::fadingWithId(0), 1);
    // Takes the fading wings away; otherwise the final count of live emitters could not tell them
    // from the ones started next.
    effects.clear();
    f->startEffect();
    EXPECT_EQ(zbtest::effects::keptWithId(0), 1);
    f.reset();
    // Asks for live emitters and not just kept ones, so wings that merely faded after the beetle
    // was freed would fail here.
    EXPECT_EQ(zbtest::effects::liveWithId(0), 0);
}

// The kinds share whichever model and animations were loaded first, in the
// order 9, 10, 11, and keep their own names and types.
TEST(Kogane, TheKindsShareTheFirstLoadedModelAndAnimations) {
    struct Want {
        int type;
        const char* name;
    };
    const Want wants[] = {{9, "コガネマネージャ"}, {10, "オオガネモチマネージャ"}, {11, "ババコガネマネージャ"}};
    zbtest::EnemyMgrs mgrs;
    std::vector<std::unique_ptr<EnemyMgrBase>> made;
    for (const Want& w : wants) {
        made.emplace_back(Kogane::createMgr(w.type, 1, 1));
        ASSERT_NE(made.back(), nullptr);
        EXPECT_EQ(made.back()->getEnemyTypeID(), w.type);
        EXPECT_STREQ(made.back()->name, w.name);
        // Each manager is registered because the loaders look among the registered kinds for data
        // that is already there.
        mgrs.add(w.type, made.back().get());
    }
    EXPECT_EQ(Kogane::createMgr(12, 1, 1), nullptr);
    // The Fart loaded first: the others borrow its data and never load.
    int modelStandIn = 0;
    SysShape::AnimMgr anims;
    // The address only has to be recognizable when it turns up in the other managers. Nothing may
    // read through it, since no model data lies behind it.
    made[2]->modelData = reinterpret_cast<Q3DModelData*>(&modelStandIn);
    made[2]->animMgr = &anims;
    made[0]->loadModelData();
    made[0]->loadAnimData();
    made[1]->loadModelData();
    EXPECT_EQ(made[0]->modelData, made[2]->modelData);
    EXPECT_EQ(made[0]->animMgr, &anims);
    EXPECT_EQ(made[1]->modelData, made[2]->modelData);
    // The managers own neither the number nor the local animation manager, so the pointers are
    // taken out before their destructors run.
    for (auto& m : made) m->modelData = nullptr, m->animMgr = nullptr;
    // Without a texture the draw-list hook leaves the model alone.
    Beetle b;
    // This beetle has no model at all, so the hook must return before touching one. The manager is
    // detached again afterwards because it belongs to the list above.
    b.manager = made[0].get();
    b.onEnterDrawLists();
    b.manager = nullptr;
}

TEST(Kogane, InTheEncyclopediaItWalksAtOnceAndWouldBurrowOnlyAfter12800Seconds) {
    for (float rate : kRates) {
        BossWorld world(rate);
        bosstest::StoryCave view(BaseGameSection::kNoCaveId);
        // Turns the cave section into the encyclopedia before the birth, because the beetle
        // chooses its first state and its timer while being born.
        view.system.mMode = GAME_MODE_ENCYCLOPEDIA;
        view.system.mIsInCave = false;
        Beetle b;
        b.bear();
        EXPECT_EQ(b.state(), Kogane::kMove);
        // An ordinary life starts its timer at zero or a little above. This one starts far below
        // zero, and the long way up is what puts off the burrowing.
        EXPECT_EQ(b.timeAbove, -Kogane::kLeaveNow);
    }
}

// The drops of each press by kind, place and story flag: what each of the
// first three presses throws out.
TEST(Kogane, TheDropTablesOfTheKoganemushiInACaveAndOfTheFart) {
    for (float rate : kRates) {
        for (bool dark : {false, true}) {
            BossWorld world(rate);
            FreshPlayData data;
            // Set before either beetle is pressed. Only the Fart's later presses are checked
            // against it; its first one gives three yellow drops in both cases.
            if (dark) playData().setDemoFlag(30);
            bosstest::StoryCave cave(BaseGameSection::kNoCaveId);
            Beetle b;
            TestFart f;
            Body zibbi(Creature::kTypeZibbi);
            b.bear();
            f.bear();
            b.comeOut();
            f.comeOut();
            b.press(zibbi);
            EXPECT_EQ(b.honey(0), 1) << "in a cave: one yellow drop, no pellet";
            f.press(zibbi);
            EXPECT_EQ(f.honey(0), 3);
            f.press(zibbi);
            f.press(zibbi);
            // Without the flag three presses give 3 + 3 + 3 yellow drops. With it the first three
            // remain, and the two later presses together add two drops of kind 2 instead.
            EXPECT_EQ(f.honey(0), dark ? 3 : 9);
            EXPECT_EQ(f.honey(2), dark ? 2 : 0);
            EXPECT_EQ(f.state(), Kogane::kDisappear);
            EXPECT_EQ(f.sound.lastSound, 22697u);
        }
    }
}

// The Wealthy's three rewards by place and story flag, and its leaving
// after the third; every press plays its own sound.
TEST(Wealthy, ItsRewardsByHitInAndOutOfCavesAndItLeavesAfterTheThird) {
    struct Case {
        bool cave;
        bool flag29;
        int firstHoney;   // yellow drops of the first hit
        int firstPellets; // number pellets of 5 of the first hit
    };
    // The first hit depends on the place alone: both rows outside a cave expect three pellets and
    // both rows inside expect three yellow drops, whatever the flag says.
    const Case cases[] = {{false, false, 0, 3}, {false, true, 0, 3}, {true, false, 3, 0}, {true, true, 3, 0}};
    for (float rate : kRates) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            FreshPlayData data;
            if (c.flag29) playData().setDemoFlag(29);
            // The section exists only for the cave cases; for the others the pointer stays empty,
            // and the Wealthy has to take that as being outside.
            std::unique_ptr<bosstest::StoryCave> cave;
            if (c.cave) cave = std::make_unique<bosstest::StoryCave>(BaseGameSection::kNoCaveId);
            TestWealthy w;
            Body zibbi(Creature::kTypeZibbi);
            w.bear();
            w.comeOut();
            w.press(zibbi);
            EXPECT_EQ(w.honey(0), c.firstHoney);
            int fives = 0;
            for (const Drop& d : w.drops) fives += d.what == 1 && d.kind == 5;
            EXPECT_EQ(fives, c.firstPellets) << "in a cave never number pellets";
            EXPECT_EQ(w.sound.lastSound, 22656u);
            EXPECT_EQ(w.state(), Kogane::kMove);
            w.press(zibbi);
            EXPECT_EQ(w.state(), Kogane::kMove) << "it runs on after the second";
            w.press(zibbi);
            // Without the flag the second and third hits add three yellow drops each, making 6.
            // With it they add two red ones together and no yellow.
            const int later = c.flag29 ? 0 : 6;
            EXPECT_EQ(w.honey(0), c.firstHoney + later);
            EXPECT_EQ(w.honey(1), c.flag29 ? 2 : 0);
            EXPECT_EQ(w.state(), Kogane::kDisappear) << "it leaves at the end of the third";
        }
    }
}

TEST(Wealthy, ACarriedTreasureComesFirstAndTheRewardsStartWithTheNextHit) {
    BossWorld world(kFrame30);
    resetEnemyDropRecordForTest();
    TestWealthy w;
    Body zibbi(Creature::kTypeZibbi);
    w.bear();
    w.setTreasureCode(0x0301);
    w.comeOut();
    w.press(zibbi);
    ASSERT_EQ(enemyDropRecord().drops.size(), 1u);
    EXPECT_EQ(enemyDropRecord().drops[0].kind, EnemyDropRecord::kTreasure);
    EXPECT_TRUE(w.drops.empty()) << "only the treasure on that hit";
    // The treasure does not count as one of the three rewards. The Koganemushi differs: there it
    // sets a special value and ends the visit.
    EXPECT_EQ(w.dropCounter, 0);
    EXPECT_EQ(w.state(), Kogane::kMove) << "it stays out for its rewards";
    w.press(zibbi);
    EXPECT_EQ(w.drops.size(), 3u) << "the first reward: three number pellets of 5";
    EXPECT_EQ(enemyDropRecord().drops.size(), 1u) << "the treasure is given once";
    EXPECT_EQ(w.treasureCode, 0) << "nor again by a new life elsewhere or its death";
}

// Its grey is its own (and the gold beetle's stays 60); its sparkle follows
// it while it is out, hides for a cutscene and fades as it digs in.
TEST(Wealthy, ItsColourAndItsSparkle) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    TestWealthy w;
    Beetle b;
    EXPECT_EQ(w.bodyGrey(), 100);
    EXPECT_EQ(b.bodyGrey(), 60);
    w.bear();
    w.comeOut();
    EXPECT_EQ(zbtest::effects::keptWithId(602), 1);
    w.doStartMovie();
    EXPECT_TRUE(w.sparkle.mFlags & efx::TSync::kHidden);
    w.doEndMovie();
    EXPECT_FALSE(w.sparkle.mFlags & efx::TSync::kHidden);
    // The sparkle is let go on entering the state. The check is for kept emitters, so one that is
    // still fading does not disturb it.
    w.transitTo(Kogane::kDisappear);
    EXPECT_EQ(zbtest::effects::keptWithId(602), 0);
}

namespace {

// The "karada" material's colour 0 in the family's one model data.
GXColorS10 bodyColour(const Q3DModelData& data) {
    Q3DMaterial* material = data.materialTable.getMaterial(0);
    GXColorS10* colour = material && material->tevBlock ? material->tevBlock->getColor(0) : nullptr;
    // A missing material, block or register gives -1 in each part, which isGrey() cannot accept,
    // so the caller sees a failed check instead of a crash.
    return colour ? *colour : GXColorS10{-1, -1, -1, -1};
}

bool isGrey(const GXColorS10& c, int16_t grey) { return c.r == grey && c.g == grey && c.b == grey && c.a == 255; }

} // namespace

// The kinds share one model data, so the Koganemushi's grey 60 is in its
// body material whenever the Wealthy comes to be drawn: each frame the
// Wealthy writes its own grey 100 back before it is drawn.
TEST(Wealthy, EveryDrawnFrameWritesItsGreyIntoTheSharedBody) {
    // The body runs in a child, where the root heap made below cannot affect the other tests.
    // Failures are reported through HCHECK so that they reach the parent.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        zbtest::EnemyMgrs mgrs;
        std::unique_ptr<EnemyMgrBase> beetles(Kogane::createMgr(Kogane::kKoganemushiType, 1, 1));
        std::unique_ptr<EnemyMgrBase> wealthies(Kogane::createMgr(Kogane::kWealthyType, 1, 1));
        auto& beetleMgr = static_cast<Kogane::Mgr&>(*beetles);
        auto& wealthyMgr = static_cast<Kogane::Mgr&>(*wealthies);
        // Both have to be registered before loadModelData(), which finds the Wealthy's data
        // through them and borrows it.
        mgrs.add(Kogane::kKoganemushiType, beetles.get());
        mgrs.add(Kogane::kWealthyType, wealthies.get());
        // Two stages, as the family's body has: a single-stage material
        // keeps no colour registers.
        zbtest::ModelFileContents body = familydraw::familyModel("karada", "kogane");
        zbtest::giveTevColourRegisters(body, 0);
        // Only the Wealthy gets a model of its own here; the Koganemushi's pointer must come out
        // equal, or the two would not be writing to the same material.
        wealthyMgr.makeModelData(familydraw::familyArchive(body));
        HCHECK(wealthyMgr.modelData != nullptr);
        if (!wealthyMgr.modelData) return;
        beetleMgr.loadModelData();
        HCHECK_EQ(beetleMgr.modelData, wealthyMgr.modelData);
        // Each kind needs its texture, because without one the draw-list hook leaves the model as
        // it is and no grey would be written.
        familydraw::giveKindTexture(beetleMgr, familydraw::kindTexture(0xFFE0), "/enemy/data/Kogane/kogane_s3tc.bti");
        familydraw::giveKindTexture(wealthyMgr, familydraw::kindTexture(0x07FF), "/enemy/data/Wealthy/oogane_s3tc.bti");
        Koganemushi::Obj beetle;
        Wealthy::Obj wealthy;
        beetle.manager = &beetleMgr;
        wealthy.manager = &wealthyMgr;
        beetle.model = beetleMgr.createModel();
        wealthy.model = wealthyMgr.createModel();
        // The second round matters: the material then holds 100 from the first, so a kind that
        // wrote its grey just once would fail.
        for (int drawnFrame = 0; drawnFrame < 2; ++drawnFrame) {
            beetle.onEnterDrawLists();
            HCHECK(isGrey(bodyColour(*wealthyMgr.modelData), 60));
            wealthy.onEnterDrawLists();
            HCHECK(isGrey(bodyColour(*wealthyMgr.modelData), 100));
        }
        // Undone from the users to the data: the beetles let go of models and managers, then both
        // managers drop the one model data they share, so no destructor handles it twice.
        beetle.model = wealthy.model = nullptr;
        beetle.manager = wealthy.manager = nullptr;
        beetleMgr.modelData = wealthyMgr.modelData = nullptr;
    }));
}
