// The dashed rings turning round the locked targets and the arrowheads on
// the ground where the squad swarms during a charge, drawn over the scene.
#include <cmath>
#include <cstdint>

#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/settings.h"
#include "Graphics.h"
#include "Viewport.h"
#include "pc_port/gx/gx.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {
namespace {

// Radians a second, so a full turn takes about 7.9 seconds.
constexpr float kSpinPerSecond = 0.8f;
constexpr uint8_t kRingAlpha = 230;
constexpr float kRingGap = 5.0f;
constexpr float kRingHalfWidth = 1.4f;
constexpr int kDashes = 8;
constexpr int kQuadsPerDash = 5;
// Five steps make a dash of 31.5 degrees; with dashes starting every 45 degrees, 13.5 degrees stay
// open between them.
constexpr float kQuadStep = 0.10995574f;
constexpr float kDashSpacing = kTwoPi / kDashes;
// A corner follows the ground, held near the target's own ground.
constexpr float kGroundBelow = 20.0f;
constexpr float kGroundAbove = 8.0f;
constexpr float kNaviRingsLift = 1.5f;

constexpr uint32_t kTrailFresh = 100; // ms
constexpr float kTrailShortest = 40.0f;
constexpr float kArrowFirst = 18.0f;
constexpr float kArrowSpacing = 32.0f;
constexpr float kArrowEndGap = 12.0f;
constexpr float kArrowFade = 30.0f;
constexpr float kArrowAlpha = 215.0f;
constexpr float kArrowSpeed = 70.0f; // units a second
// The arms' half-angle: row 277 of the 2048-row sine table.
constexpr float kArmAngle = 277.0f * kTwoPi / 2048.0f;
constexpr float kArmHalfWidth = 2.4f;
// Distances back from the tip. The first is negative by the arm's half-width, so the two arms
// overlap at the point, and the splits let an arm bend with the ground.
constexpr float kArmSplits[4] = {-2.4f, 6.67f, 13.33f, 20.0f};

constexpr uint32_t kQuads = 0x80;

struct Colour {
    uint8_t r, g, b, a;
};

// Needs the map manager; both public draw methods check for it before they get here.
float groundAt(float x, float z) { return mapMgr->getMinY(Vector3f(x, 0.0f, z)); }

// Colour comes from the vertices alone, without a texture, and is blended by alpha. Depth is
// tested but not written, so nearer scenery hides the marks while they hide nothing drawn later.
// Culling is off, so the winding of the quads doesn't matter.
void setupPrimitives(Graphics& gfx, Viewport* viewport) {
    gfx.initPrimDraw(viewport->getMatrix(true));
    GXSetTexCoordGenCount(0);
    GXSetTevOrder(0, 0xff, 0xff, 4);
    GXSetTevPresetOp(0, 4);
    GXSetIndStageCount(0);
    GXSetTevDirect(0);
    GXSetChannelControl(4, 0, 1, 1, 0, 0, 2);
    GXSetVertexAttrFormat(0, 11, 1, 5, 0);
    GXSetBlendMode(1, 4, 5, 0);
    GXSetAlphaCompare(7, 0, 0, 7, 0);
    GXSetZMode(1, 3, 0);
    GXSetCullMode(0);
}

// What the scene's own drawing expects back.
void restoreState() {
    // Depth writing goes back on and blending off; the other settings stay as setupPrimitives left
    // them.
    GXSetZMode(1, 3, 1);
    GXSetBlendMode(0, 1, 0, 0);
}

// The corners must go round the outline in order, or the quad crosses itself.
void naviRingsQuad(const Vector3f (&corners)[4], const Colour& c) {
    GXBegin(kQuads, 0, 4);
    for (const Vector3f& p : corners) {
        GXPosition3f(p.x, p.y, p.z);
        GXColor4u8(c.r, c.g, c.b, c.a);
    }
    GXEnd();
}

// The corners along one dash's inner and outer edges; neighbouring quads
// share theirs, so each is placed on the ground once.
struct DashEdges {
    Vector3f inner[kQuadsPerDash + 1];
    Vector3f outer[kQuadsPerDash + 1];
};

Vector3f ringCorner(const Vector3f& centre, float ground, float s, float c, float radius) {
    const float x = centre.x + s * radius, z = centre.z + c * radius;
    float y = groundAt(x, z);
    // With the target's ground at 100, a corner over a drop to 30 is held at 80 and drawn at 81.5,
    // so the ring doesn't hang down a cliff or climb a wall.
    y = y < ground - kGroundBelow ? ground - kGroundBelow : (y > ground + kGroundAbove ? ground + kGroundAbove : y);
    return Vector3f(x, y + kNaviRingsLift, z);
}

void placeDash(DashEdges& e, const Vector3f& centre, float ground, float start, float inner, float outer) {
    for (int k = 0; k <= kQuadsPerDash; ++k) {
        const float angle = start + float(k) * kQuadStep;
        const float s = tableSin(angle), c = tableCos(angle);
        e.inner[k] = ringCorner(centre, ground, s, c, inner);
        e.outer[k] = ringCorner(centre, ground, s, c, outer);
    }
}

// A single subtraction is enough while a frame lasts less than a full turn.
void advanceSpin(float& spin) {
    spin += systemFrameTime() * kSpinPerSecond;
    if (spin > kTwoPi) spin -= kTwoPi;
}

void drawRing(Graphics& gfx, Viewport* viewport, Creature& target, int captain, float spin) {
    uint8_t rgb[3] = {255, 255, 255};
    captains_cursor_colour(captain, rgb);
    const Colour colour{rgb[0], rgb[1], rgb[2], kRingAlpha};
    const Vector3f centre = target.getPosition();
    // The terrain height under the target, not the target's own height, so the ring of a target in
    // the air lies on the ground.
    const float ground = mapMgr->getMinY(centre);
    const float r = Navi::getTargetRadius(&target);
    // A target radius of 10 gives a band from 13.6 to 16.4.
    const float inner = r + kRingGap - kRingHalfWidth, outer = r + kRingGap + kRingHalfWidth;
    setupPrimitives(gfx, viewport);
    DashEdges edges;
    for (int i = 0; i < kDashes; ++i) {
        placeDash(edges, centre, ground, float(i) * kDashSpacing + spin, inner, outer);
        for (int k = 0; k < kQuadsPerDash; ++k) {
            const Vector3f corners[4] = {edges.inner[k], edges.outer[k], edges.outer[k + 1], edges.inner[k + 1]};
            naviRingsQuad(corners, colour);
        }
    }
    restoreState();
}

// The target is tested first because isLockable is handed it, and the map because drawRing reads
// ground heights from it.
bool ringShown(const NaviLockOn& record) {
    return record.target && mapMgr && settings_get_lockOn() != 0 && lockables::isLockable(record.target);
}

// A stamp of 0 means no trail. The unsigned difference stays right when the clock wraps: a stamp 6
// ms before the wrap read at 20 gives 26.
bool trailFresh(uint32_t stamp, uint32_t now) { return stamp != 0 && now - stamp < kTrailFresh; }

Vector3f onGround(float x, float z) { return Vector3f(x, groundAt(x, z) + kNaviRingsLift, z); }

// One arm of an arrowhead from its tip back along `back`.
void drawArm(const Vector3f& tip, float backX, float backZ, const Colour& colour) {
    // The back direction turned a quarter turn, which gives the arm its width.
    const float sideX = -backZ, sideZ = backX;
    for (int q = 0; q < 3; ++q) {
        const float a = kArmSplits[q], b = kArmSplits[q + 1];
        auto at = [&](float along, float across) {
            return onGround(tip.x + backX * along + sideX * across, tip.z + backZ * along + sideZ * across);
        };
        const Vector3f corners[4] = {at(a, -kArmHalfWidth), at(a, kArmHalfWidth), at(b, kArmHalfWidth),
                                     at(b, -kArmHalfWidth)};
        naviRingsQuad(corners, colour);
    }
}

void drawTrail(const Vector3f& from, const Vector3f& to, uint32_t now) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < kTrailShortest) return;
    const float fx = dx / length, fz = dz / length;
    // Moves the whole row from `from` towards `to` and wraps after one spacing, where each arrow
    // has reached the next one's place. At 1000 ms the travel is 70, the phase 6 and the first
    // arrow stands at 24. The modulo on the clock keeps the float precise.
    const float phase = std::fmod(float(now % 100000u) * 0.001f * kArrowSpeed, kArrowSpacing);
    const float s = tableSin(kArmAngle), c = tableCos(kArmAngle);
    for (float v = kArrowFirst + phase; v < length - kArrowEndGap; v += kArrowSpacing) {
        // Fades arrows in at the start and out at the end. On a trail of 100, the arrow at 24 gets
        // the smaller of 2.13 and 0.2, hence alpha 43.
        const float q = std::fmin((length - kArrowEndGap - v) / kArrowFade, (v - kArrowFirst) / kArrowFade);
        if (q <= 0.0f) continue;
        const Colour colour{245, 245, 255, uint8_t(q > 1.0f ? kArrowAlpha : q * kArrowAlpha)};
        // The zero height is a placeholder; onGround sets the height of every corner.
        const Vector3f tip(from.x + fx * v, 0.0f, from.z + fz * v);
        // Each arm runs back from the tip along the direction turned by
        // plus and minus the arm angle.
        for (float sign : {1.0f, -1.0f}) {
            // Turns the forward direction by about 49 degrees to either side; the call below
            // negates it so that the arm runs backwards.
            const float ax = fx * c - fz * s * sign, az = fz * c + fx * s * sign;
            drawArm(tip, -ax, -az, colour);
        }
    }
}

} // namespace

void Navi::drawLockOnRings(Graphics& gfx, Viewport* viewport) {
    lock_on::State& s = lock_on::state();
    for (int k = 0; k < 2; ++k) {
        const NaviLockOn& record = s.records[k];
        if (!ringShown(record)) continue;
        // Both rings share one angle. The second record advances it only when the first has no
        // target, or two rings would turn at double speed.
        if (k == 0 || !s.records[0].target) advanceSpin(s.ringSpin);
        drawRing(gfx, viewport, *record.target, k, s.ringSpin);
    }
}

void Navi::drawChargeTrails(Graphics& gfx, Viewport* viewport) {
    if (!mapMgr || !naviMgr) return;
    lock_on::State& s = lock_on::state();
    const uint32_t now = lock_on::inputs().nowMillis();
    // Leaves before the drawing state is touched when neither trail is fresh.
    if (!trailFresh(s.trailStamp[0], now) && !trailFresh(s.trailStamp[1], now)) return;
    setupPrimitives(gfx, viewport);
    for (int i = 0; i < naviMgr->capacity && i < 2; ++i) {
        if (naviMgr->freeFlags[i] != 0) continue;
        Navi& navi = *naviMgr->getAt(i);
        const int index = navi.mIndex == 1 ? 1 : 0;
        // The arrows run from where the captain stands now to his stored anchor.
        if (trailFresh(s.trailStamp[index], now)) drawTrail(navi.position, s.trailAnchor[index], now);
    }
    restoreState();
}

} // namespace Game
