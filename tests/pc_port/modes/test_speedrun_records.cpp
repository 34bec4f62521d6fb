// The records file, the result and split lines, the time texts and the
// practice points, in the test's folder.
#include <filesystem>
#include <vector>

#include "tests/pc_port/modes/speedrun_fixture.h"

namespace {

// Plays whole runs on the test's clock and compares the stderr lines, the records file and the
// getters with exact expected text. The helper plays one run of two splits, and tests chain such
// runs, so what one run stored is what the next is measured against. That makes the order of runs
// within a test matter. The parser tests hand raw bytes to the reader, and the practice-point
// tests go through save and load to compare the bytes on disk.
class SpeedrunRecordsTest : public SpeedrunTest {
protected:
    // A full run with a day split at `dayMs` and the goal at `finalMs`; the
    // result line.
    std::string runTo(uint64_t dayMs, uint64_t finalMs, int days = 3) {
        speedrun_reset_state(true);
        speedrun_begin_run();
        advance(dayMs);
        speedrun_split_day_end(0);
        // The subtraction is unsigned, so finalMs must not be below dayMs, or the clock would jump
        // by a huge wrapped amount.
        advance(finalMs - dayMs);
        // Capture starts after the day split, so the returned text holds just what speedrun_finish
        // prints to stderr.
        testing::internal::CaptureStderr();
        speedrun_finish(0, days);
        return testing::internal::GetCapturedStderr();
    }
};

std::string lastLine(const std::string& log) {
    // The search starts at size - 2 to step over the closing newline and find the one before the
    // last line. A log of one line has none there and comes back whole.
    const size_t end = log.rfind('\n', log.size() - 2);
    return end == std::string::npos ? log : log.substr(end + 1);
}

TEST_F(SpeedrunRecordsTest, FirstNewAndTiedPersonalBestsAndTheFilesLines) {
    EXPECT_EQ(lastLine(runTo(60'000, 100'000)), "[Speedrun] Pay Off Debt: 1:40.000, 3 days - first PB\n");
    EXPECT_TRUE(speedrun_run().newPersonalBest);
    // 90,000 - 100,000 = -10,000 ms, shown as -10.0. The next run ties at 90,000 and is not a new
    // personal best.
    EXPECT_EQ(lastLine(runTo(50'000, 90'000)), "[Speedrun] Pay Off Debt: 1:30.000, 3 days - new PB (-10.0)\n");
    EXPECT_EQ(lastLine(runTo(40'000, 90'000)), "[Speedrun] Pay Off Debt: 1:30.000, 3 days - PB +0.0\n");
    EXPECT_FALSE(speedrun_run().newPersonalBest);
    const std::string text = file("records-pay-off-debt");
    const std::string date = speedrun_pb_date();
    // The tied third run must not replace the best's splits: the day stays at 50,000, not 40,000.
    // The best segments still improve on their own: the day is min(60, 50, 40) = 40 s, the goal
    // min(100 - 60, 90 - 50, 90 - 40) = 40 s. Recent runs stand newest first.
    EXPECT_EQ(text,
              "# Open Sapphel - registro del modo Speedrun\n"
              "pb=90000|3|" +
                  date +
                  "\n"
                  "split=50000|Hollow of Quiet 1\n"
                  "split=90000|Debt Paid\n"
                  "best=40000|Hollow of Quiet 1\n"
                  "best=40000|Debt Paid\n"
                  "recent=90000|3|" +
                  date +
                  "\n"
                  "recent=90000|3|" +
                  date +
                  "\n"
                  "recent=100000|3|" +
                  date + "\n");
    // 40,000 + 40,000. The segments come from different runs, so the sum can lie below the 90,000
    // best.
    EXPECT_EQ(speedrun_sum_of_best(), 80'000u);
    EXPECT_FALSE(std::filesystem::exists(dir / "records-pay-off-debt.tmp"));
}

TEST_F(SpeedrunRecordsTest, TheSixthRunPushesTheOldestOut) {
    // Run i ends at 10,000 + i ms after i days, which makes each one recognisable. Five are kept,
    // so index 0 is run 5 and index 4 is run 1; run 0 is gone.
    for (int i = 0; i < 6; ++i) runTo(1000, 10'000 + uint64_t(i), i);
    ASSERT_EQ(speedrun_recent_count(), 5);
    uint64_t ms = 0;
    int days = -1;
    speedrun_recent_run(0, &ms, &days, nullptr);
    EXPECT_EQ(ms, 10'005u);
    speedrun_recent_run(4, &ms, &days, nullptr);
    EXPECT_EQ(ms, 10'001u);
    EXPECT_EQ(days, 1);
    speedrun_recent_run(5, &ms, nullptr, nullptr); // outside: untouched
    EXPECT_EQ(ms, 10'001u);
}

TEST_F(SpeedrunRecordsTest, TimeAndDifferenceTexts) {
    // 3,723,004 ms is 3,600,000 + 2 x 60,000 + 3,000 + 4. The hour appears when there is one:
    // 83,004 ms starts at the minutes.
    struct Time {
        uint64_t ms;
        const char* text;
    } times[] = {{3'723'004, "1:02:03.004"}, {83'004, "1:23.004"}, {0, "0:00.000"}};
    for (const Time& t : times) {
        char out[32];
        speedrun_format_time(t.ms, out, sizeof out);
        EXPECT_STREQ(out, t.text);
    }
    // Tenths are cut, not rounded: -99 ms gives -0.0 and keeps its sign. Minutes do not roll over
    // into hours, so 3,600,000 ms reads +60:00.0.
    struct Diff {
        int64_t ms;
        const char* text;
    } diffs[] = {{75'250, "+1:15.2"}, {2'500, "+2.5"}, {-61'000, "-1:01.0"},
                 {0, "+0.0"},         {-99, "-0.0"},   {3'600'000, "+60:00.0"}};
    for (const Diff& d : diffs) {
        char out[32];
        speedrun_format_diff(d.ms, out, sizeof out);
        EXPECT_STREQ(out, d.text);
    }
}

TEST_F(SpeedrunRecordsTest, TheSplitLineComparesWithThePersonalBestAndMarksBestSegments) {
    runTo(60'000, 100'000);
    speedrun_reset_state(true);
    speedrun_begin_run();
    // One second behind the stored 60,000 gives +1.0, and a 61 s segment does not beat the 60 s
    // best, so no mark follows.
    advance(61'000);
    testing::internal::CaptureStderr();
    speedrun_split_day_end(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Speedrun] split 1 \"Hollow of Quiet 1\": 1:01.000  PB +1.0\n");
    advance(1000);
    testing::internal::CaptureStderr();
    // The stored best has no split of this name, so no difference is printed. The time is the
    // run's total, 62 s, while the mark is for the 1 s segment, the first of its name.
    speedrun_split_day_end(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Speedrun] split 2 \"Morning Thicket 1\": 1:02.000  (best segment)\n");
}

TEST_F(SpeedrunRecordsTest, ACategoryChangeReloadsAndDeletingClearsTheFile) {
    runTo(1000, 2000);
    // Each category has records of its own: category 1 has none here, and going back to 0 must
    // bring the stored best back.
    category(1);
    EXPECT_FALSE(speedrun_has_personal_best());
    category(0);
    EXPECT_TRUE(speedrun_has_personal_best());
    speedrun_delete_records();
    EXPECT_FALSE(speedrun_has_personal_best());
    EXPECT_EQ(file("records-pay-off-debt"), "<missing>");
}

TEST_F(SpeedrunRecordsTest, TheReaderSkipsWhatItCannotReadAndCapsItsLists) {
    // The pb line has no number and the first recent line no date, so both are dropped. The second
    // recent line is good and must lose its carriage return.
    std::string text = "pb=abc|1|x\nsplit=5|\nbest=|x\nrecent=1|2\nrecent=7|2|2026-01-01\r\n\x01\x02garbage\n";
    // Overlong text is cut rather than refused: 40 letters of date become 15, and 300 of name
    // become 31.
    text += "pb=9|4|" + std::string(40, 'd') + "\n";
    text += "split=1|" + std::string(300, 'n') + "\n";
    // With the two split lines above, this makes 72 for 64 places. The 100 best lines meet a cap
    // of 96, and nine readable recent lines a cap of 5, where the first read stays at index 0.
    for (int i = 0; i < 70; ++i) text += "split=" + std::to_string(i) + "|s\n";
    for (int i = 0; i < 100; ++i) text += "best=" + std::to_string(i) + "|b\n";
    for (int i = 0; i < 8; ++i) text += "recent=1|1|d\n";
    const SpeedrunRecords r = speedrun_parse_records(text.data(), text.size());
    EXPECT_TRUE(r.hasPb);
    EXPECT_EQ(r.pbMs, 9u);
    EXPECT_EQ(std::string(r.pbDate), std::string(15, 'd'));
    EXPECT_EQ(r.pbSplitCount, 64);
    EXPECT_STREQ(r.pbSplits[0].name, "");
    EXPECT_EQ(std::string(r.pbSplits[1].name), std::string(31, 'n'));
    EXPECT_EQ(r.bestCount, 96);
    EXPECT_EQ(r.recentCount, 5);
    EXPECT_STREQ(r.recent[0].date, "2026-01-01");
    // Cut anywhere, the reader keeps what it read whole.
    for (size_t cut = 0; cut < 60; ++cut) (void)speedrun_parse_records(text.data(), cut);
    const SpeedrunRecords empty = speedrun_parse_records("", 0);
    EXPECT_FALSE(empty.hasPb);
}

TEST_F(SpeedrunRecordsTest, AFailedWriteKeepsTheOldRecords) {
    runTo(1000, 2000);
    const std::string before = file("records-pay-off-debt");
    // A folder where the temporary file would go: the write cannot start.
    std::filesystem::create_directory(dir / "records-pay-off-debt.tmp");
    // 1,500 ms beats the stored 2,000 ms, so a write that went through would have changed the file
    // compared below.
    const std::string log = runTo(1000, 1500);
    EXPECT_NE(log.find("[Speedrun] could not write"), std::string::npos);
    EXPECT_EQ(file("records-pay-off-debt"), before);
}

TEST_F(SpeedrunRecordsTest, PracticePointsRoundTripAndRefuseAWrongTagOrSize) {
    std::vector<uint8_t> stream(kSpeedrunPracticePointBytes);
    // Multiplying by 7 modulo 256 repeats only after 256 bytes, so a shifted or swapped byte shows
    // in the comparison.
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = uint8_t(i * 7);
    speedrun_save_practice_point(5, stream.data(), int(stream.size()));
    speedrun_save_practice_point(1, stream.data(), int(stream.size()));   // day 1 has none
    speedrun_save_practice_point(100, stream.data(), int(stream.size())); // nor day 100
    const std::string bytes = file("practice/pay-off-debt/day5");
    ASSERT_EQ(bytes.size(), 8u + 49'024u);
    // Four tag bytes, then the payload size with its low byte first: 0xbf80 is 49,024. The
    // explicit length 8 is needed because the text holds zero bytes.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x43\x41\x52\x50\x80\xbf\x00\x00", 8));
    EXPECT_EQ(file("practice/pay-off-debt/day1"), "<missing>");
    std::vector<uint8_t> back(stream.size());
    EXPECT_TRUE(speedrun_load_practice_point(5, back.data(), int(back.size())));
    EXPECT_EQ(back, stream);
    EXPECT_FALSE(speedrun_load_practice_point(5, back.data(), int(back.size()) - 1)); // size differs
    EXPECT_FALSE(speedrun_load_practice_point(6, back.data(), int(back.size())));     // none
    EXPECT_FALSE(speedrun_load_practice_point(1, back.data(), int(back.size())));
    std::string wrongTag = bytes;
    wrongTag[0] = 'X';
    EXPECT_FALSE(speedrun_practice_point_decode(reinterpret_cast<const uint8_t*>(wrongTag.data()), wrongTag.size(),
                                                back.data(), int(back.size())));
    // The cuts leave nothing, part of the header, a header without payload, and a payload one byte
    // short.
    for (size_t cut : {size_t(0), size_t(7), size_t(8), bytes.size() - 1})
        EXPECT_FALSE(speedrun_practice_point_decode(reinterpret_cast<const uint8_t*>(bytes.data()), cut, back.data(),
                                                    int(back.size())));
}

TEST_F(SpeedrunRecordsTest, PracticeDaysStepOverDaysWithoutAPoint) {
    std::vector<uint8_t> stream(16, 1);
    speedrun_save_practice_point(3, stream.data(), 16);
    speedrun_save_practice_point(5, stream.data(), 16);
    // Days 0 and 1 need no saved point, so the ring here is 0, 1, 3, 5. Forwards from 98 nothing
    // is left and it wraps to 0; backwards from 0 it wraps to 5.
    EXPECT_EQ(speedrun_next_practice_day(98, 1), 0);
    EXPECT_EQ(speedrun_next_practice_day(0, 1), 1);
    EXPECT_EQ(speedrun_next_practice_day(1, 1), 3);
    EXPECT_EQ(speedrun_next_practice_day(3, 1), 5);
    EXPECT_EQ(speedrun_next_practice_day(5, -1), 3);
    EXPECT_EQ(speedrun_next_practice_day(0, -1), 5);
    category(3);
    EXPECT_EQ(speedrun_next_practice_day(3, 1), 0);
}

} // namespace
