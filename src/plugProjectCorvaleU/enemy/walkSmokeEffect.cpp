/*
 * Raises dust when a tracked foot comes down through the map's ground. The manager makes its
 * effects in one allocation, ties each to a joint of the model, and on update tests the sole's
 * height against the position kept from the update before. alloc comes before setup, which writes
 * into the array.
 */
#include "Game/Enemies/WalkSmokeEffect.h"

#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Map/MapMgr.h"
#include "Matrix34f.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"

namespace WalkSmokeEffect {

namespace {

constexpr int kSecondAllocLine = 173;

float groundAt(const Vector3f& p) { return Game::mapMgr ? Game::mapMgr->getMinY(p) : p.y; }

} // namespace

// The ground is asked only when the foot may have left it, or when it is on
// its way down.
void Effect::update(Game::EnemyBase& enemy) {
    if (!jointMtx) return; // its joint is not in the model
    Vector3f p = jointMtx->getTranslation();
    p.y -= soleOffset;
    if (landed && p.y > groundAt(p)) landed = false;
    // A sole going from 3 to -1 over ground at 0 passes all three tests; one already marked as
    // landed stays silent until it has risen above the ground.
    if (!landed && p.y < lastPos.y && groundAt(p) > p.y) {
        if (!enemy.inWater()) {
            efx::ArgEnemyType dust(p, enemy.getEnemyTypeID(), enemy.scaleFactor);
            efx::TEnemyWalkSmoke().create(&dust);
        }
        // Set in water too, so a wet step counts as taken and raises no late dust.
        landed = true;
    }
    lastPos = p;
}

void Mgr::alloc(int n) {
    if (effects) QUTException::panic(kSource, kSecondAllocLine, "second alloc");
    effects = new Effect[n];
    count = n;
}

void Mgr::setup(int index, SysShape::Model* model, const char* jointName, float soleOffset) {
    Effect& e = effects[index];
    SysShape::Joint* joint = model ? model->getJoint(jointName) : nullptr;
    if (!joint) {
        std::printf("[WalkSmoke] foot %d: no joint \"%s\": it raises no dust\n", index, jointName);
        e.jointMtx = nullptr;
        return;
    }
    e.jointMtx = reinterpret_cast<Matrix34f*>(joint->getWorldMatrix());
    e.soleOffset = soleOffset;
    e.lastPos = e.jointMtx->getTranslation();
    // Starting as landed keeps a standing foot quiet until its first lift.
    e.landed = true;
}

void Mgr::update(Game::EnemyBase* enemy) {
    for (int i = 0; i < count; ++i) effects[i].update(*enemy);
}

} // namespace WalkSmokeEffect
