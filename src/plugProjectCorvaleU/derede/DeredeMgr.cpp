// The Derede colours' managers: one shared model and animation set between
// the red, blue and yellow, whichever loads first; each colour's body and
// swallow textures; and the yellow Derede's electric glow.
#include <algorithm>
#include <iterator>

#include "Game/Fauna/Derede.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game::DeredeBase {

namespace {

constexpr uint32_t kDeredeModelFlags = 0x80000u;
// The two materials the colours rewrite per beast; the rest keep the
// shared lists.
constexpr const char* kDeredeOwnListMaterials[] = {"osiri_1_2", "atama_2"};
constexpr uint32_t kDeredeOwnListFlags = 0x4020000u;
constexpr uint32_t kDeredeSharedListFlags = 0x40000u;

// Asks the shared helper which manager of the family, if any, can lend to self. The flag picks the
// resource, so model data and animations are borrowed independently of each other; a null result
// means self has to load its own.
EnemyMgrBase* familyLender(EnemyMgrBase* self, bool animations) {
    return FamilyTexOverlay::familyLender(self, kFamilyTypes, int(std::size(kFamilyTypes)), animations);
}

template <class Colour>
EnemyMgrBase* makeColour(int count, uint8_t views, const char* name, const char* body, const char* swallow) {
    return new Colour(count, views, name, body, swallow);
}

} // namespace

uint8_t* loadColourTexture(const char* path) { return FamilyTexOverlay::loadCheckedTexture(path); }

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "デレデベースマネージャ"; }

Mgr::~Mgr() {}

void Mgr::loadModelData() {
    if (EnemyMgrBase* lender = familyLender(this, false)) {
        // Only the pointer is taken, so a borrower works on the very model data the lender holds.
        // The early return also skips the display list calls below, which the lender already went
        // through when it loaded that data.
        modelData = lender->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
    // When the load leaves no model data, the list calls below would go through a null pointer.
    if (!modelData) return;
    modelData->createSharedDisplayLists(kDeredeSharedListFlags);
    modelData->makeSharedDisplayLists();
}

void Mgr::loadAnimData() {
    if (EnemyMgrBase* lender = familyLender(this, true)) {
        animMgr = lender->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kDeredeModelFlags, viewCount);
    // Each model gets its own lists for these two materials before it is calculated and locked. On
    // the shared lists, a rewrite for one beast would show on the others that draw from them.
    for (const char* material : kDeredeOwnListMaterials) createOwnMaterialLists(*model, material, kDeredeOwnListFlags);
    return calcAndLockModel(model);
}

// One creator serves the three colours: typeID picks the manager class, its name and its two
// textures. A type outside the family gives null.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    switch (typeID) {
    case kRedType:
        return makeColour<Derede::Mgr>(count, views, "赤デレデマネージャ", "/enemy/data/Derede/moyou_565.1.bti",
                                       "/enemy/data/Derede/swallow_565.1.bti");
    case kBlueType:
        return makeColour<BlueDerede::Mgr>(count, views, "青デレデマネージャ", "/enemy/data/BlueDerede/moyou_565.3.bti",
                                           "/enemy/data/BlueDerede/swallow_565.3.bti");
    case kYellowType:
        return makeColour<YellowDerede::Mgr>(count, views, "黄デレデマネージャ",
                                             "/enemy/data/YellowDerede/moyou_565.2.bti",
                                             "/enemy/data/YellowDerede/swallow_565.2.bti");
    default: return nullptr;
    }
}

void registerCreators() {
    // The types all register the same creator, so a type added to kFamilyTypes also needs a case
    // in createMgr, or its manager comes back null.
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
}

} // namespace Game::DeredeBase

// --- the yellow Derede's glow ------------------------------------------------------------

namespace Game::YellowDerede {

namespace {

constexpr uint8_t kFullGlow = 255;
// Alpha steps for each call of nextGlowAlpha. Rising from 0 takes 26 calls: 25 steps of 10 reach
// 250, and the next call sets 255.
constexpr int kGlowRise = 10;
// A full glow is gone in six calls: 205, 155, 105, 55, 5, 0.
constexpr int kGlowFall = 50;
constexpr int kStoneFall = 10;
// From here the glow is full and armed again.
constexpr int kGlowRearm = 246;
// Where the stops for a missing body joint name their lines.
constexpr int kBurstJointLine = 124;
constexpr int kBurstMatrixLine = 126;
constexpr int kBindJointLine = 192;
constexpr int kBindMatrixLine = 194;

// Subtracts but stops at 0. Without the test, 5 less 50 would be -45, which wraps to 211 in a byte
// and flashes the glow up again.
uint8_t glowDown(uint8_t alpha, int by) { return uint8_t(alpha > by ? alpha - by : 0); }

// The body joint's world matrix the glow follows; a model without either
// stops the game.
Matrix34f* glowBodyMatrix(Obj& o, int jointLine, int matrixLine) {
    // A missing model ends in the same stop as a missing joint.
    SysShape::Joint* joint = o.model ? o.model->getJoint("body") : nullptr;
    if (!joint) QUTException::panic(Obj::kSource, jointLine, "Z2Assert");
    // The cast reads the joint's matrix in place, so the pointer follows the joint as it moves; it
    // is good only as long as the model's matrix is.
    auto* matrix = reinterpret_cast<Matrix34f*>(joint->getWorldMatrix());
    if (!matrix) QUTException::panic(Obj::kSource, matrixLine, "Z2Assert");
    return matrix;
}

} // namespace

void Mgr::loadAnimData() {
    ColourMgr::loadAnimData();
    // Done whether the base call loaded the animations or borrowed them from another colour, since
    // the glow's curves are kept in this manager and not in the shared set.
    effectAnimations.create();
}

void Obj::setupEffects() {
    ColourObj::setupEffects();
    // The matrix is bound before the glow is created, so that it starts out at the body.
    glow.setMtxPtr(glowBodyMatrix(*this, kBindJointLine, kBindMatrixLine));
    glow.create(nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    ColourObj::onInit(arg);
    glowAlpha = kFullGlow;
    glowArmed = true;
    auto* yellowMgr = static_cast<Mgr*>(manager);
    // Points into the manager's own set, so the curves are shared by its beasts. Without a manager
    // it stays null, and updateGlow then leaves the rays undriven.
    effectAnimations = yellowMgr ? &yellowMgr->effectAnimations : nullptr;
}

void Obj::onKill(CreatureKillArg* arg) {
    ColourObj::onKill(arg);
    glow.forceKill();
}

void Obj::doStartDrop() {
    // The alpha goes to zero as well as the glow being hidden; startStationaryMode undoes both
    // together.
    glowAlpha = 0;
    glow.hide();
}

void Obj::startStationaryMode() {
    ColourObj::startStationaryMode();
    glowAlpha = kFullGlow;
    glow.show();
}

void Obj::updateDamageAnimation() {
    ColourObj::updateDamageAnimation();
    updateGlow();
}

// Works out one frame's alpha from its arguments alone. It clears burst on entry and raises it for
// the single frame in which an armed glow first finds life below half.
uint8_t Obj::nextGlowAlpha(uint8_t alpha, bool petrified, bool belowHalf, bool& armed, bool& burst) {
    burst = false;
    // Stone comes before the life test and leaves armed alone, so a beast petrified while armed
    // can still burst after it is freed.
    if (petrified) return glowDown(alpha, kStoneFall);
    if (belowHalf) {
        // Read before it is cleared: the other order would never report a burst.
        burst = armed;
        armed = false;
        return glowDown(alpha, kGlowFall);
    }
    // Below the limit the sum fits in a byte: 245 gives exactly 255, while 246 would give 256 and
    // wrap to 0. Arming comes one call after 245 has risen to 255.
    if (alpha < kGlowRearm) return uint8_t(alpha + kGlowRise);
    armed = true;
    return kFullGlow;
}

void Obj::updateGlow() {
    bool burst = false;
    // Exactly half life does not count as below half, so the glow still rises there.
    glowAlpha = nextGlowAlpha(glowAlpha, (statusFlags & Petrified) != 0, life < maxLife * 0.5f, glowArmed, burst);
    if (burst) {
        const Matrix34f* at = glowBodyMatrix(*this, kBurstJointLine, kBurstMatrixLine);
        efx::TKederedeOff off(at);
        off.create(nullptr);
    }
    glow.setAlpha(glowAlpha);
    glow.setRayScale(Vector3f(scaleFactor, scaleFactor, scaleFactor));
    if (!effectAnimations) return;
    // The curves drive the glow's rays, its second and third emitters.
    EffectAnimator::Effect driven{&glow};
    const int motion = getCurrAnimIndex();
    // A negative index means no motion to look curves up for.
    if (motion < 0) return;
    // A motion longer than its curves holds their last values.
    effectAnimations->animate(motion, driven, std::min(getMotionFrame(), effectAnimations->curveEnd(motion)));
}

} // namespace Game::YellowDerede
