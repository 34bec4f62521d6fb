// Fireflies drift and glow around the captain above ground in story play.
// They are only a picture: nothing reads them. Their array, texture and
// random state live for the whole process, so those of an earlier stage
// come back near the captain as soon as they are out of range.
#include <algorithm>
#include <cmath>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/hooks/settings.h"
#include "System.h"
#include "Graphics.h"
#include "Viewport.h"
#include "pc_port/gx/gx.h"
#include "sysMath.h"

namespace Game {

namespace {

// Smaller than the keep radius of 650 around the same centre, so a fly born at the very edge can
// still drift about 130 units outwards before stepOne replaces it.
constexpr float kSpawnRadius = 520.0f;
constexpr float kKeepRadiusSquared = 650.0f * 650.0f;
constexpr float kAhead = 150.0f;
constexpr uint32_t kRandomStart = 0x2545F491u;

constexpr int kGlowSize = 32;
constexpr float kFadeSeconds = 1.2f;

// All the state sits in one object, so that a single assignment resets it; ready and glowMade mark
// the two parts that are filled on first use.
struct FireflyState {
    Firefly flies[kFireflyCount];
    bool ready = false;
    uint32_t random = kRandomStart;
    // The soft round glow: intensity texels in the graphics layer's tiled
    // order for that format (blocks of 8 x 4).
    alignas(32) uint8_t glow[kGlowSize * kGlowSize] = {};
    GXTexObj glowObject = {};
    bool glowMade = false;
};
FireflyState sFireflies;

float nextRandom() {
    // The unsigned product wraps at 32 bits, which the sequence relies on.
    sFireflies.random = sFireflies.random * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
    // never reaches 1.
    return float(sFireflies.random >> 8) * (1.0f / 16777216.0f);
}

float groundUnder(float x, float z) { return mapMgr ? mapMgr->getMinY(Vector3f(x, 0.0f, z)) : 0.0f; }

Vector3f flatDirection(float angle) { return Vector3f(tableSin(angle), 0.0f, tableCos(angle)); }

void stepOne(Firefly& f, float cx, float cz, float t) {
    f.age += t;
    const float dx = f.position.x - cx;
    const float dz = f.position.z - cz;
    // Squared distances spare a root. A replaced fly starts at age 0 and is not moved until the
    // next step.
    if (f.age >= f.life || dx * dx + dz * dz > kKeepRadiusSquared) {
        BaseGameSection::respawnFirefly(f, cx, cz, false);
        return;
    }
    f.wanderTimer -= t;
    if (f.wanderTimer <= 0.0f) {
        f.wander = flatDirection(nextRandom() * kTwoPi);
        f.wanderTimer = nextRandom() * 2.5f + 1.0f;
    }
    // The heading turns towards the wander direction by a share of the gap, about 0.027 at a
    // thirtieth of a second. The cap at 1 keeps a long frame from overshooting.
    const float k = std::fmin(1.0f, 0.8f * t);
    f.heading.x += (f.wander.x - f.heading.x) * k;
    f.heading.z += (f.wander.z - f.heading.z) * k;
    const float length = std::sqrt(f.heading.x * f.heading.x + f.heading.z * f.heading.z);
    // Two nearly opposite directions can blend to almost nothing; the short heading is then kept,
    // as dividing by its length would blow up.
    if (length > 0.0001f) {
        f.heading.x /= length;
        f.heading.z /= length;
    }
    f.position.x += f.heading.x * f.speed * t;
    f.position.z += f.heading.z * f.speed * t;
    // The ground is sampled at the new x and z, and the fly bobs 4 units either way around its
    // hover height.
    const float height =
        groundUnder(f.position.x, f.position.z) + f.hover + 4.0f * tableSin(1.3f * f.age + f.glowPhase);
    // Height is eased rather than set, so a step in the ground does not make the fly jump.
    f.position.y += (height - f.position.y) * std::fmin(1.0f, 2.0f * t);
}

void makeGlow() {
    for (int n = 0; n < kGlowSize; n++) {
        for (int m = 0; m < kGlowSize; m++) {
            // Measured from texel centres, so the glow is symmetric: columns 15 and 16 give
            // -0.03125 and 0.03125. The corners lie beyond distance 1, where falloff is held at 0.
            const float u = (float(m) + 0.5f - 16.0f) / 16.0f;
            const float v = (float(n) + 0.5f - 16.0f) / 16.0f;
            const float falloff = std::fmax(0.0f, 1.0f - std::sqrt(u * u + v * v));
            const int value = std::min(255, int(255.0f * falloff * falloff));
            // Four blocks make a row. Column 10, row 5 falls in block 1 * 4 + 1 = 5, at byte 5 *
            // 32 + 1 * 8 + 2 = 170.
            const int block = (n / 4) * (kGlowSize / 8) + m / 8;
            sFireflies.glow[block * 32 + (n % 4) * 8 + m % 8] = uint8_t(value);
        }
    }
    GXInitTexObj(&sFireflies.glowObject, sFireflies.glow, kGlowSize, kGlowSize, GX_TF_INT8, GX_WRAP_CLAMP,
                 GX_WRAP_CLAMP, 0);
    GXInitTexObjFilter(&sFireflies.glowObject, GX_FILTER_LINEAR, GX_FILTER_LINEAR);
    sFireflies.glowMade = true;
}

// Additive, camera-facing, depth-tested without writing depth.
void setGlowState() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXLoadTexObj(&sFireflies.glowObject, GX_TEXMAP0);
    GXSetIndStageCount(0);
    GXSetTevStageCount(1);
    GXSetTevDirect(0);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_MODULATE);
    GXSetColorChannelCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    // The destination factor of one adds light to what is already there, so black adds nothing and
    // the flies need no sorting.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_ONE, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
    GXSetZMode(1, GX_CMP_LEQUAL, 0);
}

// Runs from 0 to 1 while age lies between 0 and life: age 0.6 gives 0.5, and so does 0.6 seconds
// before the end. Lives last at least 7 seconds, so the two fades cannot overlap.
float fadeOf(const Firefly& f) {
    if (f.age < kFadeSeconds) return f.age / kFadeSeconds;
    if (f.life - f.age < kFadeSeconds) return (f.life - f.age) / kFadeSeconds;
    return 1.0f;
}

void baseGameSectionFirefliesQuad(const Vector3f& at, const Vector3f& right, const Vector3f& up, float size,
                                  const uint8_t (&rgb)[3]) {
    // The size is half the quad's side: 7 makes a halo 14 units wide.
    const Vector3f r = right * size;
    const Vector3f u = up * size;
    const Vector3f corners[4] = {at - r + u, at + r + u, at + r - u, at - r - u};
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; i++) {
        GXPosition3f(corners[i].x, corners[i].y, corners[i].z);
        // Alpha stays at 255; pulse and fade reach the quad through the colour alone.
        GXColor4u8(rgb[0], rgb[1], rgb[2], 255);
        GXTexCoord2f(st[i][0], st[i][1]);
    }
    GXEnd();
}

// Each firefly: a wide halo and a small core, both glowing with its phase
// and fading in and out at the ends of its life.
void drawGlows(Matrix34f& view) {
    // The first two rows of the view matrix are the camera's right and up axes in world space,
    // which turn each quad to face it.
    const Vector3f right(view.m[0][0], view.m[0][1], view.m[0][2]);
    const Vector3f up(view.m[1][0], view.m[1][1], view.m[1][2]);
    for (const Firefly& f : sFireflies.flies) {
        // One pulse takes 2 / glowRate seconds, roughly 1.1 to 3.3 with the rates respawnFirefly
        // gives.
        const float g = 0.5f + 0.5f * tableSin(f.age * f.glowRate * kPi + f.glowPhase);
        // Squaring g makes the dim part of the pulse last longer. The result stays within 0 to 1,
        // so the colour products below fit a byte.
        const float intensity = (0.85f * g * g + 0.15f) * fadeOf(f);
        const uint8_t halo[3] = {uint8_t(120.0f * intensity), uint8_t(255.0f * intensity), uint8_t(60.0f * intensity)};
        const uint8_t core[3] = {uint8_t(220.0f * intensity), uint8_t(255.0f * intensity), uint8_t(170.0f * intensity)};
        baseGameSectionFirefliesQuad(f.position, right, up, 7.0f, halo);
        baseGameSectionFirefliesQuad(f.position, right, up, 2.2f, core);
    }
    // Depth writing comes back on and blending goes off for whatever is drawn next; the other
    // state from setGlowState is left as set.
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
}

} // namespace

// Places the fly at a random angle and distance from the centre. The distance is drawn evenly, not
// by area, so flies gather towards the middle: about half land within 260 units, a quarter of the
// disc.
void BaseGameSection::respawnFirefly(Firefly& f, float cx, float cz, bool randomAge) {
    const float theta = nextRandom() * kTwoPi;
    const float rho = nextRandom() * kSpawnRadius;
    f.position.x = cx + tableSin(theta) * rho;
    f.position.z = cz + tableCos(theta) * rho;
    f.hover = nextRandom() * 32.0f + 8.0f;
    // Needs x, z and hover already set.
    f.position.y = groundUnder(f.position.x, f.position.z) + f.hover;
    f.heading = flatDirection(nextRandom() * kTwoPi);
    f.wander = flatDirection(nextRandom() * kTwoPi);
    f.speed = nextRandom() * 8.0f + 5.0f;
    f.wanderTimer = nextRandom() * 2.5f + 1.0f;
    f.glowPhase = nextRandom() * kTwoPi;
    f.glowRate = nextRandom() * 1.2f + 0.6f;
    f.life = nextRandom() * 8.0f + 7.0f;
    f.age = randomAge ? nextRandom() * f.life : 0.0f;
}

// drawFireflies relies on the last two tests when it uses the active captain without checking
// again.
bool BaseGameSection::firefliesShown() {
    return settings_get_fireflies() != 0 && gameSystem && gameSystem->mMode == GAME_MODE_STORY &&
           !gameSystem->mIsInCave && naviMgr && naviMgr->getActiveNavi();
}

void BaseGameSection::stepFireflies(float cx, float cz, float frameTime) {
    if (!sFireflies.ready) {
        // Random ages on the first fill keep the flies from fading in, and later dying, all
        // together.
        for (Firefly& f : sFireflies.flies) respawnFirefly(f, cx, cz, true);
        sFireflies.ready = true;
    }
    for (Firefly& f : sFireflies.flies) stepOne(f, cx, cz, frameTime);
}

// The centre lies ahead of the captain along the camera's horizontal view;
// a camera looking straight down has none, and the captain is the centre.
void BaseGameSection::drawFireflies(Graphics& g, Viewport* viewport) {
    if (!firefliesShown() || !viewport) return;
    if (!sFireflies.glowMade) makeGlow();
    const Vector3f captain = naviMgr->getActiveNavi()->getPosition();
    Matrix34f* view = viewport->getMatrix(false);
    const float a = view ? view->m[2][0] : 0.0f;
    const float b = view ? view->m[2][2] : 0.0f;
    const float n = std::sqrt(a * a + b * b);
    // The third row of the view matrix points backwards from the camera, hence the minus: with a =
    // 0 and b = 1 the centre lies at captain.z - 150.
    const float cx = n > 0.0001f ? captain.x - kAhead * a / n : captain.x;
    const float cz = n > 0.0001f ? captain.z - kAhead * b / n : captain.z;
    stepFireflies(cx, cz, sys ? sys->deltaTime : 0.0f);
    // Without a view the flies have still aged and moved, around the captain himself.
    if (!view) return;
    g.initPrimDraw(view);
    setGlowState();
    drawGlows(*view);
}

// Null until the first step has filled the array.
const Firefly* BaseGameSection::fireflies() { return sFireflies.ready ? sFireflies.flies : nullptr; }
// The index is not checked and must be below kFireflyCount; before the first step the entry is not
// yet placed.
Firefly* BaseGameSection::fireflyForTest(int index) { return &sFireflies.flies[index]; }

// The random state returns to its start too, so the same calls repeat the same flies; the next
// draw builds the texture again.
void BaseGameSection::resetFirefliesForTest() { sFireflies = FireflyState{}; }

} // namespace Game
