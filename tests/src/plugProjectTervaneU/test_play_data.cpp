/*
 * Drives the saved-progress object through its public methods and raw fields, checking the answers
 * a caller gets as well as the bits and counters left behind. Most cases work on the fixture's
 * object through `play()`, whose small tables give the expected numbers: three courses, two caves
 * on course 1 and a debt of 10000. Cases that must stop the program, or that replace the heaps and
 * globals, run in a child process, so the parent's state outlives them. Within a case the steps
 * build on one another, so their order is part of the check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/gameStages.h"
#include "hooks/game.h"
#include "hooks/modes.h"
#include "play_data_fixture.h"
#include "tests/support/stand_in_system.h"
#include "System.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/course_files.h"

namespace {

using playtest::kCaveA;
using playtest::kCaveB;
using playtest::PlayDataTest;

// Runs `fn` in a child and answers whether it stopped with `message`.
::testing::AssertionResult stopsWith(const std::function<void()>& fn, const std::string& message) {
    // The closure returns 0 when `fn` comes back, so a call that fails to stop ends the child
    // normally and is told apart from an abort. What `fn` changes stays in the child, which lets a
    // test go on using the same play data after a stop.
    auto r = zbtest::run_forked([&] {
        fn();
        return 0;
    });
    // The abort is checked before the text, so printing the message and carrying on still fails.
    // The message is then looked for as a substring of the child's error output, so callers can
    // pass just a fragment such as "Z2Assert".
    if (!r.aborted()) return ::testing::AssertionFailure() << "did not stop; output: " << r.err;
    if (r.err.find(message) == std::string::npos) return ::testing::AssertionFailure() << r.err;
    return ::testing::AssertionSuccess();
}

// The play data lives on the system heap whichever heap is current when it
// is first asked for: made on a section's heap it would go with the section,
// and the story's progress with it. The current heap stays the section's.
TEST_F(PlayDataTest, MadeOnFirstUseItLivesOnTheSystemHeap) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        // An 8 MiB root holds two 2 MiB heaps, one standing for the system and one for a section.
        QKRExpHeap* root = heaptest::makeRoot(8u << 20);
        System* saved = sys;
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->systemHeap = QKRExpHeap::create(2u << 20, root, false);
        QKRExpHeap* section = QKRExpHeap::create(2u << 20, root, false);
        // The section's heap is made current before the first request, so play data that simply
        // followed the current heap would land there and fail the owner check.
        section->becomeCurrentHeap();
        // This has to come before `playData()`, since that call creates the object.
        HCHECK(!Game::PlayData::hasGlobal());
        Game::PlayData& play = Game::playData();
        HCHECK(QKRHeap::findFromRoot(&play) == sys->systemHeap);
        HCHECK(QKRHeap::getCurrentHeap() == section);
        section->destroy(); // the section goes; the progress stays
        HCHECK(Game::PlayData::hasGlobal());
        // The same address after the section's heap is gone shows that the object was kept, not
        // made anew on demand.
        HCHECK(&Game::playData() == &play);
        sys = saved;
    }));
}

TEST_F(PlayDataTest, ANewGameHasOnlyTheFirstCourseOpenAndVisitedAndTheGloamletMet) {
    // Bit 1 is open and bit 2 is visited, so 3 is both and 0 is a closed course.
    EXPECT_EQ(play().mCourseFlags, (std::vector<std::uint8_t>{3, 0, 0}));
    EXPECT_TRUE(play().hasMeetZibbi(5));
    EXPECT_FALSE(play().hasMeetZibbi(6));
    EXPECT_FALSE(play().hasMeetZibbi(0));
    EXPECT_EQ(play().getCurrentCourse(), -1);
    EXPECT_EQ(play().getCurrentCourseInfo(), nullptr);
    EXPECT_EQ(play().mCaveSaveData.mCaveId, ID32::NONE_CODE);
}

TEST_F(PlayDataTest, OpenCourseKeepsAnOpenCourseAndSetsExactlyOneOnAClosedOne) {
    play().mCourseFlags[1] = 3 | 4; // visited, initial generators placed
    play().openCourse(1);
    // 3 | 4 is 7, and opening again leaves it alone: neither the visit nor the generator bit is
    // lost.
    EXPECT_EQ(play().mCourseFlags[1], 7);
    play().mCourseFlags[2] = 4; // closed, with a stale generator bit
    play().openCourse(2);
    // The flags are assigned, not merged. Or-ing the open bit into 4 would give 5, and the stale
    // bit would then hold back the course's initial generators.
    EXPECT_EQ(play().mCourseFlags[2], 1);
    EXPECT_TRUE(play().isCourseNewlyOpen(2));
    // The answer is true just for the call that turns the visited bit on; a repeat visit answers
    // false.
    EXPECT_TRUE(play().visitCourse(2));
    EXPECT_FALSE(play().visitCourse(2));
    EXPECT_FALSE(play().isCourseNewlyOpen(2));
}

// The world map's news of an opened course comes once, whether or not the
// course was visited, and never for a closed one; the bit is saved with the
// course's flags.
TEST_F(PlayDataTest, TheNewsOfAnOpenedCourseIsTakenOnceApartFromTheVisit) {
    EXPECT_TRUE(play().takeCourseOpenNews(0)); // open and visited from the start
    EXPECT_FALSE(play().takeCourseOpenNews(0));
    EXPECT_FALSE(play().takeCourseOpenNews(1));
    EXPECT_EQ(play().mCourseFlags[1], 0);
    play().openCourse(1);
    EXPECT_TRUE(play().takeCourseOpenNews(1));
    EXPECT_FALSE(play().takeCourseOpenNews(1));
    EXPECT_TRUE(play().isCourseNewlyOpen(1)) << "the news is not the visit";
    EXPECT_TRUE(play().visitCourse(1));
    // Visiting adds its bit to the two already there, so a news bit taken earlier survives the
    // visit.
    EXPECT_EQ(play().mCourseFlags[1],
              Game::PlayData::kCourseOpen | Game::PlayData::kCourseVisited | Game::PlayData::kCourseNewsTaken);
    // With three courses the valid indices are 0 to 2; both ends are tried.
    EXPECT_TRUE(stopsWith([&] { play().takeCourseOpenNews(3); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { play().takeCourseOpenNews(-1); }, "Z2Assert"));
}

// A pushed mail goes to the front of the history, the marker as -2, and
// the oldest of the twenty entries drops out.
TEST_F(PlayDataTest, PushingAMailShiftsTheHistoryDownByOne) {
    MailSaveData& mail = play().mMailSaveData;
    // Fills the history exactly: 19 is at the front and 0 at the back. The two pushes that follow
    // move 19 to index 2 and leave 2 in the last place.
    for (int i = 0; i < MailSaveData::kHistorySize; ++i) play().pushMailHistory(i);
    play().pushMailHistory(-2);
    play().pushMailHistory(77);
    EXPECT_EQ(mail.mHistory[0], 77);
    EXPECT_EQ(mail.mHistory[1], MailSaveData::kFinalMail);
    EXPECT_EQ(mail.mHistory[2], 19);
    EXPECT_EQ(mail.mHistory[MailSaveData::kHistorySize - 1], 2) << "0 and 1 dropped out";
    EXPECT_FALSE(mail.isShown(77)) << "pushing is not reading";
}

TEST_F(PlayDataTest, VisitingAClosedCourseAnswersFalseAndChangesNothing) {
    EXPECT_FALSE(play().visitCourse(1));
    EXPECT_EQ(play().mCourseFlags[1], 0);
}

// The first-visit generators come with the first landing on an open
// course, the first course's too, which a new file starts visited; a closed
// course gets none and stays unmarked.
TEST_F(PlayDataTest, TheFirstVisitGeneratorsComeOnceForEachOpenCourse) {
    EXPECT_TRUE(play().takeInitialGenerators(0)) << "open and visited from the start";
    EXPECT_FALSE(play().takeInitialGenerators(0));
    EXPECT_EQ(play().mCourseFlags[0], 3 | Game::PlayData::kCourseInitialGenerators);
    EXPECT_FALSE(play().takeInitialGenerators(1));
    EXPECT_EQ(play().mCourseFlags[1], 0);
    play().openCourse(1);
    EXPECT_TRUE(play().takeInitialGenerators(1));
    // The course goes from 0 to 1 on opening and then to 7, because taking the generators also
    // sets the visited bit without a call to `visitCourse`.
    EXPECT_EQ(play().mCourseFlags[1], 3 | Game::PlayData::kCourseInitialGenerators) << "visited with it";
    EXPECT_FALSE(play().takeInitialGenerators(1));
}

TEST_F(PlayDataTest, TheTravelItemsOpenTheLaterCourses) {
    // Item 10 opens course 1 and item 11 opens course 2, each leaving the other course's answer as
    // it was.
    play().mKestorData.setItem(10);
    EXPECT_TRUE(play().courseOpen(1));
    EXPECT_FALSE(play().courseOpen(2));
    play().mKestorData.setItem(11);
    EXPECT_TRUE(play().courseOpen(2));
    // Items 10 and 11 are bits 2 and 3 of this byte (10 - 8 and 11 - 8), so 0x04 | 0x08 gives
    // 0x0C.
    EXPECT_EQ(play().mKestorData.mItem[0], 0x0C);
    EXPECT_TRUE(play().mKestorData.hasItem(11));
    // Item 3 has the same bit position as item 11 but belongs to the other byte, so a lookup that
    // mixed up the bytes would answer true here.
    EXPECT_FALSE(play().mKestorData.hasItem(3));
}

TEST_F(PlayDataTest, AddDopeFruitAnswersTrueExactlyOnTheBerryThatCompletesASpray) {
    const struct {
        int ruleFlags; // 0x20: a Hard run, which doubles the berries per spray
        int needed;
    } runs[] = {{0, 2}, {0x20, 4}};
    for (auto [ruleFlags, needed] : runs) {
        // Clears the berries and sprays of the previous run, so that each run counts from nothing.
        play().reset();
        rules_load_flags(ruleFlags);
        // Gives one berry fewer than needed: one in the ordinary run, three in the Hard one. The
        // next berry completes the spray and takes the berry count back to 0.
        for (int berry = 1; berry < needed; berry++) EXPECT_FALSE(play().addDopeFruit(1)) << needed;
        EXPECT_TRUE(play().addDopeFruit(1)) << needed;
        EXPECT_EQ(play().getDopeFruitCount(1), 0);
        EXPECT_EQ(play().getDopeCount(1), 1);
        EXPECT_EQ(play().getDopeCount(0), 0);
    }
    // The rule flags are not part of the play data, so they are put back by hand.
    rules_load_flags(0);
    // `useDope` answers the number left: the one spray from the last run is used, leaving 0.
    EXPECT_EQ(play().useDope(1), 0);
    EXPECT_EQ(play().useDope(1), 0); // none left: no negative count
    EXPECT_EQ(play().getDopeCount(1), 0);
}

TEST_F(PlayDataTest, RepayLevelsFollowTheTensDigitOfThePercentageOfTheDebt) {
    struct Case {
        int money;
        int level;
    };
    // The level is the tens of the percentage less one, capped at 9. 1999 of 10000 is 19%, so
    // level 0; 2000 is 20%, so level 1; 990 is 9% and has no level, hence -1; 25000 is past the
    // whole debt and stays at 9.
    const Case cases[] = {{0, -1}, {990, -1}, {1000, 0}, {1999, 0}, {2000, 1}, {9999, 8}, {10000, 9}, {25000, 9}};
    for (const Case& c : cases) {
        play().mMoney = c.money;
        EXPECT_EQ(play().getRepayLevel(), c.level) << c.money;
    }
    EXPECT_EQ(Game::PlayData::repayThresholdPercent(0), 10);
    EXPECT_EQ(Game::PlayData::repayThresholdPercent(9), 100);
    EXPECT_EQ(Game::PlayData::repayThresholdPercent(-1), -1);
}

TEST_F(PlayDataTest, RepayEventsArePendingUntilTheirLevelsAreMarked) {
    play().mMoney = 999;
    EXPECT_FALSE(play().isRepayEventPending());
    // Below 10% there is no level to mark, so the flags stay 0.
    play().markRepayLevels();
    EXPECT_EQ(play().mRepayFlags, 0);
    play().mMoney = 3500; // level 2
    EXPECT_TRUE(play().isRepayEventPending());
    play().markRepayLevels();
    // 35% is level 2, and marking sets bits 0 to 2, including the levels jumped over. At 10000
    // level 9 sets bits 0 to 9, which is 0x3FF.
    EXPECT_EQ(play().mRepayFlags, 0x7);
    EXPECT_FALSE(play().isRepayEventPending());
    play().mMoney = 10000;
    EXPECT_TRUE(play().isRepayEventPending());
    play().markRepayLevels();
    EXPECT_EQ(play().mRepayFlags, 0x3FF);
}

TEST_F(PlayDataTest, AFirstCollectionIsRecordedOncePerConfigAcrossDays) {
    using Game::PelletKindCarcass;
    using Game::PelletKindTreasure;
    EXPECT_TRUE(play().recordFirstCollection(PelletKindTreasure, 2));
    EXPECT_FALSE(play().recordFirstCollection(PelletKindTreasure, 2));
    EXPECT_TRUE(play().recordFirstCollection(PelletKindCarcass, 2)); // its own counter
    play().countPelletToday(PelletKindTreasure, 2, 50);
    play().shiftDayEndResult();
    // Shifting the results and clearing today's counters must not bring the first time back, so
    // the record can't rest on today's memory.
    play().mTodayMemory->clear(); // the next day
    EXPECT_FALSE(play().recordFirstCollection(PelletKindTreasure, 2));
    EXPECT_TRUE(play().recordFirstCollection(PelletKindTreasure, 3));
    EXPECT_FALSE(play().recordFirstCollection(0, 0)); // other kinds are never recorded
    // The 50 comes from the one counted delivery; recording a first collection pays nothing.
    EXPECT_EQ(play().mMoney, 50);
}

TEST_F(PlayDataTest, DeliveriesCountTodayAndMarkTreasuresAndItemsCollected) {
    using Game::PelletKindCarcass;
    using Game::PelletKindItem;
    play().countPelletToday(PelletKindItem, 1, 0);
    play().countPelletToday(PelletKindItem, 1, 0);
    play().countPelletToday(PelletKindCarcass, 0, 10);
    EXPECT_EQ(play().mTodayMemory->mItem(1), 2);
    // An item is counted both in today's memory and in the lasting one, while the carcass leaves
    // the lasting one at 0.
    EXPECT_EQ(play().mFirstMemory->mItem(1), 2);
    EXPECT_EQ(play().mFirstMemory->mCarcass(0), 0);
    EXPECT_TRUE(play().isCollectedById("i_boot"));
    EXPECT_FALSE(play().isCollectedById("t_cup"));
    EXPECT_FALSE(play().isCollectedById("nothing"));
    EXPECT_TRUE(play().isNewInEncyclopedia("i_boot"));
    EXPECT_TRUE(play().hasNewEncyclopediaEntry());
    play().markEncyclopediaSeen();
    EXPECT_FALSE(play().isNewInEncyclopedia("i_boot"));
    EXPECT_FALSE(play().hasNewEncyclopediaEntry());
    // Counts kinds, not deliveries: item 1 was delivered twice and still counts as one.
    EXPECT_EQ(play().mFirstMemory->countCollected(), 1);
    play().unmarkCollected(PelletKindItem, 1);
    EXPECT_FALSE(play().isCollectedById("i_boot"));
}

TEST_F(PlayDataTest, TheFinalEndingWaitsForTheDebtAndEveryTreasureAndItem) {
    play().mClearFlags = Game::PlayData::kDebtRepaid;
    for (int i = 0; i < 5; i++) play().markCollected(Game::PelletKindTreasure, i);
    for (int i = 0; i < 2; i++) play().markCollected(Game::PelletKindItem, i);
    // Five treasures and two of the three items leave a single gap, item 2, which is enough to
    // hold the ending back.
    EXPECT_FALSE(play().isReadyForFinalEnding());
    play().markCollected(Game::PelletKindItem, 2);
    EXPECT_TRUE(play().isReadyForFinalEnding());
    // Once the ending's own flag is set the answer turns false again, so the ending isn't offered
    // twice.
    play().mClearFlags |= Game::PlayData::kFinalEnding;
    EXPECT_FALSE(play().isReadyForFinalEnding());
}

TEST_F(PlayDataTest, CaveStatesGoFromNeverToOnceToAgain) {
    EXPECT_TRUE(play().isCaveFirstTime(1, kCaveB));
    play().setCaveVisited(1, kCaveB);
    EXPECT_EQ(play().mCaves[1][1].state, 1);
    EXPECT_FALSE(play().isCaveFirstTime(1, kCaveB));
    // Three visits in all, yet the state stops at 2: it tells never, once and again apart and is
    // not a visit count.
    play().setCaveVisited(1, kCaveB);
    play().setCaveVisited(1, kCaveB);
    EXPECT_EQ(play().mCaves[1][1].state, 2);
    EXPECT_TRUE(play().isCaveFirstTime(1, kCaveA));
}

TEST_F(PlayDataTest, CaveTreasureCountsAnswerMinusOneForUnknownCaves) {
    EXPECT_EQ(play().incCaveZudarur(1, kCaveA), 5);
    // Still 5 on the second call while the count reaches 2, so the answer is not the running
    // count.
    EXPECT_EQ(play().incCaveZudarur(1, kCaveA), 5);
    EXPECT_EQ(play().incCaveZudarur(7, kCaveA), 0); // unknown course: nothing
    EXPECT_EQ(play().getZudarurNum_Cave(1, kCaveA), 2);
    EXPECT_EQ(play().getZudarurNum_Cave(1, playtest::kCaveC), -1);
    EXPECT_EQ(play().getZudarurMax_Cave(1, kCaveB), 7);
    EXPECT_EQ(play().getZudarurMax_Cave(5, kCaveB), -1);
    play().saveWorldMapSnapshot();
    // Raises the live count after the snapshot; the old count must stay at 2.
    play().incCaveZudarur(1, kCaveA);
    EXPECT_EQ(play().getOldZudarurNum_Cave(1, kCaveA), 2);
}

TEST_F(PlayDataTest, DayEndResultAddsWildZibbiAndOnionStock) {
    Game::GameStat::mFieldZibbis.incColour(1);
    Game::GameStat::mFieldZibbis.incColour(1);
    Game::GameStat::mGeneratorZibbis.incColour(1);
    Game::GameStat::mGeneratorZibbis.incColour(2); // more placed than on the field: counts 0
    play().mZibbiContainer.getCount(1, 2) = 4;
    play().computeDayEndResult();
    // Two on the field less one placed by generators gives 1, plus 4 in stock. For colour 2, 0
    // less 1 is held at 0 instead of going negative.
    EXPECT_EQ(play().getDayEndCurrent(1), 1 + 4);
    EXPECT_EQ(play().getDayEndCurrent(2), 0);
    // Index 5 takes in the stock stored under colour 1. Its field share of 0 matches the totals, 2
    // on the field less 2 placed, and not the sum of the per-colour results 1 and 0.
    EXPECT_EQ(play().getDayEndCurrent(5), 0 + 4);
    play().shiftDayEndResult();
    EXPECT_EQ(play().getDayEndPrevious(1), 5);
}

TEST_F(PlayDataTest, SetAllOpenOpensEveryCourseAndKeepsFiveCutscenesUnlessAllWereSeen) {
    play().setAllOpen(true, false);
    EXPECT_EQ(play().mCourseFlags, (std::vector<std::uint8_t>{3, 3, 3}));
    EXPECT_EQ(play().mMetColours, 0x1F);
    EXPECT_TRUE(play().isDemoFlag(26));
    // With the second argument false these five cutscene flags stay clear, so the scenes can still
    // play; passing true sets bit 50 as well.
    for (int bit : {27, 28, 29, 30, 50}) EXPECT_FALSE(play().isDemoFlag(bit)) << bit;
    EXPECT_TRUE(play().mKestorData.hasItem(10));
    play().setAllOpen(true, true);
    EXPECT_TRUE(play().isDemoFlag(50));
}

// Opening every course (the challenge and battle runs, the developer boot)
// lets the stages' ordinary Zibbi generators people the field; closing
// them again leaves the flag to whoever set it, and a new or loaded game's
// reset clears it before its first course's generators run.
TEST_F(PlayDataTest, OpeningEveryCourseSetsTheFieldZibbiFlag) {
    EXPECT_EQ(play().mFieldZibbiFlag, 0);
    play().setAllOpen(false, true);
    EXPECT_EQ(play().mFieldZibbiFlag, 0);
    play().setupDebugStart(true, false);
    EXPECT_EQ(play().mFieldZibbiFlag, 1);
    // Passing false doesn't clear the flag, so a caller that needs it at 0 has to go through
    // `reset()`.
    play().setAllOpen(false, true);
    EXPECT_EQ(play().mFieldZibbiFlag, 1);
    play().reset();
    EXPECT_EQ(play().mFieldZibbiFlag, 0);
}

TEST_F(PlayDataTest, IndexChecksStopTheProgram) {
    EXPECT_TRUE(stopsWith([&] { play().hasContainer(5); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { play().hasBootContainer(5); }, "Z2Assert"));
    // Index 4 is the last valid one, which places the limit exactly at 5.
    EXPECT_FALSE(play().hasBootContainer(4));
    EXPECT_TRUE(stopsWith([&] { play().openCourse(3); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { play().addDopeFruit(2); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { play().getDayEndCurrent(6); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { Game::PlayData::createGlobal(); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { play().isCaveFirstTime(1, playtest::kCaveC); }, "no cave info : course(1):[fc01]"));
    // A course index out of range stops this getter, whereas an unknown cave on a known course is
    // answered with -1.
    EXPECT_TRUE(stopsWith([&] { play().getZudarurNum_Cave(9, kCaveA); }, "course index error:9 (getZudarurNum_*)"));
    EXPECT_TRUE(stopsWith([&] { play().wasPelletCollected(Game::PelletKindCarcass, 0); }, "zudarur or item !"));
}

TEST(PlayDataStartUp, TheLoaderJobMakesThePlayDataSizedByTheCourseList) {
    zbtest::CourseRecord course;
    course.keys = {{"name", "forest"}};
    course.nonloop = {{"early.txt", 1, 3, 4}};
    course.loop = {{"wave.txt", 5, 9, 10}, {"late.txt", 20, 25, 26}};
    course.caves = {{"tc01", 7, "tc01.txt"}, {"tc02", 3, "tc02.txt"}};
    course.counterLimit = 12;
    zbtest::AssetsTree tree;
    // The list is written before the child starts, so the loader finds it there. The same course
    // is given twice, making indices 0 and 1 with equal contents.
    tree.write(Game::Stages::kPath, zbtest::stagesText({course, course}));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        // Whatever earlier tests of this process left (the child's copy).
        Game::PlayData::destroyGlobalForTest();
        // Both the play data and the stage list must be gone before the loader runs, or the checks
        // could pass on leftovers.
        Game::stageList = nullptr;
        heaptest::makeRoot(4u << 20);
        game_load_startup_lists();
        HCHECK(Game::PlayData::hasGlobal());
        Game::PlayData& p = Game::playData();
        HCHECK_EQ(p.courseCount(), 2);
        HCHECK_EQ(int(p.mCaves[1].size()), 2);
        HCHECK_EQ(p.getZudarurMax_Cave(1, playtest::kCaveB), 3);
        // Two bits for the two `loop` entries; the single `nonloop` entry is not counted here.
        HCHECK_EQ(int(p.mLimitGens[1][0].bitCount), 2);
        HCHECK_EQ(p.getCourseCounterLimit(0), 12);
        // The global pointer refers to the cache owned by the play data, so it is valid only as
        // long as that object lives.
        HCHECK(Game::generatorCache == p.mGeneratorCache.get());
    }));
}

TEST(KindCounter, CopiesOnlyBetweenCountersOfOneLength) {
    Game::KindCounter a, b;
    a.alloc(3);
    b.alloc(3);
    b(1) = 6;
    a.copyFrom(b);
    EXPECT_EQ(a(1), 6);
    // One entry is non-zero, so the count is 1 although its value is 6; the other two start at
    // zero after `alloc`.
    EXPECT_EQ(a.countCollected(), 1);
    EXPECT_FALSE(a.allNonZero());
    Game::KindCounter c;
    c.alloc(2);
    EXPECT_TRUE(stopsWith([&] { a.copyFrom(c); }, "Z2Assert"));
    // A counter is sized once: a second `alloc` stops even when the length is the same.
    EXPECT_TRUE(stopsWith([&] { a.alloc(3); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([&] { a(3); }, "Z2Assert"));
}

} // namespace
