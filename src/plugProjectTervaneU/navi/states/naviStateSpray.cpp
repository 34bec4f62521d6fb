// The captain using a spray.
#include <vector>

#include "Game/hooks/vr_controls.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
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

// A unit vector along `v`; `v` itself when it has no length.
Vector3f unitOrRaw(const Vector3f& v) {
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Where the smoke blows and where the spray takes effect: the bitter one
// towards the cursor and a little way out, the spicy one towards his
// squad's middle and at his feet.
struct SprayAim {
    Vector3f direction;
    Vector3f target;
};

SprayAim aimSpray(const Navi& navi, int kind, const std::vector<Zibbi*>& squad) {
    const Vector3f p = navi.position;
    if (kind == kNaviStateSprayBitter) {
        const Vector3f d = unitOrRaw(navi.cursor.position - p);
        return {d, p + d * kBitterAim};
    }
    Vector3f sum;
    for (Zibbi* zibbi : squad) sum = sum + zibbi->getPosition();
    const Vector3f middle = squad.empty() ? p + Vector3f(0.0f, 1.0f, 0.0f) : sum * (1.0f / float(squad.size()));
    return {unitOrRaw(middle - p), p};
}

// The smoke comes from him; for the captain the headset plays (or one
// without a pad) the VR layer may put it ahead of the player's head.
Vector3f smokePlace(const Navi& navi, const Vector3f& direction) {
    float at[3] = {navi.position.x, navi.position.y, navi.position.z};
    const float along[3] = {direction.x, direction.y, direction.z};
    if ((!navi.mController || navi_peers::headsetOwns(navi)) && bw_play_place_spray_smoke(at, along))
        return Vector3f(at[0], at[1], at[2]);
    return navi.position;
}

} // namespace

void NaviDopeState::init(Navi* navi, StateArg* arg) {
    if (!arg) QUTException::panic("src/plugProjectTervaneU/naviState", __LINE__, "Z2Assert");
    kind = static_cast<NaviDopeArg*>(arg)->kind;
    sprayed = false;
    const std::vector<Zibbi*> squad = navi_peers::squadZibbis(*navi);
    if (kind != kNaviStateSprayBitter && squad.empty()) return;
    if (!navi->hasDope(kind)) return;
    navi->startMotion(kNaviStateSprayMotionSpray, kNaviStateSprayMotionSpray, navi, nullptr);
    navi->resetWalkMotion();
    const SprayAim aim = aimSpray(*navi, kind, squad);
    if (navi->soundObj) navi->soundObj->startSound(kind == kNaviStateSprayBitter ? kSoundBitter : kSoundSpicy, 0);
    efx::ArgDopingSmoke smoke(smokePlace(*navi, aim.direction), aim.direction, std::int16_t(kind));
    efx::TDopingSmoke().create(&smoke);
    sprayed = true;
    navi->applyDope(kind, aim.target);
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
