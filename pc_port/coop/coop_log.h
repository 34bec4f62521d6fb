// The co-op unit's log lines: written to standard output and flushed at
// once, so that a scripted run's lines and the game's keep their order.
#pragma once

void bw_coop_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
