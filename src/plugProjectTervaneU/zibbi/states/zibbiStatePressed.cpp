#include "Game/ZibbiStates/Pressed.h"

#include "Game/Zibbi/ZibbiParms.h"
#include "sysMath.h"
#include "zibbiStateHurt.h"

namespace Game {

using namespace zibbiHurt;

// The third scale axis becomes the vertical one after the quarter turn about
// x: the model lies flat just above the ground point.
void ZibbiPressedState::buildFlatTransform(Zibbi* zibbi) {
    const Vector3f at = zibbi->getPosition();
    zibbi->baseMatrix.makeSRT(zibbi->scale, Vector3f(-kHalfPi, zibbi->faceDir, 0.0f),
                              Vector3f(at.x, at.y + 2.0f, at.z));
}

void ZibbiPressedState::init(Zibbi* zibbi, StateArg*) {
    const float size = zibbi->zibbiParms().zibbiParms.displayScale.value;
    zibbi->scale = Vector3f(size, size, 0.01f);
    mTimer = kFlatTime;
    zibbi->setBuildTransform(false);
    buildFlatTransform(zibbi);
}

void ZibbiPressedState::exec(Zibbi* zibbi) {
    buildFlatTransform(zibbi);
    mTimer -= frameTime();
    if (mTimer <= 0.0f && zibbi->Creature::isAlive()) {
        countDeath(*zibbi, DeathMgr::Killed);
        removeZibbi(zibbi);
    }
    standStill(*zibbi);
}

void ZibbiPressedState::cleanup(Zibbi* zibbi) { zibbi->setBuildTransform(true); }

} // namespace Game
