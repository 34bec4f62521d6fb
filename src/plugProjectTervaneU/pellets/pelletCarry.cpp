// The carrying side of a pellet: its slots, its carriers and their power,
// its goal, and the carry target that arbitrates between two pulling sides.
#include <cmath>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Pellets/PelletCarryTarget.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr const char* kPelletCarrySource = "plugProjectTervaneU/pelletMgr";
// Farther than any slot is from anyone asking.
constexpr float kNearestSlotLimit = 12800.0f;

[[noreturn]] void pelletCarryAssertFailed(int line) { QUTException::panic(kPelletCarrySource, line, "Z2Assert"); }

// The one test for who may act without a contest, shared by claim and canClaim so that they cannot
// drift apart.
bool holdsOrFree(const PelletCarryTarget& t, int side) {
    return t.destination == side || t.destination == PelletCarryTarget::kNoSide;
}

} // namespace

// A stronger rival takes over even while switchDelay is running, and every change of side starts
// the delay again. The test is written so that equal power, or a power that is not a number, is
// refused.
bool PelletCarryTarget::claim(int side, const Vector3f& wanted, float newPower) {
    if (!holdsOrFree(*this, side)) {
        if (!(newPower > power)) return false;
        switchDelay = kSwitchDelay;
    }
    destination = int16_t(side);
    power = newPower;
    velocity = wanted;
    return true;
}

bool PelletCarryTarget::canClaim(int side, float newPower) const {
    return holdsOrFree(*this, side) || newPower > power;
}

// Only the holder can let go; a call for another side changes nothing. Unlike reset, this leaves a
// running delay in place.
void PelletCarryTarget::release(int side) {
    if (destination != side) return;
    destination = kNoSide;
    power = 0.0f;
    velocity = Vector3f();
}

void PelletCarryTarget::reset() {
    destination = kNoSide;
    power = 0.0f;
    velocity = Vector3f();
    switchDelay = 0.0f;
}

// While the delay runs, the answer is true with a zero velocity: the target is held, but the
// pellet stands still. False means that nobody holds it and out is not written. This call counts
// the delay down just as update does, so using both in one frame makes it run out twice as fast.
bool PelletCarryTarget::getVelocity(Vector3f& out, float frameTime) {
    if (destination == kNoSide) return false;
    if (switchDelay > 0.0f) {
        switchDelay -= frameTime;
        out = Vector3f();
        return true;
    }
    out = velocity;
    return true;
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

int Pellet::getZibbiCarrierCount() const {
    int count = 0;
    for (int colour = 0; colour < kColours; ++colour) count += mColourCarriers[colour];
    return count;
}

int Pellet::getCarrierCount(int colour) const {
    if (colour < 0 || colour >= kColours) pelletCarryAssertFailed(__LINE__);
    return mColourCarriers[colour];
}

Creature* Pellet::getFirstZibbiSticker() {
    for (Creature* c = firstSticker; c; c = c->nextSticker)
        if (c->isZibbi()) return c;
    return nullptr;
}

// kAnySlot is a place without an owner, so it is free at all times. Any other number must be a
// real slot, or the program stops.
bool Pellet::isSlotFree(int16_t slot) {
    if (slot == kAnySlot) return true;
    if (slot < 0 || slot >= getSlotCount()) pelletCarryAssertFailed(__LINE__);
    return !mSlotOwners[slot];
}

int16_t Pellet::getFirstFreeSlot() {
    for (int16_t i = 0; i < getSlotCount(); ++i)
        if (!mSlotOwners[i]) return i;
    return -1;
}

int16_t Pellet::getNearestFreeSlot(const Vector3f& from) {
    int16_t best = -1;
    // Starting from the limit instead of the first slot means that a free slot at or beyond that
    // distance is not found, and the result is then -1.
    float bestDistance = kNearestSlotLimit;
    for (int16_t i = 0; i < getSlotCount(); ++i) {
        if (mSlotOwners[i]) continue;
        Vector3f at;
        calcStickSlotGlobal(i, at);
        const float d = at.distance(from);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Takes the free slot whose index is closest to the drawn one, without wrapping round. With 8
// slots, a draw of 7 and slot 7 taken, slot 6 comes next and slot 0 last. On equal gaps the lower
// index wins.
int16_t Pellet::getRandomFreeSlot() {
    const int drawn = int(pc_rand_fraction() * float(getSlotCount()));
    int best = -1;
    // Larger than any possible gap, so the first free slot is accepted in any case.
    int bestGap = kMaxSlots + 1;
    for (int i = 0; i < getSlotCount() && i < kMaxSlots; ++i) {
        if (mSlotOwners[i]) continue;
        const int gap = std::abs(i - drawn);
        if (gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return int16_t(best);
}

// Works in the pellet's local space and lets baseMatrix place the result, so the slots turn and
// tilt with the pellet. kAnySlot gives the pellet's own centre.
void Pellet::calcStickSlotGlobal(int16_t slot, Vector3f& out) {
    if (slot == kAnySlot) {
        out = baseMatrix.mtxMult(Vector3f());
        return;
    }
    const float angle = kTwoPi / float(getSlotCount()) * float(slot) + mSlotAngle;
    const float r = mConfigRadius;
    const float lift = isLifted() ? kLiftOffset : 0.0f;
    // The lift is added because startLift has raised the pellet by the same amount; without it the
    // carriers would be pulled up too. For a height of 40, the slots lie 21 from the centre on the
    // ground, and kLiftOffset more when lifted.
    const float rim = 0.5f * mConfigHeight + 1.0f + lift;
    // Must agree with the test startLift uses, or the slots would end up on the upper side of a
    // pellet lying upside down.
    const bool upright = mDynamicsMode == DynamicsNever || upAxis().y > 0.0f;
    const Vector3f local(r * tableSin(angle), upright ? -rim : rim, r * tableCos(angle));
    out = baseMatrix.mtxMult(local);
}

namespace {

int carrierColour(Creature* carrier) {
    return carrier && carrier->isZibbi() ? static_cast<Zibbi*>(carrier)->mKind : -1;
}

// The cast is unchecked, so call this only once carrierColour has shown that the carrier is a
// Zibbi.
float carrierStrength(Creature* carrier) { return static_cast<Zibbi*>(carrier)->getCarryPower(); }

} // namespace

// A numbered slot must be in range and empty; taking an occupied one stops the program. Carriers
// on kAnySlot are counted but own no slot.
void Pellet::onSlotStickStart(Creature* carrier, int16_t slot) {
    if (slot != kAnySlot) {
        if (slot < 0 || slot >= getSlotCount() || mSlotOwners[slot]) pelletCarryAssertFailed(__LINE__);
        mSlotOwners[slot] = carrier;
    }
    ++mCarriers;
    const int colour = carrierColour(carrier);
    if (colour >= 0) {
        if (colour >= kColours) pelletCarryAssertFailed(__LINE__);
        ++mColourCarriers[colour];
        // onSlotStickEnd subtracts the strength it reads at that later time, so a carrier's
        // strength must not change while it holds on, or a remainder stays in the sum.
        mCarryStrength += carrierStrength(carrier);
    } else {
        ++mOtherCarriers;
    }
    // A pellet with a maximum of 1 gets no pop-up. For the others it is registered once and kept
    // while carriers come and go.
    if (getPelletConfigMax() != 1) {
        mCarryTeam = kNeutralTeam;
        if (!mCarryInfo) mCarryInfo = registerCarryInfo();
    }
}

void Pellet::onSlotStickEnd(Creature* carrier, int16_t slot) {
    if (slot != kAnySlot) {
        if (slot < 0 || slot >= getSlotCount()) pelletCarryAssertFailed(__LINE__);
        if (!mSlotOwners[slot]) QUTException::panic(kPelletCarrySource, __LINE__, "onSlotStickEnd\n");
        mSlotOwners[slot] = nullptr;
    }
    if (mCarriers > 0) --mCarriers;
    const int colour = carrierColour(carrier);
    if (colour >= 0) {
        if (colour >= kColours) pelletCarryAssertFailed(__LINE__);
        --mColourCarriers[colour];
        mCarryStrength -= carrierStrength(carrier);
    } else {
        --mOtherCarriers;
    }
    // Counts Zibbis only, so other carriers do not keep the pop-up open. Only side 0 is released;
    // a hold by another side stays.
    if (getZibbiCarrierCount() == 0) {
        releaseCarryInfo();
        mCarryTarget.release(0);
    }
}

// Outside versus mode, fruit, treasures and items go to the ship, or to the first pod if there is
// no ship. Everything else goes to the onyon of the colour with the most carriers, with fallbacks.
Creature* Pellet::chooseGoal() {
    ItemOnyon::Mgr* onyons = ItemOnyon::mgr;
    if (!onyons) return nullptr;
    const int kind = getKind();
    const bool versus = gameSystemMode() == GAME_MODE_VERSUS;
    if (!versus && (kind == KindFruit || kind == KindTreasure || kind == KindItem))
        return onyons->ship ? static_cast<Creature*>(onyons->ship) : onyons->firstPodSlot;

    // Ties among the first three colours are settled by a draw. With counts of 4, 4 and 1, the
    // candidates are colours 0 and 1, and a fraction of 0.7 picks colour 1. With no carriers all
    // three tie at 0, so there is at least one candidate.
    int most = -1;
    for (int colour = 0; colour < 3; ++colour) most = std::max(most, mColourCarriers[colour]);
    int candidates[3];
    int count = 0;
    for (int colour = 0; colour < 3; ++colour)
        if (mColourCarriers[colour] == most) candidates[count++] = colour;
    int pick = int(pc_rand_fraction() * float(count));
    // Covers a random fraction of exactly 1, which would index past the candidates.
    if (pick >= count) pick = 0;
    const int colour = candidates[pick];

    const bool story = gameSystemMode() == GAME_MODE_STORY;
    Onyon* onyon = onyons->getOnyon(colour);
    // In story mode the colour's container must also have been obtained. Otherwise onyon 1 is
    // tried, and then the first pod.
    if (onyon && (!story || playData().hasBootContainer(colour))) return onyon;
    if (Onyon* red = onyons->getOnyon(1)) return red;
    return onyons->firstPodSlot;
}

// A goal that is already set wins. A chosen one is returned but not stored in mGoal, so a later
// call chooses afresh and can draw another colour on a tie.
bool Pellet::getCarryGoal(PelletGoal& out) {
    out = mGoal;
    if (out.creature) return true;
    Creature* goal = chooseGoal();
    if (!goal) return false;
    out.creature = goal;
    // The cast is unchecked, so whatever chooseGoal returns, ship and pod included, has to be an
    // Onyon. A goal without a way point is reported as -1.
    Onyon* onyon = static_cast<Onyon*>(goal);
    out.wayPoint = onyon->wayPoint ? onyon->wayPoint->index : int16_t(-1);
    out.kind = onyon->kind;
    return true;
}

void Pellet::setGoalKind(int kind) {
    if (kind != mGoalKind && gameSystemMode() == GAME_MODE_VERSUS) ++mGoalKindChanges;
    mGoalKind = kind;
}

void Pellet::setCarryTeam(int team) {
    const bool changed = team != mCarryTeam;
    // Stored before onFirstLift is called, so that call already sees the new team.
    mCarryTeam = team;
    if (changed && gameSystemMode() == GAME_MODE_VERSUS) onFirstLift();
}

void Pellet::onCarryStart() {
    mCarried = true;
    mMoving = true;
    // Does nothing if the pellet is already lifted. onCarryEnd has no counterpart to this, so
    // lowering the pellet takes a separate call to endLift.
    startLift();
}

void Pellet::onCarryEnd(bool) {
    mCarried = false;
    mMoving = false;
}

// The first number is the minimum needed and the second the summed power of the carriers, not
// their head count: a few strong carriers can show more than many weak ones.
void Pellet::getCarryInfoParam(PelletCarryInfo& param) {
    param.useType = 0;
    param.position = body.states[0].position;
    param.riseHeight = 30.0f + mConfigHeight;
    param.flag = 1;
    param.colorKind = uint8_t(mCarryTeam);
    param.firstCount = uint16_t(getPelletConfigMin());
    param.secondCount = uint16_t(getTotalCarryPower());
    param.orderFlag = 1;
}

namespace {
constexpr int kEatenSound = 14402;
constexpr PelletStateID kGoalState = PelletStateID::GoalWait;
} // namespace

// Before any state has been entered, mPickable alone decides.
bool Pellet::isPickable() const {
    if (!mPickable) return false;
    return !mCurrentState || static_cast<PelletState*>(mCurrentState)->isIdle();
}

// The pellet's answers to the interactions that concern it; the others go
// to the interaction's own pellet handler.
bool Pellet::stimulate(Interaction& interaction) {
    if (!interaction.applyCommon(this)) return false;
    if (dynamic_cast<InteractEat*>(&interaction)) {
        // Only living fruit can be eaten; for anything else the interaction is refused here and
        // not passed on.
        if (getKind() != KindFruit || !isAlive()) return false;
        playPelletSound(kEatenSound);
        kill(nullptr);
        return true;
    }
    if (dynamic_cast<InteractSuck*>(&interaction)) {
        // The argument lives only until the end of this block, so the state must take what it
        // needs from it during the transition.
        PelletGoalStateArg arg(interaction.mCreature);
        transitState(kGoalState, &arg);
        releaseCarryInfo();
        return true;
    }
    return interaction.applyToPellet(this);
}

} // namespace Game
