// Down floors and seesaws: weight counted once per creature and frame, the
// wobble that judges it, the crushed floor's waypoint and flag, the seesaw's
// balance, the puffs of each kind dry and in water, generator entries and
// saved state.
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "CarryInfoMgr.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "SysShape/AnimMgr.h"
#include "ZSM/WorkItem.h"
#include "Game/Map/seaMgr.h"
#include "gtest/gtest.h"
#include "pellet_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/child_process.h"
#include "tests/support/down_floor_writer.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_pellets.h"

namespace {

using Game::ItemDownFloor::FSM;
using Game::ItemDownFloor::Item;

struct ItemDownFloorTest : ::testing::Test {
    void SetUp() override {
        ZSM::objMgr = &sounds;
        ZSM::systemSeLog().clear();
        Game::PlayData::destroyGlobalForTest();
    }
    void TearDown() override {
        while (CNode* n = mgr.mNodeObjectMgr.root.child) {
            Game::BaseItem* item = static_cast<TObjectNode<Game::BaseItem>*>(n)->object;
            n->removeFromParent();
            delete n;
            delete item;
        }
        ZSM::objMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
    }
    Item& make(int needed = 10, uint8_t seesaw = 0, uint32_t id = makeID32("none"), Vector3f at = Vector3f(0, 0, 0)) {
        Game::ItemDownFloor::GenDownFloorParm parm;
        parm.weightNeeded = int16_t(needed);
        parm.seesaw = seesaw;
        parm.id.setID(id);
        Vector3f rotation(0, 0, 0);
        return *static_cast<Item*>(mgr.birthFromGenerator(at, rotation, &parm));
    }
    void key(Item& floor) { floor.onKeyEvent(SysShape::KeyEvent()); }
    // `creatures` stand on the floor this frame, each with weight 1 unless
    // given.
    void frame(Item& floor, int creatures, int each = 1) {
        for (int i = 0; i < creatures; ++i) floor.countWeight(&standers[i], each);
        floor.doAI();
    }
    ZSM::ObjMgr sounds;
    Game::ItemDownFloor::Mgr mgr;
    // Creatures that stand on the floor: only their addresses matter.
    Item standers[12];
};

TEST_F(ItemDownFloorTest, TenZibbisOneByOneSendItDown) {
    Item& floor = make(10);
    for (int n = 1; n <= 10; ++n) {
        frame(floor, n);
        if (floor.getStateID() == FSM::kWobble) {
            key(floor);
            frame(floor, n);
        }
        if (n < 10) {
            EXPECT_EQ(floor.getStateID(), FSM::kWait) << n;
        }
    }
    EXPECT_EQ(floor.getStateID(), FSM::kDown);
    key(floor);
    EXPECT_TRUE(floor.isDown);
    EXPECT_TRUE(Game::playData().isDemoFlag(Item::kCrushedFlag));
    EXPECT_EQ(ZSM::systemSeLog(), std::vector<uint32_t>{Item::kCrushedSystemSound});
}

// The first weight on a floor brings its pop-up, the weight on it over the
// weight needed, 50 above it; two frames without weight send it away, and
// so does the crush.
TEST_F(ItemDownFloorTest, TheWeightPopUpShowsWhileWeightStandsOnTheFloor) {
    CarryInfoMgr popUps(4);
    Item& floor = make(5);
    frame(floor, 1);
    ASSERT_NE(floor.carryInfo, nullptr);
    EXPECT_EQ(popUps.activeCount(), 1);
    CarryInfoParam shown;
    floor.carryInfo->owner->getCarryInfoParam(shown);
    EXPECT_EQ(shown.useType, 0);
    EXPECT_EQ(shown.firstCount, 1);
    EXPECT_EQ(shown.secondCount, 5);
    EXPECT_FLOAT_EQ(shown.position.y, 50.0f);
    EXPECT_FLOAT_EQ(shown.riseHeight, 50.0f);
    EXPECT_EQ(shown.colorKind, 6);
    EXPECT_EQ(shown.orderFlag, 0);
    CarryInfoList* entry = floor.carryInfo;
    frame(floor, 0);
    EXPECT_EQ(floor.carryInfo, entry) << "the last frame still had weight";
    frame(floor, 0);
    EXPECT_EQ(floor.carryInfo, nullptr);
    EXPECT_EQ(entry->info.state, CarryInfo::Leaving);

    Item& crushed = make(1);
    frame(crushed, 1);
    CarryInfoList* crushedEntry = crushed.carryInfo;
    ASSERT_NE(crushedEntry, nullptr);
    key(crushed);
    frame(crushed, 1);
    key(crushed);
    ASSERT_TRUE(crushed.isDown);
    EXPECT_EQ(crushed.carryInfo, nullptr);
    EXPECT_EQ(crushedEntry->info.state, CarryInfo::Leaving);
    // No manager, no pop-up.
    Item& alone = make(5);
    CarryInfoMgr* none = nullptr;
    std::swap(carryInfoMgr, none);
    frame(alone, 1);
    EXPECT_EQ(alone.carryInfo, nullptr);
    std::swap(carryInfoMgr, none);
}

// What the floor tells its section: the timers it turns off.
struct TimerSection : Game::BaseGameSection {
    void disableTimer(uint32_t kind) override { disabled.push_back(kind); }
    std::vector<uint32_t> disabled;
};

// The first crushed floor plays "x06_join" on the second captain and ends
// timer 7; a second floor crushed later plays nothing more.
TEST_F(ItemDownFloorTest, TheFirstCrushPlaysTheJoinCutsceneOnceAndStopsTimer7) {
    Game::NaviMgr captains;
    captains.alloc(2);
    Game::naviMgr = &captains;
    Game::Navi* first = captains.birth();
    Game::Navi* second = captains.birth();
    ASSERT_TRUE(first && second);
    second->position = Vector3f(40, 0, -30);
    TimerSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    Game::MoviePlayer movies;
    Game::moviePlayer = &movies;
    for (int floorNo = 0; floorNo < 2; ++floorNo) {
        Item& floor = make(1);
        frame(floor, 1);
        key(floor);
        frame(floor, 1);
        key(floor);
        ASSERT_TRUE(floor.isDown) << floorNo;
    }
    EXPECT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastName, "x06_join");
    EXPECT_EQ(movies.focusCreature, second);
    EXPECT_FLOAT_EQ(movies.mLastOrigin.x, 40.0f);
    EXPECT_TRUE(Game::playData().isDemoFlag(Item::kJoinFlag));
    EXPECT_EQ(section.disabled, std::vector<uint32_t>{Item::kJoinTimerKind});
    Game::moviePlayer = nullptr;
    Game::gameSystem = nullptr;
    Game::naviMgr = nullptr;
    delete[] captains.objects;
    delete[] captains.freeFlags;
}

TEST_F(ItemDownFloorTest, ExactlyTheWeightNeededSendsItDownOneLessBack) {
    const struct {
        int weight;
        int state;
    } cases[] = {{10, FSM::kDown}, {9, FSM::kWait}};
    for (const auto& c : cases) {
        Item& floor = make(10);
        frame(floor, 1, c.weight);
        ASSERT_EQ(floor.getStateID(), FSM::kWobble) << c.weight;
        key(floor);
        frame(floor, 1, c.weight);
        EXPECT_EQ(floor.getStateID(), c.state) << c.weight;
    }
}

TEST_F(ItemDownFloorTest, ACreatureReportedTwiceInARowCountsOnce) {
    Item& floor = make(10);
    floor.countWeight(&standers[0], 1);
    floor.countWeight(&standers[0], 1);
    EXPECT_EQ(floor.frameWeight, 1);
    floor.countWeight(&standers[1], 1);
    floor.countWeight(&standers[0], 1);
    EXPECT_EQ(floor.frameWeight, 3);
}

// The sample disc's first day: the ship (born first, by the course's own
// generators) takes the waypoint nearest it, then the day's paper bag takes
// the one nearest it and moves it onto itself. On the course's route alone
// that is the ship's, so carries home would end at the bag; the day's route
// gives the bag a waypoint of its own and leaves the ship's where it was.
TEST_F(ItemDownFloorTest, TheSampleDaysBagLeavesTheShipsWayPointWhereItIs) {
    using zbtest::sample_day_one::kBagAt;
    struct Case {
        std::vector<zbtest::RouteRecord> route;
        int bagWayPoint;
        bool shipKeepsItsPlace;
        const char* why;
    } const cases[] = {
        {zbtest::sample_course_route(), 0, false, "the course's route alone: the bag takes the ship's"},
        {zbtest::sample_day_one_route(), zbtest::sample_day_one::kBagWayPoint, true, "the day's: one of its own"},
    };
    const Vector3f ship(zbtest::sample_ship::kAt[0], 0, zbtest::sample_ship::kAt[1]);
    const auto shipsWayPoint = [&ship] {
        Game::WPSearchArg arg(ship, nullptr, false, 10.0f);
        return Game::Pathfinder::routeMgr->getNearestWayPoint(arg);
    };
    for (const Case& c : cases) {
        carrytest::RouteWorld world(c.route);
        ASSERT_TRUE(world.loaded) << c.why;
        Game::WayPoint* shipAt = shipsWayPoint();
        ASSERT_EQ(shipAt, world.at(0)) << c.why;
        const Vector3f before = shipAt->position;
        Item& bag = make(zbtest::sample_day_one::kBagWeight, 0, makeID32("none"), Vector3f(kBagAt[0], 0, kBagAt[1]));
        EXPECT_EQ(bag.wayPoint, world.at(c.bagWayPoint)) << c.why;
        EXPECT_EQ(shipAt->position.distance(before) == 0.0f, c.shipKeepsItsPlace) << c.why;
        // Whichever came first, the ship would find the same waypoint.
        EXPECT_EQ(shipsWayPoint() == world.at(0), c.shipKeepsItsPlace) << c.why;
    }
}

TEST_F(ItemDownFloorTest, ACrushedFloorOpensItsWayPointAndLoadsDown) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    Item& floor = make(1);
    ASSERT_EQ(floor.wayPoint, world.at(0));
    EXPECT_TRUE(world.at(0)->isFlag(Game::WayPoint::kClosed));
    frame(floor, 1);
    key(floor);
    frame(floor, 1);
    key(floor);
    EXPECT_FALSE(world.at(0)->isFlag(Game::WayPoint::kClosed));
    EXPECT_FALSE(floor.platformOn);

    std::vector<uint8_t> bytes(4);
    RamStream out(bytes.data(), 4);
    floor.saveState(out);
    ASSERT_EQ(out.position, 1);
    EXPECT_EQ(bytes[0], 1);
    Item& again = make(1);
    EXPECT_TRUE(world.at(0)->isFlag(Game::WayPoint::kClosed));
    RamStream in(bytes.data(), 1);
    again.loadState(in);
    EXPECT_TRUE(again.isDown);
    EXPECT_FALSE(again.platformOn);
    EXPECT_EQ(again.carryInfo, nullptr);
    EXPECT_EQ(again.getStateID(), FSM::kDead);
    EXPECT_FALSE(world.at(0)->isFlag(Game::WayPoint::kClosed));
    // A cut save changes nothing.
    Item& cut = make(1);
    RamStream empty(bytes.data(), 0);
    cut.loadState(empty);
    EXPECT_FALSE(cut.isDown);
}

TEST_F(ItemDownFloorTest, SeesawSidesPairAndTheHeavierGoesDown) {
    Item& a = make(10, 1, makeID32("ss01"));
    Item& b = make(10, 1, makeID32("ss01"));
    a.setupDependencies();
    b.setupDependencies();
    ASSERT_EQ(a.partner, &b);
    ASSERT_EQ(b.partner, &a);
    EXPECT_FALSE(a.isDown); // set up first: up
    EXPECT_TRUE(b.isDown);
    // Equal weights move nothing.
    frame(a, 2);
    frame(b, 2);
    if (a.getStateID() == FSM::kWobble) key(a);
    a.doAI();
    EXPECT_NE(a.getStateID(), FSM::kDown);
    // The up side made heavier goes down and lifts the other.
    for (int i = 0; i < 3; ++i) {
        frame(a, 3);
        b.doAI();
        if (a.getStateID() == FSM::kWobble) key(a);
    }
    a.doAI();
    EXPECT_EQ(a.getStateID(), FSM::kDown);
    EXPECT_EQ(b.getStateID(), FSM::kUp);
    std::vector<uint8_t> bytes(4);
    RamStream out(bytes.data(), 4);
    a.saveState(out);
    EXPECT_EQ(out.position, 0) << "a seesaw side is not saved";
}

// Each kind's puff as it wobbles, goes down and comes up, dry and with water
// 20 below it, on the floor's model matrix.
TEST_F(ItemDownFloorTest, EachKindPuffsItsOwnWayDryAndInWater) {
    zbtest::effects::TestWorldEffects effects;
    zbtest::NullMap map;
    Game::mapMgr = &map;
    map.seaMgr->addBox(BoundBox({-100, -50, -100}, {100, -10, 100}));
    using P = Item::Puff;
    struct Case {
        int kind;
        P puff;
        std::vector<uint16_t> dry, wet;
    } cases[] = {
        {0, P::kPuffWobble, {55}, {57}},       {0, P::kPuffDown, {56}, {58}},
        {0, P::kPuffUp, {56}, {58}},           {1, P::kPuffWobble, {59}, {61}},
        {1, P::kPuffDown, {60}, {62}},         {1, P::kPuffUp, {60}, {62}},
        {2, P::kPuffWobble, {652, 653}, {65}}, {2, P::kPuffDown, {649, 650, 651}, {66}},
        {2, P::kPuffUp, {64}, {66}},
    };
    Item& wet = make(10, 0, makeID32("none"), Vector3f(0, 0, 0));
    Item& dry = make(10, 0, makeID32("none"), Vector3f(500, 0, 500));
    for (const Case& c : cases) {
        for (Item* floor : {&dry, &wet}) {
            effects.clear();
            floor->kind = int16_t(c.kind);
            floor->puff(c.puff);
            EXPECT_EQ(zbtest::effects::liveIds(), floor == &wet ? c.wet : c.dry) << c.kind << " " << int(c.puff);
            EXPECT_TRUE(zbtest::effects::allLiveAt(floor->position)) << c.kind;
        }
    }
    Game::mapMgr = nullptr;
}

// The states make the puffs: the wobble as weight lands, going down once it
// is enough, a seesaw's other side coming up.
TEST_F(ItemDownFloorTest, TheFloorPuffsAsItWobblesSinksAndRises) {
    zbtest::effects::TestWorldEffects effects;
    Item& floor = make(1);
    frame(floor, 1);
    ASSERT_EQ(floor.getStateID(), FSM::kWobble);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{55}));
    effects.clear();
    key(floor);
    frame(floor, 1);
    ASSERT_EQ(floor.getStateID(), FSM::kDown);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{56}));

    Item& a = make(10, 1, makeID32("ss02"));
    Item& b = make(10, 1, makeID32("ss02"));
    a.setupDependencies();
    b.setupDependencies();
    b.kind = Game::ItemDownFloor::kPaperBag;
    effects.clear();
    a.mFsm->transit(&a, FSM::kDown, nullptr);
    ASSERT_EQ(b.getStateID(), FSM::kUp);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{56, 64}));
}

TEST_F(ItemDownFloorTest, ASeesawSideWithoutPartnerStops) {
    Item& alone = make(10, 1, makeID32("lone"));
    EXPECT_TRUE(
        panicsWith([&] { alone.setupDependencies(); }, "No Friend Found for seesaw: searching for same id (lone)"));
}

// Each case in its own child: the switch is read once.
TEST_F(ItemDownFloorTest, TheBagTraceLimitsFrameLinesButNotKeyLines) {
    auto r = zbtest::run_forked([&] {
        setenv("ZIBBET_BAG_TRACE", "1", 1);
        Item::rereadTraceForTest();
        Item& floor = make(30000); // never reached: it keeps wobbling
        // Each round shows the wobble, then the wait again: two frame lines.
        for (int i = 0; i < 2000; ++i) {
            frame(floor, 1, i + 1);
            key(floor);
            floor.doAI();
            floor.doAI();
        }
        return 0;
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err.substr(0, 2000);
    size_t frameLines = 0, keyLines = 0;
    for (size_t at = r.err.find("[BAG]"); at != std::string::npos; at = r.err.find("[BAG]", at + 1))
        (r.err.compare(r.err.find(' ', at + 6) + 1, 4, "key ") == 0 ? keyLines : frameLines)++;
    EXPECT_EQ(frameLines, 3000u);
    EXPECT_EQ(keyLines, 2000u);
    EXPECT_NE(r.err.find("weight=1/30000"), std::string::npos);
}

TEST_F(ItemDownFloorTest, WithoutTheSwitchNothingIsTraced) {
    auto r = zbtest::run_forked([&] {
        unsetenv("ZIBBET_BAG_TRACE");
        Item::rereadTraceForTest();
        Item& floor = make(100);
        frame(floor, 1);
        key(floor);
        return 0;
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err.find("[BAG]"), std::string::npos);
}

TEST_F(ItemDownFloorTest, GeneratorEntriesByVersionAndUnknownKinds) {
    zbtest::DownFloorEntry seesaw;
    seesaw.weightNeeded = 4;
    seesaw.kind = 2;
    seesaw.seesaw = 1;
    zbtest::DownFloorEntry unknown = seesaw;
    unknown.kind = 300;
    const struct {
        const char* what;
        uint32_t version;
        std::vector<uint8_t> bytes;
        int weight, kind, flag;
    } cases[] = {
        {"0000: the weight alone", makeID32("0000"), zbtest::downFloorEntryBinary(seesaw), 4, 0, 0},
        {"0001: a plain floor whatever follows", makeID32("0001"), zbtest::downFloorEntryBinary(seesaw), 4, 2, 0},
        {"0002: a seesaw", makeID32("0002"), zbtest::downFloorEntryBinary(seesaw), 4, 2, 1},
        {"an unknown kind", makeID32("0002"), zbtest::downFloorEntryBinary(unknown), 4, 0, 1},
        {"cut inside the weight", makeID32("0002"), {0}, 10, 0, 0},
    };
    for (const auto& c : cases) {
        Game::ItemDownFloor::GenDownFloorParm parm;
        std::vector<uint8_t> bytes = c.bytes;
        bytes.push_back(0);
        RamStream in(bytes.data(), int(bytes.size() - 1));
        mgr.generatorRead(in, &parm, c.version);
        EXPECT_EQ(parm.weightNeeded, c.weight) << c.what;
        EXPECT_EQ(parm.kind, c.kind) << c.what;
        EXPECT_EQ(parm.seesaw, c.flag) << c.what;
    }
    Game::ItemDownFloor::GenDownFloorParm parm;
    parm.weightNeeded = 4;
    parm.kind = 2;
    parm.seesaw = 1;
    std::vector<uint8_t> bytes(32);
    RamStream out(bytes.data(), 32);
    mgr.generatorWrite(out, &parm);
    bytes.resize(size_t(out.position));
    EXPECT_EQ(bytes, zbtest::downFloorEntryBinary(seesaw));
}

} // namespace
