// The effects every enemy shares, sized by the enemy type's table, on the
// world's manager.
#include <gtest/gtest.h>

#include "efx/TEnemyGeneral.h"
#include "tests/src/plugProjectQuilloryU/creature_effects_fixture.h"

namespace {

using creaturefx::frame;
using creaturefx::liveEmitter;
using creaturefx::near;
using creaturefx::withCreatureEffects;

const Vector3f kEnemyAt(10.0f, 0.0f, -10.0f);

// A null emitter gives false, so an id that is not alive can be passed straight from liveEmitter
// and simply fails the check.
bool scaledBy(const QPABaseEmitter* e, float k) {
    return e && near(e->mGlobalScale.x, k) && near(e->mGlobalScale.y, k) && near(e->mGlobalScale.z, k) &&
           near(e->mGlobalParticleScale[0], k) && near(e->mGlobalParticleScale[1], k);
}

} // namespace

TEST(EfxEnemyGeneral, TheDeathBurstIsSizedByTypeAndTypesWithoutEntryMakeNone) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        // A type of -1 has to be turned away before it is used as an index, just like types above
        // the table or without a size in it. Create answers false for all of these.
        for (int type : {0, 98, 99, 200, -1}) {
            efx::ArgEnemyType arg(kEnemyAt, type, 1.0f);
            HCHECK(!efx::TEnemyDead().create(&arg));
        }
        // This has to be asked before the next create, which does make emitter 82.
        HCHECK(liveEmitter(82) == nullptr);
        efx::ArgEnemyType derede(kEnemyAt, 2, 1.0f);
        HCHECK(efx::TEnemyDead().create(&derede));
        // The argument's own scale is 1, so the 1.8 comes from the table's entry for type 2.
        HCHECK(scaledBy(liveEmitter(82), 1.8f));
        HCHECK(liveEmitter(82)->mEmitterCallBack == &efx::staticClipping);
    }));
}

TEST(EfxEnemyGeneral, TheStunStarsGrowSlowerThanTheirScale) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f head(1.0f, 20.0f, 1.0f);
        efx::TEnemyPiyo stars;
        stars.setPosPtr(&head);
        efx::ArgEnemyType mar(head, 29, 1.0f);
        HCHECK(stars.create(&mar));
        const QPABaseEmitter* e = stars.mEmitter;
        // The particles' scale lies halfway between the emitter's scale and 1: (0.21 + 1) / 2 =
        // 0.605. A small enemy's stars thus shrink less than the ring they stand in.
        HCHECK(e && near(e->mGlobalScale.x, 0.21f) && near(e->mGlobalScale.z, 0.21f));
        HCHECK(near(e->mGlobalParticleScale[0], 0.605f) && near(e->mGlobalParticleScale[1], 0.605f));
        // The stars follow the head through its pointer, and the emitter takes the new place only
        // when a frame is run.
        head.x = 5.0f;
        frame();
        HCHECK(e->mGlobalTranslation.x == 5.0f);
        stars.fade();
        // Type 3 gets no stars: create reports false and leaves the effect without an emitter.
        efx::TEnemyPiyo none;
        efx::ArgEnemyType kurage(head, 3, 1.0f);
        HCHECK(!none.create(&kurage) && none.mEmitter == nullptr);
    }));
}

TEST(EfxEnemyGeneral, TheBlastIsMediumOrSmallByType) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        efx::ArgEnemyType pom(kEnemyAt, 5, 2.0f);
        HCHECK(efx::TEnemyBomb().create(&pom));
        for (uint16_t id : {74, 75, 76, 77}) HCHECK(scaledBy(liveEmitter(id), 2.0f));
        // The two blasts use separate sets of ids. This check must stay ahead of the second blast,
        // which brings 78 to life.
        HCHECK(liveEmitter(78) == nullptr);
        efx::ArgEnemyType uji(kEnemyAt, 12, 2.0f);
        HCHECK(efx::TEnemyBomb().create(&uji));
        for (uint16_t id : {78, 79, 80, 81}) HCHECK(scaledBy(liveEmitter(id), 2.0f));
        // A type may have no blast at all, and then create reports false.
        efx::ArgEnemyType snake(kEnemyAt, 34, 1.0f);
        HCHECK(!efx::TEnemyBomb().create(&snake));
        efx::ArgEnemyType koderede(kEnemyAt, 1, 1.0f);
        HCHECK(efx::TEnemyApsmoke().create(&koderede));
        // The factor belongs to the effect as well as to the type: type 1 at scale 1 gives 1.4 for
        // this smoke and 1.0 for the walking smoke below.
        HCHECK(scaledBy(liveEmitter(688), 1.4f));
        HCHECK(efx::TEnemyWalkSmoke().create(&koderede));
        HCHECK(scaledBy(liveEmitter(89), 1.0f));
        const efx::EnemyEffectSize size = efx::enemyEffectSize(2);
        HCHECK(size.size == efx::kSizeMedium && near(size.factor, 0.92f));
        // A type without an entry is answered with kSizeNone, which callers have to check before
        // using the factor.
        HCHECK_EQ(efx::enemyEffectSize(120).size, efx::kSizeNone);
    }));
}

TEST(EfxEnemyGeneral, TheRipplePairShowsItsSecondMemberAboveThreeQuarters) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f at(0.0f, 5.0f, 0.0f);
        efx::TEnemyHamonChasePos small(&at);
        efx::ArgEnemyType uji(at, 12, 1.0f);
        HCHECK(small.create(&uji));
        // Create still succeeds when the second member is left out, so its emitter may be null in
        // a living pair. Here the scale is 0.45, below the limit of 0.75; the larger type's 1.3 is
        // above it and makes both.
        HCHECK(small.mHamonM.mEmitter && small.mHamonMInd.mEmitter == nullptr);
        HCHECK(scaledBy(small.mHamonM.mEmitter, 0.45f));
        small.forceKill();
        efx::TEnemyHamonChasePos big(&at);
        efx::ArgEnemyType derede(at, 2, 1.0f);
        HCHECK(big.create(&derede));
        HCHECK(scaledBy(big.mHamonM.mEmitter, 1.3f) && scaledBy(big.mHamonMInd.mEmitter, 1.3f));
        big.forceKill();
    }));
}

// A type-2 enemy's ripples show down to 80 under the surface; a type
// without a depth entry shows at any depth from 0.
TEST(EfxEnemyGeneral, AnEnemysRipplesShowWithinItsDepthLimit) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        // The depth is counted down from the surface at 100: depth 79 puts the enemy at y 21 and
        // shows the ripples, while exactly 80, at y 20, already hides them. A negative depth is an
        // enemy above the water.
        struct Case {
            int type;
            float depth;
            bool shown;
        } cases[] = {{2, 79.0f, true},    {2, 80.0f, false},  {2, -1.0f, false},
                     {34, 5000.0f, true}, {34, -0.5f, false}, {12, 11.0f, true}};
        for (const Case& c : cases) {
            float surface = 100.0f;
            efx::TEnemyHamon ripple;
            // The ripple reads the surface through this pointer, so it is set before the first
            // update and the variable must outlive the effect.
            ripple.mWaterHeight = &surface;
            efx::ArgEnemyType arg(kEnemyAt, c.type, 1.0f);
            HCHECK(ripple.create(&arg));
            // Create only prepares the effect and still answers true; the emitters appear in
            // update, once the depth is known.
            HCHECK(ripple.mHamonM.mEmitter == nullptr);
            const Vector3f enemy(3.0f, surface - c.depth, 4.0f);
            ripple.update(enemy);
            HCHECK_EQ(ripple.mHamonM.mEmitter != nullptr, c.shown);
            // The ripple takes x from the enemy but its height from the surface, so it lies on the
            // water however deep the enemy is.
            if (c.shown) HCHECK(ripple.mPosition.y == surface && ripple.mPosition.x == 3.0f);
            ripple.forceKill();
        }
        efx::TEnemyHamon ripple;
        // Before any create there is no type to look up, so the limit starts as none.
        HCHECK_EQ(ripple.getDepthLimit(), efx::TEnemyHamon::kNoDepthLimit);
    }));
}

// No effects world is set up here, so each check has to stop the game before the particle manager
// is needed. An argument that carries a scale but no enemy type is refused like a plain one, and
// so is null.
TEST(EfxEnemyGeneralDeath, ArgumentsOfTheWrongKindStopTheGame) {
    const Vector3f at;
    efx::Arg plain(at);
    efx::ArgScale scale(at, 1.0f);
    EXPECT_DEATH(efx::TEnemyDead().create(&plain), "Z2Assert");
    EXPECT_DEATH(efx::TEnemyBomb().create(&scale), "Z2Assert");
    EXPECT_DEATH(efx::TEnemyPoisonL().create(&plain), "Z2Assert");
    efx::TEnemyPiyo stars;
    EXPECT_DEATH(stars.create(nullptr), "Z2Assert");
}
