// The animation layer's one state, shared by its slots, attention, blending,
// posing and test driver sources. Zero at program start; one reset.
#pragma once

#include "pc_port/quirks/anims/anims.h"

namespace bwanim {

// The hold under the hand: idle clock, and how long after the hand's last
// hover it still counts as there.
constexpr float kHoldIdle = 1e9f;
constexpr float kHoldRecent = 0.3f;

// The pose parts the developer switch turns off.
enum PoseOff : uint32_t { kOffHold = 1, kOffJoints = 2, kOffRoot = 4, kOffAim = 8, kOffStem = 16 };

struct TestState {
    bool initialised, active, done, inside;
    int moves[32];
    int moveCount;
    float startAt, each, gap, radius;
    int maxCreatures;
    bool captures, mirrorPairs, retry;
    float showcase, spacing;
    int seqSteps, seqBeats;
    float seqOffset;
    float views[8];
    int viewCount;
    int position;
    double moveStart;
    bool windowOver;
    int picked[16];
    int pickedCount;
    double retryAt[16];
    float schedule[96];
    int scheduleCount, nextCapture;
};

struct State {
    bool initialised, off, logFlag;
    const BwAnimsGame* game;
    BwAnimSlot slots[kBwAnimSlots];
    int slotCount;
    int16_t slotIndex[kBwAnimIndexes];
    bool inPlay;
    pcvr::Vec3 eyes;
    float unitsPerMetre;
    int frame;
    double frameTime;
    double clock;
    int drawn;
    int refusals;
    const char* lastRefusal;
    int lastRefusedIndex, lastRefusedMove;
    double lastRefusalReport;
    bool refusalReported;
    // Counters (never reset).
    int starts, moveStarts[kBwAnimMoveCount + 1], touches, softStops, cuts, draws, restores, skipped;
    // Posing statistics.
    int costCount;
    double costSum, costMax, lastCostLine;
    int lookFrames, lookWithin;
    double lookDrawnSum, lookGameSum, lookWorst;
    bool rigDumped;
    double lastTrace;
    bool traced;
    uint32_t poseOff;
    float tracePeriod;
    TestState test;
};

State& state();
// Reads the switches once; false while the layer is off.
bool ready();
const BwAnimsGame& game();
BwAnimSlot* slotOf(int index);
void freeSlot(int s);
// The slot of the creature for its current identity, taken when needed;
// null when all are in use.
BwAnimSlot* takeSlot(int index, const BwAnimStatus& status);
void resetSlot(BwAnimSlot& slot);
const char* colourName(int colour);
bool isTestCreature(int index);
// An entry's fade-out seconds: its override when above 0, else the move's.
float fadeOutOf(const BwAnimEntry& e);
void advanceAttention(BwAnimSlot& slot, float dt);
void readPosingSwitches();
void printCostLineWhenDue();
double beatClock();

} // namespace bwanim
