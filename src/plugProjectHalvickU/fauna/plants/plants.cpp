// The decorative plants: the base every kind shares (rest pose, the shake,
// the captain's rustle, the butterflies), the kinds' table and their
// managers.
#include "Game/Fauna/Plants.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Fauna/PlantReaction.h"
#include "Game/ShadowMgr.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Fauna/plantsMgr.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Cylinder.h"
#include "SysShape/Animator.h"
#include "SysShape/Model.h"
#include "ZSM/ActorSound.h"
#include "efx/Arg.h"
#include "efx/TWeedPull.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "sysMath.h"

namespace Game::Plants {

namespace {

// Keeps decorative plants cheap by posing each one once and leaving it still until something
// shakes it. A touch or an earthquake starts the shake, isShaking then lets the motion and the
// matrices run, and a key event of the motion ends it. What differs between kinds, such as
// culling, draw buffer, sound and loader flags, comes from one row of kKinds, which both the plant
// and its manager refer to. Managers are made through a table of functions in the same row order,
// and registerCreators must run before the general manager can make them by type.
constexpr int kPlantShijimiType = 77;
constexpr int kShakeMotion = 0;
constexpr int kShakeEnd = 1000;
constexpr uint32_t kPlantFlags = 0x20240010u;
constexpr uint32_t kDiodeFlags = 0x20240030u;
constexpr uint32_t kPlantMtxMask = 0xF000u;
constexpr uint32_t kPlantMtxMode2 = 0x2000u;
constexpr uint8_t kPlainBuffer = 0;
constexpr uint32_t kRustle = 0x80A;
constexpr uint32_t kGlowRustle = 0x81A;
constexpr uint32_t kDiodeRustle = 0x819;
// The plants never fight nor die: always safe from hits, never wobbling,
// leaving nothing behind, no death pop, no platform tracing, never
// interrupted.
constexpr uint32_t kPlantClearedFlags = EnemyBase::DamageWobble | EnemyBase::LeaveCarcass | EnemyBase::DeathPop;

} // namespace

// clang-format off
const Kind kKinds[kKindCount] = {
    {46, "Tanpopo", "タンポポマネージャ", Culling::Sphere, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {47, "Clover", "クローバーマネージャ", Culling::Sphere, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {48, "HikariKinoko", "ヒカリキノコマネージャ", Culling::Cylinder, 0, kGlowRustle, true, kPlantFlags, false, 0, 0, false},
    {49, "Ooinu_s", "オオイヌノフグリ小マネージャ", Culling::Sphere, 0, kRustle, false, kPlantFlags, false, 0, 0, false},
    {50, "Ooinu_l", "オオイヌノフグリ大マネージャ", Culling::Sphere, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {51, "Wakame_s", "ワカメ小マネージャ", Culling::Cylinder, 0, kRustle, false, kPlantFlags, false, 0, 0, false},
    {52, "Wakame_l", "ワカメ大マネージャ", Culling::Cylinder, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {80, "Tukushi", "ツクシマネージャ", Culling::Cylinder, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {81, "Watage", "ワタゲマネージャ", Culling::Sphere, 7, kRustle, true, kPlantFlags, false, 0, 0, true},
    {85, "DaiodoRed", "ダイオード赤マネージャ", Culling::Cylinder, 7, kDiodeRustle, true, kDiodeFlags, true, 519, 523, false},
    {86, "DaiodoGreen", "ダイオード緑マネージャ", Culling::Cylinder, 7, kDiodeRustle, false, kDiodeFlags, true, 578, 582, false},
    {87, "Magaret", "マーガレットマネージャ", Culling::Sphere, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {88, "Nekojarashi", "ネコジャラシマネージャ", Culling::CylinderBehind, 7, kRustle, true, kPlantFlags, false, 0, 0, false},
    {89, "Chiyogami", "チヨガミマネージャ", Culling::Cylinder, 0, kRustle, false, kPlantFlags, false, 0, 0, false},
    {90, "Zenmai", "ゼンマイマネージャ", Culling::Cylinder, 0, kRustle, true, kPlantFlags, false, 0, 0, false},
    {91, "KareOoinu_s", "枯れオオイヌノフグリ小マネージャ", Culling::Sphere, 0, kRustle, false, kPlantFlags, false, 0, 0, false},
    {92, "KareOoinu_l", "枯れオオイヌノフグリ大マネージャ", Culling::Sphere, 0, kRustle, false, kPlantFlags, false, 0, 0, false},
};
// clang-format on

const Kind* kindOf(int type) {
    // Types have gaps, so the row is searched for and not computed. Type 80 is found at row 7,
    // while 53 has no row and gives null, which callers must expect.
    for (const Kind& k : kKinds)
        if (k.type == type) return &k;
    return nullptr;
}

// --- the plant ---------------------------------------------------------------------------

Obj::Obj(const Kind& kind_) : kind(kind_) { animator = &properAnimator; }

// The constructor pointed animator at properAnimator; clearing it keeps the destructors that run
// after this body from following it.
Obj::~Obj() { animator = nullptr; }

// The base init runs first, so the flags set and cleared below have the last word. The model must
// exist by the time the rest pose is made, or the game panics.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags |= Invincible;
    statusFlags &= ~kPlantClearedFlags;
    showOrHideModel();
    setBattleStateCalm();
    statusFlags &= ~uint32_t(PlatformTrace);
    statusFlags |= NoInterrupt;
    constraintOn();
    isShaking = isCaptainTouched = false;
    baseMatrix.makeSRT(scale, rotation, position);
    if (!model) QUTException::panic(kSource, 83, "Z2Assert");
    // The rest pose: the shake's first frame, calculated once.
    startMotion(kShakeMotion, nullptr);
    updateAnimation();
    placeModel();
    // Comes after the pose is calculated. A resting plant does not move, so calcModelMatrix has no
    // such step.
    if (collTree) collTree->update();
    setPushable(false);
    if (shadowMgr) shadowMgr->destroyShadow(this);
    // The pellet fields carry a different meaning here: colour 0 with size 1 marks a plant that
    // hides butterflies.
    hasButterflies = pelletInfo.color == 0 && pelletInfo.size == 1;
}

// Rebuilds the matrix from scale, rotation and position, hands it to the model and recalculates
// the joints. Without a model only baseMatrix is refreshed.
void Obj::placeModel() {
    baseMatrix.makeSRT(scale, rotation, position);
    if (!model || !model->q3dModel) return;
    pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
    model->q3dModel->calc();
}

void Obj::update() {
    if (isViewCalcNeeded()) doUpdate();
}

void Obj::doAnimation() {
    EnemyBase::doAnimation();
    checkShakeEnd();
}

// Ends the shake only on a pending key event of type 1000. Clearing both flags lets the next touch
// start a new shake and lets a captain rustle the plant again.
void Obj::checkShakeEnd() {
    if (!isShaking || !animKeyEvent->pending || int(animKeyEvent->type) != kShakeEnd) return;
    isShaking = isCaptainTouched = false;
    updateTekiStat(false);
}

void Obj::calcModelMatrix() {
    // At rest nothing moves and nothing is calculated.
    if (!isShaking) return;
    // Drops the event of the previous step before the motion advances, so checkShakeEnd cannot
    // read an old one twice.
    animKeyEvent->pending = 0;
    updateAnimation();
    // The motion advances out of view too, so a shake still ends there; only the costly placing of
    // the model is skipped.
    if (isSeenInSomeView()) placeModel();
}

void Obj::updateAnimation() {
    EnemyBase::updateAnimation();
    isRootDetached = false;
}

// Detaches at most once after each updateAnimation, which clears the flag. A resting plant is not
// updated, so its repeated calls return at once.
void Obj::detachModelAnimation() {
    if (isRootDetached) return;
    EnemyBase::detachModelAnimation();
    isRootDetached = true;
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    // The territory radius serves as a height here: a plant at height 10 with a value of 40 gets
    // its sphere centre at 50.
    lodSphere.center = position + Vector3f(0.0f, enemyParms()->general.territoryRadius.value, 0.0f);
    if (kind.culling != Culling::Sphere) lodParm.cylinderTest = true;
}

// The general radii are reused as sizes: privateRadius is the cylinder's height and homeRadius its
// thickness. For CylinderBehind the foot moves back against the facing, so with faceDir 0 only z
// changes, by minus kBehind.
void Obj::getLODCylinder(Sys::Cylinder& out) {
    const EnemyParmsBase::Parms& g = enemyParms()->general;
    Vector3f foot = position;
    if (kind.culling == Culling::CylinderBehind) {
        foot.x -= kBehind * tableSin(faceDir);
        foot.z -= kBehind * tableCos(faceDir);
    }
    out.set(foot, foot + Vector3f(0.0f, g.privateRadius.value, 0.0f), g.homeRadius.value);
}

// Plants out of view ignore touches. The other creature must not be too far below the foot and
// must be moving.
void Obj::collisionCallback(CollEvent& event) {
    if (!(lodFlags & kLODVisible)) return;
    EnemyBase::collisionCallback(event);
    Creature* other = event.other;
    if (!other || other->getPosition().y < position.y - kTouchBelow) return;
    const Vector3f v = other->getVelocity();
    // Each axis is tested alone, so one fast axis is enough, while a diagonal move with both axes
    // just under the limit does not count.
    if (std::fabs(v.x) <= kTouchSpeed && std::fabs(v.z) <= kTouchSpeed) return;
    // Kept apart from isShaking, so a captain who walks into a plant that is already shaking is
    // still heard, but only once per shake.
    if (other->isNavi() && !isCaptainTouched) {
        isCaptainTouched = true;
        onCaptainTouch(other);
    }
    if (!isShaking) startShake();
}

bool Obj::earthquakeCallBack(Creature*, float) {
    if (!isShaking) startShake();
    return false;
}

// Callers check isShaking first, so a running shake is not restarted. Setting the flag is what
// lets calcModelMatrix advance the motion.
void Obj::startShake() {
    startMotion(kShakeMotion, nullptr);
    releaseButterflies();
    isShaking = true;
    EnemyFunc::noteFirstShake(this);
}

void Obj::releaseButterflies() {
    if (hasButterflies) {
        // Cleared before the manager is looked up, so the flock is spent on the first shake even
        // if no butterfly manager exists. The fluff below has no such latch and flies at each
        // shake.
        hasButterflies = false;
        if (EnemyMgrBase* butterflies = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kPlantShijimiType) : nullptr) {
            EnemyBirthArg arg;
            arg.position = position + Vector3f(0.0f, enemyParms()->general.lifeGaugeHeight.value, 0.0f);
            arg.faceDir = 0.0f;
            if (auto* swarm = dynamic_cast<ShijimiChou::Mgr*>(butterflies)) swarm->createPlantFlock(arg, kFlockSize);
        }
    }
    if (kind.fluff) {
        efx::Arg at(position);
        efx::TWatage().create(&at);
    }
}

void Obj::onCaptainTouch(Creature* captain) {
    if (!captain || !captain->isNavi()) return;
    // The cast relies on the isNavi test above. A captain without a sound object stays silent.
    if (ZSM::Navi* voice = static_cast<Navi*>(captain)->soundObj) voice->startSound(kind.captainSound, 0);
}

// --- the managers ------------------------------------------------------------------------

Mgr::Mgr(const Kind& kind_, int count, uint8_t viewCount_)
    : EnemyMgrBaseAlwaysMovieActor(count, viewCount_), kind(kind_) {
    name = kind.mgrName;
}

Mgr::~Mgr() {}

// Uses the base parameter set, with no fields for plants, which is why the culling code reads its
// sizes from the general radii.
void Mgr::doAlloc() { init(new EnemyParmsBase); }

void Mgr::doAnimation() {
    if (kind.drawBuffer == kPlainBuffer || !gameSystem) {
        EnemyMgrBaseAlwaysMovieActor::doAnimation();
        return;
    }
    // Kinds with buffer 7, such as Watage, select it only for the base call. Buffer 0 is then set
    // again, so what runs next does not draw into the plants' buffer.
    gameSystem->setDrawBuffer(kind.drawBuffer);
    EnemyMgrBaseAlwaysMovieActor::doAnimation();
    gameSystem->setDrawBuffer(kPlainBuffer);
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kind.loaderFlags); }

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    // Must follow the base load, since it edits the materials of modelData. Only the two diode
    // rows ask for it.
    if (kind.modeTwoMaterials) loadMatricesInModeTwo(modelData, kind);
}

void Mgr::loadMatricesInModeTwo(Q3DModelData* data, const Kind& plantKind) {
    if (!data) QUTException::panic(kMgrSource, plantKind.missingModelLine, "Z2Assert");
    Q3DMaterialTable& table = data->materialTable;
    for (uint16_t i = 0; i < table.count; ++i) {
        Q3DMaterial* m = table.getMaterial(i);
        if (!m) QUTException::panic(kMgrSource, plantKind.missingMaterialLine, "Z2Assert");
        // Replaces only the four bits under the mask and keeps the rest: 0x1234 becomes 0x2234.
        m->materialMode = (m->materialMode & ~kPlantMtxMask) | kPlantMtxMode2;
    }
}

namespace {

// KindMgr takes its row as a template argument, so each row needs its own instance; this gives
// them all one signature that fits a table.
template <int Row>
EnemyMgrBase* makeKindMgr(int count, uint8_t views) {
    return new KindMgr<Row>(count, views);
}

using KindMaker = EnemyMgrBase* (*)(int, uint8_t);

template <std::size_t... Rows>
constexpr auto kindMakers(std::index_sequence<Rows...>) {
    // Entry n makes the manager for row n of kKinds. The table is built from kKindCount, so a new
    // row gets its maker without a change here.
    return std::array<KindMaker, sizeof...(Rows)>{&makeKindMgr<int(Rows)>...};
}

} // namespace

// Turns a type into a row, then calls that row's maker: 85 is row 9, so makers[9] runs. An unknown
// type gives null.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    static constexpr auto makers = kindMakers(std::make_index_sequence<kKindCount>());
    for (int row = 0; row < kKindCount; ++row)
        if (kKinds[row].type == typeID) return makers[size_t(row)](count, views);
    return nullptr;
}

namespace {

// The headset's hand: it asks whether a plant shakes, and shakes it as an
// earthquake does.
bool plantIsShaking(const Creature* creature) {
    // A creature that is not a plant, or a null pointer, fails the cast and counts as not shaking.
    const auto* plant = dynamic_cast<const Obj*>(creature);
    return plant && plant->isShaking;
}

void plantShake(Creature* creature, Creature* by) {
    // Goes through the earthquake callback so that a running shake is left alone. That callback
    // ignores both arguments.
    if (auto* plant = dynamic_cast<Obj*>(creature)) plant->earthquakeCallBack(by, 0.0f);
}

} // namespace

void registerCreators() {
    // The same createMgr serves each type, because it finds the row again from the type it is
    // given.
    for (const Kind& k : kKinds) GeneralEnemyMgr::registerMgrCreator(k.type, createMgr);
    plantReaction::install(plantIsShaking, plantShake);
}

} // namespace Game::Plants
