// The shared set-up of the enemy framework's camera-facing info boards.
#include "infoBoard.h"

#include <cstdio>

#include "Graphics.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Viewport.h"
#include "pc_port/gx/gx.h"

namespace info_board {

namespace {
constexpr const char* kArchive = "/user/Corvale/arc/gameTex.szs";
}

QUTTexture* loadGameTexture(const char* name, const char* who) {
    QKRArchive* arc = QKRArchive::mount(kArchive, 1, nullptr, QKRArchive::kMountHead);
    // A failed mount gives a null header too, so both failures end in the one log line below.
    auto* header = arc ? static_cast<QUTImageHeader*>(arc->getResource(name)) : nullptr;
    if (!header) {
        std::printf("%s: no %s in %s\n", who, name, kArchive);
        return nullptr;
    }
    auto* texture = new QUTTexture();
    // A refused image is deleted here; an accepted one belongs to the caller, as LifeGaugeMgr does
    // when it deletes its texture.
    if (!texture->storeImage(header, uint32_t(arc->getResSize(header)), 0)) {
        std::printf("%s: %s refused\n", who, name);
        delete texture;
        return nullptr;
    }
    return texture;
}

void beginBoards(bool textured) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    if (textured) {
        GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
        GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    }
    GXSetColorChannelCount(1);
    // With lighting off and the vertex as colour source, each vertex's own colour and alpha reach
    // the stage unchanged.
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetTexCoordGenCount(textured ? 1 : 0);
    if (textured) GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXSetTevStageCount(1);
    if (textured) {
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
        GXSetTevPresetOp(0, GX_PRESET_MODULATE);
    } else {
        GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
        GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    }
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_NOOP);
    // Boards cover whatever is already drawn, near or far, so among themselves the draw order
    // alone decides which is on top.
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    // The board turned to the camera may come out mirrored; both faces show.
    GXSetCullMode(GX_CULL_NONE);
    GXSetCurrentMatrix(GX_PNMTX0);
}

void switchBoards(Texture texture) {
    const bool textured = texture == Texture::On;
    // The descriptor must match what each vertex then sends: a gauge's ring gives texture
    // coordinates, and a draw without them would have its data misread if this stayed direct.
    GXSetVertexDesc(GX_ATTR_TEX0, textured ? GX_SEND_DIRECT : GX_SEND_NONE);
    GXSetTexCoordGenCount(textured ? 1 : 0);
    if (textured) {
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
        GXSetTevPresetOp(0, GX_PRESET_MODULATE);
    } else {
        GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
        GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    }
}

Matrix34f viewMatrix(Graphics& gfx) {
    Viewport* vp = gfx.currentViewport;
    // A viewport that has no matrix to give falls through to the identity as well.
    if (Matrix34f* m = vp ? vp->getMatrix(false) : nullptr) return *m;
    return Matrix34f();
}

// The axes are directions in the world. Passing the view's own rows cancels its rotation: for a
// view without scaling, row 0 as xAxis comes out as (1, 0, 0) and minus row 1 as yAxis as (0, -1,
// 0), so the board faces the camera.
void loadBoard(const Matrix34f& view, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis,
               const Vector3f& at) {
    const float board[3][4] = {
        {xAxis.x, yAxis.x, zAxis.x, at.x}, {xAxis.y, yAxis.y, zAxis.y, at.y}, {xAxis.z, yAxis.z, zAxis.z, at.z}};
    float out[3][4];
    // The board's unwritten bottom row is 0 0 0 1, so the view's translation is added only to the
    // position column; added to the axes it would skew the board.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            out[r][c] = view.m[r][0] * board[0][c] + view.m[r][1] * board[1][c] + view.m[r][2] * board[2][c] +
                        (c == 3 ? view.m[r][3] : 0.0f);
    GXLoadPositionMatrix(out, GX_PNMTX0);
}

} // namespace info_board
