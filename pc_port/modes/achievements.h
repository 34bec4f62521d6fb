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
