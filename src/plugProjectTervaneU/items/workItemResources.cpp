// The loading and placing steps the work items share.
#include "Game/Items/WorkItemResources.h"

#include "Game/ModelSetUp.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Items/itemMgr.h"
#include "MapCode/MapCode.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"

namespace Game {

namespace {

constexpr uint32_t kItemModelFlags = 0x20000;
constexpr int kItemModelViews = 2;
constexpr int kWorkItemAttribute = 3;
constexpr int kWorkItemSlip = 0;

uint8_t workItemMapCode() {
    MapCode::Code code;
    code.setCode(kWorkItemAttribute, kWorkItemSlip, 1);
    return code.code;
}

} // namespace

bool openKindArchive(BaseItemMgr& mgr, const char* archiveName) { return mgr.openArchive(archiveName) != nullptr; }

// The shared lists are built on the model just loaded into `index`, so loading has to come first.
void loadKindModel(BaseItemMgr& mgr, const char* modelName, int index, uint32_t loadFlags, SharedLists lists) {
    mgr.loadModelData(modelName, index, loadFlags);
    if (lists == SharedLists::kNone) return;
    mgr.mModelData[index]->createSharedDisplayLists(kWorkItemSharedListFlags);
    mgr.mModelData[index]->makeSharedDisplayLists();
}

SysShape::Model* makeKindModel(BaseItemMgr* mgr, int index) {
    // A null manager, an index outside the loaded range or an empty slot all end in a null model:
    // with mModelDataCount at 2, indices 0 and 1 are looked up and 2 gives null.
    Q3DModelData* data = mgr && index >= 0 && index < mgr->mModelDataCount ? mgr->mModelData[index] : nullptr;
    if (!data) return nullptr;
    return calcAndLockModel(new SysShape::Model(data, kItemModelFlags, kItemModelViews));
}

void setWorkItemMapCode(Platform& platform) { platform.setMapCode(workItemMapCode()); }
void setWorkItemMapCode(PlatAttacher& attacher) { attacher.setMapCode(workItemMapCode()); }

void poseItemModel(BaseItem& item) {
    if (!item.model || !item.model->q3dModel) return;
    // The base matrix is copied before calc, which places the joints from it; the other way round
    // the model would be posed at its previous place.
    pc_mtx_copy(item.baseMatrix.m, item.model->q3dModel->baseMatrix);
    item.model->q3dModel->calc();
}

void addJointPlatform(BaseItem& item, PlatInstance*& held, uint32_t tag, Platform* platform, const char* jointName,
                      PlatformCopy copy) {
    if (held || !platMgr || !platform || !item.model || item.model->jointCount < 1) return;
    SysShape::Joint* joint = item.model->getJoint(jointName);
    // An unknown joint name falls back to the first joint, which the jointCount test above
    // guarantees to exist.
    if (!joint) joint = &item.model->joints[0];
    PlatInstanceArg arg;
    arg.owner = &item;
    arg.tag = ID32(tag);
    arg.platform = platform;
    arg.matrix = reinterpret_cast<Matrix34f*>(joint->getWorldMatrix());
    arg.makeWorldCopy = copy == PlatformCopy::kClone ? 1 : 0;
    held = platMgr->addInstance(arg);
    if (held) held->setEnabled(true);
}

// The counterpart of addJointPlatform. `held` is cleared even when platMgr is already gone, and
// that empty pointer is what lets addJointPlatform place a platform again.
void removeJointPlatform(PlatInstance*& held) {
    if (!held) return;
    held->setEnabled(false);
    if (platMgr) platMgr->removeInstance(held);
    held = nullptr;
}

} // namespace Game
