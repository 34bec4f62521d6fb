#include <algorithm>
#include <cmath>

#include "Game/Fauna/Armor.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "ID32.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Tobi {

namespace {

// In flight it heals this share of fp00 each frame of 1/30 s.
constexpr float kFlightHealing = 0.001f;
constexpr float kRandomRange = 32768.0f;

bool crushableIn(StateID state) {
    switch (state) {
    case kMove:
    case kMoveSide:
    case kMoveCentre:
    case kMoveTop:
    case kGoHome:
    case kAttack1:
    case kAttack2:
    case kEat: return true;
    default: return false;
    }
}

} // namespace

Obj::Obj() : BridgeEater::Body(kKind) { setFSM(new FSM); }

Obj::~Obj() { delete fsm; }

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    initLife();
    resetAppearDelay();
    buried = false;
    fsm->start(this, kStay, nullptr);
    calcModelMatrix();
}

void Obj::getShadowParam(ShadowParam& out) {
    Matrix34f* joint = jointMatrix(kShadowJoint);
    out.position = joint ? joint->getTranslation() : position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 9.0f;
    if (getStateID() == kFly) {
        out.position.y -= 9.0f;
        out.radius = 50.0f + proper().flightHeight.value;
        return;
    }
    out.position.y -= 2.5f;
    out.radius = (physicsFlags & EarthquakeStun) ? 50.0f : 30.0f;
}

void Obj::doUpdate() {
    fsm->exec(this);
    mouths.update();
}

// Only a Zibbi crushes it, and only while it walks, bites or eats.
bool Obj::pressCallBack(Creature* presser, float, CollPart*) {
    if (!presser || !presser->isZibbi() || (statusFlags & Petrified)) return false;
    if (!crushableIn(getStateID())) return false;
    transitTo(kPress);
    return true;
}

// A thrown Zibbi brings it down from the air whatever its life.
bool Obj::flyCollisionCallBack(Creature* source, float, CollPart*) {
    if (!source || !source->isZibbi() || (statusFlags & Petrified) || getStateID() != kFly) return false;
    transitTo(kDead);
    return true;
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    statusFlags &= ~uint32_t(Invincible);
}

void Obj::landIfFlying() {
    if (getStateID() == kFly) transitTo(kMove);
}

// Take-off, landing and the flight's healing are measured against fp00,
// not the life the mode gives (Hard raises it to 1.33 x fp00): the Tobi
// then takes off at 37.6 % of its life and heals to 75 %. Kept so.
void Obj::recoverLife() {
    if (!(statusFlags & Underground)) {
        EnemyBase::recoverLife();
        return;
    }
    // The healing is tuned per frame of 1/30 s: scaled, a flight lasts the
    // same seconds at every frame rate.
    const float reference = general().life.value;
    life = std::min(reference, life + kFlightHealing * reference * EnemyFunc::frameRatio());
}

void Obj::resetAppearDelay() {
    appearDelay = 0;
    if (gameSystemMode() != GAME_MODE_ENCYCLOPEDIA) return;
    const int wait = int(pc_rand_fraction() * kAppearSpread) + kAppearPerIndex * int(poolIndex);
    // Kept to its byte: from the 47th of a pool the wait wraps round.
    appearDelay = uint16_t((wait & 0xff) << 8);
}

bool Obj::waitAppearDelay() {
    if (appearDelay == 0) return true;
    const int wait = appearDelay >> 8;
    const int counted = (appearDelay & 0xff) + 1;
    if (counted > wait) {
        appearDelay = 0;
        return true;
    }
    appearDelay = uint16_t((wait << 8) | counted);
    return false;
}

bool Obj::shouldTakeOff() { return life / general().life.value < proper().takeOffLife.value; }

bool Obj::shouldLand() { return life / general().life.value > proper().landingLife.value; }

void Obj::takeWaterDamage() {
    if (waterBox) addDamage(kWaterDamage, 1.0f);
}

// A new point around home once the last is nearly reached; always the
// flight height above the ground under it.
void Obj::updateFlyTarget() {
    const float dx = flyTarget.x - position.x;
    const float dz = flyTarget.z - position.z;
    if ((velocity.x * velocity.x + velocity.z * velocity.z) / 2.0f > dx * dx + dz * dz) {
        const float angle = float(pc_rand()) * kTwoPi / kRandomRange;
        const float radius = float(pc_rand()) * general().territoryRadius.value / kRandomRange;
        flyTarget.x = homePosition.x + radius * tableSin(angle);
        flyTarget.z = homePosition.z + radius * tableCos(angle);
    }
    const float ground = mapMgr ? mapMgr->getMinY(position) : 0.0f;
    const float height = ground + proper().flightHeight.value;
    flyTarget.y = height;
    targetVelocity.y = 2.0f * (height - position.y);
}

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      takeOffLife(this, makeID32("fp01"), "離陸ライフ", 0.5f, 0.0f, 1.0f),
      landingLife(this, makeID32("fp02"), "着陸ライフ", 0.7f, 0.0f, 1.0f),
      flightHeight(this, makeID32("fp03"), "飛行オフセット", 60.0f, 0.0f, 300.0f),
      whiteDamage(this, makeID32("fp11"), "白ジベット", 300.0f, 0.0f, 10000.0f),
      bitePower(this, makeID32("fp12"), "橋食いパワー", 75.0f, 0.0f, 100.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

} // namespace Game::Tobi
