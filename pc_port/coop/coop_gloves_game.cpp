// The flat gloves' reads of the game: the headset player's captain, player
// 2's viewport and camera, the Zibbi a hand holds; and their draw through
// the game's graphics API as untextured, vertex-coloured immediate triangles.
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviHands.h"
#include "Game/Navi/NaviMgr.h"
#include "Graphics.h"
#include "System.h"
#include "Viewport.h"
#include "Camera.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "pc_port/coop/coop_gloves.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/gx/gx.h"

namespace {

constexpr int kPlayerTwosViewport = 1;

// Null unless viewport 1 exists and has a camera, so callers may use v->camera without a test of
// their own. The count must be at least 2 for index 1 to be valid.
Viewport* playerTwosViewport() {
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    if (!gfx || gfx->viewportCount <= kPlayerTwosViewport) return nullptr;
    Viewport* v = gfx->getViewport(kPlayerTwosViewport);
    return v && v->camera ? v : nullptr;
}

// Captain 0, the headset player's, while the captain manager has him in
// its slot 0; else null.
Game::Navi* captainZero() {
    Game::NaviMgr* navis = Game::naviMgr;
    // The capacity is tested before freeFlags[0] is read, so a manager with no slots is never
    // indexed.
    if (!navis || !navis->objects || navis->capacity < 1 || navis->freeFlags[0] != 0) return nullptr;
    return &navis->objects[0];
}

// The viewport is asked for first, so true also means that setUpView can find its camera. On false
// the scene is left as it was.
bool findCaptain(FlatGloveScene* scene) {
    Game::Navi* navi = playerTwosViewport() ? captainZero() : nullptr;
    if (!navi || !navi->isAlive()) return false;
    const Vector3f at = navi->getPosition();
    scene->feet = {at.x, at.y, at.z};
    scene->facing = navi->getFaceDir();
    return true;
}

void setUpView(FlatGloveScene* scene) {
    Viewport* v = playerTwosViewport();
    if (!v) return;
    // The viewport and projection are set here, the view matrix only later through initPrimDraw,
    // so this has to run before drawTriangles.
    v->setViewport();
    v->setProjection();
    const Matrix34f* m = v->getMatrix(true);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) scene->view.m[r][c] = m->m[r][c];
    scene->fovDegrees = v->camera->mFieldOfView;
}

// Lit on the CPU: the vertex colour passes straight through one stage.
void setUpFlatState(const pcvr::Mat34& view) {
    Matrix34f m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = view.m[r][c];
    // This comes first so that the GX calls below have the last word on the state. It needs a live
    // graphics object, which findCaptain's success has shown to exist.
    sys->currentGraphics->initPrimDraw(&m);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetTexCoordGenCount(0);
    GXSetIndStageCount(0);
    GXSetTevStageCount(1);
    GXSetTevDirect(0);
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
    // Testing and writing depth lets the scene hide the gloves, and their own triangles hide one
    // another in whatever order they are sent.
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetCullMode(GX_CULL_NONE);
}

void drawTriangles(const pcvr::Mat34& view, const FlatGloveTriangles& t) {
    setUpFlatState(view);
    for (const FlatGloveGroup& g : t.groups) {
        // The count is 16 bits wide, so 65536 indices would become 0; the groups' limit of 65535
        // keeps the cast exact. Exactly this many vertices must follow before GXEnd.
        GXBegin(GX_PRIM_TRIANGLES, GX_VTXFMT0, uint16_t(g.indexCount));
        // Corner values index the whole vertex list, not the group's part of it, so firstVertex is
        // not added.
        const uint32_t* corner = &t.indices[g.firstIndex];
        for (uint32_t i = 0; i < g.indexCount; ++i) {
            const FlatGloveVertex& v = t.vertices[corner[i]];
            GXPosition3f(v.position[0], v.position[1], v.position[2]);
            GXColor4u8(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
        }
        GXEnd();
    }
    // The effects pass after the gloves expects the depth state it had.
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
}

int32_t heldZibbi(int hand) { return bw_hands_held_colour(hand); }

// Appends without clearing, so the caller passes an empty list to get this model's joints alone.
bool captainJoints(std::vector<CaptainJoint>* out) {
    const Game::Navi* navi = captainZero();
    SysShape::Model* model = navi ? navi->model : nullptr;
    if (!model || !model->q3dModel || !model->q3dModel->modelData) return false;
    if (!model->joints) return true; // a model without joint data: nothing to log
    const void* names = model->q3dModel->modelData->jointTree.jointNames;
    const QUTNameTab table(names);
    for (int i = 0; i < model->jointCount; ++i) {
        SysShape::Joint& joint = model->joints[i];
        CaptainJoint j;
        const char* name = names ? table.getName(uint16_t(i)) : nullptr;
        // Only the pointer is kept, so a joint's name is good no longer than the name data it came
        // from.
        j.name = name ? name : "?";
        const pc_mtx34& m = *joint.getWorldMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) j.world.m[r][c] = m[r][c];
        j.boxMin = {joint.boundsMin.x, joint.boundsMin.y, joint.boundsMin.z};
        j.boxMax = {joint.boundsMax.x, joint.boundsMax.y, joint.boundsMax.z};
        out->push_back(j);
    }
    return true;
}

// Runs during static initialisation, for its side effect alone. Starting from the present table
// keeps the entries that are not set here.
const bool g_flatGloveCallsInstalled = [] {
    FlatGloveCalls c = bw_coop_flat_glove_calls();
    c.findCaptain = findCaptain;
    c.setUpView = setUpView;
    c.heldZibbi = heldZibbi;
    c.drawTriangles = drawTriangles;
    c.captainName = bw_coop_captain_name;
    c.captainJoints = captainJoints;
    bw_coop_set_flat_glove_calls(&c);
    return true;
}();

} // namespace
