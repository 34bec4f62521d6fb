/*
 * Checks the launcher's calls to the desktop without opening anything. Opening a link or folder is
 * tested in a hidden test run, where the launcher prints what it would open. The file and folder
 * pickers are tested with scripts named zenity and kdialog on a PATH of their own: each logs its
 * arguments and prints a prepared answer, so a test can compare both the command line and the path
 * handed back.
 */
#include <gtest/gtest.h>

#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "tests/launcher/launcher_env.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

TEST_F(TempDirTest, OpeningInAUiTestRunOnlyPrints) {
    fs::path file = tmp.write("file.txt", "x");
    // Only two of the eight calls may print. The https match is exact, so plain http and
    // upper-case HTTPS are dropped, and openFolder ignores a file, a missing folder and an empty
    // path.
    auto r = runLauncherChild({{"ZIBBET_TEST_HIDDEN", "1"}}, [&] {
        openUrl("https://zibbet.example/releases");
        openUrl("http://zibbet.example/");
        openUrl("HTTPS://zibbet.example/");
        openUrl("javascript:alert(1)");
        openFolder(tmp.path());
        openFolder(file);
        openFolder(tmp / "missing");
        openFolder({});
        return 0;
    });
    EXPECT_EQ(r.out, "open url: https://zibbet.example/releases\nopen folder: " + tmp.path().string() + "\n");
}

// Stand-in pickers on PATH record their arguments and answer with a path (or
// cancel when the answer is empty).
class Pickers : public TempDirTest {
protected:
    // Returns the log's path. Each run of the script overwrites the log, so it shows the latest
    // call only, one argument per line in angle brackets. The answer is put in single quotes and
    // must not contain one itself.
    std::string picker(const std::string& name, const std::string& answer) {
        std::string log = (tmp / "args.log").string();
        std::string body = "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done > '" + log + "'\n";
        body += answer.empty() ? "exit 1\n" : "printf '%s\\n' '" + answer + "'\n";
        writeScript(tmp, "bin/" + name, body);
        return log;
    }
    ChildResult run(const std::function<fs::path()>& pick, std::map<std::string, std::string> env = {}) {
        // PATH holds the test's folder alone, so pickers installed on the machine are not found.
        // emplace leaves a value given by the caller in place.
        env.emplace("PATH", (tmp / "bin").string());
        env.emplace("HOME", "/home/zib");
        return runLauncherChild(env, [&] {
            std::printf("%s", pick().c_str());
            return 0;
        });
    }
};

TEST_F(Pickers, ZenityFilePickerGetsTitleAndFilters) {
    std::string log = picker("zenity", "/home/zib/Downloads/ProjectBrimwater2-0.2.0.zip");
    auto r = run([] {
        return pickFile("Choose the Project Brimwater 2 download", "Project Brimwater 2 download",
                        "*.zip ProjectBrimwater2");
    });
    // The script ends its answer with a newline; the expected path has none, so the launcher must
    // strip it.
    EXPECT_EQ(r.out, "/home/zib/Downloads/ProjectBrimwater2-0.2.0.zip");
    EXPECT_EQ(TempDir::read(log),
              "<--file-selection>\n"
              "<--title=Project Brimwater 2 - Choose the Project Brimwater 2 download>\n"
              "<--file-filter=Project Brimwater 2 download | *.zip ProjectBrimwater2>\n"
              "<--file-filter=All files | *>\n");
    r = run([] { return pickDiscFile(); });
    EXPECT_EQ(TempDir::read(log),
              "<--file-selection>\n"
              "<--title=Project Brimwater 2 - Choose your copy of Zibbet 2>\n"
              "<--file-filter=Zibbet 2 (Vantor) | *.iso *.gcm *.ciso *.rvz *.wia *.gcz>\n"
              "<--file-filter=All files | *>\n");
    // This picker differs from the others: its title has no "Project Brimwater 2 - " prefix and
    // there is no "All files" filter.
    r = run([] { return pickConverterTool(); });
    EXPECT_EQ(TempDir::read(log),
              "<--file-selection>\n"
              "<--title=Choose bramlow-tool from your Bramlow installation>\n"
              "<--file-filter=Bramlow converter | BramlowTool bramlow-tool>\n");
    r = run([] { return pickFolder("Choose the install folder"); });
    EXPECT_EQ(TempDir::read(log),
              "<--file-selection>\n<--directory>\n"
              "<--title=Project Brimwater 2 - Choose the install folder>\n");
}

TEST_F(Pickers, KdialogWhenThereIsNoZenity) {
    std::string log = picker("kdialog", "/media/games/Zibbet 2.iso");
    auto r = run([] { return pickDiscFile(); });
    EXPECT_EQ(r.out, "/media/games/Zibbet 2.iso");
    // The start folder comes from HOME. kdialog gets all filters as one argument with a newline
    // between them, so the last pair of brackets spans two lines.
    EXPECT_EQ(TempDir::read(log),
              "<--title>\n<Project Brimwater 2 - Choose your copy of Zibbet 2>\n"
              "<--getopenfilename>\n</home/zib>\n"
              "<*.iso *.gcm *.ciso *.rvz *.wia *.gcz|Zibbet 2 (Vantor)\n*|All files>\n");
    r = run([] { return pickFolder("Choose the install folder"); });
    EXPECT_EQ(TempDir::read(log),
              "<--title>\n<Project Brimwater 2 - Choose the install folder>\n"
              "<--getexistingdirectory>\n</home/zib>\n");
}

TEST_F(Pickers, CancelledOrMissingPickerGivesNothing) {
    picker("zenity", "");
    EXPECT_EQ(run([] { return pickDiscFile(); }).out, "");
    EXPECT_EQ(run([] { return pickFolder("x"); }).out, "");
    // Now the folder on PATH is empty, which must end like a cancelled dialog.
    fs::remove(tmp / "bin/zenity");
    EXPECT_EQ(run([] { return pickFile("x", "y", "*.zip"); }).out, "");
}

TEST_F(Pickers, NativeDialogsNeedADesktopAndAPicker) {
    // The empty defaults hide the display of the session the tests run in; a row's own value wins
    // over them. The answer travels as a path because `run` prints one.
    auto has = [&](std::map<std::string, std::string> env) {
        env.emplace("DISPLAY", "");
        env.emplace("WAYLAND_DISPLAY", "");
        return run([] { return fs::path(hasNativeDialogs() ? "yes" : "no"); }, env).out;
    };
    // A display alone is not enough, as no picker script exists yet.
    EXPECT_EQ(has({{"DISPLAY", ":0"}}), "no");
    picker("kdialog", "/x");
    EXPECT_EQ(has({{"DISPLAY", ":0"}}), "yes");
    EXPECT_EQ(has({{"WAYLAND_DISPLAY", "wayland-0"}}), "yes");
    // The kdialog script is still there, but both display variables are empty.
    EXPECT_EQ(has({}), "no");
}
