/*
 * Checks how environment variables and files on disk steer the launcher: whether it takes itself
 * for a test run, which folders it uses, whether it is on SteamOS, which path it reports as its
 * own and where it finds the converter tool. Nearly every check runs in a forked child that first
 * drops the launcher's variables and then sets the row's own, so neither the test runner's
 * environment nor an earlier row can influence it. The child reports through standard output or
 * its exit code, which the parent compares.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "tests/launcher/launcher_env.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

// The test-run detectors and the folders they steer, one case per row.
TEST_F(TempDirTest, TestRunDetectorsAndLauncherFolders) {
    const std::string t = tmp.path().string();
    const std::string home = t + "/home", temp = t + "/tmp";
    // The data folder's name is written without blanks and the install folder's with them; both
    // lie below .local/share, so the two are easily confused.
    const std::string normalData = home + "/.local/share/ProjectBrimwater2";
    const std::string normalCache = home + "/.cache/ProjectBrimwater2";
    const std::string normalInstall = home + "/.local/share/Project Brimwater 2";
    const std::string testCache = temp + "/brimwater2-launcher-test/cache";
    const std::string testInstall = temp + "/brimwater2-launcher-test/Project Brimwater 2";
    // An empty `data` means that the launcher is expected to have no data folder, as in the test
    // runs that do not name one.
    struct Case {
        std::map<std::string, std::string> env;
        bool testRun, uiTestRun;
        std::string data, cache, install;
    };
    // An empty ZIBBET_TEST_HIDDEN counts as unset, while "0" already makes a test run, though not
    // a UI test run. The SAPPHEL_LAUNCHER_TEST_ rows become test runs whatever the value. A test
    // data folder also moves the cache below it, but not the install folder.
    const Case cases[] = {
        {{}, false, false, normalData, normalCache, normalInstall},
        {{{"ZIBBET_TEST_HIDDEN", ""}}, false, false, normalData, normalCache, normalInstall},
        {{{"SAPPHEL_LAUNCHER_TEST_ANYTHING", "0"}}, true, false, "", testCache, testInstall},
        {{{"ZIBBET_TEST_HIDDEN", "0"}}, true, false, "", testCache, testInstall},
        {{{"ZIBBET_TEST_HIDDEN", "1"}}, true, true, "", testCache, testInstall},
        {{{"SAPPHEL_LAUNCHER_SNAPSHOT_SIZE", "640x360"}}, true, false, "", testCache, testInstall},
        {{{"SAPPHEL_LAUNCHER_SNAPSHOT", "0"}}, true, false, "", testCache, testInstall},
        {{{"SAPPHEL_LAUNCHER_TEST_PRESS", "play"}}, true, true, "", testCache, testInstall},
        {{{"SAPPHEL_LAUNCHER_TEST_CLICK", "0"}}, true, false, "", testCache, testInstall},
        {{{"SAPPHEL_LAUNCHER_TEST_CLICK", "1"}}, true, true, "", testCache, testInstall},
        {{{"SAPPHEL_LAUNCHER_TEST", "1"}}, false, false, normalData, normalCache, normalInstall}, // no "_" after TEST
        {{{"SAPPHEL_LAUNCHER_TEST_DATA_DIR", t + "/data"}}, true, false, t + "/data", t + "/data/cache", testInstall},
        {{{"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", t + "/inst"}, {"ZIBBET_TEST_HIDDEN", "1"}},
         true,
         true,
         "",
         testCache,
         t + "/inst"},
        {{{"XDG_DATA_HOME", t + "/xdata"}, {"XDG_CACHE_HOME", t + "/xcache"}},
         false,
         false,
         t + "/xdata/ProjectBrimwater2",
         t + "/xcache/ProjectBrimwater2",
         t + "/xdata/Project Brimwater 2"},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> env = c.env;
        // emplace keeps what the row has set and fills in the rest. The empty XDG values count as
        // unset, so the folders fall back to HOME. TMPDIR replaces the one runLauncherChild sets,
        // which makes the expected paths known beforehand.
        env.emplace("HOME", home);
        env.emplace("TMPDIR", temp);
        env.emplace("XDG_DATA_HOME", "");
        env.emplace("XDG_CACHE_HOME", "");
        auto r = runLauncherChild(env, [] {
            // Called before the printf because the order in which arguments are evaluated is not
            // fixed: the is_directory check has to come after the call that creates the folder.
            fs::path cache = cacheFolder();
            std::printf("%d|%d|%s|%s|%s|%d", isTestRun(), isUiTestRun(), dataFolder().c_str(), cache.c_str(),
                        defaultInstallFolder().c_str(), int(fs::is_directory(cache)));
            return 0;
        });
        // The closing "|1" stands for the cache folder existing after the call.
        std::string want = std::to_string(c.testRun) + "|" + std::to_string(c.uiTestRun) + "|" + c.data + "|" +
                           c.cache + "|" + c.install + "|1";
        EXPECT_EQ(r.out, want) << (c.env.empty() ? "(nothing set)" : c.env.begin()->first);
    }
}

TEST(Environment, SteamOsAndTestPress) {
    struct Case {
        std::map<std::string, std::string> env;
        bool steamOS;
    };
    // The two test variables come before the real ones: "0" there turns SteamOS off although
    // SteamDeck is "1". An empty one is passed over, so the "yes" of the second decides. The real
    // variables must be exactly "1", hence the row with a trailing blank.
    const Case cases[] = {
        {{}, false},
        {{{"SteamDeck", "1"}}, true},
        {{{"SteamOS", "1"}}, true},
        {{{"SteamOS", "1 "}}, false},
        {{{"BRIMWATER_TEST_STEAMOS", "0"}, {"SteamDeck", "1"}}, false},
        {{{"BRIMWATER_TEST_STEAMOS", ""}, {"ZIBBET_TEST_STEAMOS", "yes"}}, true},
        {{{"ZIBBET_TEST_STEAMOS", "0"}, {"SteamOS", "1"}}, false},
    };
    for (const auto& c : cases) {
        auto r = runLauncherChild(c.env, [] { return isSteamOS() ? 1 : 0; });
        EXPECT_TRUE(r.exited_with(c.steamOS ? 1 : 0));
    }
    auto pressed = [](std::map<std::string, std::string> env, const char* name) {
        return runLauncherChild(env, [name] { return testPressed(name) ? 1 : 0; }).status == 1;
    };
    // The name is compared exactly, case included. An empty name matches only when the variable is
    // set and empty, not when it is absent.
    EXPECT_FALSE(pressed({}, ""));
    EXPECT_TRUE(pressed({{"SAPPHEL_LAUNCHER_TEST_PRESS", ""}}, ""));
    EXPECT_FALSE(pressed({{"SAPPHEL_LAUNCHER_TEST_PRESS", ""}}, "play"));
    EXPECT_TRUE(pressed({{"SAPPHEL_LAUNCHER_TEST_PRESS", "play"}}, "play"));
    EXPECT_FALSE(pressed({{"SAPPHEL_LAUNCHER_TEST_PRESS", "play"}}, "Play"));
}

TEST(Environment, ExecutablePathOverrides) {
    auto exe = [](std::map<std::string, std::string> env) {
        return runLauncherChild(env,
                                [] {
                                    std::printf("%s", executablePath().c_str());
                                    return 0;
                                })
            .out;
    };
    // With no override set, the launcher reports the program that is really running, here the test
    // program.
    EXPECT_EQ(exe({}), self_exe());
    EXPECT_EQ(exe({{"ZIBBET_EXECUTABLE_PATH", "/z/ProjectBrimwater2"}}), "/z/ProjectBrimwater2");
    // When both are set, the SAPPHEL_ variable wins.
    EXPECT_EQ(exe({{"SAPPHEL_EXECUTABLE_PATH", "/s/ProjectBrimwater2"}, {"ZIBBET_EXECUTABLE_PATH", "/z/x"}}),
              "/s/ProjectBrimwater2");
    EXPECT_EQ(exe({{"SAPPHEL_EXECUTABLE_PATH", ""}}), ""); // present, whatever the value
    EXPECT_EQ(
        runLauncherChild({{"X_KEY", "v"}},
                         [] {
                             // Set inside the forked child, so the test program's own environment
                             // stays as it was. The shell started by runProcess prints the value,
                             // which shows that variables set this way are inherited by programs
                             // the launcher starts.
                             setEnvironment("BRIMWATER2_FROM_DOWNLOAD", "/dl/Project Brimwater 2");
                             std::string out, error;
                             runProcess("/bin/sh", {"-c", "printf %s \"$BRIMWATER2_FROM_DOWNLOAD\""}, "/", out, error);
                             std::printf("%s", out.c_str());
                             return 0;
                         })
            .out,
        "/dl/Project Brimwater 2");
}

TEST_F(TempDirTest, ConverterToolBesideTheLauncherThenAlongPath) {
    const std::string t = tmp.path().string();
    writeScript(tmp, "quoted dir/bramlow-tool", "exit 0\n");
    auto find = [&](std::map<std::string, std::string> env) {
        // "Beside the launcher" is worked out from this path. The download folder does not exist
        // during the first searches, so those can only succeed along PATH.
        env.emplace("SAPPHEL_EXECUTABLE_PATH", t + "/download/ProjectBrimwater2");
        return runLauncherChild(env,
                                [] {
                                    std::printf("%s", findConverterTool().c_str());
                                    return 0;
                                })
            .out;
    };
    // Empty entries and an entry in double quotes along PATH.
    EXPECT_EQ(find({{"PATH", "::\"" + t + "/quoted dir\":/nonexistent"}}), t + "/quoted dir/bramlow-tool");
    EXPECT_EQ(find({{"PATH", "/nonexistent"}}), "");
    // Beside the launcher wins, and BramlowTool before bramlow-tool.
    writeScript(tmp, "download/bramlow-tool", "exit 0\n");
    // PATH still leads to a working tool, so this shows the order of the search. BramlowTool is
    // added only afterwards, because it would hide this result.
    EXPECT_EQ(find({{"PATH", t + "/quoted dir"}}), t + "/download/bramlow-tool");
    writeScript(tmp, "download/BramlowTool", "exit 0\n");
    EXPECT_EQ(find({{"PATH", t + "/quoted dir"}}), t + "/download/BramlowTool");
}

TEST_F(TempDirTest, ConverterToolSearchPassesOverEntriesItCannotResolve) {
    const std::string t = tmp.path().string();
    writeScript(tmp, "good/bramlow-tool", "exit 0\n");
    fs::create_directories(tmp / "looping");
    fs::create_symlink("bramlow-tool", tmp / "looping/bramlow-tool"); // a link to itself
    // The first entry holds a link that never resolves and the second a name of 300 characters,
    // above Linux's limit of 255. The throwing filesystem calls raise an exception for both, so
    // the search has to treat such errors as "not here" to reach the third entry.
    std::map<std::string, std::string> env = {
        {"SAPPHEL_EXECUTABLE_PATH", t + "/download/ProjectBrimwater2"},
        {"PATH", t + "/looping:" + t + "/" + std::string(300, 'n') + ":" + t + "/good"}};
    auto r = runLauncherChild(env, [] {
        std::printf("%s", findConverterTool().c_str());
        return 0;
    });
    // An exception that escaped the search would show here as an abnormal end of the child.
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out, t + "/good/bramlow-tool");
}

TEST_F(TempDirTest, UserDirsFile) {
    const fs::path home = "/home/zib";
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/home/zib/Bureau"},
        {"  XDG_DESKTOP_DIR=\"/data/desk//\"  \r\n", "/data/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/My\\ \\\"Desk\\\"\"\n", "/home/zib/My \"Desk\""},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/zib"},
        {"XDG_DESKTOP_DIR=\"Desktop\"\n", ""}, // neither below $HOME nor absolute
        {"XDG_DESKTOP_DIR=\"$HOMEX/d\"\n", ""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", ""},                    // another key only
        {"XDG_DESKTOP_DIR=\"/a\"\nXDG_DESKTOP_DIR=\"/b\"\n", "/b"}, // shell assignments: the last wins
    };
    for (const auto& c : cases) {
        fs::path f = tmp.write("user-dirs.dirs", c.text);
        EXPECT_EQ(xdgUserDir(f, home, "XDG_DESKTOP_DIR").string(), c.want) << c.text;
    }
    // A file that does not exist gives an empty path, like a file without the key.
    EXPECT_EQ(xdgUserDir(tmp / "missing", home, "XDG_DESKTOP_DIR"), fs::path{});

    tmp.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"\n");
    // The file names only the download folder, so Desktop falls back to "Desktop" below HOME. The
    // empty XDG_DATA_HOME sends the other two to .local/share, with the programs in "applications"
    // beneath it.
    auto r = runLauncherChild(
        {{"HOME", "/home/zib"}, {"XDG_CONFIG_HOME", (tmp / "config").string()}, {"XDG_DATA_HOME", ""}}, [] {
            std::printf("%s|%s|%s|%s", knownFolder(KnownFolder::Downloads).c_str(),
                        knownFolder(KnownFolder::Desktop).c_str(), knownFolder(KnownFolder::LocalAppData).c_str(),
                        knownFolder(KnownFolder::Programs).c_str());
            return 0;
        });
    EXPECT_EQ(r.out,
              "/home/zib/Telechargements|/home/zib/Desktop|/home/zib/.local/share|"
              "/home/zib/.local/share/applications");
}
