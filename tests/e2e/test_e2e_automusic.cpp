// The cave's automatic music on the sample disc: the cave boot goes down to
// the first floor of "t_01", whose conductor list names the floor's
// conductor; the floor's music is its sequence, which asks the conductor
// for its tracks' starts and modules (codes 300, 600 and 800, each a line
// of the audio log) and plays on, heard in the disk driver's capture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/audio_capture.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The boot and the floor's title (about 540 frames), then some five
// seconds on the floor with its music.
constexpr int kAutoMusicFrames = 840;
// A quarter of a second of the capture's frames.
constexpr size_t kHeardFrames = 8000;

class SampleDiscAutoMusic : public TempDirTest {};

} // namespace

TEST_F(SampleDiscAutoMusic, TheCaveFloorsMusicAsksItsConductorAndIsHeard) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    fs::create_directories(kOutput);
    const fs::path capture = kOutput / "automusic-sound-capture.raw";
    PlayOptions options;
    options.frames = kAutoMusicFrames;
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"ZIBBET_AUDIO_LOG", "1"},
                   {"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", capture.string()}};
    const GameRun run = play(tmp, inst, "automusic", options);
    const std::string& out = run.result.out;
    const std::string& err = run.result.err;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[ZSAutoBgm]"), "") << "the conductor was refused";
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot: S"),
              "[Brimwater] test boot: Sprouting Grotto (t_01), sublevel 1 of 2 (BRIMWATER_BOOT=10)\n");
    EXPECT_NE(out.find("[Brimwater] test boot: the floor's music started (cavesoil.bms;"), std::string::npos) << out;

    // The root asks for the start (code 300: its two tracks), then each
    // track for its start and its first module.
    const std::string answers = lines_with(err, "[qaudio] conductor ");
    const std::string conductor = "[qaudio] conductor cavesoil_00_0.cnd (cavesoil.bms): ";
    EXPECT_NE(answers.find(conductor + "code 300 track "), std::string::npos) << answers;
    EXPECT_NE(answers.find("code 300 track 0 answered 2\n"), std::string::npos) << answers;
    for (const char* asked : {"code 600 track 0 answered 0\n", "code 600 track 1 answered 0\n",
                              "code 800 track 0 answered 0\n", "code 800 track 1 answered 0\n"})
        EXPECT_NE(answers.find(conductor + asked), std::string::npos) << asked << "\n" << answers;

    // The floor's conductor and track map were read from the disc.
    for (const char* found : {"found /AudioRes/Conductor.arc\n", "found /user/Brannoc/BgmList_Tutorial.txt\n",
                              "found /user/Pomfrey/trackMap_Cond_W.txt\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";

    const std::vector<int16_t> samples = read_capture(capture.string());
    EXPECT_GT(without_silence(samples).size() / 2, kHeardFrames) << "the capture is silent";
}
