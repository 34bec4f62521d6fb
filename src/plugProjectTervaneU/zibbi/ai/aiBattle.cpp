/*
 * Runs a duel between two Zibbis as a loop of approach, strike and approach again. init challenges
 * the opponent and clears bystanders away; exec walks in, picks a strike motion and ends the
 * battle once the two no longer name each other. What a strike does comes from the motion's keys
 * through onKeyEvent, not from exec, and a landed strike reaches the opponent's own ActBattle
 * through takeHit. startApproach reads mOpponent, so the paths into it test for null first.
 */
#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActBattle.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "SysShape/AnimMgr.h"
#include "efx/TSimple.h"
#include "aiRandom.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiBattleSource = "plugProjectTervaneU/aiBattle";
constexpr int kAiBattleArgLine = 179;
constexpr uint32_t kSoundStrike = 10248;

bool inBattle(Game::Zibbi* zibbi) { return zibbi->getCurrActionID() == ACT_Battle; }

// The opponent's battle action, while it runs one.
ActBattle* battleOf(Game::Zibbi* zibbi) {
    // The id is tested first because the cast below is unchecked and would read another kind of
    // action as an ActBattle.
    if (!inBattle(zibbi)) return nullptr;
    return static_cast<ActBattle*>(zibbi->getCurrAction());
}

} // namespace

ActBattle::ActBattle(Game::Zibbi* parent) : Action(parent), mApproach(parent) { mName = "Battle"; }

void ActBattle::startApproach() {
    ApproachPosActionArg arg;
    arg.target = mOpponent->getPosition();
    arg.radius = kRingRadius;
    arg.timeLimit = -1.0f;
    arg.speedUp = 1;
    arg.heightCheck = 0;
    mApproach.init(&arg);
    mState = kApproaching;
}

void ActBattle::init(ActionArg* arg) {
    checkActionArg<ActBattleArg>(arg, kAiBattleSource, kAiBattleArgLine);
    auto* battleArg = static_cast<ActBattleArg*>(arg);
    mOpponent = battleArg->opponent;
    mFlags = 0;
    mHitCount = 0;
    mState = kApproaching;
    if (!mOpponent) return;

    // The opponent answers by fighting back, unless it already fights.
    Game::InteractBattle challenge(mParent);
    // Sent before the leader test below, which reads whom the opponent names once it has been
    // challenged.
    mOpponent->stimulate(challenge);
    // A Zibbi that was not challenged still leads when the opponent names it.
    if (battleArg->leads || mOpponent->getBattleOpponent() == mParent) mFlags |= kLeader;
    startApproach();
    clearRing();
}

// Zibbis standing between the two fighters are blown out of the way.
void ActBattle::clearRing() {
    const Vector3f mid = (mParent->getPosition() + mOpponent->getPosition()) * 0.5f;
    Game::CellIteratorArg arg(Sys::Sphere(mid, kRingRadius));
    Game::CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        Game::CellObject* object = *it;
        if (!object->isZibbi()) continue;
        auto* zibbi = static_cast<Game::Zibbi*>(object);
        if (inBattle(zibbi)) continue;
        Vector3f u = zibbi->getPosition() - mid;
        // Height is dropped before normalising, so the sideways push is equally strong for a
        // bystander above or below the middle.
        u.y = 0.0f;
        u.normalise();
        Game::InteractWind wind(mParent, 0.0f, Vector3f(u.x * kClearSpeed, kClearRise, u.z * kClearSpeed));
        zibbi->stimulate(wind);
    }
}

int ActBattle::exec() {
    if (!mOpponent || !mOpponent->isAlive()) return ACTEXEC_Success;
    // Both sides must still name each other; if either has turned away, the battle counts as over,
    // not as failed.
    if (mOpponent->getBattleOpponent() != mParent || mParent->getBattleOpponent() != mOpponent) return ACTEXEC_Success;
    if (!leads()) return ACTEXEC_Fail;
    ZSGame::ZibSceneMgr::raiseFightCount();

    if (mState == kApproaching) {
        // The approach heads where the opponent stood when it began.
        if (mApproach.exec() == ACTEXEC_Success) {
            mState = kStriking;
            const int motion = randomFraction() > 0.5f ? kStrikeMotion : kStrikeMotionAlt;
            mParent->startMotion(motion, motion, this, nullptr);
        }
        return ACTEXEC_Continue;
    }
    if (mParent->isMotion(kStrikeMotion)) {
        mParent->targetVelocity = Vector3f();
        return ACTEXEC_Continue;
    }
    // With neither strike motion playing, the strike was cut short and its end key cannot be
    // counted on, so the approach begins again.
    if (!mParent->isMotion(kStrikeMotionAlt)) startApproach();
    mParent->targetVelocity = Vector3f();
    return ACTEXEC_Continue;
}

void ActBattle::onKeyEvent(const SysShape::KeyEvent& event) {
    // A strike motion may play on after the battle has ended and forgotten
    // its opponent: its keys then mean nothing.
    if (mState != kStriking || !mOpponent) return;
    if (event.type == kKeyHit)
        onStrikeLands();
    else if (event.type == SysShape::KeyEvent::kAnimEnd)
        onStrikeEnds();
}

void ActBattle::onStrikeLands() {
    if (mOpponent) {
        if (ActBattle* other = battleOf(mOpponent)) other->takeHit();
    }
    const Vector3f at = mParent->getPosition();
    efx::Arg arg(at);
    if (mParent->isDoped()) {
        efx::TZbkAttackDP effect;
        effect.create(&arg);
    } else {
        efx::ZibbiDamage effect;
        effect.create(&arg);
    }
    mParent->startContactSound(mOpponent, kSoundStrike, false);
}

void ActBattle::onStrikeEnds() {
    startApproach();
    ++mHitCount;
    if (mHitCount <= kStrikesToWin + int(kStrikeSpread * randomFraction())) return;
    if (mOpponent->getBattleOpponent() == mParent) {
        Game::DyingStateArg dying(-1, 1);
        mOpponent->changeState(Game::Zibbi::kStateDying, &dying);
    } else {
        mFlags &= uint8_t(~kLeader);
    }
}

// Runs on the struck fighter's action. A first draw up to 0.5 shrugs the hit off; above that the
// fighter drops its own strike and approaches again, and a second draw above 0.9 also flicks it.
// With even draws from 0 to 1 that makes 50, 45 and 5 hits in a hundred.
void ActBattle::takeHit() {
    if (randomFraction() <= 0.5f || !mOpponent) return;
    const bool knockedBack = randomFraction() > 0.9f;
    startApproach();
    if (!knockedBack) return;
    Game::InteractFlick flick(mOpponent, kFlickSpeed, 0.0f, -1000.0f);
    mParent->stimulate(flick);
}

} // namespace ZibbiAI
