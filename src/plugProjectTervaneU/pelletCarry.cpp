// The carrying side of a pellet: its slots, its carriers and their power,
// its goal, and the carry target that arbitrates between two pulling sides.
#include <cmath>

#include "Game/Interaction.h"
#include "Game/Pellet.h"
#include "Game/PelletCarryTarget.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiMgr.h"
#include "Game/GameSystem.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game {

// The holding side, or any side when the target is free, takes it at once. A rival needs strictly
// more power and an expired delay: against a holder with power 5, a rival with 5 is refused, while
// one with 6 wins and starts the delay anew.
bool PelletCarryTarget::claim(int side, const Vector3f& wanted, int newPower) {
    if (destination != side && destination != kNoSide) {
        if (switchDelay > 0.0f || newPower <= power) return false;
        switchDelay = kSwitchDelay;
    }
    // The holder's own renewal ends here too, so its stored power can fall and leave it easier to
    // displace.
    destination = side;
    power = newPower;
    velocity = wanted;
    return true;
}

// Gives the answer claim would give without changing anything, so the two conditions must be kept
// in step.
bool PelletCarryTarget::canClaim(int side, int newPower) const {
    if (destination == side || destination == kNoSide) return true;
    return switchDelay <= 0.0f && newPower > power;
}

// switchDelay is left running: the freed target can be claimed at once, but a rest of the delay
// still holds off the next change of side.
void PelletCarryTarget::reset() {
    destination = kNoSide;
    power = 0;
    velocity = Vector3f();
}

void PelletCarryTarget::update(float frameTime) {
    if (switchDelay > 0.0f) switchDelay -= frameTime;
}

int Pellet::getTotalCarryPower() const {
    int power = 0;
    for (int colour = 0; colour < kColours; ++colour)
        power += mColourCarriers[colour] * ZibbiMgr::getCarryPower(colour);
    return power;
}

Creature* Pellet::getFirstZibbiSticker() {
    for (Creature* c = firstSticker; c; c = c->nextSticker)
        if (c->isZibbi()) return c;
    return nullptr;
}

// Slot loops rely on this clamp to stay inside mSlotOwners; a negative maximum counts as no slots.
int Pellet::getSlotCount() const {
    if (mConfigMax < 0) return 0;
    return mConfigMax > kMaxSlots ? kMaxSlots : mConfigMax;
}

bool Pellet::isSlotFree(int16_t slot) { return slot >= 0 && slot < getSlotCount() && !mSlotOwners[slot]; }

int16_t Pellet::getFreeStickSlot() {
    for (int16_t i = 0; i < getSlotCount(); ++i)
        if (!mSlotOwners[i]) return i;
    return -1;
}

// The first free slot is taken whatever its distance, and on a tie the lower index stays. Squared
// distances give the same order as real ones. The result is -1 when no slot is free.
int16_t Pellet::getNearFreeStickSlot(const Vector3f& from) {
    int16_t best = -1;
    float bestDistance = 0.0f;
    for (int16_t i = 0; i < getSlotCount(); ++i) {
        if (mSlotOwners[i]) continue;
        Vector3f at;
        calcStickSlotGlobal(i, at);
        const float d = at.sqrDistance(from);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int16_t Pellet::getRandomFreeStickSlot() {
    const int count = getSlotCount();
    if (count == 0) return -1;
    const int start = int(pc_rand_fraction() * float(count));
    // Outwards from the drawn index, the lower side first on a tie.
    for (int step = 0; step <= count / 2; ++step) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second remainder. With 8 slots and a start of 1, the order tried is 1, 0, 2, 7, 3, 6, 4,
        // 5.
        const int below = ((start - step) % count + count) % count;
        if (!mSlotOwners[below]) return int16_t(below);
        const int above = (start + step) % count;
        if (!mSlotOwners[above]) return int16_t(above);
    }
    return -1;
}

// Spreads the slots evenly on a level circle half the height below the pellet's position. With 4
// slots and mSlotAngle 0, slot 0 lies towards +z and slot 1 towards +x.
void Pellet::calcStickSlotGlobal(int16_t slot, Vector3f& out) {
    const int count = getSlotCount();
    const float angle = (count > 0 ? kTwoPi * float(slot) / float(count) : 0.0f) + mSlotAngle;
    Vector3f centre = getPosition();
    centre.y -= mConfigHeight * 0.5f;
    out = centre + Vector3f(mConfigRadius * tableSin(angle), 0.0f, mConfigRadius * tableCos(angle));
}

namespace {
int carrierColour(Creature* carrier) {
    return carrier && carrier->isZibbi() ? static_cast<Zibbi*>(carrier)->mKind : -1;
}
} // namespace

void Pellet::onSlotStickStart(Creature* carrier, int16_t slot) {
    ++mCarriers;
    if (slot >= 0 && slot < kMaxSlots) mSlotOwners[slot] = carrier;
    const int colour = carrierColour(carrier);
    if (colour >= 0 && colour < kColours) ++mColourCarriers[colour];
}

// The slot is emptied only if this carrier still owns it, so a late call cannot evict a successor.
// The counters stop at zero.
void Pellet::onSlotStickEnd(Creature* carrier, int16_t slot) {
    if (mCarriers > 0) --mCarriers;
    if (slot >= 0 && slot < kMaxSlots && mSlotOwners[slot] == carrier) mSlotOwners[slot] = nullptr;
    const int colour = carrierColour(carrier);
    if (colour >= 0 && colour < kColours && mColourCarriers[colour] > 0) --mColourCarriers[colour];
}

bool Pellet::getCarryGoal(PelletGoal& out) {
    out = mGoal;
    return out.creature != nullptr;
}

void Pellet::setGoalKind(int kind) {
    // The comparison has to come before the old kind is overwritten, or no change would be
    // counted.
    if (kind != mGoalKind && gameSystemMode() == GAME_MODE_VERSUS) ++mGoalKindChanges;
    mGoalKind = kind;
}

void Pellet::onCarryStart() {
    mCarried = true;
    mMoving = true;
}

void Pellet::onCarryEnd(bool) {
    mCarried = false;
    mMoving = false;
}

bool Pellet::stimulate(Interaction& interaction) { return interaction.applyToPellet(this); }

} // namespace Game
