// What the captain's frame, the story section and the enemies ask of the
// game modes (pc_port/modes): the developer keys and the recording's HUD
// toggle, the co-op acting player, the run rules, the unlock cheats at the
// area select and the speedrun's requests.
#pragma once

// Ctrl with digit n (1-9) went down this frame; each combination fires once
// per press.
bool hooks_ctrl_digit_pressed(int n);
// F6 is held now (the caller finds the frame it goes down).
bool record_f6_down();
// Hides or shows the HUD for recording; while hidden the game section draws
// no 2D screens.
void hooks_toggle_hud();
bool hooks_hud_hidden();
// The captain index whose player acts on this frame's prompt.
void rules_coop_set_acting_player(int captain);
// A cutscene starts or ends (co-op's merged views wait for its end), and
// whether one of co-op's two captains is in one now.
void rules_coop_set_cutscene(bool on);
bool rules_coop_cutscene();

// The captains' model choice. A model index names a row of the model table
// (0-8): 0 and 1 the two captains' own models, 2 the president, 3-8 the
// creature models. A captain is 0 for the first captain, 1 for the second.
class Q3DModel;
// The model the captain is to use at the next load; `fallback` is the
// second captain's default (the play data's debt bit).
int captains_model_choice(int captain, int fallback);
int captains_current_model(int captain);
// Ignored for an index above 8.
void captains_set_current_model(int captain, int index);
const char* captains_model_path(int index);
bool captains_model_is_creature(int index);
float captains_model_scale(int index);
// The row's colour (the HUD's creature-icon disc is tinted by it); white for
// an index above 8.
void captains_model_colour(int index, unsigned char rgb[3]);
// The name of the row's icon picture ('TIMG' in a mounted archive), or null
// when the row names none.
const char* captains_model_icon(int index);
// The colour set (0 or 1) the captain's light effect takes at his birth.
int captains_effect_palette(int captain);
// 1 when the captain's model in use is row 1 or 2: he takes the second
// captain's animators and cursor animations; else 0.
int captains_animation_set(int captain);
// The colour that marks the captain: his lock-on ring's.
void captains_cursor_colour(int captain, unsigned char rgb[3]);
// The tint (floats) of the second captain's light when both captains wear
// the same captain model; false otherwise.
bool captains_light_tint(int captain, float rgb[3]);
// The captain-down screen of the captain's model in use: 1 the first
// captain's, 2 the second's, 3 the president's, 4 the creature one.
int captains_model_slot(int captain);
// The captain's models as built, known by address only.
void captains_remember_models(int captain, const Q3DModel* body, const Q3DModel* marker, const Q3DModel* cursor);
void captains_forget_models();

// The captain's damage under the Hard rule (x 1.5 in Hard mode).
float rules_hard_captain_damage(float damage);
// An enemy's life under the Hard rule (x 1.33 in Hard mode).
float rules_hard_enemy_health(float health);
// Whether the Hard rule of the current run is on, as stored (a speedrun
// keeps it).
bool rules_hard_flag();

// The speedrun's requests to the story and challenge sections, each true
// when it was made within the last 500 ms and taken once: a reset held a
// second (a fresh section), and the test keys' finish, jump to a cave
// entrance, day end and cave exit.
bool speedrun_take_reset();
bool speedrun_debug_finish_requested();
bool speedrun_debug_to_cave_requested();
bool speedrun_debug_day_end_requested();
bool speedrun_debug_cave_exit_requested();
// A reset was taken since the file select last asked: the next run starts
// at once.
bool speedrun_reset_was_taken();
// The run's goal: 0 the debt repaid, 1 every treasure, -1 any (a test key's
// finish), with the story's day count; nothing unless a run is timed.
void speedrun_finish(int goal, int days);
// The randomizer's per-frame debug keys (0: the surface); nothing unless its
// debug switch is on.
void rnd_debug_keys(int where);

// The randomizer's treasure in place of `name` for the final boss's carried
// treasure `n` (0 to 3); the name itself when the run is not randomized.
const char* rnd_substitute_name(int n, const char* name);

// What the story's states ask of the speedrun mode and the run rules; the
// mode's switch is the one the host asks too.
bool speedrun_active();
// The Challenge start request of the title, taken once.
bool speedrun_take_challenge_start();
// The run's category is one of the two Challenge categories.
bool speedrun_is_challenge_category();
// A speedrun game starts (after its practice point, if any, was loaded).
void speedrun_begin_run();
// The practice day of the run (0 a full run, 1 the first day from a new game).
int speedrun_practice_day();
void speedrun_set_practice_day(int day);
// A full run is timed: the day's result saves the next day's start state.
bool speedrun_wants_practice_point();
// A day's start state: saved (day 2..99) and read back whole into `buffer`
// of `size` bytes; false when there is none or it is not that size.
void speedrun_save_practice_point(unsigned day, const void* data, int size);
bool speedrun_load_practice_point(int day, void* buffer, int size);
// The splits at the end of a cave expedition and of a surface day (the
// area's index; any other value names it "Area").
void speedrun_split_cave(unsigned caveId);
void speedrun_split_day_end(unsigned area);
// What the two-player and challenge section's states tell the speedrun: a
// challenge-category run is armed and waits for its first level; a level
// starts (its index); a level ended (index, displayed number less one,
// cleared, the list's level count), split once per level; the treasures
// left as a floor is left (a positive count spoils the all-treasures
// category's level).
bool speedrun_waiting_for_first_level();
void speedrun_start_challenge_level(int level);
void speedrun_split_challenge_level(unsigned level, unsigned display, bool cleared, int levelCount);
void speedrun_note_treasures_left(int count);
// A Permadeath run: its save slot goes when both captains fall.
bool rules_permadeath_active();
void rules_permadeath_delete_save();
// A new game starts: it takes the rules the New Game screen asked for.
void rules_begin_new_run();
// The area select opens: the unlock cheats act before it lists its areas
// (true when they changed the play data); a cheat switched on in the
// settings since asks it to list them again (taken once).
bool cheats_on_area_select();
bool cheats_take_refresh();
