// The helpers the other tests stand on.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/be_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;

// Checks the byte writers, the temporary folder helpers and the child process runner against exact
// bytes, file contents and exit results. Each case builds its own writer, options or folder, so
// the order they run in does not matter. The child process cases run a lambda or a program in a
// second process and judge it by exit status, signal and captured output.
TEST(BeWriter, WritesBigEndianFields) {
    BeWriter w;
    w.u8(0x01).u16(0x0203).u32(0x04050607).tag("RARC").f32(1.0f).cstr("ab");
    const std::vector<uint8_t> want = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 'R', 'A',
                                       'R',  'C',  0x3f, 0x80, 0x00, 0x00, 'a',  'b', 0x00};
    EXPECT_EQ(w.data(), want);
    w.align(4, 0xff).patch_u16(1, 0xbeef);
    EXPECT_EQ(w.size(), 20u);
    EXPECT_EQ(w.data()[1], 0xbe);
    EXPECT_EQ(w.data()[19], 0xff);
    // The buffer ends at 20 and a u32 at 18 needs bytes 18 to 21, so the patch must throw instead
    // of growing the data.
    EXPECT_THROW(w.patch_u32(18, 0), std::out_of_range);
}

TEST(LeWriter, WritesLittleEndianFieldsAndFixedTextFields) {
    LeWriter w;
    // "abc" in a field of 5 gains two zeros; "toolong" in a field of 3 is cut to "too" with no
    // closing zero.
    w.u8(0x01).u16(0x0203).u32(0x04050607).u64(0x08090A0B0C0D0E0Full).text("abc", 5).text("toolong", 3).fill(2, 0xEE);
    const std::vector<uint8_t> want = {0x01, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A,
                                       0x09, 0x08, 'a',  'b',  'c',  0,    0,    't',  'o',  'o',  0xEE, 0xEE};
    EXPECT_EQ(w.data(), want);
    w.patch_u16(1, 0xBEEF).patch_u32(3, 0x11223344);
    EXPECT_EQ(w.data()[1], 0xEF);
    EXPECT_EQ(w.data()[2], 0xBE);
    EXPECT_EQ(w.data()[3], 0x44);
    EXPECT_EQ(w.data()[6], 0x11);
}

TEST_F(TempDirTest, WriteFileMakesFoldersAndThrowsWhenItCannotWrite) {
    // The explicit length 3 keeps the zero byte and the "b" behind it; built from the bare
    // literal, the string would stop at "a".
    writeFile(tmp / "x/y/z.bin", std::string("a\0b", 3));
    EXPECT_EQ(TempDir::read(tmp / "x/y/z.bin"), std::string("a\0b", 3));
    writeFile(tmp / "x/y/z.bin", std::vector<uint8_t>{'q'});
    EXPECT_EQ(TempDir::read(tmp / "x/y/z.bin"), "q");
    EXPECT_THROW(writeFile(tmp / "x/y", "a folder is in the way"), std::exception);
}

TEST_F(TempDirTest, WritesAndReadsNestedFiles) {
    auto f = tmp.write("a/b/c.bin", std::string("x\0y", 3));
    EXPECT_EQ(TempDir::read(f), std::string("x\0y", 3));
    EXPECT_EQ(TempDir::read(tmp / "missing"), "");
}

TEST(ChildProcess, ReportsExitStatusOutputAndEnvironment) {
    ChildOptions o;
    o.env["ZB_SELFTEST_VALUE"] = "hello world";
    auto r = run_forked(
        [] {
            std::printf("out:%s\n", std::getenv("ZB_SELFTEST_VALUE"));
            std::fprintf(stderr, "err\n");
            return 7;
        },
        o);
    EXPECT_TRUE(r.exited_with(7));
    EXPECT_EQ(r.out, "out:hello world\n");
    EXPECT_EQ(r.err, "err\n");
}

TEST(ChildProcess, ReportsSignalsAndMissingPrograms) {
    auto r = run_forked([] {
        std::abort();
        // Not reached, but it gives the lambda its int return type.
        return 0;
    });
    EXPECT_TRUE(r.signaled);
    EXPECT_EQ(r.signal, SIGABRT);
    auto missing = run_program({"/nonexistent/program"});
    EXPECT_FALSE(missing.started);
}

TEST(ChildProcess, RunsProgramsWithArgumentsAndInput) {
    ChildOptions o;
    o.stdin_data = "fed through stdin";
    auto r = run_program({"/bin/cat"}, o);
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "fed through stdin");
}

TEST(ChildProcess, RunsOneCaseOfThisProgram) {
    // The child enters this same case, so this branch has to come first and exit; otherwise the
    // child would go on to start itself again.
    if (is_child()) {
        std::printf("inside the child\n");
        std::exit(3);
    }
    auto r = run_self("ChildProcess.RunsOneCaseOfThisProgram");
    EXPECT_TRUE(r.exited_with(3));
    EXPECT_NE(r.out.find("inside the child"), std::string::npos);
}
