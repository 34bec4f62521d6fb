// The captain using a spray.
#include "Game/Navi/Navi.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"

namespace Game {

namespace {

constexpr int kNaviStateSprayMotionSpray = 19;
constexpr int kNaviStateSprayBitter = 1;
constexpr uint32_t kSoundBitter = 2144;
constexpr uint32_t kSoundSpicy = 2145;
// The bitter spray is aimed this far towards the cursor, however far the
// cursor is.
constexpr float kBitterAim = 70.0f;

} // namespace

// The smoke blows from him towards the spray's target; the headset's place
// for it is not worked out.
void NaviDopeState::init(Navi* navi, StateArg* arg) {
    if (!arg) QUTException::panic("src/plugProjectTervaneU/naviState", __LINE__, "Z2Assert");
    kind = static_cast<NaviDopeArg*>(arg)->kind;
    sprayed = false;
    const Vector3f p = navi->position;
    if (kind != kNaviStateSprayBitter && navi_peers::squadZibbis(*navi).empty()) return;
    if (!navi->hasDope(kind)) return;
    navi->startMotion(kNaviStateSprayMotionSpray, kNaviStateSprayMotionSpray, navi, nullptr);
    navi->resetWalkMotion();
    Vector3f target = p;
    if (kind == kNaviStateSprayBitter) {
        Vector3f d = navi->cursor.position - p;
        d.normalise();
        target = p + d * kBitterAim;
        if (navi->soundObj) navi->soundObj->startSound(kSoundBitter, 0);
    } else if (navi->soundObj) {
        navi->soundObj->startSound(kSoundSpicy, 0);
    }
    sprayed = true;
    efx::ArgDopingSmoke smoke(p, target - p, std::int16_t(kind));
    efx::TDopingSmoke().create(&smoke);
    navi->applyDope(kind, target);
    navi->useDope(kind);
}

void NaviDopeState::exec(Navi* navi) {
    // He walks on while he sprays.
    navi->control();
    if (!sprayed || !navi->isMotion(kNaviStateSprayMotionSpray)) navi->transit(NSID_Walk, nullptr);
}

void NaviDopeState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (sprayed && event.type == SysShape::KeyEvent::kAnimEnd) navi->transit(NSID_Walk, nullptr);
}

} // namespace Game
