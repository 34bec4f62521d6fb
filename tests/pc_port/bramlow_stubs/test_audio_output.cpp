// The output device, the DMA pump and the WAV dump. Every case that opens an
// audio device runs in a fresh copy of this program with its own driver
// (dummy drains at real time, disk writes a capture file, dsp is missing
// here), so that one process holds one device.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "pc_port/platform/platform.h"

#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/bramlow_stubs/audio/pc_ast.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "tests/pc_port/bramlow_stubs/dsp_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/audio_capture.h"
#include "tests/support/audio_library.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/strm_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// SDL keeps one desktop-bus block for the life of the process under X; the
// platform layer names it for the leak checker (and keeps libraries mapped).
const bool g_bus_block_named = (pcplat::keep_gl_libraries_mapped(), true);

using Clock = std::chrono::steady_clock;

std::atomic<int> g_calls{0};
void counting_callback() { ++g_calls; }

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs the named case of this program in a child with these variables.
void run_child(const std::string& test, std::map<std::string, std::string> env, int timeout_ms = 60000) {
    zbtest::ChildOptions opt;
    opt.env = std::move(env);
    opt.timeout_ms = timeout_ms;
    auto r = zbtest::run_self(test, opt);
    EXPECT_TRUE(r.exited_with(0)) << test << "\n" << r.out << r.err;
}

#define CHILD_ONLY() \
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child"

TEST(AudioPump, NothingWhileStoppedOrWithoutCallback) {
    zbtest::fake::reset_all();
    g_calls = 0;
    pc_ai_register_dma_callback(&counting_callback);
    pc_ai_stop_dma();
    for (int i = 0; i < 100; ++i) pc_ai_pump(60);
    EXPECT_EQ(g_calls, 0);
    pc_ai_register_dma_callback(nullptr);
    pc_ai_start_dma();
    for (int i = 0; i < 100; ++i) pc_ai_pump(60);
    pc_ai_stop_dma();
    EXPECT_EQ(g_calls, 0);
}

TEST(AudioPump, WithoutADeviceTheConsoleRatePaces) {
    ASSERT_FALSE(pc_audio_is_open());
    EXPECT_EQ(pc_audio_frames_queued(), 0u);
    g_calls = 0;
    EXPECT_EQ(pc_ai_register_dma_callback(&counting_callback), nullptr);
    pc_ai_start_dma();
    int most = 0;
    for (int i = 0; i < 600; ++i) {
        const int before = g_calls;
        pc_ai_pump(60);
        most = std::max(most, g_calls - before);
    }
    pc_ai_stop_dma();
    pc_ai_register_dma_callback(nullptr);
    EXPECT_EQ(g_calls, 571) << "32028.5 / (60 x 560) per retrace";
    EXPECT_EQ(most, 1) << "never twice in one retrace";
}

TEST(AudioPump, AiInitPrintsOnce) {
    testing::internal::CaptureStdout();
    AIInit(nullptr, 0);
    AIInit(nullptr, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[PC Port] AIInit() \u2014 QAS software audio interface\n";
    EXPECT_LE(out.size(), line.size());
    EXPECT_EQ(out.find(line, 1), std::string::npos);
}

TEST(AudioPump, DeviceQueueChild) {
    CHILD_ONLY();
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    g_calls = 0;
    pc_ai_register_dma_callback(&counting_callback);
    pc_ai_start_dma();
    pc_ai_pump(60);
    EXPECT_EQ(g_calls, 8) << "an empty queue: 8 buffers a retrace at most";

    std::vector<int16_t> silence(2 * 8000, 0);
    ASSERT_EQ(pc_audio_queue(silence.data(), 8000), 1);
    g_calls = 0;
    pc_ai_pump(60);
    EXPECT_EQ(g_calls, 0) << "already more than 4 x 560 queued";

    pc_ai_raised_queue_target() = 20; // the VR layer raised it
    pc_ai_pump(60);
    EXPECT_GT(g_calls, 0);
    pc_ai_stop_dma();
    pc_audio_shutdown();
}
TEST(AudioPump, DeviceQueue) { run_child("AudioPump.DeviceQueueChild", {{"SDL_AUDIODRIVER", "dummy"}}); }

// A queue found empty after it was full means the device ran dry between
// two retraces: the floor rises by four buffers a time and stops at twelve.
// The device stays paused and a re-open empties it, so nothing here waits on
// the device's clock.
TEST(AudioPump, ARunDryRaisesTheFloorChild) {
    CHILD_ONLY();
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    pc_audio_pause();
    pc_ai_register_dma_callback(&counting_callback);
    pc_ai_start_dma();
    std::vector<int16_t> silence(2 * 12 * kPcAiDmaFrames, 0);
    const auto fillThenEmpty = [&](uint32_t frames) {
        ASSERT_EQ(pc_audio_queue(silence.data(), frames), 1);
        pc_ai_pump(60); // seen full
        ASSERT_EQ(pc_audio_open(kPcAudioRate), 1);
        pc_audio_pause();
    };
    testing::internal::CaptureStdout();
    fillThenEmpty(4 * kPcAiDmaFrames);
    g_calls = 0;
    pc_ai_pump(60);
    EXPECT_EQ(g_calls, 8);
    ASSERT_EQ(pc_audio_queue(silence.data(), 7 * kPcAiDmaFrames), 1);
    g_calls = 0;
    pc_ai_pump(60);
    EXPECT_EQ(g_calls, 8) << "seven buffers are below the raised floor of eight";
    ASSERT_EQ(pc_audio_open(kPcAudioRate), 1);
    pc_audio_pause();
    fillThenEmpty(8 * kPcAiDmaFrames);
    pc_ai_pump(60);
    fillThenEmpty(12 * kPcAiDmaFrames);
    pc_ai_pump(60);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] Audio: the device ran dry between retraces; keeping 140 ms queued\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("keeping 210 ms queued"), std::string::npos) << out;
    EXPECT_EQ(out.find("keeping 280 ms"), std::string::npos) << "twelve buffers at most";
    pc_ai_stop_dma();
    pc_audio_shutdown();
}
TEST(AudioPump, ARunDryRaisesTheFloor) {
    run_child("AudioPump.ARunDryRaisesTheFloorChild", {{"SDL_AUDIODRIVER", "dummy"}});
}

// Fed by the play clock, the library gets each frame's game time of sound
// whatever the device holds: a full queue takes as much as an empty one, a
// frame twice as long twice as much, and a queue over two seconds (a device
// slower than the frames) is dropped with one line. The device stays paused.
TEST(AudioPump, ThePlayClockFeedsWhateverTheDeviceHoldsChild) {
    CHILD_ONLY();
    pc_os_set_play_clock_for_tests(true);
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    pc_audio_pause();
    g_calls = 0;
    pc_ai_register_dma_callback(&counting_callback);
    pc_ai_start_dma();
    pc_ai_pump(60);
    EXPECT_EQ(g_calls, 0) << "the first retrace reads the clock only";
    std::vector<int16_t> second(2 * kPcAudioRate, 0);
    ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
    int most = 0;
    for (int i = 0; i < 600; ++i) {
        const int before = g_calls;
        pc_os_advance_play_clock(1.0f / 60.0f);
        pc_ai_pump(60);
        most = std::max(most, g_calls - before);
    }
    EXPECT_EQ(g_calls, 571) << "32028.5 / (60 x 560) per sixtieth of play, a second queued";
    EXPECT_EQ(most, 1);
    g_calls = 0;
    for (int i = 0; i < 60; ++i) {
        pc_os_advance_play_clock(1.0f / 30.0f);
        pc_ai_pump(60);
    }
    EXPECT_EQ(g_calls, 115) << "a thirtieth's frame feeds twice a sixtieth's";

    testing::internal::CaptureStdout();
    ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
    ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
    pc_os_advance_play_clock(1.0f / 60.0f);
    pc_ai_pump(60);
    EXPECT_EQ(pc_audio_frames_queued(), 0u) << "three seconds queued: dropped";
    ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
    ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
    ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
    pc_os_advance_play_clock(1.0f / 60.0f);
    pc_ai_pump(60);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] Audio: the device plays slower than the frames; dropped 3000 ms it had not played\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("dropped", out.find("dropped") + 1), std::string::npos) << "said once";
    pc_ai_stop_dma();
    pc_audio_shutdown();
}
TEST(AudioPump, ThePlayClockFeedsWhateverTheDeviceHolds) {
    run_child("AudioPump.ThePlayClockFeedsWhateverTheDeviceHoldsChild",
              {{"SDL_AUDIODRIVER", "dummy"}, {"ZIBBET_AUDIO_FRAME_CLOCK", "1"}});
}

// A device that records what it plays (the disk driver, here at a buffer
// every 4 ms) is waited for instead: a frame that finds three seconds queued
// returns with the queue played down to two, nothing dropped. Paused, it is
// dropped from as any other device.
TEST(AudioPump, ARecordingDeviceIsWaitedForNotDroppedChild) {
    CHILD_ONLY();
    pc_os_set_play_clock_for_tests(true);
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    ASSERT_TRUE(pc_audio_device_records());
    pc_ai_register_dma_callback(&counting_callback);
    pc_ai_start_dma();
    pc_ai_pump(60);
    const std::vector<int16_t> second(2 * kPcAudioRate, 1000);
    const auto queueThreeSecondsAndPump = [&] {
        for (int i = 0; i < 3; ++i) ASSERT_EQ(pc_audio_queue(second.data(), kPcAudioRate), 1);
        pc_os_advance_play_clock(1.0f / 60.0f);
        pc_ai_pump(60);
    };
    testing::internal::CaptureStdout();
    queueThreeSecondsAndPump();
    const uint32_t queued = pc_audio_frames_queued();
    EXPECT_GT(queued, 0u) << "played down, not dropped";
    EXPECT_LE(queued, uint32_t(2 * kPcAudioRate));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("dropped"), std::string::npos);

    pc_audio_pause();
    EXPECT_FALSE(pc_audio_device_playing());
    testing::internal::CaptureStdout();
    queueThreeSecondsAndPump();
    EXPECT_EQ(pc_audio_frames_queued(), 0u) << "a paused device is not waited for";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[PC Port] Audio: the device plays slower than the frames"),
              std::string::npos);
    pc_ai_stop_dma();
    pc_audio_shutdown();
}
TEST(AudioPump, ARecordingDeviceIsWaitedForNotDropped) {
    const zbtest::TempDir tmp;
    run_child("AudioPump.ARecordingDeviceIsWaitedForNotDroppedChild",
              {{"SDL_AUDIODRIVER", "disk"},
               {"SDL_DISKAUDIOFILE", (tmp.path() / "cap.raw").string()},
               {"SDL_DISKAUDIODELAY", "4"},
               {"ZIBBET_AUDIO_FRAME_CLOCK", "1"}});
}

// Going by the frames, a recording device (here one that plays as fast as it
// can, so it is always waiting for the frames) records only what the frames
// made, in order: no silence between two buffers however long the frames
// take to come. (What is left of a buffer at the close is not played, as
// with the device's own queue.)
TEST(AudioOutput, ARecordingDeviceFedByTheFramesHoldsNoGapsChild) {
    CHILD_ONLY();
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    ASSERT_TRUE(pc_audio_device_records());
    struct Block {
        uint32_t frames;
        int16_t level;
    };
    const Block blocks[] = {{2048, 1000}, {2048, -2000}, {1024, 500}};
    for (const Block& b : blocks) {
        const std::vector<int16_t> samples(2 * b.frames, b.level);
        ASSERT_EQ(pc_audio_queue(samples.data(), b.frames), 1);
        // Starved: the device has played every whole buffer and asks for
        // the next before the next block comes.
        while (!pc_audio_device_waits_for_frames()) std::this_thread::yield();
    }
    pc_audio_shutdown();
    const std::vector<int16_t> cap = zbtest::read_capture(std::getenv("SDL_DISKAUDIOFILE"));
    // The device plays silence while it opens, before the first buffer.
    size_t at = 0;
    while (at < cap.size() && cap[at] == 0) ++at;
    for (const Block& b : blocks) {
        ASSERT_GE(cap.size(), at + 2 * b.frames) << "the capture ends inside the block of " << b.level;
        const auto end = cap.begin() + std::ptrdiff_t(at + 2 * b.frames);
        const auto other = std::find_if(cap.begin() + std::ptrdiff_t(at), end, [&](int16_t v) { return v != b.level; });
        EXPECT_EQ(other, end) << "the block of " << b.level << " holds " << *other << " at sample "
                              << other - cap.begin();
        at += 2 * b.frames;
    }
    EXPECT_TRUE(std::all_of(cap.begin() + std::ptrdiff_t(at), cap.end(), [](int16_t v) { return v == 0; }));
}
TEST(AudioOutput, ARecordingDeviceFedByTheFramesHoldsNoGaps) {
    const zbtest::TempDir tmp;
    run_child("AudioOutput.ARecordingDeviceFedByTheFramesHoldsNoGapsChild",
              {{"SDL_AUDIODRIVER", "disk"},
               {"SDL_DISKAUDIOFILE", (tmp.path() / "cap.raw").string()},
               {"SDL_DISKAUDIODELAY", "0"},
               {"ZIBBET_AUDIO_FRAME_CLOCK", "1"}});
}

// The retry's clock, started 1 s before the 32-bit counter wraps.
uint32_t g_ticks = 0;
uint32_t fake_ticks() { return g_ticks; }

TEST(AudioOutput, RetryEveryTwoSecondsChild) {
    CHILD_ONLY();
    EXPECT_EQ(pc_audio_frames_queued(), 0u);
    const uint32_t start = 0xFFFFFFFFu - 999u;
    g_ticks = start;
    pc_audio_set_ticks_source(fake_ticks);
    for (uint32_t waited = 0; waited <= 4600; waited += 10) {
        g_ticks = start + waited;
        pc_audio_ensure_started();
        ASSERT_EQ(pc_audio_open_attempts(), 1 + waited / 2000) << "at once, then every 2000 ms; " << waited << " ms";
    }
    pc_audio_set_ticks_source(nullptr);
    EXPECT_FALSE(pc_audio_is_open());
    std::vector<int16_t> buf(2 * 560, 100);
    pc_audio_submit(buf.data(), 560); // discarded, no crash
    EXPECT_EQ(pc_audio_frames_submitted(), 0u);
    EXPECT_TRUE(pc_audio_queue_empty());
}
TEST(AudioOutput, RetryEveryTwoSeconds) {
    run_child("AudioOutput.RetryEveryTwoSecondsChild", {{"SDL_AUDIODRIVER", "dsp"}});
}

// Fifty scheduled opens without a sound device.
TEST(AudioOutput, WithoutADeviceFiftyRetriesChild) {
    CHILD_ONLY();
    g_ticks = 1000;
    pc_audio_set_ticks_source(fake_ticks);
    for (int i = 0; i < 50; ++i, g_ticks += 2000) pc_audio_ensure_started();
    pc_audio_set_ticks_source(nullptr);
    EXPECT_EQ(pc_audio_open_attempts(), 50u) << "the schedule keeps its 2000 ms";
    EXPECT_FALSE(pc_audio_is_open());
}

// Without a sound device the game says so once, in one line with SDL's
// reason, and then runs silent: fifty retries add no line of the game's
// and none of the sound library's (the empty ALSA configuration lists no
// device, and its one open logs one line of its own).
TEST(AudioOutput, WithoutADeviceOneLineSaysTheGamePlaysSilent) {
    zbtest::TempDir tmp;
    const std::string noDevices = tmp.write("asound.conf", "").string();
    struct Case {
        std::map<std::string, std::string> env;
        const char* reason; // in the line's brackets
    } const cases[] = {
        {{{"SDL_AUDIODRIVER", "dsp"}}, "dsp"},                                                        // no such driver
        {{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent-folder/x.raw"}}, "x.raw"}, // cannot open
        {{{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", noDevices}}, ""},                         // lists none
    };
    for (const Case& c : cases) {
        zbtest::ChildOptions opt;
        opt.env = c.env;
        const zbtest::ChildResult r = zbtest::run_self("AudioOutput.WithoutADeviceFiftyRetriesChild", opt);
        const std::string driver = c.env.at("SDL_AUDIODRIVER");
        ASSERT_TRUE(r.exited_with(0)) << driver << "\n" << r.out << r.err;
        const std::string line = "[PC Port] Audio: no sound device (";
        const size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << driver << "\n" << r.out;
        EXPECT_EQ(at, r.out.rfind(line)) << "once: " << r.out;
        const std::string said = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("): playing silent"), std::string::npos) << said;
        EXPECT_EQ(r.err.find("ALSA lib"), r.err.rfind("ALSA lib")) << "at most one: " << r.err;
    }
}

// The tap sees each buffer just before the device queue takes it, with what
// was queued before; what it adds is what is queued.
struct Tapped {
    std::vector<uint32_t> frames, queuedBefore;
    int rate = 0;
};
Tapped g_tapped;
void tapAndAddOne(int16_t* buffer, uint32_t frames, int rate, uint32_t queuedBefore) {
    g_tapped.frames.push_back(frames);
    g_tapped.queuedBefore.push_back(queuedBefore);
    g_tapped.rate = rate;
    buffer[0] = int16_t(buffer[0] + 1);
}

TEST(AudioOutput, TheTapSeesEachBufferBeforeTheDeviceQueueChild) {
    CHILD_ONLY();
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    pc_audio_pause();
    g_tapped = Tapped{};
    pc_audio_set_output_tap(tapAndAddOne);
    std::vector<int16_t> buf(2 * 560, 0);
    ASSERT_EQ(pc_audio_queue(buf.data(), 560), 1);
    ASSERT_EQ(pc_audio_queue(buf.data(), 560), 1);
    pc_audio_set_output_tap(nullptr);
    ASSERT_EQ(pc_audio_queue(buf.data(), 560), 1);
    EXPECT_EQ(g_tapped.frames, (std::vector<uint32_t>{560, 560}));
    EXPECT_EQ(g_tapped.queuedBefore, (std::vector<uint32_t>{0, 560}));
    EXPECT_EQ(g_tapped.rate, pc_audio_device_rate());
    EXPECT_EQ(buf[0], 0) << "the caller's buffer is not written";
    pc_audio_shutdown();
}
TEST(AudioOutput, TheTapSeesEachBufferBeforeTheDeviceQueue) {
    run_child("AudioOutput.TheTapSeesEachBufferBeforeTheDeviceQueueChild", {{"SDL_AUDIODRIVER", "dummy"}});
}

// What the quit notes did, in their order; B shuts the audio down again.
std::string g_quitNotes;
void quitNoteA() { g_quitNotes += 'A'; }
void quitNoteB() {
    g_quitNotes += 'B';
    pc_audio_shutdown();
}

TEST(AudioOutput, TheShutdownRunsEachQuitNoteOnceInItsOrderChild) {
    CHILD_ONLY();
    g_quitNotes.clear();
    EXPECT_FALSE(pc_audio_add_quit_note(nullptr));
    for (void (*note)() : {quitNoteA, quitNoteB, quitNoteA, quitNoteA}) ASSERT_TRUE(pc_audio_add_quit_note(note));
    EXPECT_FALSE(pc_audio_add_quit_note(quitNoteA)) << "the list holds " << kPcAudioQuitNotes;
    pc_audio_shutdown();
    EXPECT_EQ(g_quitNotes, "ABAA");
    pc_audio_shutdown();
    EXPECT_EQ(g_quitNotes, "ABAA") << "each runs once";
}
TEST(AudioOutput, TheShutdownRunsEachQuitNoteOnceInItsOrder) {
    run_child("AudioOutput.TheShutdownRunsEachQuitNoteOnceInItsOrderChild", {{"SDL_AUDIODRIVER", "dummy"}});
}

// The dump holds what the game mixed, before the stream is added; an empty
// buffer (or the shutdown) finishes it.
TEST(AudioOutput, WavDumpChild) {
    CHILD_ONLY();
    const std::string wav = std::getenv("ZIBBET_AUDIO_WAV");
    zbtest::AssetsTree tree;
    zbtest::StrmContents s;
    s.channels = {std::vector<int16_t>(5000, 12000)};
    tree.write("loud.strm", zbtest::strm_file(s));
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    ASSERT_EQ(pc_ast_load(pc_dvd_path_to_entry("loud.strm")), 1);
    pc_ast_start();
    std::vector<int16_t> buf(2 * 560);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = int16_t(i - 500);
    pc_audio_submit(buf.data(), 560);
    pc_audio_submit(buf.data(), 560);
    EXPECT_EQ(pc_audio_frames_submitted(), 1120u);
    const bool by_shutdown = std::getenv("ZBTEST_BY_SHUTDOWN") != nullptr;
    if (by_shutdown) {
        g_quitNotes.clear();
        ASSERT_TRUE(pc_audio_add_quit_note(quitNoteA));
        pc_audio_shutdown();
        EXPECT_EQ(g_quitNotes, "A");
    } else {
        pc_audio_submit(buf.data(), 0);
    }
    const std::string bytes = zbtest::TempDir::read(wav);
    ASSERT_EQ(bytes.size(), 44u + 1120 * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    uint32_t data_size, rate;
    std::memcpy(&data_size, bytes.data() + 40, 4);
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(data_size, 1120u * 4);
    EXPECT_EQ(rate, 32000u);
    std::vector<int16_t> dumped(1120 * 2);
    std::memcpy(dumped.data(), bytes.data() + 44, dumped.size() * 2);
    for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(dumped[i], buf[i]) << "the game mix only, sample " << i;
    pc_audio_shutdown();
}
TEST(AudioOutput, WavDump) {
    zbtest::TempDir tmp;
    run_child("AudioOutput.WavDumpChild",
              {{"SDL_AUDIODRIVER", "dummy"}, {"ZIBBET_AUDIO_WAV", (tmp / "a.wav").string()}});
    run_child(
        "AudioOutput.WavDumpChild",
        {{"SDL_AUDIODRIVER", "dummy"}, {"ZIBBET_AUDIO_WAV", (tmp / "b.wav").string()}, {"ZBTEST_BY_SHUTDOWN", "1"}});
}

// SDL keeps per-thread records for threads it did not make and frees them
// only with SDL itself; opening the device here, before the library's thread
// would, keeps the sanitizer's leak check quiet.
void open_on_this_thread() { pc_audio_ensure_started(); }

// Paces retraces at 60 Hz for `seconds`, pumping each time. `each` hears
// whether this retrace and the one before came on time: on a loaded machine
// the test's own thread may stall for several retraces, and a queue that
// drains meanwhile says nothing about the pump.
template <typename Each>
void retraces(double seconds, Each each) {
    const auto start = Clock::now();
    const auto due = [&](int n) { return start + std::chrono::microseconds(int64_t(n * 1e6 / 60)); };
    bool lastOnTime = true;
    for (int n = 0; n < int(seconds * 60); ++n) {
        const bool onTime = Clock::now() < due(n) + std::chrono::microseconds(int64_t(1e6 / 60));
        pc_ai_pump(60);
        each(n, onTime && lastOnTime);
        lastOnTime = onTime;
        std::this_thread::sleep_until(due(n + 1));
    }
}

// The pump tops the device's queue up to its target of four DMA buffers and
// no further. The device is paused, so nothing drains and the queue shows
// what the pumps asked for: from empty, the pumps fill it to the target
// (one retrace's pump may ask for up to eight buffers before the first is
// rendered), and pumps on a full queue ask for nothing. After each pump the
// test waits until the library has rendered what was asked, never on the
// clock.
TEST(AudioOutput, PumpHoldsTheQueueChild) {
    CHILD_ONLY();
    open_on_this_thread();
    zbtest::FakeAudioLibrary lib;
    ASSERT_TRUE(pc_audio_is_open());
    pc_audio_pause();
    lib.wait_idle();
    constexpr uint32_t kTarget = 4 * kPcAiDmaFrames;
    const uint32_t empty = pc_audio_frames_queued();
    ASSERT_LT(empty, kTarget);
    int pumps = 0;
    for (; pumps < 8 && pc_audio_frames_queued() < kTarget; ++pumps) {
        pc_ai_pump(60);
        lib.wait_idle();
    }
    const uint32_t full = pc_audio_frames_queued();
    EXPECT_EQ(pumps, 1) << "one retrace's pump fills the queue";
    EXPECT_GE(full, kTarget);
    EXPECT_LE(full, empty + 8 * kPcAiDmaFrames);
    const uint64_t rendered = lib.frames_submitted();
    for (int i = 0; i < 10; ++i) {
        pc_ai_pump(60);
        lib.wait_idle();
    }
    EXPECT_EQ(lib.frames_submitted(), rendered) << "a full queue asks for nothing";
    EXPECT_EQ(pc_audio_frames_queued(), full);
    pc_audio_shutdown();
}
TEST(AudioOutput, PumpHoldsTheQueue) {
    run_child("AudioOutput.PumpHoldsTheQueueChild", {{"SDL_AUDIODRIVER", "dummy"}});
}

TEST(AudioOutput, VoiceSoundsThroughTheDeviceChild) {
    CHILD_ONLY();
    const std::string capture = std::getenv("SDL_DISKAUDIOFILE");
    constexpr uint32_t kSamples = 64000; // two seconds
    std::vector<int16_t> voice(kSamples);
    for (uint32_t i = 0; i < kSamples; ++i) voice[i] = int16_t(1000 + (i * 37) % 20000);
    constexpr uint32_t kBase = 0x40000;
    zbtest::put_pcm16(kBase, voice);
    open_on_this_thread();
    {
        zbtest::FakeAudioLibrary lib;
        pc_dsp_set_output_level(1.0f);
        lib.with_channels([&](QASDsp::TChannel* ch) {
            zbtest::start_voice(ch[3], kPcDspFormatPcm16, kBase, kSamples);
            zbtest::steady_entry(ch[3], 0, kPcBusLeft, 0x7FFF);
            zbtest::steady_entry(ch[3], 1, kPcBusRight, 0x4000);
        });
        // The device drains at its own pace, slower on a loaded machine; pump
        // until the voice and a tenth of a second after it went to the device.
        const uint64_t enough = kSamples + 3200;
        for (int i = 0; i < 80 && pc_audio_frames_submitted() < enough; ++i) retraces(0.1, [](int, bool) {});
        EXPECT_GE(pc_audio_frames_submitted(), enough) << "the device took the voice within 8 s";
        for (int i = 0; i < 100 && pc_audio_frames_queued() > 0; ++i) sleep_ms(10);
        sleep_ms(100);
    }
    pc_audio_shutdown();
    // Every voice sample is loud, so the silence the device played before and
    // between the buffers can go; what is left is the voice at 32,000 Hz.
    const std::vector<int16_t> cap = zbtest::without_silence(zbtest::read_capture(capture));
    ASSERT_EQ(cap.size(), 2 * size_t(kSamples)) << "the voice ended after its samples";
    for (uint32_t f = 0; f < kSamples; ++f) {
        const int32_t x = (32767 * voice[f]) >> 15; // phase 0 of the library's filter
        ASSERT_EQ(cap[2 * f], (x * 0x3FFF) >> 15) << "frame " << f;
        ASSERT_EQ(cap[2 * f + 1], (x * 0x2000) >> 15) << "frame " << f;
    }
}
TEST(AudioOutput, VoiceSoundsThroughTheDevice) {
    zbtest::TempDir tmp;
    run_child("AudioOutput.VoiceSoundsThroughTheDeviceChild",
              {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (tmp / "cap.raw").string()}});
}

TEST(AudioOutput, LoopingStreamSoundsThroughTheDeviceChild) {
    CHILD_ONLY();
    const std::string capture = std::getenv("SDL_DISKAUDIOFILE");
    zbtest::AssetsTree tree;
    zbtest::StrmContents s;
    s.loop = true;
    s.loop_start = 1000;
    s.loop_end = 4000;
    std::vector<int16_t> mono(4000);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = int16_t(500 + (i * 13) % 9000);
    s.channels = {mono};
    tree.write("music.strm", zbtest::strm_file(s));
    open_on_this_thread();
    {
        zbtest::FakeAudioLibrary lib;
        ASSERT_EQ(pc_ast_load(pc_dvd_path_to_entry("music.strm")), 1);
        pc_ast_start();
        retraces(1.5, [](int, bool) {});
    }
    pc_audio_shutdown();
    const std::vector<int16_t> cap = zbtest::without_silence(zbtest::read_capture(capture));
    ASSERT_GT(cap.size(), 2u * 30000);
    for (uint32_t f = 0; f < 30000; ++f) {
        const uint32_t i = f < 4000 ? f : 1000 + (f - 4000) % 3000;
        ASSERT_EQ(cap[2 * f], mono[i]) << "frame " << f;
        ASSERT_EQ(cap[2 * f + 1], mono[i]) << "frame " << f;
    }
}
TEST(AudioOutput, LoopingStreamSoundsThroughTheDevice) {
    zbtest::TempDir tmp;
    run_child("AudioOutput.LoopingStreamSoundsThroughTheDeviceChild",
              {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (tmp / "cap.raw").string()}});
}

} // namespace
