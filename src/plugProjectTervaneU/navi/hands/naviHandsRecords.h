// The hand play's process-wide records, shared by the holding, set-down,
// throw and pluck sources: one struct, cleared whole at a new stage.
#pragma once

#include <cstdint>

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviHands.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Vector3.h"

namespace Game {
class MapMgr;
class ZibbiMgr;
} // namespace Game

namespace Game::hands {

constexpr int kHands = 2;
constexpr int kSetDowns = 4;
constexpr int kLetGoSlots = 4;
constexpr int kThrowRecords = 8;
constexpr int kPluckRecords = 4;
constexpr float kClearedGripHeight = 14.0f;
// Gravity stand-in when the world's is not above 1.
constexpr float kFallbackGravity = 1000.0f;
// The VR layer's metre when it reports none above 1.
constexpr float kDefaultUnitsPerMetre = 12.44f;

struct HandRecord {
    Zibbi* zibbi = nullptr;
    float offsetX = 0.0f;
    float gripHeight = kClearedGripHeight;
    float offsetZ = 0.0f;
    float gripYaw = 0.0f;
    Vector3f hopStart;
    float hopTime = 0.0f;
    float hopDuration = 0.0f;
    float hopHeight = 0.0f;
};

struct SetDownRecord {
    Zibbi* zibbi = nullptr;
    Vector3f from;
    Vector3f to;
    float time = 0.0f;
    float duration = 0.0f;
};

struct LetGoSlot {
    Zibbi* zibbi = nullptr;
    float timer = 0.0f;
};

struct ThrowRecord {
    Zibbi* zibbi = nullptr;
    Vector3f start;
    Vector3f aim;
    float time = 0.0f;
    float planned = 0.0f;
    int32_t number = 0;
};

struct PluckRecord {
    Zibbi* zibbi = nullptr;
    Vector3f sprout;
    float handX = 0.0f;
    float handZ = 0.0f;
    float time = 0.0f;
    float faceAtPluck = 0.0f;
};

// What tells one stage from the next. The serial catches a new stage built
// on the addresses of the last one.
struct StageIdentity {
    ZibbiMgr* zibbiMgr = nullptr;
    Zibbi* objects = nullptr;
    MapMgr* map = nullptr;
    int32_t stage = -2;
    uint32_t serial = 0;
    bool operator==(const StageIdentity&) const = default;
};

struct Records {
    HandRecord hands[kHands];
    SetDownRecord setDowns[kSetDowns];
    LetGoSlot letGo[kLetGoSlots];
    Zibbi* lastCandidate[kHands] = {};
    ThrowRecord throws[kThrowRecords];
    PluckRecord plucks[kPluckRecords];
    uint8_t heldVoicePending = 0;
    float holdLogTimer = 0.0f;
    float followLogTimer = 0.0f;
    Vector3f lastFollowPosition;
    bool hasFollowPosition = false;
    bool bodyLinePrinted = false;
    bool heldWaitsAnnounced = false;
};

// Everything above plus what outlives a stage within the run.
struct HandState {
    Records records;
    StageIdentity stage;
    bool hasStage = false;
    int32_t throwCounter = 0;
    int8_t logHold = -1; // environment switches, -1 until read
    int8_t logFollow = -1;
    int8_t heldWaits = -1;
    int8_t logPunch = -1;
};
HandState& state();

// The VR layer calls in from host code that allocates from the C heap:
// what the game makes on the way (births, states) belongs on its heaps.
class GameHeapScope {
public:
    GameHeapScope() : mPrevious(QKRHeap::getThreadUsesMalloc()) { QKRHeap::setThreadUsesMalloc(false); }
    ~GameHeapScope() { QKRHeap::setThreadUsesMalloc(mPrevious); }
    GameHeapScope(const GameHeapScope&) = delete;
    GameHeapScope& operator=(const GameHeapScope&) = delete;

private:
    bool mPrevious;
};

bool logHold();
bool logFollow();

bool validHand(int hand);
// One of the Zibbi manager's objects in use.
bool isLiveZibbi(const Zibbi* zibbi);
// Live, alive and still in the hand's state.
bool isHeldLive(Zibbi* zibbi);
Navi* activeCaptain();
float worldGravity();
float unitsPerMetre();
// The map's ground under the point, or `fallback` without a map.
float groundUnder(const Vector3f& point, float fallback);
// The tracked hand's world position and yaw with the active captain's move
// of this frame as the ground offset.
bool handPose(int hand, Vector3f& position, float& yaw);
// Completes a running hop at once (before a throw or release).
void finishHop(int hand);
void putBack(SetDownRecord& record);
// The game apex of a throw of the Zibbi (the throw height raised to the arc
// its landing time gives).
float gameApex(Zibbi& zibbi, Navi& captain);
void followThrows(float frameTime);
void followPlucks(float frameTime);

} // namespace Game::hands
