// The particle shapes: the quad table, the direction, rotation and plane
// kinds that orient a quad, and the drawers of each shape.
#include "QSystem/QParticle/QPAShape.h"

#include <cmath>

#include "QSystem/QParticle/QPAFacing.h"
#include "pc_port/gx/gx.h"

namespace {

// Compared with squared lengths, so a vector of length 2^-9 (about 0.00195) or less counts as
// having no direction.
constexpr float kTiny = 1.0f / 262144.0f;

// Quads 0 to 8 lie in the XY plane, 9 to 17 in XZ and 18 to 26 in YZ, each group holding the nine
// pivots in the order px + 3 * py. Quads 4, 13 and 22 are the centred ones: their first corners
// are (-25, 25, 0), (-25, 0, -25) and (0, 25, -25).
struct QuadTable {
    std::int8_t quads[27][4][3];

    QuadTable() {
        // Each pair gives the left and right x for one pivot column, and ys the top and bottom y
        // for one pivot row. Every side is 50 long; only the place of the origin on it changes.
        const int xs[3][2] = {{0, 50}, {-25, 25}, {-50, 0}};
        const int ys[3][2] = {{0, -50}, {25, -25}, {50, 0}};
        for (int py = 0; py < 3; ++py) {
            for (int px = 0; px < 3; ++px) {
                const int q = px + 3 * py;
                // Corners run top left, top right, bottom right, bottom left. texCoords lists its
                // corners in the same order, so the two must change together.
                const int corner[4][2] = {
                    {xs[px][0], ys[py][0]}, {xs[px][1], ys[py][0]}, {xs[px][1], ys[py][1]}, {xs[px][0], ys[py][1]}};
                for (int v = 0; v < 4; ++v) {
                    const auto x = std::int8_t(corner[v][0]);
                    const auto y = std::int8_t(corner[v][1]);
                    set(quads[q][v], x, y, 0);
                    set(quads[q + 9][v], x, 0, std::int8_t(-y));
                    set(quads[q + 18][v], 0, y, x);
                }
            }
        }
    }
    static void set(std::int8_t* v, std::int8_t x, std::int8_t y, std::int8_t z) {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
};

// Built on the first call and shared from then on; nothing writes to it afterwards.
const QuadTable& quadTable() {
    static const QuadTable table;
    return table;
}

pc_vec3 sub(const pc_vec3& a, const pc_vec3& b) { return pc_vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
pc_vec3 cross(const pc_vec3& a, const pc_vec3& b) {
    return pc_vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const pc_vec3& a, const pc_vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Normalised in place; false (left as it is) when its squared length is at
// most 2^-18.
bool normalise(pc_vec3& v) {
    const float len2 = dot(v, v);
    if (len2 <= kTiny) return false;
    const float inv = 1.0f / std::sqrt(len2);
    v = pc_vec3{v.x * inv, v.y * inv, v.z * inv};
    return true;
}

// Writes into the caller's matrix and leaves the other columns alone, so a frame is complete only
// once all four are set.
void setColumn(pc_mtx34 m, int c, const pc_vec3& v) {
    m[0][c] = v.x;
    m[1][c] = v.y;
    m[2][c] = v.z;
}

// The particle's direction by the work record's direction kind.
pc_vec3 particleDirection(QPAWorkRecord* work, const QPABaseParticle& p) {
    // The result has no fixed length and may be zero, so callers normalise it or test what they
    // derive from it. Kinds without a case, such as 0, follow the velocity.
    switch (work->mDirectionKind) {
    case 1: return p.mLocalPosition;
    case 2: return pc_vec3{-p.mLocalPosition.x, -p.mLocalPosition.y, -p.mLocalPosition.z};
    case 3: return work->mWorldDirection;
    case 4: {
        // Points from p to the node before it in the list, or to the emitter when p is the first.
        // mCurrentNode must therefore be the node that holds p; stripPass sets it for each
        // particle, while the single-particle drawers use it as they find it.
        QPAParticleNode* node = work->mCurrentNode;
        if (node && node->mPrev) return sub(node->mPrev->mParticle.mPosition, p.mPosition);
        pc_vec3 origin;
        work->mEmitter->calcGlobalPosition(&origin);
        return sub(origin, p.mPosition);
    }
    default: return p.mVelocity;
    }
}

// Kind 1 turns about X, 2 about Z, 3 about the diagonal (1, 1, 1) and any other about Y, where a
// positive angle takes X towards Z. The translation column stays zero for the callers to fill or
// to join with a frame.
void rotationMatrix(std::uint32_t kind, std::uint16_t angle, pc_mtx34 m) {
    const float s = qpaSin(angle);
    const float c = qpaCos(angle);
    pc_mtx_identity(m);
    switch (kind) {
    case 1: m[1][1] = c, m[1][2] = -s, m[2][1] = s, m[2][2] = c; break;
    case 2: m[0][0] = c, m[0][1] = -s, m[1][0] = s, m[1][1] = c; break;
    case 3: {
        // The usual axis-angle matrix with 1/3 and 1/sqrt(3) worked in. For a third of a turn c =
        // -0.5 and s = 0.866, so k and r are both about 0.5 and the matrix takes X to Y, Y to Z
        // and Z to X.
        const float k = (1.0f - c) * 0.333333f;
        const float r = s * 0.57735f;
        const float rows[3][3] = {{c + k, k - r, k + r}, {k + r, c + k, k - r}, {k - r, k + r, c + k}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = rows[i][j];
        break;
    }
    default: m[0][0] = c, m[0][2] = -s, m[2][0] = s, m[2][2] = c; break;
    }
}

// Columns scaled by the plane kind.
void applyPlane(pc_mtx34 m, std::uint32_t plane, float sx, float sy) {
    // Scaling columns sizes the quad along its own axes before the matrix turns it. Plane 0 gives
    // (sx, sy, 1), plane 1 gives (sx, 1, sy) for quads in XZ, and plane 2 gives (sx, sy, sx),
    // because the cross's second quad has its width along Z. The translation in column 3 is not
    // touched.
    const float scale[3] = {sx, plane == 1 ? 1.0f : sy, plane == 1 ? sy : (plane == 2 ? sx : 1.0f)};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] *= scale[c];
}

void texCoords(int set, int v, float* st) {
    // Bit 0 of set repeats the texture twice across and bit 1 twice down: set 1 runs s from 0 to 2
    // and t from 0 to 1.
    const float s = (set & 1) ? 2.0f : 1.0f;
    const float t = (set & 2) ? 2.0f : 1.0f;
    const float corners[4][2] = {{0.0f, 0.0f}, {s, 0.0f}, {s, t}, {0.0f, t}};
    st[0] = corners[v][0];
    st[1] = corners[v][1];
}

// Must run between GXBegin and GXEnd, and adds exactly four vertices to the count announced there.
void sendQuad(int quad, int texSet) {
    const auto& q = quadTable().quads[quad];
    for (int v = 0; v < 4; ++v) {
        float st[2];
        texCoords(texSet, v, st);
        GXPosition3f(q[v][0], q[v][1], q[v][2]);
        GXTexCoord2f(st[0], st[1]);
    }
}

// The quad (or the cross's two) under the drawn matrix.
void loadProjection(QPAWorkRecord* work, const pc_mtx34 drawn) {
    pc_mtx34 tex;
    // drawn already includes the camera, so mProjection is applied to view-space points.
    pc_mtx_concat(work->mProjection, drawn, tex);
    if (work->mProjectionKind == 2) {
        pc_mtx34 anim;
        pc_mtx34 projected;
        // Runs on the emitter's tick, not the particle's age, so all its particles share one
        // texture movement. The shift sits in the third column because projected coordinates are
        // divided by the third one: a shift multiplied by it comes out whole after the division.
        qpaTextureAnimationMatrix(*work->mResource->mBaseShape, float(work->mEmitter->mTick),
                                  QpaTexTranslation::kThirdColumn, anim);
        pc_mtx_concat(anim, tex, projected);
        pc_mtx_copy(projected, tex);
    }
    GXLoadTexMatrix(tex, GX_TEXMTX0, GX_MTX_3x4);
}

void drawQuads(QPAWorkRecord* work, const pc_mtx34 drawn) {
    GXLoadPositionMatrix(drawn, GX_PNMTX0);
    if (work->mProjectionKind != 0) loadProjection(work, drawn);
    const QPAResource& res = *work->mResource;
    // Children take their flags from the child block and have neither texture repeats nor a pivot,
    // so they use the centred quad 4.
    const bool child = (work->mEmitter->mStatus & QPABaseEmitter::kDrawingChildren) != 0;
    const std::uint32_t flags = child ? res.mChild->flags() : res.mBaseShape->flags();
    const int texSet = child ? 0 : int((flags >> 25) & 3);
    int quad = 4;
    // Pivot (1, 1) gives the centred quad 4; pivot (0, 2) gives quad 6, whose lower left corner
    // sits on the particle. The remainder keeps the index inside the first group of nine.
    if (!child && res.mExtraShape) quad = int(res.mExtraShape->pivotX() + 3 * res.mExtraShape->pivotY()) % 9;
    const std::uint32_t shape = flags & 15;
    // Moves to the same pivot in the XZ group. The same flag bit makes mPlaneKind 1 in
    // qpaSetShapeKinds, so applyPlane puts the height on Z to match.
    if ((shape == kQpaDirection || shape == kQpaRotation) && (flags & (1u << 10))) quad += 9;
    const bool crossed = work->mQuadKind == 1;
    // The count must equal what the sendQuad calls below send: two quads for a cross, one
    // otherwise.
    GXBegin(GX_PRIM_QUADS, qpaShapeFormat, std::uint16_t(crossed ? 8 : 4));
    sendQuad(quad, texSet);
    if (crossed) sendQuad(quad % 9 + 18, texSet);
    GXEnd();
}

void viewPosition(QPAWorkRecord* work, const QPABaseParticle& p, pc_vec3& out) {
    pc_mtx_mult_vec(work->mCamera, &p.mPosition, &out);
}

// Loads no position matrix: the vertex is a world position, so GX_PNMTX0 must already hold the
// camera when this or drawLine runs. drawQuads replaces that matrix for its own quad.
void drawPoint(QPAWorkRecord*, QPABaseParticle* p) {
    GXBegin(GX_PRIM_POINTS, qpaShapeFormat, 1);
    GXPosition3f(p->mPosition.x, p->mPosition.y, p->mPosition.z);
    GXTexCoord2f(0.0f, 0.0f);
    GXEnd();
}

void drawLine(QPAWorkRecord* work, QPABaseParticle* p) {
    pc_vec3 v = p->mVelocity;
    if (!normalise(v)) return;
    // The line trails behind the particle, against its velocity. With the 0.4 from
    // qpaSetShapeSizes, a size and scale of 1 give 25 * 0.4 = 10 units. A particle that hardly
    // moves has no line.
    const float len = 25.0f * work->mParticleSize[1] * p->mScaleY;
    GXBegin(GX_PRIM_LINES, qpaShapeFormat, 2);
    GXPosition3f(p->mPosition.x, p->mPosition.y, p->mPosition.z);
    GXTexCoord2f(0.0f, 0.0f);
    GXPosition3f(p->mPosition.x - v.x * len, p->mPosition.y - v.y * len, p->mPosition.z - v.z * len);
    GXTexCoord2f(0.0f, 1.0f);
    GXEnd();
}

void drawBillboard(QPAWorkRecord* work, QPABaseParticle* p) {
    pc_vec3 at;
    viewPosition(work, *p, at);
    const float sx = work->mParticleSize[0] * p->mScaleX;
    const float sy = work->mParticleSize[1] * p->mScaleY;
    const float s = work->mTurning ? qpaSin(p->mRotation) : 0.0f;
    const float c = work->mTurning ? qpaCos(p->mRotation) : 1.0f;
    // Built straight in view space: only the position goes through the camera, so the quad stays
    // parallel to the screen and the rotation turns it within that plane.
    pc_mtx34 m = {{sx * c, -sy * s, 0.0f, at.x}, {sx * s, sy * c, 0.0f, at.y}, {0.0f, 0.0f, 1.0f, at.z}};
    if (qpaFacingActive()) bw_ptcl_facing_billboard(m, at, sx, sy, s, c);
    drawQuads(work, m);
}

void drawYBillboard(QPAWorkRecord* work, QPABaseParticle* p) {
    pc_vec3 at;
    viewPosition(work, *p, at);
    const float sx = work->mParticleSize[0] * p->mScaleX;
    const float sy = work->mParticleSize[1] * p->mScaleY;
    const float a = work->mYBillboardCamera[1][1];
    const float b = work->mYBillboardCamera[2][1];
    const float s = work->mTurning ? qpaSin(p->mRotation) : 0.0f;
    const float c = work->mTurning ? qpaCos(p->mRotation) : 1.0f;
    // The drawBillboard matrix tilted about the view's X axis by a and b, so the quad's height
    // follows the camera's image of the world Y axis instead of the screen's vertical. With a = 1
    // and b = 0 both matrices are the same.
    pc_mtx34 m = {{sx * c, -sy * s, 0.0f, at.x}, {a * sx * s, a * sy * c, -b, at.y}, {b * sx * s, b * sy * c, a, at.z}};
    if (qpaFacingActive()) bw_ptcl_facing_ybillboard(m, at, sx, sy, s, c);
    drawQuads(work, m);
}

void drawDirection(QPAWorkRecord* work, QPABaseParticle* p) {
    pc_vec3 d = particleDirection(work, *p);
    if (!normalise(d)) return;
    // mAxis, d and w become the X, Y and Z of a right-handed frame: axis (1, 0, 0) and d (0, 1, 0)
    // give w (0, 0, 1). When the old axis runs along d there is no such frame and the particle is
    // not drawn.
    pc_vec3 w = cross(p->mAxis, d);
    if (!normalise(w)) return;
    pc_vec3 axis = cross(d, w);
    // Kept on the particle as the start for the next draw, so the frame turns on from its last
    // position as the direction changes.
    if (normalise(axis)) p->mAxis = axis;
    pc_mtx34 frame;
    setColumn(frame, 0, p->mAxis);
    setColumn(frame, 1, d);
    setColumn(frame, 2, w);
    setColumn(frame, 3, p->mPosition);
    const float sx = work->mParticleSize[0] * p->mScaleX;
    const float sy = work->mParticleSize[1] * p->mScaleY;
    pc_mtx34 model;
    if (work->mTurning) {
        pc_mtx34 rot;
        rotationMatrix(work->mRotationKind, p->mRotation, rot);
        // The size goes on the rotation, not on frame; scaling frame first would stretch the
        // turned quad along the frame's axes and skew it.
        applyPlane(rot, work->mPlaneKind, sx, sy);
        pc_mtx_concat(frame, rot, model);
    } else {
        pc_mtx_copy(frame, model);
        applyPlane(model, work->mPlaneKind, sx, sy);
    }
    pc_mtx34 drawn;
    pc_mtx_concat(work->mCamera, model, drawn);
    drawQuads(work, drawn);
}

// Needs no direction, so it has no early return, and it turns by mRotation whatever mTurning says.
void drawRotation(QPAWorkRecord* work, QPABaseParticle* p) {
    pc_mtx34 model;
    rotationMatrix(work->mRotationKind, p->mRotation, model);
    applyPlane(model, work->mPlaneKind, work->mParticleSize[0] * p->mScaleX, work->mParticleSize[1] * p->mScaleY);
    setColumn(model, 3, p->mPosition);
    pc_mtx34 drawn;
    pc_mtx_concat(work->mCamera, model, drawn);
    drawQuads(work, drawn);
}

void drawDirectionalBillboard(QPAWorkRecord* work, QPABaseParticle* p) {
    const pc_vec3 d = particleDirection(work, *p);
    if (qpaFacingActive()) {
        pc_vec3 viewDir;
        pc_vec3 at;
        pc_mtx_mult_dir(work->mCamera, &d, &viewDir);
        viewPosition(work, *p, at);
        pc_mtx34 m;
        // A false result means there is no matrix to draw with, so the particle is left out.
        if (qpaFacingDirectional(m, viewDir, at, work->mParticleSize[0] * p->mScaleX,
                                 work->mParticleSize[1] * p->mScaleY))
            drawQuads(work, m);
        return;
    }
    // The camera's third row is its view axis in world space. The cross product is at right angles
    // to it and to d, so it lies in the screen plane and gives the quad's width; seen straight
    // along d it vanishes and nothing is drawn.
    const pc_vec3 eye{work->mCamera[2][0], work->mCamera[2][1], work->mCamera[2][2]};
    pc_vec3 v = cross(d, eye);
    if (!normalise(v)) return;
    pc_vec3 vv;
    pc_mtx_mult_dir(work->mCamera, &v, &vv);
    pc_vec3 at;
    viewPosition(work, *p, at);
    const float sx = work->mParticleSize[0] * p->mScaleX;
    const float sy = work->mParticleSize[1] * p->mScaleY;
    // The height is the width turned by a quarter, which follows d on screen. With an identity
    // camera, d = (1, 0, 0) gives v = (0, -1, 0) and a height along (1, 0).
    pc_mtx34 m = {{vv.x * sx, -vv.y * sy, 0.0f, at.x}, {vv.y * sx, vv.x * sy, 0.0f, at.y}, {0.0f, 0.0f, 1.0f, at.z}};
    drawQuads(work, m);
}

// One strip over the list: each particle gives a left and a right vertex
// turned by its frame (side vector, direction, axis).
void stripPass(QPAWorkRecord* work, std::uint32_t n, bool fromLast, bool second) {
    GXBegin(GX_PRIM_TRIANGLE_STRIP, qpaShapeFormat, std::uint16_t(2 * n));
    // Needs n of at least 2, which qpaDrawStripe ensures, and n must equal the nodes in the list.
    // For n = 5 the step is 0.25. Walking from the last node starts at 1 and counts down, so each
    // particle keeps the same t either way.
    const float step = 1.0f / float(n - 1);
    float t = fromLast ? 1.0f : 0.0f;
    QPAParticleNode* node = fromLast ? work->mDrawList->mLast : work->mDrawList->mFirst;
    for (; node; node = fromLast ? node->mPrev : node->mNext) {
        work->mCurrentNode = node;
        QPABaseParticle& p = node->mParticle;
        const float s = qpaSin(p.mRotation);
        const float c = qpaCos(p.mRotation);
        pc_vec3 left;
        pc_vec3 right;
        if (!second) {
            // k is half the width. The pivot slides both ends without changing the width: 0 gives
            // -k and k, 1 gives -2k and 0.
            const float k = p.mScaleX * 25.0f * work->mParticleSize[0];
            const float piv = work->mPivotOffset[0];
            left = pc_vec3{-k * (1.0f + piv) * c, 0.0f, -k * (1.0f + piv) * s};
            right = pc_vec3{k * (1.0f - piv) * c, 0.0f, k * (1.0f - piv) * s};
        } else {
            // Uses the Y size and a direction a quarter turn from the first pass, so the two
            // ribbons cross at right angles.
            const float k = p.mScaleY * 25.0f * work->mParticleSize[1];
            const float piv = work->mPivotOffset[1];
            left = pc_vec3{k * (1.0f + piv) * s, 0.0f, -k * (1.0f + piv) * c};
            right = pc_vec3{-k * (1.0f - piv) * s, 0.0f, k * (1.0f - piv) * c};
        }
        pc_vec3 d = particleDirection(work, p);
        // A strip can't leave a particle out, since its vertices are already counted in GXBegin.
        // Fixed directions stand in where drawDirection would return.
        if (!normalise(d)) d = pc_vec3{0.0f, 1.0f, 0.0f};
        pc_vec3 side = cross(p.mAxis, d);
        if (!normalise(side)) side = pc_vec3{1.0f, 0.0f, 0.0f};
        pc_vec3 axis = cross(d, side);
        if (normalise(axis)) p.mAxis = axis;
        pc_mtx34 frame = {};
        setColumn(frame, 0, side);
        setColumn(frame, 1, d);
        setColumn(frame, 2, p.mAxis);
        pc_vec3 l;
        pc_vec3 r;
        pc_mtx_mult_dir(frame, &left, &l);
        pc_mtx_mult_dir(frame, &right, &r);
        GXPosition3f(p.mPosition.x + l.x, p.mPosition.y + l.y, p.mPosition.z + l.z);
        GXTexCoord2f(0.0f, t);
        GXPosition3f(p.mPosition.x + r.x, p.mPosition.y + r.y, p.mPosition.z + r.z);
        GXTexCoord2f(1.0f, t);
        t += fromLast ? -step : step;
    }
    GXEnd();
}

} // namespace

const std::int8_t (*qpaQuadTable())[4][3] { return quadTable().quads; }

// Sets both sizes afresh from the arguments, so the factors don't build up over repeated calls.
void qpaSetShapeSizes(QPAWorkRecord* work, float sizeX, float sizeY, std::uint32_t shape) {
    work->mParticleSize[0] = sizeX;
    work->mParticleSize[1] = sizeY;
    if (shape == kQpaPoint || shape == kQpaLine) work->mParticleSize[0] *= 1.02f;
    if (shape == kQpaLine) work->mParticleSize[1] *= 0.4f;
}

void qpaSetShapeKinds(QPAWorkRecord* work, std::uint32_t flags, bool turning) {
    // Bits 0-3 hold the shape, 4-6 the direction, 7-9 the rotation and 10 the plane. Flags 0x4A3
    // give shape 3, direction 2, rotation 1 and, unless that shape is a cross, plane 1.
    const std::uint32_t shape = flags & 15;
    work->mDirectionKind = (flags >> 4) & 7;
    work->mRotationKind = (flags >> 7) & 7;
    const bool cross = shape == kQpaDirectionCross || shape == kQpaRotationCross;
    work->mQuadKind = cross ? 1 : 0;
    work->mPlaneKind = cross ? 2 : (flags >> 10) & 1;
    // Bit 24, the animated projection, counts only when bit 20 turns projection on.
    work->mProjectionKind = (flags & (1u << 20)) ? ((flags & (1u << 24)) ? 2 : 1) : 0;
    work->mTurning = turning ? 1 : 0;
}

// The sizes and kinds must be set in the work record first: a cross shares its drawer with the
// plain shape and differs only by mQuadKind and mPlaneKind. Shapes without a case draw nothing.
void qpaDrawShape(QPAWorkRecord* work, std::uint32_t shape, QPABaseParticle* particle) {
    if (particle->mStatus & QPABaseParticle::kHidden) return;
    switch (shape) {
    case kQpaPoint: drawPoint(work, particle); break;
    case kQpaLine: drawLine(work, particle); break;
    case kQpaBillboard: drawBillboard(work, particle); break;
    case kQpaDirection:
    case kQpaDirectionCross: drawDirection(work, particle); break;
    case kQpaRotation:
    case kQpaRotationCross: drawRotation(work, particle); break;
    case kQpaDirectionalBillboard: drawDirectionalBillboard(work, particle); break;
    case kQpaYBillboard: drawYBillboard(work, particle); break;
    default: break;
    }
}

void qpaDrawStripe(QPAWorkRecord* work, bool crossed) {
    const std::uint32_t n = work->mDrawList->mCount;
    // One particle makes no strip, and stripPass would divide by n - 1 = 0.
    if (n < 2) return;
    GXLoadPositionMatrix(work->mCamera, GX_PNMTX0);
    const bool fromLast = (work->mResource->mBaseShape->flags() & (1u << 21)) != 0;
    stripPass(work, n, fromLast, false);
    if (crossed) stripPass(work, n, fromLast, true);
}

void qpaTextureAnimationMatrix(const QPABaseShapeBlock& bsp, float t, QpaTexTranslation at, pc_mtx34 out) {
    const float* v = bsp.mTexCoordAnim;
    const std::uint32_t flags = bsp.flags();
    // The middle of the texture range: 0.5 for a single texture, 1 when the flag repeats it twice.
    // Rotation and scale work about this point.
    const float a = (((flags >> 25) & 1) + 1.0f) / 2.0f;
    const float b = (((flags >> 26) & 1) + 1.0f) / 2.0f;
    // Entries 0 to 4 are the values at t = 0 and entries 5 to 9 their change per unit of t.
    const float trS = v[0] + v[5] * t + a;
    const float trT = v[1] + v[6] * t + b;
    const float scS = v[2] + v[7] * t;
    const float scT = v[3] + v[8] * t;
    // The angle wraps round like the console's 16-bit angles, also below 0;
    // an archive's angle that is no number turns nothing.
    const float raw = v[4] + v[9] * t;
    // The remainder brings the value into the range of int32 before the cast. 70000 becomes 4464,
    // and -1.5 becomes -1, which the mask turns into 65535.
    const double turns = std::isfinite(raw) ? std::fmod(std::trunc(double(raw)), 65536.0) : 0.0;
    const auto angle = std::uint16_t(std::int32_t(turns) & 0xFFFF);
    const float s = qpaSin(angle);
    const float c = qpaCos(angle);
    const int col = at == QpaTexTranslation::kFourthColumn ? 3 : 2;
    const float rows[3][4] = {
        {scS * c, -scS * s, 0.0f, 0.0f}, {scT * s, scT * c, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) out[r][k] = rows[r][k];
    // Moves the centre to the origin, turns, scales and moves it back. With no shift or turn, a
    // scale of 2 and a = 0.5 this is -0.5, so s = 0.5 stays at 0.5.
    out[0][col] = (trT * s - trS * c) * scS + a;
    out[1][col] = b - (trS * s + trT * c) * scT;
}
