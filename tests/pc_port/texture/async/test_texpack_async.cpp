// Background loading and the per-frame swap-in of pack textures, over real
// pack folders. Every reader job sleeps 60 ms (BRIMWATER_TEST_TEXPACK_DELAY,
// read once, set for this program), so a test can act while a job is read;
// the read-ahead limit, the swap-in's clock and its upload rate are set by the
// tests so that limits, budgets and slices are exact.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_async.h"
#include "pc_port/texture/texpack_codecs.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/texture/texture_gl.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/texture_upload.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const bool g_env = [] {
    setenv("BRIMWATER_TEST_TEXPACK_DELAY", "60", 1);
    return true;
}();

std::vector<uint8_t> rgba_dds(uint32_t w, uint32_t h) {
    return zbtest::dds::file("DX10", w, h, 1, 0, 28, [](uint32_t, uint64_t i) { return uint8_t(i * 7); });
}

// Polls until `done` holds (readers run on their own threads), 5 s at most.
template <typename Done>
bool eventually(Done done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class Async : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_env);
        cwd_ = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        pc_texpack_reset();
        zbtest::fake::reset_all();
    }
    void TearDown() override {
        pc_texpack_reset();
        pc_texpack_set_read_ahead_limit(805306368ull);
        cwd_.reset();
    }
    void put(const std::string& rel, const std::vector<uint8_t>& bytes) { tmp.write(rel, bytes.data(), bytes.size()); }
    void start() {
        pc_texpack_enable();
        testing::internal::CaptureStdout();
        pc_texpack_start();
        testing::internal::GetCapturedStdout();
    }
    int wait_state(const char* name, int state) {
        int s = 0;
        eventually([&] { return (s = pc_texpack_request(name)) == state; });
        return s;
    }
    std::unique_ptr<zbtest::ScopedCwd> cwd_;
};

TEST_F(Async, RepeatedRequestsFailuresOnceAndNamesOutsideThePack) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(8, 8));
    put("Load/Textures/all/tex1_bad_6.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
    put("Load/Textures/all/tex1_c_6.dds", rgba_dds(4, 4));
    start();
    testing::internal::CaptureStdout();
    EXPECT_EQ(pc_texpack_request("tex1_a_6"), 1);
    EXPECT_EQ(pc_texpack_request("tex1_a_6"), 1) << "queued or read: nothing new";
    EXPECT_EQ(pc_texpack_request("tex1_bad_6"), 1);
    EXPECT_EQ(pc_texpack_request(nullptr), 0);
    EXPECT_EQ(pc_texpack_request("tex1_nothere_6"), 0);
    EXPECT_EQ(pc_texpack_request("tex1_nothere_6"), 0);
    EXPECT_EQ(wait_state("tex1_a_6", 2), 2);
    EXPECT_EQ(wait_state("tex1_bad_6", -1), -1);
    EXPECT_EQ(pc_texpack_request("tex1_bad_6"), -1);
    EXPECT_EQ(wait_state("tex1_c_6", 2), 2) << "a broken job never stops the other reader's work";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC TexPack] VR: the pack's textures are read on 2 worker threads"), std::string::npos);
    const std::string line = "[PC TexPack] tex1_bad_6: unreadable base image\n";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos) << "logged once";
    uint64_t replaced = 0, missing = 0, failed = 0;
    pc_texpack_counts(&replaced, &missing, &failed);
    EXPECT_EQ(missing, 2u);
    EXPECT_EQ(failed, 1u) << "counted once";
    uint64_t ahead = 0;
    pc_texpack_read_ahead(&ahead, nullptr);
    EXPECT_EQ(ahead, (64u + 16 + 4 + 1) * 4 + (16u + 4 + 1) * 4) << "both chains completed to 1 x 1";
}

TEST_F(Async, ReadAheadLimitHoldsReadersUntilADrop) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(8, 8));
    put("Load/Textures/all/tex1_b_6.dds", rgba_dds(8, 8));
    start();
    const uint64_t chain = (64 + 16 + 4 + 1) * 4;
    pc_texpack_set_read_ahead_limit(chain);
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_a_6");
    EXPECT_EQ(wait_state("tex1_a_6", 2), 2);
    pc_texpack_request("tex1_b_6");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pc_texpack_request("tex1_b_6"), 1) << "the limit is reached: no reader takes it";
    uint64_t ahead = 0, reading = 9;
    pc_texpack_read_ahead(&ahead, &reading);
    EXPECT_EQ(ahead, chain);
    EXPECT_EQ(reading, 0u);
    pc_texpack_drop("tex1_a_6"); // wakes the readers, which check the limit again
    EXPECT_EQ(wait_state("tex1_b_6", 2), 2);
    EXPECT_TRUE(eventually([] { return pc_texpack_images_to_release() == 0; }))
        << "a reader waiting for room freed the dropped chain";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc_texpack_request("tex1_a_6"), 1) << "a dropped name gets a new job";
}

TEST_F(Async, DropDuringAReadFreesTheResult) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(8, 8));
    start();
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_a_6");
    uint64_t reading = 0;
    ASSERT_TRUE(eventually([&] {
        pc_texpack_read_ahead(nullptr, &reading);
        return reading == 1;
    }));
    pc_texpack_drop("tex1_a_6");
    EXPECT_EQ(pc_texpack_job("tex1_a_6"), nullptr);
    ASSERT_TRUE(eventually([&] {
        pc_texpack_read_ahead(nullptr, &reading);
        return reading == 0;
    }));
    uint64_t ahead = 1;
    pc_texpack_read_ahead(&ahead, nullptr);
    EXPECT_EQ(ahead, 0u) << "the cancelled chain is not counted";
    testing::internal::GetCapturedStdout();
}

TEST_F(Async, AnIdleReaderFreesADroppedChain) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(8, 8));
    start();
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_a_6");
    EXPECT_EQ(wait_state("tex1_a_6", 2), 2);
    pc_texpack_drop("tex1_a_6");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc_texpack_job("tex1_a_6"), nullptr);
    uint64_t ahead = 1;
    pc_texpack_read_ahead(&ahead, nullptr);
    EXPECT_EQ(ahead, 0u) << "the drop gives the room back at once";
    EXPECT_TRUE(eventually([] { return pc_texpack_images_to_release() == 0; }))
        << "the readers, waiting for work, free the chain";
}

TEST_F(Async, StopWithQueuedJobsReadsNone) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(8, 8));
    put("Load/Textures/all/tex1_b_6.dds", rgba_dds(8, 8));
    start();
    pc_texpack_set_read_ahead_limit(0); // readers wait for room
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_a_6");
    pc_texpack_request("tex1_b_6");
    pc_texpack_stop_workers();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc_texpack_job("tex1_a_6")->state.load(), 1);
    EXPECT_EQ(pc_texpack_job("tex1_b_6")->state.load(), 1);
}

TEST(ChainCompletion, RgbaLastLevelAveragesWithClampedEdges) {
    PackImage img;
    img.width = 5;
    img.height = 3;
    PackImageLevel l0;
    l0.width = 5;
    l0.height = 3;
    l0.bytes.resize(5 * 3 * 4);
    for (size_t i = 0; i < l0.bytes.size(); ++i) l0.bytes[i] = uint8_t(i * 5);
    img.levels.push_back(l0);
    ASSERT_TRUE(pc_texpack_complete_chain(img));
    ASSERT_EQ(img.levels.size(), 3u);
    EXPECT_EQ(img.levels[1].width, 2u);
    EXPECT_EQ(img.levels[1].height, 1u);
    EXPECT_EQ(img.levels[2].width, 1u);
    const auto src = [&](int x, int y, int k) { return int(l0.bytes[(y * 5 + x) * 4 + k]); };
    for (int k = 0; k < 4; ++k) {
        const int want = (src(2, 0, k) + src(3, 0, k) + src(2, 1, k) + src(3, 1, k) + 2) >> 2;
        EXPECT_EQ(img.levels[1].bytes[4 + k], want);
    }
}

TEST(ChainCompletion, Bc7CompletesAndOtherCompressedFormatsStay) {
    PackImage img;
    img.compressed = true;
    img.internal_format = 0x8E8C;
    img.width = img.height = 64;
    PackImageLevel l0;
    l0.width = l0.height = 64;
    uint8_t texels[64];
    for (int i = 0; i < 64; ++i) texels[i] = uint8_t(i * 3);
    l0.bytes.resize(16 * 16 * 16);
    for (size_t b = 0; b < 256; ++b) pc_texpack_encode_bc7(texels, &l0.bytes[b * 16]);
    img.levels.push_back(l0);
    ASSERT_TRUE(pc_texpack_complete_chain(img));
    ASSERT_EQ(img.levels.size(), 7u);
    EXPECT_EQ(img.levels[6].width, 1u);
    EXPECT_EQ(img.levels[6].bytes.size(), 16u) << "one block for the 1 x 1 level";
    EXPECT_EQ(img.levels[4].bytes.size(), 16u) << "4 x 4: one block";
    PackImage dxt5 = img;
    dxt5.internal_format = 0x83F3;
    dxt5.levels.resize(1);
    EXPECT_FALSE(pc_texpack_complete_chain(dxt5));
    EXPECT_EQ(dxt5.levels.size(), 1u);
}

// ---- The swap-in, on GL ----

double g_now_ms = 0.0;
double test_clock() { return g_now_ms; }
// A clock that moves on by a step at every read: the swap-in's reads of it
// between pieces see the call's time pass.
double g_step_ms = 0.0;
double stepping_clock() { return g_now_ms += g_step_ms; }

class SwapIn : public Async {
protected:
    void SetUp() override {
        Async::SetUp();
        ASSERT_TRUE(zbtest::gl_context());
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        pc_tex_reset_registry();
        pc_tex_reset_upload();
        pc_tex_reset_filtering();
        g_now_ms = 1000.0;
        pc_texpack_set_swap_clock(test_clock);
    }
    void TearDown() override {
        pc_texpack_set_swap_clock(nullptr);
        for (uint32_t& t : g_gx_backend.bound_textures) t = 0;
        Async::TearDown();
    }
    // The game's texture for `key`, registered, with a swap request for `name`.
    uint32_t game_texture(uint64_t key, const char* name) {
        GLuint t = 0;
        pc_gl.glGenTextures(1, &t);
        pc_gl.glBindTexture(GL_TEXTURE_2D, t);
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        pc_tex_registry().gl_textures[key] = t;
        pc_texpack_queue_swap(key, t, name, 0, 1, 0);
        return t;
    }
    // The 4 MB big texture loaded and waiting to be swapped in for game
    // texture 7, with stdout captured for the swap-in's lines.
    void ready_big_texture() {
        put("Load/Textures/all/tex1_big_6.dds", rgba_dds(1024, 1024));
        start();
        testing::internal::CaptureStdout();
        ASSERT_EQ(pc_texpack_request("tex1_big_6"), 1);
        ASSERT_EQ(wait_state("tex1_big_6", 2), 2);
        game_texture(7, "tex1_big_6");
    }
};

TEST_F(SwapIn, SlicesRowsWithinTheBudgetFloor) {
    ASSERT_NO_FATAL_FAILURE(ready_big_texture());
    pc_texpack_set_upload_rate(1.0); // any time left gives the floor of 262,144 bytes
    pc_texpack_swap_in(1.0);
    PcTexAsyncJob* job = pc_texpack_job("tex1_big_6");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->next_level, 0u);
    EXPECT_EQ(job->rows_done, 64u) << "262,144 bytes of 4,096-byte rows";
    EXPECT_EQ(pc_texpack_swap_list()->size(), 1u) << "the entry waits for the next call";
    testing::internal::GetCapturedStdout();
}

// The byte budget comes from the rate estimate; the clock between pieces
// holds the time budget when the estimate is far too high. A step of 0.25 ms
// per read: the call starts at t, the time left is read at t + 0.25 (a byte
// budget of 0.75 ms at 20 MB/ms, the whole image), the slice is timed from
// t + 0.5, the first piece goes at t + 0.75 and the check before the second
// finds the 1 ms used up. With a step of 0.6 ms the first check already
// finds it used up (as after a slow storage allocation): one row still goes.
// The estimate learns from what was sent in the time the slice took (read
// again after the last check), not from the byte budget.
TEST_F(SwapIn, TheClockBetweenPiecesEndsTheCall) {
    ASSERT_NO_FATAL_FAILURE(ready_big_texture());
    const struct {
        double step_ms;
        uint32_t rows_after;
        double sent, took_ms;
    } cases[] = {{0.25, 64u, 262144.0, 0.75}, {0.6, 65u, 4096.0, 1.8}};
    pc_texpack_set_swap_clock(stepping_clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step_ms);
        g_step_ms = c.step_ms;
        pc_texpack_set_upload_rate(20000000.0);
        pc_texpack_swap_in(1.0);
        PcTexAsyncJob* job = pc_texpack_job("tex1_big_6");
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->next_level, 0u);
        EXPECT_EQ(job->rows_done, c.rows_after);
        EXPECT_NEAR(pc_texpack_upload_rate(), 0.2 * c.sent / c.took_ms + 0.8 * 20000000.0, 1.0);
    }
    EXPECT_EQ(pc_texpack_swap_list()->size(), 1u);
    // Without the swap-in's clock the slice keeps to its byte budget alone.
    uint32_t texture = 0;
    EXPECT_EQ(pc_texpack_upload_slice("tex1_big_6", 2 * 262144, &texture, nullptr, nullptr), 0);
    EXPECT_EQ(pc_texpack_job("tex1_big_6")->rows_done, 65u + 128u);
    testing::internal::GetCapturedStdout();
}

TEST_F(SwapIn, SwapReplacesTheGameTextureAndLeavesUnitZeroEmpty) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(8, 8));
    put("Load/Textures/all/tex1_b_6.dds", rgba_dds(8, 8));
    start();
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_a_6");
    ASSERT_EQ(wait_state("tex1_a_6", 2), 2);
    const uint32_t old_tex = game_texture(7, "tex1_a_6");
    pc_tex_maps().texture[3] = old_tex;
    g_gx_backend.bound_textures[0] = old_tex;
    g_gx_backend.bound_textures[5] = old_tex;
    pc_texpack_swap_in(1.0);
    const std::string out = testing::internal::GetCapturedStdout();
    const uint32_t new_tex = pc_tex_registry().gl_textures[7];
    EXPECT_NE(new_tex, old_tex);
    EXPECT_EQ(pc_tex_maps().texture[3], new_tex);
    EXPECT_EQ(g_gx_backend.bound_textures[0], 0u) << "the saved unit-0 texture was the old one";
    EXPECT_EQ(g_gx_backend.bound_textures[5], 0u);
    EXPECT_STREQ(pc_texpack_shown_name(new_tex), "tex1_a_6");
    EXPECT_TRUE(pc_texpack_swap_list()->empty());
    EXPECT_EQ(pc_texpack_job("tex1_a_6"), nullptr) << "dropped once swapped";
    EXPECT_EQ(pc_texpack_swap_stats().swapped, 1u);
    uint64_t ahead = 1;
    pc_texpack_read_ahead(&ahead, nullptr);
    EXPECT_EQ(ahead, 0u);
    GLint levels = 0;
    pc_gl.glBindTexture(GL_TEXTURE_2D, new_tex);
    pc_tex_gl().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    EXPECT_EQ(levels, 4) << "8, 4, 2, 1";
    // No statistics line within 3 s; one after.
    EXPECT_EQ(out.find("[PC TexPack] background:"), std::string::npos);
}

TEST_F(SwapIn, EntriesBehindAPartialUploadWaitAndDroppedOnesAreCounted) {
    put("Load/Textures/all/tex1_big_6.dds", rgba_dds(1024, 1024));
    put("Load/Textures/all/tex1_small_6.dds", rgba_dds(8, 8));
    start();
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_big_6");
    pc_texpack_request("tex1_small_6");
    ASSERT_EQ(wait_state("tex1_big_6", 2), 2);
    ASSERT_EQ(wait_state("tex1_small_6", 2), 2);
    const uint32_t dropped = game_texture(5, "tex1_gone_6");
    pc_texpack_cancel_swaps(dropped); // its request was dropped meanwhile
    game_texture(6, "tex1_big_6");
    game_texture(7, "tex1_small_6");
    pc_texpack_set_upload_rate(1.0);
    pc_texpack_swap_in(1.0);
    EXPECT_EQ(pc_texpack_swap_stats().dropped, 1u);
    EXPECT_EQ(pc_texpack_swap_stats().swapped, 0u) << "the small one waits behind the partial one";
    ASSERT_EQ(pc_texpack_swap_list()->size(), 2u);
    g_now_ms += 1.0;
    pc_texpack_swap_in(0.0); // no time at all: nothing is uploaded
    EXPECT_EQ(pc_texpack_job("tex1_big_6")->rows_done, 64u);
    testing::internal::GetCapturedStdout();
}

// Without a pixel limit from the rate, a 1 ms call at the starting estimate
// of 3,000,000 bytes per ms sends about 3 MB: 732 rows of a 4 MB level, and
// the second call finishes the level and its smaller ones.
TEST_F(SwapIn, TheFirstBudgetIsAboutThreeMegabytesAndAFourMegabyteLevelTakesTwoCalls) {
    ASSERT_NO_FATAL_FAILURE(ready_big_texture());
    ASSERT_DOUBLE_EQ(pc_texpack_upload_rate(), 3000000.0);
    pc_texpack_swap_in(1.0);
    const PcTexAsyncJob* job = pc_texpack_job("tex1_big_6");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->next_level, 0u);
    EXPECT_EQ(job->rows_done, 3000000u / 4096u);
    EXPECT_EQ(pc_texpack_swap_stats().swapped, 0u);
    pc_texpack_swap_in(1.0);
    EXPECT_EQ(pc_texpack_swap_stats().swapped, 1u) << "done in the second call";
    testing::internal::GetCapturedStdout();
}

// A compressed level is sent in rows of 4 x 4 blocks: a 1024 x 1024 DXT1
// level has rows of 256 blocks of 8 bytes, so the 262,144-byte floor sends
// 128 of them.
TEST_F(SwapIn, Dxt1SlicesSendRowsOfBlocks) {
    put("Load/Textures/all/tex1_dxt_6.dds",
        zbtest::dds::file("DXT1", 1024, 1024, 1, 8, 0, [](uint32_t, uint64_t i) { return uint8_t(i); }));
    start();
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_dxt_6");
    ASSERT_EQ(wait_state("tex1_dxt_6", 2), 2);
    const PcTexAsyncJob* job = pc_texpack_job("tex1_dxt_6");
    ASSERT_NE(job, nullptr);
    if (!job->image.compressed) GTEST_SKIP() << "this driver has no S3TC: the image was decoded";
    game_texture(7, "tex1_dxt_6");
    pc_texpack_set_upload_rate(1.0);
    pc_texpack_swap_in(1.0);
    EXPECT_EQ(job->next_level, 0u);
    EXPECT_EQ(job->rows_done, 128u) << "262,144 bytes of 2,048-byte block rows";
    testing::internal::GetCapturedStdout();
}

// The statistics line: after a swap, once more than 3 s have passed since
// the last line when nothing waits, 10 s while entries wait; never without a
// swap since the last line.
TEST_F(SwapIn, StatisticsLineEveryThreeSecondsOrTenWhileEntriesWait) {
    const char* names[] = {"tex1_s0_6", "tex1_s1_6", "tex1_s2_6", "tex1_s3_6"};
    for (const char* n : names) put(std::string("Load/Textures/all/") + n + ".dds", rgba_dds(8, 8));
    put("Load/Textures/all/tex1_big_6.dds", rgba_dds(1024, 1024));
    start();
    testing::internal::CaptureStdout();
    for (const char* n : names) pc_texpack_request(n);
    pc_texpack_request("tex1_big_6");
    for (const char* n : names) ASSERT_EQ(wait_state(n, 2), 2);
    ASSERT_EQ(wait_state("tex1_big_6", 2), 2);
    testing::internal::GetCapturedStdout();
    struct Call {
        double at_ms;
        const char* name; // swapped in this call (null: none)
        bool big_waits;   // the big texture is queued behind it and stays partial
        bool line;
    };
    const Call calls[] = {
        {1000.0, names[0], false, false}, // 1 s after the start
        {3001.5, names[1], false, true},  // over 3 s: the first line
        {6000.0, names[2], false, false}, // 2.9985 s after it
        {6002.0, names[3], true, false},  // over 3 s, but entries wait: 10 s apply
        {13001.0, nullptr, true, false},  // 9.9995 s
        {13002.0, nullptr, true, true},   // 10.0005 s: the swap at 6002 is told
        {30000.0, nullptr, true, false},  // no swap since the last line
    };
    uint64_t key = 10;
    for (const Call& c : calls) {
        SCOPED_TRACE(c.at_ms);
        g_now_ms = c.at_ms;
        if (c.name) game_texture(key++, c.name);
        if (c.big_waits && !pc_texpack_job("tex1_big_6")->storage_made) game_texture(99, "tex1_big_6");
        pc_texpack_set_upload_rate(1.0);
        testing::internal::CaptureStdout();
        pc_texpack_swap_in(1.0);
        const std::string out = testing::internal::GetCapturedStdout();
        const size_t at = out.find("[PC TexPack] background: ");
        EXPECT_EQ(at != std::string::npos, c.line) << out;
        if (at == std::string::npos) continue;
        const uint64_t swapped = pc_texpack_swap_stats().swapped;
        const std::string want =
            "[PC TexPack] background: " + std::to_string(swapped) + " HD textures swapped in (0 during loads), 0 MB";
        EXPECT_EQ(out.compare(at, want.size(), want), 0) << out;
        EXPECT_NE(out.find(c.big_waits ? "; 1 waiting," : "; 0 waiting,"), std::string::npos) << out;
    }
}

// The readers complete a chain without mip images down to 1 x 1 (the switch
// that keeps only the file's levels has its own program).
TEST_F(Async, ReadersCompleteTheChain) {
    put("Load/Textures/all/tex1_a_6.dds", rgba_dds(64, 64));
    start();
    testing::internal::CaptureStdout();
    pc_texpack_request("tex1_a_6");
    ASSERT_EQ(wait_state("tex1_a_6", 2), 2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc_texpack_job("tex1_a_6")->image.levels.size(), 7u);
}

TEST_F(SwapIn, BudgetAndRateAtTheStart) {
    EXPECT_DOUBLE_EQ(pc_texpack_upload_rate(), 3000000.0);
    pc_texpack_swap_in(1.0); // nothing pending: nothing touched
    EXPECT_DOUBLE_EQ(pc_texpack_swap_stats().upload_ms, 0.0);
}

} // namespace
