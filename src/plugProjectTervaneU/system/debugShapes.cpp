// Debug outlines: a ring on the ground and a facing arrow, made of the
// graphics object's lines under its current view matrix.
#include "Game/DebugShapes.h"

#include "Graphics.h"
#include "sysMath.h"

namespace Game {

namespace {
constexpr int kRingSegments = 16;
constexpr float kRingStep = 6.2831855f / float(kRingSegments);
constexpr float kArrowHeight = 60.0f;
constexpr float kBarb = 10.0f;
} // namespace

void drawGroundCircle(Graphics& gfx, const Vector3f& centre, float radius) {
    gfx.initPrimDraw(nullptr);
    for (int k = 0; k < kRingSegments; ++k) {
        const float a0 = float(k) * kRingStep, a1 = float(k + 1) * kRingStep;
        gfx.drawLine(centre + Vector3f(tableSin(a0) * radius, 0.0f, tableCos(a0) * radius),
                     centre + Vector3f(tableSin(a1) * radius, 0.0f, tableCos(a1) * radius));
    }
}

void drawFacingArrow(Graphics& gfx, const Vector3f& at, float faceDir, float length) {
    gfx.initPrimDraw(nullptr);
    const Vector3f top = at + Vector3f(0.0f, kArrowHeight, 0.0f);
    gfx.drawLine(top, at);
    gfx.drawLine(at + Vector3f(-kBarb, kBarb, 0.0f), at);
    gfx.drawLine(at + Vector3f(kBarb, kBarb, 0.0f), at);
    gfx.drawLine(at, at + Vector3f(tableSin(faceDir) * length, 0.0f, tableCos(faceDir) * length));
}

} // namespace Game
