// The Zibbi effect manager on the world's manager: the queued one-shots and
// their pool, the chase effects and their contexts, across frames with and
// without a game tick.
#include <gtest/gtest.h>

#include "tests/src/plugProjectQuilloryU/creature_effects_fixture.h"

namespace {

using creaturefx::frame;
using creaturefx::liveEmitter;
using creaturefx::particles;
using creaturefx::particlesAt;
using creaturefx::withCreatureEffects;
using efx::TZbkEffectMgr;

// Drives the effect manager through its static queue and attach calls, runs frames, and then
// counts the particles standing at the requested positions. Requests of every queued kind draw on
// one pool of 49 records, so the order of requests within a case decides which of them get one.
// Attached contexts instead stay linked in a chase list until they are detached or the scene is
// reset. Bodies run in a child with the effects set up, apart from the death test, which makes its
// own manager. Giving each index its own point lets a particle be traced back to its request.
Vector3f mgrTestPoint(int i) { return Vector3f(float(i), 2.0f, float(-i)); }

// The queued kind of the puff of colour 0 (rate 1): one particle per
// position emitted.
constexpr uint16_t kDead0 = 340;

} // namespace

// A scene's end (its heap takes the creatures) kills the emitters and lets go
// of the creatures' contexts: the next scene's emitters follow none of them.
TEST(ZbkEffectMgr, StartMakesOneKeptSilentEmitterPerKindAndKillLetsGoOfTheContexts) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        TZbkEffectMgr* mgr = TZbkEffectMgr::current();
        HCHECK(mgr && mgr == TZbkEffectMgr::instance());
        for (uint16_t id : TZbkEffectMgr::kChaseIds) HCHECK_EQ(creaturefx::liveCount(id), 1);
        QPABaseEmitter* dead = liveEmitter(kDead0);
        HCHECK(dead && (dead->mStatus & QPABaseEmitter::kKeepAlive) && (dead->mStatus & QPABaseEmitter::kStopEmission));
        HCHECK_EQ(dead->mMaxFrame, 0);
        HCHECK(dead->mEmitterCallBack == mgr->mQueued[TZbkEffectMgr::kQueueDead0]);

        Vector3f at(5.0f, 0.0f, 5.0f);
        efx::ContextKourin glow;
        TZbkEffectMgr::attachKourin(&glow, &at, 2);
        // The glow is still attached here, so the reset itself has to unlink it; a root that kept
        // its child would make the next scene's emitter follow a context of the old one.
        particleMgr->resetScene();
        HCHECK(liveEmitter(365) == nullptr);
        for (const efx::TOneEmitterChasePos* chase : mgr->mChase) HCHECK(chase->mRoot.child == nullptr);
        particleMgr->startZbkEffects();
        frame();
        HCHECK(liveEmitter(365) != nullptr);
        // The glow still holds its pointer to the point, yet the restarted emitter puts nothing
        // there, because being in the list is what makes an emitter follow a context.
        HCHECK_EQ(particlesAt(liveEmitter(365), at), 0);
    }));
}

TEST(ZbkEffectMgr, FiftyRequestsInAFrameEmitFortyNineAndTheNextFrameTakesFortyNineAgain) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        for (int round = 0; round < 2; ++round) {
            // The offset keeps the rounds apart: round 0 uses x from 0 to 49 and round 1 from 100
            // to 149, so particles still alive from the first round are not counted in the second.
            for (int i = 0; i < 50; ++i) TZbkEffectMgr::queueDead(mgrTestPoint(i + 100 * round), 0);
            frame();
            QPABaseEmitter* dead = liveEmitter(kDead0);
            int emitted = 0;
            for (int i = 0; i < 50; ++i) emitted += particlesAt(dead, mgrTestPoint(i + 100 * round));
            HCHECK_EQ(emitted, 49);
            // The request that goes without is the last one: indices 0 to 48 take the 49 records
            // and index 49 finds none left.
            HCHECK_EQ(particlesAt(dead, mgrTestPoint(49 + 100 * round)), 0);
            HCHECK_EQ(dead->mParticles.mCount > 0, true);
        }
    }));
}

// Above 60 Hz some frames run no emitter pass: their queued positions wait
// for the next pass, and a later frame's requests take other records.
TEST(ZbkEffectMgr, AFrameWithoutATickKeepsItsQueueAndTheNextFrameEmitsAllFive) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        for (int i = 0; i < 3; ++i) TZbkEffectMgr::queueDead(mgrTestPoint(i), 0);
        frame(false);
        HCHECK_EQ(particles(liveEmitter(kDead0)), 0);
        // Points 0 to 2 still occupy their records. If handing out began again at the first
        // record, points 3 and 4 would overwrite points 0 and 1, and only three of the five would
        // show.
        for (int i = 3; i < 5; ++i) TZbkEffectMgr::queueDead(mgrTestPoint(i), 0);
        frame(true);
        for (int i = 0; i < 5; ++i) HCHECK_EQ(particlesAt(liveEmitter(kDead0), mgrTestPoint(i)), 1);
    }));
}

TEST(ZbkEffectMgr, AtSixtyHertzEveryFrameHandsOutTheRecordsFromTheFirst) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        TZbkEffectMgr* mgr = TZbkEffectMgr::current();
        for (int f = 0; f < 3; ++f) {
            TZbkEffectMgr::queueDead(mgrTestPoint(f), 0);
            TZbkEffectMgr::queueDead(mgrTestPoint(f + 10), 1);
            // The count is 2 on each pass, not 2, 4, 6, because the frame before has given its
            // records back. Both colours draw on the same pool, and the first request gets record
            // 0.
            HCHECK_EQ(mgr->mUsed, 2);
            HCHECK(mgr->mPool[0].position.x == float(f));
            frame();
        }
    }));
}

TEST(ZbkEffectMgr, APairWithFortyEightRecordsUsedGetsItsFirstEffectOnly) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        // These leave one of the 49 records. The pair then asks for two: kind 334 takes the last
        // and kind 335 gets none.
        for (int i = 0; i < 48; ++i) TZbkEffectMgr::queueDead(mgrTestPoint(i), 1);
        const Vector3f at(77.0f, 1.0f, 7.0f);
        TZbkEffectMgr::queueFireOut(at);
        frame();
        HCHECK_EQ(particlesAt(liveEmitter(334), at), 1);
        HCHECK_EQ(particlesAt(liveEmitter(335), at), 0);
    }));
}

// The rates: 2.7 makes 2 per position, 0.5 none; a culled position is
// consumed without particles.
TEST(ZbkEffectMgr, TheRateIsTruncatedPerPositionAndACulledPositionIsConsumed) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        const Vector3f a(1.0f, 0.0f, 0.0f);
        const Vector3f b(2.0f, 0.0f, 0.0f);
        // Two positions of one kind tell truncation per position from truncation of the sum: 2.7
        // twice gives 2 + 2 = 4 particles, where a summed 5.4 would give 5.
        TZbkEffectMgr::queueAttackHit(a);
        TZbkEffectMgr::queueAttackHit(b);
        TZbkEffectMgr::queueWalk(a);
        TZbkEffectMgr::queueHanaChirashi2(a);
        frame();
        HCHECK_EQ(particlesAt(liveEmitter(355), a), 2);
        HCHECK_EQ(particlesAt(liveEmitter(355), b), 2);
        HCHECK_EQ(particles(liveEmitter(377)), 0);
        HCHECK_EQ(particles(liveEmitter(creaturefx::kCulledId)), 0);
        TZbkEffectMgr* mgr = TZbkEffectMgr::current();
        // Empty queues show that a position making no particles is still taken off, whether its
        // rate truncates to 0 or it is culled; left linked, it would be met again on the next
        // pass.
        HCHECK_EQ(mgr->mQueued[TZbkEffectMgr::kQueueHanaChirashi2]->mQueue.getNumLinks(), 0u);
        HCHECK_EQ(mgr->mQueued[TZbkEffectMgr::kQueueWalk]->mQueue.getNumLinks(), 0u);
    }));
}

TEST(ZbkEffectMgr, DeathPuffsOfColoursFiveAndSixAreNoneAndEachColourHasItsKind) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        // Indexed by colour; the kinds do not follow colour order, so colour 2 is 343 and colour 3
        // is 339.
        const uint16_t byColour[5] = {340, 341, 343, 339, 342};
        for (int colour = 0; colour < 7; ++colour) TZbkEffectMgr::queueDead(mgrTestPoint(colour), colour);
        // Seven calls use five records: colours 5 and 6 are accepted but must not take one.
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 5);
        frame();
        for (int colour = 0; colour < 5; ++colour)
            HCHECK_EQ(particlesAt(liveEmitter(byColour[colour]), mgrTestPoint(colour)), 1);
    }));
}

TEST(ZbkEffectMgrDeath, UnknownColoursAndNullPositionsStopTheGame) {
    // Each death statement runs in its own process, so the manager has to exist beforehand for the
    // call to reach the colour or position check.
    efx::TZbkEffectMgr::createInstance();
    const Vector3f at;
    EXPECT_DEATH(TZbkEffectMgr::queueDead(at, 7), "unknown color");
    // Unlike the glow, which accepts -1 as no colour, a death puff has no such value.
    EXPECT_DEATH(TZbkEffectMgr::queueDead(at, -1), "unknown color");
    efx::ContextKourin glow;
    EXPECT_DEATH(TZbkEffectMgr::attachKourin(&glow, &at, 7), "illegal kourin color 7");
    EXPECT_DEATH(TZbkEffectMgr::attachKourin(&glow, nullptr, 0), "Z2Assert");
    efx::ContextChasePos pair[2];
    EXPECT_DEATH(TZbkEffectMgr::attachFire(pair, nullptr), "Z2Assert");
    efx::TZbkEffectMgr::deleteInstance();
}

TEST(ZbkEffectMgr, KourinMinusOneStoresAndAttachesNothingAndAnAttachedRippleStaysAsItWas) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f head(3.0f, 4.0f, 5.0f);
        efx::ContextKourin glow;
        TZbkEffectMgr::attachKourin(&glow, &head, -1);
        HCHECK(glow.position == &head && glow.colour == -1 && glow.parent == nullptr);
        // Detaching a context that is in no list has to be harmless, since a caller may detach
        // after attaching with -1.
        TZbkEffectMgr::detachKourin(&glow);
        HCHECK(glow.parent == nullptr);

        Vector3f first(1.0f, 0.0f, 0.0f);
        Vector3f second(9.0f, 0.0f, 0.0f);
        efx::ContextChasePos ripple;
        TZbkEffectMgr::attachHamonA(&ripple, &first);
        CNode* parent = ripple.parent;
        // The ripple is already linked, so this call changes neither its list nor its position;
        // the particles are later looked for at the first point.
        TZbkEffectMgr::attachHamonB(&ripple, &second);
        HCHECK(ripple.parent == parent && ripple.position == &first);

        // Attached twice in a row, a context is in its list once.
        efx::ContextChasePos gas;
        TZbkEffectMgr::attachGas(&gas, &head);
        TZbkEffectMgr::attachGas(&gas, &head);
        HCHECK_EQ(TZbkEffectMgr::current()->mChase[TZbkEffectMgr::kChaseGas]->mRoot.getChildCount(), 1);
        frame();
        HCHECK(particlesAt(liveEmitter(338), head) > 0);
        HCHECK(particlesAt(liveEmitter(353), first) > 0);
        // The contexts are locals, so they leave their lists before going out of scope; otherwise
        // the lists would keep links to dead objects.
        TZbkEffectMgr::detach(&gas);
        TZbkEffectMgr::detach(&ripple);
    }));
}

TEST(ZbkEffectMgr, AKindWithoutEmitterLetsItsRecordsGoAtTheFrameEnd) {
    EXPECT_CHILD_OK(withCreatureEffects(
        [] {
            TZbkEffectMgr* mgr = TZbkEffectMgr::current();
            // Fills the whole pool. Were the records not released at the frame end, the next
            // request would find none and the count would stay at 49 instead of 1.
            for (int i = 0; i < 49; ++i) TZbkEffectMgr::queueDead(mgrTestPoint(i), 0);
            frame();
            TZbkEffectMgr::queueDead(mgrTestPoint(0), 0);
            HCHECK_EQ(mgr->mUsed, 1);
            // A length of 1 shows that the 49 old links left the queue along with their records.
            HCHECK_EQ(mgr->mQueued[0]->mQueue.getNumLinks(), 1u);
        },
        false));
}
