// What the Speedrun screen asks of the speedrun mode: the five categories,
// the practice day's steps, the chosen category's records (personal best,
// its splits, the sum of best segments, the recent runs), their export as
// LiveSplit splits and their erasure, and the LiveSplit link. The category
// itself is the `speedrunCategory` setting; the practice day is the story
// states' (`speedrun_practice_day`, include/Game/hooks/modes.h).
#pragma once

#include <cstdint>

inline constexpr int kSpeedrunCategories = 5;

// The name of a category 0..4; empty for any other.
const char* speedrun_category_name(int index);
bool speedrun_category_is_challenge(int index);
// The practice day one step from `day` (step -1 or +1); 0 is no practice.
int speedrun_step_practice_day(int day, int step);
bool speedrun_livesplit_connected();

struct SpeedrunRun {
    uint32_t timeMs = 0;
    int days = 0;
    const char* text = "";
};
struct SpeedrunSplit {
    const char* name = "";
    uint32_t timeMs = 0;
};
// The chosen category's records.
bool speedrun_has_personal_best();
bool speedrun_personal_best(SpeedrunRun* out);
int speedrun_split_count();
bool speedrun_split(int index, SpeedrunSplit* out);
uint32_t speedrun_sum_of_best_ms();
int speedrun_recent_count();
bool speedrun_recent(int index, SpeedrunRun* out);
// Writes the splits file below save/speedrun/ and its name into `name`;
// false when there is nothing to export.
bool speedrun_export_lss(char* name, int size);
void speedrun_erase_records();
