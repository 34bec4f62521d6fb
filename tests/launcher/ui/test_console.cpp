/*
 * Checks what the launcher says without a window, how progress and failures reach a window, and
 * how the text installer asks for its paths. Code that prints runs in a forked child, whose
 * output, error stream and exit code are compared afterwards. Variables set in the child do not
 * reach the test, so the child writes its results to the error stream, which leaves the output to
 * the prompts and messages. Calls that need only a window run in the test's own process with a
 * RecordingUi.
 */
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "launcher/ui/console.h"
#include "tests/launcher/launcher_env.h"
#include "tests/launcher/ui/recording_ui.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

// The result says whether to try again. Without a window nobody can be asked, so it is false,
// which the child turns into exit code 0; with a window it is the user's answer, and no error line
// is needed.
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

// The percentage is rounded down and a new line is printed only when it differs from the last one:
// 5 of 10 gives 50, and 51 of 100 gives 51. A total of 0 counts as 100, so nothing is divided by
// zero.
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
    // Each print returns to the start of the line with \r, and the spaces after the name cover the
    // end of a longer one.
    EXPECT_EQ(r.out,
              "\r[0%] a.arc          \r[50%] c.arc          \r[51%] d.arc          "
              "\r[100%] Finishing installation...          ");
    EXPECT_EQ(r.err, "0 a.arc;50 c.arc;51 d.arc;100 Finishing installation...;");
    // Without a callable only the line is printed, and huge sizes do not overflow.
    r = run_forked([] {
        ConsoleProgress progress;
        // 1,400,000,000 times 100 is far above what 32 bits hold, so the sum has to be done in 64
        // bits. The result is 95.89, printed as 95.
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
                             // The fake converter runs in the test's own process, so it can store
                             // the tool's path in a local. It puts both paths into the error text
                             // and returns false to show that paths, message and result pass
                             // through the adapter unchanged.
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
    // The converter calls tick without knowing whether there is a window, so the adapter has to
    // hand it a callable one even then.
    EXPECT_TRUE(converterAdapter(nullptr, "t", [](auto&, auto&, auto&, const std::function<void()>& tick, auto&) {
        tick();
        return true;
    })("a", "b", error));
}

// RecordingUi does not override setStatus, so this runs the base class version; the empty `calls`
// shows that it does not pass the text on as a progress or failure message.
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
    // The blanks at both ends and the \r of a Windows line end are removed, while the blank inside
    // the name stays. The second line is left unread.
    in.stdin_data = "  /home/zib/Zibbet 2.iso \r\nsecond line\n";
    auto r = run_forked(
        [] {
            std::fprintf(stderr, "[%s]", promptLine("Copy: ").c_str());
            return 0;
        },
        in);
    EXPECT_EQ(r.out, "Copy: ");
    EXPECT_EQ(r.err, "[/home/zib/Zibbet 2.iso]");
    // The end of the input gives an empty answer.
    r = run_forked([] {
        std::fprintf(stderr, "[%s]", promptLine("Install folder [/x]: ").c_str());
        return 0;
    });
    // At the end of the input the user has typed no line end, so one is printed and the next
    // output starts on its own line.
    EXPECT_EQ(r.out, "Install folder [/x]: \n");
    EXPECT_EQ(r.err, "[]");
    EXPECT_EQ(ownExeName(), "ProjectBrimwater2");
}

TEST(TextInstaller, PathsAsTypedOrPasted) {
    auto r = runLauncherChild({{"HOME", "/home/zib"}}, [] {
        // Quotes come off before ~ is replaced, so a quoted '~/discs/z.iso' still leads to the
        // home folder, unlike in a shell. Only a ~ that stands alone or before a slash is
        // replaced.
        const std::pair<const char*, const char*> cases[] = {
            {"  '/a b/Zibbet 2.iso' ", "/a b/Zibbet 2.iso"}, // pasted from a file manager
            {"\"/x/y.iso\"", "/x/y.iso"},
            {"~/discs/z.iso", "/home/zib/discs/z.iso"},
            {"'~/discs/z.iso'", "/home/zib/discs/z.iso"},
            {"~", "/home/zib"},
            {"~other/z.iso", "~other/z.iso"}, // another user's home is not guessed
            {"'half.iso", "'half.iso"},       // unmatched quotes stay
            {"\"x.iso'", "\"x.iso'"},
            {"plain.iso", "plain.iso"},
        };
        // The count of wrong cases becomes the exit code, so 0 means that all are right, and the
        // error stream names the others.
        int wrong = 0;
        for (auto [typed, want] : cases) {
            const std::string got = typedPath(typed).string();
            if (got != want) {
                std::fprintf(stderr, "%s -> %s\n", typed, got.c_str());
                ++wrong;
            }
        }
        return wrong;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
}

// The copy is checked as soon as it is typed: each refusal names the path and
// why, and the question comes again.
TEST_F(TempDirTest, TheTextInstallerAsksAgainUntilTheCopyIsADiscImage) {
    const fs::path discs = tmp / "discs";
    writeFile(discs / "Zibbet 2 (USA).iso", gameDiscBuilder().image());
    tmp.write("discs/notes.txt", "notes");
    // The name is right but the file has only 3 bytes, so it has to be refused for its contents.
    tmp.write("discs/tiny.iso", "KRW");
    const std::string prompt = "Your own copy of Zibbet 2 (Vantor, USA), an .iso, .gcm or .ciso file: ";
    const std::string again = " Try again (Ctrl-D stops).\n";
    ChildOptions in;
    // Five lines: a missing file, a folder, a file of the wrong kind, an image that is too small,
    // and the good copy. That makes five prompts and four refusals. HOME is the discs folder, so
    // the ~ in the last line leads there.
    in.stdin_data = "missing.iso\n" + discs.string() + "\n'" + (discs / "notes.txt").string() + "'\n\"" +
                    (discs / "tiny.iso").string() + "\"\n" + "'~/Zibbet 2 (USA).iso'\n";
    in.env = {{"HOME", discs.string()}};
    in.cwd = tmp.path().string();
    auto r = run_forked(
        [] {
            std::fprintf(stderr, "[%s]", textInstallerCopy().c_str());
            return 0;
        },
        in);
    EXPECT_EQ(r.err, "[" + (discs / "Zibbet 2 (USA).iso").string() + "]");
    EXPECT_EQ(r.out, "Project Brimwater 2: the text installer (no zenity or kdialog for the graphical one).\n" +
                         prompt + "There is no file missing.iso." + again + prompt + discs.string() +
                         " is a folder: type the path of the disc image in it." + again + prompt +
                         (discs / "notes.txt").string() +
                         " is not a disc image: choose an .iso, .gcm or .ciso file (or .rvz, .wia or .gcz with "
                         "bramlow-tool)." +
                         again + prompt + (discs / "tiny.iso").string() +
                         " is not a disc image: That file is too small to be a Vantor disc." + again + prompt);

    // A copy named on the command line is checked the same way, and taken
    // without a question when it is good.
    r = run_forked([&] {
        // An input without any line: the good copy is returned without reading from it, while the
        // missing one is refused, asked for again and then given up with an empty path.
        std::istringstream none;
        std::fprintf(stderr, "[%s]", textInstallerCopy(none, discs / "Zibbet 2 (USA).iso").c_str());
        std::fprintf(stderr, "[%s]", textInstallerCopy(none, discs / "gone.iso").c_str());
        return 0;
    });
    EXPECT_EQ(r.err, "[" + (discs / "Zibbet 2 (USA).iso").string() + "][]");
    EXPECT_NE(r.out.find("There is no file " + (discs / "gone.iso").string() + "." + again + prompt + "\n"),
              std::string::npos)
        << r.out;
}

// At the folder question an empty line takes the suggestion; the end of input
// (Ctrl-D) is no answer at all, never the suggestion.
TEST(TextInstaller, TheFolderQuestion) {
    auto r = runLauncherChild({{"HOME", "/home/zib"}}, [] {
        const std::filesystem::path suggested = "/home/zib/.local/share/Project Brimwater 2";
        // The first call reads the empty line and takes the suggestion, the second reads the
        // quoted path, and the third finds the input at its end.
        std::istringstream lines("\n \"~/games/PB2\" \n");
        std::istringstream ended("");
        std::optional<std::filesystem::path> a = textInstallerFolder(lines, suggested);
        std::optional<std::filesystem::path> b = textInstallerFolder(lines, suggested);
        std::optional<std::filesystem::path> c = textInstallerFolder(lines, suggested);
        std::optional<std::filesystem::path> d = textInstallerFolder(ended, suggested);
        // "-" stands for no answer. The paths that value_or returns live until the end of this
        // statement, so their c_str() stays valid during the call.
        std::fprintf(stderr, "[%s][%s][%d][%d]", a.value_or("-").c_str(), b.value_or("-").c_str(), c.has_value(),
                     d.has_value());
        return 0;
    });
    EXPECT_EQ(r.err, "[/home/zib/.local/share/Project Brimwater 2][/home/zib/games/PB2][0][0]");
}

TEST(LauncherProblem, ReportedOnTheErrorStream) {
    auto r = runLauncherChild({{"ZIBBET_TEST_HIDDEN", "1"}},
                              [] { return reportLauncherProblem("filesystem error: cannot open"); });
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_EQ(r.err, "The launcher ran into a problem and has to close:\n\nfilesystem error: cannot open\n");
}

// The text installer follows the windows' folder rules: a file is refused
// and asked for again; a folder of the user's own files is said so, with the
// folder of its own the game would get, and the user chooses.
TEST(TextInstaller, AFolderWithOtherFilesIsSaidSoAndAsked) {
    TempDir tmp;
    tmp.write("mine/letter.txt", "the user's own file");
    tmp.write("a file", "x");
    tmp.write("taken/Project Brimwater 2/photo.jpg", "y");
    const std::string mine = (tmp / "mine").string(), own = (tmp / "mine/Project Brimwater 2").string();
    const std::string notice = mine +
                               " holds other files, so the game goes into a folder of its own inside it: " + own +
                               ". The other files stay as they are. Install there? [Y/n]: ";
    // `answers` is all that is typed, one line per question. After the notice an empty line or "
    // Yes " accepts, "n" goes back to the folder question, and the end of the input gives no
    // folder, shown as "-". In the last case the file and the folder whose own "Project Brimwater
    // 2" is in use are both refused, and the empty line then takes the suggestion "S".
    struct Case {
        std::string answers, result, out;
    } cases[] = {
        {mine + "\n\n", own, "Install folder [S]: " + notice},
        {mine + "\n Yes \n", own, "Install folder [S]: " + notice},
        {mine + "\nn\n" + (tmp / "new").string() + "\n", (tmp / "new").string(),
         "Install folder [S]: " + notice + "Install folder [S]: "},
        {mine + "\n", "-", "Install folder [S]: " + notice + "\n"}, // input ended: no folder
        {(tmp / "a file").string() + "\n" + (tmp / "taken").string() + "\n\n", "S",
         "Install folder [S]: That is a file, not a folder. Choose a folder to install to.\nInstall folder [S]: "
         "That folder already has a \"Project Brimwater 2\" folder with other files in it. Choose another "
         "folder.\nInstall folder [S]: "},
    };
    for (const Case& c : cases) {
        auto r = runLauncherChild({}, [&] {
            std::istringstream in(c.answers);
            std::optional<std::filesystem::path> folder = textInstallerFolder(in, "S");
            std::fprintf(stderr, "%s", folder.value_or("-").c_str());
            return 0;
        });
        EXPECT_EQ(r.err, c.result) << c.answers;
        EXPECT_EQ(r.out, c.out) << c.answers;
    }
}
