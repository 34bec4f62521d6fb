// The DangoMushi's object: birth, the per-frame radius and claw contact,
// the roll and its wall crash, the falling rocks and egg, the claw's and
// the body guard's throws, which hits hurt it, its shadow and its signals.
#include "Game/Fauna/DangoMushi.h"

#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/BlendFunc.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "efx/TEnemyBoss.h"
#include "efx/TOnyon.h"

namespace Game::DangoMushi {

namespace {

constexpr int kBothPlayers = 2;
constexpr float kRandScale = 32768.0f;
constexpr float kFallSearch = 500.0f;
constexpr float kRockLifetime = 30.0f;
// A squared distance, compared without a root: 25 units.
constexpr float kReach2 = 625.0f;
constexpr float kClawBlow = 300.0f;
constexpr float kGuardBlow = 150.0f;

// The callers use the result as a fraction between 0 and 1, to scale a range or to weigh a chance.
float draw() { return float(pc_rand()) / kRandScale; }
EnemyParmsBase::Parms& general(const Obj& e) { return e.enemyParms()->general; }

// The belly's two parts, where a Zibbi's hit counts and clinging happens.
constexpr uint32_t kBelly[2] = {makeID32("bod0"), makeID32("bod1")};
constexpr uint32_t kStickCode = makeID32("st__");
constexpr uint32_t kNoStickCode = makeID32("_t__");

// A null part is not the belly, so a hit without a part does no damage unless the boss is
// petrified.
bool isBelly(const CollPart* part) { return part && (part->tag.code == kBelly[0] || part->tag.code == kBelly[1]); }

// The newborn of a fall: initialised at once, shown, and its species'
// shared private and view distances widened so it does not wake at once.
void settleFallen(EnemyBase* born) {
    // Must come first, so that the flag and radius changes below are made on an initialised
    // object.
    born->init(nullptr);
    born->statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
    if (EnemyParmsBase* species = born->enemyParms()) {
        species->general.privateRadius.value = 1000.0f;
        species->general.sightRadius.value = 1000.0f;
    }
}

} // namespace

Vector3f fallOffset(int index, float g, float uDistance, float uAngle) {
    if (index == 0) return Vector3f(0.0f, 0.0f, uDistance * 15.0f);
    float angle;
    float distance;
    if (index <= 3) {
        angle = float(index) * kTwoPi / 3.0f + uAngle + g;
        distance = 70.0f;
    } else if (index <= 9) {
        angle = float(index) * kPi / 3.0f + uAngle * 0.5f + g + 0.5f;
        distance = 140.0f;
    } else {
        angle = float(index) * kPi / 6.0f + uAngle * 0.1f + g + 0.25f;
        distance = 220.0f;
    }
    if (angle > kTwoPi) angle -= kTwoPi;
    distance += uDistance * 15.0f;
    return Vector3f(distance * tableSin(angle), 0.0f, distance * tableCos(angle));
}

Obj::Obj() : BossObj(*findBossKind(94)) {
    // Points at a member, not at an allocated object, so the destructor clears the pointer and
    // deletes nothing.
    animator = &blendAnimator;
    setFSM(&machine);
}

Obj::~Obj() {
    killBossEffects(*this);
    animator = nullptr;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    rolling = false;
    savedVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    nextState = noStateId<StateID>();
    statusFlags &= ~uint32_t(ViewCulling);
    statusFlags |= Invincible;
    stateTimer = appearFade = 0.0f;
    // The part may be missing from the collision tree; claw is then null and the message below is
    // printed once for all objects, not once per birth.
    claw = collTree ? collTree->getCollPart(makeID32("haR0")) : nullptr;
    if (claw) {
        claw->makeTubeTree();
    } else {
        static bool told = false;
        if (!told) std::fprintf(stderr, "DangoMushi: no claw part \"haR0\": the claw hits nothing\n");
        told = true;
    }
    // Gives both belly parts the stick code; with the guard off it returns before any throw.
    setBodyGuard(false);
    clawActive = rollingCollision = clawOnGround = false;
    // The radius lives in the parameters and is changed while rolling, so a new birth has to put
    // it back to the standing value.
    general(*this).mapCollRadius.value = kStandingRadius;
    setAppearSound(false);
    wallBreakEffect.setMtxPtr(bossEffectJointMatrix(model, "hand_R"));
    attackEffect.setMtxPtr(bossEffectJointMatrix(model, "arm_R02"));
    forEachEffect([](efx::TBase& e) { e.fade(); });
    if (shadowMgr) shadowMgr->delShadow(this);
    // The encyclopedia skips the hidden wait and goes straight to the appearance.
    machine.start(this, gameSystemMode() == GAME_MODE_ENCYCLOPEDIA ? kAppear : kStay, nullptr);
    auto* own = static_cast<Mgr*>(manager);
    if (own && own->tevAnimation.getAnimation()) colourAnimator.start(&own->tevAnimation);
}

void Obj::onKill(CreatureKillArg* arg) {
    fadeRunEffect();
    BossObj::onKill(arg);
}

void Obj::doUpdate() {
    // The state may switch rollingCollision or change state, so the radius and the claw's ground
    // test follow it in the same frame.
    machine.exec(this);
    updateMapCollisionRadius();
    updateHandGround();
}

// Moves the radius by kRadiusRate per second towards the rolling or the standing value; fmax and
// fmin stop it at the limit, so a long frame cannot overshoot.
void Obj::updateMapCollisionRadius() {
    float& radius = general(*this).mapCollRadius.value;
    const float step = kRadiusRate * frameTime();
    if (rollingCollision)
        radius = std::fmax(kRollingRadius, radius - step);
    else
        radius = std::fmin(kStandingRadius, radius + step);
}

void Obj::updateDamageAnimation() {
    // Copied before the base update can change the velocity; hitWall judges the strength and
    // direction of a crash by this copy.
    savedVelocity = velocity;
    EnemyBase::updateDamageAnimation();
    requestBossBgm(-1);
    // The vote is on while at least one Zibbi clings to the boss and is cast anew at each call.
    bossFaderVote(soundObj, signals, stuckZibbiCount != 0);
}

// The first animation at 60 frames a second, the second and the blend at 30.
void Obj::updateAnimation() {
    static SysShape::BlendLinearFun linear;
    const float dt = frameTime();
    // While frozen the animation does not advance, but the root calculator below is still set, so
    // the model keeps its pose.
    if (!blendAnimator.isFrozen()) blendAnimator.animate(&linear, 30.0f * dt, 60.0f * dt, 30.0f * dt);
    setRootCalc(blendAnimator.blend.getCalc());
}

void Obj::calcModelMatrix() {
    EnemyBase::calcModelMatrix();
    if (colourAnimator.animation) colourAnimator.animate(30.0f);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position;
    // The shadow follows the root joint in x and z, since an animation can carry the body away
    // from position; without the joint it stays at position.
    if (model)
        if (SysShape::Joint* root = model->getJoint("world_root")) {
            pc_mtx34& m = *root->getWorldMatrix();
            out.position.x = m[0][3];
            out.position.z = m[2][3];
        }
    out.position.y = position.y + 10.0f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? 100.0f : 50.0f;
    // Grows with the appearance: at an appearFade of 0.5 the radius is 22.5.
    out.radius = 45.0f * appearFade;
}

bool Obj::needShadow() {
    const StateID state = getStateID();
    // In kStay and kAppear the shadow is wanted as soon as the fade has begun, even if the base
    // says no.
    return EnemyBase::needShadow() || (appearFade > 0.0f && (state == kStay || state == kAppear));
}

Creature* Obj::getNearestTarget() {
    return EnemyFunc::getNearestZibbiOrNavi(this, general(*this).sightAngle.value, general(*this).sightRadius.value);
}

// The distance includes height and must be below attackRange. The angle counts to either side of
// the facing, so an attackAngle of 30 covers 60 degrees in all. The target must not be null.
bool Obj::canAttack(Creature* target) {
    const Vector3f t = target->getPosition();
    const Vector3f d = t - position;
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= general(*this).attackRange.value) return false;
    const float turn = angleDifference(normalizeAngle(tableAtan2(d.x, d.z)), faceDir);
    return std::fabs(turn) <= general(*this).attackAngle.value * kBossDegToRad;
}

// Picks a point between homeRadius and territoryRadius, turned 90 to 270 degrees around home from
// where the boss stands, so it lies on the other side. With radii 100 and 300, both draws 0.5 and
// the boss on the +z side, the target is 200 units from home on the -z side.
void Obj::setRandomTarget() {
    const float home = general(*this).homeRadius.value;
    const float r = home + draw() * (general(*this).territoryRadius.value - home);
    const float a = std::atan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi + draw() * kPi;
    randomTarget = Vector3f(homePosition.x + r * tableSin(a), homePosition.y, homePosition.z + r * tableCos(a));
}

bool Obj::isReachedTarget() const {
    const float dx = randomTarget.x - position.x, dz = randomTarget.z - position.z;
    return dx * dx + dz * dz < kReach2;
}

void Obj::turnToward(const Vector3f& at, float rate, float capDegrees) {
    const float d = angleDifference(normalizeAngle(tableAtan2(at.x - position.x, at.z - position.z)), faceDir);
    // faceDir and rotation.y are set together so that movement and model agree; the cap arrives in
    // degrees and is converted to radians here.
    faceDir = rotation.y =
        normalizeAngle(faceDir + bossTurnStep(d, rate, capDegrees * kBossDegToRad, EnemyFunc::frameFactor()));
}

// Steers at the closest captain, else at a Zibbi or captain in sight, else straight on along the
// present target velocity. Only x and z of the target velocity are set; y is left alone.
void Obj::updateRolling() {
    const ProperParms& own = parmSet().proper;
    Creature* target = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    if (!target) target = EnemyFunc::getNearestZibbiOrNavi(this, 180.0f, general(*this).sightRadius.value);
    const Vector3f at = target ? target->getPosition() : position + targetVelocity;
    turnToward(at, own.rollTurnRate.value, own.rollTurnMax.value);
    targetVelocity.x = tableSin(faceDir) * own.rollSpeed.value;
    targetVelocity.z = tableCos(faceDir) * own.rollSpeed.value;
    float step = frameTime();
    // Time against a wall counts for more: at 30 frames a second the timer gains 0.17 instead of
    // 0.03 seconds when the boss moves slower than 100, and 0.1 when it is faster.
    if (wallTriangle) {
        const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        step *= speed < 100.0f ? 5.0f : 3.0f;
    }
    stateTimer += step;
}

void Obj::wallCallback(const MoveInfo& move) { hitWall(move.wallNormal); }

// Ends the roll only on a hard, fairly straight hit. With the normal (0, 0, 1), a saved velocity
// of (0, 0, -200) gives along = -1 and crashes; (180, 0, -80) gives about -0.41 and the boss rolls
// on.
void Obj::hitWall(const Vector3f& normal) {
    if (!rolling) return;
    const float s = std::sqrt(savedVelocity.x * savedVelocity.x + savedVelocity.y * savedVelocity.y +
                              savedVelocity.z * savedVelocity.z);
    // Also keeps the division below from a zero length.
    if (s <= 100.0f) return;
    const float along = (savedVelocity.x * normal.x + savedVelocity.y * normal.y + savedVelocity.z * normal.z) / s;
    // -0.5 is the cosine of 120 degrees: the path must lie within 60 degrees of straight into the
    // wall. This takes a normal of length 1.
    if (along >= -0.5f) return;
    // Against the normal, so the effect sits 60 units from the boss towards the wall.
    const Vector3f at(position.x - 60.0f * normal.x, position.y, position.z - 60.0f * normal.z);
    // The crash faces the wall it hit.
    efx::ArgDir crash(at, normal);
    efx::TDangoCrash().create(&crash);
    machine.transit(this, kTurn, nullptr);
}

Vector3f Obj::getFallTarget() {
    Creature* target = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    // The search range here is the fixed kFallSearch, not the species' sight radius; if it finds
    // nobody, the rocks fall around home.
    if (!target) target = EnemyFunc::getNearestZibbiOrNavi(this, 180.0f, kFallSearch);
    return target ? target->getPosition() : homePosition;
}

bool Obj::isEggDrop() {
    const int inPlay = zibbiMgr ? zibbiMgr->liveCount : 0;
    Navi* captain = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    const int following = captain && captain->mPlate ? captain->mPlate->mUsed : 0;
    // The chance is the share of the Zibbis in play that follow the closest captain: 10 of 40
    // gives one in four. With none in play the first test fails and nothing is divided by zero.
    return inPlay > 0 && float(following) / float(inPlay) > draw();
}

void Obj::createFallObjects() {
    EnemyMgrBase* rocks = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kRockType) : nullptr;
    if (rocks) {
        const Vector3f centre = getFallTarget();
        // One turn for the whole fall, so the rings keep their spacing against each other while
        // each rock adds its own small shift.
        const float g = draw() * kPi;
        for (int i = 0; i < kRockCount; ++i) {
            EnemyBirthArg arg;
            // Drawn in statements of their own, which fixes the order of the random numbers; the
            // centre rock takes no angle draw.
            const float uDistance = draw();
            const float uAngle = i == 0 ? 0.0f : draw();
            arg.position = centre + fallOffset(i, g, uDistance, uAngle);
            arg.faceDir = faceDir;
            arg.lifetime = kRockLifetime;
            EnemyBase* rock = rocks->birth(arg);
            // A failed birth ends the fall; the rocks already born stay.
            if (!rock) break;
            settleFallen(rock);
        }
    }
    EnemyMgrBase* eggs = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kEggType) : nullptr;
    // The manager is tested first, so no random number is spent on the egg where it cannot be
    // born.
    if (eggs && isEggDrop()) {
        EnemyBirthArg arg;
        const float uDistance = draw();
        // The egg falls near home, not near the target. Index 0 ignores the turn, yet its draw
        // still advances the random sequence.
        arg.position = homePosition + fallOffset(0, draw() * kPi, uDistance, 0.0f);
        arg.faceDir = faceDir;
        arg.birthType = kBirthDrop;
        if (EnemyBase* egg = eggs->birth(arg)) settleFallen(egg);
    }
}

// Turns an offset in a joint's axes into a world point. The axes are brought to length 1, so the
// offset counts in world units whatever the model's scale; an axis of length 0 is left as it is.
// On false, out is not written.
bool Obj::jointPoint(const char* joint, const Vector3f& local, Vector3f& out) {
    SysShape::Joint* j = model ? model->getJoint(joint) : nullptr;
    if (!j) return false;
    pc_mtx34& m = *j->getWorldMatrix();
    Vector3f axes[3];
    for (int c = 0; c < 3; ++c) {
        axes[c] = Vector3f(m[0][c], m[1][c], m[2][c]);
        const float length = std::sqrt(axes[c].x * axes[c].x + axes[c].y * axes[c].y + axes[c].z * axes[c].z);
        if (length > 0.0f) axes[c] = axes[c] * (1.0f / length);
    }
    out = Vector3f(m[0][3], m[1][3], m[2][3]) + axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
    return true;
}

bool Obj::isHandHitWall() {
    if (!clawActive || !mapMgr) return false;
    const Vector3f points[2] = {Vector3f(-15.0f, -20.0f, 15.0f), Vector3f(70.0f, -40.0f, 15.0f)};
    for (const Vector3f& local : points) {
        CurrTriInfo under;
        if (!jointPoint("hand_R", local, under.position)) return false;
        mapMgr->getCurrTri(under);
        // A point with no ground beneath it, or with ground higher than itself, counts as inside a
        // wall; one of the two points is enough.
        if (!under.triangle || under.highestHeight > under.position.y) return true;
    }
    return false;
}

// Two heights keep the bounce from repeating: below 25 it plays and above 30 it is armed again.
// For heights 40, 24, 28, 31, 24 it plays at each 24 and not at 28.
void Obj::updateHandGround() {
    const StateID state = getStateID();
    if ((state != kMove && state != kAttack) || !mapMgr) return;
    Vector3f tip;
    if (!jointPoint("hand_R", Vector3f(42.5f, -12.5f, 0.0f), tip)) return;
    const float above = tip.y - mapMgr->getMinY(tip);
    if (!clawOnGround && above < 25.0f) {
        clawOnGround = true;
        createBounceEffect(Vector3f(tip.x, position.y, tip.z), 0.68f);
    } else if (clawOnGround && above > 30.0f) {
        clawOnGround = false;
    }
}

void Obj::handHitCreature(Creature* other) {
    if (!other->isNavi() && !other->isZibbi()) return;
    Vector3f d = other->getPosition() - position;
    d.y = 0.0f;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // A creature exactly at the boss's x and z keeps a zero direction, so the blow throws it
    // straight up.
    if (length > 0.0f) d = d * (1.0f / length);
    const bool heavy = other->isZibbi() && static_cast<Zibbi*>(other)->mKind == Zibbi::Purple;
    if (heavy) {
        const Vector3f o = other->getPosition();
        // Purple ones get a flick instead of the blow; its angle points from the creature back to
        // the boss.
        InteractFlick flick(this, general(*this).shakeForce.value, general(*this).shakeDamage.value,
                            tableAtan2(position.x - o.x, position.z - o.z));
        other->stimulate(flick);
        return;
    }
    InteractHanaChirashi blow(this, general(*this).attackPower.value,
                              Vector3f(kClawBlow * d.x, kClawBlow, kClawBlow * d.z));
    other->stimulate(blow);
}

// A throw unsticks the thrown from the list being walked: the walk goes
// over a snapshot.
void Obj::setBodyGuard(bool on) {
    for (uint32_t tag : kBelly)
        if (CollPart* part = collTree ? collTree->getCollPart(tag) : nullptr)
            part->specialTag = ID32(on ? kNoStickCode : kStickCode);
    // With the guard off, nobody stuck or no life left, only the tags change and nobody is thrown.
    if (!on || stuckZibbiCount == 0 || life <= 0.0f) return;
    Stickers stuck(this);
    for (void* c = stuck.getStart(); c != stuck.getEnd(); c = stuck.getNext(c)) {
        Creature* sticker = stuck.get(c);
        if (!sticker->isZibbi()) continue;
        if (static_cast<Zibbi*>(sticker)->mKind == Zibbi::Purple) {
            InteractFlick flick(this, general(*this).shakeForce.value, general(*this).shakeDamage.value, faceDir + kPi);
            sticker->stimulate(flick);
        } else {
            // Thrown forward along the boss's facing, 150 along the ground and 150 up, while the
            // flick for purple ones is given the opposite angle.
            InteractHanaChirashi blow(
                this, general(*this).attackPower.value,
                Vector3f(kGuardBlow * tableSin(faceDir), kGuardBlow, kGuardBlow * tableCos(faceDir)));
            sticker->stimulate(blow);
        }
    }
}

bool Obj::isBodyUnstickable() {
    // One part is enough to ask, since setBodyGuard gives both the same code. A missing part
    // counts as unstickable.
    CollPart* belly = collTree ? collTree->getCollPart(kBelly[0]) : nullptr;
    return !belly || belly->specialTag.code != kStickCode;
}

void Obj::startBlendMotion(int index, bool blend) {
    SysShape::Animator& playing = blendAnimator.getAnimator();
    const int current = getCurrAnimIndex();
    // Blends only from a different motion that has not reached its last frame: with 30 frames, the
    // frame must be below 29. Otherwise the new motion starts directly.
    if (blend && playing.animation && current != index && playing.frame < float(playing.frameCount()) - 1.0f) {
        const float frame = playing.frame;
        startBlendAnimation(current, index, this);
        // Puts the outgoing motion back at the frame saved above, so the blend leaves from the
        // pose on show.
        blendAnimator.getAnimator(0).setCurrFrame(frame);
        return;
    }
    startMotion(index, this);
}

void Obj::finishBlendMotion() {
    SysShape::Animator& second = blendAnimator.getAnimator(1);
    // Frame and id are read before the blend ends; the incoming motion then goes on alone from the
    // same frame instead of starting over.
    const float frame = second.frame;
    const int index = second.animation ? int(second.animation->id) : -1;
    endBlendAnimation();
    if (index < 0) return;
    startMotion(index, this);
    setMotionFrame(frame);
}

void Obj::createWallBreakEffect() {
    startBossEffect(wallBreakEffect);
    attackEffect.fade();
}

// The result may refer to the caller's standIn, so it is valid only as long as that variable
// lives.
const Matrix34f& Obj::stomachMatrix(Matrix34f& standIn) {
    if (const Matrix34f* stomach = bossEffectJointMatrix(model, "stomach")) return *stomach;
    standIn.makeT(position);
    return standIn;
}

namespace {

template <class Effect>
void playOn(const Matrix34f& at) {
    Effect effect(&at);
    effect.create(nullptr);
}

} // namespace

void Obj::createDamageEffect() {
    Matrix34f standIn;
    playOn<efx::TDangoDamage>(stomachMatrix(standIn));
}
void Obj::createDeadSmokeEffect() {
    Matrix34f standIn;
    playOn<efx::TDangoDeadSmoke>(stomachMatrix(standIn));
}
void Obj::createDeadEffect() {
    Matrix34f standIn;
    playOn<efx::TDangoDead>(stomachMatrix(standIn));
}
void Obj::createFlyEffect() { efx::oneShotAt<efx::TDangoFly>(position); }
void Obj::createTurnEffect() {
    efx::ArgRotY turned(position, faceDir);
    efx::TDangoTurn().create(&turned);
}

void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    if (!(statusFlags & Petrified) && other) {
        if (rolling) {
            // Only creatures standing on a floor are pressed; those in the air are left alone by
            // the roll.
            if (other->floorTriangle) {
                InteractPress press(this, general(*this).attackPower.value);
                other->stimulate(press);
            }
        } else if (clawActive && event.ownPart && event.ownPart->tag.match(makeID32("haR*"), '*')) {
            handHitCreature(other);
        }
    }
    // Runs for petrified bosses too, after the hits have been dealt.
    setCollisionEvent(event);
}

// Only Zibbis count; standing, only the belly, and the invincible flag
// still keeps the life.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!source || !source->isZibbi()) return false;
    // In stone a hit on any part counts; otherwise the belly test decides.
    if (statusFlags & Petrified) {
        addDamage(damage, 1.0f);
    } else if (isBelly(part)) {
        createDamageEffect();
        addDamage(damage, 1.0f);
    }
    // Also returned for a Zibbi's hit off the belly, which adds no damage.
    return true;
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    // Opens the boss to damage; doFinishStoneState closes it again.
    statusFlags &= ~uint32_t(Invincible);
}

void Obj::doFinishStoneState() {
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    // Stays vulnerable only in kTurn with the belly open to clinging; in other cases the stone's
    // end brings the flag back.
    if (!(getStateID() == kTurn && !isBodyUnstickable())) statusFlags |= Invincible;
}

void Obj::shake(int vibration, int rumble) {
    CameraMgr::startVibration(vibration, kBothPlayers);
    // A negative rumble means camera shake alone.
    if (rumble >= 0) RumbleMgr::startRumbleAt(rumble, position, kBothPlayers);
}

// -1 is the stick report of the frame; the others are music events.
void Obj::requestBossBgm(int code) {
    // Checked for -1 as well, so a wrong sound object panics even when no music is asked for.
    requireBossSound(soundObj, "DangoMushi");
    if (code >= 0) bossRequestBgm(soundObj, signals, code);
}

void Obj::setAppearSound(bool on) { bossAppear(soundObj, signals, on); }

// Gives -1 when there is no key event or it is no longer pending.
int Obj::keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }

} // namespace Game::DangoMushi
