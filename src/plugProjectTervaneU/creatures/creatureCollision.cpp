// The default collision of two creatures: their collision trees' touching
// pairs push them apart and, when they approach each other, exchange an
// impulse along the contact normal.
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Delegate.h"
#include "Game/Creature.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "System.h"
#include "creatureLinks.h"

namespace Game {

namespace {

constexpr float kMaxPush = 200.0f;
constexpr float kHugeVelocity = 1000000.0f;
constexpr int kMaxVelocityReports = 20;

struct CollisionState {
    // The other creature of the pair the trees' contact search is walking.
    Creature* pairOther = nullptr;
    // Set while a creature with the debug flag tests its pairs.
    bool debugSwitch = false;
    int velocityReports = 0;
} g_coll;

void clampLength(Vector3f& v, float limit) {
    const float len = v.length();
    if (len > limit) v = v * (limit / len);
}

bool hasHugeComponent(const Vector3f& v) {
    return std::fabs(v.x) > kHugeVelocity || std::fabs(v.y) > kHugeVelocity || std::fabs(v.z) > kHugeVelocity;
}

// The contact point of a part on the side the normal points to.
Vector3f contactPoint(CollPart* part, const Vector3f& n, float side) {
    return part->center + n * (part->radius * side);
}

} // namespace

bool Creature::isCollisionDebugOn() { return g_coll.debugSwitch; }

void creatureResetCollisionState() { g_coll = CollisionState{}; }

float Creature::frameTime() { return sys ? sys->deltaTime : 0.0f; }

void Creature::checkCollision(CellObject* cellOther) {
    // Only creatures are filed where the collision pass runs.
    Creature* b = static_cast<Creature*>(cellOther);
    if (!isCollisionActive() || !b->isCollisionActive()) return;
    if (ignoresCollisionWith(b) || b->ignoresCollisionWith(this)) return;
    if (!isAlive() || !b->isAlive()) return;
    if (stickTarget == b || b->stickTarget == this) return;
    if (ZibbiMgr::skipsCaptainCollision(this, b)) return;
    if (isDebugCollision()) g_coll.debugSwitch = true;
    collideWith(b);
    g_coll.debugSwitch = false;
}

// A mixed pair (kin against non-kin) resolves every contact, so that a Zibbi
// stays out of every part of an enemy; two of a kind only their first.
void Creature::collideWith(Creature* b) {
    if (!collTree || !b->collTree) return;
    Creature* const savedOther = g_coll.pairOther;
    g_coll.pairOther = b;
    if (isKin() != b->isKin()) {
        Delegate3<Creature, CollPart*, CollPart*, Vector3f&> response(this, &Creature::resolveOneColl);
        collTree->checkCollisionMulti(b->collTree, &response);
    } else {
        CollPart* pa = nullptr;
        CollPart* pb = nullptr;
        Vector3f v;
        if (collTree->findFirstContact(b->collTree, pa, pb, v)) resolveOneColl(pa, pb, v);
    }
    g_coll.pairOther = savedOther;
}

void Creature::resolveOneColl(CollPart* pa, CollPart* pb, Vector3f& v) {
    if (g_coll.pairOther) resolveContact(g_coll.pairOther, pa, pb, v);
}

void Creature::resolveContact(Creature* b, CollPart* pa, CollPart* pb, const Vector3f& v) {
    Creature* const a = this;
    const bool respond = a->isPushable() && b->isPushable();
    const float overlap = v.length();
    const Vector3f n = overlap == 0.0f ? Vector3f(0, 0, 1) : v * (-1.0f / overlap);
    const Vector3f ca = contactPoint(pa, n, 1.0f);
    const Vector3f cb = contactPoint(pb, n, -1.0f);
    Vector3f va, vb;
    a->getVelocityAt(ca, va);
    b->getVelocityAt(cb, vb);
    const float wa = a->inverseMass;
    const float wb = b->inverseMass;
    const float wsum = wa + wb;

    // Push-out. A frame without time would make the rate infinite: that
    // frame pushes nothing and leaves the pushes as they were.
    const float dt = frameTime();
    if (!respond) {
        a->collisionPush = Vector3f();
        b->collisionPush = Vector3f();
    } else if (dt > 0.0f) {
        const float rate = ZibbiMgr::limitZibbiPush(a, b, 1.0f / dt);
        const float sa = wsum == 0.0f ? 0.5f : wa / wsum;
        const float sb = wsum == 0.0f ? 0.5f : 1.0f - sa;
        const Vector3f termA = v * 0.5f * rate * sa;
        const Vector3f termB = v * -0.5f * rate * sb;
        if (a->isNavi() && !b->isKin())
            a->collisionPush = a->collisionPush + termA;
        else if (!(a->isNavi() && b->isZibbi()))
            a->collisionPush = termA;
        if (!(b->isNavi() && a->isZibbi())) b->collisionPush = termB;
        clampLength(a->collisionPush, kMaxPush);
        clampLength(b->collisionPush, kMaxPush);
    }

    CollEvent toA{b, pb, pa};
    a->collisionCallback(toA);
    CollEvent toB{a, pa, pb};
    b->collisionCallback(toB);

    const float d = (va - vb).dot(n);
    if (d <= 0.0f || !respond) return;
    const float e = (a->isNavi() || b->isNavi()) ? -1.0f : -1.1f;
    const float denominator = (wsum == 0.0f ? 2.0f : wsum) + a->getAngularEffect(ca, n) + b->getAngularEffect(cb, n);
    const float f = e * d / denominator;
    const Vector3f impulse = n * f;
    if (wa == 0.0f && wb == 0.0f) {
        a->setVelocity(a->getVelocity() + impulse);
        b->setVelocity(b->getVelocity() - impulse);
        return;
    }
    a->applyImpulse(ca, impulse);
    b->applyImpulse(cb, impulse * -1.0f);

    const Vector3f newA = a->getVelocity();
    const Vector3f newB = b->getVelocity();
    if ((hasHugeComponent(newA) || hasHugeComponent(newB)) && g_coll.velocityReports < kMaxVelocityReports) {
        ++g_coll.velocityReports;
        std::fprintf(stderr,
                     "[VEL] impulse %s(m=%g v=%g,%g,%g) <-> %s(m=%g v=%g,%g,%g) sepDot=%g totalMass2=%g posFac=%g "
                     "normal=(%g,%g,%g) velSrc=(%g,%g,%g) velDst=(%g,%g,%g)\n",
                     a->getCreatureName(), wa, newA.x, newA.y, newA.z, b->getCreatureName(), wb, newB.x, newB.y, newB.z,
                     d, denominator, f, n.x, n.y, n.z, va.x, va.y, va.z, vb.x, vb.y, vb.z);
    }
}

} // namespace Game
