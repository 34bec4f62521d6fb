// What both snakes do: the surfacing point, the attack zones and who is in
// them, the mouth and the bite, the lift's start from the key events, which
// hits hurt, life regained under ground and the music; then the SnakeCrow's
// own hooks and its turn toward prey.
#include "Game/Fauna/SnakeCrow.h"

#include <cmath>
#include <cstdio>

#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletView.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

// The sound of its turn, started with the turn effect.
constexpr uint32_t kTurnSound = 20531;

constexpr int kBothPlayers = 2;
constexpr float kRandScale = 32768.0f;
// How far from its target a snake comes up.
constexpr float kAppearDistance = 120.0f;
// Half the height of an attack zone, measured from the floor at the zone's own point.
constexpr float kZoneHeight = 40.0f;
// One joint for each mouth slot, in slot order.
constexpr const char* kMouthJoints[3] = {"kamujnt1", "kamujnt2", "kamujnt3"};
constexpr float kMouthRadius = 15.0f;
// The two masks trade places: goUnderground() clears kAboveGround and sets kUnderground, and
// comeUp() does the reverse. A bit added to one of them is therefore switched in both places.
constexpr uint32_t kUnderground = 0x40400001u;
constexpr uint32_t kAboveGround = 0x8800u;
// Measured from home; the boss music goes quiet only when nobody is within it.
constexpr float kSoundRange = 400.0f;

// Without a map the point keeps its own height.
float floorAt(const Vector3f& p) { return mapMgr ? mapMgr->getMinY(p) : p.y; }

// The forward and side distances of a point from the snake.
void zoneFrame(const Vector3f& from, float a, const Vector3f& at, float& forward, float& side) {
    // With a = 0, forward is dz and side is -dx, so a point 80 to -x has side 80.
    // updateAttackPoints() does the reverse sum, and the two must keep the same signs.
    const float dx = at.x - from.x, dz = at.z - from.z;
    forward = tableSin(a) * dx + tableCos(a) * dz;
    side = -tableCos(a) * dx + tableSin(a) * dz;
}

} // namespace

// The table is kept by address, so it has to outlive the snake.
SnakeBase::SnakeBase(const BossKindInfo& info_, const SnakeTable& table_)
    : BossObj(info_), table(&table_), shadows(this, table_) {}

// initMouthSlots() has the slots allocated; deleting a null pointer does nothing if it never ran.
SnakeBase::~SnakeBase() { delete[] mouth.slots; }

void SnakeBase::startDeath() {
    becomeCarcass();
    statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    setBattleStateAggressive();
    startMotion(SnakeMotion::kDead, this);
    startDeadEffect();
    shake(0, 13);
}

// The mouth works only with a model and all three joints; one missing joint switches it off and
// the snake then swallows nothing. The slots are allocated on the first call and used again later.
void SnakeBase::initMouthSlots() {
    if (!mouth.slots) mouth.alloc(3);
    mouthOn = model != nullptr;
    for (int i = 0; i < 3; ++i) {
        if (model) mouth.setup(i, model, kMouthJoints[i]);
        mouth.getSlot(i)->radius = mouth.getSlot(i)->baseRadius = kMouthRadius;
        mouthOn = mouthOn && mouth.getSlot(i)->joint;
    }
    if (!mouthOn && model) {
        // Shared by both snakes, so the message comes once in a run of the program.
        static bool told = false;
        if (!told) std::fprintf(stderr, "%s: the mouth joints are missing: it swallows nothing\n", getCreatureName());
        told = true;
    }
}

// The steps of birth both snakes share, after the framework's.
void SnakeBase::initSnake() {
    hidden = true;
    stateTimer = 0.0f;
    // No zone chosen yet; the bite and the lift then take zone 0.
    zoneIndex = -1;
    lift.bindJoints(model);
    if (CollPart* body = collTree ? collTree->getCollPart(makeID32("bod1")) : nullptr) {
        body->makeTubeTree();
    } else {
        static bool told = false;
        if (!told) std::fprintf(stderr, "%s: no body part \"bod1\": it stays a plain sphere\n", getCreatureName());
        told = true;
    }
    shadows.bindJoints(model);
    // Matches the signal sent just below: the music counts as hidden, so the first showBossSound()
    // goes through.
    firstAppearance = musicHidden = true;
    requireBossSound(soundObj, getCreatureName());
    bossAppear(soundObj, signals, false);
    fadeKeptEffects();
}

// Read from the joint's world matrix; without the joint the snake's own position stands in.
Vector3f SnakeBase::headPosition() {
    SysShape::Joint* head = model ? model->getJoint("kutijnt1") : nullptr;
    if (!head) return position;
    pc_mtx34& m = *head->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

void SnakeBase::getShadowParam(ShadowParam& out) {
    const Vector3f head = headPosition();
    // Under the head in x and z, but at the height of the snake's base, so a raised head does not
    // lift the shadow.
    out.position = Vector3f(head.x, position.y + 2.5f, head.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = shadowLength();
    out.radius = shadowRadius();
}

void SnakeBase::setCarcassArg(PelletViewArg& arg) {
    EnemyBase::setCarcassArg(arg);
    // Set after the framework's values, so the carcass appears where the head lies and not at the
    // base.
    arg.position = headPosition();
}

bool SnakeBase::pickAppearPoint(Creature* target, Vector3f& out, float& angle) {
    const Vector3f t = target->getPosition();
    // First try: any direction round the target. The snake stands 120 back along the angle, so it
    // comes up facing the target: angle 0 and a target at z = 300 put it at z = 180.
    angle = float(pc_rand()) * kTwoPi / kRandScale;
    out = t - Vector3f(tableSin(angle), 0.0f, tableCos(angle)) * kAppearDistance;
    const float territory = enemyParms()->general.territoryRadius.value;
    const float dx = out.x - homePosition.x, dz = out.z - homePosition.z;
    if (dx * dx + dz * dz <= territory * territory) return true;
    // Second try, when the first point lies outside the territory: the angle stays within a
    // quarter turn of the line from home to the target, so the snake comes up on the home side,
    // facing outward. With the target due +z of home and a roll of 16384 the angle is 0, and the
    // point is 120 nearer home. This point is not tested again.
    const float b = tableAtan2(t.x - homePosition.x, t.z - homePosition.z);
    angle = normalizeAngle(b + float(pc_rand()) * kPi / kRandScale - kHalfPi);
    out = t - Vector3f(tableSin(angle), 0.0f, tableCos(angle)) * kAppearDistance;
    return false;
}

void SnakeBase::setAppearPoint(Creature* target) {
    Vector3f at;
    float angle;
    pickAppearPoint(target, at, angle);
    // The point came with the target's height, so it is set down on the floor before the snake
    // moves there.
    at.y = floorAt(at);
    onSetPosition(at);
    faceDir = rotation.y = angle;
}

// Takes away what shows or touches the snake: shadows, collision and the flags of being above
// ground. comeUp() gives the collision and flags back.
void SnakeBase::goUnderground() {
    stateTimer = 0.0f;
    shadows.detach();
    onSetPosition(position);
    setCollisionActive(false);
    hidden = true;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    statusFlags &= ~kAboveGround;
    statusFlags |= kUnderground;
    startMotion(SnakeMotion::kSurface, this);
    finishMotion();
    finishWaterEffect();
}

SnakeBase::SurfaceWay SnakeBase::stayUnderground() {
    const float dt = frameTime();
    // Nobody is looked for until the time under ground is over.
    if (stateTimer <= snakeParms().undergroundTime.value) {
        stateTimer += dt;
        return SurfaceWay::Stay;
    }
    // The target must be within the territory for the snake to surface. It is placed first, and
    // then the music is let in.
    if (Creature* target = firstNearHome(enemyParms()->general.territoryRadius.value)) {
        placeForSurfacing(target);
        showBossSound();
        const float r = float(pc_rand()) / kRandScale;
        // appearRate is the chance of the first way: at 0.75 a fraction of 0.5 gives First and 0.9
        // gives Second.
        return snakeParms().appearRate.value > r ? SurfaceWay::First : SurfaceWay::Second;
    }
    stateTimer += dt;
    // Someone outside the territory but within this range keeps the music as it is.
    if (!firstNearHome(kSoundRange)) hideBossSound();
    return SurfaceWay::Stay;
}

void SnakeBase::comeUp() {
    setCollisionActive(true);
    hidden = false;
    statusFlags &= ~kUnderground;
    statusFlags |= kAboveGround;
    // Each surfacing gives back some life, up to the full amount.
    recoverLifeUnderground();
}

// The three keys come in order: the body starts to rise, the jaws close and the body starts down,
// then the bite ends or repeats.
void SnakeBase::attackKey(int key) {
    if (key == SnakeKey::kLiftStart) {
        startBodyLift();
    } else if (key == SnakeKey::kBite) {
        // bite() is true when a captain was pecked, and the stopped motion then rules out another
        // bite below.
        if (bite()) stopMotion();
        lowerBodyLift();
    } else if (key == SnakeKey::kBiteEnd) {
        // Another bite needs a motion that has not been stopped, an empty mouth slot and prey in a
        // zone.
        if (isStopMotion() || !getFreeMouthSlot() || !preyInAnyZone()) {
            stopBodyLift();
            return;
        }
        // It bites once more from the animation's first key.
        startMotion(SnakeMotion::kBiteFirst + zoneIndex, this);
        SysShape::AnimInfo* playing = animator->getAnimator().animation;
        SysShape::KeyEvent* first = playing ? playing->firstKey() : nullptr;
        if (first) setMotionFrame(float(first->frame));
        // Comes after the jump to the new frame, because the lift's time is counted from the
        // current frame.
        startBodyLift();
    }
}

void SnakeBase::startBite() {
    statusFlags &= ~uint32_t(ViewCulling);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    // There is one bite motion per zone, numbered in the order of the table's zones, so both lists
    // must be kept in step.
    startMotion(SnakeMotion::kBiteFirst + (zoneIndex < 0 ? 0 : zoneIndex), this);
}

int SnakeBase::biteFrame() {
    // Once the motion is stopping, the points stay where they were.
    if (!isStopMotion()) updateAttackPoints();
    if (isDead()) stopMotion();
    const int key = keyEvent();
    attackKey(key);
    return key;
}

void SnakeBase::startEating() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    startMotion(SnakeMotion::kEat, this);
}

int SnakeBase::eatFrame() {
    const int key = keyEvent();
    // The snake's own loss for the Zibbis it eats is set by whiteDamage; the key goes back to the
    // caller for the change of state.
    if (key == SnakeKey::kSwallow) EnemyFunc::eatZibbi(this, snakeParms().whiteDamage.value);
    return key;
}

void SnakeBase::startStruggle() {
    stateTimer = 0.0f;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    startMotion(SnakeMotion::kStruggle, this);
}

// It shakes its head for 1.5 seconds, then lets the animation end.
int SnakeBase::struggleFrame() {
    if (stateTimer > 1.5f) stopMotion();
    stateTimer += frameTime();
    return keyEvent();
}

// Gives the first match in list order, not the nearest, and tries Zibbis before captains. The
// distance is taken from home and includes height; a Zibbi already in the mouth does not count.
Creature* SnakeBase::firstNearHome(float range) {
    auto near = [&](Creature* c) {
        const Vector3f d = c->getPosition() - homePosition;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < range;
    };
    if (zibbiMgr)
        for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c)) {
            Zibbi* z = zibbiMgr->getObject(c);
            if (z->isAlive() && z->isAttackable() && !z->isStickToMouth() && near(z)) return z;
        }
    if (naviMgr)
        for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
            Navi* n = naviMgr->getObject(c);
            if (n->isAlive() && near(n)) return n;
        }
    return nullptr;
}

void SnakeBase::updateAttackPoints() {
    const float a = faceDir;
    for (int i = 0; i < kSnakeZoneCount; ++i) {
        const SnakeZone& z = table->zones[i];
        // Turns the zone's forward and side distances into a world point. With faceDir 0 the zone
        // with forward 90 and side 80 has its point at x - 80, z + 90.
        Vector3f p(position.x + z.forward * tableSin(a) - z.side * tableCos(a), position.y,
                   position.z + z.forward * tableCos(a) + z.side * tableSin(a));
        // Every zone gets the floor height at its own point, which inZone() and the body lift both
        // rely on.
        p.y = floorAt(p);
        attackPoints[i] = p;
    }
}

// The heights come from attackPoints, so updateAttackPoints() must have run for the present
// position. Facing 0, a creature at x + 10 and z + 50 has forward 50 and side -10 and lies in zone
// 0. All limits are strict.
bool SnakeBase::inZone(int zone, const Vector3f& at) const {
    const SnakeZone& z = table->zones[zone];
    float forward, side;
    zoneFrame(position, faceDir, at, forward, side);
    const float dy = at.y - attackPoints[zone].y;
    return forward > z.forwardMin && forward < z.forwardMax && side > z.sideMin && side < z.sideMax &&
           dy > -kZoneHeight && dy < kZoneHeight;
}

Zibbi* SnakeBase::findZibbiInZone(int zone) {
    if (!zibbiMgr) return nullptr;
    for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c)) {
        Zibbi* zibbi = zibbiMgr->getObject(c);
        if (!zibbi->isAlive() || !zibbi->isAttackable() || zibbi->isStickToMouth()) continue;
        const Vector3f at = zibbi->getPosition();
        // A number above 4 means every zone: 5 searches 0 to 4, while 2 searches just 2. A find
        // stores its zone in zoneIndex; a miss leaves zoneIndex unchanged.
        for (int z = zone > 4 ? 0 : zone; z <= (zone > 4 ? 4 : zone); ++z)
            if (inZone(z, at)) {
                zoneIndex = z;
                return zibbi;
            }
    }
    return nullptr;
}

// The same search for captains, with no test beyond their being alive.
Navi* SnakeBase::findNaviInZone(int zone) {
    if (!naviMgr) return nullptr;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* navi = naviMgr->getObject(c);
        if (!navi->isAlive()) continue;
        const Vector3f at = navi->getPosition();
        for (int z = zone > 4 ? 0 : zone; z <= (zone > 4 ? 4 : zone); ++z)
            if (inZone(z, at)) {
                zoneIndex = z;
                return navi;
            }
    }
    return nullptr;
}

// Null means that all slots are taken or that the mouth is off.
MouthCollPart* SnakeBase::getFreeMouthSlot() {
    if (!mouthOn) return nullptr;
    for (int i = 0; i < mouth.count; ++i)
        if (!mouth.getSlot(i)->stuckCreature) return mouth.getSlot(i);
    return nullptr;
}

bool SnakeBase::hasSwallowed() {
    if (!mouthOn) return false;
    for (int i = 0; i < mouth.count; ++i)
        if (mouth.getSlot(i)->stuckCreature) return true;
    return false;
}

// Counts living clingers on the "head" part only.
int SnakeBase::countHeadStickers() {
    int count = 0;
    Stickers stuck(this);
    for (void* c = stuck.getStart(); c != stuck.getEnd(); c = stuck.getNext(c)) {
        Creature* sticker = stuck.get(c);
        if (sticker->isAlive() && sticker->stickPart && sticker->stickPart->tag.code == makeID32("head")) ++count;
    }
    return count;
}

// Zibbis come before captains: a captain is pecked only if no Zibbi stands in the zone. With a
// full mouth a Zibbi in the zone is left alone, and the captain is still not tried. The result is
// true just for a peck.
bool SnakeBase::bite() {
    const int zone = zoneIndex < 0 ? 0 : zoneIndex;
    if (Zibbi* zibbi = findZibbiInZone(zone)) {
        if (MouthCollPart* slot = getFreeMouthSlot()) {
            InteractSwallow swallow(this, 1.0f, slot, 0);
            zibbi->stimulate(swallow);
        }
        return false;
    }
    if (Navi* navi = findNaviInZone(zone)) {
        InteractAttack peck(this, enemyParms()->general.attackPower.value, nullptr);
        navi->stimulate(peck);
        return true;
    }
    return false;
}

// -1 stands for no animation or no such key, and makes the time left negative for the lift.
float SnakeBase::keyFrameOf(int type) {
    SysShape::AnimInfo* playing = animator ? animator->getAnimator().animation : nullptr;
    SysShape::KeyEvent* key = playing ? playing->getAnimKeyByType(type) : nullptr;
    return key ? float(key->frame) : -1.0f;
}

// A key at or behind the current frame, or none, leaves no time: the lift
// is taken whole at once, told once per species.
void SnakeBase::startBodyLift() {
    const int zone = zoneIndex < 0 ? 0 : zoneIndex;
    // With the bite key at frame 40 and the motion at 25 the rise takes 15 frames. A missing key
    // gives -1 - 25 = -26, which counts as no time.
    const float frames = keyFrameOf(SnakeKey::kBite) - getMotionFrame();
    if (frames <= 0.0f) {
        static bool told[2] = {};
        bool& once = told[getEnemyTypeID() == 34 ? 0 : 1];
        if (!once)
            std::fprintf(stderr, "%s: the bite's key 3 leaves the body lift no time: raised at once\n",
                         getCreatureName());
        once = true;
    }
    // The rise is the height of the floor in the chosen zone over the snake's base: prey on a
    // ledge 12 higher lifts the body by 12.
    lift.startRise(attackPoints[zone].y - position.y, frames);
}

// Times the way down to finish as the bite ends.
void SnakeBase::lowerBodyLift() { lift.startLower(keyFrameOf(SnakeKey::kBiteEnd) - getMotionFrame()); }

void SnakeBase::recoverLifeUnderground() {
    // Capped at the full life: with 1000 full, 995 becomes 1000. The damage gathered in this frame
    // is dropped with it, so it is not taken off the regained life.
    life = std::fmin(life + 10.0f, enemyParms()->general.life.value);
    frameDamage = 0.0f;
    statusFlags &= ~uint32_t(Damaged);
}

// Clears both kinds of shadow, so it does not matter which one is in use.
void SnakeBase::removeShadows() {
    shadows.detach();
    if (shadowMgr) {
        shadowMgr->delJointShadow(this);
        shadowMgr->delNormalShadow(this);
    }
}

void SnakeBase::updateAnimation() {
    EnemyBase::updateAnimation();
    lift.animate();
}

// The order matters: the shadows read the joints that the framework has just worked out, and the
// lift closes its frame after both.
void SnakeBase::calcModelMatrix() {
    EnemyBase::calcModelMatrix();
    shadows.update();
    lift.endFrame();
}

// Only a Zibbi's attacks hurt; without a part a tenth of it.
bool SnakeBase::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!source || !source->isZibbi()) return false;
    addDamage(part ? damage : damage * 0.1f, 1.0f);
    return true;
}

void SnakeBase::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    requestBossBgm(-1);
    bossFaderVote(soundObj, signals, stuckZibbiCount != 0);
}

// Each burst is a temporary given the snake's position, so nothing is kept here to move or fade it
// later.
void SnakeBase::createAppearEffect(AppearBurst burst) {
    efx::Arg at(position);
    switch (burst) {
    case AppearBurst::First: efx::THebiAphd_appear1().create(&at); break;
    case AppearBurst::SecondEarly: efx::THebiAphd_appear2_first().create(&at); break;
    case AppearBurst::SecondLate: efx::THebiAphd_appear2_late().create(&at); break;
    }
}

void SnakeBase::createDiveEffect() {
    efx::Arg at(position);
    efx::THebiAphd_dive().create(&at);
}

void SnakeBase::startAppearBgm() {
    // The first appearance after a birth asks for no music event; the later ones ask for event 3.
    if (firstAppearance) {
        firstAppearance = false;
        requireBossSound(soundObj, getCreatureName());
        return;
    }
    requestBossBgm(3);
}

// Sends its signal only on a change, as showBossSound() does, so both can be called every frame.
void SnakeBase::hideBossSound() {
    if (musicHidden) return;
    requireBossSound(soundObj, getCreatureName());
    musicHidden = true;
    bossAppear(soundObj, signals, false);
}

void SnakeBase::showBossSound() {
    if (!musicHidden) return;
    requireBossSound(soundObj, getCreatureName());
    musicHidden = false;
    bossAppear(soundObj, signals, true);
}

void SnakeBase::createCarcassPellet() {
    // Already a carcass, it leaves no second one.
    if (isCarcass()) return;
    PelletViewArg request;
    setCarcassArg(request);
    becomePellet(request);
}

// -1 is the stick report of the frame; the others are music events.
void SnakeBase::requestBossBgm(int code) {
    requireBossSound(soundObj, getCreatureName());
    if (code >= 0) bossRequestBgm(soundObj, signals, code);
}

void SnakeBase::shake(int vibration, int rumble) {
    CameraMgr::startVibration(vibration, kBothPlayers);
    if (rumble >= 0) RumbleMgr::startRumbleAt(rumble, position, kBothPlayers);
}

int SnakeBase::keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }

namespace SnakeCrow {

// In each zone the first two numbers are the middle of the ranges after them: 90 for 50 to 130 and
// 80 for 50 to 110. The lift and the floor height use that middle, and inZone() uses the ranges,
// so they should be changed together. Zones 0 to 2 lie one behind the other ahead of the snake,
// with 3 and 4 on its two sides.
const SnakeTable kTable = {
    {{40, 0, 0, 80, -30, 30},
     {120, 0, 80, 160, -30, 30},
     {190, 0, 160, 220, -30, 30},
     {90, 80, 50, 130, 50, 110},
     {90, -80, 50, 130, -110, -50}},
    8,
    {"bodyjnt2", "bodyjnt3", "bodyjnt4", "bodyjnt5", "bodyjnt6", "bodyjnt7", "bodyjnt8", "kutijnt1"},
    {17.5f, 16.5f, 13.5f, 11.0f, 9.0f, 7.0f, 6.0f},
    {17.5f, 17.5f, 15.0f, 12.0f, 10.0f, 7.5f, 6.5f},
    80.0f,
    7.5f,
    17.5f,
};

// 34 is also the number startBodyLift() uses to keep this snake's message apart from the other's.
Obj::Obj() : SnakeBase(*findBossKind(34), kTable) {
    animator = &properAnimator;
    setFSM(&machine);
    bossAppear(soundObj, signals, false);
}

Obj::~Obj() {
    killBossEffects(*this);
    // It points at a member that is destroyed before the base class is, so it is cleared here.
    animator = nullptr;
}

void Obj::startAtSnake(efx::TBase& effect) {
    efx::Arg at(position);
    effect.create(&at);
}

void Obj::setParameters() {
    // Changed before the framework's setParameters() below runs.
    if (parms && inStoryCave(makeID32("f_02"))) enemyParms()->general.life.value = parmSet().proper.forestTwoLife.value;
    EnemyBase::setParameters();
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(LifeGauge | PlatformTrace);
    constraintOn();
    if (shadowMgr) shadowMgr->delNormalShadow(this);
    // Comes after the framework's birth, as it looks up joints and body parts; the machine is
    // started once all this is in place.
    initSnake();
    deadEffect.setMtxPtr(bossEffectJointMatrix(model, "bodyjnt3"));
    machine.start(this, kStay, nullptr);
    // Works the matrices and shadows out at once, so they are not left from before the birth.
    calcModelMatrix();
}

void Obj::onKill(CreatureKillArg* arg) {
    turnEffect.fade();
    waitEffect.fade();
    BossObj::onKill(arg);
}

void Obj::doUpdate() {
    machine.exec(this);
    // The mouth is updated after the state has acted. The test also covers a mouth whose slots
    // were never allocated.
    if (mouthOn) mouth.update();
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    turnEffect.fade();
    waitEffect.fade();
}

void Obj::doFinishStoneState() {
    // Whatever still clings when the stone ends is thrown off.
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    if (getLifeStateID() >= 5) startAtSnake(waitEffect);
}

// A rate and a cap per 1/30-second frame, corrected for the frame time.
void Obj::turnToPrey(Creature* prey) {
    const EnemyParmsBase::Parms& g = enemyParms()->general;
    const Vector3f p = prey->getPosition();
    // The signed angle still to turn; an angle of 0 faces +z, which is why x comes first.
    const float e = angleDifference(tableAtan2(p.x - position.x, p.z - position.z), faceDir);
    // 1 at 30 frames a second and 0.5 at 60, so the turn takes about as long at either rate.
    const float k = frameTime() * 30.0f;
    faceDir = rotation.y =
        normalizeAngle(faceDir + bossTurnStep(e, g.turnSpeedRate.value, g.turnSpeedMax.value * kBossDegToRad, k));
    // About 25 degrees. A wider turn shows the effect and makes the sound; the angle is the one
    // from before this frame's step.
    if (std::fabs(e) <= 0.43633235f) {
        turnEffect.fade();
    } else {
        startAtSnake(turnEffect);
        bossSound(soundObj, signals, kTurnSound);
    }
}

} // namespace SnakeCrow

} // namespace Game
