// The menus' 2D effects on the screens' manager over a test archive: what
// each writes onto the emitters its base made, and what a failed base
// leaves alone.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleMgr.h"
#include "efx/T2DFrontEnd.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"
#include "tests/support/stand_in_system.h"

namespace {

// Emitter resources 0, 1 and 3 (2 is missing).
std::vector<uint8_t> frontEndEffectArchive() {
    std::vector<zbtest::qpc::Resource> resources;
    for (uint16_t id : {0, 1, 3}) {
        zbtest::qpc::Block bem = zbtest::qpc::emitter();
        bem.f32(zbtest::qpc::kRate, 1.0f).s16(zbtest::qpc::kLifetime, 20);
        resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
    }
    return zbtest::qpc::write(resources);
}

template <class Body>
zbtest::ChildResult withFrontEndEffects(float frameTime, Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        sys = zbtest::standInSystem(frameTime);
        std::vector<uint8_t> bytes = frontEndEffectArchive();
        zbtest::effects::installScreenManager(bytes);
        body();
    });
}

bool streakNear(float a, float b) { return std::fabs(a - b) < 1e-5f; }

} // namespace

// A streak plays the resource at its size over 200 units, turned from the
// source onto the target; one whose ends meet has no size and no direction.
TEST(Efx2dFrontEnd, TheCopyStreakIsScaledByItsLengthAndTurnedOntoIt) {
    struct Row {
        Vector2<float> from, to;
        float scale, ux, uy;
    };
    const Row rows[] = {
        {{100.0f, 50.0f}, {100.0f, 250.0f}, 1.0f, 0.0f, 1.0f},
        {{0.0f, 0.0f}, {-300.0f, 400.0f}, 2.5f, -0.6f, 0.8f},
        {{40.0f, 40.0f}, {40.0f, 40.0f}, 0.0f, 0.0f, 0.0f},
    };
    EXPECT_CHILD_OK(withFrontEndEffects(1.0f / 30.0f, [&] {
        for (const Row& row : rows) {
            efx2d::FileSelect::T2DFilecopy streak(3);
            efx2d::FileSelect::ArgFilecopy arg(row.from, row.to, 10, 20, 30);
            HCHECK(streak.create(&arg));
            QPABaseEmitter* e = streak.mEmitter;
            HCHECK(streakNear(e->mGlobalScale.x, row.scale) && streakNear(e->mGlobalScale.z, row.scale));
            HCHECK(e->mGlobalParticleScale[0] == 1.0f);
            HCHECK(streakNear(e->mGlobalRotation[0][0], row.ux) && streakNear(e->mGlobalRotation[1][0], row.uy));
            HCHECK(streakNear(e->mGlobalRotation[0][1], -row.uy) && streakNear(e->mGlobalRotation[1][1], row.ux));
            HCHECK(e->mGlobalRotation[2][2] == 1.0f && e->mGlobalRotation[0][3] == 0.0f);
            HCHECK(e->mGlobalEnv.r == 10 && e->mGlobalEnv.g == 20 && e->mGlobalEnv.b == 30);
            streak.forceKill();
        }
    }));
}

// At 60 Hz the cursor plays emitter 1 whatever its owner set; at 30 Hz the
// owner's id stays. Its scale goes onto the emitter.
TEST(Efx2dFrontEnd, TheCursorTakesTheCalmEmitterAtHighRates) {
    struct Row {
        float frameTime;
        uint16_t expectedId;
    };
    for (const Row row : {Row{1.0f / 60.0f, 1}, Row{1.0f / 30.0f, 3}}) {
        EXPECT_CHILD_OK(withFrontEndEffects(row.frameTime, [&] {
            Vector2<float> at(12.0f, 34.0f);
            efx2d::T2DCursor cursor(&at, 3);
            cursor.mScale = 0.5f;
            HCHECK(cursor.create(nullptr));
            HCHECK(cursor.mEffectID == row.expectedId);
            HCHECK(cursor.mEmitter->mGlobalScale.y == 0.5f && cursor.mEmitter->mGlobalParticleScale[1] == 0.5f);
            cursor.forceKill();
        }));
    }
}

// The one-shots write their argument onto every emitter; a base that could
// not make its emitters leaves the values and answers false.
TEST(Efx2dFrontEnd, OneShotsWriteTheirArgumentOnlyAfterTheBaseMadeThem) {
    EXPECT_CHILD_OK(withFrontEndEffects(1.0f / 30.0f, [] {
        efx2d::ArgScale scaled(Vector2<float>(5.0f, 6.0f), 0.6f);
        efx2d::T2DSensorGet_forVS pickUp;
        pickUp.mEffectIds[0] = 0;
        pickUp.mEffectIds[1] = 1;
        HCHECK(pickUp.create(&scaled));
        HCHECK(pickUp.mEmitters[0]->mGlobalScale.x == 0.6f && pickUp.mEmitters[1]->mGlobalParticleScale[0] == 0.6f);

        efx2d::ArgColor tint(Vector2<float>(5.0f, 6.0f), 1, 2, 3);
        efx2d::FileSelect::T2DFiledelete burst;
        burst.mEffectIds[0] = 3;
        HCHECK(burst.create(&tint));
        HCHECK(burst.mEmitters[0]->mGlobalEnv.g == 2 && burst.mEmitters[0]->mGlobalPrimary.g != 2);

        efx2d::WorldMap::ArgDirScale aimed(Vector2<float>(1.0f, 1.0f), Vector2<float>(0.0f, -1.0f), 2.0f);
        efx2d::WorldMap::T2DRocketA rocket;
        HCHECK(rocket.create(&aimed));
        HCHECK(rocket.mEmitters[0]->mLocalDirection.y == -1.0f && rocket.mEmitters[0]->mGlobalScale.x == 2.0f);

        efx2d::WorldMap::T2DNewmap missing;
        missing.mEffectIds[0] = 2;
        HCHECK(!missing.create(&scaled));
        HCHECK(missing.mEmitters[0] == nullptr);
    }));
}

// The map's kept effects scale their particles and their spread from the
// local scale the resource gave; nothing happens without an emitter.
TEST(Efx2dFrontEnd, TheMapsKeptEffectsScaleFromTheirBase) {
    EXPECT_CHILD_OK(withFrontEndEffects(1.0f / 30.0f, [] {
        Vector2<float> at(0.0f, 0.0f), dir(1.0f, 0.0f);
        efx2d::WorldMap::T2DOnyonKira kira(&at, &dir, 0);
        kira.setScale(3.0f);
        HCHECK(kira.create(nullptr));
        const pc_vec3 base = kira.mEmitter->mLocalScale;
        kira.setScale(2.0f);
        kira.setScale(3.0f);
        HCHECK(streakNear(kira.mEmitter->mLocalScale.x, base.x * 3.0f) &&
               kira.mEmitter->mGlobalParticleScale[0] == 3.0f);
        kira.forceKill();
    }));
}

TEST(Efx2dFrontEndDeath, AWrongArgumentKindStops) {
    efx2d::ArgScale scaled(Vector2<float>(0.0f, 0.0f), 1.0f);
    efx2d::FileSelect::T2DFilecopyM streak;
    EXPECT_DEATH(streak.create(&scaled), "Z2Assert in \"efx2dEffect\"");
}
