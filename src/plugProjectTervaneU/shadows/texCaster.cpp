/*
 * Lays a textured, fading patch over the ground around a point, for each caster the manager holds.
 * makeCaster does the costly work once: it collects the ground triangles, projects texture
 * coordinates onto them from above, writes a display list that indexes both arrays, and hangs the
 * caster under the manager's root. draw then walks that tree, advancing each fade by the frame
 * time before submitting the list, so a second draw in one frame also fades twice. create must
 * come first because it loads the shared texture, and setupDraw must set the graphics state before
 * draw, which sets only the colour, texture and arrays.
 */
#include "TexCaster.h"

#include <algorithm>
#include <cstring>

#include "Game/Map/MapMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "pc_port/gx/gx.h"
#include "sysMath.h"

namespace TexCaster {

Mgr* Mgr::instance = nullptr;

namespace {

constexpr const char* kTexCasterSource = "plugProjectTervaneU/texCaster";
constexpr float kGroundLift = 0.22f; // above the ground, against depth fighting
// For a normal of length 1 this is a slope of 60 degrees.
constexpr float kMinGroundNormalY = 0.5f;
constexpr uint8_t kDrawTriangles = 0x90; // vertex format 0
// The list counts its vertices in 16 bits; ground beyond that is left out
// rather than drawn from a wrapped count.
constexpr uint32_t kMaxTriangles = 0xFFFF / 3;

// Writes the high byte first, as the graphics commands expect, and moves the caller's pointer on
// by two: 0x0102 becomes 01 then 02.
void putU16(uint8_t*& p, uint32_t v) {
    *p++ = uint8_t(v >> 8);
    *p++ = uint8_t(v);
}

// The ground triangles inside the sphere, or the flat square under it when
// the map has none there.
float* groundTriangles(const Vector3f& c, float r, uint32_t& count) {
    // The caller owns the returned array, nine floats to a triangle, on both paths; the map's own
    // vertex array is freed here.
    Game::CreateTriangleArg arg;
    arg.position = c;
    arg.radius = r;
    arg.offset = kGroundLift;
    arg.minNormalY = kMinGroundNormalY;
    if (Game::mapMgr) Game::mapMgr->createTriangles(arg);
    if (arg.count > 0 && arg.vertices) {
        // The limit is 21845 triangles, whose 65535 vertices just fit the list's 16-bit count.
        count = std::min(uint32_t(arg.count), kMaxTriangles);
        float* out = new float[size_t(count) * 9];
        for (uint32_t i = 0; i < count * 3; i++) {
            out[i * 3 + 0] = arg.vertices[i].x;
            out[i * 3 + 1] = arg.vertices[i].y;
            out[i * 3 + 2] = arg.vertices[i].z;
        }
        delete[] arg.vertices;
        return out;
    }
    delete[] arg.vertices;
    const float y = c.y + kGroundLift;
    const float x0 = c.x - r, x1 = c.x + r, z0 = c.z - r, z1 = c.z + r;
    // Two triangles make a square of side 2r at the centre's height plus the lift: centre (10, 0,
    // 20) and radius 5 cover x 5 to 15 and z 15 to 25 at y 0.22.
    count = 2;
    return new float[18]{x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z0, x1, y, z1, x0, y, z1};
}

// Coordinates that project the texture from above, turned by the angle;
// it spans 32/30 of the radius either way of the centre.
float* projectedCoords(const float* positions, uint32_t count, const Vector3f& c, float r, float angle) {
    float* st = new float[size_t(count) * 6];
    // The radius must not be zero. With radius 30 this is 0.03125, so at angle 0 the centre maps
    // to 0.5 and a vertex 16 units along x reaches 1. Height plays no part in the projection.
    const float d = 30.0f / r * 0.03125f;
    const float ca = tableCos(angle), sa = tableSin(angle);
    for (uint32_t v = 0; v < count * 3; v++) {
        const float dx = positions[v * 3 + 0] - c.x;
        const float dz = positions[v * 3 + 2] - c.z;
        st[v * 2 + 0] = (ca * dx + sa * dz) * d + 0.5f;
        st[v * 2 + 1] = (ca * dz - sa * dx) * d + 0.5f;
    }
    return st;
}

} // namespace

// One command byte, two count bytes and 12 bytes per triangle, rounded up to a multiple of 32. Two
// triangles need 27 bytes and get 32; three need 39 and get 64.
uint32_t displayListSize(uint32_t triangles) { return (12 * triangles + 34) & ~31u; }

// The buffer must hold displayListSize(triangles) bytes; what the commands leave over stays zero
// as padding.
void writeDisplayList(uint8_t* out, uint32_t triangles) {
    const uint32_t size = displayListSize(triangles);
    std::memset(out, 0, size);
    uint8_t* p = out;
    *p++ = kDrawTriangles;
    const uint32_t vertices = triangles * 3;
    putU16(p, vertices);
    // Each vertex is a position index followed by a texture coordinate index, in the order and
    // width that setupDraw declares. Both are k because the two arrays run in parallel.
    for (uint32_t k = 0; k < vertices; k++) {
        putU16(p, k);
        putU16(p, k);
    }
}

// --- Caster -----------------------------------------------------------------

Caster::~Caster() {
    delete[] positions;
    delete[] texCoords;
    delete[] displayListBlock;
    // Unlinking the node is what moves child on to the next one, so it has to come before the
    // delete.
    while (child) {
        CNode* c = child;
        c->removeFromParent();
        delete c;
    }
}

// The time must be above zero, as the rate is its inverse: 0.5 seconds gives 2 per second. The
// fade starts again from 0 even if the patch was already showing.
void Caster::fadeIn(float seconds) {
    if (!(seconds > 0.0f)) QUTException::panic(kTexCasterSource, 59, "Z2Assert");
    alpha = 0;
    fadeState = kFadingIn;
    fadeRate = 1.0f / seconds;
}

void Caster::clear() {
    fadeState = kHidden;
    alpha = 0;
}

// Both directions share fadeRate. The clamps keep alpha within 0 to 1, which shade relies on to
// fit a byte; the hidden and shown states leave it alone.
void Caster::updateFade(float frameTime) {
    if (fadeState == kFadingIn) {
        alpha += frameTime * fadeRate;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            fadeState = kShown;
        }
    } else if (fadeState == kFadingOut) {
        alpha -= frameTime * fadeRate;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            fadeState = kHidden;
        }
    }
}

// The fraction is cut off, so 0.5 gives 127 and only a full 1 gives 255.
uint8_t Caster::shade() const { return uint8_t(int(alpha * 255.0f)); }

void Caster::draw(Mgr& mgr) {
    const uint8_t b = shade();
    GXSetTevColor(GX_TEVREG0, GXColor{b, b, b, b});
    mgr.bindTexture(0);
    // The strides are three floats for a position and two for a texture coordinate. The list holds
    // only indices, so both arrays must be set before it is called and must live as long as the
    // caster.
    GXSetVertexArray(GX_ATTR_POS, positions, 12);
    GXSetVertexArray(GX_ATTR_TEX0, texCoords, 8);
    GXCallDisplayList(displayList, displayListSize);
}

// --- Mgr --------------------------------------------------------------------

void Mgr::create() {
    if (instance) return;
    instance = new Mgr();
    instance->loadResource();
}

void Mgr::deleteInstance() {
    delete instance;
    instance = nullptr;
}

Mgr::~Mgr() {
    for (int i = 0; i < textureCount; i++) delete textures[i];
    delete[] textures;
}

void Mgr::loadResource() {
    static constexpr const char* kArchive = "user/Tervane/texCaster/arc.szs";
    // Every stop below is over this one archive: it names it to the player.
    QUTException::ReadingGameFile reading(kArchive);
    QKRArchive* arc = QKRArchive::mount(kArchive, 1, nullptr, QKRArchive::kMountHead);
    if (!arc) QUTException::panicMissingFile(kTexCasterSource, 288, kArchive, "Z2Assert");
    auto* header = static_cast<QUTImageHeader*>(arc->getResource("tex.bti"));
    if (!header) QUTException::panic(kTexCasterSource, 293, "Z2Assert");
    textureCount = 1;
    textures = new QUTTexture*[1];
    textures[0] = new QUTTexture();
    if (!textures[0]->storeImage(header, uint32_t(arc->getResSize(header)), 0))
        QUTException::panic(kTexCasterSource, 293, "Z2Assert");
    textures[0]->keepOwnershipFlags(QUTTexture::kOwnsPalette);
}

// groundTriangles runs first because it sets triangleCount, which sizes everything after it.
Caster* Mgr::makeCaster(const Vector3f& center, float radius, float angle) {
    auto* c = new Caster();
    c->center = center;
    c->radius = radius;
    c->positions = groundTriangles(center, radius, c->triangleCount);
    c->texCoords = projectedCoords(c->positions, c->triangleCount, center, radius, angle);
    c->displayListSize = displayListSize(c->triangleCount);
    // The 31 spare bytes let the start be rounded up to the 32-byte boundary that display lists
    // need: a block at 0x1008 gives a list at 0x1020. The unrounded pointer is kept for the
    // delete.
    c->displayListBlock = new uint8_t[c->displayListSize + 31];
    c->displayList =
        reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(c->displayListBlock) + 31) & ~uintptr_t(31));
    writeDisplayList(c->displayList, c->triangleCount);
    root.add(c);
    return c;
}

void Mgr::bindTexture(int) {
    if (textureCount <= 0 || !textures) QUTException::panic(kTexCasterSource, 410, "Z2Assert");
    textures[0]->load(GX_TEXMAP0);
}

void Mgr::setupDraw() {
    GXSetCullMode(GX_CULL_NONE);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXSetTevStageCount(1);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    // The texel is multiplied by the caster's shade in register 0. The colour is then halved while
    // the alpha is not, so a fade of 0 blends to nothing.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_REG0, GX_CIN_ZERO);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_HALF, 1, GX_TEVREG_PREV);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_REG0, GX_AIN_ZERO);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX16);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_INDEX16);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_NOOP);
    // Depth is tested but not written, so nearer things hide the patch and the patch hides nothing
    // drawn later.
    GXSetZMode(1, GX_CMP_LEQUAL, 0);
}

void Mgr::draw() {
    const float dt = Game::systemFrameTime();
    for (CNode* n = root.child; n; n = n->next) {
        auto* c = static_cast<Caster*>(n);
        c->updateFade(dt);
        c->draw(*this);
    }
}

} // namespace TexCaster
