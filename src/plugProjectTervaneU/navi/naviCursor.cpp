// The cursor record's set-up at the captain's birth and its ground placement.
#include <cmath>

#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviWhistle.h"
#include "Game/Map/PlatMgr.h"
#include "Radar.h"
#include "Sys/TriDivider.h"

namespace Game {

namespace {
// Keeps the whistle cursor's world position tied to the captain and resting on whatever lies under
// it. A reset returns the whistle to idle and sets an offset ahead of him; placement adds that
// offset to his position, asks the map and then the platforms for ground, and copies the result
// into his own cursor record. Setting his position runs the reset again, so the cursor follows him
// to a new spot.
constexpr float kSearchTop = 128000.0f;

// Half the cursor's greatest radius straight ahead of him.
Vector3f aheadOf(const Navi& navi) {
    const float half = navi.mParms->naviParms.cursorRadiusMax.value / 2.0f;
    return Vector3f(std::sin(navi.faceDir), 0.0f, std::cos(navi.faceDir)) * half;
}
} // namespace

void NaviWhistle::init(Navi* owner) {
    navi = owner;
    reset();
}

void NaviWhistle::reset() {
    whistleState = kIdle;
    colour = {255, 150, 0, 120};
    radius = kIdleRadius;
    whistleTime = 0.0f;
    // Without an owner there is no position to work from, so the offset and ground stay as they
    // were until init supplies one.
    if (!navi) return;
    offset = aheadOf(*navi);
    placeOnGround();
}

bool NaviWhistle::placeOnGround() {
    if (!navi) return false;
    worldPos = navi->position + offset;
    float height = 0.0f;
    bool found = false;
    if (mapMgr) {
        CurrTriInfo ground;
        ground.position = worldPos;
        mapMgr->getCurrTri(ground);
        height = ground.highestHeight;
        groundNormal = ground.normal;
        found = ground.triangle != nullptr;
    }
    if (platMgr) {
        Sys::GroundQuery plat;
        plat.position = worldPos;
        plat.lowest = kSearchTop;
        plat.highest = -kSearchTop;
        plat.normal = Vector3f(0.0f, 1.0f, 0.0f);
        platMgr->findGround(plat);
        if (plat.found && plat.highest > height) {
            height = plat.highest;
            groundNormal = plat.normal;
            found = true;
        }
    }
    // The whole normal is added as clearance: flat ground at height 50 with normal (0, 1, 0) puts
    // the cursor at 51.
    worldPos = Vector3f(worldPos.x + groundNormal.x, height + groundNormal.y, worldPos.z + groundNormal.z);
    // The draw reads its own copy of the cursor.
    navi->cursor.position = worldPos;
    navi->cursor.normal = groundNormal;
    return found;
}

} // namespace Game

namespace Game {

void Navi::onSetPosition(const Vector3f& point) {
    FakeZibbi::onSetPosition(point);
    Radar::Mgr::attach(this, radarType(), 0);
    whistle.reset();
}

} // namespace Game
