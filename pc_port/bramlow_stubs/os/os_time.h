// The console time base (40.5 MHz ticks on the host's monotonic clock), the
// console clock values, the calendar conversion and the game's classic random
// number source.
#pragma once

#include <cstdint>

// Read by game code for its time conversions; ticks per second = bus clock / 4.
extern uint32_t pc_os_bus_clock;  // 162,000,000 Hz
extern uint32_t pc_os_core_clock; // 486,000,000 Hz

inline constexpr uint32_t kPcOsBusClock = 162000000u;
inline constexpr uint32_t kPcOsCoreClock = 486000000u;

// Ticks since the time origin: whole microseconds x 40.5.
uint64_t pc_os_get_time();
// The same reading as a 32-bit tick (wraps about every 106 seconds).
uint32_t pc_os_get_tick();
// Takes a new time origin from the monotonic clock (OSInit does this).
void pc_os_reset_time_origin();

// The console's calendar record.
struct pc_os_calendar_time {
    int32_t sec;
    int32_t min;
    int32_t hour;
    int32_t mday;
    int32_t mon;
    int32_t year;
    int32_t wday;
    int32_t yday;
    int32_t msec;
    int32_t usec;
};
// Always an all-zero date on the host.
void pc_os_ticks_to_calendar(uint64_t ticks, pc_os_calendar_time* calendar);

// seed = seed x 1103515245 + 12345; returns (seed >> 16) & 0x7fff.
int pc_rand();
// The next draw as a fraction in [0, 1): the draw over 32768.
inline float pc_rand_fraction() { return float(pc_rand()) / 32768.0f; }
void pc_srand(uint32_t seed);
// The seed the start-up gives the generator: the clock's tick, as the
// console's start-up takes it, or ZIBBET_TEST_SEED's number, so that a
// scripted test run draws the same numbers however busy the machine is.
uint32_t pc_os_start_seed();
