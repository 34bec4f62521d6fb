#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "launcher/platform/version.h"
#include "tests/launcher/launcher_env.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

const std::string kVersionLine = "Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base)\n";

const std::string kUsage =
    kVersionLine +
    "Usage: ProjectBrimwater2 [--play] [--game FILE --install-dir DIR [--extract-only] [--skip-verify] [--bramlow-tool "
    "PATH]] [--version] [--help]\n"
    "With no arguments it opens the launcher's window (from a download that installed the game\n"
    "  before: the installation's launcher, after offering to update it when this download differs).\n"
    "--play starts the installed game at once, without the window (for example as the launch\n"
    "  option of the Steam entry that Add to Steam makes).\n"
    "--game FILE --install-dir DIR installs without the window. FILE is your own copy of\n"
    "  Zibbet 2 (Vantor, USA): an .iso, .gcm or .ciso (NKit) file; .rvz, .wia and .gcz need\n"
    "  Bramlow's bramlow-tool (--bramlow-tool PATH, or beside the launcher or on PATH).\n"
    "  Into an installation (or by the installation's own launcher, without --install-dir)\n"
    "  it repairs: each missing or changed game file comes back; the rest and the saves stay.\n"
    "--extract-only installs and stops there (the game doesn't start).\n"
    "--skip-verify skips comparing your copy with the one the project knows (a warning only).\n"
    "--version prints the version.\n"
    "The game plays on the monitor: the VR runtime library in this download finds no SteamVR and no headset, so "
    "VR runs only in the emulated headset (ZIBBET_VR=emulate).\n"
    "In game, F1 opens the settings. The game plays from its title through the file select\n"
    "  into a new game's first day.\n";

// Runs the launcher as if its program file were `folder`/ProjectBrimwater2.
class Launcher : public TempDirTest {
protected:
    ChildResult run(std::vector<std::string> args, const fs::path& folder = {},
                    const std::map<std::string, std::string>& env = {}) {
        args.insert(args.begin(), ZB_LAUNCHER_PROGRAM);
        ChildOptions o;
        o.env = env;
        o.env["ZIBBET_TEST_HIDDEN"] = "1";
        o.env["SAPPHEL_EXECUTABLE_PATH"] =
            ((folder.empty() ? tmp / "download" : folder) / "ProjectBrimwater2").string();
        o.unset_env = {"ZIBBET_EXECUTABLE_PATH", "DISPLAY", "WAYLAND_DISPLAY"}; // no picker programs
        o.cwd = tmp.path().string();
        keepTemporaryInside(o);
        return run_program(args, o);
    }
    void keepTemporaryInside(ChildOptions& o) {
        if (!o.env.count("TMPDIR")) o.env["TMPDIR"] = launcherTemporary(tmp);
    }
    fs::path installation(const std::string& name, int exitCode, bool withUser = true) {
        return writeInstallation(tmp, name, exitCode, withUser);
    }
};

} // namespace

TEST_F(Launcher, VersionPrintsItsLineAndStops) {
    EXPECT_EQ(kVersionLine, zibbet::launcher::versionLine() + "\n");
    for (const auto& args :
         {std::vector<std::string>{"--version"}, {"--version", "--bogus"}, {"--extract-only", "--version", "--play"}}) {
        auto r = run(args);
        EXPECT_TRUE(r.exited_with(0));
        EXPECT_EQ(r.out, kVersionLine);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Launcher, HelpPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        auto r = run({help});
        EXPECT_TRUE(r.exited_with(0));
        EXPECT_EQ(r.out, kUsage);
    }
}

TEST_F(Launcher, MisplacedOrMissingArgumentsPrintTheUsageAndEndWithTwo) {
    // One line names what was wrong, then the usage follows.
    const auto unknown = [](const std::string& word) {
        return "ProjectBrimwater2: unknown option \"" + word + "\".\n";
    };
    const auto noValue = [](const std::string& option) {
        return "ProjectBrimwater2: " + option + " needs a value after it.\n";
    };
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus", "--version"}, unknown("--bogus")}, // parsing stops at the first unknown word
        {{"--game"}, noValue("--game")},                // a value-taking option as the last argument
        {{"--rom"}, noValue("--rom")},
        {{"--install-dir"}, noValue("--install-dir")},
        {{"--data-dir"}, noValue("--data-dir")},
        {{"--bramlow-tool"}, noValue("--bramlow-tool")},
        {{"--game", "copy.iso", "--install-dir"}, noValue("--install-dir")},
        {{"--PLAY"}, unknown("--PLAY")}, // compared case-sensitively
        {{"--play", "extra"}, unknown("extra")},
        {{"-play"}, unknown("-play")},
        {{""}, unknown("")},
        {{"--\x1b[2J"}, unknown("--\\x1B[2J")}, // a word's control bytes do not reach the terminal
    };
    for (const auto& [args, line] : cases) {
        auto r = run(args);
        EXPECT_TRUE(r.exited_with(2)) << args[0];
        EXPECT_EQ(r.err, line) << args[0];
        EXPECT_EQ(r.out, kUsage) << args[0];
    }
}

TEST_F(Launcher, PlayOutsideAnInstallationSaysWhereToRunIt) {
    installation("not quite", 0, /*withUser=*/false); // a marker without "user" is no installation
    for (const fs::path& folder : {tmp / "download", tmp / "not quite"}) {
        auto r = run({"--play"}, folder);
        EXPECT_TRUE(r.exited_with(1));
        EXPECT_EQ(r.err, "--play starts the installed game: run the launcher in the folder you installed to.\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Launcher, InsideAnInstallationItPlaysWhateverTheArgumentsSaid) {
    fs::path inst = installation("Project Brimwater 2", 7);
    writeFile(tmp / "copy.iso", gameDiscBuilder().image());
    for (const auto& args : {std::vector<std::string>{"--play"},
                             {"--game", (tmp / "copy.iso").string(), "--install-dir", (tmp / "elsewhere").string()},
                             {}}) {
        // Without arguments the hub window would open; on a system that has
        // no window for it the launcher plays as well.
        auto r = run(args, inst, {{"SDL_VIDEODRIVER", "dummy"}});
        EXPECT_TRUE(r.exited_with(7)) << r.err; // the game's exit code
        // A copy repairs the installation it is given to, this one.
        if (args.size() > 1)
            EXPECT_NE(r.out.find("\nRepaired the installation in " + inst.string() +
                                 ": 3 of 3 game files restored (missing or changed); the others and the saves were "
                                 "kept.\nInstalled in: " +
                                 inst.string() + "\ngame in " + inst.string() + " with 0 arguments\n"),
                      std::string::npos)
                << r.out;
        else
            EXPECT_EQ(r.out, "game in " + inst.string() + " with 0 arguments\n");
        if (args.empty()) {
            EXPECT_TRUE(r.err.starts_with("Could not open the launcher window (")) << r.err;
            EXPECT_TRUE(r.err.ends_with("); using the installer.\n")) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
    EXPECT_FALSE(fs::exists(tmp / "elsewhere"));
    // "--extract-only" starts nothing, there too.
    auto r = run({"--extract-only"}, inst);
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out, "");
}

// ./play builds in the repository but starts the download's launcher in the
// folder it was started from, so that relative paths are the player's. A copy
// of the script runs in a repository of stand-ins: no build, a launcher that
// prints where it runs and what it was given.
TEST(Play, StartsTheDownloadsLauncherInTheCallersFolder) {
    TempDir tmp;
    fs::create_directories(tmp / "repo/tools");
    fs::copy_file(fs::path(ZB_SOURCE_FOLDER) / "play", tmp / "repo/play");
    tmp.write("repo/tools/deps.sh", "zb_install_deps() { :; }\n");
    fs::copy_file(fs::path(ZB_SOURCE_FOLDER) / "tools/quiet_build.sh", tmp / "repo/tools/quiet_build.sh");
    fs::copy_file(fs::path(ZB_SOURCE_FOLDER) / "tools/release_tree.sh", tmp / "repo/tools/release_tree.sh");
    writeScript(tmp, "bin/cmake", "exit 0\n");
    writeScript(tmp, "repo/build/release/download/ProjectBrimwater2", "echo \"launcher in $(pwd):\" \"$@\"\n");
    fs::create_directories(tmp / "caller");
    ChildOptions o;
    o.env["PATH"] = (tmp / "bin").string() + ":/usr/bin:/bin";
    o.cwd = (tmp / "caller").string();
    auto r =
        run_program({"/bin/bash", (tmp / "repo/play").string(), "--game", "disc.iso", "--install-dir", "games/b2"}, o);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, "launcher in " + (tmp / "caller").string() + ": --game disc.iso --install-dir games/b2\n");
}

TEST_F(Launcher, LeftoversOfEarlierUpdatesAreRemovedOnlyBesideTheirReplacement) {
    fs::path inst = installation("inst", 0);
    tmp.write("inst/ProjectBrimwater2", "launcher");
    for (const char* name : {"zibbet2_pc.old", "ProjectBrimwater2.old", "libopenvr_api.so.old", "saves.old"})
        tmp.write(std::string("inst/") + name, "old");
    auto r = run({"--play"}, inst);
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_FALSE(fs::exists(inst / "zibbet2_pc.old"));
    EXPECT_FALSE(fs::exists(inst / "ProjectBrimwater2.old"));
    // The library was never put back after an update stopped half-way: its
    // old copy is all there is, and it stays.
    EXPECT_TRUE(fs::exists(inst / "libopenvr_api.so.old"));
    EXPECT_TRUE(fs::exists(inst / "saves.old"));
}

TEST_F(Launcher, AGameThatCannotStartEndsWithOne) {
    fs::path inst = installation("inst", 0);
    fs::permissions(inst / "zibbet2_pc", fs::perms::owner_read | fs::perms::owner_write);
    auto r = run({"--play"}, inst);
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_TRUE(r.err.starts_with("The game could not be started: " + (inst / "zibbet2_pc").string() +
                                  "\n\nThe system says: Permission denied (13)."))
        << r.err;
}

// --- Installing from the command line -------------------------------------------------------

namespace {

const std::string kExtractingLine =
    "Extracting the game's files. Your copy of Zibbet 2 is only read: it is not copied, changed or sent anywhere...\n";
const std::string kProgressLines = "\r[0%] gameConfig.ini          \r[100%] data.bin          \n";
const std::string kNotComparedLine =
    "Your copy is not compared with a known copy: the project has no reference digest for it yet (its structure "
    "and every extracted file are still checked).\n";

} // namespace

TEST_F(Launcher, InstallsADiscImageFromTheCommandLineAndThenPlaysIt) {
    const fs::path dl = writeDownload(tmp, "download", 5);
    const std::vector<uint8_t> image = gameDiscBuilder().image();
    const fs::path copy = tmp / "discs/Zibbet 2 (USA).iso";
    writeFile(copy, image);
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const std::map<std::string, std::string> env = {{"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()}};

    auto r = run({"--game", copy.string(), "--install-dir", inst.string(), "--extract-only"}, dl, env);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Your copy: ISO image\n" + kNotComparedLine + kExtractingLine + kProgressLines +
                         "The game's files are installed in " + (inst / "assets").string() +
                         "\n"
                         "installation: remembered " +
                         inst.string() +
                         "\n"
                         "Installed in: " +
                         inst.string() + "\n");
    EXPECT_EQ(TempDir::read(inst / "assets/.zibbet2-assets"),
              "KRWE5Q\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n");
    EXPECT_EQ(listTree(inst),
              (std::vector<std::string>{"ProjectBrimwater2", "README.txt", "assets/", "assets/.zibbet2-assets",
                                        "assets/data.bin", "assets/gameConfig.ini", "assets/user/",
                                        "assets/user/note.txt", "libopenvr_api.so", "licenses/", "licenses/SDL2.txt",
                                        "vr/", "vr/actions.json", "vr/brimwater2.vrmanifest", "zibbet2_pc"}));
    for (const char* program : {"zibbet2_pc", "ProjectBrimwater2", "libopenvr_api.so"})
        EXPECT_EQ(TempDir::read(inst / program), TempDir::read(dl / program)) << program;
    EXPECT_EQ(TempDir::read(inst / "assets/data.bin"), patternBytes(70000, 7));

    // A second run finds the installation whole: the copy is compared with
    // it file by file and nothing is restored.
    r = run({"--game", copy.string(), "--install-dir", inst.string(), "--extract-only"}, dl, env);
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out, "Your copy: ISO image\n" + kNotComparedLine + kExtractingLine + kProgressLines +
                         "Repaired the installation in " + inst.string() +
                         ": 0 of 3 game files restored (missing or changed); the others and the saves were kept.\n"
                         "Installed in: " +
                         inst.string() + "\n");
    EXPECT_EQ(r.err, "");

    // The installation's launcher plays: the game runs in the installation
    // and its exit code is the launcher's.
    r = run({"--play"}, inst, env);
    EXPECT_TRUE(r.exited_with(5)) << r.err;
    EXPECT_EQ(r.out, "game in " + inst.string() + "\n");
}

TEST_F(Launcher, AnInstallThatIsNotExtractOnlyPlaysAtOnce) {
    const fs::path dl = writeDownload(tmp, "download", 4);
    writeFile(tmp / "copy.ciso", Ciso::fromDisc(gameDiscBuilder().image(), 16384));
    // An empty folder value installs into the default install folder.
    auto r = run({"--game", "copy.ciso", "--install-dir", ""}, dl,
                 {{"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", (tmp / "default").string()}});
    EXPECT_TRUE(r.exited_with(4)) << r.err; // the game's exit code
    EXPECT_TRUE(r.out.ends_with("Installed in: " + (tmp / "default").string() + "\ngame in " +
                                (tmp / "default").string() + "\n"))
        << r.out;
    EXPECT_TRUE(fs::is_regular_file(tmp / "default/assets/.zibbet2-assets"));
}

TEST_F(Launcher, AFailedInstallSaysWhyAndLeavesNothingBehind) {
    const fs::path dl = writeDownload(tmp, "download");
    DiscBuilder foreign;
    foreign.file("readme.txt", "not the game");
    writeFile(tmp / "other.iso", foreign.image());
    auto r = run({"--game", "other.iso", "--install-dir", "inst", "--skip-verify"}, dl);
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_EQ(r.err,
              "Installation error: This copy doesn't have the files Zibbet 2 has. Choose your copy of "
              "Zibbet 2 (Vantor, USA).\n");
    EXPECT_FALSE(fs::exists(tmp / "inst")); // made by this attempt, and empty again

    // Without a copy, a window or a terminal there is no way to choose one.
    r = run({"--install-dir", "inst"}, dl);
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_EQ(r.err, "No copy of Zibbet 2 was chosen.\n");
}

TEST_F(Launcher, WithoutAWindowOrATerminalTheInstallerCannotAsk) {
    writeDownload(tmp, "download");
    const std::string noPicker =
        "The graphical installer needs zenity or kdialog.\n"
        "Install zenity (Debian/Ubuntu: sudo apt install zenity; Arch: sudo pacman -S zenity),\n"
        "or run ProjectBrimwater2 from a terminal to use the text installer.\n";
    auto r = run({"--game", "copy.iso"});
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_EQ(r.err, noPicker);
    EXPECT_EQ(r.out, "");
    // Without arguments the hub window comes first; where it cannot open
    // (no display for a GL window), the install loop follows without one.
    // A download first looks for an installation to hand over to.
    const fs::path defaultFolder = tmp / "default install";
    r = run({}, {}, {{"SDL_VIDEODRIVER", "dummy"}, {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", defaultFolder.string()}});
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_TRUE(r.err.starts_with("Could not open the launcher window (")) << r.err;
    EXPECT_TRUE(r.err.ends_with("); using the installer.\n" + noPicker)) << r.err;
    EXPECT_EQ(r.out, "installation: none found (looked in " + defaultFolder.string() + "): the Install screen\n");
}

// Ctrl-C or SIGTERM while the files are extracted: the launcher removes what
// it made (the partial folder, and the install folder it created), says in
// one line that nothing was kept and ends with 130. The copy is a sparse
// image whose last file is 2 GiB of zeros, so the extraction is still at
// work when the signal comes.
TEST_F(Launcher, AnInterruptedExtractionKeepsNothing) {
    const fs::path dl = writeDownload(tmp, "download");
    const uint32_t hugeAt = 0x100000, hugeSize = 0x7fff0000;
    const fs::path copy = tmp / "sparse.iso";
    writeFile(copy, gameDiscBuilder().fileRef("huge.bin", hugeAt, hugeSize).image());
    fs::resize_file(copy, uint64_t(hugeAt) + hugeSize);
    fs::create_directories(tmp / "games");
    for (int sig : {SIGINT, SIGTERM}) {
        const fs::path inst = tmp / "games" / ("inst" + std::to_string(sig));
        std::vector<std::string> argv = {ZB_LAUNCHER_PROGRAM, "--game",      copy.string(),
                                         "--install-dir",     inst.string(), "--extract-only"};
        ChildOptions o;
        o.env = {{"ZIBBET_TEST_HIDDEN", "1"}, {"SAPPHEL_EXECUTABLE_PATH", (dl / "ProjectBrimwater2").string()}};
        o.unset_env = {"ZIBBET_EXECUTABLE_PATH", "DISPLAY", "WAYLAND_DISPLAY"};
        keepTemporaryInside(o);
        bool sent = false;
        o.on_output = [&](int pid, const ChildResult& soFar) {
            if (sent || soFar.out.find("huge.bin") == std::string::npos) return;
            sent = true;
            kill(pid, sig);
        };
        ChildResult r = run_program(argv, o);
        EXPECT_TRUE(sent) << r.out;
        EXPECT_TRUE(r.exited_with(130)) << sig << " signal " << r.signal << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "The installation was cancelled: nothing was kept.\n") << sig;
        EXPECT_FALSE(fs::exists(inst)) << sig << ": " << testing::PrintToString(listTree(inst));
        EXPECT_TRUE(fs::is_directory(tmp / "games")) << "a folder that was there stays";
    }
}

TEST_F(Launcher, AnInstallationGivenACopyThatCannotRepairItIsLeftAsItWas) {
    const fs::path dl = writeDownload(tmp, "download", 3);
    const fs::path inst = installation("inst", 0);
    const std::vector<std::string> before = listTree(inst);
    struct Case {
        fs::path copy;
        std::string error;
    } cases[] = {
        {tmp / "missing.iso",
         "Could not open your copy of Zibbet 2, " + (tmp / "missing.iso").string() + ": No such file or directory."},
        {dl / "README.txt",
         "Choose an ISO, GCM or CISO (NKit) file, or an RVZ, WIA or GCZ with Bramlow's bramlow-tool."},
    };
    for (const Case& c : cases) {
        auto r = run({"--game", c.copy.string(), "--install-dir", inst.string()}, dl);
        EXPECT_TRUE(r.exited_with(1)) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.error), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("game in"), std::string::npos) << r.out;
        EXPECT_EQ(listTree(inst), before);
    }
}

namespace {

// The launcher on a pseudo-terminal, as a player starts it from a terminal
// without zenity or kdialog: each time the output shows the next prompt, the
// next answer is typed (Ctrl-D is "\x04" at the start of a line).
struct TerminalRun {
    std::string screen;
    int status = -1;
};

TerminalRun typeAtPrompts(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          const std::vector<std::pair<std::string, std::string>>& dialogue) {
    TerminalRun run;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return run;
    if (pid == 0) {
        clearLauncherEnvironment();
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    size_t next = 0, seenUpTo = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break; // a prompt that never comes fails the test below
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break; // the program ended (EIO on Linux)
        run.screen.append(buf, size_t(n));
        if (next < dialogue.size()) {
            size_t at = run.screen.find(dialogue[next].first, seenUpTo);
            if (at != std::string::npos) {
                seenUpTo = at + dialogue[next].first.size();
                const std::string& answer = dialogue[next++].second;
                if (write(master, answer.data(), answer.size()) != ssize_t(answer.size())) break;
            }
        }
    }
    close(master);
    int st = 0;
    waitpid(pid, &st, 0);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
}

} // namespace

// Ctrl-D at the folder question stops the text installer: it never installs
// into the default folder unasked.
TEST_F(Launcher, TheTextInstallerStopsAtTheEndOfInputAtTheFolderQuestion) {
    const fs::path dl = writeDownload(tmp, "download");
    const fs::path copy = tmp / "my discs/Zibbet 2 (USA).iso";
    writeFile(copy, gameDiscBuilder().image());
    const fs::path defaultFolder = tmp / "default install";
    const std::map<std::string, std::string> env = {{"ZIBBET_TEST_HIDDEN", "1"},
                                                    {"SAPPHEL_EXECUTABLE_PATH", (dl / "ProjectBrimwater2").string()},
                                                    {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", defaultFolder.string()},
                                                    {"HOME", (tmp / "my discs").string()}};
    const std::string copyPrompt = "an .iso, .gcm or .ciso file: ";
    TerminalRun r = typeAtPrompts({ZB_LAUNCHER_PROGRAM, "--skip-verify"}, env,
                                  {{copyPrompt, "nothing here.iso\n"},
                                   {copyPrompt, "'~/Zibbet 2 (USA).iso'\n"},
                                   {"Install folder [" + defaultFolder.string() + "]: ", "\x04"}});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("There is no file nothing here.iso. Try again (Ctrl-D stops)."), std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find("No copy of Zibbet 2 was chosen."), std::string::npos) << r.screen;
    EXPECT_FALSE(fs::exists(defaultFolder));
}

// ./play alone opens the launcher's window: without a display it says so at
// once, before it installs or builds anything.
TEST_F(Launcher, PlayAloneWithoutADisplaySaysSoAndStops) {
    ChildOptions o;
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    o.cwd = tmp.path().string();
    auto r = run_program({"/bin/bash", std::string(ZB_SOURCE_FOLDER) + "/play"}, o);
    EXPECT_TRUE(r.exited_with(1)) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "There is no display here, so the launcher's window cannot open. Name your disc\n"
              "image and the install folder instead:\n"
              "  ./play --game IMAGE --install-dir DIR\n");
    EXPECT_TRUE(listTree(tmp.path()).empty());
}

// The build ./play runs shows no progress lines off a terminal and, when it
// fails, every other line it printed (the errors) and its exit code.
TEST_F(Launcher, PlaysBuildKeepsItsProgressQuietAndItsErrorsWhole) {
    struct Case {
        const char* build;
        int status;
        std::string err;
    } cases[] = {
        {"echo '[1/2] Building a.o'; echo '[2/2] Linking b'", 0, ""},
        {"echo '[1/2] Building a.o'; echo 'FAILED: a.o'; echo 'a.cpp:1:1: error: no' >&2; exit 3", 3,
         "FAILED: a.o\na.cpp:1:1: error: no\nThe build failed (exit 3): the lines above say why.\n"},
    };
    for (const Case& c : cases) {
        ChildOptions o;
        o.env = {{"TMPDIR", tmp.path().string()}};
        const std::string script = "source '" + std::string(ZB_SOURCE_FOLDER) +
                                   "/tools/quiet_build.sh'; set -e; zb_quiet_build sh -c \"$1\"; echo after";
        auto r = run_program({"/bin/bash", "-c", script, "build", c.build}, o);
        EXPECT_TRUE(r.exited_with(c.status)) << c.build << r.out << r.err;
        EXPECT_EQ(r.out, c.status == 0 ? "after\n" : "") << c.build;
        EXPECT_EQ(r.err, c.err) << c.build;
        EXPECT_TRUE(listTree(tmp.path()).empty()) << "the build's log is removed";
    }
}

// The repair the game's message names: the installation's own launcher given
// the disc, also when the file gone is one that makes it count as installed.
TEST_F(Launcher, TheInstallationsOwnLauncherRepairsItFromTheDiscAndPlays) {
    const fs::path inst = installation("inst", 4);
    fs::remove(inst / "assets/gameConfig.ini");
    tmp.write("inst/save/card.dat", "my save");
    const fs::path copy = tmp / "Zibbet 2 (USA).iso";
    writeFile(copy, gameDiscBuilder().image());
    auto r = run({"--game", copy.string()}, inst);
    EXPECT_TRUE(r.exited_with(4)) << r.out << r.err; // the game's exit code
    EXPECT_NE(r.out.find("Repaired the installation in " + inst.string() +
                         ": 3 of 3 game files restored (missing or changed); the others and the saves were kept.\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("game in " + inst.string() + " with 0 arguments\n")) << r.out;
    EXPECT_EQ(TempDir::read(inst / "assets/gameConfig.ini"), "config");
    EXPECT_EQ(TempDir::read(inst / "save/card.dat"), "my save");
}

// While the game runs, Ctrl-C is the game's: the terminal sends it to both,
// and the launcher stays to hand on the game's exit code. A SIGTERM sent to
// the launcher alone is passed on to the game, which is not left behind.
TEST_F(Launcher, WhileTheGameRunsStopSignalsAreTheGames) {
    const fs::path inst = installation("inst", 0);
    writeScript(tmp, "inst/zibbet2_pc",
                "trap 'echo game got INT' INT\ntrap 'echo game got TERM; kill $s; exit 9' TERM\necho started\n"
                "while :; do sleep 60 >/dev/null 2>&1 & s=$!; wait $s; done\n");
    ChildOptions o;
    o.env["ZIBBET_TEST_HIDDEN"] = "1";
    o.env["SAPPHEL_EXECUTABLE_PATH"] = (inst / "ProjectBrimwater2").string();
    o.unset_env = {"ZIBBET_EXECUTABLE_PATH", "DISPLAY", "WAYLAND_DISPLAY"};
    o.cwd = tmp.path().string();
    keepTemporaryInside(o);
    bool interrupted = false, terminated = false;
    o.on_output = [&](int pid, const ChildResult& soFar) {
        if (!interrupted && soFar.out.find("started\n") != std::string::npos) {
            interrupted = true;
            ::kill(pid, SIGINT); // the launcher alone: it must not end
            ::kill(pid, SIGTERM);
            terminated = true;
        }
    };
    auto r = run_program({ZB_LAUNCHER_PROGRAM, "--play"}, o);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(r.exited_with(9)) << "signal " << r.signal << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "started\ngame got TERM\n");
}
