// The creature animation layer: up to 128 borrowed Zibbis, each with up to
// three moves fading into each other, its attention to the player (waiting
// under the hand, touch answers, watching, turning toward the player), the
// pose they blend into, and the posing of the Zibbi's bones for drawing.
// Main thread only; fixed tables, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/quirks/anims/moves.h"
#include "pc_port/vr/vr_vec3.h"

// A Zibbi as the layer reads it each frame.
struct BwAnimStatus {
    enum Busy : int32_t { kFree = 0, kLightly = 1, kNeeded = 2 };
    int32_t busy;
    const char* reason;
    pcvr::Vec3 position;
    float facing, speed, moveSpeed, scale;
    int32_t colour, squad, shown;
    uint32_t identity;
    int32_t level; // 0 head turns and watching allowed, 1 no watching, 2 needed
};

// A Zibbi model's joints as the posing bends them (3x4 matrices, row-major).
struct BwAnimRig {
    float (*joints)[3][4];
    int32_t jointCount;
    float (*envelopes)[3][4];
    int32_t envelopeCount;
    float (*base)[4];
    int32_t roles[kBwAnimRoles];
    int32_t parents[16];
    uint32_t identity;
};

struct BwAnimNearby {
    int32_t index;
    pcvr::Vec3 position;
    int32_t role; // 1 the active captain's squad
};

// What the layer asks of the game and the headset; the game's own answers
// live in game_link.cpp, tests put a fake in their place.
struct BwAnimsGame {
    bool (*status)(int index, BwAnimStatus* out);
    bool (*rig)(int index, BwAnimRig* out);
    void (*updateEnvelopes)(int index);
    int (*nearby)(float x, float z, float radius, BwAnimNearby* out, int maxCount);
    bool (*quirksOn)();
    bool (*noticeOn)();
    void (*requestCapture)(const char* name);
    float (*groundY)(float x, float y, float z);
    // The headset's forward axis turned into the world, unnormalised.
    bool (*gaze)(pcvr::Vec3& out);
    void (*pluckTrace)();
};
const BwAnimsGame& bw_anims_game_default();
// The creature's rig as the layer's game gives it; false without one.
bool bw_anims_rig_of(int index, BwAnimRig* out);

constexpr int kBwAnimIndexes = 512;
constexpr int kBwAnimSlots = 128;
constexpr int kBwAnimEntries = 3;
constexpr int kBwAnimJoints = 16;
constexpr int kBwAnimEnvelopes = 24;

struct BwAnimEntry {
    uint8_t move;
    float elapsed, length, fade, stopClock;
    uint8_t mirrored, flag;
    float fadeOutOverride;
};

using BwMat34 = float[3][4];

struct BwAnimSlot {
    int32_t creature;
    uint32_t identity;
    BwAnimEntry entries[kBwAnimEntries];
    int32_t entryCount;
    uint8_t lookSet;
    pcvr::Vec3 lookPoint;
    uint8_t aimSet;
    pcvr::Vec3 aimPoint;
    uint8_t faceValid;
    float faceYaw, faceAmt, faceOff;
    float random;
    BwAnimPose pose;
    uint8_t hasPose;
    float drawnYaw;
    pcvr::Vec3 lookAt;
    uint8_t watching;
    float lookStrength;
    pcvr::Vec3 watchPoint;
    float watchLeft, watchWeight;
    float touchClock;
    int32_t touchKind;
    pcvr::Vec3 touchDir;
    uint8_t softStop;
    float holdClock, holdWeight, holdTime, leanTarget, lean, pettedLeft, pettedWeight, pettedTime, holdLeft;
    uint8_t hasHand;
    pcvr::Vec3 handPoint, holdTarget, holdTargetSmooth;
    uint8_t holdTargetValid;
    BwAnimStatus status;
    int32_t testView;
    uint8_t posed;
    int32_t posedFrame, jointCount, envelopeCount;
    BwMat34 gameJoints[kBwAnimJoints];
    BwMat34 drawnJoints[kBwAnimJoints];
    BwMat34 gameEnvelopes[kBwAnimEnvelopes];
};

// --- slots
bool bw_anims_start(int index, int move, float seconds);
void bw_anims_stop(int index);
void bw_anims_stop_all(const char* reason);
float bw_anims_finish(int index, float within);
void bw_anims_set_mirrored(int index, int mirrored);
void bw_anims_look_at(int index, pcvr::Vec3 point);
void bw_anims_aim_at(int index, pcvr::Vec3 point);
bool bw_anims_is_moving(int index);
bool bw_anims_is_busy(int index);
uint8_t bw_anims_current_move(int index);
float bw_anims_current_move_elapsed(int index);
void bw_anims_begin_frame(int inPlay, double time, pcvr::Vec3 eyes, float unitsPerMetre);
void bw_anims_update(float dt);
int bw_anims_counters_line(char* buffer, size_t size);
void bw_anims_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- attention
void bw_anims_wait_under_hand(int index, float lean, const pcvr::Vec3* hand, int pettedNow);
bool bw_anims_answer_touch(int index, pcvr::Vec3 direction, int kind);
float bw_anims_watch(int index, pcvr::Vec3 point, float seconds);
bool bw_anims_is_watching(int index);

// --- blending
bool bw_anims_evaluate_slot(BwAnimSlot& slot);
void bw_anims_pose_add(BwAnimPose& sum, const BwAnimPose& pose, float w);

// --- posing
void bw_anims_pose_model(int index);
void bw_anims_restore_models();
void bw_anims_restore_slot(BwAnimSlot& slot);
int bw_anims_look_stats_line(char* buffer, size_t size);

// --- the animation test
void bw_anims_test_update();
void bw_anims_test_pick();
bool bw_anims_test_start(int index, int order, int move);
bool bw_anims_test_showcase_place(const BwAnimSlot& slot, float placement[3][4]);

// --- for tests: the slot of a creature (null without one), the slot count,
// the drawn count, and everything back as at program start with the given
// game link (null: the game's own).
const BwAnimSlot* bw_anims_slot_of(int index);
int bw_anims_slot_count();
int bw_anims_drawn_count();
void bw_anims_reset_for_test(const BwAnimsGame* game);
