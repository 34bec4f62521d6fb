/*
 * Moves the captain by script into the ship, or into a cave entrance or hole. Both states first
 * walk him to a point at half speed and, once he is near enough on the ground, stop him and change
 * phase. For the ship he is then carried up along a straight line while he shrinks, and handed
 * back to walking. For a hole he waits for jumpKey and is launched once, after which this state
 * leaves him to his velocity. The ship is looked up anew on every frame, but the hole is chosen
 * once on entry.
 */
#include <cmath>

#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/NaviStates/WalkIn.h"

namespace Game {

namespace {

constexpr int kMotionWalk = FakeZibbi::kMotionWalk;
constexpr int kMotionJump = 53;

// Returns the square and leaves out the height, so callers compare it with a squared distance and
// a difference in height cannot keep him from arriving.
float groundDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Half his move speed straight at the point, in three dimensions.
void headFor(Navi* navi, const Vector3f& point) {
    Vector3f direction = point - navi->position;
    direction.normalise();
    navi->velocity = direction * (navi->mParms->naviParms.moveSpeed.value * 0.5f);
}

void stop(Navi* navi) {
    navi->targetVelocity = Vector3f();
    navi->velocity = Vector3f();
}

Onyon* ship() { return ItemOnyon::mgr ? ItemOnyon::mgr->ship : nullptr; }

template <class Items>
void takeNearer(const Items& items, const Vector3f& from, BaseItem*& best, float& bestDistance) {
    for (auto* item : items) {
        const float distance = (item->getPosition() - from).length();
        // best and bestDistance carry over from one call to the next, so caves and holes compete
        // for the same place. On equal distance the earlier item stays.
        if (distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
}

} // namespace

// --- into the ship -------------------------------------------------------------

void NaviDemo_UfoState::init(Navi* navi, StateArg*) {
    phase = kWalk;
    navi->startStateMotion(kMotionWalk, false);
}

void NaviDemo_UfoState::exec(Navi* navi) {
    switch (phase) {
    case kWalk: walk(navi); break;
    case kRise: rise(navi); break;
    default: navi->transit(NSID_Walk, nullptr); break;
    }
}

void NaviDemo_UfoState::walk(Navi* navi) {
    Onyon* target = ship();
    // Without a ship there is nothing to be drawn into: the way up ends at
    // once.
    if (!target) {
        phase = kDone;
        return;
    }
    const Vector3f approach = target->getReachPoint();
    if (groundDistance2(approach, navi->position) < kArriveDistance * kArriveDistance) {
        stop(navi);
        startRise(navi);
        return;
    }
    headFor(navi, approach);
}

void NaviDemo_UfoState::startRise(Navi* navi) {
    phase = kRise;
    // Needs a ship, which walk has just found. The distance is measured once, so the speed of the
    // rise refers to the length of the whole way.
    distance = (ship()->getEntryPoint() - navi->position).length();
    spare = 0.0f;
    navi->targetVelocity.y = 0.0f;
    startScale = 1.0f;
    progress = 0.0f;
    speed = 0.0f;
    startPos = navi->position;
}

void NaviDemo_UfoState::rise(Navi* navi) {
    Onyon* target = ship();
    if (!target) {
        phase = kDone;
        return;
    }
    const Vector3f entry = target->getEntryPoint();
    // Placed with the progress of the previous frame, so the rise begins exactly at startPos.
    navi->setPosition(startPos + (entry - startPos) * progress, false);
    const float s = (1.0f - kShrink * progress) * startScale;
    navi->scale = Vector3f(s, s, s);
    const float dt = Creature::frameTime();
    // Standing on the entry point already, the way up is over.
    progress = distance > 0.0f ? progress + dt * speed / distance : 1.0f;
    speed += dt * kRiseAcceleration;
    if (progress >= 1.0f) phase = kDone;
}

// --- into a cave entrance or hole ---------------------------------------------

BaseItem* NaviDemo_HoleInState::findTarget(const Vector3f& from) {
    BaseItem* best = nullptr;
    // Also the limit of the search: an item at this distance or beyond is not found, and the
    // target stays null.
    float bestDistance = kSearchDistance;
    if (ItemCave::mgr) takeNearer(ItemCave::mgr->items, from, best, bestDistance);
    if (ItemHole::mgr) takeNearer(ItemHole::mgr->items, from, best, bestDistance);
    return best;
}

void NaviDemo_HoleInState::init(Navi* navi, StateArg*) {
    phase = kWalk;
    navi->startStateMotion(kMotionWalk, false);
    target = findTarget(navi->position);
}

void NaviDemo_HoleInState::exec(Navi* navi) {
    switch (phase) {
    case kWalk: walk(navi); break;
    case kWaitJump: jump(navi); break;
    default: break;
    }
}

void NaviDemo_HoleInState::walk(Navi* navi) {
    // With nothing to jump into he would stand in the state for good: he
    // walks on instead.
    if (!target) {
        navi->transit(NSID_Walk, nullptr);
        return;
    }
    const Vector3f at = target->getPosition();
    if (groundDistance2(at, navi->position) < kArriveDistance * kArriveDistance) {
        stop(navi);
        phase = kWaitJump;
        navi->startStateMotion(kMotionJump, true);
        // Cleared on entering the wait, so that jump holds him still until the key is set.
        jumpKey = 0;
        return;
    }
    headFor(navi, at);
}

void NaviDemo_HoleInState::jump(Navi* navi) {
    if (!jumpKey) {
        stop(navi);
        return;
    }
    float dx = target->getPosition().x - navi->position.x;
    float dz = target->getPosition().z - navi->position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Standing exactly over the target there is no direction to divide out, and the leap goes
    // straight up.
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    const Vector3f leap(kJumpReach * dx, kJumpRise, kJumpReach * dz);
    navi->targetVelocity = leap;
    navi->velocity = leap;
    // Map collision goes off together with the leap, so the ground around the opening cannot stop
    // him.
    navi->setMapCollision(false);
    // exec has no case that acts on this phase, so the leap is given once and not renewed.
    phase = kJump;
}

} // namespace Game
