// Gates and electric gates: the three segments, their blows and falls, the
// box the Zibbis walk to, the waypoint the gate blocks, and the gate's
// generator entries and saved state.
#include "Game/Items/ItemGate.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/Items/WorkItemResources.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "ZSM/WorkItem.h"
#include "efx/TObject.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

// Runs a gate from its generator entry to the fall of its last segment. A blow reaches the current
// state through interactAttack and only adds to the pending damage; the damaged state's exec takes
// it off the life, and a life below 0 starts the fall. The fall's key event refills the life for
// the next segment or, after the last, retires the gate and opens its waypoint. A manager loads
// the shapes its gates share, then sets life, init, facing and position of each new gate in that
// order. Saved state is the life and the fallen count, from which loading rebuilds the rest.
constexpr const char* kItemGateSource = "plugProjectTervaneU/itemGate";
constexpr float kItemGateTwoPi = 6.2831855f;
constexpr float kBoundingRadius = 170.0f;
// Half the gate's depth and half its width.
constexpr float kHalfDepth = 20.0f;
constexpr float kHalfWidth = 76.5f;
// A worker nearer than this to a face, and this near its end, works there.
constexpr float kWorkGap = 50.0f;
constexpr float kWorkSide = 30.0f;
constexpr float kGaugeHeight = 120.0f;
constexpr float kGaugeRadius = 10.0f;

// Which material animation a gate kind plays.
enum class GateLook : bool { kColours, kScroll };

// The files of a gate kind, in its folder.
struct GateFiles {
    const char* archive;
    const char* model;
    uint32_t loadFlags;
    const char* texts;
    const char* animList;
    const char* collParts;
    const char* movingPlatform;
    const char* fixedPlatform;
    const char* archiveAgain; // the archive again, by its full path
    const char* material;
    GateLook look;
};
constexpr const char* kGateFolder = "user/Tervane/objects/gates";
constexpr GateFiles kPlainGateFiles = {"gate-arc.szs",   "gate_soft.bmd",   0x20000000,
                                       "gate-texts.szs", "gateAnimMgr.txt", "gateColl.txt",
                                       "cent.pla",       "side.pla",        "user/Tervane/gates/gate-arc.szs",
                                       "gate_soft.brk",  GateLook::kColours};
constexpr GateFiles kElectricGateFiles = {"e-gate-arc.szs",   "e-gate.bmd",     0x21000000,
                                          "e-gate-texts.szs", "e-animmgr.txt",  "e-coll.txt",
                                          "e-cent.pla",       "e-side.pla",     "user/Tervane/gates/e-gate-arc.szs",
                                          "e-gate.btk",       GateLook::kScroll};
constexpr float kScrollSpeed = 30.0f;

// The archive mounted once more by its full path, then the material
// animation taken from whichever mounted archive holds it and bound to the
// model data. Without the file the gates keep their model's own look.
void loadGateLook(BaseItemMgr& mgr, const GateFiles& files, GateShapes& shapes) {
    Q3DModelData* data = mgr.getModelData(0);
    if (!data) return;
    // Mounted before the lookup below, which searches the mounted archives by file name alone.
    QKRArchive::mount(files.archiveAgain, 1, nullptr, QKRArchive::kMountHead);
    SysShape::Model::enableMaterialAnim(data, 0);
    void* resource = QKRFileLoader::getGlobalResource(files.material, nullptr);
    if (!resource) {
        std::printf("[Gate] %s not found: the gates keep their model's own look\n", files.material);
        return;
    }
    // The cast gives both arms the base type, so the reference binds to the field in shapes and
    // not to a temporary.
    Sys::MatBaseAnimation& look =
        files.look == GateLook::kColours ? static_cast<Sys::MatBaseAnimation&>(shapes.colourLook) : shapes.scrollLook;
    look.connect(resource, data, QKRFileLoader::getGlobalResSize(resource));
    // Set only once connect has yielded an animation, so onInit can take a non-null look as one
    // that is ready to start.
    if (look.animation) shapes.look = &look;
}

// Fills the manager and its shapes for one gate kind. If the archive doesn't open, it returns with
// no model, platforms or look loaded, which is why the gate code tests each of them before use.
void loadGateKind(BaseItemMgr& mgr, const GateFiles& files, GateShapes& shapes) {
    mgr.mObjectPathName = kGateFolder;
    if (!openKindArchive(mgr, files.archive)) return;
    mgr.allocModelData(1);
    loadKindModel(mgr, files.model, 0, files.loadFlags, SharedLists::kNone);
    QKRArchive* texts = mgr.openTextArchive(files.texts);
    mgr.loadAnimMgr(texts, files.animList);
    mgr.loadCollPartFactory(texts, files.collParts);
    shapes.moving = mgr.createPlatform(texts, files.movingPlatform);
    shapes.fixed = mgr.createPlatform(texts, files.fixedPlatform);
    // The text archive may close only here, after the animations, the collision parts and both
    // platforms have been read from it.
    mgr.closeTextArchive();
    loadGateLook(mgr, files, shapes);
}

// Callers pass their own __LINE__, so the panic names the place that got the null entry. It must
// run before the entry is cast and read.
void requireParm(GenItemParm* parm, int line) {
    if (!parm) QUTException::panic(kItemGateSource, line, "Z2Assert");
}

// The unchecked cast holds because postConstruct makes the sound creature as a ZSM::WorkItem. The
// result is null before that, so callers test it.
ZSM::WorkItem* workSound(ItemGate* gate) { return static_cast<ZSM::WorkItem*>(gate->mSoundCreature); }

// Standing untouched. The first blow stores its damage and changes state; the life itself doesn't
// move until the damaged state's exec.
class GateWaitState : public GateState {
public:
    GateWaitState() : GateState(GateFSM::kWait) {}
    void onDamage(ItemGate* gate, float damage) override {
        gate->damage += damage;
        transit(gate, GateFSM::kDamaged, nullptr);
    }
};

// Plays the blow animation of the current segment while taking off damage. Further blows add to
// the sum without restarting the animation.
class GateDamagedState : public GateState {
public:
    GateDamagedState() : GateState(GateFSM::kDamaged) {}
    void init(ItemGate* gate, StateArg*) override {
        gate->startMotion(gate->segmentsDown, true);
        // The state object is used again for every blow, so a true left from the last one would
        // end this one at once.
        keyed = false;
    }
    // A life of exactly 0 still stands; only below 0 does the segment fall.
    void exec(ItemGate* gate) override {
        // Takes all damage gathered since the last exec in one step: with a life of 50, blows of
        // 30 and 40 give -20 and the segment falls.
        gate->life -= gate->damage;
        gate->damage = 0.0f;
        if (gate->life < 0.0f) {
            transit(gate, GateFSM::kDown, nullptr);
            return;
        }
        // Tested after the life, so a fatal blow on the frame of the key event still brings the
        // segment down.
        if (keyed) transit(gate, GateFSM::kWait, nullptr);
    }
    void onDamage(ItemGate* gate, float damage) override { gate->damage += damage; }
    // Any key event ends the blow, whatever its type, so the first key in the animation decides
    // how long the state lasts.
    void onKeyEvent(ItemGate*, const SysShape::KeyEvent&) override { keyed = true; }

    bool keyed = false;
};

// Plays one segment's fall. Blows landing meanwhile are kept in damage and count against the next
// segment.
class GateDownState : public GateState {
public:
    GateDownState() : GateState(GateFSM::kDown) {}
    void init(ItemGate* gate, StateArg*) override { gate->startFall(); }
    void onDamage(ItemGate* gate, float damage) override { gate->damage += damage; }
    void onKeyEvent(ItemGate* gate, const SysShape::KeyEvent&) override {
        // A fallen gate stays in this state, and a later key event would otherwise count one more
        // segment down.
        if (gate->isGone()) return;
        gate->onFallEnd();
        if (gate->isGone()) return;
        // Damage gathered during the fall goes straight to the damaged state; waiting would leave
        // it untouched until another blow came.
        transit(gate, gate->damage > 0.0f ? GateFSM::kDamaged : GateFSM::kWait, nullptr);
    }
};

} // namespace

// --- state machine -----------------------------------------------------------

GateFSM::~GateFSM() {
    // The machine owns the states that init registers with new.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void GateFSM::init(ItemGate*) {
    create(kStateCount);
    registerState(new GateWaitState);
    registerState(new GateDamagedState);
    registerState(new GateDownState);
}

// --- item --------------------------------------------------------------------

ItemGate::ItemGate() : WorkItem(kTypeGate) {
    // The states must be registered before onInit starts the machine in kWait.
    mFsm->init(this);
    mBoundingSphere.radius = kBoundingRadius;
}

void ItemGate::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

// Sets up the standing gate but not its life, which the generator path has to set itself. The
// model is made once and kept if init runs again.
void ItemGate::onInit(CreatureInitArg* arg) {
    if (!model) model = makeKindModel(mMgr, 0);
    if (model && mMgr) mAnimator.manager = mMgr->mAnimMgr;
    if (mAnimator.manager) mAnimator.startAnim(0, nullptr);
    // Speed 0 holds animation 0 at its start until startMotion sets the speed again.
    mAnimSpeed = 0.0f;
    mFsm->start(this, GateFSM::kWait, nullptr);
    setAlive(true);
    // A null argument also fails this cast and gives a random facing; placeFromGenerator passes
    // null and writes the real angle afterwards.
    if (auto* gate = dynamic_cast<ItemGateInitArg*>(arg))
        faceDir = gate->faceDir;
    else
        faceDir = pc_rand_fraction() * kItemGateTwoPi;
    if (shapes && shapes->look) materialAnimator.start(shapes->look);
}

// Hides the moving part once it has fallen or is out of view, then sets the material.
// movingPlatformOn thus governs both the collision and the drawing of that part.
void ItemGate::onEntryModel() {
    if (!model) return;
    const bool standing = movingPlatformOn && (lodFlags & kLODVisible) != 0;
    SysShape::Joint* moving = electric ? nullptr : model->getJoint("move");
    // An electric gate switches joint 0; a plain one switches its "move" joint and, if the model
    // lacks it, leaves visibility alone.
    if (electric || moving) model->jointVisible(standing, moving ? int(moving->index) : 0);
    if (!materialAnimator.animation) return;
    if (electric) {
        materialAnimator.animate(kScrollSpeed);
        return;
    }
    // The colour animation serves as a palette: the frame number is the generator's colour, so
    // colour 2 shows frame 2, and a step of 0 keeps it there.
    materialAnimator.setCurrFrame(float(generatorKind));
    materialAnimator.animate(0.0f);
}

// Blows use index segmentsDown and falls segmentsDown + kFallAnimBase. Only a keyed motion reports
// its key events to the gate and so can move the state machine on; loading asks for unkeyed ones.
void ItemGate::startMotion(int index, bool keyed) {
    motionIndex = index;
    motionKeyed = keyed;
    if (mAnimator.manager && index < mAnimator.manager->count()) mAnimator.startAnim(index, keyed ? this : nullptr);
    mAnimSpeed = kAnimSpeed;
}

namespace {

// The falling segment's burst on the gate's model matrix, in the gate's
// colour.
void playFallEffect(const Matrix34f& model, int colour) {
    // Colour 0 has its own burst and all other values share the second. The effect gets the
    // address of the matrix, so that must be the gate's own and not a local copy.
    if (colour == 0) {
        efx::TGate1Down fall;
        fall.mMtx = &model;
        fall.create(nullptr);
    } else {
        efx::TGate2Down fall;
        fall.mMtx = &model;
        fall.create(nullptr);
    }
}

} // namespace

void ItemGate::startFall() {
    startMotion(segmentsDown + kFallAnimBase, true);
    playFallEffect(baseMatrix, generatorKind);
    hitRecord.count += kFallHitCount;
    if (mSoundCreature) playSound(kFallSound, 0);
    // segmentsDown rises only in onFallEnd, so during the third fall of three it is still 2, and 2
    // + 1 marks the last.
    const bool last = segmentsDown + 1 == segmentCount;
    if (!last || !gameSystemInPlay()) return;
    PlayData& data = playData();
    if (data.isDemoFlag(kFoundGateFlag)) return;
    if (moviePlayer) {
        moviePlayer->focusCreature = this;
        moviePlayer->play(MoviePlayArg("g18_find_gate", position, faceDir));
    }
    // Set even when there is no movie player, so the scene is not tried again at a later gate.
    data.setDemoFlag(kFoundGateFlag);
}

void ItemGate::onFallEnd() {
    // The next segment starts with a full life and damage beyond the last one's life is lost: a
    // segment that ends at -20 takes nothing from the next.
    life = maxLife;
    ++segmentsDown;
    if (!isGone()) return;
    // The electricity goes with the last segment.
    crackle.fade();
    crackleAtFace.fade();
    // Cleared as well as removing the platform, since placePlatforms would add it again if the
    // gate were placed anew.
    movingPlatformOn = false;
    removeJointPlatform(movingInstance);
    setAlive(false);
    // Reopens the route that closeWayPoint shut; the pointer is null when no route manager or
    // waypoint was found.
    if (wayPoint) wayPoint->setOpen(true);
    mWorkDelay.finish();
    leaveWorkSound();
    ZSM::playSystemSe(kGoneSystemSound);
}

void ItemGate::leaveWorkSound() {
    if (ZSM::WorkItem* sound = workSound(this)) sound->leaveWorkEvent();
}

// Turns the hits since the last update into a throttle value that rises by their count and, in an
// update without hits, falls by kThrottleDecay down to 0.
void ItemGate::doAI() {
    if (hitRecord.count > 0)
        hitRecord.percent += hitRecord.count;
    else
        hitRecord.percent = hitRecord.percent > kThrottleDecay ? hitRecord.percent - kThrottleDecay : 0;
    // Cleared before the state runs, so the hits that startFall adds during exec are kept for the
    // next update.
    hitRecord.count = 0;
    mFsm->exec(this);
    // Ends the work sound when blows have paused; interactAttack joins it again on the next one.
    if (mWorkDelay.update() == WorkDelayRecord::kWorkPause) leaveWorkSound();
    if (electric && isAlive() && mSoundCreature) mSoundCreature->startSound(kHumSound, 0);
}

void ItemGate::doUpdateState() {
    doAI();
    updateWorkPosition();
    if (mSoundCreature) mSoundCreature->frameWork();
    updateCell();
    updateLOD();
}

// Accepts every blow, even during a fall. The damage is only handed to the state here, so the life
// changes in a later exec and not within this call.
bool ItemGate::interactAttack(InteractAttack& attack) {
    if (GateState* state = getCurrState()) state->onDamage(this, attack.mDamage);
    const int answer = mWorkDelay.hit();
    ZSM::WorkItem* sound = workSound(this);
    // Joins only when work starts or resumes, not on each blow, to pair with the leave on a pause
    // or at the gate's end.
    if (sound && (answer == WorkDelayRecord::kWorkStart || answer == WorkDelayRecord::kWorkResume))
        sound->joinWorkEvent();
    return true;
}

void ItemGate::getLifeGaugeParam(LifeGaugeParam& out) {
    out.position = position + Vector3f(0.0f, kGaugeHeight, 0.0f);
    out.radius = kGaugeRadius;
    const float whole = float(segmentCount) * maxLife;
    // The share of life left in the whole gate. With three segments of 1000, one down and 500 left
    // on the next, it is (1 * 1000 + 500) / 3000 = 0.5. Once all are down the refilled life
    // cancels the -1 segment and gives 0.
    out.ratio = whole > 0.0f ? (float(segmentCount - segmentsDown - 1) * maxLife + life) / whole : 0.0f;
    out.shown = (lodFlags & kLODVisible) != 0;
}

// --- placing -----------------------------------------------------------------

void ItemGate::onPositionSet() {
    // The facing must be final by now, as the matrix, the box and the crackle all take it from
    // faceDir. The model is posed before the platforms are placed on its joints.
    baseMatrix.makeTR(position, Vector3f(0.0f, faceDir, 0.0f));
    poseItemModel(*this);
    placePlatforms();
    setUpBox();
    closeWayPoint();
    if (electric) startCrackle();
}

// On the "gate" joint, or on the gate's own matrix while it has no model.
void ItemGate::startCrackle() {
    SysShape::Joint* joint = model ? model->getJoint("gate") : nullptr;
    crackle.setMtxPtr(joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : &baseMatrix);
    efx::Arg at(position);
    crackle.create(&at);
    efx::ArgRotY facing(position, faceDir);
    crackleAtFace.create(&facing);
}

// The moving part's platform follows its joint and goes when the gate has
// fallen; the fixed part's stands on a copy of its joint's place for good.
void ItemGate::placePlatforms() {
    if (!shapes) return;
    if (movingPlatformOn)
        addJointPlatform(*this, movingInstance, shapes->movingTag, shapes->moving, shapes->movingJoint,
                         PlatformCopy::kFollow);
    addJointPlatform(*this, fixedInstance, shapes->fixedTag, shapes->fixed, shapes->fixedJoint, PlatformCopy::kClone);
}

// Builds four planes facing outward, so a point inside the box is at a negative distance from all
// of them. Their order is fixed for the methods below: front, back, +x side, -x side. For a gate
// at z = 100 with faceDir 0, the faces lie at z = 120 and z = 80.
void ItemGate::setUpBox() {
    const float s = tableSin(faceDir);
    const float c = tableCos(faceDir);
    zAxis = Vector3f(s, 0.0f, c);
    xAxis = Vector3f(c, 0.0f, -s);
    const float along = zAxis.dot(position);
    const float across = xAxis.dot(position);
    planes[0] = Plane(zAxis, along + kHalfDepth);
    planes[1] = Plane(zAxis * -1.0f, -along + kHalfDepth);
    planes[2] = Plane(xAxis, across + kHalfWidth);
    planes[3] = Plane(xAxis * -1.0f, -across + kHalfWidth);
}

// Whatever waypoint is nearest, closed and brought onto the gate: the
// route runs through the gate only once it has fallen.
void ItemGate::closeWayPoint() {
    wayPoint = nullptr;
    if (!Pathfinder::routeMgr) return;
    WPSearchArg arg(position, nullptr, false, 0.0f);
    wayPoint = Pathfinder::routeMgr->getNearestWayPoint(arg);
    if (!wayPoint) return;
    // Asks isGone instead of always closing, so a fallen gate that is placed again leaves the
    // route open.
    wayPoint->setOpen(isGone());
    wayPoint->position = position;
}

// --- the Zibbis' work ----------------------------------------------------------

bool ItemGate::getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
    const float r = sphere.radius;
    // True once the sphere touches the plane from inside or lies beyond it. With a radius of 10,
    // that begins 10 units inside the plane.
    auto reached = [&](int i) { return planes[i].calcDist(sphere.center) >= -r; };
    const bool front = reached(0);
    const bool back = reached(1);
    if (front || back) {
        // Off the end of a face the worker first moves sideways, then straight at the gate. With a
        // radius of 10 it turns once its centre is less than 66.5 from the middle, since 66.5 -
        // 76.5 = -10.
        if (reached(2))
            direction = xAxis * -1.0f;
        else if (reached(3))
            direction = xAxis;
        else
            direction = front ? zAxis * -1.0f : zAxis;
        return true;
    }
    // Between the two faces but at a side, the worker walks forward along zAxis until it counts as
    // in front. Well inside the box the direction is zero, and the answer is still true.
    direction = reached(2) || reached(3) ? zAxis : Vector3f(0.0f, 0.0f, 0.0f);
    return true;
}

// Measures from the sphere's surface, not its centre. With a radius of 10, a centre 50 in front
// and 90 to the side gives a gap of 20 and a side of 3.5, so 23.5.
float ItemGate::getWorkDistance(Sys::Sphere& sphere) {
    const float r = sphere.radius;
    const float front = planes[0].calcDist(sphere.center) - r;
    const float back = planes[1].calcDist(sphere.center) - r;
    float side = planes[2].calcDist(sphere.center) - r;
    // The side planes face opposite ways, so at most one distance is positive; a negative result
    // means within the width and becomes 0.
    if (side <= 0.0f) side = planes[3].calcDist(sphere.center) - r;
    if (side < 0.0f) side = 0.0f;
    const float gap = front > 0.0f ? front : back;
    if (gap > 0.0f) return gap < kWorkGap && side < kWorkSide ? gap + side : kNoWork;
    // Neither gap is positive here, so the sphere touches or overlaps the gate's depth: distance 0
    // within its width, no work beyond its ends.
    return side == 0.0f ? 0.0f : kNoWork;
}

// --- saving ------------------------------------------------------------------

void ItemGate::saveState(Stream& stream) {
    // loadState reads the same two values in this order and counts on their 8 bytes.
    stream.writeFloat(life);
    stream.writeInt(segmentsDown);
}

void ItemGate::loadState(Stream& stream) {
    // Checks for both values before reading either, so a short stream can't change the life and
    // leave the old count.
    if (!streamValueFollows(stream, 8)) {
        std::printf("[Gate] saved state cut short: the gate stays as it stands\n");
        return;
    }
    life = stream.readFloat();
    int down = stream.readInt();
    if (down < 0 || down > segmentCount) {
        std::printf("[Gate] saved segments down %d out of 0..%d: clamped\n", down, segmentCount);
        // Keeps the count within the range the animation indices are built from: 5 of 3 becomes 3,
        // a fallen gate.
        down = down < 0 ? 0 : segmentCount;
    }
    segmentsDown = down;
    if (!isGone()) {
        // The start of the next segment's fall serves as the standing pose. It is unkeyed, and its
        // speed is zeroed after the call because startMotion sets it.
        startMotion(segmentsDown + kFallAnimBase, false);
        mAnimSpeed = 0.0f;
        return;
    }
    // A fallen gate takes the last frame of the last fall. Going round startFall and onFallEnd
    // means no burst, sound or cutscene on loading.
    startMotion(kFallAnimBase + segmentCount - 1, false);
    if (mAnimator.manager) mAnimator.setLastFrame();
    mAnimSpeed = 0.0f;
    movingPlatformOn = false;
    if (movingInstance) movingInstance->setEnabled(false);
    crackle.fade();
    crackleAtFace.fade();
    setAlive(false);
    // Works for a gate already placed; one placed after loading gets its open waypoint from
    // closeWayPoint.
    if (wayPoint) wayPoint->setOpen(true);
}

// --- managers ----------------------------------------------------------------

namespace {

void writeLife(Stream& stream, const GenGateParm& p) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeFloat(p.life);
    stream.textPrintf("\t#ライフ\r\n");
}

// On false the entry keeps the life it had, and the caller must read no further fields.
bool readLife(Stream& stream, GenGateParm& p) {
    if (!streamValueFollows(stream, 4)) {
        std::printf("[Gate] generator entry without its life: kept %g\n", double(p.life));
        return false;
    }
    p.life = stream.readFloat();
    return true;
}

// The generator's gate: life and maximum life from the entry, facing the
// entry's y angle.
BaseItem* placeFromGenerator(ItemGate* gate, Vector3f& position, Vector3f& rotation, const GenGateParm& p) {
    // Set before init, which doesn't touch the life, and equal to the maximum so that the gauge
    // starts full.
    gate->life = gate->maxLife = p.life;
    gate->init(nullptr);
    // After init, which would replace the angle with a random one, and before setPosition, since
    // placing the gate uses it.
    gate->faceDir = generatorFaceDir(rotation);
    gate->setPosition(position, false);
    return gate;
}

} // namespace

void ItemGateMgr::setupDependencies() {
    for (CNode* n = mNodeObjectMgr.root.child; n; n = n->next)
        static_cast<TObjectNode<ItemGate>*>(n)->object->setupDependencies();
}

ItemGateMgr::ItemGateMgr() {
    mName = "Gate";
    shapes.movingTag = makeID32("gate");
    shapes.fixedTag = makeID32("none");
    loadGateKind(*this, kPlainGateFiles, shapes);
}

// The gate points at the manager's shapes and doesn't copy them, so the manager must outlive its
// gates.
ItemGate* ItemGateMgr::birth() {
    auto* gate = new ItemGate;
    gate->mMgr = this;
    gate->shapes = &shapes;
    mNodeObjectMgr.add(gate);
    gate->postConstruct();
    return gate;
}

void ItemGateMgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    requireParm(parm, __LINE__);
    auto* p = static_cast<GenGateParm*>(parm);
    writeLife(stream, *p);
    stream.textWriteTab(stream.tabDepth);
    stream.writeByte(p->colour);
    stream.textPrintf("\t#Color\r\n");
}

// '0000' entries hold nothing, '0001' the life alone, later ones the
// colour too.
void ItemGateMgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    requireParm(parm, __LINE__);
    auto* p = static_cast<GenGateParm*>(parm);
    // Set first, so every early return below leaves a valid colour.
    p->colour = 0;
    if (version <= makeID32("0000")) return;
    if (!readLife(stream, *p) || version == makeID32("0001")) return;
    if (!streamValueFollows(stream, 1)) {
        std::printf("[Gate] generator entry without its colour: colour 0\n");
        return;
    }
    p->colour = stream.readByte();
}

BaseItem* ItemGateMgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    requireParm(parm, __LINE__);
    auto* p = static_cast<GenGateParm*>(parm);
    ItemGate* gate = birth();
    // Picks both the material frame and the fall burst.
    gate->generatorKind = p->colour;
    return placeFromGenerator(gate, position, rotation, *p);
}

// Compares the first four characters only, so "gate" and "gate2" give 0 and "e-gate" gives -1.
int ItemGateMgr::getGateKind(const char* name) { return std::strncmp(name, "gate", 4) == 0 ? 0 : -1; }

void ItemDengekiGate::Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    requireParm(parm, __LINE__);
    writeLife(stream, *static_cast<GenGateParm*>(parm));
}

// The version is ignored: an electric entry holds the life alone, and a short one keeps its old
// value.
void ItemDengekiGate::Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t) {
    requireParm(parm, __LINE__);
    readLife(stream, *static_cast<GenGateParm*>(parm));
}

ItemDengekiGate::Mgr::Mgr() {
    mName = "電撃ゲート";
    shapes.movingJoint = "gate";
    shapes.movingTag = makeID32("elec");
    shapes.fixedJoint = "pole";
    shapes.fixedTag = makeID32("side");
    loadGateKind(*this, kElectricGateFiles, shapes);
}

BaseItem* ItemDengekiGate::Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    requireParm(parm, __LINE__);
    auto* gate = new ItemDengekiGate;
    // Needed before init, which starts the shared look, and before the platforms are placed.
    gate->shapes = &shapes;
    entry(gate);
    return placeFromGenerator(gate, position, rotation, *static_cast<GenGateParm*>(parm));
}

} // namespace Game
