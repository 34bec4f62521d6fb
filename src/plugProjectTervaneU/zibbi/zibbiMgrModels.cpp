#include "Game/Zibbi/ZibbiMgr.h"

#include <cstdio>

#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Matrix34f.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

// The Zibbi manager's resources: the parameters, the archive, the body models
// by colour in their pool of heaps and the head models. Kept apart from the
// manager's play so that code that makes Zibbis but never loads them links
// without the model pool and the system behind it.
namespace Game {

namespace {

const char* const kZibbiMgrModelsSource = "plugProjectTervaneU/zibbiMgr";
const char* const kArchivePath = "/user/Tervane/zibbi/zibbis.szs";

struct BodyModel {
    const char* name;
    int colour;
};
// In loading order.
constexpr BodyModel kBodyModels[] = {
    {"zibbi_z2_blue", 0},  {"zibbi_z2_red", 1},   {"zibbi_z2_yellow", 2}, {"zibbi_z2_white", 4},
    {"zibbi_z2_black", 3}, {"zibbi_koderede", 5}, {"zibbi_ninjin", 6},
};
const char* const kHeadModelFiles[ZibbiMgr::kHeadModels] = {
    "happa_model/leaf.bmd",    "happa_model/bud.bmd",        "happa_model/flower.bmd",
    "happa_model/bud_red.bmd", "happa_model/flower_red.bmd",
};
constexpr uint32_t kLeafLoadFlags = 0x20000000;
constexpr uint32_t kHeadLoadFlags = 0x240000;
constexpr uint32_t kZibbiMgrModelsBodyModelFlags = 0x20000;

Q3DModelData* loadModel(QKRArchive& archive, const char* path, uint32_t flags) {
    void* file = archive.getResource(path);
    return file ? Q3DModelLoader::load(file, flags) : nullptr;
}

SysShape::Model* makeBodyModel(ZibbiMgr& mgr, Zibbi& zibbi) {
    return mgr.mModelMgr->createModel(zibbi.mKind, zibbi.mCreatureID);
}

} // namespace

void ZibbiMgr::loadResources(int viewportCount) {
    mParms->load();
    mArchive = QKRArchive::mount(kArchivePath, 1, nullptr, QKRArchive::kMountHead);
    if (!mArchive)
        QUTException::panicMissingFile(kZibbiMgrModelsSource, __LINE__, kArchivePath, "zibbis.szs not found !\n");
    // A stop over a damaged model names the archive.
    QUTException::ReadingGameFile reading(kArchivePath);
    loadModels(viewportCount);
}

void ZibbiMgr::loadModels(int viewportCount) {
    char path[64];
    for (const BodyModel& body : kBodyModels) {
        std::snprintf(path, sizeof path, "zibbi_model/%s.bmd", body.name);
        mColourModelData[body.colour] = loadModel(*mArchive, path, 0);
    }
    for (int i = 0; i < kHeadModels; ++i)
        mHeadModelData[i] = loadModel(*mArchive, kHeadModelFiles[i], i == 0 ? kLeafLoadFlags : kHeadLoadFlags);
    // Making the pool's heaps makes the last of them current; the heads'
    // lists belong on the manager's heap.
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    mModelCallback = new Delegate1<ZibbiMgr, SysShape::Model*>(this, &ZibbiMgr::onModelCreated);
    mModelMgr = new ModelMgr(kColourModels, mColourModelData, kPoolSize, kZibbiMgrModelsBodyModelFlags, viewportCount,
                             mModelCallback);
    heap->becomeCurrentHeap();
    mMakeBodyModel = makeBodyModel;
    for (Q3DModelData* head : mHeadModelData)
        if (head) prepareHeadModel(head);
}

void ZibbiMgr::onModelCreated(SysShape::Model* model) {
    Q3DModel* q3d = model->q3dModel;
    if (!q3d) return;
    q3d->calcMaterial();
    q3d->makeDisplayLists();
    q3d->lock();
}

} // namespace Game
