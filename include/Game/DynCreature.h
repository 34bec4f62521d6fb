// Rigid bodies for the objects creatures carry and drop: each dynamics
// creature owns one body and a chain of collision particles from the shared
// pool. A step integrates the body, sweeps every particle through the map and
// the platforms and answers each contact with an impulse.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Game/Creature.h"
#include "Game/DynParticle.h"
#include "Matrix34f.h"
#include "Quat.h"
#include "Vector3.h"

namespace Game {

struct DynBodyState {
    Vector3f position;
    Vector3f velocity;
    Vector3f force;
    Vector3f angularVelocity;
    Vector3f angularMomentum;
    Vector3f torque;
    Quat orientation; // all zero until the first reset
    Matrix34f invInertiaWorld;
};

struct DynBody {
    static constexpr uint8_t kUprightMode = 0x1;
    // Sines of rows 341 and 256 of the game's sine table: about 30 and 45
    // degrees of lean.
    static constexpr float kFreeLean = 0.8655136f;
    static constexpr float kMaxLean = 0.70710677f;
    static constexpr float kRightingMomentum = 1000.0f;

    void reset(const Vector3f& position, const Vector3f& angles);
    void clearForces(int i);
    void integrate(float dt, int i);
    // The impulse that removes the approach at a contact; true when one was
    // applied.
    bool resolveContact(int i, const Vector3f& point, const Vector3f& normal, float elasticity);

    bool uprightMode() const { return (flags & kUprightMode) != 0; }
    void setUprightMode(bool on) { flags = on ? uint8_t(flags | kUprightMode) : uint8_t(flags & ~kUprightMode); }
    void rebuildTransform();

    float invMass = 1.0f;
    Matrix34f transform;
    DynBodyState states[2];
    Matrix34f invInertiaBody;
    uint8_t flags = 0;

private:
    void turnUpright(DynBodyState& s, const Quat& delta);
};

class DynCreature : public Creature {
public:
    static constexpr float kMaxSweep = 50.0f;
    static constexpr float kWorldLimit = 128000.0f;

    DynCreature();
    ~DynCreature() override;

    Vector3f getPosition() override { return body.states[0].position; }
    void setVelocity(const Vector3f& v) override { body.states[0].velocity = v; }
    Vector3f getVelocity() override { return body.states[0].velocity; }
    void onSetPosition(const Vector3f& position) override;
    void getVelocityAt(const Vector3f& point, Vector3f& out) override;
    void applyImpulse(const Vector3f& point, const Vector3f& impulse) override;

    // The pellet sets its inertia, mass and upright mode here.
    virtual void setupDynamics() {}
    virtual void onDynamicsStep() = 0;

    // n particles from the pool, in front of an emptied chain; all or none.
    bool allocParticles(int n);
    void freeParticles();
    void placeParticles();
    DynParticle* particleAt(int n);
    void stepBody(float dt);
    void applyContactFriction(float coefficient);
    int getParticleNum();
    int getContactParticleNum();

    // The traces' contact handler.
    void onContact(Vector3f& point, Vector3f& normal);

    DynParticle* particles = nullptr;
    DynBody body;
    Vector3f centreLocal;
    Vector3f centreWorld;
    DynParticle* currentParticle = nullptr;
    uint8_t hadContact = 0;
    uint8_t hasContact = 0;

private:
    void sweepParticle(DynParticle& p, float dt, const Matrix34f& before);
    void newRuleFriction();
    void oldRuleFriction(float coefficient);

    Delegate2<DynCreature, Vector3f&, Vector3f&> mContactCallback;
};

} // namespace Game
