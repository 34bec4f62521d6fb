// The Zibbis' and sprouts' effects on the world's manager: the bundles'
// glows, throw, ripples and smoke, the one-shots, and the catalogue of the
// creature effect classes against the classes themselves.
#include <gtest/gtest.h>

#include <cstring>

#include "efx/TEnemyGeneral.h"
#include "efx/TNaviEffect.h"
#include "efx/TWeedPull.h"
#include "efx/TZbkEffect.h"
#include "efx/WalkDust.h"
#include "tests/src/plugProjectQuilloryU/creature_effects_fixture.h"

namespace {

using creaturefx::frame;
using creaturefx::liveEmitter;
using creaturefx::particlesAt;
using creaturefx::withCreatureEffects;
using efx::TZbkEffectMgr;

bool zibbetAttached(const CNode& context, int chase) {
    return context.parent == &TZbkEffectMgr::current()->mChase[chase]->mRoot;
}

} // namespace

TEST(EfxZibbet, AThrowWithoutColourKeepsTheBlursLastIdAndAColourPicksItsOwn) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f at(1.0f, 2.0f, 3.0f);
        Matrix34f mtx;
        mtx.makeIdentity();
        efx::TZbkEffect effect;
        effect.init();
        effect.createNage(&at, &mtx);
        HCHECK_EQ(effect.mNageBlur.mEffectID, 372);
        HCHECK(effect.mNageBlur.mEmitter && creaturefx::liveCount(372) == 1);
        HCHECK(zibbetAttached(effect.mNageContext, TZbkEffectMgr::kChaseNage));
        effect.killNage();
        HCHECK(effect.mNageContext.parent == nullptr && effect.mNageBlur.mEmitter == nullptr);
        const uint16_t byColour[5] = {371, 372, 374, 370, 373};
        for (int colour = 0; colour < 5; ++colour) {
            effect.mColour = colour;
            effect.createNage(&at, &mtx);
            HCHECK_EQ(effect.mNageBlur.mEffectID, byColour[colour]);
            effect.killNage();
        }
        effect.mColour = -1;
        effect.createNage(&at, &mtx);
        HCHECK_EQ(effect.mNageBlur.mEffectID, 373);
        effect.killNage();
    }));
}

// Depth below 12: both ripples; 12 to below 22: the deep one; from 22: none.
TEST(EfxZibbet, TheRipplesFollowTheDepthUnderTheSurface) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        struct Case {
            float depth;
            bool shallow, deep;
        } cases[] = {{11.9f, true, true}, {12.0f, false, true}, {21.9f, false, true}, {22.0f, false, false}};
        float surface = 30.0f;
        Vector3f body(4.0f, 0.0f, 6.0f);
        efx::TZbkEffect effect;
        effect.init();
        effect.mPosition = &body;
        effect.mWaterHeight = &surface;
        effect.updateHamon();
        HCHECK(effect.mHamonAContext.parent == nullptr); // not in water yet
        effect.mFlags |= efx::TZbkEffect::kWater;
        for (const Case& c : cases) {
            body.y = surface - c.depth;
            effect.update();
            HCHECK_EQ(zibbetAttached(effect.mHamonAContext, TZbkEffectMgr::kChaseHamonA), c.shallow);
            HCHECK_EQ(zibbetAttached(effect.mHamonBContext, TZbkEffectMgr::kChaseHamonB), c.deep);
            HCHECK(effect.mHamonPos.y == surface && effect.mHamonPos.x == 4.0f && effect.mHamonPos.z == 6.0f);
        }
        body.y = surface - 5.0f;
        effect.update();
        frame();
        HCHECK(particlesAt(liveEmitter(353), effect.mHamonPos) > 0);
        effect.killAll();
    }));
}

// At 120 frames a second a game tick ends every other frame.
TEST(EfxZibbet, TheSmokeAfterAFireLastsSixtyTicksWhateverTheFrameRate) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        for (int framesPerTick : {1, 2}) {
            Vector3f head(0.0f, 10.0f, 0.0f);
            efx::TZbkEffect effect;
            effect.init();
            effect.mHeadPos = &head;
            effect.mFlags |= efx::TZbkEffect::kMoe;
            effect.createMoe(&head);
            HCHECK(zibbetAttached(effect.mFireContexts[1], TZbkEffectMgr::kChaseFire + 1));
            HCHECK(effect.mMoe.mEmitter != nullptr);
            effect.endPanicEffects();
            HCHECK(effect.mFireContexts[0].parent == nullptr && effect.mFireContexts[1].parent == nullptr);
            HCHECK(!(effect.mFlags & efx::TZbkEffect::kMoe));
            HCHECK_EQ(effect.mSmokeCounter, 60);
            HCHECK_EQ(TZbkEffectMgr::current()->mQueued[TZbkEffectMgr::kQueueFireOut]->mQueue.getNumLinks(), 1u);
            int frames = 0;
            while (effect.mSmokeContext.parent && frames < 1000) {
                const bool tick = frames % framesPerTick == framesPerTick - 1;
                frame_timing::setForTest(1.0f, tick);
                effect.update();
                particleMgr->update();
                ++frames;
            }
            HCHECK_EQ(frames, 60 * framesPerTick + 1);
        }
    }));
}

TEST(EfxZibbet, PetalsOfHeadKindsOutsideZeroToFourAreNone) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        TZbkEffectMgr* mgr = TZbkEffectMgr::current();
        const Vector3f at(1.0f, 1.0f, 1.0f);
        struct Case {
            int kind;
            int queue; // -1: none
        } cases[] = {{-1, -1},
                     {0, TZbkEffectMgr::kQueueHanaChirashi},
                     {2, TZbkEffectMgr::kQueueHanaChirashi},
                     {3, TZbkEffectMgr::kQueueHanaChirashi2},
                     {4, TZbkEffectMgr::kQueueHanaChirashi2},
                     {5, -1}};
        for (const Case& c : cases) {
            const int before = mgr->mUsed;
            efx::createHanaChirashi(at, c.kind);
            HCHECK_EQ(mgr->mUsed - before, c.queue < 0 ? 0 : 1);
            if (c.queue >= 0) HCHECK(mgr->mQueued[c.queue]->mQueue.getLastLink() == &mgr->mPool[before].link);
        }
    }));
}

TEST(EfxZibbet, AColourFiveDeathBurstsLikeASmallEnemyAndOthersPuffThroughTheManager) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        const Vector3f at(8.0f, 0.0f, 8.0f);
        efx::createZbkDead(at, 5);
        QPABaseEmitter* burst = liveEmitter(82);
        HCHECK(burst && burst->mGlobalScale.x == 0.5f && burst->mGlobalParticleScale[1] == 0.5f);
        HCHECK(burst->mGlobalTranslation.x == 8.0f);
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 0);
        efx::createZbkDead(at, 3);
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 1);
        efx::startWalkDustWater(at);
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 3);
    }));
}

TEST(EfxZibbetDeath, OneShotsThroughTheManagerNeedOneAndCreatesNeedTheirPositions) {
    const Vector3f at;
    EXPECT_DEATH(efx::createZbkDead(at, 5), "Z2Assert");
    EXPECT_DEATH(efx::createWaterIn(at), "Z2Assert");
    EXPECT_DEATH(efx::startWalkDust(at), "Z2Assert");
    efx::TZbkEffect effect;
    EXPECT_DEATH(effect.createMoe(nullptr), "Z2Assert");
    Vector3f head;
    EXPECT_DEATH(effect.createNage(&head, nullptr), "Z2Assert");
    efx::TZibbiheadEffect sprout;
    EXPECT_DEATH(sprout.createGlow(nullptr), "Z2Assert");
    efx::TZbkNageBlur blur;
    efx::Arg plain(at);
    EXPECT_DEATH(blur.create(&plain), "Z2Assert");
}

TEST(EfxZibbet, TheSproutsGlowsFollowItsLeafAndItsColour) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f leaf(2.0f, 3.0f, 4.0f);
        efx::TZibbiheadEffect sprout;
        sprout.init();
        sprout.mColour = 3;
        sprout.createKourin(&leaf);
        HCHECK(zibbetAttached(sprout.mKourinContext, 3));
        sprout.createHeadFall(&leaf);
        HCHECK(zibbetAttached(sprout.mHeadFallContext, TZbkEffectMgr::kChaseHeadFall));
        sprout.createGlow(&leaf);
        frame();
        HCHECK(particlesAt(liveEmitter(361), leaf) > 0);
        HCHECK(particlesAt(liveEmitter(376), leaf) > 0);
        HCHECK(liveEmitter(350) && liveEmitter(350)->mGlobalTranslation.y == 3.0f);
        sprout.killKourin();
        sprout.killHeadFall();
        sprout.killGlow();
        HCHECK(sprout.mKourinContext.parent == nullptr && sprout.mGlow.mEmitter == nullptr);
        HCHECK(efx::createSimpleZbkAp(leaf));
        HCHECK(liveEmitter(326) && liveEmitter(327));
    }));
}

namespace {

template <class Effect>
bool catalogueMatches(const char* name, const std::uint16_t* ids, int count) {
    const efx::CreatureEffectEntry* entry = efx::findCreatureEffect(name);
    if (!entry || entry->idCount < count) return false;
    for (int i = 0; i < count; ++i)
        if (entry->ids[i] != ids[i]) return false;
    return true;
}

template <class Effect>
bool simpleMatches(const char* name) {
    Effect e;
    return catalogueMatches<Effect>(name, e.mEffectIds, int(sizeof e.mEffectIds / sizeof e.mEffectIds[0]));
}

template <class Effect>
bool keptMatches(const char* name) {
    Effect e;
    return catalogueMatches<Effect>(name, &e.mEffectID, 1);
}

} // namespace

// Every class is built with the first ids its catalogue entry names.
TEST(EfxCatalogue, TheClassesAreBuiltWithTheIdsOfTheirEntries) {
    EXPECT_TRUE(simpleMatches<efx::TZbkAp>("TZbkAp"));
    EXPECT_TRUE(simpleMatches<efx::TZbkBlackDrop>("TZbkBlackDrop"));
    EXPECT_TRUE(simpleMatches<efx::TZbkInstick>("TZbkInstick"));
    EXPECT_TRUE(simpleMatches<efx::TZbkGlow2>("TZbkGlow2"));
    EXPECT_TRUE(simpleMatches<efx::TGate1Attack>("TGate1Attack"));
    EXPECT_TRUE(simpleMatches<efx::TGate2Attack>("TGate2Attack"));
    EXPECT_TRUE(simpleMatches<efx::TBridgeAttack>("TBridgeAttack"));
    EXPECT_TRUE(simpleMatches<efx::TStoneAttack>("TStoneAttack"));
    EXPECT_TRUE(simpleMatches<efx::ZibbiDamage>("ZibbiDamage"));
    EXPECT_TRUE(simpleMatches<efx::TZbkAttackDP>("TZbkAttackDP"));
    EXPECT_TRUE(simpleMatches<efx::TZbkKanden>("TZbkKanden"));
    EXPECT_TRUE(simpleMatches<efx::TZibbuBomb>("TZibbuBomb"));
    EXPECT_TRUE(simpleMatches<efx::TZibbuDead>("TZibbuDead"));
    EXPECT_TRUE(simpleMatches<efx::TZbkDiveB>("TZbkDiveB"));
    EXPECT_TRUE(simpleMatches<efx::TWeedPull>("TWeedPull"));
    EXPECT_TRUE(simpleMatches<efx::TWatage>("TWatage"));
    EXPECT_TRUE(simpleMatches<efx::TKestopunch>("TKestopunch"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyDead>("TEnemyDead"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyDead_ArgScale>("TEnemyDead_ArgScale"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyApsmokeS>("TEnemyApsmokeS"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyApsmokeM>("TEnemyApsmokeM"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyBombS>("TEnemyBombS"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyBombM>("TEnemyBombM"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyWalkSmokeS>("TEnemyWalkSmokeS"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyWalkSmokeM>("TEnemyWalkSmokeM"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyPoisonL>("TEnemyPoisonL"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyPoisonS>("TEnemyPoisonS"));
    EXPECT_TRUE(simpleMatches<efx::TSekikaLOn>("TSekikaLOn"));
    EXPECT_TRUE(simpleMatches<efx::TSekikaSOn>("TSekikaSOn"));
    EXPECT_TRUE(simpleMatches<efx::TSekikaLOff>("TSekikaLOff"));
    EXPECT_TRUE(simpleMatches<efx::TSekikaSOff>("TSekikaSOff"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyDownSmoke>("TEnemyDownSmoke"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyDownWat>("TEnemyDownWat"));
    EXPECT_TRUE(simpleMatches<efx::TEnemyDive>("TEnemyDive"));
    EXPECT_TRUE(keptMatches<efx::TZbkNageBlur>("TZbkNageBlur"));
    EXPECT_TRUE(keptMatches<efx::TZbkMoeA>("TZbkMoeA"));
    EXPECT_TRUE(keptMatches<efx::TZbkBlackDown>("TZbkBlackDown"));
    EXPECT_TRUE(keptMatches<efx::TZbkGlow1>("TZbkGlow1"));
    EXPECT_TRUE(keptMatches<efx::TEnemyPiyo>("TEnemyPiyo"));
    EXPECT_TRUE(keptMatches<efx::TEnemyHamonM>("TEnemyHamonM"));
    EXPECT_TRUE(keptMatches<efx::TEnemyHamonMInd>("TEnemyHamonMInd"));
    EXPECT_TRUE(keptMatches<efx::TFueactBiri1>("TFueactBiri1"));
    EXPECT_TRUE(keptMatches<efx::TFueactBiri2>("TFueactBiri2"));
    EXPECT_TRUE(catalogueMatches<void>("TZbkEffectMgr chase", efx::TZbkEffectMgr::kChaseIds, 17));
    EXPECT_TRUE(catalogueMatches<void>("TZbkEffectMgr queued", efx::TZbkEffectMgr::kQueuedIds, 27));
}
