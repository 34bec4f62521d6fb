// The Queen's object: its cave rules and birth, the bearing limit, the young
// it throws out, the rocks of its bounce, its press box and flicks by body
// part, which hits hurt it, its disc shadows and its signals.
#include "Game/Fauna/Queen.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace Queen {

namespace {

constexpr int kBothPlayers = 2;
// pc_rand() is divided by this wherever a fraction is wanted: a roll of 16384 gives 0.5.
constexpr float kRandScale = 32768.0f;
// Radius of the cell query in pressCreatures(). It has to reach the corners of the press box,
// because whatever the query leaves out is never tested against the box.
constexpr float kPressReach = 250.0f;
// A creature this far above or below the boss, or farther, is not pressed.
constexpr float kPressHeight = 50.0f;
constexpr float kRockLifetime = 30.0f;
constexpr uint32_t kForest1 = makeID32("f_01");
constexpr uint32_t kLake2 = makeID32("l_02");

// The six discs: joint and local matrix rows.
struct DiscRow {
    const char* joint;
    float m[3][4];
};
// Each matrix holds a scale on its diagonal and an offset in its last column. The third column's
// scale becomes the disc's radius in update(), so "head" gives 22 on an unscaled joint. Row i
// belongs to nodes[i] both in the manager's constructor and in init(), so the order must be the
// same for both.
constexpr DiscRow kDiscs[kShadowCount] = {
    {"neck1", {{85, 0, 0, 0}, {0, 70, 0, -0.3f}, {0, 0, 85, 0}}},
    {"neck3", {{74, 0, 0, -2.7f}, {0, 59, 0, -0.3f}, {0, 0, 74, 0}}},
    {"neck5", {{52, 0, 0, -19.9f}, {0, 37, 0, -0.3f}, {0, 0, 52, 0}}},
    {"head", {{22, 0, 0, 0}, {0, 22, 0, -0.3f}, {0, 0, 22, 0}}},
    {"body3", {{78, 0, 0, 1.9f}, {0, 63, 0, -0.3f}, {0, 0, 78, 0}}},
    {"body4", {{64, 0, 0, 19.6f}, {0, 49, 0, -0.3f}, {0, 0, 64, 0}}},
};

// Reads straight through enemyParms(), so the parameters must be set before any caller gets here.
const EnemyParmsBase::Parms& general(const Obj& e) { return e.enemyParms()->general; }

} // namespace

// Turns the flat offset d into the boss's own axes and tests it against half sizes; height is left
// to the caller. With f = 0, across is -d.x and along is d.z, so with halves 50 and 100 an offset
// of (30, 0, 80) is inside, while one with z = 100 is out because the limits are strict.
bool inPressBox(const Vector3f& d, float f, float halfWidth, float halfLength) {
    const float across = -tableCos(f) * d.x + tableSin(f) * d.z;
    const float along = tableSin(f) * d.x + tableCos(f) * d.z;
    return std::fabs(across) < halfWidth && std::fabs(along) < halfLength;
}

// The joint's matrix times the local one tells where the disc is and how wide. The tilt is then
// dropped: only a scale and a position are written out, so the disc stays level however the neck
// bends.
void QueenShadowNode::update() {
    // init() leaves the joint null when there is no model; the disc then keeps the matrix it has.
    if (!joint) return;
    Matrix34f world;
    pc_mtx34& jm = *joint->getWorldMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) world.m[r][c] = jm[r][c];
    Matrix34f m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // The fourth column also takes the joint's own translation, as the unwritten last row
            // 0 0 0 1 of the local matrix demands.
            float v = c == 3 ? world.m[r][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += world.m[r][k] * local.m[k][c];
            m.m[r][c] = v;
        }
    // The length of the third column is the local z scale times the joint's scale, whatever the
    // joint's rotation.
    const float s = std::sqrt(m.m[0][2] * m.m[0][2] + m.m[1][2] * m.m[1][2] + m.m[2][2] * m.m[2][2]);
    const Vector3f at(m.m[0][3], m.m[1][3], m.m[2][3]);
    const float ground = mapMgr ? mapMgr->getMinY(at) : 0.0f;
    Matrix34f& out = *mMatrix;
    out = Matrix34f();
    out.m[0][0] = s;
    out.m[1][1] = 3.0f;
    out.m[2][2] = s;
    out.m[0][3] = at.x;
    // The height comes from the floor under the joint and not from the joint, so the disc stays
    // down while the body part rises.
    out.m[1][3] = ground + 1.5f;
    out.m[2][3] = at.z;
}

} // namespace Queen

// Only the matrices are copied here. The joints need the owner's model, so init() looks them up.
QueenShadowMgr::QueenShadowMgr(Queen::Obj* owner_) : owner(owner_) {
    for (int i = 0; i < Queen::kShadowCount; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) nodes[i].local.m[r][c] = Queen::kDiscs[i].m[r][c];
}

// The nodes are members while the root is on the heap, so they are unlinked first; the root then
// leaves its own parent before it is deleted.
QueenShadowMgr::~QueenShadowMgr() {
    for (Queen::QueenShadowNode& node : nodes) node.removeFromParent();
    if (root) root->removeFromParent();
    delete root;
}

// Can run again for a new birth: the root and its links are made once, but the joints are looked
// up every time, since they belong to the present model.
void QueenShadowMgr::init() {
    if (!root) {
        root = new JointShadowRootNode(owner);
        for (Queen::QueenShadowNode& node : nodes) root->add(&node);
    }
    for (int i = 0; i < Queen::kShadowCount; ++i)
        nodes[i].joint = owner->model ? owner->model->getJoint(Queen::kDiscs[i].joint) : nullptr;
    if (shadowMgr) shadowMgr->addJointShadow(owner);
}

void QueenShadowMgr::update() {
    for (Queen::QueenShadowNode& node : nodes) node.update();
}

namespace Queen {

Obj::Obj() : BossObj(*findBossKind(30)) {
    animator = &properAnimator;
    setFSM(&machine);
}

// animator points at a member of this class, which is gone by the time the base destructors run,
// so the pointer is cleared first.
Obj::~Obj() {
    killBossEffects(*this);
    animator = nullptr;
}

// Settles by place whether this Queen bears young. In the encyclopedia and in the kForest1 cave it
// does not; in that cave its first roll also flees the captain and its life comes from its own
// parameter.
void Obj::setParameters() {
    bearing = true;
    fleeFirstRoll = false;
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) {
        bearing = false;
    } else if (inStoryCave(kForest1)) {
        bearing = false;
        fleeFirstRoll = true;
        // Written before the framework's setParameters() below, so the changed life is already in
        // place when that runs.
        if (parms) enemyParms()->general.life.value = parmSet().proper.forestOneLife.value;
    }
    EnemyBase::setParameters();
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling | PlatformTrace);
    birthsAllowed = rolling = false;
    nextState = noStateId<StateID>();
    hitCountAtStart = 0.0f;
    stateTimer = birthTimer = 0.0f;
    // The disc shadows stand in for the plain one while it lives; swapToNormalShadow() turns this
    // round at the end of its death.
    if (shadowMgr) shadowMgr->delNormalShadow(this);
    shadows.init();
    // These three effects follow a joint each, so they are bound again at every birth, once the
    // model is there.
    lay.setMtxPtr(bossEffectJointMatrix(model, "body_end"));
    dead.setMtxPtr(bossEffectJointMatrix(model, "body5"));
    snore.setMtxPtr(bossEffectJointMatrix(model, "head"));
    forEachEffect([](efx::TBase& e) { e.fade(); });
    // Must come before disappearBossSound(), which may set appeared to true again.
    appeared = battleMusic = false;
    disappearBossSound();
    auto* own = static_cast<Mgr*>(manager);
    if (own && own->texAnimation.getAnimation()) matAnimator.start(&own->texAnimation);
    // Started last, because the first state's init() sets a motion and fields such as nextState
    // and stateTimer. A bearing Queen begins awake, any other asleep.
    machine.start(this, bearing ? kWait : kSleep, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    sideRoll(getCurrAnimIndex() == Motion::kRollRight).fade();
    roll.fade();
    damage.fade();
    snore.fade();
    BossObj::onKill(arg);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position + Vector3f(0.0f, 15.0f, 0.0f);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 50.0f;
    out.radius = 45.0f;
}

// Rolling, it rolls over captains and living things instead of being
// stopped by them.
bool Obj::ignoreCollisionWith(Creature* other) {
    // Turned to stone in the middle of a roll, it blocks them again, although rolling is still
    // true.
    return rolling && !(statusFlags & Petrified) && other && (other->isNavi() || other->isLivingThing());
}

// The birth limit is refreshed before the state runs, so canBearNow() answers from this frame's
// count and timer.
void Obj::doUpdate() {
    shadows.update();
    updateBirthLimit();
    machine.exec(this);
}

// Two thresholds keep the permission from flickering. With a maximum of 10 and a minimum of 3,
// births stop at 10 young, stay barred from 9 down to 4 and are allowed again at 3. Between the
// two the flag keeps its last value.
void Obj::updateBirthLimit() {
    if (!bearing) return;
    // Runs on while births are barred, so the interval may already be over when they are allowed
    // again.
    birthTimer += frameTime();
    const int young = countBabies();
    if (young >= parmSet().proper.birthCountMax.value) birthsAllowed = false;
    if (young <= parmSet().proper.birthCountMin.value) birthsAllowed = true;
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    requestBossBgm(-1);
    bossFaderVote(soundObj, signals, stuckZibbiCount != 0);
}

void Obj::calcModelMatrix() {
    EnemyBase::calcModelMatrix();
    // The texture animation halts at death, and there is none to run if onInit() found no
    // animation to start.
    if (isAlive() && matAnimator.animation) matAnimator.animate(30.0f);
}

// The interval is counted from the end of the last birth, where BornState sets birthTimer back to
// 0.
bool Obj::canBearNow() const { return bearing && birthsAllowed && birthTimer > parmSet().proper.birthInterval.value; }

// Counts whatever the young's manager holds, whoever bore them. Without that manager the count is
// 0.
int Obj::countBabies() const {
    EnemyMgrBase* young = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kBabyType) : nullptr;
    return young ? young->numObjects : 0;
}

// A hit counts only if it comes from a Zibbi and lands on a body part. A hit of 10 does 1 to a
// sleeping Queen, 2 to a flicking one and 10 in the other states.
bool Obj::damageCallBack(Creature* source, float amount, CollPart* part) {
    if (!source || !part || !source->isZibbi()) return false;
    const StateID state = getStateID();
    if (state == kSleep) amount *= 0.1f;
    if (state == kFlick) amount *= 0.2f;
    addDamage(amount, 1.0f);
    return true;
}

// Signed distance from home along the direction of the roll: negative while it comes toward home,
// positive once past it. With faceDir 0 and a left roll the direction is +x, so 30 units to +x of
// home gives 30, and the same place gives -30 in a right roll. A motion other than kRollLeft
// counts as right.
float Obj::rollOffset() const {
    const float s = const_cast<Obj*>(this)->getCurrAnimIndex() == Motion::kRollLeft ? kHalfPi : -kHalfPi;
    const Vector3f d(tableSin(faceDir + s), 0.0f, tableCos(faceDir + s));
    return (position.x - homePosition.x) * d.x + (position.z - homePosition.z) * d.z;
}

// The cell query is a coarse first pass by sphere; the height and the turned box then decide. The
// roll calls this every frame, so a creature that stays under the body is pressed again and again.
void Obj::pressCreatures() {
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(position, kPressReach));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == this || !creature->isAlive()) continue;
        const Vector3f d = creature->getPosition() - position;
        if (std::fabs(d.y) >= kPressHeight) continue;
        // Despite their names, attackHitAngle is a half width here and attackHitRange a half
        // length, both as distances.
        if (!inPressBox(d, faceDir, general(*this).attackHitAngle.value, general(*this).attackHitRange.value)) continue;
        InteractPress press(this, general(*this).attackPower.value);
        creature->stimulate(press);
    }
}

// A flick unsticks the flicked from the list being walked: the walk goes
// over a snapshot.
void Obj::flickByPart(float angle) {
    Stickers stuck(this);
    for (void* c = stuck.getStart(); c != stuck.getEnd(); c = stuck.getNext(c)) {
        Creature* sticker = stuck.get(c);
        // The snapshot may name creatures that died or came loose since it was taken, so both are
        // checked before the part's tag is read.
        if (!sticker->isAlive() || !sticker->stickPart) continue;
        const uint32_t tag = sticker->stickPart->tag.code;
        float knockback = general(*this).shakeForce.value;
        float harm = general(*this).shakeDamage.value;
        float direction = angle;
        // Clingers on "bod5" go the opposite way to those on the nose, head and "bod1". Parts not
        // named here still get the flick, but with no force and no harm.
        if (tag == makeID32("bod5")) {
            direction = angle + kPi;
        } else if (tag != makeID32("nose") && tag != makeID32("head") && tag != makeID32("bod1")) {
            knockback = harm = 0.0f;
            direction = -1000.0f;
        }
        InteractFlick flickOff(this, knockback, harm, direction);
        sticker->stimulate(flickOff);
    }
}

// The fleeing choice is made once; later rolls go left or right at random.
bool Obj::chooseRollLeft() {
    if (!fleeFirstRoll) return float(pc_rand()) / kRandScale < 0.5f;
    // Cleared before the captain is looked up, so the one chance is spent even if there is none.
    fleeFirstRoll = false;
    Creature* captain = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    if (!captain) return true;
    const Vector3f c = captain->getPosition();
    const float side =
        (c.x - position.x) * tableSin(faceDir + kHalfPi) + (c.z - position.z) * tableCos(faceDir + kHalfPi);
    // side is how far the captain stands toward the left roll. With faceDir 0 a captain 50 units
    // to +x gives 50, so the answer is false and the Queen rolls right, to -x and away from him.
    return side <= 0.0f;
}

// The young one comes out at the tail joint, or at the boss's own position if the joint is
// missing, and is thrown straight back. If no manager or no free young one is found, nothing
// happens and the laying effect stays off.
void Obj::bearBaby() {
    EnemyMgrBase* young = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kBabyType) : nullptr;
    if (!young) return;
    EnemyBirthArg arg;
    arg.position = position;
    if (SysShape::Joint* end = model ? model->getJoint("body_end") : nullptr) {
        pc_mtx34& m = *end->getWorldMatrix();
        arg.position = Vector3f(m[0][3], m[1][3], m[2][3]);
    }
    const float g = normalizeAngle(faceDir + kPi);
    arg.faceDir = g;
    EnemyBase* born = young->birth(arg);
    if (!born) return;
    // Initialised before the throw, so that init() cannot wipe the velocity set below.
    born->init(nullptr);
    // searchRadius serves as the speed of the throw here.
    const float speed = general(*this).searchRadius.value;
    const Vector3f thrown(tableSin(g) * speed, 0.0f, tableCos(g) * speed);
    born->setVelocity(thrown);
    born->targetVelocity = thrown;
    startBossEffect(lay);
}

// The rocks are born at height 0 as the cave's record places them; the
// rock's own birth puts it above the floor under it before it falls.
void Obj::dropRocks() {
    // Other places get the bounce without rocks.
    if (!inStoryCave(kLake2)) return;
    EnemyMgrBase* rocks = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kRockType) : nullptr;
    if (!rocks) return;
    const float f = faceDir;
    for (int k = 0; k < kRockCount; ++k) {
        const float r = float(pc_rand()) / kRandScale * 150.0f;
        // The rocks stand 50 apart across the Queen's facing, starting at -150, and each lies a
        // random distance beyond 225 ahead of home. With f = 0, k = 3 and a roll of 16384, side is
        // 0 and r is 75, so the rock is 300 to +z of home.
        const float side = 50.0f * float(k) - 150.0f;
        EnemyBirthArg arg;
        arg.position = Vector3f(homePosition.x + tableSin(f) * (225.0f + r) + tableCos(f) * side, 0.0f,
                                homePosition.z + tableCos(f) * (225.0f + r) - tableSin(f) * side);
        arg.faceDir = f;
        arg.typeID = kRockType;
        arg.lifetime = kRockLifetime;
        EnemyBase* rock = rocks->birth(arg);
        // A failed birth loses this one rock; the rest are still tried.
        if (!rock) continue;
        rock->init(nullptr);
        rock->statusFlags &= ~uint32_t(ViewCulling);
        if (EnemyParmsBase* species = rock->enemyParms()) species->general.sightRadius.value = 1000.0f;
    }
}

// The side is read from the playing animation, so the roll's motion must have been started
// already.
void Obj::startRollEffects() {
    startBossEffect(sideRoll(getCurrAnimIndex() == Motion::kRollRight));
    startBossEffect(roll);
}

// crashed tells a bounce at the edge, which adds the crash effects, from a plain stop near home.
void Obj::stopRollEffects(bool crashed) {
    const bool right = getCurrAnimIndex() == Motion::kRollRight;
    sideRoll(right).fade();
    roll.fade();
    if (!crashed) return;
    // The cast gives both branches of the choice one type.
    startBossEffect(right ? static_cast<efx::TBase&>(crashRight) : crashLeft);
    startBossEffect(crashRock);
}

// Fades both sides without asking which animation plays, so it also works after the motion has
// changed.
void Obj::fadeRollEffects() {
    rollRight.fade();
    rollLeft.fade();
    roll.fade();
}

// battleMusic is left as it is, so doFinishStoneState() can tell whether to ask for the battle
// music again.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    snore.fade();
    damage.fade();
    fadeRollEffects();
    if (battleMusic) requestBossBgm(1);
}

// Starts again only what the present state needs: the hurt effect in kDamage, and the roll's
// effects if it was already moving.
void Obj::doFinishStoneState() {
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    const StateID state = getStateID();
    if (state == kDamage) startBossEffect(damage);
    if (state == kRolling && rolling) startRollEffects();
    if (battleMusic) requestBossBgm(8);
}

void Obj::swapToNormalShadow() {
    if (!shadowMgr) return;
    shadowMgr->addNormalShadow(this);
    shadowMgr->delJointShadow(this);
}

// Several states call this; appeared lets the signal out once until the next birth.
void Obj::appearBossSound() {
    requireMidBossSound(soundObj, "Queen");
    if (appeared) return;
    appeared = true;
    bossAppear(soundObj, signals, true);
}

void Obj::disappearBossSound() {
    requireMidBossSound(soundObj, "Queen");
    if (!gameSystemInCave()) return;
    bossAppear(soundObj, signals, false);
    if (!bearing) return;
    // For a bearing Queen in a cave the appearance counts as already given, so a later
    // appearBossSound() sends nothing.
    appeared = true;
    soundSequenceFlag = 1;
}

// Every start of a roll calls this, but the event goes out only when the music is not already on,
// so a bounce does not restart it.
void Obj::startBattleBossBgm() {
    if (battleMusic) return;
    battleMusic = true;
    requestBossBgm(8);
}

void Obj::finishBattleBossBgm() {
    if (!battleMusic) return;
    battleMusic = false;
    requestBossBgm(1);
}

// -1 is the stick report of the frame; the others are music events.
void Obj::requestBossBgm(int code) {
    requireBossSound(soundObj, "Queen");
    if (code >= 0) bossRequestBgm(soundObj, signals, code);
}

// A negative rumble shakes the camera alone.
void Obj::shake(int vibration, int rumble) {
    CameraMgr::startVibration(vibration, kBothPlayers);
    if (rumble >= 0) RumbleMgr::startRumbleAt(rumble, position, kBothPlayers);
}

// Gives -1 when no key is pending. The states' keys start at 0, so -1 matches none of them.
int Obj::keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }

} // namespace Queen

} // namespace Game
