// Particles and fields: life, children, animations with their guards, and
// the fields' forces over the ages of a particle.
#include <cmath>

#include "QSystem/QParticle/QPAField.h"
#include "tests/src/QSystem/QParticle/particle_scene.h"

using namespace zbtest::qpc;
using qpatest::inHeap;
using qpatest::Scene;

namespace {

// Records the ages at which a particle's hook runs, and what the test reads.
struct AgeLog : QPAParticleCallBack {
    // Entry i here and in parentFieldVelocities comes from the same hook call, so an age can be
    // looked up for a velocity by index. The child vectors are paired in the same way.
    std::vector<int> parentAges;
    std::vector<pc_vec3> childVelocities;
    std::vector<float> childDrags;
    std::vector<pc_vec3> parentFieldVelocities;
    // The entries carry no particle identity. Reading neighbouring entries as successive ticks of
    // one particle holds only while a single parent and a single child are alive, which the tests
    // arrange with one parent and a child step of 200, longer than the parent's life.
    void execute(QPABaseEmitter*, QPABaseParticle* p) override {
        if (p->mStatus & QPABaseParticle::kChild) {
            childVelocities.push_back(p->mVelocity);
            childDrags.push_back(p->mDrag);
        } else {
            parentAges.push_back(p->mAge);
            parentFieldVelocities.push_back(p->mFieldVelocity);
        }
    }
};

// One parent (rate 1 in tick 0 only) of the given lifetime.
Block singleParent(int16_t lifetime) {
    Block bem = emitter();
    bem.s16(kLifetime, lifetime).s16(kMaxFrame, 1);
    return bem;
}

// Ages of the parent at which children appeared.
std::vector<int> childBirthAges(Block ssp, int16_t lifetime) {
    Scene s(write({resource(1, singleParent(lifetime), {std::move(ssp)})}), 256);
    QPABaseEmitter* e = s.create(1);
    e->mStatus |= QPABaseEmitter::kKeepAlive;
    std::vector<int> ages;
    // Births already recorded. It is compared with the number of living children, so a child dying
    // inside the loop would hide a birth; the caller's child lifetime of 100 against 13 ticks
    // rules that out.
    uint32_t children = 0;
    for (int t = 0; t < lifetime + 2; ++t) {
        s.emitters->calcAll();
        // With one parent in the scene the walk ends on that parent. Once it has died the list is
        // empty and a birth would be logged as age -1, which the expected list does not contain.
        const QPABaseParticle* parent = nullptr;
        for (QPAParticleNode* n = e->mParticles.mFirst; n; n = n->mNext) parent = &n->mParticle;
        // Children made this tick were counted once they are in the list.
        while (e->mChildren.mCount > children) {
            ages.push_back(parent ? parent->mAge : -1);
            children++;
        }
    }
    return ages;
}

} // namespace

TEST(QPAParticleTick, LifetimeZeroDiesInItsFirstTick) {
    auto r = inHeap([] {
        Scene s(write({resource(1, singleParent(0))}));
        AgeLog log;
        QPABaseEmitter* e = s.create(1, nullptr, &log);
        s.emitters->calcAll();
        HCHECK_EQ(e->mParticles.mCount, 0u);
        HCHECK(log.parentAges.empty());
        HCHECK_EQ(s.emitters->getFreeParticleCount(), 64u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAParticleTick, ChildrenAtTheirTimingAndStep) {
    auto r = inHeap([] {
        Block ssp = childShape();
        ssp.f32(kChildTiming, 0.5f).u8(kChildStep, 1).s16(kChildLifetime, 100);
        const std::vector<int> ages = childBirthAges(std::move(ssp), 11);
        // A step of 1 leaves one age out between births. After 9 the next would be 11, which a
        // lifetime of 11 does not reach.
        const std::vector<int> expected = {5, 7, 9};
        HCHECK(ages == expected);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAParticleTick, ChildFirstTickFeelsNoGravityOrField) {
    auto r = inHeap([] {
        Block ssp = childShape(QPAChildBlock::kFieldsApply);
        ssp.f32(kChildGravity, 1.0f).u8(kChildStep, 200).s16(kChildLifetime, 20);
        Block gravity = field(0, 2.0f, 1, 1u << 17);
        gravity.vec(kFieldDirection, 1, 0, 0);
        Scene s(write({resource(1, singleParent(30), {std::move(ssp), std::move(gravity)})}));
        AgeLog log;
        s.create(1, nullptr, &log);
        // Tick 0 makes the parent and, with timing 0, its one child at age 0.
        s.emitters->calcAll();
        HCHECK_EQ(log.childVelocities.size(), 1u);
        if (log.childVelocities.size() != 1) return;
        // The child was born from the parent's velocity of this tick (its
        // base velocity with the field's push); its first tick adds nothing.
        const pc_vec3 birth = log.childVelocities[0];
        s.emitters->calcAll();
        HCHECK_EQ(log.childVelocities.size(), 2u);
        const pc_vec3 second = log.childVelocities[1];
        HCHECK(std::fabs(second.y - (birth.y - 1.0f)) < 1e-5f); // gravity from the second tick
        HCHECK(std::fabs(second.x - (birth.x + 2.0f)) < 1e-5f); // and the field
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAParticleTick, ColourInheritanceGivesAnOpaqueEnvironment) {
    auto r = inHeap([] {
        Block ssp = childShape(QPAChildBlock::kInheritColor);
        // The child's own colour at 0x38 uses values that cannot be mistaken for the result: half
        // of 255 is 127.5, cut to 127, and the alpha must be 255, neither the 7 written here nor a
        // half.
        ssp.f32(0x30, 0.5f).rgba(0x38, 9, 9, 9, 7);
        Scene s(write({resource(1, singleParent(10), {std::move(ssp)})}));
        QPABaseEmitter* e = s.create(1);
        s.emitters->calcAll();
        const QPABaseParticle* child = Scene::firstChild(e);
        HCHECK(child != nullptr);
        if (child) {
            HCHECK_EQ(child->mEnv.a, 255);
            HCHECK_EQ(child->mEnv.r, 127);
            HCHECK_EQ(child->mPrimary.g, 127);
        }
    });
    EXPECT_CHILD_OK(r);
}

// Back and forth over a colour table of length 0 and a texture table of one
// entry shows the first; five entries run 0..4 and back.
TEST(QPAParticleTick, BackAndForthAnimations) {
    struct Case {
        const char* name;
        std::vector<uint8_t> textures;
        uint16_t colourLength;
        std::vector<int> entries; // expected texture index by age
    };
    // Going back and forth over n entries repeats after 2 x (n - 1) ages. For five that is 8, so
    // age 5 shows entry 8 - 5 = 3 and age 9 shows entry 1. For one entry the period is 0, which
    // must not be divided by. The single entry is 7 so that a position in the table cannot pass
    // for its content.
    const Case cases[] = {
        {"one entry", {7}, 0, {7, 7, 7, 7}},
        {"five entries", {0, 1, 2, 3, 4}, 0, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        auto r = inHeap([&] {
            Block shape = baseShape();
            textureAnimation(shape, c.textures, QPABaseShapeBlock::kBackAndForth);
            primaryKeys(shape, {{0, 10, 20, 30, 40}}, c.colourLength, QPABaseShapeBlock::kBackAndForth);
            Resource res = resource(1, singleParent(40));
            res.blocks[1] = std::move(shape);
            Scene s(write({res}));
            QPABaseEmitter* e = s.create(1);
            // The first calcAll() makes the particle at age 0, so the loop counter is its age. A
            // lifetime of 40 outlasts the ten ages checked.
            for (size_t age = 0; age < c.entries.size(); ++age) {
                s.emitters->calcAll();
                const QPABaseParticle* p = Scene::firstParticle(e);
                HCHECK(p != nullptr);
                if (!p) return;
                HCHECK_EQ(p->mTextureIndex, c.entries[age]);
                HCHECK_EQ(p->mPrimary.r, 10);
                HCHECK_EQ(s.emitters->getWorkRecord()->mColorFrame, 0u);
            }
        });
        EXPECT_CHILD_OK(r) << c.name;
    }
}

TEST(QPAParticleTick, DragFieldSlowsAChildGeometrically) {
    auto r = inHeap([] {
        Block ssp = childShape(QPAChildBlock::kFieldsApply);
        ssp.u8(kChildStep, 200).s16(kChildLifetime, 20);
        Scene s(write({resource(1, singleParent(30), {std::move(ssp), field(6, 0.9f)})}));
        AgeLog log;
        s.create(1, nullptr, &log);
        for (int t = 0; t < 5; ++t) s.emitters->calcAll();
        // The child's drag starts from the parent's (already 0.9 after its
        // first tick) and gains a factor 0.9 in every tick after its first.
        HCHECK_EQ(log.childDrags.size(), 5u);
        // Neighbours are compared, so the expected run is 0.9, 0.81, 0.729 and so on. The size
        // check above matters, as this loop would pass on an empty log.
        for (size_t i = 1; i < log.childDrags.size(); ++i)
            HCHECK(std::fabs(log.childDrags[i] - log.childDrags[i - 1] * 0.9f) < 1e-6f);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAParticleTick, RandomFieldKicksByItsCycle) {
    struct Case {
        uint8_t cycle;
        std::vector<int> kickAges;
    };
    // In eleven ticks the ages run from 0 to 10: a cycle of 4 kicks at 0, 4 and 8, while a cycle
    // of 0 means a single kick at birth and no repeat.
    const Case cases[] = {{4, {0, 4, 8}}, {0, {0}}};
    for (const Case& c : cases) {
        auto r = inHeap([&] {
            Block random = field(5, 1.0f, 0);
            random.u8(kRandomCycle, c.cycle);
            Scene s(write({resource(1, singleParent(11), {std::move(random)})}));
            AgeLog log;
            s.create(1, nullptr, &log);
            for (int t = 0; t < 11; ++t) s.emitters->calcAll();
            std::vector<int> kicks;
            // Starting from zero makes the kick at age 0 count as a change.
            pc_vec3 before = {0, 0, 0};
            for (size_t i = 0; i < log.parentFieldVelocities.size(); ++i) {
                const pc_vec3 v = log.parentFieldVelocities[i];
                // The field velocity keeps its value between kicks, so a change in it marks a
                // kick.
                if (v.x != before.x || v.y != before.y || v.z != before.z) kicks.push_back(log.parentAges[i]);
                before = v;
            }
            HCHECK(kicks == c.kickAges);
        });
        EXPECT_CHILD_OK(r) << int(c.cycle);
    }
}

TEST(QPAParticleTick, FadeInFieldHasHalfStrengthAtAQuarterOfItsEnd) {
    auto r = inHeap([] {
        Block gravity = field(0, 1.0f, 0, QPAFieldBlock::kFadeIn | QPAFieldBlock::kDirectionAsGiven);
        // The fade-in ends at life ratio 0.5, so at 0.25 the factor is 0.25 / 0.5 = 0.5, and past
        // the end it stays 1.
        gravity.vec(kFieldDirection, 0, 1, 0).f32(kFadeInEnd, 0.5f).f32(kEnterTime, 0.0f);
        Scene s(write({resource(1, singleParent(8), {std::move(gravity)})}));
        const QPAFieldBlock* block = s.resources->getResource(1)->mFields[0];
        HCHECK(std::fabs(QPAFieldBase::calcFadeFactor(block, 0.25f) - 0.5f) < 1e-6f);
        HCHECK(QPAFieldBase::calcFadeFactor(block, 0.75f) == 1.0f);
        AgeLog log;
        s.create(1, nullptr, &log);
        // Three ticks log ages 0, 1 and 2. The difference of the last two entries is what the tick
        // at age 2 added alone, without the earlier pushes.
        for (int t = 0; t < 3; ++t) s.emitters->calcAll();
        // Age 2 of 8 is life ratio 0.25: the field velocity grows by 0.5.
        HCHECK_EQ(log.parentAges.size(), 3u);
        if (log.parentAges.size() == 3)
            HCHECK(std::fabs(log.parentFieldVelocities[2].y - log.parentFieldVelocities[1].y - 0.5f) < 1e-6f);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAParticleTick, NewtonFieldInsideAndOutsideItsRadius) {
    auto r = inHeap([] {
        Block newton = field(3, 1.0f, 2);
        // With a radius of 2 the pull at distance 1 is the full 10. At distance 4 it has fallen
        // with the square of the distance: 10 x (2 / 4) x (2 / 4) = 2.5.
        newton.f32(kFieldParam3, 2.0f);
        Scene s(write({resource(1, singleParent(8), {std::move(newton)})}));
        QPAResource* res = s.resources->getResource(1);
        QPABaseEmitter* e = s.create(1);
        s.emitters->calcAll();
        QPABaseParticle* p = Scene::firstParticle(e);
        HCHECK(p != nullptr);
        if (!p) return;
        QPAWorkRecord* w = s.emitters->getWorkRecord();
        const float distances[] = {1.0f, 4.0f};
        const float strengths[] = {10.0f, 2.5f};
        for (int i = 0; i < 2; ++i) {
            p->mLocalPosition = {distances[i], 0.0f, 0.0f};
            // calcFields() adds to this velocity, so without the reset the second distance would
            // also carry the first one's 10.
            p->mTickFieldVelocity = {0.0f, 0.0f, 0.0f};
            res->calcFields(w, p);
            HCHECK(std::fabs(p->mTickFieldVelocity.x + strengths[i]) < 1e-5f);
        }
    });
    EXPECT_CHILD_OK(r);
}
