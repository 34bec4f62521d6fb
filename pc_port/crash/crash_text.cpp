/*
 * Builds text in fixed buffers and reads the clock using plain arithmetic and direct system calls.
 * Each append ends in one bounded copy that drops what does not fit, so a chain of appends needs
 * no checks of its own. Local time depends on the offset stored by the clock's init; until that
 * has run, local and UTC times are the same.
 */
#include "pc_port/crash/crash_text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

std::atomic<int64_t> g_utc_offset_s{0};

// The largest 64-bit value, 18446744073709551615, has 20 digits.
constexpr int kMaxDigits = 20;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t z, unsigned& y, unsigned& m, unsigned& d) {
    // Moves day 0 to a 1 March, so that a leap day falls at the end of the counted year. Day 0 of
    // 1970 becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of the year,
    // month index 10, which comes out as 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Index 0 is March; 10 and 11 are January and February, which belong to the next calendar
    // year, hence the 1 added to the year below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = unsigned(int64_t(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

CrashClock clock_at(int64_t offset_s) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    int64_t s = int64_t(ts.tv_sec) + offset_s;
    // Rounds down for times before 1970 as well: -1 gives day -1 and second 86399 of it, where
    // plain division would give day 0 and a negative time.
    int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    int64_t in_day = s - days * 86400;
    CrashClock c{};
    civil_from_days(days, c.year, c.month, c.day);
    c.hour = unsigned(in_day / 3600);
    c.minute = unsigned(in_day / 60 % 60);
    c.second = unsigned(in_day % 60);
    c.millisecond = unsigned(ts.tv_nsec / 1000000);
    return c;
}

} // namespace

void crash_text_add_bytes(CrashText& t, const char* bytes, size_t n) {
    // Relies on `length` never exceeding `capacity`; otherwise the unsigned difference would wrap
    // to a huge room.
    size_t room = t.capacity - t.length;
    if (n > room) n = room;
    std::memcpy(t.data + t.length, bytes, n);
    t.length += n;
}

void crash_text_add(CrashText& t, const char* text) {
    if (text) crash_text_add_bytes(t, text, std::strlen(text));
}

void crash_text_add_char(CrashText& t, char c) { crash_text_add_bytes(t, &c, 1); }

void crash_text_add_padded(CrashText& t, uint64_t value, int digits) {
    char d[kMaxDigits];
    int n = 0;
    // Digits come out last first and are added in reverse. The loop runs at least once, so 0 still
    // prints a digit. `digits` is a minimum: 7 with 3 gives "007", 1234 with 3 stays "1234".
    do {
        d[n++] = char('0' + value % 10);
        value /= 10;
    } while (value && n < kMaxDigits);
    for (int i = n; i < digits; ++i) crash_text_add_char(t, '0');
    while (n) crash_text_add_char(t, d[--n]);
}

void crash_text_add_dec(CrashText& t, uint64_t value) { crash_text_add_padded(t, value, 0); }

void crash_text_add_signed(CrashText& t, int64_t value) {
    if (value < 0) {
        crash_text_add_char(t, '-');
        // Negating as unsigned also works for the smallest int64_t, whose positive counterpart
        // does not fit in the signed type.
        crash_text_add_dec(t, uint64_t(0) - uint64_t(value));
        return;
    }
    crash_text_add_dec(t, uint64_t(value));
}

void crash_text_add_dec_left(CrashText& t, uint64_t value, int width) {
    size_t start = t.length;
    crash_text_add_dec(t, value);
    // 42 with width 5 gives "42" and three blanks; a number wider than the column is kept whole.
    for (int i = int(t.length - start); i < width; ++i) crash_text_add_char(t, ' ');
}

void crash_text_add_hex(CrashText& t, uint64_t value, int min_digits) {
    static const char kDigits[] = "0123456789abcdef";
    char d[16];
    int n = 0;
    do {
        d[n++] = kDigits[value & 15];
        value >>= 4;
    } while (value);
    for (int i = n; i < min_digits; ++i) crash_text_add_char(t, '0');
    while (n) crash_text_add_char(t, d[--n]);
}

const char* crash_text_c_str(CrashText& t) {
    if (t.capacity == 0) return "";
    // Pulls the length back too, so later appends overwrite the NUL and stay inside the buffer.
    if (t.length >= t.capacity) t.length = t.capacity - 1;
    t.data[t.length] = 0;
    return t.data;
}

void crash_clock_init() {
    time_t now = time(nullptr);
    tm local{};
    // If the conversion fails, the offset keeps its earlier value.
    if (localtime_r(&now, &local)) g_utc_offset_s.store(local.tm_gmtoff, std::memory_order_relaxed);
}

CrashClock crash_clock_local() { return clock_at(g_utc_offset_s.load(std::memory_order_relaxed)); }
CrashClock crash_clock_utc() { return clock_at(0); }

uint64_t crash_clock_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

void crash_sleep_ms(unsigned ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // nanosleep stores the time left in `ts`, so after a signal the loop sleeps only the
    // remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

// 8 characters of time, the dot, 3 of milliseconds and a blank make 13; the fourteenth byte holds
// the NUL.
void crash_time_prefix(char (&out)[kTimePrefixChars + 1]) {
    CrashClock c = crash_clock_local();
    CrashText t(out);
    crash_text_add_time(t, c);
    crash_text_add_char(t, '.');
    crash_text_add_padded(t, c.millisecond, 3);
    crash_text_add_char(t, ' ');
    crash_text_c_str(t);
}

void crash_text_add_date(CrashText& t, const CrashClock& c) {
    crash_text_add_padded(t, c.year, 4);
    crash_text_add_char(t, '-');
    crash_text_add_padded(t, c.month, 2);
    crash_text_add_char(t, '-');
    crash_text_add_padded(t, c.day, 2);
}

void crash_text_add_time(CrashText& t, const CrashClock& c) {
    crash_text_add_padded(t, c.hour, 2);
    crash_text_add_char(t, ':');
    crash_text_add_padded(t, c.minute, 2);
    crash_text_add_char(t, ':');
    crash_text_add_padded(t, c.second, 2);
}

// A path ending in '/' gives an empty name, a null one "?".
const char* crash_base_name(const char* path) {
    if (!path) return "?";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A write may take only part of the bytes, so the loop goes on from where it stopped. A result
// below `n` means an error or a write that took nothing.
size_t crash_write_all(int fd, const char* bytes, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = write(fd, bytes + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    return done;
}
