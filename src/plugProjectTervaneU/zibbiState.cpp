/*
 * Runs the Zibbi's state machine with one class for all the states registered here: init turns
 * each ID and name of the table into a ZibbiState, and behaviour differs only where exec and
 * isDeadOrDying look at mId. The machine owns these states and deletes them when it goes.
 */
#include "Game/ZibbiState.h"

#include "zibbiLinks.h"

namespace Game {

namespace {

struct StateName {
    int id;
    const char* name;
};

constexpr StateName kStates[] = {
    {Zibbi::kStateWalk, "WALK"},
    {Zibbi::kStateDemoWait, "DEMOWAIT"},
    {Zibbi::kStateLookAt, "LOOKAT"},
    {Zibbi::kStateGoHang, "GOHANG"},
    {Zibbi::kStateHanged, "HANGED"},
    {Zibbi::kStateWaterHanged, "WATERHANGED"},
    {Zibbi::kStateFlying, "FLYING"},
    {Zibbi::kStateKokeDamage, "KOKEDAMAGE"},
    {Zibbi::kStateBlow, "BLOW"},
    {Zibbi::kStateFlick, "FLICK"},
    {Zibbi::kStateDrown, "DROWN"},
    {Zibbi::kStateSwallowed, "SWALLOWED"},
    {Zibbi::kStateNukare, "NUKARE"},
    {Zibbi::kStateAbsorb, "ABSORB"},
    {Zibbi::kStateGrowUp, "GROWUP"},
    {Zibbi::kStateTane, "TANE"},
    {Zibbi::kStateDope, "DOPE"},
    {Zibbi::kStateAutoNuki, "AUTONUKI"},
    {Zibbi::kStateHipDrop, "HIPDROP"},
    {Zibbi::kStateEmotion, "EMOTION"},
    {Zibbi::kStatePressed, "PRESSED"},
    {Zibbi::kStatePanic, "PANIC"},
    {Zibbi::kStateDenkiDying, "DENKI_DYING"},
    {Zibbi::kStateFallMeck, "FALLMECK"},
    {Zibbi::kStateDying, "DYING"},
    {Zibbi::kStateDead, "DEAD"},
    {Zibbi::kStateSuikomi, "SUIKOMI"},
    {Zibbi::kStateHoleIn, "HOLEIN"},
    {Zibbi::kStateFountainOn, "FOUNTAINON"},
    {Zibbi::kStateKoke, "KOKE"},
    {Zibbi::kStateEscape, "ESCAPE"},
    {Zibbi::kStateCarrot, "CARROT"},
};

} // namespace

void ZibbiState::exec(Zibbi* zibbi) {
    // The brain gets its turn in these two states only; in FLYING or DROWN, say, this does
    // nothing.
    if (mId == Zibbi::kStateWalk || mId == Zibbi::kStateDemoWait) zibbiBrainExec(*zibbi);
}

bool ZibbiState::isDeadOrDying() {
    // Answers by state alone: a pressed or swallowed Zibbi counts here even before it is killed.
    switch (mId) {
    case Zibbi::kStateDead:
    case Zibbi::kStateDying:
    case Zibbi::kStatePressed:
    case Zibbi::kStateSwallowed:
    case Zibbi::kStateDenkiDying: return true;
    default: return false;
    }
}

ZibbiFSM::~ZibbiFSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void ZibbiFSM::init(Zibbi*) {
    // The table must have its room before the first state is registered.
    create(Zibbi::kStateLimit);
    for (const StateName& s : kStates) registerState(new ZibbiState(s.id, s.name));
}

const char* ZibbiFSM::stateName(int id) const {
    const int index = indexOf(id);
    // An ID without a registered state gives a negative index, which must not reach mStates.
    return index < 0 ? "?" : static_cast<ZibbiState*>(mStates[index])->name;
}

} // namespace Game
