// The item registry and the three ways of holding items: the fixed order of
// kinds per section, the look-ups by position and id, the day end's kill of
// the surface kinds, and how node lists, gate lists and pools kill and
// unlink their items. Registries run on a heap of their own in a child, as
// a section's do.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Items/ItemRock.h"
#include "Game/Items/ItemWeed.h"
#include "Game/Items/itemMgr.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace {

using Game::BaseItemMgr;
using Game::ItemMgr;

std::string idText(uint32_t id) { return ID32(id).getStr(); }

// The id of four written characters.
ID32 code(const char* four) {
    return ID32(uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
                uint32_t(uint8_t(four[3])));
}

std::string idsOf(ItemMgr& registry) {
    std::string ids;
    for (int i = 0; BaseItemMgr* mgr = registry.getMgrAt(i); ++i) ids += (i ? " " : "") + idText(mgr->getItemID());
    return ids;
}

// A section's heap, the sound object manager and the registry the section
// makes, given to `body`.
template <typename Body>
zbtest::ChildResult inSection(int flags, Body body) {
    return heaptest::inChild([=] {
        heaptest::makeRoot(8u << 20);
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::itemMgr = new ItemMgr;
        Game::itemMgr->createManagers(flags);
        body(*Game::itemMgr);
    });
}

TEST(ItemRegistry, EachSectionMakesItsKindsInTheFixedOrder) {
    struct Case {
        int flags;
        const char* ids;
        bool surfaceGlobals, caveGlobals;
    } const cases[] = {
        {ItemMgr::kSurfaceKinds, "barl ujms weed dwfl trsr zbhd plnt rock mitu onyn cave brdg gate dgat", true, false},
        {ItemMgr::kCaveKinds, "barl ujms dwfl trsr zbhd mitu onyn hole warp gate", false, true},
        {ItemMgr::kAllKinds, "barl ujms weed dwfl trsr zbhd plnt rock mitu onyn hole cave warp brdg gate dgat", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto r = inSection(c.flags, [c](ItemMgr& registry) {
            HCHECK(idsOf(registry) == c.ids);
            if (idsOf(registry) != c.ids) std::fprintf(stderr, "ids: %s\n", idsOf(registry).c_str());
            HCHECK((Game::ItemWeed::mgr != nullptr) == c.surfaceGlobals);
            HCHECK((Game::ItemPlant::mgr != nullptr) == c.surfaceGlobals);
            HCHECK((Game::ItemDengekiGate::mgr != nullptr) == c.surfaceGlobals);
            HCHECK((Game::ItemHole::mgr != nullptr) == c.caveGlobals);
            HCHECK((Game::ItemBigFountain::mgr != nullptr) == c.caveGlobals);
            HCHECK(Game::ItemOnyon::mgr != nullptr && Game::itemGateMgr != nullptr);
            // Every global is the manager in the list.
            HCHECK(registry.getIndexOf(Game::itemGateMgr) == registry.count() - (c.surfaceGlobals ? 2 : 1));
            delete &registry; // the registry's end clears every global
            HCHECK(Game::ItemOnyon::mgr == nullptr && Game::itemGateMgr == nullptr && Game::ItemWeed::mgr == nullptr);
        });
        EXPECT_CHILD_OK(r);
    }
}

TEST(ItemRegistry, LookUpsByIdAndPosition) {
    auto r = inSection(ItemMgr::kSurfaceKinds, [](ItemMgr& registry) {
        struct Case {
            const char* id;
            int index; // -1: none
        } const cases[] = {
            {"****", 0}, {"barl", 0}, {"g*te", 12}, {"*gat", 13}, {"w***", 2}, {"hole", -1}, {"zzzz", -1},
        };
        for (const Case& c : cases) {
            BaseItemMgr* found = registry.findMgrById(code(c.id));
            HCHECK(found == (c.index < 0 ? nullptr : registry.getMgrAt(c.index)));
        }
        Game::ItemGateMgr foreign;
        HCHECK_EQ(registry.getIndexOf(&foreign), -1);
        HCHECK(registry.getMgrAt(registry.count()) == nullptr);
        HCHECK(registry.getMgrAt(-1) == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// Plants, rocks and honey go at the day's end, from the game system's list
// and the registry's; a second time finds nothing to do.
TEST(ItemRegistry, SurfaceItemsAreKilledOnceAtTheDayEnd) {
    auto r = inSection(ItemMgr::kSurfaceKinds, [](ItemMgr& registry) {
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        for (int i = 0; BaseItemMgr* mgr = registry.getMgrAt(i); ++i) system.addObjectMgr(mgr);
        Game::BaseItem* plant = Game::ItemPlant::mgr->birthAt(Vector3f(0, 0, 0));
        Game::ItemRock::mgr->birthAt(Vector3f(0, 0, 0));
        const int before = registry.count();
        registry.killSurfaceItems();
        HCHECK(!plant->isAlive());
        HCHECK(Game::ItemPlant::mgr == nullptr && Game::ItemRock::mgr == nullptr && Game::ItemHoney::mgr == nullptr);
        HCHECK_EQ(registry.count(), before - 3);
        HCHECK_EQ(system.root.getChildCount(), before - 3);
        registry.killSurfaceItems();
        HCHECK_EQ(registry.count(), before - 3);
        HCHECK(registry.findMgrById(code("plnt")) == nullptr);
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// --- the holding classes ------------------------------------------------------

// An item that counts its deaths.
struct Counted : Game::BaseItem {
    Counted() : BaseItem(kTypeBarrel) {}
    void onKill(Game::CreatureKillArg* arg) override {
        ++kills;
        lastFlags = arg ? arg->flags : -1;
    }
    int kills = 0;
    int lastFlags = -2;
};

struct CountedNodes : Game::PlainNodeItemMgr<Counted, makeID32("cntd")> {
    CountedNodes() : PlainNodeItemMgr("Counted") {}
};

// The holders' items on a heap of their own, with the sound object manager.
template <typename Body>
zbtest::ChildResult withSounds(Body body) {
    return heaptest::inChild([=] {
        heaptest::makeRoot(4u << 20);
        ZSM::objMgr = new ZSM::ObjMgr;
        body(*ZSM::objMgr);
    });
}

// An item's sound object in the manager's list, as its first sound puts it.
void listAsSounding(ZSM::ObjMgr& sounds, Game::BaseItem* item) {
    HCHECK(item->mSoundCreature != nullptr);
    if (item->mSoundCreature) sounds.add(item->mSoundCreature);
}

// Items that stay in the list as they die are taken out by killAll itself:
// the list ends empty, dead items are killed again, the deaths go
// uncounted, and a second killAll changes nothing.
TEST(ItemHolders, ANodeListEndsEmptyWhateverItsKind) {
    auto r = withSounds([](ZSM::ObjMgr& sounds) {
        CountedNodes mgr;
        auto* a = static_cast<Counted*>(mgr.birthAt(Vector3f(0, 0, 0)));
        auto* b = static_cast<Counted*>(mgr.birthAt(Vector3f(1, 0, 0)));
        listAsSounding(sounds, a);
        listAsSounding(sounds, b);
        b->kill(nullptr); // already dead
        HCHECK_EQ(sounds.count(), 2);
        mgr.killAll();
        HCHECK_EQ(mgr.count(), 0);
        HCHECK_EQ(a->kills, 1);
        HCHECK_EQ(b->kills, 2);
        HCHECK_EQ(a->lastFlags, 1);
        HCHECK_EQ(sounds.count(), 0);
        mgr.killAll();
        HCHECK_EQ(a->kills, 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST(ItemHolders, GateKillAllLeavesGatesAlive) {
    auto r = withSounds([](ZSM::ObjMgr& sounds) {
        Game::ItemGateMgr gates;
        Vector3f at(0, 0, 0), rotation;
        Game::GenGateParm parm;
        Game::BaseItem* gate = gates.birthFromGenerator(at, rotation, &parm);
        listAsSounding(sounds, gate);
        gates.killAll();
        HCHECK(gate->isAlive());
        HCHECK_EQ(gates.count(), 1);
        HCHECK(sounds.contains(gate->mSoundCreature));
    });
    EXPECT_CHILD_OK(r);
}

// The electric gates' list kills the alive ones, unlinks every sound and
// keeps its nodes.
TEST(ItemHolders, ATypedListKillsTheAliveAndKeepsItsNodes) {
    auto r = withSounds([](ZSM::ObjMgr& sounds) {
        Game::ItemDengekiGate::Mgr electric;
        Vector3f at(0, 0, 0), rotation;
        Game::GenGateParm parm;
        Game::BaseItem* a = electric.birthFromGenerator(at, rotation, &parm);
        Game::BaseItem* b = electric.birthFromGenerator(at, rotation, &parm);
        listAsSounding(sounds, a);
        listAsSounding(sounds, b);
        b->kill(nullptr);
        electric.killAll();
        HCHECK(!a->isAlive());
        HCHECK_EQ(electric.count(), 2);
        HCHECK_EQ(sounds.count(), 0);
    });
    EXPECT_CHILD_OK(r);
}

struct PoolItem : Game::BaseItem {
    PoolItem() : BaseItem(kTypeHoney) { setAlive(false); }
    void onKill(Game::CreatureKillArg*) override { ++kills; }
    int kills = 0;
};

struct Pool : Game::FixedSizeItemMgr<PoolItem> {
    Pool() { allocPool(3); }
    void setupDependencies() override {}
    uint32_t getItemID() override { return makeID32("pool"); }
    Game::BaseItem* birthFromGenerator(Vector3f&, Vector3f&, Game::GenItemParm*) override { return nullptr; }
};

TEST(ItemHolders, PoolBirthTakesTheLowestFreeSlotAndAFullPoolGivesNone) {
    auto r = withSounds([](ZSM::ObjMgr&) {
        Pool pool;
        for (int i = 0; i < 3; ++i) HCHECK_EQ(pool.mMonoObjectMgr.objects[i].mPoolIndex, uint32_t(i));
        HCHECK(pool.birth() == &pool.mMonoObjectMgr.objects[0]);
        PoolItem* second = pool.birth();
        HCHECK(pool.birth() == &pool.mMonoObjectMgr.objects[2]);
        HCHECK(pool.birth() == nullptr);
        pool.onKillItem(second);
        PoolItem stranger;
        pool.onKillItem(&stranger); // not in the pool: nothing changes
        HCHECK_EQ(pool.usedCount(), 2);
        HCHECK(pool.birth() == second);
    });
    EXPECT_CHILD_OK(r);
}

// Every slot's sound object leaves the list, the free slots' too; only the
// alive items are killed.
TEST(ItemHolders, PoolKillAllUnlinksTheFreeSlotsSoundsToo) {
    auto r = withSounds([](ZSM::ObjMgr& sounds) {
        Pool pool;
        HCHECK_EQ(sounds.count(), 0); // listed only once they sound
        for (int i = 0; i < 3; ++i) listAsSounding(sounds, &pool.mMonoObjectMgr.objects[i]);
        HCHECK_EQ(sounds.count(), 3);
        PoolItem* born = pool.birth();
        born->init(nullptr);
        pool.killAll();
        HCHECK_EQ(sounds.count(), 0);
        HCHECK_EQ(born->kills, 1);
        HCHECK_EQ(pool.mMonoObjectMgr.objects[1].kills, 0);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
