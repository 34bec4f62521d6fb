/*
 * Checks the Zibbi counters, the enemy statistics and what happens past their limits. The fixture
 * tests add to the shared GameStat counters and to the fixture's play data, then read the totals
 * back, so the later checks of a test build on its earlier steps. Bad indices are tried in forked
 * children, because the expected result there is an abort.
 */
#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "play_data_fixture.h"
#include "tests/support/child_process.h"

namespace {

namespace Stat = Game::GameStat;
using playtest::PlayDataTest;

// Creatures are not copied (their cell links point back at them), so each
// Zibbi is made in place.
struct zibbiOf : Game::Zibbi {
    // Only the colour is set; it is what the counters pick their entry by.
    explicit zibbiOf(int colour) { mKind = std::uint8_t(colour); }
};

TEST_F(PlayDataTest, AZibbiWithoutALeaderIsCountedInRowTwo) {
    const zibbiOf red(Game::Zibbi::Red);
    Stat::tableInc(Stat::mWorkTable, red, -1);
    Stat::tableInc(Stat::mFormationTable, red, 1);
    // Red is colour 1, hence count(1); leader -1 lands in row 2, while leader 1 lands in row 1 of
    // the other table.
    EXPECT_EQ(Stat::mWorkTable[2].count(1), 1);
    EXPECT_EQ(Stat::mWorkTable[0].total() + Stat::mWorkTable[1].total(), 0);
    EXPECT_EQ(Stat::mFormationTable[1].count(1), 1);
    Stat::tableDec(Stat::mWorkTable, red, -1);
    EXPECT_EQ(Stat::mWorkTable[2].total(), 0);
}

TEST_F(PlayDataTest, AllZibbisOfMinusOneIsTheSumOverTheSevenColours) {
    for (int colour = 0; colour < 7; colour++) {
        // Colour c gets c + 1 field Zibbis, which makes 28 over the seven, so a mixed-up colour
        // index changes a result.
        for (int n = 0; n <= colour; n++) Stat::mFieldZibbis.inc(zibbiOf(colour));
        Stat::mBuriedSprouts.incColour(6 - colour);
        play().mZibbiContainer.getCount(colour, colour % 3) = 10 * colour;
    }
    int sum = 0;
    for (int colour = 0; colour < 7; colour++) sum += Stat::getAllZibbis(colour);
    EXPECT_EQ(Stat::getAllZibbis(-1), sum);
    // Field, sprouts and container: colour 3 has 4 in the field, 1 sprout and 10 * 3 stored.
    EXPECT_EQ(Stat::getAllZibbis(3), 4 + 1 + 30);
    // The map total leaves the container out.
    EXPECT_EQ(Stat::getMapZibbis(-1), 28 + 7);
    Stat::clearAll();
    EXPECT_EQ(Stat::getMapZibbis(-1), 0);
}

TEST_F(PlayDataTest, EnemyStatisticsChangeOnlyInStoryMode) {
    Game::TekiStat::Mgr& teki = play().mTekiStatMgr;
    for (int mode : {1, 2, 3, 4}) {
        Game::gameSystemClock().gameMode = mode;
        teki.getTekiInfo(5)->countDefeated();
        teki.getTekiInfo(5)->countZibbiLost();
    }
    EXPECT_EQ(teki.getTekiInfo(5)->defeated, 0);
    EXPECT_EQ(teki.getTekiInfo(5)->zibbiLost, 0);
    EXPECT_EQ(teki.getTekiInfo(5)->flags, 0);
    EXPECT_FALSE(teki.hasUnshownEntry());
    Game::gameSystemClock().gameMode = 0;
    teki.getTekiInfo(5)->countDefeated();
    teki.getTekiInfo(5)->countZibbiLost();
    EXPECT_EQ(teki.getTekiInfo(5)->defeated, 1);
    EXPECT_EQ(teki.getTekiInfo(5)->zibbiLost, 1);
    EXPECT_TRUE(teki.hasUnshownEntry());
    teki.markAllShown();
    EXPECT_FALSE(teki.hasUnshownEntry());
    // Marking as shown does not take back that the enemy was met.
    EXPECT_EQ(teki.getTekiInfo(5)->flags, 3);
    EXPECT_EQ(teki.getTekiInfo(6)->flags, 0); // never met: left as it was
}

TEST(GameStat, AColourAboveSixAndAnUnknownEnemyKindStopTheProgram) {
    auto colour = zbtest::run_forked([] {
        // Colours run from 0 to 6, so 7 is the first one outside.
        Stat::mFieldZibbis.incColour(7);
        return 0;
    });
    EXPECT_TRUE(colour.aborted());
    EXPECT_NE(colour.err.find("plugProjectTervaneU/gameStat"), std::string::npos) << colour.err;
    auto kind = zbtest::run_forked([] {
        Game::TekiStat::Mgr teki;
        // Three entries make 0 to 2 valid; kind 3 is the first one refused.
        teki.alloc(3);
        teki.getTekiInfo(3);
        return 0;
    });
    EXPECT_TRUE(kind.aborted());
    EXPECT_NE(kind.err.find("plugProjectTervaneU/gameTekiStat"), std::string::npos) << kind.err;
}

} // namespace
