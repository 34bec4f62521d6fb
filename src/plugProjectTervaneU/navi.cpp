#include "Game/Navi.h"

#include "Game/GameSystem.h"
#include "ID32.h"

namespace Game {

NaviMgr* naviMgr = nullptr;

NaviParms::NaviParms()
    : Parameters("Navi::Parms"),
      mNeutralStick(this, makeID32("p043"), "ニュートラルスティック", 0.1f, 0.0f, 1.0f),
      mZibbiPatience(this, makeID32("p049"), "ジッビがしびれを切らす時間", 5.0f, 0.0f, 60.0f) {}

Navi::Navi(int16_t index) : mIndex(index), mFootmarks(new Footmarks), mPlate(new CPlate(kPlateSlots)) {
    typeID = kTypeNavi;
    mFootmarks->alloc(kTrailPoints);
}

Navi::~Navi() {
    delete mPlate;
    delete mFootmarks;
}

void Navi::setStick(const Vector3f& stick, float frameTime) {
    mStick = stick;
    mSteering = stick.length() > kSteeringStick;
    if (isStickNeutral()) {
        mIdleTime += frameTime;
    } else {
        mIdleTime = 0.0f;
    }
    mIdle = isStickNeutral();
}

void Navi::updateTrail() {
    int now = gameSystem ? gameSystem->mFrameCounter : 0;
    Footmark* latest = mFootmarks->get(0);
    if (!latest || now - latest->stamp > kTrailInterval || latest->stamp - now > kTrailInterval)
        mFootmarks->add(position);
}

void Navi::updatePlate() {
    mPlate->setPos(position, normalizeAngle(faceDir + kPi), velocity, 1.0f);
    mPlate->shape(mPlate->mUsed, 0.0f);
    mPlate->tickSqueeze();
}

Navi* NaviMgr::getActiveNavi() {
    for (Navi* navi : mNavis)
        if (navi && navi->mController) return navi;
    return nullptr;
}

} // namespace Game
