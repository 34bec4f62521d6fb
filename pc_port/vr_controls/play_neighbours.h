// What the hand play asks of the game and of the subsystems around it (the
// captain's hand records and squad queries, the VR view and tabletop, the
// settings page and F1 menu, cutscene skipping, co-op, the microphone, the
// hand camera, the creature quirks' colour feel, the renderer's world pass).
// One table, so each service has one home until its subsystem answers for
// it and tests can record every call. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"

// What the game's hand throw answers (zeros when it refuses).
struct GloveMesh;
struct GlovePose;

struct HandThrowResult {
    float target[3];
    float flightTime;
    float assistTurn; // degrees
    bool assisted;
    float start[3];
    float apex; // units over the start
};

struct PlayNeighbours {
    // Game: its VR mode (1 menus, 2 play, 3 cutscene, 4 held stage, 5 the
    // story's movie), the controlled captain (-1 none), the cave flag and the
    // time of day (-1 none).
    int32_t (*gameMode)();
    int32_t (*activeCaptain)();
    bool (*inCave)();
    float (*timeOfDay)();
    // Captain (the active captain's hand records and queries).
    int32_t (*contextAction)();
    void (*holdUpkeep)(float frameTime);
    void (*throwReach)(float* reach, float* gravity);
    bool (*sprayCounts)(int32_t counts[2]);
    int32_t (*squadCounts)(int32_t counts[8]);
    int32_t (*heldColour)(int hand);
    // A squad member near the hand's grab point (stored as the hand's
    // candidate): its point.
    bool (*probeNearHand)(int hand, const float point[3], float radius, float thickness, float out[3]);
    // The game's throw-assist probe with a cone (a test switch runs it).
    void (*probeAssist)(float cone);
    // Pets the creatures within the radius; true when one was touched.
    bool (*touchCreatures)(float x, float y, float z, float radius);
    // The ground below a point, probed from its height.
    float (*groundY)(float x, float y, float z);
    void (*releaseHand)(int hand, int gently);
    // The hand takes the Zibbi it closes on (mode 1) or calls the nearest
    // idle one (mode 2, of the colour when the squad has it): its colour or
    // -1, with the hop's seconds and its distance in units.
    int32_t (*takeOrCall)(int hand, int mode, const float grab[3], const float reach[3], float radius, float slack,
                          int colour, float maxDistance, float hopSpeed, float hopLimit, float* hopSeconds,
                          float* distance);
    // Zibbis a quirk holds within the radius of the closing hand go back.
    void (*letGoQuirks)(float radius);
    // Throws (or, in preview, plans) the hand's Zibbi: 1 when it did.
    int32_t (*throwFromHand)(int hand, float dirX, float dirZ, float distance, const float* target,
                             const float assist[4], float arc, bool preview, HandThrowResult* out);
    // A lockable target near the laser from the origin to the point.
    bool (*quickThrowLockOn)(const float origin[3], const float point[3], float out[3]);
    // Sprouts: the one whose stem passes nearest a point (within the radius,
    // from `below` under its foot to `above` over its leaf; its leaf point),
    // its ground point, whether it can still be plucked, showing it raised,
    // the pull's cue, and the pluck by a hand (-1 the quick pluck) facing
    // from (x, z).
    const void* (*findStem)(float x, float y, float z, float radius, float below, float above, float leaf[3]);
    bool (*sproutGround)(const void* sprout, float out[3]);
    bool (*sproutPluckable)(const void* sprout);
    void (*raiseSprout)(const void* sprout, float height);
    void (*pullCue)(const void* sprout);
    bool (*pluckByHand)(const void* sprout, int hand, float x, float z);
    // The nearest pluckable sprout within the radius (25 units in height)
    // other than the excluded one.
    const void* (*nearestSprout)(float x, float y, float z, float radius, const void* excluded);
    // A sprout's leaf, the point a hand plucks it by.
    bool (*sproutLeaf)(const void* sprout, float out[3]);
    // The step up under a hand: keep on calls or keeps one (1 coming, 2
    // there, 0 none), keep off sends it back.
    int32_t (*stepUp)(int hand, int keep, float handX, float handZ, float headX, float headZ, int kind, float radius);
    // The quirk layer's high-five pose and recent wave of a hand.
    bool (*highFivePose)(int hand);
    bool (*recentWave)(int hand);
    // The fist's ball swept along a path: 0 nothing, 1 hit, 2 refused (a
    // stem mode above 0 punches Pellet Blossom stems); and where it would
    // first touch, -1 for nowhere.
    int32_t (*punch)(const float from[3], const float dir[3], float radius, float length, float stemMode, float damage,
                     float touch[3]);
    float (*punchProbe)(const float from[3], const float dir[3], float radius, float length, float stemLength,
                        bool* onStem, float touch[3]);
    // The glove model posed for a hand in a frame: false, the mesh untouched,
    // without a model (the punch's fist is then a ball).
    bool (*drawGlove)(uint32_t colour, int hand, const pcvr::Mat34& gloveWorld, float unitsPerMetre,
                      const GlovePose& pose, GloveMesh* mesh);
    // Microphone: the detector hears a whistle now; the use decided (1 yes,
    // 2 no, -1 not asked).
    bool (*micHeard)();
    int32_t (*micChoice)();
    // Cutscenes: 0 no skip now, -1 the day's results, 1 skippable.
    int32_t (*skipState)();
    // VR view and tabletop.
    int32_t (*presenceMode)(int32_t mode);
    void (*enterPlay)();
    void (*viewFrame)();
    bool (*tabletopFrame)(int32_t mode, bool playStage);
    bool (*tabletopOn)();
    // The tabletop's own swarm: on, swarming and in play mode 2.
    bool (*tabletopSwarming)();
    void (*tabletopPad)(uint16_t* buttons);
    void (*tabletopTarget)(float x, float y, float z, float* outX, float* outZ);
    bool (*caveLook)(int32_t contextAction, bool handsBusy);
    bool (*napping)();
    bool (*hasDozebag)();
    bool (*peekActive)();
    void (*requestRecenter)();
    void (*showSkipNote)(int32_t kind);
    bool (*moving)();
    bool (*lookAround)();
    uint64_t (*poseFrame)();
    bool (*immersiveCutscene)();
    // Settings page and F1 menu.
    int32_t (*modeFilter)(int32_t mode);
    bool (*settingsOpen)();
    void (*requestSettingsOpen)();
    bool (*overlayTookInput)();
    bool (*captainsScreenOpen)();
    bool (*cardShowing)();
    bool (*cardUsesHand)(int hand);
    bool (*skipHold)();
    // Co-op: the spectator's mode, and a captain-switch tap it may refuse.
    int32_t (*spectatorMode)(int32_t mode);
    bool (*refuseSwitch)(bool tap);
    // Microphone layer's per-frame step.
    void (*audioFrame)(int32_t mode);
    // Hand camera.
    bool (*photoHandFrame)(int hand, int throwingHand, bool busy, const float* nearPoint);
    bool (*photoHoldsCamera)(int hand);
    bool (*photoThisFrame)();
    void (*photoCameraStep)();
    // Creature quirks: a colour's haptic feel (any output may be null).
    void (*colourFeel)(int colour, float* amplitude, float* frequency, float* duration, float* holdTime);
    // Renderer: the world pass from the head, a named capture, one line of
    // the line queue (RGBA with red highest).
    void (*addLine)(pcvr::Vec3 from, pcvr::Vec3 to, uint32_t colour, float width);
    void (*beginWorldPass)();
    void (*requestCapture)(const char* name);
    // The renderer's near-eye effect fade.
    void (*setEffectFade)(bool on);
};

// The table in use; never null and its entries never null.
const PlayNeighbours& bw_play_neighbours();
// Replaces the table (entries left null keep their stand-ins); null restores
// the stand-ins.
void bw_play_set_neighbours(const PlayNeighbours* table);
PlayNeighbours bw_play_standin_neighbours();
