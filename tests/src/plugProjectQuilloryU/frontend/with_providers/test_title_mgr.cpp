// The title manager's rules that need no layout: the menu rows' results,
// the rows the menu reopens on, and the test season. The manager reaches the
// whole system layer (its reset request), so this program links the hooks'
// providers.
#include <gtest/gtest.h>

#include <memory>

#include "qil/MainTitleMgr.h"
#include "qil/Z2Title.h"
#include "tests/support/scoped_env.h"

TEST(TitleMgr, MenuRowsGiveTheirResultsAndResultsReopenTheirRows) {
    struct Case {
        std::int32_t row, result;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 3}, Case{5, 5}, Case{8, 8}})
        EXPECT_EQ(qil::resultOfRow(c.row), c.result) << c.row;

    struct Back {
        std::int32_t result;
        bool speedrun, coop, randomizer;
        std::int32_t row;
    };
    const Back backs[] = {
        {3, false, false, false, 3}, {1, false, false, false, 2}, {2, false, false, false, 1},
        {7, true, false, false, 0},  {7, true, true, false, 7},   {6, false, false, false, 0},
        {8, true, false, true, 0},   {8, true, true, true, 8},    {0, true, true, true, 0},
    };
    for (const Back& b : backs)
        EXPECT_EQ(qil::rowOfResult(b.result, b.speedrun, b.coop, b.randomizer), b.row)
            << b.result << " " << b.speedrun << b.coop << b.randomizer;
}

TEST(TitleMgr, TheTestSeasonReplacesTheSectionsAndAnUnknownOneChangesNothing) {
    struct Case {
        const char* forced;
        int section;
        int season;
    };
    const Case cases[] = {
        {nullptr, 2, 2},
        {"3", 0, 3},
        {"7", 0, 1},    // 7: the scene keeps summer
        {"snow", 2, 0}, // text reads as 0
    };
    for (const Case& c : cases) {
        std::unique_ptr<zbtest::ScopedEnv> env;
        if (c.forced) env = std::make_unique<zbtest::ScopedEnv>("BRIMWATER_TEST_TITLE_SEASON", c.forced);
        qil::TMainTitleMgr title;
        title.setSeason(c.section);
        EXPECT_EQ(title.scene->getSeason(), c.season) << (c.forced ? c.forced : "unset");
        qil::title::TTitleMgr::deleteInstance();
    }
}
