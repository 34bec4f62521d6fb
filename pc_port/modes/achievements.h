// The achievements as the settings menu lists them: the table of seventeen,
// whether each is earned, and why they are off in a mode that keeps them.
#pragma once

struct AchEntry {
    const char* name;
    const char* description;
};

inline constexpr int kAchievementCount = 17;

// The entry of an id 0..16, or null.
const AchEntry* ach_entry(int id);
bool ach_is_unlocked(int id);
// Why the achievements are off now, or null.
const char* ach_off_reason();

// The play tick's check, once a second: unlocks what now holds.
void ach_check_progress();
// The pop-up being shown: the achievement's id and its age in seconds (each
// stands 4.5 s, then the next queued one), or -1 when none.
int ach_next_popup(float* age);
// "Achievements are off while cheats are on." and its age while it is to be
// shown (4.5 s after it was raised), else null.
const char* ach_cheats_notice(float* age);
