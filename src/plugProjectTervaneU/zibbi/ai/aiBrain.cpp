/*
 * Owns a Zibbi's actions and decides which one runs. exec drives the current action; when that
 * succeeds or fails, the Zibbi first looks for other work, and if it finds none, startNext follows
 * the ended action's own wish, to a captain or to roaming free. start makes the change, cleaning
 * up the running action before it sets up the next. mCurrentID indexes mActions, and -1 means that
 * nothing runs.
 */
#include "Game/ZibbiAI/Brain.h"

#include "Game/Sections/BaseGameSection.h"
#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Actions.h"
#include "QSystem/QUtility/QUTException.h"
#include "hooks/modes.h"
#include "sysMath.h"

namespace ZibbiAI {

namespace {

constexpr float kCaptainSearchRadius = 300.0f;
constexpr int kBattleFirstCaptainColour = Game::Zibbi::Red;
constexpr int kBattleSecondCaptainColour = Game::Zibbi::Blue;

// An ended action looks for new work at once, whatever the Zibbi's update
// frame.
bool lookForWork(Game::Zibbi& zibbi) {
    Game::Zibbi::InvokeAIFlags request;
    request.ignoreUpdateFrame = 1;
    request.onlyCheck = 0;
    return zibbi.invokeAI(request);
}

int captainIndex(Game::Navi& navi) { return navi.mIndex; }
bool hasController(Game::Navi& navi) { return navi.mController != nullptr; }

// The captain the section treats as current (the first when no section
// runs).
int sectionCaptainIndex() {
    if (Game::gameSystem && Game::gameSystem->mSection) return Game::gameSystem->mSection->getCurrentNaviIndex();
    return 0;
}

} // namespace

Brain::Brain(Game::Zibbi* parent) : mParent(parent) {
    // An action's place in this list is the id that start takes, so the order must match the ACT_
    // numbers; one inserted in the middle would shift those after it.
    addAction(new ActFormation(parent));
    addAction(new ActFree(parent));
    addAction(new ActEnter(parent));
    addAction(new ActExit(parent));
    addAction(new ActTransport(parent));
    addAction(new ActAttack(parent));
    addAction(new ActBreakGate(parent));
    addAction(new ActBreakRock(parent));
    addAction(new ActCrop(parent));
    addAction(new ActWeed(parent));
    addAction(new ActBridge(parent));
    addAction(new ActTeki(parent));
    addAction(new ActRescue(parent));
    addAction(new ActBattle(parent));
}

Brain::~Brain() {
    for (Action*& action : mActions) {
        delete action;
        action = nullptr;
    }
}

void Brain::addAction(Action* action) {
    // Checked before the write, since the array holds no more than kMaxActions.
    if (mCount >= kMaxActions) QUTException::panic("plugProjectTervaneU/aiBrain", __LINE__, "Z2Assert");
    mActions[mCount++] = action;
}

Action* Brain::getCurrAction() const {
    if (mCurrentID < 0 || mCurrentID >= mCount) return nullptr;
    return mActions[mCurrentID];
}

int Brain::start(int id, ActionArg* arg) {
    // The creature's own flag: a dying Zibbi may still be handed an action.
    if (!(mParent->flags & Game::Creature::kFlagAlive)) {
        mCurrentID = -1;
        return 0;
    }
    // Cleanup comes before init so that what the old action holds, such as ActCrop's stick and
    // work count, is released before the new one takes its own, even when both are the same
    // action.
    if (Action* running = getCurrAction()) running->cleanup();
    if (id < 0 || id >= mCount || !mActions[id])
        QUTException::panic("plugProjectTervaneU/aiBrain", __LINE__, "Z2Assert");
    // Set before init, so that getCurrAction already gives the new action to code reached from
    // there.
    mCurrentID = id;
    mActions[id]->init(arg);
    return mActions[id]->startResult();
}

void Brain::exec() {
    Action* action = getCurrAction();
    if (!action) return;
    int result = action->exec();
    if (result != ACTEXEC_Success && result != ACTEXEC_Fail) return;
    // When no work is found and the follow-up is neither of the two that startNext handles, the
    // ended action stays current and is run again by the next exec.
    if (!lookForWork(*mParent)) startNext(action);
    // The old action's hook runs once its successor has started.
    if (result == ACTEXEC_Success) {
        action->startEmotion();
    } else {
        action->onFailure();
    }
}

void Brain::startNext(Action* ended) {
    switch (ended->getFollowUp()) {
    case FOLLOWUP_NearestCaptain:
        if (Game::Navi* navi = findNearestNavi()) {
            mParent->mCaptain = navi;
            ActFormationInitArg arg(navi, 0);
            start(ACT_Formation, &arg);
        } else {
            start(ACT_Free, nullptr);
        }
        break;
    case FOLLOWUP_Free: start(ACT_Free, nullptr); break;
    default: break;
    }
}

// In versus mode captain 0 takes Red and captain 1 takes Blue, so a Blue Zibbi refuses captain 0
// even when he stands beside it. Past that rule, a captain needs a controller or must be the
// section's current one.
bool Brain::captainTakes(Game::Navi* navi) {
    if (Game::gameSystemMode() == Game::GAME_MODE_VERSUS) {
        int colour = mParent->mKind;
        int index = captainIndex(*navi);
        if (index == 0 && colour != kBattleFirstCaptainColour) return false;
        if (index == 1 && colour != kBattleSecondCaptainColour) return false;
    }
    return hasController(*navi) || captainIndex(*navi) == sectionCaptainIndex();
}

Game::Navi* Brain::findNearestNavi() {
    if (rules_coop_two_captains()) {
        Game::Navi* own = mParent->mCaptain;
        // Under this rule the Zibbi's own captain is kept at whatever distance, without a search.
        if (own && own->isAlive() && hasController(*own)) return own;
    }
    Vector3f here = mParent->getPosition();
    Game::CellIteratorArg arg(Sys::Sphere(here, kCaptainSearchRadius));
    Game::CellIterator it(arg);
    Game::Navi* best = nullptr;
    float bestDistance = kCaptainSearchRadius;
    for (it.first(); !it.isDone(); it.next()) {
        Game::CellObject* object = *it;
        if (!object->isNavi()) continue;
        auto* navi = static_cast<Game::Navi*>(object);
        if (!navi->isAlive()) continue;
        Vector3f there = navi->getPosition();
        float d = distance3D(here.x, here.y, here.z, there.x, there.y, there.z);
        // The limit shrinks with each captain accepted: after one at 250, another at 120 replaces
        // him, while in the reverse order the one at 250 is skipped. A captain at exactly 300 is
        // out of reach, and of two equally near the first found stays.
        if (d >= bestDistance || !captainTakes(navi)) continue;
        best = navi;
        bestDistance = d;
    }
    return best;
}

} // namespace ZibbiAI
