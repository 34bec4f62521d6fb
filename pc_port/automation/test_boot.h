// What the test boot's own units share inside the developer automation: the
// squad's marks the warps wait on, the story preset's run-long marks, and the
// way every unit reads its switches and prints its lines.
#pragma once

#include <string>

// Set once the captain's squad question has its final answer (the squad size
// is known and room was made); the carry warps wait for it.
bool test_boot_squad_resolved();
// Set once the captain's squad question was answered at all.
bool test_boot_squad_asked();
// The test squad's size from BRIMWATER_BOOT_SQUAD: 20 when unset or empty,
// 0 for a value below 1, at most 100.
int test_boot_squad_size();

// Rewrites the fresh game's save to the story state preset (nothing without
// one or without play data), and collects the hoard, marks creatures met and
// records the second captain's delivery when BRIMWATER_BOOT_HOARD,
// BRIMWATER_BOOT_MET and BRIMWATER_BOOT_RESCUED ask for them. The presets call it once, between their course and
// story-flag steps.
void storytest_apply_state_preset();
// Set when a story state preset was applied to the play data.
bool storytest_state_preset_applied();
// Set when applying the preset closed the fourth area, so the area select
// is expected to show it open again.
bool storytest_fourth_area_closed();

// A switch's text; null when it is unset or empty, which turns every switch of
// the automation off.
const char* test_boot_env_text(const char* name);
// The switches' numbers: the leading decimal number of the text (a sign
// allowed), 0 when the text does not start with one, held to the int range.
int test_boot_env_number(const char* text);
// A switch's number, or `fallback` when it is unset or empty.
int test_boot_env_integer(const char* name, int fallback);
// A switch's decimal number (seconds, hours), or `fallback` when it is unset
// or empty; a text that starts with no number reads as 0.
float test_boot_env_decimal(const char* name, float fallback);
// printf into a string (a line of at most 511 bytes), for the units that
// hand their lines on rather than print them.
std::string test_boot_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line to standard output, flushed at once so that a test run's log
// shows it even if the game stops right after.
void test_boot_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
