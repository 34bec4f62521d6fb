// What the captain's frame and the story section ask of the game modes
// (pc_port/modes): the record keys of the developer overlay, the co-op acting
// player and the speedrun's requests.
#pragma once

// Ctrl with digit n (1-9) went down this frame; each combination fires once
// per press.
bool record_ctrl_digit(int n);
// F6 is held now (the caller finds the frame it goes down).
bool record_f6_down();
// Hides or shows the HUD.
void record_toggle_hud();
// The captain index whose player acts on this frame's prompt.
void rules_coop_set_acting_player(int captain);

// The captains' model choice. A model index names a row of the model table
// (0-8): 0 and 1 the two captains' own models, 2 the president, 3-8 the
// creature models.
class Q3DModel;
// The model the captain (0 or 1) is to use at the next load; `fallback` is
// the second captain's default (the play data's debt bit).
int captains_model_choice(int captain, int fallback);
int captains_current_model(int captain);
// Ignored for an index above 8.
void captains_set_current_model(int captain, int index);
const char* captains_model_path(int index);
bool captains_model_is_creature(int index);
float captains_model_scale(int index);
// The row's colour (the HUD's creature-icon disc is tinted by it); white for
// an index above 8.
void captains_model_color(int index, unsigned char rgb[3]);
// The name of the row's icon picture ('TIMG' in a mounted archive), or null
// when the row names none.
const char* captains_model_icon(int index);
// The antenna light's colouring (0 or 1) of the captain's model in use.
int captains_light_kind(int captain);
// The captain's model in use is row 1 or 2: he takes the second captain's
// cursor animations.
bool captains_uses_second_family(int captain);
// The captain's models as built, known by address only.
void captains_remember_models(int captain, const Q3DModel* body, const Q3DModel* marker, const Q3DModel* cursor);
void captains_forget_models();

// The captain's damage under the Hard rule (x 1.5 in Hard mode).
float rules_hard_captain_damage(float damage);
// Whether the Hard rule of the current run is on.
bool rules_hard_on();
// The colour that marks the captain (0 or 1): his lock-on ring's.
void captains_marker_colour(int captain, unsigned char rgb[3]);

// The speedrun's requests to the story section, each true when it was made
// within the last 500 ms and taken once.
enum SpeedrunRequest : int {
    kSpeedrunReset = 0,  // a fresh story section
    kSpeedrunFinish = 1, // the run's ending event
    kSpeedrunWarp = 2,   // the captain to a cave entrance
    kSpeedrunDayEnd = 3, // the day ends
};
bool speedrun_take_request(int request);
// The run's ending event: category 0 the debt repaid, 1 every treasure, -1
// any (a debug finish), with the day counter; nothing unless a run is timed.
void speedrun_on_ending(int category, int day);
// The randomizer's per-frame debug keys (0: the surface); nothing unless its
// debug switch is on.
void rnd_debug_keys(int where);

// The randomizer's treasure in place of `name` for the final boss's carried
// slot (0 to 3); the name itself when the run is not randomized.
const char* rnd_substitute_name(const char* name, int slot);

// What the story's states ask of the speedrun mode and the run rules; the
// mode's switch is the one the host asks too.
bool speedrun_active();
// The Challenge start request of the title, taken once.
bool speedrun_take_challenge_start();
// The run's category is one of the two Challenge categories.
bool speedrun_is_challenge_category();
void speedrun_reset_run();
// The practice day of the run (0 or 1: a fresh game).
int speedrun_practice_day();
void speedrun_set_practice_day(int day);
bool speedrun_practice_points_on();
// The stored practice point of a day into `buffer`: the bytes read (at most
// `capacity`), -1 when there is none or it cannot be read.
int speedrun_read_practice_point(int day, void* buffer, int capacity);
void speedrun_write_practice_point(int day, const void* buffer, int size);
// The splits at the end of a cave expedition and of a surface day.
void speedrun_split_cave(unsigned caveId);
void speedrun_split_day_end(int course);
// The speedrun test key for leaving a cave, pressed within 500 ms (taken once).
bool speedrun_take_leave_cave_key();
// What the two-player and challenge section's states tell the speedrun: a
// challenge-category run is armed and has not started its first level; a
// level starts (stage index); a level ended (stage index, displayed stage
// number, cleared, number of stages), split once per stage; the treasures
// left on the radar as a floor is left (a positive count spoils the
// all-treasures category's level).
bool speedrun_challenge_armed();
void speedrun_start_challenge_level(int stage);
void speedrun_challenge_level_done(int stage, int number, bool cleared, int stages);
void speedrun_floor_treasures_left(int count);
// A Permadeath run: its save slot goes when both captains fall in a cave.
bool rules_permadeath_active();
void rules_permadeath_delete_save();
