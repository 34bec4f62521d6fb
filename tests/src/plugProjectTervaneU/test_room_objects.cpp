// The creatures cave rooms bring, born by the section's real managers: the
// enemies and the timed enemy, gates in doors, fixed objects by game mode,
// and the floor's sinking walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Fauna/BlackMan.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemRock.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/Items/itemMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "Game/Pellets/Pellet.h"
#include "pellet_mgr_fixture.h"
#include "room_map_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/support/cave_unit_files.h"
#include "TexCaster.h"
#include "ZSM/ObjMgr.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

constexpr int kPhantomType = 99;
constexpr int kPlainEnemyType = 12;

// The timed enemy's species, as the cave knows it: an enemy with a timer.
class Phantom final : public Game::BlackMan::Obj {
public:
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return kPhantomType; }
    void onBirth(const Vector3f& at, float) override {
        statusFlags |= Alive;
        bornAt = at;
    }
    void onKill(Game::CreatureKillArg*) override { manager->kill(this); }
    // Its own start (model, tyre, route) is the species' business.
    void onInit(Game::CreatureInitArg*) override {}
    void setParameters() override {}
    void initMouthSlots() override {}
    Vector3f bornAt{0, 0, 0};
};

class PhantomMgr final : public Game::EnemyMgrBase {
public:
    explicit PhantomMgr(int count) : EnemyMgrBase(count, 1) {}
    void createObj(int count) override {
        pool = new Phantom[count];
        for (int i = 0; i < count; ++i) {
            pool[i].manager = this;
            pool[i].poolIndex = uint8_t(i);
        }
    }
    Game::EnemyBase* getEnemy(int index) override { return &pool[index]; }
    int getEnemyTypeID() override { return kPhantomType; }
    void doAlloc() override { init(new Game::BlackMan::Parms); }
    void loadResource() override {}
    void initObjects() override {}
    Phantom* pool = nullptr;
};

Game::EnemyMgrBase* species(int type, int count, uint8_t) {
    if (type == kPhantomType) return new PhantomMgr(count);
    return new enemymgrtest::NoFilesMgr(count, type);
}

// In the child: the section's enemy manager and the cave's item managers,
// as the floor's set-up has them when its rooms are made (a cave makes no
// rocks).
struct Managers {
    Managers() {
        ZSM::objMgr = &sounds; // the items' sound objects join it
        Game::GeneralEnemyMgr::setMgrFactory(species);
        Game::generalEnemyMgr = new Game::GeneralEnemyMgr;
        Game::itemGateMgr = new Game::ItemGateMgr;
        Game::ItemHole::mgr = new Game::ItemHole::Mgr;
        Game::ItemOnyon::mgr = new Game::ItemOnyon::Mgr;
        Game::ItemBigFountain::mgr = new Game::ItemBigFountain::Mgr;
        Game::ItemDownFloor::mgr = new Game::ItemDownFloor::Mgr;
    }
    // The enemy pools are sized by what the rooms reserved.
    void makeEnemyPools() { Game::generalEnemyMgr->createEnemyMgrs(1, -1); }
    ~Managers() {
        Game::generalEnemyMgr = nullptr;
        Game::itemGateMgr = nullptr;
        Game::ItemHole::mgr = nullptr;
        Game::ItemRock::mgr = nullptr;
        Game::ItemOnyon::mgr = nullptr;
        Game::ItemBigFountain::mgr = nullptr;
        Game::ItemDownFloor::mgr = nullptr;
        Game::GeneralEnemyMgr::setMgrFactory(nullptr);
        ZSM::objMgr = nullptr;
    }
    ZSM::ObjMgr sounds;
};

template <class Item, class Mgr>
std::vector<Item*> itemsOf(Mgr& mgr) {
    std::vector<Item*> out;
    auto& list = mgr.mNodeObjectMgr;
    for (void* c = list.getStart(); c != list.getEnd(); c = list.getNext(c))
        out.push_back(static_cast<Item*>(list.getObject(c)));
    return out;
}

zbtest::CaveUnitFolder routedUnit(std::vector<zbtest::RouteRecord> route) {
    zbtest::CaveUnitFolder unit;
    unit.name = "hall";
    unit.floorY = 15;
    unit.route = std::move(route);
    return unit;
}

class RoomObjects : public zbtest::AssetsTreeTest {};

TEST_F(RoomObjects, EnemiesAreReservedThenBornCarryingTheirTreasure) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    auto r = inChild([] {
        makeRoot(64u << 20);
        Managers managers;
        auto* layout = new roomtest::Layout;
        roomtest::Node enemy;
        enemy.id = kPlainEnemyType;
        enemy.count = 3;
        enemy.subType = 2;      // its drop type
        enemy.carried = 0x0301; // a treasure code (no pellet manager here to load it)
        enemy.x = 20;
        enemy.angle = 1.5f;
        layout->nodes[0].push_back(enemy);
        roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
        floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
        HCHECK_EQ(Game::generalEnemyMgr->getEnemyNum(kPlainEnemyType, false), 3u);
        managers.makeEnemyPools();
        floor.map->placeObjects();
        Game::EnemyMgrBase* mgr = Game::generalEnemyMgr->getEnemyMgr(kPlainEnemyType);
        HCHECK(mgr != nullptr);
        if (!mgr) return;
        HCHECK_EQ(mgr->numObjects, 3);
        auto& first = static_cast<enemymgrtest::NoFilesMgr*>(mgr)->at(0);
        HCHECK(first.bornAt.y == 15.0f && first.bornFacing == 1.5f);
        HCHECK_EQ(int(first.treasureCode), 0x0301);
        HCHECK_EQ(int(first.birthType), 2);
        HCHECK(floor.map->mTimedEnemy == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(RoomObjects, TheTimedEnemyIsBornOnlyWhileThePlayDataSaysItLives) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    for (bool alive : {true, false}) {
        auto r = inChild([alive] {
            makeRoot(64u << 20);
            Managers managers;
            Game::playData().mCaveSaveData.mTimedEnemyAlive = alive;
            auto* layout = new roomtest::Layout;
            roomtest::Node enemy;
            enemy.id = kPhantomType;
            enemy.x = 10;
            layout->nodes[0].push_back(enemy);
            roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
            Game::Cave::FloorInfo info;
            info.mParms.mBlackManTimer.value = 240.0f;
            floor.map->mFloorInfo = &info;
            floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
            managers.makeEnemyPools();
            floor.map->placeObjects();
            Game::EnemyMgrBase* mgr = Game::generalEnemyMgr->getEnemyMgr(kPhantomType);
            HCHECK_EQ(mgr ? mgr->numObjects : 0, alive ? 1 : 0);
            HCHECK_EQ(floor.map->mTimedEnemy != nullptr, alive);
            if (alive && mgr) {
                auto& phantom = static_cast<PhantomMgr*>(mgr)->pool[0];
                HCHECK(floor.map->mTimedEnemy == &phantom);
                HCHECK(phantom.getAppearTimer() == 240.0f);
                // It stands on the room's ground.
                HCHECK(phantom.bornAt.y == 15.0f);
            }
            floor.map->mFloorInfo = nullptr;
        });
        EXPECT_CHILD_OK(r) << "alive " << alive;
    }
}

// The treasure a room's enemy carries is made ahead in the birth buffer, so
// that the enemy's drop finds its pellet reserved (with its kind's
// resources only marked for loading, the drop found none and the treasure
// was lost with the enemy).
TEST_F(RoomObjects, ACarriedTreasureIsMadeAheadForTheEnemysDrop) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    auto r = inChild([] {
        makeRoot(64u << 20);
        pellettest::ScopedPelletMgrs pellets;
        Managers managers;
        auto* layout = new roomtest::Layout;
        roomtest::Node enemy;
        enemy.id = kPlainEnemyType;
        enemy.carried = 0x0301; // "be_dama_yellow_l"
        layout->nodes[0].push_back(enemy);
        roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
        floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
        HCHECK_EQ(Game::PelletBirthBuffer::count, 1);
        if (Game::PelletBirthBuffer::count != 1) return;
        HCHECK_EQ(int(Game::PelletBirthBuffer::entries[0].kind), 3);
        HCHECK_EQ(Game::PelletBirthBuffer::entries[0].configIndex, 1);
        Game::PelletBirthBuffer::birthAll();
        Game::PelletInitArg drop;
        HCHECK(Game::pelletMgr->makeInitArgByCode(drop, Game::PelletCode(0x0301)));
        drop.reuse = 1;
        Game::Pellet* dropped = Game::pelletMgr->birth(&drop);
        HCHECK(dropped != nullptr);
        if (dropped) HCHECK(std::string(dropped->getConfigName()) == "be_dama_yellow_l");
    });
    EXPECT_CHILD_OK(r);
}

// A treasure's centre stands half its height (8 in the fixture's lists)
// above the ground, turned by the node's angle, and its ground texture
// fades in under it.
TEST_F(RoomObjects, ATreasureStandsHalfItsHeightAboveTheGroundFacingItsAngle) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    auto r = inChild([] {
        makeRoot(64u << 20);
        pellettest::ScopedPelletMgrs pellets;
        TexCaster::Mgr casters;
        TexCaster::Mgr::instance = &casters;
        auto* layout = new roomtest::Layout;
        roomtest::Node treasure;
        treasure.id = Game::PelletMgr::makeIndexCode(3, 1); // "be_dama_yellow_l"
        treasure.x = 30;
        treasure.angle = 1.0f;
        layout->nodes[1].push_back(treasure);
        roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
        floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
        floor.map->placeObjects();
        Game::Pellet* born = nullptr;
        for (Game::PelletIterator it; !it.isDone(); it.next()) born = *it;
        HCHECK(born != nullptr);
        if (!born) return;
        HCHECK(born->getPosition().x == 30.0f);
        HCHECK(std::fabs(born->getPosition().y - (15.0f + 4.0f)) < 1e-4f);
        // Turned through the sine and arc-cosine tables: within their steps.
        HCHECK(std::fabs(born->getFaceDir() - 1.0f) < 1e-2f);
        HCHECK(born->mTexCaster != nullptr && casters.root.getChildCount() == 1);
        if (born->mTexCaster) HCHECK(born->mTexCaster->fadeState == TexCaster::Caster::kFadingIn);
        TexCaster::Mgr::instance = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// Two different waypoints are drawn for the walls; a route of one has no
// second one to draw, and the floor is built without walls.
TEST_F(RoomObjects, SinkingWallsTakeTwoDifferentWaypoints) {
    struct Case {
        std::vector<zbtest::RouteRecord> route;
        int walls;
    } cases[] = {
        {{{0, {1}, -40, 0, 0, 20}, {1, {0}, 40, 0, 0, 20}}, 2},
        {{{0, {}, 0, 0, 0, 20}}, 0},
    };
    for (const Case& c : cases) {
        zbtest::writeCaveUnit(tree, routedUnit(c.route));
        auto r = inChild([&c] {
            makeRoot(64u << 20);
            Managers managers;
            roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
            Game::Cave::FloorInfo info;
            info.mParms.mSinkingWalls.value = 1;
            floor.map->mFloorInfo = &info;
            floor.build({{"hall", 0.5f, 0.5f, 0, {}}});
            pc_srand(7);
            floor.map->placeObjects();
            auto walls = itemsOf<Game::ItemDownFloor::Item>(*Game::ItemDownFloor::mgr);
            HCHECK_EQ(int(walls.size()), c.walls);
            if (c.walls == 2) {
                // One on each waypoint: 85 - 40 and 85 + 40.
                HCHECK(walls[0]->getPosition().x + walls[1]->getPosition().x == 170.0f);
                HCHECK(walls[0]->getPosition().x != walls[1]->getPosition().x);
                for (auto* wall : walls) {
                    HCHECK_EQ(wall->weightNeeded, 20);
                    HCHECK_EQ(int(wall->kind), 1);
                    HCHECK(!wall->isSeesaw());
                    HCHECK(wall->isAlive());
                }
            }
            floor.map->mFloorInfo = nullptr;
        });
        EXPECT_CHILD_OK(r);
        const size_t at = r.out.find("[Cave] floor 0: sinking walls need two waypoints, the route has 1; none placed");
        EXPECT_EQ(at != std::string::npos, c.walls == 0) << r.out;
        EXPECT_EQ(r.out.find("[Cave]", at == std::string::npos ? 0 : at + 1), std::string::npos) << r.out;
    }
}

TEST_F(RoomObjects, AGateStandsInItsDoorFacingOut) {
    zbtest::CaveUnitFolder unit = routedUnit({{0, {1}, 85, 0, 0, 20}, {1, {0}, 0, 0, 0, 20}});
    zbtest::writeCaveUnit(tree, unit);
    auto r = inChild([] {
        makeRoot(64u << 20);
        Managers managers;
        auto* layout = new roomtest::Layout;
        roomtest::Node gate;
        gate.door = 0;
        gate.life = 350;
        layout->nodes[2].push_back(gate);
        roomtest::Node none; // a gate in no door places nothing
        layout->nodes[2].push_back(none);
        roomtest::Node stray; // nor one naming a door the room lacks, told once
        stray.door = 5;
        layout->nodes[2].push_back(stray);
        roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {zbtest::unitDoor(1, 0)}}});
        floor.build({{"hall", 0.5f, 0.5f, 0, {{-1, -1}}, layout}});
        floor.map->placeObjects();
        auto gates = itemsOf<Game::ItemGate>(*Game::itemGateMgr);
        HCHECK_EQ(int(gates.size()), 1);
        if (gates.size() != 1) return;
        const Game::ItemGate& g = *gates[0];
        HCHECK(g.life == 350.0f && g.maxLife == 350.0f);
        HCHECK(std::fabs(g.position.x - 170.0f) < 1e-3f && g.position.y == 0.0f);
        HCHECK(std::fabs(g.faceDir - 3.1415927f / 2.0f) < 1e-3f);
    });
    EXPECT_CHILD_OK(r);
    const size_t at = r.out.find("[Cave] room 0: a gate names door 5 of 1; no gate");
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[Cave]", at + 1), std::string::npos) << r.out;
}

// The start pod stays out of versus floors, the two versus onions are made
// in every mode, the hole and geyser take their challenge states, and a hole
// under a rock gets its rock: the floor adds the rock kind to the cave's
// registry, after its other kinds.
TEST_F(RoomObjects, FixedObjectsFollowTheGameMode) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    struct Case {
        int mode;
        int onions; // the versus starts
        bool pod;   // the start
        bool challenge;
    } cases[] = {
        {Game::GAME_MODE_STORY, 2, true, false},
        {Game::GAME_MODE_VERSUS, 2, false, false},
        {Game::GAME_MODE_CHALLENGE_1P, 2, true, true},
    };
    for (const Case& c : cases) {
        auto r = inChild([&c] {
            makeRoot(64u << 20);
            Game::GameSystem system(nullptr);
            Game::gameSystem = &system;
            system.mMode = c.mode;
            Managers managers;
            Game::ItemMgr items;
            items.addMgr(Game::ItemHole::mgr);
            Game::itemMgr = &items;
            Game::ItemOnyon::mgr->podLoaded = true; // the pod's resources, as a cave loads them
            auto* layout = new roomtest::Layout;
            for (int kind = 3; kind <= 7; ++kind) {
                roomtest::Node fixed;
                fixed.id = 1;
                fixed.x = 40;
                fixed.angle = 0.5f;
                layout->nodes[kind].push_back(fixed);
            }
            roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
            Game::Cave::FloorInfo info;
            info.mParms.mExitUnderRock.value = 1;
            floor.map->mFloorInfo = &info;
            floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
            floor.map->placeObjects();

            auto onyons = itemsOf<Game::Onyon>(*Game::ItemOnyon::mgr);
            HCHECK_EQ(int(onyons.size()), c.onions + (c.pod ? 1 : 0));
            HCHECK_EQ(Game::ItemOnyon::mgr->getPod() != nullptr, c.pod);
            HCHECK(Game::ItemOnyon::mgr->getOnyon(0) != nullptr && Game::ItemOnyon::mgr->getOnyon(1) != nullptr);
            // Placed at the node's point; the onions and the geyser settle
            // on the ground themselves.
            for (auto* o : onyons) HCHECK(o->position.x == 40.0f && o->position.y == 15.0f && o->faceDir == 0.5f);

            auto holes = itemsOf<Game::ItemHole::Item>(*Game::ItemHole::mgr);
            HCHECK_EQ(int(holes.size()), 1);
            if (!holes.empty()) HCHECK(holes[0]->position.y == 15.0f && holes[0]->faceDir == 0.5f);
            HCHECK(Game::ItemRock::mgr != nullptr);
            if (!Game::ItemRock::mgr) return;
            HCHECK_EQ(items.getIndexOf(Game::ItemRock::mgr), 1);
            auto rocks = itemsOf<Game::BaseItem>(*Game::ItemRock::mgr);
            HCHECK_EQ(int(rocks.size()), 1);
            if (!rocks.empty() && !holes.empty()) {
                HCHECK(rocks[0]->getPosition().x == holes[0]->position.x);
                // The rock on the hole's place is the hole's plug.
                HCHECK(holes[0]->rock == rocks[0]);
            }

            auto geysers = itemsOf<Game::ItemBigFountain::Item>(*Game::ItemBigFountain::mgr);
            HCHECK_EQ(int(geysers.size()), 1);
            if (!geysers.empty()) {
                HCHECK(geysers[0]->position.x == 40.0f && geysers[0]->position.y == 15.0f &&
                       geysers[0]->faceDir == 0.5f);
                // Closed and hidden until its key in the challenge modes.
                HCHECK_EQ(geysers[0]->isAlive(), !c.challenge);
            }
            floor.map->mFloorInfo = nullptr;
            Game::gameSystem = nullptr;
        });
        EXPECT_CHILD_OK(r) << "mode " << c.mode;
    }
}

} // namespace
