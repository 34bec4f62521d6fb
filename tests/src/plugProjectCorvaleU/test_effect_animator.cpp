// The yellow Derede's effect curves: values between and at keys set on both
// rays of its glow (the vibration as their spread, the bristle as their
// speed from the centre, the length as their particles' height), an
// animation without curves, where each animation's curves end, an index out
// of the table, a time past the end.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Enemies/EffectAnimator.h"
#include "Matrix34f.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "efx/TEnemy.h"
#include "tests/support/live_emitters.h"

namespace {

// What the curves set on one emitter.
struct EmitterValues {
    float vibration, bristle, length;
};

// The species' table made for the case. In play it lives in the species
// heap, which goes as a whole; here the case gives its nodes back.
struct Table {
    Table() { mgr.create(); }
    ~Table() {
        CNode** groups = mgr.groups ? mgr.groups : kept;
        for (int i = 0; groups && i < EffectAnimator::Mgr::kIndices; i++) {
            if (!groups[i]) continue;
            while (CNode* c = groups[i]->child) {
                c->removeFromParent();
                delete c;
            }
            delete groups[i];
        }
        delete[] groups;
    }
    void clear() {
        kept = mgr.groups;
        mgr.clear();
    }
    EffectAnimator::Mgr mgr;
    CNode** kept = nullptr;
};

// One emitter's values the curves set.
EmitterValues valuesOf(const QPABaseEmitter& e) { return {e.mSpread, e.mSpeedFromCentre, e.mGlobalParticleScale[1]}; }

void setValues(QPABaseEmitter& e, const EmitterValues& v) {
    e.mSpread = v.vibration;
    e.mSpeedFromCentre = v.bristle;
    e.mGlobalParticleScale[0] = e.mGlobalParticleScale[1] = v.length;
}

// A yellow Derede's glow made in the tests' particle world, every value the
// curves set at 0 on its three emitters: the core (a) and the two rays (b,
// c) the curves drive.
struct Applied {
    Applied() {
        mtx.makeIdentity();
        glow.create(nullptr);
        for (efx::TChaseMtx& item : glow.mItems) setValues(*item.mEmitter, EmitterValues{0.0f, 0.0f, 0.0f});
    }
    const QPABaseEmitter& core() const { return *glow.mItems[0].mEmitter; }
    QPABaseEmitter& ray(int i) { return *glow.mItems[1 + i].mEmitter; }
    zbtest::effects::TestWorldEffects world;
    Matrix34f mtx;
    efx::TKederedeTest glow{&mtx};
    EffectAnimator::Effect effect{&glow};
};

TEST(EffectAnimator, CurvesGiveTheirValuesAtAndBetweenKeys) {
    Table table;
    EffectAnimator::Mgr& mgr = table.mgr;
    struct Case {
        int index;
        float time, vibration, bristle, length;
    } cases[] = {
        {0, 45.0f, 0.3f, 0.5f, 1.0f},       {0, 38.5f, 0.15f, 0.15f, 1.0f}, {0, 0.0f, 0.0f, 0.25f, 1.0f},
        {2, 10.0f, 1.0f, 0.2166667f, 1.0f}, {4, 22.0f, 0.97f, 2.0f, 1.0f},  {7, 14.0f, 0.6f, 0.25f, 1.0f},
        {1, 30.0f, 0.0f, 0.25f, 1.0f},      {8, 0.0f, 0.0f, 0.25f, 1.0f},
    };
    for (const Case& c : cases) {
        Applied out;
        mgr.animate(c.index, out.effect, c.time);
        for (int ray : {0, 1}) {
            const EmitterValues e = valuesOf(out.ray(ray));
            EXPECT_NEAR(e.vibration, c.vibration, 1e-5f) << c.index << " at " << c.time;
            EXPECT_NEAR(e.bristle, c.bristle, 1e-5f) << c.index << " at " << c.time;
            EXPECT_NEAR(e.length, c.length, 1e-5f) << c.index << " at " << c.time;
            EXPECT_EQ(out.ray(ray).mGlobalParticleScale[0], 0.0f) << "the particles' width is not the curves'";
        }
        const EmitterValues core = valuesOf(out.core());
        EXPECT_TRUE(core.vibration == 0.0f && core.bristle == 0.0f && core.length == 0.0f) << "the core is not a ray";
    }
    // A ray that is not there is skipped.
    Applied one;
    QPABaseEmitter* second = one.glow.mItems[2].mEmitter;
    one.glow.mItems[2].mEmitter = nullptr;
    mgr.animate(0, one.effect, 45.0f);
    EXPECT_FLOAT_EQ(valuesOf(one.ray(0)).vibration, 0.3f);
    EXPECT_FLOAT_EQ(valuesOf(*second).vibration, 0.0f);
    table.clear();
    Applied none;
    mgr.animate(0, none.effect, 45.0f);
    EXPECT_FLOAT_EQ(valuesOf(none.ray(0)).bristle, 0.25f) << "no table, no curves";
}

// The curves end at 60, 80, 50, 180 and 25 frames; an index without curves
// (or a table not made) has no end.
TEST(EffectAnimator, EachIndexsCurvesEndAtTheirLastKey) {
    Table table;
    const struct {
        int index;
        float end;
    } cases[] = {{0, 60.0f}, {2, 80.0f}, {3, 50.0f}, {4, 180.0f}, {7, 25.0f}};
    for (const auto& c : cases) EXPECT_EQ(table.mgr.curveEnd(c.index), c.end) << c.index;
    for (int index : {1, 5, 6, 8, 9, -1}) EXPECT_TRUE(std::isinf(table.mgr.curveEnd(index))) << index;
    EXPECT_TRUE(std::isinf(EffectAnimator::Mgr().curveEnd(0)));
}

TEST(EffectAnimatorDeathTest, IndexNineStops) {
    Table table;
    EffectAnimator::Mgr& mgr = table.mgr;
    Applied out;
    EXPECT_DEATH(mgr.animate(9, out.effect, 0.0f), "Z2Assert");
}

// A motion longer than its curve (the sample disc's Derede turns 30 frames
// against a 25-frame curve) holds the last key's values in every build and
// says so once.
TEST(EffectAnimator, PastTheLastKeyTheLastValuesHoldAndALineSaysSoOnce) {
    Table table;
    EffectAnimator::Mgr& mgr = table.mgr;
    Applied out;
    for (int ray : {0, 1}) setValues(out.ray(ray), EmitterValues{9.0f, 9.0f, 9.0f});
    testing::internal::CaptureStdout();
    mgr.animate(7, out.effect, 30.0f);
    EXPECT_FLOAT_EQ(valuesOf(out.ray(0)).vibration, 0.0f);
    EXPECT_FLOAT_EQ(valuesOf(out.ray(0)).bristle, 0.25f);
    mgr.animate(2, out.effect, 95.0f);
    EXPECT_FLOAT_EQ(valuesOf(out.ray(0)).vibration, 0.0f);
    EXPECT_FLOAT_EQ(valuesOf(out.ray(0)).bristle, 0.25f);
    EXPECT_FLOAT_EQ(valuesOf(out.ray(0)).length, 1.0f);
    EXPECT_FLOAT_EQ(valuesOf(out.ray(1)).length, 1.0f);
    mgr.animate(0, out.effect, 61.0f);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("past the last key"), said.rfind("past the last key")) << "at most once: " << said;
}

} // namespace
