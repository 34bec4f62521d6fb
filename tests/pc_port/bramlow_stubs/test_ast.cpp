// The stream audio player: loading "STRM" files from the disc, and mixing them
// into output buffers.
#include <cmath>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/audio/pc_ast.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "tests/support/assets_tree.h"
#include "tests/support/strm_writer.h"

namespace {

std::vector<int16_t> pattern(size_t n, int seed) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(int((i * 37 + seed * 1000) % 20000) - 10000);
    return v;
}

// The player is one process-wide state behind free functions, so the fixture stops it after each
// test; otherwise a stream left playing would carry into the next. A test loads, starts and then
// mixes, and every mix moves the position on, so the order and size of the mix calls matter.
class AstTest : public zbtest::AssetsTreeTest {
protected:
    void TearDown() override { pc_ast_stop(); }
    // Writes the file under a name of its own and loads it.
    int load(const std::vector<uint8_t>& bytes) {
        const std::string name = "stream" + std::to_string(counter_++) + ".strm";
        tree.write(name, bytes);
        return pc_ast_load(pc_dvd_path_to_entry(name.c_str()));
    }
    // The buffer starts at zero because pc_ast_mix adds to what is already there; the result is
    // then the stream alone, as interleaved left and right samples.
    std::vector<int16_t> mix(uint32_t frames, int rate = 32000) {
        std::vector<int16_t> out(frames * 2, 0);
        pc_ast_mix(out.data(), frames, rate);
        return out;
    }
    // Static because gtest builds a new fixture object for each test; a plain member would start
    // again at 0.
    static inline int counter_ = 0;
};

TEST_F(AstTest, Pcm16StereoPlaysAtTheOutputRate) {
    zbtest::StrmContents s;
    s.channels = {pattern(3000, 1), pattern(3000, 2)};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    EXPECT_TRUE(mix(10).at(0) == 0) << "loaded stopped";
    pc_ast_start();
    const auto out = mix(3000);
    for (uint32_t f = 0; f < 3000; f += 7) {
        ASSERT_EQ(out[2 * f], s.channels[0][f]) << f;
        ASSERT_EQ(out[2 * f + 1], s.channels[1][f]) << f;
    }
    // (is_playing: without an open device is_finished also follows the clock)
    EXPECT_TRUE(pc_ast_is_playing());
    // The mix of 3000 used up exactly the last frame, yet the stream still counts as playing. The
    // end is noticed by the next mix, which finds no frame left.
    mix(1);
    EXPECT_FALSE(pc_ast_is_playing());
}

// 48000 / 32000 gives a step of 1.5 source frames. Output frame 3 falls at 4.5 and takes frame 4,
// with no blending of neighbours; 100 output frames end at 150.
TEST_F(AstTest, FasterStreamStepsAndTakesTheLowerFrame) {
    zbtest::StrmContents s;
    s.rate = 48000;
    s.channels = {pattern(2000, 3)};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    const auto out = mix(100);
    for (uint32_t f = 0; f < 100; ++f) {
        const size_t i = size_t(f * 1.5);
        ASSERT_EQ(out[2 * f], s.channels[0][i]) << f;
        ASSERT_EQ(out[2 * f + 1], s.channels[0][i]) << "mono on both sides";
    }
    EXPECT_DOUBLE_EQ(pc_ast_position(), 150.0);
}

TEST_F(AstTest, FourChannelsPlayTheFirstTwo) {
    zbtest::StrmContents s;
    // 300 frames in blocks of 100 make three blocks, so the channel choice is also checked after
    // each block boundary.
    s.block_frames = 100;
    s.channels = {pattern(300, 1), pattern(300, 2), pattern(300, 3), pattern(300, 4)};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    const auto out = mix(300);
    for (uint32_t f = 0; f < 300; ++f) {
        ASSERT_EQ(out[2 * f], s.channels[0][f]) << f;
        ASSERT_EQ(out[2 * f + 1], s.channels[1][f]) << f;
    }
}

TEST_F(AstTest, AdpcmDecodesAcrossBlocks) {
    zbtest::StrmContents s;
    s.format = 0;
    s.block_frames = 160;
    std::vector<int16_t> sine(800);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = int16_t(9000 * std::sin(i * 0.03));
    s.channels = {sine, sine};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    const auto out = mix(800);
    int worst = 0;
    // ADPCM is lossy, so the largest error is bounded instead of asking for equal samples. The
    // subtraction is done in int and cannot overflow.
    for (uint32_t f = 0; f < 800; ++f) worst = std::max(worst, std::abs(out[2 * f] - sine[f]));
    EXPECT_LT(worst, 300) << "the history carries across blocks";
}

TEST_F(AstTest, TruncatedLastBlockIsNeitherCountedNorDecoded) {
    zbtest::StrmContents s;
    s.block_frames = 100;
    s.channels = {pattern(300, 1)};
    s.truncate_last = true;
    testing::internal::CaptureStderr();
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(".strm: the "), std::string::npos) << log;
    EXPECT_NE(log.find(" bytes after its last whole block are not played\n"), std::string::npos) << log;
    // Equal first and last positions mean that the tag occurs at most once.
    EXPECT_EQ(log.find("[PC AST]"), log.rfind("[PC AST]")) << "one line\n" << log;
    pc_ast_start();
    mix(200);
    EXPECT_TRUE(pc_ast_is_playing());
    mix(1);
    EXPECT_FALSE(pc_ast_is_playing()) << "200 frames, not 300";
}

TEST_F(AstTest, LoopWrapsByTheLoopLength) {
    zbtest::StrmContents s;
    s.rate = 24000; // a step of 0.75
    s.loop = true;
    s.loop_start = 1000;
    s.loop_end = 2000;
    s.channels = {pattern(2500, 5)};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    // 2667 steps of 0.75 reach 2000.25, past the loop end. The position is left there and wrapped
    // by the next mix, which subtracts the loop length of 1000 and so keeps the fraction: 1000.25
    // plays frame 1000, then one step gives 1001.0.
    mix(2667);
    EXPECT_DOUBLE_EQ(pc_ast_position(), 2000.25);
    const auto out = mix(1);
    EXPECT_EQ(out[0], s.channels[0][1000]) << "2000.25 became 1000.25";
    EXPECT_DOUBLE_EQ(pc_ast_position(), 1001.0);
    mix(100000);
    EXPECT_FALSE(pc_ast_is_finished()) << "a looping stream never finishes";
}

TEST_F(AstTest, VolumeSumsAndClamps) {
    zbtest::StrmContents s;
    s.channels = {std::vector<int16_t>(100, 20000)};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    // Left is 1000 + 20000 x 0.5 = 11000. On the right a factor of 2 already gives 41000, beyond
    // int16_t, so the sum stops at 32767.
    pc_ast_set_volume(0.5f, 5.0f);
    std::vector<int16_t> out(20, 1000);
    pc_ast_mix(out.data(), 10, 32000);
    EXPECT_EQ(out[0], 1000 + 10000);
    EXPECT_EQ(out[1], 32767) << "volume at most 2, sum clamped";
    pc_ast_set_paused(true);
    std::vector<int16_t> paused(4, 0);
    pc_ast_mix(paused.data(), 2, 32000);
    EXPECT_EQ(paused[0], 0);
    // The volume outlives this test, and the others compare exact samples at full level.
    pc_ast_set_volume(1, 1);
}

// The play clock by frames stands still between frames, so the stream's end
// comes with the frames' game time, not the machine's.
TEST_F(AstTest, WithoutADeviceAStreamFollowsThePlayClock) {
    // The mixer opens the device on its first block; a case of the program
    // that mixed before this one left it open.
    pc_audio_close();
    ASSERT_FALSE(pc_audio_is_open());
    pc_os_set_play_clock_for_tests(true);
    zbtest::StrmContents s;
    s.channels = {pattern(3200, 1)}; // 0.1 s
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    // No mix is called here: the clock alone brings the end. The two advances total 0.11 s against
    // 0.1 s of sound, so float rounding cannot decide the result.
    pc_os_advance_play_clock(0.05f);
    EXPECT_FALSE(pc_ast_is_finished()) << "half of it played";
    pc_os_advance_play_clock(0.06f);
    EXPECT_TRUE(pc_ast_is_finished());
    pc_os_set_play_clock_for_tests(false);
}

TEST_F(AstTest, StartWithNothingLoadedStaysFinishedOrStopped) {
    pc_ast_start();
    EXPECT_FALSE(pc_ast_is_playing());
    EXPECT_EQ(pc_ast_load(987654), 0);
}

// Damaged files: each is refused with the message, nothing is read out of
// bounds (ASan), and the player stays stopped.
TEST_F(AstTest, DamagedFilesAreRefused) {
    zbtest::StrmContents good;
    good.block_frames = 64;
    good.channels = {pattern(128, 1), pattern(128, 2)};
    const std::vector<uint8_t> base = zbtest::strm_file(good);
    // Overwrites bytes in a copy of the good file, leaving base as it was. The copy does not grow,
    // so the patch must fit inside the file.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = base;
        std::copy(bytes.begin(), bytes.end(), f.begin() + at);
        return f;
    };
    // Fields are stored high byte first, so {0, 7} is 7. A block size of 0x80000000 times two
    // channels is 0 in 32 bits and would pass a size check done in that width.
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(base.begin(), base.begin() + 64)},
        {"bad magic", with(0, {'S', 'T', 'R', 'X'})},
        {"no channels", with(0x0C, {0, 0})},
        {"seven channels", with(0x0C, {0, 7})},
        {"format 2", with(0x08, {0, 2})},
        {"rate 0", with(0x10, {0, 0, 0, 0})},
        {"first block not BLCK", with(64, {'X'})},
        {"block size wraps in 32 bits", with(64 + 4, {0x80, 0, 0, 0})},
        {"block size past the end", with(64 + 4, {0x7F, 0xFF, 0xFF, 0xFF})},
    };
    // Each cut is copied into a vector of just that length, so that ASan can notice a read beyond
    // it. The first cut, at 60, ends inside the 64-byte header.
    for (size_t cut = 60; cut < base.size(); cut += 37)
        cases.push_back({"truncated", std::vector<uint8_t>(base.begin(), base.begin() + cut)});
    for (const auto& [what, bytes] : cases) {
        PcAstStream st;
        std::string why;
        const bool ok = pc_ast_parse(bytes.data(), bytes.size(), &st, &why);
        // The label is a const char*, so without the std::string the comparison would be between
        // pointers.
        if (std::string(what) == "truncated") {
            // A cut inside the second block keeps the first one.
            if (ok) {
                EXPECT_EQ(st.frames, 64u);
            }
            continue;
        }
        EXPECT_FALSE(ok) << what;
        EXPECT_FALSE(why.empty()) << what;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(with(0, {'X'})), 0);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("[PC AST] no se pudo cargar el stream assets/stream"), std::string::npos) << refused;
    EXPECT_NE(refused.find(".strm (entry "), std::string::npos) << refused;
    EXPECT_NE(refused.find("): no STRM magic\n"), std::string::npos) << refused;
    pc_ast_start();
    EXPECT_FALSE(pc_ast_is_playing());
}

TEST_F(AstTest, HeaderSampleCountAndLoopEndLimitTheStream) {
    zbtest::StrmContents s;
    s.sample_count = 150;
    s.loop = true;
    s.loop_start = 100;
    s.loop_end = 5000; // beyond the frames: cut to 150
    s.channels = {pattern(400, 1)};
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    pc_ast_start();
    // Frames 0 to 149 play straight through, and output frame 150 is the first after the wrap: 150
    // - (150 - 100) = 100. It is mixed before the second load replaces the stream.
    const auto out = mix(151);
    // A count beyond the blocks' frames is named with the file.
    s.sample_count = 500;
    testing::internal::CaptureStderr();
    ASSERT_EQ(load(zbtest::strm_file(s)), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(".strm: its header counts 100 frames more than its blocks hold; ignored\n"), std::string::npos)
        << log;
    EXPECT_EQ(out[2 * 150], s.channels[0][100]) << "wrapped at 150 to 100";
}

} // namespace
