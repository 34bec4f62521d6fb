// Co-op play's side of the section: either pad may serve the pause menu,
// the view splits by itself once both captains live, and the two cameras
// merge into one shared view while the captains stand close.
#include "Controller.h"
#include "Game/BaseGameSection.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "System.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr uint32_t kStartButton = 0x1000;
// The blend heads for one shared view below 0.4 of the cameras' mean
// distance and back to two views above 0.6; between, it keeps its way.
constexpr float kMergeBelow = 0.4f;
constexpr float kSplitAbove = 0.6f;
constexpr float kBlendSeconds = 0.45f;

Navi* livingCaptain(int index) {
    if (!naviMgr || !naviMgr->objects || index >= naviMgr->capacity || naviMgr->freeFlags[index]) return nullptr;
    Navi* navi = &naviMgr->objects[index];
    return navi->isAlive() ? navi : nullptr;
}

bool noCutsceneLoaded() { return moviePlayer && !moviePlayer->isPlaying(); }

} // namespace

float coopBlendStep(float blend, float apart, float meanDistance, float frameTime) {
    float goal = blend > 0.5f ? 1.0f : 0.0f;
    if (apart > kSplitAbove * meanDistance) goal = 1.0f;
    if (apart < kMergeBelow * meanDistance) goal = 0.0f;
    const float step = frameTime / kBlendSeconds;
    const float next = goal > blend ? blend + step : blend - step;
    return goal > blend ? (next < goal ? next : goal) : (next > goal ? next : goal);
}

bool BaseGameSection::updateActingPlayer() {
    if (mControllers[0] && (mControllers[0]->getTrigger() & kStartButton)) {
        mActingPlayer = 0;
        return true;
    }
    if (rules_coop_two_captains() && mControllers[1] && (mControllers[1]->getTrigger() & kStartButton)) {
        mActingPlayer = 1;
        return true;
    }
    return false;
}

Controller* BaseGameSection::getActingController() {
    return rules_coop_two_captains() && mActingPlayer == 1 ? mControllers[1] : mControllers[0];
}

void BaseGameSection::checkCoopSplit() {
    if (!rules_coop_two_captains() || !naviMgr || !noCutsceneLoaded()) return;
    // In co-op no captain with a pad trails the other.
    for (int index = 0; index < 2; index++) {
        Navi* navi = livingCaptain(index);
        if (navi && navi->mController && navi->getStateID() == Navi::kStateFollow) navi->transit(0, nullptr);
    }
    if (mPlayerMode == kSplitView || (moviePlayer->mFlags & MoviePlayer::kCutscene)) return;
    if (!livingCaptain(0) || !livingCaptain(1)) return;
    setPlayerMode(kSplitView);
    setCamController();
}

void BaseGameSection::updateCoopMergedCamera() {
    if (!rules_coop_merged_camera()) mCoopMergeBlend = 1.0f;
}

} // namespace Game
