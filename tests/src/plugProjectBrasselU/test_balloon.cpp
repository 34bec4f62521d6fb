// The balloon blowers, the Hanachirashi and the Mar: their clingers' fall
// decision, the wind cone at two frame rates, the hover's sway, the wind's
// ground point, the states' edge cases and the managers' missing material
// animations. The Zibbis and captains are stubs the balloon is handed in
// place of the managers; the floor lies at height 0.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Game/Fauna/Balloon.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/assets_tree.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

// A Zibbi or captain stub that keeps the pushes of the winds it took.
struct BalloonBody : zbtest::Body {
    explicit BalloonBody(int kind, const Vector3f& at_ = Vector3f(0.0f, 0.0f, 0.0f)) : zbtest::Body(kind, at_) {
        floorTriangle = &ground;
    }
    bool stimulate(Interaction& interaction) override {
        if (auto* wind = dynamic_cast<InteractWind*>(&interaction)) pushes.push_back(wind->mVelocity);
        return zbtest::Body::stimulate(interaction);
    }
    Sys::Triangle ground;
    std::vector<Vector3f> pushes;
};

template <class Species>
struct TestBalloon : zbtest::FloaterAnims, Species {
    TestBalloon() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestBalloon() override { this->soundObj = nullptr; }

    void gatherZibbis(std::vector<Creature*>& out) override { out.assign(zibbis.begin(), zibbis.end()); }
    void gatherCaptains(std::vector<Creature*>& out) override { out.assign(captains.begin(), captains.end()); }
    int heavyClingers() override { return heavy; }
    float floorBelow(const Vector3f&) override { return 0.0f; }
    // Every joint at the body's place, while the model has them.
    bool jointPosition(const char*, Vector3f& out) override {
        if (!joints) return false;
        out = this->position;
        return true;
    }

    void bear(const Vector3f& at = Vector3f(0.0f, 100.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return this->getStateID(); }
    EnemyParmsBase::Parms& general() { return parmSet.general; }

    Balloon::Parms parmSet{this->kind};
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    std::vector<Creature*> zibbis;
    std::vector<Creature*> captains;
    int heavy = 0;
    bool joints = true;
};

using TestHana = TestBalloon<Hanachirashi::Obj>;
using TestMar = TestBalloon<Mar::Obj>;

constexpr int kBalloonEnd = 1000;
constexpr int kBalloonAction = 2;

// Runs a test body once for each species.
template <class Body>
void forBothBalloons(Body body) {
    {
        SCOPED_TRACE("Hanachirashi");
        TestHana h;
        body(h);
    }
    {
        SCOPED_TRACE("Mar");
        TestMar m;
        body(m);
    }
}

} // namespace

// A balloon's machine is made in its manager's solid heap, which takes
// nothing back: each kind's state list is made at its size, freeing nothing.
TEST(Balloon, EachKindsMachineIsMadeInASolidHeapWithoutAFree) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        QKRSolidHeap* heap = QKRSolidHeap::create(1u << 18, nullptr, false);
        heap->becomeCurrentHeap();
        for (const Balloon::Kind* kind : {&Balloon::kHanachirashi, &Balloon::kMar}) {
            auto* machine = new Balloon::FSM(*kind);
            HCHECK_EQ(machine->owned.size(), std::size_t(kind->stateCount));
        }
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("cannot free"), std::string::npos) << r.out;
}

TEST(Balloon, TheFallStateComesFromTheClingersTheirColourAndTheirTime) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear();
        EXPECT_EQ(b.stuckTime, 0.0f);
        EXPECT_EQ(b.getFallState(), noStateId<Balloon::StateID>()) << "nothing stuck";
        b.life = 0.0f;
        EXPECT_EQ(b.getFallState(), Balloon::kDead);
        b.life = 100.0f;
        struct Case {
            int stuck;
            int purple;
            float time;
            int want;
        };
        const Case cases[] = {
            {9, 0, 2.9f, -1},                  // nine, not for long: it stays up
            {9, 0, 3.01f, Balloon::kFlyFlick}, // nine for over fp04: shaken off in the air
            {10, 0, 0.0f, Balloon::kFall},     // the tenth sinks it at once
            {10, 0, 3.5f, Balloon::kFall},
            {1, 1, 0.0f, Balloon::kFall}, // one purple
        };
        for (const Case& c : cases) {
            b.stuckZibbiCount = c.stuck;
            b.heavy = c.purple;
            b.stuckTime = c.time;
            EXPECT_EQ(int(b.getFallState()), c.want) << c.stuck << " stuck for " << c.time;
        }
        // The cling time grows while any clings and falls to 0 with none.
        b.heavy = 0;
        b.stuckZibbiCount = 3;
        b.stuckTime = 0.0f;
        b.frame();
        EXPECT_NEAR(b.stuckTime, kFrame30, 1e-6f);
        b.stuckZibbiCount = 0;
        b.frame();
        EXPECT_EQ(b.stuckTime, 0.0f);
    });
}

TEST(Balloon, TheWindConeGrowsInAThirdOfASecondAndPushesByItsSpecies) {
    for (float rate : {kFrame30, kFrame90}) {
        SCOPED_TRACE(rate);
        forBothBalloons([rate](auto& b) {
            BossWorld world(rate);
            b.general().attackHitRange.value = 200.0f; // hit range
            b.bear();
            const Balloon::Kind& kind = b.kind;
            const Vector3f d = b.windDirection;
            ASSERT_NEAR(d.length(), 1.0f, 1e-5f);
            // Full length after a third of a second.
            int frames = 0;
            while (b.windRamp < 1.0f && frames < 1000) {
                b.blowWind();
                ++frames;
            }
            EXPECT_NEAR(frames * rate, 1.0f / 3.0f, rate + 1e-4f);

            const Vector3f across(-1.0f, 0.0f, 0.0f); // across the wind of a balloon facing +z
            const float tanHalf = std::tan(15.0f * kPi / 180.0f);
            const float rimQ = 0.99f;
            BalloonBody onAxis(Creature::kTypeZibbi, b.windOrigin + d * 100.0f);
            BalloonBody nearRim(Creature::kTypeZibbi, b.windOrigin + d * 100.0f + across * (100.0f * tanHalf * rimQ));
            BalloonBody beyond(Creature::kTypeZibbi, b.windOrigin + d * 210.0f);
            BalloonBody dead(Creature::kTypeZibbi, b.windOrigin + d * 50.0f);
            dead.flags &= ~uint32_t(Creature::kFlagAlive);
            BalloonBody behind(Creature::kTypeZibbi, b.windOrigin - d * 10.0f);
            const float captainOffset = 2.0f;
            BalloonBody captain(Creature::kTypeNavi, b.windOrigin + d * 100.0f + across * captainOffset);
            b.zibbis = {&onAxis, &nearRim, &beyond, &dead, &behind};
            b.captains = {&captain};
            b.blowWind();
            ASSERT_EQ(onAxis.pushes.size(), 1u);
            EXPECT_NEAR(onAxis.pushes[0].x, 0.0f, 1e-3f);
            EXPECT_NEAR(onAxis.pushes[0].y, kind.zibbiLift.axis, 1e-3f) << "straight up on the axis";
            EXPECT_NEAR(onAxis.pushes[0].z, 0.0f, 1e-3f);
            ASSERT_EQ(nearRim.pushes.size(), 1u);
            const float rimOffset = 100.0f * tanHalf * rimQ;
            EXPECT_NEAR(nearRim.pushes[0].y, kind.zibbiLift.at(rimQ), 0.05f);
            EXPECT_NEAR(nearRim.pushes[0].x, -rimOffset * kind.zibbiPush.at(rimQ), 0.05f) << "away from the axis";
            for (const BalloonBody* out : {&beyond, &dead, &behind}) EXPECT_TRUE(out->pushes.empty());
            ASSERT_EQ(captain.pushes.size(), 1u);
            EXPECT_EQ(captain.pushes[0].y, 0.0f);
            const float captainQ = captainOffset / (100.0f * tanHalf);
            EXPECT_NEAR(captain.pushes[0].x, -captainOffset * kind.captainPush.at(captainQ), 1e-3f);
            const char* zibbiWind = kind.stripsFlowers ? "InteractHanaChirashi" : "InteractWind";
            EXPECT_EQ(onAxis.sent(zibbiWind), 1);
        });
    }
    // The Mar's captains near the axis go about ten times their offset.
    EXPECT_NEAR(Balloon::kMar.captainPush.at(0.0f), 10.0f, 1e-6f);
    EXPECT_NEAR(Balloon::kHanachirashi.captainPush.at(1.0f), 0.2f, 1e-6f);
}

// The Hanachirashi's answer is the last reached Zibbi's: a laugh only when
// that one was blown away.
TEST(Balloon, TheHanachirashisBlowAnswersForTheLastZibbiReached) {
    BossWorld world(kFrame30);
    TestHana b;
    b.general().attackHitRange.value = 200.0f;
    b.bear();
    b.windRamp = 1.0f;
    BalloonBody first(Creature::kTypeZibbi, b.windOrigin + b.windDirection * 80.0f);
    BalloonBody last(Creature::kTypeZibbi, b.windOrigin + b.windDirection * 120.0f);
    b.zibbis = {&first, &last};
    last.accepts = false; // a purple one stands
    EXPECT_FALSE(b.blowWind());
    last.accepts = true;
    first.accepts = false;
    EXPECT_TRUE(b.blowWind());
    b.zibbis.clear();
    EXPECT_FALSE(b.blowWind()) << "none reached";
}

TEST(Balloon, TheHoverSwaysAboveItsBandAndRisesStraightBelowIt) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear(Vector3f(0.0f, 90.0f, 0.0f));
        const Balloon::ProperParms& p = b.parmSet.proper;
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 120; ++i) {
            const float phase = b.swayPhase;
            b.updateFlightHeight();
            const float wantPhase = std::fmod(phase + kFrame30 * p.swaySpeed.value, 2.0f * kPi);
            EXPECT_NEAR(b.swayPhase, wantPhase, 1e-4f);
            const float target = b.velocity.y / p.riseGain.value + b.position.y;
            lowest = std::min(lowest, target);
            highest = std::max(highest, target);
        }
        EXPECT_NEAR(lowest, p.hoverHeight.value - p.swayAmplitude.value, 0.1f);
        EXPECT_NEAR(highest, p.hoverHeight.value + p.swayAmplitude.value, 0.1f);
        // Below the band: straight up to the base height, the phase still.
        b.position.y = 40.0f;
        const float phase = b.swayPhase;
        EXPECT_NEAR(b.updateFlightHeight(), 40.0f, 1e-5f);
        EXPECT_EQ(b.swayPhase, phase);
        EXPECT_NEAR(b.velocity.y, (p.hoverHeight.value - 40.0f) * p.riseGain.value, 1e-4f);
    });
}

// Short ranges take no sample: the point is the floor below the cone's end
// (0 included, which would divide by zero); a long one walks the samples
// until one lies under the floor.
TEST(Balloon, TheWindsGroundPointAtShortAndLongRanges) {
    const Vector3f origin(0.0f, 100.0f, 0.0f);
    Vector3f down(0.0f, -0.85f, 1.0f);
    down.normalise();
    const auto flat = [](const Vector3f&) { return 0.0f; };
    for (float range : {0.0f, 70.0f, 100.0f}) {
        const Vector3f p = Balloon::windGroundPoint(origin, down, range, flat);
        EXPECT_NEAR(p.z, down.z * range, 1e-3f) << range;
        EXPECT_EQ(p.y, 0.0f) << range;
    }
    // Samples at 100, 125, 150 stand above the floor; the one at 175 is
    // under it: the point is the one before, on the floor.
    const Vector3f p = Balloon::windGroundPoint(origin, down, 200.0f, flat);
    EXPECT_NEAR(p.z, down.z * 150.0f, 1e-3f);
    EXPECT_EQ(p.y, 0.0f);
}

TEST(Balloon, AZibbiFoundAsTheWaitEndsSendsItToChaseAndBackToWaitInThatFrame) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear();
        BalloonBody zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 100.0f));
        b.zibbis = {&zibbi};
        b.frame(kBalloonEnd);
        EXPECT_EQ(b.state(), Balloon::kWait);
        EXPECT_EQ(b.targetCreature, nullptr);
        b.frame();
        EXPECT_EQ(b.state(), Balloon::kChase);
        EXPECT_EQ(b.targetCreature, &zibbi);
    });
}

// The searches at the edge of the half circle: with a Zibbi stuck every
// direction is in view, even right behind (an angle of pi either way).
TEST(Balloon, TheViewSearchAtPiEitherSide) {
    BossWorld world(kFrame30);
    TestMar b;
    b.bear();
    BalloonBody behind(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, -100.0f));
    b.zibbis = {&behind};
    for (float face : {0.0f, 1e-4f, 2.0f * kPi - 1e-4f}) {
        b.faceDir = face;
        b.stuckZibbiCount = 0;
        EXPECT_EQ(b.searchTargetInView(), nullptr) << face;
        b.stuckZibbiCount = 1;
        EXPECT_EQ(b.searchTargetInView(), &behind) << face;
        b.targetCreature = &behind;
        EXPECT_FALSE(b.isTargetLost()) << face;
    }
}

TEST(Balloon, MoveStopsShortOrLateAndLetsItsAnimationEnd) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear();
        b.transitTo(Balloon::kMove);
        b.moveTarget = b.position + Vector3f(0.0f, 0.0f, 99.0f);
        b.frame();
        EXPECT_TRUE(b.isStopMotion()) << "within 100 of its target";
        EXPECT_EQ(b.targetVelocity.z, 0.0f);
        EXPECT_EQ(b.state(), Balloon::kMove);
        b.frame(kBalloonEnd);
        EXPECT_EQ(b.state(), Balloon::kWait);

        b.transitTo(Balloon::kMove);
        b.moveTarget = b.position + Vector3f(0.0f, 0.0f, 5000.0f);
        b.frame();
        EXPECT_FALSE(b.isStopMotion());
        EXPECT_GT(b.targetVelocity.z, 0.0f);
        b.stateTimer = 7.51f;
        b.frame();
        EXPECT_TRUE(b.isStopMotion()) << "after 7.5 s";
    });
}

TEST(Balloon, ChaseFliesToTheBlowingPointBeyondFifteenUnitsAndOnlyTurnsInside) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear(Vector3f(0.0f, 90.0f, 0.0f));
        const float range = b.general().attackRange.value;
        BalloonBody target(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, range + 100.0f));
        b.targetCreature = &target;
        b.transitTo(Balloon::kChase);
        b.frame();
        EXPECT_NEAR(b.targetVelocity.z, b.general().moveSpeed.value, 1e-3f);
        // Right at its blowing point, a little aside: it hovers and turns.
        target.at = Vector3f(10.0f, 0.0f, range);
        b.faceDir = 0.0f;
        b.frame();
        EXPECT_EQ(b.targetVelocity.x, 0.0f);
        EXPECT_EQ(b.targetVelocity.z, 0.0f);
        EXPECT_GT(b.faceDir, 0.0f) << "turned toward the target";
        // Beyond its territory it turns back inside.
        b.position = b.homePosition + Vector3f(0.0f, 0.0f, b.general().territoryRadius.value + 1.0f);
        target.at = b.position + Vector3f(0.0f, -90.0f, range + 100.0f);
        b.frame();
        EXPECT_EQ(b.state(), Balloon::kChaseInside);
    });
}

TEST(Balloon, TheGroundWithNothingStuckTakesOffAndAStoneEndingInTheAirGoesToTakeOff) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear();
        b.transitTo(Balloon::kGround);
        b.frame();
        EXPECT_TRUE(b.isStopMotion()) << "nothing stuck: up at once";
        b.frame(kBalloonEnd);
        EXPECT_EQ(b.state(), Balloon::kTakeOff);
        b.transitTo(Balloon::kGround);
        b.stuckZibbiCount = 2;
        b.frame();
        EXPECT_FALSE(b.isStopMotion()) << "Zibbis on it: it lies for the ground wait";
        b.frame(kBalloonEnd);
        EXPECT_EQ(b.state(), Balloon::kGroundFlick);
        b.stuckZibbiCount = 0;

        b.doFinishStoneState();
        EXPECT_EQ(b.state(), Balloon::kGroundFlick) << "on the ground it stays";
        b.transitTo(Balloon::kWait);
        b.doFinishStoneState();
        EXPECT_EQ(b.state(), Balloon::kTakeOff);
    });
}

TEST(Balloon, TheFallKeepsTheHeightControlForThreeQuartersOfASecondAndLandsWhenItsAnimationEnds) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.bear();
        b.transitTo(Balloon::kFall);
        float t = 0.0f;
        while (t <= 0.75f) {
            EXPECT_TRUE(b.flying()) << t;
            b.frame();
            t += kFrame30;
        }
        b.frame();
        EXPECT_FALSE(b.flying());
        EXPECT_EQ(b.state(), Balloon::kFall);
        b.frame(kBalloonEnd);
        EXPECT_EQ(b.state(), Balloon::kLand);
    });
}

// The Hanachirashi laughs after a blow that sent a Zibbi flying; the Mar
// always waits again.
TEST(Balloon, AnAttackEndsInTheLaughOrInWait) {
    forBothBalloons([](auto& b) {
        BossWorld world(kFrame30);
        b.general().attackHitRange.value = 200.0f;
        b.bear();
        b.transitTo(Balloon::kAttack);
        b.frame(kBalloonAction);
        EXPECT_TRUE(b.isBlowing);
        BalloonBody zibbi(Creature::kTypeZibbi, b.windOrigin + b.windDirection * 20.0f);
        b.zibbis = {&zibbi};
        b.frame();
        EXPECT_EQ(zibbi.count(), 1);
        b.zibbis.clear();
        b.frame(kBalloonEnd);
        EXPECT_EQ(b.state(), b.kind.laughs ? Balloon::kLaugh : Balloon::kWait);
    });
}

// A model without the mouth joint gets no wind, with one line.
TEST(Balloon, WithoutItsMouthJointTheWindIsOff) {
    BossWorld world(kFrame30);
    TestHana b;
    b.joints = false;
    testing::internal::CaptureStdout();
    b.bear();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("[Hanachirashi] no \"hana3\" joint: the wind is off for this one\n"), std::string::npos)
        << said;
    EXPECT_TRUE(b.windOff);
    BalloonBody zibbi(Creature::kTypeZibbi, b.position + b.windDirection * 20.0f);
    b.zibbis = {&zibbi};
    b.windRamp = 1.0f;
    EXPECT_FALSE(b.blowWind());
    EXPECT_EQ(zibbi.count(), 0);
}

namespace {

template <class Species>
void loadBalloonAnimations(const Balloon::Kind& kind) {
    heaptest::makeRoot(4u << 20);
    LoadResource::Mgr::create();
    Balloon::Mgr<Species>(kind, 1, 1).loadTexData();
}

} // namespace

// A missing texture animation stops at line 88 of the species' manager, a
// missing colour animation at line 96, naming the file.
TEST(BalloonDeathTest, AMissingMaterialAnimationStopsAtItsLine) {
    zbtest::AssetsTree tree;
    EXPECT_DEATH(loadBalloonAnimations<Hanachirashi::Obj>(Balloon::kHanachirashi),
                 "Z2Assert: /enemy/data/Hanachirashi/hanachirashi_model\\.btk cannot be loaded.*"
                 "plugProjectBrasselU/HanachirashiMgr.*88");
    EXPECT_DEATH(loadBalloonAnimations<Mar::Obj>(Balloon::kMar),
                 "Z2Assert: /enemy/data/Mar/fuusen_model\\.btk cannot be loaded.*plugProjectBrasselU/MarMgr.*88");
    tree.write("enemy/data/Hanachirashi/hanachirashi_model.btk", zbtest::loopingTexMtxAnimation());
    tree.write("enemy/data/Mar/fuusen_model.btk", zbtest::loopingTexMtxAnimation());
    EXPECT_DEATH(loadBalloonAnimations<Hanachirashi::Obj>(Balloon::kHanachirashi),
                 "Z2Assert: /enemy/data/Hanachirashi/hanachirashi_model\\.brk cannot be loaded.*"
                 "plugProjectBrasselU/HanachirashiMgr.*96");
    EXPECT_DEATH(loadBalloonAnimations<Mar::Obj>(Balloon::kMar),
                 "Z2Assert: /enemy/data/Mar/fuusen_model\\.brk cannot be loaded.*plugProjectBrasselU/MarMgr.*96");
}
