/*
 * Checks two small helpers that share nothing but this program: a scope guard that times calls,
 * and the ranked score tables. The guard's tests all feed one global set of stats through
 * `timedCall`, so it is reset before each of them, and they follow it to the 300th call, where its
 * single line is printed. The table tests lay a Highscore or Lowscore over a local array, enter,
 * write or read scores through it, and then look at the array itself.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Game/PlayData/Highscore.h"
#include "Game/ScopeTimer.h"
#include "Stream.h"

namespace {

// The name given here is the one the printed line carries.
ScopeTimerStats gStats{"probe"};

// One timed call that leaves `first` and `second` in its counts.
void timedCall(ScopeTimerStats* stats, int first, int second) {
    // Declared before the guard, so they are still alive when its destructor runs. The guard is
    // built while both are 0, and the line nevertheless shows the values assigned later: it refers
    // to the variables and reads them when the scope ends.
    int32_t a = 0, b = 0;
    ScopeTimer guard(stats, a, b);
    a = first;
    b = second;
}

class ScopeTimerTest : public ::testing::Test {
protected:
    void SetUp() override { gStats.resetForTest(); }
};

TEST_F(ScopeTimerTest, TheLineComesAtThe300thCallOnlyWithThatCallsCounts) {
    testing::internal::CaptureStdout();
    // These are 299 calls, one short of the report. Their counts start at 101 and 1001, so none
    // can be mistaken for the 4 and 2 of the call that reports.
    for (int i = 1; i < ScopeTimerStats::kReportCall; ++i) timedCall(&gStats, 100 + i, 1000 + i);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    timedCall(&gStats, 4, 2);
    const std::string line = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The average depends on the machine and is left unchecked between the two fixed parts.
    EXPECT_EQ(line.rfind("[Brimwater] probe: 300 calls, avg ", 0), 0u) << line;
    EXPECT_NE(line.find(" us (4 lockables; 2 near enough to look at closely, the last time)\n"), std::string::npos)
        << line;
    EXPECT_EQ(gStats.reported, 1);

    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) timedCall(&gStats, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // 299 silent calls, the one that reported and 5 more: counting goes on after the line, but the
    // line is not repeated.
    EXPECT_EQ(gStats.calls, 305);
    EXPECT_GE(gStats.totalMicros, gStats.maxMicros);
}

TEST_F(ScopeTimerTest, AGuardWithoutStatsChangesNothing) {
    testing::internal::CaptureStdout();
    // As many calls as would bring the line if they were counted.
    for (int i = 0; i < ScopeTimerStats::kReportCall; ++i) timedCall(nullptr, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(gStats.calls, 0);
}

TEST_F(ScopeTimerTest, ACallLeftByAnExceptionIsCounted) {
    try {
        int32_t a = 0, b = 0;
        // Unwinding destroys the guard before the handler runs, and its destructor does the
        // counting.
        ScopeTimer guard(&gStats, a, b);
        throw std::runtime_error("left");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(gStats.calls, 1);
}

TEST(ScoreOrder, HighBeatsOnlyGreaterAndLowOnlySmaller) {
    Game::Highscore high;
    Game::Lowscore low;
    // Called through the base type, so the answer has to come from Lowscore's override.
    const Game::Highscore& lowAsBase = low;
    EXPECT_TRUE(high.isBetter(120, 100));
    EXPECT_FALSE(high.isBetter(100, 100));
    EXPECT_TRUE(lowAsBase.isBetter(80, 100));
    EXPECT_FALSE(lowAsBase.isBetter(100, 100));
}

// A table where lower is better: a new score goes before the first it beats
// or into the first empty entry, after an equal one, and beats nothing of a
// full table of better scores.
TEST(ScoreOrder, LowScoresEnterInOrderAndAnEqualOneRanksAfter) {
    struct Case {
        int32_t before[3];
        int32_t score;
        int rank;
        int32_t after[3];
    } cases[] = {
        {{3, 7, -1}, 5, 1, {3, 5, 7}},       {{3, 7, 9}, 3, 1, {3, 3, 7}}, {{3, 7, 9}, 10, -1, {3, 7, 9}},
        {{-1, -1, -1}, 10, 0, {10, -1, -1}}, {{3, 7, 9}, 1, 0, {1, 3, 7}},
    };
    for (const Case& c : cases) {
        int32_t scores[3] = {c.before[0], c.before[1], c.before[2]};
        // The table works on the array it is given, so the result is read from `scores`. For {3,
        // 7, -1} and 5: 5 does not beat 3 but beats 7, so it takes rank 1 and 7 moves down to the
        // empty place.
        Game::Lowscore table(scores, 3);
        EXPECT_EQ(table.entryScore(c.score), c.rank) << c.score;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(scores[i], c.after[i]) << c.score << " entry " << i;
    }
    Game::Lowscore none;
    EXPECT_EQ(none.entryScore(1), -1);
    int32_t high[3] = {9, 7, -1};
    EXPECT_EQ(Game::Highscore(high, 3).entryScore(8), 1);
    EXPECT_EQ(high[1], 8);
    EXPECT_EQ(high[2], 7);
}

} // namespace

namespace {

// The ranking cases of the records: ties go below, -1 only finds the first
// empty place, a full table of better scores takes nothing.
TEST(ScoreOrder, EntryScorePlacesAsTheRecordsRank) {
    struct Case {
        bool low;
        int32_t before[3];
        int32_t score;
        int place;
        int32_t after[3];
    } cases[] = {
        {false, {500, 300, -1}, 300, 2, {500, 300, 300}},   {false, {500, 300, 300}, 600, 0, {600, 500, 300}},
        {false, {600, 500, 300}, 100, -1, {600, 500, 300}}, {true, {40, 55, 70}, 55, 2, {40, 55, 55}},
        {true, {40, 55, 70}, 70, -1, {40, 55, 70}},         {false, {500, -1, -1}, -1, 1, {500, -1, -1}},
        {false, {500, 400, 300}, -1, -1, {500, 400, 300}},  {true, {-1, -1, -1}, -1, 0, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        int32_t scores[3] = {c.before[0], c.before[1], c.before[2]};
        Game::Highscore high(scores, 3);
        Game::Lowscore low(scores, 3);
        // Both tables lie over the same array, but only the chosen one is entered, so each case
        // changes it once.
        Game::Highscore& table = c.low ? static_cast<Game::Highscore&>(low) : high;
        EXPECT_EQ(table.entryScore(c.score), c.place) << c.score;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(scores[i], c.after[i]) << c.score << " place " << i;
    }
}

TEST(ScoreOrder, CompareRanksEmptyPlacesLast) {
    Game::Highscore high;
    Game::Lowscore low;
    EXPECT_TRUE(high.compare(5, -1));
    // Two empty places compare as true, which agrees with -1 finding the first empty place: in
    // {500, -1, -1} it loses to 500 and stops at place 1.
    EXPECT_TRUE(high.compare(-1, -1));
    EXPECT_FALSE(high.compare(-1, 5));
    EXPECT_TRUE(high.compare(6, 5));
    EXPECT_FALSE(high.compare(5, 5));
    EXPECT_TRUE(low.compare(4, 5));
    EXPECT_FALSE(low.compare(6, 5));
}

// A cleared table writes its count of -1; a table reads back what it wrote,
// and a stream cut inside it keeps the places read so far.
TEST(ScoreOrder, ClearWriteAndReadKeepThePlaces) {
    int32_t scores[3] = {7, 8, 9};
    Game::Highscore table(scores, 3);
    table.clear();
    uint8_t bytes[12] = {};
    RamStream out(bytes, 12);
    table.write(out);
    EXPECT_EQ(out.position, 12);
    // -1 is four bytes of 0xff, and three places make the 12 bytes.
    for (uint8_t b : bytes) EXPECT_EQ(b, 0xff);

    int32_t written[3] = {900, 450, -1};
    RamStream out2(bytes, 12);
    Game::Highscore(written, 3).write(out2);
    RamStream in(bytes, 12);
    EXPECT_TRUE(table.read(in));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scores[i], written[i]);

    int32_t cut[3] = {1, 2, 3};
    // Six bytes hold the first score and half of the second, so 900 arrives and the 2 stays.
    RamStream shortIn(bytes, 6);
    EXPECT_FALSE(Game::Highscore(cut, 3).read(shortIn));
    EXPECT_EQ(cut[0], 900);
    EXPECT_EQ(cut[1], 2);
}

TEST(ScoreOrderDeath, ReadingATableWithoutPlacesStops) {
    uint8_t bytes[4] = {};
    RamStream in(bytes, 4);
    Game::Highscore none;
    EXPECT_DEATH(none.read(in), "Z2Assert");
}

} // namespace
