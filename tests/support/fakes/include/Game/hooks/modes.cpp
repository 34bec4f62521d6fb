/*
 * Backs the speedrun, rules, captain model, cheat and debug key hooks with six static records,
 * which tests set and inspect through the accessors. Setters and notifications leave counts, last
 * values or lists in the records, and queries read them back. Several queries are one-shot: they
 * clear the flag they report, so a test must set it again for each event it wants seen. A few
 * answers, such as the model path and the substitute name, are fixed.
 */
#include "tests/support/fakes/include/Game/hooks/modes.h"

#include "Game/hooks/modes.h"
#include "tests/support/fakes/fakes.h"

#include <algorithm>
#include <cstring>

namespace zbtest::fake::game {
namespace {
RecordKeys g_keys;
CaptainModels g_models;
CaptainDamageRule g_damageRule;
SpeedrunRequests g_speedrun;
StoryRun g_storyRun;
VsRun g_vsRun;
// A record added to this file has to be listed here as well, or its state carries over from one
// test to the next.
const ResetRegistration g_reset([] {
    g_vsRun = VsRun{};
    g_keys = RecordKeys{};
    g_models = CaptainModels{};
    g_damageRule = CaptainDamageRule{};
    g_speedrun = SpeedrunRequests{};
    g_storyRun = StoryRun{};
});
// Anything but 1 falls into slot 0, so odd captain numbers such as -1 or 5 still index the
// two-entry arrays within bounds.
int slotOf(int captain) { return captain == 1 ? 1 : 0; }
} // namespace
RecordKeys& recordKeys() { return g_keys; }
CaptainModels& captainModels() { return g_models; }
CaptainDamageRule& captainDamageRule() { return g_damageRule; }
SpeedrunRequests& speedrunRequests() { return g_speedrun; }
StoryRun& storyRun() { return g_storyRun; }
VsRun& vsRun() { return g_vsRun; }
} // namespace zbtest::fake::game

namespace {
// Reads and clears in one step through a reference into the record, so one request set by a test
// is answered true once and false after that.
bool take_request(SpeedrunRequest request) {
    bool& pending = zbtest::fake::game::speedrunRequests().pending[request];
    const bool was = pending;
    pending = false;
    return was;
}
} // namespace
bool speedrun_take_reset() { return take_request(kSpeedrunReset); }
bool speedrun_debug_finish_requested() { return take_request(kSpeedrunFinish); }
bool speedrun_debug_to_cave_requested() { return take_request(kSpeedrunWarp); }
bool speedrun_debug_day_end_requested() { return take_request(kSpeedrunDayEnd); }
// Reads a flag separate from the pending reset: taking the reset above does not set it, so the
// test sets resetTaken itself.
bool speedrun_reset_was_taken() {
    bool& taken = zbtest::fake::game::speedrunRequests().resetTaken;
    const bool was = taken;
    taken = false;
    return was;
}

void speedrun_finish(int category, int day) {
    zbtest::fake::game::speedrunRequests().endings.emplace_back(category, day);
}

void rnd_debug_keys(int) { zbtest::fake::game::speedrunRequests().debugKeyFrames++; }

bool hooks_ctrl_digit_pressed(int n) { return n >= 0 && n < 10 && zbtest::fake::game::recordKeys().ctrlDigit[n]; }
bool record_f6_down() { return zbtest::fake::game::recordKeys().f6; }
void hooks_toggle_hud() { ++zbtest::fake::game::recordKeys().hudToggles; }
bool hooks_hud_hidden() { return zbtest::fake::game::recordKeys().hudHidden; }
void rules_coop_set_acting_player(int captain) { zbtest::fake::game::recordKeys().actingPlayer = captain; }
void rules_coop_set_cutscene(bool on) { zbtest::fake::game::recordKeys().coopCutscene = on; }
bool rules_coop_cutscene() { return zbtest::fake::game::recordKeys().coopCutscene; }

using zbtest::fake::game::captainModels;
using zbtest::fake::game::slotOf;
int captains_model_choice(int captain, int) { return captainModels().choice[slotOf(captain)]; }
int captains_current_model(int captain) { return captainModels().current[slotOf(captain)]; }
// Indices outside 0 to 8 are dropped and the current model stays as it was.
void captains_set_current_model(int captain, int index) {
    if (index >= 0 && index <= 8) captainModels().current[slotOf(captain)] = index;
}
const char* captains_model_path(int) { return "kesto_model/kesto1.bmd"; }
bool captains_model_is_creature(int) { return captainModels().creature; }
float captains_model_scale(int) { return captainModels().scale; }
void captains_model_colour(int, unsigned char rgb[3]) {
    for (int i = 0; i < 3; ++i) rgb[i] = captainModels().colour[i];
}
const char* captains_model_icon(int) { return captainModels().icon; }
int captains_effect_palette(int) { return captainModels().effectPalette; }
// Picks the slot by the lowest bit, unlike slotOf: captain 3 reads entry 1 here but slot 0
// elsewhere.
void captains_cursor_colour(int captain, unsigned char rgb[3]) {
    for (int i = 0; i < 3; ++i) rgb[i] = captainModels().cursor[captain & 1][i];
}
int captains_animation_set(int captain) { return captainModels().animationSet[slotOf(captain)]; }
// Just captain 1 can be tinted. When the answer is false, rgb is left untouched, so the caller's
// own values stand.
bool captains_light_tint(int captain, float rgb[3]) {
    if (slotOf(captain) != 1 || !captainModels().lightTinted) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = captainModels().lightTint[i];
    return true;
}
// One above the current model, capped at 4: model 0 gives 1, model 3 gives 4 and model 8 also
// gives 4.
int captains_model_slot(int captain) { return std::min(captainModels().current[slotOf(captain)] + 1, 4); }
// Keeps the body pointer alone, without owning it; the other two models are ignored.
void captains_remember_models(int captain, const Q3DModel* body, const Q3DModel*, const Q3DModel*) {
    captainModels().remembered[slotOf(captain)] = body;
}
void captains_forget_models() {
    captainModels().remembered[0] = captainModels().remembered[1] = nullptr;
    ++captainModels().forgets;
}

bool rules_hard_flag() { return zbtest::fake::game::captainDamageRule().hard; }
// With the hard flag set, 10 damage becomes 15; otherwise the value passes through unchanged.
float rules_hard_captain_damage(float damage) {
    return zbtest::fake::game::captainDamageRule().hard ? damage * 1.5f : damage;
}
float rules_hard_enemy_health(float health) {
    return zbtest::fake::game::captainDamageRule().hard ? health * 1.33f : health;
}

// The randomizer is off for every fake run: each name stands for itself.
const char* rnd_substitute_name(int, const char* name) { return name; }

using zbtest::fake::game::storyRun;
bool speedrun_take_challenge_start() {
    const bool was = storyRun().challengeStart;
    storyRun().challengeStart = false;
    return was;
}
bool speedrun_is_challenge_category() { return storyRun().challengeCategory; }
void speedrun_begin_run() { ++storyRun().resets; }
int speedrun_practice_day() { return storyRun().practiceDay; }
void speedrun_set_practice_day(int day) { storyRun().practiceDay = day; }
bool speedrun_wants_practice_point() { return storyRun().pointsOn; }
// The size must equal the stored point's exactly. On a mismatch, or with hasPoint unset, the
// buffer is not written.
bool speedrun_load_practice_point(int, void* buffer, int size) {
    if (!storyRun().hasPoint || size != int(storyRun().point.size())) return false;
    std::memcpy(buffer, storyRun().point.data(), std::size_t(size));
    return true;
}
// Notes the day and size but not the bytes, so a save here does not change what the load above
// returns.
void speedrun_save_practice_point(unsigned day, const void*, int size) {
    storyRun().writtenDay = int(day);
    storyRun().writtenSize = size;
}
void speedrun_split_cave(unsigned caveId) { storyRun().cavesSplit = caveId; }
// Counts the splits but keeps just the latest area.
void speedrun_split_day_end(unsigned area) {
    ++storyRun().dayEndSplits;
    storyRun().dayEndCourse = int(area);
}
bool speedrun_debug_cave_exit_requested() {
    const bool was = storyRun().leaveCaveKey;
    storyRun().leaveCaveKey = false;
    return was;
}
bool rules_permadeath_active() { return storyRun().permadeath; }
void rules_permadeath_delete_save() { ++storyRun().saveDeletes; }
void rules_begin_new_run() { ++storyRun().newRuns; }
// Also drops a pending relist, so cheats_take_refresh answers false afterwards until a test sets
// areaRelist again.
bool cheats_on_area_select() {
    ++storyRun().areaSelectCheats;
    storyRun().areaRelist = false;
    return false;
}
bool cheats_take_refresh() {
    const bool was = storyRun().areaRelist;
    storyRun().areaRelist = false;
    return was;
}

using zbtest::fake::game::vsRun;
bool speedrun_waiting_for_first_level() { return vsRun().armed; }
void speedrun_start_challenge_level(int stage) { vsRun().levelsStarted.push_back(stage); }
// Appends one entry per call in the order stage, number, cleared as 1 or 0, stages; clearing level
// 3 of stage 2 with 5 stages gives 2, 3, 1, 5.
void speedrun_split_challenge_level(unsigned stage, unsigned number, bool cleared, int stages) {
    vsRun().levelsDone.push_back({int(stage), int(number), cleared ? 1 : 0, stages});
}
void speedrun_note_treasures_left(int count) { vsRun().treasuresLeft.push_back(count); }
