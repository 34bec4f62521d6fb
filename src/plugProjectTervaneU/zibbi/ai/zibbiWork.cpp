// The work search: what an idle, landed or dismissed Zibbi finds to do near
// itself, judged creature by creature over the cells around it, and the
// start of the found job as an action of its brain.
#include <cmath>
#include <cstdint>

#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Map/flockMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysTimers.h"
#include "System.h"
#include "sysMath.h"
#include "zibbiWork.h"

namespace Game {

namespace {

constexpr float kBattleReach = 70.0f;
constexpr float kRescueReach = 140.0f;
constexpr float kHeightReach = 30.0f;
// The cutscene that still lets a marked Zibbi work until it has been shown.
constexpr int kWorkDuringCutsceneDemo = 39;

// kRefused is a start the brain answered with 0, and kNoRow a job that startWorkAction has no case
// for. kKept means the found bridge no longer takes work: nothing is started, yet callers treat it
// as a success.
enum JobStart { kRefused, kStarted, kKept, kNoRow };

// The guard check around a gate walks the cells itself. Run inside the
// Zibbi's own walk it would stamp the creatures afresh, and the walk would
// meet some of them twice (and a flock met again would win again), so the
// gates in reach are answered before the walk.
struct GateGuards {
    // Only the first 16 gates are stored. A seventeenth is not lost: gateAllowed finds no entry
    // for it and checks its surroundings on the spot.
    static constexpr int kMax = 16;
    Creature* gates[kMax] = {};
    bool allowed[kMax] = {};
    int count = 0;
};

// The answers of the search under way; none outside a search.
struct SearchState {
    const GateGuards* guards = nullptr;
};
// Points at a local of findWork while the walk runs, so it must be null again before findWork
// returns.
SearchState gSearch;

bool guardRuleApplies(Zibbi& zibbi) {
    // The rule holds only in story mode, until White has been met, and never for a White Zibbi
    // itself.
    return gameSystemMode() == GAME_MODE_STORY && !playData().hasMeetZibbi(Zibbi::White) && zibbi.mKind != Zibbi::White;
}

// No alive guard enemy within reach of the gate.
bool noGuardNear(Creature& gate) {
    Vector3f at = gate.getPosition();
    CellIteratorArg arg(Sys::Sphere(at, kGateGuardReach));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        CellObject* object = *it;
        if (object->getTypeID() != Creature::kTypeTeki) continue;
        auto* enemy = static_cast<Creature*>(object);
        if (!enemy->isAlive() || game_enemy_type_id(*enemy) != kGateGuardEnemy) continue;
        Vector3f there = enemy->getPosition();
        // Measured from position to position, and strict: a guard at exactly kGateGuardReach does
        // not block the gate.
        if (distance3D(at.x, at.y, at.z, there.x, there.y, there.z) < kGateGuardReach) return false;
    }
    return true;
}

// The gates the search will meet, each with its guard answer; past the
// first few a gate is answered when met.
void answerGateGuards(const CellIteratorArg& arg, GateGuards& guards) {
    CellIterator it(arg);
    for (it.first(); !it.isDone() && guards.count < GateGuards::kMax; it.next()) {
        CellObject* object = *it;
        // Gates are only collected during this walk. Their answers come in a loop after it,
        // because noGuardNear walks the cells too.
        if (object->getTypeID() == Creature::kTypeGate) guards.gates[guards.count++] = static_cast<Creature*>(object);
    }
    for (int i = 0; i < guards.count; ++i) guards.allowed[i] = noGuardNear(*guards.gates[i]);
}

float heightGap(Zibbi& zibbi, Creature& other) {
    Sys::Sphere mine, theirs;
    zibbi.getBoundingSphere(mine);
    other.getBoundingSphere(theirs);
    // Negative when the two overlap in height. A foe centred 50 above the Zibbi's position, with
    // radii of 15 and 5, has a gap of 50 - 20 = 30, which judgeFoe already refuses.
    return std::fabs(theirs.center.y - zibbi.getPosition().y) - (theirs.radius + mine.radius);
}

// Replaces the best job when the distance beats both it and the area.
void offer(Zibbi::WorkSearch& search, float distance, float area, int result, Creature* target) {
    // Both limits are strict, so of two equally distant jobs the first one met stays. With a best
    // of 40 and an area of 100, an offer at 40 is refused and one at 39 wins; with an area of 30
    // the 39 is refused too.
    if (distance >= search.bestDistance || distance >= area) return;
    search.bestDistance = distance;
    search.result = result;
    search.target = target;
}

float workDistance(Zibbi& zibbi, Creature& item) {
    Sys::Sphere sphere;
    zibbi.getBoundingSphere(sphere);
    // The cast is unchecked, so this may be called only for creatures that are items, as the cases
    // in judgeWork do.
    return static_cast<BaseItem&>(item).getWorkDistance(sphere);
}

void judgeZibbi(Zibbi& zibbi, Zibbi& other, Zibbi::WorkSearch& search) {
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        // In versus mode this branch always returns, so drowning Zibbis are not rescued there.
        if (!battleCandidate(zibbi, other)) return;
        float d = zibbi.calcSphereDistance(&other);
        if (d >= kBattleReach) return;
        // The first opponent is taken whatever lies nearer; later ones only
        // when nearer still.
        if (search.battleFound && d >= search.bestDistance) return;
        // From here on pellets, gates and treasures are passed over for the rest of this search,
        // while the other jobs can still win by being nearer.
        search.battleFound = true;
        search.bestDistance = d;
        search.result = ZibbiAI::ACT_Battle;
        search.target = &other;
        return;
    }
    // Outside versus mode the only job between Zibbis is a rescue, and only a Blue one takes it.
    if (zibbi.mKind != Zibbi::Blue) return;
    if (!other.isAlive() || other.getStateID() != Zibbi::kStateDrown) return;
    offer(search, zibbi.calcSphereDistance(&other), kRescueReach, ZibbiAI::ACT_Rescue, &other);
}

void judgeFoe(Zibbi& zibbi, Creature& foe, Zibbi::WorkSearch& search) {
    // The height is judged apart from the distance, so a foe on a ledge above is left alone even
    // when it is within the search area.
    if (heightGap(zibbi, foe) >= kHeightReach) return;
    offer(search, zibbi.calcSphereDistance(&foe), zibbi.zibbiParms().zibbiParms.enemySearchArea.value,
          ZibbiAI::ACT_Attack, &foe);
}

void judgePellet(Zibbi& zibbi, Pellet& pellet, Zibbi::WorkSearch& search) {
    if (search.battleFound) return;
    // A slot of -1 means there is no free place to hold the pellet. A captured one is skipped
    // because a carrier still on its way to a slot would fail at once in ActTransport.
    if (!pellet.isAlive() || pellet.captureMatrix || pellet.getFreeStickSlot() == -1) return;
    if (pellet.isPickupBlocked()) return;
    if (!zibbi.canSwim() && pellet.inWater()) return;
    if (!itemPelletSeen(pellet)) return;
    if (zibbi.isMarked()) return;
    if (colourForbidsPellet(zibbi, pellet)) return;
    offer(search, zibbi.calcSphereDistance(&pellet), zibbi.zibbiParms().zibbiParms.pelletSearchArea.value,
          ZibbiAI::ACT_Transport, &pellet);
}

void judgeFlock(Zibbi& zibbi, Creature& item, Zibbi::WorkSearch& search) {
    if (!item.isAlive()) return;
    BaseFlockMgr* flock = item.getFlockMgr();
    if (!flock || flock->isFullOfWorkers()) return;
    Vector3f here = zibbi.getPosition();
    const Vector3f& centre = flock->boundingSphere.center;
    float d = distance3D(here.x, here.y, here.z, centre.x, centre.y, centre.z);
    // The Zibbi must stand inside the flock's own sphere; no search area from the parameters is
    // used here.
    if (d >= flock->boundingSphere.radius) return;
    // The last flock met wins, whatever the best so far.
    search.bestDistance = d;
    search.result = ZibbiAI::ACT_Weed;
    search.target = &item;
}

// The found job, checked once more where it may have gone since it was
// found, then started.
JobStart startJob(Zibbi& zibbi, int result, Creature* target) {
    // The bridge may have been finished or died since it was found.
    if (result == ZibbiAI::ACT_Bridge && (!target->isAlive() || !bridgeTakesWork(zibbi, *target))) return kKept;
    // startWorkAction casts a battle target to a Zibbi without asking, so a wrong one has to stop
    // here.
    if (result == ZibbiAI::ACT_Battle && !target->isZibbi())
        QUTException::panic("plugProjectTervaneU/zibbiAI", 1529, "Z2Assert");
    int answer = startWorkAction(zibbi, result, target, nullptr);
    // A negative answer must be split off first, as it would otherwise pass for a start in the
    // test below.
    if (answer < 0) return kNoRow;
    return answer ? kStarted : kRefused;
}

} // namespace

// ---------------------------------------------------------------- shared rules

bool battleCandidate(Zibbi& zibbi, Zibbi& other) {
    // The opponent must be free to fight: alive, in a walking state, not already in a battle, and
    // of another kind.
    return other.isAlive() && other.isWalkState() && other.getCurrActionID() != Zibbi::kActionBattle &&
           other.mKind != zibbi.mKind;
}

bool itemPelletSeen(Pellet& pellet) {
    // Outside story mode, and for pellets of other kinds, there is nothing to have seen first.
    // Otherwise the play data must hold the demo flag for this very item.
    if (gameSystemMode() != GAME_MODE_STORY || pellet.mKind != kPelletKindItem) return true;
    return playData().isFindItemDemoFlag(pellet.getConfigIndex());
}

bool colourForbidsPellet(Zibbi& zibbi, Pellet& pellet) {
    if (gameSystemMode() != GAME_MODE_VERSUS) return false;
    int colour = pellet.getPelletColor();
    // A pellet without a colour answers -1 and is open to all. Otherwise a Zibbi may not carry one
    // whose colour number equals its own kind.
    return colour != -1 && colour == zibbi.mKind;
}

int startWorkAction(Zibbi& zibbi, int id, Creature* target, CollPart* part) {
    // The argument objects below are locals that die when their case returns. An action must
    // therefore copy out what it needs when it starts, as ActTransport::init and ActWeed::init do.
    // An id without a case answers -1, apart from the brain's own answer.
    ZibbiAI::Brain& brain = *zibbi.mBrain;
    switch (id) {
    case ZibbiAI::ACT_Transport: {
        ZibbiAI::ActTransportArg arg;
        // Fills the route fields only; the pellet has to be set separately.
        zibbi.initTransportArg(arg);
        arg.pellet = target;
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_Attack: {
        // The touched part rides in the word the attack copies along.
        ZibbiAI::ActAttackArg arg;
        arg.target = target;
        // The work search passes no part, so this word is 0 for a foe it found.
        arg.reserved = reinterpret_cast<uintptr_t>(part);
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_BreakGate: {
        ZibbiAI::ActBreakGateArg arg;
        arg.gate = target;
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_BreakRock: {
        ZibbiAI::ActBreakRockArg arg;
        arg.rock = target;
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_Crop: {
        ZibbiAI::ActCropArg arg;
        arg.target = target;
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_Weed: {
        ZibbiAI::ActWeedArg arg;
        arg.weed = target;
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_Bridge: {
        ZibbiAI::ActBridgeArg arg;
        arg.bridge = target;
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_Rescue: {
        ZibbiAI::CreatureActionArg arg(target);
        return brain.start(id, &arg);
    }
    case ZibbiAI::ACT_Battle: {
        ZibbiAI::ActBattleArg arg;
        arg.opponent = static_cast<Zibbi*>(target);
        arg.leads = false;
        return brain.start(id, &arg);
    }
    default: return -1;
    }
}

bool gateAllowed(Zibbi& zibbi, Creature& gate) {
    if (!guardRuleApplies(zibbi)) return true;
    // During a search the stored answer is used, which avoids a second walk inside the first.
    // Outside one the pointer is null and the cells are walked directly.
    if (const GateGuards* guards = gSearch.guards) {
        for (int i = 0; i < guards->count; ++i) {
            if (guards->gates[i] == &gate) return guards->allowed[i];
        }
    }
    return noGuardNear(gate);
}

bool bridgeTakesWork(Zibbi& zibbi, Creature& bridge) {
    Vector3f here = zibbi.getPosition();
    return static_cast<ItemBridge::Item&>(bridge).isWorkingSide(here);
}

// ---------------------------------------------------------------- the search

void Zibbi::judgeWork(Creature* candidate, WorkSearch& search) {
    // The search is centred on this Zibbi, so the walk can meet the Zibbi itself.
    if (candidate == this) return;
    const ZibbiParmSet& areas = zibbiParms().zibbiParms;
    switch (candidate->getTypeID()) {
    case kTypeZibbi: judgeZibbi(*this, *static_cast<Zibbi*>(candidate), search); break;
    case kTypeNavi: {
        auto* navi = static_cast<Navi*>(candidate);
        if (gameSystemMode() != GAME_MODE_VERSUS || !navi->isAlive() || navi->battleColour != mKind) break;
        judgeFoe(*this, *navi, search);
        break;
    }
    case kTypeTeki:
        if (!candidate->isAlive() || candidate->isUnderground() || !candidate->isAttackable()) break;
        // A Zibbi that cannot swim leaves foes in the water alone, or it would be led in after
        // them.
        if (!canSwim() && candidate->inWater()) break;
        judgeFoe(*this, *candidate, search);
        break;
    case kTypePellet: judgePellet(*this, *static_cast<Pellet*>(candidate), search); break;
    case kTypeGate:
        // The cheap tests come first, since gateAllowed may have to walk the cells.
        if (isSearchPaused() || search.battleFound || !candidate->isAlive()) break;
        if (!gateAllowed(*this, *candidate)) break;
        offer(search, workDistance(*this, *candidate), areas.gateSearchArea.value, ZibbiAI::ACT_BreakGate, candidate);
        break;
    case kTypePlant: {
        if (!candidate->isAlive()) break;
        Sys::Sphere sphere;
        getBoundingSphere(sphere);
        Vector3f at = candidate->getPosition();
        // Measured from the centre of the Zibbi's sphere to the plant's position, without taking
        // off either radius. The item cases use workDistance instead.
        float d = distance3D(at.x, at.y, at.z, sphere.center.x, sphere.center.y, sphere.center.z);
        offer(search, d, areas.farmRockSearchArea.value, ZibbiAI::ACT_Crop, candidate);
        break;
    }
    case kTypeRock:
    // Fountains are worked with the same action and search area as rocks.
    case kTypeBigFountain:
        if (!candidate->isAlive()) break;
        offer(search, workDistance(*this, *candidate), areas.farmRockSearchArea.value, ZibbiAI::ACT_BreakRock,
              candidate);
        break;
    case kTypeBridge:
        if (isSearchPaused() || !candidate->isAlive() || !bridgeTakesWork(*this, *candidate)) break;
        offer(search, workDistance(*this, *candidate), areas.bridgeSearchArea.value, ZibbiAI::ACT_Bridge, candidate);
        break;
    case kTypeTreasure:
        if (search.battleFound || !candidate->isAlive()) break;
        // Only a White Zibbi takes up a treasure that is not dug out far enough; the other kinds
        // join once it is.
        if (!static_cast<ItemTreasure::Item*>(candidate)->isDugEnough() && mKind != White) break;
        offer(search, workDistance(*this, *candidate), areas.buriedSearchArea.value, ZibbiAI::ACT_BreakRock, candidate);
        break;
    case kTypeBarrel:
        if (!candidate->isAlive() || (!canSwim() && candidate->inWater())) break;
        offer(search, workDistance(*this, *candidate), areas.breakRockSearchArea.value, ZibbiAI::ACT_BreakRock,
              candidate);
        break;
    case kTypeUjamushi:
    case kTypeWeed: judgeFlock(*this, *candidate, search); break;
    default: break;
    }
}

int Zibbi::findWork(Creature*& target) {
    target = nullptr;
    // During a movie only a marked Zibbi goes on searching, and only until the demo flag is set.
    // Everyone else gets -1 and a null target.
    if (moviePlays() && !(isMarked() && !playData().isDemoFlag(kWorkDuringCutsceneDemo))) return -1;
    WorkSearch search;
    CellIteratorArg arg(Sys::Sphere(getPosition(), kWorkSearchRadius));
    arg.mSkipDistance = true;
    GateGuards guards;
    // This walk must be over before the main iterator below begins, because both pass over the
    // same creatures.
    if (guardRuleApplies(*this)) answerGateGuards(arg, guards);
    // Set even when the guard rule does not apply. The list is then empty, and gateAllowed answers
    // before it looks at it.
    gSearch.guards = &guards;
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        CellObject* object = *it;
        // Platforms and other cell objects that are no creatures answer -1
        // and are never judged.
        if (object->getTypeID() < 0) continue;
        judgeWork(static_cast<Creature*>(object), search);
    }
    // guards is about to go out of scope, and a later gateAllowed call from outside a search must
    // not reach into it.
    gSearch.guards = nullptr;
    target = search.target;
    return search.result;
}

// ---------------------------------------------------------------- starting it

bool Zibbi::startWork(bool onlyCheck) {
    Creature* target = nullptr;
    int result = findWork(target);
    // A mere check reports what was found and leaves the brain's current action untouched.
    if (onlyCheck) return result != -1;
    if (!target) return false;
    JobStart outcome = startJob(*this, result, target);
    // kKept counts as true, so the caller is told there was work although no new action began.
    return outcome == kStarted || outcome == kKept;
}

bool Zibbi::invokeAI(InvokeAIFlags request) {
    if (sys && sys->timers) sys->timers->startTimer("invokeAI-f", true);
    bool answer = false;
    // Off its update frame the Zibbi does not search and the answer is false, unless the request
    // overrides this. There is no early return between the timer calls, so each start is matched
    // by a stop.
    if (request.ignoreUpdateFrame || mUpdateContext.updatable()) answer = startWork(request.onlyCheck != 0);
    if (sys && sys->timers) sys->timers->stopTimer("invokeAI-f");
    return answer;
}

bool Zibbi::startWorkOrFree() {
    Creature* target = nullptr;
    int result = findWork(target);
    // Finding nothing is treated like a job without a case: both end in the free action below, as
    // does a refused start.
    JobStart outcome = target ? startJob(*this, result, target) : kNoRow;
    // With kKept the free action is not started either, so the brain stays with what it was doing.
    if (outcome == kStarted || outcome == kKept) return true;
    mBrain->start(ZibbiAI::ACT_Free, nullptr);
    return false;
}

bool Zibbi::initTransportArg(ZibbiAI::ActTransportArg& arg) {
    arg.word1 = 0;
    // ActTransport takes this word as its first goal, so a carry found by the search has a null
    // goal until the route supplies one on arrival.
    arg.word2 = 0;
    arg.value = 0.0f;
    arg.index = -1;
    return true;
}

} // namespace Game
