// Defined in src/plugProjectTervaneU/zibbi/vr.
// What the headset layer (the creature quirks, the tracked hands, the view,
// the test drivers) reads of and asks of the Zibbis. A Zibbi crosses that
// boundary as its pool index with a token; the records below are what the
// services fill. The services themselves are the Zibbi manager's
// (include/Game/Zibbi/ZibbiMgr.h) and the plain functions at the end.
#pragma once

#include <cstdint>

#include "SysShape/Animator.h"

namespace Game {

class Zibbi;

// The player's captain as the quirks read him; every field written.
struct BwPlayerStatus {
    float pos[3];
    float speed; // x/z
    int32_t whistling;
    int32_t dismissReady;
    int32_t holding;
    float heldHead[3];
    float health;
    int32_t heldIndex; // -1 none
};

// One Zibbi near a point.
struct BwNearbyZibbi {
    static constexpr int kSquad = 1;
    static constexpr int kFree = 2;

    int32_t index;
    float pos[3];
    float head[3];
    float faceDir;
    float speed;
    int32_t kind;
    int32_t role;
    int32_t quirkFree;
    int32_t quirkDriven;
    int32_t motion;
    int32_t reserved;
    int32_t state;
    int32_t action;
    int32_t idleAnimating;
    int32_t handWalker;
    float leafTip[3];
    float leafJoint[3];
    uint32_t token;
};

// Whether a quirk may take one Zibbi now, and why not.
struct BwZibbiAvailability {
    static constexpr int kFree = 0;
    static constexpr int kBusy = 1;
    static constexpr int kUnavailable = 2;

    int32_t verdict;
    const char* reason;
    float pos[3];
    float faceDir;
    float speed;
    float wantedSpeed;
    float scale;
    int32_t kind;
    int32_t role;
    int32_t hasLeafJoints;
    uint32_t token;
    int32_t quirkReady;
};

// Where the animation layer poses a Zibbi's joints.
struct BwZibbiSkeleton {
    void* jointMatrices;
    int32_t jointCount;
    void* envelopeMatrices;
    int32_t envelopeCount;
    void* baseMatrix;
    int32_t hips, spine, head;
    int32_t spareJoint;
    int32_t stem[3];
    int32_t arms[2];
    int32_t legs[3];
    int32_t parents[16];
    uint32_t token;
};

// What Back to the Ship moved.
struct BwBackToShip {
    float from[3];
    float to[3];
    int32_t squadMoved;
    int32_t kind5Moved;
    int32_t secondCaptain; // 1 came, -1 alive but stayed, 0 none alive
    int32_t secondSquadMoved;
    int32_t place;      // 1 above ground, 2 in a cave
    float shipDistance; // -1 without ship or pod
};

// The listener through which a quirk plays a motion on the Zibbi of one pool
// index and chains a second one. One per index for the whole run.
class BwQuirkListener : public SysShape::MotionListener {
public:
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    Zibbi* zibbi = nullptr;
    int32_t motion = -1;
    int32_t nextMotion = -1;
    uint8_t finishNext = 0;
    uint8_t hold = 0;
};

// One tracked hand's high-five walk-up.
struct BwHandWalkUp {
    int32_t zibbiIndex = -1;
    uint32_t token = 0;
    float target[3] = {};
    float facePoint[3] = {};
    uint8_t arrived = 0;
    uint8_t collisionOff = 0;
};

// One tracked hand's step up: the WALK state walks the Zibbi in it.
struct BwStepUp {
    Zibbi* zibbi = nullptr;
    float target[3] = {};
    float facePoint[3] = {};
    uint8_t active = 0;
    uint8_t arrived = 0;
    uint8_t collisionOff = 0;
};

// The step up's walk of one Zibbi in WALK, for both hands' records; the WALK
// state runs it while the headset player is in play.
void bw_stepup_walk(Zibbi& zibbi);

} // namespace Game

// Whether `name` is one of the exact comma-separated items of
// ZIBBET_VR_QUIRKS_SKIP.
bool bw_quirks_is_skipped(const char* name);
// The list reader behind it, on any text (null: nothing skipped).
bool bw_quirks_list_has(const char* list, const char* name);
// Why Back to the Ship is refused now; null when it can be done.
const char* bw_quirks_back_to_ship_blocker();

// The step up under a hand: 0 nobody (or ended), 1 coming, 2 there.
int bw_stepup_update_hand(int hand, int active, float x, float z, float faceX, float faceZ, int kind, float radius);
// The pool index of the hand's step-up Zibbi, or -1.
int bw_stepup_hand_zibbi(int hand);
// Clears both step-up records when the scene changed.
void bw_stepup_check_scene();

// The recursive part of the skeleton's parent walk.
void bw_zibbi_fill_joint_parents(const void* node, int parent, int32_t* parents, int jointCount, int depth);

// World helpers of the quirks.
void bw_zibbi_spawn_effect(float x, float y, float z, int kind);
void bw_zibbi_play_sound_at(float x, float y, float z, uint32_t soundId);
int bw_zibbi_day_phase();
bool bw_zibbi_main_light_position(float* out);
// The plant a hand brushes rustles (sound 2058) and its name is given; one
// already rustling only with `allowReacting`, and it is not started again.
const char* bw_zibbi_touch_plant(float x, float y, float z, float radius, int allowReacting);
const char* bw_zibbi_touch_plant_any(float x, float y, float z, float radius);
// The nearest flower-like plant's top and foot (six floats); its row + 1
// (5 for both Figworts), or 0.
int bw_zibbi_find_plant(float x, float y, float z, float radius, float* out);
int bw_zibbi_crop_memory_total();
bool bw_zibbi_place_navi(float x, float z);
bool bw_zibbi_place_zibbi(int index, float x, float z, float faceX, float faceZ);
bool bw_zibbi_test_sprout(int kind, float x, float z);

// The pluck trace and jostle probe, once per frame.
void bw_zibbi_test_trace();
