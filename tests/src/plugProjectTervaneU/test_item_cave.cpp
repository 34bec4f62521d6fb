// Cave entrances: the fog closes in below "Enter Dist" and lifts beyond
// "Exit  Dist"; a cave whose treasures are all collected shows its flag and
// asks for no warp zone, fog or sound; the entry's older versions keep the
// defaults they lack, and a name too long for its field is cut; the open
// state is the one id 0 names.
#include <gtest/gtest.h>

#include <string>

#include "Game/GameLightMgr.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemCave.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/gameStages.h"
#include "Stream.h"
#include "ZSM/ObjMgr.h"
#include "navi_play_fixture.h"
#include "node_items.h"
#include "play_data_fixture.h"
#include "tests/support/null_map.h"

namespace {

using Game::ItemCave::GenCaveParm;
using Game::ItemCave::Item;

// The map's course and the tests' calls into the play data share this index, so what a test
// records is what the cave looks up.
constexpr int kForest = 1;

// Sets up the globals a cave consults: the play data, the map's course, the section's lights and
// the sound manager. A test then moves the first captain, runs doAI and reads what the cave asked
// for. Caves stand at the origin, so the captain's x is his distance. Progress in the play data
// must be recorded before the cave is born, because its radar type is settled at birth.
class CaveEntrance : public naviplay::NaviPlay {
protected:
    void SetUp() override {
        NaviPlay::SetUp();
        // The old play data goes first, then the shape is changed, and only then is new data
        // created, so no data exists while its shape is being replaced.
        Game::PlayData::destroyGlobalForTest();
        Game::playDataShape() = playtest::smallShape();
        Game::PlayData::createGlobal();
        course.courseIndex = kForest;
        map.courseInfo = &course;
        Game::mapMgr = &map;
        section.mLightMgr = &lights;
        ZSM::objMgr = &sounds;
        // Far outside every range tested, so the nearest captain is always the first one.
        second->setPosition(Vector3f(5000, 0, 0), false);
    }
    void TearDown() override {
        // The items are freed while the globals they were born with are still set. The shape of
        // the play data goes back to its default last, for the tests that follow.
        itemtest::freeNodeItems(caves);
        itemtest::freeNodeItems(barrels);
        Game::ItemBarrel::mgr = nullptr;
        section.mLightMgr = nullptr;
        Game::mapMgr = nullptr;
        ZSM::objMgr = nullptr;
        NaviPlay::TearDown();
        Game::playDataShape() = Game::PlayDataShape{};
    }
    Item& cave(uint32_t id = playtest::kCaveA) {
        GenCaveParm entry;
        entry.caveId.setID(id);
        Vector3f at(0, 0, 0), rotation(0, 0, 0);
        return *static_cast<Item*>(caves.birthFromGenerator(at, rotation, &entry));
    }
    void captainAt(float distance) { first->setPosition(Vector3f(distance, 0, 0), false); }
    int activeEvents() { return lights.mActiveEvents.getChildCount(); }

    Game::CourseInfo course;
    zbtest::NullMap map;
    Game::GameLightMgr lights{"lights"};
    ZSM::ObjMgr sounds;
    Game::ItemCave::Mgr caves;
    Game::ItemBarrel::Mgr barrels;
};

// The default distances are 190 to enter and 240 to leave. The gap between them keeps the fog from
// flickering: at 239 it stays because it is already on, though a captain arriving there would not
// start it.
TEST_F(CaveEntrance, TheFogComesAt189StaysAt239AndGoesAt241) {
    Item& c = cave();
    captainAt(189);
    c.doAI();
    ASSERT_TRUE(c.fogOn());
    // Kept aside because the cave drops its handle when the fog goes, and the last check still
    // needs the event. The event is told to end after its fade and is not removed on the spot.
    Game::GameLightEventNode* fog = c.fogHandle;
    EXPECT_EQ(fog->mTargets, Item::kFogTargets);
    EXPECT_EQ(fog->mFogStart, 32.0f);
    EXPECT_EQ(fog->mFogEnd, 1200.0f);
    EXPECT_EQ(fog->mColor[1], 110.0f);
    c.doAI(); // one request while it is on
    EXPECT_EQ(activeEvents(), 1);
    captainAt(239);
    c.doAI();
    EXPECT_EQ(c.fogHandle, fog);
    captainAt(241);
    c.doAI();
    EXPECT_FALSE(c.fogOn());
    EXPECT_TRUE(fog->mFlags & Game::GameLightEventNode::kEndAfterFadeIn);
}

TEST_F(CaveEntrance, NoFogBeforeTheMusic) {
    // The captain at 50 is well inside the fog's range, so the missing music flag is all that
    // holds it back.
    system->mFlags &= ~Game::GAMESYS_MUSIC_STARTED;
    Item& c = cave();
    captainAt(50);
    c.doAI();
    EXPECT_FALSE(c.fogOn());
}

TEST_F(CaveEntrance, ACaveWithEveryTreasureCollectedAsksForNothing) {
    Game::PlayData& data = Game::playData();
    data.setCaveVisited(kForest, playtest::kCaveA);
    // Collects up to the cave's own maximum, so the test does not depend on how many treasures the
    // small shape gives it.
    while (data.getZudarurNum_Cave(kForest, playtest::kCaveA) < data.getZudarurMax_Cave(kForest, playtest::kCaveA))
        data.incCaveZudarur(kForest, playtest::kCaveA);
    Item& c = cave();
    c.setupDependencies();
    EXPECT_EQ(c.radarType, Item::kRadarAllCollected);
    EXPECT_EQ(c.mBoundingSphere.radius, 65.0f);
    c.onEntryModel();
    EXPECT_FALSE(c.flagHidden);
    captainAt(10);
    c.doAI();
    EXPECT_FALSE(c.fogOn());
    EXPECT_EQ(c.warpZone.starts, 0);
    EXPECT_EQ(c.mSoundCreature->sounds, 0);
}

TEST_F(CaveEntrance, TheRadarTellsANewCaveFromOneWithTreasuresLeft) {
    Item& fresh = cave();
    EXPECT_EQ(fresh.radarType, Item::kRadarNeverEntered);
    EXPECT_EQ(fresh.mBoundingSphere.radius, 50.0f);
    fresh.onEntryModel();
    EXPECT_TRUE(fresh.flagHidden);
    // Visited with nothing collected, and recorded before the second cave is born, so that cave is
    // told from a new one.
    Game::playData().setCaveVisited(kForest, playtest::kCaveB);
    EXPECT_EQ(cave(playtest::kCaveB).radarType, Item::kRadarTreasuresLeft);
}

TEST_F(CaveEntrance, ABarrelHidesTheEntranceAndItsWarpZoneUntilItDies) {
    Game::ItemBarrel::mgr = &barrels;
    // 39 units from the entrance is still close enough to count as its barrel. The barrels'
    // manager is set before setupDependencies, where the link is made.
    Vector3f at(0, 0, 39), none(0, 0, 0);
    Game::BaseItem* barrel = barrels.birthFromGenerator(at, none, nullptr);
    Item& c = cave();
    c.setupDependencies();
    EXPECT_EQ(c.link, barrel);
    EXPECT_EQ(c.warpZone.starts, 0);
    barrel->setAlive(false);
    // The cave notices the death in its own frame: doAI drops the link and starts the warp zone
    // that setupDependencies had held back.
    c.doAI();
    EXPECT_EQ(c.link, nullptr);
    EXPECT_EQ(c.warpZone.starts, 1);
}

TEST_F(CaveEntrance, ItsSoundsAreCulledWithTheNearestCaptain700Away) {
    Item& c = cave();
    // The limit belongs to the culled side: 699 is still heard and exactly 700 is not.
    captainAt(699);
    EXPECT_FALSE(c.isSoundCulled());
    captainAt(700);
    EXPECT_TRUE(c.isSoundCulled());
}

TEST_F(CaveEntrance, TheOpenStateRegisteredSecondIsTheOneIdZeroNames) {
    Item& c = cave();
    EXPECT_EQ(c.mFsm->mCount, 2);
    // A state's id and its slot differ here: the open state sits in slot 1, and the cave starts in
    // it.
    EXPECT_EQ(c.mFsm->indexOf(Game::ItemCave::kOpen), 1);
    EXPECT_EQ(c.mCurrentState, c.mFsm->mStates[1]);
}

// --- the generator entry -------------------------------------------------------

struct Entry {
    // The stream reads straight from this text, so the entry must outlive any stream made from it.
    std::string text;
    RamStream stream() {
        RamStream s(text.data(), int(text.size()));
        s.mode = STREAM_MODE_TEXT;
        return s;
    }
};

TEST(CaveEntry, OlderVersionsKeepTheDefaultsTheyLack) {
    const struct {
        uint32_t version;
        const char* id;
        float enter;
    } cases[] = {
        {makeID32("0000"), "none", 190.0f}, {makeID32("0001"), "c_01", 190.0f}, {makeID32("0002"), "c_01", 150.0f}};
    for (const auto& c : cases) {
        // One text serves all three versions, and an older version stops reading sooner: 0000
        // after the two names, 0001 after the id, 0002 after the fog. The fog block gives only the
        // enter distance, so the exit distance keeps its default of 240 in each.
        Entry e{"c_01.txt\r\nsecond\r\nc_01\t# id\r\nfg08 4 150.0\r\n_eof\r\n"};
        RamStream s = e.stream();
        Game::ItemCave::Mgr caves;
        GenCaveParm parm;
        caves.generatorRead(s, &parm, c.version);
        EXPECT_STREQ(parm.fileName, "c_01.txt") << c.version;
        EXPECT_STREQ(parm.secondName, "second") << c.version;
        EXPECT_STREQ(parm.caveId.getStr(), c.id) << c.version;
        EXPECT_EQ(parm.fog.enterDist.value, c.enter) << c.version;
        EXPECT_EQ(parm.fog.exitDist.value, 240.0f) << c.version;
    }
}

TEST(CaveEntry, ANameTooLongForItsFieldIsCutAndACutEntryKeepsTheRest) {
    const std::string longName(40, 'n');
    // The long name is cut to 31 characters, but its whole line is consumed, so the second name is
    // still read correctly. The text ends there, and the id and fog keep their defaults.
    Entry e{longName + "\r\nshort\r\n"};
    RamStream s = e.stream();
    Game::ItemCave::Mgr caves;
    GenCaveParm parm;
    caves.generatorRead(s, &parm, makeID32("0002"));
    EXPECT_EQ(std::string(parm.fileName), std::string(31, 'n'));
    EXPECT_STREQ(parm.secondName, "short");
    EXPECT_STREQ(parm.caveId.getStr(), "none");
    EXPECT_EQ(parm.fog.startZ.value, 32.0f);
}

TEST(CaveEntry, WhatIsWrittenReadsBack) {
    Game::ItemCave::Mgr caves;
    GenCaveParm written;
    Game::ItemCave::copyBoundedName(written.fileName, "caveinfo.txt");
    Game::ItemCave::copyBoundedName(written.secondName, "other");
    written.caveId.setID(makeID32("c_02"));
    // Differs from the default of 240, so reading back 300 shows that the value really went
    // through the stream.
    written.fog.exitDist.value = 300.0f;
    char buffer[4096] = {};
    RamStream out(buffer, sizeof buffer);
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    caves.generatorWrite(out, &written);
    // Ends where writing stopped, so the reader gets the written text and none of the zeros behind
    // it.
    RamStream in(buffer, out.position);
    in.mode = STREAM_MODE_TEXT;
    GenCaveParm read;
    caves.generatorRead(in, &read, caves.generatorLocalVersion());
    EXPECT_STREQ(read.fileName, "caveinfo.txt");
    EXPECT_STREQ(read.secondName, "other");
    EXPECT_STREQ(read.caveId.getStr(), "c_02");
    EXPECT_EQ(read.fog.exitDist.value, 300.0f);
}

} // namespace
