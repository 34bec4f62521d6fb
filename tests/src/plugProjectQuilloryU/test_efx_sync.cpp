// The effect base classes on the world's manager over a test archive:
// kept effects and their groups, one-shot effects, shared emitters, the
// two-point placement, and the screens' effects on the 2D manager.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleMgr.h"
#include "efx/TOneEmitter.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"
#include "efx/efx2dBase.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"

namespace {

using zbtest::effects::installScreenManager;
using zbtest::effects::installWorldManager;
using zbtest::effects::keptWithId;
using zbtest::effects::liveEmitters;
using zbtest::effects::liveWithId;

// Resources 1, 3, 4 and 5 (2 is missing): rate 1, lifetime 20; 5 ends
// emitting after 3 frames.
std::vector<uint8_t> syncArchive() {
    std::vector<zbtest::qpc::Resource> resources;
    for (uint16_t id : {1, 3, 4, 5}) {
        zbtest::qpc::Block bem = zbtest::qpc::emitter();
        bem.f32(zbtest::qpc::kRate, 1.0f).s16(zbtest::qpc::kLifetime, 20);
        if (id == 5) bem.s16(zbtest::qpc::kMaxFrame, 3);
        resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
    }
    return zbtest::qpc::write(resources);
}

void passes(int n) {
    for (int i = 0; i < n; ++i) particleMgr->emitterMgr->calcAll();
}

// Runs the body with the world's manager over the archive in a heap child.
template <class Body>
zbtest::ChildResult withEffects(Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> bytes = syncArchive();
        installWorldManager(bytes);
        body();
    });
}

const Vector3f kHere(1.0f, 2.0f, 3.0f);

} // namespace

TEST(EfxSync, CreateTwiceKeepsTheFirstEmitterAndChaseMovesItBeforeItsFirstTick) {
    EXPECT_CHILD_OK(withEffects([] {
        Vector3f followed(40.0f, 5.0f, -7.0f);
        efx::TChasePos chase(&followed, 1);
        HCHECK(chase.create(nullptr));
        QPABaseEmitter* first = chase.mEmitter;
        HCHECK(first && first->mGlobalTranslation.x == 0.0f);
        HCHECK(first->mStatus & QPABaseEmitter::kKeepAlive);
        HCHECK(first->mEmitterCallBack == &chase);
        HCHECK(!chase.create(nullptr));
        HCHECK(chase.mEmitter == first);
        passes(1);
        HCHECK(first->mGlobalTranslation.x == 40.0f && first->mGlobalTranslation.z == -7.0f);
        HCHECK(first->mParticles.mCount > 0);
        chase.forceKill();
        HCHECK(chase.mEmitter == nullptr && liveWithId(1) == 0);
    }));
}

TEST(EfxSync, AHiddenEffectFadedGoesAtOnceAShownOneLivesOut) {
    EXPECT_CHILD_OK(withEffects([] {
        efx::TForever hidden(1);
        efx::TForever shown(1);
        efx::Arg at(kHere);
        HCHECK(hidden.create(&at) && shown.create(&at));
        passes(2);
        hidden.hide();
        passes(1);
        HCHECK(hidden.mEmitter->mStatus & QPABaseEmitter::kHidden);
        QPABaseEmitter* lingering = shown.mEmitter;
        hidden.fade();
        shown.fade();
        HCHECK(hidden.mEmitter == nullptr && shown.mEmitter == nullptr);
        HCHECK_EQ(liveWithId(1), 1);
        HCHECK(lingering->mEmitterCallBack == &efx::staticClipping);
        passes(40);
        HCHECK_EQ(liveWithId(1), 0);
    }));
}

TEST(EfxSync, AKeptEffectWithAnEndLetsGoByItselfAndCanBeMadeAgain) {
    EXPECT_CHILD_OK(withEffects([] {
        efx::TForever effect(5);
        HCHECK(effect.create(nullptr));
        passes(60);
        HCHECK(effect.mEmitter == nullptr);
        HCHECK(effect.create(nullptr));
    }));
}

// Killing every emitter leaves the holders with records the manager gave
// out again: what they do next must not reach the newcomers.
TEST(EfxSync, AfterKillAllTheOldHoldersLeaveTheRecordsNewEffectsGot) {
    EXPECT_CHILD_OK(withEffects([] {
        Vector3f places[4];
        efx::TForever kept(1);
        efx::TOneEmitterSimple shared(3, places, 4);
        efx::Arg at(kHere);
        HCHECK(kept.create(&at) && shared.create(nullptr));
        particleMgr->killAll();
        HCHECK(!kept.mEmitter && !shared.mEmitter);
        efx::TForever newKept(1);
        efx::TOneEmitterSimple newShared(3, places, 4);
        HCHECK(newKept.create(&at) && newShared.create(nullptr));
        kept.fade();
        shared.fade();
        HCHECK_EQ(keptWithId(1), 1);
        HCHECK_EQ(keptWithId(3), 1);
        kept.forceKill();
        shared.forceKill();
        HCHECK_EQ(liveWithId(1), 1);
        HCHECK_EQ(liveWithId(3), 1);
        HCHECK(kept.create(&at));
        HCHECK_EQ(keptWithId(1), 2);
        newKept.forceKill();
        newShared.forceKill();
        kept.forceKill();
        HCHECK(liveEmitters().empty());
        HCHECK_EQ(particleMgr->emitterMgr->getFreeEmitterCount(), particleMgr->emitterMgr->mEmitterCapacity);
    }));
}

TEST(EfxSimple, AMissingSecondIdStopsTheOneShotAfterTheFirst) {
    EXPECT_CHILD_OK(withEffects([] {
        efx::TSimple3 three(1, 2, 3);
        efx::Arg at(kHere);
        HCHECK(!three.create(&at));
        HCHECK(three.mEmitters[0] != nullptr && three.mEmitters[1] == nullptr && three.mEmitters[2] == nullptr);
        HCHECK_EQ(liveWithId(1), 1);
        HCHECK_EQ(liveWithId(3), 0);
        HCHECK(three.mEmitters[0]->mEmitterCallBack == &efx::staticClipping);
        HCHECK(three.mEmitters[0]->mGlobalTranslation.y == 2.0f);
    }));
}

TEST(EfxSimple, TheMatrixOneShotPlacesBothOrStopsWithoutAMatrix) {
    EXPECT_CHILD_OK(withEffects([] {
        Matrix34f m;
        m.m[0][3] = 9.0f;
        efx::TSimpleMtx2 two(1, 3, &m);
        HCHECK(two.create(nullptr));
        HCHECK(two.mEmitters[0]->mGlobalTranslation.x == 9.0f && two.mEmitters[1]->mGlobalTranslation.x == 9.0f);
    }));
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            std::vector<uint8_t> bytes = syncArchive();
            installWorldManager(bytes);
            efx::TSimpleMtx2 two(1, 3);
            two.create(nullptr);
        },
        "Z2Assert");
}

TEST(EfxOneEmitter, TheQueueMakesParticlesAtItsFirstTenPlacesOnly) {
    EXPECT_CHILD_OK(withEffects([] {
        Vector3f places[10];
        efx::TOneEmitterSimple shared(1, places, 10);
        HCHECK(shared.create(nullptr));
        HCHECK(shared.mEmitter->mStatus & QPABaseEmitter::kStopEmission);
        int accepted = 0;
        for (int i = 0; i < 12; ++i) accepted += shared.push(Vector3f(float(i) * 100.0f, 0.0f, 0.0f));
        HCHECK_EQ(accepted, 10);
        passes(1);
        HCHECK_EQ(shared.mCount, 0);
        HCHECK_EQ(shared.mEmitter->mParticles.mCount, 10u);
        float farthest = 0.0f;
        for (QPAParticleNode* n = shared.mEmitter->mParticles.mFirst; n; n = n->mNext)
            farthest = std::fmax(farthest, n->mParticle.mBasePosition.x);
        HCHECK(farthest == 900.0f);
    }));
}

TEST(EfxChase, TwoPointsGiveTheLocalScaleAndTheirMatrix) {
    EXPECT_CHILD_OK(withEffects([] {
        Vector3f a(0.0f, 0.0f, 0.0f);
        Vector3f b(0.0f, 0.0f, 240.0f);
        efx::TChasePosPosLocalZScale beam(&a, &b, 120.0f, 1);
        HCHECK(beam.create(nullptr));
        passes(1);
        HCHECK(std::fabs(beam.mEmitter->mLocalScale.z - 2.0f) < 1e-6f);
        HCHECK(beam.mEmitter->mGlobalTranslation.z == 120.0f);
        b = a;
        passes(1);
        HCHECK(beam.mEmitter->mLocalScale.z == 0.0f);
    }));
    Matrix34f m;
    efx::makeMtxPosToPos(m, Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 10.0f, 0.0f));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m.m[r][0], 0.0f);
        EXPECT_EQ(m.m[r][1], 0.0f);
    }
    EXPECT_EQ(m.m[1][2], 1.0f);
    EXPECT_EQ(m.m[1][3], 5.0f);
}

TEST(EfxGroup, AMissingSecondIdLeavesTheFirstRunningAndTheThirdIdle) {
    EXPECT_CHILD_OK(withEffects([] {
        Matrix34f m;
        efx::TChaseMtx3 fire(&m, {1, 2, 3});
        HCHECK(!fire.create(nullptr));
        HCHECK(fire.mItems[0].mEmitter != nullptr);
        HCHECK(fire.mItems[1].mEmitter == nullptr && fire.mItems[2].mEmitter == nullptr);
        fire.fade();
        HCHECK(fire.mItems[0].mEmitter == nullptr);
        passes(40);
        HCHECK(liveEmitters().empty());
    }));
}

TEST(EfxGroup, CreatingARunningGroupChangesNothingAndHideThenFadeDeletesBoth) {
    EXPECT_CHILD_OK(withEffects([] {
        efx::TForever2 pair({1, 3});
        HCHECK(pair.create(nullptr));
        QPABaseEmitter* a = pair.mItems[0].mEmitter;
        QPABaseEmitter* b = pair.mItems[1].mEmitter;
        HCHECK(!pair.create(nullptr));
        HCHECK(pair.mItems[0].mEmitter == a && pair.mItems[1].mEmitter == b);
        pair.hide();
        pair.fade();
        HCHECK(liveEmitters().empty());
    }));
}

TEST(EfxGroup, MovingTheMatrixMovesBothOnTheirNextPass) {
    EXPECT_CHILD_OK(withEffects([] {
        Matrix34f first;
        Matrix34f second;
        second.m[1][3] = 25.0f;
        efx::TChaseMtx2 pair(&first, {1, 3});
        HCHECK(pair.create(nullptr));
        passes(1);
        pair.setMtxPtr(&second);
        passes(1);
        for (const efx::TChaseMtx& item : pair.mItems) HCHECK(item.mEmitter->mGlobalTranslation.y == 25.0f);
    }));
}

// The system layer's group of five tries every member.
TEST(EfxGroup, TheGroupOfFiveTriesEveryMember) {
    EXPECT_CHILD_OK(withEffects([] {
        Matrix34f m;
        efx::TChaseMtx5 group;
        const uint16_t ids[] = {1, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i) group.items[i] = efx::TChaseMtx(&m, ids[i]);
        HCHECK(!group.create(nullptr));
        for (int i = 0; i < 5; ++i) HCHECK((group.items[i].mEmitter != nullptr) == (i != 1));
        group.forceKill();
        HCHECK(liveEmitters().empty());
    }));
}

TEST(EfxArg, AWrongKindStopsTheGame) {
    efx::ArgScale scaled(kHere, 2.0f);
    EXPECT_STREQ(scaled.getName(), "ArgScale");
    efx::checkArg(&scaled, "ArgScale", "efxBase", 1);
    EXPECT_DEATH(efx::checkArg(&scaled, "ArgRotY", "efxBase", 1), "Z2Assert");
    EXPECT_DEATH(efx::checkArg(nullptr, "Arg", "efxBase", 1), "Z2Assert");
}

// Every kind answers its own name, which a create checks before it reads the
// kind's fields; a create asking for another kind stops the game.
TEST(EfxArg, EveryKindAnswersItsNameAndKeepsItsFields) {
    const Vector3f a(4.0f, 5.0f, 6.0f);
    const Vector3f b(7.0f, 8.0f, 9.0f);
    efx::ArgChou chou(kHere, 2);
    efx::ArgKouhai kouhai(kHere, 1u);
    efx::ArgImoEat imoEat(kHere, 1);
    efx::ArgKchYodare yodare(kHere, -12.5f);
    efx::ArgDenkiHiba denki(kHere, a, b, 3);
    efx::ArgGasuHiba gasu(kHere, 1);
    efx::ArgDopingSmoke smoke(kHere, a, -2);
    const struct {
        const efx::Arg* arg;
        const char* name;
    } kinds[] = {
        {&chou, "ArgChou"},       {&kouhai, "ArgKouhai"}, {&imoEat, "ArgImoEat"},     {&yodare, "ArgKchYodare"},
        {&denki, "ArgDenkiHiba"}, {&gasu, "ArgGasuHiba"}, {&smoke, "ArgDopingSmoke"},
    };
    for (const auto& kind : kinds) {
        EXPECT_STREQ(kind.arg->getName(), kind.name);
        EXPECT_EQ(kind.arg->position.x, kHere.x) << kind.name;
        efx::checkArg(kind.arg, kind.name, "efxBase", 1);
    }
    EXPECT_EQ(chou.kind, 2);
    EXPECT_EQ(kouhai.size, 1u);
    EXPECT_EQ(imoEat.kind, 1);
    EXPECT_EQ(yodare.waterHeight, -12.5f);
    EXPECT_EQ(denki.pointA.y, 5.0f);
    EXPECT_EQ(denki.pointB.z, 9.0f);
    EXPECT_EQ(denki.kind, 3);
    EXPECT_EQ(gasu.outdoor, 1);
    EXPECT_EQ(smoke.direction.x, 4.0f);
    EXPECT_EQ(smoke.kind, -2);
    EXPECT_DEATH(efx::checkArg(&denki, "ArgGasuHiba", "efxBase", 1), "Z2Assert");
    EXPECT_DEATH(efx::checkArg(&smoke, "ArgDir", "efxBase", 1), "Z2Assert");
}

// ---- the screens' effects ----

namespace {

std::vector<uint8_t> screenArchive() {
    std::vector<zbtest::qpc::Resource> resources;
    for (uint16_t id : {1, 3}) {
        zbtest::qpc::Block bem = zbtest::qpc::emitter();
        bem.f32(zbtest::qpc::kRate, 1.0f).s16(zbtest::qpc::kLifetime, 20);
        resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
    }
    return zbtest::qpc::write(resources);
}

template <class Body>
zbtest::ChildResult withScreenEffects(Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> bytes = screenArchive();
        installScreenManager(bytes);
        body();
    });
}

} // namespace

TEST(Efx2d, ASetWithAMissingSecondIdRunsTheOthersAndAnswersFalse) {
    EXPECT_CHILD_OK(withScreenEffects([] {
        efx2d::TForeverN set(3);
        set.mItems[0].mEffectID = 1;
        set.mItems[1].mEffectID = 2;
        set.mItems[2].mEffectID = 3;
        efx2d::Arg at(Vector2<float>(5.0f, 6.0f));
        HCHECK(!set.create(&at));
        HCHECK(set.mItems[0].mEmitter && !set.mItems[1].mEmitter && set.mItems[2].mEmitter);
        HCHECK(!set.mItems[0].create(&at));
        set.setAlpha(7);
        HCHECK(set.mItems[0].mEmitter->mGlobalPrimary.a == 7 && set.mItems[2].mEmitter->mGlobalPrimary.a == 7);
        set.forceKill();
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) == 0);
    }));
}

TEST(Efx2d, AfterKillAllAnOldHolderLeavesTheRecordANewEffectGot) {
    EXPECT_CHILD_OK(withScreenEffects([] {
        efx2d::TForever old(1);
        efx2d::Arg at(Vector2<float>(5.0f, 6.0f));
        HCHECK(old.create(&at));
        particle2dMgr->killAll();
        HCHECK(!old.mEmitter);
        efx2d::TForever fresh(1);
        HCHECK(fresh.create(&at));
        old.setAlpha(9);
        old.fade();
        old.forceKill();
        HCHECK(fresh.mEmitter && fresh.mEmitter->mGlobalPrimary.a != 9);
        HCHECK(!(fresh.mEmitter->mStatus & QPABaseEmitter::kStopEmission));
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) == 1);
        fresh.forceKill();
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) == 0);
    }));
}

TEST(Efx2d, TheChaseWithDirectionFollowsBothWithZeroDepth) {
    EXPECT_CHILD_OK(withScreenEffects([] {
        Vector2<float> at(1.0f, 2.0f);
        Vector2<float> dir(0.0f, 1.0f);
        efx2d::TChasePosDir chase(&at, &dir, 1);
        HCHECK(chase.create(nullptr));
        for (int frame = 0; frame < 3; ++frame) {
            at = Vector2<float>(float(frame) * 10.0f, 4.0f);
            particle2dMgr->emitterMgr->calcAll();
            const pc_vec3& t = chase.mEmitter->mGlobalTranslation;
            HCHECK(t.x == at.x && t.y == 4.0f && t.z == 0.0f);
            HCHECK(chase.mEmitter->mLocalDirection.y == 1.0f);
        }
        chase.fade();
        HCHECK(chase.mEmitter == nullptr);
    }));
}

// A faded chase lives out its particles without its effect: the effect may
// go first (with its screen's heap) and the emitter's passes never call it.
TEST(Efx2d, AFadedChaseOutlivesItsEffect) {
    EXPECT_CHILD_OK(withScreenEffects([] {
        Vector2<float> at(1.0f, 2.0f);
        auto* chase = new efx2d::TChasePos(&at, 1);
        HCHECK(chase->create(nullptr));
        QPABaseEmitter* emitter = chase->mEmitter;
        particle2dMgr->emitterMgr->calcAll();
        chase->fade();
        HCHECK(emitter->mEmitterCallBack == nullptr);
        delete chase;
        for (int frame = 0; frame < 40; ++frame) particle2dMgr->emitterMgr->calcAll();
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) == 0);
    }));
}

// The sized sets hold their count of members, each tried in turn.
TEST(Efx2d, TheSizedSetsHoldTheirMembers) {
    EXPECT_CHILD_OK(withScreenEffects([] {
        efx2d::Arg at(Vector2<float>(5.0f, 6.0f));
        efx2d::TForever2 two;
        efx2d::TForever3 three;
        efx2d::TForever5 five;
        HCHECK(two.mCount == 2 && three.mCount == 3 && five.mCount == 5);
        const uint16_t fiveIds[] = {1, 3, 1, 3, 1};
        for (int i = 0; i < 5; ++i) five.mItems[i].mEffectID = fiveIds[i];
        HCHECK(five.create(&at));
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) == 5);
        two.mItems[0].mEffectID = 3;
        two.mItems[1].mEffectID = 2;
        HCHECK(!two.create(&at));
        HCHECK(two.mItems[0].mEmitter && !two.mItems[1].mEmitter);
        five.setGroup(1);
        HCHECK(five.mItems[4].mGroup == 1);
        five.forceKill();
        two.forceKill();
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) == 0);
        HCHECK(three.mItems[2].mEmitter == nullptr);
    }));
}

TEST(Efx2dArg, TheScreensKindsAnswerTheirNames) {
    const Vector2<float> from(1.0f, 2.0f);
    const Vector2<float> to(30.0f, 40.0f);
    efx2d::FileSelect::ArgFilecopy copy(from, to, 10, 20, 30);
    efx2d::WorldMap::ArgDirScale aimed(from, Vector2<float>(0.0f, -1.0f), 1.5f);
    EXPECT_STREQ(copy.getName(), "ArgFilecopy");
    EXPECT_STREQ(aimed.getName(), "ArgDirScale");
    EXPECT_EQ(copy.x, 1.0f);
    EXPECT_EQ(copy.second.y, 40.0f);
    EXPECT_EQ(copy.color[2], 30);
    EXPECT_EQ(aimed.direction.y, -1.0f);
    EXPECT_EQ(aimed.scale, 1.5f);
    efx2d::checkArg(&copy, "ArgFilecopy", 1);
    efx2d::checkArg(&aimed, "ArgDirScale", 1);
    EXPECT_DEATH(efx2d::checkArg(&aimed, "ArgFilecopy", 1), "Z2Assert");
}
