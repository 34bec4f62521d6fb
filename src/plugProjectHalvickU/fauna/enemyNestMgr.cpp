// The nest's manager and object: the two models (the nest type's own and the
// spider's house), one shared model and collision template for the pool,
// and the draw that fades a nest out and removes it: the manager draws each
// nest's shapes itself, its alpha in a TEV colour register.
#include "Game/Fauna/Nest.h"

#include "CollInfo.h"
#include "FrameTiming.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "Game/ShadowMgr.h"
#include "LoadResource.h"
#include "Matrix34f.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

namespace Game::Nest {

namespace {

constexpr uint32_t kNestLoaderFlags = 0x20240010u;
constexpr uint32_t kNestSharedListFlags = 0x40000u;
constexpr const char* kHouseArchive = "/enemy/data/JigumoHouse/model.szs";
constexpr const char* kNestCollision = "JigumoHouse/enemyColl.txt";
// The flags a nest's life starts without: no damage wobble, no carcass, no
// death pop, no platform tracing.
constexpr uint32_t kNestClearedFlags =
    EnemyBase::DamageWobble | EnemyBase::LeaveCarcass | EnemyBase::DeathPop | EnemyBase::PlatformTrace;

// The data of a model file loaded and prepared for the shared display lists.
Q3DModelData* prepareModel(QKRArchive* archive) {
    void* bmd = QKRFileLoader::getGlobalResource("enemy.bmd", archive);
    if (!bmd) return nullptr;
    const int32_t length = QKRFileLoader::getGlobalResSize(bmd);
    Q3DModelData* data = length > 0 ? Q3DModelLoader::load(bmd, uint32_t(length), kNestLoaderFlags) : nullptr;
    if (!data) return nullptr;
    const Matrix34f identity;
    data->createSharedDisplayLists(kNestSharedListFlags);
    data->calcJointMaterials(0, identity.m);
    data->makeSharedDisplayLists();
    return data;
}

// A model whose first joint has no material cannot show a nest.
void checkModel(const Q3DModelData& data) {
    if (data.jointTree.jointCount == 0 || !data.jointTree.joints[0]) QUTException::panic(kSource, 134, "Z2Assert");
    if (!data.jointTree.joints[0]->materials) QUTException::panic(kSource, 137, "Z2Assert");
}

// The register whose alpha the nest's material blends with: the draw sets
// it to the nest's alpha (GX_TEVREG0, register id 1).
constexpr uint32_t kAlphaRegister = GX_TEVREG0;

// The first joint's shapes of the model data, drawn straight on matrix slot
// 0 as view x `placed`, with the alpha in the TEV colour register.
void drawNestShapes(const Q3DModelData& data, const Matrix34f& view, const Matrix34f& placed, int16_t alpha) {
    Matrix34f viewed;
    pc_mtx_concat(view.m, placed.m, viewed.m);
    GXLoadPositionMatrix(viewed.m, 0);
    GXLoadNormalMatrix(viewed.m, 0);
    data.applySysFlags();
    data.useOwnVertexArrays();
    q3dSys.textureTable = data.materialTable.texture;
    q3dSys.currentModel = nullptr;
    for (Q3DMaterial* material = data.jointTree.joints[0]->materials; material; material = material->next) {
        if (!material->shape) continue;
        material->loadSharedDisplayList();
        material->shape->loadVertexSetup();
        material->calc(placed.m);
        GXSetTevColorSigned(kAlphaRegister, GXColorS10{255, 255, 255, alpha});
        material->shape->drawWithoutMatrices();
    }
}

} // namespace

// --- the nest ----------------------------------------------------------------------------

Obj::Obj() { useOwnModel = 1; }

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    useOwnModel = 1;
    if (ownModel) model = ownModel;
}

void Obj::setOwnerType(int ownerType) {
    useOwnModel = ownerType != kHouseOwnerType ? 1 : 0;
    SysShape::Model* shown = useOwnModel ? ownModel : houseModel;
    if (shown) model = shown;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    alpha = 255;
    fadeCounter = 0;
    homePosition = position;
    statusFlags &= ~kNestClearedFlags;
    // The manager draws the nests itself, with their alpha: their models
    // stay out of the draw lists.
    statusFlags |= StoneDeferred | NoDraw;
    setBattleStateCalm();
    Matrix34f placed;
    place(placed);
    if (shadowMgr) shadowMgr->destroyShadow(this);
}

void Obj::doAnimation() {
    // Nothing animates; the cell and what the views see are kept, since the
    // draw takes only nests in view.
    if (statusFlags & Alive) doCommonUpdate();
}

// The nest never moves: its matrix is its scale at its home, and its
// collision parts stand there (the pool's one shared model is never
// calculated, so the parts cannot follow its joints).
void Obj::place(Matrix34f& out) {
    out.makeSR(scale, Vector3f());
    out.setTranslation(homePosition);
    baseMatrix = out;
    if (model && model->q3dModel) {
        pc_mtx_copy(out.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    if (!collTree) return;
    CollPart* parts[kMaxParts];
    const int count = collTree->getParts(parts, kMaxParts);
    for (int i = 0; i < count; ++i) parts[i]->center = out.mtxMult(parts[i]->offset);
}

int16_t Obj::stepFade(bool tickFrame) {
    int16_t r = int16_t(alpha - kFadeStep);
    if (r < kFadeFloor) {
        kill(nullptr);
        setAlive(false);
        setCollisionActive(false);
        r = kFadeFloor;
    }
    if (fadeCounter > 0) {
        if (tickFrame) ++fadeCounter;
        if (fadeCounter > kSolidTicks) {
            alpha = r;
            setCollisionActive(false);
        }
    }
    return r;
}

// --- the manager -------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "巣マネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new EnemyParmsBase); }

void Mgr::makeModelData(QKRArchive* archive) {
    modelData = prepareModel(archive);
    if (!LoadResource::mgr) QUTException::panic(kSource, 73, "Z2Assert");
    LoadResource::Arg arg(kHouseArchive);
    LoadResource::Node* node = LoadResource::mgr->mountArchive(arg);
    if (!node) QUTException::panic(kSource, 73, "Z2Assert");
    if (!node->archive) QUTException::panic(kSource, 75, "Z2Assert");
    houseModelData = prepareModel(node->archive);
}

void Mgr::initObjects() {
    if (!isTypeValid()) return;
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* nest = getEnemy(i);
        if (!nest) QUTException::panic(kSource, 201, "Z2Assert");
        auto* n = static_cast<Obj*>(nest);
        n->manager = this;
        n->ownModel = modelData ? createModel() : nullptr;
        if (houseModelData) n->houseModel = calcAndLockModel(new SysShape::Model(houseModelData, 0x20000, viewCount));
        n->model = n->ownModel;
        n->poolIndex = uint8_t(i);
    }
    collPartFactory = enemyParmArchive ? CollPartFactory::load(enemyParmArchive, kNestCollision) : nullptr;
    if (!collPartFactory) QUTException::panic(kSource, 220, "Z2Assert");
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* nest = getEnemy(i);
        if (!nest) QUTException::panic(kSource, 224, "Z2Assert");
        auto* tree = new CollTree;
        nest->collTree = tree;
        tree->createFromFactory(nest->model, collPartFactory, nullptr);
        if (nest->model) tree->attachModel(nest->model);
    }
}

void Mgr::doViewportDraw(Viewport* viewport) {
    if (viewport) drawNests(*viewport->getMatrix(true));
}

void Mgr::drawNests(const Matrix34f& view) {
    const bool tickFrame = frame_timing::tickDue();
    for (int i = 0; i < maxObjects; ++i) {
        Obj* nest = static_cast<Obj*>(getEnemy(i));
        if (!nest) QUTException::panic(kSource, 111, "Z2Assert");
        if (!nest->isAlive() || !nest->isViewCalcNeeded()) continue;
        Matrix34f placed;
        placed.makeSR(nest->scale, Vector3f());
        placed.setTranslation(nest->homePosition);
        const Q3DModelData* data = modelFor(*nest);
        if (data) checkModel(*data);
        const int16_t alpha = nest->stepFade(tickFrame);
        if (data) drawNestShapes(*data, view, placed, alpha);
    }
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Nest
