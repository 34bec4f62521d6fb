// Text building and the clock for code that may run inside a fault handler:
// no heap, no stdio, no locks. Texts go into a caller's fixed buffer and stop
// at its end; the clock is the real-time clock shifted by the UTC offset
// taken once at start-up, since the time-zone rules cannot be read safely
// inside a handler.
#pragma once

#include <cstddef>
#include <cstdint>

struct CrashText {
    char* data;
    size_t capacity;
    size_t length = 0;

    CrashText(char* buffer, size_t size) : data(buffer), capacity(size) {}
    template <size_t N>
    explicit CrashText(char (&buffer)[N]) : data(buffer), capacity(N) {}
};

void crash_text_add(CrashText& t, const char* text);
void crash_text_add_bytes(CrashText& t, const char* bytes, size_t n);
void crash_text_add_char(CrashText& t, char c);
void crash_text_add_dec(CrashText& t, uint64_t value);
void crash_text_add_signed(CrashText& t, int64_t value);
// Lowercase hexadecimal, at least `min_digits` digits (0: no leading zeros).
void crash_text_add_hex(CrashText& t, uint64_t value, int min_digits = 0);
// Decimal padded with zeros on the left to `digits`.
void crash_text_add_padded(CrashText& t, uint64_t value, int digits);
// Left-aligned decimal padded with blanks on the right to `width`.
void crash_text_add_dec_left(CrashText& t, uint64_t value, int width);
// The text with a NUL after it (the last byte is given up when full).
const char* crash_text_c_str(CrashText& t);

struct CrashClock {
    unsigned year, month, day, hour, minute, second, millisecond;
};

// Takes the local UTC offset (call at start-up, outside any handler).
void crash_clock_init();
CrashClock crash_clock_local();
CrashClock crash_clock_utc();
// Monotonic milliseconds.
uint64_t crash_clock_ms();
void crash_sleep_ms(unsigned ms);

// "hh:mm:ss.mmm " of the local time.
inline constexpr size_t kTimePrefixChars = 13;
void crash_time_prefix(char (&out)[kTimePrefixChars + 1]);
// "YYYY-MM-DD" and "hh:mm:ss" pieces.
void crash_text_add_date(CrashText& t, const CrashClock& c);
void crash_text_add_time(CrashText& t, const CrashClock& c);

// The part after the last '/'.
const char* crash_base_name(const char* path);

// Writes all of it to a descriptor, as far as it goes; the bytes written.
size_t crash_write_all(int fd, const char* bytes, size_t n);
