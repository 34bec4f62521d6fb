#include "Game/Map/flockMgr.h"

#include <cstdio>

#include "Camera.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

namespace Game {

namespace {

const char* const kFlockMgrSource = "plugProjectTervaneU/flockMgr";
// The element queries are the header's inline checks in the game's sources.
const char* const kHeaderSource = "include/Game/flockMgr";
constexpr float kNearestBound = 12800.0f;

void flockMgrCheckIndex(BaseFlockMgr& mgr, int index, const char* source, int line) {
    if (index < 0 || index >= mgr.getMaxObjects()) QUTException::panic(source, line, "Z2Assert");
}

bool drawsElement(BaseFlockMgr& mgr, int index, int kind) {
    if (!mgr.isAlive(index)) return false;
    TFlock* flock = mgr.getFlock(index);
    return flock->isAlive() && flock->kind == kind;
}

// Every material of a shape model in turn, then each element of that kind
// through the material's shape, its matrix loaded into slot 0.
void drawKind(BaseFlockMgr& mgr, const Matrix34f& view, SysShape::Model* model, int kind) {
    Q3DModel* instance = model->q3dModel;
    q3dSys.currentModel = instance;
    // The shapes take their array bases and textures from the system's
    // current ones, which the last model drawn left at its own: without
    // this the members drew that model's vertices in its colours.
    instance->modelData->useOwnVertexArrays();
    q3dSys.textureTable = instance->modelData->materialTable.texture;
    Q3DMaterialTable& materials = instance->modelData->materialTable;
    for (uint16_t m = 0; m < materials.count; ++m) {
        Q3DMaterial* material = materials.getMaterial(m);
        if (!material || !material->shape) continue;
        // The kinds' models are never calculated for a view of their own:
        // their colours come from the lists their model data shares.
        material->loadSharedDisplayList();
        material->shape->loadVertexSetup();
        for (int i = 0; i < mgr.getMaxObjects(); ++i) {
            if (!drawsElement(mgr, i, kind)) continue;
            Matrix34f placed;
            pc_mtx_concat(view.m, mgr.getFlock(i)->matrix.m, placed.m);
            GXLoadPositionMatrix(placed.m, 0);
            GXLoadNormalMatrix(placed.m, 0);
            material->shape->drawWithoutMatrices();
        }
    }
}

} // namespace

int clampFlockCount(const char* kind, int count, int max) {
    if (count >= 1 && count <= max) return count;
    const int clamped = count < 1 ? 1 : max;
    std::printf("[%s] member count %d clamped to %d\n", kind, count, clamped);
    return clamped;
}

void BaseFlockMgr::update() {
    updateElements();
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    const int views = gfx ? (gfx->viewportCount < kViewports ? gfx->viewportCount : kViewports) : 0;
    for (int i = 0; i < views; ++i) {
        Viewport* v = gfx->getViewport(i);
        // A viewport without a camera sees nothing, as for the models.
        visible[i] = v->isVisible() && v->camera && v->camera->isVisible(boundingSphere.center, boundingSphere.radius);
    }
    afterUpdate();
}

int BaseFlockMgr::getNearestFlock(const Vector3f& point) {
    int nearest = -1;
    float bound = kNearestBound;
    for (int i = 0; i < getMaxObjects(); ++i) {
        if (!isAlive(i)) continue;
        TFlock* flock = getFlock(i);
        if (!flock->isAlive()) continue;
        const float d = flock->position.distance(point);
        if (d < bound) {
            bound = d;
            nearest = i;
        }
    }
    return nearest;
}

int BaseFlockMgr::attackFlock(int index, float damage) {
    flockMgrCheckIndex(*this, index, kFlockMgrSource, 93);
    if (!isAlive(index)) return 2;
    TFlock* flock = getFlock(index);
    if (!flock->damage(damage)) return 0;
    killFlock(flock);
    return 1;
}

void BaseFlockMgr::updateFlocks() {
    for (int i = 0; i < getMaxObjects(); ++i)
        if (isAlive(i)) getFlock(i)->makeMatrix();
}

bool BaseFlockMgr::askKind(int index) {
    flockMgrCheckIndex(*this, index, kHeaderSource, 145);
    return getFlock(index)->askKind();
}

int BaseFlockMgr::askElementQuery(int index) {
    flockMgrCheckIndex(*this, index, kHeaderSource, 152);
    return getFlock(index)->askElementQuery();
}

Vector3f BaseFlockMgr::getFlockPosition(int index) {
    flockMgrCheckIndex(*this, index, kHeaderSource, 171);
    return getFlock(index)->position;
}

void BaseFlockMgr::directDraw(Viewport* viewport, SysShape::Model** shapes, int shapeCount) {
    const int view = viewport->vpNo;
    if (view >= kDrawnViewports || !visible[view]) return;
    const Matrix34f viewMatrix = *viewport->getMatrix(false);
    for (int kind = 0; kind < shapeCount; ++kind) drawKind(*this, viewMatrix, shapes[kind], kind);
}

} // namespace Game
