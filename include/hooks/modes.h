// What the system layer's memory-card manager asks of the game modes
// (pc_port/modes): the run rules kept in a player block's flags byte and the
// randomizer's 60-byte record beside the play data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Game::Cave {
class CaveInfo;
} // namespace Game::Cave

// The rule bits of the running game for a save (0x20 hard, 0x10 permadeath).
int rules_encode_flags();
// The rules of a loaded file, from its flags byte.
void rules_load_flags(int flags);
// After a listing: each file's flags byte (0 for a file never saved), or -1
// for a file that could not be read.
void rules_set_slot_flags(int slot, int value);

// The randomizer's record: written before a save, read after a load (then
// the debt target is set again).
void rnd_write_save_block(std::uint8_t* block, std::size_t size);
void rnd_read_save_block(const std::uint8_t* block, std::size_t size);
void rnd_apply_debt_target();

// The run options the title resets and sets from the menu choice.
void speedrun_reset_state(bool on);
void rules_set_coop_stage(bool on);
void rnd_set_enabled(bool on);
void rnd_clear_run();
// A new game: the coming run's choice becomes the run record.
void rnd_begin_run();
// Whether the environment asks for the randomizer.
bool rnd_env_requested();

// The co-op story rules the viewports lay themselves out by.
// True on a co-op stage while the game runs its story mode.
bool rules_coop_story_stage();
// True on a co-op story stage once both captains are in play.
bool rules_coop_two_captains();
// True on such a stage when the co-op split setting is off: the two views
// then sit side by side (otherwise one above the other).
bool rules_coop_shared_screen();
// True while the game section shows both captains in split view: the HUD
// then draws each captain's gauge and counter in his own part of the screen.
bool rules_coop_split();
// True while the two views are merged into one full-screen picture.
bool rules_coop_merged_camera();
// The merge blend factor while merged, else 1; the game section sets it
// each frame (clamped to 0..1: 1 two views, 0 one shared view), and the
// player the shared view follows.
float rules_coop_merge_blend();
void rules_coop_set_merge_blend(float blend);
void rules_coop_set_merge_focus(int player);
// Which player view 0 or 1 shows.
int rules_coop_view_player(int view);
// The player (0 or 1) whose turn it is to act in co-op play.
int rules_coop_acting_player();
// The game section shows two views side by side or one above the other.
void rules_coop_set_split(bool on);

// The randomizer's notes while a generator file is read: the entry about to
// be read, and the file (none at the file's end).
void rnd_note_generator_entry(int index);
void rnd_note_generator_file(const char* path);
// A pellet generator entry just read, as (manager id, config index): the
// randomizer may name another pair in their place.
void rnd_rewrite_pellet_entry(std::uint8_t& mgrId, int& configIndex);
// An enemy generator entry just read (from layout "0004" on), as (enemy
// type, carried treasure code): in story play the randomizer may name
// another enemy or treasure in their place; the treasure is reserved after.
void rnd_rewrite_generator_entry(int& enemyType, int& treasureCode);
// True while the randomizer's slot catalog reads a course's generator file:
// the entries are reported and make, reserve and count nothing.
bool rnd_catalog_reading();

// The berries one spray takes, doubled while the running save is a Hard run.
int rules_hard_spray_cost(int berries);

// The cave section's floor seed: 0 unless the randomizer fixes the
// story's cave layouts; then a value of the cave's place in its list and the
// floor, never 0, that the section seeds the floor's generation with.
int rnd_cave_layout_seed(const char* caveFile, int floor);
// Called once a cave definition is loaded, before the floor is generated:
// the randomizer rewrites the floor's entries while it is on.
void rnd_rewrite_cave_floor(const char* caveFile, Game::Cave::CaveInfo* cave, int floor);
