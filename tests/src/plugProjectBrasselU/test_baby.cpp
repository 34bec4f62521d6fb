// The Queen's young: presses count only while it runs or bites, a bite
// with nothing caught plays its empty bite, a thaw while hatching moves it
// on, with nobody in view it stands, and its honey comes at the species'
// rate over many seeded deaths.
#include <gtest/gtest.h>

#include "Game/Baby.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;

namespace {

constexpr int kBabyEnd = 1000;

struct TestBaby : zbtest::FloaterAnims, Baby::Obj {
    TestBaby() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestBaby() override { soundObj = nullptr; }
    Creature* findTarget() override { return target; }
    void bear() { zbtest::bearAt(*this, Vector3f(0.0f, 0.0f, 0.0f)); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return getStateID(); }

    Baby::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    Creature* target = nullptr;
};

} // namespace

TEST(Baby, PressesCountOnlyWhileItRunsOrBites) {
    BossWorld world(kFrame30);
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    struct Case {
        Baby::StateID state;
        bool pressed;
    };
    const Case cases[] = {
        {Baby::kBorn, false}, {Baby::kMove, true}, {Baby::kAttack, true}, {Baby::kDead, false}, {Baby::kPress, false}};
    for (const Case& c : cases) {
        TestBaby b;
        b.bear();
        b.transitTo(c.state);
        EXPECT_EQ(b.pressCallBack(&zibbi, 1.0f, nullptr), c.pressed) << int(c.state);
        EXPECT_FALSE(b.hipdropCallBack(&zibbi, 1.0f, nullptr)) << "crushed already, or not to be crushed";
        if (c.pressed) {
            EXPECT_EQ(b.state(), Baby::kPress);
            EXPECT_EQ(b.life, 0.0f);
        }
    }
    TestBaby stone;
    stone.bear();
    stone.transitTo(Baby::kMove);
    stone.statusFlags |= EnemyBase::Petrified;
    EXPECT_FALSE(stone.hipdropCallBack(&zibbi, 1.0f, nullptr));
    EXPECT_FALSE(stone.pressCallBack(nullptr, 1.0f, nullptr));
}

TEST(Baby, ABiteWithNothingCaughtPlaysTheEmptyBite) {
    BossWorld world(kFrame30);
    TestBaby b;
    b.bear();
    b.transitTo(Baby::kAttack);
    EXPECT_EQ(b.getCurrAnimIndex(), Baby::Motion::kAttack);
    b.frame(2);
    EXPECT_EQ(b.getCurrAnimIndex(), Baby::Motion::kAttackEmpty);
    b.frame(kBabyEnd);
    EXPECT_EQ(b.state(), Baby::kMove);
}

TEST(Baby, AThawWhileHatchingMovesItOnAndWithNobodyInViewItStands) {
    BossWorld world(kFrame30);
    TestBaby b;
    b.bear();
    ASSERT_EQ(b.state(), Baby::kBorn);
    b.doFinishStoneState();
    EXPECT_EQ(b.state(), Baby::kMove);
    b.targetVelocity = Vector3f(30.0f, 0.0f, 40.0f);
    b.frame();
    EXPECT_EQ(b.targetVelocity.x, 0.0f);
    EXPECT_EQ(b.targetVelocity.z, 0.0f);

    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zibbi.at = Vector3f(0.0f, 0.0f, 30.0f);
    b.target = &zibbi;
    b.frame();
    EXPECT_EQ(b.state(), Baby::kAttack) << "near and faced: it bites";
}

TEST(Baby, ItsHoneyComesAtTheSpeciesRate) {
    BossWorld world(kFrame30);
    TestBaby b;
    b.bear();
    for (float rate : {0.2f, 0.7f}) {
        b.parmSet.proper.fp11.value = rate;
        pc_srand(7);
        int drops = 0;
        const int deaths = 4000;
        for (int i = 0; i < deaths; ++i) drops += b.honeyDrawn();
        EXPECT_NEAR(float(drops) / float(deaths), rate, 0.03f) << rate;
    }
    b.parmSet.proper.fp11.value = 0.0f;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(b.honeyDrawn()) << "a chance of 0 never drops";
}
