// The settings store: one record with every PC and VR option of the game,
// the live instance the accessors and the writer read, the F1 menu's working
// copy, and the two sets of defaults (the static ones the program starts
// with, the load defaults the reader puts back before it reads the file).
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

inline constexpr int kBindableActions = 25;
// Keyboard codes: 0 none, 1..511 a scancode, 513..520 mouse button n - 512.
inline constexpr int kMouseButtonBase = 512;
inline constexpr int kLastKeyCode = 520;
// Controller codes: -1 none, 0..20 a button, 1000..1011 an axis direction.
inline constexpr int kPadNone = -1;
inline constexpr int kLastPadButton = 20;
inline constexpr int kFirstPadAxis = 1000;
inline constexpr int kLastPadAxis = 1011;

inline constexpr int kHostTextBytes = 64; // speedrunLsHost: 63 bytes and the zero
inline constexpr int kPackNameBytes = 64; // texturePack: 63 bytes and the zero
inline constexpr int kRoomKeyBytes = 128; // netRoomKey: 127 bytes and the zero

struct SettingsRecord {
    // Display.
    std::int32_t windowWidth = 1280;
    std::int32_t windowHeight = 720;
    std::int32_t displayMode = 0;
    double refreshRate = 0.0;
    bool vsync = true;
    float renderScale = 0.6666667f;
    std::int32_t aspectRatioMode = 0;
    std::int32_t fpsMode = 0;
    std::int32_t controlMode = 0;
    // Keyboard bindings: by action, Space, Left Shift, X, Y, Z, Return, Q, E,
    // the arrows, W, S, A, D, T, G, F, H, C, R, V, none, F5; second bindings
    // left, right and middle mouse on A, B and Z.
    std::int32_t key[kBindableActions] = {44, 225, 27, 28, 29, 40, 20, 8, 82, 81, 80, 79, 26,
                                          22, 4,   7,  23, 10, 9,  11, 6, 21, 25, 0,  62};
    std::int32_t key2[kBindableActions] = {513, 515, 0, 0, 514};
    // Pointer and sticks.
    float mouseSensitivity = 1.0f;
    std::int32_t gyroEnabled = 0;
    float gyroSensitivity = 1.0f;
    std::int32_t gyroInvert = 0;
    float gyroBias[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t stickDeadZone = 8;
    std::int32_t stickInvert = 0;
    std::int32_t cStickInvert = 0;
    // Controller bindings of player 1 and player 2.
    std::int32_t gp[kBindableActions] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t gp2[kBindableActions] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Gameplay, cheats, two-player battle and co-op.
    std::int32_t chainActions = 0;
    std::int32_t holdToPluck = 0;
    std::int32_t betterPathfinding = 0;
    std::int32_t bluesOnlyWater = 0;
    std::int32_t idleCounter = 0;
    std::int32_t eternalNight = 0;
    std::int32_t fireflies = 0;
    std::int32_t naviHealthPct = 100;
    std::int32_t tekiHealthPct = 100;
    std::int32_t infiniteDay = 0;
    std::int32_t freeCamera = 0;
    std::int32_t whistleRadiusPct = 100;
    std::int32_t throwSpeedPct = 100;
    std::int32_t throwCancelB = 0;
    std::int32_t quickGrab = 0;
    std::int32_t noTrip = 0;
    std::int32_t onionStep10 = 0;
    std::int32_t instantWhistle = 0;
    std::int32_t whistlePluck = 0;
    std::int32_t hideKestorText = 0;
    std::int32_t carryCounterOrder = 0;
    std::int32_t skipAllCutscenes = 0;
    std::int32_t zibbiInvincible = 0;
    std::int32_t allFlowers = 0;
    std::int32_t carrySpeedPct = 100;
    std::int32_t naviSpeedPct = 100;
    std::int32_t unlockZones = 0;
    std::int32_t noDayAdvance = 0;
    std::int32_t allOnions = 0;
    std::int32_t freeCamPadPct = 100;
    std::int32_t vsDuration = 2;
    std::int32_t vsRocketWin = 1;
    std::int32_t vsRocketHp = 1;
    std::int32_t vsBigPiece = 1;
    std::int32_t vsZibbiLimit = 2;
    std::int32_t vsPellets = 1;
    std::int32_t lockOn = 0; // 0 off, 1 Manual, 2 Automatic
    std::int32_t charge = 0;
    std::int32_t throwWhileMoving = 0;
    std::int32_t firstPerson = 0;
    std::int32_t mouseWheelAction = 0;
    std::int32_t zibbiLimit = 100;
    std::int32_t dayLength = 10; // the load defaults make it 0
    std::int32_t z2Captain1 = 0;
    std::int32_t z2Captain2 = -1;
    std::int32_t coopPlayers = 1;
    std::int32_t coopSplit = 0;
    std::int32_t coopMergeCamera = 0;
    // Graphics.
    std::int32_t antialiasing = 0;
    std::int32_t fog = 1;
    std::int32_t perPixelLighting = 0;
    std::int32_t shadows = 0;
    std::int32_t bloom = 0;
    std::int32_t ssao = 0;
    std::int32_t dof = 0;
    std::int32_t anisotropy = 0;
    std::int32_t colourGrading = 0;
    float gamma = 1.0f;
    float brightness = 0.0f;
    float saturation = 1.0f;
    std::int32_t debugKeys = 0;
    // Speedrun (the load defaults leave these alone).
    std::int32_t speedrunIntroHidden = 0;
    std::int32_t speedrunCategory = 0;
    std::int32_t speedrunSplitsShown = 5;
    std::int32_t speedrunLiveSplit = 0;
    std::int32_t speedrunLsHideClock = 0;
    char speedrunLsHost[kHostTextBytes] = "127.0.0.1";
    std::int32_t speedrunLsPort = 16834;
    // Texture pack and HD models.
    char texturePack[kPackNameBytes] = "";
    std::int32_t texturePackEnabled = 0;
    std::int32_t hdModelsDisabled = 0;
    // The friend link's room key (the load defaults put in the built-in
    // one); never logged.
    char netRoomKey[kRoomKeyBytes] = "";
    // The VR block, copied whole to and from the VR layer's record.
    pcvr::VrSettings vr;
    // The Audio rows' values of the menu; not in the file.
    std::int32_t audioRows[3] = {-1, -1, -1};
};

// The static defaults: the record's own initialisers (a day length of 10 and
// the VR record's own defaults, which the reader replaces at start).
inline constexpr SettingsRecord kStaticSettings{};

// The live settings and the F1 menu's working copy.
extern SettingsRecord settings_store;
extern SettingsRecord settings_menu_copy;
// Set by the reader when the file could be opened.
extern bool settings_file_found;
// Set for its whole run by the command-line settings tool: nothing is pushed
// into the window, the renderer or the VR layer then.
extern bool settings_tool_mode;
// Set while the menu steps one row through several values in one go.
extern bool settings_quiet_apply;
// Display changes pushed to the window that wait for the keep question.
extern bool settings_changes_pending;

// Puts `record` back to the load defaults: every key its table default, a
// day length of 0, the VR block the VR record's defaults with a walking
// speed of 0.55, immersive cutscenes and no tips. The speedrun keys keep
// their values.
void settings_apply_load_defaults(SettingsRecord& record);
// The VR block as the load defaults give it.
pcvr::VrSettings settings_vr_load_defaults();

// A texture-pack folder name the store accepts: 1..63 bytes, no '/', '\',
// "..", and no control byte.
bool settings_pack_name_ok(const char* name);
// Sets `record.texturePack` when the name is acceptable; false (the field
// unchanged) otherwise.
bool settings_set_pack_name(SettingsRecord& record, const char* name);

// The original-graphics mode of a recording: while it is on, the store holds
// the game's own graphics keys and the snapshot the player's.
struct SettingsGraphicsSnapshot {
    bool on = false;
    SettingsRecord record;
};
extern SettingsGraphicsSnapshot settings_graphics_snapshot;
// Copies the graphics keys the original-graphics mode swaps.
void settings_take_graphics(SettingsRecord& to, const SettingsRecord& from);
// The record the writer saves: the store, with the snapshot's graphics keys
// while the original-graphics mode is on (the player's look, not the
// recording's).
SettingsRecord settings_record_to_save();
