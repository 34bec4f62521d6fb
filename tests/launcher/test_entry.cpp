#include <gtest/gtest.h>

#include "launcher/platform/version.h"
#include "tests/launcher/launcher_env.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

const std::string kVersionLine = "Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base)\n";

const std::string kUsage =
    kVersionLine +
    "Usage: ProjectBrimwater2 [--play] [--game FILE --install-dir DIR [--extract-only]] [--version]\n"
    "With no arguments it opens the launcher's window (from a download that installed the game\n"
    "  before: the installation's launcher, after offering to update it when this download differs).\n"
    "--play starts the installed game at once, without the window (for example as the launch\n"
    "  option of the Steam entry that Add to Steam makes).\n"
    "--game FILE --install-dir DIR installs without the window. FILE is your own copy of\n"
    "  Zibbet 2 (Vantor, USA): an .iso, .gcm or .ciso (NKit) file; .rvz, .wia and .gcz need\n"
    "  Bramlow's bramlow-tool (--bramlow-tool PATH, or beside the launcher or on PATH).\n"
    "--extract-only installs and stops there (the game doesn't start).\n"
    "--skip-verify skips comparing your copy with the one the project knows (a warning only).\n"
    "--version prints the version.\n"
    "VR needs SteamVR and a headset; without them the game plays on the monitor.\n"
    "In game, F1 opens the settings.\n";

// Runs the launcher as if its program file were `folder`/ProjectBrimwater2.
class Launcher : public TempDirTest {
protected:
    ChildResult run(std::vector<std::string> args, const fs::path& folder = {}) {
        args.insert(args.begin(), ZB_LAUNCHER_PROGRAM);
        ChildOptions o;
        o.env["ZIBBET_TEST_HIDDEN"] = "1";
        o.env["SAPPHEL_EXECUTABLE_PATH"] = ((folder.empty() ? tmp / "download" : folder) / "ProjectBrimwater2").string();
        o.unset_env = {"ZIBBET_EXECUTABLE_PATH"};
        o.cwd = tmp.path().string();
        return run_program(args, o);
    }
    // An installation: the marker with the disc's files beside it, and a game
    // stand-in that reports where and how it ran.
    fs::path installation(const std::string& name, int exitCode, bool withUser = true) {
        tmp.write(name + "/assets/.zibbet2-assets", "KRWE5Q\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n");
        tmp.write(name + "/assets/gameConfig.ini", "x");
        if (withUser) fs::create_directories(tmp / name / "assets/user");
        writeScript(tmp, name + "/zibbet2_pc",
                    "echo \"game in $(pwd) with $# arguments\"; exit " + std::to_string(exitCode) + "\n");
        return tmp / name;
    }
};

} // namespace

TEST_F(Launcher, VersionPrintsItsLineAndStops) {
    EXPECT_EQ(kVersionLine, zibbet::launcher::versionLine() + "\n");
    for (const auto& args : {std::vector<std::string>{"--version"}, {"--version", "--bogus"},
                             {"--extract-only", "--version", "--play"}}) {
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
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus", "--version"}, // parsing stops at the first unknown word
        {"--game"},               // a value-taking option as the last argument
        {"--rom"},
        {"--install-dir"},
        {"--data-dir"},
        {"--bramlow-tool"},
        {"--game", "copy.iso", "--install-dir"},
        {"--PLAY"},               // compared case-sensitively
        {"--play", "extra"},
        {"-play"},
        {""},
    };
    for (const auto& args : cases) {
        auto r = run(args);
        EXPECT_TRUE(r.exited_with(2)) << args[0];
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
    for (const auto& args : {std::vector<std::string>{"--play"},
                             {"--game", (tmp / "copy.iso").string(), "--install-dir", (tmp / "elsewhere").string()},
                             {"--extract-only"}}) {
        auto r = run(args, inst);
        EXPECT_TRUE(r.exited_with(7)) << args[0] << r.err; // the game's exit code
        EXPECT_EQ(r.out, "game in " + inst.string() + " with 0 arguments\n");
    }
    EXPECT_FALSE(fs::exists(tmp / "elsewhere"));
}

TEST_F(Launcher, LeftoversOfEarlierUpdatesAreRemoved) {
    fs::path inst = installation("inst", 0);
    for (const char* name : {"zibbet2_pc.old", "ProjectBrimwater2.old", "libopenvr_api.so.old", "saves.old"})
        tmp.write(std::string("inst/") + name, "old");
    auto r = run({"--play"}, inst);
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_FALSE(fs::exists(inst / "zibbet2_pc.old"));
    EXPECT_FALSE(fs::exists(inst / "ProjectBrimwater2.old"));
    EXPECT_FALSE(fs::exists(inst / "libopenvr_api.so.old"));
    EXPECT_TRUE(fs::exists(inst / "saves.old"));
}

TEST_F(Launcher, AGameThatCannotStartEndsWithOne) {
    fs::path inst = installation("inst", 0);
    fs::permissions(inst / "zibbet2_pc", fs::perms::owner_read | fs::perms::owner_write);
    auto r = run({}, inst);
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_TRUE(r.err.starts_with("The game could not be started: " + (inst / "zibbet2_pc").string() +
                                  "\n\nThe system says: Permission denied (13)."))
        << r.err;
}
