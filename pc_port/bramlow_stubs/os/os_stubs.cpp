/*
 * Answers console service calls with constants or with nothing at all, so callers carry on without
 * the hardware. The setters for sound, video and floating-point state drop their argument, so a
 * later getter still gives its fixed value. Real effects are few: fields in the caller's alarm
 * record, a zeroed memory range, font metrics, two log lines and a volume passed on to the DSP
 * level. No state is kept here between calls.
 */
#include "pc_port/bramlow_stubs/os/os_stubs.h"

#include <cstdio>
#include <cstring>

#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"

void pc_os_create_alarm(pc_os_alarm_record* alarm) {
    if (alarm) *alarm = pc_os_alarm_record{};
}

void pc_os_set_alarm(pc_os_alarm_record* alarm, uint64_t fire_time, pc_os_alarm_handler handler) {
    if (!alarm) return;
    alarm->handler = handler;
    alarm->fire_time = fire_time;
}

void pc_os_cancel_alarm(pc_os_alarm_record* alarm) {
    if (alarm) alarm->handler = nullptr;
}

void pc_cache_stub_a(void*, uint32_t) {}
void pc_cache_stub_b(void*, uint32_t) {}
void pc_cache_stub_c(void*, uint32_t) {}
void pc_cache_stub_d(void*, uint32_t) {}

// Unlike the cache calls above, this one has to write, because its result is visible in memory.
void pc_cache_zero_range(void* address, uint32_t length) {
    if (address) std::memset(address, 0, length);
}

void pc_os_sync_stub() {}

void pc_os_protect_range(uint32_t, void*, uint32_t, uint32_t) {}

pc_os_error_handler pc_os_set_error_handler(uint16_t, pc_os_error_handler) { return nullptr; }

void pc_os_save_fpu_context(void*) {}
uint32_t pc_os_get_fpu_status() { return 0; }
void pc_os_set_fpu_status(uint32_t) {}

void pc_os_reset_stub() {}
uint32_t pc_os_get_reset_button() { return 0; }
uint32_t pc_os_get_sound_mode() { return 1; }
void pc_os_set_sound_mode(uint32_t) {}
uint32_t pc_os_get_progressive_mode() { return 0; }
void pc_os_set_progressive_mode(uint32_t) {}
void pc_os_set_pal60_mode(uint32_t) {}

void VIInit() {
    std::printf("[PC Port] VIInit()\n");
    std::fflush(stdout);
}

void pc_vi_flush() {}

uint16_t pc_os_get_font_encoding() { return 0; }

int OSInitFont(pc_os_font_header* font) {
    if (!font) return 0;
    *font = pc_os_font_header{};
    font->font_type = 0;
    // Codes 32 to 127 are the covered range; 63 is the question mark.
    font->first_char = 32;
    font->last_char = 127;
    font->inval_char = 63;
    // Ascent 12 plus descent 2 gives the 14 used for both leading and cell height, so change them
    // together.
    font->ascent = 12;
    font->descent = 2;
    font->width = 12;
    font->leading = 14;
    font->cell_width = 12;
    font->cell_height = 14;
    // The escaped bytes are a dash in UTF-8, spelled out so the source file's encoding does not
    // matter.
    std::printf("[PC Port] OSInitFont() \xE2\x80\x94 stub ANSI metrics (no IPL ROM)\n");
    std::fflush(stdout);
    return 1;
}

const char* pc_os_get_font_texture(const char* string, void** image, int32_t* x, int32_t* y, int32_t* width) {
    if (image) *image = nullptr;
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = 8;
    return string;
}

const char* pc_os_get_font_width(const char* string, int32_t* width) {
    if (width) *width = 8;
    return string;
}

uint32_t pc_si_get_device_type(int32_t) { return 0; }

void pc_dsp_init_stub(const void*, const void*) {}

void pc_dsp_set_master_volume(float level) { pc_dsp_set_output_level(level); }

void pc_dsp_stub() {}
