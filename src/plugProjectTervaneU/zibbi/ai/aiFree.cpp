#include "FrameTiming.h"
#include "Game/Creature.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFree.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "aiWorkHelpers.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiFreeSource = "plugProjectTervaneU/aiFree";
constexpr int kAiFreeArgLine = 119;

// The sound object's squad marker while the Zibbi idles outside any squad.
constexpr int32_t kOutsideSquad = 0;
constexpr int32_t kNoMarker = -1;

void setSquadMarker(Game::Zibbi& zibbi, int32_t marker) {
    if (zibbi.mSound) zibbi.mSound->squadMarker = marker;
}

// The work search on the Zibbi's own update frames only.
bool invokeWorkSearch(Game::Zibbi& zibbi, bool onlyCheck) {
    Game::Zibbi::InvokeAIFlags flags;
    flags.ignoreUpdateFrame = 0;
    flags.onlyCheck = onlyCheck ? 1 : 0;
    return zibbi.invokeAI(flags);
}

bool askWorkSearch(Game::Zibbi& zibbi, bool onlyCheck) { return ActFree::sWorkSearch(zibbi, onlyCheck); }

// A captain recruits with his touch while he is steered and nothing blocks
// his touch call.
bool recruitsByTouch(Game::Creature* other) {
    if (!other || !other->isNavi() || !other->isAlive()) return false;
    Game::Navi* captain = static_cast<Game::Navi*>(other);
    return captain->mController != nullptr && !captain->mTouchCallBlock;
}

} // namespace

ActFree::WorkSearch ActFree::sWorkSearch = invokeWorkSearch;

void ActFree::resetWorkSearchForTest() { sWorkSearch = invokeWorkSearch; }

ActFree::ActFree(Game::Zibbi* parent) : Action(parent), mGather(parent), mBore(parent) { mName = "Free"; }

void ActFree::init(ActionArg* arg) {
    Game::Zibbi* z = mParent;
    z->mCaptain = nullptr;
    setSquadMarker(*z, kOutsideSquad);
    mState = kIdle;

    bool gathers = false;
    if (arg) {
        checkActionArg<ActFreeArg>(arg, kAiFreeSource, kAiFreeArgLine);
        ActFreeArg* a = static_cast<ActFreeArg*>(arg);
        if (a->gatherFirst) {
            gathers = true;
            mState = kGathering;
            GatherActionArg gather;
            gather.point = a->gatherPoint;
            gather.radius = a->gatherRadius;
            mGather.init(&gather);
        }
    }
    if (!gathers) {
        // Every birth starts here, also of a body whose motions are not bound
        // yet (no model): that one stands as it is.
        if (z->mainAnimator.manager) z->startMotion(kStandMotion, kStandMotion, nullptr, nullptr);
        z->targetVelocity = Vector3f();
    }

    z->startColourChange(true);
    z->setLight(true);
    z->attachToRadar();
    mIdleCountdown = 0;
}

void ActFree::execGather() {
    if (mGather.exec() != ACTEXEC_Success) return;
    mState = kIdle;
    mIdleCountdown = uint16_t(int(kGatherPauseSpread * randomFraction()) + kGatherPause);
}

void ActFree::execBore() {
    const int result = mBore.exec();
    // Work waiting nearby cuts the routine short.
    if (askWorkSearch(*mParent, true)) mBore.finish();
    if (result == ACTEXEC_Success || result == ACTEXEC_Fail) {
        mState = kIdle;
        mIdleCountdown = kBorePause;
    }
}

int ActFree::execIdle() {
    mParent->targetVelocity = Vector3f();
    if (askWorkSearch(*mParent, false)) return ACTEXEC_Success;
    if (mIdleCountdown != 0 && frame_timing::tickDue()) mIdleCountdown--;
    if (mIdleCountdown == 0 && randomFraction() > 0.5f) {
        mBore.init(nullptr);
        mState = kBoring;
    }
    return ACTEXEC_Continue;
}

// The states run in this order, so a Zibbi that stops gathering or ends its
// routine already stands on that frame.
int ActFree::exec() {
    if (mState == kGathering) execGather();
    if (mState == kBoring) execBore();
    if (mState == kIdle) return execIdle();
    return ACTEXEC_Continue;
}

void ActFree::cleanup() {
    mParent->setLight(false);
    mParent->attachToRadar();
    setSquadMarker(*mParent, kNoMarker);
}

void ActFree::onCreatureHit(Game::Zibbi* zibbi, Game::CollEvent& event) {
    if (!recruitsByTouch(event.other)) return;
    Game::Navi* captain = static_cast<Game::Navi*>(event.other);
    Game::RumbleMgr::startRumble(kTouchRumble, captain->mIndex);
    Game::InteractFue call(captain, false, true);
    zibbi->stimulate(call);
}

} // namespace ZibbiAI
