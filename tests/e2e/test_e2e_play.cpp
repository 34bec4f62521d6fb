// The story's first area played with the pad, as a player plays it: a test
// boot (BRIMWATER_BOOT=0) puts the captain on the sample course with his
// squad, a sprout waits in the ground within his reach and the frog sits
// ahead of him where his cursor rests. The pad script plucks the sprout
// (its Zibbi comes out in a puff), throws a Zibbi onto the frog, whose life
// falls under its blows (each blow throws a spark, and its life gauge shows
// over it from then on), and whistles the squad back (a ring of dots turns
// round the whistle's point); then he throws a handful of Zibbis onto the
// frog, whose blows kill it (it bursts where it sat). The log (its squad,
// pluck, throw, enemy life and kill lines) and the kept frames show each
// step; the disk audio driver's capture holds the throw's and the whistle's
// sounds from their traced starts on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_sound.h"
#include "tests/e2e/e2e_text.h"
#include "tests/support/audio_capture.h"
#include "tests/support/effect_archives.h"
#include "tests/support/hd_model_archive.h"
#include "tests/support/nhm_reader.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_sound.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// The squad stands round the captain from frame 680 on, the sprout is in
// the ground by then. At 800 A plucks it (he walks up to it first); from 860
// A is held for thirty retraces, which takes a Zibbi in his hand, and let go
// it throws it at the cursor, on the frog; from 980 B blows the whistle.
// By 1090 the squad stands round him again; from 1100 he throws six
// Zibbis onto the frog, one each forty retraces, whose blows kill it (a
// blow's damage is a tenth of its life or more, but for a white Zibbi's).
// The pellet thief wandering beside it shoves the frog (creatures in touch
// push each other by their weights' shares), so a Zibbi may land beside it
// and strike it fewer times: the sixth throw makes up for it.
// Every step is counted in retraces (a retrace a frame in play).
constexpr int kPlayFrames = 1460;
constexpr int kBeforePluck = 790;
constexpr int kAfterPluck = 850;
constexpr int kThrowLands = 900; // the thrown Zibbi is on the frog after this
constexpr int kWhistle = 980;
constexpr int kWhistled = 1090;
constexpr int kKillingThrows = 6;
constexpr int kFirstKillingThrow = 1100;
constexpr int kThrowEvery = 40;

// A held for thirty retraces from `from` (five entries of six), let go
// after it: a Zibbi taken in the captain's hand and thrown.
std::string throw_from(int from) {
    std::string held;
    for (int at = from; at < from + 30; at += 6) held += "," + std::to_string(at) + ":A";
    return held;
}

std::string play_script() {
    std::string script = "800:A" + throw_from(860) + ",980:B,986:B,992:B";
    for (int k = 0; k < kKillingThrows; ++k) script += throw_from(kFirstKillingThrow + k * kThrowEvery);
    return script;
}

// How far beside the frog (a share of the picture's width) a Zibbi counts
// as at it.
constexpr double kBeside = 0.01;
// How far round the plucked sprout's box (a share of the width) its puff
// may show: the camera follows the captain as he walks up to it. The least
// width of the whistle's ring (a share of the width).
constexpr double kPuffBeside = 0.05;
constexpr double kLeastRing = 0.06;
// How far round the frog's box (a share of the width) its death burst may
// show: the burst stands at its middle, wider than its body.
constexpr double kBurstBeside = 0.05;

bool frog_teal(const Px& c) { return near(c, sample_colours::kFrog, 8); }
// The gauge's pie: green while the frog keeps more than half its life; round
// it the ring, the textured board behind the pie.
bool gauge_pie(const Px& c) { return near(c, {0, 255, 0}, 12); }
bool gauge_ring(const Px& c) { return near(c, sample_colours::kLifeGaugeRing, 12); }
bool sprout_pink(const Px& c) { return near(c, sample_colours::kSprout, 8); }
// The spark a Zibbi's blow throws (the world's effect 328, one flat colour).
bool spark_magenta(const Px& c) { return near(c, sample_colours::kZibbiSpark, 12); }
// The puff of a Zibbi leaving the ground and the dots of the whistle's ring
// (the world's effects 326-327 and 25-27, one flat colour each).
bool effect_colour(const Px& c, const effects::EffectId& e) { return near(c, {e.r, e.g, e.b}, 12); }
bool pluck_puff(const Px& c) { return effect_colour(c, effects::kPluckPuff[0]); }
bool whistle_dot(const Px& c) { return effect_colour(c, effects::kWhistleRing[0]); }
// The burst of a killed enemy (the world's effect 82, one flat colour).
bool death_burst(const Px& c) { return effect_colour(c, effects::kEnemyDeadBurst); }
// The body of any Zibbi of the test squad's colours.
bool zibbi_body(const Px& c) {
    return std::any_of(std::begin(sample_colours::kZibbis), std::end(sample_colours::kZibbis),
                       [&](const auto& body) { return near(c, body.second, 8); });
}

struct Box {
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// The middle of the picture round the captain (a share of the width and
// height each way).
Box round_captain(const Picture& p) {
    return {int(0.3 * p.width), int(0.45 * p.height), int(0.7 * p.width) - 1, int(0.8 * p.height) - 1};
}

// The smallest box round every pixel `test` accepts (in `within` only,
// where given).
template <class Test>
Box bounds(const Picture& p, Test test, Box within = {}) {
    if (within.empty()) within = {0, 0, p.width - 1, p.height - 1};
    Box b;
    for (int y = within.top; y <= within.bottom; ++y)
        for (int x = within.left; x <= within.right; ++x)
            if (test(p.at(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The pixels `test` accepts in the rows of `box`, from `margin` (a share of
// the width) left of it to as far right of it.
template <class Test>
int count_beside(const Picture& p, const Box& box, double margin, Test test) {
    const int m = int(margin * p.width);
    int hits = 0;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, p.height - 1); ++y)
        for (int x = std::max(box.left - m, 0); x <= std::min(box.right + m, p.width - 1); ++x)
            if (test(p.at(x, y))) ++hits;
    return hits;
}

// The pixels `test` accepts in the middle of the picture, round the captain
// (a share of the width and height each way).
template <class Test>
int count_round_captain(const Picture& p, Test test) {
    const Box middle = round_captain(p);
    int hits = 0;
    for (int y = middle.top; y <= middle.bottom; ++y)
        for (int x = middle.left; x <= middle.right; ++x)
            if (test(p.at(x, y))) ++hits;
    return hits;
}

// Whether the pixels `test` accepts lie all round the middle of their box, in
// each of its quarters, as the dots of a ring do, in a box at least `least`
// of the width across. (The dots' particles outlive a frame while the ring
// widens, so its inside is not empty.)
template <class Test>
bool ringed(const Picture& p, Test test, double least) {
    const Box b = bounds(p, test);
    if (b.empty() || b.right - b.left < int(least * p.width)) return false;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    return share_in(p, b.left, b.top, cx, cy, test) > 0 && share_in(p, cx, b.top, b.right, cy, test) > 0 &&
           share_in(p, b.left, cy, cx, b.bottom, test) > 0 && share_in(p, cx, cy, b.right, b.bottom, test) > 0;
}

// The frog's life after each blow, from its log lines.
std::vector<double> frog_lives(const std::string& out) {
    std::vector<double> lives;
    std::istringstream in(lines_with(out, "[Enemy] Frog: life "));
    for (std::string line; std::getline(in, line);) lives.push_back(std::atof(line.c_str() + line.find("life ") + 5));
    return lives;
}

// The share of the gauge pie's colour round the frog's box and above it,
// where a hurt creature's gauge stands (shares of the picture's size).
constexpr double kGaugeBeside = 0.05, kGaugeAbove = 0.15;
constexpr double kLeastGaugeShare = 0.01;
template <class Test>
double gauge_share_over(const Picture& p, const Box& frog, Test test) {
    const int side = int(kGaugeBeside * p.width), above = int(kGaugeAbove * p.height);
    return share_in(p, frog.left - side, frog.top - above, frog.right + side, frog.bottom, test);
}
double gauge_share_over(const Picture& p, const Box& frog) { return gauge_share_over(p, frog, gauge_pie); }

const Shot* shot_at(const std::vector<Shot>& shots, int frame) {
    const auto s = std::find_if(shots.begin(), shots.end(), [&](const Shot& x) { return x.frame == frame; });
    return s == shots.end() ? nullptr : &*s;
}

class SampleDiscPlay : public TempDirTest {};

constexpr unsigned kThrowSound = 2054;
// A whistled Zibbi's answer as it looks up.
constexpr unsigned kWhistledAnswer = 10241;
// The sound a Zibbi hanging in the captain's hand starts at him.
constexpr unsigned kHoldSound = 10242;
// The captain's whistle, started at him as he blows.
constexpr unsigned kWhistleSound = 0x802;

} // namespace

TEST_F(SampleDiscPlay, TheCaptainPlucksThrowsOntoTheFrogAndWhistlesHisSquadBack) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    fs::create_directories(kOutput);
    const fs::path capture = kOutput / "play-sound-capture.raw";
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kPlayFrames;
    options.padScript = play_script();
    // The throw's tone is found and its pitch read over steady stretches:
    // going by the frames, the recording holds what they made without gaps,
    // and each sound at the place of the frame it started on, however
    // loaded the machine (at the device's pace, a sound's place followed
    // how fast the frames came).
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", capture.string()},
                   {"ZIBBET_SOUND_TRACE", "1"},
                   {"BRIMWATER_LOG_SQUAD", "1"},
                   {"BRIMWATER_LOG_ENEMY_LIFE", "1"},
                   {"BRIMWATER_LOG_WHISTLE", "1"},
                   {"BRIMWATER_LOG_MUSIC", "1"},
                   {"BRIMWATER_LOG_COLL", "1"},
                   {"ZIBBET_AUDIO_LOG", "1"},
                   // The checks read the frames from the one before the pluck on.
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kBeforePluck)}};
    const GameRun run = play(tmp, inst, "play", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");

    // The frog's and the sprouts' files are on the disc; nothing else is
    // asked for that the first area may not lack.
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    for (const char* found : {"found /enemy/parm/enemyParms.szs\n", "found /enemy/data/Frog/model.szs\n",
                              "found /enemy/data/Frog/anim.szs\n", "found user/Tervane/objects/zibbihead/arc.szs\n",
                              "found user/Tervane/objects/zibbihead/texts.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;

    // The throw is heard: the sound trace has its start, and the disk
    // driver's capture sounds from that moment on with the sample disc's
    // tone at the pitch its bank gives. The device opens after the game's
    // clock starts, so the first sound traced and the capture's first
    // sound are taken as one moment and the throw's start is found in the
    // capture from there; the host plays the DSP's 32028.5 samples a second
    // at 32000.
    const std::vector<TracedStart> starts = traced_starts(run.result.err);
    const auto throwStart =
        std::find_if(starts.begin(), starts.end(), [](const TracedStart& t) { return t.id == kThrowSound; });
    ASSERT_NE(throwStart, starts.end()) << lines_with(run.result.err, "[sound]");
    const std::string trace = lines_with(run.result.err, "[sound]");
    const std::vector<int16_t> samples = read_capture(capture.string());
    const size_t firstHeard = first_steady_stretch(samples, 0, kToneFrames);
    ASSERT_LT(firstHeard, samples.size() / 2) << "no sound reached the device\n" << trace;
    const double throwAt = double(firstHeard) + (throwStart->seconds - starts.front().seconds) * kCaptureRate;
    // The recording holds what the frames made, in order, however loaded
    // the machine: the throw is looked for from half a second before its
    // moment (the first sound's own start lies inside its buffer, and the
    // pluck's sound, seconds before, has long ended). It is read by its own
    // pitch: the ship's hum, a tone of its own lower down, may sound through
    // the same moment.
    const size_t searchFrom = size_t(std::max(0.0, throwAt - kDrift * kCaptureRate));
    const size_t searchTo = size_t(throwAt + (kDrift + 0.5) * kCaptureRate);
    const double heard = kSampleToneHz * 32000.0 / 32028.5;
    const ToneLevels throwTone = tone_levels(samples, heard, kToneFloor, kToneFrames, searchFrom, searchTo);
    ASSERT_TRUE(throwTone.heard) << "the throw's tone is not heard after its start: "
                                 << tone_profile(samples, heard, kToneFrames) << "\n"
                                 << trace;
    EXPECT_LT(double(throwTone.first) - throwAt, kDrift * kCaptureRate)
        << "the throw is heard late: frame " << throwTone.first << " for " << throwAt << "\n"
        << trace;

    // The creatures sound where they are: the captain's throw, the Zibbis'
    // answer to the whistle and the frog's key sounds (its motions' sound
    // keys from the key archive) start on their own sound objects, for the
    // one listener; the whistled Zibbis' answer is heard.
    const std::string objectStarts = lines_with(run.result.err, "[qaudio] object sound ");
    EXPECT_NE(objectStarts.find("id=00000806 cast=15 listener=0 started=1\n"), std::string::npos) << objectStarts;
    EXPECT_NE(objectStarts.find("id=00002801 cast=14 listener=0 started=1\n"), std::string::npos) << objectStarts;
    // (the frog's object is of the big enemies' kind, 8)
    EXPECT_NE(objectStarts.find("id=0000040a cast=8 listener=0 started=1\n"), std::string::npos) << objectStarts;
    EXPECT_NE(run.disc_log.find("AudioRes/Key.arc\n"), std::string::npos) << run.disc_log;
    // The Zibbis' contact sounds play at the other creature's object: the
    // one in the captain's hand its hold at his, the thrown ones their cry
    // as they strike at the frog's; the treasure lying on the course calls
    // from its own (the treasures' kind, 12); the hold is heard.
    EXPECT_NE(objectStarts.find("id=00002802 cast=15 listener=0 started=1\n"), std::string::npos) << objectStarts;
    EXPECT_NE(objectStarts.find("id=00002806 cast=8 listener=0 started=1\n"), std::string::npos) << objectStarts;
    EXPECT_NE(objectStarts.find("id=00004002 cast=12 listener=0 started=1\n"), std::string::npos) << objectStarts;
    const HeardStart hold = heard_start(starts, kHoldSound, firstHeard, samples);
    ASSERT_TRUE(hold.traced) << trace;
    EXPECT_LT(double(hold.heard) - hold.at, kDrift * kCaptureRate)
        << "the hold is heard late or not at all: frame " << hold.heard << " for " << hold.at << "\n"
        << trace;
    // The whistle itself sounds at the captain from the moment he blows.
    EXPECT_NE(objectStarts.find("id=00000802 cast=15 listener=0 started=1\n"), std::string::npos) << objectStarts;
    const HeardStart whistle = heard_start(starts, kWhistleSound, firstHeard, samples);
    ASSERT_TRUE(whistle.traced) << trace;
    EXPECT_LT(double(whistle.heard) - whistle.at, kDrift * kCaptureRate)
        << "the whistle is heard late or not at all: frame " << whistle.heard << " for " << whistle.at << "\n"
        << trace;
    const HeardStart answer = heard_start(starts, kWhistledAnswer, firstHeard, samples);
    ASSERT_TRUE(answer.traced) << trace;
    ASSERT_LT(answer.heard, samples.size()) << "the capture is silent over the whistle\n" << trace;
    EXPECT_LT(double(answer.heard) - answer.at, kDrift * kCaptureRate)
        << "silent over the whistle: frame " << answer.heard << " for " << answer.at << "\n"
        << trace;
    // The thrown Zibbis fight the frog: the area music's battle director
    // switches its tracks on.
    EXPECT_NE(run.result.err.find("[qaudio] director \"battleD  \" tracks on\n"), std::string::npos)
        << lines_with(run.result.err, "[qaudio] director ");

    // The log: the squad of twenty, one more with the plucked Zibbi, one
    // fewer with the thrown one, and all back after the whistle; then the
    // throws that kill the frog, one fewer each.
    EXPECT_TRUE(
        in_order(out, {"[Brimwater] squad: 20 Zibbet follow the captain\n", "[Brimwater] pluck: a kind ",
                       "[Brimwater] squad: 21 Zibbet follow the captain\n", "[Brimwater] throw: a kind ",
                       "[Brimwater] squad: 20 Zibbet follow the captain\n", "[Brimwater] whistle: the captain blows\n",
                       "[Brimwater] squad: 21 Zibbet follow the captain\n", "[Brimwater] throw: a kind ",
                       "[Brimwater] squad: 20 Zibbet follow the captain\n", "[Brimwater] throw: a kind ",
                       "[Brimwater] squad: 19 Zibbet follow the captain\n"}))
        << lines_with(out, "[Brimwater] ");
    // One sprout plucked, the one beside the captain; one Zibbi thrown.
    const std::string plucked = lines_with(out, "[Brimwater] pluck: ");
    EXPECT_EQ(std::count(plucked.begin(), plucked.end(), '\n'), 1) << plucked;
    char at[48];
    std::snprintf(at, sizeof at, "out of the ground at (%.0f 0 %.0f)\n", sample_creatures::kSproutsAt[0][0],
                  sample_creatures::kSproutsAt[0][1]);
    EXPECT_NE(plucked.find(at), std::string::npos) << plucked;
    // One Zibbi thrown before the whistle, the killing ones after it.
    const std::string thrown = lines_with(out, "[Brimwater] throw: ");
    EXPECT_EQ(std::count(thrown.begin(), thrown.end(), '\n'), 1 + kKillingThrows) << thrown;
    const std::string beforeWhistle = out.substr(0, out.find("[Brimwater] whistle: the captain blows\n"));
    const std::string thrownFirst = lines_with(beforeWhistle, "[Brimwater] throw: ");
    EXPECT_EQ(std::count(thrownFirst.begin(), thrownFirst.end(), '\n'), 1) << thrownFirst;
    // Its life falls with each blow and never comes back.
    const std::vector<double> lives = frog_lives(out);
    ASSERT_FALSE(lives.empty()) << "the frog took no blow\n" << lines_with(out, "[Brimwater] ");
    EXPECT_LT(lives.front(), sample_creatures::kFrogLife);
    EXPECT_TRUE(std::is_sorted(lives.rbegin(), lives.rend())) << lines_with(out, "[Enemy] Frog");

    // The developer's logs: once a game second the area's directed music
    // with its directors and tracks, then the squad and the nearest enemy;
    // the captain's collision parts once, then the squad's nearest every two
    // seconds.
    const std::string music = lines_with(out, "[Brimwater] music: ");
    EXPECT_NE(music.find("[Brimwater] music: flat scene "), std::string::npos) << music;
    EXPECT_NE(music.find(" cast 4 n_tutorial.bms: playing directors 0:"), std::string::npos) << music;
    EXPECT_NE(music.find("; tracks 0:"), std::string::npos) << music;
    EXPECT_NE(music.find("[Brimwater] music: (flat) the squad 20, the nearest enemy "), std::string::npos) << music;
    const std::string coll = lines_with(out, "[Brimwater] coll: ");
    const std::string sizes = lines_with(coll, "getMapCollisionRadius 8.5");
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), '\n'), 1) << coll;
    EXPECT_LT(coll.find("[Brimwater] coll: captain part '"), coll.find("getMapCollisionRadius")) << coll;
    const std::string nearest = lines_with(coll, "squad nearest ");
    EXPECT_GE(std::count(nearest.begin(), nearest.end(), '\n'), 2) << coll;

    const std::vector<Shot> shots = read_shots(run.dumps, kPlayFrames);
    std::printf("%s", frame_digests(shots).c_str());
    std::printf("%s", lines_with(out, "[Enemy] Frog: ").c_str());
    ASSERT_GE(shots.size(), size_t((kPlayFrames - kBeforePluck) / kDumpEvery - 2));

    // The pluck: the pink sprout beside the captain is gone from the ground.
    const Shot* before = shot_at(shots, kBeforePluck);
    const Shot* after = shot_at(shots, kAfterPluck);
    ASSERT_TRUE(before && after);
    keep_png(*before, "play_before_pluck");
    // The course's name, opened as the area loaded from the disc's course
    // names, has gone a few seconds after the course-in cutscene held it.
    EXPECT_NE(run.disc_log.find("found /new_screen/eng/res_course_name00.szs\n"), std::string::npos);
    EXPECT_EQ(hud::title_share(before->picture), 0.0) << "the course name over play";
    keep_png(*after, "play_after_pluck");
    EXPECT_GT(count_round_captain(before->picture, sprout_pink), 4);
    EXPECT_EQ(count_round_captain(after->picture, sprout_pink), 0);
    // The HUD's squad row counts the plucked Zibbi: 20 before, 21 after.
    EXPECT_EQ(hud::digits_in_row(before->picture, hud_layout::kSquadY), "02");
    EXPECT_EQ(hud::digits_in_row(after->picture, hud_layout::kSquadY), "12");
    // As it leaves the ground the plucked Zibbi comes out in a puff, where
    // the sprout stood; none before.
    EXPECT_EQ(count_round_captain(before->picture, pluck_puff), 0) << "a puff before the pluck";
    const Box sprout = bounds(before->picture, sprout_pink, round_captain(before->picture));
    const int reach = int(kPuffBeside * before->picture.width);
    const Shot* puffed = nullptr;
    for (const Shot& s : shots)
        if (s.frame > kBeforePluck && s.frame <= kAfterPluck && !sprout.empty() &&
            share_in(s.picture, sprout.left - reach, sprout.top - reach, sprout.right + reach, sprout.bottom + reach,
                     pluck_puff) > 0.0) {
            puffed = &s;
            break;
        }
    EXPECT_TRUE(puffed) << "no frame shows the pluck's puff at the sprout";
    if (puffed) keep_png(*puffed, "play_pluck_puff");

    // The throw: a Zibbi at the frog (a dark teal box ahead of the captain)
    // in some frame after it landed and before the whistle.
    const Box frog = bounds(after->picture, frog_teal);
    ASSERT_FALSE(frog.empty()) << "no frame shows the frog";
    EXPECT_LT(frog.bottom, int(0.62 * after->picture.height)) << "the frog stands beyond the captain";
    const Shot* onFrog = nullptr;
    for (const Shot& s : shots)
        if (s.frame > kThrowLands && s.frame < kWhistle &&
            count_beside(s.picture, bounds(s.picture, frog_teal), kBeside, zibbi_body) > 0) {
            onFrog = &s;
            break;
        }
    ASSERT_TRUE(onFrog) << "no frame shows a Zibbi at the frog";
    keep_png(*onFrog, "play_throw");
    // Before the throw none was there.
    EXPECT_EQ(count_beside(after->picture, frog, kBeside, zibbi_body), 0);

    // The blows' sparks: the damage spark's colour round the frog's box and
    // above it (where the gauge stands) in a frame after the throw landed,
    // and none anywhere in a frame before it.
    for (const Shot& s : shots) {
        if (s.frame <= kThrowLands) {
            EXPECT_EQ(share(s.picture, spark_magenta), 0.0) << "a spark before the first blow, frame " << s.frame;
        }
    }
    const Shot* sparked = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= kThrowLands) continue;
        const Box f = bounds(s.picture, frog_teal);
        if (!f.empty() && gauge_share_over(s.picture, f, spark_magenta) > 0.0) {
            sparked = &s;
            break;
        }
    }
    EXPECT_TRUE(sparked) << "no frame shows a blow's spark on the frog";
    if (sparked) keep_png(*sparked, "play_spark");

    // The life gauge: none over the frog before the throw; over it in a
    // frame after its life fell.
    EXPECT_LT(gauge_share_over(after->picture, frog), kLeastGaugeShare / 10) << "a gauge before the first blow";
    const Shot* gauged = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= kThrowLands) continue;
        const Box f = bounds(s.picture, frog_teal);
        if (!f.empty() && gauge_share_over(s.picture, f) >= kLeastGaugeShare) {
            gauged = &s;
            break;
        }
    }
    EXPECT_TRUE(gauged) << "no frame shows the frog's life gauge\n"
                        << lines_with(out, "LifeGaugeMgr") << lines_with(out, "[Enemy] Frog");
    if (gauged) {
        keep_png(*gauged, "play_life_gauge");
        // The ring's texture shows round the pie (a thin ring: a tenth of
        // the pie's share is plenty).
        EXPECT_GE(gauge_share_over(gauged->picture, bounds(gauged->picture, frog_teal), gauge_ring),
                  kLeastGaugeShare / 10)
            << "no ring round the gauge's pie";
    }

    // While he whistles, the ring of dots turns round the whistle's point,
    // growing with the whistle; none before.
    EXPECT_EQ(
        count_beside(after->picture, Box{0, 0, after->picture.width - 1, after->picture.height - 1}, 0.0, whistle_dot),
        0)
        << "a whistle ring before the whistle";
    const Shot* ring = nullptr;
    for (const Shot& s : shots)
        if (s.frame >= kWhistle && ringed(s.picture, whistle_dot, kLeastRing)) {
            ring = &s;
            break;
        }
    EXPECT_TRUE(ring) << "no frame shows the whistle's ring of dots";
    if (ring) keep_png(*ring, "play_whistle_ring");

    // The whistle: the frog stands alone again, the squad round the captain.
    const Shot* afterWhistle = shot_at(shots, kWhistled);
    ASSERT_TRUE(afterWhistle);
    const Shot& whistled = *afterWhistle;
    keep_png(whistled, "play_whistle");
    EXPECT_EQ(count_beside(whistled.picture, bounds(whistled.picture, frog_teal), kBeside, zibbi_body), 0);
    EXPECT_GT(count_round_captain(whistled.picture, zibbi_body), 200);

    // The kill: the frog's life runs out under the blows of the Zibbis
    // thrown after the whistle, and it is killed once, after the first of
    // those throws was let go (a frame after that retrace at the earliest).
    // No frame up to that retrace shows its death burst; a frame after it
    // shows the burst where the frog sat, and nowhere else.
    ASSERT_FALSE(lives.empty());
    EXPECT_LE(lives.back(), 0.0) << lines_with(out, "[Enemy] Frog");
    const std::string killed = lines_with(out, "[Enemy] Frog: killed at ");
    EXPECT_EQ(std::count(killed.begin(), killed.end(), '\n'), 1) << lines_with(out, "[Enemy] Frog");
    const size_t whistleLine = out.find("[Brimwater] whistle: the captain blows\n");
    ASSERT_NE(whistleLine, std::string::npos);
    const size_t killingThrow = out.find("[Brimwater] throw: ", whistleLine);
    const size_t killLine = out.find("[Enemy] Frog: killed at ");
    ASSERT_NE(killLine, std::string::npos) << "the frog lives on\n" << lines_with(out, "[Enemy] Frog");
    ASSERT_NE(killingThrow, std::string::npos);
    EXPECT_GT(killLine, killingThrow) << "killed before the Zibbis thrown after the whistle\n"
                                      << lines_with(out, "[Brimwater] throw: ") << killed;
    const int firstLetGo = kFirstKillingThrow + 30;
    for (const Shot& s : shots) {
        if (s.frame <= firstLetGo) {
            EXPECT_EQ(share(s.picture, death_burst), 0.0) << "a death burst before the kill, frame " << s.frame;
        }
    }
    // Killed where it sat all along: a calm frog does not walk, though the
    // squad's and the passing thief's bodies push it: the thief, of the
    // frog's weight, by half their overlap, which comes to a dozen units.
    float killedX = 0.0f, killedY = 0.0f, killedZ = 0.0f;
    ASSERT_EQ(std::sscanf(out.c_str() + killLine, "[Enemy] Frog: killed at (%f %f %f)", &killedX, &killedY, &killedZ),
              3)
        << killed;
    constexpr float kPushedAtMost = 15.0f;
    EXPECT_NEAR(killedX, sample_creatures::kFrogAt[0], kPushedAtMost) << killed;
    EXPECT_NEAR(killedZ, sample_creatures::kFrogAt[1], kPushedAtMost) << killed;
    const Box sat = bounds(whistled.picture, frog_teal);
    ASSERT_FALSE(sat.empty()) << "no frame before the killing throws shows the frog";
    const int burstReach = int(kBurstBeside * whistled.picture.width);
    const Box round_frog{sat.left - burstReach, sat.top - burstReach, sat.right + burstReach, sat.bottom + burstReach};
    const Shot* burst = nullptr;
    for (const Shot& s : shots)
        if (s.frame > firstLetGo && share(s.picture, death_burst) > 0.0) {
            burst = &s;
            break;
        }
    ASSERT_TRUE(burst) << "no frame shows the frog's death burst\n" << killed;
    keep_png(*burst, "play_death_burst");
    const Box shown = bounds(burst->picture, death_burst);
    EXPECT_TRUE(shown.left >= round_frog.left && shown.right <= round_frog.right && shown.top >= round_frog.top &&
                shown.bottom <= round_frog.bottom)
        << "the burst from (" << shown.left << ", " << shown.top << ") to (" << shown.right << ", " << shown.bottom
        << ") in frame " << burst->frame << ", the frog from (" << sat.left << ", " << sat.top << ") to (" << sat.right
        << ", " << sat.bottom << ")";
}

// After the kill, the retrace at ZIBBET_F1_AT opens the F1 menu over play:
// the frames from then show its panel over the blurred picture, drawn from
// the disc's menu archives.
constexpr int kSettingsMenuAt = 1010;

// The panel's blue body, its light rim, the current tab's yellow band and
// the darker orange of its name's letters over the band.
bool menu_body_blue(const Px& c) { return c[2] > 140 && c[2] > c[0] + 80 && c[2] > c[1] + 50; }
bool menu_rim_light(const Px& c) { return c[0] > 200 && c[1] > 200 && c[2] > 220; }
bool menu_tab_band(const Px& c) { return c[0] >= 220 && c[1] >= 165 && c[1] <= 215 && c[2] < 100; }
bool menu_tab_letter(const Px& c) { return c[0] > 150 && c[0] < 208 && c[0] > c[1] + 25 && c[2] < 90; }
// The menu's tabs, as the game font draws their names.
const std::vector<std::string> kSettingsTabs = {"Display", "Graphics", "Controls",     "Camera", "Gameplay",
                                                "Cheats",  "Data",     "Achievements", "VR",     "Audio"};

void expect_settings_menu_over_play(const GameRun& run, const std::vector<Shot>& shots) {
    EXPECT_NE(run.result.out.find("[PC Settings] menu opened\n"), std::string::npos) << run.result.out;
    for (const char* archive : {"/new_screen/eng/res_s_menu_pause.szs", "/new_screen/eng/res_ufo.szs",
                                "/new_screen/eng/hensai_demo_kanryo.szs", "/new_screen/eng/res_itemZukan.szs",
                                "/new_screen/eng/res_challengeSelect.szs", "/message/font_foreign.szs"})
        EXPECT_NE(run.disc_log.find(std::string("found ") + archive + "\n"), std::string::npos) << archive;
    const Shot* before = nullptr;
    const Shot* menu = nullptr;
    for (const Shot& s : shots) {
        // (a dump's number runs a frame or two behind the retraces)
        if (s.frame < kSettingsMenuAt) before = &s;
        if (s.frame > kSettingsMenuAt + kDumpEvery) menu = &s;
    }
    ASSERT_TRUE(before && menu) << "no frames before and after the menu opened";
    keep_png(*menu, "play_settings_menu");
    // In the 640 x 480 space of the menu's canvas: the panel from (36, 34),
    // 568 x 418, its list inside, the first tab (Display, current) at x 54.
    const Picture& p = menu->picture;
    EXPECT_GT(share_in_2d_box(p, 70, 300, 330, 400, menu_body_blue), 0.8) << "the list's panel";
    EXPECT_GT(share_in_2d_box(p, 380, 300, 580, 400, menu_body_blue), 0.8) << "the help panel";
    EXPECT_GT(share_in_2d_box(p, 37, 100, 39, 400, menu_rim_light), 0.8) << "the panel's rim";
    // The current tab's name reads as the first tab's, in the game font.
    const InkMask tabName = ink_in_2d_box(p, 50, 46, 106, 70, menu_tab_letter);
    const std::vector<WordRead> read = read_words(tabName, drawn_font::messageGlyphs(), kSettingsTabs);
    EXPECT_EQ(words_of(read), std::vector<std::string>{"Display"}) << describe_reading(tabName, read);
    EXPECT_GT(share_in_2d_box(p, 62, 52, 95, 65, menu_tab_band), 0.4) << "the current tab's band";
    EXPECT_EQ(share_in_2d_box(p, 106, 50, 154, 66, menu_tab_band), 0.0) << "the second tab is not current";
    EXPECT_LT(share_in_2d_box(before->picture, 70, 300, 330, 400, menu_body_blue), 0.1) << "no panel before";
}

// The F1 menu's test script on the boot's screens: opened at once, Down
// twice to Aspect Ratio, Right opens its options, Down to 4:3 and A picks it;
// the picture turns 4:3 at once and "Video settings changed." asks to keep
// it; A at 6 s keeps it (the question, asked at 0 s at the earliest, would
// go back at 8 s), and closing the menu at 6.5 s saves the file. The run is
// paced at 30 frames a second, so its frames last past the closing. A
// button given on two steps in a row is one held press: "pause" (a name the
// script does not know, so it does nothing) lets go between two presses of
// one button.
//
// At 7 s the menu opens again: three tabs on to Controls, down its rows to
// Controller Bindings (the last of its 19), and A opens the gamepad page.
std::string aspect_script() {
    std::string script =
        "0:open,0:down,0:pause,0:down,0:right,0:down,0:a,6:pause,6:a,6.5:close,7:open,7:r,7:pause,7:r,7:pause,7:r";
    for (int row = 1; row < 19; ++row) script += ",7:down,7:pause";
    return script + ",7:a";
}
constexpr int kAspectFrames = 330; // 11 s at the least, at 30 a second
constexpr double kKeepAt = 6.0;
// Frames dumped every third up to the closing's frame at the latest.
constexpr int kAspectDumpEvery = 3;
// The question's time on screen before the keep that a dump of it needs.
constexpr double kQuestionDumpSeconds = 2.5;

// The video confirmation's title line ("Video settings changed.", light
// yellow over the panel, centred), in the menu canvas's 640 x 480 space:
// its letters' ink, yellower than the panel's blue and the white lines
// below it, bluer than the menu's orange bands, on either side of the
// middle. The half-scale picture draws the letters a few pixels high, so
// little of the box is ink.
bool confirm_title(const Px& c) { return c[0] > 120 && c[0] >= c[2] + 15 && c[2] > 120; }
constexpr double kConfirmTitleInk = 0.0015;
bool confirm_title_shown(const Picture& p) {
    return share_in_2d_box(p, 120, 90, 320, 112, confirm_title) > kConfirmTitleInk &&
           share_in_2d_box(p, 320, 90, 520, 112, confirm_title) > kConfirmTitleInk;
}

// The gamepad page, in the menu canvas's 640 x 480 space: its title in the
// tabs' orange over the panel, and a row per action 24 apart from the
// first's middle at 135, each value from x 330 in the rows' light grey
// (with the letters' softened edges).
// Unbound, each action names its default control: Z's "R Shoulder" runs
// far wider than R's "None" (R has no default).
bool page_title(const Px& c) { return c[0] > 150 && c[0] > c[2] + 40; }
bool row_letter(const Px& c) { return c[0] > 110 && c[1] > 120 && c[2] > 140; }
constexpr double kFirstRowMiddle = 135.0, kRowStep = 24.0, kValueX = 330.0;
constexpr int kZRow = 4, kRRow = 7;
int value_ink_width(const Picture& p, int row) {
    const double y = kFirstRowMiddle + kRowStep * row;
    const InkMask m = ink_in_2d_box(p, kValueX, y - 10.0, 560.0, y + 10.0, row_letter);
    int left = m.width, right = -1;
    for (int x = 0; x < m.width; ++x)
        for (int yy = 0; yy < m.height; ++yy)
            if (m.at(x, yy)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

void expect_gamepad_page_names_defaults(const Shot& page) {
    keep_png(page, "play_gamepad_page");
    const Picture& p = page.picture;
    EXPECT_GT(share_in_2d_box(p, 260, 90, 380, 106, page_title), 0.05) << "the page's title";
    const int z = value_ink_width(p, kZRow), r = value_ink_width(p, kRRow);
    EXPECT_GT(r, 0) << "R's \"None\"";
    EXPECT_GT(z, 2 * r) << "Z's default control is not named (" << z << " against " << r << ")";
}

// The seconds of the script's first A (the pick), or a negative number.
double pick_seconds(const std::string& out) {
    const size_t at = out.find("[PC Settings] test: a at ");
    double seconds = -1.0;
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "[PC Settings] test: a at %lf s", &seconds);
    return seconds;
}

// The boot with the F1 menu's script: 4:3 picked, kept and saved; a dump
// shows the question while it was asked, once it was asked in time for
// frames to be dumped before the keep.
void set_four_by_three(const TempDir& tmp, const fs::path& inst) {
    PlayOptions options;
    options.frames = kAspectFrames;
    options.padScript.clear();
    options.env = {{"ZIBBET_FPS", "30"},
                   {"ZIBBET_F1_TEST", aspect_script()},
                   {"ZIBBET_FRAME_DUMP_EVERY", std::to_string(kAspectDumpEvery)},
                   {"ZIBBET_RENDER_SCALE", "0.5"}};
    const GameRun run = play(tmp, inst, "aspect", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    const std::string settings = lines_with(out, "[PC Settings]");
    for (const char* line : {"[PC Settings] test: open at ", "[PC Settings] menu opened\n",
                             "[PC Settings] video settings kept\n", "[PC Settings] menu closed"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
    EXPECT_EQ(settings.find("[PC Settings] video settings reverted"), std::string::npos) << settings;
    EXPECT_LT(settings.find("[PC Settings] video settings kept"), settings.find("[PC Settings] menu closed"))
        << settings;
    EXPECT_NE(out.find("(aspect 1.333)"), std::string::npos) << lines_with(out, "Internal render resolution");
    const std::string file = TempDir::read(inst / "zibbet_settings.conf");
    EXPECT_NE(file.find("\naspectRatioMode = 1\n"), std::string::npos) << file;
    // Whatever the tool set before stays.
    EXPECT_NE(file.find("\ntekiHealthPct = -1\n"), std::string::npos) << file;

    int shots = 0;
    const Shot* asked = nullptr;
    const std::vector<Shot> frames = read_shots(run.dumps, kAspectFrames);
    for (const Shot& s : frames) {
        ++shots;
        if (!asked && confirm_title_shown(s.picture)) asked = &s;
    }
    ASSERT_GT(shots, 0) << "no frame dumped";
    expect_gamepad_page_names_defaults(frames.back());
    // The question stands from the pick to the keep, both on the menu
    // script's wall clock, while the dumps go by frames: a loaded machine
    // that starts the boot slowly picks late (seen: 4.3 s) and may draw no
    // dumped frame in what is left before the keep.
    const double picked = pick_seconds(out);
    if (picked >= 0.0 && picked < kKeepAt - kQuestionDumpSeconds) {
        ASSERT_TRUE(asked) << "no frame shows \"Video settings changed.\" (picked at " << picked << " s)\n" << settings;
        keep_png(*asked, "play_video_settings_changed");
        // The picture is 4:3 already while the question is asked.
        EXPECT_EQ(asked->picture.width * 3, asked->picture.height * 4)
            << asked->picture.width << " x " << asked->picture.height;
    } else {
        std::printf("the pick came at %.1f s: too late for a dump of the question before the keep\n", picked);
    }
}

// The window at the frame of `shot`: the 4:3 picture fills its height in the
// middle, black bars fill the sides.
void expect_picture_between_bars(const fs::path& window, const Shot& shot) {
    char name[32];
    std::snprintf(name, sizeof name, "window_%05d.ppm", shot.frame);
    Shot whole;
    whole.frame = shot.frame;
    ASSERT_TRUE(readPpm(window / name, whole.picture)) << "no window dump " << name;
    keep_png(whole, "play_four_by_three_window");
    const Picture& w = whole.picture;
    const int inner = w.height * 4 / 3;
    const int bar = (w.width - inner) / 2;
    ASSERT_GT(bar, 8) << w.width << " x " << w.height;
    const auto black = [](const Px& c) { return c[0] < 8 && c[1] < 8 && c[2] < 8; };
    EXPECT_GT(share_in(w, 0, 0, bar - 3, w.height - 1, black), 0.99) << "the left bar";
    EXPECT_GT(share_in(w, w.width - bar + 2, 0, w.width - 1, w.height - 1, black), 0.99) << "the right bar";
    EXPECT_LT(share_in(w, bar + 2, 0, w.width - bar - 3, w.height - 1, black), 0.5) << "the picture between";
}

// The command-line installs, run as the settings tool runs: a texture pack
// zip into Load/Textures (then made the active pack), and the creature's HD
// model archive converted into its six mesh files under Load/Models. The
// pack holds one picture, for the course ground's texture, in a colour of
// its own.
constexpr const char* kE2ePackName = "KRWE5Q";
constexpr sample_colours::Rgb kPackGround = {230, 210, 150};
bool pack_ground(const Px& c) { return near(c, kPackGround, 8); }
bool disc_ground(const Px& c) { return near(c, sample_colours::kGround, 8); }

ChildResult run_tool(const TempDir& tmp, const fs::path& inst, const std::vector<std::string>& args) {
    ChildOptions tool;
    tool.env = {{"SDL_VIDEODRIVER", "dummy"}, {"ZIBBET_TEST_HIDDEN", "1"}, {"HOME", (tmp / "home").string()}};
    tool.unset_env = {"DISPLAY"};
    tool.cwd = inst.string();
    tool.timeout_ms = 120000;
    std::vector<std::string> argv{(inst / "zibbet2_pc").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, tool);
}

void install_and_activate_texture_pack(const TempDir& tmp, const fs::path& inst) {
    const fs::path zip = tmp / (std::string(kE2ePackName) + ".zip");
    const std::string picture = sample_ground_texture_name() + ".png";
    writeFile(zip,
              ZipWriter().deflated(picture, pngOf(4, 4, {kPackGround[0], kPackGround[1], kPackGround[2], 255})).str());
    const ChildResult installed = run_tool(tmp, inst, {"--texpack-install", zip.string()});
    ASSERT_TRUE(installed.exited_with(0)) << exit_report(installed);
    EXPECT_NE(installed.out.find("\"message\":\"Texture pack installed (1 files). Activate it in the list.\""),
              std::string::npos)
        << installed.out;
    EXPECT_TRUE(fs::is_regular_file(inst / "Load/Textures" / kE2ePackName / picture));
    const ChildResult activated = run_tool(tmp, inst, {"--texpack-activate", kE2ePackName});
    ASSERT_TRUE(activated.exited_with(0)) << exit_report(activated);
    EXPECT_NE(TempDir::read(inst / "zibbet_settings.conf").find(std::string("\ntexturePack = ") + kE2ePackName + "\n"),
              std::string::npos);
}

// The squad chorus: whistled into his formation, the squad walks behind the
// captain up the course for some seconds, and its Zibbis chime in with the
// chorus's walking voices (10366 to 10369) on their own sound objects; the
// first chance of a set comes before the squad has walked long enough, the
// next 72 frames later.
std::string chorus_walk_script() {
    std::string script = "700:B,706:B,712:B";
    for (int frame = 760; frame <= 1160; frame += 6) script += "," + std::to_string(frame) + ":U";
    return script;
}

TEST_F(SampleDiscPlay, TheSquadWalkingBehindTheCaptainChimesIn) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = 1200;
    options.padScript = chorus_walk_script();
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_LOG_SQUAD", "1"}, {"ZIBBET_AUDIO_LOG", "1"}};
    const GameRun run = play(tmp, inst, "chorus", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    const std::string objectStarts = lines_with(run.result.err, "[qaudio] object sound ");
    size_t voices = 0;
    for (unsigned id = 10366; id <= 10369; ++id) {
        char line[64];
        std::snprintf(line, sizeof line, "id=%08x cast=14 listener=0 started=1\n", id);
        voices += count_of(objectStarts, line);
    }
    EXPECT_GE(voices, 1u) << lines_with(run.result.out, "[Brimwater] squad") << objectStarts;
}

// The settings tool, run as another program runs it (no display, SDL's
// dummy video driver), sets the Cheats tab's Enemy Health to its option 8,
// Insta Kill; a boot with the F1 menu's test script keeps 4:3 and saves it
// beside the tool's change, then opens the gamepad page, whose unbound rows
// name their default controls; in the next boot of the area the first Zibbi
// thrown onto the frog kills it with its first blow, and its death burst
// shows where it sat, in a 4:3 picture. The texture pack the tool installed
// and made active before that boot paints the course's ground.
TEST_F(SampleDiscPlay, TheSettingsToolsInstaKillLetsTheFirstThrownZibbiKillTheFrog) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    ChildOptions tool;
    tool.env = {{"SDL_VIDEODRIVER", "dummy"}, {"ZIBBET_TEST_HIDDEN", "1"}, {"HOME", (tmp / "home").string()}};
    tool.unset_env = {"DISPLAY"};
    tool.cwd = inst.string();
    tool.timeout_ms = 120000;
    const ChildResult set = run_program({(inst / "zibbet2_pc").string(), "--settings-set", "5", "2", "8"}, tool);
    ASSERT_TRUE(set.exited_with(0)) << exit_report(set);
    const std::string document = set.out.substr(set.out.rfind("{\"exactF1\":true,"));
    const size_t cheats = document.find("{\"id\":5,\"name\":\"Cheats\"");
    ASSERT_NE(cheats, std::string::npos) << document;
    const size_t enemy = document.find("{\"row\":2,\"label\":\"Enemy Health\"", cheats);
    ASSERT_NE(enemy, std::string::npos) << document;
    EXPECT_EQ(document.find("\"value\":\"Insta Kill\"", enemy), document.find("\"value\":", enemy)) << document;
    EXPECT_NE(TempDir::read(inst / "zibbet_settings.conf").find("\ntekiHealthPct = -1\n"), std::string::npos);
    set_four_by_three(tmp, inst);

    install_and_activate_texture_pack(tmp, inst);

    constexpr int kInstaKillFrames = 1040;
    constexpr int kFirstLetGo = 890; // A held from 860 for thirty retraces, then let go
    const fs::path window = tmp / "insta-kill-window";
    fs::create_directories(window);
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kInstaKillFrames;
    options.padScript = "800:A" + throw_from(860);
    // The frog sits where the throw lands as play begins.
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {kCreaturesAtPlay, "1"},
                   {"BRIMWATER_LOG_SQUAD", "1"},
                   {"BRIMWATER_LOG_ENEMY_LIFE", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kBeforePluck)},
                   {"ZIBBET_FRAME_DUMP_WINDOW", window.string()},
                   {"ZIBBET_F1_AT", std::to_string(kSettingsMenuAt)}};
    const GameRun run = play(tmp, inst, "insta-kill", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{});
    const std::string thrown = lines_with(out, "[Brimwater] throw: ");
    EXPECT_EQ(std::count(thrown.begin(), thrown.end(), '\n'), 1) << thrown;
    const size_t throwLine = out.find("[Brimwater] throw: ");
    const size_t killLine = out.find("[Enemy] Frog: killed at ");
    ASSERT_NE(throwLine, std::string::npos);
    ASSERT_NE(killLine, std::string::npos) << "the frog lives on\n" << lines_with(out, "[Enemy] Frog");
    EXPECT_GT(killLine, throwLine);
    const std::vector<double> lives = frog_lives(out);
    ASSERT_FALSE(lives.empty()) << lines_with(out, "[Enemy] Frog");
    EXPECT_LE(lives.front(), 0.0) << "the first blow kills\n" << lines_with(out, "[Enemy] Frog");

    const std::vector<Shot> shots = read_shots(run.dumps, kInstaKillFrames);
    const Shot* burst = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= kFirstLetGo) {
            EXPECT_EQ(share(s.picture, death_burst), 0.0) << "a death burst before the throw, frame " << s.frame;
        } else if (!burst && s.frame <= kSettingsMenuAt && share(s.picture, death_burst) > 0.0) {
            burst = &s;
        }
    }
    ASSERT_TRUE(burst) << "no frame shows the frog's death burst\n" << lines_with(out, "[Enemy] Frog");
    keep_png(*burst, "play_insta_kill_burst");

    // The 4:3 kept in the menu before: this start's picture is 4:3 from its
    // first frame of play on (the window shows it between black bars).
    ASSERT_FALSE(shots.empty());
    const Picture& firstPlay = shots.front().picture;
    keep_png(shots.front(), "play_four_by_three");
    EXPECT_EQ(firstPlay.width * 3, firstPlay.height * 4) << firstPlay.width << " x " << firstPlay.height;
    expect_picture_between_bars(window, shots.front());
    EXPECT_NE(out.find("[PC Settings] Loaded zibbet_settings.conf: "), std::string::npos);

    expect_settings_menu_over_play(run, shots);
    // The boot after the install loaded the pack the tool made active, and
    // its picture lies over the course's ground: the lower part of the first
    // frame of play is the pack's colour, with none of the disc's own green.
    EXPECT_NE(out.find(std::string("[PC TexPack] active pack: ") + kE2ePackName), std::string::npos)
        << lines_with(out, "[PC TexPack]");
    keep_png(shots.front(), "play_pack_ground");
    EXPECT_GT(share_in(firstPlay, 0, firstPlay.height * 3 / 4, firstPlay.width - 1, firstPlay.height - 1, pack_ground),
              0.5)
        << "the ground is not in the pack's colour";
    EXPECT_EQ(share(firstPlay, disc_ground), 0.0) << "the disc's own ground shows beside the pack's";
}

// "--hdmodel-install 3 zibbet.zip" converts the creature's archive into its
// six mesh files (no play: the tool quits after its one sentence).
TEST_F(SampleDiscPlay, TheHdModelToolInstallsTheCreaturesSixMeshFiles) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installedDisc = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installedDisc.exited_with(0)) << installedDisc.out << installedDisc.err;
    ZipWriter zip;
    for (const auto& [name, bytes] : hdModelArchiveFiles(3)) zip.deflated(name, bytes);
    writeFile(tmp / "zibbet.zip", zip.str());
    const ChildResult r = run_tool(tmp, inst, {"--hdmodel-install", "3", (tmp / "zibbet.zip").string()});
    ASSERT_TRUE(r.exited_with(0)) << exit_report(r);
    EXPECT_NE(r.out.find("\"message\":\"Zibbet HD installed (6 files). Restart to use it.\",\"messageError\":false"),
              std::string::npos)
        << r.out;
    for (const char* file : {"zibbi_red.nhm", "zibbi_yellow.nhm", "zibbi_blue.nhm", "happa_leaf.nhm", "happa_bud.nhm",
                             "happa_flower.nhm"}) {
        const NhmFile mesh = readNhm(TempDir::read(inst / "Load/Models/ZibbetHD" / file));
        EXPECT_TRUE(mesh.ok) << file;
        EXPECT_EQ(mesh.version, 1u) << file;
        ASSERT_EQ(mesh.parts.size(), 1u) << file;
        EXPECT_EQ(mesh.parts[0].vertices.size(), 3u) << file;
        EXPECT_EQ(mesh.parts[0].width, 2) << file;
        EXPECT_EQ(mesh.jointNames.size(), std::string(file).rfind("happa_", 0) == 0 ? 1u : 11u) << file;
    }
}
