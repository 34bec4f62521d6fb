// BigTreasure's carried treasures: made at birth and held on their joints,
// battered by the Zibbis' hits until each falls free, the parts that make
// the body stickable once the last is gone, and the colours that show
// which weapon is out.
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/Interaction.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/Pellets/Pellet.h"
#include "Matrix34f.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "efx/TOnyon.h"

namespace Game::BigTreasure {

namespace {

// The body colour is a target that applySet writes to the boss; each eye entry holds two RGB
// colours. The signed 16-bit type leaves room for the -1 marker beside 0 to 255.
struct ColourSet {
    int16_t body[4]; // alpha -1: kept
    float eye1[2][3];
    float eye2[2][3];
};

// Indexed by weapon, so the rows follow the weapon order. Alpha is kept in each row: an attack
// changes the hue but leaves the body's opacity target alone.
constexpr ColourSet kAttackColours[kWeaponCount] = {
    {{150, 130, 20, -1}, {{30, 30, 0}, {255, 180, 70}}, {{60, 60, 30}, {255, 150, 80}}},
    {{160, 50, 20, -1}, {{60, 20, 20}, {255, 100, 100}}, {{80, 60, 45}, {255, 150, 120}}},
    {{90, 5, 120, -1}, {{30, 0, 30}, {220, 68, 160}}, {{40, 20, 80}, {120, 20, 200}}},
    {{40, 100, 180, -1}, {{40, 80, 70}, {120, 255, 180}}, {{20, 20, 60}, {120, 150, 255}}}};
constexpr ColourSet kArmedIdle = {{30, 70, 60, 255}, {{20, 60, 20}, {120, 255, 90}}, {{0, 30, 0}, {90, 180, 160}}};
// Alpha 0 here against 255 in kArmedIdle is what setColours relies on to notice the loss of the
// last weapon.
constexpr ColourSet kUnarmed = {{30, 70, 60, 0}, {{10, 100, 255}, {255, 180, 64}}, {{60, 230, 30}, {100, 30, 200}}};

constexpr float kShakeSpeed = 1.4f;
constexpr float kShakeTurn = 0.15f;
constexpr float kGasDrop = -22.0f;
constexpr float kTwoPi = 6.2831853f;

// Null when the model or the joint is missing, so callers must test the result. The cast needs the
// joint's matrix type to have the same layout as Matrix34f.
Matrix34f* jointMatrix(SysShape::Model* model, const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// Writes only the targets of the body colour, not the current colour. The eye colours are replaced
// at once, so computeEyeSteps has to follow, as both paths of setColours do.
void applySet(Obj& boss, const ColourSet& set) {
    for (int i = 0; i < 4; ++i)
        if (set.body[i] >= 0) boss.bodyColourTarget[i] = set.body[i];
    for (int k = 0; k < 2; ++k) {
        boss.eye1Colours[k] = Vector3f(set.eye1[k][0], set.eye1[k][1], set.eye1[k][2]);
        boss.eye2Colours[k] = Vector3f(set.eye2[k][0], set.eye2[k][1], set.eye2[k][2]);
    }
}

void setPartCode(CollPart* part, const char (&code)[5]) { part->specialTag = makeID32(code); }

} // namespace

// Clears the weapon slots first, so a treasure that cannot be born leaves a null slot with zero
// life. updateStickability must come after the births: it closes the part of each weapon slot that
// is still empty.
void Obj::createTreasures() {
    for (int w = 0; w < kWeaponCount; ++w) {
        treasureShake[w] = false;
        treasures[w] = nullptr;
        treasureLife[w] = 0.0f;
        treasureShakeAngle[w] = 0.0f;
        treasureParts[w] = collTree ? collTree->getCollPart(kTreasurePartTags[w]) : nullptr;
    }
    treasures[kPlainTreasure] = nullptr;
    for (int slot = 0; slot < kTreasureCount; ++slot) {
        Pellet* pellet = birthBossTreasure(treasureKindName(slot));
        if (!pellet) continue;
        treasures[slot] = pellet;
        Creature* held = static_cast<Creature*>(pellet);
        if (Matrix34f* parent = jointMatrix(model, kTreasureJoints[slot])) held->startCapture(parent);
        if (slot < kWeaponCount) treasureLife[slot] = kTreasureLife;
    }
    updateStickability();
    attackType = kNoWeapon;
}

// Runs in two passes: weapons with no life left are let go first, then those still held are moved
// with their joints. Damage only lowers the life, so the release happens here and not inside the
// hit callback.
void Obj::updateTreasures() {
    bool lost = false;
    int lostWeapon = kNoWeapon;
    for (int w = 0; w < kWeaponCount; ++w) {
        if (!treasures[w] || treasureLife[w] > 0.0f) continue;
        Creature* held = static_cast<Creature*>(treasures[w]);
        const Vector3f at = held->getPosition();
        efx::oneShotAt<efx::TOootaPartsoff>(at);
        playSound(Sound::kTreasureReleased);
        smoke[w].fade();
        held->endCapture();
        held->setVelocity(Vector3f(0.0f, 100.0f, 0.0f));
        // The slot must be empty before updateStickability runs below, since that closes only the
        // parts whose slot is null.
        treasures[w] = nullptr;
        treasureLife[w] = 0.0f;
        lost = true;
        lostWeapon = w;
    }
    if (lost) {
        // The music number rises as weapons go: 11 - 3 = 8 with three left, 11 with none. During
        // an attack the request is held back, as the attack state asks for the stage's music when
        // it ends; the exception is a petrified boss that has lost the weapon it was attacking
        // with.
        if (getStateID() != kAttack)
            requestBossBgm(11 - weaponCount());
        else if ((statusFlags & Petrified) && !holdsWeapon(attackType) && lostWeapon >= 0)
            requestBossBgm(11 - weaponCount());
        updateStickability();
    }
    const float timeScale = IKLegSystem::frameFactor();
    for (int w = 0; w < kWeaponCount; ++w) {
        if (!treasures[w]) continue;
        Matrix34f local;
        if (treasureShake[w]) {
            treasureShakeAngle[w] += kShakeSpeed * timeScale;
            // One shake is a single sine period. At a time scale of 1 the angle goes 1.4, 2.8,
            // 4.2, 5.6 and then 7.0, which is past two pi, so four updates turn the treasure and
            // the fifth ends the shake with no turn.
            if (treasureShakeAngle[w] > kTwoPi) {
                treasureShakeAngle[w] = 0.0f;
                treasureShake[w] = false;
            } else {
                const Vector3f turn(0.0f, std::sin(treasureShakeAngle[w]) * kShakeTurn, 0.0f);
                local.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), turn, Vector3f(0.0f, 0.0f, 0.0f));
            }
        }
        // Has to follow makeSRT, which writes the whole matrix and would wipe out the drop.
        if (w == kGas) local.m[1][3] += kGasDrop;
        Creature* held = static_cast<Creature*>(treasures[w]);
        held->updateCapture(local);
        treasurePoints[w] = held->getPosition();
    }
    if (treasures[kPlainTreasure]) {
        Matrix34f local;
        static_cast<Creature*>(treasures[kPlainTreasure])->updateCapture(local);
    }
}

// Closes the part of each lost weapon, then sets whether the body can be climbed. A closed part's
// pointer is cleared, so it is handled once and routeDamage can no longer match it.
void Obj::updateStickability() {
    for (int w = 0; w < kWeaponCount; ++w) {
        CollPart* part = treasureParts[w];
        if (treasures[w] || !part) continue;
        Stickers stickers(this);
        for (void* c = stickers.getStart(); c != stickers.getEnd(); c = stickers.getNext(c)) {
            Creature* stuck = stickers.get(c);
            // Only creatures on the lost weapon's part are thrown off; those stuck elsewhere stay.
            // This comes before the part shrinks to radius 0.
            if (stuck->stickPart != part) continue;
            InteractFlick flick(this, 10.0f, 0.0f, -1000.0f);
            stuck->stimulate(flick);
        }
        setPartCode(part, "_t__");
        part->radius = 0.0f;
        part->code = 1;
        treasureParts[w] = nullptr;
    }
    CollPart* tam1 = collTree ? collTree->getCollPart(makeID32("tam1")) : nullptr;
    CollPart* tam2 = collTree ? collTree->getCollPart(makeID32("tam2")) : nullptr;
    if (!tam1 || !tam2) return;
    // Both body parts open together, and only when no weapon is left.
    const bool open = !holdsWeapon();
    setPartCode(tam1, open ? "st__" : "_t__");
    setPartCode(tam2, open ? "st__" : "_t__");
}

// Called by the death state at its reward key. Clearing the slot makes a second call do nothing
// and stops updateTreasures from pulling the pellet back to its joint.
void Obj::releaseWemsy() {
    Pellet* pellet = treasures[kPlainTreasure];
    if (!pellet) return;
    Creature* held = static_cast<Creature*>(pellet);
    held->endCapture();
    held->setVelocity(Vector3f(0.0f, 150.0f, 0.0f));
    treasures[kPlainTreasure] = nullptr;
}

// Returns 0 when the hit is not taken, 1 for a weapon's part and 2 for the body. Only Zibbis
// count. The reductions stack: 40 damage while landing becomes 10, and a petrified boss's treasure
// loses 1 of that.
int Obj::routeDamage(Creature* source, float damage, CollPart* part) {
    if (!part || !source || !source->isZibbi()) return 0;
    if (getStateID() == kLand) damage /= 4.0f;
    int d = -1;
    for (int w = 0; w < kWeaponCount; ++w)
        if (treasureParts[w] == part) d = w;
    if (d < 0) {
        // As long as one weapon is held, a hit on any other part does nothing; the body takes
        // damage only after the last is gone.
        if (holdsWeapon()) return 0;
        addDamage(damage, 1.0f);
        return 2;
    }
    if (treasures[d]) {
        const float before = treasureLife[d];
        const float loss = (statusFlags & Petrified) ? damage / 10.0f : damage;
        treasureLife[d] = std::fmax(0.0f, before - loss);
        // The angle is not reset, so a hit during a shake lets it run on instead of restarting it.
        treasureShake[d] = true;
        // Compares life before and after the hit, so the smoke starts only on the hit that crosses
        // kPhaseLife.
        if (before >= kPhaseLife && treasureLife[d] < kPhaseLife) startBossEffect(smoke[d]);
    }
    shakeHitCount += 1.0f;
    return 1;
}

bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    return routeDamage(source, damage, part) != 0;
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    return routeDamage(source, damage, part) == 0;
}

// With on set, attackType must already be chosen, as the pre-attack state does on entry; with no
// valid weapon the colours stay as they were.
void Obj::setColours(bool on) {
    if (on) {
        attackColourOn = true;
        if (attackType >= 0 && attackType < kWeaponCount) applySet(*this, kAttackColours[attackType]);
        computeEyeSteps();
        return;
    }
    attackColourOn = false;
    const bool armed = holdsWeapon();
    applySet(*this, armed ? kArmedIdle : kUnarmed);
    // Tests the current alpha, not the target that applySet has just set to 0. Once the body has
    // begun to fade, later calls no longer replay the effect and sound.
    if (!armed && bodyColour[3] == 255) {
        startChangeEffects();
        playSound(Sound::kLastWeaponLost);
    }
    computeEyeSteps();
}

} // namespace Game::BigTreasure

// Hands out the table's own names, before any substitution, and returns their number with the
// plain treasure included. The caller gets a pointer to the shared table and must not free it.
int game_randomizer_final_boss_treasures(const char* const** names) {
    *names = Game::BigTreasure::kTreasureKinds;
    return Game::BigTreasure::kTreasureCount;
}
