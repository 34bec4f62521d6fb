/*
 * Runs the game log in forked children and compares what reached the real output streams with what
 * reached game-log.txt. Text printed after the start goes through a pipe, is stamped and scrubbed
 * for the file, and is echoed unchanged to the original stream. Most tests go through runGame,
 * which pins the personal names, starts the log, prints and leaves; the parent reads the file only
 * after the child has ended. The queue test works on a state object directly, with no log started.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc_port/crash/crash_text.h"
#include "pc_port/crash/gamelog.h"
#include "tests/pc_port/crash/gamelog_fixture.h"

namespace fs = std::filesystem;
using namespace zbtest;
using namespace crashtest;

namespace {

class GameLog : public ::testing::Test {
protected:
    TempDir dir;
    std::string folder() const { return dir.path().string(); }
    std::string log() const { return TempDir::read(dir / "game-log.txt"); }
    std::vector<std::string> logLines() const { return splitLines(log()); }
};

// The game prints after the log started, then leaves through exit().
ChildResult runGame(const std::string& folder, const std::function<void()>& print) {
    return run_forked([&] {
        scrubLikeBob();
        // Without a buffer each printf reaches the descriptor at once, which the tests need both
        // for the order of the two streams and for waiting on text already printed.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        // Exit code 5 marks a log that failed to start, so the callers' check for 0 tells that
        // apart from a wrong log.
        if (!gamelog_start(folder, "abcd1234")) return 5;
        print();
        std::exit(0);
    });
}

TEST_F(GameLog, BothStreamsAreStampedScrubbedAndEchoedRaw) {
    // A log left by an earlier run has to survive the start under the name game-log-previous.txt.
    dir.write("game-log.txt", "last run\n");
    ChildResult r = runGame(folder(), [] {
        std::printf("out bob at 10.0.0.1\n");
        std::fprintf(stderr, "err /home/bob/x\n");
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("out bob at 10.0.0.1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("err /home/bob/x\n"), std::string::npos) << r.err;
    EXPECT_EQ(TempDir::read(dir / "game-log-previous.txt"), "last run\n");

    auto lines = logLines();
    // Banner, notice and the two printed lines make four; the assertion also guards the access to
    // lines[0].
    ASSERT_GE(lines.size(), 4u) << log();
    std::string banner = unstamped(lines[0]);
    EXPECT_TRUE(std::regex_match(
        banner,
        std::regex(
            R"(\[game-log\] Project Brimwater 2 0\.1\.0 preview \(Open Sapphel 1\.0\.4 base\), commit abcd1234, Linux x86-64 - \d{4}-\d\d-\d\d, process \d+: everything the game prints, each line written through to the disk \(the last run's: game-log-previous\.txt\))")))
        << banner;
    EXPECT_TRUE(hasLine(lines, "[game-log] this run's output also goes to game-log.txt beside the game")) << log();
    EXPECT_TRUE(hasLine(lines, "out <user> at <address>")) << log();
    EXPECT_TRUE(hasLine(lines, "err %USERPROFILE%/x")) << log();
    EXPECT_EQ(log().find("bob"), std::string::npos);
}

TEST_F(GameLog, StreamsOnOneFileAreOneCaptureInOrder) {
    ChildResult r = run_forked([&] {
        scrubLikeBob();
        int fd = open((dir / "zibbet2.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both descriptors come from one open() and so share one file offset. Two separate opens
        // would each write from their own offset and overwrite each other.
        dup2(fd, 1);
        dup2(fd, 2);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        if (!gamelog_start(folder(), "abcd1234")) return 5;
        // Even numbers go to stdout and odd ones to stderr, so any reordering between the streams
        // shows up as lines out of sequence.
        for (int i = 0; i < 40; ++i) std::fprintf(i % 2 ? stderr : stdout, "line %d\n", i);
        std::exit(0);
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    std::string expect_raw, expect_log;
    for (int i = 0; i < 40; ++i) expect_raw += "line " + std::to_string(i) + "\n";
    std::string raw = TempDir::read(dir / "zibbet2.log");
    EXPECT_NE(raw.find(expect_raw), std::string::npos) << raw;
    EXPECT_EQ(raw.find("[game-log] Project"), std::string::npos) << "the banner goes to the file only";

    auto lines = logLines();
    EXPECT_TRUE(hasLine(lines,
                        "[game-log] this run's output also goes to game-log.txt beside the game (stdout and "
                        "stderr together, in order)"))
        << log();
    std::string ordered;
    for (const auto& l : lines) {
        // A stamp fills columns 0 to 11 and a space column 12, so the text starts at 13. Matching
        // at exactly 12 skips the banner and the notice.
        if (l.find(" line ") == 12) ordered += l.substr(13) + "\n";
    }
    EXPECT_EQ(ordered, expect_raw);
}

TEST_F(GameLog, AnUnfinishedLastLineIsWrittenAtExit) {
    ChildResult r = runGame(folder(), [] { std::printf("tail of bob"); });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(unstamped(lines.back()), "tail of <user>");
    // The text had no line end, so the log adds one when it writes the remainder at exit.
    EXPECT_EQ(log().back(), '\n');
}

TEST_F(GameLog, ALongPieceWithoutLineEndKeepsANameAcrossTheCutWhole) {
    ChildResult r = runGame(folder(), [] {
        // "bob" straddles the place where a long piece is cut.
        std::string piece(6000, 'x');
        // The five bytes start one before the last kGameLogKeepBack bytes, so the name begins
        // exactly where those start, and kGameLogKeepBack - 4 x's follow it.
        piece.replace(6000 - kGameLogKeepBack - 1, 5, " bob ");
        crash_write_all(1, piece.data(), piece.size());
        // Lets the log deal with the long piece by itself first. If "end" were read together with
        // it, the piece might not be cut where the test wants.
        gamelog_wait_idle(2000);
        std::printf("end\n");
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    std::string text = log();
    EXPECT_EQ(text.find("bob"), std::string::npos);
    auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    std::string want(6000 - kGameLogKeepBack - 1, 'x');
    want += " <user> " + std::string(kGameLogKeepBack - 4, 'x') + "end";
    bool found = false;
    for (const auto& l : lines) found |= l.size() > 13 && l.substr(13) == want;
    EXPECT_TRUE(found) << "one line, one stamp";
}

TEST_F(GameLog, WaitingForIdleCoversWhatIsStillInThePipe) {
    std::string log_path = (dir / "game-log.txt").string();
    ChildResult r = runGame(folder(), [&] {
        for (int round = 0; round < 20; ++round) {
            std::string last = "last line of round " + std::to_string(round) + "\n";
            std::printf("%s", last.c_str());
            gamelog_wait_idle(5000);
            // Read inside the child, straight after the wait, because by the time the child has
            // exited the line would be there anyway. The round number keeps an earlier line from
            // passing for this one.
            if (TempDir::read(log_path).find(last) == std::string::npos) std::printf("|missing %d|", round);
        }
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out.find("|missing"), std::string::npos) << r.out;
}

TEST(GameLogQueue, HoldsEightMebibytesAndCountsWhatItRefuses) {
    GameLogState s;
    std::string big(kGameLogQueueLimit - 5, 'a');
    gamelog_enqueue_into(s, big.data(), big.size(), 1);
    // Fills the queue to exactly its limit: limit - 5 + 5. A full queue is still allowed; only
    // what would go beyond it is refused.
    gamelog_enqueue_into(s, "bbbb\n", 5, 1);
    EXPECT_EQ(s.queue.size(), kGameLogQueueLimit);
    EXPECT_EQ(s.dropped, 0u);
    gamelog_enqueue_into(s, "c", 1, 3);
    // A refused piece given as 0 lines still counts as one, so the total is 3 + 1 = 4.
    gamelog_enqueue_into(s, "d", 1, 0);
    EXPECT_EQ(s.queue.size(), kGameLogQueueLimit);
    EXPECT_EQ(s.dropped, 4u);
    s.queue.clear();
    // The first piece accepted after a loss is preceded by a stamped note with the count, which
    // then returns to 0. The piece itself gets no stamp here.
    gamelog_enqueue_into(s, "next\n", 5, 1);
    EXPECT_EQ(s.dropped, 0u);
    auto lines = splitLines(s.queue);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(unstamped(lines[0]), "[game-log] 4 line(s) dropped here: the disk fell behind");
    EXPECT_EQ(lines[1], "next");
}

TEST_F(GameLog, APastTheLimitFileMovesOverThePreviousAndContinues) {
    ChildResult r = runGame(folder(), [] {
        gamelog_set_rotation_bytes_for_test(2000);
        // Each line takes 71 bytes and its stamp 13, so 30 lines come to 2520 bytes and pass the
        // 2000 limit at least once.
        for (int i = 0; i < 30; ++i) std::printf("%070d\n", i);
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(unstamped(lines[0]), "[game-log] continued: this run's first 50 MB are in game-log-previous.txt");
    // The last lines may have gone over with the last move.
    std::string previous = TempDir::read(dir / "game-log-previous.txt");
    EXPECT_GE(previous.size(), 2000u);
    EXPECT_NE((previous + log()).find("000000029\n"), std::string::npos);
}

TEST_F(GameLog, AFolderThatCannotTakeTheFileStartsNothing) {
    // The tests may run as root, whom a read-only mode does not stop: a
    // folder that is a file stops everyone.
    dir.write("not-a-folder", "");
    std::string bad = (dir / "not-a-folder").string();
    auto threads = [] {
        // Linux lists one directory per thread under /proc/self/task, so the difference between
        // two counts shows a thread left running.
        return int(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
    };
    ChildResult r = run_forked([&] {
        int before = threads();
        bool ok = gamelog_start(bad, "abcd1234");
        std::printf("|%d|%d|%d", ok, gamelog_state() != nullptr, threads() - before);
        return 0;
    });
    // Error 20 is ENOTDIR on Linux, which is what opening a path below a plain file gives.
    EXPECT_NE(r.out.find("[game-log] cannot write game-log.txt beside the game (error 20): no game log this run\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("|0|0|0"), std::string::npos) << r.out;
}

} // namespace
