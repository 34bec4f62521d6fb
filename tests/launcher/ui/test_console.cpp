#include <gtest/gtest.h>

#include "launcher/ui/console.h"
#include "tests/launcher/launcher_env.h"
#include "tests/launcher/ui/recording_ui.h"

using namespace zibbet::launcher;
using namespace zbtest;

TEST(ReportFailure, WithoutAWindowOneErrorLine) {
    auto r = run_forked([] { return reportFailure(nullptr, "The file can't be read.") ? 1 : 0; });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.err, "Installation error: The file can't be read.\n");
    EXPECT_EQ(r.out, "");

    RecordingUi ui;
    EXPECT_TRUE(reportFailure(&ui, "try again"));
    ui.retry = false;
    EXPECT_FALSE(reportFailure(&ui, "give up"));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"retry?|try again", "retry?|give up"}));
}

TEST(ConsoleProgressLine, PrintsEachWholePercentageOnce) {
    std::vector<std::string> forwarded;
    auto r = run_forked([&] {
        ConsoleProgress progress(
            [&](unsigned p, const std::string& name) { std::fprintf(stderr, "%u %s;", p, name.c_str()); });
        progress(0, 10, "a.arc");
        progress(0, 10, "b.arc"); // same percentage: nothing
        progress(5, 10, "c.arc");
        progress(51, 100, "d.arc"); // still 51 -> printed (50 before)
        progress(3, 0, "Finishing installation...");
        progress(7, 0, "again"); // 100 again: nothing
        return 0;
    });
    EXPECT_EQ(r.out,
              "\r[0%] a.arc          \r[50%] c.arc          \r[51%] d.arc          "
              "\r[100%] Finishing installation...          ");
    EXPECT_EQ(r.err, "0 a.arc;50 c.arc;51 d.arc;100 Finishing installation...;");
    // Without a callable only the line is printed, and huge sizes do not overflow.
    r = run_forked([] {
        ConsoleProgress progress;
        progress(1'400'000'000ull, 1'459'978'240ull, "files");
        return 0;
    });
    EXPECT_EQ(r.out, "\r[95%] files          ");
}

TEST(Adapters, FeedTheWindowWithTheirTitles) {
    RecordingUi ui;
    auto extraction = extractionProgress(&ui);
    extraction(40, "user/Yamashita/map.szs");
    extraction(100, "Finishing installation...");
    hashingProgress (&ui)(12);
    std::filesystem::path gotTool;
    auto convert =
        converterAdapter(&ui, "/opt/bramlow/bramlow-tool",
                         [&](const std::filesystem::path& tool, const std::filesystem::path& in,
                             const std::filesystem::path& out, const std::function<void()>& tick, std::string& error) {
                             gotTool = tool;
                             tick();
                             error = in.string() + ">" + out.string();
                             return false;
                         });
    std::string error;
    EXPECT_FALSE(convert("/d/copy.rvz", "/tmp/w/disc.iso", error));
    EXPECT_EQ(gotTool, "/opt/bramlow/bramlow-tool");
    EXPECT_EQ(error, "/d/copy.rvz>/tmp/w/disc.iso");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{
                            "40|user/Yamashita/map.szs|Extracting",
                            "100|Finishing installation...|Finishing",
                            "12||Checking your copy",
                            "101|Preparing a temporary ISO|Converting",
                        }));
    // Without a window they do nothing.
    extractionProgress(nullptr)(5, "x");
    hashingProgress(nullptr)(5);
    EXPECT_TRUE(converterAdapter(nullptr, "t", [](auto&, auto&, auto&, const std::function<void()>& tick, auto&) {
        tick();
        return true;
    })("a", "b", error));
}

TEST(InstallerUiBase, DefaultSetStatusOnlyKeepsTheText) {
    RecordingUi ui;
    ui.setStatus("Installed from a copy that differs.");
    EXPECT_EQ(ui.statusText, "Installed from a copy that differs.");
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_FALSE(ui.makeShortcuts);
    ShortcutChoice box{"Add a desktop shortcut", true, kDesktopShortcut};
    EXPECT_TRUE(box.ticked);
}

TEST(TextInstaller, PromptsReadOneTrimmedLine) {
    ChildOptions in;
    in.stdin_data = "  /home/zib/Zibbet 2.iso \r\nsecond line\n";
    auto r = run_forked(
        [] {
            std::filesystem::path copy = textInstallerCopy();
            std::fprintf(stderr, "[%s]", copy.c_str());
            return 0;
        },
        in);
    EXPECT_EQ(r.out,
              "Project Brimwater 2: the text installer (no zenity or kdialog for the graphical one).\n"
              "Your own copy of Zibbet 2 (Vantor, USA), an .iso, .gcm or .ciso file: ");
    EXPECT_EQ(r.err, "[/home/zib/Zibbet 2.iso]");
    // The end of the input gives an empty answer.
    r = run_forked([] {
        std::fprintf(stderr, "[%s]", promptLine("Install folder [/x]: ").c_str());
        return 0;
    });
    EXPECT_EQ(r.out, "Install folder [/x]: ");
    EXPECT_EQ(r.err, "[]");
    EXPECT_EQ(ownExeName(), "ProjectBrimwater2");
}

TEST(LauncherProblem, ReportedOnTheErrorStream) {
    auto r = runLauncherChild({{"ZIBBET_TEST_HIDDEN", "1"}},
                              [] { return reportLauncherProblem("filesystem error: cannot open"); });
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_EQ(r.err, "The launcher ran into a problem and has to close:\n\nfilesystem error: cannot open\n");
}
