// The built game run as one program, as a player runs it: the sample disc's
// image is installed with the download's launcher (its command line), and
// the installation's launcher plays it with a scripted pad that presses
// through the warning, for a fixed number of frames, after which the game
// quits by itself. The frames it drew are kept in the build tree (e2e/) as
// PNG pictures for a person to look at, and checked against what the sample
// disc holds.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_screens.h"
#include "tests/e2e/e2e_sound.h"
#include "tests/e2e/e2e_text.h"
#include "tests/e2e/day_end_script.h"
#include "tests/support/audio_capture.h"
#include "tests/e2e/e2e_card.h"
#include "tests/support/card_sidecar.h"
#include "tests/support/effect_archives.h"
#include "tests/support/files.h"
#include "tests/support/message_files.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_contena.h"
#include "tests/support/sample_disc_file_select.h"
#include "tests/support/sample_disc_hiscore.h"
#include "tests/support/sample_disc_meetings.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_randomizer.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/sample_disc_sound.h"
#include "tests/support/sample_disc_title.h"
#include "tests/support/save_image.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// The warning screen's blue (5 bits a channel on the disc).
bool warning_blue(const Px& c) { return near(c, sample_colours::kWarning, 12); }
// The logo plate: white tinted red by the boot section.
bool logo_red(const Px& c) { return c[0] > 150 && c[1] < 40 && c[2] < 40; }
bool sound_green(const Px& c) { return near(c, sample_colours::kSoundMark, 16); }
bool black(const Px& c) { return c[0] < 8 && c[1] < 8 && c[2] < 8; }

// ---- the title's pictures ----

bool title_press_start(const Px& c) { return near(c, sample_colours::kTitlePressStart, 12); }

// The colour (of the five creature models) of each row of the sample's logo,
// top to bottom: blue, red, yellow, black, white.
constexpr int kTitleRowColours[5] = {2, 0, 1, 3, 4};
// The scene's height across the picture, seen from 15 above the sample's
// camera joint: the width of the 4:3 view 35 degrees high (tan 17.5 degrees
// is 0.3153), kept at 16:9.
constexpr double kTitleViewHeight =
    2.0 * 0.3153 * (title_scene::kCameraJointHeight + 15.0) * (4.0 / 3.0) * (9.0 / 16.0);

// The last frame (after `after`) in which the test holds for more than
// `least` of the pixels.
template <class Test>
const Shot* last_shot(const std::vector<Shot>& shots, int after, Test test, double least) {
    const Shot* found = nullptr;
    for (const Shot& s : shots)
        if (s.frame > after && share(s.picture, test) > least) found = &s;
    return found;
}

// The share of the sample logo's row g (its points' span, a few pixels
// high round its middle) in the colour.
double share_in_scene_row(const Picture& p, int g, const sample_colours::Rgb& colour) {
    const double unitsAcross = kTitleViewHeight * p.width / p.height;
    const auto column = [&](double x) { return int((0.5 + x / unitsAcross) * p.width); };
    const int y = int((0.5 - title_scene::rowY(g) / kTitleViewHeight) * p.height);
    const double last = title_scene::kRowLeft + title_scene::kRowStep * (title_scene::kRowPoints - 1);
    return share_in(p, column(title_scene::kRowLeft), y - 2, column(last), y + 2,
                    [&colour](const Px& c) { return near(c, colour, 12); });
}

// The pixel at (x, y) of the 640 x 480 2D space, which fills the picture's
// height, centred across its width.
Px at_2d(const Picture& p, double x, double y) {
    const double scale = p.height / 480.0;
    const double left = (p.width - 640.0 * scale) / 2.0;
    return p.at(int(left + x * scale), int(y * scale));
}

bool title_ground(const Px& c) { return near(c, sample_colours::kTitleGround, 12); }

// The share of the picture in each of the creatures' five colours.
std::vector<double> creature_shares(const Picture& p) {
    std::vector<double> shares;
    for (const sample_colours::Rgb& colour : sample_colours::kTitleCreatures)
        shares.push_back(share(p, [&colour](const Px& c) { return near(c, colour, 12); }));
    return shares;
}

// The title's 3D scene: the ground, the creatures of all five colours on it.
void expect_title_3d(const Picture& p) {
    EXPECT_GT(share(p, title_ground), 0.3);
    const std::vector<double> shares = creature_shares(p);
    for (size_t i = 0; i < shares.size(); ++i) EXPECT_GT(shares[i], 0.001) << "creature colour " << i;
}

// The scene under the title's screens: the maker logo at the top right and
// the backdrop's band along the bottom, its colour fading in over the ground.
void expect_title_scene(const Picture& p) {
    expect_title_3d(p);
    EXPECT_TRUE(near(at_2d(p, 570, 31), sample_colours::kTitleMakerLogo, 12));
    const sample_colours::Rgb& g = sample_colours::kTitleGround;
    const sample_colours::Rgb& b = sample_colours::kTitleBackdrop;
    const Px band = at(p, 0.02, 0.97);
    for (size_t i = 0; i < 3; ++i) {
        const int low = std::min(g[i], b[i]), high = std::max(g[i], b[i]);
        EXPECT_TRUE(band[i] >= low && band[i] <= high) << "channel " << i << ": " << band[i];
    }
    EXPECT_LT(band[1], g[1] - 10) << "the band darkens the ground";
}

class SampleDiscFolder : public TempDirTest {};
class SampleDiscGame : public TempDirTest {};

} // namespace

// ---- The sample disc itself ----

TEST(SampleDisc, IsTheSameBytesEveryTimeAndHoldsEveryFileInItsImage) {
    const std::vector<SampleDiscFile> files = sample_disc_files();
    const std::vector<SampleDiscFile> again = sample_disc_files();
    ASSERT_EQ(files.size(), again.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, again[i].path);
        EXPECT_EQ(files[i].bytes, again[i].bytes) << files[i].path;
    }
    const std::vector<uint8_t> image = sample_disc_image();
    EXPECT_EQ(image, sample_disc_image());
    EXPECT_EQ(std::string(image.begin(), image.begin() + 6), "KRWE5Q");
    for (const SampleDiscFile& f : files) {
        EXPECT_FALSE(f.bytes.empty()) << f.path;
        EXPECT_NE(std::search(image.begin(), image.end(), f.bytes.begin(), f.bytes.end()), image.end()) << f.path;
    }
}

// Small enough that every build writes it (the writer prints its size and
// time).
TEST(SampleDisc, TheImageStaysUnderSixteenMegabytes) { EXPECT_LT(sample_disc_image().size(), size_t(16) << 20); }

// With the randomizer's default settings any small, large or flying
// creature on the courses may become any of these, and the first area's
// UmiMushi any boss: each species' model (in its own folder or the one its
// family shares) and the texture its kind lays over a family's model are on
// the disc. (The randomized run's end-to-end case reads the disc log.)
TEST(SampleDisc, HoldsTheFilesOfEverySpeciesTheCreatureShuffleMayPick) {
    struct Species {
        const char* name;
        const char* modelFolder;
        const char* texture; // below its own data folder, or null
    };
    const Species pool[] = {
        {"Koderede", "Koderede", "koderede_body_s3tc.1.bti"},
        {"Derede", "Derede", "moyou_565.1.bti"},
        {"Kogane", "Kogane", "kogane_s3tc.bti"},
        {"Wealthy", "Kogane", "oogane_s3tc.bti"},
        {"Fart", "Kogane", "babakogane_s3tc.bti"},
        {"UjiA", "UjiA", nullptr},
        {"UjiB", "UjiB", nullptr},
        {"Tobi", "Tobi", nullptr},
        {"Armor", "Armor", nullptr},
        {"Frog", "Frog", nullptr},
        {"MaroFrog", "MaroFrog", nullptr},
        {"Sarai", "Sarai", nullptr},
        {"Tank", "Tank", "fire_butadokkuri_main_s3tc.bti"},
        {"Wtank", "Tank", "mizu_butadokkuri_main_s3tc.bti"},
        {"ElecBug", "ElecBug", nullptr},
        {"Mar", "Mar", nullptr},
        {"Demon", "Demon", nullptr},
        {"FireDerede", "FireDerede", nullptr},
        {"KumaDerede", "KumaDerede", nullptr},
        {"PanModoki", "PanModoki", nullptr},
        {"Fuefuki", "Fuefuki", nullptr},
        {"BlueDerede", "Derede", "moyou_565.3.bti"},
        {"YellowDerede", "Derede", "moyou_565.2.bti"},
        {"BlueKoderede", "Koderede", "koderede_body_s3tc.3.bti"},
        {"YellowKoderede", "Koderede", "koderede_body_s3tc.2.bti"},
        {"Hanachirashi", "Hanachirashi", nullptr},
        {"Kurage", "Kurage", nullptr},
        {"BombSarai", "BombSarai", nullptr},
        {"FireZudarur", "FireZudarur", "zudarur_red_s3tc.bti"},
        {"WaterZudarur", "FireZudarur", "zudarur_blue_s3tc.bti"},
        {"GasZudarur", "FireZudarur", "zudarur_purple_s3tc.bti"},
        {"ElecZudarur", "FireZudarur", "zudarur_yellow_s3tc.bti"},
        {"Jigumo", "Jigumo", nullptr},
        {"LeafDerede", "LeafDerede", nullptr},
        {"TamagoMushi", "TamagoMushi", nullptr},
        {"OniKurage", "OniKurage", nullptr},
        {"Kabuto", "Kabuto", "babykabuto_green_s3tc.bti"},
        {"KumaKoderede", "KumaKoderede", nullptr},
        {"ShijimiChou", "ShijimiChou", nullptr},
        {"MiniHoudai", "MiniHoudai", nullptr},
        {"Sokkuri", "Sokkuri", nullptr},
        {"Hana", "Hana", nullptr},
        {"BombZudarur", "FireZudarur", "zudarur_bomb_s3tc.bti"},
        {"Rkabuto", "Kabuto", "babykabuto_red_s3tc.bti"},
        {"Fkabuto", "Kabuto", nullptr},
        {"FminiHoudai", "MiniHoudai", nullptr},
        {"UmiMushiBlind", "UmiMushi", nullptr},
        // The bosses.
        {"SnakeCrow", "SnakeCrow", nullptr},
        {"OoPanModoki", "OoPanModoki", nullptr},
        {"KingDerede", "KingDerede", nullptr},
        {"Miulin", "Miulin", nullptr},
        {"Damagumo", "Damagumo", "damagumo_model.brk"},
        {"Houdai", "Houdai", nullptr},
        {"BigFoot", "BigFoot", "ooashi_model.brk"},
        {"SnakeWhole", "SnakeWhole", nullptr},
        {"UmiMushi", "UmiMushi", "umimusi_model1.btk"},
        {"DangoMushi", "DangoMushi", "dangomushi.brk"},
    };
    std::set<std::string> paths;
    for (const SampleDiscFile& f : sample_disc_files()) paths.insert(f.path);
    for (const Species& s : pool) {
        EXPECT_TRUE(paths.contains(std::string("enemy/data/") + s.modelFolder + "/model.szs")) << s.name;
        if (s.texture) {
            EXPECT_TRUE(paths.contains(std::string("enemy/data/") + s.name + "/" + s.texture)) << s.name;
        }
    }
}

TEST_F(SampleDiscFolder, HoldsTheInstalledTreeAndTheImage) {
    write_sample_disc(tmp.path());
    std::vector<std::string> want;
    for (const SampleDiscFile& f : sample_disc_files()) {
        EXPECT_EQ(TempDir::read(tmp / "assets" / f.path), std::string(f.bytes.begin(), f.bytes.end())) << f.path;
        want.push_back(f.path);
    }
    const std::vector<uint8_t> image = sample_disc_image();
    EXPECT_EQ(TempDir::read(tmp / "sample.iso"), std::string(image.begin(), image.end()));
    std::vector<std::string> files;
    for (const std::string& p : listTree(tmp / "assets"))
        if (!p.ends_with("/")) files.push_back(p);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files, want); // nothing else, no temporary names left
}

// ---- The game on it ----

namespace {

// Press start shows two seconds into the title's scene, whose archives the
// loader thread reads in a number of frames that varies with the machine's
// load: the run goes on a second past the default so that it is up by the
// last frame.
constexpr int kBootTitleFrames = kFrames + 60;
// Then Start closes press start once the title takes keys (the first of
// the two presses may come before) and the menu plays its intro. Its
// options, high-score and extras rows each open their screen and start the
// title scene's extra music for it: down three rows (the closed challenge
// row is passed over) to the options, A. On the options screen (its cursor
// on the rumble row) down twice to the music row, one step left (nine
// segments lit), B, and A on the leaving question's second row, where it
// starts: the volume goes back to ten and the screen closes. Once the menu
// is back on the options row, A again, down twice and one step left on the
// music row (nine again), down three rows to the save row, A: the card
// holds the save file a new game's file select made, so the saving message
// shows at once while the options are written, then the saved message, and
// the screen closes. Then down to the high scores, A, and B to leave their
// list; down to the extras, A:
// the extras menu, its first entry (the opening movie, the one open on a new
// save) chosen with A, the one-second movie, the menu back on that entry, B,
// and the title menu again. Each choice waits for the menu's one-second
// fade-out.
constexpr int kBootMenuFrames = 2600;
constexpr int kOptionsOpenFrame = 950;
constexpr int kOptionsNineFrame = 1020;
constexpr int kOptionsLeftFrame = 1160;
constexpr int kSavingFrom = 1580;
constexpr int kSavingTo = 1800;
constexpr int kHiScoreOpens = 1880;  // A on the high scores
constexpr int kHiScoreLeaves = 2010; // B on their list
constexpr int kExtrasFrom = 2100;
constexpr int kExtrasMovieFrame = 2240; // A on the first entry
constexpr int kExtrasBackFrame = 2480;  // B on the menu
struct BootMenuPress {
    int frame;
    const char* keys;
};
constexpr BootMenuPress kBootMenuPresses[] = {
    {640, "S"},
    {680, "S"},
    {780, "D"},
    {800, "D"},
    {820, "D"},
    {850, "A"},
    {970, "D"},
    {990, "D"},
    {1010, "<"},
    {1040, "B"},
    {1120, "A"},
    {1135, "A"},
    {1330, "A"},
    {1450, "D"},
    {1470, "D"},
    {1490, "<"},
    {1510, "D"},
    {1530, "D"},
    {1550, "D"},
    {1580, "A"},
    {1850, "D"},
    {kHiScoreOpens, "A"},
    {kHiScoreLeaves, "B"},
    {2070, "D"},
    {2100, "A"},
    {2240, "A"},
    {2480, "B"},
};
// The warning's presses, then these.
template <size_t N>
std::string scriptWith(const BootMenuPress (&presses)[N]) {
    std::string script = kPadScript;
    for (const BootMenuPress& p : presses) script += "," + std::to_string(p.frame) + ":" + p.keys;
    return script;
}
std::string bootMenuScript() { return scriptWith(kBootMenuPresses); }

// A tenth of a second of the tone, inside the half second an effect plays.
constexpr size_t kSteadyFrames = 3200;
// The sample disc's greeting lasts a fifth of a second; the music, two
// seconds and more of it.
constexpr size_t kGreetingFrames = kSampleGreetingFrames;
constexpr size_t kMusicFrames = 64000;
// The most a starved device may leave silent inside the music: a tenth of a
// second.
constexpr size_t kStarvedFrames = 3200;
// The floor of a stretch heard: the sample's tones play at about a tenth of
// full scale and more.
constexpr double kHeardRms = 1000.0;

double rms(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = firstFrame; i < firstFrame + frames && 2 * i < stereo.size(); ++i, ++n)
        sum += double(stereo[2 * i]) * stereo[2 * i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The first frame that begins `run` frames of sound in which no `gap`
// frames running are silent; the frame count when there is none.
size_t first_steady_sound(const std::vector<int16_t>& stereo, size_t run, size_t from = 0, size_t gap = 16) {
    const size_t total = stereo.size() / 2;
    size_t start = from, quiet = 0;
    for (size_t i = from; i < total; ++i) {
        const bool silent = stereo[2 * i] == 0 && stereo[2 * i + 1] == 0;
        quiet = silent ? quiet + 1 : 0;
        if (quiet >= gap) start = i + 1;
        if (!silent && i + 1 - start >= run) return start;
    }
    return total;
}

// The first steady sound from `from` on whose pitch is `hz` (within 5%),
// passing over the sounds of other pitches before it; the capture's end
// when none is.
size_t first_steady_sound_of(const std::vector<int16_t>& stereo, double hz, size_t from = 0) {
    const size_t total = stereo.size() / 2;
    for (size_t at = first_steady_sound(stereo, kSteadyFrames, from); at < total;
         at = first_steady_sound(stereo, kSteadyFrames, at + kSteadyFrames)) {
        if (std::abs(zero_crossing_hz(stereo, at + 200, kSteadyFrames - 400) - hz) < hz * 0.05) return at;
    }
    return total;
}

// The most separate runs of pixels that pass the test along any one row of
// the picture: the lit segments of a gauge.
template <class Test>
int lit_runs(const Picture& p, Test test) {
    int most = 0;
    for (int y = 0; y < p.height; y += 2) {
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < p.width; ++x) {
            const bool lit = test(p.at(x, y));
            if (lit && !inside) ++runs;
            inside = lit;
        }
        most = runs > most ? runs : most;
    }
    return most;
}

} // namespace

TEST_F(SampleDiscGame, BootAndTitleRunFromTheInstallation) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    for (const SampleDiscFile& f : sample_disc_files())
        EXPECT_EQ(TempDir::read(inst / "assets" / f.path), std::string(f.bytes.begin(), f.bytes.end())) << f.path;

    fs::create_directories(kOutput);
    const fs::path capture = kOutput / "title-capture.raw";
    const fs::path saved = tmp / "sample-save/card0/Zibbet2_SaveData";
    // The card as a new game's file select leaves it: the save file made,
    // its options written once (stereo, both volumes at ten), no game saved.
    const SaveImage card = SaveImage::valid();
    put_card_file(saved, card);
    PlayOptions options;
    options.frames = kBootMenuFrames;
    options.padScript = bootMenuScript();
    // The pictures of the whole run; the menu's visits are heard.
    options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.string()}, {"ZIBBET_AUDIO_LOG", "1"}};
    const GameRun run = play(tmp, inst, "sample", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_NE(out.find("ZIBBET_TEST_FRAMES: " + std::to_string(kBootMenuFrames) + " frames shown; quitting"),
              std::string::npos)
        << out;

    // Nothing sounds before the logo; the greeting over it is the first
    // stream heard, then the title's own stream (the sample disc's tones:
    // 523 Hz, then 330 Hz, played at 32000 of the DSP's 32028.5 a second).
    const double rate = 32000.0 / 32028.5;
    // (The warning's button sound, the bank's tone, may come before.)
    // The sound is made by the frames: where they came slower than the
    // device plays, it left silence between its buffers, which the tones
    // are read without.
    const std::vector<int16_t> captured = read_capture(capture.string());
    EXPECT_GT(first_steady_sound(captured, kSteadyFrames), size_t(0)) << "the capture begins silent";
    const std::vector<int16_t> samples = without_silence(captured);
    const size_t greeting = first_steady_sound_of(samples, 523.0 * rate);
    ASSERT_LT(greeting, samples.size() / 2) << "no greeting reached the device";
    EXPECT_GT(rms(samples, greeting, kSteadyFrames), kHeardRms);
    const size_t titleStream = first_steady_sound_of(samples, 330.0 * rate, greeting + kGreetingFrames);
    ASSERT_LT(titleStream, samples.size() / 2) << "no title stream reached the device";
    EXPECT_GT(rms(samples, titleStream, kSteadyFrames), kHeardRms);
    // Boot found its pictures, and the title section loaded its archives.
    // The sound system exists: the boot waits on its stream and plays the
    // greeting on it.
    EXPECT_EQ(lines_with(out, "Boot: "), "[PC Port] Boot: memory-card ready — continuing past stream gate\n");
    EXPECT_NE(out.find("[PC Port] Audio: ZSM/QAI sound system created\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GameFlow::createSection flag=22"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Port] Title heap before titleMgr"), std::string::npos) << out;
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // The menu's options (twice), high-score and extras rows each started
    // the title scene's extra music for their screen: the options' stream
    // (C0011011), the high-score sequence (archive entry 5 of the sample
    // disc's sequences) and the extras' stream (C0011010), in that order.
    EXPECT_EQ(lines_with(out, "Title menu selected"),
              "[PC Port] Title menu selected id=3 (Story=0 Challenge=1)\n"
              "[PC Port] Title menu selected id=3 (Story=0 Challenge=1)\n"
              "[PC Port] Title menu selected id=4 (Story=0 Challenge=1)\n"
              "[PC Port] Title menu selected id=5 (Story=0 Challenge=1)\n");
    const std::string& err = run.result.err;
    const auto hiscore = std::find(sample_music_names().begin(), sample_music_names().end(), "hiscore.bms");
    ASSERT_NE(hiscore, sample_music_names().end());
    char hiscoreId[16];
    std::snprintf(hiscoreId, sizeof hiscoreId, "%08x", 0x80000001u + unsigned(hiscore - sample_music_names().begin()));
    const size_t optionsStream = err.find("[qaudio] startSound id=c0011011 ");
    const size_t highScores = err.find(std::string("[qaudio] storeSeqBuffer id=") + hiscoreId + " ");
    const size_t extras = err.find("[qaudio] startSound id=c0011010 ");
    ASSERT_NE(optionsStream, std::string::npos) << "the options' stream";
    ASSERT_NE(highScores, std::string::npos) << "the high-score sequence";
    ASSERT_NE(extras, std::string::npos) << "the extras' stream";
    EXPECT_LT(optionsStream, highScores);
    EXPECT_LT(highScores, extras);
    EXPECT_NE(err.find("[qaudio] startSeq track=", highScores), std::string::npos) << "the high-score sequence starts";
    // The run's log lies beside the game, every line stamped, the player's
    // home folder taken out.
    const std::string log = TempDir::read(inst / "game-log.txt");
    EXPECT_NE(log.find("[game-log] Project Brimwater 2 "), std::string::npos) << log;
    EXPECT_NE(log.find("[game-log] this run's output also goes to game-log.txt beside the game"), std::string::npos);
    EXPECT_NE(log.find("GameFlow::createSection flag=22"), std::string::npos);
    EXPECT_EQ(log.find((tmp / "home").string()), std::string::npos);

    // Every file the game asked the disc for was there.
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "") << "the sample disc lacks these files";
    for (const char* asked : {"found /user/corvale/arc/boot_us.szs\n", "found /data/timg/warning.bti\n",
                              "found /new_screen/eng/res_hiscoreTexture.szs\n",
                              "found /user/Tervane/zibbi/zibbis.szs\n", "found user/Tervane/onyon/arc.szs\n",
                              // the title's screens and its 3D scene in the forced summer
                              "found /new_screen/eng/title.szs\n", "found user/Quillory/title/title.szs\n",
                              "found user/Quillory/title/bg_summer.szs\n",
                              // the message manager's, loaded by the start-up
                              "found /message/mesRes_eng.szs\n", "found /message/font_foreign.szs\n"})
        EXPECT_NE(run.disc_log.find(asked), std::string::npos) << asked << run.disc_log;

    // The screens, in their order: warning, logo, sound mark, then the title.
    const std::vector<Shot> shots = read_shots(run.dumps, kBootTitleFrames);
    // (The dumps count the frames presented, which begin a frame or two
    // after the first retrace.)
    ASSERT_GE(shots.size(), size_t(kBootTitleFrames / kDumpEvery - 2));
    const Shot* warning = best_shot(shots, 0, warning_blue, 0.5);
    ASSERT_TRUE(warning) << "no frame shows the warning screen's blue";
    const Shot* logo = best_shot(shots, warning->frame, logo_red, 0.04);
    ASSERT_TRUE(logo) << "no frame after the warning shows the red logo";
    const Shot* mark = best_shot(shots, logo->frame, sound_green, 0.03);
    ASSERT_TRUE(mark) << "no frame after the logo shows the green sound mark";
    const Shot& title = shots.back();
    EXPECT_GT(title.frame, mark->frame);
    keep_png(*warning, "boot_warning");
    keep_png(*logo, "boot_logo");
    keep_png(*mark, "boot_sound_mark");
    keep_png(title, "title");

    // The warning's letters are white on the blue (softened at their edges by
    // the picture's scaling).
    EXPECT_GT(share(warning->picture, [](const Px& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }), 0.01);
    EXPECT_TRUE(warning_blue(at(warning->picture, 0.5, 0.2)));
    // The logo plate lies across the middle, the letters cut out of it dark.
    EXPECT_TRUE(logo_red(at(logo->picture, 0.5, 0.56)));
    EXPECT_GT(share(logo->picture, black), 0.5);
    EXPECT_TRUE(sound_green(at(mark->picture, 0.5, 0.38)));
    // The title: its 3D scene with the creatures flying in, and press start.
    expect_title_scene(title.picture);
    EXPECT_TRUE(near(at_2d(title.picture, 320, title_layout::kPressStartY + 20), sample_colours::kTitlePressStart, 12));

    // The options screen: ten lit segments on both gauges, then nine on the
    // music gauge after the step left (the selected row's group is drawn a
    // little larger, so segments are counted, not pixels).
    const std::vector<Shot> optionShots = read_shots(run.dumps, kOptionsLeftFrame);
    const auto musicLit = [](const Px& c) { return near(c, option_layout::kSegmentColour, 12); };
    const auto effectLit = [](const Px& c) { return near(c, option_layout::kEffectSegmentColour, 12); };
    const Shot* ten = nullptr;
    const Shot* nine = nullptr;
    for (const Shot& s : optionShots) {
        if (s.frame < kOptionsOpenFrame || s.frame >= kOptionsLeftFrame) continue;
        const int music = lit_runs(s.picture, musicLit), effects = lit_runs(s.picture, effectLit);
        if (s.frame < kOptionsNineFrame && music == 10 && effects == 10 && !ten) ten = &s;
        if (s.frame >= kOptionsNineFrame && music == 9 && effects == 10) nine = &s;
    }
    ASSERT_TRUE(ten) << "no frame shows the options screen's gauges with ten segments lit";
    ASSERT_TRUE(nine) << "no frame shows nine music segments after the step left";
    keep_png(*ten, "options_ten");
    keep_png(*nine, "options_nine");

    // The save row: the save window's plate in its place while saving; the
    // card's file then holds the options with the music a step down in the
    // copy the save wrote, beside the copy it left, and nothing else of the
    // options changed.
    const std::vector<Shot> savingShots = read_shots(run.dumps, kSavingTo, kSavingFrom);
    const auto savePlate = [](const Px& c) { return near(c, save_layout::kWindowColour, 12); };
    const Shot* saving = nullptr;
    double savingShare = 0.0;
    for (const Shot& s : savingShots) {
        const double plate = share(s.picture, savePlate);
        if (plate > savingShare) saving = &s, savingShare = plate;
    }
    ASSERT_TRUE(saving && savingShare > 0.1) << "no frame shows the save window slid in";
    keep_png(*saving, "options_saving");
    ASSERT_TRUE(fs::exists(saved)) << out;
    const std::string file = TempDir::read(saved);
    ASSERT_EQ(file.size(), size_t(SaveImage::kSize));
    const std::string before = card.str();
    EXPECT_TRUE(file.compare(SaveImage::kOptionsAt[1], std::string::npos, before, SaveImage::kOptionsAt[1]) == 0)
        << "the copy of the earlier options and the player blocks are left alone";
    SaveImage after;
    after.bytes().assign(file.begin(), file.end());
    const uint32_t written = SaveImage::kOptionsAt[0];
    EXPECT_EQ(after.le32(written), SaveImage::kOptionsValid);
    EXPECT_EQ(after.le32(written + 8), 2u) << "one save after the file select's";
    EXPECT_EQ(after.le32(written + 8188), SaveImage::checksum(&after.bytes()[written], 8188));
    std::string stream = file.substr(written + 12, 8188 - 12);
    const std::string earlier = before.substr(SaveImage::kOptionsAt[1] + 12, 8188 - 12);
    EXPECT_EQ(uint8_t(stream[1]), 230) << "the music volume, a step below ten";
    stream[1] = earlier[1];
    EXPECT_TRUE(stream == earlier) << "the options but the music as they were";

    // The high-score list between A and B: its cursor row's bar in the
    // middle of the list (a new save holds no records, so no category
    // picture shows).
    const std::vector<Shot> hiScoreShots = read_shots(run.dumps, kHiScoreLeaves, kHiScoreOpens);
    const Shot* hiScores = nullptr;
    for (const Shot& s : hiScoreShots)
        if (!hiScores && share_in_2d_box(s.picture, 300.0, 186.0, 380.0, 204.0,
                                         [](const Px& c) { return near(c, sample_colours::kHiScoreRow, 12); }) > 0.5)
            hiScores = &s;
    ASSERT_TRUE(hiScores) << "no frame shows the high-score list's cursor row";
    keep_png(*hiScores, "hiscore_list");

    // The extras menu: its frame; after A on the first entry (the opening
    // movie, open on a new save) its movie plays and ends by itself, the menu
    // comes back before B, and B returns to the title menu.
    const std::vector<Shot> extrasShots = read_shots(run.dumps, kBootMenuFrames, kExtrasFrom);
    const auto menuPlate = [](const Px& c) { return near(c, omake_layout::kMenuColour, 12); };
    const Shot* extrasMenu = nullptr;
    for (const Shot& s : extrasShots)
        if (s.frame < kExtrasMovieFrame && share(s.picture, menuPlate) > 0.2) extrasMenu = &s;
    ASSERT_TRUE(extrasMenu) << "no frame before the movie shows the extras menu";
    keep_png(*extrasMenu, "extras_menu");
    // On a new save only the first entry is open: its name ("Hello Zibbet",
    // the disc's "4844_00") reads in the entries' light letters, the next
    // five's in the locked ones' grey (darker than the menu's red, the
    // light letters' edges not as dark), the card reader's hidden in
    // English.
    const auto nameIn = [](const Picture& p, int entry, const uint8_t colour[4]) {
        using namespace omake_layout;
        const sample_colours::Rgb want = {colour[0], colour[1], colour[2]};
        const double top = entryY(entry) + kEntryTextY + 3.0;
        return share_in_2d_box(p, kEntryTextX + 4.0, top, kEntryTextX + 150.0, top + 9.0,
                               [&](const Px& c) { return near(c, want, 12); });
    };
    const auto entryInk = [](const Picture& p, int entry, auto ink) {
        using namespace omake_layout;
        const double top = entryY(entry) + kEntryTextY - 4.0;
        return ink_in_2d_box(p, kEntryTextX - 4.0, top, kEntryTextX + 160.0, top + 26.0, ink);
    };
    const auto openInk = [](const Px& c) { return c[0] > 124 && c[1] > 55; };
    const auto lockedInk = [](const Px& c) { return c[0] < 100 && c[1] < 80; };
    const std::vector<std::string> others = {"go", "blue", "Sprouting Grotto"};
    EXPECT_TRUE(
        shows_word(entryInk(extrasMenu->picture, 0, openInk), "Hello Zibbet", others, drawn_font::messageGlyphs()))
        << "the open entry";
    for (int entry = 1; entry <= 5; ++entry) {
        EXPECT_TRUE(shows_word(entryInk(extrasMenu->picture, entry, lockedInk), "Hello Zibbet", others,
                               drawn_font::messageGlyphs()))
            << "locked entry " << entry;
        EXPECT_EQ(nameIn(extrasMenu->picture, entry, omake_layout::kEntryText), 0.0) << "locked entry " << entry;
    }
    EXPECT_EQ(share_in_2d_box(extrasMenu->picture, omake_layout::kEntryTextX - 4.0, omake_layout::entryY(6),
                              omake_layout::kEntryTextX + 160.0, omake_layout::entryY(6) + 26.0, lockedInk),
              0.0)
        << "the card reader's entry";
    const Shot* movie = best_shot(extrasShots, kExtrasMovieFrame, demo_magenta, 0.08);
    ASSERT_TRUE(movie) << "no frame after A on the first entry shows its movie";
    keep_png(*movie, "extras_movie");
    EXPECT_EQ(count_of(out, "opening1.thp: 320x240, 30 frames"), 1u) << lines_with(out, "[PC THP] ");
    const Shot* again = nullptr;
    for (const Shot& s : extrasShots)
        if (s.frame > movie->frame && s.frame < kExtrasBackFrame && share(s.picture, menuPlate) > 0.2 && !again)
            again = &s;
    ASSERT_TRUE(again) << "no frame between the movie and B shows the extras menu again";
    EXPECT_EQ(share(again->picture, demo_magenta), 0.0) << "the movie ended by itself";
    const Shot& last = extrasShots.back();
    keep_png(last, "extras_left");
    EXPECT_EQ(share(last.picture, menuPlate), 0.0) << "the extras menu has closed";
    EXPECT_EQ(menu_rows_shown(last.picture), 8) << "the title menu is back";

    // No frame of the boot shows the progressive-scan prompt: the window
    // has no progressive output to offer.
    const auto promptPlate = [](const Px& c) { return near(c, progre_layout::kWindowColour, 12); };
    for (const Shot& s : shots) // the boot's and the title's first
        EXPECT_EQ(share(s.picture, promptPlate), 0.0) << "frame " << s.frame;
}

namespace {

// In Japanese the extras menu has the card-reader entry: press start and the
// menu as in the English run, down five rows (past the closed challenge row)
// to the extras, A; down once (past the locked movies) to the card reader,
// A: the connect screen; A: the game choice, A on its first game: no
// handheld answers, for five seconds; then B back to the connect screen and
// B to the extras menu.
constexpr int kCardReaderFrames = 1800;
constexpr int kCardReaderMenuFrame = 960;       // the extras menu open
constexpr int kCardReaderEntryFrame = 1040;     // A on the card-reader entry
constexpr int kCardReaderExplainedFrame = 1100; // the connect screen's explanation up
constexpr int kCardReaderChoiceFrame = 1180;    // A on the first game
constexpr int kCardReaderAnswerTo = 1470;       // the answer still up, five seconds on
constexpr int kCardReaderAnswerGone = 1500;     // and gone
constexpr int kCardReaderBackFrame = 1560;      // B on the choice
constexpr int kCardReaderMenuBackFrame = 1640;  // B on the connect screen
constexpr BootMenuPress kCardReaderPresses[] = {
    {640, "S"}, {680, "S"},  {780, "D"},  {800, "D"},  {820, "D"},  {840, "D"},  {860, "D"},
    {880, "A"}, {1000, "D"}, {1040, "A"}, {1120, "A"}, {1180, "A"}, {1560, "B"}, {1640, "B"},
};

// The share of the game choice's message box (one line of the answer's
// letters) that the sample font's light grey blocks fill.
double answer_share(const Picture& p) {
    using namespace omake_layout;
    const double right = kMessageX + kLetterWidth * double(message_files::kNoHandheldText.size());
    return share_in_2d_box(p, kMessageX + 2, kMessageY + 2, right - 2, kMessageY + kLetterWidth - 2, [](const Px& c) {
        return near(c, {240, 240, 240}, 24);
    });
}

// The share of the connect screen's explanation box that the sample
// font's light grey blocks fill.
double explanation_share(const Picture& p) {
    using namespace omake_layout;
    return share_in_2d_box(p, kExplanationX + 2, kExplanationY + 2, kExplanationX + kExplanationWidth - 2,
                           kExplanationY + kExplanationHeight - 2, [](const Px& c) {
                               return near(c, {240, 240, 240}, 24);
                           });
}

} // namespace

// The card-reader entry shows only in Japanese: a run in Japanese reaches it
// from the real start, its transfer finds no handheld and says so, and B
// goes back to the extras menu. The title and extras open their Japanese
// archives, all on the disc.
TEST_F(SampleDiscGame, InJapaneseTheCardReaderEntryFindsNoHandheld) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kCardReaderFrames;
    options.padScript = scriptWith(kCardReaderPresses);
    options.env = {{"ZIBBET_TEST_LANGUAGE", "jpn"},
                   {"ZIBBET_NO_AUDIO", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kCardReaderMenuFrame)}};
    const GameRun run = play(tmp, inst, "card-reader", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Title menu selected"), "[PC Port] Title menu selected id=5 (Story=0 Challenge=1)\n");
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "") << "the sample disc lacks these files";
    for (const char* asked : {"found /message/mesRes_jpn.szs\n", "found /message/font_jpn.szs\n",
                              "found /new_screen/jpn/title.szs\n", "found /new_screen/jpn/omake.szs\n"})
        EXPECT_NE(run.disc_log.find(asked), std::string::npos) << asked << run.disc_log;

    const std::vector<Shot> shots = read_shots(run.dumps, kCardReaderFrames, kCardReaderMenuFrame);
    const auto menuPlate = [](const Px& c) { return near(c, omake_layout::kMenuColour, 12); };
    const auto connectPlate = [](const Px& c) { return near(c, omake_layout::kConnectColour, 12); };
    const auto shotAt = [&shots](int frame) -> const Shot* {
        for (const Shot& s : shots)
            if (s.frame == frame) return &s;
        return nullptr;
    };
    const auto firstConnect = [&shots, &connectPlate](int after) -> const Shot* {
        for (const Shot& s : shots)
            if (s.frame > after && share(s.picture, connectPlate) > 0.2) return &s;
        return nullptr;
    };
    // The menu, then A on its card-reader entry (the cursor passed the
    // locked movies) opens the connect screen.
    const Shot* menu = shotAt(kCardReaderEntryFrame - 10);
    ASSERT_TRUE(menu);
    EXPECT_GT(share(menu->picture, menuPlate), 0.2) << "the extras menu before A";
    const Shot* connect = firstConnect(kCardReaderEntryFrame);
    ASSERT_TRUE(connect && connect->frame < kCardReaderChoiceFrame) << "no frame after A shows the connect screen";
    keep_png(*connect, "card_reader_connect");
    // Its explanation's letters (light grey blocks of the sample font) stand
    // in the explanation's box.
    const Shot* explained = shotAt(kCardReaderExplainedFrame);
    ASSERT_TRUE(explained);
    EXPECT_GT(explanation_share(explained->picture), 0.05) << "the connect screen's explanation shows no letters";
    keep_png(*explained, "card_reader_connect_explanation");
    // The game choice: the message box empty on the description, then the
    // answer from A on for five seconds, then the description again.
    const Shot* choice = shotAt(kCardReaderChoiceFrame - 10);
    ASSERT_TRUE(choice);
    EXPECT_EQ(share(choice->picture, connectPlate), 0.0) << "the connect screen has closed";
    EXPECT_LT(answer_share(choice->picture), 0.05) << "no answer before A";
    for (const Shot& s : shots)
        if (s.frame >= kCardReaderChoiceFrame + 10 && s.frame <= kCardReaderAnswerTo) {
            EXPECT_GT(answer_share(s.picture), 0.6) << "frame " << s.frame << " lacks the no-handheld answer";
        }
    const Shot* answer = shotAt(kCardReaderChoiceFrame + 60);
    ASSERT_TRUE(answer);
    keep_png(*answer, "card_reader_no_handheld");
    for (const Shot& s : shots)
        if (s.frame >= kCardReaderAnswerGone && s.frame < kCardReaderBackFrame) {
            EXPECT_LT(answer_share(s.picture), 0.05) << "frame " << s.frame << " still shows the answer";
        }
    // B goes back to the connect screen, and B there to the extras menu.
    const Shot* connectAgain = firstConnect(kCardReaderBackFrame);
    ASSERT_TRUE(connectAgain && connectAgain->frame < kCardReaderMenuBackFrame) << "B on the choice";
    const Shot& last = shots.back();
    keep_png(last, "card_reader_back");
    EXPECT_GT(share(last.picture, menuPlate), 0.2) << "B on the connect screen: the extras menu is back";
    EXPECT_EQ(share(last.picture, connectPlate), 0.0);
}

// The status the game ends with when it stops for a game file the
// installation lacks or holds damaged (the crash handling's is 3).
constexpr int kGameFileStopStatus = 4;

TEST_F(SampleDiscGame, AMissingArchiveIsToldToThePlayer) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    const fs::path gone = inst / "assets/new_screen/eng/res_hiscoreTexture.szs";
    ASSERT_TRUE(fs::remove(gone));

    PlayOptions options;
    options.scene = SceneSize::Small;
    const GameRun run = play(tmp, inst, "missing", options);
    // A missing file is a clean stop, not a crash: the game ends with the
    // game-file stop's own status, which the launcher hands on, and writes
    // no crash report, so the next start tells of no crash.
    EXPECT_TRUE(run.result.exited_with(kGameFileStopStatus)) << "signal " << run.result.signal << "\n"
                                                             << run.result.out;
    EXPECT_FALSE(fs::exists(inst / "zibbet2_crash.log"));
    EXPECT_FALSE(fs::exists(inst / "zibbet2_crash.dmp"));
    const std::string told = "[PC Port] Zibbet 2 had to stop: the game file " + gone.string() +
                             " is missing.\n"
                             "[PC Port] The installation lacks game files. To repair it, install the game again "
                             "from your disc: \"" +
                             inst.string() +
                             "/ProjectBrimwater2\" --game YOUR-DISC-IMAGE (the missing and damaged files come back; "
                             "your saves stay).\n";
    const size_t panic = run.result.out.find(
        "[PC Port] PANIC: arcName = /new_screen/eng/res_hiscoreTexture.szs\n in \"sysVTU/titleSection\" on line ");
    ASSERT_NE(panic, std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find("\n" + told, panic), std::string::npos) << run.result.out;
    EXPECT_NE(run.result.err.find(told), std::string::npos) << run.result.err;
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "missing /new_screen/eng/res_hiscoreTexture.szs\n");
}

// ---- The title menu ----

namespace {

// Start every 40 frames from frame 560 on: the first presses come before the
// title takes keys (3.5 s after its scene starts), a later one closes press
// start, the next ones come while the menu plays its intro, and the first in
// its waiting state decides its first row, the story.
//
// The story section starts about frame 840, after the title's fade-out and
// the section's set-up (on a busy machine some 60 frames later), and its
// file state opens the Captains screen (Start its target); A at 960 starts
// with the stored choices. The file select finds the empty card folder and
// asks (about frame 990) whether to make the save file. Left held from 1090
// and A at 1122 answer Yes: the file is made under its message (3.5 s), A
// every 30 frames closes the message that it is done, and the file select
// shows its three new plates (about frame 1430) until the next A takes file
// 1 (about frame 1540). The file select closes and the New Game screen opens
// on Difficulty (about frame 1640; an A press left stores Normal again); Up
// at 1730 goes to Start and A at 1760 begins the run: the new game's
// one-second opening movie plays (about frames 1760 to 1790); the run ends
// some 90 frames later.
constexpr int kMenuFrames = 1880;
constexpr int kCaptainsFrom = 845;
constexpr int kPlatesFrom = 1370;
constexpr int kQuestionFrom = 980;
// The card dialog's close, with a frame dump's spacing to spare.
constexpr int kQuestionCloseFrames = 30 + kDumpEvery;
using new_game_menu::kCaptainsStart;
using new_game_menu::kNewGameStart;
using new_game_menu::kNewGameUp;
using new_game_menu::kYesFrame;

std::string menuScript() { return new_game_menu::script(); }

// The title menu's words in their letter pictures' light ink, read down
// the rows (left of their plates, whose column is counted, and clear of the
// cursors): the rows top to bottom, the hidden challenge row left out; and
// the left cursor's arrow beside the story row, the row chosen.
bool title_letter_ink(const Px& c) {
    return c[0] > 150 && c[1] > 150 && c[2] > 150 && std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 60;
}
void expect_title_menu_words(const Picture& p) {
    std::vector<std::string> words(std::begin(title_layout::kRowWords), std::end(title_layout::kRowWords));
    for (const char* added : {"speedrun", "coop", "randomizer"}) words.push_back(added);
    const drawn_font::GlyphSet& glyphs = drawn_font::titleGlyphs();
    const InkMask ink = ink_in_2d_box(p, 164, 195, 338, 330, title_letter_ink);
    const std::vector<WordRead> rows = read_words(ink, glyphs, words, LetterCase::kCapitals);
    // (the co-op row the game builds from the challenge row stands second,
    // the speedrun and randomizer rows last)
    const std::vector<std::string> want = {"story",  "coop",   "battle",   "options",
                                           "scores", "extras", "speedrun", "randomizer"};
    EXPECT_EQ(words_of(rows), want) << describe_reading(ink, rows);
    const std::vector<WordRead> cursor =
        read_words(ink_in_2d_box(p, 130, 195, 162, 330, title_letter_ink), glyphs, {">"}, LetterCase::kCapitals);
    ASSERT_EQ(words_of(cursor), std::vector<std::string>{">"}) << "one cursor, on the left";
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(std::abs((cursor[0].box.top + cursor[0].box.bottom) - (rows[0].box.top + rows[0].box.bottom)), 6)
        << "the cursor stands beside the story row";
}

// The one word the text in the box (x0, y0)-(x1, y1) of the 2D space reads
// as, among the words that might stand there.
void expect_box_reads(const Picture& p, float x0, float y0, float x1, float y1, const std::string& want,
                      const std::vector<std::string>& words, bool (*ink_test)(const Px&)) {
    const InkMask ink = ink_in_2d_box(p, x0, y0, x1, y1, ink_test);
    const std::vector<WordRead> read = read_words(ink, drawn_font::messageGlyphs(), words);
    EXPECT_EQ(words_of(read), std::vector<std::string>{want}) << describe_reading(ink, read);
}
// The same for the line of text at (x, y), `width` long.
void expect_reads(const Picture& p, float x, float y, float width, const std::string& want,
                  const std::vector<std::string>& words, bool (*ink_test)(const Px&)) {
    expect_box_reads(p, x - 4, y - 4, x + width, y + 28, want, words, ink_test);
}

// The texts the card dialog and the file select may show.
std::vector<std::string> card_and_file_texts() {
    using namespace message_files;
    return {std::string(kCreateFileQuestion), std::string(kCreatingFile), std::string(kCreateFileYes),
            std::string(kCreateFileNo), std::string(kNewFile)};
}

// The card dialog's question when the card holds no save file, and its
// answers below, in their light grey (the chosen answer's yellow) over the
// window's violet. An answer is read short of the cursor sparkles at its
// right and at the next answer's left, which share the chosen yellow.
bool card_text_ink(const Px& c) { return c[0] > 85 && c[1] > 65; }
constexpr float kCardLineWidth = 150, kCardAnswerWidth = 100;
void expect_card_question(const Picture& p) {
    using namespace memory_card_layout;
    const std::vector<std::string> texts = card_and_file_texts();
    expect_reads(p, kWindowX, kWindowY, kCardLineWidth, std::string(message_files::kCreateFileQuestion), texts,
                 card_text_ink);
    expect_reads(p, kYesX, kAnswerY, kCardAnswerWidth, std::string(message_files::kCreateFileYes), texts,
                 card_text_ink);
    expect_reads(p, kNoX, kAnswerY, kCardAnswerWidth, std::string(message_files::kCreateFileNo), texts, card_text_ink);
}

// The file select's window for the file under the cursor, an empty one:
// it holds its text alone (the screen's layout scale moves it a little
// from its place).
void expect_new_file_window(const Picture& p) {
    using namespace file_select_layout;
    expect_box_reads(p, kDataWindowX, kDataWindowY, kDataWindowX + kDataWindowWidth, kDataWindowY + kDataWindowHeight,
                     std::string(message_files::kNewFile), card_and_file_texts(), file_window_text_ink);
}

} // namespace

// The title from the real start: press start takes Start once keys count, the
// menu opens with the speedrun, co-op and randomizer rows it built, and Start
// on its story row hands the game flow the story section. Its file select,
// on an empty card folder, asks to make the save file, makes it on Yes and
// shows three new plates; A on the first starts a new game.
TEST_F(SampleDiscGame, StartOpensTheTitleMenuAndItsStoryRowStartsTheStory) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.frames = kMenuFrames;
    options.padScript = menuScript();
    // At the full size the title's colour bands are measured in. Without
    // sound, asked for: the title and the story run silent.
    // Frames are dumped from press start's first showing to the fade-out
    // and on through the file select.
    options.env = {{"ZIBBET_FRAME_DUMP_FROM", "540"},
                   {"ZIBBET_FRAME_DUMP_TO", std::to_string(kMenuFrames)},
                   {"ZIBBET_NO_AUDIO", "1"}};
    const GameRun run = play(tmp, inst, "menu", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[PC Port] Audio: sound system"),
              "[PC Port] Audio: sound system skipped (ZIBBET_NO_AUDIO)\n");
    EXPECT_NE(out.find("[PC Port] Title: sound scene creation skipped (no sound system)\n"), std::string::npos) << out;
    EXPECT_EQ(lines_with(out, " option "),
              "[PC Port] Title: speedrun option added (1 Zibbet)\n"
              "[PC Port] Title: coop option added (1 Zibbet)\n"
              "[PC Port] Title: randomizer option added (1 Zibbet)\n")
        << out;
    EXPECT_NE(out.find("[PC Port] Title: menu fit scale "), std::string::npos) << out;
    EXPECT_EQ(lines_with(out, "Title menu selected"), "[PC Port] Title menu selected id=0 (Story=0 Challenge=1)\n");
    EXPECT_EQ(lines_with(out, "GameFlow::createSection flag="),
              "[PC Port] GameFlow::createSection flag=22 (SingleGame=2 Challenge=3 Vs=30)\n"
              "[PC Port] GameFlow::createSection flag=2 (SingleGame=2 Challenge=3 Vs=30)\n");
    // The Captains screen before the file select: its window, the two
    // captain panels and the grid at their places; A on its Start starts the
    // story's own file select and writes both choices into the settings.
    EXPECT_EQ(lines_with(out, "File select:"), "[PC Port] File select: flow started\n") << out;
    const std::string settingsFile = TempDir::read(inst / "zibbet_settings.conf");
    EXPECT_NE(settingsFile.find("z2Captain1 = 0\n"), std::string::npos) << settingsFile;
    EXPECT_NE(settingsFile.find("z2Captain2 = -1\n"), std::string::npos) << settingsFile;
    for (const char* asked :
         {"found /new_screen/eng/title.szs\n", "found user/Quillory/title/title.szs\n",
          "found /new_screen/eng/file_select.szs\n", "found user/Quillory/effect/eff2d_file_select.qpc\n"})
        EXPECT_NE(run.disc_log.find(asked), std::string::npos) << asked << run.disc_log;
    // Every file asked for is on the disc (the overlay screens' font and
    // panel art among them) but those the first area's set-up, which the
    // story starts, may go without.
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    for (const char* art : {"font_foreign", "res_s_menu_pause", "res_ufo"})
        EXPECT_NE(run.disc_log.find(art), std::string::npos) << art;
    // Yes to the question made the save file in the empty card folder.
    const fs::path saved = tmp / "menu-save/card0/Zibbet2_SaveData";
    ASSERT_TRUE(fs::exists(saved)) << out;
    EXPECT_EQ(fs::file_size(saved), 221184u);
    // The file select's three new plates, each at its place.
    const std::vector<Shot> later = read_shots(run.dumps, kMenuFrames);
    const Shot* captains = nullptr;
    for (const Shot& s : later)
        if (s.frame >= kCaptainsFrom && s.frame < kCaptainsStart && !captains && captains_screen(s.picture))
            captains = &s;
    ASSERT_TRUE(captains) << "no frame before its Start shows the Captains screen";
    keep_png(*captains, "captains_screen");
    const Shot* plates = nullptr;
    for (const Shot& s : later)
        if (s.frame >= kPlatesFrom && !plates && file_select_plates(s.picture)) plates = &s;
    ASSERT_TRUE(plates) << "no frame shows the file select's three new plates";
    keep_png(*plates, "file_select_plates");
    expect_new_file_window(plates->picture);
    // Before the Yes, the dialog offering to make the save file stands at
    // its place.
    const Shot* question = nullptr;
    for (const Shot& s : later)
        if (s.frame >= kQuestionFrom && s.frame < kYesFrame && !question && card_dialog_window(s.picture))
            question = &s;
    ASSERT_TRUE(question) << "no frame before the Yes shows the card dialog's window";
    keep_png(*question, "memory_card_create");
    expect_card_question(question->picture);
    // After it, once the question's half-second close has run, the same
    // window holds the message that the file is being made, until the
    // plates come.
    const Shot* creating = nullptr;
    for (const Shot& s : later)
        if (s.frame > kYesFrame + kQuestionCloseFrames && s.frame < plates->frame && !creating &&
            card_dialog_window(s.picture))
            creating = &s;
    ASSERT_TRUE(creating) << "no frame between the Yes and the plates shows the card dialog's window";
    keep_png(*creating, "memory_card_creating");
    expect_reads(creating->picture, memory_card_layout::kWindowX, memory_card_layout::kWindowY, kCardLineWidth,
                 std::string(message_files::kCreatingFile), card_and_file_texts(), card_text_ink);
    EXPECT_EQ(share(plates->picture, card_window), 0.0) << "the dialog has closed over the plates";
    // A on file 1, an empty file: the New Game screen with its window and
    // both rows of buttons; Up and A on its Start, and the story leaves its
    // file state for the new game's opening movie.
    const Shot* newGame = nullptr;
    for (const Shot& s : later)
        if (s.frame > plates->frame && s.frame < kNewGameStart && !newGame && new_game_screen(s.picture)) newGame = &s;
    ASSERT_TRUE(newGame) << "no frame between the plates and Start shows the New Game screen";
    keep_png(*newGame, "new_game_screen");
    EXPECT_EQ(lines_with(out, "Filedecide id="), lines_with(out, "Filedecide id=0 ")) << out;
    EXPECT_NE(out.find("[PC Port] Filedecide id=0 "), std::string::npos) << out;
    const size_t decided = out.find("[PC Port] Filedecide id=0 ");
    const size_t opening = out.find("opening1.thp: 320x240, 30 frames");
    ASSERT_NE(opening, std::string::npos) << lines_with(out, "[PC THP] ");
    EXPECT_GT(opening, decided);
    const Shot* movie = best_shot(later, plates->frame, demo_magenta, 0.08);
    ASSERT_TRUE(movie) << "no frame after the plates shows the opening movie";
    keep_png(*movie, "new_game_opening");

    // Press start over the scene, then the menu: its rows' word plates, one
    // under another down the menu's column (the six rows but the challenge,
    // closed on a new save, and the three added ones), over the creatures
    // settled into their five rows.
    const std::vector<Shot> shots = read_shots(run.dumps, 820);
    const Shot* press = best_shot(shots, 0, title_press_start, 0.01);
    ASSERT_TRUE(press) << "no frame shows press start";
    keep_png(*press, "title_press_start");
    expect_title_scene(press->picture);
    EXPECT_TRUE(title_press_start(at_2d(press->picture, 320, title_layout::kPressStartY + 20)));
    // The menu's last frame before the decision's fade darkens it, when the
    // creatures have long reached their homes.
    const Shot* menu = last_shot(shots, press->frame, title_menu_row, 0.005);
    ASSERT_TRUE(menu) << "no frame after press start shows the menu";
    keep_png(*menu, "title_menu");
    expect_title_scene(menu->picture);
    EXPECT_EQ(share(menu->picture, title_press_start), 0.0) << "press start has closed";
    EXPECT_EQ(menu_rows_shown(menu->picture), 8);
    expect_title_menu_words(menu->picture);
    for (int g = 0; g < 5; ++g) {
        // Each colour's creatures stand in their row across the middle (a
        // straggler or two may still be on its way; the menu's plates cover
        // a third of the fourth row).
        const sample_colours::Rgb& colour = sample_colours::kTitleCreatures[size_t(kTitleRowColours[g])];
        EXPECT_GT(share_in_scene_row(menu->picture, g, colour), 0.4) << "row " << g;
    }
}

// The same start with `ZIBBI_RANDOMIZER` naming a seed: the story row
// switches the randomizer on with that seed, so the New Game screen opens on
// the randomizer's introduction. Its slot catalog is read from the plain
// disc's generator and cave files with the game's own readers: the four
// areas' first-visit files and the fourteen caves' definitions are all
// there, so the catalog reads whole and A goes on to the seed's run (which
// the randomized run below plays; a slow build may still be proving the
// world as this case ends).
TEST_F(SampleDiscGame, TheRandomizerSwitchReadsTheSlotCatalogFromTheDisc) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kNewGameStart + 70;
    options.padScript = menuScript() + "," + std::to_string(kNewGameStart + 60) + ":A";
    options.dumps = FrameDumps::None;
    options.env = {{"ZIBBET_NO_AUDIO", "1"}, {"ZIBBI_RANDOMIZER", "0123-4567-89ab-CDEF"}};
    const GameRun run = play(tmp, inst, "randomizer", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(out.find("slot catalog incomplete"), std::string::npos) << out;
    std::vector<std::string> read;
    for (const char* area : kAreaDataFolders) read.push_back(std::string(area) + "/initgen.txt");
    for (const char* cave : {"tutorial_1", "tutorial_2", "tutorial_3", "forest_1", "forest_2", "forest_3", "forest_4",
                             "yakushima_1", "yakushima_2", "yakushima_3", "yakushima_4", "last_1", "last_2", "last_3"})
        read.push_back(std::string("user/Dorrit/mapunits/caveinfo/") + cave + ".txt");
    for (const std::string& file : read)
        EXPECT_NE(run.disc_log.find("found " + file + "\n"), std::string::npos) << file << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{});
}

namespace {

// The randomizer's settings page opens on Start: A begins the run with the
// page's defaults (Treasures, Chaos creatures, Bosses shuffled among
// themselves, the spoiler log), pressed a while after the page opens, where
// the opening scene's window presses below expect the run to have begun.
constexpr int kSettingsPageStay = 240;
std::string randomizer_settings_script(int from) { return "," + std::to_string(from + kSettingsPageStay) + ":A"; }

// The randomized run's seed as the switch gives it.
constexpr const char* kRandomizedSeed = "0123-4567-89ab-CDEF";

// The manifest's sixteen digits on the spoiler's first line, read as the
// number the record holds; 0 without one.
uint64_t spoiler_manifest(const std::string& spoiler) {
    const std::string word = "  manifest ";
    const size_t at = spoiler.find(word);
    if (at == std::string::npos) return 0;
    return std::strtoull(spoiler.substr(at + word.size(), 16).c_str(), nullptr, 16);
}

// The randomized run's record, as the save's player block of file 1 holds
// it after the play data: "SRN2", version 1, the flags, algorithm 3,
// catalog 1, the seed and the manifest, each big-endian, then zeros.
void expect_randomized_record(const std::string& file, uint64_t manifest) {
    ASSERT_EQ(file.size(), size_t(SaveImage::kSize));
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const int block = SaveImage::validPlayerBlock(bytes, 0);
    ASSERT_GE(block, 0) << "no one valid player block of file 1 (" << block << ")";
    const uint8_t* record = bytes + SaveImage::playerAt(block) + SaveImage::kModeRecordAt;
    std::vector<uint8_t> want = {'S', 'R', 'N', '2', 0,    0,    0,    1,    0,    0,    0x08, 0x15,
                                 0,   3,   0,   1,   0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    for (int shift = 56; shift >= 0; shift -= 8) want.push_back(uint8_t(manifest >> shift));
    want.resize(SaveImage::kModeRecordSize, 0);
    EXPECT_EQ(std::vector<uint8_t>(record, record + SaveImage::kModeRecordSize), want);
}

} // namespace

// The same start on the plain disc: the catalog reads whole, and the
// settings page's Start, with its defaults, begins a
// randomized run whose spoiler lists every slot; the world builder's
// rewrite of the first area's first-visit file puts the key, forced onto
// its first surface entry in place of the treasure the unchanged world's
// entry names, and it lies there in play. Then the pause menu
// ends the first day and A pages through its results and saves on the mail:
// the save's player block holds the run's record after the play data. The
// next start on that card, the switch naming another seed, loads file 1
// and with it the saved run's seed.
TEST_F(SampleDiscGame, ARandomizedRunDrawsTheForcedKeyAndTheNextStartLoadsItsSavedSeed) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    // The New Game screen opens on the randomizer's introduction: its A
    // (the menu's last) turns to the settings page. The opening scene's
    // window waits for A, and the eighth A (at 2740) closes it; the scene
    // ends and play follows. A later A would pluck a Zibbi of a colour never
    // met, which holds the day's clock and with it the pause menu.
    constexpr int kPageFrom = kNewGameStart + 40;
    constexpr int kWindowFrom = 2600, kWindowTo = 2740;
    constexpr int kDumpFrom = 2900, kKeyTo = 3600;
    constexpr int kPauseAt = kKeyTo + 10;
    constexpr int kPagesFrom = kPauseAt + day_end_script::kPauseDayEndPresses + 100, kPagesTo = 4900;
    constexpr int kRunFrames = 5000;
    PlayOptions options;
    options.frames = kRunFrames;
    options.padScript = menuScript() + randomizer_settings_script(kPageFrom);
    for (int frame = kWindowFrom; frame <= kWindowTo; frame += 20)
        options.padScript += "," + std::to_string(frame) + ":A";
    options.padScript +=
        day_end_script::pause_menu_day_end(kPauseAt) + "," + day_end_script::page_presses_between(kPagesFrom, kPagesTo);
    options.env = {{"ZIBBET_NO_AUDIO", "1"},
                   {"ZIBBI_RANDOMIZER", kRandomizedSeed},
                   {"ZIBBI_RND_FORCE", "key@tutorial#13"},
                   {"ZIBBI_RND_AUDIT", "1"},
                   {"BRIMWATER_LOG_SCENES", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kDumpFrom)},
                   {"ZIBBET_FRAME_DUMP_TO", std::to_string(kKeyTo)}};
    const GameRun run = play(tmp, inst, "randomizer_run", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // The page's defaults: Treasures, Chaos creatures, Bosses among
    // themselves and the spoiler log.
    EXPECT_NE(out.find("randomizer: new run RANDOMIZED seed 0123-4567-89AB-CDEF (flags 00000815)\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("randomizer: ZIBBI_RND_FORCE: key placed at tutorial#13\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("slot catalog incomplete"), std::string::npos) << out;
    // The world builder rewrites the first area's first-visit file as the
    // landing reads it: the first entry's treasure gives way to the key, the
    // others take the treasures the seed drew for them.
    EXPECT_TRUE(
        in_order(out, {"rnd-audit: gen file user/Yovan/map/tutorial/initgen.txt\n",
                       "rnd-audit: gen initgen.txt #13 pelt -1 code 0x3AE g_futa_kitaama -> pelt -1 code 0x40C key\n"}))
        << out;

    const std::string spoiler = TempDir::read(inst / "randomizer_spoiler.txt");
    keep_text(spoiler, "randomizer_spoiler");
    EXPECT_EQ(spoiler.rfind("Randomizer Z2  algorithm 3  catalog 1  code RND2-", 0), 0u) << spoiler;
    EXPECT_NE(spoiler.find("  flags 0815  manifest "), std::string::npos) << spoiler;
    EXPECT_NE(spoiler.find("\n[Logic] attempts 1, debt 10100\n\n[Treasures]\n"), std::string::npos) << spoiler;
    const size_t from = spoiler.find("[Treasures]\n"), to = spoiler.find("\n[Enemies]\n");
    ASSERT_NE(to, std::string::npos) << spoiler;
    // From the line end before the first slot's line to the last one's.
    const std::string treasures = spoiler.substr(from + 11, to - (from + 11));
    size_t slotLines = 0;
    for (size_t at = treasures.find("\n  "); at != std::string::npos; at = treasures.find("\n  ", at + 1)) ++slotLines;
    EXPECT_EQ(slotLines, 201u) << treasures;
    EXPECT_NE(treasures.find("\n  tutorial initgen.txt #13 (ground)            was g_futa_kitaama     -> key\n"),
              std::string::npos)
        << treasures;
    EXPECT_NE(
        treasures.find("\n  l_03 14 (carried by BigTreasure)             was wemsy              -> wemsy (fixed)"),
        std::string::npos)
        << treasures;

    // A new file's first day: what the disc lacks for it.
    const std::map<std::string, std::string> lacks = first_day_lacks();
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";

    // The key's box, in its own colour, on the course's far edge (the top
    // third of the picture), where the first area's first surface entry
    // lies: on a plain run that entry lays nothing, so the key's is the
    // rewritten world's own.
    const std::vector<Shot> shots = read_shots(run.dumps, kKeyTo, kDumpFrom);
    const auto keyShows = [](const Picture& p) {
        return share_in(p, 0, 0, p.width - 1, p.height / 3,
                        [](const Px& c) { return near(c, sample_colours::kRandomizerKey, 10); }) > 0.0005;
    };
    const Shot* key = first_shot_between(shots, kDumpFrom, kKeyTo, keyShows);
    if (!key && !shots.empty()) keep_png(shots.back(), "randomizer_key_missing");
    EXPECT_TRUE(key) << "no frame in play shows the key; see randomizer_key_missing.png";
    if (key) keep_png(*key, "randomizer_key");

    // The day ended from the pause menu, its results paged through and the
    // game saved on the mail (about frame 4650) onto the randomizer's own
    // card, with the run's record after the play data.
    EXPECT_TRUE(in_order(
        out, {"[Screen] scene 10010 is current", "cutscene s02_dayend_result starts", "scene 20005 is current"}))
        << out;
    const fs::path card = tmp / "randomizer_run-save";
    expect_randomized_record(TempDir::read(card / "randomizer/card0/Zibbet2_SaveData"), spoiler_manifest(spoiler));

    // The next start on the same card folder, the switch naming another
    // seed (the randomizer's card is read only with the randomizer on) and
    // the same forced key (the record does not hold it, and the world's
    // manifest counts it): Start through the title, A on the Captains screen
    // and A on file 1 load the saved game, and with it the saved run's seed.
    fs::copy(card, tmp / "randomizer_load-save", fs::copy_options::recursive);
    constexpr int kLoadFrames = 1600;
    PlayOptions load;
    load.frames = kLoadFrames;
    load.scene = SceneSize::Small;
    load.padScript = new_game_menu::load_script();
    load.dumps = FrameDumps::None;
    load.env = {
        {"ZIBBET_NO_AUDIO", "1"}, {"ZIBBI_RANDOMIZER", "FEDC-BA98-7654-3210"}, {"ZIBBI_RND_FORCE", "key@tutorial#13"}};
    const GameRun loaded = play(tmp, inst, "randomizer_load", load);
    ASSERT_TRUE(loaded.result.exited_with(0)) << exit_report(loaded.result);
    const std::string& again = loaded.result.out;
    EXPECT_EQ(lines_with(again, "PANIC"), "");
    EXPECT_EQ(lines_with(again, "randomizer: loaded"),
              "randomizer: loaded seed 0123-4567-89AB-CDEF (algorithm 3, catalog 1, flags 00000815)\n")
        << again;
    // The world rebuilt from the record is the saved one, by the same
    // randomizer.
    EXPECT_EQ(lines_with(again, "randomizer: WARNING manifest"), "") << again;
    EXPECT_EQ(lines_with(again, "another randomizer version"), "") << again;
    EXPECT_EQ(missing_beyond(loaded.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";
}

namespace {

// The squad's five colours, each on a few pixels round the captain (the
// middle of the picture, below its horizon, where he stands). The body
// models' colours; the two outside the squad are left out.
bool every_squad_colour_round_the_captain(const Picture& p) {
    for (const auto& [body, colour] : sample_colours::kZibbis) {
        const std::string_view name = body;
        if (name == "zibbi_koderede" || name == "zibbi_ninjin") continue;
        const double near_him =
            share_in(p, int(p.width * 0.3), int(p.height * 0.45), int(p.width * 0.7), int(p.height * 0.9),
                     [want = colour](const Px& c) { return near(c, want, 8); });
        if (near_him <= 0.002) return false;
    }
    return true;
}

} // namespace

// The story from the real start with the randomizer's test keys on: A
// closes the opening scene's message window, and once play runs F5 from the
// input script gives birth to Zibbis of every colour round the captain up
// to the field's 100; the later presses find the field full. Before the
// first press the story's own three show fewer colours than five; soon
// after it all five stand round the captain.
TEST_F(SampleDiscGame, TheRandomizerTestKeysF5FillsTheField) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    // The window waits for A by 2300; the scene's end and play follow.
    constexpr int kWindowA = 2300, kLastWindowA = 2500, kFirstPress = 2700, kPresses = 9;
    constexpr int kPressEvery = 100, kKeysFrames = kFirstPress + kPresses * kPressEvery;
    constexpr int kDumpFrom = kFirstPress - 100, kBornBy = kFirstPress + 300;
    PlayOptions options;
    options.frames = kKeysFrames;
    options.padScript = menuScript();
    for (int frame = kWindowA; frame <= kLastWindowA; frame += 20)
        options.padScript += "," + std::to_string(frame) + ":A";
    for (int i = 0; i < kPresses; ++i)
        options.padScript += "," + std::to_string(kFirstPress + i * kPressEvery) + ":k62";
    options.env = {{"ZIBBET_NO_AUDIO", "1"},
                   {"ZIBBI_RND_DEBUG", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kDumpFrom)},
                   {"ZIBBET_FRAME_DUMP_TO", std::to_string(kBornBy)}};
    const GameRun run = play(tmp, inst, "rnd_keys", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    const std::string keys = lines_with(out, "rnd-debug: ");
    keep_text(keys, "rnd_keys_log");
    // The first press fills the field beside the three the story starts
    // with and the first day's wild reds; the later ones find it full, or
    // top it up again by the few a crowd of a hundred loses between presses
    // (the first day's rolling rock crushes those in its way).
    std::istringstream pressed(keys);
    std::string line;
    ASSERT_TRUE(std::getline(pressed, line)) << out;
    EXPECT_EQ(line, "rnd-debug: F5: " + std::to_string(100 - 3 - sample_day_one::kWildReds) + " Zibbet born");
    int later = 0, full = 0;
    constexpr int kLostBetweenPresses = 5;
    for (; std::getline(pressed, line); ++later) {
        if (line == "rnd-debug: F5: 0 Zibbet born (already 100 on the field)") {
            ++full;
            continue;
        }
        int born = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "rnd-debug: F5: %d Zibbet born", &born), 1) << line;
        EXPECT_TRUE(born >= 1 && born <= kLostBetweenPresses) << line;
    }
    EXPECT_EQ(later, kPresses - 1) << keys;
    EXPECT_GE(full, (kPresses - 1) / 2) << keys;
    EXPECT_EQ(missing_beyond(run.disc_log, first_day_lacks()), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kBornBy, kDumpFrom);
    const Shot* before = last_shot_between(shots, kDumpFrom - 1, kFirstPress, [](const Picture&) { return true; });
    ASSERT_TRUE(before) << "no frame before the first press";
    keep_png(*before, "rnd_keys_before_f5");
    EXPECT_FALSE(every_squad_colour_round_the_captain(before->picture))
        << "five colours before F5, frame " << before->frame;
    const Shot* born = first_shot_between(shots, kFirstPress, kBornBy + 1, every_squad_colour_round_the_captain);
    if (!born) keep_png(shots.back(), "rnd_keys_f5_missing");
    ASSERT_TRUE(born) << "no frame after F5 shows the five colours; see rnd_keys_f5_missing.png";
    keep_png(*born, "rnd_keys_f5");
    EXPECT_GT(share(born->picture, captain_orange), 0.001) << "the captain among them, frame " << born->frame;
}

// ---- The title's demo ----

namespace {

// The title waits 43 s of game time without a button (at 60 frames a second,
// from about frame 440), then the demo plays its one-second movie (about
// frames 3020 to 3055: in an unpaced run the movie's time is its frames'
// game time) and the title comes back. The run ends some 350 frames after
// the movie, once the title's flock has flown back in over the garden (its
// colours are checked on the last frame); frames are dumped only from just
// before the demo.
constexpr int kDemoFrames = 3400;
constexpr const char* kDemoDumpFrom = "2960";

bool demo_amber(const Px& c) { return near(c, sample_colours::kDemoLogo, 24); }
bool white(const Px& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

} // namespace

// Left alone, the title plays its demo: the movie (the demo colour with
// "DEMO" in white) under the amber logo, from the installation's own files,
// then the title again. The player's terminal shows no developer lines.
TEST_F(SampleDiscGame, TheTitleLeftAlonePlaysItsDemoAndComesBack) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.frames = kDemoFrames;
    options.scene = SceneSize::Small;
    options.env = {{"ZIBBET_FRAME_DUMP_FROM", kDemoDumpFrom}};
    const GameRun run = play(tmp, inst, "demo", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // Title, demo, title.
    EXPECT_EQ(lines_with(out, "GameFlow::createSection flag="),
              "[PC Port] GameFlow::createSection flag=22 (SingleGame=2 Challenge=3 Vs=30)\n"
              "[PC Port] GameFlow::createSection flag=23 (SingleGame=2 Challenge=3 Vs=30)\n"
              "[PC Port] GameFlow::createSection flag=22 (SingleGame=2 Challenge=3 Vs=30)\n");
    const std::string movie = lines_with(out, "[PC THP] ");
    EXPECT_NE(movie.find(": 320x240, 30 frames @ 29.97 fps, audio no"), std::string::npos) << movie;
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "") << "the sample disc lacks these files";
    EXPECT_NE(run.disc_log.find("found /user/corvale/arc/demoMovieLogo_us.szs\n"), std::string::npos) << run.disc_log;
    // Only the game's own lines: no program uniforms, texture warnings or
    // headset reports.
    for (const char* developer : {"Uniform ", "Active uniforms", "[PC GX Warning]", "[VR perf]", "[VR render]"})
        EXPECT_EQ(lines_with(out, developer), "") << developer;

    const std::vector<Shot> shots = read_shots(run.dumps, kDemoFrames);
    const Shot* demo = best_shot(shots, 0, demo_magenta, 0.08);
    ASSERT_TRUE(demo) << "no frame shows the demo movie";
    keep_png(*demo, "title_demo");
    EXPECT_TRUE(demo_magenta(at(demo->picture, 0.5, 0.38)));
    EXPECT_GT(share(demo->picture, white), 0.005) << "the movie's letters";
    EXPECT_GT(share(demo->picture, demo_amber), 0.005) << "the demo's logo";
    // Back on the title, its 3D scene starting again. A failure names
    // the dumped frames that showed the movie (the frames are kept only in
    // the temporary folder).
    std::string movie_frames;
    for (const Shot& s : shots)
        if (share(s.picture, demo_magenta) > 0.08) movie_frames += " " + std::to_string(s.frame);
    const Shot& title = shots.back();
    EXPECT_GT(title.frame, demo->frame);
    keep_png(title, "title_after_demo");
    expect_title_3d(title.picture);
    EXPECT_EQ(share(title.picture, demo_magenta), 0.0) << "frame " << title.frame << "; the movie in" << movie_frames;
}

// ---- The story's first area, by a test boot ----

namespace {

// The boot (its warning leaves after half a second in a test boot), the
// story section's load, the Zibbi supply, and the first area's play: the
// squad comes 120 frames into it, and at frame 730 the captain walks left
// for twelve retraces (in play a retrace a frame).
constexpr int kStoryFrames = 820;
constexpr int kSquadFrame = 720;
constexpr const char* kWalkScript = "730:<,736:<";
// After the walk, in the first run only: Start opens the pause menu on its
// map page, L slides to the items page and B closes the menu back to the
// HUD.
constexpr int kStoryMenuOpens = 830;
constexpr int kStoryMapShown = 880;
constexpr int kStoryItemsSlide = 890;
constexpr int kStoryItemsShown = 940;
constexpr int kStoryMenuCloses = 950;
constexpr int kStoryHudBack = 1000;
constexpr int kStoryMenuFrames = 1010;
constexpr const char* kStoryManagers =
    "[Brimwater] managers made: CameraMgr, CarryInfoMgr, LifeGaugeMgr, LockableItems, PlayCamera, Radar, "
    "ShadowCylinder2, ShadowCylinder3, ShadowMgr";

bool ground_green(const Px& c) { return near(c, sample_colours::kGround, 8); }
bool ground_lit(const Px& c) { return near(c, sample_colours::kGround, 2); }
bool onion_cyan(const Px& c) { return near(c, sample_colours::kOnion, 8); }

// The mean x (a fraction of the width) of the pixels `test` accepts, -1
// without any.
template <class Test>
double mean_x(const Picture& p, Test test) {
    double sum = 0;
    size_t hits = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (test(p.at(x, y))) {
                sum += x;
                ++hits;
            }
    return hits ? sum / double(hits) / p.width : -1.0;
}
const Shot* story_shot_at(const std::vector<Shot>& shots, int frame) {
    const auto s = std::find_if(shots.begin(), shots.end(), [&](const Shot& x) { return x.frame == frame; });
    return s == shots.end() ? nullptr : &*s;
}

// The area's map picture as the map page tints it.
bool story_map_colour(const Px& c) { return near(c, {33, 173, 122}, 10); }
// The first captain's yellow marker, blinking over the map: at its faintest
// still far redder and less blue than the map.
bool story_captain_marker(const Px& c) { return c[0] > 100 && c[1] > 150 && c[2] < 100; }
// The map is centred on the displayed captain: his marker shows at the map
// window's centre as the game's page places it (scaled by 0.95 about the
// frame's centre), moved by the map's offset (22, 12) in that scale.
constexpr double kStoryPageScale = 0.95;
constexpr double kStoryMarkerX =
    320.0 + (smenu_layout::kMapWindowX + smenu_layout::kMapWindowWidth / 2 - 320.0) * kStoryPageScale +
    22.0 * kStoryPageScale;
constexpr double kStoryMarkerY =
    240.0 + (smenu_layout::kMapWindowY + smenu_layout::kMapWindowHeight / 2 - 240.0) * kStoryPageScale +
    12.0 * kStoryPageScale;

// The pause menu over the area: the map page shows the area's picture in
// its window, and none of it outside the window; L shows the items page; B
// brings the HUD back.
void expect_story_pause_menu(const std::vector<Shot>& shots) {
    using namespace smenu_layout;
    const Shot* mapPage = story_shot_at(shots, kStoryMapShown);
    const Shot* itemsPage = story_shot_at(shots, kStoryItemsShown);
    const Shot* hudBack = story_shot_at(shots, kStoryHudBack);
    ASSERT_TRUE(mapPage && itemsPage && hudBack);
    keep_png(*mapPage, "story_map_page");
    keep_png(*itemsPage, "story_items_page");
    keep_png(*hudBack, "story_menu_closed");
    const Picture& map = mapPage->picture;
    constexpr double kInset = 12.0, kOutside = 24.0;
    const double x0 = kMapWindowX + kInset, y0 = kMapWindowY + kInset;
    const double x1 = kMapWindowX + kMapWindowWidth - kInset, y1 = kMapWindowY + kMapWindowHeight - kInset;
    EXPECT_GT(share_in_2d_box(map, x0, y0, x1, y1, story_map_colour), 0.2) << "no area map in the map window";
    // The window masks the map: none of it above or left of the window.
    EXPECT_EQ(share_in_2d_box(map, kPlateX, kPlateY, kPlateX + kPlateWidth, kMapWindowY - kOutside, story_map_colour),
              0.0);
    EXPECT_EQ(share_in_2d_box(map, kPlateX, kPlateY, kMapWindowX - kOutside, kPlateY + kPlateHeight, story_map_colour),
              0.0);
    EXPECT_EQ(hud::pie_share(map), 0.0) << "the HUD over the map page";
    // The captain's marker where his position projects, on the map's point
    // under the window's centre (about nine pixels square, blinking);
    // nowhere else in the window.
    constexpr double kMarkerBox = 8.0;
    EXPECT_GT(share_in_2d_box(map, kStoryMarkerX - kMarkerBox, kStoryMarkerY - kMarkerBox, kStoryMarkerX + kMarkerBox,
                              kStoryMarkerY + kMarkerBox, story_captain_marker),
              0.1)
        << "no captain's marker at (" << kStoryMarkerX << ", " << kStoryMarkerY << ")";
    EXPECT_LT(share_in_2d_box(map, x0, y0, x1, y1, story_captain_marker), 0.01) << "the marker spread over the window";
    EXPECT_GT(share_in_2d_box(itemsPage->picture, kPlateX + 20, kPlateY + 20, kPlateX + kPlateWidth - 20,
                              kPlateY + kPlateHeight - 20, [](const Px& c) { return near(c, kItemColour, 8); }),
              0.2)
        << "L from the map page shows no items page";
    EXPECT_EQ(share(hudBack->picture, [](const Px& c) { return near(c, kItemColour, 8); }), 0.0)
        << "the items page stays after B";
    EXPECT_GT(hud::pie_share(hudBack->picture), 0.2) << "no HUD after the menu closed";
}

// The first area's snow and the Onions' glows, in their flat colours of the
// sample disc.
auto effect_colour(const effects::EffectId& e) {
    return [want = sample_colours::Rgb{e.r, e.g, e.b}](const Px& c) { return near(c, want, 12); };
}

// From the first frame of play the course's snow falls where the captain
// stands (the middle of the picture, round his feet). The test boot has
// booted all three Onions, so each keeps its light column and its glow off.
void expect_first_area_effects(const Shot& first) {
    const Picture& p = first.picture;
    EXPECT_GT(share_in(p, int(p.width * 0.44), int(p.height * 0.5), int(p.width * 0.56), int(p.height * 0.7),
                       effect_colour(effects::kTutorialSnow)),
              0.005)
        << "no snow round the captain, frame " << first.frame;
    for (const effects::EffectId& glow : effects::kOnionGlows)
        EXPECT_EQ(share(p, effect_colour(glow)), 0.0) << "a booted Onion's glow " << glow.id;
}

// A Zibbi body of that colour (by the file name of its model).
auto zibbi_of(std::string_view name) {
    for (const auto& body : sample_colours::kZibbis)
        if (name == body.first) return [want = body.second](const Px& c) { return near(c, want, 8); };
    throw std::invalid_argument(std::string(name));
}

} // namespace

// BRIMWATER_BOOT=0 goes from the boot straight into the first area: no
// title, no file select, no save. The captain stands on the sample course
// with the camera behind him, the three Onions in a row beyond him where the
// course's generators put them, and 120 frames later the test squad of
// twenty Zibbis of the five colours stands around him. A short walk to the
// left then moves him: the camera follows him, and the Onions move right.
// Then Start opens the pause menu on its map page, the area's map in its
// window; L slides to the items page and B brings the HUD back.
//
// The game's folder holds a damaged settings file: its one line tells how
// many lines were not understood, the game plays on its defaults (the walk
// above is of the game's own speed) and the file is left as it was. Then
// "naviSpeedPct = 300" makes the captain walk three times as fast: the same
// short walk moves the Onions about three times as far across the picture.
TEST_F(SampleDiscGame, ATestBootPlaysTheFirstAreaAndTheSettingsFileChangesTheCaptainsSpeed) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kStoryMenuFrames;
    options.padScript = std::string(kWalkScript) + "," + std::to_string(kStoryMenuOpens) + ":S," +
                        std::to_string(kStoryItemsSlide) + ":L," + std::to_string(kStoryMenuCloses) + ":B";
    options.scene = SceneSize::Small;
    // The clock at the start of a day past the first, whose HUD shows the
    // sun meter.
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_LOG_SCENES", "1"}, {"BRIMWATER_TIME", "0"}};
    const std::string damaged = "naviSpeedPct = three hundred\nfog = 1\nwindowWidth = 1280\nwindowHeight = 720\ngar";
    writeFile(inst / "zibbet_settings.conf", damaged);
    // A player who has every achievement already: no pop-up stands over the
    // sun meter while the checks below read it.
    writeFile(inst / "zibbet2_achievements.txt", every_achievement_unlocked());
    // A disc without the sound data: the game plays on silent.
    fs::remove(inst / "assets/AudioRes/ZSound.aaf");
    const GameRun run = play(tmp, inst, "story", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Audio: assets/AudioRes/ZSound.aaf"),
              "[PC Port] Audio: assets/AudioRes/ZSound.aaf missing — sound system deferred (silent)\n");
    EXPECT_EQ(out.find("ZSM/QAI sound system created"), std::string::npos);
    EXPECT_EQ(lines_with(out, "not understood"),
              "[PC Settings] zibbet_settings.conf: 2 line(s) not understood, kept at their defaults; the first is "
              "line 1: \"naviSpeedPct = three hundred\"\n");
    EXPECT_EQ(TempDir::read(inst / "zibbet_settings.conf"), damaged);
    EXPECT_FALSE(fs::exists(inst / "zibbet_settings.conf.tmp"));
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot"), "[Brimwater] test boot: Hollow of Quiet (BRIMWATER_BOOT=0)\n");
    // Past the title: the root menu's first child is the story.
    EXPECT_EQ(lines_with(out, "GameFlow::createSection flag="),
              "[PC Port] GameFlow::createSection flag=2 (SingleGame=2 Challenge=3 Vs=30)\n");
    // The load opened the course's name, held by the course-in cutscene,
    // which the run's A skips; the Onions are up with no Zibbi owned (the
    // squad comes later), so the Zibbi supply follows, and as it ends the
    // surface HUD is asked for: it opens once the name's title has gone.
    EXPECT_EQ(lines_with(run.result.err, "[MoviePlayer]"),
              "[MoviePlayer] s00_coursein ended after 0 frames\n"
              "[MoviePlayer] s13_zibbet_supply ended after " +
                  std::to_string(sample_supply::kScriptFrames) + " frames\n");
    // Start then opened the map page, L the items page, and B went back to
    // the HUD.
    EXPECT_EQ(lines_with(out, "[Screen] scene"),
              "[Screen] scene 10014 is current\n[Screen] scene 10000 is current\n[Screen] scene 10013 is current\n"
              "[Screen] scene 10012 is current\n[Screen] scene 10000 is current\n");
    EXPECT_EQ(lines_with(out, "[Brimwater] test squad"), "[Brimwater] test squad: 20 Zibbet for the captain\n");
    // The course-in came from the disc, and the run's A skipped it.
    EXPECT_NE(run.disc_log.find("found /user/Dorrit/movie/s00_coursein/demo.szs\n"), std::string::npos) << run.disc_log;
    EXPECT_NE(out.find("[story] cutscene s00_coursein skipped by the player"), std::string::npos)
        << lines_with(out, "[story]");
    // The run's end names the managers the story section's own set-up made:
    // the stage's life gauges, carry counts, shadows with both volume kinds,
    // the two play cameras with their manager, the lock-on lists and the
    // radar.
    EXPECT_EQ(lines_with(out, "[Brimwater] managers made"), std::string(kStoryManagers) + "\n");

    // Every file the game asked for is on the disc, but those it may lack
    // and the sound data taken away.
    std::map<std::string, std::string> lacks = kFirstAreaLacks;
    lacks["/AudioRes/ZSound.aaf"] = lacks["AudioRes/ZSound.aaf"] = "taken away: the game is silent";
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";
    for (const char* found : {"found user/Yovan/stages.txt\n", "found user/Yovan/map/tutorial/defaultgen.txt\n",
                              "found /user/Tervane/zibbi/texts.szs\n", "found /user/Tervane/zibbi/zibbis.szs\n",
                              "found user/Tervane/map/tutorial/arc.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;

    const std::vector<Shot> shots = read_shots(run.dumps, kStoryMenuFrames);
    ASSERT_GE(shots.size(), size_t(kStoryMenuFrames / kDumpEvery - 2));
    // The first frame of play, fully lit once the supply's end has faded
    // play in: the ground fills the lower part of the picture, the captain
    // (an orange box) stands in its middle. The course-in's own pictures of
    // the course come before it.
    const Shot* first = nullptr;
    for (const Shot& s : shots)
        if (s.frame >= kAreaPlayFrame && share(s.picture, ground_lit) > 0.5) {
            first = &s;
            break;
        }
    ASSERT_TRUE(first) << "no frame shows the course's ground";
    keep_png(*first, "story_first_area");
    // The area's name: its title over black while the area loads, and with
    // the black lifted for the hold that the course-in cutscene started (the
    // supply's start, at once after it, may already hold the world in its
    // white).
    const auto overBlack = std::find_if(shots.begin(), shots.end(), [](const Shot& s) {
        return hud::title_share(s.picture) > 0.9 && share(s.picture, black) > 0.85;
    });
    EXPECT_NE(overBlack, shots.end()) << "no frame shows the area's name over black";
    const auto overWorld = std::find_if(shots.begin(), shots.end(), [](const Shot& s) {
        return hud::title_share(s.picture) > 0.9 && share(s.picture, black) < 0.5;
    });
    ASSERT_NE(overWorld, shots.end()) << "no frame shows the area's name with its black lifted";
    keep_png(*overWorld, "story_area_name");
    EXPECT_TRUE(ground_green(at(first->picture, 0.5, 0.9)));
    EXPECT_TRUE(ground_green(at(first->picture, 0.1, 0.5)));
    EXPECT_TRUE(captain_orange(at(first->picture, 0.5, 0.62)));
    EXPECT_GT(share(first->picture, captain_orange), 0.003);
    // The Onions (blue, red, yellow at x -80, 0 and 80 of the course) stand
    // left of, behind and right of the captain, further away than he is.
    EXPECT_GT(share(first->picture, onion_cyan), 0.015);
    for (const double x : {0.27, 0.43, 0.575}) EXPECT_TRUE(onion_cyan(at(first->picture, x, 0.4))) << x;
    EXPECT_FALSE(onion_cyan(at(first->picture, 0.35, 0.4)));
    EXPECT_FALSE(onion_cyan(at(first->picture, 0.5, 0.4)));
    expect_first_area_effects(*first);

    // Before the walk: the squad around the captain, of every colour the
    // test squad brings.
    const auto squad = std::find_if(shots.begin(), shots.end(), [](const Shot& s) { return s.frame == kSquadFrame; });
    ASSERT_NE(squad, shots.end());
    // Play fades in over a second from the supply's end; the ground is fully
    // lit from then on, and the squad comes 120 frames after that end.
    EXPECT_GE(squad->frame, first->frame + 60);
    keep_png(*squad, "story_squad");
    // The name has gone by then.
    EXPECT_EQ(hud::title_share(squad->picture), 0.0) << "the area's name over play";
    // The surface HUD in its place: the sun on its start mark at the day's
    // start, the captain's face and full green life pie, the day's number
    // (the second day) in the counter's top row.
    EXPECT_GT(hud::sun_at_start_share(squad->picture), 0.1) << "no sun on the meter's start mark";
    EXPECT_GT(hud::pie_share(squad->picture), 0.2) << "no life pie";
    EXPECT_GT(hud::face_share(squad->picture), 0.02) << "no captain's face";
    EXPECT_EQ(hud::digits_in_row(squad->picture, hud_layout::kDayY), "2");
    EXPECT_TRUE(captain_orange(at(squad->picture, 0.5, 0.62)));
    for (const char* body : {"zibbi_z2_red", "zibbi_z2_yellow", "zibbi_z2_blue", "zibbi_z2_white", "zibbi_z2_black"})
        EXPECT_GT(share(squad->picture, zibbi_of(body)), 0.0003) << body;

    // After the walk: the captain is still in the middle of the picture, and
    // the Onions have moved right.
    // (the last frame a run of kStoryFrames dumps, as in the second run)
    const Shot* walkedShot = story_shot_at(shots, kStoryFrames - kDumpEvery);
    ASSERT_TRUE(walkedShot);
    const Shot& walked = *walkedShot;
    keep_png(walked, "story_walk");
    EXPECT_TRUE(captain_orange(at(walked.picture, 0.5, 0.62)));
    const double before = mean_x(squad->picture, onion_cyan), after = mean_x(walked.picture, onion_cyan);
    const double ownWalk = after - before;
    EXPECT_GT(ownWalk, 0.08) << before << " -> " << after;

    expect_story_pause_menu(shots);

    // Three times the speed (the walk alone).
    options.frames = kStoryFrames;
    options.padScript = kWalkScript;
    writeFile(inst / "zibbet_settings.conf", "naviSpeedPct = 300\nwindowWidth = 1280\nwindowHeight = 720\n");
    const GameRun fast = play(tmp, inst, "settings-fast", options);
    ASSERT_TRUE(fast.result.exited_with(0)) << exit_report(fast.result);
    EXPECT_NE(fast.result.out.find("[PC Settings] Loaded zibbet_settings.conf: 1280x720 mode=0 vsync=1"),
              std::string::npos);
    EXPECT_EQ(lines_with(fast.result.out, "not understood"), "");
    const std::vector<Shot> fastShots = read_shots(fast.dumps, kStoryFrames);
    const auto fastSquad =
        std::find_if(fastShots.begin(), fastShots.end(), [](const Shot& s) { return s.frame == kSquadFrame; });
    ASSERT_NE(fastSquad, fastShots.end());
    keep_png(fastShots.back(), "settings_fast_walk");
    EXPECT_TRUE(captain_orange(at(fastShots.back().picture, 0.5, 0.62)));
    const double fastWalk = mean_x(fastShots.back().picture, onion_cyan) - mean_x(fastSquad->picture, onion_cyan);
    EXPECT_GT(fastWalk, 2.4 * ownWalk) << ownWalk << " -> " << fastWalk;
    EXPECT_LT(fastWalk, 3.6 * ownWalk) << ownWalk << " -> " << fastWalk;
}

// BRIMWATER_BOOT_ONIONS=2: the test boot's game has booted only the red
// Onion. The blue and the yellow one, not booted yet, shine their glows
// over themselves (each in its own colour, 261 and 263) from the first frame
// of play on; the booted red one shows none. A few wild yellow Zibbis stand
// ahead of the captain (laid over this run's course): once the squad has
// come he whistles, which is the first meeting of yellow Zibbis, and their
// meeting's cutscene starts; the yellows follow him from then on.
namespace {
constexpr int kMeetingWhistle = kSquadFrame + 40;
constexpr const char* kMeetingWhistleScript = "760:B,766:B,772:B";
constexpr int kMeetingFrames = kMeetingWhistle + 150;
bool zibbi_yellow(const Px& c) { return near(c, sample_colours::kZibbis[2].second, 8); }
} // namespace

TEST_F(SampleDiscGame, OnionsNotBootedYetGlowOverThemselvesFromTheFirstFrameOfPlay) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_wild_yellows_meeting());
    constexpr int kGlowFrames = kMeetingFrames;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kGlowFrames;
    options.padScript = kMeetingWhistleScript;
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ONIONS", "2"}};
    const GameRun run = play(tmp, inst, "onion-glows", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(lines_with(run.result.out, "BRIMWATER_BOOT_ONIONS"),
              "[Brimwater] test boot: the Onions booted: red (BRIMWATER_BOOT_ONIONS)\n");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kGlowFrames);
    // The first frame of play (the course-in's own pictures of the course
    // come before it).
    const auto first = std::find_if(shots.begin(), shots.end(), [](const Shot& s) {
        return s.frame >= kAreaPlayFrame && share(s.picture, ground_lit) > 0.5;
    });
    ASSERT_NE(first, shots.end()) << "no frame shows the course's ground";
    keep_png(*first, "onion_glows");
    const Picture& p = first->picture;
    // Each Onion's box: round its body down to the ground it stands on (x as
    // a share of the width, by colour: the blue one at the course's x -80
    // stands right of the red one, the yellow one at 80 left of it).
    constexpr double kOnionX[3] = {0.575, 0.43, 0.27};
    constexpr double kHalfWidth = 0.07;
    const auto glowIn = [&](int onion, const effects::EffectId& glow) {
        return share_in(p, int(p.width * (kOnionX[onion] - kHalfWidth)), int(p.height * 0.25),
                        int(p.width * (kOnionX[onion] + kHalfWidth)), int(p.height * 0.6), effect_colour(glow));
    };
    EXPECT_GT(glowIn(0, effects::kOnionGlows[0]), 0.0) << "no blue Onion's glow, frame " << first->frame;
    EXPECT_GT(glowIn(2, effects::kOnionGlows[2]), 0.0) << "no yellow Onion's glow, frame " << first->frame;
    EXPECT_EQ(share(p, effect_colour(effects::kOnionGlows[1])), 0.0) << "the booted red Onion's glow";
    EXPECT_EQ(glowIn(1, effects::kOnionGlows[0]) + glowIn(1, effects::kOnionGlows[2]), 0.0)
        << "a glow over the red Onion";

    // The whistle meets the wild yellows: their meeting's cutscene starts,
    // and they leave their place, left of the squad ahead of the captain,
    // to follow him.
    const std::string meeting = std::string("[story] cutscene ") + sample_meetings::kYellowMeeting + " starts";
    EXPECT_NE(run.result.out.find(meeting), std::string::npos) << lines_with(run.result.out, "[story]");
    const Shot* before = nullptr;
    for (const Shot& s : shots)
        if (s.frame < kMeetingWhistle) before = &s;
    ASSERT_NE(before, nullptr);
    const Shot& met = shots.back();
    ASSERT_GT(met.frame, kMeetingWhistle);
    keep_png(*before, "wild_yellows_before_the_whistle");
    keep_png(met, "wild_yellows_met");
    const auto wildPlace = [](const Picture& q) {
        return share_in(q, int(q.width * 0.3), int(q.height * 0.4), int(q.width * 0.42), int(q.height * 0.6),
                        zibbi_yellow);
    };
    EXPECT_GT(wildPlace(before->picture), 0.0) << "no wild yellow at its place, frame " << before->frame;
    EXPECT_EQ(wildPlace(met.picture), 0.0) << "the wild yellows still at their place, frame " << met.frame;
}

namespace {

// The walk of the sound run: once the squad stands, the captain walks
// ahead, which takes him into the ship's reach.
constexpr int kSoundWalkFrom = 600;
// Before the walk, the captain whistles a moment beside the ship.
constexpr const char* kSoundWhistleScript = "580:B,586:B,592:B";

std::string walk_to_onion_script() {
    std::string script = kSoundWhistleScript;
    for (int frame = kSoundWalkFrom; frame <= 1020; frame += 6) script += "," + std::to_string(frame) + ":U";
    return script;
}

// The spot the ship shines, in its flat colour of the sample disc, and the
// ship's own grey.
bool ship_spot(const Px& c) {
    const effects::EffectId& e = effects::kShipSpotActivity[0];
    return near(c, {e.r, e.g, e.b}, 12);
}
bool ship_grey(const Px& c) { return near(c, sample_colours::kShip, 8); }

} // namespace

// The sound system on the sample disc: load job 1 builds it from ZSound.aaf
// with its effect line, and the captain walking into the ship's reach
// asks for the Onions' system sound (4123), which the drop counters see
// requested. The effect sequence plays it
// on the bank's instrument: the disk driver's capture (kept in <build>/e2e)
// holds the wave archive's tone at the pitch the bank gives. The audio log
// shows the area's environment started with the day.
TEST_F(SampleDiscGame, TheSoundSystemIsBuiltAndTheOnionsSystemSoundIsHeard) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    fs::create_directories(kOutput);
    const fs::path capture = kOutput / "sound-capture.raw";
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = 1100;
    options.padScript = walk_to_onion_script();
    options.scene = SceneSize::Small;
    // The greeting's and the music's pitch, read over steady stretches.
    options.sound = SoundClock::Device;
    options.env = {{"BRIMWATER_BOOT", "0"},     {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.string()},
                   {"ZIBBET_AUDIO_DROPS", "1"}, {"ZIBBET_AUDIO_LOG", "1"},   {"BRIMWATER_TIMING", "1"},
                   {"ZIBBET_SOUND_TRACE", "1"}};
    const GameRun run = play(tmp, inst, "sound", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_NE(out.find("[PC Port] Audio: DSP FX lines ready (1 scenes)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Port] Audio: ZSM/QAI sound system created\n"), std::string::npos) << out;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(run.disc_log.find("found AudioRes/Seqs/Seq.arc\n"), std::string::npos) << run.disc_log;
    // The area's music has its directors, laid out by its track map.
    EXPECT_NE(run.disc_log.find("found /user/Pomfrey/trackMap_Seq_W.txt\n"), std::string::npos) << run.disc_log;

    const std::string drops = lines_with(run.result.err, "[audio-drops]");
    EXPECT_NE(drops.find("se-pedidos:4123"), std::string::npos) << drops;

    // The first day's start (the test boot stands in for its cutscene)
    // switches on area 1's environment: its sweeping pair (16429) starts,
    // each of the two.
    const std::string starts = lines_with(run.result.err, "[qaudio] startSound");
    EXPECT_GE(count_of(starts, "startSound id=0000402d "), 2u) << starts;

    // The timing probe follows the play: a line each game second and the
    // table after five, with the captain's states, the squad's walk as it
    // follows him and the sounds started, the sweeping pair among them. Its
    // play begins twice: as the load ends, while the course-in's archive is
    // read, and after the scene.
    const std::string rates = lines_with(out, "[rate");
    EXPECT_EQ(count_of(rates, "[rate] play at retrace "), 2u) << rates;
    EXPECT_GE(count_of(rates, "[rate] t="), 5u) << rates;
    EXPECT_GE(count_of(rates, "[rate-table] begin t="), 1u) << rates;
    EXPECT_EQ(count_of(rates, "[rate-table] begin t="), count_of(rates, "[rate-table] end\n")) << rates;
    EXPECT_NE(rates.find("[rate-table] state 1 "), std::string::npos) << rates;
    EXPECT_NE(rates.find("[rate-table] move 2 0 speed="), std::string::npos) << rates;
    EXPECT_NE(rates.find("[rate-table] se 0x402d n="), std::string::npos) << rates;

    // The boot's greeting comes first, the stream's own tone; the host
    // plays the DSP's 32028.5 samples a second at 32000.
    const double rate = 32000.0 / 32028.5;
    const std::vector<int16_t> samples = read_capture(capture.string());
    const size_t greeting = first_steady_sound(samples, kSteadyFrames);
    ASSERT_LT(greeting, samples.size() / 2) << "no greeting reached the device";
    EXPECT_NEAR(zero_crossing_hz(samples, greeting + 200, kSteadyFrames - 400), 523.0 * rate, 523.0 * rate * 0.05);
    // The area's music, named by the test boot's line, then sounds on: two
    // seconds of the bank's tone without a gap (an effect lasts half a
    // second), which the Onion's effect of the same tone joins.
    EXPECT_NE(out.find("[Brimwater] test boot: the stage's music started (n_tutorial.bms;"), std::string::npos) << out;
    // On a loaded machine the device may be starved for a moment between
    // two retraces; an effect's end leaves far more than that silent.
    const size_t music = first_steady_sound(samples, kMusicFrames, greeting + kGreetingFrames, kStarvedFrames);
    ASSERT_LT(music, samples.size() / 2) << "no music reached the device";
    // Its pitch is read where its own tone stands steady: the ship's hum,
    // a lower tone from the scene's start, may hold the first steady stretch
    // on a loaded machine.
    const double heard = kSampleToneHz * rate;
    const size_t pitchAt = first_steady_tone(samples, heard, music);
    ASSERT_LT(pitchAt, samples.size() / 2) << "the music's tone is not heard: " << tone_profile(samples, heard);
    const double hz = zero_crossing_hz(samples, pitchAt + 200, kSteadyFrames - 400);
    EXPECT_NEAR(hz, heard, heard * 0.05) << hz;
    EXPECT_GT(rms(samples, music, kMusicFrames), kHeardRms);

    // The captain lands beside the ship, whose hum plays the tone at the
    // pitch of its sound record: it begins at a quarter of its level with
    // the scene and rises to its full level over the scene's first 390
    // frames (six and a half seconds), where it stays to the end.
    const double humHz = kSampleToneHz * kSampleShipHumPitch * rate;
    const ToneLevels hum = tone_levels(samples, humHz, kToneFloor, kSteadyFrames, music);
    ASSERT_TRUE(hum.heard) << "the ship's hum is not heard: " << tone_profile(samples, humHz);
    EXPECT_GT(hum.loudest, 2.0 * hum.firstAmplitude) << tone_profile(samples, humHz);
    EXPECT_GT(double(hum.loudestAt - hum.first), 5.0 * kCaptureRate) << tone_profile(samples, humHz);
    const size_t lastSecond = samples.size() / 2 - size_t(kCaptureRate);
    const ToneLevels humAtEnd = tone_levels(samples, humHz, kToneFloor, kSteadyFrames, lastSecond);
    EXPECT_GT(humAtEnd.loudest, 0.9 * hum.loudest) << tone_profile(samples, humHz);

    // The whistle key starts the captain's whistle, heard a fifth above the
    // tone within the moment after its start (the device's drift round it),
    // and not in the second before it.
    const std::vector<TracedStart> traced = traced_starts(run.result.err);
    const auto whistleStart =
        std::find_if(traced.begin(), traced.end(), [](const TracedStart& t) { return t.id == kSampleWhistle; });
    ASSERT_NE(whistleStart, traced.end()) << lines_with(run.result.err, "[sound]");
    const double whistleHz = kSampleToneHz * kSampleWhistlePitch * rate;
    const double whistleAt = double(greeting) + (whistleStart->seconds - traced.front().seconds) * kCaptureRate;
    const size_t windowFrom = size_t(std::max(0.0, whistleAt - kDrift * kCaptureRate));
    const size_t windowTo = size_t(whistleAt + (kDrift + 0.5) * kCaptureRate);
    EXPECT_TRUE(tone_levels(samples, whistleHz, kToneFloor, kSteadyFrames, windowFrom, windowTo).heard)
        << "the whistle is not heard after its key: " << tone_profile(samples, whistleHz);
    // Nor in the second before that moment: the screens' system sounds
    // earlier on (a higher pitch, near enough to leak into the reading) are
    // no whistle.
    const size_t quietFrom = size_t(std::max(double(music), whistleAt - 3.0 * kDrift * kCaptureRate));
    EXPECT_FALSE(tone_levels(samples, whistleHz, kToneFloor, kSteadyFrames, quietFrom, windowFrom).heard)
        << tone_profile(samples, whistleHz) << " music from " << music << ", whistle at " << whistleAt << "\n"
        << lines_with(run.result.err, "[sound]");

    // The walk takes the captain into the ship's reach (its system sound
    // above), where the ship shines its spot: no frame before the walk shows
    // it, a frame after it does, over the ship's grey body.
    const std::vector<Shot> shots = read_shots(run.dumps, 1100);
    ASSERT_FALSE(shots.empty());
    for (const Shot& s : shots) {
        if (s.frame <= kSoundWalkFrom) {
            EXPECT_EQ(share(s.picture, ship_spot), 0.0) << "the ship's spot before the walk, frame " << s.frame;
        }
    }
    const auto lit = std::find_if(shots.begin(), shots.end(), [](const Shot& s) {
        return s.frame > kSoundWalkFrom && share(s.picture, ship_spot) > 0.0 && share(s.picture, ship_grey) > 0.0;
    });
    ASSERT_NE(lit, shots.end()) << "no frame shows the ship's spot";
    keep_png(*lit, "sound_ship_spot");
    // The spot's pixels lie across the ship's, a tenth of the width round
    // them at most.
    EXPECT_NEAR(mean_x(lit->picture, ship_spot), mean_x(lit->picture, ship_grey), 0.1) << "frame " << lit->frame;
}

// ---- An Onion's light column ----

namespace {

// Once the squad stands, the captain walks ahead and a little to his left
// (every fourth stick entry leans left), past the frog and up to the red
// Onion in the middle of the row: within its reach from about frame 630.
// There he stops, and A opens the Onion's in/out screen (the game stands
// still meanwhile); B closes it again, and he walks on, beyond the Onion's
// reach some 20 frames later. The run ends some frames after.
constexpr int kColumnRunFrames = 900;
constexpr int kColumnWalkFrom = 600, kColumnWalkTo = 860;
constexpr int kOnionOpens = 640, kOnionCountsShown = 680, kOnionCloses = 690, kOnionClosed = 720;
constexpr int kColumnPassed = 800; // the captain is beyond the Onion's reach by then

// The walk holds no stick while the in/out screen is open: up there puts
// creatures in.
std::string walk_to_red_onion_script() {
    std::string script;
    for (int frame = kColumnWalkFrom, k = 0; frame <= kColumnWalkTo; frame += 6, ++k) {
        if (frame + 5 >= kOnionOpens && frame <= kOnionClosed) continue;
        script += (script.empty() ? "" : ",") + std::to_string(frame) + (k % 4 == 0 ? ":U<" : ":U");
    }
    return script + "," + std::to_string(kOnionOpens) + ":A," + std::to_string(kOnionCloses) + ":B";
}

// The red Onion's counter plate, and any of the counters' digit pictures.
bool contena_red(const Px& c) { return near(c, kContenaColours[1], 8); }
bool contena_digit(const Px& c) {
    for (int d = 0; d <= 10; ++d)
        if (near(c, contenaDigit(d), 6)) return true;
    return false;
}

// The in/out screen over the frozen area: the red Onion's plate with its
// counts; B closed it and the squad's count on the HUD is what it was.
void expect_onion_screen(const std::vector<Shot>& shots, const std::string& out) {
    const Shot* before = story_shot_at(shots, kOnionOpens - 10);
    const Shot* counts = story_shot_at(shots, kOnionCountsShown);
    const Shot* after = story_shot_at(shots, kOnionClosed);
    ASSERT_TRUE(before && counts && after);
    keep_png(*counts, "onion_in_out_screen");
    keep_png(*after, "onion_in_out_closed");
    constexpr double kInset = 24.0;
    EXPECT_GT(share_in_2d_box(counts->picture, kContenaPlateX + kInset, kContenaPlateY + kInset,
                              kContenaPlateX + kContenaPlateWidth - kInset,
                              kContenaPlateY + kContenaPlateHeight - kInset, contena_red),
              0.3)
        << "no in/out screen after A at the red Onion";
    // The counters' column on the plate's right half shows digits.
    EXPECT_GT(share_in_2d_box(counts->picture, kContenaPlateX + kContenaPlateWidth / 2, kContenaPlateY + 30.0,
                              kContenaPlateX + kContenaPlateWidth - 60.0, kContenaPlateY + 220.0, contena_digit),
              0.02)
        << "no counts on the in/out screen";
    EXPECT_EQ(share(after->picture, contena_red), 0.0) << "the in/out screen stays after B";
    // The HUD (hidden while the screen is open) shows the squad's count as
    // it was before.
    EXPECT_EQ(hud::digits_in_row(after->picture, hud_layout::kSquadY),
              hud::digits_in_row(before->picture, hud_layout::kSquadY))
        << "B changed the squad's count";
    EXPECT_NE(
        lines_with(out, "[Screen] scene").find("[Screen] scene 10004 is current\n[Screen] scene 10000 is current\n"),
        std::string::npos)
        << lines_with(out, "[Screen] scene");
}

// The active light column of an Onion (0 blue, 1 red, 2 yellow) in its flat
// colour of the sample disc.
auto onion_column_colour(int onion) {
    const effects::EffectId& e = effects::kActiveLightColumns[onion][0];
    return [want = sample_colours::Rgb{e.r, e.g, e.b}](const Px& c) { return near(c, want, 12); };
}

// The Onion's cyan pixels above the column's pixels, in their columns of
// the picture and a fiftieth of its width round them: the Onion it stands
// under.
template <class Test>
size_t onion_above_column(const Picture& p, Test column) {
    int left = p.width, right = -1, top = p.height;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (column(p.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    if (right < 0) return 0;
    const int margin = p.width / 50;
    size_t cyan = 0;
    for (int y = 0; y < top; ++y)
        for (int x = std::max(left - margin, 0); x <= std::min(right + margin, p.width - 1); ++x)
            if (onion_cyan(p.at(x, y))) ++cyan;
    return cyan;
}

} // namespace

// In an Onion's reach the captain lights its active light column at its
// foot, and it fades once he has walked on: the red Onion's column shows in
// no frame before the walk, in a frame of it under the red Onion, and in no
// frame once he has passed; the blue and yellow Onions, never in reach,
// light none. In its reach A opens the red Onion's in/out screen with its
// counts, and B closes it with the squad's count unchanged.
TEST_F(SampleDiscGame, TheCaptainInTheRedOnionsReachLightsItsColumn) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kColumnRunFrames;
    options.padScript = walk_to_red_onion_script();
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"BRIMWATER_LOG_SCENES", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kColumnWalkFrom - 20)}};
    const GameRun run = play(tmp, inst, "column", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kColumnRunFrames);
    ASSERT_GE(shots.size(), size_t((kColumnRunFrames - kColumnWalkFrom) / kDumpEvery));
    const auto red = onion_column_colour(1);
    const Shot* lit = nullptr;
    for (const Shot& s : shots) {
        EXPECT_EQ(share(s.picture, onion_column_colour(0)), 0.0) << "the blue Onion's column, frame " << s.frame;
        EXPECT_EQ(share(s.picture, onion_column_colour(2)), 0.0) << "the yellow Onion's column, frame " << s.frame;
        const double shown = share(s.picture, red);
        if (s.frame <= kColumnWalkFrom || s.frame >= kColumnPassed) {
            EXPECT_EQ(shown, 0.0) << "the red Onion's column out of its reach, frame " << s.frame;
        } else if (!lit && shown > 0.0) {
            lit = &s;
        }
    }
    ASSERT_TRUE(lit) << "no frame shows the red Onion's light column";
    keep_png(*lit, "onion_light_column");
    EXPECT_GT(onion_above_column(lit->picture, red), 20u) << "no Onion over the column, frame " << lit->frame;
    expect_onion_screen(shots, run.result.out);
}
