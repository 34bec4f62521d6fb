// The move library: the 23 procedural moves by id, their table (names,
// default lengths, fades, whether they face the player), and the evaluator
// that turns one move at one moment into a pose of the creature's rig. Pure
// computation: no state, no allocation, no logging, no game access.
#pragma once

#include <cstdint>

#include "pc_port/quirks/anims/anim_math.h"

// Move ids; 0 is no move.
enum BwAnimMove : uint8_t {
    kMoveNone = 0,
    kMoveTambrel = 1,
    kMoveSway = 2,
    kMoveJig = 3,
    kMoveSpin = 4,
    kMoveWave = 5,
    kMoveSit = 6,
    kMoveSleep = 7,
    kMovePeek = 8,
    kMoveBow = 9,
    kMoveSalute = 10,
    kMoveHop = 11,
    kMovePuzzled = 12,
    kMoveContent = 13,
    kMoveStartle = 14,
    kMoveLaugh = 15,
    kMoveHalfwave = 16,
    kMoveClap = 17,
    kMoveCheer = 18,
    kMoveHighfive = 19,
    kMoveDelight = 20,
    kMoveYawn = 21,
    kMoveReady = 22,
    kMoveCheerup = 23,
};
constexpr int kBwAnimMoveCount = 23;

// The rig joints a pose addresses, in this order everywhere.
enum BwAnimRole : int {
    kRoleHips = 0,
    kRoleSpine = 1,
    kRoleHead = 2,
    kRoleHelper = 3,
    kRoleStem1 = 4,
    kRoleStem2 = 5,
    kRoleStem3 = 6,
    kRoleArmR = 7,
    kRoleArmL = 8,
    kRoleLegCentre = 9,
    kRoleLegR = 10,
    kRoleLegL = 11,
};
constexpr int kBwAnimRoles = 12;

// What the evaluator is asked: one move entry at one moment.
struct BwAnimMoveArgs {
    double beat = 0.0;                           // the shared beat clock
    float elapsed = 0.0f;                        // seconds since the entry started
    float length = 0.0f;                         // the entry's length in seconds
    float stopClock = -1.0f;                     // -1 while playing, else seconds into its fade-out
    float random = 0.0f;                         // fixed per creature, 0..1
    uint8_t flag = 0;                            // the entry flag (a sleep woken early)
    float aimX = 0.0f, aimY = 0.0f, aimZ = 0.0f; // creature frame, model units
};

// One pose of the rig: the whole body's shift and turn, a rotation and a
// hold weight per role, and the head's look.
struct BwAnimPose {
    float offsetX, offsetY, offsetZ;
    float yaw, pitch, roll;
    bwanim::Quat rotation[kBwAnimRoles];
    float weight[kBwAnimRoles];
    float lookAmount, lookTilt, faceOffset;
};

const char* bw_anims_move_name(int id);
// 0 for a null or unknown name; names are case-sensitive.
int bw_anims_move_from_name(const char* name);
float bw_anims_move_seconds(int id);
float bw_anims_move_fade_in(int id);
float bw_anims_move_fade_out(int id);
float bw_anims_move_faces_you(int id);
float bw_anims_move_face_offset(int id);

// All zero, every rotation identity.
void bw_anims_pose_clear(BwAnimPose& pose);
void bw_anims_eval_move(int id, const BwAnimMoveArgs& args, BwAnimPose& pose);
// The creature waits under the player's open hand, leaning up by lean 0..1.
void bw_anims_pose_waiting(const BwAnimMoveArgs& args, float lean, BwAnimPose& pose);
void bw_anims_pose_petted(const BwAnimMoveArgs& args, BwAnimPose& pose);
// The 0.75 s answer to a touch: kind 0 a pat, 1 a stroke along (x, z),
// anything else the first touch of a petting.
enum BwAnimTouchKind : int { kTouchPat = 0, kTouchStroke = 1, kTouchFirst = 2 };
void bw_anims_pose_touch_answer(const BwAnimMoveArgs& args, int kind, float x, float z, BwAnimPose& pose);

// The shortest turn of an arm (side -1 right, +1 left) from its rest
// direction toward d in the creature's frame, by the amount 0..1.
bwanim::Quat bw_anims_arm_aim(int side, float dx, float dy, float dz, float amount);

// The shapes' shared building blocks (moves.cpp).
namespace bwanim {
void stemBend(BwAnimPose& pose, float side, float forward);
void stemNod(BwAnimPose& pose, float forward);
void seatedBase(BwAnimPose& pose);
void setWeights(BwAnimPose& pose, float spine, float head, float stems, float armR, float armL, float legs);
// The move's shape into a cleared pose (shapes.cpp); false for no shape.
bool evalShape(int id, const BwAnimMoveArgs& args, BwAnimPose& pose);
} // namespace bwanim
