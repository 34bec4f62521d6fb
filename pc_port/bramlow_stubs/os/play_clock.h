// The clock that decides play on the host's side (the lock-on trails, the
// pads' reset hold, the overlay screens' repeat of a held console-pad
// direction, the movie, the wipe's black hold, the test boot's stall gap,
// the story autopilot's waits at the area select),
// in OS ticks (os_time.h). A paced run reads the OS tick. An unpaced
// run (ZIBBET_FPS=0 or less) steps its game time by frames, not by the
// clock, so there this clock is the game time of the frames shown: the same
// inputs play the same way however long each frame took.
#pragma once

#include <cstdint>

uint64_t pc_os_play_time();
// The same clock in whole milliseconds (never 0, so that a stamp of it is
// never mistaken for "none"), in 32 bits and, for timers that outlive the
// 32 bits' 49 days, in 64.
uint32_t pc_os_play_millis();
uint64_t pc_os_play_millis64();
// The same clock in nanoseconds.
int64_t pc_os_play_nanos();
// Whether the play clock goes by frames: ZIBBET_FPS is set to 0 or less.
bool pc_os_play_clock_by_frames();
// The retrace path adds each shown frame's game time (in seconds).
void pc_os_advance_play_clock(float seconds);
// Tests only: the play clock by frames (or by the OS tick), from 0.
void pc_os_set_play_clock_for_tests(bool byFrames);
