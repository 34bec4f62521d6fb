// The stone manager's resources: the two stone models from the common enemy
// archive and the pool of piece records, all built once per enemy heap.
#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyStone.h"
#include "LoadResource.h"
#include "System.h"
#include "Viewport.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "pc_port/gx/gx.h"

namespace Game::EnemyStone {

namespace {

constexpr uint32_t kModelFlags = 0x240000;
constexpr uint32_t kSharedListFlags = 0x40000;

// One stone model of the archive; null (and one line) when it is missing or
// its data is refused. The loader is bounded by the archive's own length.
Q3DModelData* loadStoneModel(QKRArchive* archive, const char* name) {
    void* file = archive ? archive->getResource(name) : nullptr;
    const int32_t length = file ? archive->getResSize(file) : -1;
    Q3DModelData* data = length > 0 ? Q3DModelLoader::load(file, uint32_t(length), kModelFlags) : nullptr;
    if (!data) {
        std::printf("[Enemy] stone shell: no model \"%s\" in %s; the shells are not drawn\n", name, Mgr::kArchive);
        return nullptr;
    }
    data->createSharedDisplayLists(kSharedListFlags);
    data->makeSharedDisplayLists();
    return data;
}

QKRArchive* mountCommonArchive() {
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(Mgr::kArchive);
    LoadResource::Node* node = LoadResource::mgr->mountArchive(arg);
    return node ? node->archive : nullptr;
}

// Every material and shape of the stone model's first joint, each piece of
// the list through it with its matrix loaded into slot 0.
void drawPieces(Q3DModelData* model, CNode& pieces, const Matrix34f& view) {
    if (!model || !pieces.child || model->jointTree.jointCount == 0) return;
    model->applySysFlags();
    q3dSys.textureTable = model->materialTable.texture;
    q3dSys.currentModel = nullptr;
    for (Q3DMaterial* material = model->jointTree.joints[0]->materials; material; material = material->next) {
        if (!material->shape) continue;
        material->loadSharedDisplayList();
        material->shape->loadVertexSetup();
        for (CNode* p = pieces.child; p; p = p->next) {
            Matrix34f world;
            if (!static_cast<DrawInfo*>(p)->getMatrix(world, true)) continue;
            Matrix34f placed;
            pc_mtx_concat(view.m, world.m, placed.m);
            GXLoadPositionMatrix(placed.m, 0);
            GXLoadNormalMatrix(placed.m, 0);
            material->shape->drawWithoutMatrices();
        }
    }
}

int countPieces(CNode& pieces) {
    int n = 0;
    for (CNode* p = pieces.child; p; p = p->next) {
        Matrix34f world;
        if (static_cast<DrawInfo*>(p)->getMatrix(world, true)) ++n;
    }
    return n;
}

} // namespace

void Mgr::draw(Viewport* viewport) {
    drawnPieces = 0;
    Matrix34f view;
    pc_mtx_copy(q3dSys.viewMatrix, view.m);
    if (viewport) view = *viewport->getMatrix(true);
    for (CNode* n = usedList.child; n; n = n->next) {
        auto* obj = static_cast<Obj*>(n);
        if (!obj->enemy || !obj->enemy->isSeenInMainView()) continue;
        drawPieces(largeModel, obj->largePieces, view);
        drawPieces(smallModel, obj->smallPieces, view);
        drawnPieces += countPieces(obj->largePieces) + countPieces(obj->smallPieces);
    }
}

bool Mgr::loadResource() {
    // Whatever the lists held belonged to an earlier heap.
    reset();
    if (sys) sys->heapStatusStart("EnemyStone::Mgr::loadResource", nullptr);
    if (sys) sys->heapStatusStart("EnemyStone::Mgr::stoneModel", nullptr);
    const bool modelsLoaded = loadModels(mountCommonArchive());
    if (sys) sys->heapStatusEnd("EnemyStone::Mgr::stoneModel");

    if (sys) sys->heapStatusStart("EnemyStone::Mgr::DrawInfo_buffer", nullptr);
    machine = new StateMachine;
    machine->init(nullptr);
    records = new DrawInfo[kPoolSize];
    for (int i = 0; i < kPoolSize; ++i) {
        records[i].machine = machine;
        records[i].reset();
        freeList.add(&records[i]);
    }
    if (sys) sys->heapStatusEnd("EnemyStone::Mgr::DrawInfo_buffer");
    if (sys) sys->heapStatusEnd("EnemyStone::Mgr::loadResource");
    return modelsLoaded;
}

bool Mgr::loadModels(QKRArchive* archive) {
    largeModel = loadStoneModel(archive, kLargeModel);
    smallModel = loadStoneModel(archive, kSmallModel);
    return largeModel && smallModel;
}

} // namespace Game::EnemyStone
