// The distance self-test: the flat game's ear, its distances to a sound,
// the step clock, the report against the mix's measurements, and the whole
// run over the audio interface with the game's answers faked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "QSystem/QAudio/QAISound.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/pc_port/vr/hooks/vr_render.h"

namespace {

// Shared audio state is cleared on both sides of each test, so followed voices and measurements
// left by one test cannot turn up in the next one's report.
struct DistanceFixture : ::testing::Test {
    void SetUp() override { bw_audio_reset_for_tests(); }
    void TearDown() override { bw_audio_reset_for_tests(); }
};

// A view holds distance, elevation, field of view and a height offset. The ear sits distance *
// tan(fov / 2) from the captain, split by the elevation: 400 units at 30 degrees with fov 40 give
// 400 * tan 20 = 145.59, so 126.08 behind (cos 30) and 72.79 above (sin 30). The default view's
// numbers fit 600 units, 21 degrees, fov 23 and offset 38: 122.07 out, 113.96 behind and 43.75 +
// 38 = 81.75 above.
TEST(VrAudioDistanceArithmetic, TheFlatEarFromTheNormalView) {
    const struct {
        BwNormalView view;
        float distance, behind, above;
    } cases[] = {
        {BwNormalView{}, 122.07f, 113.96f, 81.75f}, // a game without its camera
        {{400.0f, 30.0f, 40.0f, 0.0f}, 145.59f, 126.08f, 72.79f},
        {{400.0f, 90.0f, 40.0f, 10.0f}, 145.59f, 0.0f, 155.59f}, // straight above
        {{0.0f, 21.0f, 23.0f, 38.0f}, 0.0f, 0.0f, 38.0f},        // on the captain
    };
    for (const auto& c : cases) {
        const BwFlatEar ear = bw_audio_flat_ear(c.view);
        EXPECT_NEAR(ear.distance, c.distance, 0.01f) << c.view.distance << " " << c.view.elevation;
        EXPECT_NEAR(ear.behind, c.behind, 0.01f) << c.view.distance << " " << c.view.elevation;
        EXPECT_NEAR(ear.above, c.above, 0.01f) << c.view.distance << " " << c.view.elevation;
    }
}

// The ear is 30 behind and 40 up, so 50 from the captain's feet. A sound ahead of him is across +
// 30 from it on the level, one behind him across - 30, and both differ by up - 40 in height. For
// 90 across at foot level that is hypot(120, 40) = 126.49 ahead and hypot(60, 40) = 72.11 behind.
TEST(VrAudioDistanceArithmetic, TheEarsDistancesToASoundAheadAndBehind) {
    const BwFlatEar ear{50.0f, 30.0f, 40.0f};
    const struct {
        float across, up, ahead, behind;
    } cases[] = {
        {0.0f, 0.0f, 50.0f, 50.0f},     // at the captain's feet: the same either way
        {30.0f, 40.0f, 60.0f, 0.0f},    // behind him, right at the ear
        {90.0f, 0.0f, 126.49f, 72.11f}, // far ahead of him, or as far behind
        {0.0f, 100.0f, 67.08f, 67.08f}, // above him
    };
    for (const auto& c : cases) {
        const BwFlatDistances d = bw_audio_flat_distances(ear, c.across, c.up);
        EXPECT_NEAR(d.ahead, c.ahead, 0.01f) << c.across << " " << c.up;
        EXPECT_NEAR(d.behind, c.behind, 0.01f) << c.across << " " << c.up;
    }
}

// With a one second hold the step is the whole seconds since the start, settled from the half
// second on. Both limits belong to the later side: 0.5 is settled and 1.0 is already the next
// step. Before the start the answer is step 0, unsettled. After the last step the index equals the
// number of steps, which tells the caller the run is over.
TEST(VrAudioDistanceArithmetic, StepsHoldTheirTimeAndSettleBeforeTheyAreMeasured) {
    const BwDistanceTest t = bw_audio_parse_distance_test("distance:steps=0.2,3:hold=1");
    const struct {
        double since;
        int32_t step;
        bool settled;
    } cases[] = {
        {-0.1, 0, false}, {0.0, 0, false}, {0.49, 0, false}, {0.5, 0, true},   {0.99, 0, true},
        {1.0, 1, false},  {1.5, 1, true},  {2.0, 2, false},  {50.0, 2, false},
    };
    for (const auto& c : cases) {
        const BwDistanceStep s = bw_audio_distance_step_at(t, c.since);
        EXPECT_EQ(s.step, c.step) << c.since;
        EXPECT_EQ(s.settled, c.settled) << c.since;
    }
    BwDistanceTest many = t;
    many.steps.assign(20, 1.0f);
    EXPECT_EQ(bw_audio_distance_step_at(many, 100.0).step, 16) << "steps past the sixteenth are not run";
}

// The mix's measurement of `voice` at `step`: `chunks` chunks of 80 samples
// of a sine of `amplitude`, with each ear given half of it.
void playInto(int32_t voice, unsigned step, double amplitude, int chunks) {
    // Chunks are booked to whichever step is set, so it is set before the first chunk and taken
    // away after the last one.
    bw_audio_distance_set_step(step);
    int32_t mono[80], left[80], right[80];
    for (int i = 0; i < 80; ++i) {
        mono[i] = int32_t(amplitude * std::sin(i * 0.3));
        // Both ears get the same halved wave, about 6 dB under the mono one. Each chunk repeats
        // the same 80 samples, so the mean level follows the amplitude and not the number of
        // chunks.
        left[i] = right[i] = mono[i] / 2;
    }
    for (int c = 0; c < chunks; ++c) bw_audio_self_test_measure(voice, pcvr::audio::Placement{}, mono, left, right, 80);
    bw_audio_distance_set_step(unsigned(-1));
}

// The fixed values are the ones the report prints back as its QAudio columns. The two flat volumes
// are linear, and the report turns them into decibels against the sound's first step.
BwDistanceRow playedRow(int32_t category, int32_t priority, float flatAhead, float flatBehind) {
    BwDistanceRow r;
    r.played = 1;
    r.voice = 4;
    r.category = category;
    r.priority = priority;
    r.layerDistance = 2.0f;
    r.distanceVolume = 0.5f;
    r.fade = 1.0f;
    r.cameraVolume = 0.83f;
    r.flatAhead = flatAhead;
    r.flatBehind = flatBehind;
    return r;
}

// Returns the lines that contain `part`, in order and without their newlines, so a test can check
// one sound's rows by step index.
std::vector<std::string> linesOf(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.find(part) != std::string::npos) out.push_back(line);
        // A last line without a newline has `end` at npos. The substr above clamps to the rest of
        // the text, but `end + 1` would wrap to 0 and start the search over for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

TEST_F(DistanceFixture, TheReportSetsWhatPlayedAgainstTheFlatGame) {
    const BwDistanceTest t = bw_audio_parse_distance_test("distance:steps=2,5,10:sounds=0x5009,0x2809,0x873");
    const int32_t voices[] = {4, 9, 12};
    // Voices are matched to the test's sounds by position: 4 is 0x5009, 9 is 0x2809 and 12 is
    // 0x873. They must be followed before anything is played into them.
    bw_audio_distance_follow_voices(voices, 3);
    playInto(4, 0, 8000.0, 10);
    playInto(4, 1, 4000.0, 10); // 6 dB quieter
    playInto(4, 2, 8000.0, 10); // back up: louder than the step before
    // This voice sounds only at the middle step, which leaves a silent step on either side of it.
    // Voice 12 gets nothing at all.
    playInto(9, 1, 1000.0, 4);
    BwDistanceRows rows{};
    // Rows are indexed by step, then by sound. Against step 0, both 0.4 / 0.8 and 0.2 / 0.4 are 20
    // * log10(0.5) = -6.0 dB. At step 2 the ahead volume gives 0.2 / 0.8 = -12.0 dB, while the
    // zero behind it reads as the -200 dB floor.
    rows[0][0] = playedRow(5, 100, 0.8f, 0.4f);
    rows[1][0] = playedRow(5, 100, 0.4f, 0.2f); // -6 dB either way: the mix's -6 lies inside
    rows[2][0] = playedRow(5, 100, 0.2f, 0.0f); // behind not there: no range
    rows[1][1] = playedRow(2, 200, 0.0f, 0.0f);
    const std::string out = bw_audio_distance_report(t, rows);

    EXPECT_EQ(out.find("[VR audio] distance result: each test sound at each distance - "), 0u) << out;
    EXPECT_NE(out.find("[VR audio] distance sound 0x5009: category 5, priority 100 (everyday: the headset's extra "
                       "fade)\n"),
              std::string::npos)
        << out;
    // Only the row of step 1 was filled for this sound, so its category and priority have to be
    // found at a step other than the first.
    EXPECT_NE(out.find("[VR audio] distance sound 0x2809: category 2, priority 200 (the game's own law)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] distance sound 0x873: category -1, priority -1 (never started)\n"),
              std::string::npos)
        << out;

    const std::vector<std::string> first = linesOf(out, "[VR audio]   0x5009 ");
    ASSERT_EQ(first.size(), 3u) << out;
    EXPECT_NE(first[0].find("    2 m: PLAYS  | QAudio   2.0 m, slot   4, distance volume 0.500 (fade x1.00, camera "
                            "x0.83) | played   +0.0 dB peak   +0.0 dB mean"),
              std::string::npos)
        << first[0];
    EXPECT_NE(first[0].find("800 samples) | original   +0.0 ..   +0.0 dB"), std::string::npos) << first[0];
    EXPECT_NE(first[1].find("dB peak   -6.0 dB mean"), std::string::npos) << first[1];
    EXPECT_NE(first[1].find("original   -6.0 ..   -6.0 dB"), std::string::npos) << first[1];
    EXPECT_NE(first[2].find("original -200.0 ..  -12.0 dB"), std::string::npos) << first[2];
    // The first played step counts as level because nothing comes before it, step 1 is quieter and
    // step 2 is louder, which makes 2. Step 2 has no range to lie in, so it is missing from both
    // numbers of "2 of 2".
    EXPECT_NE(out.find("[VR audio] distance summary 0x5009: played at 3 of 3 steps, quieter (or level) step to step "
                       "at 2, within the original's range (2 dB) at 2 of 2\n"),
              std::string::npos)
        << out;

    const std::vector<std::string> second = linesOf(out, "[VR audio]   0x2809 ");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_NE(second[0].find("SILENT"), std::string::npos) << second[0];
    EXPECT_NE(second[0].find("played -200.0 dB peak -200.0 dB mean (ears -200.0/-200.0 dBFS, 0 samples)"),
              std::string::npos)
        << second[0];
    EXPECT_NE(second[1].find("PLAYS  "), std::string::npos) << second[1];
    // The single played step counts as level here too. Its flat volumes are zero, so there is no
    // range to compare with and the last count is 0 of 0.
    EXPECT_NE(out.find("[VR audio] distance summary 0x2809: played at 1 of 3 steps, quieter (or level) step to step "
                       "at 1, within the original's range (2 dB) at 0 of 0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] distance summary 0x873: played at 0 of 3 steps"), std::string::npos) << out;
    // The closing line is 31 characters long with its newline, so this holds only if it is the
    // very end of the report.
    EXPECT_EQ(out.rfind("[VR audio] test: distance done\n"), out.size() - 31) << out;
}

// ---- the whole run, in a child process (the test's variable is read once
// a process)

constexpr const char* kRun = "distance:steps=0.2,3:sounds=0x5009,0x5003:hold=1:delay=0.5";

// Category 5 with ten records: 0x5009 is a sound the table knows, 0x5003
// has priority 200, and 0x500c none.
std::vector<uint8_t> testSoundTable() {
    // The low digits of a sound's number pick its record: 0x5003 takes record 3 with priority 200,
    // and 0x5009 the last of the ten, with 100.
    zbtest::SoundInfoTable t;
    for (int i = 0; i < 10; ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = i == 3 ? 200 : 100;
        t.slots[5].push_back(r);
    }
    return zbtest::InitDataWriter()
        .infoTable(t)
        .categoryTables(zbtest::category_tables({{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {4, 4}}}))
        .bytes();
}

bool gameView(BwNormalView* out) {
    *out = {400.0f, 30.0f, 40.0f, 0.0f};
    return true;
}
// The normal view lies well past 100 units, so the start line shows a camera volume of x0.500.
bool gameCameraVolume(float distance, float* volume) {
    *volume = distance > 100.0f ? 0.5f : 1.0f;
    return true;
}
bool noGameScene(float*) { return false; }
// Half the volume every 100 units.
bool gameLaw(float distance, uint8_t, uint8_t, float* volume) {
    *volume = std::pow(0.5f, distance / 100.0f);
    return true;
}
bool captainAtOrigin(float* xyz) {
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
    return true;
}
BwCaptainSounds theOwnCaptain() {
    BwCaptainSounds s;
    s.own = 0;
    return s;
}

// One frame as the game would run it. Mode and time are set first because the test step reads
// them.
void frameAt(double t, int32_t mode) {
    bw_vr_set_mode(mode);
    bw_vr_frame()->time = t;
    bw_audio_test_distance();
}

// Asserts nothing itself: it plays the run and leaves its log on stdout for the parent test to
// check. In an ordinary run of the suite it is skipped.
TEST(VrAudioDistanceRun, InAChild) {
    if (!zbtest::is_child()) GTEST_SKIP() << "run by TheWholeRunInAChildProcess";
    qaitest::Interface api;
    api.initWith(testSoundTable());
    bw_audio_reset_for_tests();
    bw_vr_state_reset_for_tests();
    pcvr::WorldMapping mapping;
    mapping.mapped = 1;
    mapping.unitsPerMetre = 10.0f;
    bw_vr_set_world_mapping(mapping);
    bw_vr_frame()->head.tracked = 1;
    zbtest::fake::vr::vr_render().world_frames_shown = 1;
    // The struct is filled by position, so its order must follow BwDistanceNeighbours. It is local
    // and handed over by address, which is why the neighbours are cleared before the body ends.
    const BwDistanceNeighbours game{gameView, gameCameraVolume, noGameScene, gameLaw, captainAtOrigin};
    bw_audio_set_distance_neighbours(&game);
    bw_audio_set_captain_lookup(theOwnCaptain);
    // Menus first: the delay counts from the first frame of play.
    for (int i = 0; i < 10; ++i) frameAt(0.1 * i, 1);
    std::printf("-- play\n");
    // Forty-one frames cover 10.0 to 14.0 s. The delay ends at 10.5 and the two steps at 12.5, so
    // more than a second of play is left in which a second report would show.
    for (int i = 0; i <= 40; ++i) frameAt(10.0 + 0.1 * i, 2);
    bw_audio_set_distance_neighbours(nullptr);
    bw_audio_set_captain_lookup(nullptr);
    std::fflush(stdout);
}

TEST(VrAudioDistanceRun, TheWholeRunInAChildProcess) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_VR_AUDIO_TEST"] = kRun;
    const zbtest::ChildResult r = zbtest::run_self("VrAudioDistanceRun.InAChild", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    const std::string& out = r.out;
    const size_t play = out.find("-- play\n");
    ASSERT_NE(play, std::string::npos) << out;
    // The first match in the whole output must also be the first one after the marker, so none
    // came from the menu frames. That the line exists at all is checked with the start text below.
    EXPECT_EQ(out.find("[VR audio] test: distance starts"), out.find("[VR audio] test: distance starts", play))
        << "nothing happens outside play\n"
        << out;
    EXPECT_NE(out.find("[VR audio] test: distance, 2 steps from 0 to 3 m at 0 deg (h +0.00 m), 1.0 s each (0.5 s "
                       "settling), sounds 0x5009 0x5003\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] test: distance: the original's ear in its normal view (Mid, low: 400 units at 30 "
                       "deg, fov 40, offset 0) is 126.1 units behind the captain and 72.8 above his feet, its camera "
                       "volume x0.500\n[VR audio] test: distance starts\n[VR audio] test: distance step 0: 0 m\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] test: distance step 1: 3 m\n"), std::string::npos) << out;
    // No mixer runs here: every step reads as silent, and without a game
    // scene the camera volume is -1; the flat game's values are there.
    const std::vector<std::string> rows = linesOf(out, "[VR audio]   0x5009 ");
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_NE(rows[0].find("    0 m: SILENT | QAudio "), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("camera x-1.00) | played -200.0 dB peak -200.0 dB mean"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("original   +0.0 ..   +0.0 dB"), std::string::npos) << rows[0];
    // From 0.5 to 3 m at 10 units a metre the ear ahead of the sound is 22
    // units further off and the one behind it 21 units nearer; the law
    // halves every 100 units. No track holds the sounds: slot -1.
    EXPECT_NE(rows[1].find("slot  -1, "), std::string::npos) << rows[1];
    // The first step is reckoned from 0.5 m, not the 0.2 m asked for. With the ear 126.08 behind
    // and 72.79 up, going from 5 to 30 units takes the ahead distance from 149.9 to 172.2 and the
    // behind one from 141.3 to 120.5. At 6.02 dB per 100 units that is -1.3 and +1.2 dB.
    EXPECT_NE(rows[1].find("original   -1.3 ..   +1.2 dB"), std::string::npos) << rows[1];
    EXPECT_NE(out.find("[VR audio] distance sound 0x5009: category 5, priority 100 (everyday: the headset's extra "
                       "fade)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] distance sound 0x5003: category 5, priority 200 (the game's own law)\n"),
              std::string::npos)
        << out;
    // Both steps have a range from the flat game, but a silent step never counts as inside it,
    // hence 0 of 2.
    EXPECT_NE(out.find("[VR audio] distance summary 0x5009: played at 0 of 2 steps, quieter (or level) step to step "
                       "at 0, within the original's range (2 dB) at 0 of 2\n"),
              std::string::npos)
        << out;
    const size_t done = out.find("[VR audio] test: distance done\n");
    EXPECT_NE(done, std::string::npos) << out;
    EXPECT_EQ(out.find("[VR audio] distance result:", done), std::string::npos) << "reported once";
}

} // namespace
