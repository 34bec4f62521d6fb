#include "Game/Items/ItemGate.h"
#include "Game/Map/PlatMgr.h"
#include "Game/ZibbiAI/ActBreakGate.h"
#include "Game/ZibbiAI/ActStickAttack.h"

namespace ZibbiAI {

namespace {
const char* const kAiBreakGateSource = "plugProjectTervaneU/aiBreakGate";

// The stick attack's effect: the gate's kind as its generator set it picks
// the second gate effect; electric gates spark.
uint8_t gateEffectType(Game::Creature* target) {
    auto* gate = static_cast<Game::ItemGate*>(target);
    if (gate->generatorKind == 1) return ActStickAttack::kEffectGate2;
    return gate->isElectric() ? ActStickAttack::kEffectElectric : ActStickAttack::kEffectGate1;
}
} // namespace

void ActBreakGate::init(ActionArg* arg) {
    checkActionArg<ActBreakGateArg>(arg, kAiBreakGateSource, 98);
    mHitFromAbove = false;
    startWork(static_cast<ActBreakGateArg*>(arg)->gate);
}

int ActBreakGate::exec() {
    if (!targetAlive()) return ACTEXEC_Success;
    if (mState == kFollowField) return mFollowField->exec();
    mFollowField->exec();
    const int result = mStickAttack->exec();
    if (result != ACTEXEC_Success && result != ACTEXEC_Fail) return result;
    attackGate();
    return ACTEXEC_Continue;
}

// The last contact decides: an attack begun again after the Zibbi slid off
// the top uses the side's motion.
void ActBreakGate::onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) {
    mHitFromAbove = event.normal.y > kTopNormalY;
    if (mState == kFollowField) attackGate();
}

void ActBreakGate::attackGate() { startAttack(mHitFromAbove ? kTopMotion : -1, gateEffectType(mTarget)); }

} // namespace ZibbiAI
