/*
 * Runs a beetle that waits unseen, comes out when a player or Zibbi is near, walks and rests by
 * turns, and gives a drop when a Zibbi presses it. The states share two clocks, timeAbove for the
 * whole stay and stateTime for the current walk or rest, and dropCounter, which picks the next
 * drop. A final drop sets timeAbove to kLeaveNow, which sends the beetle off when the press motion
 * ends. Leaving shrinks the beetle, then starts a new life elsewhere in the cave or kills it. The
 * three kinds add their drops and effects.
 */
#include <cmath>
#include <cstdio>
#include <string_view>

#include "Game/Cave/RandMapMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Fauna/Kogane.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "Stream.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Kogane {

namespace {

constexpr float kDegToRad = kPi / 180.0f;
constexpr float kGrowRate = 10.0f;
constexpr float kWalkAhead = 1000.0f;
constexpr float kFanSpan = kTwoPi / 3.0f;
constexpr uint32_t kComeOutSound = 22805;
constexpr uint32_t kBurrowSound = 22697;
constexpr uint32_t kTreasureSound = 22544;
// Its animations: the walk (also, frozen, while it waits to come out), the
// rest and the hit reaction.
namespace Motion {
constexpr int kMove = 0;
constexpr int kWait = 1;
constexpr int kPress = 2;
} // namespace Motion
// The key events of the hit reaction, by what each marks.
namespace Key {
constexpr int kPressHold = 2; // its stone hit waits from here
constexpr int kPressDrop = 3; // the hit shakes out what it drops
constexpr int kPressFree = 4; // a stone hit may come again
} // namespace Key

// A pc_rand() result from 0 to 32767 becomes a value from 0 up to, but not including, 1.
// birthNumberPellet needs it to stay below 1, or its array index would run past the end.
float draw() { return float(pc_rand()) / 32768.0f; }
float dt() { return Creature::frameTime(); }
ProperParms& own(Obj& o) { return o.koganeParms().proper; }
bool inCave() { return gameSystem && gameSystem->mIsInCave; }

// The beetle's one-shots are sized by its kind's scale.
template <class Effect>
void playAtKoganeScale(Obj& o) {
    efx::ArgScale arg(o.position, own(o).fullScale.value);
    Effect().create(&arg);
}

} // namespace

// The three time pairs set clocks that start between 0 and Max minus Min and run up to Max. Min
// should not exceed Max, or the start turns negative and the time outlasts Max.
ProperParms::ProperParms()
    : Parameters("KoganeParms"),
      appearTimeMin(this, makeID32("fp01"), "出現時間(Min)", 15.0f, 0.0f, 100.0f),
      appearTimeMax(this, makeID32("fp02"), "出現時間(Max)", 30.0f, 0.0f, 100.0f),
      walkTimeMin(this, makeID32("fp10"), "移動時間(Min)", 0.5f, 0.0f, 10.0f),
      walkTimeMax(this, makeID32("fp11"), "移動時間(Max)", 2.0f, 0.0f, 10.0f),
      stopTimeMin(this, makeID32("fp20"), "停止時間(Min)", 0.5f, 0.0f, 10.0f),
      stopTimeMax(this, makeID32("fp21"), "停止時間(Max)", 2.0f, 0.0f, 10.0f),
      turnAngleMax(this, makeID32("fp30"), "向き変え角度", 45.0f, 0.0f, 90.0f),
      fullScale(this, makeID32("fp40"), "スケール", 0.8f, 0.0f, 5.0f) {}

// The stream is read in sequence, so the base block has to come before the beetle's own, as in
// readChecked.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the base block fails, && stops there and the beetle's own parameters are not read.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- states ----------------------------------------------------------------------------

namespace {

Obj& beetle(EnemyBase* e) { return *static_cast<Obj*>(e); }

// The wait before coming out, undrawn and without collision. Neither clock advances here, so a
// long wait uses up none of the beetle's stay.
struct StateAppear : EnemyState<StateID> {
    StateAppear() : EnemyState(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beetle(e);
        o.setCollisionActive(false);
        o.statusFlags |= EnemyBase::NoInterrupt | EnemyBase::NoDraw;
        o.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
        o.constraintOn();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kMove, nullptr);
        o.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& o = beetle(e);
        if (o.isPlayerNear()) o.transitTo(kMove);
    }
    // Undoes the hiding done by init, then starts the effects and sound of coming out.
    // StoneDeferred goes on because the beetle is still tiny; growScale takes it off at full size.
    void cleanup(EnemyBase* e) override {
        Obj& o = beetle(e);
        o.setCollisionActive(true);
        o.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt | EnemyBase::ViewCulling | EnemyBase::NoDraw);
        o.statusFlags |= EnemyBase::StoneDeferred | EnemyBase::CalcModelMatrix;
        o.constraintOff();
        o.setBattleStateCautious();
        o.restartMotion();
        playAtKoganeScale<efx::TKoganeDive>(o);
        o.startEffect();
        if (o.soundObj) o.soundObj->startSound(kComeOutSound);
    }
};

struct StateDisappear : EnemyState<StateID> {
    StateDisappear() : EnemyState(kDisappear, "disappear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beetle(e);
        o.statusFlags |= EnemyBase::NoInterrupt;
        playAtKoganeScale<efx::TKoganeDive>(o);
        // The lasting effect starts to end here, so it goes while the beetle shrinks and not after
        // it has gone.
        o.finishEffect();
        if (o.soundObj) o.soundObj->startSound(kBurrowSound);
    }
    // The relocation starts a new life here: nothing may follow it.
    void exec(EnemyBase* e) override {
        Obj& o = beetle(e);
        if (o.shrinkScale()) o.relocateOrLeave();
    }
};

struct StateMove : EnemyState<StateID> {
    StateMove() : EnemyState(kMove, "move") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beetle(e);
        // The clock gets a random head start, so the walk lasts between Min and Max. With 0.5 and
        // 2.0, a draw of one half starts it at 0.75 and leaves 1.25 seconds to walk.
        o.stateTime = float(pc_rand()) * (own(o).walkTimeMax.value - own(o).walkTimeMin.value) / 32768.0f;
        o.setTargetPosition();
        o.startMotion(Motion::kMove, nullptr);
        o.onStartMove();
    }
    void exec(EnemyBase* e) override {
        Obj& o = beetle(e);
        o.growScale();
        const EnemyParmsBase::Parms& p = o.enemyParms()->general;
        EnemyFunc::walkToPosition(&o, o.walkTarget, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
        // Running out of time only asks the motion to stop. The state changes when endEvent
        // reports the end.
        if (o.timeAbove > own(o).appearTimeMax.value || o.stateTime > own(o).walkTimeMax.value) o.stopMotion();
        o.timeAbove += dt();
        o.stateTime += dt();
        // The long clock decides between leaving and resting. StateWait does not test it, so a
        // stay that runs out during a rest passes through one more walk state before the beetle
        // leaves.
        if (o.endEvent()) o.transitTo(o.timeAbove > own(o).appearTimeMax.value ? kDisappear : kWait);
    }
};

struct StateWait : EnemyState<StateID> {
    StateWait() : EnemyState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beetle(e);
        o.stateTime = float(pc_rand()) * (own(o).stopTimeMax.value - own(o).stopTimeMin.value) / 32768.0f;
        // Only the horizontal parts are zeroed; the vertical velocity is left as it was.
        o.targetVelocity.x = o.targetVelocity.z = 0.0f;
        o.startMotion(Motion::kWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = beetle(e);
        o.growScale();
        if (o.stateTime > own(o).stopTimeMax.value) o.stopMotion();
        o.timeAbove += dt();
        o.stateTime += dt();
        if (o.endEvent()) o.transitTo(kMove);
    }
};

struct StatePress : EnemyState<StateID> {
    StatePress() : EnemyState(kPress, "press") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beetle(e);
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        playAtKoganeScale<efx::TKoganeHit>(o);
        o.startMotion(Motion::kPress, nullptr);
        o.onStartPress();
    }
    void exec(EnemyBase* e) override {
        Obj& o = beetle(e);
        // A press can land while the beetle is still growing, so growth has to go on here too.
        o.growScale();
        o.timeAbove += dt();
        if (o.keyEvent(Key::kPressHold)) {
            o.statusFlags |= EnemyBase::StoneDeferred;
            o.onPressKeyEvent2();
        }
        if (o.keyEvent(Key::kPressDrop)) {
            o.dropOnHit();
            o.updateTekiStat(false);
        }
        if (o.keyEvent(Key::kPressFree)) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        // The test is strict: a drop sets timeAbove to exactly kLeaveNow, so a later frame's dt
        // must be added before it passes. An ordinary stay that ran out goes back to kMove, which
        // then ends it.
        if (o.endEvent()) o.transitTo(o.timeAbove > kLeaveNow ? kDisappear : kMove);
    }
    // Covers a press that ends between the hold and free events, which would otherwise carry
    // StoneDeferred into the next state.
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }
};

} // namespace

// The states sit in owned by their StateID, and this machine keeps ownership: its destructor
// deletes them.
FSM::FSM() {
    machineName = "Kogane::FSM";
    owned[kAppear] = new StateAppear;
    owned[kDisappear] = new StateDisappear;
    owned[kMove] = new StateMove;
    owned[kWait] = new StateWait;
    owned[kPress] = new StatePress;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Room for the states has to be made before any is registered.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

// --- the object ------------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete fsm;
    // The pointer refers to a member that dies with this object, so it is cleared before the rest
    // of the destruction runs.
    animator = nullptr;
}

// The machine given here becomes the one the destructor deletes. It starts with no current state;
// onInit enters kAppear.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Starts a life, and runs again for each relocation. The base goes first, so that the flags set
// here are the ones that stand. Size, counter, clocks and attack are reset before the state
// machine starts.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(LeaveCarcass | DeathPop);
    statusFlags |= Invincible;
    setBattleStateCalm();
    setSize(kHiddenSize);
    dropCounter = 0;
    // A random head start on the stay: with 15 and 30, it begins between 0 and 15, leaving 15 to
    // 30 seconds above ground.
    timeAbove = float(pc_rand()) * (own(*this).appearTimeMax.value - own(*this).appearTimeMin.value) / 32768.0f;
    // The product is always zero, but the call still takes one number from the random sequence.
    stateTime = float(pc_rand()) * 0.0f;
    resetAttack();
    fsm->start(this, kAppear, nullptr);
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) {
        // The clock starts far below its limit, so the beetle stays on show. Moving on at once
        // from kAppear skips the wait for a player.
        timeAbove = -kLeaveNow;
        transitTo(kMove);
    } else {
        // kAppear has just cleared CalcModelMatrix, so the matrix is worked out once here for the
        // hidden beetle.
        calcModelMatrix();
    }
}

void Obj::onKill(CreatureKillArg* arg) {
    finishEffect();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() { fsm->exec(this); }

// Keeps size, the model scale, scaleFactor and the root collision part in step, so change the size
// through here. The sphere is filled in but not used; the call is for the part it returns, which
// may be null.
void Obj::setSize(float s) {
    size = s;
    scale = Vector3f(s, s, s);
    scaleFactor = s;
    Sys::Sphere bound;
    if (CollPart* root = collTree ? collTree->getBoundingSphere(bound) : nullptr) root->setScale(s);
}

// Grows by 10 per second up to fullScale, so 0.8 takes about 0.08 seconds. StoneDeferred is
// cleared in the step that reaches full size; a beetle already there returns early and keeps its
// flags.
void Obj::growScale() {
    const float full = own(*this).fullScale.value;
    if (!(size < full)) return;
    float s = size + kGrowRate * dt();
    if (s >= full) {
        s = full;
        statusFlags &= ~uint32_t(StoneDeferred);
    }
    setSize(s);
}

// Returns true in the same frame that the size reaches kHiddenSize, and on any later call. The
// fmax keeps a long frame from taking the size below it.
bool Obj::shrinkScale() {
    if (size > kHiddenSize) setSize(std::fmax(kHiddenSize, size - kGrowRate * dt()));
    return !(size > kHiddenSize);
}

bool Obj::isPlayerNear() {
    const float range = enemyParms()->general.sightRadius.value;
    return EnemyFunc::isThereNavi(this, range) || EnemyFunc::isThereZibbi(this, range);
}

// A beetle that has only just come out goes straight on.
void Obj::setTargetPosition() {
    float turn = 0.0f;
    if (size > 0.1f) {
        const float widest = own(*this).turnAngleMax.value;
        // Spreads the draw evenly on both sides of straight ahead. With 45 degrees, a draw of 0
        // gives -45, one half gives 0 and three quarters gives 22.5.
        turn = (2.0f * widest * float(pc_rand()) / 32768.0f - widest) * kDegToRad;
    }
    // Sine goes with x and cosine with z, so a facing of 0 looks along +z. The target is far
    // enough off that a short walk does not reach it.
    const float a = faceDir + turn;
    walkTarget = Vector3f(position.x + kWalkAhead * tableSin(a), position.y, position.z + kWalkAhead * tableCos(a));
}

// Sends the walk away from the wall along its normal. The state is unchanged, and the next walk
// picks a new target of its own.
void Obj::wallCallback(const MoveInfo&) {
    if (!wallTriangle) return;
    const Vector3f n = wallTriangle->trianglePlane.normal;
    walkTarget = Vector3f(position.x + kWalkAhead * n.x, position.y, position.z + kWalkAhead * n.z);
}

namespace {

// Press, ground pound and a ground pound's quake: only a Zibbi counts.
bool takeHit(Obj& o, Creature* source) {
    if (!source || !source->isZibbi()) return false;
    // A petrified beetle takes the hit as damage and gives no drop, whatever its state.
    if (o.statusFlags & EnemyBase::Petrified) {
        o.addDamage(0.0f, 1.0f);
        return true;
    }
    const StateID id = o.getStateID();
    // Refusing hits in kPress keeps one press from being answered twice; the hidden and leaving
    // states refuse them too.
    if (id != kMove && id != kWait) return false;
    o.transitTo(kPress);
    return true;
}

} // namespace

bool Obj::pressCallBack(Creature* source, float, CollPart*) { return takeHit(*this, source); }
bool Obj::hipdropCallBack(Creature* source, float, CollPart*) { return takeHit(*this, source); }
bool Obj::earthquakeCallBack(Creature* source, float) { return takeHit(*this, source); }

// In stone it can be hurt and shows its life; out of stone it cannot again.
void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    statusFlags &= ~uint32_t(Invincible);
    statusFlags |= DeathPop | LifeGauge;
}

// Puts DeathPop and Invincible back as onInit left them.
void Obj::doFinishStoneState() {
    statusFlags &= ~uint32_t(DeathPop | LifeGauge);
    statusFlags |= Invincible;
}

Vector3f Obj::bodyPosition() {
    SysShape::Joint* j = model ? model->getJoint("body") : nullptr;
    if (!j) return position;
    // The fourth column of the matrix holds the joint's world translation. Without a model or
    // joint the beetle's own position stands in.
    const pc_mtx34& m = *j->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f body = bodyPosition();
    out.position = Vector3f(body.x, body.y - 5.0f, body.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    // The height follows the body's distance from the ground position. With the body 8 above it,
    // the shadow starts 3 above and is 18 high.
    out.height = body.y - position.y + 10.0f;
    out.radius = 15.0f * size;
}

// --- drops -----------------------------------------------------------------------------

bool Obj::treasureAvailable() {
    if (treasureCode == 0) return false;
    if (!pelletMgr) return true;
    PelletInitArg arg;
    return pelletMgr->makeInitArgByCode(arg, PelletCode(treasureCode));
}

bool Obj::dropTreasure() {
    // The treasure can come only as the first drop of a life. Changing dropCounter below also
    // stops relocateOrLeave from starting another life.
    if (dropCounter != 0 || !treasureAvailable()) return false;
    EnemyDropRecord& record = enemyDropRecord();
    record.drops.push_back(
        {EnemyDropRecord::kTreasure, treasureCode, 0, false, bodyPosition(), Vector3f(0.0f, 250.0f, 0.0f)});
    if (record.treasurePellet) heldPellet = record.treasurePellet;
    if (soundObj) soundObj->startSound(kTreasureSound);
    dropCounter = kTreasureGone;
    timeAbove = kLeaveNow;
    return true;
}

bool Obj::birthHoney(int kind, const Vector3f& at, const Vector3f& v) {
    ItemHoney::InitArg arg(uint8_t(kind), false);
    // The result tells fanOut whether the item was born, which decides if the angle moves on.
    return ItemHoney::throwDrop(&arg, at, v) != nullptr;
}

bool Obj::birthNumberPellet(int value, const Vector3f& at, const Vector3f& v) {
    if (!pelletMgr) return false;
    int met[3];
    int count = 0;
    for (int c = 0; c < 3; ++c)
        if (playData().hasMeetZibbi(c)) met[count++] = c;
    // Picks among the colours met so far, or colour 1 if there are none. With 0 and 2 met, a draw
    // of 0.6 gives index 1, so colour 2.
    const int colour = count == 0 ? 1 : met[int(draw() * float(count))];
    PelletNumberInitArg arg(value, colour);
    Pellet* pellet = pelletMgr->birth(&arg);
    if (!pellet) return false;
    pellet->setPosition(at, false);
    pellet->setVelocity(v);
    return true;
}

namespace {

// The fan behind the beetle: it turns only for the items that were born.
template <class Birth>
void fanOut(Obj& o, int count, Birth birth) {
    const Vector3f at = o.bodyPosition();
    // Dividing by count + 1 centres the fan straight behind. From a start at 120 degrees, three
    // items have a step of 30 and fly at 150, 180 and 210; a single item flies at 180.
    const float step = kFanSpan / float(count + 1);
    float angle = o.faceDir + kFanSpan;
    for (int i = 0; i < count; ++i) {
        const float next = angle + step;
        const Vector3f velocity(50.0f * tableSin(next), 250.0f, 50.0f * tableCos(next));
        if (birth(at, velocity)) angle = next;
    }
}

} // namespace

void Obj::dropHoney(int kind, int count) {
    fanOut(*this, count, [&](const Vector3f& at, const Vector3f& v) { return birthHoney(kind, at, v); });
}

void Obj::dropPellets(int value, int count) {
    fanOut(*this, count, [&](const Vector3f& at, const Vector3f& v) { return birthNumberPellet(value, at, v); });
}

// On false the outputs are untouched. Otherwise they start as the present place and facing before
// the map manager is asked for a far one.
bool Obj::pickNewPlace(Vector3f& at, float& facing) {
    if (!Cave::randMapMgr) return false;
    at = position;
    facing = faceDir;
    Cave::randMapMgr->getFarSpawnPosition(at, facing);
    return true;
}

void Obj::relocateOrLeave() {
    finishEffect();
    Vector3f at;
    float facing = 0.0f;
    // Only a beetle that has given nothing and still has a treasure moves on. pickNewPlace stands
    // last, so no place is looked for unless the other tests pass.
    if (dropCounter == 0 && inCave() && treasureAvailable() && pickNewPlace(at, facing)) {
        position = homePosition = at;
        faceDir = facing;
        rotation.y = facing;
        // Begins the new life, so the new position and facing must be set before it and nothing
        // may follow but the return.
        init(nullptr);
        return;
    }
    // Has to be cleared before kill, so that the death already sees it.
    countsInStats = 0;
    kill(nullptr);
}

// --- the kind texture -------------------------------------------------------------------

void Obj::onEnterDrawLists() {
    auto* kindMgr = static_cast<Mgr*>(manager);
    uint8_t* kindTexture = kindMgr ? kindMgr->getChangeTexture() : nullptr;
    if (!kindTexture || !kindMgr->modelData) return;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (q3d) {
        // The table belongs to the manager's model data and not to one beetle. So the grey is
        // written again for this beetle, and before calcMaterial.
        const Q3DMaterialTable& table = kindMgr->modelData->materialTable;
        if (table.names) {
            const QUTNameTab names(table.names);
            const int16_t grey = bodyGrey();
            for (uint16_t i = 0; i < table.count; ++i) {
                const char* name = names.getName(i);
                Q3DMaterial* material = table.getMaterial(i);
                if (name && material && material->tevBlock && std::string_view(name) == "karada")
                    material->tevBlock->setColor(0, GXColorS10{grey, grey, grey, 255});
            }
        }
        q3d->calcMaterial();
    }
    FamilyTexOverlay::apply(*kindMgr->modelData, q3d, kindTexture);
}

} // namespace Game::Kogane

// --- the kinds --------------------------------------------------------------------------

namespace Game::Koganemushi {

namespace {
constexpr uint32_t kPressSound = 22643;
constexpr int kStoryFlagRed = 29;
} // namespace

void Obj::onStartPress() {
    if (soundObj) soundObj->startSound(kPressSound);
}

// The first three hits pay more each time or in another kind, and the third ends the stay. A
// treasure replaces the first of them and ends the stay at once.
void Obj::dropOnHit() {
    if (dropTreasure()) return;
    switch (dropCounter) {
    case 0:
        if (gameSystem && gameSystem->mIsInCave)
            dropHoney(0, 1);
        else
            dropPellets(1, 1);
        break;
    case 1: dropHoney(0, 2); break;
    case 2:
        if (playData().isDemoFlag(kStoryFlagRed))
            dropHoney(1, 1);
        else
            dropHoney(0, 3);
        timeAbove = Kogane::kLeaveNow;
        break;
    default: return;
    }
    ++dropCounter;
}

} // namespace Game::Koganemushi

namespace Game::Fart {

namespace {
constexpr uint32_t kPressKeySound = 22881;
constexpr uint32_t kGasSound = 22880;
constexpr uint32_t kCloudSound = 20836;
constexpr uint32_t kWalkSound = 20834;
constexpr int kStoryFlagDark = 30;
} // namespace

void Obj::onPressKeyEvent2() {
    if (soundObj) soundObj->startSound(kPressKeySound);
}

// The second and third hits pay alike: one drop of kind 2 once the story flag is set, else three
// of kind 0. The third also ends the stay.
void Obj::dropOnHit() {
    if (dropTreasure()) return;
    const bool dark = playData().isDemoFlag(kStoryFlagDark);
    switch (dropCounter) {
    case 0: dropHoney(0, 3); break;
    case 1:
    case 2:
        if (dark)
            dropHoney(2, 1);
        else
            dropHoney(0, 3);
        if (dropCounter == 2) timeAbove = Kogane::kLeaveNow;
        break;
    default: return;
    }
    ++dropCounter;
}

void Obj::resetAttack() {
    // A clock already at its limit means no gas: updateGas skips the cloud until releaseGas sets
    // it back to 0.
    gasTime = kGasLasts;
    cloud = position;
}

// A beetle freed with its wings held takes them along: the emitter would
// otherwise follow a position that is gone.
Obj::~Obj() { fly.forceKill(); }

void Obj::startEffect() {
    // The flag keeps a second call from creating the effect twice. An effect created while hidden
    // is hidden at once, and any gas still in the air is ended either way.
    if (!flying) {
        efx::ArgScale arg(position, koganeParms().proper.fullScale.value);
        fly.create(&arg);
        if (flyHidden) fly.hide();
    }
    flying = true;
    resetAttack();
}

void Obj::finishEffect() {
    // Leaving calls this twice, from StateDisappear and relocateOrLeave; the flag lets the fade
    // happen once.
    if (flying) fly.fade();
    flying = false;
}

void Obj::showEffect() {
    flyHidden = false;
    fly.show();
}

void Obj::hideEffect() {
    flyHidden = true;
    fly.hide();
}

// The cloud stays where the walk began, behind the beetle.
void Obj::releaseGas() {
    gasTime = 0.0f;
    // The distance behind the body grows with the beetle: at scale 0.8 and an attack range of 10
    // it is 8.
    const float d = koganeParms().proper.fullScale.value * enemyParms()->general.attackRange.value;
    const Vector3f body = bodyPosition();
    cloud = Vector3f(body.x - d * tableSin(faceDir), body.y, body.z - d * tableCos(faceDir));
    efx::ArgRotY turned(position, faceDir);
    efx::TBabaHe().create(&turned);
    if (soundObj) soundObj->startSound(kGasSound);
}

// Fills a list first, so the walk through the cells is over before a stimulus can move or kill a
// creature. Clearing and refilling the same vector lets its storage be used again.
void Obj::gatherNearCloud(float radius, std::vector<Creature*>& out) {
    out.clear();
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(cloud, radius));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (c->isNavi() || c->isZibbi()) out.push_back(c);
    }
}

void Obj::updateGas() {
    if (gasTime < kGasLasts) {
        gasTime += Creature::frameTime();
        const EnemyParmsBase::Parms& p = enemyParms()->general;
        const float reach = p.attackHitRange.value;
        gatherNearCloud(reach, scratch);
        for (Creature* c : scratch) {
            // Tested at its turn, as an earlier stimulus in this loop may have changed this
            // creature.
            if (!c->isAlive()) continue;
            const Vector3f at = c->getPosition();
            // The cloud is an upright cylinder, reach in radius and reach both up and down.
            // Something exactly at the edge is not hit.
            if (!(std::fabs(at.y - cloud.y) < reach) || !(distance2D(at.x, at.z, cloud.x, cloud.z) < reach)) continue;
            InteractGas gas(this, p.attackPower.value);
            c->stimulate(gas);
        }
        if (soundObj) soundObj->startSound(kCloudSound);
    }
    const Kogane::StateID id = getStateID();
    if (soundObj && (id == Kogane::kMove || id == Kogane::kWait || id == Kogane::kPress))
        soundObj->startSound(kWalkSound);
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    // The gas is updated here and not in a state's exec, so a cloud goes on working whatever state
    // the beetle has moved to.
    updateGas();
}

} // namespace Game::Fart

namespace Game::Wealthy {

namespace {
constexpr uint32_t kWealthyPressSound = 22656;
constexpr int kWealthyStoryFlag = 29;
constexpr int kRewardCount = 3;
constexpr int kAboveGroundPelletValue = 5;

// The second and third rewards: one rich drop once the story has come so
// far, else three plain ones.
void dropLaterReward(Obj& o) {
    if (playData().isDemoFlag(kWealthyStoryFlag))
        o.dropHoney(1, 1);
    else
        o.dropHoney(0, kRewardCount);
}
} // namespace

// The sparkle holds a pointer to the model's joint matrix, so it must end before that matrix is
// gone.
Obj::~Obj() { sparkle.forceKill(); }

// The treasure is a hit of its own: the rewards start with the next one and
// the Wealthy stays out for them. Its code goes with the treasure, so that
// neither a new life elsewhere on the floor nor its death gives it again.
bool Obj::dropOwnTreasure() {
    // Saved because dropTreasure overwrites the clock with kLeaveNow.
    const float above = timeAbove;
    if (!dropTreasure()) return false;
    treasureCode = 0;
    dropCounter = 0;
    timeAbove = above;
    return true;
}

// A Wealthy with a treasure gives four drops: the treasure, then three rewards counted from 0.
// Hits after that give nothing but still count.
void Obj::dropOnHit() {
    if (dropOwnTreasure()) return;
    switch (dropCounter) {
    case 0:
        if (gameSystem && gameSystem->mIsInCave)
            dropHoney(0, kRewardCount);
        else
            dropPellets(kAboveGroundPelletValue, kRewardCount);
        break;
    case 1: dropLaterReward(*this); break;
    case 2:
        // This press ends in leaving.
        timeAbove = Kogane::kLeaveNow;
        dropLaterReward(*this);
        break;
    default: break;
    }
    ++dropCounter;
}

const Matrix34f* Obj::sparkleMatrix() {
    SysShape::Joint* body = model ? model->getJoint("body") : nullptr;
    // Hands out the live matrix, not a copy, so the sparkle follows the body. The cast relies on
    // both matrix types having the same layout.
    return body ? reinterpret_cast<const Matrix34f*>(body->getWorldMatrix()) : nullptr;
}

void Obj::startEffect() {
    const Matrix34f* body = sparkleMatrix();
    // Without a body joint nothing starts and sparkling stays false, so a later call can try
    // again.
    if (!body) return;
    sparkle.setMtxPtr(body);
    if (!sparkling) {
        sparkle.create(nullptr);
        if (sparkleHidden) sparkle.hide();
    }
    sparkling = true;
}

void Obj::finishEffect() {
    if (sparkling) sparkle.fade();
    sparkling = false;
}

void Obj::showEffect() {
    sparkleHidden = false;
    sparkle.show();
}

void Obj::hideEffect() {
    // The wish is kept as well as passed on, so a sparkle created later by startEffect begins
    // hidden.
    sparkleHidden = true;
    sparkle.hide();
}

void Obj::onStartPress() {
    if (soundObj) soundObj->startSound(kWealthyPressSound);
}

} // namespace Game::Wealthy
