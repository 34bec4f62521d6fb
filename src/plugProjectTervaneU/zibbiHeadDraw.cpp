/*
 * Draws the heads of the pooled Zibbis for one viewport straight from the shared model data.
 * doViewportDraw goes through the head models; for each, the materials of the first joint are
 * loaded once and their shape is then drawn for every visible Zibbi wearing that model. The draw
 * state is global, so the model's arrays, the material and the vertex setup must be in place
 * before the matrices and draws of the single heads.
 */
#include "Game/ZibbiHeadDraw.h"

#include "Game/Zibbi.h"
#include "Game/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

namespace Game {

namespace {

// No model instance owns the heads' packets: the shapes read the model
// data's own arrays and textures.
void makeDataCurrent(Q3DModelData& data) {
    q3dSys.currentModel = nullptr;
    q3dSys.textureTable = data.materialTable.texture;
    q3dSys.positionArray = data.vertexData.positions;
    q3dSys.normalArray = data.vertexData.normals;
    q3dSys.colorArray = data.vertexData.colors[0];
}

void drawPacketOnHeads(Q3DShape& shape, MonoObjectMgr<Zibbi>& pool, int model, const Matrix34f& view, int viewport) {
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.freeFlags[i] != 0) continue;
        Zibbi& zibbi = pool.objects[i];
        // drawsZibbiHead also makes sure that mHappaTopJoint is set, which the matrix step below
        // dereferences.
        if (ZibbiMgr::headModelIndex(zibbi) != model || !drawsZibbiHead(zibbi, viewport)) continue;
        Matrix34f placed;
        // View times the joint's world matrix takes the head's vertices to view space in one step.
        pc_mtx_concat(view.m, *zibbi.mHappaTopJoint->getWorldMatrix(), placed.m);
        GXLoadPositionMatrix(placed.m, 0);
        GXLoadNormalMatrix(placed.m, 0);
        shape.drawWithoutMatricesCached();
    }
}

void drawHeadModel(Q3DModelData& data, MonoObjectMgr<Zibbi>& pool, int model, const Matrix34f& view, int viewport) {
    makeDataCurrent(data);
    const Q3DJointTree& tree = data.jointTree;
    if (!tree.joints || tree.jointCount == 0 || !tree.joints[0]) return;
    for (Q3DMaterial* material = tree.joints[0]->materials; material; material = material->next) {
        if (!material->shape) continue;
        // The heads' materials draw from the lists their models share.
        material->loadSharedDisplayList();
        material->shape->loadVertexSetup();
        drawPacketOnHeads(*material->shape, pool, model, view, viewport);
    }
}

} // namespace

bool drawsZibbiHead(Zibbi& zibbi, int viewport) {
    // Both bits must be set, hence the comparison with seen: viewport 1 asks for kLODVisible and
    // for kLODViewport0 shifted up by one, so a Zibbi seen only in viewport 0 fails there.
    const uint8_t seen = Creature::kLODVisible | uint8_t(Creature::kLODViewport0 << viewport);
    return (zibbi.lodFlags & seen) == seen && !zibbi.isDoped() && zibbi.mHappaTopJoint;
}

void drawZibbiHeads(MonoObjectMgr<Zibbi>& pool, Q3DModelData* const (&heads)[ZibbiMgr::kHeadModels],
                    const Matrix34f& view, int viewport) {
    // A head model that did not load is null and its heads are skipped.
    for (int model = 0; model < ZibbiMgr::kHeadModels; ++model)
        if (heads[model]) drawHeadModel(*heads[model], pool, model, view, viewport);
}

void ZibbiMgr::doViewportDraw(Viewport* viewport) {
    drawZibbiHeads(*this, mHeadModelData, *viewport->getMatrix(false), viewport->vpNo);
}

} // namespace Game
