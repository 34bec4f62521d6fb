/*
 * Runs small shell scripts through pcplat::Process and checks start errors, captured output, exit
 * status, limited waits and killing, plus the search for a program on PATH. A test starts the
 * child, reads its output if captured, waits, and then looks at the status.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "pc_port/platform/process.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// The owner's execute permission is needed, or the start would fail with EACCES.
fs::path script(const TempDir& tmp, const std::string& name, const std::string& body) {
    fs::path p = tmp.write(name, "#!/bin/sh\n" + body);
    fs::permissions(p, fs::perms::owner_all);
    return p;
}

} // namespace

TEST_F(TempDirTest, ProcessCapturesOutputInItsFolderAndReportsExitStatus) {
    // The bar after each argument shows where it ends: "a b" and the empty one print as "a b||",
    // so neither is split or lost.
    fs::path prog = script(tmp, "p", "pwd; printf '%s|' \"$@\"; exit 3\n");
    fs::create_directories(tmp / "work");
    pcplat::Process child;
    pcplat::SpawnOptions o;
    o.working_dir = tmp / "work";
    o.capture_stdout = true;
    ASSERT_EQ(child.start(prog, {"a b", ""}, o), 0);
    std::string out;
    // Reading comes before waiting, because a child that fills the pipe blocks until somebody
    // reads.
    EXPECT_TRUE(child.read_stdout(out));
    ASSERT_TRUE(child.wait());
    EXPECT_EQ(out, (tmp / "work").string() + "\na b||");
    EXPECT_TRUE(child.status().exited);
    EXPECT_EQ(child.status().code, 3);
}

TEST_F(TempDirTest, ProcessStartFailsForMissingOrNonExecutableProgram) {
    pcplat::Process child;
    // The error number comes straight from start, not as an exit status of a child. After a failed
    // start the same object can be started again.
    EXPECT_EQ(child.start(tmp / "missing", {}), ENOENT);
    EXPECT_FALSE(child.started());
    fs::path plain = tmp.write("plain", "#!/bin/sh\n");
    EXPECT_EQ(child.start(plain, {}), EACCES);
    // A working folder that is not there makes the start fail too.
    pcplat::SpawnOptions o;
    o.working_dir = tmp / "nowhere";
    EXPECT_NE(child.start(script(tmp, "ok", "exit 0\n"), {}, o), 0);
}

TEST_F(TempDirTest, ProcessWaitWithLimitThenKill) {
    pcplat::Process child;
    // exec replaces the shell with sleep, so the kill hits the sleeping program itself and leaves
    // no orphan.
    ASSERT_EQ(child.start(script(tmp, "slow", "exec sleep 30\n"), {}), 0);
    EXPECT_FALSE(child.wait(50));
    child.kill();
    ASSERT_TRUE(child.wait());
    EXPECT_TRUE(child.status().signaled);
    EXPECT_EQ(child.status().signal, SIGKILL);
    // A death by signal also gets a code the way shells report it: 128 + 9 = 137.
    EXPECT_EQ(child.status().code, 128 + SIGKILL);
}

TEST_F(TempDirTest, ProcessGoneOutOfScopeIsKilledAndReaped) {
    int pid = 0;
    {
        pcplat::Process child;
        ASSERT_EQ(child.start(script(tmp, "slow", "exec sleep 30\n"), {}), 0);
        // Kept outside the block, as the id is needed after the object is gone.
        pid = child.id();
    }
    EXPECT_NE(::kill(pid, 0), 0); // no such process any more, not even a zombie
}

TEST_F(TempDirTest, FindProgramOnPathTakesExecutableFilesOnly) {
    fs::create_directories(tmp / "a");
    tmp.write("a/tool", "not executable");
    fs::path b = script(tmp, "b/tool", "exit 0\n");
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The file in a has the right name but is not executable, so the search must go on past it and
    // the empty entry to b.
    setenv("PATH", ((tmp / "a").string() + "::" + (tmp / "b").string()).c_str(), 1);
    EXPECT_EQ(pcplat::find_program_on_path("tool"), b);
    EXPECT_EQ(pcplat::find_program_on_path("absent"), fs::path{});
    EXPECT_EQ(pcplat::find_program_on_path("b/tool"), fs::path{});
    // PATH is shared by the whole process. The checks above are EXPECTs, so a failed one still
    // gets here.
    setenv("PATH", old.c_str(), 1);
}

TEST_F(TempDirTest, ProcessWithDiscardedOutputKeepsItsErrorStream) {
    fs::path prog = script(tmp, "p", "echo chatter; echo problem >&2\n");
    // The program inherits the forked child's streams, which lets run_forked collect its error
    // output. Code 9 marks a failed start or wait.
    auto r = zbtest::run_forked([&] {
        pcplat::Process child;
        pcplat::SpawnOptions o;
        o.discard_stdout = true;
        if (child.start(prog, {}, o) != 0 || !child.wait()) return 9;
        return child.status().code;
    });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "problem\n");
}
