// The Queen's young: presses count only while it runs or bites, a bite
// with nothing caught plays its empty bite, a thaw while hatching moves it
// on, with nobody in view it stands, and its honey comes at the species'
// rate over many seeded deaths, and its born effect is hidden from a drop
// birth until it stands.
#include <gtest/gtest.h>

#include "Game/Fauna/Baby.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/live_emitters.h"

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
        b.parmSet.proper.honeyChance.value = rate;
        pc_srand(7);
        int drops = 0;
        const int deaths = 4000;
        for (int i = 0; i < deaths; ++i) drops += b.honeyDrawn();
        EXPECT_NEAR(float(drops) / float(deaths), rate, 0.03f) << rate;
    }
    b.parmSet.proper.honeyChance.value = 0.0f;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(b.honeyDrawn()) << "a chance of 0 never drops";
}

// Born to drop, its born effect is not drawn while it waits and falls; once
// it stands it is again. A cutscene hides it and its end shows it.
TEST(Baby, ItsBornEffectIsHiddenFromADropBirthUntilItStands) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    TestBaby b;
    b.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    b.birthType = kBirthDrop;
    b.init(nullptr);
    ASSERT_EQ(b.getLifeStateID(), EnemyBaseFSM::BirthTypeDrop);
    EXPECT_TRUE(zbtest::effects::isHidden(b.bornEffect)) << "hidden as the drop starts";
    b.stateMachine->transit(&b, EnemyBaseFSM::Appear, nullptr);
    EXPECT_FALSE(zbtest::effects::isHidden(b.bornEffect)) << "shown as it stands";
    b.suspendEffects();
    EXPECT_TRUE(zbtest::effects::isHidden(b.bornEffect));
    b.resumeEffects();
    EXPECT_FALSE(zbtest::effects::isHidden(b.bornEffect));
}
