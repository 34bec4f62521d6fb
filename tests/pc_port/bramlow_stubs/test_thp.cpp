// The THP movie player: opening movies through the disc layer, the frame
// decoder (JPEG rebuild, audio blocks, sizes), playback timing and the movie
// sound through its own device or the game output.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "pc_port/platform/platform.h"

#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"
#include "tests/support/assets_tree.h"
#include "tests/support/audio_capture.h"
#include "tests/support/audio_library.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/movie_draw.h"
#include "tests/support/temp_dir.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/thp_writer.h"

namespace {

// SDL keeps one desktop-bus block for the life of the process under X; the
// platform layer names it for the leak checker (and keeps libraries mapped).
const bool g_bus_block_named = (pcplat::keep_gl_libraries_mapped(), true);

using zbtest::fake::bramlow_stubs::movie_draw;

// Drives the movie player from the outside: movies built by the writer go into a temporary assets
// tree, are opened, prepared and played, and the picture is read back from a fake drawing layer.
// Playback advances only when a frame is drawn, so the tests wait or move a clock and then draw.
// The decoder's pieces are also called directly with small hand-made byte runs. Sound tests come
// in pairs: a parent chooses the audio driver through the environment and runs a child test, which
// this macro skips in an ordinary run.
#define CHILD_ONLY() \
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child"

// The audio driver is chosen by environment variables, so each setup gets its own process. On
// failure the child's output is added to the message, as its checks are otherwise not visible
// here.
void run_child(const std::string& test, std::map<std::string, std::string> env) {
    zbtest::ChildOptions opt;
    opt.env = std::move(env);
    auto r = zbtest::run_self(test, opt);
    EXPECT_TRUE(r.exited_with(0)) << test << "\n" << r.out << r.err;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The seed shifts the wave by 100 samples a step, so frames and channels can be told apart. Values
// lie between -5900 and 6100, well inside 16 bits.
std::vector<int16_t> tone(size_t n, int seed) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(6000 * std::sin((i + seed * 100) * 0.07) + 100);
    return v;
}

// A movie of `frames` red-to-blue pictures, with `samples` audio samples a
// frame when `samples` is not 0.
zbtest::ThpContents movie_contents(int frames, uint32_t samples = 0, uint32_t version = 0x00011000) {
    zbtest::ThpContents s;
    s.version = version;
    s.audio = samples != 0;
    for (int i = 0; i < frames; ++i) {
        zbtest::ThpFrame f;
        // Three frames give shades 0, 127 and 255. The divisor is at least 1, so a movie of one
        // frame is plain red and does not divide by zero.
        const uint8_t shade = uint8_t(255 * i / std::max(1, frames - 1));
        f.video =
            zbtest::thp_video_from_jpeg(zbtest::jpeg_of(zbtest::solid_rgb(32, 16, 255 - shade, 0, shade), 32, 16));
        // The right channel uses a seed 50 higher than the left, so swapped channels would not
        // compare equal.
        if (samples) f.audio = zbtest::thp_audio_block(tone(samples, i), tone(samples, i + 50));
        s.frames.push_back(f);
    }
    return s;
}

class ThpTest : public zbtest::AssetsTreeTest {
protected:
    // The fakes and the player hold state for the whole process, so both are reset before each
    // test opens its movie.
    void SetUp() override {
        zbtest::fake::reset_all();
        THPPlayerInit();
    }
    // Runs even when an ASSERT ended the test early, so no movie stays open for the next one. Some
    // tests have closed theirs already; closing twice is fine.
    void TearDown() override { pc_thp_close(); }
    int open(const zbtest::ThpContents& s, const char* name = "/m.thp") {
        // The player gets the name with its leading slash, as a disc path, while the file is
        // written relative to the assets folder.
        tree.write(name[0] == '/' ? name + 1 : name, zbtest::thp_file(s));
        return THPPlayerOpen(name, 0);
    }
};

TEST_F(ThpTest, OpensFromTheAssetsFolderAndReportsItsLayout) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(open(movie_contents(3, 560)), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC THP] assets/m.thp: 32x16, 3 frames @ 29.97 fps, audio yes (32000 Hz, 1 tracks)\n"),
              std::string::npos)
        << out;
    uint32_t video[3], audio[4];
    EXPECT_EQ(pc_thp_get_video_info(video), 1);
    EXPECT_EQ(video[0], 32u);
    EXPECT_EQ(video[1], 16u);
    EXPECT_EQ(video[2], 0u);
    EXPECT_EQ(pc_thp_get_audio_info(audio), 1);
    EXPECT_EQ(audio[0], 2u);
    EXPECT_EQ(audio[1], 32000u);
    EXPECT_EQ(audio[3], 1u);
    EXPECT_EQ(movie_draw().post_suppressed, 1);
    // Post-processing is held off from open to close, and the info calls answer 0 once the movie
    // is closed.
    pc_thp_close();
    EXPECT_EQ(movie_draw().post_suppressed, 0);
    EXPECT_EQ(pc_thp_get_video_info(video), 0);
}

TEST_F(ThpTest, VersionOneReadsTheShortRecords) {
    zbtest::ThpContents s = movie_contents(2, 280, 0x00010000);
    // The writer leaves this number out of a 1.0 file, so the reader must answer 1 and not take
    // the bytes that follow for a track count.
    s.tracks = 5; // not written in version 1.0
    ASSERT_EQ(open(s), 1);
    uint32_t video[3], audio[4];
    pc_thp_get_video_info(video);
    pc_thp_get_audio_info(audio);
    EXPECT_EQ(video[0], 32u);
    EXPECT_EQ(video[1], 16u);
    EXPECT_EQ(audio[1], 32000u);
    EXPECT_EQ(audio[3], 1u) << "1 track before version 1.1";
    ASSERT_EQ(pc_thp_prepare(0, 0, 0), 1);
    EXPECT_EQ(pc_thp_draw_current_frame(0, 0, 640, 448), 0) << "frame 0 decodes with the short records";
}

TEST_F(ThpTest, PathsResolveThroughTheDiscLayer) {
    tree.write("Movies/Logo.THP", zbtest::thp_file(movie_contents(1)));
    // The file is stored as `Movies/Logo.THP`; the backslash and the lower-case name both have to
    // be resolved.
    EXPECT_EQ(THPPlayerOpen("\\movies/logo.thp", 0), 1) << "case fallback";
    tree.write_outside("outside.thp", std::string(zbtest::thp_file(movie_contents(1)).size(), 'x'));
    testing::internal::CaptureStdout();
    EXPECT_EQ(THPPlayerOpen("../outside.thp", 0), 0) << "nothing above assets/";
    EXPECT_EQ(THPPlayerOpen(nullptr, 0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC THP] cannot open"), std::string::npos) << out;
}

TEST_F(ThpTest, PrepareDecodesTheFirstPicture) {
    ASSERT_EQ(open(movie_contents(4)), 1);
    // Opening alone decodes no picture: drawing gives -1 until the prepare call, and after it the
    // index of the picture shown.
    EXPECT_EQ(pc_thp_draw_current_frame(0, 0, 10, 10), -1) << "nothing decoded yet";
    ASSERT_EQ(pc_thp_prepare(0, 0, 0), 1);
    EXPECT_EQ(pc_thp_draw_current_frame(5, 6, 640, 448), 0);
    ASSERT_EQ(movie_draw().width, 32u);
    ASSERT_EQ(movie_draw().height, 16u);
    EXPECT_FLOAT_EQ(movie_draw().x, 5);
    EXPECT_FLOAT_EQ(movie_draw().w, 640);
    const auto& px = movie_draw().rgba;
    // Frame 0 is pure red, but JPEG is lossy, so the channels are held to bounds and not to exact
    // values.
    EXPECT_GT(px[0], 200) << "red";
    EXPECT_LT(px[2], 60);
    EXPECT_EQ(px[3], 255);
}

// The game asks for play on every frame it shows the movie, as its demo does:
// the movie keeps the clock of its first start and ends, however short each
// frame is. Restarting from the shown picture on each ask would hold a
// picture for ever on frames shorter than one of the movie's (here 200 ms
// against frames of 10 ms on the test's own clock).
namespace {
// The player reads the time through a plain function pointer, which cannot carry state, so the
// test's clock has to be a global.
uint32_t g_thpTestClockMs = 0;
uint32_t thpTestClock() { return g_thpTestClockMs; }
} // namespace

TEST_F(ThpTest, PlayAskedEachFrameKeepsTheFirstStartsClock) {
    zbtest::ThpContents s = movie_contents(2);
    s.fps = 5.0f;
    ASSERT_EQ(open(s), 1);
    ASSERT_EQ(pc_thp_prepare(0, 0, 0), 1);
    g_thpTestClockMs = 1000;
    pc_thp_set_ticks_source(thpTestClock);
    int turns = 0;
    // The limit of 100 turns makes a movie that never ends a failed check and not a hang.
    for (; pc_thp_state() != 3 && turns < 100; ++turns) {
        ASSERT_EQ(pc_thp_play(), 1);
        ASSERT_EQ(pc_thp_state(), 1);
        // At 5 frames a second a picture lasts 200 ms, so 20 turns of 10 ms pass for each and the
        // movie should end after about 40. The bound of 45 leaves a little room.
        g_thpTestClockMs += 10;
        pc_thp_draw_current_frame(0, 0, 1, 1);
    }
    // The source outlives this test, so it is put back before the checks; later tests play against
    // real time.
    pc_thp_set_ticks_source(nullptr);
    EXPECT_EQ(pc_thp_state(), 3) << "still playing after " << turns << " frames";
    EXPECT_LE(turns, 45) << "two pictures at 5 a second last 400 ms";
    EXPECT_EQ(pc_thp_next_frame(), 2);
    EXPECT_GT(movie_draw().rgba[2], 200) << "the last picture (blue) is shown";
}

TEST(ThpJpeg, RebuildRestoresStuffingAndTheEndMarker) {
    // Two segments are copied by their length fields (4 and 3), then the scan data starts at 0x01.
    // The 0xFF before 0x12 gets a 0x00 after it, because a bare 0xFF in JPEG scan data would read
    // as a marker. The three zero bytes behind the end marker are dropped.
    const std::vector<uint8_t> v = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xDA, 0x00,
                                    0x03, 0xCC, 0x01, 0xFF, 0x12, 0x02, 0xFF, 0xD9, 0x00, 0x00, 0x00};
    std::vector<uint8_t> j;
    ASSERT_TRUE(pc_thp_rebuild_jpeg(v.data(), v.size(), j));
    const std::vector<uint8_t> want = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xDA,
                                       0x00, 0x03, 0xCC, 0x01, 0xFF, 0x00, 0x12, 0x02, 0xFF, 0xD9};
    EXPECT_EQ(j, want);

    const std::vector<uint8_t> not_marker = {0x00, 0xD8, 0x01};
    EXPECT_FALSE(pc_thp_rebuild_jpeg(not_marker.data(), not_marker.size(), j));
    // The segment claims 0x40 bytes where only three are left, so the walk must refuse it and not
    // read past the end.
    const std::vector<uint8_t> long_segment = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40, 0x01};
    EXPECT_FALSE(pc_thp_rebuild_jpeg(long_segment.data(), long_segment.size(), j));
    const std::vector<uint8_t> one = {0x42};
    ASSERT_TRUE(pc_thp_rebuild_jpeg(one.data(), one.size(), j)) << "below 2 bytes: all scan data";
    EXPECT_EQ(j, (std::vector<uint8_t>{0x42, 0xFF, 0xD9}));
    std::vector<uint8_t> ff(1000, 0xFF);
    // With a size of 0 the bytes behind the pointer are not looked at and the result is just the
    // end marker, two bytes.
    ASSERT_TRUE(pc_thp_rebuild_jpeg(ff.data(), 0, j));
    EXPECT_EQ(j.size(), 2u);
}

TEST(ThpJpeg, AllFfScanGrowsPastTheReserve) {
    std::vector<uint8_t> v = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
    // The worst case for size: after the 6 header bytes each of the 5000 scan bytes doubles, which
    // with the end marker makes 10008 bytes.
    v.insert(v.end(), 5000, 0xFF);
    std::vector<uint8_t> j;
    ASSERT_TRUE(pc_thp_rebuild_jpeg(v.data(), v.size(), j));
    EXPECT_EQ(j.size(), 6u + 2 * 5000 + 2);
}

TEST(ThpAudio, BlocksDecodeAndRefuseWhatDoesNotFit) {
    const std::vector<int16_t> l = tone(100, 1), r = tone(100, 2);
    const std::vector<uint8_t> block = zbtest::thp_audio_block(l, r);
    std::vector<int16_t> s;
    ASSERT_TRUE(pc_thp_decode_audio(block.data(), block.size(), 1.0f, s));
    ASSERT_EQ(s.size(), 200u);
    int worst = 0;
    // The output interleaves left and right, so 100 samples a channel give 200 values. The coding
    // is lossy, hence a bound on the worst error and not an exact match.
    for (size_t i = 0; i < 100; ++i)
        worst = std::max({worst, std::abs(s[2 * i] - l[i]), std::abs(s[2 * i + 1] - r[i])});
    EXPECT_LT(worst, 800);

    const std::vector<uint8_t> mono = zbtest::thp_audio_block(l, {});
    ASSERT_TRUE(pc_thp_decode_audio(mono.data(), mono.size(), 64.0f / 127, s));
    std::vector<int16_t> full;
    pc_thp_decode_audio(mono.data(), mono.size(), 1.0f, full);
    EXPECT_EQ(s[0], s[1]) << "mono on both sides";
    // Uses the same float factor and the same cut towards zero as the decoder, so the scaled
    // sample can be compared exactly.
    EXPECT_EQ(s[10], int16_t(full[10] * (64.0f / 127)));

    // Overwrites one 32-bit big-endian field of a valid block: the word at 0 is the size of a
    // channel's data, the word at 4 the number of samples.
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = block;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
        return b;
    };
    // The counts are none, too many, and more than this block holds. Of the sizes, the first is so
    // large that adding to it can wrap in 32 bits, and the second leaves no room for the block's
    // own header.
    for (const auto& bad : {patched(4, 0), patched(4, 65537), patched(4, 1000), patched(0, 0xFFFFFFF0u),
                            patched(0, uint32_t(block.size()))}) {
        EXPECT_FALSE(pc_thp_decode_audio(bad.data(), bad.size(), 1.0f, s));
    }
    EXPECT_FALSE(pc_thp_decode_audio(block.data(), 79, 1.0f, s));
}

TEST(ThpTiming, TargetFrameFollowsTheClockWithinTheMovie) {
    // One second at 29.97 gives 29.97 frames, cut to 29.
    EXPECT_EQ(pc_thp_target_frame(1000, 29.97f, 0, 100), 29u);
    EXPECT_EQ(pc_thp_target_frame(0, 29.97f, 5, 100), 5u);
    // Infinite or enormous products must be limited before they become an integer, since
    // converting a float that is out of range is undefined. The limit is the frame count itself,
    // one past the last picture, which is how the player sees that the time is up.
    EXPECT_EQ(pc_thp_target_frame(1000, INFINITY, 0, 100), 100u);
    EXPECT_EQ(pc_thp_target_frame(0xFFFFFFFFu, 3e38f, 0, 100), 100u);
    EXPECT_EQ(pc_thp_target_frame(100000, 30.0f, 0, 50), 50u);
}

TEST_F(ThpTest, VolumeIsASeventhOfOneHundredTwentySeven) {
    // Volumes are limited to 0 to 127 and divided by 127, so 200 gives 1.0 and 64 about 0.504.
    pc_thp_set_volume(200);
    EXPECT_FLOAT_EQ(pc_thp_volume(), 1.0f);
    pc_thp_set_volume(64);
    EXPECT_FLOAT_EQ(pc_thp_volume(), 64.0f / 127.0f);
    pc_thp_set_volume(-5);
    EXPECT_FLOAT_EQ(pc_thp_volume(), 0.0f);
}

TEST_F(ThpTest, DamagedHeadersAreRefused) {
    const std::vector<uint8_t> good = zbtest::thp_file(movie_contents(2));
    // Each case starts from a fresh copy of the good file with a few bytes replaced, so only one
    // thing is wrong at a time.
    auto with = [&](size_t at, std::vector<uint8_t> b) {
        std::vector<uint8_t> f = good;
        std::copy(b.begin(), b.end(), f.begin() + at);
        return f;
    };
    // The NaN rate needs its own row: every ordered comparison with NaN is false, so a test for
    // `rate <= 0` alone would let it pass.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 40),
        with(0, {'T', 'H', 'X'}),
        with(0x14, {0, 0, 0, 0}),                                // no frames
        with(0x10, {0x7F, 0xC0, 0, 0}),                          // a NaN rate
        with(0x10, {0, 0, 0, 0}),                                // rate 0
        with(0x30 + 4, {0xFF}),                                  // no video component
        std::vector<uint8_t>(good.begin(), good.begin() + 0x40), // the component records cut
    };
    testing::internal::CaptureStdout();
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "bad" + std::to_string(i++) + ".thp";
        tree.write(name, c);
        EXPECT_EQ(THPPlayerOpen(name.c_str(), 0), 0) << name;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Both messages must appear somewhere in the run, which shows that the cases reach the
    // signature check as well as the layout check.
    EXPECT_NE(out.find("not a THP file"), std::string::npos);
    EXPECT_NE(out.find("unsupported layout"), std::string::npos);
}

// Playback in real time, with the frame's pieces damaged one at a time.
TEST_F(ThpTest, DamagedFramesHoldThenEndTheMovie) {
    zbtest::ThpContents s = movie_contents(3);
    std::vector<uint8_t> file = zbtest::thp_file(s);
    // Frame 1's video size so large that 12 + V wraps in 32 bits.
    const size_t frame1 = 0x30 + 4 + 16 + 12 + 12 + s.frames[0].video.size();
    // The third word of the frame header becomes 0xFFFFFFF8. In 32 bits 12 plus that is 4, which
    // would pass a simple check against the frame size.
    file[frame1 + 8] = 0xFF, file[frame1 + 9] = 0xFF, file[frame1 + 10] = 0xFF, file[frame1 + 11] = 0xF8;
    tree.write("d.thp", file);
    ASSERT_EQ(THPPlayerOpen("d.thp", 0), 1);
    pc_thp_prepare(0, 0, 0);
    testing::internal::CaptureStdout();
    pc_thp_play();
    // About 3.6 frame times, so frame 1 is due at the first draw.
    sleep_ms(120);
    EXPECT_EQ(pc_thp_draw_current_frame(0, 0, 1, 1), 0) << "the old picture stays";
    EXPECT_EQ(pc_thp_state(), 1);
    // Each draw tries frame 1 once more. With the draw above, these make the three failures that
    // end the movie.
    pc_thp_draw_current_frame(0, 0, 1, 1);
    pc_thp_draw_current_frame(0, 0, 1, 1);
    EXPECT_EQ(pc_thp_state(), 3) << "three failed reads of one frame end the movie";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC THP] frame 1: bad sizes (12/4294967288/0)\n"), std::string::npos) << out;
}

TEST_F(ThpTest, BrokenPictureKeepsTheOldOne) {
    zbtest::ThpContents s = movie_contents(2);
    // Markers that walk, but no frame header or tables for the decoder.
    s.frames[1].video = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0x56, 0x78};
    ASSERT_EQ(open(s), 1);
    pc_thp_prepare(0, 0, 0);
    pc_thp_play();
    testing::internal::CaptureStdout();
    sleep_ms(100);
    // The time for both frames has passed, so one draw should be enough; the loop allows a few
    // more. Every draw must keep returning 0, the last picture that decoded.
    for (int i = 0; i < 5 && pc_thp_state() == 1; ++i) EXPECT_EQ(pc_thp_draw_current_frame(0, 0, 1, 1), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC THP] JPEG decode failed: "), std::string::npos) << out;
    EXPECT_EQ(pc_thp_state(), 3) << "no audio path: finished once the frames are shown";
}

TEST_F(ThpTest, LoopingMovieRewinds) {
    ASSERT_EQ(open(movie_contents(2)), 1);
    // The second argument asks for looping.
    pc_thp_prepare(0, 1, 0);
    pc_thp_play();
    // Two frames last about 67 ms, so the end has passed by now and the draw must go back to the
    // start and not finish the movie.
    sleep_ms(120);
    pc_thp_draw_current_frame(0, 0, 1, 1);
    EXPECT_EQ(pc_thp_state(), 1);
    EXPECT_EQ(pc_thp_next_frame(), 0) << "rewound";
    pc_thp_stop();
    EXPECT_EQ(pc_thp_state(), 0);
}

// Ring mode: the own device cannot open (the disk driver's file cannot be
// made) and the game output is closed. Skipped frames deliver their audio;
// nothing drains the ring, and the movie still finishes.
TEST(ThpPlayback, RingWithoutGameOutputChild) {
    CHILD_ONLY();
    zbtest::AssetsTree tree;
    // 32000 samples a second over 29.97 frames a second is about 1067.7, rounded up.
    constexpr uint32_t kSamples = 1068; // one frame at 29.97 fps
    tree.write("r.thp", zbtest::thp_file(movie_contents(40, kSamples)));
    ASSERT_EQ(THPPlayerOpen("r.thp", 0), 1);
    pc_thp_prepare(0, 0, 0);
    pc_thp_play();
    EXPECT_TRUE(pc_thp_ring_mode());
    const auto start = std::chrono::steady_clock::now();
    // Waits for a point in time measured from the start, so the time already spent since then is
    // not added to the second.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(1000));
    const int shown = pc_thp_draw_current_frame(0, 0, 1, 1);
    EXPECT_GE(shown, 29) << "29.97 fps for a second (later on a loaded machine)";
    // The last picture is 39. This is an ASSERT because the checks below are computed from the
    // index shown.
    ASSERT_LE(shown, 39);
    EXPECT_EQ(pc_thp_next_frame(), shown + 1) << "only the target's picture, all frames up to it";
    // The ring counts single 16-bit values, two for each stereo sample: with picture 29 shown that
    // is 29 * 1068 * 2 = 61944. Frame 0 is not in the sum, as preparing the movie delivers no
    // audio.
    EXPECT_EQ(pc_thp_ring_count(), uint32_t(shown) * kSamples * 2) << "frames 1.. delivered their audio";
    // About ten pictures are left, a third of a second; the limit of 300 turns only guards against
    // a movie that never ends.
    for (int i = 0; i < 300 && pc_thp_state() == 1; ++i) {
        pc_thp_draw_current_frame(0, 0, 1, 1);
        sleep_ms(10);
    }
    EXPECT_EQ(pc_thp_draw_current_frame(0, 0, 1, 1), 39);
    EXPECT_EQ(pc_thp_state(), 3) << "finished with a full ring, as no output drains it";
    pc_thp_close();
}
TEST(ThpPlayback, RingWithoutGameOutput) {
    run_child("ThpPlayback.RingWithoutGameOutputChild",
              {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent-folder/x.raw"}});
}

// The game output has said there is no sound device: a movie mixes into it
// without trying a device of its own, each time it starts.
TEST(ThpPlayback, WithoutASoundDeviceAMovieTriesNoDeviceOfItsOwnChild) {
    CHILD_ONLY();
    // The game output must have tried and failed before the movie starts, since that result is
    // what tells the movie not to try for itself.
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_known_without_device());
    zbtest::AssetsTree tree;
    tree.write("s.thp", zbtest::thp_file(movie_contents(4, 1068)));
    // Three starts, so that closing and opening again cannot bring the attempt back.
    for (int start = 0; start < 3; ++start) {
        ASSERT_EQ(THPPlayerOpen("s.thp", 0), 1);
        pc_thp_prepare(0, 0, 0);
        pc_thp_play();
        EXPECT_TRUE(pc_thp_ring_mode()) << start;
        pc_thp_close();
    }
}
TEST(ThpPlayback, WithoutASoundDeviceAMovieTriesNoDeviceOfItsOwn) {
    zbtest::TempDir tmp;
    zbtest::ChildOptions opt; // an ALSA that lists no device
    opt.env = {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", tmp.write("asound.conf", "").string()}};
    const zbtest::ChildResult r =
        zbtest::run_self("ThpPlayback.WithoutASoundDeviceAMovieTriesNoDeviceOfItsOwnChild", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out.find("[PC THP] own audio device unavailable"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[PC THP] SDL audio init failed"), std::string::npos) << r.out;
    // The first and last match are the same place when the text occurs once, and both are npos
    // when it does not occur, so equality means at most one.
    EXPECT_EQ(r.err.find("ALSA lib"), r.err.rfind("ALSA lib")) << "the game output's one open at most: " << r.err;
}

// The decoded audio of frames first..last of a movie built by the writer.
std::vector<int16_t> movie_audio(const zbtest::ThpContents& s, int first, int last) {
    std::vector<int16_t> all, one;
    for (int i = first; i <= last; ++i) {
        pc_thp_decode_audio(s.frames[i].audio.data(), s.frames[i].audio.size(), 1.0f, one);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

// The movie's own device (disk driver) carries its sound; the movie stays
// playing after its last picture until that device's queue is empty.
TEST(ThpPlayback, OwnDeviceChild) {
    CHILD_ONLY();
    zbtest::AssetsTree tree;
    const zbtest::ThpContents s = movie_contents(10, 1068);
    tree.write("o.thp", zbtest::thp_file(s));
    ASSERT_EQ(THPPlayerOpen("o.thp", 0), 1);
    pc_thp_prepare(0, 0, 0);
    pc_thp_play();
    EXPECT_FALSE(pc_thp_ring_mode());
    bool playing_after_last = false;
    for (int i = 0; i < 300 && pc_thp_state() == 1; ++i) {
        // Catches the stretch between the last picture and the end: picture 9 is on screen while
        // the sound queue still keeps the state at playing.
        if (pc_thp_draw_current_frame(0, 0, 1, 1) == 9 && pc_thp_state() == 1) playing_after_last = true;
        sleep_ms(10);
    }
    EXPECT_TRUE(playing_after_last);
    EXPECT_EQ(pc_thp_state(), 3);
    // An empty queue only means the device has taken the data; the wait lets it write the last
    // buffer before the close.
    sleep_ms(100);
    pc_thp_close();
    // The device also writes silence around the movie, so it is stripped from both sides before
    // comparing.
    const std::vector<int16_t> heard = zbtest::without_silence(zbtest::read_capture(std::getenv("SDL_DISKAUDIOFILE")));
    // Starts at frame 1, since frame 0 is decoded for its picture by the prepare call and its
    // audio is not played.
    const std::vector<int16_t> sent = zbtest::without_silence(movie_audio(s, 1, 9));
    ASSERT_GE(heard.size(), sent.size());
    // Only the beginning has to match: the recording may be longer than what was sent, but not
    // shorter.
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), heard.begin()));
}
TEST(ThpPlayback, OwnDevice) {
    zbtest::TempDir tmp;
    run_child("ThpPlayback.OwnDeviceChild",
              {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (tmp / "movie.raw").string()}});
}

// The own device cannot open while the game output can: the movie is heard
// through the game output, at its rate.
TEST(ThpPlayback, ThroughTheGameOutputChild) {
    CHILD_ONLY();
    // Read first, because the variable is pointed at another path further down.
    const std::string capture = std::getenv("SDL_DISKAUDIOFILE");
    zbtest::AssetsTree tree;
    const zbtest::ThpContents s = movie_contents(20, 1068);
    tree.write("g.thp", zbtest::thp_file(s));
    pc_audio_ensure_started();
    ASSERT_TRUE(pc_audio_is_open());
    // Has to come after the game output has opened its capture file. From here on an open with the
    // disk driver fails, which leaves the movie only the game output.
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/x.raw", 1); // the movie's own device fails
    {
        zbtest::FakeAudioLibrary lib;
        ASSERT_EQ(THPPlayerOpen("g.thp", 0), 1);
        pc_thp_prepare(0, 0, 0);
        pc_thp_play();
        EXPECT_TRUE(pc_thp_ring_mode());
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < 240 && pc_thp_state() == 1; ++n) {
            // One pump for each sixtieth of a second stands in for the game's frames and moves
            // sound from the movie's ring to the output. Without it the ring would not drain.
            pc_ai_pump(60);
            pc_thp_draw_current_frame(0, 0, 1, 1);
            // Each turn waits for its own time counted from the start, so late wake-ups do not add
            // up. The 240 turns are four seconds, for a movie of about two thirds of one.
            std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t((n + 1) * 1e6 / 60)));
        }
        EXPECT_EQ(pc_thp_state(), 3) << "the ring drained into the output";
        // The movie is over once its ring is empty, but the output may still hold its last
        // samples, so the pump goes on for about half a second.
        for (int n = 0; n < 30; ++n) pc_ai_pump(60), sleep_ms(16);
        pc_thp_close();
    }
    sleep_ms(150);
    // The output is shut down before the capture is read, so the file is complete.
    pc_audio_shutdown();
    // Silence may come between buffers when the output runs short.
    const std::vector<int16_t> heard = zbtest::without_silence(zbtest::read_capture(capture));
    const std::vector<int16_t> sent = zbtest::without_silence(movie_audio(s, 1, 19));
    ASSERT_GE(heard.size(), sent.size());
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), heard.begin()));
}
TEST(ThpPlayback, ThroughTheGameOutput) {
    // The folder has to outlive the child, which writes its capture there; run_child returns only
    // after the child has ended.
    zbtest::TempDir tmp;
    run_child("ThpPlayback.ThroughTheGameOutputChild",
              {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (tmp / "game.raw").string()}});
}

} // namespace
