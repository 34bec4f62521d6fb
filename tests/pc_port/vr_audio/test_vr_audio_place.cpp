// Placement and its generations, the distance falloff, the output queue on
// a test clock, Use My Microphone and the device poll's stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/mic_choice.h"
#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

double g_placeClock = 100.0;
double placeClock() { return g_placeClock; }

struct PlaceFixture : ::testing::Test {
    void SetUp() override {
        bw_audio_reset_for_tests();
        bw_vr_state_reset_for_tests();
        g_placeClock = 100.0;
        bw_audio_set_clock_for_tests(placeClock);
    }
    void TearDown() override {
        bw_audio_set_clock_for_tests(nullptr);
        bw_audio_reset_for_tests();
        bw_vr_state_reset_for_tests();
    }
};

// Runs one whole placement cycle for slot 5 at 10 units per metre. The tests read the published
// table, so a placement shows up there only after the last call. At x = 50 the ratio of distance
// to scale is 5.
void stageOne(float x, float z, bool own = false) {
    bw_audio_placement_begin(true);
    bw_audio_placement_set(5, x, 0.0f, z, 10.0f, own);
    bw_audio_placement_publish();
}

TEST_F(PlaceFixture, ASoundRightAtYouIsNotPlaced) {
    // 3 units at 10 per metre give a ratio of 0.3, which is too near to be placed, while 5 units
    // give 0.5 and are placed. The published x is that of a unit vector, hence 1 and not 5.
    stageOne(3.0f, 0.0f);
    EXPECT_EQ(bw_audio_placement_published(5).placed, 0);
    stageOne(5.0f, 0.0f);
    const pcvr::audio::Placement p = bw_audio_placement_published(5);
    EXPECT_EQ(p.placed, 1);
    EXPECT_FLOAT_EQ(p.ratio, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    // The own flag wins over distance: at a ratio of 5 this sound would otherwise be placed.
    stageOne(50.0f, 0.0f, true);
    EXPECT_EQ(bw_audio_placement_published(5).placed, 0) << "the own captain's sounds stay with the player";
}

TEST_F(PlaceFixture, SmallMovesKeepTheGenerationWhichWrapsPastZero) {
    stageOne(50.0f, 0.0f);
    const uint32_t g = bw_audio_placement_published(5).generation;
    // A shift of 0.0002 at a distance of 50 barely turns the direction, so it does not count as a
    // new placement.
    stageOne(50.0f, 0.0002f);
    EXPECT_EQ(bw_audio_placement_published(5).generation, g);
    // The counter now holds the largest 32-bit value, and adding one would wrap it to 0. The new
    // direction below forces that step, and the 1 that is published shows that 0 is skipped.
    bw_audio_set_generation_for_tests(0xffffffffu);
    stageOne(0.0f, -50.0f);
    EXPECT_EQ(bw_audio_placement_published(5).generation, 1u);
}

TEST_F(PlaceFixture, FalloffFactorByDistance) {
    // 0.56 is halfway between full volume and 0.12. It is reached at 350 units when a metre is 10
    // units, but at 435.4 units when a metre is 1, so the curve does not simply stretch with the
    // scale.
    const struct {
        float distance, units, want;
    } cases[] = {{100, 10, 1.0f}, {350, 10, 0.56f}, {700, 10, 0.12f}, {124, 1, 1.0f}, {435.4f, 1, 0.56f}};
    for (const auto& c : cases) EXPECT_NEAR(bw_audio_falloff_factor(c.distance, c.units), c.want, 1e-4f);
}

TEST_F(PlaceFixture, HighPrioritySoundsKeepTheirVolumeUnlessAllFade) {
    // Mode 2 and 10 units per metre, with the camera distance of 350 below, repeat the 350 and 10
    // case of the falloff table, which is why 0.56 is expected.
    bw_vr_set_backend(pcvr::Backend::Emulated);
    bw_vr_set_mode(2);
    pcvr::WorldMapping mapping;
    mapping.unitsPerMetre = 10.0f;
    bw_vr_set_world_mapping(mapping);
    QAICameraRecord camera{};
    camera.distance = 350.0f;
    QAISoundInfo info{};
    QAISe sound;
    // The sound holds pointers to these locals, so the later changes to `info` reach the next call
    // without setting the pointer again, and both must outlive the sound's use.
    sound.cameraRecords = &camera;
    sound.info = &info;
    sound.id = 0x2001;
    info.priority = 100;
    EXPECT_NEAR(Game::calcSoundFalloff(&sound), 0.56f, 1e-4f);
    info.priority = 129;
    EXPECT_EQ(Game::calcSoundFalloff(&sound), 1.0f);
    // The priority goes back to 100, which faded before, so the different id alone explains the
    // full volume. The same is done below with the id before the mode is judged.
    sound.id = 0x1001;
    info.priority = 100;
    EXPECT_EQ(Game::calcSoundFalloff(&sound), 1.0f) << "only everyday categories fade";
    bw_vr_set_mode(1);
    sound.id = 0x2001;
    EXPECT_EQ(Game::calcSoundFalloff(&sound), 1.0f) << "out of play";
}

// The falloff runs on the audio library's thread while the main thread
// changes the headset's mode and its world's scale: each read sees a whole
// published word (one of the factors the scales give, or none while out of
// play), never a torn or stale mix the thread sanitizer would name.
TEST_F(PlaceFixture, TheFalloffReadsTheHeadsetWordsAsTheMainThreadPublishesThem) {
    bw_vr_set_backend(pcvr::Backend::Emulated);
    QAICameraRecord camera{};
    camera.distance = 350.0f;
    QAISoundInfo info{};
    info.priority = 100;
    QAISe sound;
    sound.cameraRecords = &camera;
    sound.info = &info;
    sound.id = 0x2001;
    // Both permitted factors are worked out before the thread starts, so the reader compares
    // against fixed numbers that need no lock.
    const float byScale[2] = {bw_audio_falloff_factor(350.0f, 10.0f), bw_audio_falloff_factor(350.0f, 20.0f)};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, odd{0};
    std::thread audio([&] {
        while (!done.load()) {
            const float f = Game::calcSoundFalloff(&sound);
            // 1.0 is a right answer too, as the mode is 1 in every other round. Anything that
            // matches none of the three values is counted as odd, and the main thread checks the
            // count after the join.
            if (f != 1.0f && std::fabs(f - byScale[0]) > 1e-4f && std::fabs(f - byScale[1]) > 1e-4f) ++odd;
            ++reads;
        }
    });
    pcvr::WorldMapping mapping;
    // The second condition keeps the loop going until the reader has made 100 reads. Without it a
    // thread that starts late could see no change at all and the test would still pass.
    for (int i = 0; i < 2000 || reads.load() < 100; ++i) {
        // The mode changes with a period of two and the scale with a period of three, so six
        // rounds go through each pairing of mode and scale.
        bw_vr_set_mode(i % 2 ? 2 : 1);
        mapping.unitsPerMetre = i % 3 ? 10.0f : 20.0f;
        bw_vr_set_world_mapping(mapping);
    }
    // The flag must be set before the join or the reader never leaves its loop. No ASSERT may
    // return between the thread's start and its join, since destroying a joinable std::thread ends
    // the program.
    done = true;
    audio.join();
    EXPECT_EQ(odd.load(), 0);
    EXPECT_EQ(bw_vr_units_per_metre(), mapping.unitsPerMetre);
}

// An amount that is not empty; the tests set it against 0, which stands for a queue that has run
// dry.
constexpr uint32_t kQueued = 1120;

TEST_F(PlaceFixture, MonoPlaysAsStereoWhileThreeDSoundIsLiveAndAsMonoAgainOnce) {
    qaitest::Interface api;
    QAIGlobalParameter::setParamSoundOutputMode(0);
    testing::internal::CaptureStdout();
    // The stamp carries the test clock's time and holds for about a second. That is why the output
    // is still stereo right below and is mono once the clock has moved on by 1.1 s.
    bw_audio_stamp_3d_live();
    bw_audio_mono_note(true);
    // Each state is noted twice, yet the text expected below has one line for each change, so a
    // repeated note must stay silent.
    bw_audio_mono_note(true);
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kStereo);
    // The headset comes off: the tick goes on with 3D Sound no longer live.
    bw_audio_mono_note(false);
    bw_audio_mono_note(false);
    g_placeClock += 1.1;
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kMono) << "mono again within a second";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR audio] the game's Sound option is Mono: the headset plays it as stereo for 3D Sound (the option "
              "is not changed)\n"
              "[VR audio] the game's Sound option is Mono: played as mono again (3D Sound off, or out of the "
              "headset)\n");
    QAIGlobalParameter::setParamSoundOutputMode(1);
    testing::internal::CaptureStdout();
    bw_audio_mono_note(true);
    bw_audio_mono_note(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "stereo chosen: nothing to say";
    // The output mode belongs to the sound driver and the fixture's TearDown does not name it, so
    // the test puts it back itself.
    QASDriver::resetForTests();
}

// The raised target is the audio pump's own word: what the underruns and
// the tick set is what the pump reads.
TEST_F(PlaceFixture, TheRaisedTargetIsThePumpsOwnWord) {
    std::vector<int16_t> block(2 * 560, 0);
    // A tick has to come first, because pushes made without a fresh one are not counted as
    // underruns.
    bw_audio_queue_tick(true, true);
    // An underrun is the fall from a filled queue to an empty one, so a filled push comes before
    // the empty one. It raises the target by one step, from 4 to 5.
    bw_audio_after_output_push(block.data(), 560, 32000, kQueued);
    bw_audio_after_output_push(block.data(), 560, 32000, 0);
    EXPECT_EQ(pc_ai_raised_queue_target().load(), 5);
    bw_audio_queue_tick(false, false);
    EXPECT_EQ(pc_ai_raised_queue_target().load(), 0) << "VR off resets it";
}

TEST_F(PlaceFixture, TheQueueGrowsAfterUnderrunsAndShrinksAfter30Seconds) {
    bw_audio_queue_tick(true, true);
    bw_audio_after_output_push(nullptr, 560, 32000, kQueued);
    bw_audio_after_output_push(nullptr, 560, 32000, 0);
    bw_audio_after_output_push(nullptr, 560, 32000, 0);
    EXPECT_EQ(bw_audio_queue_target_now(), 5) << "two empty pushes are one underrun";
    EXPECT_EQ(bw_audio_queue_underruns(), 1u);
    // Six more falls would take the target from 5 to 11, but it stops at 10. The count of
    // underruns has no such limit: 1 + 6 here and one more below make 8.
    for (int i = 0; i < 6; ++i) {
        bw_audio_after_output_push(nullptr, 560, 32000, kQueued);
        bw_audio_after_output_push(nullptr, 560, 32000, 0);
    }
    EXPECT_EQ(bw_audio_queue_target_now(), 10);
    bw_audio_after_output_push(nullptr, 560, 32000, kQueued);
    bw_audio_after_output_push(nullptr, 560, 32000, 0);
    EXPECT_EQ(bw_audio_queue_target_now(), 10) << "counted, not raised";
    EXPECT_EQ(bw_audio_queue_underruns(), 8u);

    // Each tick that comes more than 30 s after the last change takes off a single block, so three
    // rounds go from 10 to 7. A longer wait before one tick is not tried here.
    for (int target = 10; target > 7; --target) {
        g_placeClock += 31.0;
        bw_audio_queue_tick(true, true);
    }
    EXPECT_EQ(bw_audio_queue_target_now(), 7);
    g_placeClock += 31.0;
    testing::internal::CaptureStdout();
    bw_audio_queue_tick(true, true);
    // One block is 560 frames at 32 kHz, or 17.5 ms, so 6 blocks are 105 ms.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR audio] the sound queue: 6 blocks (105 ms) after 30 s without an underrun\n");
    EXPECT_EQ(bw_audio_queue_target_now(), 6);
    g_placeClock += 10.0;
    bw_audio_queue_tick(true, true);
    EXPECT_EQ(bw_audio_queue_target_now(), 6) << "the next step needs another 30 s";

    g_placeClock += 5.0; // the tick is stale now
    bw_audio_after_output_push(nullptr, 560, 32000, kQueued);
    bw_audio_after_output_push(nullptr, 560, 32000, 0);
    EXPECT_EQ(bw_audio_queue_underruns(), 8u) << "stale-tick pushes count nothing";
    bw_audio_queue_tick(false, false);
    // With VR off the caller's own target comes back unchanged, with nothing left of the raised
    // one.
    EXPECT_EQ(bw_audio_queue_target(4), 4);
}

TEST_F(PlaceFixture, ThePerformanceLineCoversTheNewest1024Buffers) {
    // This first tick opens the interval that the tick 5 s later closes and reports.
    bw_audio_stats_tick(true, true);
    // 1100 pushes are 76 more than the statistics hold, so the line must name 1024 buffers and not
    // 1100.
    for (int i = 0; i < 1100; ++i) bw_audio_after_output_push(nullptr, 560, 32000, kQueued);
    g_placeClock += 5.0;
    testing::internal::CaptureStdout();
    bw_audio_stats_tick(true, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR audio perf] DSP per buffer (17.5 ms of sound)"), std::string::npos) << out;
    EXPECT_NE(out.find("| 1024 buffers in 5.0 s"), std::string::npos) << out;
    g_placeClock += 5.0;
    testing::internal::CaptureStdout();
    bw_audio_stats_tick(true, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("[VR audio perf]"), std::string::npos)
        << "no buffer since the last line";
}

TEST_F(PlaceFixture, TheDecayStopsAtFour) {
    bw_audio_queue_tick(true, true);
    bw_audio_after_output_push(nullptr, 560, 32000, kQueued);
    bw_audio_after_output_push(nullptr, 560, 32000, 0);
    g_placeClock += 31.0;
    bw_audio_queue_tick(true, true);
    EXPECT_EQ(bw_audio_queue_target_now(), 4);
    // Another quiet 30 s would allow a further step, but 4 is the floor, so the target stays where
    // it is.
    g_placeClock += 31.0;
    bw_audio_queue_tick(true, true);
    EXPECT_EQ(bw_audio_queue_target_now(), 4);
}

TEST_F(PlaceFixture, UseMyMicrophoneFromTheEnvironment) {
    // The values are matched as text: "0" means ask, but "00" is not read as the same number and
    // ends at 2, like "maybe" and the empty text.
    const struct {
        const char* value;
        int32_t want;
    } cases[] = {{"yes", 1}, {"1", 1}, {"no", 2}, {"2", 2}, {"ask", 0}, {"0", 0}, {"00", 2}, {"maybe", 2}, {"", 2}};
    bw_vr_settings()->micUse = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        zbtest::ScopedEnv env("ZIBBET_VR_MIC_USE", c.value);
        // The reset has to follow the change of the variable, so that the choice is made anew and
        // not carried over from the round before.
        bw_audio_mic_choice_reset_for_tests();
        EXPECT_EQ(bw_audio_mic_choice(), c.want);
    }
    unsetenv("ZIBBET_VR_MIC_USE");
    zbtest::ScopedEnv wav("ZIBBET_VR_MIC_WAV", "/tmp/voice.wav");
    // The stored setting is still 2, so the 1 expected here shows that the WAV's variable outranks
    // it.
    bw_audio_mic_choice_reset_for_tests();
    EXPECT_EQ(bw_audio_mic_choice(), 1) << "a test WAV stands in for the microphone";
}

TEST_F(PlaceFixture, TheTestDevicesStandInForSteamVrAfterTheirDelay) {
    zbtest::ScopedEnv env("ZIBBET_VR_TEST_AUDIO_DEVICES", "rec=Mic A;play=Phones B;after=6");
    bw_vr_set_backend(pcvr::Backend::Emulated);
    const double start = g_placeClock;
    // The delay runs from the first poll, not from the moment the variable is set. Polls at 0 and
    // 3 s find nothing, and the one at exactly 6 s already does.
    for (double at : {0.0, 3.0}) {
        g_placeClock = start + at;
        bw_audio_poll_device_overrides(true);
        EXPECT_FALSE(bw_audio_device_info().valid) << at;
    }
    g_placeClock = start + 6.0;
    bw_audio_poll_device_overrides(true);
    const AudioDeviceInfo info = bw_audio_device_info();
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.micName, "Mic A");
    EXPECT_EQ(info.speakersName, "Phones B");
    EXPECT_STREQ(info.micSource, "the test's stand-in for SteamVR");
    g_placeClock = start + 9.0;
    bw_audio_poll_device_overrides(false);
    EXPECT_FALSE(bw_audio_device_info().valid) << "leaving VR forgets them";
}

TEST_F(PlaceFixture, TheTestDeviceTextReadsEachItem) {
    // Items may come in any order. One without an equals sign is skipped, and the later "rec=Mic"
    // replaces the empty "rec=" before it.
    const BwTestAudioDevices t = bw_audio_parse_test_devices("play=P;junk;rec=;after=2.5;rec=Mic");
    EXPECT_EQ(t.rec, "Mic");
    EXPECT_EQ(t.play, "P");
    EXPECT_DOUBLE_EQ(t.after, 2.5);
    const BwTestAudioDevices none = bw_audio_parse_test_devices("");
    EXPECT_TRUE(none.rec.empty() && none.play.empty() && none.after == 0.0);
}

} // namespace

namespace {

TEST(VrAudioSelfTestText, OrbitKeysAndTheirLimits) {
    // The sound and the delay are not in the text, so the 0x5009 and the 3 s checked below are
    // their defaults.
    const BwOrbitTest t = bw_audio_parse_orbit_test("orbit:turn=8:r=1.5:h=0.3:turns=2");
    ASSERT_TRUE(t.on);
    EXPECT_EQ(bw_audio_orbit_test_line(t),
              "[VR audio] test: orbit, sound 0x5009, r 1.50 m, h +0.30 m, 8.0 s per turn, 2 turn(s)\n");
    EXPECT_FLOAT_EQ(t.delay, 3.0f);
    // The radius is raised from 0.01 to 0.10 m and the turn from 0.5 to 1 s. "bad" has no value
    // and "R" is not the key "r", so both are passed over; otherwise the radius would come out as
    // 9.
    const BwOrbitTest small = bw_audio_parse_orbit_test("orbit:r=0.01:turn=0.5:sound=0x2809:bad:R=9");
    EXPECT_EQ(bw_audio_orbit_test_line(small),
              "[VR audio] test: orbit, sound 0x2809, r 0.10 m, h +0.00 m, 1.0 s per turn, 1 turn(s)\n");
    EXPECT_FLOAT_EQ(bw_audio_parse_orbit_test("orbit:turn=nan").turnSeconds, 1.0f) << "not a number is the least";
    EXPECT_FALSE(bw_audio_parse_orbit_test("distance:steps=2").on);
}

TEST(VrAudioSelfTestText, DistanceStepsSoundsAndSettling) {
    const BwDistanceTest t = bw_audio_parse_distance_test("distance:steps=0.2,3:sounds=0x5009:hold=1");
    ASSERT_TRUE(t.on);
    EXPECT_EQ(t.steps, (std::vector<float>{0.5f, 3.0f}));
    EXPECT_EQ(t.sounds, (std::vector<uint32_t>{0x5009}));
    EXPECT_FLOAT_EQ(t.settle, 0.5f);
    // The first step was raised from 0.2 to 0.5 m, yet the line says 0: it prints whole metres,
    // and 0.5 rounds to the even 0.
    EXPECT_EQ(bw_audio_distance_test_line(t),
              "[VR audio] test: distance, 2 steps from 0 to 3 m at 0 deg (h +0.00 "
              "m), 1.0 s each (0.5 s settling), sounds 0x5009\n");
    // Neither "x" nor a lone comma holds a number, so both default lists stay, with ten steps and
    // four sounds, while the fade on the same text is still taken.
    const BwDistanceTest kept = bw_audio_parse_distance_test("distance:steps=x:sounds=,:fade=4");
    EXPECT_EQ(kept.steps.size(), 10u) << "a list without a number leaves the old one";
    EXPECT_EQ(kept.sounds.size(), 4u);
    EXPECT_NE(bw_audio_distance_test_line(kept).find(", each with a 4-frame fade-in\n"), std::string::npos);
}

} // namespace
