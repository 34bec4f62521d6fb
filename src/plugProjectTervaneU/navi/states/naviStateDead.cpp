// The captain gone down.
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "SysShape/AnimMgr.h"

namespace Game {

// He keeps the motion he went down in.
void NaviDeadState::init(Navi* navi, StateArg*) {
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->onCaptainDown(navi->mIndex);
    navi->setAlive(false);
}

void NaviDeadState::exec(Navi* navi) { navi->velocity = navi->targetVelocity = Vector3f(); }

void NaviDeadState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (event.type == SysShape::KeyEvent::kAnimEnd) navi->setAlive(false);
}

} // namespace Game
