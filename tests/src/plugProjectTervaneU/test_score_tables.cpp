// The challenge records' ranked tables on their own: where an entry goes in
// a high-score and a low-score table (ties below, -1 taking only the first
// empty place), the order `compare` gives with empty places last, and the
// table's stream form (cleared places write as -1; a cut stream keeps the
// places read; a table without places stops).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Game/PlayData/Highscore.h"
#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Places = std::array<int32_t, 3>;

enum class Order { HighFirst, LowFirst };

struct EntryCase {
    const char* what;
    Order order;
    Places before;
    int32_t score;
    int place;
    Places after;
};

// An empty place is -1, so a score of 0 is a real one and enters the empty table at place 0.
// Asking with -1 gives a place without changing the table.
const EntryCase kEntries[] = {
    {"a tie goes below", Order::HighFirst, {500, 300, -1}, 300, 2, {500, 300, 300}},
    {"the best pushes the last out", Order::HighFirst, {500, 300, 300}, 600, 0, {600, 500, 300}},
    {"too low for a full table", Order::HighFirst, {600, 500, 300}, 100, -1, {600, 500, 300}},
    {"an empty table takes it first", Order::HighFirst, {-1, -1, -1}, 0, 0, {0, -1, -1}},
    {"a low tie goes below", Order::LowFirst, {40, 55, 70}, 55, 2, {40, 55, 55}},
    {"a low tie with the last does not enter", Order::LowFirst, {40, 55, 70}, 70, -1, {40, 55, 70}},
    {"the lowest goes first", Order::LowFirst, {40, 55, 70}, 10, 0, {10, 40, 55}},
    {"nothing names the first empty place", Order::HighFirst, {500, -1, -1}, -1, 1, {500, -1, -1}},
    {"nothing in a full table", Order::HighFirst, {500, 300, 100}, -1, -1, {500, 300, 100}},
    {"nothing in a low table", Order::LowFirst, {40, -1, -1}, -1, 1, {40, -1, -1}},
};

// Enters the score through a temporary table laid over the caller's places. Returns the place
// taken, or -1, and leaves the shifted scores in `places`.
int enter(Order order, Places& places, int32_t score) {
    if (order == Order::LowFirst) return Game::Lowscore(places.data(), 3).entryScore(score);
    return Game::Highscore(places.data(), 3).entryScore(score);
}

TEST(ScoreTables, EachEntryTakesItsPlace) {
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.what);
        Places places = c.before;
        EXPECT_EQ(enter(c.order, places, c.score), c.place);
        EXPECT_EQ(places, c.after);
    }
}

TEST(ScoreTables, ATableWithoutPlacesTakesNothing) {
    // The pointer is valid but the count is 0, so the 7 must survive: the count decides what may
    // be written, not the pointer.
    int32_t none = 7;
    EXPECT_EQ(Game::Highscore(&none, 0).entryScore(100), -1);
    EXPECT_EQ(none, 7);
    EXPECT_EQ(Game::Highscore().entryScore(100), -1);
}

TEST(ScoreTables, CompareRanksEmptyPlacesLast) {
    struct Case {
        Order order;
        int32_t a, b;
        bool above;
    } cases[] = {
        {Order::HighFirst, 600, 500, true}, {Order::HighFirst, 500, 600, false}, {Order::HighFirst, 500, 500, false},
        {Order::HighFirst, 0, -1, true},    {Order::HighFirst, -1, 0, false},    {Order::HighFirst, -1, -1, true},
        {Order::LowFirst, 40, 55, true},    {Order::LowFirst, 55, 40, false},    {Order::LowFirst, 40, -1, true},
        {Order::LowFirst, -1, 40, false},
    };
    // The places stay empty throughout, so the answers follow from the two arguments. The low
    // order shows why -1 needs its own rule: by size alone -1 would rank above 40, but an empty
    // place has to come last.
    Places places{-1, -1, -1};
    const Game::Highscore high(places.data(), 3);
    const Game::Lowscore low(places.data(), 3);
    for (const Case& c : cases) {
        const Game::Highscore& table = c.order == Order::LowFirst ? low : high;
        EXPECT_EQ(table.compare(c.a, c.b), c.above) << c.a << " against " << c.b;
    }
}

// Returns just the bytes the table writes in the given mode. The stream's final position gives
// their number, and the buffer is cut to it; a table that writes more than 256 bytes would need a
// larger one.
std::vector<std::uint8_t> written(const Game::Highscore& table, StreamMode mode) {
    std::vector<std::uint8_t> out(256, 0);
    RamStream stream(out.data(), int(out.size()));
    stream.mode = mode;
    table.write(stream);
    out.resize(std::size_t(stream.position));
    return out;
}

TEST(ScoreTables, AClearedTableWritesEmptyPlacesAndReadsBack) {
    for (StreamMode mode : {STREAM_MODE_BINARY, STREAM_MODE_TEXT}) {
        SCOPED_TRACE(mode == STREAM_MODE_TEXT ? "text" : "binary");
        Places places{600, 500, 300};
        Game::Highscore table(places.data(), 3);
        table.clear();
        EXPECT_EQ(places, (Places{-1, -1, -1}));
        std::vector<std::uint8_t> bytes = written(table, mode);
        if (mode == STREAM_MODE_BINARY) {
            EXPECT_EQ(bytes, std::vector<std::uint8_t>(12, 0xff));
        }
        // Starts from values unlike the cleared ones, so that matching places prove all three were
        // read.
        Places back{1, 2, 3};
        Game::Highscore again(back.data(), 3);
        RamStream in(bytes.data(), int(bytes.size()));
        in.mode = mode;
        EXPECT_TRUE(again.read(in));
        EXPECT_EQ(back, places);
    }
}

TEST(ScoreTables, ACutStreamKeepsThePlacesReadSoFar) {
    Places full{600, 500, 300};
    std::vector<std::uint8_t> bytes = written(Game::Highscore(full.data(), 3), STREAM_MODE_BINARY);
    // A score takes 4 bytes, so cut / 4 of them arrive whole: none for 0 and 3, one for 4, two for
    // 9. The odd byte of the last cut leaves the third place at -1.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(4), std::size_t(9)}) {
        SCOPED_TRACE(cut);
        Places places{-1, -1, -1};
        Game::Highscore table(places.data(), 3);
        RamStream in(bytes.data(), int(cut));
        EXPECT_FALSE(table.read(in));
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(places[i], i < cut / 4 ? full[i] : -1);
    }
}

TEST(ScoreTables, ATableWithoutPlacesDoesNotRead) {
    std::vector<std::uint8_t> bytes(12, 0);
    // Reading into a table without places panics, while writing one is allowed and yields no
    // bytes.
    EXPECT_TRUE(panicsWith(
        [&] {
            RamStream in(bytes.data(), int(bytes.size()));
            Game::Highscore().read(in);
        },
        "Z2Assert"));
    EXPECT_TRUE(written(Game::Highscore(), STREAM_MODE_BINARY).empty());
}

} // namespace
