// The yellow Derede's effect curves: values between and at keys set on both
// emitters (the vibration as their spread, the bristle as their speed from
// the centre, the length as their particles' height), an animation without
// curves, where each animation's curves end, an index out of the table, a
// time past the end.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/EffectAnimator.h"
#include "QSystem/QParticle/QPAEmitter.h"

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

// Two emitters of a particle system, every value the curves set at 0.
struct TestEmitter : QPABaseEmitter {
    TestEmitter() { set(EmitterValues{0.0f, 0.0f, 0.0f}); }
    void set(const EmitterValues& v) {
        mSpread = v.vibration;
        mSpeedFromCentre = v.bristle;
        mGlobalParticleScale[0] = mGlobalParticleScale[1] = v.length;
    }
    EmitterValues values() const { return {mSpread, mSpeedFromCentre, mGlobalParticleScale[1]}; }
};

struct Applied {
    TestEmitter a, b;
    EffectAnimator::Effect effect;
    Applied() { effect.emitters[0] = &a, effect.emitters[1] = &b; }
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
        for (const TestEmitter* emitter : {&out.a, &out.b}) {
            const EmitterValues e = emitter->values();
            EXPECT_NEAR(e.vibration, c.vibration, 1e-5f) << c.index << " at " << c.time;
            EXPECT_NEAR(e.bristle, c.bristle, 1e-5f) << c.index << " at " << c.time;
            EXPECT_NEAR(e.length, c.length, 1e-5f) << c.index << " at " << c.time;
            EXPECT_EQ(emitter->mGlobalParticleScale[0], 0.0f) << "the particles' width is not the curves'";
        }
    }
    // A missing emitter is skipped.
    Applied one;
    one.effect.emitters[1] = nullptr;
    mgr.animate(0, one.effect, 45.0f);
    EXPECT_FLOAT_EQ(one.a.values().vibration, 0.3f);
    EXPECT_FLOAT_EQ(one.b.values().vibration, 0.0f);
    table.clear();
    Applied none;
    mgr.animate(0, none.effect, 45.0f);
    EXPECT_FLOAT_EQ(none.a.values().bristle, 0.25f) << "no table, no curves";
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
    for (TestEmitter* e : {&out.a, &out.b}) e->set(EmitterValues{9.0f, 9.0f, 9.0f});
    testing::internal::CaptureStdout();
    mgr.animate(7, out.effect, 30.0f);
    EXPECT_FLOAT_EQ(out.a.values().vibration, 0.0f);
    EXPECT_FLOAT_EQ(out.a.values().bristle, 0.25f);
    mgr.animate(2, out.effect, 95.0f);
    EXPECT_FLOAT_EQ(out.a.values().vibration, 0.0f);
    EXPECT_FLOAT_EQ(out.a.values().bristle, 0.25f);
    EXPECT_FLOAT_EQ(out.a.values().length, 1.0f);
    EXPECT_FLOAT_EQ(out.b.values().length, 1.0f);
    mgr.animate(0, out.effect, 61.0f);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("past the last key"), said.rfind("past the last key")) << "at most once: " << said;
}

} // namespace
