// A Zibbi's actions: what it is busy with while it walks on its own (following
// a captain, idling, carrying, fighting ...). Each Zibbi builds every action
// once and reuses it, so `init` must reset all per-run state. Arguments are
// built on the starter's stack and live only for the `init` call.
#pragma once

#include <cstdint>

#include "Vector3.h"

class Graphics;
class CollPart;

namespace Game {
class Creature;
class Navi;
class Zibbi;
struct CollEvent;
struct PlatEvent;
} // namespace Game

namespace ZibbiAI {

// What `exec` answers. Any other value is taken as Continue.
enum ActionResult : int { ACTEXEC_Success = 0, ACTEXEC_Continue = 1, ACTEXEC_Fail = 2 };

// The brain's table, in the order it builds its actions.
enum ActionID : int {
    ACT_Formation = 0,
    ACT_Free = 1,
    ACT_Enter = 2,
    ACT_Exit = 3,
    ACT_Transport = 4,
    ACT_Attack = 5,
    ACT_BreakGate = 6,
    ACT_BreakRock = 7,
    ACT_Crop = 8,
    ACT_Weed = 9,
    ACT_Bridge = 10,
    ACT_Teki = 11,
    ACT_Rescue = 12,
    ACT_Battle = 13,
    ACT_COUNT = 14,
};

// What an action answers when it ends and the brain finds no new work.
enum FollowUp : int {
    FOLLOWUP_NearestCaptain = 0, // join the nearest captain, else go free
    FOLLOWUP_Free = 1,
    FOLLOWUP_Stay = 2, // start nothing: the ended action stays current
};

// The arguments. `init` of most actions checks the name it gets (a derived
// class that keeps its base's name is told apart by the action only).
struct ActionArg {
    virtual const char* getName() { return "ActionArg"; }
    virtual ~ActionArg() = default;
};

// The gesture a one-shot idle plays.
struct ActOneshotArg : ActionArg {
    explicit ActOneshotArg(int motion_) : motion(motion_) {}
    int motion;
};

struct CreatureActionArg : ActionArg {
    explicit CreatureActionArg(Game::Creature* creature_ = nullptr) : creature(creature_) {}
    const char* getName() override { return "CreatureActionArg"; }
    Game::Creature* creature;
};

struct ActFormationInitArg : CreatureActionArg {
    // The Zibbi must get a formation slot.
    static constexpr uint16_t kNeedsSlot = 0x1;
    // A grace period of 45 ticks after joining.
    static constexpr uint16_t kJoinGrace = 0x100;

    explicit ActFormationInitArg(Game::Creature* captain = nullptr, uint16_t flags_ = 0)
        : CreatureActionArg(captain), flags(flags_) {}
    uint16_t flags;
};

struct ActAttackArg : ActionArg {
    const char* getName() override { return "ActAttackArg"; }
    Game::Creature* target = nullptr;
    uint64_t reserved = 0; // copied, never read
};

struct ActBattleArg : ActionArg {
    const char* getName() override { return "ActBattleArg"; }
    Game::Zibbi* opponent = nullptr;
    bool leads = false;
};

struct ActBreakGateArg : ActionArg {
    const char* getName() override { return "ActBreakGateArg"; }
    Game::Creature* gate = nullptr;
};

struct ActBreakRockArg : ActionArg {
    const char* getName() override { return "ActBreakRockArg"; }
    Game::Creature* rock = nullptr;
};

struct ActBridgeArg : ActionArg {
    const char* getName() override { return "ActBridgeArg"; }
    Game::Creature* bridge = nullptr;
};

struct ActCropArg : ActionArg {
    const char* getName() override { return "ActCropArg"; }
    Game::Creature* target = nullptr;
};

struct ActWeedArg : ActionArg {
    const char* getName() override { return "ActWeedArg"; }
    Game::Creature* weed = nullptr;
};

struct ActFreeArg : ActionArg {
    const char* getName() override { return "ActFreeArg"; }
    bool gatherFirst = false;
    Vector3f gatherPoint;
    float gatherRadius = 0.0f;
};

struct ActTransportArg : ActionArg {
    const char* getName() override { return "ActTransportArg"; }
    Game::Creature* pellet = nullptr;
    // Passed on into the path move's argument, where nothing reads them.
    uint64_t word1 = 0;
    uint64_t word2 = 0;
    float value = 0.0f;
    int16_t index = -1;
};

struct FlockAttackActionArg : ActionArg {
    const char* getName() override { return "FlockAttackActionArg"; }
    float attackPower = 0.0f;
    Game::Creature* weed = nullptr;
    int memberIndex = 0;
    bool memberIsWeed = false;
};

struct StickAttackActionArg : ActionArg {
    const char* getName() override { return "StickAttackActionArg"; }
    float damage = 0.0f;
    Game::Creature* target = nullptr;
    int motionID = -1; // -1: the primitive's own
    uint8_t effectType = 0;
};

struct ApproachPosActionArg : ActionArg {
    const char* getName() override { return "ApproachPosActionArg"; }
    Vector3f target;
    float radius = 0.0f;
    float timeLimit = 0.0f; // seconds; not above 0 = none
    uint8_t speedUp = 0;
    uint8_t heightCheck = 0;
};

struct GotoPosActionArg : ActionArg {
    const char* getName() override { return "GotoPosActionArg"; }
    Vector3f goal;
    float radius = 0.0f;
};

struct ClimbActionArg : ActionArg {
    const char* getName() override { return "ClimbActionArg"; }
    CollPart* tube = nullptr;
    float speed = 0.0f;
    uint8_t towardsStart = 0;
};

struct GotoSlotArg : ActionArg {
    const char* getName() override { return "GotoSlotArg"; }
    Game::Creature* pellet = nullptr;
    uint8_t nearest = 0; // 1: the free slot nearest to the Zibbi
};

struct PathMoveArg : ActionArg {
    const char* getName() override { return "PathMoveArg"; }
    Game::Creature* pellet = nullptr;
    uint64_t word1 = 0;
    uint64_t word2 = 0;
    float value = 0.0f;
    int16_t index = -1;
    int option = 0;
};

struct GatherActionArg : ActionArg {
    const char* getName() override { return "GatherActionArg"; }
    Vector3f point;
    float radius = 0.0f;
};

struct FollowVectorFieldActionArg : ActionArg {
    const char* getName() override { return "FollowVectorFieldActionArg"; }
    Game::Creature* target = nullptr;
};

// Stops the game ("Z2Assert" from `source`) unless `arg` is there.
void requireActionArg(const ActionArg* arg, const char* source, int line);

// The argument as the class the action takes; the game stops ("Z2Assert"
// from `source`) on any other: only the game's own code builds arguments.
template <typename Arg>
Arg* checkActionArg(ActionArg* arg, const char* source, int line) {
    auto* typed = dynamic_cast<Arg*>(arg);
    requireActionArg(typed, source, line);
    return typed;
}

// Changes the Zibbi to its EMOTION state with that emotion kind (1 the
// cheer after a success).
void startZibbiEmotion(Game::Zibbi* zibbi, int kind);

// The base of every action and movement primitive.
class Action {
public:
    explicit Action(Game::Zibbi* parent);
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual void init(ActionArg*) {}
    virtual int exec() { return ACTEXEC_Continue; }
    virtual void cleanup() {}
    // Run by the brain after the action ended with success / failure, once
    // the next action has started.
    virtual void startEmotion() {}
    virtual void onFailure() {}
    // What `Brain::start` answers, asked right after `init`.
    virtual int startResult() { return 1; }
    virtual int getFollowUp() { return FOLLOWUP_NearestCaptain; }
    virtual void onGroundHit() {}
    virtual void onCreatureHit(Game::Zibbi*, Game::CollEvent&) {}
    virtual void onPlatformHit(Game::Zibbi*, Game::PlatEvent&) {}
    virtual void drawDebug(Graphics&) {}
    virtual void onWallHit(Vector3f&) {}
    // Writes `mName` into `buffer` (at least 64 bytes).
    virtual void getDebugText(char* buffer);

    Game::Zibbi* mParent;
    const char* mName;
};

} // namespace ZibbiAI
