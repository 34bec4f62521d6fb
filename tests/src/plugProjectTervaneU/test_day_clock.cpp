#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/param_file_writer.h"

namespace {

using Game::TimeMgr;
using Context = TimeMgr::FrameContext;

class DayClock : public ::testing::Test {
protected:
    void SetUp() override { TimeMgr::resetVisualClockForTest(); }
    void TearDown() override { TimeMgr::resetVisualClockForTest(); }

    static Context aboveGround(float frameTime = 0.0f) {
        Context c;
        c.storyAboveGround = true;
        c.frameTime = frameTime;
        return c;
    }
};

TEST_F(DayClock, PhasesAndRatiosOfTheDefaultDay) {
    struct Case {
        float hours;
        int phase;
        float ratio;
    };
    const Case cases[] = {
        {6.0f, TimeMgr::PHASE_MORNING, 0.5f * 0.75f / 1.75f},
        {7.5f, TimeMgr::PHASE_MORNING, 0.75f},
        {12.0f, TimeMgr::PHASE_DAY, 4.0f / 7.0f},
        {17.0f, TimeMgr::PHASE_EVENING, 0.5f},
        {3.0f, TimeMgr::PHASE_NIGHT, 8.0f / 10.25f},
    };
    TimeMgr clock;
    for (const Case& c : cases) {
        clock.setTime(c.hours, Context{});
        EXPECT_EQ(clock.mPhase, c.phase) << c.hours;
        EXPECT_FLOAT_EQ(clock.mPhaseRatio, c.ratio) << c.hours;
    }
}

TEST_F(DayClock, OneFrameMovesTheClockByItsShareOfTheTurn) {
    TimeMgr clock;
    clock.update(Context{1.0f / 60.0f, false, {}});
    EXPECT_NEAR(clock.mTime - 7.0f, 24.0f / 1560.0f / 60.0f, 1e-6f);
}

TEST_F(DayClock, ADayLengthStretchesDaylightToThatManyMinutes) {
    TimeMgr clock;
    Context c = aboveGround(1.0f);
    c.settings.dayLength = 26;
    clock.update(c);
    // 12 hours of daylight in 26 minutes of frame time.
    EXPECT_NEAR(clock.mTime - 7.0f, 12.0f / (26.0f * 60.0f), 1e-5f);
    EXPECT_TRUE(TimeMgr::isEternalNightActive());
}

TEST_F(DayClock, InfiniteDayAfterTheFirstStandsStillWhileTheVisualClockRuns) {
    TimeMgr clock;
    clock.mDayCount = 1;
    Context c = aboveGround(1.0f);
    c.settings.infiniteDay = 1;
    for (int i = 0; i < 10; ++i) clock.update(c);
    EXPECT_FLOAT_EQ(clock.mTime, 7.0f);
    EXPECT_NEAR(TimeMgr::getVisualClock(), 7.0f + 10.0f * 24.0f / 1560.0f, 1e-4f);

    // On the first day the same setting leaves the clock running.
    TimeMgr first;
    first.update(c);
    EXPECT_GT(first.mTime, 7.0f);
}

TEST_F(DayClock, EternalNightAboveGroundShowsMidnightWhileTheClockRunsOn) {
    TimeMgr clock;
    Context c = aboveGround(1.0f);
    c.settings.eternalNight = 1;
    clock.update(c);
    EXPECT_GT(clock.mTime, 7.0f);
    EXPECT_EQ(clock.mPhase, TimeMgr::PHASE_NIGHT);
    EXPECT_FLOAT_EQ(clock.mPhaseRatio, (24.0f - 19.0f) / 10.25f);

    // In a cave the settings do not bend the day.
    c.storyAboveGround = false;
    clock.update(c);
    EXPECT_FALSE(TimeMgr::isEternalNightActive());
    EXPECT_EQ(clock.mPhase, TimeMgr::PHASE_MORNING);
}

TEST_F(DayClock, DaytimeExcludesTheStartAndIncludesTheEnd) {
    TimeMgr clock;
    clock.setTime(7.0f, Context{});
    EXPECT_FALSE(clock.isDaytime());
    clock.setTime(19.0f, Context{});
    EXPECT_TRUE(clock.isDaytime());
    EXPECT_FALSE(clock.isDayOver());
    clock.setTime(19.01f, Context{});
    EXPECT_TRUE(clock.isDayOver());
}

TEST_F(DayClock, TheCheatMovesStopJustBeforeTheEndOfTheDay) {
    TimeMgr clock;
    clock.jumpTo(23.0f);
    EXPECT_FLOAT_EQ(clock.mTime, 19.0f - 0.01f);
    EXPECT_FALSE(clock.isDayOver());
    clock.setTime(10.5f, Context{});
    clock.advanceHour();
    EXPECT_FLOAT_EQ(clock.mTime, 11.5f);
    EXPECT_FLOAT_EQ(TimeMgr::getVisualClock(), 11.5f);
    clock.setTime(18.5f, Context{});
    clock.advanceHour();
    EXPECT_FLOAT_EQ(clock.mTime, 19.0f - 0.01f);
}

TEST_F(DayClock, AStoppedClockDoesNotMove) {
    TimeMgr clock;
    clock.mFlags |= TimeMgr::kFlagStopped;
    clock.update(aboveGround(1.0f));
    EXPECT_FLOAT_EQ(clock.mTime, 7.0f);
}

// A day's end advances the count, then starts the next day: the count must
// survive the restart, or every day would count as the first.
TEST_F(DayClock, RestartingTheDayKeepsItsCountAndResettingStartsAgainFromZero) {
    TimeMgr clock;
    clock.mDayCount = 4;
    clock.setTime(18.5f, Context{});
    clock.restartDay();
    EXPECT_EQ(clock.mDayCount, 4);
    EXPECT_FLOAT_EQ(clock.mTime, clock.mParms.mStartTime.value);
    clock.setTime(18.5f, Context{});
    clock.resetClock();
    EXPECT_EQ(clock.mDayCount, 0);
    EXPECT_FLOAT_EQ(clock.mTime, clock.mParms.mStartTime.value);
}

TEST_F(DayClock, EmptyPhasesAndGaugeSpansAnswerZeroInsteadOfDividingByZero) {
    TimeMgr clock;
    // Evening ends at midnight and morning starts there: the night is empty.
    clock.mParms.mEveningEnd.value = 24.0f;
    clock.mParms.mMorningStart.value = 0.0f;
    // Daylight is the whole turn: nothing is left for the rest.
    clock.mParms.mStartTime.value = 0.0f;
    clock.mParms.mEndTime.value = 24.0f;
    clock.resetClock();
    clock.setTime(24.0f, Context{});
    EXPECT_EQ(clock.mPhase, TimeMgr::PHASE_NIGHT);
    EXPECT_EQ(clock.mPhaseRatio, 0.0f);
    EXPECT_EQ(clock.getSunGaugeRatio(), 1.0f);

    // A turn of no seconds keeps the clock where it is.
    clock.mParms.mDaySeconds.value = 0.0f;
    clock.setTime(10.0f, Context{});
    clock.update(Context{1.0f, false, {}});
    EXPECT_EQ(clock.mTime, 10.0f);
}

TEST_F(DayClock, SunGaugeFillsOverDaylightAndEmptiesOverTheRest) {
    TimeMgr clock;
    clock.setTime(13.0f, Context{});
    EXPECT_FLOAT_EQ(clock.getSunGaugeRatio(), 0.5f);
    clock.setTime(1.0f, Context{});
    EXPECT_FLOAT_EQ(clock.getSunGaugeRatio(), 1.0f - 6.0f / 12.0f);
}

// The disc loader needs a game heap, so the loads run in a child process.
TEST_F(DayClock, ParametersComeFromTheFileAndAMissingFileKeepsTheDefaults) {
    zbtest::AssetsTree tree;
    zbtest::ParamTextWriter file;
    file.begin("TimeMgrParms").entry("fp00", 4, "6.000000").entry("fp02", 4, "720.000000").end();
    tree.write("user/Yovan/time/time.ini", file.str());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        TimeMgr missing;
        missing.loadSettings("user/Yovan/time/none.ini");
        HCHECK(missing.mParms.mEndTime.value == 19.0f);

        TimeMgr clock;
        clock.mDayCount = 3;
        clock.loadSettings();
        HCHECK(clock.mParms.mStartTime.value == 6.0f);
        HCHECK(clock.mParms.mDaySeconds.value == 720.0f);
        HCHECK(clock.mTime == 6.0f);
        HCHECK(clock.mSeconds == 180.0f);
        HCHECK(clock.mLengths.daylight == 13.0f);
        HCHECK_EQ(clock.mDayCount, 0);
    }));
}

// Without a file the defaults give the day's lengths and start the clock at 7
// in the morning's middle; a file that sets only the start moves the playable
// day and the clock and nothing else.
TEST_F(DayClock, TheDefaultsAndAStartHourAloneGiveTheirLengths) {
    zbtest::AssetsTree tree;
    zbtest::ParamTextWriter file;
    file.begin("TimeMgrParms").entry("fp00", 4, "6.000000").end();
    tree.write("user/Yovan/time/time.ini", file.str());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        TimeMgr defaults;
        defaults.loadSettings("user/Yovan/time/none.ini");
        const TimeMgr::Lengths& l = defaults.mLengths;
        HCHECK(l.night == 10.25f && l.morningFirstHalf == 1.75f && l.morningSecondHalf == 1.0f);
        HCHECK(l.day == 7.0f && l.eveningFirstPart == 0.5f && l.eveningLastPart == 0.5f);
        HCHECK(l.daylight == 12.0f && l.rest == 12.0f);
        HCHECK(defaults.mTime == 7.0f);
        HCHECK(std::fabs(defaults.mSeconds - 455.0f) < 0.001f);
        HCHECK(TimeMgr::getVisualClock() == 7.0f);
        HCHECK_EQ(defaults.mPhase, int(TimeMgr::PHASE_MORNING));
        HCHECK(defaults.mPhaseRatio == 0.5f);

        TimeMgr early;
        early.loadSettings();
        HCHECK(early.mLengths.daylight == 13.0f && early.mLengths.rest == 11.0f);
        HCHECK(early.mTime == 6.0f && early.mSeconds == 390.0f);
        HCHECK(early.mLengths.night == 10.25f && early.mLengths.day == 7.0f);
    }));
}

// A file cut inside the set, or bytes that are no parameter set, keep what
// was read before the damage and the defaults for the rest, with one line.
TEST_F(DayClock, AShortOrSpoiltFileKeepsWhatItGaveWithOneLine) {
    zbtest::ParamTextWriter whole;
    whole.begin("TimeMgrParms").entry("fp00", 4, "6.000000").entry("fp01", 4, "20.000000").end();
    const std::string text = whole.str();
    const std::string cut = text.substr(0, text.find("fp01"));
    struct Case {
        const char* name;
        std::string bytes;
        float start;
    } cases[] = {
        {"cut", cut, 6.0f},
        {"spoilt", "\xff\x13garbage\x7f fp00 4\n", 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zbtest::AssetsTree tree;
        tree.write("user/Yovan/time/time.ini", c.bytes);
        const float start = c.start;
        auto r = heaptest::inChild([start] {
            heaptest::makeRoot(1u << 20);
            TimeMgr clock;
            clock.loadSettings();
            HCHECK(clock.mParms.mStartTime.value == start);
            HCHECK(clock.mParms.mEndTime.value == 19.0f);
            HCHECK(clock.mTime == start);
        });
        EXPECT_CHILD_OK(r);
        const size_t at = r.out.find("[TimeMgr] user/Yovan/time/time.ini ends early");
        EXPECT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("[TimeMgr]", at + 1), std::string::npos) << r.out;
    }
}

// A day of no seconds, as read, places the clock at 0 and never divides by
// it: the clock stands.
TEST_F(DayClock, ADayLengthOfZeroFromTheFileLeavesTheClockStanding) {
    zbtest::ParamTextWriter file;
    file.begin("TimeMgrParms").entry("fp02", 4, "0.000000").entry("fp01", 4, "30.000000").end();
    const std::string text = file.str();
    RamStream stream(const_cast<char*>(text.data()), int(text.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    TimeMgr clock;
    EXPECT_TRUE(clock.loadSettings(stream));
    EXPECT_EQ(clock.mParms.mEndTime.value, 30.0f); // used as read, beyond its maximum
    EXPECT_EQ(clock.mSeconds, 0.0f);
    clock.update(aboveGround(1.0f / 30.0f));
    EXPECT_EQ(clock.mSeconds, 0.0f);
    EXPECT_EQ(clock.mTime, 7.0f);
    EXPECT_TRUE(std::isfinite(clock.getSunGaugeRatio()));
}

// The headset's sunset buzz reads the gauge with its alert at the HUD's
// hurry-up warning (18:00 of a 7:00-19:00 day) and its sundown at the
// count-down's start (18:30); a cave, the other modes and a missing clock
// have no day to buzz for.
TEST_F(DayClock, TheSunsetBuzzReadsTheWarningAndCountDownHours) {
    Game::GameSystem system{nullptr};
    TimeMgr clock;
    clock.setTime(13.0f, aboveGround());
    system.mTimeMgr = &clock;
    Game::gameSystem = &system;
    float gauge = -1.0f, alert = -1.0f, sundown = -1.0f;
    EXPECT_TRUE(Game::getSunGauge(&gauge, &alert, &sundown));
    EXPECT_FLOAT_EQ(gauge, 0.5f);
    EXPECT_FLOAT_EQ(alert, 11.0f / 12.0f);
    EXPECT_FLOAT_EQ(sundown, 11.5f / 12.0f);
    system.mIsInCave = true;
    EXPECT_FALSE(Game::getSunGauge(&gauge, &alert, &sundown));
    system.mIsInCave = false;
    system.mMode = Game::GAME_MODE_VERSUS;
    EXPECT_FALSE(Game::getSunGauge(&gauge, &alert, &sundown));
    system.mMode = Game::GAME_MODE_STORY;
    system.mTimeMgr = nullptr;
    EXPECT_FALSE(Game::getSunGauge(&gauge, &alert, &sundown));
    Game::gameSystem = nullptr;
    EXPECT_FALSE(Game::getSunGauge(&gauge, &alert, &sundown));
}

} // namespace
