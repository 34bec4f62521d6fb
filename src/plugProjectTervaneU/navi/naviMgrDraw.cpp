// The captains' extra draw: a captain who wears a creature model has no leaf
// of his own, so the Zibbis' leaf is drawn at his antenna tip, in the same
// batched way the Zibbi manager draws its heads.
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/modes.h"
#include "Matrix34f.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

namespace Game {
namespace {

constexpr int kLeafHead = 0;

bool wearsCreatureModel(int captain) { return captains_model_is_creature(captains_current_model(captain)); }

bool bodyShown(SysShape::Model* model) {
    if (!model || !model->q3dModel || model->q3dModel->modelData->shapeTable.count == 0) return false;
    return !(model->q3dModel->shapePackets[0].flags & Q3DShapePacket::kHidden);
}

// The antenna tip a leaf is drawn at, when this captain gets one in the
// view.
SysShape::Joint* leafTip(Navi& navi, uint8_t viewBits) {
    if (!wearsCreatureModel(navi.mIndex) || !bodyShown(navi.model)) return nullptr;
    if ((navi.lodFlags & viewBits) != viewBits) return nullptr;
    return navi.model->getJoint("happajnt3");
}

// The leaf takes the captain's light tint where the modes give one (two
// captains in the same model are told apart by it).
void drawLeaf(Q3DShape& shape, int captain) {
    float tint[3];
    const bool tinted = captains_light_tint(captain, tint);
    if (tinted) GXSetOutTint(tint[0], tint[1], tint[2]);
    shape.drawWithoutMatrices();
    if (tinted) GXResetOutTint();
}

} // namespace

void NaviMgr::doViewportDraw(Viewport* viewport) {
    if (!zibbiMgr || !viewport || (!wearsCreatureModel(0) && !wearsCreatureModel(1))) return;
    Q3DModelData* leaf = zibbiMgr->mHeadModelData[kLeafHead];
    if (!leaf || leaf->jointTree.jointCount == 0) return;
    const Matrix34f& view = *viewport->getMatrix(true);
    const uint8_t viewBits = uint8_t(Creature::kLODVisible | Creature::kLODViewport0 << viewport->vpNo);
    leaf->applySysFlags();
    leaf->useOwnVertexArrays();
    q3dSys.textureTable = leaf->materialTable.texture;
    q3dSys.currentModel = nullptr;
    for (Q3DMaterial* material = leaf->jointTree.joints[0]->materials; material; material = material->next) {
        if (!material->shape) continue;
        material->loadSharedDisplayList();
        material->shape->loadVertexSetup();
        for (int i = 0; i < capacity; ++i) {
            if (!isUsed(i)) continue;
            SysShape::Joint* tip = leafTip(objects[i], viewBits);
            if (!tip) continue;
            Matrix34f placed;
            pc_mtx_concat(view.m, *tip->getWorldMatrix(), placed.m);
            GXLoadPositionMatrix(placed.m, 0);
            GXLoadNormalMatrix(placed.m, 0);
            drawLeaf(*material->shape, objects[i].mIndex);
        }
    }
}

} // namespace Game
