// Converting compressed copies: which names need it, the converter tool's
// argument vector, its failure sentences and the private work folder that is
// never left behind.
#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "launcher/disc/disc_convert.h"
#include "tests/launcher/launcher_env.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// TMPDIR for the length of one test.
class TempFolderSetting {
public:
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer that getenv returned. An unset variable leaves old_ empty, which keeps it distinct
    // from one set to an empty string.
    explicit TempFolderSetting(const std::string& value) {
        if (const char* v = std::getenv("TMPDIR")) old_ = v;
        setenv("TMPDIR", value.c_str(), 1);
    }
    // Restoring in the destructor means a failed ASSERT, which returns early from the test body,
    // still puts the old setting back.
    ~TempFolderSetting() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    // No value means TMPDIR was not set, so the destructor must unset it rather than set it to "".
    std::optional<std::string> old_;
};

// Gives bare file names, without descending into subfolders. They are sorted because
// directory_iterator promises no order, and the callers compare whole lists.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fixture that points TMPDIR at its own "temp" folder, so anything a conversion leaves behind
// shows up in tempEntries(). The converter's script, its log and the copies live beside that
// folder, not in it.
class ConvertTest : public TempDirTest {
protected:
    // TMPDIR is set by the member initialiser, before the folder exists; the body creates it
    // before any test code can look there.
    ConvertTest() : temp_((tmp / "temp").string()) { fs::create_directories(tmp / "temp"); }

    // A stand-in converter: logs each argument on a line of its own, then the
    // mode of the output's folder, then does what `act` says ($5 is the output).
    fs::path tool(const std::string& act) {
        // The log is opened for appending, so several runs in one test add up. `act` comes last,
        // so its exit status becomes the script's. $5 is the output because the arguments are:
        // convert, -i, input, -o, output.
        return writeScript(tmp, "tools/bramlow-tool",
                           "log='" + (tmp / "args.log").string() +
                               "'\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                               "stat -c %a \"$(dirname \"$5\")\" >> \"$log\"\n" +
                               act);
    }
    // The returned function keeps a copy of the program path but only a pointer to the counter, so
    // the counter must outlive it. A null pointer means ticks are not counted.
    DiscConverter converter(const fs::path& program, int* ticks = nullptr) {
        return [program, ticks](const fs::path& in, const fs::path& out, std::string& error) {
            return runDiscConverter(
                program, in, out,
                [ticks] {
                    if (ticks) ++*ticks;
                },
                error);
        };
    }
    // A log that was never created gives an empty list. An argument containing a newline would
    // come back as two entries.
    std::vector<std::string> loggedArguments() const {
        std::vector<std::string> lines;
        std::ifstream in(tmp / "args.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> tempEntries() const { return entries(tmp / "temp"); }

    // As a member of the derived class it is destroyed before the base, so TMPDIR is restored
    // before the base part of the fixture goes away.
    TempFolderSetting temp_;
};

} // namespace

TEST(NeedsConversion, OnlyTheLastExtensionInAnyCase) {
    for (const char* yes : {"Disc.RVZ", "disc.wia", "x.GcZ", "/games/a b/c.nkit.rvz"})
        EXPECT_TRUE(needsConversion(yes)) << yes;
    // In "disc.rvz.bak" the last extension is .bak, "rvz" has no dot, and ".rvz" counts as a
    // hidden file's name without an extension.
    for (const char* no : {"disc.iso", "disc.rvz.bak", "rvz", "disc", ".rvz", "disc.ciso", ""})
        EXPECT_FALSE(needsConversion(no)) << no;
}

TEST_F(ConvertTest, ACopyThatNeedsNoConversionIsReadAsItIs) {
    // copy.iso is never created, so the name alone must settle the matter. The error starts with a
    // marker text to show that success leaves it untouched.
    TemporaryIso holder;
    std::string error = "unchanged";
    bool called = false;
    ASSERT_TRUE(holder.convertToTemporaryIso(
        tmp / "copy.iso",
        [&](const fs::path&, const fs::path&, std::string&) {
            called = true;
            return true;
        },
        error));
    EXPECT_FALSE(called);
    EXPECT_EQ(holder.isoPath(), tmp / "copy.iso");
    EXPECT_TRUE(holder.workFolder().empty());
    EXPECT_EQ(error, "unchanged");
    EXPECT_TRUE(tempEntries().empty());
}

TEST_F(ConvertTest, TheToolGetsEachPathAsOneArgumentAndWritesIntoAPrivateFolder) {
    // Spaces, quotes and shell characters in the names reach the tool
    // unchanged: nothing is ever handed to a shell.
    fs::path copy = tmp.write("my \"games\"/$(touch pwned); it's.rvz", "compressed");
    fs::path program = tool("printf 'plain disc' > \"$5\"\n");
    int ticks = 0;
    // Declared outside the block so the path can still be checked after the holder has been
    // destroyed.
    fs::path work;
    {
        TemporaryIso holder;
        std::string error;
        ASSERT_TRUE(holder.convertToTemporaryIso(copy, converter(program, &ticks), error)) << error;
        work = holder.workFolder();
        EXPECT_EQ(work.parent_path(), tmp / "temp");
        EXPECT_TRUE(work.filename().string().starts_with("brimwater2-disc-"));
        EXPECT_EQ(holder.isoPath(), work / "disc.iso");
        EXPECT_EQ(TempDir::read(holder.isoPath()), "plain disc");
        EXPECT_EQ(fs::status(work).permissions(), fs::perms::owner_all);
        // Seven arguments, then the folder mode the script saw. The logged 700 shows the folder
        // was already private while the tool ran, which the permission check above, made
        // afterwards, cannot show.
        EXPECT_EQ(loggedArguments(), (std::vector<std::string>{"convert", "-i", copy.string(), "-o",
                                                               (work / "disc.iso").string(), "-f", "iso", "700"}));
    }
    EXPECT_FALSE(fs::exists(work)); // gone with its holder
    EXPECT_TRUE(tempEntries().empty());
    // Had the name's $(touch pwned) been run with either of these folders as the working
    // directory, the file would be there.
    EXPECT_FALSE(fs::exists(tmp / "pwned"));
    EXPECT_FALSE(fs::exists(tmp / "my \"games\"/pwned"));
}

TEST_F(ConvertTest, TicksComeWhileTheToolRuns) {
    int ticks = 0;
    std::string error;
    fs::path program = tool("sleep 0.4; printf x > \"$5\"\n");
    TemporaryIso holder;
    ASSERT_TRUE(holder.convertToTemporaryIso(tmp.write("c.wia", "x"), converter(program, &ticks), error)) << error;
    // Three ticks within a 0.4 second sleep need a gap of roughly 130 ms or less. There is no
    // upper bound, so a slow machine does not fail the test.
    EXPECT_GE(ticks, 3);
}

TEST_F(ConvertTest, FailuresSayWhatWentWrongAndLeaveNothingBehind) {
    struct Case {
        std::string act;
        std::string sentence;
    };
    // A nonzero exit fails even when some output was written. Exit 0 is not enough either: a
    // missing output, an empty file and a folder in its place share one sentence. A tool killed by
    // a signal is reported as 128 plus the signal number, so signal 9 gives 137.
    const std::vector<Case> cases = {
        {"exit 3\n",
         "Disc conversion failed (bramlow-tool exit 3). Check the free space in the temporary folder, "
         "and that your copy opens in Bramlow."},
        {"printf partial > \"$5\"; exit 1\n",
         "Disc conversion failed (bramlow-tool exit 1). Check the free space "
         "in the temporary folder, and that your copy opens in Bramlow."},
        {"exit 0\n",
         "The converter did not produce an ISO. Check the free space, and that your copy opens in "
         "Bramlow."},
        {": > \"$5\"\n",
         "The converter did not produce an ISO. Check the free space, and that your copy opens in "
         "Bramlow."},
        {"mkdir \"$5\"\n",
         "The converter did not produce an ISO. Check the free space, and that your copy opens in "
         "Bramlow."},
        {"kill -9 $$\n",
         "Disc conversion failed (bramlow-tool exit 137). Check the free space in the temporary "
         "folder, and that your copy opens in Bramlow."},
    };
    fs::path copy = tmp.write("copy.gcz", "x");
    for (const Case& c : cases) {
        TemporaryIso holder;
        std::string error;
        EXPECT_FALSE(holder.convertToTemporaryIso(copy, converter(tool(c.act)), error)) << c.act;
        EXPECT_EQ(error, c.sentence) << c.act;
        EXPECT_TRUE(holder.workFolder().empty());
        EXPECT_TRUE(tempEntries().empty()) << c.act;
    }

    TemporaryIso holder;
    std::string error;
    // System error 2 is ENOENT. The sentence says bramlow-tool although the path given here ends
    // in "missing", so the name is not taken from that path.
    EXPECT_FALSE(holder.convertToTemporaryIso(copy, converter(tmp / "tools/missing"), error));
    EXPECT_EQ(error,
              "Could not start bramlow-tool (system error 2). Select bramlow-tool from a complete Bramlow "
              "installation.");
    EXPECT_TRUE(tempEntries().empty());
}

TEST_F(ConvertTest, ASecondConversionReplacesTheFirstFolder) {
    fs::path program = tool("printf iso > \"$5\"\n");
    std::string error;
    TemporaryIso holder;
    ASSERT_TRUE(holder.convertToTemporaryIso(tmp.write("a.rvz", "a"), converter(program), error));
    // Taken as a copy now, since the next conversion changes what the holder reports.
    fs::path first = holder.workFolder();
    ASSERT_TRUE(holder.convertToTemporaryIso(tmp.write("b.rvz", "b"), converter(program), error));
    EXPECT_FALSE(fs::exists(first));
    // Comparing the whole list proves both halves: the new folder exists and nothing else is
    // beside it.
    EXPECT_EQ(tempEntries(), std::vector<std::string>{holder.workFolder().filename().string()});
    // A copy that needs none gives the folder up too.
    ASSERT_TRUE(holder.convertToTemporaryIso(tmp / "c.iso", converter(program), error));
    EXPECT_TRUE(tempEntries().empty());
}

TEST_F(ConvertTest, TemporaryFolderProblems) {
    fs::path program = tool("printf iso > \"$5\"\n");
    fs::path copy = tmp.write("a.rvz", "a");
    {
        // Nested inside the fixture's own setting: it saves that value and puts it back at the end
        // of the block, so the next block starts from the fixture's folder again.
        TempFolderSetting notAFolder(tmp.write("plain file", "x").string());
        TemporaryIso holder;
        std::string error;
        EXPECT_FALSE(holder.convertToTemporaryIso(copy, converter(program), error));
        EXPECT_TRUE(error.starts_with("Could not find the temporary folder: ")) << error;
    }
    {
        // /proc passes as an existing folder, so this reaches the later step of creating the work
        // folder, where the kernel answers ENOENT.
        TempFolderSetting noFolderHere("/proc"); // a folder nobody can make folders in
        TemporaryIso holder;
        std::string error;
        EXPECT_FALSE(holder.convertToTemporaryIso(copy, converter(program), error));
        EXPECT_EQ(error, "Could not create a temporary conversion folder: No such file or directory");
    }
    EXPECT_FALSE(fs::exists(tmp / "args.log")); // the tool never ran
}
