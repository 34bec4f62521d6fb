// Run with BRIMWATER_TEST_WATCH_SPRAYS=2: the first watch record that finds
// play sets both spray counts to 3, and only that one.
#include <gtest/gtest.h>

#include "Controller.h"
#include "Game/Navi/NaviMgr.h"
#include "tests/src/plugProjectTervaneU/with_fakes/story_fixture.h"

namespace {

// Adds two captains to the story section, with a pad for the first only.
class WatchSpraysTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The once-only mark outlasts a single test, so it is reset before any record is filled.
        Game::resetWatchSpraysForTest();
        navis.alloc(2);
        Game::naviMgr = &navis;
        Game::Navi* first = navis.birth();
        Game::Navi* second = navis.birth();
        first->init(nullptr);
        second->init(nullptr);
        first->mController = &pad;
    }
    // Undoes the set-up in reverse: the captains go before the base fixture takes down the game
    // system and play data.
    void TearDown() override {
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        StoryTest::TearDown();
    }
    Game::NaviMgr navis;
    Controller pad{0};
};

TEST_F(WatchSpraysTest, FirstRecordWithPlaySetsBothSpraysOnce) {
    Game::WatchRecord record;
    ASSERT_TRUE(Game::fillWatchRecord(record));
    EXPECT_EQ(Game::playData().getDopeCount(0), 3);
    EXPECT_EQ(Game::playData().getDopeCount(1), 3);
    EXPECT_EQ(record.activeNavi, 0);
    // Lowering one count to 1 makes a second top-up visible: it would read 3 again after the next
    // record.
    Game::playData().setDopeCount(0, 1);
    ASSERT_TRUE(Game::fillWatchRecord(record));
    EXPECT_EQ(Game::playData().getDopeCount(0), 1);
}

} // namespace
