/*
 * Ties the Armor to the BridgeEater body it builds on: it owns the state machine, filters damage
 * through the shell and works the mouth. An update steps the current state, and the states call
 * back into biteZibbis to fill the mouth and later eatHeldZibbis to consume what it holds. The
 * constructor registers the states, but none is current until onInit starts kStay.
 */
#include "Game/Fauna/Armor.h"

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Interaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game::Armor {

namespace {

// Only a hit on this part gets through the shell.
constexpr uint32_t kWeakPart = makeID32("dmg1");
constexpr float kShadowHeight = 25.0f;
constexpr float kShadowLarge = 50.0f;
constexpr float kShadowSmall = 25.0f;
// A flick that only lets go: no knock-back, no damage, straight down.
constexpr float kLetGoAngle = -1000.0f;

bool onWeakPart(const CollPart* part) { return part && part->tag == kWeakPart; }

} // namespace

Obj::Obj() : BridgeEater::Body(kKind) { setFSM(new FSM); }

// Deleting the machine also deletes the state objects it holds.
Obj::~Obj() { delete fsm; }

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // Re-arms the one-time bridge search, which Stay's first step then carries out, so this must
    // come before the machine starts.
    initLife();
    attackTimer = 0.0f;
    attackEffect.setMtxPtr(jointMatrix(kMouthJoint));
    fsm->start(this, kStay, nullptr);
    // Stay's init has just cleared the CalcModelMatrix flag, so the matrix is computed once by
    // hand here.
    calcModelMatrix();
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = boundingSphere.center;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = kShadowHeight;
    if (statusFlags & (HoldStill | Constrained)) {
        out.radius = kShadowLarge;
        return;
    }
    // Outside the held states the shadow follows the feet, not the sphere's centre: at position.y
    // 10 it lies at 12.5.
    out.position.y = position.y + 2.5f;
    out.radius = (physicsFlags & EarthquakeStun) ? kShadowLarge : kShadowSmall;
}

void Obj::doUpdate() {
    fsm->exec(this);
    mouths.update();
}

// The shell: a hit lands only on the weak part, unless the Armor is stone.
bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    if (!(statusFlags & Petrified) && !onWeakPart(part)) return false;
    addDamage(damage, 1.0f);
    return true;
}

// A hip drop off the weak part is taken and does nothing.
bool Obj::hipdropCallBack(Creature*, float, CollPart* part) {
    const bool stone = (statusFlags & Petrified) != 0;
    // The results run opposite to damageCallBack: true means the drop did nothing, false that it
    // hurt.
    if (!stone && !onWeakPart(part)) return true;
    addDamage(general().hipDropDamage.value, 1.0f);
    if (!stone) statusFlags |= HardHit;
    return false;
}

// Turned to stone, it lets go of what it holds in its mouth.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    for (int i = 0; i < mouths.count; ++i) {
        Creature* held = mouths.getSlot(i)->stuckCreature;
        if (!held) continue;
        InteractFlick letGo(this, 0.0f, 0.0f, kLetGoAngle);
        held->stimulate(letGo);
    }
}

void Obj::createAttackEffect() {
    attackEffect.setMtxPtr(jointMatrix(kMouthJoint));
    attackEffect.create(nullptr);
}

int Obj::biteZibbis() {
    int taken = 0;
    ZibbiMgr* zibbis = zibbiMgr;
    for (int i = 0; zibbis && i < zibbis->capacity; ++i) {
        if (zibbis->freeFlags[i] != 0) continue;
        Zibbi& zibbi = zibbis->objects[i];
        // A zibbi already stuck to this Armor cannot be bitten.
        if (!zibbi.isAlive() || !zibbi.isAvailable() || zibbi.stickTarget == this) continue;
        for (int s = 0; s < mouths.count; ++s) {
            MouthCollPart* slot = mouths.getSlot(s);
            if (slot->stuckCreature) continue;
            Vector3f mouth = slot->center;
            slot->getPosition(mouth);
            const Vector3f at = zibbi.getPosition();
            // A distance equal to the radius is a miss.
            if (!(distance3D(mouth, at) < slot->radius)) continue;
            InteractSwallow swallow(this, 1.0f, slot, 1);
            if (!zibbi.stimulate(swallow)) continue;
            efx::Arg hit(at);
            biteHitEffect.create(&hit);
            ++taken;
            // One zibbi fills one slot at most; a refused swallow goes on to the next slot
            // instead.
            break;
        }
    }
    return taken;
}

void Obj::eatHeldZibbis() { EnemyFunc::eatZibbi(this, whiteZibbiDamage()); }

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      whiteDamage(this, makeID32("fp01"), "白ジベット", 300.0f, 0.0f, 10000.0f),
      attackLoop(this, makeID32("fp11"), "攻撃ループ時間", 0.0f, 0.0f, 10.0f),
      bitePower(this, makeID32("fp12"), "橋食いパワー", 100.0f, 0.0f, 100.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// A failure in the shared block leaves the Armor's own block unread.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

} // namespace Game::Armor
