// The rigid-body tuning values and the one pool of collision particles every
// rigid body takes its spheres from. Both are made when the game system
// starts and live to the end of the run.
#pragma once

#include <cstdint>

#include "ObjectMgr.h"
#include "Parameters.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"

class Graphics;

namespace Game {

// One small sphere fixed in a body.
class DynParticle {
public:
    DynParticle() = default;
    virtual ~DynParticle() = default;

    // The pool's per-object loops: a particle does nothing on its own.
    virtual void doAnimation() {}
    virtual void doEntry() {}
    virtual void doSetView(int) {}
    virtual void doViewCalc() {}
    virtual void doSimulation(float) {}
    virtual void doDirectDraw(Graphics&) {}

    Vector3f localPosition;
    Vector3f worldPosition;
    float radius = 1.0f;
    DynParticle* next = nullptr;
    Vector3f contactNormal;
    uint8_t inContact = 0;
};

class DynParticleMgr final : public MonoObjectMgr<DynParticle> {
public:
    static constexpr int kDefaultCount = 512;

    explicit DynParticleMgr(int count);
    ~DynParticleMgr() override;

    // The first free slot in array order, or null when all are taken.
    DynParticle* take() { return birth(); }
    void giveBack(DynParticle* particle) { kill(particle); }
    void resetMgr() { freeAll(); }
    int freeCount() const { return capacity - liveCount; }
};

extern DynParticleMgr* dynParticleMgr;

} // namespace Game

class DynamicsParms final : public Parameters, public QKRDisposer {
public:
    DynamicsParms();
    ~DynamicsParms() override;

    Parm<bool> newFriction;         // d009: which friction rule
    Parm<float> staticFriction;     // d011: static force (new rule)
    Parm<float> staticSpeed;        // d010: below this sliding speed friction is static (new rule)
    Parm<float> microCollision;     // d000
    Parm<bool> resolveFriction;     // d001
    Parm<float> elasticity;         // d002: restitution of contact impulses
    Parm<bool> friction;            // d003: friction on (old rule)
    Parm<bool> tangentVelocity;     // d004: unit tangent direction (old rule)
    Parm<bool> fixedFriction;       // d005: fixed coefficient (old rule)
    Parm<float> fixedFrictionValue; // d006: the fixed coefficient, and the sliding force (new rule)
    Parm<bool> noFrictionTorque;    // d007: friction makes no torque (old rule)
    Parm<float> angularDamp;        // d008: share of the angular momentum dropped as forces clear
};

extern DynamicsParms* dynamicsParms;
