// The enemy generator object: every entry layout from "0000" on, the
// species data by type, the reservations, the treasure a collected unique
// leaves in the entry, and the group it places: all of it, whatever its
// size, on the point or spread and pushed apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Enemies/GenObjectEnemy.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"

namespace {

using Game::GenObjectEnemy;

// Keeps the points it is asked to make enemies at.
struct Recording : GenObjectEnemy {
    // Returning null means no creature has to exist for these tests. It does not end the group:
    // with a count of 2, generate still asks for the second enemy, so the points give the whole
    // placement.
    Game::Creature* birth(Game::GenArg& arg) override {
        points.push_back(arg.position);
        return nullptr;
    }
    // One point per birth, in birth order, kept across calls to generate; clear it before counting
    // another group on the same entry.
    std::vector<Vector3f> points;
};

// The general manager's reservation table alone, as the current manager.
struct Reservations {
    // The body runs once mgr is constructed, so the global never points at a half-made manager.
    Reservations() { Game::generalEnemyMgr = &mgr; }
    // Runs before mgr itself is destroyed, so the global is not left pointing at a dead object for
    // the next test.
    ~Reservations() { Game::generalEnemyMgr = nullptr; }
    Game::GeneralEnemyMgr mgr;
};

// Packs four characters with the first in the top byte, so "0005" becomes 0x30303035. The uint8_t
// casts keep a negative char from spreading its sign over the other bytes. `four` must hold at
// least four characters.
uint32_t code(const char* four) {
    return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
           uint32_t(uint8_t(four[3]));
}

// Reads `text` as an entry of `version`; the stream's position after it.
int readEntry(GenObjectEnemy& entry, uint32_t version, std::string text) {
    // The size leaves out the terminating zero, so a fully read entry ends at exactly text.size().
    // The string is taken by value, which gives the stream a buffer of its own.
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    // The version goes in before doRead, which picks the layout by it; the text itself does not
    // start with the entry's version.
    entry.version.setID(version);
    entry.doRead(s);
    return s.position;
}

// Sets the position alone; deaths and the rest stay as a new Generator has them.
Game::Generator at(const Vector3f& place) {
    Game::Generator g;
    g.position = place;
    return g;
}

TEST(EnemyGenerator, AVersion0000EntryIsOneEnemyOnThePoint) {
    Recording e;
    // The 9 and the 0 are there to be overwritten: this layout has to put count and placement back
    // to 1, not leave what the entry held before.
    e.count = 9;
    e.placement = 0;
    // The type comes first. The 3 after it is not a count, as the check for a single enemy shows.
    readEntry(e, makeID32("0000"), "7 3 45.0");
    EXPECT_EQ(e.enemyType, 7);
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.placement, 1);
    EXPECT_EQ(e.appearRadius, 100.0f);
    EXPECT_EQ(e.enemySize, 0.0f);
    Game::Generator g = at(Vector3f(10, 0, 20));
    e.generate(&g);
    ASSERT_EQ(e.points.size(), 1u);
    EXPECT_EQ(e.points[0].x, 10.0f);
    EXPECT_EQ(e.points[0].z, 20.0f);
}

TEST(EnemyGenerator, EachLayoutReadsItsOwnFields) {
    const struct {
        const char* version;
        const char* text;
        int type, count;
        uint8_t birthType, placement;
        float radius, size;
        uint16_t treasure;
    } cases[] = {
        {"0001", "5 3 90.0 0 50.0 ????", 5, 3, 0, 0, 50.0f, 0.0f, 0},
        {"0002", "5 3 90.0 0 50.0 12.0 ????", 5, 3, 0, 0, 50.0f, 12.0f, 0},
        {"0003", "5 3 90.0 0 50.0 12.0 0 ????", 5, 3, 0, 0, 50.0f, 12.0f, 0},
        {"0004", "5 3 90.0 0 50.0 12.0 0 1 2 3 4 0.5 ????", 5, 3, 0, 0, 50.0f, 12.0f, 0},
        {"0005", "5 2 3 90.0 0 50.0 12.0 0 1 2 3 4 0.5 ????", 5, 3, 2, 0, 50.0f, 12.0f, 0},
    };
    for (const auto& c : cases) {
        GenObjectEnemy e;
        const std::string text = c.text;
        // Reading has to stop exactly at the end of the text: a layout that took one field too few
        // would leave the position short even if the values before it were right.
        EXPECT_EQ(readEntry(e, code(c.version), text), int(text.size())) << c.version;
        EXPECT_EQ(e.enemyType, c.type) << c.version;
        EXPECT_EQ(e.count, c.count) << c.version;
        EXPECT_EQ(e.birthType, c.birthType) << c.version;
        EXPECT_EQ(e.placement, c.placement) << c.version;
        EXPECT_EQ(e.faceDirection, 90.0f) << c.version;
        EXPECT_EQ(e.appearRadius, c.radius) << c.version;
        EXPECT_EQ(e.enemySize, c.size) << c.version;
        EXPECT_STREQ(e.species->name, "黄ポンガシ草") << c.version;
    }
}

TEST(EnemyGenerator, AnUnknownVersionReadsNothingMore) {
    GenObjectEnemy e;
    // The 9 shows that an unknown version still resets the entry: the type falls to 0 and the
    // count to 1, while the stream stays at position 0.
    e.enemyType = 9;
    EXPECT_EQ(readEntry(e, makeID32("0009"), "5 3 90.0"), 0);
    EXPECT_EQ(e.enemyType, 0);
    EXPECT_EQ(e.count, 1);
}

TEST(EnemyGenerator, OnlyTheOlderLayoutsReserveTheirEnemiesAsTheyAreRead) {
    for (const char* version : {"0001", "0003", "0005"}) {
        // A new table for each version, so that the numbers below start from zero.
        Reservations r;
        GenObjectEnemy e;
        // All three texts ask for four of type 1; the "0005" text has its birthType 0 between the
        // type and the count.
        readEntry(e, code(version),
                  std::string(version) == "0005"   ? "1 0 4 0.0 1 100.0 0.0 0 3 1 1 8 0.0 ????"
                  : std::string(version) == "0003" ? "1 4 0.0 1 100.0 0.0 0 ????"
                                                   : "1 4 0.0 1 100.0 ????");
        // "0001" and "0003" reserve their 4 during the read, and reserveResources adds 4 more,
        // making 8. "0005" reserves nothing while it is read, so the same call brings it from 0 to
        // 4.
        EXPECT_EQ(r.mgr.getEnemyNum(1, false), std::string(version) == "0005" ? 0u : 4u) << version;
        e.reserveResources(nullptr, 0); // the use list always does
        EXPECT_EQ(r.mgr.getEnemyNum(1, false), std::string(version) == "0005" ? 4u : 8u) << version;
    }
}

TEST(EnemyGenerator, TheSpeciesDataFollowsTheType) {
    // The rows mix known types with gaps (74, 100), a number past the last type (102) and a
    // negative one. Those without species data still get an object, named 未登録, never null.
    const struct {
        int type;
        const char* name;
    } cases[] = {{0, "ペレット草"},        {1, "赤コチャッピー"},    {15, "ヨロイムシ"}, {16, "クリオネジェネレータ"},
                 {19, "落石ジェネレータ"}, {73, "オオオタカラムシ"}, {74, "未登録"},     {99, "黒い人"},
                 {100, "未登録"},          {101, "目なしウミムシ"},  {102, "未登録"},    {-3, "未登録"}};
    for (const auto& c : cases) {
        Game::EnemyGeneratorBase* species = Game::makeSpeciesGenerator(c.type);
        EXPECT_STREQ(species->name, c.name) << c.type;
        // The caller owns what makeSpeciesGenerator returns.
        delete species;
    }
    GenObjectEnemy e;
    // Species version "0001" carries three values: 4, 2 and 9 go to pelletType, pelletSize and
    // size.
    readEntry(e, makeID32("0001"), "0 1 0.0 1 100.0 0001 4 2 9");
    auto* plant = static_cast<Game::Pelplant::Generator*>(e.species);
    EXPECT_EQ(plant->pelletType, 4);
    EXPECT_EQ(plant->pelletSize, 2);
    EXPECT_EQ(plant->size, 9);
    EXPECT_EQ(e.species->getInitialParam(), &plant->pelletType);
    // Version "0000" has no pelletSize, so the 9 straight after the 4 is the size and pelletSize
    // becomes 1. The species pointer is fetched again after every read, because reading sets the
    // species data anew by type.
    readEntry(e, makeID32("0001"), "0 1 0.0 1 100.0 0000 4 9");
    plant = static_cast<Game::Pelplant::Generator*>(e.species);
    EXPECT_EQ(plant->pelletType, 4);
    EXPECT_EQ(plant->pelletSize, 1);
    EXPECT_EQ(plant->size, 9);
    readEntry(e, makeID32("0001"), "16 1 0.0 1 100.0 0000 150.0 20.0");
    auto* fly = static_cast<const float*>(e.species->getInitialParam());
    EXPECT_EQ(fly[0], 150.0f);
    EXPECT_EQ(fly[1], 20.0f);
}

// The falling rock's and the Qurione's records: read only under "0000";
// another version keeps the defaults whatever follows, and a record cut
// short keeps the values it lacks.
TEST(EnemyGenerator, TheRockAndQurioneRecordsReadOnlyTheirVersion) {
    // The sixth token is the record's own version; the five before it belong to the entry, whose
    // version stays "0001" throughout. The defaults are 100, 500 and 0.4, so "0000 80.0" gives 80,
    // 500 and 0.4.
    const struct {
        const char* text;
        float velocity, offset, scale;
    } rocks[] = {
        {"19 1 0.0 1 100.0 0000 80.0 300.0 0.5", 80.0f, 300.0f, 0.5f},
        {"19 1 0.0 1 100.0 0001 80.0 300.0 0.5", 100.0f, 500.0f, 0.4f},
        {"19 1 0.0 1 100.0 ???? 80.0 300.0 0.5", 100.0f, 500.0f, 0.4f},
        {"19 1 0.0 1 100.0 0000 80.0", 80.0f, 500.0f, 0.4f},
        {"19 1 0.0 1 100.0 0000", 100.0f, 500.0f, 0.4f},
    };
    for (const auto& c : rocks) {
        GenObjectEnemy e;
        readEntry(e, makeID32("0001"), c.text);
        // The dynamic_cast also checks that type 19 makes this class; the assertion after it ends
        // the test before a null pointer is used.
        auto* rock = dynamic_cast<Game::Rock::Generator*>(e.species);
        ASSERT_NE(rock, nullptr) << c.text;
        EXPECT_EQ(rock->velocity(), c.velocity) << c.text;
        EXPECT_EQ(rock->offset(), c.offset) << c.text;
        EXPECT_EQ(rock->scale(), c.scale) << c.text;
        EXPECT_EQ(e.species->getInitialParam(), rock->values) << "the three values are the birth's record";
    }
    // Same scheme with two values and defaults of 200 and 30: "0000 150.0" changes the first and
    // leaves 30.
    const struct {
        const char* text;
        float fly, slide;
    } qurione[] = {
        {"16 1 0.0 1 100.0 0000 150.0 20.0", 150.0f, 20.0f},
        {"16 1 0.0 1 100.0 0002 150.0 20.0", 200.0f, 30.0f},
        {"16 1 0.0 1 100.0 0000 150.0", 150.0f, 30.0f},
    };
    for (const auto& c : qurione) {
        GenObjectEnemy e;
        readEntry(e, makeID32("0001"), c.text);
        auto* glider = dynamic_cast<Game::Qurione::Generator*>(e.species);
        ASSERT_NE(glider, nullptr) << c.text;
        EXPECT_EQ(glider->fly(), c.fly) << c.text;
        EXPECT_EQ(glider->slide(), c.slide) << c.text;
    }
}

// The rock's record is written as the file carries it: the version on its
// line, then the tab and each value with its comment.
TEST(EnemyGenerator, TheRockRecordIsWrittenWithItsComments) {
    Game::Rock::Generator rock;
    // Only the velocity leaves its default, so the read at the end has one changed value and two
    // default ones to bring back.
    rock.values[0] = 90.0f;
    char buffer[512] = {};
    RamStream out(buffer, sizeof buffer);
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    rock.doWrite(out);
    // Cut at the stream's position, since the rest of the buffer is zero padding.
    const std::string text(buffer, size_t(out.position));
    EXPECT_NE(text.find("\t\t# velocity \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t# offset \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t# scale \r\n"), std::string::npos) << text;
    EXPECT_LT(text.find("90"), text.find("500")) << "velocity first";
    // A new rock starts at a velocity of 100, so the 90 expected below can only come from the
    // stream.
    Game::Rock::Generator back;
    back.id = back.getLatestVersion();
    RamStream in(buffer, out.position);
    in.mode = STREAM_MODE_TEXT;
    back.doRead(in);
    EXPECT_EQ(back.velocity(), 90.0f);
    EXPECT_EQ(back.offset(), 500.0f);
    EXPECT_EQ(back.scale(), 0.4f);
}

TEST(EnemyGenerator, WhatIsWrittenReadsBack) {
    GenObjectEnemy written;
    // Type 0 decides what the reading entry builds, and the Pelplant cast at the end is valid only
    // for that type.
    written.enemyType = 0;
    written.birthType = 2;
    written.count = 6;
    written.faceDirection = 45.0f;
    written.placement = 0;
    written.appearRadius = 80.0f;
    written.enemySize = 20.0f;
    written.treasure = 0;
    written.pelletInfo = Game::EnemyPelletInfo{2, 1, 3, 5, 0.25f};
    // This cast relies on a new entry already holding the plant's data.
    static_cast<Game::Pelplant::Generator*>(written.species)->size = 2;
    char buffer[2048] = {};
    RamStream out(buffer, sizeof buffer);
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    written.doWrite(out);
    GenObjectEnemy read;
    // Has to be read as "0005", the layout doWrite produces and the one that carries birthType.
    readEntry(read, makeID32("0005"), std::string(buffer, size_t(out.position)));
    EXPECT_EQ(read.birthType, 2);
    EXPECT_EQ(read.count, 6);
    EXPECT_EQ(read.faceDirection, 45.0f);
    EXPECT_EQ(read.placement, 0);
    EXPECT_EQ(read.appearRadius, 80.0f);
    EXPECT_EQ(read.enemySize, 20.0f);
    EXPECT_EQ(read.pelletInfo.maxPellets, 5);
    EXPECT_EQ(read.pelletInfo.dropChance, 0.25f);
    EXPECT_EQ(static_cast<Game::Pelplant::Generator*>(read.species)->size, 2);
}

TEST(EnemyGenerator, ACountNotAboveTheDeathsMakesNothing) {
    Recording e;
    e.count = 3;
    Game::Generator g = at(Vector3f(0, 0, 0));
    // The group is the count less the deaths: 3 - 3 makes none, and 3 - 1 below makes two. The
    // second call also shows that generate leaves the entry's count alone.
    g.deathCount = 3;
    e.generate(&g);
    EXPECT_TRUE(e.points.empty());
    g.deathCount = 1;
    e.generate(&g);
    EXPECT_EQ(e.points.size(), 2u);
}

TEST(EnemyGenerator, TwoOnOnePointStayTogetherAndSpreadOnesArePushedApart) {
    // A fixed seed, so the spread draws the same places on each run.
    pc_srand(7);
    Recording e;
    e.count = 2;
    Game::Generator g = at(Vector3f(0, 0, 0));
    e.generate(&g);
    ASSERT_EQ(e.points.size(), 2u);
    EXPECT_EQ(e.points[0].distance(e.points[1]), 0.0f);
    // The size is the distance the push aims for, and size 0 stands for 35. Points within 5 of the
    // centre are at most 10 apart, so both 35 and 60 need the push.
    for (float size : {0.0f, 60.0f}) {
        // The points of the previous group would otherwise be counted along.
        e.points.clear();
        e.placement = 0;
        e.appearRadius = 5.0f; // drawn close: the push must part them
        e.enemySize = size;
        e.generate(&g);
        ASSERT_EQ(e.points.size(), 2u);
        EXPECT_NEAR(e.points[0].distance(e.points[1]), size > 0 ? size : 35.0f, 0.01f) << size;
    }
}

TEST(EnemyGenerator, AGroupLargerThanTenIsPlacedWhole) {
    Recording e;
    e.count = 40;
    e.placement = 0;
    Game::Generator g = at(Vector3f(0, 0, 0));
    e.generate(&g);
    EXPECT_EQ(e.points.size(), 40u);
}

TEST(EnemyGenerator, AnEntryCutShortKeepsWhatItGave) {
    // The texts end before the type, right after it, among the entry's first fields and inside the
    // pellet values.
    for (const char* text : {"", "5", "5 3 90.0 0", "5 3 90.0 0 50.0 12.0 0 1 2"}) {
        GenObjectEnemy e;
        readEntry(e, makeID32("0004"), text);
        // The empty text gives no type to check; for it, getting through the read is the test.
        if (*text) {
            EXPECT_EQ(e.enemyType, 5) << text;
        }
    }
}

// A unique treasure already collected: the pellets cannot make it, and the
// entry keeps its code; one not collected yet is reserved.
class EnemyTreasure : public pellettest::PelletMgrFixture {};

TEST_F(EnemyTreasure, ACollectedUniqueTreasureStaysInTheEntry) {
    // The play data comes first, so that it is there when the treasure is marked as collected.
    Game::PlayData::createGlobal();
    collect(3, 0); // "gem"
    GenObjectEnemy e;
    // The code holds collect's two arguments, the first in the high byte: 3 * 256 + 0 = 768. The
    // 769 below is the next treasure of the same kind, not collected.
    readEntry(e, makeID32("0003"), "1 1 0.0 1 100.0 0.0 768 ????");
    EXPECT_EQ(e.treasure, 768);
    EXPECT_EQ(Game::PelletBirthBuffer::count, 0);
    GenObjectEnemy other;
    readEntry(other, makeID32("0003"), "1 1 0.0 1 100.0 0.0 769 ????");
    EXPECT_EQ(other.treasure, 769);
    // The count was still 0 after the first entry, so this 1 is the second entry's reservation
    // alone.
    EXPECT_EQ(Game::PelletBirthBuffer::count, 1);
}

} // namespace
