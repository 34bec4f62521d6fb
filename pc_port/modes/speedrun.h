// The speedrun mode: one run clock, its splits at the game's fixed events,
// the category's records in save/speedrun, practice days, the LiveSplit
// link and the splits file. The story's and the challenge section's states
// reach it through include/Game/hooks/modes.h, the host's frame through
// pc_port/host/hooks/modes.h; this header is what the settings module (the
// Speedrun screen and the on-screen timer) and the tests read.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kSpeedrunCategories = 5;
inline constexpr int kSpeedrunMaxSplits = 64;
inline constexpr int kSpeedrunMaxBests = 96;
inline constexpr int kSpeedrunMaxRecent = 5;
inline constexpr int kSpeedrunNameBytes = 32;
inline constexpr int kSpeedrunDateBytes = 16;
inline constexpr int kSpeedrunPracticeDays = 100;
// The save stream a practice point holds.
inline constexpr int kSpeedrunPracticePointBytes = 49024;
// The bindable action held a second to start afresh.
inline constexpr int kSpeedrunResetAction = 24;

enum class SpeedrunGoal : int { AnyGoal = -1, DebtPaid = 0, AllTreasures = 1, AllLevels = 2 };

struct SpeedrunCategoryRow {
    const char* displayName;
    const char* fileStem;
    const char* recordsFile;
    const char* splitsFile;
    const char* liveSplitName;
    SpeedrunGoal goal;
};
// The row of the `speedrunCategory` setting (0..4; anything else is row 0).
const SpeedrunCategoryRow& speedrun_category_row();
int speedrun_category();
// The name of a category 0..4; empty for any other.
const char* speedrun_category_name(int index);
bool speedrun_category_is_challenge(int index);
const char* speedrun_area_name(unsigned area);
const char* speedrun_cave_name(unsigned caveId);

struct SpeedrunSplitEntry {
    char name[kSpeedrunNameBytes] = {};
    uint64_t ms = 0;
};

// The one run of the process.
struct SpeedrunRunState {
    bool modeOn = false;
    bool running = false;
    bool stopped = false;
    uint64_t startCount = 0;
    uint64_t stopCount = 0;
    bool waitingFirstLevel = false;
    bool practice = false;
    int practiceDay = 0;
    uint64_t challengeDone = 0;
    bool levelAllTreasures = true;
    bool newPersonalBest = false;
    int splitCount = 0;
    SpeedrunSplitEntry splits[kSpeedrunMaxSplits];
    uint32_t resetHoldStart = 0;
    bool resetArmed = true;
    bool resetRequest = false;
    uint32_t resetRequestTicks = 0;
    bool resetTaken = false;
    int debugKeys = -1; // -1 until the first frame in the mode reads the switch
    bool debugLatch[4] = {};
    bool debugRequest[4] = {};
    uint32_t debugRequestTicks[4] = {};
};
const SpeedrunRunState& speedrun_run();
uint64_t speedrun_elapsed_ms();
// The millisecond tick the reset hold is timed by.
uint32_t speedrun_ticks();
// Set by the records when a run completes.
void speedrun_note_personal_best(bool newBest);

// The clock and input the run reads; the platform's unless a test sets its own.
struct SpeedrunPlatform {
    uint64_t (*counter)();
    uint64_t (*frequency)();
    uint32_t (*ticks)();
    // Whether the reset action is held on a keyboard binding or player 1's pad.
    bool (*resetHeld)();
    // Whether a keyboard scancode is down (the debug keys).
    bool (*keyDown)(int scancode);
};
const SpeedrunPlatform& speedrun_platform_defaults();
void speedrun_set_platform(const SpeedrunPlatform* platform); // null: the defaults
// Forgets the run and the loaded records (tests).
void speedrun_forget_records();
void speedrun_forget_everything();

// ---- records ----
struct SpeedrunRecentRun {
    uint64_t ms = 0;
    int days = 0;
    char date[kSpeedrunDateBytes] = {};
};
struct SpeedrunRecords {
    bool hasPb = false;
    uint64_t pbMs = 0;
    int pbDays = 0;
    char pbDate[kSpeedrunDateBytes] = {};
    int pbSplitCount = 0;
    SpeedrunSplitEntry pbSplits[kSpeedrunMaxSplits];
    int bestCount = 0;
    SpeedrunSplitEntry bests[kSpeedrunMaxBests];
    int recentCount = 0;
    SpeedrunRecentRun recent[kSpeedrunMaxRecent];
};
// The loaded records as they stand (no loading).
const SpeedrunRecords& speedrun_records();
// The records of a records file's text; malformed lines are skipped.
SpeedrunRecords speedrun_parse_records(const char* text, std::size_t size);
std::string speedrun_records_text(const SpeedrunRecords& records);
// The speedrun folder (save/speedrun); a test may name its own.
std::string speedrun_folder();
void speedrun_set_folder(const char* folder); // null: the save folder's
// Writes `size` bytes under a temporary name and renames it over `path`;
// false (with the old file kept) when any step fails.
bool speedrun_write_file_replacing(const std::string& path, const void* data, std::size_t size);

std::string speedrun_records_path();
void speedrun_load_records();
void speedrun_complete_run(int days);
void speedrun_log_split(const char* name, uint64_t ms);
bool speedrun_has_personal_best();
uint64_t speedrun_pb_time();
int speedrun_pb_days();
const char* speedrun_pb_date();
int speedrun_pb_split_count();
const char* speedrun_pb_split_name(int index);
uint64_t speedrun_pb_split_time(int index);
int speedrun_recent_count();
void speedrun_recent_run(int index, uint64_t* ms, int* days, const char** date);
uint64_t speedrun_sum_of_best();
// The best segment of a split name, or false when the bests hold none.
bool speedrun_best_segment(const char* name, uint64_t* ms);
void speedrun_format_time(uint64_t ms, char* buffer, int size);
void speedrun_format_diff(int64_t ms, char* buffer, int size);
void speedrun_delete_records();
std::string speedrun_practice_point_path(int day);
bool speedrun_practice_point_decode(const uint8_t* file, std::size_t fileSize, void* buffer, int size);
// The practice day one step from `day` (direction < 0 left, else right).
int speedrun_next_practice_day(int day, int direction);

// ---- the LiveSplit Server link ----
void speedrun_ls_frame(bool enabled, bool running, uint64_t ms);
void speedrun_ls_start_run();
void speedrun_ls_split(uint64_t ms);
void speedrun_ls_reset();
bool speedrun_ls_linked();
// The game time text the server is given ("0:01:05.250").
void speedrun_ls_format_time(uint64_t ms, char* buffer, int size);

// ---- the splits file ----
// The personal best as a LiveSplit splits file's text; empty without splits.
std::string speedrun_lss_text();
// Writes the splits file into the speedrun folder; its file name into `name`.
bool speedrun_export_lss(char* name, int size);
std::string speedrun_lss_time(uint64_t ms);
std::string speedrun_xml_escape(const char* text);

// ---- what the Speedrun screen reads ----
struct SpeedrunRun {
    uint32_t timeMs = 0;
    int days = 0;
    const char* text = "";
};
struct SpeedrunSplit {
    const char* name = "";
    uint32_t timeMs = 0;
};
bool speedrun_personal_best(SpeedrunRun* out);
int speedrun_split_count();
bool speedrun_split(int index, SpeedrunSplit* out);
uint32_t speedrun_sum_of_best_ms();
bool speedrun_recent(int index, SpeedrunRun* out);
