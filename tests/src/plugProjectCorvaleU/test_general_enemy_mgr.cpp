// The general enemy manager: reservations while the generators load, the
// enemy heap and one species manager per managing type, births by type id,
// the passes across managers and the cutscene switch.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <cstring>
#include <vector>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Enemies/GenObjectEnemy.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Graphics.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Sphere.h"
#include "sysMath.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/null_map.h"
#include "tests/support/test_enemy.h"

namespace {

using Game::GeneralEnemyMgr;

struct Reservations {
    GeneralEnemyMgr mgr;
};

void givePellets(Game::GenObjectEnemy& g, uint8_t color, uint8_t size) {
    g.pelletInfo.color = color;
    g.pelletInfo.size = size;
}

TEST(EnemyReservations, SpawnRowsAndTheBossesExtrasAreReservedAlong) {
    Reservations r;
    r.mgr.addEnemyNum(-1, 5, nullptr);
    for (int i = 0; i < Game::EnemyInfoFunc::kRowCount; ++i) EXPECT_EQ(r.mgr.enemyNum[i].count, 0u);
    r.mgr.addEnemyNum(30, 1, nullptr); // Queen
    EXPECT_EQ(r.mgr.getEnemyNum(31, false), 50u);
    EXPECT_EQ(r.mgr.getEnemyNum(19, true), 10u);
    r.mgr.resetEnemyNum();
    r.mgr.addEnemyNum(94, 1, nullptr); // DangoMushi
    EXPECT_EQ(r.mgr.getEnemyNum(37, false), 10u);
    EXPECT_EQ(r.mgr.getEnemyNum(68, false), 100u); // 10 TamagoMushi per Egg
    EXPECT_EQ(r.mgr.getEnemyNum(19, true), 30u);
    r.mgr.resetEnemyNum();
    r.mgr.addEnemyNum(22, 3, nullptr); // ElecHiba takes two objects each
    EXPECT_EQ(r.mgr.getEnemyNum(22, false), 6u);
}

// The gathering the searches take instead of a call an enemy: the living
// enemies of every manager in the walk's order, as many as there is room
// for, and how many there are.
TEST(GeneralEnemyWalk, TheGatheringAnswersTheWalksEnemiesAndTheirCount) {
    std::deque<zbtest::TestEnemy> bodies(5);
    zbtest::EnemyLists lists;
    lists.addMgr(3, {&bodies[0], &bodies[1], &bodies[2]});
    lists.addMgr(7, {&bodies[3], &bodies[4]});
    bodies[1].statusFlags &= ~Game::EnemyBase::Alive;
    std::vector<Game::Creature*> walked;
    game_enemies_walk(
        -1,
        [](Game::Creature& enemy, void* context) {
            static_cast<std::vector<Game::Creature*>*>(context)->push_back(&enemy);
            return true;
        },
        &walked);
    ASSERT_EQ(walked.size(), 4u);
    for (int room : {0, 2, 4, 6}) {
        Game::Creature* none = nullptr;
        std::vector<Game::Creature*> out(7, none);
        EXPECT_EQ(game_enemies_collect(out.data(), room), 4) << room;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(out[size_t(i)], i < room && i < 4 ? walked[size_t(i)] : none) << room << " " << i;
    }
}

// A viewport's draw ends with the stone shells of every species; with the
// draw switched off nothing is drawn.
TEST(GeneralEnemyDraw, AViewportDrawEndsWithTheStoneShells) {
    Reservations r;
    GeneralEnemyMgr& mgr = r.mgr;
    mgr.stoneMgr.drawnPieces = 99;
    mgr.activeFlags = GeneralEnemyMgr::kActiveMove;
    mgr.doViewportDraw(nullptr);
    EXPECT_EQ(mgr.stoneMgr.drawnPieces, 99);
    mgr.activeFlags |= GeneralEnemyMgr::kActiveDraw;
    mgr.doViewportDraw(nullptr);
    EXPECT_EQ(mgr.stoneMgr.drawnPieces, 0);
}

TEST(EnemyReservations, APlantBringsButterfliesOnlyForDefaultPellets) {
    struct Case {
        Game::GenObjectEnemy* generator;
        uint32_t butterflies;
    };
    Game::GenObjectEnemy plain, coloured, big;
    givePellets(plain, 0, 1);
    givePellets(coloured, 3, 1);
    givePellets(big, 0, 2);
    const Case cases[] = {{&plain, 5}, {&coloured, 0}, {&big, 0}, {nullptr, 0}};
    for (int type : {46, 50, 87}) {
        for (const Case& c : cases) {
            Reservations r;
            r.mgr.addEnemyNum(type, 1, c.generator);
            EXPECT_EQ(r.mgr.getEnemyNum(77, false), c.butterflies) << type;
            EXPECT_EQ(r.mgr.getEnemyNum(type, false), 1u);
        }
    }
}

TEST(EnemyReservations, AManagingTypeCountsItsMembersAndCountsPast255) {
    Reservations r;
    for (int type : {3, 4, 8}) r.mgr.addEnemyNum(type, 2, nullptr);
    r.mgr.addEnemyNum(82, 1, nullptr);
    EXPECT_EQ(r.mgr.getEnemyNum(82, true), 7u);
    EXPECT_EQ(r.mgr.getEnemyNum(3, true), 2u); // a member counts alone
    EXPECT_EQ(r.mgr.getEnemyNum(82, false), 1u);
    // Randomized stages stack one type: 300 stay 300 rather than wrap.
    for (int i = 0; i < 300; ++i) r.mgr.addEnemyNum(12, 1, nullptr);
    EXPECT_EQ(r.mgr.getEnemyNum(12, true), 300u);
}

// --- the managers ----------------------------------------------------------------

struct Made {
    int type;
    int count;
    int birthType = -2;
};

struct FactoryLog {
    std::vector<Made> made;
} g_log;

// A manager that records what the general manager asks of it.
class RecordingMgr : public enemymgrtest::TestMgr<> {
public:
    RecordingMgr(int count, int type_, size_t logIndex_) : TestMgr(count, -1), mgrType(type_), logIndex(logIndex_) {}
    Game::EnemyBase* birth(Game::EnemyBirthArg& arg) override {
        g_log.made[logIndex].birthType = arg.typeID;
        return nullptr;
    }
    int mgrType;
    size_t logIndex;
};

Game::EnemyMgrBase* recordingFactory(int type, int count, uint8_t) {
    g_log.made.push_back({type, count});
    return new RecordingMgr(count, type, g_log.made.size() - 1);
}

const Made* madeOf(int type) {
    for (const Made& m : g_log.made)
        if (m.type == type) return &m;
    return nullptr;
}

// In a child: a root heap big enough for the largest enemy heap, the
// recording factory, a game system of the mode (-1: none).
GeneralEnemyMgr* section(int mode, bool cave = true) {
    heaptest::makeRoot(64u << 20);
    g_log = {};
    GeneralEnemyMgr::setMgrFactory(recordingFactory);
    if (mode >= 0) {
        Game::gameSystem = new Game::GameSystem(nullptr);
        Game::gameSystem->mMode = mode;
        Game::gameSystem->mIsInCave = cave;
    }
    Game::generalEnemyMgr = new GeneralEnemyMgr;
    return Game::generalEnemyMgr;
}

TEST(GeneralEnemyMgr, TheEnemyHeapIsSizedByGameModeTimesTheHostScale) {
    struct Case {
        int mode;
        int32_t requested;
        uint32_t size;
    } cases[] = {
        {-1, -1, 0x802000}, {0, -1, 0x802000}, {1, -1, 0x1c2000},
        {2, -1, 0x5dc000},  {3, -1, 0x5dc000}, {0, 0xfa000, 0xfa000},
    };
    for (const Case& c : cases) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            GeneralEnemyMgr* enemies = section(c.mode);
            enemies->createEnemyMgrs(1, c.requested);
            const uint32_t size = c.size * GeneralEnemyMgr::kHeapScale;
            HCHECK_EQ(uint32_t(enemies->heapSize), size);
            // The heap's own record is carved from the size asked.
            HCHECK(enemies->enemyHeap && enemies->enemyHeap->getHeapSize() <= size &&
                   enemies->enemyHeap->getHeapSize() + 1024 > size);
            // The section's heap is current again.
            HCHECK(QKRHeap::getCurrentHeap() != enemies->enemyHeap);
        }));
    }
}

TEST(GeneralEnemyMgr, AParentHeapThatDoesNotExpandStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            GeneralEnemyMgr* enemies = section(-1);
            QKRSolidHeap* solid = QKRSolidHeap::create(30u << 20, QKRHeap::getCurrentHeap(), true);
            solid->becomeCurrentHeap();
            enemies->createEnemyMgrs(1, -1);
        },
        "Z2Assert in \"src/plugProjectCorvaleU/generalEnemyMgr\" on line 1844"));
}

// The encyclopedia's specimen heap may be smaller than the enemy heap it
// asks for.
TEST(GeneralEnemyMgr, AParentHeapWithoutRoomStopsWithTheSizes) {
    EXPECT_TRUE(panicsWith(
        [] {
            GeneralEnemyMgr* enemies = section(-1);
            QKRHeap* small = QKRExpHeap::create(1u << 20, QKRHeap::getCurrentHeap(), false);
            small->becomeCurrentHeap();
            enemies->createEnemyMgrs(1, 0xfa000);
        },
        "no room for the enemy heap: 3072000 bytes asked"));
}

TEST(GeneralEnemyMgr, OneManagerPerManagingTypeSizedToItsReservations) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        GeneralEnemyMgr* enemies = section(-1);
        for (int i = 0; i < 300; ++i) enemies->addEnemyNum(12, 1, nullptr);
        enemies->addEnemyNum(3, 2, nullptr);
        enemies->addEnemyNum(5, 1, nullptr);  // YellowPom
        enemies->addEnemyNum(69, 1, nullptr); // BigFoot brings 30 TamagoMushi
        enemies->createEnemyMgrs(1, -1);
        HCHECK_EQ(g_log.made.size(), size_t(4));
        const Made* ujia = madeOf(12);
        const Made* pom = madeOf(82);
        const Made* tamago = madeOf(68);
        HCHECK(ujia && ujia->count == 300);
        HCHECK(pom && pom->count == 3);
        HCHECK(tamago && tamago->count == 30);
        HCHECK(madeOf(3) == nullptr);
        HCHECK(enemies->getEnemyMgr(82) && enemies->getEnemyMgr(82)->getMaxObjects() == 3);
        HCHECK(std::strcmp(enemies->mgrNodes.child->name, "Pom") == 0); // in table order
        // Births go to the managing type's manager with the asked type.
        Game::EnemyBirthArg arg;
        enemies->birth(3, arg);
        HCHECK_EQ(pom ? pom->birthType : 0, 3);
        HCHECK_EQ(arg.typeID, 3);
        HCHECK(enemies->birth(2, arg) == nullptr); // no Derede here
    }));
}

TEST(GeneralEnemyMgr, OutsideCavesTheButterflyAndEggBugPoolsAreTen) {
    struct Case {
        int mode;
        bool cave;
        int tamago;
        int shijimi;
    } cases[] = {{-1, false, 30, 25}, {0, true, 30, 25}, {0, false, 10, 10}};
    for (const Case& c : cases) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            GeneralEnemyMgr* enemies = section(c.mode, c.cave);
            enemies->addEnemyNum(68, 3, nullptr);
            enemies->addEnemyNum(77, 90, nullptr);
            enemies->createEnemyMgrs(1, -1);
            const Made* tamago = madeOf(68);
            const Made* shijimi = madeOf(77);
            HCHECK(tamago && tamago->count == c.tamago);
            HCHECK(shijimi && shijimi->count == c.shijimi);
        }));
    }
}

TEST(GeneralEnemyMgr, PassesFollowTheActiveBitsAndTheCutsceneSwitch) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        GeneralEnemyMgr* enemies = section(-1);
        enemies->addEnemyNum(12, 2, nullptr);
        enemies->createEnemyMgrs(1, -1);
        auto* mgr = static_cast<RecordingMgr*>(enemies->getEnemyMgr(12));
        HCHECK(mgr != nullptr);
        if (!mgr) return;
        Game::EnemyBirthArg arg;
        mgr->EnemyMgrBase::birth(arg);
        enemies->activeFlags = GeneralEnemyMgr::kActiveMove; // nothing drawn
        Graphics gfx;
        enemies->doAnimation();
        enemies->doEntry();
        enemies->doSetView(0);
        enemies->doViewCalc();
        enemies->doSimulation(1.0f / 60.0f);
        enemies->doDirectDraw(gfx);
        HCHECK(mgr->at(0).calls == "uas");
        enemies->setAllEnemiesActive(false);
        HCHECK(enemies->movieFlags & GeneralEnemyMgr::kMovieMode);
        enemies->setAllEnemiesActive(true);
        HCHECK(!(enemies->movieFlags & GeneralEnemyMgr::kMovieMode));
        // Emptying frees the heap's blocks and forgets the managers.
        enemies->resetEnemyMgrs();
        HCHECK(enemies->getEnemyMgr(12) == nullptr && enemies->child == nullptr);
    }));
}

// --- the day's end ------------------------------------------------------------------

Game::EnemyMgrBase* plainFactory(int type, int count, uint8_t) { return new enemymgrtest::NoFilesMgr(count, type); }

constexpr int kSnakeCrow = 34; // day-end, one at the centre
constexpr int kFrog = 17;      // day-end, rings of 2 to 4
constexpr int kUjiA = 12;      // not a day-end type

// In a child: managers of plain enemies for the reservations, and the play
// data's statistics knowing the types `met`.
GeneralEnemyMgr* dayEndSection(std::initializer_list<std::pair<int, int>> reserved, std::initializer_list<int> met,
                               int statEntries = 102) {
    GeneralEnemyMgr* enemies = section(-1);
    GeneralEnemyMgr::setMgrFactory(plainFactory);
    for (auto [type, count] : reserved) enemies->addEnemyNum(type, uint32_t(count), nullptr);
    enemies->createEnemyMgrs(1, -1);
    Game::playData().mTekiStatMgr.alloc(statEntries);
    for (int type : met) Game::playData().mTekiStatMgr.getTekiInfo(type)->flags |= Game::TekiStat::Info::kMet;
    return enemies;
}

enemymgrtest::TestObj& entry(GeneralEnemyMgr& enemies, int type, int index) {
    return static_cast<enemymgrtest::NoFilesMgr*>(enemies.getEnemyMgr(type))->at(index);
}

TEST(DayEnd, SunsetKillsTheDayEndTypesAndStopsTheRestCounting) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        GeneralEnemyMgr* enemies = dayEndSection({{kSnakeCrow, 1}, {kUjiA, 2}}, {});
        for (int type : {kSnakeCrow, kUjiA, kUjiA}) {
            Game::EnemyBirthArg arg;
            HCHECK(enemies->birth(type, arg) != nullptr);
        }
        enemies->prepareDayEndEnemies();
        HCHECK_EQ(enemies->getEnemyMgr(kSnakeCrow)->numObjects, 0);
        HCHECK_EQ(enemies->getEnemyMgr(kUjiA)->numObjects, 2);
        HCHECK(entry(*enemies, kUjiA, 1).countsInStats == 0);
        // None of the day-end types was met: nothing is placed.
        enemies->birthDayEndEnemies(Sys::Sphere(Vector3f(100, 0, 50), 80));
        HCHECK_EQ(enemies->getEnemyMgr(kSnakeCrow)->numObjects, 0);
    }));
}

TEST(DayEnd, AMetBossStandsAtTheCentreAndTakesPartInTheCutscene) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        GeneralEnemyMgr* enemies = dayEndSection({{kSnakeCrow, 2}, {kUjiA, 1}}, {kSnakeCrow});
        enemies->birthDayEndEnemies(Sys::Sphere(Vector3f(100, 0, 50), 80));
        HCHECK_EQ(enemies->getEnemyMgr(kSnakeCrow)->numObjects, 1); // its weight is 10 alone
        enemymgrtest::TestObj& boss = entry(*enemies, kSnakeCrow, 0);
        HCHECK(boss.bornAt == Vector3f(100, 0, 50));
        HCHECK(boss.countsInStats == 0 && boss.isMovieActor());
    }));
}

TEST(DayEnd, MetRingTypesStandAroundTheCentreUntilTheirWeightIsFull) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        GeneralEnemyMgr* enemies = dayEndSection({{kFrog, 30}}, {kFrog});
        const Vector3f centre(100, 0, 50);
        enemies->birthDayEndEnemies(Sys::Sphere(centre, 80));
        // Four rings of 2 to 4 (a weight of 3 each).
        const int born = enemies->getEnemyMgr(kFrog)->numObjects;
        HCHECK(born >= 8 && born <= 16);
        for (int i = 0; i < born; ++i) {
            enemymgrtest::TestObj& frog = entry(*enemies, kFrog, i);
            const float away = distance2D(frog.position.x, frog.position.z, centre.x, centre.z);
            HCHECK(away >= 40.0f - 0.01f && away <= 80.0f + 0.01f); // half the radius, up to twice that
            HCHECK(frog.homePosition == frog.position && frog.isMovieActor());
        }
    }));
}

// From the day-end state down to the enemy managers: the sunset cutscene's
// command 1 calls the night out at the ship spot on the ground (a met boss
// stands at its centre) and brings each creature left behind back by its
// colour and head stage on the ring of 30 round it, in the cutscene; any
// other command does nothing. The take-off then puts the night's kinds away
// and the rest stop counting.
TEST(DayEnd, TheSunsetsCommandOneCallsOutTheNightAndBringsBackTheLost) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        struct ShipMap : zbtest::NullMap {
            const Matrix34f* getStartMatrix() override { return &ship; }
            float getMinY(const Vector3f&) override { return 7.0f; }
            Matrix34f ship;
        } map;
        map.ship.makeT(Vector3f(100.0f, 50.0f, -40.0f));
        Game::mapMgr = &map;
        GeneralEnemyMgr* enemies = dayEndSection({{kSnakeCrow, 2}, {kUjiA, 1}}, {kSnakeCrow});
        Game::EnemyBirthArg arg;
        HCHECK(enemies->birth(kSnakeCrow, arg) != nullptr);
        HCHECK(enemies->birth(kUjiA, arg) != nullptr);
        Game::ZibbiMgr pool(8);
        Game::zibbiMgr = &pool;
        Game::SingleGame::DayEndState state;
        state.mLeftBehind.getCount(Game::Zibbi::Red, Game::Zibbi::Flower) = 2;
        state.mLeftBehind.getCount(Game::Zibbi::White, Game::Zibbi::Leaf) = 1;
        state.onMovieCommand(nullptr, 2);
        HCHECK_EQ(pool.liveCount, 0);
        HCHECK_EQ(enemies->getEnemyMgr(kSnakeCrow)->numObjects, 1);
        state.onMovieCommand(nullptr, 1);
        HCHECK_EQ(enemies->getEnemyMgr(kSnakeCrow)->numObjects, 2);
        HCHECK(entry(*enemies, kSnakeCrow, 1).bornAt == Vector3f(100.0f, 7.0f, -40.0f));
        HCHECK(entry(*enemies, kUjiA, 0).countsInStats == 1);
        HCHECK_EQ(pool.liveCount, 3);
        int red = 0, white = 0;
        for (int i = 0; i < pool.capacity; ++i) {
            if (pool.freeFlags[i] != 0) continue;
            Game::Zibbi& zibbi = pool.objects[i];
            const Vector3f at = zibbi.getPosition();
            HCHECK(zibbi.isAlive() && zibbi.isMovieActor());
            HCHECK(std::fabs(distance2D(at.x, at.z, 100.0f, -40.0f) - 30.0f) < 1e-3f);
            HCHECK(at.y == 7.0f);
            if (zibbi.mKind == Game::Zibbi::Red && zibbi.mHappa == Game::Zibbi::Flower) ++red;
            if (zibbi.mKind == Game::Zibbi::White && zibbi.mHappa == Game::Zibbi::Leaf) ++white;
        }
        HCHECK_EQ(red, 2);
        HCHECK_EQ(white, 1);
        Game::MovieConfig takeOff;
        takeOff.setFolder("s21_dayend_takeoff");
        state.onMovieStart(nullptr, &takeOff, 0, 0);
        HCHECK_EQ(enemies->getEnemyMgr(kSnakeCrow)->numObjects, 0);
        HCHECK(entry(*enemies, kUjiA, 0).countsInStats == 0);
        Game::zibbiMgr = nullptr;
        Game::mapMgr = nullptr;
    }));
}

TEST(DayEnd, ADayEndTypeWithoutAStatisticsEntryStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            GeneralEnemyMgr* enemies = dayEndSection({{kSnakeCrow, 1}}, {}, 10);
            enemies->birthDayEndEnemies(Sys::Sphere(Vector3f(0, 0, 0), 50));
        },
        "Z2Assert"));
}

} // namespace
