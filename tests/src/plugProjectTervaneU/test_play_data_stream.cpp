/*
 * Checks how the play data survives its save stream: streams are built byte by byte from plain
 * values, read through the game's reader, and then compared as fields or written back and compared
 * as bytes. everyField supplies one complete set of values, which a test may alter before
 * zbtest::writePlayStream turns it into bytes; slotOf pads those to a save slot, and readBinary
 * and writeBinary move them in and out. The play data and the system clock are shared by the whole
 * program, so a test must reset whatever an earlier read could have left in them. Refusal tests
 * also capture the standard output, since a refused save has to explain itself in one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Stream.h"
#include "hooks/game.h"
#include "play_data_fixture.h"
#include "tests/support/play_data_stream_writer.h"

namespace {

using playtest::PlayDataTest;
using zbtest::PlayStreamValues;
using Bytes = std::vector<std::uint8_t>;

// Length of the slot buffers. A stream is shorter than this, so a bound of kSlot lets a reader run
// on into zero padding, while a bound of stream.size() makes it stop at the stream's real end.
constexpr int kSlot = Game::PlayData::kStreamSize;

// A stream of the fixture's course list with a distinct value in every field.
PlayStreamValues everyField(char version = '9') {
    // The values have to fit the lists the fixture loads: three courses with 0, 2 and 1 caves, 102
    // enemy kinds and pellet lists of 5, 3 and 4 kinds. Change one of these alone and the reader
    // refuses the stream.
    PlayStreamValues v;
    v.version = version;
    v.treasureCount = 31;
    v.repayFlags = 0x0107;
    v.clearFlags = 5;
    v.saved = 1;
    v.onionFound = 0x13;
    v.onionBooted = 0x05;
    v.metColours = 0x1B;
    // The last entry, 101, gets 303, 102 and 1; the first of them is what the round trip expects
    // as its defeated count.
    for (int i = 0; i < 102; i++) v.teki[std::size_t(i)] = {i * 3, i + 1, std::uint8_t(i % 4)};
    v.day = 17;
    v.kestor = {0x0C, 0x81, 0x12, 0x34};
    // Three squad entries per colour: colour 6 with second index 2 is entry 6 * 3 + 2 = 20, so it
    // holds 120.
    for (int i = 0; i < 21; i++) v.squad[std::size_t(i)] = 100 + i, v.stock[std::size_t(i)] = 200 + i;
    // This and the other floats here have short exact decimal forms, so going through text need
    // not round them.
    v.time = 0.625f;
    v.course = 2;
    v.caveId = "fc01";
    v.floor = 3;
    v.timedEnemyAlive = 0;
    v.timedEnemyTimer = 12.5f;
    v.activePlayer = 1;
    for (int i = 0; i < 36; i++) v.mail[std::size_t(i)] = std::uint8_t(i + 7);
    // Lengths of the three pellet lists, in the order of the second index. They must equal the
    // loaded kind counts, or the read ends in a mismatch.
    const std::size_t lengths[3] = {5, 3, 4};
    for (int m = 0; m < 3; m++)
        for (int k = 0; k < 3; k++) {
            auto& counter = v.memories[std::size_t(m)][std::size_t(k)];
            for (std::size_t i = 0; i < lengths[k]; i++) counter.push_back(std::uint8_t(m * 16 + k * 4 + i));
        }
    v.dope = {2, 3};
    v.berries = {1, 0};
    v.courses.resize(3);
    v.courses[0] = {3, 9, {}, {0x0A}, {0x00}, 8, {}};
    // The second flag group is read as bits from the lowest of each byte: flag 16 is bit 0 of byte
    // 2, which is 0x01 here, so it is set.
    v.courses[1] = {7, 4, {{2, 1}, {6, 2}}, {0x55, 0x02}, {0x11, 0x22, 0x01}, 3, {{1, 1}, {5, 2}}};
    v.courses[2] = {1, 0, {{8, 2}}, {0x00}, {0xF0, 0x00}, 0, {{4, 1}}};
    v.money = 4321;
    v.caveMoney = 55;
    for (int i = 0; i < 18; i++) v.births[std::size_t(i)] = i - 3;
    for (int i = 0; i < 24; i++) v.deaths[std::size_t(i)] = 40 + i;
    v.kestorDown = 1;
    v.kestorDownPos = {-1.5f, 250.25f};
    v.demoFlags = {1, 2, 3, 4, 5, 6, 7, 0x01};
    v.findItemFlags = {0x05};
    v.oldMoney = 3000;
    // Entry 11, the last, is 71; it comes back as the current day-end value of index 5.
    for (int i = 0; i < 12; i++) v.dayEnd[std::size_t(i)] = 60 + i;
    return v;
}

// The bytes in a slot-sized buffer whose stream ends where they end.
Bytes slotOf(const Bytes& stream) {
    // The stream must not be longer than kSlot, because std::copy does not check the room in its
    // destination.
    Bytes slot(kSlot, 0);
    std::copy(stream.begin(), stream.end(), slot.begin());
    return slot;
}

// The bound is the end the reader sees and may lie before the end of the buffer. Returns what the
// read answers, so false means a refused save.
bool readBinary(Bytes& bytes, int bound) {
    RamStream s(bytes.data(), bound);
    s.mode = STREAM_MODE_BINARY;
    // Without the reset, a field the stream lacks would keep its value from the previous case and
    // could pass for one that was read.
    Game::playData().reset();
    return Game::playData().read(s);
}

// What the play data writes into a slot, cut to the written length.
Bytes writeBinary() {
    Bytes slot(kSlot, 0);
    RamStream s(slot.data(), kSlot);
    s.mode = STREAM_MODE_BINARY;
    Game::playData().write(s);
    // The position after writing is the number of bytes written, so comparing the result with a
    // stream checks the length as well as the contents.
    slot.resize(std::size_t(s.position));
    return slot;
}

std::string writeText() {
    // One mebibyte, as the text form is not held to the slot's size; the unused rest is cut off
    // after the write.
    std::string text(1 << 20, '\0');
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    Game::playData().write(s);
    text.resize(std::size_t(s.position));
    return text;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa". With "\n" as the part it gives the number of printed lines.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

TEST_F(PlayDataTest, TheCurrentStreamReadsIntoItsFieldsAndWritesBackByteForByte) {
    const Bytes stream = zbtest::writePlayStream(everyField());
    Bytes slot = slotOf(stream);
    ASSERT_TRUE(readBinary(slot, kSlot));
    Game::PlayData& p = play();
    EXPECT_EQ(p.mTreasureCount, 31);
    EXPECT_EQ(p.mRepayFlags, 0x0107);
    EXPECT_EQ(p.mMetColours, 0x1B);
    EXPECT_EQ(Game::gameSystemClock().dayCount, 17u);
    EXPECT_EQ(p.mTekiStatMgr.getTekiInfo(101)->defeated, 303);
    EXPECT_EQ(p.mCaveSaveData.mCourseIndex, 2);
    EXPECT_EQ(p.mCaveSaveData.mCaveId, playtest::kCaveC);
    EXPECT_EQ(p.mCaveSaveData.mSquad.getCount(6, 2), 120);
    EXPECT_FALSE(p.mCaveSaveData.mTimedEnemyAlive);
    EXPECT_EQ(p.mCaves[1][1].treasures, 6);
    EXPECT_EQ(p.mCaves[1][1].state, 2);
    EXPECT_EQ(p.mCourseCounters[0], 9);
    EXPECT_TRUE(p.mLimitGens[1][1].isFlag(16));
    EXPECT_EQ(Game::BirthMgr::getCave(0), -3);
    EXPECT_EQ(Game::DeathMgr::getTotal(6), 62);
    EXPECT_FLOAT_EQ(p.mKestorDownPos[1], 250.25f);
    // The flag byte is 0x05, binary 101, so bits 0 and 2 are set.
    EXPECT_TRUE(p.isFindItemDemoFlag(2));
    EXPECT_EQ(p.mOldCaves[2][0].treasures, 4);
    EXPECT_EQ(p.getDayEndCurrent(5), 71);
    // Covers the fields not looked at above: a value dropped or moved by the reader or the writer
    // changes the bytes.
    EXPECT_EQ(writeBinary(), stream);
}

TEST_F(PlayDataTest, TheTextFormReadsBackToTheSameProgress) {
    const Bytes stream = zbtest::writePlayStream(everyField());
    Bytes slot = slotOf(stream);
    ASSERT_TRUE(readBinary(slot, kSlot));
    std::string text = writeText();
    EXPECT_EQ(countOf(text, "* 日にち *"), 2);
    EXPECT_EQ(countOf(text, "\t# curr cave\r\n"), 2);
    EXPECT_NE(text.find("# col6 happa2\r\n"), std::string::npos);
    play().reset();
    // The day lives in the system clock, outside the play data. Left at 17, it would hide a text
    // reader that skips it.
    Game::gameSystemClock().dayCount = 0;
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    ASSERT_TRUE(play().read(s));
    // Writing the text-read progress in binary allows a comparison with the original bytes, so a
    // value lost or rounded in the text would show.
    EXPECT_EQ(writeBinary(), stream);
}

TEST_F(PlayDataTest, AVersion3StreamLoadsWithoutTheRowsItLacks) {
    PlayStreamValues v = everyField('3');
    // The rows missing from version 3 add up to 4 + 1 + 1 + 3 + 8 + 3 + 4 + 9 = 33 bytes. The 9
    // are three bytes for each of the three old cave records.
    const Bytes stream = zbtest::writePlayStream(v);
    // treasure count, met colours, active player, course counters, captain-down
    // floats, old course counters, old money, old cave records
    EXPECT_EQ(stream.size() + 4 + 1 + 1 + 3 + 8 + 3 + 4 + 9, zbtest::writePlayStream(everyField()).size());
    Bytes slot = slotOf(stream);
    // A reader that took a newer row would run past the cut stream.
    ASSERT_TRUE(readBinary(slot, int(stream.size())));
    EXPECT_EQ(play().mTreasureCount, 0);
    EXPECT_EQ(play().mMetColours, 0);
    EXPECT_EQ(play().mCourseFlags, (std::vector<std::uint8_t>{3, 7, 1}));
    // The counters are absent from the stream, yet the list still has one zero per course, so code
    // indexing it by course stays in range.
    EXPECT_EQ(play().mCourseCounters, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(play().mRepayFlags, 0x0107);
    EXPECT_EQ(play().mOldMoney, 0);
    EXPECT_EQ(play().mCaveSaveData.mActivePlayer, 0);
    // A reader out of step by even one byte at a missing row would get this value and the day-end
    // one wrong.
    EXPECT_EQ(play().mDemoBytes[7], 0x01);
    EXPECT_EQ(play().mDayEndCurrent[5], 71);
}

TEST_F(PlayDataTest, AnUnknownVersionTagReadsAsTheNewestForm) {
    Bytes stream = zbtest::writePlayStream(everyField());
    for (const char* tag : {"x00j", "9abc", "\0\0\0\0"}) {
        // Copies four bytes by length rather than up to a terminator, so the tag of zeros is
        // written in full.
        std::copy(tag, tag + 4, stream.begin());
        Bytes slot = slotOf(stream);
        ASSERT_TRUE(readBinary(slot, int(stream.size()))) << tag;
        // Version 3 has no such row and leaves 0 here, so 0x1B shows that the newest form was
        // chosen.
        EXPECT_EQ(play().mMetColours, 0x1B);
    }
}

// The stream keeps no byte for the ship's flags: a reload tells the golden
// ship from the debt paid in full and the wemsy bit from the treasure
// "wemsy" in the first-collection memory, whatever the last game left.
TEST_F(PlayDataTest, AReadSaveTellsTheShipsFlagsAgainFromTheDebtPaidAndTheWemsyCollected) {
    using Game::PlayData;
    // Index 4 is the last of the five treasures and must match the memory byte that the cases set
    // below.
    Game::playDataShape().treasures[4] = "wemsy";
    struct Case {
        int money;
        bool wemsyCollected;
        std::uint8_t flags;
    };
    // 9999 and 10000 sit on either side of the amount at which the golden ship appears; the last
    // case needs both flags together.
    const Case cases[] = {
        {4321, false, 0},
        {9999, false, 0},
        {10000, false, PlayData::kShipGolden},
        {4321, true, PlayData::kShipWemsyDelivered},
        {25000, true, PlayData::kShipGolden | PlayData::kShipWemsyDelivered},
    };
    for (const Case& c : cases) {
        PlayStreamValues v = everyField();
        v.money = c.money;
        // Replaces the 4 that everyField puts in this byte, so the case alone decides whether the
        // treasure counts as collected.
        v.memories[0][0][4] = c.wemsyCollected ? Game::PelletCropMemory::kCollected : 0;
        Bytes slot = slotOf(zbtest::writePlayStream(v));
        // Both bits are set beforehand so that a case expecting 0 fails if they outlive the load.
        play().mShipFlags = PlayData::kShipGolden | PlayData::kShipWemsyDelivered;
        ASSERT_TRUE(readBinary(slot, kSlot)) << c.money;
        EXPECT_EQ(play().mShipFlags, c.flags) << c.money << " " << c.wemsyCollected;
    }
    // A new game after a golden one starts with the ordinary ship.
    play().reset();
    // The last case left both flags set, so the reset had something to clear.
    EXPECT_EQ(play().mShipFlags, 0);
}

// Course 1 alive with two sprouts (colours 2 and 4) at the heap's start.
std::vector<std::uint8_t> cacheWithSprouts() {
    std::vector<zbtest::CacheEntryFields> entries(3);
    for (int i = 0; i < 3; i++) entries[std::size_t(i)].fields[0] = i;
    entries[1].flag = 0;
    // The 26 is the size of two sprout records of 13 bytes each, and the 2 is their number. That
    // is why the second colour goes to heap[13], the start of the second record.
    const std::int32_t fields[9] = {1, 0, 26, 0, 0, 0, 0, 2, 26};
    std::copy(fields, fields + 9, entries[1].fields);
    std::vector<std::uint8_t> heap(40960, 0);
    heap[0] = 2;
    heap[13] = 4;
    // The 26 bytes in use and the remaining 40934 add up to the heap's 40960.
    return zbtest::generatorCacheStream(entries, 40960, 26, 40960 - 26, heap);
}

TEST_F(PlayDataTest, TheGeneratorCacheOfASaveFeedsTheDayEndResult) {
    PlayStreamValues v = everyField();
    v.cache = cacheWithSprouts();
    const Bytes stream = zbtest::writePlayStream(v);
    Bytes slot = slotOf(stream);
    ASSERT_TRUE(readBinary(slot, kSlot));
    ASSERT_NE(play().mGeneratorCache->findAlive(1), nullptr);
    EXPECT_EQ(writeBinary(), stream);
    // With the container empty, the result comes from the cached sprouts alone: one of colour 2,
    // one of colour 4, and their sum, 2, at index 5. That index held 71 from the save, so the old
    // value must be replaced.
    play().mZibbiContainer.clear();
    play().computeDayEndResult();
    EXPECT_EQ(play().getDayEndCurrent(2), 1);
    EXPECT_EQ(play().getDayEndCurrent(4), 1);
    EXPECT_EQ(play().getDayEndCurrent(5), 2);
}

std::vector<std::uint8_t> cutCache() {
    std::vector<std::uint8_t> cache = zbtest::emptyCacheForm(3);
    // The size is unsigned, so the empty form has to be longer than the 40000 bytes taken off its
    // end.
    cache.resize(cache.size() - 40000);
    return cache;
}

// The cache's own reader would stop the program on these; the save is
// refused instead, with one line.
TEST_F(PlayDataTest, ACacheTheCacheReaderCannotTakeRefusesTheSave) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> cache;
        const char* line;
    };
    std::vector<zbtest::CacheEntryFields> entries(3);
    std::vector<zbtest::CacheEntryFields> badFlag = entries;
    badFlag[2].flag = 7;
    const Case cases[] = {
        {"flag", zbtest::generatorCacheStream(badFlag, 0, 0, 40960, {}), "generator cache entry 2 has flag 7"},
        {"heap size", zbtest::generatorCacheStream(entries, 40961, 0, 0, {}), "heap of 40961 bytes exceeds 40960"},
        {"cut heap", cutCache(), "ends early"},
    };
    for (const Case& c : cases) {
        PlayStreamValues v = everyField();
        v.cache = c.cache;
        const Bytes stream = zbtest::writePlayStream(v);
        Bytes slot = slotOf(stream);
        ::testing::internal::CaptureStdout();
        // The bound is the stream's own end. With the whole slot as bound, the zero padding would
        // stand in for the missing heap bytes and the cut would go unnoticed.
        const bool read = readBinary(slot, int(stream.size()));
        // The capture ends before the expectations run, so their failure messages reach the log
        // and are not counted as the reader's output.
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(countOf(out, "\n"), 1) << c.what << ": " << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.what << ": " << out;
    }
}

// Each case breaks the fit between the stream and the loaded lists.
TEST_F(PlayDataTest, AStreamThatDoesNotFitTheListsIsRefusedWithOneLineNamingBothCounts) {
    struct Case {
        const char* what;
        void (*change)(PlayStreamValues&);
        const char* line;
    };
    // Each change is off by a single element. The current course 3, for example, is one past the
    // last valid index, 2, of three courses.
    const Case cases[] = {
        {"course count", [](PlayStreamValues& v) { v.courses.pop_back(); }, "CourseNum=3 (card num=2)"},
        {"cave count", [](PlayStreamValues& v) { v.courses[1].caves.pop_back(); }, "course 1 has 2 caves, the save 1"},
        {"old cave count", [](PlayStreamValues& v) { v.courses[2].oldCaves.push_back({}); },
         "course 2 has 1 caves, the save 2"},
        {"pellet list length", [](PlayStreamValues& v) { v.memories[1][2].push_back(0); },
         "read count 5 : mNumKinds 4 : mismatch"},
        {"enemy kinds", [](PlayStreamValues& v) { v.teki.pop_back(); }, "hold 102 entries, the save 101"},
        {"current course", [](PlayStreamValues& v) { v.course = 3; }, "current course 3 is not one of the 3"},
    };
    for (const Case& c : cases) {
        PlayStreamValues v = everyField();
        c.change(v);
        Bytes slot = slotOf(zbtest::writePlayStream(v));
        // The stream works on the slot's own memory, so this copy is needed to show that a refused
        // read leaves the save bytes as they were.
        const Bytes before = slot;
        ::testing::internal::CaptureStdout();
        const bool read = readBinary(slot, kSlot);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(countOf(out, "\n"), 1) << c.what << ": " << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(slot, before) << c.what;
    }
}

TEST_F(PlayDataTest, ACutStreamIsRefusedWithOneLineWherePreviouslyItStoppedTheProgram) {
    const Bytes stream = zbtest::writePlayStream(everyField());
    // The cache is the last part of the stream, so taking its length from the total gives the
    // offset where it begins.
    const std::size_t cacheStart = stream.size() - zbtest::emptyCacheForm(3).size();
    // The step depends on the position: 7 bytes through the fields and the first 200 bytes of the
    // cache, then 4093 through the long heap to keep the loop short. It starts with an empty
    // stream and stays below the full length, which would be accepted.
    for (std::size_t cut = 0; cut < stream.size(); cut += cut < cacheStart + 200 ? 7 : 4093) {
        Bytes slot = slotOf(stream);
        ::testing::internal::CaptureStdout();
        // The bytes after the cut are still in the buffer; only the bound keeps the reader from
        // them.
        const bool read = readBinary(slot, int(cut));
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read) << cut;
        EXPECT_EQ(countOf(out, "\n"), 1) << cut;
        EXPECT_NE(out.find("ends early"), std::string::npos) << cut;
    }
}

TEST_F(PlayDataTest, ACutTextFormIsRefusedToo) {
    const Bytes stream = zbtest::writePlayStream(everyField());
    Bytes slot = slotOf(stream);
    ASSERT_TRUE(readBinary(slot, kSlot));
    std::string text = writeText();
    // Before the last value: the day-end pair "71 " and the groups' ends.
    const std::size_t last = text.rfind("71 ");
    // An empty text, a cut amid the rows, and one that lacks just the final day-end value, where
    // nearly everything has already been read.
    for (std::size_t cut : {std::size_t(0), text.size() / 3, last}) {
        RamStream s(text.data(), int(cut));
        s.mode = STREAM_MODE_TEXT;
        ::testing::internal::CaptureStdout();
        const bool read = play().read(s);
        ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read) << cut;
    }
}

TEST_F(PlayDataTest, TheHooksResetBeforeAReadAndAfterARefusedOne) {
    PlayStreamValues v = everyField();
    v.courses.pop_back();
    Bytes slot = slotOf(zbtest::writePlayStream(v));
    // A value found neither in a fresh game nor in the stream, which holds 4321, so the 0 expected
    // later can only come from a reset.
    play().mMoney = 999;
    RamStream s(slot.data(), kSlot);
    ::testing::internal::CaptureStdout();
    // Called directly, since readBinary resets the play data itself and would hide a hook that
    // does not.
    EXPECT_FALSE(game_play_data_read(s));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(play().mMoney, 0);
    // The stream's second course has flags 7, so the 0 there shows that nothing of the refused
    // save remains.
    EXPECT_EQ(play().mCourseFlags, (std::vector<std::uint8_t>{3, 0, 0}));
}

TEST_F(PlayDataTest, TheSaveHeaderShowsTheSquadInACaveAndTheOnionStockAbove) {
    // The stock and the squad get different counts for the same colour, 3 and 8, so the header's
    // number tells which of them it came from.
    play().mZibbiContainer.getCount(1, 0) = 3;
    play().mCaveSaveData.mSquad.getCount(1, 2) = 8;
    play().markCollected(Game::PelletKindTreasure, 4);
    GameSaveValues values;
    ASSERT_TRUE(game_save_values(&values));
    EXPECT_EQ(values.colorCounts[1], 3u);
    EXPECT_EQ(values.treasures, 1u);
    // Entering a cave is the only change between the two calls, and it alone switches the count
    // from 3 to 8.
    play().setCurrentCave(playtest::kCaveA, 2);
    ASSERT_TRUE(game_save_values(&values));
    EXPECT_EQ(values.colorCounts[1], 8u);
    EXPECT_TRUE(values.inCave);
    EXPECT_EQ(values.floorIndex, 2u);
}

} // namespace
