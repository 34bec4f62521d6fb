// The hand play's shared records and helpers: one record per hand, the pad
// pulse counters, the play frame's state that the game's hooks answer from,
// which hand throws and which walks, points on a glove in the room and the
// world, haptics that feel different for each Zibbi colour, taking a Zibbi
// into a hand, sprays, the Quick Throw target and the throw-assist record.
// Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_vec3.h"

struct SwingSample {
    double time;
    float vx, vy, vz; // room space, metres per second
};

inline constexpr int kSwingRing = 64;

// The step up's facts of one hand (step_up.cpp).
struct StepUpFields {
    int32_t state = 0; // 0 none, 1 coming, 2 under the hand
    double start = -1.0;
    double lastPat = -1.0;
    double heldOutSince = -1.0;
    double outOfPoseSince = -1.0;
    uint8_t armed = 0;
    pcvr::Vec3 headAtStart;
    double lastFast = -1.0;  // faster than 0.6 m/s
    double lastQuick = -1.0; // faster than 0.3 m/s
    struct Sample {
        double time;
        pcvr::Vec3 pos;
    };
    Sample ring[48] = {};
    int32_t ringHead = 0, ringCount = 0;
    const char* lastReason = nullptr;
    double reasonTime = -1.0;
};

// The punch's facts of one hand (punch.cpp).
struct PunchFields {
    double nextPunch = 0.0;
    struct Speed {
        double time;
        float speed;
        pcvr::Vec3 dir;
    };
    Speed ring[16] = {};
    int32_t ringHead = 0, ringCount = 0;
    pcvr::Vec3 lastPalm;
    double lastPalmTime = -1.0, palmTimeBefore = -1.0;
    uint8_t punching = 0;
    float peak = 0.0f;
    pcvr::Vec3 dir, dirWorld;
    pcvr::Vec3 start, tip;
    uint8_t reachAsked = 0;
    double reachStart = -1.0;
    pcvr::Vec3 stopCentre, reachDir;
    float reachDistance = 0.0f;
    uint8_t onStem = 0;
    double outTime = 0.0, backTime = 0.0;
    float reachPeak = 0.0f;
    uint8_t endTest = 0;
};

struct HandPlayState {
    uint8_t triggerHeld;
    uint8_t gripHeld; // the grip's state as the block last took it
    uint8_t grabHeld, grabPressed, grabReleased;
    uint8_t actionHeld, actionPressed, actionReleased;
    uint8_t triggerPressed, gripPressed, triggerReleased, gripReleased;
    uint8_t closed, closedPressed;
    double actionPressTime;
    SwingSample ring[kSwingRing];
    int32_t ringHead, ringCount;
    int32_t heldColour; // -1 none
    int32_t heldBy;     // 1 trigger, 2 grip, 0 none
    uint8_t called;
    double takeTime;
    double hopArrival; // -1 when not on its way
    double nextHoldTick;
    double closeTime;
    float hopLength;
    float hopSeconds;
    double lastThrowTime;
    uint8_t nearSquad;
    pcvr::Vec3 nearPoint;
    const void* stem; // the sprout whose stem the hand holds
    int32_t stemHeldBy;
    uint8_t stemPluck, bySprout;
    pcvr::Vec3 punchOffset;
    double punchStart, punchStamp;
    double atMouth; // -1 when not at the mouth
    double lastPetTime;
    double lastTakeTime;
    uint8_t plucking;
    float laserShown; // the laser's fade, 0..1
    uint8_t laserValid;
    pcvr::Vec3 laserTarget;
    uint8_t laserSmoothing; // the smoothed pointing below has started
    pcvr::Vec3 laserDir;    // room space
    uint8_t laserLogged;    // shown as last logged
    double laserKeepUntil;
    uint32_t laserColour; // 0xRRGGBB
    pcvr::Vec3 laserOrigin;
    // The stem pluck: a sprout within the wide search, the stem the open
    // hand is at and its ground point, the held stem's start height (room
    // metres), its leaf height (units) and the last pulling log.
    uint8_t nearStem;
    const void* stemCandidate;
    pcvr::Vec3 candidateGround;
    float stemStart;
    float stemLeaf;
    double lastPullLog;
    uint8_t punchArmed;
    StepUpFields stepUp;
    PunchFields punch;
    uint8_t previewValid;
    pcvr::Vec3 previewStart, previewTarget;
    float previewFlightTime, previewLaunchSpeed;
};

// Sixteen counters, counter i for pad bit 1 << i: a pulse raises one to 3
// unless it holds more, and the pad fill serves them.
struct PadPulseCounters {
    int32_t count[16];
};

// The play frame's state (one instance).
struct PlayFrameState {
    int32_t mode;
    bool inPlay;
    int32_t activeCaptain;
    bool inCave;
    float dayTime;
    int32_t lastCaptain;
    int32_t contextAction;
    bool napping;
    bool spraysAvailable;
    int32_t sprayCounts[2];
    int32_t lastSprayCounts[2];
    int32_t squadCounts[8];
    int32_t lastColour;
    float throwReach;
    float gravity;
    bool quickPluckArmed;
    double quickPluckNext;
    bool napFlickArmed[2];
    double nextTouch[2];
    int32_t colourMark[2];
    uint32_t colourMarkRGBA;
    // What later gestures own, read here and by the pad: the whistles, the
    // swarm, the dismiss hold asking for X, the wheel's colour, the cursor.
    bool buttonWhistle;
    bool micWhistle;
    bool whistleRoundYou;
    bool swarm;
    bool dismissX;
    int32_t wheelColour;
    bool wheelOpen;
    // The microphone whistle's placement (0 none, 1 the walking hand's
    // laser, 2 where the player looks, 3 round the player) and its point.
    int32_t micPlacement;
    pcvr::Vec3 micPoint;
    int32_t cursorHand; // -1 none
    bool cursorActive;
    bool cursorFromLaser;
    pcvr::Vec3 cursorPoint;
    int32_t closingHand; // the hand a grab is closing right now, -1 none
};

struct ThrowRequest {
    int32_t mode; // 0 none, 1 set down, 2 throw
    float dirX, dirZ;
    float distance;
    float arc;
    float speed;
    float elevation;
    float peakAge;
    float releaseSpeed;
    uint8_t quickThrow;
    float target[3];
};

struct ThrowAssist {
    float cone;
    float fixed;
    float strength;
    float weight;
};

HandPlayState& bw_play_hand(int hand);
PadPulseCounters& bw_play_pulses();
PlayFrameState& bw_play_state();
// Every record of the hand play as at the start of a run (tests only).
void bw_play_reset_for_tests();

// One line of the VR log, flushed at once.
void bw_play_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A hand's word in the log lines: "left" for hand 0, "right" for the other.
inline const char* bw_play_side(int hand) { return hand == 0 ? "left" : "right"; }
// Game units per metre of the world mapping, 15.6 while it is not mapped.
float bw_play_world_units();
// A hand that is there and tracked.
bool bw_play_hand_tracked(const pcvr::HandState& hand);

// Raises a pulse counter for the bit (a no-op for a bit of no counter).
void bw_play_pulse(uint16_t bit);

int bw_play_throwing_hand();
int bw_play_walking_hand();
bool bw_play_grab_uses_grip();

// A point given in metres in the glove's palm frame, carried through the
// controller's grip pose into the room; the grab point is (0, -0.022, 0).
pcvr::Vec3 bw_play_hand_point(const pcvr::HandState& hand, int index, pcvr::Vec3 local);
// The room's point in the game world, 15.6 units a metre while unmapped.
pcvr::Vec3 bw_play_room_to_world(pcvr::Vec3 room);
// A world point back in the room, in metres.
pcvr::Vec3 bw_play_world_to_room(pcvr::Vec3 world);
// The head's position in the world, tracked or not.
pcvr::Vec3 bw_play_head_world();
// A room direction into the world (the mapping's turn alone).
pcvr::Vec3 bw_play_room_dir_to_world(pcvr::Vec3 room);
// v turned by the unit quaternion (qx, qy, qz, qw).
pcvr::Vec3 bw_play_rotate(pcvr::Vec3 v, float qx, float qy, float qz, float qw);
void bw_play_normalise(float& x, float& y, float& z);

void bw_play_hold_haptic(int hand, int colour, float seconds, float frequency, float amplitude);
void bw_play_take_into_hand(int hand, int colour, bool called, float hopSeconds);
bool bw_play_spray(int kind, const char* reason);

float bw_play_throw_assist(float distance, ThrowAssist* out);
bool bw_play_quick_throw_target(int hand, ThrowRequest* request);

// Two unit axes of a circle at a world point that faces the head.
struct FacingBasis {
    pcvr::Vec3 u, v;
};
FacingBasis bw_play_facing_basis(pcvr::Vec3 point);
// A closed ring of `count` segments, and the three sizes the overlays use.
void bw_play_draw_ring(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width,
                       int count);
void bw_play_draw_ring32(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width);
void bw_play_draw_ring20(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width);
void bw_play_draw_ring24(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width);
// A filled disc of `count` chords parallel to u, each as wide as its share.
void bw_play_draw_strips(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, int count);
// A filled disc of 13 chords parallel to u.
void bw_play_draw_disc(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour);
// With BRIMWATER_LOG_PUNCH beginning with '2', asks for the frame capture
// "punch_NN_<name>".
void bw_play_punch_capture(const char* name);

// The RGBA (red highest) of a Zibbi colour 0..7.
uint32_t bw_play_colour_rgba(int colour);

// VR work runs on the C heap; a call into the game goes back to its heaps.
using PlayHeapScope = PcHostHeapScope;
using GameHeapCall = PcGameHeapScope;
