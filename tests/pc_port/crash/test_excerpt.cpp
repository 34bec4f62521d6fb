/*
 * Checks which file a bug report's excerpt is taken from, how much of it is kept and what heading
 * it gets. Each test lays out files in a temporary folder standing for the game's own, then forks
 * a child that initialises the log code with a program path in that folder before it calls the
 * excerpt functions. The child's variables never reach the parent, so short results come back on
 * stdout between bars and long ones through a file in a second folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pc_port/crash/crash_start.h"
#include "pc_port/crash/gamelog_excerpt.h"
#include "tests/pc_port/crash/gamelog_fixture.h"

namespace fs = std::filesystem;
using namespace zbtest;
using namespace crashtest;

namespace {

class Excerpt : public ::testing::Test {
protected:
    TempDir dir;
    // Usually the child's working directory, so a file is found through the program path and not
    // by chance in the current directory. It also keeps out.txt apart from the files under test.
    TempDir elsewhere;
    std::string folder() const { return dir.path().string(); }
    // A start-up with the game log and crash handling off, so the files the
    // test put beside the game stay as they are; then `fn` in that process.
    ChildResult run(const std::function<void()>& fn, const std::string& cwd) const {
        ChildOptions o;
        o.env["ZIBBET_GAME_LOG"] = "0";
        o.env["ZIBBET_CRASH_REPORT"] = "0";
        o.env["ZIBBET_TEST_HIDDEN"] = "1";
        // The log test writes bob into its lines and expects the user placeholder back, so user
        // and home are pinned here instead of coming from the machine.
        o.env["USER"] = "bob";
        o.env["HOME"] = "/home/bob";
        o.unset_env = {"ZIBBET_TEST_CRASH", "ZIBBET_TEST_REPORT_EXCERPT"};
        o.cwd = cwd;
        std::string program = folder() + "/zibbet2_pc";
        return run_forked(
            [&] {
                crash_gamelog_init("1.0.4", "abcd1234", program);
                fn();
                return 0;
            },
            o);
    }
    static void printSource() {
        // Starts true so that a printed 0 proves the callee wrote it. A null path is printed as
        // (none), since printf must not get a null pointer for %s.
        bool crash = true;
        const char* p = gamelog_copy_source_path(&crash);
        std::printf("|%s|%d|", p ? p : "(none)", crash);
    }
};

TEST_F(Excerpt, TheSourceIsTheCrashReportAfterACrashThenTheLog) {
    dir.write("game-log.txt", "log\n");
    dir.write("zibbet2_crash.log", "report\n");
    dir.write("zibbet2_crash.unseen", "");
    ChildResult r = run(printSource, elsewhere.path().string());
    EXPECT_NE(r.out.find("|" + folder() + "/zibbet2_crash.log|1|"), std::string::npos) << r.out;

    // The marker is written again so that the fallback to the log is due to the missing report,
    // whatever the first run did with the marker.
    dir.write("zibbet2_crash.unseen", "");
    fs::remove(dir / "zibbet2_crash.log");
    r = run(printSource, elsewhere.path().string());
    EXPECT_NE(r.out.find("|" + folder() + "/game-log.txt|0|"), std::string::npos) << r.out;

    r = run(printSource, folder());
    EXPECT_NE(r.out.find("|game-log.txt|0|"), std::string::npos) << "the bare name from the game's folder: " << r.out;

    fs::remove(dir / "game-log.txt");
    r = run(printSource, folder());
    EXPECT_NE(r.out.find("|(none)|0|"), std::string::npos) << r.out;
}

TEST_F(Excerpt, ALongCrashReportKeepsItsHeadAndTail) {
    std::string report;
    for (int i = 0; i < 30000; ++i) report += char('a' + i % 26);
    dir.write("zibbet2_crash.log", report);
    dir.write("zibbet2_crash.unseen", "");
    std::string out = (elsewhere / "out.txt").string();
    ChildResult r = run(
        [&] {
            bool crash = false;
            int lines = -1;
            std::string e = gamelog_build_excerpt(&crash, &lines, 150, 16000);
            std::printf("|%d|%d|", crash, lines);
            FILE* f = std::fopen(out.c_str(), "wb");
            std::fwrite(e.data(), 1, e.size(), f);
            std::fclose(f);
        },
        elsewhere.path().string());
    // The report itself has no line end, so the 2 lines counted are the two line ends around the
    // [...] marker; the heading's own is left out.
    EXPECT_NE(r.out.find("|1|2|"), std::string::npos) << r.out;
    std::string e = TempDir::read(out);
    std::string header =
        "Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base), commit abcd1234, Linux "
        "x86-64: the last run's crash report\n";
    // The 16000 passed in does not bound a crash report: 12000 + 7 + 11936 = 23943 bytes follow
    // the heading.
    EXPECT_EQ(e, header + report.substr(0, 12000) + "\n[...]\n" + report.substr(30000 - 11936));
}

TEST_F(Excerpt, ALogGivesItsLastLinesFromALineStart) {
    std::string log;
    for (int i = 0; i < 1000; ++i) log += "line " + std::to_string(i) + " of bob\r\n";
    dir.write("game-log.txt", log);
    std::string out = (elsewhere / "out.txt").string();
    ChildResult r = run(
        [&] {
            int lines = -1;
            // The crash flag may be null. A scrubbed line such as number 999 takes 19 bytes, so
            // 150 of them make 2850, well under 16000, and the line limit decides.
            std::string wide = gamelog_build_excerpt(nullptr, &lines, 150, 16000);
            std::printf("|%d|", lines);
            int cut_lines = -1;
            // Here the byte limit decides: at most 52 whole lines (988 bytes) fit in 1000, and a
            // 53rd would be cut, so the excerpt has to begin at the next line start.
            std::string narrow = gamelog_build_excerpt(nullptr, &cut_lines, 150, 1000);
            std::printf("|%d|", cut_lines);
            FILE* f = std::fopen(out.c_str(), "wb");
            std::fwrite(wide.data(), 1, wide.size(), f);
            std::fwrite("#", 1, 1, f);
            std::fwrite(narrow.data(), 1, narrow.size(), f);
            std::fclose(f);
        },
        elsewhere.path().string());
    EXPECT_NE(r.out.find("|150||"), std::string::npos) << r.out;
    std::string both = TempDir::read(out);
    size_t hash = both.find('#');
    ASSERT_NE(hash, std::string::npos);
    std::string header =
        "Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base), commit abcd1234, Linux "
        "x86-64: the end of this session's log\n";
    std::string want;
    for (int i = 850; i < 1000; ++i) want += "line " + std::to_string(i) + " of <user>\n";
    EXPECT_EQ(both.substr(0, hash), header + want);
    std::string narrow = both.substr(hash + 1);
    ASSERT_EQ(narrow.rfind(header, 0), 0u);
    std::string body = narrow.substr(header.size());
    EXPECT_LE(body.size(), 1000u);
    EXPECT_EQ(body.rfind("line ", 0), 0u) << body;
    EXPECT_EQ(want.substr(want.size() - body.size()), body);
}

TEST_F(Excerpt, NoFileGivesAnEmptyExcerptAndTheTestSaysSo) {
    ChildResult r = run([] { gamelog_excerpt_test_run(0); }, elsewhere.path().string());
    EXPECT_NE(r.out.find("[game-log] test: the bug report's excerpt (this session's log, 0 lines, 0 bytes) is in "
                         "report-excerpt-test.txt\n[game-log] test: F1 > Data > Copy the Log copies zibbet2.log (no "
                         "game log)\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(dir / "report-excerpt-test.txt"));
}

} // namespace
