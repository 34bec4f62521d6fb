// Console services with fixed answers.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"
#include "tests/support/child_process.h"

using namespace zbtest;

namespace {
int g_alarm_calls = 0;
void count_alarm(pc_os_alarm_record*, void*) { ++g_alarm_calls; }
} // namespace

TEST(OsStubs, AlarmsStoreButNeverFire) {
    pc_os_alarm_record alarm;
    // The pattern makes sure that the null handler and zero time below were written by the create
    // call and were not there by chance.
    std::memset(&alarm, 0xAB, sizeof(alarm));
    pc_os_create_alarm(&alarm);
    EXPECT_EQ(alarm.handler, nullptr);
    EXPECT_EQ(alarm.fire_time, 0u);

    pc_os_set_alarm(&alarm, 0x123456789ull, count_alarm);
    EXPECT_EQ(alarm.handler, &count_alarm);
    EXPECT_EQ(alarm.fire_time, 0x123456789ull);
    pc_os_set_alarm(&alarm, 0, count_alarm); // due at once: still nothing runs
    EXPECT_EQ(g_alarm_calls, 0);

    pc_os_set_alarm(&alarm, 77, count_alarm);
    pc_os_cancel_alarm(&alarm);
    EXPECT_EQ(alarm.handler, nullptr);
    EXPECT_EQ(alarm.fire_time, 77u); // only the handler is cleared
    // Cancelling a null alarm is allowed and does nothing.
    pc_os_cancel_alarm(nullptr);
    EXPECT_EQ(g_alarm_calls, 0);
}

TEST(OsStubs, ZeroRangeClearsExactlyTheRange) {
    std::vector<uint8_t> buf(16, 0xEE);
    // Clears bytes 4 to 11. The four bytes on either side must keep 0xEE, which catches a range
    // widened to a larger block.
    pc_cache_zero_range(buf.data() + 4, 8);
    for (size_t i = 0; i < buf.size(); ++i) EXPECT_EQ(buf[i], (i >= 4 && i < 12) ? 0 : 0xEE) << i;
    pc_cache_zero_range(nullptr, 100); // ignored
    // The other cache calls leave memory alone.
    pc_cache_stub_a(buf.data(), 16);
    pc_cache_stub_b(buf.data(), 16);
    pc_cache_stub_c(buf.data(), 16);
    pc_cache_stub_d(buf.data(), 16);
    // Byte 0 was outside the cleared range, so it still holds the fill value unless one of the
    // cache calls wrote to it.
    EXPECT_EQ(buf[0], 0xEE);
}

TEST(OsStubs, FixedAnswers) {
    EXPECT_EQ(pc_os_get_fpu_status(), 0u);
    // The setters take a value that differs from the fixed answer, so a setter that began to store
    // it would change the next read. The sound mode is set to 0 and still reads 1.
    pc_os_set_fpu_status(0xFFFFFFFF);
    EXPECT_EQ(pc_os_get_fpu_status(), 0u);
    EXPECT_EQ(pc_os_get_reset_button(), 0u);
    EXPECT_EQ(pc_os_get_sound_mode(), 1u);
    pc_os_set_sound_mode(0);
    EXPECT_EQ(pc_os_get_sound_mode(), 1u);
    EXPECT_EQ(pc_os_get_progressive_mode(), 0u);
    pc_os_set_progressive_mode(1);
    EXPECT_EQ(pc_os_get_progressive_mode(), 0u);
    EXPECT_EQ(pc_os_get_font_encoding(), 0);
    for (int port = 0; port < 4; ++port) EXPECT_EQ(pc_si_get_device_type(port), 0u);
    auto handler = [](uint16_t, void*, uint32_t, uint32_t) {};
    EXPECT_EQ(pc_os_set_error_handler(15, handler), nullptr);
    EXPECT_EQ(pc_os_set_error_handler(15, nullptr), nullptr); // nothing was stored
}

TEST(OsStubs, InitFontFillsAnsiMetrics) {
    testing::internal::CaptureStdout();
    // A null header gives 0 and prints nothing; the message belongs to the successful call.
    EXPECT_EQ(OSInitFont(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    pc_os_font_header f;
    // Starts with every bit set, so the fields expected to be 0 must really have been written.
    std::memset(&f, 0xFF, sizeof(f));
    testing::internal::CaptureStdout();
    EXPECT_EQ(OSInitFont(&f), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[PC Port] OSInitFont() \xE2\x80\x94 stub ANSI metrics (no IPL ROM)\n");

    pc_os_font_header want{};
    want.first_char = 32;
    want.last_char = 127;
    want.inval_char = 63;
    want.ascent = 12;
    want.descent = 2;
    want.width = 12;
    // The leading and the cell height, both 14, equal the ascent of 12 plus the descent of 2.
    want.leading = 14;
    want.cell_width = 12;
    want.cell_height = 14;
    EXPECT_EQ(0, std::memcmp(&f, &want, sizeof(f))); // every further field is 0
}

TEST(OsStubs, GlyphQueriesGiveEightPixelsAndNoImage) {
    const char* text = "Ab";
    int dummy = 0;
    // The image starts as a valid pointer and the numbers as -1, so the null, the zeros and the 8
    // can only come from the call.
    void* image = &dummy;
    int32_t x = -1, y = -1, w = -1;
    EXPECT_EQ(pc_os_get_font_texture(text, &image, &x, &y, &w), text);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 8);
    // Each output may be null by itself or with the others. The text pointer comes back as it went
    // in, not moved past the character.
    EXPECT_EQ(pc_os_get_font_texture(text, nullptr, nullptr, nullptr, nullptr), text);
    w = -1;
    EXPECT_EQ(pc_os_get_font_width(text, &w), text);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(pc_os_get_font_width(text, nullptr), text);
}

TEST(OsStubs, VideoInitPrints) {
    testing::internal::CaptureStdout();
    VIInit();
    // The flush prints nothing, so the captured text is the line from the init call alone.
    pc_vi_flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[PC Port] VIInit()\n");
}

TEST(OsStubs, MasterVolumeSetsTheDspOutputLevel) {
    if (is_child()) {
        // A fresh process: the level before anyone set it.
        return std::exit(pc_dsp_output_level() == 1.2 ? 0 : 1);
    }
    EXPECT_TRUE(run_self("OsStubs.MasterVolumeSetsTheDspOutputLevel").exited_with(0));
    pc_dsp_set_master_volume(0.5f);
    EXPECT_DOUBLE_EQ(pc_dsp_output_level(), 0.5);
    // Negative volumes are raised to 0, but there is no upper limit: 3 stays 3.
    pc_dsp_set_master_volume(-2.0f);
    EXPECT_DOUBLE_EQ(pc_dsp_output_level(), 0.0);
    pc_dsp_set_master_volume(3.0f);
    EXPECT_DOUBLE_EQ(pc_dsp_output_level(), 3.0);
}
