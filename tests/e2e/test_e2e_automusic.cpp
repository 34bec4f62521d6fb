// The cave's automatic music on the sample disc: the cave boot goes down to
// the first floor of "t_01", whose conductor list names the floor's
// conductor; the floor's music is its sequence, which asks the conductor
// for its tracks' starts and modules (codes 300, 600 and 800, each a line
// of the audio log) and plays on, heard in the disk driver's capture.
#include <algorithm>
#include <cmath>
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

// The pause run: Start on the floor, B two seconds of play later, then two
// seconds more.
constexpr int kMenuOpens = 700;
constexpr int kMenuCloses = 820;
constexpr int kPauseRunFrames = 940;
// The game's mix in quarter seconds of its sound (the game's frames come
// slower than the device's clock under the software rasteriser, so the
// menu's moments are found in the mix, not counted to). The mix is the one
// the game hands the device, as its sound dump keeps it: the device's
// capture also holds the silence it played whenever a starved machine's
// frames came too late to keep its queue filled.
constexpr size_t kWindowFrames = 8000;
// The sound dump's header before its samples.
constexpr size_t kWavHeaderSamples = 44 / 2;
// The dip's level is 38 of 127 of the music's; the menu's own sounds ride
// over its first and last quarter seconds.
constexpr double kDipShare = 0.45;
constexpr double kRestoredShare = 0.85;
constexpr size_t kDipWindows = 4;
// The fall from the music's level to the dip's: at most this many windows
// between the last loud one and the first dipped one on a quick run.
constexpr size_t kFallWindows = 4;
// The dip falls and rises over 15 of the game's frames, but the mix is made
// as the device's queue drains, some blocks a frame: on a loaded machine,
// whose frames come late, those frames spread over many more windows. The
// menu's own span, from the fall's start to the rise's, is the ruler: it
// holds the menu's frames, so the windows a fall may take are its share of
// that span, and two more where a window cuts each end.
constexpr int kMenuFrames = kMenuCloses - kMenuOpens;
constexpr int kFadeFrames = 15;
constexpr size_t kCutWindows = 2;

// The root mean square of the left channel in each window.
std::vector<double> windowLevels(const std::vector<int16_t>& stereo) {
    std::vector<double> levels;
    for (size_t from = 0; from + kWindowFrames <= stereo.size() / 2; from += kWindowFrames) {
        double sum = 0.0;
        for (size_t f = from; f < from + kWindowFrames; ++f) sum += double(stereo[2 * f]) * double(stereo[2 * f]);
        levels.push_back(std::sqrt(sum / double(kWindowFrames)));
    }
    return levels;
}

// The dump's stereo samples after its header.
std::vector<int16_t> readSoundDump(const fs::path& wav) {
    std::vector<int16_t> samples = read_capture(wav.string());
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(std::min(samples.size(), kWavHeaderSamples)));
    return samples;
}

// The windows a fade of the game's frames may take in this run: its share of
// the menu's span, never under the quick run's bound.
size_t fadeWindows(size_t menuWindows) {
    const double share = double(kFadeFrames) / double(kMenuFrames);
    return std::max(kFallWindows, size_t(std::ceil(share * double(menuWindows))) + kCutWindows);
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::string levelText(const std::vector<double>& levels) {
    std::string text;
    for (double l : levels) text += std::to_string(int(l)) + " ";
    return text;
}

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
    options.playFrame = kCavePlayFrame;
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
    // The floor started its own music as its HUD opened: the test boot
    // finds it playing and starts nothing.
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot: the floor's music started"), "");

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

// The pause menu over the floor dips the floor's music: Start opens it and
// the mix's level falls within 15 frames; B closes it and the level comes
// back. The device plays the floor's music all along.
TEST_F(SampleDiscAutoMusic, ThePauseMenuDipsTheFloorsMusicAndClosingItRestoresIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    fs::create_directories(kOutput);
    const fs::path capture = kOutput / "automusic-pause-capture.raw";
    PlayOptions options;
    options.frames = kPauseRunFrames;
    options.padScript = std::to_string(kMenuOpens) + ":S," + std::to_string(kMenuCloses) + ":B";
    const fs::path mix = tmp / "automusic-pause-mix.wav";
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", capture.string()},
                   {"ZIBBET_AUDIO_WAV", mix.string()}};
    const GameRun run = play(tmp, inst, "automusic_pause", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_GT(without_silence(read_capture(capture.string())).size() / 2, kHeardFrames) << "the capture is silent";

    // The music's level is the most common one once it plays; the dip is a
    // stretch of a second or more under half of it, reached within a
    // second of the loud level and followed by the loud level again.
    const std::vector<double> levels = windowLevels(readSoundDump(mix));
    keep_text(levelText(levels) + "\n", "automusic_pause_levels");
    // The boot's greeting sounds a moment before the floor: the music is
    // the first stretch of two seconds that is never silent.
    size_t start = 0;
    while (start + 8 <= levels.size() &&
           !std::all_of(levels.begin() + std::ptrdiff_t(start), levels.begin() + std::ptrdiff_t(start + 8),
                        [](double l) { return l > 100.0; }))
        ++start;
    if (start + 8 > levels.size()) start = levels.size();
    ASSERT_LT(start, levels.size()) << "the floor's music is not heard";
    const double music = medianOf(std::vector<double>(levels.begin() + std::ptrdiff_t(start), levels.end()));
    size_t dipFrom = levels.size(), dipTo = levels.size();
    for (size_t w = start; w < levels.size() && dipTo == levels.size(); ++w) {
        if (levels[w] >= kDipShare * music) {
            if (dipFrom != levels.size() && w - dipFrom >= kDipWindows) {
                dipTo = w;
                break;
            }
            dipFrom = levels.size();
        } else if (dipFrom == levels.size()) {
            dipFrom = w;
        }
    }
    ASSERT_LT(dipTo, levels.size()) << "no dip of the music: " << levelText(levels);
    size_t lastLoud = dipFrom;
    while (lastLoud > start && levels[lastLoud - 1] < kRestoredShare * music) --lastLoud;
    // From the fall's start to the rise's: the menu's frames.
    const size_t fade = fadeWindows(dipTo - lastLoud);
    EXPECT_LE(dipFrom - lastLoud, fade) << "the dip came slowly: " << levelText(levels);
    size_t loudAgain = dipTo;
    while (loudAgain < levels.size() && levels[loudAgain] < kRestoredShare * music) ++loudAgain;
    std::printf("pause dip: fell over %zu windows, rose over %zu, %zu allowed each (the menu's span %zu)\n",
                dipFrom - lastLoud, loudAgain - dipTo, fade, dipTo - lastLoud);
    EXPECT_LT(loudAgain, levels.size()) << "closing the menu did not restore the music: " << levelText(levels);
    EXPECT_LE(loudAgain - dipTo, fade) << levelText(levels);
    const double after = medianOf(
        std::vector<double>(levels.begin() + std::ptrdiff_t(std::min(levels.size(), dipTo + 4)), levels.end()));
    EXPECT_GT(after, kRestoredShare * music) << levelText(levels);
    const double dipped =
        medianOf(std::vector<double>(levels.begin() + std::ptrdiff_t(dipFrom), levels.begin() + std::ptrdiff_t(dipTo)));
    EXPECT_LT(dipped, kDipShare * music) << levelText(levels);
}
