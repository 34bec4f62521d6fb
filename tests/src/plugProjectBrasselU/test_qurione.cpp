// The Qurione: its endpoints from (fly, slide) at two facings, the egg it
// is born holding and lets go at key event 2 of its drop, the thrown Zibbi
// that only its drift reacts to, its fade-out past fly and the turn about,
// the wait unseen while nobody is in view, and the dying one gone at once
// when no view sees it.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Bosses/BossBroods.h"
#include "Game/Fauna/Qurione.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;

namespace {

constexpr int kQuriEnd = 1000;

struct TestQurione : zbtest::FloaterAnims, Qurione::Obj {
    TestQurione() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestQurione() override { soundObj = nullptr; }
    bool canAppear() override { return someoneInView; }
    void onKill(CreatureKillArg* arg) override {
        ++kills;
        Qurione::Obj::onKill(arg);
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f), float face = 0.0f) {
        onBirth(at, face);
        init(nullptr);
    }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return getStateID(); }
    // Into the drift from its first endpoint.
    void intoDrift() {
        someoneInView = true;
        for (int i = 0; i < 40 && state() == Qurione::kStay; ++i) frame();
        frame(kQuriEnd);
    }

    Qurione::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    bool someoneInView = false;
    int kills = 0;
};

void expectNear(const Vector3f& a, const Vector3f& b) {
    EXPECT_NEAR(a.x, b.x, 0.05f);
    EXPECT_NEAR(a.y, b.y, 0.05f);
    EXPECT_NEAR(a.z, b.z, 0.05f);
}

} // namespace

// P0 above the birth point at the flight height; P1 fly ahead and slide to
// the right of the facing.
TEST(Qurione, ItsEndpointsFromFlyAndSlideAtTwoFacings) {
    BossWorld world(kFrame30);
    TestQurione q;
    q.parmSet.proper.flightHeight.value = 60.0f;
    q.bear(Vector3f(10.0f, 5.0f, 20.0f));
    expectNear(q.endpoints[0], Vector3f(10.0f, 65.0f, 20.0f));
    // The record's defaults: fly 200, slide 30.
    expectNear(q.endpoints[1], Vector3f(10.0f - 30.0f, 65.0f, 20.0f + 200.0f));
    expectNear(q.position, q.endpoints[0]); // it waits at the first

    // A birth hands the record over before the new life starts.
    const float record[2] = {100.0f, 40.0f};
    for (float face : {0.0f, kHalfPi}) {
        TestQurione r;
        r.parmSet.proper.flightHeight.value = 60.0f;
        r.onBirth(Vector3f(0.0f, 0.0f, 0.0f), face);
        r.setInitialSetting(const_cast<float*>(record));
        r.init(nullptr);
        EXPECT_EQ(r.fly, 100.0f);
        expectNear(r.endpoints[1], face == 0.0f ? Vector3f(-40.0f, 60.0f, 100.0f) : Vector3f(100.0f, 60.0f, 40.0f));
    }
}

// Unseen at its endpoint while nobody is in view; once someone is, it fades
// in after at least a second and drifts.
TEST(Qurione, ItWaitsUnseenUntilSomeoneIsInView) {
    BossWorld world(kFrame30);
    TestQurione q;
    q.bear();
    for (int i = 0; i < 300; ++i) q.frame();
    EXPECT_EQ(q.state(), Qurione::kStay);
    EXPECT_TRUE(q.statusFlags & EnemyBase::NoDraw);
    EXPECT_FALSE(q.isCollisionActive());
    q.someoneInView = true;
    q.frame();
    EXPECT_EQ(q.state(), Qurione::kAppear);
    EXPECT_FALSE(q.statusFlags & EnemyBase::NoDraw);
    q.frame(kQuriEnd);
    EXPECT_EQ(q.state(), Qurione::kMove);
    EXPECT_EQ(q.glow, 1.0f);
}

TEST(Qurione, OnlyItsDriftReactsToAThrownZibbi) {
    BossWorld world(kFrame30);
    TestQurione q;
    q.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    EXPECT_FALSE(q.flyCollisionCallBack(&zibbi, 0.0f, nullptr)) << "unseen";
    q.someoneInView = true;
    for (int i = 0; i < 40 && q.state() == Qurione::kStay; ++i) q.frame();
    ASSERT_EQ(q.state(), Qurione::kAppear);
    EXPECT_FALSE(q.flyCollisionCallBack(&zibbi, 0.0f, nullptr)) << "fading in";
    q.frame(kQuriEnd);
    ASSERT_EQ(q.state(), Qurione::kMove);
    EXPECT_FALSE(q.flyCollisionCallBack(&captain, 0.0f, nullptr)) << "only a Zibbi";
    EXPECT_FALSE(q.flyCollisionCallBack(nullptr, 0.0f, nullptr));
    EXPECT_TRUE(q.flyCollisionCallBack(&zibbi, 0.0f, nullptr));
    EXPECT_EQ(q.state(), Qurione::kDrop);

    TestQurione fading;
    fading.bear();
    fading.intoDrift();
    fading.transitTo(Qurione::kDisappear);
    EXPECT_FALSE(fading.flyCollisionCallBack(&zibbi, 0.0f, nullptr)) << "fading out";
}

// Born with an egg held (the egg manager's), let go at key event 2 of the
// drop, not before.
TEST(Qurione, TheEggIsLetGoAtKeyEventTwoOfTheDrop) {
    BossWorld world(kFrame30);
    zbtest::EnemyMgrs mgrs;
    BroodStandInMgr<37> eggs(2);
    mgrs.add(Qurione::kEggType, &eggs);
    TestQurione q;
    q.bear();
    ASSERT_EQ(eggs.births.size(), 1u);
    ASSERT_NE(q.egg, nullptr);
    EXPECT_EQ(q.egg, eggs.getEnemy(0));
    EXPECT_EQ(eggs.pool[0].inits, 1);
    q.intoDrift();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    ASSERT_TRUE(q.flyCollisionCallBack(&zibbi, 0.0f, nullptr));
    q.frame();
    EXPECT_NE(q.egg, nullptr);
    q.frame(2);
    EXPECT_EQ(q.egg, nullptr);
    q.frame(kQuriEnd);
    EXPECT_EQ(q.state(), Qurione::kDead);
    EXPECT_FALSE(q.isAlive());
}

// It fades out once its way from the endpoint it appeared at passes fly,
// turns about and comes back at the other endpoint.
TEST(Qurione, PastFlyItFadesOutAndComesBackAtTheOtherEnd) {
    BossWorld world(kFrame30);
    TestQurione q;
    q.bear();
    q.intoDrift();
    q.position = q.endpoints[0] + Vector3f(0.0f, 0.0f, 199.0f);
    q.frame();
    EXPECT_EQ(q.state(), Qurione::kMove);
    q.position = q.endpoints[0] + Vector3f(0.0f, 0.0f, 201.0f);
    q.frame();
    ASSERT_EQ(q.state(), Qurione::kDisappear);
    q.frame(kQuriEnd);
    EXPECT_EQ(q.state(), Qurione::kStay);
    EXPECT_EQ(q.endpointIndex, 1);
    EXPECT_NEAR(q.faceDir, ::kPi, 1e-4f);
    expectNear(q.position, q.endpoints[1]);
}

// Dying unseen it goes at its first exec of "dead"; seen, after fp05.
TEST(Qurione, ADyingOneNoViewSeesGoesAtOnce) {
    BossWorld world(kFrame30);
    TestQurione unseen;
    unseen.bear();
    unseen.transitTo(Qurione::kDead);
    unseen.frame();
    EXPECT_EQ(unseen.kills, 1);

    TestQurione seen;
    seen.bear();
    seen.transitTo(Qurione::kDead);
    seen.lodFlags |= Creature::kLODVisible;
    int frames = 0;
    while (seen.kills == 0 && frames < 100) {
        seen.frame();
        ++frames;
    }
    EXPECT_GE(frames, 30) << "its second in view";
    EXPECT_LE(frames, 31);
}
