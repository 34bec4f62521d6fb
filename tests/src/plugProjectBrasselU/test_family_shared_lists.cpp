// The kinds of a family draw one model data: each instance the families'
// managers make (model flag 0x80000) draws the model data's shared display
// lists for its materials, and only the material a kind rewrites gets lists
// of its own per instance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Fauna/Tank.h"
#include "Game/Fauna/Zudarur.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/model_file_writer.h"

using namespace Game;

namespace {

// The shared lists the enemy managers make for every model data they load.
constexpr uint32_t kFamilyListsShared = 0x40000;

struct FamilyCase {
    int type;
    const char* material;
};
const FamilyCase kFamilyCases[] = {{ZudarurBase::kFireType, "mat_body"}, {Tank::kFireType, "mat_dokkuri_main"}};

EnemyMgrBase* familyMgr(int type) {
    return type == Tank::kFireType ? Tank::createMgr(type, 2, 1) : ZudarurBase::createMgr(type, 2, 1);
}

} // namespace

TEST(FamilySharedLists, EveryInstanceDrawsTheSharedListsAndOnlyTheRewrittenMaterialHasItsOwn) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 22);
        heap->becomeCurrentHeap();
        for (const FamilyCase& c : kFamilyCases) {
            auto* file = new std::vector<uint8_t>(
                zbtest::buildModelFile(zbtest::texturedBoxModel(c.material, "kind", 10.0f, 10.0f)).bytes);
            Q3DModelData* data = Q3DModelLoader::load(file->data(), uint32_t(file->size()), 0x240010u);
            HCHECK(data != nullptr);
            if (!data) return;
            data->createSharedDisplayLists(kFamilyListsShared);
            data->makeSharedDisplayLists();
            EnemyMgrBase* mgr = familyMgr(c.type);
            mgr->modelData = data;
            SysShape::Model* a = mgr->createModel();
            SysShape::Model* b = mgr->createModel();
            const Q3DMatPacket& pa = a->q3dModel->matPackets[0];
            const Q3DMatPacket& pb = b->q3dModel->matPackets[0];
            HCHECK(pa.material->sharedDisplayList != nullptr);
            HCHECK(pa.displayList == pa.material->sharedDisplayList);
            HCHECK(pb.displayList == pa.displayList);
            HCHECK(pa.initShapePacket && pb.initShapePacket);
            if (!pa.initShapePacket || !pb.initShapePacket) return;
            HCHECK(pa.initShapePacket->displayList != nullptr);
            HCHECK(pa.initShapePacket->displayList != pb.initShapePacket->displayList);
        }
    }));
}
