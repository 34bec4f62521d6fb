// The speedrun's run state: the clock, the splits at each day's end, cave
// left and challenge level cleared, the goal that stops the clock, the reset
// held a second and the test keys. Main thread only.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_pad.h"
#include "pc_port/modes/hooks/settings.h"
#include "pc_port/modes/rules.h"
#include "pc_port/modes/speedrun.h"

namespace {

// The settings index picks a row here, so the order matters: speedrun_category_is_challenge names
// rows 3 and 4 by number, and speedrun_split_challenge_level tests for row 4. A row moved or
// inserted before them must be matched in both places.
constexpr SpeedrunCategoryRow kCategories[kSpeedrunCategories] = {
    {"Pay Off Debt", "pay-off-debt", "records-pay-off-debt", "zibbet2-pay-off-debt.lss", "Pay Off Debt",
     SpeedrunGoal::DebtPaid},
    {"All Treasures", "all-treasures", "records-all-treasures", "zibbet2-all-treasures.lss", "All Treasures",
     SpeedrunGoal::AllTreasures},
    {"No Major Exploits", "no-major-exploits", "records-no-major-exploits", "zibbet2-no-major-exploits.lss",
     "No Major Exploits", SpeedrunGoal::DebtPaid},
    {"Challenge All Levels", "challenge-all-levels", "records-challenge-all-levels", "zibbet2-challenge-all-levels.lss",
     "Challenge Mode All Levels", SpeedrunGoal::AllLevels},
    {"Challenge All Treasures", "challenge-all-treasures", "records-challenge-all-treasures",
     "zibbet2-challenge-all-treasures.lss", "Challenge Mode All Treasures", SpeedrunGoal::AllLevels},
};

constexpr const char* kAreaNames[] = {"Hollow of Quiet", "Morning Thicket", "Puzzling Mere", "Longing Heath"};

// The id holds four characters and a terminator; speedrun_cave_name compares only the four.
struct CaveName {
    char id[5];
    const char* name;
};
constexpr CaveName kCaveNames[] = {
    {"t_01", "Sprouting Grotto"}, {"t_02", "Buried Works"},     {"t_03", "Edgeland Grotto"},
    {"f_01", "Pit of Fangs"},     {"f_02", "Pale Bloom Bower"}, {"f_03", "Gulpmaw Realm"},
    {"f_04", "Hookbeak Burrow"},  {"y_01", "Keep of Weavers"},  {"y_02", "Gorger's Larder"},
    {"y_03", "Drizzle Chamber"},  {"y_04", "Sunken Fortress"},  {"l_01", "Grotto of Turmoil"},
    {"l_02", "Pit of Champions"}, {"l_03", "Slumber Hollow"},
};

// The test keys, in the order of their latches and requests.
enum DebugKey : int { kDebugDayEnd = 0, kDebugCaveExit = 1, kDebugFinish = 2, kDebugToCave = 3 };
// Indexed by DebugKey, as are debugLatch, debugRequest and debugRequestTicks in the run state. The
// last key is F10, not F9, so the printed numbers need their own table below.
constexpr int kDebugScancodes[4] = {SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F10};
constexpr int kDebugKeyNumbers[4] = {6, 7, 8, 10};

constexpr int kFirstMouseBinding = 0x200; // bindings below are keyboard scancodes
constexpr uint32_t kResetHoldMs = 999;    // held longer than this requests a reset
constexpr uint32_t kRequestLifeMs = 500;  // a request older than this is dropped

uint64_t sdl_counter() { return SDL_GetPerformanceCounter(); }
uint64_t sdl_frequency() { return SDL_GetPerformanceFrequency(); }
uint32_t sdl_ticks() { return SDL_GetTicks(); }

// A keyboard binding is down on the keyboard, the mouse or in the input
// script (which holds keys for scripted runs).
bool binding_down(int code) {
    // Zero and negative codes count as unbound. Pad controls differ: sdl_reset_held accepts
    // control 0 as a real binding.
    if (code <= 0) return false;
    int mouse_x = 0, mouse_y = 0;
    const uint32_t buttons = SDL_GetMouseState(&mouse_x, &mouse_y);
    if (pc_input_is_key_down(code, SDL_GetKeyboardState(nullptr), buttons)) return true;
    return code < kFirstMouseBinding && pc_pad_script_key_down(code);
}
bool sdl_reset_held() {
    if (binding_down(pc_input_get_key1(kSpeedrunResetAction))) return true;
    if (binding_down(pc_input_get_key2(kSpeedrunResetAction))) return true;
    SDL_GameController* pad = pc_input_get_player1_pad();
    const int control = pc_input_get_pad_binding(kSpeedrunResetAction);
    return pad && control >= 0 && pc_input_is_pad_control_down(pad, control);
}
bool sdl_key_down(int scancode) {
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    if (keys && scancode >= 0 && scancode < count && keys[scancode] != 0) return true;
    return pc_pad_script_key_down(scancode);
}

constexpr SpeedrunPlatform kSpeedrunRunDefaults = {sdl_counter, sdl_frequency, sdl_ticks, sdl_reset_held, sdl_key_down};

// Everything the file remembers sits in one object, so speedrun_forget_everything can drop it with
// a single assignment.
struct RunFile {
    SpeedrunRunState run;
    SpeedrunPlatform platform = kSpeedrunRunDefaults;
};
RunFile g_sr;
SpeedrunRunState& run() { return g_sr.run; }

// Clears the clock, the splits and the challenge progress only. modeOn, practice, practiceDay and
// pending requests survive, and speedrun_take_reset relies on that when it reads practice after
// this call.
void clear_run() {
    SpeedrunRunState& r = run();
    r.waitingFirstLevel = false;
    r.challengeDone = 0;
    r.running = false;
    r.stopped = false;
    r.startCount = 0;
    r.stopCount = 0;
    r.splitCount = 0;
    r.newPersonalBest = false;
}

bool is_challenge() { return speedrun_category_is_challenge(speedrun_category()); }

// Freezes the end time in stopCount. Callers stop first and read speedrun_elapsed_ms afterwards,
// so the last split and the final time are the same number.
void stop_clock() {
    run().stopCount = g_sr.platform.counter();
    run().running = false;
    run().stopped = true;
}

void record_split(const char* text, uint64_t ms) {
    SpeedrunRunState& r = run();
    // Once the table is full a split is dropped entirely: it is neither stored, nor sent to
    // speedrun_ls_split, nor logged.
    if (r.splitCount >= kSpeedrunMaxSplits) return;
    SpeedrunSplitEntry& s = r.splits[r.splitCount++];
    // The entry keeps the name's first 31 characters.
    const size_t kept = std::min(std::strlen(text), sizeof s.name - 1);
    std::memcpy(s.name, text, kept);
    s.name[kept] = '\0';
    s.ms = ms;
    if (!r.practice) speedrun_ls_split(ms);
    speedrun_log_split(s.name, ms);
}

// "Morning Thicket 2": the place and one more than this run's splits there.
void numbered_name(const char* place, char* out, int size) {
    const size_t len = std::strlen(place);
    int n = 1;
    for (int i = 0; i < run().splitCount; ++i) {
        const char* name = run().splits[i].name;
        // The character after the place must be a space, so a longer name that merely starts with
        // the same letters is not counted. With "Morning Thicket 1" already stored, len is 15,
        // name[15] is a space, and the next split becomes "Morning Thicket 2".
        if (std::strncmp(name, place, len) == 0 && name[len] == ' ') ++n;
    }
    std::snprintf(out, size_t(size), "%s %d", place, n);
}

void start_clock() {
    run().startCount = g_sr.platform.counter();
    run().running = true;
}

// Turns a long hold into one request. Letting go, or having no run started or finished, clears the
// hold and re-arms it, so a key already held when a run starts is timed from the first frame of
// that run.
void hold_reset(uint32_t now) {
    SpeedrunRunState& r = run();
    const bool live = r.running || r.stopped;
    if (!live || !g_sr.platform.resetHeld()) {
        r.resetHoldStart = 0;
        r.resetArmed = true;
        return;
    }
    // Zero means "not held", so a hold that begins at tick 0 is stored as 1.
    if (r.resetHoldStart == 0) r.resetHoldStart = now ? now : 1;
    // A hold first seen at tick 5000 is still too short at 5999 and raises the request at 6000.
    // Disarming then keeps the same hold from asking again until the key is released.
    if (r.resetArmed && now - r.resetHoldStart > kResetHoldMs) {
        r.resetRequest = true;
        r.resetRequestTicks = now;
        r.resetArmed = false;
    }
}

void debug_keys(uint32_t now) {
    SpeedrunRunState& r = run();
    // A negative value means the switch has not been read yet. The answer is kept, so later
    // changes to the environment have no effect until the state is forgotten.
    if (r.debugKeys < 0) r.debugKeys = pc_env_switch_now("ZIBBET_SR_DEBUG", PcEnvRule::NonEmptyFirstNotZero) ? 1 : 0;
    if (!r.debugKeys) return;
    for (int k = 0; k < 4; ++k) {
        if (!g_sr.platform.keyDown(kDebugScancodes[k])) {
            r.debugLatch[k] = false;
            continue;
        }
        // The latch makes one press count once, however many frames it lasts. It is set even when
        // no run is going, so a key held through the start of a run raises nothing until it is
        // pressed again.
        if (r.debugLatch[k]) continue;
        r.debugLatch[k] = true;
        std::printf("[SR debug] F%d (running=%d)\n", kDebugKeyNumbers[k], r.running ? 1 : 0);
        if (r.running) {
            r.debugRequest[k] = true;
            r.debugRequestTicks[k] = now;
        }
    }
}

// Answers a request once. The flag is cleared even when the request is too old or the mode is off,
// so a stale key press cannot fire later. The unsigned subtraction still gives the right age when
// the tick counter wraps.
bool take_debug(int key) {
    SpeedrunRunState& r = run();
    const bool fresh =
        r.modeOn && r.debugRequest[key] && g_sr.platform.ticks() - r.debugRequestTicks[key] < kRequestLifeMs;
    r.debugRequest[key] = false;
    return fresh;
}

void complete(int days) { speedrun_complete_run(days); }

} // namespace

// ---- categories and names ----

int speedrun_category() {
    const int c = settings_get_speedrunCategory();
    // A setting outside the table falls back to row 0, so the rows can be indexed with this result
    // unchecked.
    return c >= 0 && c < kSpeedrunCategories ? c : 0;
}
const SpeedrunCategoryRow& speedrun_category_row() { return kCategories[speedrun_category()]; }
const char* speedrun_category_name(int index) {
    return index >= 0 && index < kSpeedrunCategories ? kCategories[index].displayName : "";
}
bool speedrun_category_is_challenge(int index) { return index == 3 || index == 4; }
bool speedrun_is_challenge_category() { return is_challenge(); }
const char* speedrun_area_name(unsigned area) { return area < 4 ? kAreaNames[area] : "Area"; }
const char* speedrun_cave_name(unsigned caveId) {
    // The id is packed with its first character in the highest byte: 0x745F3031 unpacks to "t_01",
    // the Sprouting Grotto. An id not in the table gets the plain name "Cave".
    const char id[5] = {char(caveId >> 24), char(caveId >> 16), char(caveId >> 8), char(caveId), 0};
    for (const CaveName& c : kCaveNames)
        if (std::memcmp(c.id, id, 4) == 0) return c.name;
    return "Cave";
}

// ---- state and clock ----

const SpeedrunRunState& speedrun_run() { return run(); }
const SpeedrunPlatform& speedrun_platform_defaults() { return kSpeedrunRunDefaults; }
void speedrun_set_platform(const SpeedrunPlatform* platform) {
    // The table is copied, so the caller need not keep its own alive. Null brings the SDL
    // functions back.
    g_sr.platform = platform ? *platform : kSpeedrunRunDefaults;
}
void speedrun_forget_everything() {
    // A fresh RunFile would put the SDL functions back, so a replaced platform is carried across
    // the reset.
    const SpeedrunPlatform keep = g_sr.platform;
    g_sr = RunFile{};
    g_sr.platform = keep;
    speedrun_forget_records();
}

uint64_t speedrun_elapsed_ms() {
    const SpeedrunRunState& r = run();
    uint64_t freq = g_sr.platform.frequency();
    // Keeps the divisions below from dividing by zero.
    if (freq == 0) freq = 1;
    // Stopped is tested before running, and a finished run keeps returning its frozen time. At
    // 10,000,000 counts a second, a difference of 25,000,000 gives 2500 ms.
    if (r.stopped) return (r.stopCount - r.startCount) * 1000 / freq;
    if (r.running) return (g_sr.platform.counter() - r.startCount) * 1000 / freq;
    return 0;
}

void speedrun_note_personal_best(bool newBest) { run().newPersonalBest = newBest; }

uint32_t speedrun_ticks() { return g_sr.platform.ticks(); }

// ---- mode and queries ----

void speedrun_reset_state(bool on) {
    // Has to come before clear_run, which drops the running flag tested here.
    if (run().running && !run().practice) speedrun_ls_reset();
    clear_run();
    run().modeOn = on;
    if (on) speedrun_load_records();
}
bool speedrun_active() { return run().modeOn; }
void speedrun_set_practice_day(int day) {
    // The cast turns a negative day into a huge number, so one comparison rejects both ends. Day 0
    // stands for a full run without practice.
    const unsigned d = unsigned(day);
    run().practiceDay = d < unsigned(kSpeedrunPracticeDays) ? int(d) : 0;
}
// Challenge categories have no practice; the stored day is left alone and counts again once
// another category is chosen.
int speedrun_practice_day() { return is_challenge() ? 0 : run().practiceDay; }
bool speedrun_wants_practice_point() { return run().modeOn && run().running && !run().practice; }
bool speedrun_waiting_for_first_level() { return run().modeOn && run().waitingFirstLevel && is_challenge(); }

// ---- run events ----

void speedrun_begin_run() {
    if (!run().modeOn) return;
    // A speedrun always runs under the standard rules, whatever the New Game
    // screen asked before it.
    rules_request_next_run(false, false);
    clear_run();
    speedrun_load_records();
    const char* name = speedrun_category_row().displayName;
    // Challenge categories only arm here. The clock starts in speedrun_start_challenge_level, so
    // time spent before the first level is not counted.
    if (is_challenge()) {
        run().waitingFirstLevel = true;
        run().practice = false;
        std::printf("[Speedrun] %s: waiting for the first level\n", name);
        return;
    }
    start_clock();
    run().practice = run().practiceDay > 0;
    if (run().practice) {
        std::printf("[Speedrun] %s: practice day %d started\n", name, run().practiceDay);
        return;
    }
    speedrun_ls_start_run();
    std::printf("[Speedrun] %s: run started\n", name);
}

void speedrun_start_challenge_level(int level) {
    // Set for every level, before the early return, because later levels need it too.
    // speedrun_note_treasures_left then clears it if anything was left behind, and
    // speedrun_split_challenge_level reads the result.
    run().levelAllTreasures = true;
    if (!run().modeOn || !run().waitingFirstLevel || !is_challenge()) return;
    run().waitingFirstLevel = false;
    start_clock();
    speedrun_ls_start_run();
    std::printf("[Speedrun] %s: run started on level index %d\n", speedrun_category_row().displayName, level);
}

void speedrun_split_day_end(unsigned area) {
    if (!run().modeOn || !run().running) return;
    char text[kSpeedrunNameBytes + 16];
    if (!run().practice) {
        numbered_name(speedrun_area_name(area), text, int(sizeof text));
        record_split(text, speedrun_elapsed_ms());
        return;
    }
    // A practice run covers one day, so the split takes the chosen day as its number instead of
    // counting earlier visits, and the day's end also stops the clock.
    std::snprintf(text, sizeof text, "%s %d", speedrun_area_name(area), run().practiceDay);
    stop_clock();
    const uint64_t ms = speedrun_elapsed_ms();
    record_split(text, ms);
    std::printf("[Speedrun] practice day %d: %llu ms\n", run().practiceDay, static_cast<unsigned long long>(ms));
}

void speedrun_split_cave(unsigned caveId) {
    if (!run().modeOn || !run().running) return;
    char text[kSpeedrunNameBytes + 16];
    numbered_name(speedrun_cave_name(caveId), text, int(sizeof text));
    record_split(text, speedrun_elapsed_ms());
}

void speedrun_finish(int goal, int days) {
    if (!run().modeOn || !run().running) return;
    const SpeedrunGoal rowGoal = speedrun_category_row().goal;
    // A negative goal ends a run of any category; otherwise the goal must be the one in the
    // category's row, and a mismatch leaves the clock running.
    if (goal >= 0 && SpeedrunGoal(goal) != rowGoal) return;
    stop_clock();
    const uint64_t ms = speedrun_elapsed_ms();
    record_split(rowGoal != SpeedrunGoal::DebtPaid ? "All Treasures" : "Debt Paid", ms);
    if (run().practice) {
        std::printf("[Speedrun] practice day %d: %llu ms\n", run().practiceDay, static_cast<unsigned long long>(ms));
        return;
    }
    complete(days);
}

void speedrun_note_treasures_left(int count) {
    if (count > 0) run().levelAllTreasures = false;
}

void speedrun_split_challenge_level(unsigned level, unsigned display, bool cleared, int levelCount) {
    SpeedrunRunState& r = run();
    // Levels are remembered as bits of a 64-bit word, so a higher index has no place in it.
    if (!r.modeOn || !r.running || !is_challenge() || level >= 64) return;
    const bool allTreasures = speedrun_category() == 4;
    if (!cleared || (allTreasures && !r.levelAllTreasures)) return;
    const uint64_t bit = uint64_t(1) << level;
    // Clearing a level a second time adds neither a split nor progress.
    if (r.challengeDone & bit) return;
    r.challengeDone |= bit;
    char text[kSpeedrunNameBytes];
    std::snprintf(text, sizeof text, "Level %u", display + 1);
    if (levelCount > 0) {
        const int lowest = levelCount < 64 ? levelCount : 64;
        // Shifting a 64-bit value by 64 is undefined, hence the separate case. For 30 levels the
        // mask covers bits 0 to 29: with 29 of them set the run goes on, and the thirtieth stops
        // the clock.
        const uint64_t mask = lowest == 64 ? ~uint64_t(0) : (uint64_t(1) << lowest) - 1;
        if (__builtin_popcountll(r.challengeDone & mask) < levelCount) {
            record_split(text, speedrun_elapsed_ms());
            return;
        }
    }
    stop_clock();
    record_split(text, speedrun_elapsed_ms());
    complete(0);
}

// ---- reset and per frame ----

void speedrun_frame_tick() {
    SpeedrunRunState& r = run();
    // Called with the mode off as well, with a false first argument, so the receiving side still
    // hears that it is switched off.
    speedrun_ls_frame(r.modeOn && settings_get_speedrunLiveSplit() != 0, r.running, speedrun_elapsed_ms());
    if (!r.modeOn) return;
    const uint32_t now = g_sr.platform.ticks();
    hold_reset(now);
    debug_keys(now);
}

bool speedrun_take_reset() {
    SpeedrunRunState& r = run();
    if (!r.modeOn) {
        r.resetRequest = false;
        return false;
    }
    if (!r.resetRequest) return false;
    r.resetRequest = false;
    // Requests of 500 ms or more are dropped, the same limit take_debug applies. The flag is
    // already cleared by then, so an old request is gone for good.
    if (g_sr.platform.ticks() - r.resetRequestTicks > kRequestLifeMs - 1) return false;
    std::printf("[Speedrun] reset\n");
    clear_run();
    if (!r.practice) speedrun_ls_reset();
    r.resetTaken = true;
    return true;
}

// Reports a reset once: reading clears the mark, even when the mode is off and the answer is
// false.
bool speedrun_reset_was_taken() {
    const bool taken = run().resetTaken;
    run().resetTaken = false;
    return taken && run().modeOn;
}

bool speedrun_debug_day_end_requested() { return take_debug(kDebugDayEnd); }
bool speedrun_debug_cave_exit_requested() { return take_debug(kDebugCaveExit); }
bool speedrun_debug_finish_requested() { return take_debug(kDebugFinish); }
bool speedrun_debug_to_cave_requested() { return take_debug(kDebugToCave); }
