/*
 * Keeps track of which placed units have been revealed and paints those into the radar texture.
 * revealAt moves a node, with the caps on its doors, from the placed list to the revealed one, and
 * drawRadar goes through the revealed list only. Both work in the layout's cell grid, which
 * painting scales by kPixelsPerCell.
 */
#include <cstdint>

#include "Game/Cave/RandMapMgr.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/gx/gx.h"

namespace Game {
namespace Cave {

namespace {

// The blank radar: opaque black, which the intensity copy keeps dark.
constexpr GXColor kBlankColour = {uint8_t(RandMapRadar::kBlank >> 16), uint8_t(RandMapRadar::kBlank >> 8),
                                  uint8_t(RandMapRadar::kBlank), uint8_t(RandMapRadar::kBlank >> 24)};

// One texture straight to the frame: its colour and alpha, no blending.
void setupPictureDraw() {
    GXSetCullMode(GX_CULL_NONE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetColorChannelCount(0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXSetTevStageCount(1);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    // With the first three inputs zero the stage passes the texel through unchanged, for colour
    // and alpha alike.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_TEX);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_TEX);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    // Attributes enabled by earlier drawing are dropped first, since drawPicture sends exactly a
    // position and a texture coordinate for each vertex.
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
}

void drawPicture(MapNode* node, QUTTexture* picture) {
    constexpr float kCell = float(RandMapRadar::kPixelsPerCell);
    const float x0 = float(node->mX) * kCell;
    const float y0 = float(node->mY) * kCell;
    const float x1 = float(node->mX + node->getSizeX()) * kCell;
    const float y1 = float(node->mY + node->getSizeY()) * kCell;
    // The corners go round from the top left, the order cornerUVs uses too, so corner k belongs to
    // uv k. A node at (2, 1) of 3 by 2 cells spans columns 2 to 5 and rows 1 to 3.
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    float uv[4][2];
    RandMapRadar::cornerUVs(node->getRotation(), uv);
    picture->load(GX_TEXMAP0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    for (int k = 0; k < 4; ++k) {
        GXPosition3f(corners[k][0], corners[k][1], 0.0f);
        GXTexCoord2f(uv[k][0], uv[k][1]);
    }
    GXEnd();
}

} // namespace

// The pictures are put together in the frame's top-left corner, copied out
// and the corner blanked again, so the frame shows nothing of it.
void RandMapRadar::drawRadar(QUTTexture* texture) {
    if (!texture) return;
    const float width = float(texture->getWidth());
    const float height = float(texture->getHeight());
    Q2DOrthoGraph ortho(0.0f, 0.0f, width, height, -1.0f, 1.0f);
    ortho.setPort();
    ortho.setColor(kBlankColour);
    const Q2DBox area{0.0f, 0.0f, width, height};
    ortho.fillBox(area);
    setupPictureDraw();
    for (CNode* c = mLayout->mRevealed.child; c; c = c->next) {
        MapNode* node = static_cast<MapNode*>(c);
        // A unit with no texture bound is left blank.
        if (QUTTexture* picture = node->mUnit->mUnit->mTexture) drawPicture(node, picture);
    }
    texture->capture(0, 0, GX_TF_INT4, false, false);
    ortho.setPort();
    ortho.setColor(kBlankColour);
    ortho.fillBox(area);
}

// --- the radar --------------------------------------------------------------

void RandMapRadar::worldToRadar(const Vector3f& world, float& px, float& pz) {
    px = world.x * 0.047058824f;
    pz = world.z * 0.047058824f;
}

// Only the low two bits of rotation count, so 5 acts as 1. Rotation 1 gives the top left corner
// the picture's bottom left, a quarter turn clockwise.
void RandMapRadar::cornerUVs(int rotation, float (&uv)[4][2]) {
    static constexpr float kCorners[4][4][2] = {
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
        {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
        {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
    };
    const int r = rotation & 3;
    for (int k = 0; k < 4; ++k) {
        uv[k][0] = kCorners[r][k][0];
        uv[k][1] = kCorners[r][k][1];
    }
}

void RandMapRadar::revealAt(const Vector3f& worldPos) {
    const float gx = worldPos.x / kCellSize;
    const float gz = worldPos.z / kCellSize;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = static_cast<MapNode*>(c);
        // The borders are excluded, so a point exactly between two units reveals neither.
        const bool inside = gx > float(node->mX) && gz > float(node->mY) && gx < float(node->mX + node->getSizeX()) &&
                            gz < float(node->mY + node->getSizeY());
        if (!inside) continue;
        node->removeFromParent();
        mLayout->mRevealed.add(node);
        // Caps linked to the node come with it. The parent test passes over a cap that is in the
        // revealed list already.
        for (int d = 0; d < node->getNumDoors(); ++d) {
            MapNode* linked = node->mDoorLinks[d].mNode;
            if (linked && linked->getUnitKind() == UnitData::kCap && linked->parent == &mLayout->mPlaced) {
                linked->removeFromParent();
                mLayout->mRevealed.add(linked);
            }
        }
        // Leaving at once matters, as the walk over the placed list cannot go on from a node that
        // was moved out of it. A position inside a unit already revealed changes nothing.
        return;
    }
}

} // namespace Cave
} // namespace Game
