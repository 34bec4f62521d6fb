// Barrels: only a life below 0 bursts one (with its burst effect where it
// stands), a captain's punch does nothing,
// the burst drains the pool it stands in during play only, the work sound
// follows the blows, and a barrel saved broken comes back broken with its
// pool sinking at once.
#include <vector>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "ZSM/WorkItem.h"
#include "gtest/gtest.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"

namespace {

using Game::ItemBarrel::FSM;
using Game::ItemBarrel::Item;

// What the barrel asks of its attacker: whether a captain sent the blow.
struct Captain : Game::Creature {
    bool isNavi() override { return true; }
};

struct ItemBarrelTest : ::testing::Test {
    void SetUp() override {
        ZSM::objMgr = &sounds;
        ZSM::systemSeLog().clear();
        Game::gameSystem = &system;
        Game::mapMgr = &map;
        Game::moviePlayer = &movies;
    }
    void TearDown() override {
        for (CNode* n : nodes) {
            if (n->parent) n->removeFromParent();
            delete n;
        }
        for (Item* barrel : dropped) delete barrel;
        Game::moviePlayer = nullptr;
        Game::mapMgr = nullptr;
        Game::gameSystem = nullptr;
        ZSM::objMgr = nullptr;
    }
    // A barrel of the manager at `at`, as the generator makes one.
    Item& make(const Vector3f& at = Vector3f(0, 0, 0)) {
        Vector3f where = at, rotation(0, 0, 0);
        auto* barrel = static_cast<Item*>(mgr.birthFromGenerator(where, rotation, nullptr));
        dropped.push_back(barrel);
        for (CNode* n = mgr.mNodeObjectMgr.root.child; n; n = n->next)
            if (static_cast<TObjectNode<Game::BaseItem>*>(n)->object == barrel) nodes.push_back(n);
        return *barrel;
    }
    bool hit(Item& barrel, float damage, Game::Creature* by = nullptr) {
        Game::InteractAttack attack(by, damage, nullptr);
        return barrel.interactAttack(attack);
    }
    // The burst ends: the barrel leaves the list.
    void burstEnds(Item& barrel) { barrel.onKeyEvent(SysShape::KeyEvent()); }
    Game::AABBWaterBox* pond() {
        Game::AABBWaterBox* box = map.seaMgr->addBox(BoundBox({-100, -50, -100}, {100, 100, 100}));
        box->surface = 100;
        return box;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++system.mFrameCounter;
            for (Item* barrel : dropped) barrel->doAI();
        }
    }

    ZSM::ObjMgr sounds;
    Game::GameSystem system{nullptr};
    zbtest::NullMap map;
    Game::MoviePlayer movies;
    Game::ItemBarrel::Mgr mgr;
    // The manager's list keeps its nodes and items for the section's heap
    // to free, also once a broken barrel has left it: the test frees them.
    std::vector<Item*> dropped;
    std::vector<CNode*> nodes;
};

// The burst's three emitters stand where the barrel stood; the blows
// before it make none.
TEST_F(ItemBarrelTest, ABurstPlaysItsEffectWhereTheBarrelStands) {
    zbtest::effects::TestWorldEffects effects;
    const Vector3f at(40.0f, 5.0f, -20.0f);
    Item& barrel = make(at);
    hit(barrel, 100.0f);
    EXPECT_TRUE(zbtest::effects::liveIds().empty());
    hit(barrel, 0.5f);
    ASSERT_EQ(barrel.getStateID(), FSM::kDead);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{5, 6, 7}));
    EXPECT_TRUE(zbtest::effects::allLiveAt(barrel.position));
}

TEST_F(ItemBarrelTest, ALifeOfExactlyZeroStandsTheNextHitBursts) {
    Item& barrel = make();
    EXPECT_FLOAT_EQ(barrel.life, 100.0f);
    EXPECT_TRUE(hit(barrel, 60.0f));
    EXPECT_TRUE(hit(barrel, 40.0f));
    EXPECT_FLOAT_EQ(barrel.life, 0.0f);
    EXPECT_EQ(barrel.getStateID(), FSM::kNormal);
    EXPECT_TRUE(barrel.isAlive());
    EXPECT_TRUE(hit(barrel, 0.5f));
    EXPECT_EQ(barrel.getStateID(), FSM::kDead);
    EXPECT_FALSE(barrel.isAlive());
    EXPECT_EQ(barrel.burstEffects, 1);
    EXPECT_EQ(barrel.motionIndex, Item::kBurstAnim);
    EXPECT_FLOAT_EQ(barrel.mAnimSpeed, 30.0f);
    EXPECT_EQ(ZSM::systemSeLog(), std::vector<uint32_t>{Item::kBrokenSystemSound});
    EXPECT_EQ(barrel.mSoundCreature->lastSound, Item::kBurstSound);
    EXPECT_FALSE(static_cast<ZSM::WorkItem*>(barrel.mSoundCreature)->inWorkEvent);
    EXPECT_EQ(mgr.count(), 1);
    burstEnds(barrel);
    EXPECT_EQ(mgr.count(), 0) << "the broken barrel leaves its manager's list";
    EXPECT_EQ(movies.mRequests, 0) << "no pool, nothing drains";
    burstEnds(barrel);
    EXPECT_EQ(mgr.count(), 0);
}

TEST_F(ItemBarrelTest, ACaptainsPunchAnswersFalseAndDoesNothing) {
    Item& barrel = make();
    Captain captain;
    EXPECT_FALSE(hit(barrel, 500.0f, &captain));
    EXPECT_FLOAT_EQ(barrel.life, 100.0f);
    EXPECT_FALSE(static_cast<ZSM::WorkItem*>(barrel.mSoundCreature)->inWorkEvent);
    EXPECT_TRUE(hit(barrel, 10.0f));
    EXPECT_FLOAT_EQ(barrel.life, 90.0f);
}

// In a pool during play the burst's end queues the drain cutscene and the
// pool sinks to -100; outside play or outside water nothing drains.
TEST_F(ItemBarrelTest, ABurstDrainsItsPoolOnlyDuringPlay) {
    const struct {
        const char* what;
        bool water;
        bool play;
        bool drains;
    } cases[] = {
        {"pool, play", true, true, true}, {"pool, no play", true, false, false}, {"dry, play", false, true, false}};
    for (const auto& c : cases) {
        while (Game::WaterBox* listed = map.seaMgr->firstListed()) map.seaMgr->remove(listed);
        Game::AABBWaterBox* box = c.water ? pond() : nullptr;
        system.mFlags = c.play ? Game::GAMESYS_ACTIVE_PLAY : 0;
        movies.mRequests = 0;
        Item& barrel = make(Vector3f(0, 0, 0));
        EXPECT_EQ(barrel.inWater(), c.water) << c.what;
        hit(barrel, 101.0f);
        ASSERT_EQ(barrel.getStateID(), FSM::kDead) << c.what;
        EXPECT_EQ(movies.mRequests, 0) << c.what << ": the drain waits for the burst's end";
        burstEnds(barrel);
        EXPECT_EQ(movies.mRequests, c.drains ? 1 : 0) << c.what;
        if (c.drains) {
            EXPECT_STREQ(movies.mLastName, "x12_drain_water");
            EXPECT_EQ(movies.focusCreature, &barrel);
            EXPECT_EQ(barrel.mSoundCreature->lastSound, Item::kDrainSound);
        }
        if (box) {
            EXPECT_EQ(box->state, c.drains ? Game::AABBWaterBox::kDraining : Game::AABBWaterBox::kStill) << c.what;
            if (c.drains) {
                EXPECT_FLOAT_EQ(box->drainTarget, Item::kDrainTarget);
            }
        }
    }
}

// Hits at most 30 frames apart keep the work sound; 31 frames after the
// last one it leaves, and the next hit joins again.
TEST_F(ItemBarrelTest, TheWorkSoundStops31FramesAfterTheLastHit) {
    Item& barrel = make();
    barrel.life = 1000.0f;
    auto* sound = static_cast<ZSM::WorkItem*>(barrel.mSoundCreature);
    hit(barrel, 1.0f);
    EXPECT_TRUE(sound->inWorkEvent);
    frames(30);
    hit(barrel, 1.0f);
    frames(30);
    EXPECT_TRUE(sound->inWorkEvent);
    frames(1);
    EXPECT_FALSE(sound->inWorkEvent);
    EXPECT_EQ(sound->leaves, 1);
    hit(barrel, 1.0f);
    EXPECT_TRUE(sound->inWorkEvent);
    EXPECT_EQ(sound->joins, 2);
}

TEST_F(ItemBarrelTest, ASoundObjectOfAnotherKindStopsTheGame) {
    Item& barrel = make();
    delete barrel.mSoundCreature;
    barrel.mSoundCreature = new ZSM::CreatureObj(&barrel, 2);
    EXPECT_TRUE(panicsWith([&] { hit(barrel, 1.0f); }, "Z2Assert"));
}

// Work radius: the body's while standing, 0 once broken.
TEST_F(ItemBarrelTest, WorkDistanceAndDirectionUseTheBodyWhileItStands) {
    Item& barrel = make(Vector3f(0, 0, 0));
    Sys::Sphere far{Vector3f(100, 0, 0), 5.0f};
    Sys::Sphere near{Vector3f(10, 0, 0), 5.0f};
    EXPECT_FLOAT_EQ(barrel.getWorkDistance(far), 100.0f - Item::kBodyRadius);
    Vector3f d;
    EXPECT_TRUE(barrel.getVectorField(far, d));
    EXPECT_FLOAT_EQ(d.x, -1.0f);
    EXPECT_TRUE(barrel.getVectorField(near, d));
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    hit(barrel, 101.0f);
    barrel.doAI();
    barrel.updateWorkPosition();
    EXPECT_FLOAT_EQ(barrel.getWorkDistance(far), 100.0f);
    EXPECT_FLOAT_EQ(barrel.mBoundingSphere.radius, 0.0f);
    EXPECT_TRUE(barrel.getVectorField(near, d));
    EXPECT_FLOAT_EQ(d.x, -1.0f);
}

// --- saving --------------------------------------------------------------------

std::vector<uint8_t> saved(Item& barrel) {
    std::vector<uint8_t> bytes(8);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_BINARY;
    barrel.saveState(out);
    bytes.resize(size_t(out.position));
    return bytes;
}

void load(Item& barrel, std::vector<uint8_t> bytes) {
    bytes.push_back(0);
    RamStream in(bytes.data(), int(bytes.size() - 1));
    in.mode = STREAM_MODE_BINARY;
    barrel.loadState(in);
}

TEST_F(ItemBarrelTest, ABarrelSavedBrokenComesBackBrokenAndItsPoolSinksAtOnce) {
    Item& standing = make();
    EXPECT_EQ(saved(standing), std::vector<uint8_t>{1});
    hit(standing, 101.0f);
    EXPECT_EQ(saved(standing), std::vector<uint8_t>{0});

    Game::AABBWaterBox* box = pond();
    system.mFlags = 0; // not in play: the load drains all the same
    Item& again = make();
    load(again, {0});
    EXPECT_FALSE(again.isAlive());
    EXPECT_EQ(again.motionIndex, Item::kBurstAnim);
    EXPECT_FLOAT_EQ(again.mAnimSpeed, 0.0f);
    EXPECT_EQ(box->state, Game::AABBWaterBox::kDraining);
    EXPECT_FLOAT_EQ(box->drainTarget, Item::kDrainTarget);
    EXPECT_EQ(movies.mRequests, 0) << "no cutscene";
    EXPECT_EQ(mgr.count(), 1) << "only the first barrel stays listed";

    Item& alive = make(Vector3f(500, 0, 0));
    load(alive, {1});
    EXPECT_TRUE(alive.isAlive());
    load(alive, {}); // cut short: stays as it stands
    EXPECT_TRUE(alive.isAlive());
    EXPECT_FLOAT_EQ(alive.life, 100.0f);
}

} // namespace
