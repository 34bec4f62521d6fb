/*
 * Moves a rigid body in time steps and lets the map and the platforms push it back through the
 * particles that stand for its shape. stepBody integrates state 0, then sweeps each particle
 * through the two tracers, which get onContact as their callback. onContact answers a hit with an
 * impulse on the body and marks the particle being swept. applyContactFriction reads those marks
 * and adds to the force that the next integration uses, so clearForces must not run between the
 * friction and that step.
 */
#include <algorithm>
#include <cmath>

#include "Game/DynCreature.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Sphere.h"
#include "System.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {

namespace {

constexpr const char* kDynCreatureSource = "dynCreature";
constexpr float kDynCreatureWallLimit = 0.70710677f; // sine of 45 degrees, row 256 of the table
constexpr float kDynCreatureFloorLimit = 0.6f;
constexpr uint8_t kDynCreatureFrontSide = 1;
constexpr uint8_t kDynCreatureTwoSided = 0;

Vector3f times(const Matrix34f& m, const Vector3f& v) { return m.mtxMultDir(v); }

// R I R^T of the rotation of q, for the world's inverse inertia.
void rotateInertia(const Quat& q, const Matrix34f& bodyInertia, Matrix34f& out) {
    Matrix34f r;
    r.makeQ(q);
    Matrix34f rt;
    // A rotation's transpose is its inverse. This relies on q being of unit length, which
    // integrate restores at the end of each step.
    pc_mtx_transpose(r.m, rt.m);
    Matrix34f ri;
    pc_mtx_concat(r.m, bodyInertia.m, ri.m);
    pc_mtx_concat(ri.m, rt.m, out.m);
}

// The body's up axis (0, 1, 0) turned by q: y of q (0, up) q^-1.
float upY(const Quat& q, Vector3f* up = nullptr) {
    Quat inv;
    q.inverse(inv);
    const Quat turned = q * Quat(0.0f, 0.0f, 1.0f, 0.0f) * inv;
    if (up) *up = Vector3f(turned.x, turned.y, turned.z);
    // For a unit q this is the cosine of the lean: 1 upright, 0 lying on the side, -1 upside down.
    return turned.y;
}

// The sum of two unit quaternions is in general not of unit length, so the caller has to normalise
// it.
Quat plus(const Quat& a, const Quat& b) { return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z}; }

bool outsideWorld(const Vector3f& v) {
    for (float c : {v.x, v.y, v.z}) {
        // A NaN fails every comparison: count it as outside, not inside.
        if (!(c >= -DynCreature::kWorldLimit && c <= DynCreature::kWorldLimit)) return true;
    }
    return false;
}

// Frame time over the 1/30 s base tick: a share taken per tick is taken as
// 1 - (1 - r)^k per frame, so the motion ends alike at any frame rate.
float tickRatio() { return sys ? sys->deltaTime * 30.0f : 1.0f; }

bool finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

void DynBody::rebuildTransform() { transform.makeTQ(states[0].position, states[0].orientation); }

// Both states get the same pose and lose their former motion. The mass and inertia go back to
// plain defaults too, so a body with its own values must set them after this call.
void DynBody::reset(const Vector3f& position, const Vector3f& angles) {
    for (DynBodyState& s : states) {
        s = DynBodyState{};
        s.position = position;
        s.orientation.fromEuler(angles);
    }
    invInertiaBody.makeIdentity();
    invMass = 1.0f;
    rebuildTransform();
}

void DynBody::clearForces(int i) {
    DynBodyState& s = states[i];
    s.force = Vector3f();
    s.torque = Vector3f();
    const float damp = dynamicsParms ? dynamicsParms->angularDamp.value : 0.0f;
    // With a damp of 0.05, a 1/30 s frame takes 5% of the momentum; two 1/60 s frames take about
    // 2.53% each and leave the same 95%. The angular velocity follows when integrate next derives
    // it from the momentum.
    if (damp > 0.0f) s.angularMomentum -= s.angularMomentum * (1.0f - std::pow(1.0f - damp, tickRatio()));
}

// Steps state i, which must be 0 or 1, and leaves the pose from before the step in the other
// state. The position moves by the old velocity before the force changes it: from rest, an
// acceleration of 10 over 0.1 s gives a speed of 1 but no movement until the next step.
void DynBody::integrate(float dt, int i) {
    DynBodyState& s = states[i];
    DynBodyState& other = states[1 - i];
    other.position = s.position;
    other.orientation = s.orientation;

    // Built from the orientation at the start of the step, before the angular velocity needs it.
    // Contacts found later in the step use this same matrix.
    rotateInertia(s.orientation, invInertiaBody, s.invInertiaWorld);
    s.angularMomentum += s.torque * dt;
    s.position += s.velocity * dt;
    s.velocity += s.force * invMass * dt;
    s.angularVelocity = times(s.invInertiaWorld, s.angularMomentum);

    const Quat rate = Quat(0.0f, s.angularVelocity) * s.orientation;
    // A quaternion changes at half the rate of the spin, hence the 0.5. Turning at 2 rad/s about y
    // for 0.1 s adds 0.1 to y of the identity, which after normalising is a turn of about 0.199
    // rad.
    const float h = dt * 0.5f;
    const Quat delta(rate.w * h, rate.x * h, rate.y * h, rate.z * h);
    if (uprightMode()) {
        turnUpright(s, delta);
    } else {
        s.orientation = plus(s.orientation, delta);
    }
    s.orientation.normalise();
    transform.makeTQ(s.position, s.orientation);
}

// The y of the up axis falls as the body leans. Above kFreeLean any turn is accepted, and beyond
// that lean a turn that does not lower y is accepted as well. Otherwise the body gets a righting
// push and may be held at its old orientation.
void DynBody::turnUpright(DynBodyState& s, const Quat& delta) {
    Vector3f up;
    const float y = upY(s.orientation, &up);
    const Quat next = plus(s.orientation, delta);
    if (y >= kFreeLean) {
        s.orientation = next;
        return;
    }
    const float nextY = upY(next);
    if (nextY < y) {
        // Leaning further: push it back towards upright, and let it lean on
        // only while it stays within 45 degrees.
        s.angularMomentum += up.cross(Vector3f(0.0f, 1.0f, 0.0f)) * kRightingMomentum;
        // The angular velocity is derived from the momentum and must follow each change of it,
        // since the contact sweeps read it. The push itself acts from the next step, because delta
        // was worked out before it.
        s.angularVelocity = times(s.invInertiaWorld, s.angularMomentum);
        if (nextY >= kMaxLean) s.orientation = next;
        return;
    }
    s.orientation = next;
}

// Applies the impulse that turns the approach speed at the point into a rebound, for a normal of
// unit length. With an inverse mass of 1, a hit straight below the centre at speed 10 and an
// elasticity of 0.3, the impulse is 13 and the body leaves at 3. A point already moving away is
// refused.
bool DynBody::resolveContact(int i, const Vector3f& point, const Vector3f& normal, float elasticity) {
    DynBodyState& s = states[i];
    const Vector3f r = point - s.position;
    const Vector3f vp = s.velocity + s.angularVelocity.cross(r);
    const float approach = vp.dot(normal);
    if (approach > 0.0f) return false;
    const float denominator = invMass + normal.dot(times(s.invInertiaWorld, r.cross(normal)).cross(r));
    // A body that cannot be pushed at this point (no inverse mass, the
    // contact on the line of the normal) takes no impulse rather than an
    // infinite one.
    if (!(denominator > 0.0f)) return false;
    // A point with no approach speed takes no impulse but still returns true, so that a resting
    // particle is marked as touching and gets friction.
    const float size = approach == 0.0f ? 0.0f : -(1.0f + elasticity) * approach / denominator;
    const Vector3f impulse = normal * size;
    s.velocity += impulse * invMass;
    s.angularMomentum += r.cross(impulse);
    s.angularVelocity = times(s.invInertiaWorld, s.angularMomentum);
    return true;
}

DynCreature::DynCreature() : mContactCallback(this, &DynCreature::onContact) {}

DynCreature::~DynCreature() {}

void DynCreature::onSetPosition(const Vector3f& position) {
    // The reset comes first because it overwrites the mass and inertia; run after setupDynamics,
    // it would undo what that sets in them.
    body.reset(position, Vector3f());
    baseMatrix = body.transform;
    setupDynamics();
}

void DynCreature::getVelocityAt(const Vector3f& point, Vector3f& out) {
    const DynBodyState& s = body.states[0];
    out = s.velocity + s.angularVelocity.cross(point - s.position);
}

// Only the linear velocity changes. The point is ignored, so an impulse given off centre does not
// spin the body.
void DynCreature::applyImpulse(const Vector3f&, const Vector3f& impulse) {
    body.states[0].velocity += impulse * inverseMass;
}

bool DynCreature::allocParticles(int n) {
    // Particles still held go back first: dropped, their slots would be
    // lost to the pool for the rest of the run.
    freeParticles();
    if (!dynParticleMgr) return n <= 0;
    for (int i = 0; i < n; ++i) {
        DynParticle* p = dynParticleMgr->take();
        if (!p) {
            // All or nothing: when the pool runs out part way, those already taken go back and the
            // creature holds none.
            freeParticles();
            return false;
        }
        p->next = particles;
        particles = p;
    }
    return true;
}

void DynCreature::freeParticles() {
    for (DynParticle* p = particles; p;) {
        // The link is read and cut before the particle goes back, since from then on it belongs to
        // the pool.
        DynParticle* next = p->next;
        p->next = nullptr;
        if (dynParticleMgr) dynParticleMgr->giveBack(p);
        p = next;
    }
    particles = nullptr;
}

void DynCreature::placeParticles() {
    for (DynParticle* p = particles; p; p = p->next) p->worldPosition = baseMatrix.mtxMult(p->localPosition);
}

// Counts from the head of the list, which is the particle taken last. An n past the end panics, as
// does any n on an empty list.
DynParticle* DynCreature::particleAt(int n) {
    DynParticle* p = particles;
    for (int i = 0; i < n && p; ++i) p = p->next;
    if (!p) QUTException::panic(kDynCreatureSource, __LINE__, "p is null n is %d\n", n);
    return p;
}

void DynCreature::stepBody(float dt) {
    // The last step's answer is kept so that onContact can tell a landing from a contact that goes
    // on.
    hadContact = hasContact;
    hasContact = 0;
    // integrate writes body.transform and not baseMatrix, so the centre and the particles are all
    // placed by the pose from before the step, while their speeds are those after it.
    centreWorld = baseMatrix.mtxMult(centreLocal);
    body.integrate(dt, 0);
    for (DynParticle* p = particles; p; p = p->next) sweepParticle(*p, dt, baseMatrix);
    currentParticle = nullptr;
}

void DynCreature::sweepParticle(DynParticle& p, float dt, const Matrix34f& before) {
    const DynBodyState& s = body.states[0];
    p.worldPosition = before.mtxMult(p.localPosition);
    Vector3f vp = s.velocity + s.angularVelocity.cross(p.worldPosition - centreWorld);
    const float speed = vp.length();
    // A pose or speed that is not a number would pass the range test and
    // reach the map's trace: it is as much an error as one out of range.
    const bool badPose = !std::isfinite(speed) || !finite(p.localPosition) || !finite(p.worldPosition) ||
                         (speed > 0.0f && (outsideWorld(p.localPosition) || outsideWorld(p.worldPosition)));
    if (badPose) QUTException::panic(kDynCreatureSource, __LINE__, "simulate error\n");

    // The sphere grows by the way the particle goes in this step, so that a fast one does not pass
    // a surface unseen. Speed 300 over 1/30 s adds 10, making a radius of 5 into 15, as long as
    // kMaxSweep allows it.
    Sys::Sphere sphere(p.worldPosition, std::min(speed * dt, kMaxSweep) + p.radius);
    // Set before the traces, because onContact learns from it which particle was hit.
    currentParticle = &p;
    p.inContact = 0;

    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &vp;
    info.bounceFactor = 1.0f;
    info.hitCallback = &mContactCallback;
    info.testMode = kDynCreatureFrontSide;
    info.wallLimit = kDynCreatureWallLimit;
    info.floorLimit = kDynCreatureFloorLimit;
    info.roomIndex = -1;
    if (mapMgr) mapMgr->traceMove(info, dt);
    if (platMgr) {
        info.testMode = kDynCreatureTwoSided;
        platMgr->traceMove(info, dt);
    }
}

void DynCreature::onContact(Vector3f& point, Vector3f& normal) {
    const float elasticity = dynamicsParms ? dynamicsParms->elasticity.value : 0.3f;
    // The impulse is applied before currentParticle is looked at, so a contact outside a sweep
    // still pushes the body but leaves no mark.
    if (!body.resolveContact(0, point, normal, elasticity) || !currentParticle) return;
    // hadContact does not change during a step, so in a landing step each accepted contact of a
    // particle calls this.
    if (!hadContact) bounceCallback(nullptr);
    hasContact = 1;
    currentParticle->inContact = 1;
    currentParticle->contactNormal = normal;
}

void DynCreature::applyContactFriction(float coefficient) {
    // Without a parameter set the new rule runs on its built-in values. oldRuleFriction counts on
    // this, as it uses dynamicsParms without a null check.
    if (!dynamicsParms || dynamicsParms->newFriction.value) {
        newRuleFriction();
    } else {
        oldRuleFriction(coefficient);
    }
}

void DynCreature::newRuleFriction() {
    const float staticSpeed = dynamicsParms ? dynamicsParms->staticSpeed.value : 10.0f;
    const float staticForce = dynamicsParms ? dynamicsParms->staticFriction.value : 140.0f;
    const float slidingForce = dynamicsParms ? dynamicsParms->fixedFrictionValue.value : 100.0f;
    DynBodyState& s = body.states[0];
    for (DynParticle* p = particles; p; p = p->next) {
        if (!p->inContact) continue;
        const Vector3f vp = s.velocity + s.angularVelocity.cross(p->worldPosition - centreWorld);
        const Vector3f& n = p->contactNormal;
        Vector3f tangent = vp - n * vp.dot(n);
        s.force += n * s.force.dot(n);
        tangent.normalise();
        // With the tangent at unit length, this product is the sliding speed. For a velocity of
        // (3, -1, 4) on level ground it is 5, which is under the default limit of 10 and so takes
        // the static force.
        const bool sticking = std::fabs(tangent.dot(vp)) < staticSpeed;
        s.force -= tangent * (sticking ? staticForce : slidingForce);
    }
}

void DynCreature::oldRuleFriction(float coefficient) {
    const DynamicsParms& set = *dynamicsParms;
    int all = 0, touching = 0;
    for (DynParticle* p = particles; p; p = p->next) {
        ++all;
        if (p->inContact) ++touching;
    }
    if (touching == 0 || !set.friction.value) return;
    const float c = set.fixedFriction.value ? set.fixedFrictionValue.value : coefficient;
    // With 2 of 8 particles touching and c at 100, the factor for each is 25. The division is
    // sound because touching above 0 means all is above 0.
    const float share = float(touching) / float(all);
    DynBodyState& s = body.states[0];
    for (DynParticle* p = particles; p; p = p->next) {
        if (!p->inContact) continue;
        const Vector3f r = p->worldPosition - centreWorld;
        const Vector3f vp = s.velocity + s.angularVelocity.cross(r);
        const Vector3f& n = p->contactNormal;
        Vector3f tangent = vp - n * vp.dot(n);
        // Normalised, the friction has the same size at any sliding speed; left as it is, it grows
        // with the speed.
        if (set.tangentVelocity.value) tangent.normalise();
        const Vector3f f = tangent * (-c * share);
        s.force += f;
        if (!set.noFrictionTorque.value) s.torque += r.cross(f);
    }
}

int DynCreature::getParticleNum() { QKRUnimplemented("int Game::DynCreature::getParticleNum()"); }

int DynCreature::getContactParticleNum() { QKRUnimplemented("int Game::DynCreature::getContactParticleNum()"); }

} // namespace Game
