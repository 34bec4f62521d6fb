// The seventeen achievements of the story: their table, the unlocked ones
// kept in "zibbet2_achievements.txt" in the working folder, the once-a-second
// check of the play data that unlocks them, and the pop-ups the overlay
// draws for each unlock (and once for the notice that cheats keep them off).
// Main thread only.
#pragma once

#include <cstdio>

struct AchEntry {
    const char* name;
    const char* description;
};

inline constexpr int kAchievementCount = 17;
inline constexpr const char* kAchievementsFile = "zibbet2_achievements.txt";

// The entry of an id 0..16; entry 0 for any other id.
const AchEntry* ach_entry(int id);
// Reads the file once per process; later calls do nothing.
void ach_load();
bool ach_is_unlocked(int id);
int ach_unlocked_count();
// "Achievements are off while cheats are on." while a cheat or tuning
// setting is away from its default, else null.
const char* ach_cheats_reason();
// Unlocks one id (saving the file, logging it and queueing its pop-up), or
// raises the cheats notice while the cheats are on.
void ach_unlock(int id);

// The play tick's check, at most once a second, in story play only: unlocks
// what the play data now holds.
void ach_check();
// The pop-up being shown: the achievement's id and its age in seconds (each
// stands 4.5 s, then the next queued one), or -1 when none.
int ach_next_popup(float* age);
// "Achievements are off while cheats are on." and its age while it is to be
// shown (4.5 s after it was raised), else null.
const char* ach_cheats_notice(float* age);

// The story's progress as the check reads it from the play data.
struct AchProgress {
    bool met[5] = {};        // by the game's colour numbers: 0 blue, 1 red, 2 yellow, 3 purple, 4 white
    bool courseOpen[3] = {}; // courses 1..3
    int paidBack = 0;        // Brasks of the debt paid back
    bool debtRepaid = false;
    int treasures = 0; // collected treasures and explorer items
    bool allTreasures = false;
    bool spray[2] = {}; // at least one spray of kind 0 (spicy) or 1 (bitter) held
};
// Where the check reads the progress: false when there is no story to read
// (no play data, no game system, or a mode other than the story). The game
// program installs the play data's reader; until then there is none.
using AchProgressReader = bool (*)(AchProgress* out);
void ach_set_progress_reader(AchProgressReader reader);

// The file's lines as the loader reads them (64-byte pieces; comments
// skipped; an id 0..16 marks it): the number of pieces that were neither a
// comment nor an id.
int ach_read_lines(std::FILE* file, bool unlocked[kAchievementCount]);

// The game program's reader of the play data (achievements_game_calls.cpp).
bool ach_read_play_data(AchProgress* out);
