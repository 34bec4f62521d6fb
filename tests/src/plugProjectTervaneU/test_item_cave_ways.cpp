// The ways between floors: a hole rises after the key's cutscene or opens at
// once when it is skipped, lifting the pellets on it; a geyser is worked
// open by attacks totalling its life, is open and silent in story play, and
// can still be worked after a skipped cutscene, and spouts where it stands
// once open; a barrel on a hole is its lid until it dies, a rock its plug
// until it breaks; an open way swirls at the open rates while it is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemRock.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "node_items.h"
#include "pellet_mgr_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

using Game::ItemBigFountain::FSM;
using HoleFSM = Game::ItemHole::FSM;

constexpr float kFrame = 1.0f / 30.0f;

class CaveWays : public pellettest::PelletMgrFixture {
protected:
    void SetUp() override {
        PelletMgrFixture::SetUp();
        ZSM::objMgr = &sounds;
        ZSM::systemSeLog().clear();
        sys = zbtest::standInSystem(kFrame);
        Game::mapMgr = &map;
        Game::moviePlayer = &movies;
    }
    void TearDown() override {
        itemtest::freeNodeItems(holes);
        itemtest::freeNodeItems(geysers);
        itemtest::freeNodeItems(barrels);
        Game::ItemBarrel::mgr = nullptr;
        Game::moviePlayer = nullptr;
        Game::mapMgr = nullptr;
        sys = nullptr;
        ZSM::objMgr = nullptr;
        PelletMgrFixture::TearDown();
    }
    Game::ItemHole::Item& hole(int state) {
        auto& h = *static_cast<Game::ItemHole::Item*>(holes.birth());
        Game::ItemHole::InitArg arg(state);
        h.init(&arg);
        h.setPosition(Vector3f(0, 0, 0), false);
        return h;
    }
    Game::ItemBigFountain::Item& geyser(int state = -1) {
        auto& g = *static_cast<Game::ItemBigFountain::Item*>(geysers.birth());
        Game::ItemBigFountain::InitArg arg(state);
        g.init(state < 0 ? nullptr : &arg);
        g.setPosition(Vector3f(0, 0, 0), false);
        return g;
    }
    // A number pellet resting at `at`, pickable.
    Game::Pellet& pellet(const Vector3f& at) {
        Game::PelletInitArg arg = argOf(0, "number1", 0);
        Game::Pellet* p = mgr->birth(&arg);
        p->setAlive(true);
        p->mPickable = true;
        p->setPosition(at, false);
        return *p;
    }
    template <typename T>
    void frames(T& item, int n) {
        for (int i = 0; i < n; ++i) item.doAI();
    }
    int systemSounds(uint32_t id) {
        int n = 0;
        for (uint32_t s : ZSM::systemSeLog()) n += s == id;
        return n;
    }
    bool hit(Game::BaseItem& item, float damage) {
        Game::InteractAttack attack(nullptr, damage, nullptr);
        return item.interactAttack(attack);
    }
    // The key as its carrier hands it over: through the item's stimulate.
    bool key(Game::BaseItem& item) {
        Game::InteractGotKey got(nullptr);
        return static_cast<Game::Creature&>(item).stimulate(got);
    }
    void play() { system.mFlags |= Game::GAMESYS_ACTIVE_PLAY; }

    ZSM::ObjMgr sounds;
    zbtest::NullMap map;
    Game::MoviePlayer movies;
    Game::ItemHole::Mgr holes;
    Game::ItemBigFountain::Mgr geysers;
    Game::ItemBarrel::Mgr barrels;
};

TEST_F(CaveWays, AClosedHoleRisesOverASecondAndAFifthAfterTheKey) {
    Game::ItemHole::Item& h = hole(HoleFSM::kClose);
    EXPECT_FALSE(h.isAlive());
    EXPECT_FALSE(h.isOpen());
    h.lodFlags = Game::BaseItem::kLODEveryView;
    h.doAI();
    EXPECT_EQ(h.lodFlags & Game::BaseItem::kLODEveryView, 0); // not drawn
    EXPECT_FALSE(key(h));                                     // play is not running
    play();
    EXPECT_TRUE(key(h));
    EXPECT_STREQ(movies.mLastName, "g2F_appear_hole");
    EXPECT_EQ(movies.focusCreature, &h);
    h.onMovieCommand(Game::ItemHole::Item::kAppearCommand);
    EXPECT_EQ(h.getStateID(), HoleFSM::kAppear);
    EXPECT_TRUE(h.isAlive());
    frames(h, 18);
    EXPECT_NEAR(h.depth, 12.5f, 1e-3f);
    frames(h, 18);
    EXPECT_EQ(h.getStateID(), HoleFSM::kNormal);
    EXPECT_EQ(h.depth, 0.0f);
    EXPECT_TRUE(h.isOpen());
    EXPECT_TRUE(h.warpZone.running);
    EXPECT_FALSE(key(h)); // only a closed hole answers the key
}

TEST_F(CaveWays, ASkippedCutsceneOpensAtOnceAndLiftsThePelletsOnTheWay) {
    struct Case {
        const char* what;
        bool isHole;
    };
    for (const Case c : {Case{"hole", true}, Case{"geyser", false}}) {
        ZSM::systemSeLog().clear();
        Game::Pellet& on = pellet(Vector3f(30, 0, 0));
        Game::Pellet& off = pellet(Vector3f(200, 0, 0));
        movies.mPlayFlags = Game::MoviePlayer::kSkipping;
        if (c.isHole) {
            Game::ItemHole::Item& h = hole(HoleFSM::kClose);
            h.onMovieCommand(Game::ItemHole::Item::kAppearCommand);
            EXPECT_EQ(h.getStateID(), HoleFSM::kNormal) << c.what;
            EXPECT_TRUE(h.isOpen()) << c.what;
        } else {
            Game::ItemBigFountain::Item& g = geyser(Game::stateIndexOf(FSM::kClose));
            g.onMovieCommand(Game::ItemBigFountain::Item::kAppearCommand);
            EXPECT_EQ(g.getStateID(), FSM::kWait) << c.what;
            // The Zibbis work only on a live geyser.
            EXPECT_TRUE(g.isAlive()) << c.what;
        }
        EXPECT_EQ(systemSounds(0x181C), 1) << c.what;
        EXPECT_EQ(on.getPosition().y, 120.0f) << c.what;
        EXPECT_EQ(off.getPosition().y, 0.0f) << c.what;
        movies.mPlayFlags = 0;
        on.kill(nullptr);
        off.kill(nullptr);
    }
}

TEST_F(CaveWays, ABarrelOnAHoleIsItsLidUntilItDies) {
    Game::ItemBarrel::mgr = &barrels;
    Vector3f at(39, 0, 0), none(0, 0, 0);
    Game::BaseItem* barrel = barrels.birthFromGenerator(at, none, nullptr);
    Game::ItemHole::Item& h = hole(HoleFSM::kNormal);
    h.setupDependencies();
    EXPECT_EQ(h.link, barrel);
    EXPECT_TRUE(h.isOpen()); // open, but the captain is refused
    EXPECT_FALSE(h.warpZone.running);
    barrel->setAlive(false);
    h.doAI();
    EXPECT_EQ(h.link, nullptr);
    EXPECT_TRUE(h.warpZone.running);
}

TEST_F(CaveWays, ARockOnAHoleIsItsPlugUntilItBreaks) {
    Game::ItemRock::Item rock;
    rock.setAlive(true);
    Game::ItemHole::Item& h = hole(HoleFSM::kNormal);
    h.rock = &rock;
    h.doAI();
    EXPECT_EQ(h.rock, &rock);
    rock.setAlive(false); // its last level broke
    h.doAI();
    EXPECT_EQ(h.rock, nullptr);
    rock.setAlive(true); // grown back: it no longer stands in the way down
    h.doAI();
    EXPECT_EQ(h.rock, nullptr);
    EXPECT_TRUE(h.isOpen());
}

TEST_F(CaveWays, AttacksTotallingTheLifeOpenAGeyserWithOneSound) {
    system.mFlags |= 0x1; // the floor is set up
    Game::ItemBigFountain::Item& g = geyser();
    EXPECT_TRUE(g.isAlive());
    EXPECT_EQ(g.getStateID(), FSM::kWait);
    EXPECT_TRUE(hit(g, 400));
    EXPECT_TRUE(hit(g, 599.5f));
    EXPECT_FALSE(g.isOpen());
    EXPECT_TRUE(hit(g, 0.5f));
    EXPECT_TRUE(g.isOpen());
    EXPECT_FALSE(g.isAlive());
    EXPECT_TRUE(g.spouting);
    EXPECT_EQ(systemSounds(0x181C), 1);
}

// The spout's three emitters stand where the geyser opened and are kept
// until the escape cutscene fades them.
TEST_F(CaveWays, AnOpenedGeyserSpoutsWhereItStandsUntilFaded) {
    zbtest::effects::TestWorldEffects effects;
    Game::ItemBigFountain::Item& g = geyser();
    const Vector3f at(30.0f, 0.0f, -10.0f);
    g.setPosition(at, false);
    EXPECT_TRUE(zbtest::effects::liveIds().empty()) << "a closed geyser does not spout";
    hit(g, g.life);
    ASSERT_TRUE(g.isOpen());
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{127, 128, 129}));
    EXPECT_TRUE(zbtest::effects::allLiveAt(at));
    for (uint16_t id : {127, 128, 129}) EXPECT_EQ(zbtest::effects::keptWithId(id), 1) << id;
    g.fadeEffects();
    for (uint16_t id : {127, 128, 129}) EXPECT_EQ(zbtest::effects::keptWithId(id), 0) << id;
    EXPECT_FALSE(g.spouting);
}

// A geyser born without life opens before it is placed; its spout stands
// where it is placed, once.
TEST_F(CaveWays, AGeyserBornOpenSpoutsWhereItIsPlaced) {
    zbtest::effects::TestWorldEffects effects;
    geysers.parms.parms.life.value = 0.0f;
    Game::ItemBigFountain::Item& g = geyser();
    ASSERT_TRUE(g.isOpen());
    const Vector3f at(-40.0f, 0.0f, 25.0f);
    g.setPosition(at, false);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{127, 128, 129}));
    EXPECT_TRUE(zbtest::effects::allLiveAt(at));
}

// An open hole's swirl takes the open way's rates (index 0, switch off) and
// is hidden in the frames the hole is drawn in no view.
TEST_F(CaveWays, AnOpenWaysSwirlTakesTheOpenRatesAndFollowsItsVisibility) {
    zbtest::effects::TestWorldEffects effects;
    Game::ItemHole::Item& h = hole(HoleFSM::kNormal);
    h.setupDependencies();
    ASSERT_TRUE(h.warpZone.running);
    std::vector<float> rates;
    for (const efx::TForever& member : h.warpZone.swirl.mItems) {
        ASSERT_NE(member.mEmitter.get(), nullptr);
        rates.push_back(member.mEmitter->mRate);
    }
    EXPECT_EQ(rates, (std::vector<float>{0.3f, 0.06f, 0.225f, 0.1f}));
    h.lodFlags = 0;
    h.doAI();
    EXPECT_TRUE(zbtest::effects::isHidden(h.warpZone.swirl));
    h.lodFlags = Game::Creature::kLODVisible;
    h.doAI();
    EXPECT_FALSE(zbtest::effects::isHidden(h.warpZone.swirl));
}

TEST_F(CaveWays, HitsDuringTheShakeDoNotRestartIt) {
    Game::ItemBigFountain::Item& g = geyser();
    hit(g, 10);
    hit(g, 10);
    EXPECT_EQ(g.shakeStarts, 1);
    g.onKeyEvent(SysShape::KeyEvent()); // the shake has played through
    EXPECT_EQ(g.mAnimSpeed, 0.0f);
    hit(g, 10);
    EXPECT_EQ(g.shakeStarts, 2);
    EXPECT_EQ(g.life, 970.0f);
}

TEST_F(CaveWays, StoryGeysersAreOpenAfterTheSetUpAndSilent) {
    setMode(Game::GAME_MODE_STORY);
    Game::ItemBigFountain::Item& plain = geyser();
    Game::ItemBigFountain::Item& closed = geyser(Game::stateIndexOf(FSM::kClose));
    geysers.setupDependencies();
    EXPECT_TRUE(plain.isOpen());
    EXPECT_TRUE(closed.isOpen());
    EXPECT_EQ(systemSounds(0x181C), 0);
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    Game::ItemBigFountain::Item& challenge = geyser(Game::stateIndexOf(FSM::kClose));
    challenge.setupDependencies();
    EXPECT_EQ(challenge.getStateID(), FSM::kClose);
}

TEST_F(CaveWays, AGeyserRisesAfterTheKeyAndSoundsOnceAtTheEnd) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    Game::ItemBigFountain::Item& g = geyser(Game::stateIndexOf(FSM::kClose));
    EXPECT_FALSE(g.isAlive());
    play();
    EXPECT_TRUE(key(g));
    EXPECT_STREQ(movies.mLastName, "g30_appear_fountain");
    g.onMovieCommand(Game::ItemBigFountain::Item::kAppearCommand);
    EXPECT_EQ(g.getStateID(), FSM::kAppear);
    frames(g, 18);
    EXPECT_NEAR(g.depth, 22.5f, 1e-3f);
    EXPECT_EQ(systemSounds(0x181C), 0);
    frames(g, 18);
    EXPECT_EQ(g.getStateID(), FSM::kWait);
    EXPECT_EQ(g.depth, 0.0f);
    EXPECT_TRUE(g.isAlive());
    frames(g, 5);
    EXPECT_EQ(systemSounds(0x181C), 1);
    EXPECT_FALSE(key(g)); // the key acts only on a closed geyser
}

TEST_F(CaveWays, TheGeysersWorkQueriesAtItsOwnPosition) {
    Game::ItemBigFountain::Item& g = geyser();
    Sys::Sphere at{g.position, 10.0f};
    EXPECT_EQ(g.getWorkDistance(at), -50.0f);
    Vector3f direction(1, 1, 1);
    EXPECT_TRUE(g.interactable(at, direction));
    EXPECT_EQ(direction.x, 0.0f);
    EXPECT_EQ(direction.y, 0.0f);
    EXPECT_EQ(direction.z, 0.0f);
    Sys::Sphere away{Vector3f(0, 0, 100), 10.0f};
    EXPECT_EQ(g.getWorkDistance(away), 50.0f);
    EXPECT_TRUE(g.interactable(away, direction));
    EXPECT_FLOAT_EQ(direction.z, -1.0f);
}

} // namespace

namespace {

// A killed open geyser (not alive) is no longer one the captain may take.
TEST_F(CaveWays, KillingTheGeysersEmptiesTheirList) {
    Game::ItemBigFountain::Item& g = geyser();
    hit(g, 1000);
    ASSERT_TRUE(g.isOpen());
    std::vector<CNode*> nodes;
    for (CNode* n = geysers.mNodeObjectMgr.root.child; n; n = n->next) nodes.push_back(n);
    geysers.killAll();
    EXPECT_TRUE(geysers.items.empty());
    for (CNode* n : nodes) delete n;
    delete &g;
}

} // namespace
