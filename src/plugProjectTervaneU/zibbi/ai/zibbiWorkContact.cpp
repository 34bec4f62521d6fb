// Work a Zibbi starts by touching it: a creature it bumps into (as a squad
// member, or landing from a throw or a hip drop) or a platform it walks
// against.
#include <cmath>

#include "Game/GameSystem.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Map/flockMgr.h"
#include "ID32.h"
#include "src/plugProjectTervaneU/zibbi/zibbiLinks.h"
#include "zibbiWork.h"

namespace Game {

namespace {

// The side contact of a bridge: a normal this flat.
constexpr float kBridgeSideNormal = 0.2f;

// Out of the squad, or in it and arrived at its slot.
bool formationSettled(Zibbi& zibbi) { return !zibbi.isInFormationAction() || zibbiFormationArrived(zibbi); }

bool zibbiWorkContactStart(Zibbi& zibbi, int id, Creature* target, CollPart* part = nullptr) {
    // The brain may answer 0, and an id that is no job gives -1; both become false here, so a
    // caller sees true only when an action really started.
    return startWorkAction(zibbi, id, target, part) > 0;
}

// A drop is drunk in the ABSORB state, not by an action.
bool drinkHoney(Zibbi& zibbi, ItemHoney::Item& drop) {
    // A Flower Zibbi gains nothing from a drop and leaves it. The taken flag is tested as well as
    // canTake(), so a drop already claimed is refused.
    if (zibbi.mHappa == Zibbi::Flower || drop.taken || !drop.canTake()) return false;
    // The argument is a local and exists only for the duration of the changeState call.
    AbsorbStateArg arg(&drop);
    zibbi.changeState(Zibbi::kStateAbsorb, &arg);
    return true;
}

bool takesPellet(Zibbi& zibbi, Pellet& pellet) {
    if (!pellet.isAlive() || zibbi.isMarked() || colourForbidsPellet(zibbi, pellet)) return false;
    // The carrier count is compared with the configured maximum before joining: with a maximum of
    // 10, the tenth carrier is accepted at a count of 9 and an eleventh is refused.
    if (pellet.getCarriers() >= pellet.getPelletConfigMax() || pellet.isPickupBlocked()) return false;
    return itemPelletSeen(pellet);
}

bool takesTreasure(Zibbi& zibbi, ItemTreasure::Item& treasure, bool activeHit) {
    // A throw or hip drop lets other kinds work only once the treasure is dug enough, while a
    // White may start at once. A plain bump counts for a White alone, and only when it is not
    // still running to its squad slot.
    if (activeHit) return treasure.isDugEnough() || zibbi.mKind == Zibbi::White;
    return zibbi.mKind == Zibbi::White && formationSettled(zibbi);
}

} // namespace

// Tests run in a fixed order: a flock with room for workers first, then targets that a mere bump
// may start, then those that need an active hit. True means that work, or drinking, has begun.
bool Zibbi::onContactWork(CollEvent& event, bool activeHit) {
    Creature* other = event.other;
    if (!other) return false;
    if (formationSettled(*this) && other->isAlive()) {
        BaseFlockMgr* flock = other->getFlockMgr();
        // The flock decides the contact whatever the type of the creature: its result is returned
        // directly, so the switches below are reached only without a flock, with a full one, or by
        // a Zibbi still on its way to its slot.
        if (flock && !flock->isFullOfWorkers()) return zibbiWorkContactStart(*this, ZibbiAI::ACT_Weed, other);
    }
    const bool versus = gameSystemMode() == GAME_MODE_VERSUS;
    switch (other->getTypeID()) {
    case kTypeZibbi:
        if (!versus || !battleCandidate(*this, *static_cast<Zibbi*>(other))) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_Battle, other);
    case kTypeHoney: return drinkHoney(*this, *static_cast<ItemHoney::Item*>(other));
    case kTypeBridge:
        if (!other->isAlive() || !bridgeTakesWork(*this, *other)) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakRock, other);
    case kTypeTreasure:
        if (!takesTreasure(*this, *static_cast<ItemTreasure::Item*>(other), activeHit)) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakRock, other);
    default: break;
    }
    // Squad members that only brush against something stop here. Without this line, walking past
    // an enemy or a pellet would pull them out of the squad to work on it.
    if (!activeHit) return false;
    switch (other->getTypeID()) {
    case kTypeNavi: {
        auto* navi = static_cast<Navi*>(other);
        if (!versus || !navi->isAlive() || navi->battleColour != mKind) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_Attack, other);
    }
    case kTypeTeki:
        if (!other->isAlive() || !other->isAttackable()) return false;
        // The touched part travels with the attack; the other jobs leave it null.
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_Attack, other, event.otherPart);
    case kTypePellet:
        if (!takesPellet(*this, *static_cast<Pellet*>(other))) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_Transport, other);
    case kTypeGate:
        if (!gateAllowed(*this, *other)) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakGate, other);
    case kTypePlant: return zibbiWorkContactStart(*this, ZibbiAI::ACT_Crop, other);
    case kTypeRock:
    case kTypeBarrel: return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakRock, other);
    case kTypeBigFountain:
        if (!other->isAlive()) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakRock, other);
    default: return false;
    }
}

bool Zibbi::onPlatformWork(PlatEvent& event) {
    // The owner of the platform instance takes precedence, and the creature in the event is used
    // only when there is no instance or it has no owner.
    Creature* item = event.instance ? event.instance->owner : nullptr;
    if (!item) item = event.other;
    if (!item) return false;
    switch (item->getTypeID()) {
    case kTypeBigFountain:
        if (!item->isAlive()) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakRock, item);
    case kTypeBridge:
        // Only a nearly upright face counts: a normal with y of 0.1 passes, while the walking
        // surface with y near 1 is refused, so crossing a bridge does not start work on it.
        if (std::fabs(event.normal.y) >= kBridgeSideNormal) return false;
        if (!item->isAlive() || !bridgeTakesWork(*this, *item)) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_Bridge, item);
    case kTypeGate: {
        const ID32 tag = event.instance ? event.instance->tag : ID32();
        // The asterisk is the wildcard of the tag match. Other platforms of a gate, with neither
        // tag, start no work.
        if (!tag.match(makeID32("gate"), '*') && !tag.match(makeID32("elec"), '*')) return false;
        if (isSearchPaused() || !gateAllowed(*this, *item)) return false;
        return zibbiWorkContactStart(*this, ZibbiAI::ACT_BreakGate, item);
    }
    default: return false;
    }
}

} // namespace Game
