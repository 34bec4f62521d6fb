// Console services that mean nothing on the host: cache maintenance, alarms,
// memory protection, floating-point state, video and sound modes, the reset
// button, the boot ROM font, the serial ports and the DSP start. Each answers
// with a fixed, harmless result so that the calling code takes its ordinary
// path.
#pragma once

#include <cstdint>

// ---- alarms (they never fire on the host) ----
struct pc_os_alarm_record;
using pc_os_alarm_handler = void (*)(pc_os_alarm_record* alarm, void* context);

struct pc_os_alarm_record {
    pc_os_alarm_handler handler;
    uint64_t fire_time; // time-base ticks
};

// Zeroes the record.
void pc_os_create_alarm(pc_os_alarm_record* alarm);
// Stores the handler and the fire time; the handler is never called.
void pc_os_set_alarm(pc_os_alarm_record* alarm, uint64_t fire_time, pc_os_alarm_handler handler);
// Clears the handler only; null is ignored.
void pc_os_cancel_alarm(pc_os_alarm_record* alarm);

// ---- processor caches ----
void pc_cache_stub_a(void* address, uint32_t length); // after writing memory
void pc_cache_stub_b(void* address, uint32_t length); // after data were loaded
void pc_cache_stub_c(void* address, uint32_t length); // around display lists and model data
void pc_cache_stub_d(void* address, uint32_t length); // display-list writer and kernel
// Fills the range with zero bytes; a null address is ignored.
void pc_cache_zero_range(void* address, uint32_t length);
void pc_os_sync_stub();

// ---- memory protection, error handlers, floating point ----
void pc_os_protect_range(uint32_t channel, void* address, uint32_t size, uint32_t control);
using pc_os_error_handler = void (*)(uint16_t error, void* context, uint32_t dsisr, uint32_t dar);
// Stores nothing; the previous handler is always null.
pc_os_error_handler pc_os_set_error_handler(uint16_t error, pc_os_error_handler handler);
void pc_os_save_fpu_context(void* context);
uint32_t pc_os_get_fpu_status();
void pc_os_set_fpu_status(uint32_t value);

// ---- reset, sound and video modes ----
void pc_os_reset_stub();
uint32_t pc_os_get_reset_button(); // never pressed: 0
uint32_t pc_os_get_sound_mode();   // 1: stereo
void pc_os_set_sound_mode(uint32_t mode);
uint32_t pc_os_get_progressive_mode(); // 0: off
void pc_os_set_progressive_mode(uint32_t on);
void pc_os_set_pal60_mode(uint32_t on);
void VIInit();
void pc_vi_flush();

// ---- boot ROM font: metrics only, no glyph images ----
struct pc_os_font_header {
    uint16_t font_type; // 0: ANSI
    uint16_t first_char;
    uint16_t last_char;
    uint16_t inval_char;
    uint16_t ascent;
    uint16_t descent;
    uint16_t width;
    uint16_t leading;
    uint16_t cell_width;
    uint16_t cell_height;
    uint32_t sheet_size;
    uint16_t sheet_format;
    uint16_t sheet_columns;
    uint16_t sheet_rows;
    uint16_t sheet_width;
    uint16_t sheet_height;
    uint16_t width_table;
    uint32_t sheet_image;
    uint32_t sheet_full_size;
    uint8_t c0, c1, c2, c3;
};

uint16_t pc_os_get_font_encoding(); // 0: ANSI
// Fills the header with the ANSI metrics; 1, or 0 for a null header.
int OSInitFont(pc_os_font_header* font);
// Glyph lookups: no image, position 0, 0, every glyph 8 pixels wide. Return
// the string unchanged.
const char* pc_os_get_font_texture(const char* string, void** image, int32_t* x, int32_t* y, int32_t* width);
const char* pc_os_get_font_width(const char* string, int32_t* width);

// ---- serial ports ----
uint32_t pc_si_get_device_type(int32_t port); // no device anywhere: 0

// ---- DSP ----
void pc_dsp_init_stub(const void* table_a, const void* table_b);
// Forwards to the software DSP's output level.
void pc_dsp_set_master_volume(float level);
void pc_dsp_stub();
