// The overlay screens the story opens around its file select (New Game,
// Controllers, Captains, Speedrun), the Expedition Lost notice and the small
// in-play overlays (share code, test-key line, idle counter, achievement
// pop-up). Each screen is an open call, an "open" and a result accessor (-1
// while open, 0 backed out, 1 or more a choice), a draw called every frame
// by the retrace wait and an input step run by the F1 menu's input step
// while it is shown. Screens lay out on the overlay canvas centred on its
// middle. Main thread.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "pc_port/modes/speedrun.h"

// ---- neighbours ----

// What the screens ask of the game modes, the input devices and the preview
// renderer; a test replaces them with fakes.
struct OverlayCalls {
    // The randomizer.
    bool (*rndEnabled)();
    uint32_t (*rndFlags)();
    void (*rndSetFlags)(uint32_t flags);
    uint64_t (*rndSeed)();
    void (*rndSetSeed)(uint64_t seed);
    void (*rndNewSeed)();
    void (*rndFormatShareCode)(uint64_t seed, uint32_t flags, char* buffer, int size);
    bool (*rndParseShareCode)(const char* text, uint64_t* seed, uint32_t* flags);
    bool (*rndCheckSeed)(uint64_t seed, uint32_t flags);
    bool (*rndRunningShareCode)(char* buffer, int size);
    const char* (*rndDebugText)();
    int (*rndOptionGet)(int row); // a Randomizer Settings row's value, rows 2..11
    void (*rndOptionSet)(int row, int value);
    // The input devices.
    bool (*takeDeviceEvent)(int* kind, int* id);
    void (*forgetDeviceEvents)();
    void (*assignPlayerDevice)(int player, int kind, int id);
    void (*resetPlayerDevices)();
    int (*controllerCount)();
    const char* (*controllerName)(int id);
    SDL_GameController* (*player1Pad)();
    SDL_GameController* (*player2Pad)();
    bool (*player2OnKeyboard)();
    // The captains.
    bool (*coopStage)();
    void (*setCaptainModel)(int captain, int model);
    bool (*modelIsCreature)(int index);
    bool (*previewBegin)();
    void (*previewDraw)(int model, int x, int y, int w, int h, int layout_w, int layout_h, bool turning,
                        const float* tint);
    void (*previewEnd)();
    // The speedrun mode.
    int (*practiceDay)();
    void (*setPracticeDay)(int day);
    int (*stepPracticeDay)(int day, int step);
    const char* (*categoryName)(int index);
    bool (*categoryIsChallenge)(int index);
    bool (*liveSplitConnected)();
    bool (*hasPersonalBest)();
    bool (*personalBest)(SpeedrunRun* out);
    int (*splitCount)();
    bool (*split)(int index, SpeedrunSplit* out);
    uint32_t (*sumOfBestMs)();
    int (*recentCount)();
    bool (*recent)(int index, SpeedrunRun* out);
    bool (*exportLss)(char* name, int size);
    void (*eraseRecords)();
    bool (*speedrunActive)();
    // The play tick's checks and the small overlays' sources.
    void (*cheatsPoll)();
    void (*countIdle)();
    int (*idleCount)();
    void (*creatureTrace)();
    void (*achCheck)();
    int (*achNextPopup)(float* age);
    const char* (*achCheatsNotice)(float* age);
    const char* (*achName)(int id);
};
// The game program's table (overlay_game_calls.cpp), over the stand-ins a
// module linked alone keeps; null entries keep what was there.
void overlay_install_calls(const OverlayCalls* calls);
// Replaces entries of the installed table (null entries keep them); null
// restores it.
void overlay_set_calls(const OverlayCalls* calls);
const OverlayCalls& overlay_calls();

// ---- shared helpers of the screens ----

// The screen's layout size: the overlay canvas's.
void overlay_layout_size(int32_t* w, int32_t* h);
// A key held now (the host seams' keyboard).
bool overlay_key_down(SDL_Scancode key);
bool overlay_control_held();
// The console pad's buttons the menu's input step found newly pressed (D-pad
// directions with repeat).
uint16_t overlay_menu_bits();
// A screen arms once everything that could have opened it is up: player 1's
// A and B, Return, Space and Escape, and the menu's buttons.
bool overlay_ready_to_arm();
// A centred line of skinned or outlined text.
void overlay_text_centred(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line);
void overlay_text_at(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line);
int32_t overlay_text_width(const char* text, int32_t size);
// The largest size from `from` down to `to` at which `text` fits `width`.
int32_t overlay_fit_size(const char* text, int32_t from, int32_t to, int32_t width);
// A button box: a gold body with its frame or a frame alone (skinned), else
// a flat rectangle in `plain`.
enum class OverlayBox : bool { Frame = false, Gold = true };
void overlay_draw_box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, OverlayBox look, uint32_t plain);
// The ">" marker in gold.
void overlay_draw_marker(int32_t x, int32_t y, int32_t size);

inline constexpr uint32_t kOverlayFocusFill = 0xf0965c46u;  // (70, 92, 150, 240)
inline constexpr uint32_t kOverlayIdleFill = 0xdc301e1au;   // (26, 30, 48, 220)
inline constexpr uint32_t kOverlayChosenFill = 0xe6603c30u; // (48, 60, 96, 230)

// ---- New Game ----

enum class NewGameResult : int { Open = -1, BackedOut = 0, Standard = 1, Permadeath = 2 };
void overlay_newgame_open();
int overlay_newgame_result();
bool overlay_newgame_hard();
bool overlay_newgame_is_open();
void overlay_newgame_input();
void overlay_newgame_draw();
// The typed text of the event pump (taken while the seed field is edited).
void overlay_seed_text_input(const char* utf8_text);

inline constexpr int kSeedFieldLimit = 31;
struct NewGameState {
    bool open = false, armed = false;
    int result = -1;
    int focusRow = 0, column = 0;
    bool hard = false, permadeath = false;
    int rndPage = 0, rndRow = 0;
    char seedText[kSeedFieldLimit + 1] = {};
    int seedLength = 0;
    bool editing = false, textInputWasActive = false;
    char message[96] = {};
};
NewGameState& overlay_newgame_state();
// The characters of `text` the seed field takes, appended to the field
// (a-z as capitals; '-', digits and capitals only; at most 31).
void overlay_seed_filter_append(NewGameState* s, const char* text);

// ---- Controllers ----

void overlay_controllers_open();
bool overlay_controllers_is_open();
int overlay_controllers_result();
void overlay_controllers_input();
void overlay_controllers_draw();
// The prompt of the waiting stages (empty on the confirm page).
const char* overlay_controllers_prompt();

enum class DeviceKind : int { None = 0, Keyboard = 1, Controller = 2 };
struct ControllersState {
    bool open = false;
    int result = -1;
    int stage = 0; // 0 player 1, 1 player 2, 2 confirm
    DeviceKind kind[2] = {DeviceKind::None, DeviceKind::None};
    int id[2] = {-1, -1};
    int choice = 0; // 0 Start, 1 Reassign
    uint64_t lockUntilMs = 0;
};
ControllersState& overlay_controllers_state();

// ---- Captains ----

inline constexpr int kCaptainModels = 9;
inline constexpr int kCaptainPreviewLimit = 11;
void overlay_captains_open();
bool overlay_captains_is_open();
int overlay_captains_result();
void overlay_captains_input();
void overlay_captains_draw();
void overlay_captains_draw_models();

struct CaptainPreview {
    int model = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool turning = false, tinted = false;
};
// Per player of two devices: the latches of Left, Right, Up, Down, A, B and
// Start.
enum CaptainButton : int { kCapLeft, kCapRight, kCapUp, kCapDown, kCapA, kCapB, kCapStart, kCapButtons };
struct CaptainsState {
    bool open = false, armed = false;
    int result = -1;
    int choice[2] = {0, -1};
    bool twoDevices = false;
    int editing = 0, cursor = 0;
    bool startFocus = false;
    bool ready[2] = {};
    int cursors[2] = {};
    bool latch[2][kCapButtons] = {};
    bool lbLatch = false, rbLatch = false, startLatch = false;
    CaptainPreview previews[kCaptainPreviewLimit];
    int previewCount = 0;
    int32_t layoutW = 640, layoutH = 480;
    float tint[3] = {1, 1, 1};
    bool tintOn = false;
};
CaptainsState& overlay_captains_state();
const char* overlay_captain_panel_name(int model);
// Where player or captain p's marker stands (turning while still choosing).
void overlay_captains_marker(int p, int32_t cx, int32_t cy, int32_t* x, int32_t* y, bool* turning);
// The second captain's preview tint: both on one captain model.
bool overlay_captains_tint(int first, int second, float rgb[3]);

// ---- Speedrun ----

enum SpeedrunPage : int {
    kSpeedrunMain = 0,
    kSpeedrunIntro = 1,
    kSpeedrunSettings = 2,
    kSpeedrunRecords = 3,
    kSpeedrunErase = 4
};
void overlay_speedrun_settings_open();
bool overlay_speedrun_is_open();
int overlay_speedrun_result();
void overlay_speedrun_input();
void overlay_speedrun_draw();

struct SpeedrunScreenState {
    bool open = false, armed = false;
    int result = -1;
    int page = kSpeedrunMain;
    int cursor = 0;
    char exportText[96] = {};
    uint64_t exportMs = 0;
    bool xLatch = false, yLatch = false;
};
SpeedrunScreenState& overlay_speedrun_state();
// The times as the records pages write them.
void overlay_speedrun_format_time(uint32_t ms, char* buffer, int size);
// The split columns' width for n splits (216 over 24, else 324).
int32_t overlay_speedrun_column_width(int splits);
// Where split `index` of `splits` stands on the Best Times page; false for
// one not shown (from the 37th on).
bool overlay_speedrun_split_place(int index, int splits, int32_t cx, int32_t cy, int32_t* x, int32_t* y);
// The "... n more" line under the shown splits; false when all are shown.
bool overlay_speedrun_more_line(int splits, char* out, int size);
// The Best Times page's help line (the erase question, an export message
// for 4 s, else the keys) and its colour.
const char* overlay_speedrun_records_help(uint32_t* colour);
// The text of a list row of page 0 or 2.
void overlay_speedrun_row_text(int page, int row, char* out, int size);

// ---- small overlays ----

void overlay_play_tick();
void overlay_expedition_lost_input();
void overlay_expedition_lost_draw();
void overlay_share_code_draw();
// The share code's line at `nowMs`: "(copied)" for 2 s after a copy, else
// the key hint; true while it says copied.
bool overlay_share_code_line(const char* code, uint64_t nowMs, char* out, int size);
void overlay_rnd_debug_draw();
void overlay_idle_counter_draw();
void overlay_achievement_draw();
// Where the idle counter's text stands on a w x h layout, and its size.
bool overlay_idle_counter_place(int32_t w, int32_t h, const char* text, int32_t* x, int32_t* y, int32_t* size);
// In play: a play tick less than 250 ms ago.
bool overlay_in_play();

// A line of text's top-left corner and glyph size on the layout.
struct OverlayLinePlace {
    int32_t x = 0, y = 0, size = 0;
};
// The warning screen's Start line, "Press <key> (Start)" with the keys bound
// to Start ("Return or Space"); false when no key is.
bool overlay_start_prompt_text(char* out, int size);
// Where that line stands on a w x h layout for a text `textWidth` wide at
// the place's size: centred, under the console's prompt.
OverlayLinePlace overlay_start_prompt_place(int32_t w, int32_t h, int32_t textWidth);

struct SmallOverlaysState {
    uint64_t lastTickMs = 0;
    bool ticked = false;
    uint64_t cheatsMs = 0, idleMs = 0, traceMs = 0, achMs = 0;
    bool checksRan = false;
    bool copyLatch = false;
    uint64_t copiedMs = 0;
    bool copied = false;
};
SmallOverlaysState& overlay_small_state();
// The pop-up's opacity at an age (0 before, 1 between, fading out).
float overlay_popup_alpha(float age);
// Cuts `line` to `width` (at `size`; 0 for 10 pixels a character) on
// character boundaries, ending with "...".
void overlay_popup_cut(char* line, int32_t width, int32_t size);
