// The Zibbis' and sprouts' effects on the world's manager: the bundles'
// glows, throw, ripples and smoke, the one-shots, and the catalogue of the
// creature effect classes against the classes themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "efx/TEnemyGeneral.h"
#include "efx/TNaviEffect.h"
#include "efx/TWeedPull.h"
#include "efx/TZbkEffect.h"
#include "efx/WalkDust.h"
#include "tests/src/plugProjectQuilloryU/creature_effects_fixture.h"
#include "tests/support/effect_id_list.h"

namespace {

using creaturefx::frame;
using creaturefx::liveEmitter;
using creaturefx::particlesAt;
using creaturefx::withCreatureEffects;
using efx::TZbkEffectMgr;

// A context counts as attached while its parent is the root node of that chase emitter on the
// current manager, so a manager has to exist first. A detached context has a null parent and gives
// false for whatever index is asked.
bool zibbetAttached(const CNode& context, int chase) {
    return context.parent == &TZbkEffectMgr::current()->mChase[chase]->mRoot;
}

} // namespace

TEST(EfxZibbet, AThrowWithoutColourKeepsTheBlursLastIdAndAColourPicksItsOwn) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f at(1.0f, 2.0f, 3.0f);
        Matrix34f mtx;
        mtx.makeIdentity();
        // No colour is set before the first throw, so the blur goes out with the id it was built
        // with, 372.
        efx::TZbkEffect effect;
        effect.init();
        effect.createNage(&at, &mtx);
        HCHECK_EQ(effect.mNageBlur.mEffectID, 372);
        // The count of one shows that the throw made a single live emitter, beyond the id being
        // stored in the blur.
        HCHECK(effect.mNageBlur.mEmitter && creaturefx::liveCount(372) == 1);
        HCHECK(zibbetAttached(effect.mNageContext, TZbkEffectMgr::kChaseNage));
        effect.killNage();
        // Ending a throw has to undo both halves of it: the context leaves the manager's list and
        // the blur lets go of its emitter.
        HCHECK(effect.mNageContext.parent == nullptr && effect.mNageBlur.mEmitter == nullptr);
        // The table is indexed by colour and is not in numeric order: colour 0 gives 371, colour 3
        // gives 370. Colour 1 gives 372, the same id that a blur without a colour starts with.
        const uint16_t byColour[5] = {371, 372, 374, 370, 373};
        for (int colour = 0; colour < 5; ++colour) {
            effect.mColour = colour;
            effect.createNage(&at, &mtx);
            HCHECK_EQ(effect.mNageBlur.mEffectID, byColour[colour]);
            // The throw is ended before the next colour, so the next createNage starts from a
            // detached context and a blur without an emitter.
            effect.killNage();
        }
        // The loop ended on colour 4, which left 373 in the blur. Expecting 373 again, and not the
        // first 372, shows that a negative colour leaves the id alone instead of resetting it.
        effect.mColour = -1;
        effect.createNage(&at, &mtx);
        HCHECK_EQ(effect.mNageBlur.mEffectID, 373);
        effect.killNage();
    }));
}

// Depth below 12: both ripples; 12 to below 22: the deep one; from 22: none.
TEST(EfxZibbet, TheRipplesFollowTheDepthUnderTheSurface) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        // The depths sit just under and exactly on the two limits. A depth equal to a limit
        // already belongs to the deeper range: 12.0 loses the shallow ripple and 22.0 loses both.
        struct Case {
            float depth;
            bool shallow, deep;
        } cases[] = {{11.9f, true, true}, {12.0f, false, true}, {21.9f, false, true}, {22.0f, false, false}};
        // With the surface at 30 the depths 12 and 22 put the body at 18 and 8, which floats hold
        // exactly, so the cases on the limits are not shifted by rounding.
        float surface = 30.0f;
        Vector3f body(4.0f, 0.0f, 6.0f);
        efx::TZbkEffect effect;
        effect.init();
        // The effect is given the addresses of the body's position and of the water height. Later
        // changes to body.y reach it without another call, and both variables must live as long as
        // the effect is updated.
        effect.mPosition = &body;
        effect.mWaterHeight = &surface;
        effect.updateHamon();
        HCHECK(effect.mHamonAContext.parent == nullptr); // not in water yet
        // The flag is what lets the ripples start: the updateHamon call above had a body and a
        // surface to work with and still attached nothing.
        effect.mFlags |= efx::TZbkEffect::kWater;
        for (const Case& c : cases) {
            body.y = surface - c.depth;
            effect.update();
            // One effect goes through all the cases in order of growing depth, so they test
            // detaching as well: the shallow ripple attached at 11.9 has to be gone at 12.0, and
            // the deep one attached at 21.9 has to be gone at 22.0.
            HCHECK_EQ(zibbetAttached(effect.mHamonAContext, TZbkEffectMgr::kChaseHamonA), c.shallow);
            HCHECK_EQ(zibbetAttached(effect.mHamonBContext, TZbkEffectMgr::kChaseHamonB), c.deep);
            // The ripples take x and z from the body but their height from the surface. This
            // position is kept up to date even at depth 22, where neither ripple is attached.
            HCHECK(effect.mHamonPos.y == surface && effect.mHamonPos.x == 4.0f && effect.mHamonPos.z == 6.0f);
        }
        // The last case left both ripples detached. Depth 5 attaches them again, and one frame
        // then lets the manager make particles at the ripple position.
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
        // The effect is new in each pass but the manager is shared, so whatever the first pass
        // leaves in the manager is seen by the second.
        for (int framesPerTick : {1, 2}) {
            Vector3f head(0.0f, 10.0f, 0.0f);
            efx::TZbkEffect effect;
            effect.init();
            effect.mHeadPos = &head;
            effect.mFlags |= efx::TZbkEffect::kMoe;
            effect.createMoe(&head);
            // The fire contexts pair off with neighbouring chase emitters, so context 1 belongs to
            // the emitter one past kChaseFire.
            HCHECK(zibbetAttached(effect.mFireContexts[1], TZbkEffectMgr::kChaseFire + 1));
            HCHECK(effect.mMoe.mEmitter != nullptr);
            // Ending the panic has several results that are checked together: both fire contexts
            // are detached, the burning flag is cleared, the smoke counter is loaded with 60 and
            // one fire-out shot is queued.
            effect.endPanicEffects();
            HCHECK(effect.mFireContexts[0].parent == nullptr && effect.mFireContexts[1].parent == nullptr);
            HCHECK(!(effect.mFlags & efx::TZbkEffect::kMoe));
            HCHECK_EQ(effect.mSmokeCounter, 60);
            // The queue must hold one link in the second pass too, so the first pass's entry has
            // to have left it during the updates below.
            HCHECK_EQ(TZbkEffectMgr::current()->mQueued[TZbkEffectMgr::kQueueFireOut]->mQueue.getNumLinks(), 1u);
            int frames = 0;
            // The limit of 1000 frames is far above the longest expected run of 121, so smoke that
            // never detaches fails the count below instead of hanging the test.
            while (effect.mSmokeContext.parent && frames < 1000) {
                // The last frame of each group ends the tick. With one frame per tick the
                // remainder is 0 and every frame qualifies; with two, frames 1, 3, 5 and so on do.
                const bool tick = frames % framesPerTick == framesPerTick - 1;
                frame_timing::setForTest(1.0f, tick);
                effect.update();
                particleMgr->update();
                ++frames;
            }
            // Sixty ticks run the counter down and the next update detaches the smoke, which gives
            // 61 frames at one per tick and 121 at two. Frame 121 ends no tick, so detaching does
            // not wait for one.
            HCHECK_EQ(frames, 60 * framesPerTick + 1);
        }
    }));
}

TEST(EfxZibbet, PetalsOfHeadKindsOutsideZeroToFourAreNone) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        TZbkEffectMgr* mgr = TZbkEffectMgr::current();
        const Vector3f at(1.0f, 1.0f, 1.0f);
        // Kinds -1 and 5 lie just outside the range on either side. Inside it the queue changes
        // between 2 and 3.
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
            // The manager is not reset between the cases, so the use count is read before each
            // call and only the difference is judged.
            const int before = mgr->mUsed;
            efx::createHanaChirashi(at, c.kind);
            HCHECK_EQ(mgr->mUsed - before, c.queue < 0 ? 0 : 1);
            // Pool entries are handed out in order, so the new one sits at the index that the use
            // count had before the call. Kind -1 takes none, which leaves mPool[0] for kind 0 and
            // mPool[1] for kind 2. The entry has to be the last link of the queue named by the
            // case.
            if (c.queue >= 0) HCHECK(mgr->mQueued[c.queue]->mQueue.getLastLink() == &mgr->mPool[before].link);
        }
    }));
}

TEST(EfxZibbet, AColourFiveDeathBurstsLikeASmallEnemyAndOthersPuffThroughTheManager) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        const Vector3f at(8.0f, 0.0f, 8.0f);
        // Colour 5 makes an emitter of its own at half scale, for the emitter and its particles
        // alike, and takes nothing from the manager's pool, as the use count of 0 below shows.
        efx::createZbkDead(at, 5);
        QPABaseEmitter* burst = liveEmitter(82);
        HCHECK(burst && burst->mGlobalScale.x == 0.5f && burst->mGlobalParticleScale[1] == 0.5f);
        HCHECK(burst->mGlobalTranslation.x == 8.0f);
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 0);
        // Any colour but 5 is represented by 3 here: it takes one pool entry and so brings the use
        // count from 0 to 1.
        efx::createZbkDead(at, 3);
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 1);
        // One call for dust on water takes two pool entries, which moves the count from 1 to 3.
        efx::startWalkDustWater(at);
        HCHECK_EQ(TZbkEffectMgr::current()->mUsed, 3);
    }));
}

TEST(EfxZibbetDeath, OneShotsThroughTheManagerNeedOneAndCreatesNeedTheirPositions) {
    const Vector3f at;
    // Nothing is set up in this test, so there is no manager to go through. Colour 5 takes no pool
    // entry when there is one, and still stops here without it. EXPECT_DEATH runs each statement
    // in a child process, so one stop does not affect the next check.
    EXPECT_DEATH(efx::createZbkDead(at, 5), "Z2Assert");
    EXPECT_DEATH(efx::createWaterIn(at), "Z2Assert");
    EXPECT_DEATH(efx::startWalkDust(at), "Z2Assert");
    efx::TZbkEffect effect;
    EXPECT_DEATH(effect.createMoe(nullptr), "Z2Assert");
    Vector3f head;
    // A throw needs its matrix as well as its position: a valid head position alone still stops.
    EXPECT_DEATH(effect.createNage(&head, nullptr), "Z2Assert");
    efx::TZibbiheadEffect sprout;
    EXPECT_DEATH(sprout.createGlow(nullptr), "Z2Assert");
    efx::TZbkNageBlur blur;
    // The plain argument carries a position and nothing else, which is not enough for the blur's
    // own create.
    efx::Arg plain(at);
    EXPECT_DEATH(blur.create(&plain), "Z2Assert");
}

TEST(EfxZibbet, TheSproutsGlowsFollowItsLeafAndItsColour) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        Vector3f leaf(2.0f, 3.0f, 4.0f);
        efx::TZibbiheadEffect sprout;
        sprout.init();
        // The colour has to be set before createKourin, which picks the chase emitter by it:
        // colour 3 attaches to chase emitter 3.
        sprout.mColour = 3;
        sprout.createKourin(&leaf);
        HCHECK(zibbetAttached(sprout.mKourinContext, 3));
        sprout.createHeadFall(&leaf);
        HCHECK(zibbetAttached(sprout.mHeadFallContext, TZbkEffectMgr::kChaseHeadFall));
        // Unlike the two effects above, which attach contexts to the manager's shared emitters,
        // the glow holds an emitter of its own in mGlow.
        sprout.createGlow(&leaf);
        // Attaching only links the contexts. A frame has to pass before the emitters have
        // particles at the leaf to be counted.
        frame();
        HCHECK(particlesAt(liveEmitter(361), leaf) > 0);
        HCHECK(particlesAt(liveEmitter(376), leaf) > 0);
        HCHECK(liveEmitter(350) && liveEmitter(350)->mGlobalTranslation.y == 3.0f);
        sprout.killKourin();
        sprout.killHeadFall();
        sprout.killGlow();
        HCHECK(sprout.mKourinContext.parent == nullptr && sprout.mGlow.mEmitter == nullptr);
        // The simple appearance needs no sprout and no earlier setup beyond the managers. It
        // reports success and leaves two emitters alive, 326 and 327.
        HCHECK(efx::createSimpleZbkAp(leaf));
        HCHECK(liveEmitter(326) && liveEmitter(327));
    }));
}

namespace {

// The entry's ids from `first` on are these.
bool catalogueHoldsAt(const char* name, int first, const std::uint16_t* ids, int count) {
    const efx::CreatureEffectEntry* entry = efx::findCreatureEffect(name);
    // An unknown name or an entry that is too short counts as a mismatch before any id is read.
    // Asking for one id at index 3 needs an entry of at least four. Ids past the compared range
    // are accepted, so an entry may hold more than a class is built with.
    if (!entry || entry->idCount < first + count) return false;
    for (int i = 0; i < count; ++i)
        if (entry->ids[first + i] != ids[i]) return false;
    return true;
}

template <class Effect>
bool catalogueMatches(const char* name, const std::uint16_t* ids, int count) {
    // The comparison starts at the entry's first id, so this checks a leading run and not the
    // entry's full length.
    return catalogueHoldsAt(name, 0, ids, count);
}

template <class Effect>
bool simpleMatches(const char* name) {
    // The class is built with its defaults and compared as it stands. The number of ids comes from
    // the size of mEffectIds, which works only while that member is a true array and not a
    // pointer.
    Effect e;
    return catalogueMatches<Effect>(name, e.mEffectIds, int(sizeof e.mEffectIds / sizeof e.mEffectIds[0]));
}

template <class Effect>
bool keptMatches(const char* name) {
    // These classes keep a single id in mEffectID, so its address serves as a list of one.
    Effect e;
    return catalogueMatches<Effect>(name, &e.mEffectID, 1);
}

// A group's members' ids sit in its entry from `first` on.
template <class Group>
bool groupHoldsAt(const char* name, const Group& group, int first) {
    // The ids are spread over the group's items, so they are copied side by side before the
    // comparison. As above, mItems has to be a true array for the count to be right.
    constexpr int kCount = int(sizeof group.mItems / sizeof group.mItems[0]);
    std::uint16_t ids[kCount];
    for (int i = 0; i < kCount; ++i) ids[i] = group.mItems[i].mEffectID;
    return catalogueHoldsAt(name, first, ids, kCount);
}

// The antenna lights name light set 0's pair, then set 1's.
template <class Light>
bool lightSetsMatch(const char* name) {
    Light light;
    // The same light is switched from set to set, and setLightSet has to replace the ids of its
    // items. Set 0 is looked up from index 0 and set 1 from index 2, which relies on a set being
    // two ids long.
    for (int set = 0; set < 2; ++set) {
        light.setLightSet(set);
        if (!groupHoldsAt(name, light, 2 * set)) return false;
    }
    return true;
}

// The ring's kinds 0, 2, 1 and 3 in the order of its entry.
bool cursorKindsMatch() {
    // Entry positions and kinds differ in the middle: position 1 holds the id of kind 2 and
    // position 2 that of kind 1.
    const int byEntry[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        // A new cursor is made for each kind, so the id that is read can only come from this
        // kind's init or from the defaults.
        efx::TCursor cursor;
        cursor.init(byEntry[i], efx::TCursor::kMaxDots);
        if (!catalogueHoldsAt("TCursor", i, &cursor.mOneEmitter.mEffectID, 1)) return false;
    }
    return true;
}

} // namespace

// Every class is built with the first ids its catalogue entry names.
TEST(EfxCatalogue, TheClassesAreBuiltWithTheIdsOfTheirEntries) {
    // Building these objects makes no emitters, so this test needs neither a manager nor a heap.
    // The type and the string are written separately in each line and have to be changed together.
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
    // From here on come the classes that hold one id in mEffectID instead of an array.
    EXPECT_TRUE(keptMatches<efx::TZbkNageBlur>("TZbkNageBlur"));
    EXPECT_TRUE(keptMatches<efx::TZbkMoeA>("TZbkMoeA"));
    EXPECT_TRUE(keptMatches<efx::TZbkBlackDown>("TZbkBlackDown"));
    EXPECT_TRUE(keptMatches<efx::TZbkGlow1>("TZbkGlow1"));
    EXPECT_TRUE(keptMatches<efx::TEnemyPiyo>("TEnemyPiyo"));
    EXPECT_TRUE(keptMatches<efx::TEnemyHamonM>("TEnemyHamonM"));
    EXPECT_TRUE(keptMatches<efx::TEnemyHamonMInd>("TEnemyHamonMInd"));
    EXPECT_TRUE(keptMatches<efx::TFueactBiri1>("TFueactBiri1"));
    EXPECT_TRUE(keptMatches<efx::TFueactBiri2>("TFueactBiri2"));
    // The circle's id is a static member of the class, so it is compared without building an
    // object.
    EXPECT_TRUE(catalogueMatches<efx::TFueactCircle>("TFueactCircle", &efx::TFueactCircle::kId, 1));
    // This cursor has not been through init, so it shows the id given by the constructor; the
    // kinds set by init are compared right after.
    const efx::TCursor cursor;
    EXPECT_TRUE(catalogueMatches<efx::TCursor>("TCursor", &cursor.mOneEmitter.mEffectID, 1));
    EXPECT_TRUE(cursorKindsMatch());
    EXPECT_TRUE(lightSetsMatch<efx::TKestoLight>("TKestoLight"));
    EXPECT_TRUE(lightSetsMatch<efx::TKestoLightAct>("TKestoLightAct"));
    EXPECT_TRUE(groupHoldsAt("TKestodamage", efx::TKestodamage(), 0));
    // The manager's two tables stand under names with a space in them and belong to no effect
    // class, hence void. The counts are written out here, so they have to grow with the tables for
    // added ids to be compared.
    EXPECT_TRUE(catalogueMatches<void>("TZbkEffectMgr chase", efx::TZbkEffectMgr::kChaseIds, 17));
    EXPECT_TRUE(catalogueMatches<void>("TZbkEffectMgr queued", efx::TZbkEffectMgr::kQueuedIds, 27));
}

// The spray's cloud takes its id by spray kind: 0, 1 and any other in the
// order of its entry; kind 0 also blows the entry's last.
TEST(EfxCatalogue, TheSpraysCloudTakesTheIdsOfItsEntryByKind) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        const efx::CreatureEffectEntry* entry = efx::findCreatureEffect("TDopingSmoke");
        // The count is checked first because ids[3] is read below.
        HCHECK(entry && entry->idCount == 4);
        // Kind 7 stands for any kind other than 0 and 1 and has to get the third id.
        const std::int16_t kinds[3] = {0, 1, 7};
        for (int i = 0; i < 3; ++i) {
            efx::TDopingSmoke smoke;
            efx::ArgDopingSmoke arg(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 2.0f), kinds[i]);
            HCHECK(smoke.create(&arg));
            HCHECK_EQ(smoke.mEffectIds[0], entry->ids[i]);
            QPABaseEmitter* second = liveEmitter(entry->ids[3]);
            HCHECK_EQ(second != nullptr, kinds[i] == 0);
            // The second emitter made for kind 0 is ended by hand. The kinds after it expect to
            // find no live emitter with that id.
            if (second) particleMgr->forceKill(second);
            smoke.forceKill();
        }
    }));
}

namespace {

// The manager's entries are its chase emitters, then its queued ones: the
// id list names them all under the manager's one name, in that order.
std::vector<std::uint16_t> catalogueIdsOf(std::string_view name) {
    std::vector<std::uint16_t> ids;
    // A name is cut at its first space, so "TZbkEffectMgr chase" and "TZbkEffectMgr queued" both
    // count as TZbkEffectMgr and their ids are joined in catalogue order. A name without a space
    // is compared whole, since substr takes npos as everything.
    for (const efx::CreatureEffectEntry& e : efx::creatureEffectCatalogue())
        if (std::string_view(e.name).substr(0, std::string_view(e.name).find(' ')) == name)
            ids.insert(ids.end(), e.ids, e.ids + e.idCount);
    return ids;
}

// The list's ids and the ids its create picks, each once, in order.
std::vector<std::uint16_t> listedIds(const zbtest::effects::EffectClass& c) {
    std::vector<std::uint16_t> ids;
    // A repeated id keeps its first place: 5 and 6 in ids followed by 6 and 7 in also would give
    // 5, 6, 7.
    for (const std::vector<std::uint16_t>* part : {&c.ids, &c.also})
        for (std::uint16_t id : *part)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

} // namespace

// The catalogue and the effect id list that the sample archive is made of
// agree on every class: its base and its ids.
TEST(EfxCatalogue, EveryEntryAgreesWithTheEffectIdList) {
    for (const efx::CreatureEffectEntry& entry : efx::creatureEffectCatalogue()) {
        const std::string_view name(entry.name);
        const std::string_view className = name.substr(0, name.find(' '));
        const zbtest::effects::EffectClass* listed = zbtest::effects::effectClass(className);
        // The assertion leaves the test on a missing class, before the null pointer would be read
        // in the next line.
        ASSERT_NE(listed, nullptr) << name;
        // Both of the manager's entries come through here, and each time the joined ids of the two
        // are compared with the list.
        EXPECT_EQ(listedIds(*listed), catalogueIdsOf(className)) << name;
        // The manager is no effect class: the list gives it no base.
        if (className != name) continue;
        EXPECT_EQ(listed->base, entry.base) << name;
    }
}
