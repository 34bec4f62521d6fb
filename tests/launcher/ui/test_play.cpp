// How the launcher ends: the finish of an install, playing, handing over to
// an installation's launcher and remembering the installation.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "launcher/ui/play.h"
#include "tests/launcher/launcher_env.h"
#include "tests/launcher/ui/recording_ui.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// Runs `fn` as the launcher would, with the user's folders inside the test's.
ChildResult launcher(const TempDir& tmp, std::map<std::string, std::string> env, const std::function<int()>& fn) {
    env.emplace("XDG_DATA_HOME", (tmp / "xdg").string());
    ChildOptions options;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    return runLauncherChild(env, fn, options);
}

// A window that says when it is gone.
class ClosingUi : public RecordingUi {
public:
    explicit ClosingUi(bool* closed) : closed_(closed) {}
    ~ClosingUi() override { *closed_ = true; }

private:
    bool* closed_;
};

} // namespace

TEST_F(TempDirTest, RememberingTheInstallationOnceAndSayingSo) {
    const std::map<std::string, std::string> env = {{"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()}};
    const fs::path inst = tmp / "games/inst";
    auto r = launcher(tmp, env, [&] {
        rememberInstallation(inst);
        rememberInstallation(tmp / "games/./other/../inst/"); // the same folder written differently
        return 0;
    });
    EXPECT_EQ(r.out, "installation: remembered " + inst.string() + "\n");
    EXPECT_TRUE(TempDir::read(tmp / "data/installation.txt").find(inst.string()) != std::string::npos);

    tmp.write("blocked", "a file where the data folder would be");
    r = launcher(tmp, {{"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "blocked").string()}}, [&] {
        rememberInstallation(inst);
        return 0;
    });
    EXPECT_EQ(r.out, "installation: installation.txt couldn't be written in " + (tmp / "blocked").string() + "\n");

    // A test run without a data folder remembers nothing.
    r = launcher(tmp, {{"ZIBBET_TEST_HIDDEN", "1"}}, [&] {
        rememberInstallation(inst);
        return 0;
    });
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(tmp / "xdg"));
}

TEST_F(TempDirTest, HandingOverToAnInstallationsLauncher) {
    const fs::path inst = tmp / "inst";
    // In a test run it is only printed, after the installation is remembered.
    auto r = launcher(tmp, {{"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()}}, [&] {
        openInstallationLauncher(inst, tmp / "dl");
        return 0;
    });
    EXPECT_TRUE(r.exited_with(7));
    EXPECT_EQ(r.out, "installation: remembered " + inst.string() + "\ninstallation: would open " + inst.string() +
                         "/ProjectBrimwater2\n");

    // For real: the other launcher learns where the download is; this one ends with 0.
    writeScript(tmp, "inst/ProjectBrimwater2",
                "echo \"from $BRIMWATER2_FROM_DOWNLOAD in $(pwd) with $# arguments\" > '" +
                    (tmp / "started.txt").string() + "'\n");
    r = launcher(tmp, {}, [&] {
        openInstallationLauncher(inst, tmp / "dl");
        return 3;
    });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "installation: remembered " + inst.string() + "\n");
    for (int i = 0; i < 200 && TempDir::read(tmp / "started.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TempDir::read(tmp / "started.txt"),
              "from " + (tmp / "dl").string() + " in " + inst.string() + " with 0 arguments\n");

    // A launcher that does not start: a line, and this one goes on.
    r = launcher(tmp, {}, [&] {
        openInstallationLauncher(tmp / "nowhere", tmp / "dl");
        return 3;
    });
    EXPECT_TRUE(r.exited_with(3));
    EXPECT_TRUE(r.out.ends_with("installation: " + (tmp / "nowhere").string() +
                                "/ProjectBrimwater2 didn't start: this download's home screen\n"))
        << r.out;
}

TEST_F(TempDirTest, TheFinishOfAnInstall) {
    const fs::path inst = writeDownload(tmp, "inst", 9);
    const std::map<std::string, std::string> hidden = {{"ZIBBET_TEST_HIDDEN", "1"}};
    std::unique_ptr<InstallerUi> none;
    struct Case {
        const char* what;
        fs::path folder;
        bool playing;
        bool extractOnly;
        std::map<std::string, std::string> env;
        int code;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {"extract only, even without the game", tmp / "empty", true, true, hidden, 0, "", ""},
        {"the game is missing", tmp / "empty", false, false, hidden, 1, "",
         "The game is not beside the launcher: " + (tmp / "empty/zibbet2_pc").string() + "\n"},
        {"playing", inst, true, false, hidden, 9, "game in " + inst.string() + "\n", ""},
        // Nobody is there to open the installation's launcher: the install
        // plays at once, as its usage says.
        {"installed without a window", inst, false, false, hidden, 9, "game in " + inst.string() + "\n", ""},
    };
    for (const Case& c : cases) {
        auto r = launcher(tmp, c.env, [&] { return finishInstall(c.folder, c.playing, none, c.extractOnly); });
        EXPECT_TRUE(r.exited_with(c.code)) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST_F(TempDirTest, TheWindowIsClosedBeforeTheFinishStartsAnything) {
    const fs::path inst = writeDownload(tmp, "inst");
    auto r = launcher(tmp, {{"SAPPHEL_LAUNCHER_TEST_PRESS", "install"}}, [&] {
        bool closed = false;
        std::unique_ptr<InstallerUi> window = std::make_unique<ClosingUi>(&closed);
        int code = finishInstall(inst, false, window, false);
        return closed && !window ? code : 5;
    });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "install: done; would open " + inst.string() + "/ProjectBrimwater2\n");
}
