// The section's graphics object: the viewport list, the screen-space 2D
// contexts, draw tokens, and the primitive helpers of debug drawing, depth
// clears and world text. Every primitive is an immediate one of vertex
// format 0 (position x, y, z as floats, colour RGBA8).
#include "Graphics.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/Q2D/Q2DPrint.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/gx/gx.h"
#include "renderSize.h"
#include "sysMath.h"

namespace {

constexpr float kSphereStep = 0.3926991f; // pi / 8
// Sixteen steps of pi / 8 make a full turn, so a ring closes; change this and kSphereStep
// together.
constexpr int kSphereSegments = 16;
constexpr float kDegreesToRadians = 0.017453292f;

// Graphics-API codes of these helpers.
constexpr uint32_t kAttrPosition = 9;
constexpr uint32_t kAttrColor0 = 11;
constexpr uint32_t kAttrTexCoord0 = 13;
constexpr uint32_t kDirect = 1;
constexpr uint32_t kChannelColor0A0 = 4;

struct TokenState {
    // The label of the last token the translator reported.
    const char* lastLabel = nullptr;
};
TokenState gTokens;

// The token is an index into the tokenNames of whichever Graphics is current when the report
// arrives. With no current Graphics, or an index not yet registered there, the last label stays as
// it was.
void tokenCallback(std::uint16_t token) {
    const Graphics* g = sys ? sys->currentGraphics : nullptr;
    if (g && token < g->tokenCount) gTokens.lastLabel = g->tokenNames[token];
}

void setPrimVertexFormat() {
    GXClearVertexDesc();
    GXSetVertexDesc(kAttrPosition, kDirect);
    GXSetVertexDesc(kAttrColor0, kDirect);
    GXSetVertexAttrFormat(0, kAttrPosition, 1, 4, 0);
    GXSetVertexAttrFormat(0, kAttrColor0, 1, 5, 0);
}

// The TEV and channel set-up shared by primitive drawing and the texture
// replace of some 2D screens.
void setReplaceTev() {
    GXClearVertexDesc();
    GXInvalidateVertexCache();
    GXSetCurrentMatrix(0);
    GXSetColorChannelCount(0);
    GXSetTevStageCount(1);
    GXSetTevPresetOp(0, 3);
    GXSetTexCoordGenCount(1);
    GXSetIndStageCount(0);
    GXSetTevDirect(0);
}

// Loads a * b, so a vertex goes through b first and then a; callers pass the view as a and the
// object's placement as b.
void loadProduct(const Matrix34f& a, const Matrix34f& b) {
    Matrix34f ab;
    pc_mtx_concat(a.m, b.m, ab.m);
    GXLoadPositionMatrix(ab.m, GX_PNMTX0);
}

void vertex(const Vector3f& p, const std::uint8_t c[4]) {
    GXPosition3f(p.x, p.y, p.z);
    GXColor4u8(c[0], c[1], c[2], c[3]);
}

Vector3f normalised(const Vector3f& v) {
    const pc_vec3 in{v.x, v.y, v.z};
    pc_vec3 out;
    pc_vec_normalize(&in, &out);
    return {out.x, out.y, out.z};
}

Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

Graphics::Graphics() {
    GXSetDrawSyncCallback(tokenCallback);
    setupOrthoGraph();
    setupPerspGraph();
}

// Null until the first token has been reported; the label is shared by all Graphics objects.
const char* Graphics::getLastTokenLabel() { return gTokens.lastLabel; }

void Graphics::setupOrthoGraph() {
    const Q2DBox screen{0.0f, 0.0f, renderWidth(), renderHeight()};
    orthoGraph.setBounds(screen);
    orthoGraph.setScissorBox(screen);
    orthoGraph.setOrthoBox(screen, -1024.0f, 1024.0f);
}

void Graphics::setupPerspGraph() {
    const Q2DBox screen{0.0f, 0.0f, renderWidth(), renderHeight()};
    perspGraph.setBounds(screen);
    perspGraph.setScissorBox(screen);
    perspGraph.setPerspective(30.0f, 10.0f, 10000.0f);
}

// Sets the limit that addViewport keeps to and starts the list empty.
void Graphics::allocateViewports(int n) {
    maxViewports = n;
    viewports = new Viewport*[n];
    viewportCount = 0;
}

// With the limit at 0, addViewport ignores every viewport until allocateViewports runs again.
void Graphics::clearViewports() {
    maxViewports = 0;
    viewportCount = 0;
    viewports = nullptr;
}

// A viewport's number is its index in the list. With a limit of 2, the third one is dropped and
// its vpNo is not touched.
void Graphics::addViewport(Viewport* v) {
    if (viewportCount >= maxViewports) return;
    v->vpNo = std::uint16_t(viewportCount);
    viewports[viewportCount++] = v;
}

int Graphics::countActiveViewports() {
    int n = 0;
    for (int i = 0; i < viewportCount; ++i)
        if (viewports[i]->isVisible()) ++n;
    return n;
}

void Graphics::mapViewport(IDelegate1<Viewport*>& d) {
    // The count is read again after every call: the delegate may add.
    for (int i = 0; i < viewportCount; ++i) {
        Viewport* v = viewports[i];
        if (!v->isVisible()) continue;
        // Set before the call because drawing code under the delegate, such as printWorldText,
        // reads currentViewport. After the loop it still names the last visible viewport visited.
        currentViewport = v;
        d.invoke(v);
    }
}

// Labels are compared by their text, so equal strings at different addresses share one token.
int Graphics::findToken(const char* label) {
    for (int k = 0; k < tokenCount; ++k)
        if (std::strcmp(tokenNames[k], label) == 0) return k;
    return -1;
}

// Tokens are numbered in order of first use: the first label gets 0, the next new one 1, and a
// repeated label sends its old number.
void Graphics::setToken(const char* label) {
    const int found = findToken(label);
    if (found >= 0) {
        GXSetDrawSync(std::uint16_t(found));
        return;
    }
    // With the table full, a new label sends no token at all, while known labels go on working.
    if (tokenCount >= kMaxTokens) return;
    // The pointer is kept and the text is not copied, so a label has to live as long as the table;
    // string literals do.
    tokenNames[tokenCount] = label;
    GXSetDrawSync(tokenCount);
    ++tokenCount;
}

std::uint16_t Graphics::getToken() {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n",
                 "u16 Graphics::getToken()");
    std::abort();
}

void Graphics::initPrimDraw(Matrix34f* m) {
    setToken("initPrimDraw");
    setReplaceTev();
    GXSetTevStageCount(1);
    // Takes the place of the preset 3 that setReplaceTev has just put in the same stage, so this
    // has to come after that call.
    GXSetTevPresetOp(0, 4);
    GXSetTevOrder(0, 0, 0, kChannelColor0A0);
    GXSetColorChannelCount(1);
    // Lighting off; ambient and material colour from the vertex.
    GXSetChannelControl(kChannelColor0A0, 1, 1, 1, 0, 0, 2);
    GXSetChannelControl(kChannelColor0A0, 0, 1, 1, 1, 2, 2);
    setPrimVertexFormat();
    GXSetCullMode(0);
    // The matrix is copied and kept, and the sphere, axis and cone helpers build on it. Null keeps
    // the one from the last call.
    if (m) viewMatrix = *m;
    GXSetLineWidth(6, 0);
    GXSetBlendMode(0, 1, 1, 0);
    GXSetZMode(1, 1, 1);
    GXLoadPositionMatrix(viewMatrix.m, GX_PNMTX0);
}

void Graphics::initTexReplace() { setReplaceTev(); }

// These vertices carry a position and a texture coordinate but no colour. As vertex format 0 is
// shared, initPrimDraw has to run again before drawLine, which sends a colour with each vertex.
void Graphics::initTexDraw() {
    GXSetChannelControl(kChannelColor0A0, 0, 1, 1, 1, 2, 2);
    GXClearVertexDesc();
    GXSetTevStageCount(1);
    GXSetTevOrder(0, 0, 0, kChannelColor0A0);
    GXSetTevPresetOp(0, 0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(0, 1, 4, GX_IDENTITY_MTX, 0, 125);
    GXSetVertexDesc(kAttrPosition, kDirect);
    GXSetVertexDesc(kAttrTexCoord0, kDirect);
    GXSetVertexAttrFormat(0, kAttrPosition, 1, 4, 0);
    GXSetVertexAttrFormat(0, kAttrTexCoord0, 1, 1, 4);
    GXSetCullMode(2);
    GXSetZMode(0, 0, 0);
    GXSetBlendMode(1, 4, 5, 0);
}

// The points are in the space of whichever position matrix is loaded now, which the sphere and
// cone helpers change.
void Graphics::drawLine(const Vector3f& a, const Vector3f& b) {
    GXBegin(GX_PRIM_LINES, 0, 2);
    vertex(a, primColor);
    vertex(b, primColor);
    GXEnd();
}

// Sixteen rings, each turned by pi/8 more about Y (or X) than the last, each
// ring sixteen segments.
void Graphics::loadSphereRing(const Matrix34f& local, bool aboutY, float r) {
    for (int i = 0; i < kSphereSegments; ++i) {
        const float s = tableSin(float(i) * kSphereStep);
        const float c = tableCos(float(i) * kSphereStep);
        Matrix34f rotation;
        // The flat ring holds the axis it is turned about: the XY circle for Y, the XZ circle for
        // X. With the planes swapped, turning would map every ring onto itself and no sphere would
        // show.
        if (aboutY) {
            rotation.m[0][0] = c, rotation.m[0][2] = s;
            rotation.m[2][0] = -s, rotation.m[2][2] = c;
        } else {
            rotation.m[1][1] = c, rotation.m[1][2] = -s;
            rotation.m[2][1] = s, rotation.m[2][2] = c;
        }
        Matrix34f turn;
        pc_mtx_concat(local.m, rotation.m, turn.m);
        // The last ring's matrix stays loaded on return, so lines in world space have to be drawn
        // before a sphere or after the view matrix is loaded again.
        loadProduct(viewMatrix, turn);
        for (int k = 0; k < kSphereSegments; ++k) {
            const float s0 = tableSin(float(k) * kSphereStep) * r;
            const float c0 = tableCos(float(k) * kSphereStep) * r;
            const float s1 = tableSin(float(k + 1) * kSphereStep) * r;
            const float c1 = tableCos(float(k + 1) * kSphereStep) * r;
            if (aboutY)
                drawLine({s0, c0, 0.0f}, {s1, c1, 0.0f});
            else
                drawLine({s0, 0.0f, c0}, {s1, 0.0f, c1});
        }
    }
}

// Two sets of sixteen rings with sixteen lines each: 512 lines a sphere.
void Graphics::drawSphere(const Vector3f& centre, float r) {
    Matrix34f at;
    at.setTranslation(centre);
    loadSphereRing(at, true, r);
    loadSphereRing(at, false, r);
}

// The matrix is required here; unlike in drawAxis, null does not stand for the view alone.
void Graphics::drawSphere(float r, Matrix34f* m) {
    loadSphereRing(*m, true, r);
    loadSphereRing(*m, false, r);
}

void Graphics::drawAxis(float length, Matrix34f* m) {
    setToken("draw axis");
    if (m)
        loadProduct(viewMatrix, *m);
    else
        GXLoadPositionMatrix(viewMatrix.m, GX_PNMTX0);
    // The axes borrow primColor, so the caller's colour is put back afterwards.
    std::uint8_t saved[4];
    std::memcpy(saved, primColor, sizeof saved);
    const Vector3f origin{0.0f, 0.0f, 0.0f};
    const struct {
        Vector3f end;
        std::uint8_t color[4];
    } axes[3] = {{{length, 0.0f, 0.0f}, {255, 0, 0, 255}},
                 {{0.0f, length, 0.0f}, {0, 255, 0, 255}},
                 {{0.0f, 0.0f, length}, {0, 0, 255, 255}}};
    for (const auto& axis : axes) {
        std::memcpy(primColor, axis.color, sizeof primColor);
        drawLine(origin, axis.end);
    }
    std::memcpy(primColor, saved, sizeof saved);
}

void Graphics::drawCone(const Vector3f& apex, const Vector3f& target, float angle, int n) {
    const Vector3f along{target.x - apex.x, target.y - apex.y, target.z - apex.z};
    const float h = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    // The angle is measured from the axis to the side, not across the whole cone. At 45 degrees
    // the tangent is 1, so a cone 10 long has a base radius of 10.
    const float half = angle * kDegreesToRadians;
    const float radius = h * (tableSin(half) / tableCos(half));

    // Z along the cone; X and Y across it. Crossed with the world X axis,
    // unless the direction lies in the XZ plane, where the Y axis is safe.
    const Vector3f z = normalised(along);
    const Vector3f world = std::fabs(z.y) < 1e-7f ? Vector3f{0.0f, 1.0f, 0.0f} : Vector3f{1.0f, 0.0f, 0.0f};
    const Vector3f y = normalised(cross(z, world));
    // Already of unit length, since y and z are unit vectors at right angles.
    const Vector3f x = cross(y, z);
    Matrix34f frame;
    const Vector3f columns[4] = {x, y, z, apex};
    for (int c = 0; c < 4; ++c) {
        frame.m[0][c] = columns[c].x;
        frame.m[1][c] = columns[c].y;
        frame.m[2][c] = columns[c].z;
    }
    // In this frame the tip is the origin and the base lies at z = h, so the points below need no
    // further placing.
    loadProduct(viewMatrix, frame);
    // Also keeps basePoint from dividing by zero; the cone's matrix is loaded by then all the
    // same.
    if (n <= 0) return;

    const Vector3f tip{0.0f, 0.0f, 0.0f};
    auto basePoint = [&](int k) {
        // The half step centres a side on the X axis: with n = 4 the corners are at -45, 45, 135
        // and 225 degrees. Corner n is corner 0 after a full turn, which closes the base.
        const float a = (float(k) - 0.5f) * kTwoPi / float(n);
        return Vector3f{tableCos(a) * radius, tableSin(a) * radius, h};
    };
    Vector3f previous = basePoint(0);
    for (int k = 1; k <= n; ++k) {
        const Vector3f next = basePoint(k);
        drawLine(tip, previous);
        drawLine(tip, next);
        drawLine(previous, next);
        previous = next;
    }
}

// Writes depth z over the rectangle by drawing a quad with colour writes off. The viewport,
// scissor, projection and position matrix stay changed on return, so the caller has to set its own
// again.
void Graphics::clearZ(const Rectf& b, float z) {
    const float x0 = b.p1.x, y0 = b.p1.y, x1 = b.p2.x, y1 = b.p2.y;
    initPrimDraw(nullptr);
    GXSetViewport(x0, y0, x1 - x0, y1 - y0, 0.0f, 1.0f);
    // Going through a signed integer keeps the conversion defined for a negative edge; a negative
    // float cast straight to unsigned is undefined.
    GXSetScissor(std::uint32_t(std::int32_t(x0)), std::uint32_t(std::int32_t(y0)), std::uint32_t(std::int32_t(x1 - x0)),
                 std::uint32_t(std::int32_t(y1 - y0)));
    GXSetColorUpdate(0);
    GXSetZMode(1, 7, 1);

    pc_mtx44 ortho;
    // The projection spans the same rectangle as the viewport, so the corners can be given in
    // screen coordinates.
    pc_mtx44_ortho(ortho, y0, y1, x0, x1, -1.0f, 1.0f);
    GXSetProjection(ortho, 1);
    // Goes to the hardware alone: the viewMatrix member still holds the caller's view.
    const Matrix34f identity;
    GXLoadPositionMatrix(identity.m, GX_PNMTX0);
    GXSetCullMode(0);
    setPrimVertexFormat();

    // Not seen, as colour updates are off; the vertex format still demands a colour.
    const std::uint8_t marker[4] = {10, 70, 10, 255};
    GXBegin(GX_PRIM_QUADS, 0, 4);
    vertex({x0, y0, z}, marker);
    vertex({x0, y1, z}, marker);
    vertex({x1, y1, z}, marker);
    vertex({x1, y0, z}, marker);
    GXEnd();

    GXSetZMode(1, 1, 1);
    GXSetColorUpdate(1);
}

// Call this before printWorldText, which sets no projection. The viewport should be the current
// one, because printWorldText takes its view from currentViewport.
void Graphics::beginWorldText(Viewport* v) {
    initPrimDraw(v->getMatrix(false));
    const Matrix34f identity;
    GXLoadTexMatrix(identity.m, GX_TEXMTX0, GX_MTX_3x4);
    // Follows initPrimDraw, which turned depth writes on: text is tested against the scene's depth
    // but leaves none of its own.
    GXSetZMode(1, 1, 0);
    v->setProjection();
}

void Graphics::printWorldText(const WorldTextInfo& info, const Vector3f& pos, const char* fmt, ...) {
    // Longer text is cut at the buffer's end.
    char text[kWorldTextBuffer];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);

    // The text faces the camera, its y axis pointing down the screen.
    const Matrix34f& view = *currentViewport->getMatrix(false);
    const float columnScale[3] = {info.size, -info.size, info.size};
    Matrix34f billboard;
    // The view's rotation transposed is its inverse, so the two cancel in the product. At size 2
    // what remains is a scale of (2, -2, 2) at the position's place in view space.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) billboard.m[r][c] = view.m[c][r] * columnScale[c];
    billboard.setTranslation(pos);
    loadProduct(view, billboard);

    const GXColor top{info.colorTop[0], info.colorTop[1], info.colorTop[2], info.colorTop[3]};
    const GXColor bottom{info.colorBottom[0], info.colorBottom[1], info.colorBottom[2], info.colorBottom[3]};
    Q2DPrint printer(info.font, top, bottom);
    printer.prepareFont();
    // Passed through "%s" so that a percent sign in the finished text is not read as a format
    // again.
    const float width = float(std::lround(printer.measureWidth("%s", text)));
    float x = float(info.x);
    // With x = 10 and a width of 50, alignment 2 starts at -40 and ends at x, 1 starts at 10, and
    // any other value centres the text from -15.
    if (info.alignment == 2)
        x -= width;
    else if (info.alignment != 1)
        x -= width / 2.0f;
    printer.print(x, float(info.y), "%s", text);
}
