// The sea slug's body: entry into each life and its blind kind, the damage
// rules, petrification, the model calculation with the blind kind's joints
// and its held prey, the body colour, the glows and one-shot effects, and
// the two joint shadows on its weak point.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "CollInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Fauna/UmiMushi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game::UmiMushi {

// The joint callbacks receive a joint and a phase but no creature, so this pointer tells them
// whose matrices are being calculated. Null makes both callbacks return without touching anything.
Obj* currentJointOwner = nullptr;

namespace {

constexpr const char* kSource = "plugProjectHalvickU/umiMushi";
constexpr const char* kSpecies = "UmiMushi";
constexpr const char* kBodyMaterial = "cc_mat1_v";
constexpr const char* kMouthJoints[kMouthCount] = {"kamu_joint1", "kamu_joint2", "kamu_joint3", "kamu_joint4",
                                                   "kamu_joint5", "kamu_joint6", "kamu_joint7"};
constexpr float kMouthRadius = 30.0f;
constexpr float kBlindMouthRadius = 25.0f;
constexpr float kBlindScale = 0.5f;
constexpr float kBlindMapRadius = 50.0f;
constexpr float kBlindGaugeHeight = 60.0f;
constexpr float kBelowBody = 50.0f;
constexpr float kRippleBelow = 50.0f;
constexpr float kEyeBlend = 0.55f;
constexpr float kEyeLift = 5.0f;
constexpr float kGrowlTicks = 29.0f;
constexpr float kNoDirection = -1000.0f;
// With this factor pulse() rises, falls and rises again over one span: for a span of 30, frame 0
// gives 0, frame 10 gives 1, frame 20 gives 0 and frame 30 gives 1. It therefore ends on the full
// colour.
constexpr float kThreeHalvesPi = 4.712389f;
constexpr float kHalfPi = 1.5707964f;
constexpr int kAngryHoldFrom = 10;
constexpr int kAngryPulseFrom = 48;
constexpr int kDyingFrames = 100;
constexpr int kEnd = 1000;

// A missing model is tolerated and gives null, while a model that lacks the joint panics. Callers
// still have to test the result.
SysShape::Joint* needJoint(SysShape::Model* model, const char* name, int line) {
    SysShape::Joint* j = model ? model->getJoint(name) : nullptr;
    if (model && !j) QUTException::panic(kSource, line, "Z2Assert\n");
    return j;
}
// The pointer leads to the joint's own matrix, so holders such as the shadows read the pose of the
// latest calculation without asking again.
pc_mtx34* worldOf(SysShape::Joint* joint) { return joint ? joint->getWorldMatrix() : nullptr; }
Vector3f translationOf(const pc_mtx34& m) { return Vector3f(m[0][3], m[1][3], m[2][3]); }
// Columns 0 to 2 are the axes with their scale still in them; column 3 is the translation.
Vector3f column(const pc_mtx34& m, int c) { return Vector3f(m[0][c], m[1][c], m[2][c]); }
void setColumn(pc_mtx34& m, int c, const Vector3f& v) {
    m[0][c] = v.x;
    m[1][c] = v.y;
    m[2][c] = v.z;
}
Vector3f unit(Vector3f v) {
    v.normalise();
    return v;
}
// Each of the three axes to the length s.
void scaleAxes(pc_mtx34& m, float s) {
    // Normalising first discards the scale already present, so the result is exactly s long and
    // not s times longer: with s = 0.5 an axis (0, 2, 0) becomes (0, 0.5, 0). The translation is
    // untouched.
    for (int c = 0; c < 3; ++c) setColumn(m, c, unit(column(m, c)) * s);
}

// The blind kind's two joint callbacks: only while a blind slug's model
// calculation runs (the guard there sets the owner) and before it melts.
void eyesCallback(Q3DJoint*, int phase) {
    Obj* o = currentJointOwner;
    // The melted test leaves the joints as animated once the body has dissolved.
    if (phase != 0 || !o || o->melted || !o->eyesJoint) return;
    o->reshapeEyes(*o->eyesJoint->getWorldMatrix());
}
void weakCallback(Q3DJoint*, int phase) {
    Obj* o = currentJointOwner;
    if (phase != 0 || !o || o->melted || !o->weakJoint) return;
    o->reshapeWeakPoint(*o->weakJoint->getWorldMatrix());
}

// Sets the current blind slug of the joint callbacks for one model
// calculation and clears it on every way out.
struct JointOwnerGuard {
    JointOwnerGuard(Obj* owner, bool on) {
        // When off, the pointer is left alone here, but the destructor clears it in either case.
        // Guards must therefore not be nested, since the inner one would end the outer one's
        // ownership early.
        if (on) currentJointOwner = owner;
    }
    ~JointOwnerGuard() { currentJointOwner = nullptr; }
    JointOwnerGuard(const JointOwnerGuard&) = delete;
    JointOwnerGuard& operator=(const JointOwnerGuard&) = delete;
};

// What a held creature's mouth joint becomes in the blind kind's small
// mouth: orthonormal about its y axis, at most twice its length.
void rebuildHeldMatrix(pc_mtx34& m) {
    Vector3f y = column(m, 1);
    const float length = y.length();
    // A zero axis is left as it is to avoid dividing by zero; the scale below then becomes 0 as
    // well.
    if (length > 0.0f) y = y * (1.0f / length);
    // The old z axis only helps to find x. The new z comes from x and y, which makes all three
    // perpendicular even if the joint was sheared.
    const Vector3f x = unit(y.cross(column(m, 2)));
    const Vector3f z = unit(x.cross(y));
    // The length is doubled but capped at 2: 0.5 gives 1, while 1.5 gives 2 and not 3.
    const float s = length > 0.0f ? std::min(2.0f * length, 2.0f) : 0.0f;
    setColumn(m, 0, x * s);
    setColumn(m, 1, y * s);
    setColumn(m, 2, z * s);
}

// The reference to five characters makes the compiler insist on a four-letter code plus its
// terminator. Parts that the tree does not have are skipped.
void setPartCodes(Obj& o, const char (&code)[5]) {
    if (!o.collTree) return;
    for (uint32_t tag : {makeID32("head"), makeID32("kuti"), makeID32("ketu")})
        if (CollPart* part = o.collTree->getCollPart(tag)) part->specialTag = makeID32(code);
}

// A purple Zibbi's press, hip drop and earthquake count by fp09; the
// framework's own hip drop and quake take no strength, so at fp09 = 0 they
// are declined here and such Zibbis do nothing through these hooks.
struct ColourRule {
    float value;
    bool declined;
};
// Sources other than purple Zibbis keep their full value. For a purple one a value of 10 at rate
// 0.5 becomes 5; a rate of 0 or less sets declined, and the callbacks then return false without
// calling the base.
ColourRule colourRule(Obj& o, Creature* source, float value, int line) {
    if (!source) QUTException::panic(kSource, line, "Z2Assert\n");
    if (!source->isZibbi() || static_cast<Zibbi*>(source)->mKind != Zibbi::Purple) return {value, false};
    const float factor = o.proper().purpleDamageRate.value;
    return {value * factor, !(factor > 0.0f)};
}

// |sin(f / span x 3pi/2)|, or 1 for an animation too short to pulse.
float pulse(float f, float span) { return span > 0.0f ? std::fabs(tableSin(f / span * kThreeHalvesPi)) : 1.0f; }

} // namespace

// A t of 0 gives a and 1 gives b, while alpha is taken from a throughout. Fractions are cut off
// and t is not clamped. A red of 100 mixed with 200 at 0.25 gives 125.
Colour mixColour(const Colour& a, const Colour& b, float t) {
    auto mix = [t](int16_t x, int16_t y) { return int16_t(float(x) * (1.0f - t) + float(y) * t); };
    return Colour{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), a.a};
}

// --- the joint shadows -------------------------------------------------------------------

UmimushiShadowMgr::UmimushiShadowMgr(Obj* owner_) : owner(owner_) {}

// The tube and sphere are members of this object, so they leave the tree before the root is
// deleted and the root holds no link to them.
UmimushiShadowMgr::~UmimushiShadowMgr() {
    tube.removeFromParent();
    sphere.removeFromParent();
    if (root) root->removeFromParent();
    delete root;
}

void UmimushiShadowMgr::init() {
    SysShape::Model* model = owner->model;
    // If either joint is absent its pointer stays null and update() does nothing.
    weak1 = worldOf(model ? model->getJoint("weak_joint1") : nullptr);
    weak2 = worldOf(model ? model->getJoint("weak_joint2") : nullptr);
    // init() runs again for every life, but the root is created and registered just once.
    if (!root) {
        root = new JointShadowRootNode(owner);
        if (shadowMgr) shadowMgr->addJointShadow(owner);
    }
    // The tube may still be detached from an earlier life whose carcass was carried, so its
    // attachment is checked again here.
    if (!tubeAttached()) root->addHead(&tube);
    if (sphere.parent != root) root->add(&sphere);
}

bool UmimushiShadowMgr::tubeAttached() const { return root && tube.parent == root; }

void UmimushiShadowMgr::update() {
    if (!weak1 || !weak2 || !root) return;
    const pc_mtx34& m1 = *weak1;
    const pc_mtx34& m2 = *weak2;
    const Vector3f j1 = translationOf(m1);
    // The second end is drawn back along the joint's x axis. That axis is not normalised, so the
    // distance is 12.5 times the joint's scale.
    const Vector3f j2 = translationOf(m2) + column(m2, 0) * -12.5f;
    const float y = owner->position.y;

    Matrix34f& t = *tube.mMatrix;
    const Vector3f half = (j2 - j1) * 0.5f;
    // Half the span as x axis, with the midpoint as origin, puts x = -1 on the first joint and x =
    // +1 on the second end.
    setColumn(t.m, 0, half);
    // The vertical axis grows with the height above the body's position: a midpoint 40 above it
    // gives 40 + 25 = 65.
    setColumn(t.m, 1, Vector3f(0.0f, (j1.y + j2.y) * 0.5f - y + 25.0f, 0.0f));
    // Swapping x and z with one sign changed gives a horizontal direction at right angles to the
    // span, so the width does not tilt with the joints.
    setColumn(t.m, 2, unit(Vector3f(-half.z, 0.0f, half.x)) * 1.5f);
    setColumn(t.m, 3, (j1 + j2) * 0.5f);

    Matrix34f& s = *sphere.mMatrix;
    const bool alive = owner->isAlive();
    // While alive the sphere turns and scales with the joint; afterwards it uses fixed world axes
    // of length 15.
    setColumn(s.m, 0, alive ? column(m2, 0) * 17.5f : Vector3f(15.0f, 0.0f, 0.0f));
    setColumn(s.m, 1, Vector3f(0.0f, j2.y - y + 25.0f, 0.0f));
    setColumn(s.m, 2, alive ? column(m2, 2) * 15.0f : Vector3f(0.0f, 0.0f, 15.0f));
    setColumn(s.m, 3, Vector3f(j2.x, j2.y - 12.5f, j2.z));

    // No tube under a carcass being carried.
    Creature* carrier = owner->getCarrier();
    const bool carried = carrier && static_cast<Pellet*>(carrier)->isPicked();
    // The tree is changed only when the carried state and the attachment disagree, so the tube is
    // not added twice while nothing changes.
    if (carried && tubeAttached())
        tube.removeFromParent();
    else if (!carried && !tubeAttached())
        root->addHead(&tube);
}

// --- construction and each life ----------------------------------------------------------

Obj::Obj() : shadows(this) {
    // The animator is a member, not a heap object, which is why the destructor clears the pointer
    // and does not delete it.
    animator = &properAnimator;
    mouths.alloc(kMouthCount);
    materialAnimator = new Sys::MatLoopAnimator();
    machine.init(this);
    // No state is current until onInit starts the walk state.
    machine.setCurrState(this, nullptr);
}

Obj::~Obj() {
    // The effects are ended while the members they consist of still exist.
    killBossEffects(*this);
    delete[] mouths.slots;
    delete materialAnimator;
    // Members are destroyed before the base destructor runs, so the base must not find a pointer
    // to one.
    animator = nullptr;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(0x100);
    setPushable(false);
    headJoint = needJoint(model, "head_joint1", 124);
    // An object is reused for several lives, so target, colours, timers and flags are reset here,
    // before the machine starts and its first state can read them.
    targetPosition = homePosition;
    checkpoint = homePosition;
    current = saved = kCalm;
    target = nullptr;
    effectsLit = false;
    melted = false;
    stuckCooldown = stuckCounter = walkTimer = wobblePhase = growlCounter = 0.0f;
    nextState = noStateId<StateID>();
    currentJointOwner = nullptr;
    machine.start(this, kWalk, nullptr);
    auto* mgr = static_cast<Mgr*>(manager);
    if (mgr && mgr->texAnimation) materialAnimator->start(mgr->texAnimation);
    shadows.init();
    bodyMaterial = nullptr;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    // Having no model is accepted, but a model without its data is not.
    if (model && (!q3d || !q3d->modelData)) QUTException::panic(kSource, 166, "Z2Assert\n");
    if (q3d && q3d->modelData) {
        const Q3DMaterialTable& table = q3d->modelData->materialTable;
        // The body material is found by name, so a table without names also ends in the panic
        // below. The search stops at the first match.
        if (table.names) {
            const QUTNameTab names(table.names);
            for (uint16_t i = 0; i < table.count && !bodyMaterial; ++i)
                if (const char* n = names.getName(i); n && std::string_view(n) == kBodyMaterial)
                    bodyMaterial = table.getMaterial(i);
        }
        if (!bodyMaterial) QUTException::panic(kSource, 171, "Z2Assert\n");
    }
    if (!isBlind()) {
        // The sound layer makes no mid boss's object (kind 6) for any type:
        // the boss's own (5 to 7) plays the appearance.
        requireBossSound(soundObj, kSpecies);
        bossAppear(soundObj, signals, false);
    } else {
        setParameters();
        // The blind kind's life comes from its own parameter and is written after setParameters,
        // so this value stands.
        life = maxLife = proper().blindLife.value;
        eyeScale = 0.45f;
        eyesJoint = needJoint(model, "eyes_joint1", 189);
        weakJoint = needJoint(model, "weak_joint2", 189);
        // This joint is optional: without it reshapeEyes uses the eyes' own height.
        kutiJoint = model ? model->getJoint("kuti_joint1") : nullptr;
        // The callback is a plain function on the model's joint and does not know this slug;
        // calcModelMatrix supplies the owner each time.
        if (eyesJoint && eyesJoint->q3dJoint) eyesJoint->q3dJoint->callback = eyesCallback;
        if (weakJoint && weakJoint->q3dJoint) weakJoint->q3dJoint->callback = weakCallback;
    }
    birthType = kBirthNormal;
    ripplePosition = position;
    startBossEffect(ripple);
    ripple.setGlobalScale(scaleFactor);
    const Matrix34f* weak = bossEffectMatrix(*this, "weak_joint2");
    weakRed.setMtxPtr(weak);
    weakBlue.setMtxPtr(weak);
    for (const char* name : {"ef_eye_r", "ef_eye_l"}) {
        // The eighth letter of the name selects the side: r is index 0, l is index 1.
        const int side = name[7] == 'r' ? 0 : 1;
        const Matrix34f* eye = bossEffectMatrix(*this, name);
        eyeRed[side].setMtxPtr(eye);
        eyeBlue[side].setMtxPtr(eye);
    }
    tongueMatrix = worldOf(model ? model->getJoint("bero_joint1") : nullptr);
    eat.setMtxPtr(bossEffectMatrix(*this, "bero_joint1"));
    deadBubbles.setMtxPtr(bossEffectMatrix(*this, "bero_joint1"));
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    // The blind kind is half size, and this one factor also reaches the collision tree, the view
    // sphere, the round shadow and the effects. A lodRadius of 200 becomes 100.
    const float s = isBlind() ? kBlindScale : 1.0f;
    scaleFactor = s;
    scale = Vector3f(s, s, s);
    if (collTree && collTree->root) collTree->root->setScale(s);
    lodSphere.radius = s * common().lodRadius.value;
    // The common group is shared by the whole set: on a map with both kinds
    // the normal sea slug keeps this map-collision radius too.
    if (isBlind()) common().mapCollRadius.value = kBlindMapRadius;
    // The same parameter sizes the visible joint in reshapeWeakPoint, so the blind kind's weak
    // spot and its collision part change together.
    if (collTree)
        if (CollPart* weak = collTree->getCollPart(makeID32("weak"))) weak->setScale(parmSet().weakPointScale);
}

void Obj::initMouthSlots() {
    // The radius is not multiplied by the body scale: the blind kind's mouths are 25 against 30,
    // not half.
    const float radius = isBlind() ? kBlindMouthRadius : kMouthRadius;
    for (int i = 0; i < kMouthCount; ++i) {
        // A slot whose joint is missing is not bound but still gets its radius, so later code must
        // check the joint.
        if (model && model->getJoint(kMouthJoints[i])) mouths.setup(i, model, kMouthJoints[i]);
        MouthCollPart* part = mouths.getSlot(i);
        part->radius = part->baseRadius = radius;
    }
}

// --- per frame ---------------------------------------------------------------------------

void Obj::simulate(float frameTime) {
    // The cooldown runs down by the frame ratio and stops at zero, so a remainder of 0.4 less a
    // ratio of 1 gives 0.
    stuckCooldown = std::max(0.0f, stuckCooldown - EnemyFunc::frameRatio());
    EnemyBase::simulate(frameTime);
}

float Obj::getBodyRadius() {
    // The body has a radius only while petrified; otherwise it reports 0.
    if (!(statusFlags & Petrified)) return 0.0f;
    return isBlind() ? 50.0f : 100.0f;
}

void Obj::getShadowParam(ShadowParam& out) {
    // The shadow lies below the head horizontally but takes its height from the body, so a raised
    // head does not lift it.
    const Vector3f head = headJoint ? translationOf(*headJoint->getWorldMatrix()) : position;
    out.position = Vector3f(head.x, position.y + 5.0f, head.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 10.0f;
    out.radius = 80.0f * scaleFactor;
}

void Obj::doUpdate() {
    // The state runs first, so the ripple and mouths below use whatever position it leaves.
    machine.exec(this);
    // The ripple sits on the water surface, or 50 below the body when there is no water box.
    ripplePosition = Vector3f(position.x, waterBox ? waterBox->getSeaLevel() : position.y - kRippleBelow, position.z);
    mouths.update();
}

void Obj::calcModelMatrix() {
    // The guard must exist before the base calculation, because the joint callbacks take their
    // owner from it.
    JointOwnerGuard guard(this, isBlind());
    EnemyBase::calcModelMatrix();
    // The shadows read the weak joints' world matrices, so they have to follow the calculation
    // that fills them.
    shadows.update();
    if (target && effectsLit) {
        // The growl sounds when the counter is exactly 0, which works because the reset below
        // stores 0 and not a remainder. At a ratio of 1 it goes from 29 to 30, resets, and sounds
        // every 30 calls.
        if (growlCounter == 0.0f) sound(targetIsSecond() ? Sound::kGrowlSecond : Sound::kGrowlFirst);
        growlCounter += EnemyFunc::frameRatio();
        if (growlCounter > kGrowlTicks) growlCounter = 0.0f;
    }
    if (!isBlind()) {
        requireBossSound(soundObj, kSpecies);
        bossFaderVote(soundObj, signals, true);
        return;
    }
    for (int i = 0; i < mouths.count; ++i) {
        MouthCollPart* part = mouths.getSlot(i);
        // Only a slot that holds a creature and has a joint is rebuilt. This comes after the base
        // calculation, which would otherwise overwrite the new matrix.
        if (part->stuckCreature && part->joint) rebuildHeldMatrix(*part->joint->getWorldMatrix());
    }
}

// The body colour into its material, then the body's scrolling texture.
void Obj::onEnterDrawLists() {
    // The colour states write only to current; here it reaches the material, before calcMaterial
    // and updateDisplayLists below.
    if (bodyMaterial && bodyMaterial->tevBlock)
        bodyMaterial->tevBlock->setColor(0, GXColorS10{current.r, current.g, current.b, current.a});
    materialAnimator->animate(30.0f);
    if (Q3DModel* q3d = model ? model->q3dModel : nullptr) {
        q3d->calcMaterial();
        q3d->updateDisplayLists();
    }
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    EnemyBase::fillLifeGaugeParam(out);
    if (isBlind()) out.position.y = position.y + kBlindGaugeHeight;
}

void Obj::reshapeEyes(pc_mtx34& eyes) {
    scaleAxes(eyes, eyeScale);
    const float mouthHeight = kutiJoint ? (*kutiJoint->getWorldMatrix())[1][3] : eyes[1][3];
    // At the initial eyeScale of 0.45 the weights add up to 1, so the eyes move to a point between
    // their own height and 5 below the mouth. Eyes at 100 and a mouth at 40 give 45 + 22 - 2.75 =
    // 64.25. Another eyeScale breaks that sum and shifts the height too.
    eyes[1][3] = eyeScale * eyes[1][3] + kEyeBlend * mouthHeight - kEyeBlend * kEyeLift;
}

void Obj::reshapeWeakPoint(pc_mtx34& weak) { scaleAxes(weak, parmSet().weakPointScale); }

float Obj::territory() const {
    return gameSystemInCave() ? proper().caveTerritory.value : common().territoryRadius.value;
}

// No target, a target that is not a Navi and the Navi of index 0 all give false, and thus the red
// colours and the first growl.
bool Obj::targetIsSecond() const { return target && target->isNavi() && static_cast<Navi*>(target)->mIndex != 0; }

void Obj::sound(uint32_t id) { bossSound(soundObj, signals, id); }

// --- damage and petrification ------------------------------------------------------------

bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    // Stone is tested before anything else, so here a hit counts in full for any source, part or
    // height, and a null source is accepted.
    if (statusFlags & Petrified) {
        addDamage(damage, 1.0f);
        return true;
    }
    if (!source) QUTException::panic(kSource, 678, "Z2Assert\n");
    if (!source->isAlive()) return false;
    if (part) {
        // Through a part only a clinging attacker hurts it.
        if (!source->isStickTo()) return false;
        addDamage(damage, 1.0f);
        return true;
    }
    // A hit on no particular part counts only from below this height: with the body at 10, an
    // attacker at 59 hurts it and one at 60 does not. It is scaled by damageRate, unlike the hits
    // through a part.
    if (!(source->getPosition().y < position.y + kBelowBody)) return false;
    addDamage(damage * proper().damageRate.value, 1.0f);
    return true;
}

bool Obj::pressCallBack(Creature* source, float damage, CollPart* part) {
    const ColourRule rule = colourRule(*this, source, damage, 714);
    return !rule.declined && EnemyBase::pressCallBack(source, rule.value, part);
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    const ColourRule rule = colourRule(*this, source, damage, 733);
    return !rule.declined && EnemyBase::hipdropCallBack(source, rule.value, part);
}

bool Obj::earthquakeCallBack(Creature* source, float power) {
    // Here the quake's power is scaled, not a damage value.
    const ColourRule rule = colourRule(*this, source, power, 752);
    return !rule.declined && EnemyBase::earthquakeCallBack(source, rule.value);
}

bool Obj::eatWhiteZibbiCallBack(Creature* source, float) {
    // The damage passed in is ignored in favour of the slug's own parameter.
    return EnemyBase::eatWhiteZibbiCallBack(source, proper().whiteDamage.value);
}

void Obj::clearTargetVelocity() {
    // doFinishStoneState is the counterpart: it puts the part codes back and relights the eyes if
    // there is a target.
    EnemyBase::clearTargetVelocity();
    // Zibbis may cling to the petrified head, mouth and tail.
    setPartCodes(*this, "st__");
    ripple.fade();
    fadeWeakEyeEffects();
}

void Obj::doFinishStoneState() {
    setPartCodes(*this, "____");
    const EnemyParmsBase::Parms& g = common();
    // Clinging Zibbis are shaken off as the stone ends, since the codes that let them hold on have
    // just been withdrawn.
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kNoDirection);
    shakeHitCount = 0.0f;
    if (target) createWeakEyeEffects();
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(Motion::kCarcass, nullptr); }

// --- glows, colour and effects -------------------------------------------------------------

void Obj::createWeakEyeEffects() {
    if (!target) return;
    // This flag, together with a target, also lets calcModelMatrix play the growl.
    effectsLit = true;
    const bool blue = targetIsSecond();
    if (blue) {
        startBossEffect(weakBlue);
        for (efx::TUmiEyeBlue& e : eyeBlue) startBossEffect(e);
    } else {
        startBossEffect(weakRed);
        for (efx::TUmiEyeRed& e : eyeRed) startBossEffect(e);
    }
}

void Obj::fadeWeakEyeEffects() {
    // Both colours are faded, not just the present target's, because the target may have changed
    // or gone since they were lit.
    weakRed.fade();
    weakBlue.fade();
    for (efx::TUmiEyeRed& e : eyeRed) e.fade();
    for (efx::TUmiEyeBlue& e : eyeBlue) e.fade();
    effectsLit = false;
}

void Obj::fadeAllEffects() {
    fadeWeakEyeEffects();
    ripple.fade();
}

void Obj::updateAngryColour() {
    // Subtracting 1 makes frame 1 the start of each curve.
    const float f = getMotionFrame() - 1.0f;
    const float n = getMotionFrameMax();
    const bool atEnd = keyEvent() == kEnd;
    // Outside the find state this method does the dying fade, from the target's high colour or
    // from calm.
    if (getStateID() != kFind) {
        // A quarter sine over 100 frames, fast at first: frame value 50 gives about 0.71, 100
        // gives 1, and later frames hold 1.
        const float d = f <= float(kDyingFrames) ? tableSin(f * 0.01f * kHalfPi) : 1.0f;
        const Colour base = target ? (targetIsSecond() ? kBlueHigh : kRedHigh) : kCalm;
        current = mixColour(base, kDying, d);
        return;
    }
    float t = 0.0f;
    if (getCurrAnimIndex() == Motion::kFindFromCalm) {
        t = pulse(f, n - 1.0f);
    } else if (target) {
        // A repeated find has three phases: up to 10 the saved colour fades to calm, up to 48 the
        // last mix is kept by returning early, and then the pulse starts.
        if (f < float(kAngryHoldFrom) && !atEnd) {
            current = mixColour(saved, kCalm, f / float(kAngryHoldFrom));
            return;
        }
        if (f < float(kAngryPulseFrom) && !atEnd) return;
        // Both arguments are counted from 48. With 100 frames the span is 51, so the peaks fall at
        // 65 and 99 and the low point at 82.
        t = pulse(f - float(kAngryPulseFrom), n - float(kAngryPulseFrom) - 1.0f);
    }
    // The end event forces the full high colour, even if the animation stops short of its last
    // frame.
    if (atEnd) t = 1.0f;
    current = targetIsSecond() ? mixColour(kBlueLow, kBlueHigh, t) : mixColour(kRedLow, kRedHigh, t);
}

void Obj::updateCalmColour() {
    const float f = getMotionFrame() - 1.0f;
    // The pulse reaches calm a third of the way through, swings back to the saved colour at two
    // thirds and ends calm. The saved colour has to be set before this motion starts.
    const float t = keyEvent() == kEnd ? 1.0f : pulse(f, getMotionFrameMax() - 1.0f);
    current = mixColour(saved, kCalm, t);
}

void Obj::createAttackEffect() {
    efx::TUmiAttack attack(bossEffectMatrix(*this, "bero_joint1"));
    efx::ArgScale sized(position, scaleFactor);
    attack.create(&sized);
}

void Obj::createFlickEffect() {
    // Without a water box there is neither splash effect nor sound.
    if (!waterBox) return;
    efx::ArgScale sized(ripplePosition, scaleFactor);
    efx::TUmiFlick().create(&sized);
    bossSplashAt(signals, Sound::kFlick, ripplePosition, 0.8f);
}

void Obj::createEatEffect() {
    startBossEffect(eat);
    eat.setGlobalScale(scaleFactor);
}

void Obj::createDeadBubbleEffect() {
    startBossEffect(deadBubbles);
    deadBubbles.setGlobalScale(scaleFactor);
}

void Obj::createDeadMeltEffect() {
    efx::ArgScale sized(ripplePosition, scaleFactor);
    efx::TUmiDeadmelt().create(&sized);
    // From now on the joint callbacks do nothing; onInit clears the flag for the next life.
    melted = true;
}

void Obj::removeRoundShadow() {
    if (shadowMgr) shadowMgr->delNormalShadow(this);
}

void Obj::startFindMotion() {
    // The motion chosen here also selects the branch in updateAngryColour. From calm the pulse can
    // start at once; from any other colour the old glows are faded and the longer course through
    // calm is used.
    if (current == kCalm) {
        startMotion(Motion::kFindFromCalm, this);
    } else {
        fadeWeakEyeEffects();
        startMotion(Motion::kFindAgain, this);
    }
    nextState = noStateId<StateID>();
}

} // namespace Game::UmiMushi
