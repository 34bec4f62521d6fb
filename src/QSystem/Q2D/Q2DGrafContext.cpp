// Graphics contexts: the 2D draw state, the scissor rules, the orthographic
// and perspective ports and the box and line draws. Everything here is single
// precision on purpose: ports and scissors must round the way the console did.
#include "QSystem/Q2D/Q2DGrafContext.h"

#include <algorithm>
#include <cmath>

#include "pc_port/present/present_2d.h"

namespace {

// The three fields go to GXSetBlendMode as type, source and destination, in that order. setColor
// chooses between the two modes from the corner alphas.
constexpr Q2DBlend kOpaque = {0, 1, 0};
constexpr Q2DBlend kTranslucent = {1, 4, 5};
constexpr uint32_t kLogicOpCopy = 15;
// Caps the right and bottom edges on both axes. The left and top edges only have the lower bound
// 0, so a box that starts past 1024 comes out of clamp_to_bounds with its edges crossed, which
// applyScissor checks for.
constexpr float kScissorLimit = 1024.0f;
constexpr uint32_t kPrimLineStrip = 0xb0;

// The library's own 2D positions are 16-bit integers; box and line draws
// switch vertex format 0 to floats for their draw only.
void use_float_positions() { GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0); }
// Vertex format 0 is shared GX state, so every draw that switched to floats must end here, or the
// next 16-bit draw would have its positions read as floats.
void use_s16_positions() { GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_S16, 0); }

void set_blend(const Q2DBlend& blend) { GXSetBlendMode(blend.type, blend.src, blend.dst, kLogicOpCopy); }

// Sends exactly the two attributes initDrawState enables, position and then colour. A vertex with
// more or fewer values than the descriptor names would shift everything after it in the stream.
void q2DGrafContextVertex(float x, float y, Q2DColor c) {
    GXPosition3f(x, y, 0.0f);
    GXColor4u8(c.r, c.g, c.b, c.a);
}

void clamp_to_bounds(Q2DBox& b) {
    b.x0 = std::max(b.x0, 0.0f);
    b.y0 = std::max(b.y0, 0.0f);
    b.x1 = std::min(b.x1, kScissorLimit);
    b.y1 = std::min(b.y1, kScissorLimit);
}

Q2DBox ordered(const Q2DBox& b) {
    return {std::min(b.x0, b.x1), std::min(b.y0, b.y1), std::max(b.x0, b.x1), std::max(b.y0, b.y1)};
}

// Keeps the half angle between 0.5 and 89.5 degrees, so the tangent that loadViewMatrix divides by
// stays positive and finite.
float clamp_fov(float fov) { return std::clamp(fov, 1.0f, 179.0f); }

// The ports need this besides their test for zero size, because a NaN width compares unequal to 0
// and would pass that test.
bool finite_box(const Q2DBox& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

} // namespace

// ---- Q2DGrafContext ----

Q2DGrafContext::Q2DGrafContext(float x, float y, float width, float height)
    : mPort{x, y, x + width, y + height}, mScissor(mPort), mLineWidth(6), mLineBlend(kOpaque), mBoxBlend(kOpaque) {
    // Opaque white corners agree with the opaque blends of the initialiser list. After this,
    // setColor keeps colours and blends in step.
    for (Q2DColor& c : mColors) c = {255, 255, 255, 255};
    // Constructing a context already changes the line width in GX, so a caller that wants another
    // width has to set it after construction.
    GXSetLineWidth(mLineWidth, 0);
}

// Replaces the scissor along with the port, so a narrower scissor set earlier is lost. GX sees
// neither until setPort.
void Q2DGrafContext::setBounds(const Q2DBox& box) {
    mPort = box;
    mScissor = box;
}

void Q2DGrafContext::setBounds(float x, float y, float width, float height) {
    setBounds(Q2DBox{x, y, x + width, y + height});
}

void Q2DGrafContext::setPort() {
    applyScissor();
    initDrawState();
    const float x = std::max(mPort.x0, 0.0f);
    const float y = std::max(mPort.y0, 0.0f);
    // A negative origin is cut off and the right and bottom edges stay in place: a port from -10
    // to 630 gives a viewport at 0 that is 630 wide.
    GXSetViewport(x, y, mPort.x1 - x, mPort.y1 - y, 0.0f, 1.0f);
}

// Puts GX into plain vertex-colour drawing with one TEV stage, no texture coordinates and no
// indirect stages. Loading a Q2DMaterial overwrites much of this, so setPort has to run again
// before box and line draws that rely on it.
void Q2DGrafContext::initDrawState() {
    GXSetIndStageCount(0);
    for (uint32_t stage = 0; stage < 16; ++stage) GXSetTevDirect(stage);

    GXSetZCompareLocation(0);
    GXSetAlphaCompare(4, 0, 1, 4, 0);
    GXSetZMode(0, 3, 0);

    GXSetTevPresetOp(0, 4);
    GXSetColorChannelCount(1);
    GXSetTevStageCount(1);
    GXSetTexCoordGenCount(0);
    GXSetTevOrder(0, 255, 255, 4);

    GXSetCullMode(0);

    // Sends mPosition as it stands. The derived graph's loadViewMatrix must have filled it before
    // setPort gets here.
    GXLoadPositionMatrix(mPosition, GX_PNMTX0);
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadTexMatrix(identity, GX_IDENTITY_MTX, GX_MTX_3x4);

    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    GXSetChannelControl(5, 0, 0, 0, 0, 0, 2);

    GXSetCurrentMatrix(GX_PNMTX0);
    GXSetTexCoordGen(0, 1, 4, GX_IDENTITY_MTX, 0, 125);

    use_s16_positions();
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, 1, 5, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, 1, 2, 15);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX1, 1, 2, 15);

    GXSetLineWidth(mLineWidth, 0);

    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, 1);
    GXSetVertexDesc(GX_ATTR_TEX0, 0);
}

void Q2DGrafContext::applyScissor() {
    // The stored box keeps its clamped but unordered values; only the applied
    // copy is put in order first.
    Q2DBox applied = ordered(mScissor);
    clamp_to_bounds(mScissor);
    // Ordering has to come before clamping. With x0 = 1100 and x1 = -5, clamping first would
    // change neither, and ordering would then move -5 to the left edge, which the unsigned cast
    // below cannot hold.
    clamp_to_bounds(applied);
    // Fails for a box wholly off the limits: 1100 to 1200 clamps to 1100 and 1024, and -20 to -5
    // clamps to 0 and -5. Subtracting such edges as unsigned values would wrap to a huge size, so
    // an empty scissor is set instead.
    if (applied.x0 <= applied.x1 && applied.y0 <= applied.y1) {
        // Left and top round down while right and bottom round up, so partly covered pixels stay
        // visible: 10.4 to 20.2 gives left 10, right 21 and a width of 11.
        const auto left = static_cast<uint32_t>(applied.x0);
        const auto top = static_cast<uint32_t>(applied.y0);
        const auto right = static_cast<uint32_t>(std::ceil(applied.x1));
        const auto bottom = static_cast<uint32_t>(std::ceil(applied.y1));
        GXSetScissor(left, top, right - left, bottom - top);
    } else {
        GXSetScissor(0, 0, 0, 0);
    }
}

void Q2DGrafContext::setColor(Q2DColor topLeft, Q2DColor topRight, Q2DColor bottomLeft, Q2DColor bottomRight) {
    mColors[0] = topLeft;
    mColors[1] = topRight;
    mColors[2] = bottomLeft;
    mColors[3] = bottomRight;
    // A line draws with the left colours only, a box with all four.
    mLineBlend = kTranslucent;
    mBoxBlend = kTranslucent;
    // With both left alphas at 255 and a top right alpha of 128, lines are drawn opaque while
    // boxes still blend.
    if (topLeft.a == 255 && bottomLeft.a == 255) {
        mLineBlend = kOpaque;
        if (topRight.a == 255 && bottomRight.a == 255) mBoxBlend = kOpaque;
    }
}

void Q2DGrafContext::setLineWidth(uint8_t width) {
    // Kept as well as sent, because initDrawState sets the width again from this member on each
    // setPort.
    mLineWidth = width;
    GXSetLineWidth(width, 0);
}

// Draws from the pen and then moves the pen to the end point, so repeated calls make a connected
// path. Each segment runs through the colours afresh, from the top left one to the bottom left
// one.
void Q2DGrafContext::lineTo(float x, float y) {
    set_blend(mLineBlend);
    GXLoadPositionMatrix(mPosition, GX_PNMTX0);
    use_float_positions();
    GXBegin(GX_PRIM_LINES, GX_VTXFMT0, 2);
    q2DGrafContextVertex(mPenX, mPenY, mColors[0]);
    q2DGrafContextVertex(x, y, mColors[2]);
    GXEnd();
    use_s16_positions();
    moveTo(x, y);
}

void Q2DGrafContext::fillBox(const Q2DBox& box) {
    set_blend(mBoxBlend);
    GXLoadPositionMatrix(mPosition, GX_PNMTX0);
    use_float_positions();

    // A fade or backdrop that spans the logical screen must cover the whole
    // wide target: pushed out by the widening under perspective...
    Q2DBox drawn = box;
    bool heldFullScissor = false;
    const float portWidth = Q2DPerspGraph::sPortWidth;
    if (Q2DPerspGraph::sWideFactor > 1.0f && getContextKind() != KindOrtho && box.x1 - box.x0 >= 0.95f * portWidth) {
        // Half of the extra width goes to each side. A 16:9 target has a factor of about 1.333, so
        // with a port width of 640 this is about 106.7, and a box from 0 to 640 is drawn from
        // -106.7 to 746.7.
        const float e = (Q2DPerspGraph::sWideFactor - 1.0f) * 0.5f * portWidth;
        // Each side moves only if it is near its own screen edge. At width 640 the marks are 32
        // and 608, so a box from 40 to 700 grows on the right only.
        if (drawn.x0 <= 0.05f * portWidth) drawn.x0 -= e;
        if (drawn.x1 >= 0.95f * portWidth) drawn.x1 += e;
        pc_gx_hold_full_scissor(true);
        heldFullScissor = true;
    }
    // ...and let past the 4:3 mapping of orthographic projections.
    bool heldUnmapped = false;
    if (getContextKind() == KindOrtho) {
        // The cast depends on getContextKind answering KindOrtho only for a Q2DOrthoGraph or a
        // class derived from it.
        const auto& ortho = static_cast<const Q2DOrthoGraph&>(*this).orthoBox();
        const float w = ortho.width();
        const float h = ortho.height();
        const bool fullPort = mPort.x0 <= 8.0f && mPort.y0 <= 8.0f && mPort.x1 >= 600.0f && mPort.y1 >= 440.0f;
        // The positive sizes rule out a flipped ortho box, for which these comparisons would mean
        // nothing. With an ortho box of 640 by 480, the filled box must start by 32 and 24 and
        // reach at least 576 and 432.
        if (fullPort && w > 0.0f && h > 0.0f && box.x0 <= ortho.x0 + 0.05f * w && box.y0 <= ortho.y0 + 0.05f * h &&
            box.x1 >= ortho.x0 + 0.9f * w && box.y1 >= ortho.y0 + 0.9f * h) {
            pc_gx_hold_unmapped_ortho(true);
            heldUnmapped = true;
        }
    }

    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    // The corners go round the outline while mColors is stored row by row, hence the colour order
    // 0, 1, 3, 2. Taking the corners in stored order would make the quad cross itself.
    q2DGrafContextVertex(drawn.x0, drawn.y0, mColors[0]);
    q2DGrafContextVertex(drawn.x1, drawn.y0, mColors[1]);
    q2DGrafContextVertex(drawn.x1, drawn.y1, mColors[3]);
    q2DGrafContextVertex(drawn.x0, drawn.y1, mColors[2]);
    GXEnd();

    // Releases only what this call took, and only after GXEnd, so the holds cover this quad alone.
    if (heldFullScissor) pc_gx_hold_full_scissor(false);
    if (heldUnmapped) pc_gx_hold_unmapped_ortho(false);
    use_s16_positions();
}

void Q2DGrafContext::strokeBox(const Q2DBox& box) {
    set_blend(mBoxBlend);
    GXLoadPositionMatrix(mPosition, GX_PNMTX0);
    use_float_positions();
    // Four sides need five vertices: the first corner is sent again at the end to close the
    // outline.
    GXBegin(kPrimLineStrip, GX_VTXFMT0, 5);
    q2DGrafContextVertex(box.x0, box.y0, mColors[0]);
    q2DGrafContextVertex(box.x1, box.y0, mColors[1]);
    q2DGrafContextVertex(box.x1, box.y1, mColors[3]);
    q2DGrafContextVertex(box.x0, box.y1, mColors[2]);
    q2DGrafContextVertex(box.x0, box.y0, mColors[0]);
    GXEnd();
    use_s16_positions();
}

// ---- Q2DOrthoGraph ----

Q2DOrthoGraph::Q2DOrthoGraph() : Q2DGrafContext(0.0f, 0.0f, 0.0f, 0.0f) { Q2DOrthoGraph::loadViewMatrix(); }

// The ortho box starts at 0,0 wherever the port lies, so coordinates are relative to the port.
// Depths are negated and swapped: 0 and 100 are stored as -100 and 0, which keeps mNear the
// smaller one.
Q2DOrthoGraph::Q2DOrthoGraph(float x, float y, float width, float height, float nearZ, float farZ)
    : Q2DGrafContext(x, y, width, height), mOrtho{0.0f, 0.0f, width, height}, mNear(-farZ), mFar(-nearZ) {
    Q2DOrthoGraph::loadViewMatrix();
}

void Q2DOrthoGraph::loadViewMatrix() {
    pc_mtx_identity(mPosition);
    GXLoadPositionMatrix(mPosition, GX_PNMTX0);
}

// The projection in GX changes only at the next setPort, but fillBox and mapToScissor use the new
// box at once.
void Q2DOrthoGraph::setOrthoBox(const Q2DBox& box, float nearZ, float farZ) {
    mOrtho = box;
    mNear = -farZ;
    mFar = -nearZ;
}

void Q2DOrthoGraph::setPort() {
    // An ortho box without area (or not finite) would load a non-finite
    // projection: the previous port, scissor and projection stay.
    if (!(mOrtho.width() != 0.0f && mOrtho.height() != 0.0f && finite_box(mOrtho))) return;
    pc_gx_post_on_2d_begin();
    Q2DGrafContext::setPort();
    pc_mtx44_ortho(mProjection, mOrtho.y0, mOrtho.y1, mOrtho.x0, mOrtho.x1, mNear, mFar);
    GXSetProjection(mProjection, GX_PROJ_ORTHOGRAPHIC);
}

// Converts a box from ortho units to screen pixels and cuts it to the scissor. With an ortho width
// of 320 on a port from 100 to 740 the scale is 2, so x from 10 to 20 becomes 120 to 140.
void Q2DOrthoGraph::mapToScissor(Q2DBox* result, const Q2DBox& box) const {
    if (mOrtho.width() == 0.0f || mOrtho.height() == 0.0f) {
        *result = Q2DBox{};
        return;
    }
    // A negative port origin counts as 0 for the offset but not for the scale.
    const float scaleX = mPort.width() / mOrtho.width();
    const float scaleY = mPort.height() / mOrtho.height();
    const float originX = std::max(mPort.x0, 0.0f);
    const float originY = std::max(mPort.y0, 0.0f);
    Q2DBox r;
    r.x0 = (box.x0 - mOrtho.x0) * scaleX + originX;
    r.y0 = (box.y0 - mOrtho.y0) * scaleY + originY;
    r.x1 = (box.x1 - mOrtho.x0) * scaleX + originX;
    r.y1 = (box.y1 - mOrtho.y0) * scaleY + originY;
    // A box that misses the scissor comes back with crossed edges, not as a zero box, so the
    // caller must allow for x0 above x1 or y0 above y1.
    r.x0 = std::max(r.x0, mScissor.x0);
    r.y0 = std::max(r.y0, mScissor.y0);
    r.x1 = std::min(r.x1, mScissor.x1);
    r.y1 = std::min(r.y1, mScissor.y1);
    *result = r;
}

// ---- Q2DPerspGraph ----

float Q2DPerspGraph::sWideFactor = 0.0f;
// Static, so shared by all graphs: setPort of a perspective graph writes the size and fillBox
// measures full-width boxes against it.
float Q2DPerspGraph::sPortWidth = 640.0f;
float Q2DPerspGraph::sPortHeight = 480.0f;
bool Q2DPerspGraph::sFullWidth = false;

Q2DPerspGraph::Q2DPerspGraph() : Q2DGrafContext(0.0f, 0.0f, 0.0f, 0.0f) {}

void Q2DPerspGraph::resetWideState() {
    sWideFactor = 0.0f;
    sPortWidth = 640.0f;
    sPortHeight = 480.0f;
    sFullWidth = false;
}

// The bounds must be set first, since the eye distance comes from the port's height.
void Q2DPerspGraph::setPerspective(float fovDegrees, float nearZ, float farZ) {
    mFov = clamp_fov(fovDegrees);
    mNear = nearZ;
    mFar = farZ;
    loadViewMatrix();
}

// Stores the angle only. The projection picks it up at the next setPort, while the eye stays where
// it is until loadViewMatrix runs.
void Q2DPerspGraph::setFieldOfView(float fovDegrees) { mFov = clamp_fov(fovDegrees); }

void Q2DPerspGraph::loadViewMatrix() {
    // Places the eye so that one unit at z = 0 is one port pixel. A port of no
    // height puts the eye on its target: the previous matrix stays.
    const float height = mPort.height();
    if (height == 0.0f) return;
    // Half the field of view in radians is pi * fov / 360. A port 480 high at 90 degrees has a
    // tangent of 1, which puts the eye 240 units away.
    const float t = std::tan(3.1415927f * mFov / 360.0f);
    mEyeDistance = height * 0.5f / t;
    loadLookAt();
}

// Sends the view again with the stored eye distance and does not work it out anew for a changed
// angle or height. A distance of 0 would put the eye on its target, which gives no viewing
// direction.
void Q2DPerspGraph::reloadViewMatrix() {
    if (mEyeDistance == 0.0f) return;
    loadLookAt();
}

void Q2DPerspGraph::loadLookAt() {
    const float cx = (mPort.x0 + mPort.x1) * 0.5f;
    const float cy = (mPort.y0 + mPort.y1) * 0.5f;
    const pc_vec3 eye = {cx, cy, -mEyeDistance};
    // Looking towards positive z with up along negative y makes x grow to the right and y
    // downwards, as in pixel coordinates.
    const pc_vec3 up = {0.0f, -1.0f, 0.0f};
    const pc_vec3 target = {cx, cy, 0.0f};
    pc_mtx_look_at(mPosition, &eye, &up, &target);
    GXLoadPositionMatrix(mPosition, GX_PNMTX0);
}

void Q2DPerspGraph::setPort() {
    const float width = mPort.width();
    const float height = mPort.height();
    // A port of no width or height gives a non-finite projection: the previous
    // port, scissor, projection and wide-screen state stay.
    if (width == 0.0f || height == 0.0f || !finite_box(mPort)) return;
    pc_gx_post_on_2d_begin();
    Q2DGrafContext::setPort();
    const float factor = pc_gx_get_aspect() / 1.3333334f;
    const float aspect = width / height;
    sPortWidth = width;
    sPortHeight = height;
    // The small margin keeps rounding in a 4:3 aspect from counting as wide. For 16:9 and a 640 by
    // 480 port, the aspect passed on is 1.333 * 1.333, about 1.778. Targets at or below 4:3 set
    // sWideFactor to 0, which turns off the widening in fillBox.
    if (factor > 1.001f) {
        sWideFactor = factor;
        pc_mtx44_perspective(mProjection, mFov, aspect * factor, mNear, mFar);
        GXSetProjection(mProjection, GX_PROJ_PERSPECTIVE);
        pc_gx_set_persp2d_factor(factor);
    } else {
        sWideFactor = 0.0f;
        pc_mtx44_perspective(mProjection, mFov, aspect, mNear, mFar);
        GXSetProjection(mProjection, GX_PROJ_PERSPECTIVE);
    }
}

// Has to be paired with endFullWidth. The flag is a plain bool, so nested pairs are not counted.
void Q2DPerspGraph::beginFullWidth() {
    sFullWidth = true;
    pc_gx_hold_full_scissor(true);
}

void Q2DPerspGraph::endFullWidth() {
    sFullWidth = false;
    pc_gx_hold_full_scissor(false);
}

// ---- free functions ----

void Q2DFillBox(const Q2DBox& box, Q2DColor topLeft, Q2DColor topRight, Q2DColor bottomLeft, Q2DColor bottomRight) {
    // The temporary graph never calls setPort, so the box lands in whatever port and projection
    // are loaded. Its constructor does load an identity position matrix, which stays in GX
    // afterwards. Its own port is empty, so fillBox does not treat the box as covering a full
    // port.
    Q2DOrthoGraph graph;
    graph.setColor(topLeft, topRight, bottomLeft, bottomRight);
    graph.fillBox(box);
}

void Q2DFillBox(float x, float y, float width, float height, Q2DColor topLeft, Q2DColor topRight, Q2DColor bottomLeft,
                Q2DColor bottomRight) {
    Q2DFillBox(Q2DBox{x, y, x + width, y + height}, topLeft, topRight, bottomLeft, bottomRight);
}

void Q2DFillBox(const Q2DBox& box, Q2DColor color) { Q2DFillBox(box, color, color, color, color); }

void Q2DFillBox(float x, float y, float width, float height, Q2DColor color) {
    Q2DFillBox(Q2DBox{x, y, x + width, y + height}, color);
}

void Q2DDrawLine(float x0, float y0, float x1, float y1, Q2DColor color, uint8_t lineWidth) {
    Q2DOrthoGraph graph;
    // Must follow the construction of the graph, which has just set the width to 6.
    graph.setLineWidth(lineWidth);
    graph.setColor(color);
    graph.moveTo(x0, y0);
    graph.lineTo(x1, y1);
}

void Q2DStrokeBox(const Q2DBox& box, Q2DColor color, uint8_t lineWidth) {
    Q2DOrthoGraph graph;
    graph.setColor(color);
    graph.setLineWidth(lineWidth);
    graph.strokeBox(box);
}

void Q2DStrokeBox(float x, float y, float width, float height, Q2DColor color, uint8_t lineWidth) {
    Q2DStrokeBox(Q2DBox{x, y, x + width, y + height}, color, lineWidth);
}
