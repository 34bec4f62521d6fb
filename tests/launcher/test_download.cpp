// The download folder the build lays out, used as a player uses it: the
// launcher in it installs a synthesized disc image, copies the programs and
// the VR files into the installation and starts the real game from there;
// the installation's own launcher plays it again. The game runs under the
// test display with its window hidden; the test closes it the way the desktop
// does (SIGTERM, which SDL turns into the window's quit) once its frame loop
// has run for a moment.
#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/launcher/launcher_env.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

const fs::path kDownload = ZB_DOWNLOAD_FOLDER;
const std::string kFrameLoop = "GameFlow::run()";

// Runs a launcher program with its own path (no stand-in for it) and closes
// the game it starts once the game's frame loop has run for 300 ms.
ChildResult playAndClose(const fs::path& launcher, const std::vector<std::string>& args, const TempDir& tmp,
                         std::vector<std::string>& gamePrograms) {
    std::vector<std::string> argv = {launcher.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions o;
    o.unset_env = {"SAPPHEL_EXECUTABLE_PATH", "ZIBBET_EXECUTABLE_PATH"};
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()},
             {"SAPPHEL_OFFLINE", "1"},
             {"HOME", (tmp / "home").string()}};
    o.cwd = tmp.path().string();
    o.timeout_ms = 180000;
    bool closed = false;
    o.on_output = [&](int pid, const ChildResult& soFar) {
        if (closed || soFar.out.find(kFrameLoop) == std::string::npos) return;
        closed = true;
        usleep(300000); // some frames of the loop
        for (int game : child_pids(pid)) {
            std::error_code ec;
            gamePrograms.push_back(fs::read_symlink("/proc/" + std::to_string(game) + "/exe", ec).string());
            kill(game, SIGTERM);
        }
    };
    return run_program(argv, o);
}

} // namespace

TEST(DownloadFolder, HoldsWhatADownloadHolds) {
    EXPECT_EQ(listTree(kDownload), (std::vector<std::string>{"LEGAL.txt",
                                                             "ProjectBrimwater2",
                                                             "README.txt",
                                                             "THIRD-PARTY-NOTICES.txt",
                                                             "libopenvr_api.so",
                                                             "licenses/",
                                                             "licenses/Dear-ImGui.txt",
                                                             "licenses/DejaVu-fonts.txt",
                                                             "licenses/Fredoka-OFL.txt",
                                                             "licenses/OpenSSL.txt",
                                                             "licenses/SDL2.txt",
                                                             "licenses/libarchive.txt",
                                                             "licenses/libpng.txt",
                                                             "licenses/libzip.txt",
                                                             "licenses/pugixml.txt",
                                                             "licenses/stb.txt",
                                                             "licenses/xxHash.txt",
                                                             "licenses/zlib.txt",
                                                             "vr/",
                                                             "vr/Fredoka.ttf",
                                                             "vr/actions.json",
                                                             "vr/brimwater2.vrmanifest",
                                                             "zibbet2_pc"}));
    // The application manifest declares the key the game identifies itself by.
    EXPECT_NE(TempDir::read(kDownload / "vr/brimwater2.vrmanifest").find("\"projectbrimwater2.duvidudadiz\""),
              std::string::npos);
    EXPECT_NE(TempDir::read(kDownload / "vr/actions.json").find("\"/actions/main/out/haptic\""), std::string::npos);
}

// `cmake --install` to a prefix gives the same folder, file for file.
TEST_F(TempDirTest, TheInstallOfTheBuildIsTheDownloadFolder) {
    ChildResult r =
        run_program({ZB_CMAKE_COMMAND, "--install", ZB_BUILD_FOLDER, "--prefix", (tmp / "prefix").string()});
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    const std::vector<std::string> files = listTree(kDownload);
    EXPECT_EQ(listTree(tmp / "prefix"), files);
    for (const std::string& f : files) {
        if (!f.ends_with("/")) {
            EXPECT_EQ(TempDir::read(tmp / "prefix" / f), TempDir::read(kDownload / f)) << f;
        }
    }
}

TEST_F(TempDirTest, TheDownloadInstallsADiscImageAndPlaysItFromTheInstallation) {
    const fs::path copy = tmp / "discs/Zibbet 2 (USA).iso";
    writeFile(copy, gameDiscBuilder().image());
    const fs::path inst = tmp / "games/Project Brimwater 2";

    std::vector<std::string> games; // the program of each game process the test closed
    ChildResult r = playAndClose(kDownload / "ProjectBrimwater2",
                                 {"--game", copy.string(), "--install-dir", inst.string()}, tmp, games);
    ASSERT_TRUE(r.exited_with(0)) << "signal " << r.signal << (r.timed_out ? " (timed out)" : "") << "\n"
                                  << r.out << r.err;
    EXPECT_NE(r.out.find("The game's files are installed in " + (inst / "assets").string() + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[PC Port] SDL2 window and GL context initialized successfully"), std::string::npos) << r.out;
    EXPECT_EQ(games, std::vector<std::string>{(inst / "zibbet2_pc").string()}) << r.out;

    // Everything of the download is in the installation, beside the disc's files.
    for (const char* file :
         {"ProjectBrimwater2", "zibbet2_pc", "libopenvr_api.so", "vr/brimwater2.vrmanifest", "vr/actions.json",
          "licenses/SDL2.txt", "README.txt", "LEGAL.txt", "THIRD-PARTY-NOTICES.txt"})
        EXPECT_EQ(TempDir::read(inst / file), TempDir::read(kDownload / file)) << file;
    EXPECT_EQ(TempDir::read(inst / "assets/data.bin"), patternBytes(70000, 7));
    EXPECT_TRUE(fs::is_regular_file(inst / "assets/.zibbet2-assets"));

    // The installation's launcher plays the game there.
    games.clear();
    r = playAndClose(inst / "ProjectBrimwater2", {"--play"}, tmp, games);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find(kFrameLoop), std::string::npos) << r.out;
    EXPECT_EQ(games, std::vector<std::string>{(inst / "zibbet2_pc").string()}) << r.out;
}

TEST_F(TempDirTest, RelativePathsAreReadAgainstTheFolderTheLauncherStartedIn) {
    writeFile(tmp / "discs/copy.iso", gameDiscBuilder().image());
    std::vector<std::string> games;
    const ChildResult r = playAndClose(kDownload / "ProjectBrimwater2",
                                       {"--game", "discs/copy.iso", "--install-dir", "games/rel"}, tmp, games);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The game is started from the installation by its whole path, in the
    // folder beside the launcher's working folder, not inside it.
    EXPECT_EQ(games, std::vector<std::string>{(tmp / "games/rel/zibbet2_pc").string()}) << r.out;
    EXPECT_TRUE(fs::is_regular_file(tmp / "games/rel/assets/data.bin"));
}
