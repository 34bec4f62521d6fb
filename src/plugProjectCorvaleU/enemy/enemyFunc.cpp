/*
 * Gives enemies their shared helpers: finding Navis and Zibbis nearby, sending them flick, attack,
 * swallow and kill interactions, deciding when to shake off what sticks to them, and turning or
 * walking. Searches go through forEachLive, which walks a manager's slots and hands live entries
 * to a visitor; creatures stuck to an enemy are walked with forEachSticker instead. Filters are
 * optional Condition objects, and a null one lets everyone pass, except in swallowZibbi, which
 * then uses a default. View angles and turn limits arrive in degrees, facings and flick angles in
 * radians. The state kept between calls is a running search count and the record of which enemy
 * types have been logged.
 */
#include "Game/Enemies/EnemyFunc.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::EnemyFunc {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = kPi / 180.0f;

SearchWork g_searchWork;

// The candidates of one search: the manager's living entries, in its order.
// They are counted here and added once, not at every entry.
template <typename T, typename Visit>
void forEachLive(MonoObjectMgr<T>* mgr, Visit visit) {
    // The visitor returns true to go on and false to stop; the entry it stops at is still counted.
    // A null manager makes the loop end at once and adds nothing.
    uint64_t looked = 0;
    for (int i = 0; mgr && i < mgr->capacity; ++i) {
        // Slots are reused, so the object in a slot flagged free must not reach the visitor.
        if (mgr->freeFlags[i] != 0) continue;
        ++looked;
        if (!visit(mgr->objects[i])) break;
    }
    g_searchWork.candidates += looked;
}

// A Zibbi enemies may go for: targetable, alive and in no mouth.
bool isZibbiTarget(Zibbi& zibbi) { return zibbi.isAvailable() && zibbi.isAlive() && !zibbi.isStickToMouth(); }

template <typename T>
bool passes(Condition<T>* condition, T& candidate) {
    // A null condition accepts every candidate, which lets callers without a filter simply pass
    // null.
    return !condition || condition->satisfy(&candidate);
}

// The view angle is in degrees to either side of the facing, so 90 covers the front half. Headings
// take x before z, so 0 looks along +z, matching the sine and cosine in walkToPosition.
bool insideView(EnemyBase* enemy, const Vector3f& there, float viewAngle) {
    const Vector3f here = enemy->getPosition();
    const float direction = tableAtan2(there.x - here.x, there.z - here.z);
    return std::fabs(angleDifference(direction, enemy->getFaceDir())) <= viewAngle * kDegToRad;
}

// Squared and without height, so it may only be compared with squared bounds such as those from
// searchBound.
float groundDistance2(EnemyBase* enemy, const Vector3f& there) {
    const Vector3f here = enemy->getPosition();
    const float dx = there.x - here.x;
    const float dz = there.z - here.z;
    return dx * dx + dz * dz;
}

// Unlike the nearest searches, this counts height and takes a plain range, not a square. A
// negative range matches nobody here, whereas searchBound reads it as unlimited.
bool within3D(EnemyBase* enemy, Creature& other, float range) {
    return distance3D(enemy->getPosition(), other.getPosition()) < range;
}

// The bound is a squared distance: range 100 gives 10000, and a negative range gives no limit. A
// given distance2 is also an input that can only tighten the bound, so the caller must set it
// before the search; with 2500 in it, range 100 still finds only candidates nearer than 50.
float searchBound(float range, const float* distance2) {
    float bound = range < 0.0f ? FLT_MAX : range * range;
    if (distance2 && *distance2 < bound) bound = *distance2;
    return bound;
}

// The nearest candidate under the bound; ties keep the earlier one.
template <typename T, typename Filter>
T* nearest(MonoObjectMgr<T>* mgr, EnemyBase* enemy, float viewAngle, float& bound, Filter filter) {
    T* best = nullptr;
    forEachLive(mgr, [&](T& candidate) {
        if (!filter(candidate)) return true;
        const Vector3f there = candidate.getPosition();
        if (!insideView(enemy, there, viewAngle)) return true;
        const float d2 = groundDistance2(enemy, there);
        // The comparison is strict, so a candidate exactly at the range is refused. Lowering the
        // bound here means later candidates must beat the best so far, and leaves the winner's
        // squared distance with the caller.
        if (bound > d2) {
            best = &candidate;
            bound = d2;
        }
        return true;
    });
    return best;
}

// The creatures stuck to `target` as a snapshot, so the visit may detach
// them.
template <typename Visit>
void forEachSticker(Creature* target, Visit visit) {
    Stickers stickers(target);
    for (void* c = stickers.getStart(); c != stickers.getEnd(); c = stickers.getNext(c)) visit(stickers.get(c));
}

template <typename T>
bool anyWithin(MonoObjectMgr<T>* mgr, EnemyBase* enemy, float range, Condition<T>* condition) {
    bool found = false;
    forEachLive(mgr, [&](T& candidate) {
        // The result is overwritten for each candidate, which is right only because the walk stops
        // at the first match.
        found = passes(condition, candidate) && within3D(enemy, candidate, range);
        return !found;
    });
    return found;
}

// Every candidate meeting the condition within the range is flicked.
template <typename T>
void flickWithin(MonoObjectMgr<T>* mgr, EnemyBase* enemy, float range, InteractFlick flick, Condition<T>* condition) {
    forEachLive(mgr, [&](T& candidate) {
        if (passes(condition, candidate) && within3D(enemy, candidate, range)) {
            // Each receiver gets its own copy, so nothing it changes in the message can reach the
            // next one.
            InteractFlick sent = flick;
            candidate.stimulate(sent);
        }
        return true;
    });
}

// fmod keeps the sign of its input, so a negative remainder needs one more turn added: -90 degrees
// becomes 270.
float bringIntoTurn(float angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

} // namespace

const SearchWork& searchWork() { return g_searchWork; }

// Frame length in sixtieths of a second: 1 at 60 frames a second, 2 at 30.
float frameFactor() { return Creature::frameTime() * 60.0f; }

Navi* getNearestNavi(EnemyBase* enemy, float viewAngle, float range, float* distance2, Condition<Navi>* condition) {
    float bound = searchBound(range, distance2);
    Navi* best = nearest<Navi>(naviMgr, enemy, viewAngle, bound,
                               [&](Navi& navi) { return navi.isAlive() && passes(condition, navi); });
    // When nobody is found, distance2 keeps the value the caller put in.
    if (best && distance2) *distance2 = bound;
    return best;
}

Zibbi* getNearestZibbi(EnemyBase* enemy, float viewAngle, float range, float* distance2, Condition<Zibbi>* condition) {
    float bound = searchBound(range, distance2);
    Zibbi* best = nearest<Zibbi>(zibbiMgr, enemy, viewAngle, bound,
                                 [&](Zibbi& zibbi) { return isZibbiTarget(zibbi) && passes(condition, zibbi); });
    if (best && distance2) *distance2 = bound;
    return best;
}

Creature* getNearestZibbiOrNavi(EnemyBase* enemy, float viewAngle, float range, float* distance2,
                                Condition<Navi>* naviCondition, Condition<Zibbi>* zibbiCondition) {
    // Both searches share this bound, and their order matters. A Navi found at 50 lowers it to
    // 2500, so a Zibbi at 60 (3600) is no longer found. Any Zibbi returned is therefore strictly
    // nearer than the Navi and can be preferred without comparing again; a tie goes to the Navi.
    float bound = searchBound(range, distance2);
    Navi* navi = getNearestNavi(enemy, viewAngle, range, &bound, naviCondition);
    Zibbi* zibbi = getNearestZibbi(enemy, viewAngle, range, &bound, zibbiCondition);
    Creature* best = zibbi ? static_cast<Creature*>(zibbi) : static_cast<Creature*>(navi);
    if (best && distance2) *distance2 = bound;
    return best;
}

int getNearbyZibbiNum(EnemyBase* enemy, float range, Condition<Zibbi>* condition) {
    int count = 0;
    forEachLive(zibbiMgr, [&](Zibbi& zibbi) {
        if (isZibbiTarget(zibbi) && passes(condition, zibbi) && within3D(enemy, zibbi, range)) ++count;
        return true;
    });
    return count;
}

bool isThereZibbi(EnemyBase* enemy, float range, Condition<Zibbi>* condition) {
    // Only the condition and the range decide here. The test for targetable Zibbis that
    // getNearbyZibbiNum makes is not applied, so a caller who needs it must put it in the
    // condition.
    return anyWithin(zibbiMgr, enemy, range, condition);
}

bool isThereNavi(EnemyBase* enemy, float range, Condition<Navi>* condition) {
    return anyWithin(naviMgr, enemy, range, condition);
}

void flickNearbyZibbi(EnemyBase* enemy, float range, float knockback, float damage, float angle,
                      Condition<Zibbi>* condition) {
    flickWithin(zibbiMgr, enemy, range, InteractFlick(enemy, knockback, damage, angle + kPi), condition);
}

void flickNearbyNavi(EnemyBase* enemy, float range, float knockback, float damage, float angle,
                     Condition<Navi>* condition) {
    flickWithin(naviMgr, enemy, range, InteractFlick(enemy, knockback, damage, angle + kPi), condition);
}

void flickStickZibbi(EnemyBase* enemy, float probability, float knockback, float damage, float angle,
                     Condition<Zibbi>* condition) {
    forEachSticker(enemy, [&](Creature* stuck) {
        if (!stuck->isZibbi()) return;
        auto* zibbi = static_cast<Zibbi*>(stuck);
        if (!passes(condition, *zibbi)) return;
        // The draw comes before the sticking test: one number per candidate.
        if (!(probability > pc_rand_fraction())) return;
        // The stickers are a snapshot, so one of them may have come loose since it was taken; the
        // link is checked again before flicking. Zibbis held in a mouth are left there.
        if (zibbi->stickTarget != enemy || zibbi->isStickToMouth()) return;
        InteractFlick flick(enemy, knockback, damage, bringIntoTurn(angle + kPi));
        zibbi->stimulate(flick);
    });
}

// Returns how many attacks were sent, whether or not the Navis accepted them; swallowZibbi counts
// accepted ones instead.
int attackNavi(EnemyBase* enemy, float range, float viewAngle, float damage, CollPart* part,
               Condition<Navi>* condition) {
    int sent = 0;
    forEachLive(naviMgr, [&](Navi& navi) {
        if (!passes(condition, navi) || !insideView(enemy, navi.getPosition(), viewAngle)) return true;
        if (!within3D(enemy, navi, range)) return true;
        InteractAttack attack(enemy, damage, part);
        navi.stimulate(attack);
        ++sent;
        return true;
    });
    return sent;
}

int swallowZibbi(EnemyBase* enemy, Condition<Zibbi>* condition) {
    MouthSlots* mouths = enemy->getMouthSlots();
    if (!mouths) return 0;
    EatZibbetDefaultCondition byDefault(enemy);
    // A caller's condition replaces the default rather than adding to it, so it has to make all
    // the checks it needs itself.
    Condition<Zibbi>* test = condition ? condition : &byDefault;
    int accepted = 0;
    for (int s = 0; s < mouths->count; ++s) {
        MouthCollPart* slot = mouths->getSlot(s);
        forEachLive(zibbiMgr, [&](Zibbi& zibbi) {
            // Tested before every candidate, not once per slot: as soon as a swallow fills the
            // slot, the walk ends and the next slot gets its turn.
            if (slot->stuckCreature) return false;
            if (!test->satisfy(&zibbi)) return true;
            // A slot without a joint stays where its centre is.
            Vector3f mouth = slot->center;
            slot->getPosition(mouth);
            if (!(distance3D(mouth, zibbi.getPosition()) < slot->radius)) return true;
            InteractSwallow swallow(enemy, 0.0f, slot, 0);
            if (zibbi.stimulate(swallow)) ++accepted;
            return true;
        });
    }
    return accepted;
}

bool playFirstTimeCutscene(const char* name, int demoFlag, const Vector3f& at, float facing) {
    if (!gameSystem || !(gameSystem->mFlags & 0x20)) return false;
    // With no movie player the flag stays unset, so the scene can still play on a later call. True
    // is returned only when this call started it.
    if (playData().isDemoFlag(demoFlag) || !moviePlayer) return false;
    moviePlayer->play(MoviePlayArg(name, at, facing));
    playData().setDemoFlag(demoFlag);
    return true;
}

void eatZibbi(EnemyBase* enemy, float damage, Condition<Zibbi>* condition) {
    forEachSticker(enemy, [&](Creature* stuck) {
        if (!stuck->isZibbi()) return;
        auto* zibbi = static_cast<Zibbi*>(stuck);
        if (!passes(condition, *zibbi) || !zibbi->isStickToMouth()) return;
        CreatureKillArg killArg;
        InteractKill kill(enemy, &killArg);
        // A refused kill ends here, so it neither poisons the enemy nor starts the scene.
        if (!zibbi->stimulate(kill) || zibbi->mKind != Zibbi::White) return;
        // This only gathers the damage; life falls later, in applyDamage. The scene below is
        // requested for every white Zibbi eaten, and its demo flag limits it to once.
        enemy->eatWhiteZibbiCallBack(zibbi, damage);
        playFirstTimeCutscene("g2B_white_poison", 12, enemy->getPosition(), enemy->getFaceDir());
    });
}

int getStickZibbiNum(Creature* creature, int colour) {
    int found = 0;
    forEachSticker(creature, [&](Creature* stuck) {
        if (stuck->isZibbi() && static_cast<Zibbi*>(stuck)->mKind == colour) ++found;
    });
    return found;
}

bool shouldFlick(EnemyBase* enemy, bool reset) {
    const EnemyParmsBase::Parms& p = enemy->enemyParms()->general;
    // Halves round away from zero; the count is taken as one byte.
    const int hits = uint8_t(int(std::round(enemy->shakeHitCount)));
    const int stuck = enemy->stuckZibbiCount;
    // The number of stuck Zibbis picks the hits needed, and the value set here covers the band
    // between the second and third counts. With counts of 5, 10 and 20, 4 stuck use A, 5 use B, 10
    // use C and 20 use D.
    int threshold = p.shakeHitsC.value;
    if (stuck < p.shakeStuckCount1.value)
        threshold = p.shakeHitsA.value;
    else if (stuck < p.shakeStuckCount2.value)
        threshold = p.shakeHitsB.value;
    else if (stuck >= p.shakeStuckCount3.value)
        threshold = p.shakeHitsD.value;
    // The hits must exceed the threshold. With a threshold of 10, a count of 10.4 rounds to 10 and
    // fails, while 10.5 rounds to 11 and passes. Without reset the count stays, so asking again
    // gives the same answer.
    if (threshold >= hits) return false;
    if (reset) enemy->shakeHitCount = 0.0f;
    return true;
}

// Frame length in thirtieths of a second, half of frameFactor; the two are not interchangeable as
// the ratio of a turn.
float frameRatio() { return Creature::frameTime() * 30.0f; }

float elementFrameDamage(float perFrame, Creature& target) {
    // A Navi takes the amount unscaled. For others it is meant per thirtieth of a second, so 10
    // becomes 5 at 60 frames a second.
    return target.isNavi() ? perFrame : perFrame * frameRatio();
}

float frameTurn(float difference, float rate, float maxTurn, float ratio) {
    // The share of the gap closed per second stays the same at any rate.
    if (ratio != 1.0f) {
        // Shares compound, so the rate can't just be multiplied. A rate of 0.19 at ratio 0.5
        // becomes 1 - sqrt(0.81) = 0.1, and two such steps leave 0.9 * 0.9 = 0.81 of the gap, as
        // one full step would. The rate must not exceed 1, or pow gets a negative base. The cap is
        // a plain angle per step and scales linearly.
        rate = 1.0f - std::pow(1.0f - rate, ratio);
        maxTurn *= ratio;
    }
    const float turn = rate * difference;
    return turn > maxTurn ? maxTurn : turn < -maxTurn ? -maxTurn : turn;
}

float turnToward(EnemyBase* enemy, const Vector3f& target, float rate, float maxDegrees, float ratio) {
    const float wanted = normalizeAngle(tableAtan2(target.x - enemy->position.x, target.z - enemy->position.z));
    const float difference = angleDifference(wanted, enemy->faceDir);
    enemy->faceDir = normalizeAngle(enemy->faceDir + frameTurn(difference, rate, maxDegrees * kDegToRad, ratio));
    enemy->rotation.y = enemy->faceDir;
    // This is the gap before the turn, so a caller checking whether the enemy faces its target
    // sees the state at the start of the step.
    return difference;
}

namespace {

// One bit per enemy type for each note; types past the table share none.
constexpr int kNotedTypes = 256;
struct FirstNotes {
    bool attack[kNotedTypes] = {};
    bool death[kNotedTypes] = {};
    bool shake[kNotedTypes] = {};
};
// Built on first use and shared by the three note functions and the reset.
FirstNotes& firstNotes() {
    static FirstNotes notes;
    return notes;
}

void noteOnce(EnemyBase* enemy, bool (&said)[kNotedTypes], const char* what) {
    if (!enemy) return;
    const int type = enemy->getEnemyTypeID();
    // Checked before indexing, so a type outside the table is never logged rather than logged each
    // time.
    if (type < 0 || type >= kNotedTypes || said[type]) return;
    said[type] = true;
    std::printf("[Enemy] %s (%d): first %s\n", enemy->getCreatureName(), type, what);
}

} // namespace

void noteFirstAttack(EnemyBase* enemy) { noteOnce(enemy, firstNotes().attack, "attack"); }
void noteFirstDeath(EnemyBase* enemy) { noteOnce(enemy, firstNotes().death, "death"); }
void noteFirstShake(EnemyBase* enemy) { noteOnce(enemy, firstNotes().shake, "shake"); }
void resetFirstNotesForTest() { firstNotes() = FirstNotes(); }

float walkToPosition(EnemyBase* enemy, const Vector3f& target, float speed, float turnRate, float maxTurn) {
    const Vector3f here = enemy->getPosition();
    const float difference = angleDifference(tableAtan2(target.x - here.x, target.z - here.z), enemy->getFaceDir());
    // Tuned at sixty frames a second.
    const float turn = frameTurn(difference, turnRate, maxTurn * kDegToRad, frameFactor());
    enemy->faceDir = bringIntoTurn(enemy->faceDir + turn);
    enemy->rotation.y = enemy->faceDir;
    // The enemy moves along its new facing, not straight at the target, so a limited turn makes it
    // walk a curve. The vertical target velocity is left alone.
    enemy->targetVelocity.x = std::sin(enemy->faceDir) * speed;
    enemy->targetVelocity.z = std::cos(enemy->faceDir) * speed;
    return enemy->targetVelocity.z;
}

float walkToCreature(EnemyBase* enemy, Creature* target, float speed, float turnRate, float maxTurn) {
    return walkToPosition(enemy, target->getPosition(), speed, turnRate, maxTurn);
}

} // namespace Game::EnemyFunc
