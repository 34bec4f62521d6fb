// Drawing one emitter group: the graphics state set once per draw, the
// blend and depth state of each resource, the colour registers and textures
// per emitter or per particle, and the shapes that turn a particle into
// geometry.
#include "QSystem/QParticle/QPADraw.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QParticle/QPAFacing.h"
#include "QSystem/QParticle/QPAShape.h"
#include "QSystem/QParticle/hooks/vr_render.h"
#include "pc_port/gx/gx.h"
#include "pc_port/platform/clock.h"

namespace {

// Set through qpaSetWorldDraw and kept until the next call. While it is on, drawResource skips
// hidden resources and reports shapes, and QPAEmitterManager::draw may time itself and turn facing
// on.
bool gWorldDraw = false;

constexpr std::uint32_t kBspChildrenFirst = 1u << 22;
// Set, the walk runs from the list's mLast back to mFirst. The children's walk reads this same
// base shape bit, not one of their own block.
constexpr std::uint32_t kBspNewestLast = 1u << 21;
// This bit and the next hold back geometry only: colours, textures and callbacks still run for
// every particle in the list.
constexpr std::uint32_t kBspNoParents = 1u << 27;
constexpr std::uint32_t kBspNoChildren = 1u << 28;
// A test for any of the three bits: one alone is enough to give children their own primary and
// environment colours.
constexpr std::uint32_t kSspColorFromParticle = (1u << 17) | (1u << 18) | (1u << 23);
// Set, children are sized from the base shape; clear, from the two floats at 0x20 and 0x24 of the
// child block.
constexpr std::uint32_t kSspOwnSize = 1u << 16;
constexpr std::uint32_t kEspScaleAnim = QPAExtraShapeBlock::kScaleAnim;
constexpr std::uint32_t kEspAlphaAnim = QPAExtraShapeBlock::kAlphaAnim;
// Read from the extra shape's flags for parents, and from either those or the child block's flags
// for children.
constexpr std::uint32_t kTurning = 1u << 24;

// Console codes of the "BSP1" tables.
constexpr std::uint32_t kBlendTypes[4] = {GX_BM_NONE, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_NONE};
// Indexed by a four-bit field, so all 16 entries must exist; codes 10 to 15 fall back to factor 0.
// Source and destination share the table.
constexpr std::uint32_t kBlendFactors[16] = {0, 1, 2, 3, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0};
constexpr std::uint32_t kLogicOps[16] = {0, 15, 3, 12, 5, 10, 1, 14, 7, 8, 6, 9, 2, 4, 11, 13};
// Shared by the depth test and both halves of the alpha test, each of which supplies a three-bit
// index.
constexpr std::uint32_t kCompares[8] = {GX_CMP_NEVER,  GX_CMP_LESS,   GX_CMP_LEQUAL,  GX_CMP_EQUAL,
                                        GX_CMP_NEQUAL, GX_CMP_GEQUAL, GX_CMP_GREATER, GX_CMP_ALWAYS};
constexpr std::uint32_t kAlphaOps[4] = {GX_ALPHA_OP_AND, GX_ALPHA_OP_OR, GX_ALPHA_OP_XOR, GX_ALPHA_OP_XNOR};
// Each row holds the stage inputs a, b, c, d, which the stage combines as d + (1 - c) * a + c * b.
// Row 1 is therefore register 0 times the texture, row 3 blends from register 1 to register 0 by
// the texture, and row 4 is texture times register 0 plus register 1.
constexpr std::uint32_t kColorInputs[8][4] = {
    {GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_ONE, GX_CIN_ZERO},
    {GX_CIN_ZERO, GX_CIN_REG0, GX_CIN_TEX, GX_CIN_ZERO},
    {GX_CIN_REG0, GX_CIN_ONE, GX_CIN_TEX, GX_CIN_ZERO},
    {GX_CIN_REG1, GX_CIN_REG0, GX_CIN_TEX, GX_CIN_ZERO},
    {GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_REG0, GX_CIN_REG1},
    {GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_REG0},
    {GX_CIN_PREV, GX_CIN_PREV_ALPHA, GX_CIN_REG0, GX_CIN_REG0_ALPHA},
    {GX_CIN_PREV, GX_CIN_PREV, GX_CIN_PREV, GX_CIN_PREV},
};
// Same input order as the colours: row 0 multiplies the texture's alpha by register 0's, row 1
// takes register 0's alpha alone.
constexpr std::uint32_t kAlphaInputs[2][4] = {{GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_REG0, GX_AIN_ZERO},
                                              {GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_REG0}};

// Adding 1 makes a global of 255 leave the value unchanged, since 256 * v >> 8 is v, while a
// global of 0 gives 0 for every byte. A global of 127 over 200 gives 128 * 200 >> 8 = 100.
std::uint8_t scaleByte(std::uint8_t global, std::uint8_t value) { return std::uint8_t(((global + 1) * value) >> 8); }

// The primary register: the emitter's global colour over the colour, and
// with a particle alpha that alpha over it too.
GXColor primaryColor(const QPABaseEmitter& e, QPAColor c, const std::uint8_t* particleAlpha) {
    GXColor out{scaleByte(e.mGlobalPrimary.r, c.r), scaleByte(e.mGlobalPrimary.g, c.g),
                scaleByte(e.mGlobalPrimary.b, c.b), scaleByte(e.mGlobalPrimary.a, c.a)};
    // The particle's alpha multiplies an alpha already scaled by the global one, so both fade the
    // result. A null pointer means the emitter-level colour, with no particle involved.
    if (particleAlpha) out.a = scaleByte(*particleAlpha, out.a);
    return out;
}

// Only red, green and blue take the global colour; the alpha passes through unscaled, unlike the
// primary's.
GXColor envColor(const QPABaseEmitter& e, QPAColor c) {
    return GXColor{scaleByte(e.mGlobalEnv.r, c.r), scaleByte(e.mGlobalEnv.g, c.g), scaleByte(e.mGlobalEnv.b, c.b), c.a};
}

// Register 0 carries the primary colour and register 1 the environment colour; the rows of
// kColorInputs and kAlphaInputs rely on that assignment.
void setPrimary(GXColor c) { GXSetTevColor(GX_TEVREG0, c); }
void setEnv(GXColor c) { GXSetTevColor(GX_TEVREG1, c); }

// Where each colour of a resource's parents comes from.
struct ColorSource {
    bool primaryPerParticle;
    // Read only when primaryPerParticle is set.
    bool primaryFromParticle; // else the emitter's colour with the particle's alpha
    bool envPerParticle;
};

// The per-emitter flag overrides animated primary and environment colours but not an animated
// alpha. With that flag and alpha animation together, the primary register is still written for
// each particle, from the emitter's colour and the particle's alpha.
ColorSource parentColorSource(const QPAResource& res) {
    const QPABaseShapeBlock& bsp = *res.mBaseShape;
    const bool perEmitter = (bsp.flags() & QPABaseShapeBlock::kColorPerEmitter) != 0;
    const bool primaryAnimated = !perEmitter && bsp.primaryAnimated();
    const bool alphaAnimated = res.mExtraShape && (res.mExtraShape->flags() & kEspAlphaAnim);
    return ColorSource{primaryAnimated || alphaAnimated, primaryAnimated, !perEmitter && bsp.envAnimated()};
}

void noteBadTexture(const QPAResourceManager* manager, QPAResource& res, unsigned local) {
    // The fault mark lives in the resource, so a bad texture prints one line per resource instead
    // of one per particle and frame.
    if (res.mTextureFault) return;
    res.mTextureFault = 1;
    std::printf("[QPA] %s, resource %u: texture %u is not in its tables; drawn without one\n",
                manager ? manager->getSource() : "archive", unsigned(res.mUserIndex), local);
}

// Loads the texture of a local index into a map; a local index outside the
// resource's table or a table entry outside the manager's textures draws
// without a texture.
void loadTexture(QPAWorkRecord* work, QPAResource& res, unsigned local, std::uint32_t map) {
    // Stays null unless the table exists, the index lies inside it and a manager is set, so the
    // table is never read past its count.
    QPATexture* texture = nullptr;
    if (res.mTextureTable && local < res.mTextureTableCount && work->mResourceManager)
        texture = work->mResourceManager->getTexture(res.mTextureTable[local]);
    if (!texture) {
        noteBadTexture(work->mResourceManager, res, local);
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP_NONE, GX_CHAN_NONE);
        return;
    }
    texture->mTexture.load(int(map));
}

// Runs once per group draw, before the first emitter. It sets the combine operations of stage 0
// only; stage 1 gets its own in setExtraTextureStages when a second texture is used.
void setCommonState() {
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetCullMode(GX_CULL_NONE);
    // Clearing first drops attributes left enabled by earlier drawing, which would otherwise be
    // expected in every vertex.
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    // The position and coordinate descriptors serve two formats: signed bytes in format 0 and
    // floats in qpaShapeFormat. Geometry must be sent in the component type of the format it
    // begins with.
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_S8, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_S8, 0);
    GXSetVertexAttrFormat(qpaShapeFormat, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(qpaShapeFormat, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXSetCurrentMatrix(GX_PNMTX0);
    // Lighting is off on both channels. The texture stages are ordered without a colour channel,
    // so tint comes from the colour registers.
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetChannelControl(GX_CHAN_COLOR1A1, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
}

void applyBlendState(const QPABaseShapeBlock& bsp) {
    // Bits 0-1 pick the type, 2-5 the source factor, 6-9 the destination factor and 10-13 the
    // logic operation. For example 0x1D9 gives type 1 (blend), source code 6 and destination code
    // 7, which the table turns into 4 and 5: source alpha and its inverse.
    const std::uint16_t blend = qpaRead<std::uint16_t>(bsp.mData, 0x18);
    GXSetBlendMode(kBlendTypes[blend & 3], kBlendFactors[(blend >> 2) & 15], kBlendFactors[(blend >> 6) & 15],
                   kLogicOps[(blend >> 10) & 15]);
    // Bit 0 enables the test, bits 1-3 choose the comparison and bit 4 enables writing. 0x15 tests
    // less-or-equal and writes depth; 0x05 makes the same test without writing.
    const std::uint8_t depth = bsp.mData[0x1D];
    GXSetZMode(depth & 1, kCompares[(depth >> 1) & 7], (depth >> 4) & 1);
    // Bits 0-2 are the first comparison, 3-4 the operator joining the two and 5-7 the second
    // comparison. The reference values are the bytes at 0x1B and 0x1C.
    const std::uint8_t alpha = bsp.mData[0x1A];
    GXSetAlphaCompare(kCompares[alpha & 7], bsp.mData[0x1B], kAlphaOps[(alpha >> 3) & 3], kCompares[(alpha >> 5) & 7],
                      bsp.mData[0x1C]);
    const std::uint32_t flags = bsp.flags();
    // Bits 15-17 select the colour row and bit 18 the alpha row. These stage 0 inputs hold for
    // parents and children alike, as drawChildren does not set them again.
    const std::uint32_t* cin = kColorInputs[(flags >> 15) & 7];
    const std::uint32_t* ain = kAlphaInputs[(flags >> 18) & 1];
    GXSetTevColorInputs(0, cin[0], cin[1], cin[2], cin[3]);
    GXSetTevAlphaInputs(0, ain[0], ain[1], ain[2], ain[3]);
    // Removes any indirect offset left on the stages by an earlier emitter; setExtraTextureStages
    // puts stage 0's back when this resource needs it.
    GXSetTevDirect(0);
    GXSetTevDirect(1);
}

// The emitter's rotation and its world direction, for the shapes.
void calcDrawWorkData(QPAWorkRecord* work, const QPABaseEmitter& e) {
    pc_mtx34 local;
    // 182 is 65536 / 360 rounded down, so a rotation of 90 becomes 16380 in a turn of 65536 steps.
    qpaRotationMatrix(std::uint16_t(e.mLocalRotation[0] * 182), std::uint16_t(e.mLocalRotation[1] * 182),
                      std::uint16_t(e.mLocalRotation[2] * 182), local);
    // The local rotation is applied first and the global one over it. The product has to be ready
    // before the next line, which turns the local direction with it.
    pc_mtx_concat(e.mGlobalRotation, local, work->mEmitterRotation);
    pc_mtx_mult_dir(work->mEmitterRotation, &e.mLocalDirection, &work->mWorldDirection);
}

// The link to the next node is read after the visit returns, so a visit, including the callbacks
// it runs, must leave its node linked and alive. An empty list makes no visits.
template <class Visit>
void forEachParticle(QPAParticleList& list, bool fromLast, Visit visit) {
    if (fromLast) {
        for (QPAParticleNode* n = list.mLast; n; n = n->mPrev) visit(n);
    } else {
        for (QPAParticleNode* n = list.mFirst; n; n = n->mNext) visit(n);
    }
}

// Texture offsets of points and lines: the whole texture over each.
constexpr std::uint32_t kPointLineTexOffset = 5;

// A point's size or a line's width, in the translator's units of 1/25; a
// size past the byte is drawn at the largest one (and a negative one at
// none) rather than wrapped round to a small one.
void setPointOrLineSize(std::uint32_t shape, float sizeX) {
    // A size of 0.5 gives 12.5 and is cut to 12; anything from 10.2 up is held at 255. The range
    // is checked before the cast because converting an out-of-range float to a byte is undefined.
    // A NaN fails both comparisons and becomes 0.
    const float units = std::trunc(25.0f * sizeX);
    const std::uint8_t size = units >= 255.0f ? std::uint8_t(255)
                              : units > 0.0f  ? std::uint8_t(units)
                                              : std::uint8_t(0);
    if (shape == kQpaPoint) GXSetPointSize(size, kPointLineTexOffset);
    if (shape == kQpaLine) GXSetLineWidth(size, kPointLineTexOffset);
}

// The starting point for each list drawn: coordinate 0 unchanged and no others. setParentTexCoords
// and loadExtraTextures then override it, so they have to come later.
void setTexCoordIdentity() {
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXSetTexCoordGenCount(1);
}

// The indirect stage's settings in the translator's codes: 8-bit offsets
// biased on S, T and U through indirect matrix 0, no wrap, at full scale.
constexpr std::uint32_t kIndFormat8 = 0;
constexpr std::uint32_t kIndBiasStu = 7;
constexpr std::uint32_t kIndMatrix0 = 1;
constexpr std::uint32_t kIndWrapOff = 0;
constexpr std::uint32_t kIndScale1 = 0;
// Map 0 holds the parents' main texture and map 1 the children's, so the extra textures use maps 2
// and 3 and displace neither.
constexpr std::uint32_t kIndirectMap = 2;
constexpr std::uint32_t kSecondMap = 3;

// The coordinate the second texture reads: after the indirect one's.
std::uint32_t secondCoord(const QPAExtraTextureBlock& etx) {
    // Generated coordinates are enabled by count, so they must follow on without a gap: 0 main, 1
    // indirect, 2 second, or 0 main, 1 second when there is no indirect texture.
    return (etx.flags() & QPAExtraTextureBlock::kIndirect) ? 2 : 1;
}

// The stages of an "ETX1": stage 0 offset by the indirect texture, and a
// stage 1 that multiplies what came before by the second texture.
void setExtraTextureStages(const QPAExtraTextureBlock* etx) {
    // A null block counts as no flags. The call still matters then, because the stage counts at
    // the end undo what a previous emitter set.
    const std::uint32_t flags = etx ? etx->flags() : 0;
    const bool indirect = (flags & QPAExtraTextureBlock::kIndirect) != 0;
    const bool second = (flags & QPAExtraTextureBlock::kSecond) != 0;
    if (indirect) {
        // Indirect stage 0 reads coordinate 1, which loadExtraTextures generates from the same
        // source as coordinate 0.
        GXSetIndTexOrder(0, 1, kIndirectMap);
        GXSetIndTexCoordScale(0, kIndScale1, kIndScale1);
        float m[2][3];
        for (std::size_t r = 0; r < 2; ++r)
            for (std::size_t c = 0; c < 3; ++c) m[r][c] = etx->indirectMatrix(r, c);
        GXSetIndTexMatrix(kIndMatrix0, m, etx->indirectScaleExp());
        GXSetTevIndirect(0, 0, kIndFormat8, kIndBiasStu, kIndMatrix0, kIndWrapOff, kIndWrapOff, 0);
    }
    if (second) {
        // Only sets up the stage; the texture itself is loaded later by loadExtraTextures, which
        // must agree on the map and coordinate.
        GXSetTevOrder(1, secondCoord(*etx), kSecondMap, GX_CHAN_NONE);
        // With a and d zero, the stage yields the previous result times the texture; the alpha
        // inputs do the same.
        GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_PREV, GX_CIN_TEX, GX_CIN_ZERO);
        GXSetTevAlphaInputs(1, GX_AIN_ZERO, GX_AIN_PREV, GX_AIN_TEX, GX_AIN_ZERO);
        GXSetTevColorOp(1, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
        GXSetTevAlphaOp(1, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    }
    GXSetTevStageCount(second ? 2 : 1);
    GXSetIndStageCount(indirect ? 1 : 0);
}

// The textures of an "ETX1" and the coordinates they read, straight from
// the shape's texture coordinates.
void loadExtraTextures(QPAWorkRecord* work, QPAResource& res, const QPAExtraTextureBlock& etx) {
    // Ends as the highest coordinate in use plus one: 1 with neither texture, 2 with either alone,
    // 3 with both.
    std::uint8_t coords = 1;
    if (etx.flags() & QPAExtraTextureBlock::kIndirect) {
        GXSetTexCoordGen(1, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
        loadTexture(work, res, etx.indirectTexture(), kIndirectMap);
        coords = 2;
    }
    if (etx.flags() & QPAExtraTextureBlock::kSecond) {
        GXSetTexCoordGen(secondCoord(etx), GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
        loadTexture(work, res, etx.secondTexture(), kSecondMap);
        coords = std::uint8_t(secondCoord(etx) + 1);
    }
    GXSetTexCoordGenCount(coords);
}

constexpr std::uint32_t kBspProjection = 1u << 20;

bool texCoordAnimated(const QPABaseShapeBlock& bsp) {
    // Both the flag and the animation data must be present, so a flag without data draws with
    // plain coordinates.
    return (bsp.flags() & QPABaseShapeBlock::kTexCoordAnim) && bsp.mTexCoordAnim;
}

// Overwrites texture matrix 0, which takes effect only where setParentTexCoords has pointed
// coordinate 0 at it.
void loadTextureAnimation(const QPABaseShapeBlock& bsp, float t) {
    pc_mtx34 m;
    qpaTextureAnimationMatrix(bsp, t, QpaTexTranslation::kFourthColumn, m);
    GXLoadTexMatrix(m, GX_TEXMTX0, GX_MTX_2x4);
}

// Coordinate 0 of the parents: projected from the position, animated, or
// the shape's own coordinates. Points and lines keep their own.
void setParentTexCoords(const QPABaseEmitter& e, const QPABaseShapeBlock& bsp, std::uint32_t shape) {
    if (shape <= 1) return;
    // Projection wins over coordinate animation, since both would need texture matrix 0;
    // drawParticles leaves its per-particle animation out for the same reason.
    if (bsp.flags() & kBspProjection) {
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_SRC_POS, GX_TEXMTX0, 0, GX_POSTMTX_IDENTITY);
        return;
    }
    if (!texCoordAnimated(bsp)) return;
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_TEXMTX0, 0, GX_POSTMTX_IDENTITY);
    // A stripe is drawn at once, so it moves with the emitter's tick; the
    // other shapes get their particle's age below.
    if (qpaIsStripe(shape)) loadTextureAnimation(bsp, float(e.mTick) + qpaFlatTickFraction());
}

// `ZIBBET_QPA_DEBUG`: the first 24 parent draws of resources 2 and 3 name
// their kinds, the emitter's place, the first particle and the camera.
void debugLog(const QPAWorkRecord* work, const QPABaseEmitter& e, std::uint32_t shape) {
    static const bool sOn = std::getenv("ZIBBET_QPA_DEBUG") != nullptr;
    static int sPrinted = 0;
    const std::uint16_t id = e.mResource->mUserIndex;
    // The count is shared by both resources, so one that draws often can use up all 24 lines.
    if (!sOn || (id != 2 && id != 3) || sPrinted >= 24) return;
    ++sPrinted;
    const pc_vec3 p0 = e.mParticles.mFirst ? e.mParticles.mFirst->mParticle.mPosition : pc_vec3{0.0f, 0.0f, 0.0f};
    const auto& c = work->mCamera;
    std::printf(
        "[QPA] res=%u type=%d dir=%d rot=%d plane=%d prj=%d dl=%d glbTrs=(%.1f %.1f %.1f) p0=(%.1f %.1f %.1f) "
        "cam=(%.2f %.2f %.2f %.1f / %.2f %.2f %.2f %.1f / %.2f %.2f %.2f %.1f)\n",
        unsigned(id), int(shape), int(work->mDirectionKind), int(work->mRotationKind), int(work->mPlaneKind),
        int(work->mProjectionKind), int(work->mQuadKind), e.mGlobalTranslation.x, e.mGlobalTranslation.y,
        e.mGlobalTranslation.z, p0.x, p0.y, p0.z, c[0][0], c[0][1], c[0][2], c[0][3], c[1][0], c[1][1], c[1][2],
        c[1][3], c[2][0], c[2][1], c[2][2], c[2][3]);
}

// Works from the general to the particular: shape sizes and kinds, stage state, emitter-level
// colours and textures, the emitter callback, then the particles. The later steps override the
// earlier ones, so the order has to be kept.
void drawParticles(QPAWorkRecord* work, QPABaseEmitter& e) {
    QPAResource& res = *e.mResource;
    const QPABaseShapeBlock& bsp = *res.mBaseShape;
    const std::uint32_t flags = bsp.flags();
    const std::uint32_t shape = flags & 15;
    const std::uint32_t esp = res.mExtraShape ? res.mExtraShape->flags() : 0;
    // Tells code that looks at the emitter during the draw, such as a callback, that the parents
    // are being drawn; drawChildren sets the bit.
    e.mStatus &= ~QPABaseEmitter::kDrawingChildren;
    qpaSetShapeSizes(work, e.mGlobalParticleScale[0] * bsp.baseSizeX(), e.mGlobalParticleScale[1] * bsp.baseSizeY(),
                     shape);
    const bool scaleAnim = res.mExtraShape && (esp & kEspScaleAnim);
    // A stored pivot of 0, 1 or 2 becomes an offset of -1, 0 or 1. Without scale animation the
    // offset is 0, which also clears the last emitter's.
    work->mPivotOffset[0] = scaleAnim ? float(res.mExtraShape->pivotX()) - 1.0f : 0.0f;
    work->mPivotOffset[1] = scaleAnim ? float(res.mExtraShape->pivotY()) - 1.0f : 0.0f;
    qpaSetShapeKinds(work, flags, (esp & kTurning) != 0);
    work->mDrawList = &e.mParticles;
    // The draw state of the parents.
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    setExtraTextureStages(res.mExtraTexture);
    setTexCoordIdentity();
    setParentTexCoords(e, bsp, shape);
    debugLog(work, e, shape);
    // Emitter-level steps.
    const ColorSource colors = parentColorSource(res);
    // A colour that is the same for the whole list is written once here; the loop below writes
    // only those that vary.
    if (!colors.primaryPerParticle) setPrimary(primaryColor(e, e.mPrimary, nullptr));
    if (!colors.envPerParticle) setEnv(envColor(e, e.mEnv));
    if (shape <= 1 && !scaleAnim) setPointOrLineSize(shape, work->mParticleSize[0]);
    // Points and lines are all drawn under the plain camera matrix, so one load covers the list.
    if (shape <= 1) GXLoadPositionMatrix(work->mCamera, GX_PNMTX0);
    const bool perEmitterTexture = (flags & QPABaseShapeBlock::kTexturePerEmitter) != 0;
    // Three cases: a fixed texture from the base shape, an animated one shared through the
    // emitter's index, both loaded here, or an animated one per particle, loaded in the loop.
    const bool textureAnimated = bsp.textureAnimated();
    if (!textureAnimated)
        loadTexture(work, res, bsp.textureIndex(), GX_TEXMAP0);
    else if (perEmitterTexture)
        loadTexture(work, res, e.mTextureIndex, GX_TEXMAP0);
    if (res.mExtraTexture) loadExtraTextures(work, res, *res.mExtraTexture);
    // Runs after the emitter-level state is set and before any geometry, so a callback can change
    // that state for the draw.
    if (e.mEmitterCallBack) e.mEmitterCallBack->draw(&e);
    // A stripe is a single shape built from the whole list in work->mDrawList, so it is drawn here
    // and not in the loop.
    if (qpaIsStripe(shape) && !(flags & kBspNoParents)) qpaDrawStripe(work, shape == 6);
    // Per particle.
    const bool drawEach = !qpaIsStripe(shape) && !(flags & kBspNoParents);
    const bool animatedCoords = texCoordAnimated(bsp) && !(flags & kBspProjection);
    // The loop runs even when drawEach is false, because the particle callbacks must still be
    // called for stripes and for hidden parents.
    forEachParticle(e.mParticles, (flags & kBspNewestLast) != 0, [&](QPAParticleNode* node) {
        work->mCurrentNode = node;
        QPABaseParticle& p = node->mParticle;
        // With only the alpha animated, the emitter's colour is combined with this particle's
        // alpha.
        if (colors.primaryPerParticle)
            setPrimary(primaryColor(e, colors.primaryFromParticle ? p.mPrimary : e.mPrimary, &p.mAlpha));
        if (colors.envPerParticle) setEnv(envColor(e, p.mEnv));
        if (shape <= 1 && scaleAnim)
            setPointOrLineSize(shape, work->mParticleSize[0] * p.mScaleX);
        else if (animatedCoords)
            loadTextureAnimation(bsp, float(p.mAge) + qpaFlatTickFraction());
        if (textureAnimated && !perEmitterTexture) loadTexture(work, res, p.mTextureIndex, GX_TEXMAP0);
        // Called after this particle's colours and texture are set and before its shape, so a
        // callback can replace them.
        if (e.mParticleCallBack) e.mParticleCallBack->draw(&e, &p);
        if (drawEach) qpaDrawShape(work, shape, &p);
    });
    if (e.mEmitterCallBack) e.mEmitterCallBack->drawAfter(&e);
}

// Requires res.mChild to be set; drawResource checks it before calling.
void drawChildren(QPAWorkRecord* work, QPABaseEmitter& e) {
    QPAResource& res = *e.mResource;
    const QPABaseShapeBlock& bsp = *res.mBaseShape;
    const QPAChildBlock& ssp = *res.mChild;
    const std::uint32_t flags = ssp.flags();
    const std::uint32_t shape = flags & 15;
    e.mStatus |= QPABaseEmitter::kDrawingChildren;
    const bool baseSizes = (flags & kSspOwnSize) != 0;
    qpaSetShapeSizes(work, e.mGlobalParticleScale[0] * (baseSizes ? bsp.baseSizeX() : ssp.f(0x20)),
                     e.mGlobalParticleScale[1] * (baseSizes ? bsp.baseSizeY() : ssp.f(0x24)), shape);
    // Children have no pivot, so the offsets drawParticles may have left in the shared work record
    // are cleared.
    work->mPivotOffset[0] = work->mPivotOffset[1] = 0.0f;
    const std::uint32_t esp = res.mExtraShape ? res.mExtraShape->flags() : 0;
    // Bit 20 asks for projected coordinates in a base shape's flags. It is masked out of the
    // child's flags, and the projection kind is zeroed, so children use plain coordinates.
    qpaSetShapeKinds(work, flags & ~(1u << 20), (esp & kTurning) || (flags & kTurning));
    work->mProjectionKind = 0;
    work->mDrawList = &e.mChildren;
    // Children read map 1. The order must be set before loadTexture, which replaces it with no
    // texture when the index is bad.
    GXSetTevOrder(0, GX_TEXCOORD0, 1, GX_CHAN_NONE);
    // Parents drawn earlier may have left an indirect offset and a second stage; children use one
    // direct stage.
    GXSetTevDirect(0);
    GXSetTevStageCount(1);
    GXSetIndStageCount(0);
    setTexCoordIdentity();
    loadTexture(work, res, ssp.textureIndex(), 1);
    const bool fromParticle = (flags & kSspColorFromParticle) != 0;
    // Unlike the parents, both colours are decided together: either both come from the child block
    // here, or both from each particle in the loop.
    if (!fromParticle) {
        setPrimary(primaryColor(e, ssp.primaryColor(), nullptr));
        setEnv(envColor(e, ssp.envColor()));
    }
    if (shape <= 1) GXLoadPositionMatrix(work->mCamera, GX_PNMTX0);
    if (e.mEmitterCallBack) e.mEmitterCallBack->draw(&e);
    // The switch that hides children, like the order of the walk, is read from the base shape's
    // flags and not the child block's.
    if (qpaIsStripe(shape) && !(bsp.flags() & kBspNoChildren)) qpaDrawStripe(work, shape == 6);
    const bool drawEach = !qpaIsStripe(shape) && !(bsp.flags() & kBspNoChildren);
    forEachParticle(e.mChildren, (bsp.flags() & kBspNewestLast) != 0, [&](QPAParticleNode* node) {
        work->mCurrentNode = node;
        QPABaseParticle& p = node->mParticle;
        if (fromParticle) {
            setPrimary(primaryColor(e, p.mPrimary, &p.mAlpha));
            setEnv(envColor(e, p.mEnv));
        }
        // Child points and lines are resized for every particle by its own scale, with no flag to
        // turn this off.
        if (shape <= 1) setPointOrLineSize(shape, work->mParticleSize[0] * p.mScaleX);
        if (e.mParticleCallBack) e.mParticleCallBack->draw(&e, &p);
        if (drawEach) qpaDrawShape(work, shape, &p);
    });
    if (e.mEmitterCallBack) e.mEmitterCallBack->drawAfter(&e);
}

// Passed to the renderer when no resource is being drawn; drawResource restores it on both of its
// ways out.
constexpr std::uint32_t kNoResource = 0xFFFF;

// The shapes' names as the facing report prints them.
const char* shapeName(std::uint32_t shape) {
    // Indexed by shape number, so the order must match the shape codes. The four-bit field can
    // hold codes past the last name, which print as "?".
    static const char* const kNames[] = {
        "point",      "line",           "billboard", "direction",        "direction (cross)",
        "stripe",     "stripe (cross)", "rotation",  "rotation (cross)", "directional billboard",
        "Y billboard"};
    return shape <= kQpaYBillboard ? kNames[shape] : "?";
}

// `BRIMWATER_DEBUG_FACING`: the first world draw of each user index below
// 4096 names its shapes once.
void reportFacing(const QPAResource& res) {
    static const bool sOn = std::getenv("BRIMWATER_DEBUG_FACING") != nullptr;
    // One bit per index, 512 bytes in all: index 0x123 (291) is bit 3 of byte 36.
    static std::uint8_t sSeen[4096 / 8] = {};
    const std::uint16_t id = res.mUserIndex;
    if (!sOn || id >= 4096 || (sSeen[id >> 3] & (1u << (id & 7)))) return;
    sSeen[id >> 3] = std::uint8_t(sSeen[id >> 3] | (1u << (id & 7)));
    const std::uint32_t esp = res.mExtraShape ? res.mExtraShape->flags() : 0;
    std::printf("[VR facing] particle 0x%03X: %s%s, child %s\n", unsigned(id), shapeName(res.mBaseShape->flags() & 15),
                (esp & kTurning) ? " (turning)" : "", res.mChild ? shapeName(res.mChild->flags() & 15) : "none");
    std::fflush(stdout);
}

// The flat screen's frames between ticks draw the particles moved ahead;
// the count of records to put back.
std::uint32_t extrapolate(QPABaseEmitter& e) {
    // A fraction of zero moves nothing and returns 0, so the later restore has no records to put
    // back.
    if (!(qpaFlatTickFraction() > 0.0f)) return 0;
    pc_vec3 origin;
    e.calcGlobalPosition(&origin);
    const pc_vec3 movement{origin.x - e.mLastGlobalPosition.x, origin.y - e.mLastGlobalPosition.y,
                           origin.z - e.mLastGlobalPosition.z};
    // The parents' record count is passed on to the children's call, so that its records follow
    // theirs and its result covers both lists.
    std::uint32_t recorded = qpaExtrapolateParticles(e.mParticles.mFirst, 0, movement);
    return qpaExtrapolateParticles(e.mChildren.mFirst, recorded, movement);
}

void drawResource(QPAWorkRecord* work, QPABaseEmitter& e) {
    QPAResource& res = *e.mResource;
    bw_render_set_particle_kind(res.mUserIndex);
    // Hidden resources are dropped only in a world draw. The test comes before extrapolate, so
    // this early return leaves no moved particles behind.
    if (gWorldDraw && qpaHiddenResource(res.mUserIndex)) {
        bw_render_set_particle_kind(kNoResource);
        return;
    }
    if (gWorldDraw) reportFacing(res);
    const std::uint32_t moved = extrapolate(e);
    calcDrawWorkData(work, e);
    applyBlendState(*res.mBaseShape);
    const bool childrenFirst = res.mChild && (res.mBaseShape->flags() & kBspChildrenFirst);
    // Passes count from 1, and the shapes can read the number from mVolumeIndex. With mDrawTimes
    // at 0 nothing is drawn, but the restore below still runs.
    for (std::uint32_t pass = 1; pass <= e.mDrawTimes; ++pass) {
        work->mVolumeIndex = pass;
        if (childrenFirst) drawChildren(work, e);
        drawParticles(work, e);
        if (res.mChild && !childrenFirst) drawChildren(work, e);
    }
    // Has to follow the last pass, or the particles would keep their moved-ahead positions into
    // the next tick.
    qpaRestoreExtrapolated(moved);
    bw_render_set_particle_kind(kNoResource);
}

// `BRIMWATER_TEST_NO_FACING`, read once.
bool facingAllowed() {
    // Only the variable's presence counts: setting it to any value, even an empty one, turns
    // facing off until the program ends.
    static const bool sAllowed = std::getenv("BRIMWATER_TEST_NO_FACING") == nullptr;
    return sAllowed;
}

} // namespace

void qpaSetWorldDraw(bool on) { gWorldDraw = on; }
bool qpaWorldDraw() { return gWorldDraw; }

// Builds a camera that keeps only the pitch of the real one. The second column of mCamera is the
// world's Y axis seen from the camera; its Y and Z parts, brought to unit length, form a rotation
// about X. Parts of 3 and 4 become 0.6 and 0.8, giving rows (0, 0.6, -0.8) and (0, 0.8, 0.6).
void QPAEmitterManager::calcYBillboardCamera() {
    QPAWorkRecord& w = *mWork;
    float a = w.mCamera[1][1];
    float b = w.mCamera[2][1];
    const float len2 = a * a + b * b;
    // The limit is 1/512 squared. Below it the two parts are left as they are, which avoids
    // dividing by a length near zero.
    if (len2 > 1.0f / 262144.0f) {
        const float inv = 1.0f / std::sqrt(len2);
        a *= inv;
        b *= inv;
    }
    const float rows[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, a, -b}, {0.0f, b, a}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) w.mYBillboardCamera[r][c] = rows[r][c];
        // The translation is taken over unchanged, so only the orientation differs from the real
        // camera.
        w.mYBillboardCamera[r][3] = w.mCamera[r][3];
    }
}

void QPAEmitterManager::draw(const QPADrawRecord& record, std::uint8_t group) {
    // A group out of range returns before any state is touched, so nothing needs undoing.
    if (group >= mGroupCount) return;
    const bool timed = gWorldDraw && bw_render_perf_alternate();
    const double start = timed ? pcplat::steady_ms() : 0.0;
    // Holds for this draw only and goes back to 0 at the end; extrapolate and the texture
    // animation read it in between.
    qpaSetFlatTickFraction(mFlatTickFraction);
    const bool facing = gWorldDraw && facingAllowed() && bw_render_in_world_pass() && !bw_render_perf_b_frame();
    bw_ptcl_set_facing(record.mCamera, facing);
    QPAWorkRecord* work = mWork;
    pc_mtx_copy(record.mCamera, work->mCamera);
    pc_mtx_copy(record.mProjection, work->mProjection);
    // Reads work->mCamera, so it must follow the copy above.
    calcYBillboardCamera();
    setCommonState();
    // Paired with the call after the loop that passes false; an early exit between the two would
    // leave the group switched over.
    bw_render_particle_tick_lerp(this, group, true);
    for (QSUPtrLink* link = mGroups[group].getFirstLink(); link; link = link->getNext()) {
        // The cast is unchecked, so every link in a group must hold a QPABaseEmitter.
        auto* emitter = static_cast<QPABaseEmitter*>(link->getObjectPtr());
        if (emitter->mStatus & QPABaseEmitter::kHidden) continue;
        work->mEmitter = emitter;
        work->mResource = emitter->mResource;
        // Texture indices are resolved through this manager, so it must be the one in the
        // emitter's own slot; emitters of one group may come from different slots.
        work->mResourceManager = mSlots[emitter->mSlot];
        drawResource(work, *emitter);
    }
    bw_render_particle_tick_lerp(this, group, false);
    // Facing was given the caller's camera, so it is cleared before returning and does not carry
    // over into later drawing.
    bw_ptcl_set_facing(nullptr, false);
    qpaSetFlatTickFraction(0.0f);
    if (timed) bw_render_add_particle_draw_ms(pcplat::steady_ms() - start);
}
