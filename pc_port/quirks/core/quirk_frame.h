// What the creature quirks read from around them each frame: the
// microphone's last reports, the test commands, the settings, the headset
// frame with its hands, and the link to the game (QuirksGame).
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiVr.h"
#include "pc_port/quirks/core/quirk_records.h"

// What the microphone last reported.
struct QuirkVoiceReport {
    uint8_t heard;
    int32_t shouts;
    uint8_t singing, whispering;
    double time;
};
struct QuirkWhistleReport {
    float hz;
    double time;
};

struct QuirkTestEntry {
    char name[16];
    double seconds;
    uint8_t done, plus;
};

// The settings the quirks read each frame.
struct QuirkSettings {
    bool noticeYou, quirks, easterEggs, waveRecruit, petUpClose, hearYou;
    // Punch Sensitivity: how hard a fist must move to punch.
    float punchSensitivity;
};

// One hand of the headset frame: its controls, and its glove's palm and
// pointing carried into the world.
struct QuirkVrHand {
    bool tracked;
    float trigger;
    bool buttonA, buttonB;
    bool gripDown, holdsCamera;
    pcvr::Vec3 palmWorld, palmNormalWorld;
    // The palm moved 0.08 m (open) and 0.04 m (closed) along the pointing.
    pcvr::Vec3 fingertipOpenWorld, fingertipClosedWorld;
    pcvr::Vec3 roomPosition, velocity;
    // The stick or pad: where it points (-1..1 each way), touched, clicked.
    float stick[2];
    bool padTouched, padClicked;
};

// The headset frame as the quirks read it: the head in the world (the
// mapping applied) and in the room, its forward and up axes turned into the
// world, and the hands.
struct QuirkVrFrame {
    double time;
    float dt;
    // The game may take the controllers' input this frame (the headset has
    // the focus).
    bool gameInput;
    pcvr::Vec3 headWorld, forward, up, headRoom;
    // The head's forward and sideways (right) axes in the room.
    pcvr::Vec3 roomForward, roomRight;
    // The world mapping: the room's origin in the world and its turn.
    pcvr::Vec3 mappingOrigin;
    float mappingYaw;
    QuirkVrHand hands[2];
};

// The result of the game's warp to the ship.
using QuirkShipResult = Game::BwBackToShip;

// What the quirks ask of the game and the headset; the game's own answers
// live in game_link.cpp, tests put a fake in their place.
struct QuirksGame {
    bool (*vrActive)();
    // The headset player is in play, the frame mode is play and the world
    // mapping is set.
    bool (*inPlay)();
    bool (*frame)(QuirkVrFrame* out);
    float (*unitsPerMetre)();
    bool (*menuOpen)();
    void (*settings)(QuirkSettings* out);
    void (*fadeIn)(float seconds);
    bool (*playerStatus)(Game::BwPlayerStatus* out);
    int (*nearby)(float x, float z, float radius, Game::BwNearbyZibbi* out, int maxCount);
    int (*zibbiInHand)(int hand);
    void (*releaseHold)(int creature);
    void (*releaseAllHolds)();
    bool (*lookAtCaptain)(int creature, float seconds);
    bool (*playSound)(int creature, uint32_t sound);
    void (*stopWalkUp)(int hand);
    const char* (*shipRefusal)();
    bool (*warpToShip)(QuirkShipResult* out);
    // Monotonic nanoseconds, for the seed and the frame's cost.
    uint64_t (*clockNs)();
    // The game's stage serial: it changes when a game section ends and
    // another begins.
    int (*stageGeneration)();
    // Sets this thread's allocation switch; the one it had before.
    bool (*setMallocFlag)(bool usesMalloc);
    // Puts the quirks' answers on high fives, waves and the haptic scales
    // into the hand controls' neighbour table (again when another unit
    // replaced it).
    void (*offerHandQueries)();
    // A buzz in the hand's controller.
    void (*haptic)(int hand, float seconds, float hertz, float amplitude);
    // The captain the player controls: 0 or 1, -1 none.
    int (*activeCaptain)();
    // The VR view shows the tabletop.
    bool (*tabletopOn)();
    // Shakes a plant touched at the point within the radius (game units)
    // and plays its rustle; its name, or null. With `punch` a plant still
    // shaking counts too.
    const char* (*rustlePlantAt)(float x, float y, float z, float radius, bool punch);
    // For this frame the listed creatures and the captain do not push each
    // other (0: nobody; negative: the list and its counters start over).
    void (*skipCaptainCollisions)(const int* creatures, int count);
    // Counters that only grow: captain collisions skipped for the list
    // above, pushes of Zibbis into Zibbis at the game's own strength, and
    // captain collisions with a Zibbi being pulled out that were skipped.
    uint32_t (*captainSkipCount)();
    uint32_t (*pushCount)();
    uint32_t (*pullOutSkipCount)();
    // A 3-D sound and a one-shot effect (1 glow, 2 fluff, else sparkles)
    // at a world point.
    void (*playSoundAt)(float x, float y, float z, uint32_t sound);
    void (*playEffectAt)(float x, float y, float z, int kind);
    // The game's day counter plus 1; 0 without a game.
    int (*dayNumber)();
    // The stage is a cave.
    bool (*inCave)();
    // Calls the idle Zibbi into the captain's squad as a whistle would;
    // true when it joined.
    bool (*recruit)(int creature);
    // Walks the creature up to a stop point before the hand (go set): 0 when
    // it cannot, 1 while walking, 2 when there; creature -1 releases.
    int (*walkUpToHand)(int hand, int creature, bool go, float stopX, float stopZ, float headX, float headZ);
    // Plays one of the game's own animations on the creature as a quirk's,
    // with no follow-up; false when it does not take it.
    bool (*playGameAnimation)(int creature, int animation);
    // The creature manager's stamp: it changes whenever the Zibbis are built
    // anew (another stage or cave floor).
    uint32_t (*populationStamp)();
    // Treasures brought home so far; 0 without play data.
    int (*treasuresCollected)();
    // Where the stage's sun light stands (world units); false in a cave or
    // where the stage has none.
    bool (*sunLightPosition)(pcvr::Vec3& out);
    // The game clock's hour of day; -1 without a game clock.
    float (*timeOfDay)();
    // The nearest flower whose blossom lies within the radius (game units)
    // of the point: its family 1..5, 0 none; `out` gets the blossom and the
    // plant's foot.
    int (*nearestFlower)(float x, float y, float z, float radius, float out[6]);
    // The captain uses the spicy spray, as a watch button would; true when
    // he sprays.
    bool (*useSpicySpray)();
    // Test placing: a creature set on the ground at (x, z) facing the look
    // point, a sprout of a kind (0..4) planted, the captain set on the
    // ground at (x, z); false where the game cannot.
    bool (*placeZibbi)(int creature, float x, float z, float lookX, float lookZ);
    bool (*plantSprout)(int kind, float x, float z);
    bool (*warpCaptainTo)(float x, float z);
    // The hand camera out in a hand: its pose (3x4, world units), its lens
    // in degrees and whether it is turned for a selfie; false when put away.
    bool (*cameraHeld)(float pose[3][4], float* fovDegrees, bool* selfie);
    // The last photo: its camera pose, lens, age in seconds and id; false
    // before the first.
    bool (*lastShot)(float pose[3][4], float* fovDegrees, float* age, int32_t* id);
};
const QuirksGame& bw_quirks_game_default();
