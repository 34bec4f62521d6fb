// What the overlay screens ask of the game modes that are not built yet: the
// randomizer's world solver (every world can be finished), its running run
// (none) and debug line (none); the speedrun's categories, records, practice
// day, LiveSplit export and link (none); the play tick's periodic checks
// (nothing is counted: no idle creature); the achievement pop-ups and the
// cheats notice (none).
#include "hooks/modes.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/rules.h"
#include "pc_port/modes/speedrun.h"

bool rnd_check_seed(std::uint64_t, std::uint32_t) { return true; }
bool rnd_running_share_code(char*, int) { return false; }
const char* rnd_debug_text() { return nullptr; }

const char* speedrun_category_name(int index) {
    static constexpr const char* kNames[kSpeedrunCategories] = {"Any%", "All Treasures", "Debt Free", "Day 1",
                                                                "Challenge"};
    return index >= 0 && index < kSpeedrunCategories ? kNames[index] : "";
}
int speedrun_step_practice_day(int day, int step) {
    const int next = day + step;
    return next < 0 ? 0 : next;
}
bool speedrun_category_is_challenge(int index) { return index == 4; }
bool speedrun_livesplit_connected() { return false; }
bool speedrun_has_personal_best() { return false; }
bool speedrun_personal_best(SpeedrunRun*) { return false; }
int speedrun_split_count() { return 0; }
bool speedrun_split(int, SpeedrunSplit*) { return false; }
uint32_t speedrun_sum_of_best_ms() { return 0; }
int speedrun_recent_count() { return 0; }
bool speedrun_recent(int, SpeedrunRun*) { return false; }
bool speedrun_export_lss(char*, int) { return false; }
void speedrun_erase_records() {}

void rules_note_in_play() {}
void rules_update_idle_count() {}
int rules_idle_count() { return 0; }
void rules_trace_creatures() {}
// Co-op on the stage is the story's co-op stage rule.
bool rules_coop_stage() { return rules_coop_story_stage(); }
void ach_check_progress() {}
int ach_next_popup(float*) { return -1; }
const char* ach_cheats_notice(float*) { return nullptr; }
