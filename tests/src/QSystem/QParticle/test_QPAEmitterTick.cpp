// Emitters: emission by rate, rate step and fixed interval, the start wait,
// termination, deletion from a hook, and the once-per-frame entry.
#include <csignal>
#include <cmath>

#include "QSystem/QParticle/QPAEmitter.h"
#include "tests/src/QSystem/QParticle/particle_scene.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/QParticle/hooks/sysVTU.h"
#include "tests/support/fakes/include/QSystem/QParticle/hooks/vr_controls.h"

using namespace zbtest::qpc;
using qpatest::inHeap;
using qpatest::Scene;

namespace {

// Particles made in each of `ticks` ticks.
std::vector<uint32_t> madePerTick(Block bem, int ticks) {
    // The count is read after each tick because the work record holds just the latest one. A pool
    // of 256 is well above what the callers' rates and tick counts need, so a lack of free
    // particles cannot lower the numbers.
    Scene s(write({resource(1, std::move(bem))}), 256);
    QPABaseEmitter* e = s.create(1);
    std::vector<uint32_t> made;
    for (int t = 0; t < ticks; ++t) {
        s.emitters->calcAll();
        made.push_back(s.emitters->getWorkRecord()->mCreateCount);
    }
    (void)e;
    return made;
}

// Asks for deletion in the second tick, not the first, so that a particle already exists whose
// state can be compared before and after.
struct DeleteInExecuteAfter : QPAEmitterCallBack {
    int afterCalls = 0;
    void executeAfter(QPABaseEmitter* e) override {
        if (++afterCalls == 2) e->mStatus |= QPABaseEmitter::kDeleteRequest;
    }
};

// Counts the tick hook and the between-ticks hook apart, so a test can tell which of the two paths
// a frame took.
struct CountingHooks : QPAEmitterCallBack {
    int between = 0;
    int execute_ = 0;
    void execute(QPABaseEmitter*) override { execute_++; }
    void executeBetweenTicks(QPABaseEmitter*) override { between++; }
};

} // namespace

TEST(QPAEmitterTick, RateBelowOneMakesOneInTheFirstTick) {
    auto r = inHeap([] {
        Block bem = emitter();
        bem.f32(kRate, 0.3f).s16(kLifetime, 100);
        // The first tick makes one although 0.3 is less than a whole particle, and still carries
        // its 0.3 on. The sum then grows to 0.6, 0.9 and 1.2: one particle in tick 3 with 0.2
        // left, then 0.5, 0.8 and 1.1, and the next one in tick 6.
        const std::vector<uint32_t> made = madePerTick(std::move(bem), 10);
        HCHECK_EQ(made[0], 1u);
        HCHECK_EQ(made[1], 0u);
        HCHECK_EQ(made[2], 0u);
        HCHECK_EQ(made[3], 1u); // 0.3 x 4 = 1.2 (0.3 carried from tick 0)
        HCHECK_EQ(made[4], 0u);
        HCHECK_EQ(made[6], 1u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, RateStepTwoEmitsEveryThirdTick) {
    auto r = inHeap([] {
        Block bem = emitter();
        // The step is the number of ticks left out between two emissions, so 2 gives a period of 2
        // + 1 = 3: ticks 0, 3 and 6.
        bem.u8(kRateStep, 2).s16(kLifetime, 100);
        const std::vector<uint32_t> made = madePerTick(std::move(bem), 8);
        const std::vector<uint32_t> expected = {1, 0, 0, 1, 0, 0, 1, 0};
        HCHECK(made == expected);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, NegativeMaximumFrameIsDeletedInItsFirstTick) {
    auto r = inHeap([] {
        Block bem = emitter();
        bem.s16(kMaxFrame, -1);
        Scene s(write({resource(1, std::move(bem))}));
        QPABaseEmitter* e = s.create(1);
        HCHECK_EQ(s.emitters->getEmitterCount(0), 1u);
        s.emitters->calcAll();
        HCHECK_EQ(s.emitters->getEmitterCount(0), 0u);
        HCHECK_EQ(s.emitters->getFreeParticleCount(), 64u);
        // The emitter is back in the manager's pool but its storage remains, so its status can
        // still be read. The comparison asks for the whole kForceDeleted mask, not just some of
        // its bits.
        HCHECK((e->mStatus & QPABaseEmitter::kForceDeleted) == QPABaseEmitter::kForceDeleted);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, PositiveMaximumFrameWithKeepAliveStaysLive) {
    auto r = inHeap([] {
        Block bem = emitter();
        bem.s16(kMaxFrame, 10).s16(kLifetime, 3);
        Scene s(write({resource(1, std::move(bem))}));
        QPABaseEmitter* e = s.create(1);
        e->mStatus |= QPABaseEmitter::kKeepAlive;
        // Emission is over after about 10 ticks and particles live for 3, so the emitter is empty
        // long before tick 30. kKeepAlive is then what holds it, as the single tick after clearing
        // the flag shows.
        for (int t = 0; t < 30; ++t) s.emitters->calcAll();
        HCHECK_EQ(s.emitters->getEmitterCount(0), 1u);
        HCHECK(e->isEmpty());
        HCHECK(e->mStatus & QPABaseEmitter::kEmissionDone);
        e->mStatus &= ~std::uint32_t(QPABaseEmitter::kKeepAlive);
        s.emitters->calcAll();
        HCHECK_EQ(s.emitters->getEmitterCount(0), 0u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, StartFrameWaitsAndStopCalcHoldsTheWait) {
    auto r = inHeap([] {
        Block bem = emitter();
        bem.s16(kStartFrame, 5);
        Scene s(write({resource(1, std::move(bem))}));
        QPABaseEmitter* e = s.create(1);
        // While kStopCalc is set the wait does not advance, so these three ticks count for
        // nothing: five full ticks of waiting still follow, and the sixth is the first to emit.
        e->mStatus |= QPABaseEmitter::kStopCalc;
        for (int t = 0; t < 3; ++t) s.emitters->calcAll();
        HCHECK_EQ(e->mWaitCounter, 0);
        e->mStatus &= ~std::uint32_t(QPABaseEmitter::kStopCalc);
        for (int t = 0; t < 5; ++t) {
            s.emitters->calcAll();
            HCHECK_EQ(e->mTick, 0u);
            HCHECK_EQ(e->mParticles.mCount, 0u);
        }
        s.emitters->calcAll();
        HCHECK_EQ(e->mTick, 1u);
        HCHECK_EQ(e->mParticles.mCount, 1u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, DeleteRequestInExecuteAfterEndsTheTickBeforeParticlesMove) {
    auto r = inHeap([] {
        Block bem = emitter();
        // The speed makes a move visible: had the second tick reached the particles, z and age
        // would differ from the values kept after the first.
        bem.f32(kSpeedAlongDirection, 2.0f).s16(kLifetime, 50);
        Scene s(write({resource(1, std::move(bem))}));
        DeleteInExecuteAfter hooks;
        QPABaseEmitter* e = s.create(1, &hooks);
        s.emitters->calcAll();
        const QPABaseParticle* p = Scene::firstParticle(e);
        HCHECK(p != nullptr);
        const float zAfterFirst = p ? p->mLocalPosition.z : 0.0f;
        const int16_t ageAfterFirst = p ? p->mAge : -2;
        // Tick 1: the hook asks for deletion; the particles keep their state
        // until the manager returns them, and the tick does not advance.
        s.emitters->calcAll();
        HCHECK_EQ(hooks.afterCalls, 2);
        HCHECK_EQ(s.emitters->getEmitterCount(0), 0u);
        HCHECK_EQ(e->mTick, 1u);
        HCHECK(p && p->mLocalPosition.z == zAfterFirst && p->mAge == ageAfterFirst);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, FixedIntervalLineOfOneSitsAtTheCentre) {
    auto r = inHeap([] {
        Block bem = emitter(0x2, 6);
        // A lone point has no neighbour to be spaced from; the exact 0 shows that it goes to the
        // middle of the line and not to an end.
        bem.s16(kDivision, 1).s16(kVolumeSize, 10);
        Scene s(write({resource(1, std::move(bem))}));
        QPABaseEmitter* e = s.create(1);
        s.emitters->calcAll();
        HCHECK_EQ(e->mParticles.mCount, 1u);
        const QPABaseParticle* p = Scene::firstParticle(e);
        HCHECK(p && p->mLocalPosition.z == 0.0f);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, FixedIntervalSphereMakesItsRings) {
    auto r = inHeap([] {
        Block bem = emitter(0x2, 1);
        bem.s16(kDivision, 2).s16(kVolumeSize, 10).f32(0x5C, 1.0f);
        Scene s(write({resource(1, std::move(bem))}));
        QPABaseEmitter* e = s.create(1);
        s.emitters->calcAll();
        HCHECK_EQ(e->mParticles.mCount, 18u);
        // Every point lies on the sphere of the volume size; the last made
        // (the first in the list) is a pole.
        int poles = 0;
        // The squared distance is compared with 10 x 10 = 100, which needs no square root. A pole
        // has its Y within 0.1 of 10 or -10, so two of the 18 points are poles and the other 16
        // lie between them.
        for (QPAParticleNode* n = e->mParticles.mFirst; n; n = n->mNext) {
            const pc_vec3& q = n->mParticle.mLocalPosition;
            const float r2 = q.x * q.x + q.y * q.y + q.z * q.z;
            HCHECK(std::fabs(r2 - 100.0f) < 1.0f);
            poles += std::fabs(std::fabs(q.y) - 10.0f) < 0.1f;
        }
        HCHECK_EQ(poles, 2);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, PoolsRunOutWithoutAllocating) {
    auto r = inHeap([] {
        Block bem = emitter();
        bem.f32(kRate, 10.0f).s16(kLifetime, 100);
        // The pools hold 25 particles and 2 emitters, so the third create returns null. At 10 a
        // tick each, two emitters ask for 2 x 10 x 5 = 100 particles in five ticks, and with a
        // lifetime of 100 none comes back in that time, so the pool must run dry.
        Scene s(write({resource(1, std::move(bem))}), 25, 2);
        HCHECK(s.create(1) != nullptr);
        HCHECK(s.create(1) != nullptr);
        HCHECK(s.create(1) == nullptr);
        HCHECK(s.create(99) == nullptr);
        // Measured after the creates, so the equality below covers the ticks alone: running out of
        // particles must not fall back on the heap.
        const uint32_t freeBefore = QKRHeap::getCurrentHeap()->getTotalFreeSize();
        for (int t = 0; t < 5; ++t) s.emitters->calcAll();
        HCHECK_EQ(s.emitters->getFreeParticleCount(), 0u);
        HCHECK_EQ(QKRHeap::getCurrentHeap()->getTotalFreeSize(), freeBefore);
        s.emitters->deleteAllEmitters();
        HCHECK_EQ(s.emitters->getFreeParticleCount(), 25u);
        HCHECK_EQ(s.emitters->getFreeEmitterCount(), 2u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, UnregisteringASlotDeletesItsEmitters) {
    auto r = inHeap([] {
        Scene s(write({resource(1, emitter())}));
        s.create(1);
        s.create(1);
        s.emitters->calcAll();
        // An emitter left alive would still use a resource whose slot is now empty, so both
        // emitters go and their particles return to the pool of 64.
        s.emitters->unregisterResourceManager(0);
        HCHECK_EQ(s.emitters->getEmitterCount(0), 0u);
        HCHECK_EQ(s.emitters->getFreeParticleCount(), 64u);
        HCHECK(s.emitters->mSlots[0] == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// The frame entry: a due tick runs one, otherwise the between-ticks hooks
// run on a flat screen and nothing runs in VR.
TEST(QPAEmitterTick, FrameRunsATickOrTheBetweenTicksHooks) {
    auto r = inHeap([] {
        Scene s(write({resource(1, emitter())}));
        CountingHooks hooks;
        QPABaseEmitter* e = s.create(1, &hooks);
        auto& timing = zbtest::fake::qparticle::frameTiming();
        auto& vr = zbtest::fake::qparticle::vrControls();
        // The three calls to calc take the three paths in turn. With a tick done, both counters go
        // to 1; with none, the fraction 0.25 is stored and the between-ticks hook runs; in VR the
        // hook count stays at 1 and the fraction returns to 0.
        timing.tickDone = true;
        s.emitters->calc();
        HCHECK_EQ(e->mTick, 1u);
        HCHECK_EQ(s.emitters->mTickCounter, 1u);
        timing.tickDone = false;
        timing.tickFraction = 0.25f;
        s.emitters->calc();
        HCHECK_EQ(e->mTick, 1u);
        HCHECK_EQ(hooks.between, 1);
        HCHECK(s.emitters->mFlatTickFraction == 0.25f);
        vr.vrActive = true;
        s.emitters->calc();
        HCHECK_EQ(hooks.between, 1);
        HCHECK(s.emitters->mFlatTickFraction == 0.0f);
        HCHECK_EQ(hooks.execute_, 1);
        zbtest::fake::reset_all();
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAEmitterTick, FreezeSwitchStopsTheParticles) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_PTCL_FREEZE"] = "0.000001";
    auto r = heaptest::inChild(
        [] {
            // The child is started directly in order to pass the environment, so it has to make
            // its own root heap.
            heaptest::makeRoot(8u << 20);
            Scene s(write({resource(1, emitter())}));
            QPABaseEmitter* e = s.create(1);
            // The first call starts the clock; the switch holds from the
            // first call that finds more than its seconds passed.
            uint32_t ticks = 0;
            // While calls tick, mTick equals the number of calls, so the loop ends at the first
            // call that did not tick. The bound ends it as well if the particles do not freeze.
            for (int i = 0; i < 100000 && e->mTick == ticks; ++i) {
                s.emitters->calc();
                ticks++;
            }
            const uint32_t frozenAt = e->mTick;
            for (int i = 0; i < 3; ++i) s.emitters->calc();
            HCHECK_EQ(e->mTick, frozenAt);
        },
        opt);
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[VR facing] test: the particles stand still from here (BRIMWATER_TEST_PTCL_FREEZE)\n"),
              std::string::npos);
}

// Operations nothing calls end the program with their message.
TEST(QPAEmitterTick, UnimplementedOperationsStop) {
    struct Case {
        const char* signature;
        void (*call)(QPABaseEmitter*, QPABaseParticle*);
    };
    const Case cases[] = {
        {"int QPABaseEmitter::getDrawCount() const", [](QPABaseEmitter* e, QPABaseParticle*) { e->getDrawCount(); }},
        {"f32 QPABaseParticle::getWidth(const QPABaseEmitter*) const",
         [](QPABaseEmitter* e, QPABaseParticle* p) { p->getWidth(e); }},
        {"f32 QPABaseParticle::getHeight(const QPABaseEmitter*) const",
         [](QPABaseEmitter* e, QPABaseParticle* p) { p->getHeight(e); }},
    };
    // A case ends its process with an abort, so each one needs a child of its own. The error text
    // then ties the abort to the function named in the case.
    for (const Case& c : cases) {
        auto r = inHeap([&] {
            Scene s(write({resource(1, emitter())}));
            QPABaseEmitter* e = s.create(1);
            // One tick makes the particle that the getWidth and getHeight cases are called on.
            s.emitters->calcAll();
            c.call(e, Scene::firstParticle(e));
        });
        EXPECT_TRUE(r.signaled && r.signal == SIGABRT) << c.signature;
        EXPECT_NE(r.err.find(std::string("[PC Port] unimplemented (unused in original) function reached: ") +
                             c.signature + "\n"),
                  std::string::npos)
            << r.err;
    }
}
