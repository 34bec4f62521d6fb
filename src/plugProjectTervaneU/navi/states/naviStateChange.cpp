// The captain taking over control.
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "SysShape/AnimMgr.h"

namespace Game {

namespace {
constexpr int kMotionTakeOver = 32;
constexpr int kMotionFreeWalk = 30;
} // namespace

// A cutscene actor plays nothing of his own: he walks again on the next
// frame.
void NaviChangeState::init(Navi* navi, StateArg*) {
    if (!navi->isMovieActor()) navi->startMotion(kMotionTakeOver, kMotionTakeOver, navi, nullptr);
    const int other = 1 - navi->mIndex;
    otherNavi = naviMgr && other >= 0 && other < naviMgr->capacity ? naviMgr->getAt(other) : nullptr;
    motionDone = false;
}

void NaviChangeState::exec(Navi* navi) {
    if (navi->isMovieActor()) {
        navi->transit(NSID_Walk, nullptr);
        return;
    }
    navi->velocity = Vector3f();
    if (motionDone) navi->transit(NSID_Walk, nullptr);
}

void NaviChangeState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (event.type != SysShape::KeyEvent::kAnimEnd) return;
    motionDone = true;
    navi->startMotion(kMotionFreeWalk, kMotionFreeWalk, nullptr, nullptr);
}

} // namespace Game
