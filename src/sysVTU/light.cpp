// Light objects, the light manager and the fog manager. Lights are loaded
// into the hardware lights in view space for the viewport being drawn; their
// gizmos are drawn with the graphics object's primitive helpers.
#include "Light.h"

#include <algorithm>

#include "Graphics.h"
#include "Viewport.h"
#include "hooks/sysGCU.h"
#include "pc_port/gx/gx.h"
#include "renderSize.h"

namespace {

std::uint8_t scaled(std::uint8_t byte, float intensity) {
    return std::uint8_t(int(std::min(255.0f, float(byte) * intensity)));
}

// Directions go through the transpose of the inverse of the view's 3x3
// part, so they stay perpendicular to transformed surfaces.
Vector3f viewDirection(const Matrix34f& view, const Vector3f& d) {
    Matrix34f inverse;
    Matrix34f normal;
    pc_mtx_inverse(view.m, inverse.m);
    pc_mtx_transpose(inverse.m, normal.m);
    return normal.mtxMultDir(d);
}

// A light record before the type's own values: no angle or distance
// attenuation and a downward direction, so the values a point light leaves
// unset light it evenly.
GXLightObj freshLightRecord() {
    GXLightObj light{};
    light.a0 = 1.0f;
    light.k0 = 1.0f;
    light.dir[2] = -1.0f;
    return light;
}

Vector3f alongDirection(const Vector3f& p, const Vector3f& d, float length) {
    return {p.x + d.x * length, p.y + d.y * length, p.z + d.z * length};
}

} // namespace

LightObj::LightObj(const char* name_, std::uint8_t lightId_, std::uint8_t type_, std::uint32_t color_)
    : lightId(lightId_),
      type(type_),
      color{std::uint8_t(color_ >> 24), std::uint8_t(color_ >> 16), std::uint8_t(color_ >> 8), std::uint8_t(color_)} {
    name = name_;
}

void LightObj::apply(Matrix34f& view) {
    GXLightObj light = freshLightRecord();
    GXInitLightColor(&light, GXColor{scaled(color[0], intensity), scaled(color[1], intensity),
                                     scaled(color[2], intensity), scaled(color[3], intensity)});
    if (type == Point || type == Spot) {
        const Vector3f p = view.mtxMult(position);
        GXInitLightPos(&light, p.x, p.y, p.z);
    }
    if (type == Spot) {
        const Vector3f d = viewDirection(view, direction);
        GXInitLightDir(&light, d.x, d.y, d.z);
        GXInitLightSpot(&light, cutoff, spotFunc);
        GXInitLightDistAttn(&light, refDistance, refBrightness, distFunc);
    } else if (type == Specular) {
        const Vector3f d = viewDirection(view, direction);
        GXInitSpecularDir(&light, d.x, d.y, d.z);
        const float k = 0.5f * shininess;
        GXInitLightAttn(&light, 0.0f, 0.0f, 1.0f, k, 0.0f, 1.0f - k);
    }
    GXLoadLightObjImm(&light, lightId);
}

void LightObj::drawDebugInfo(Graphics& g) { drawDebugInfo(g, *g.currentViewport->getMatrix(false)); }

void LightObj::drawDebugInfo(Graphics& g, Camera& c) {
    camera_set_projection(&c);
    drawDebugInfo(g, *camera_view_matrix(&c, false));
}

void LightObj::drawDebugInfo(Graphics& g, Matrix34f& view) {
    if (!(flags & kDrawGizmo)) return;
    g.initPrimDraw(&view);
    Matrix34f at;
    at.setTranslation(position);
    std::copy(color, color + 4, g.primColor);
    const float reach = 10.0f * gizmoSize;
    switch (type) {
    case Point:
        g.drawSphere(10.0f, &at);
        g.drawSphere(reach, &at);
        break;
    case Specular:
        g.drawLine(position, alongDirection(position, direction, reach));
        g.drawSphere(10.0f, &at);
        break;
    case Spot:
        g.drawSphere(10.0f, &at);
        g.drawCone(position, alongDirection(position, direction, reach), cutoff, 16);
        break;
    default: break;
    }
}

LightMgr::LightMgr(const char* name_) {
    name = name_;
    ambient.name = "アンビエントライト";
    lightList.name = "ライト";
    add(&ambient);
    add(&lightList);
}

void LightMgr::addLight(LightObj* l) {
    lightList.add(l);
    ++lightCount;
}

void LightMgr::applyToGraphics(Graphics& g) { applyWithViewMatrix(*g.currentViewport->getMatrix(true)); }

void LightMgr::applyWithViewMatrix(Matrix34f& view) {
    const std::uint8_t* c = ambient.color;
    GXSetChannelAmbientColor(4, GXColor{c[0], c[1], c[2], c[3]});
    for (CNode* n = lightList.child; n; n = n->next) static_cast<LightObj*>(n)->apply(view);
}

void LightMgr::drawDebugInfo(Graphics& g) {
    for (CNode* n = lightList.child; n; n = n->next) static_cast<LightObj*>(n)->drawDebugInfo(g);
}

FogMgr::FogMgr() { name = "フォグマネージャ"; }

void FogMgr::set(Graphics& g) {
    Camera* c = g.currentViewport->camera;
    GXSetFog(std::uint32_t(type), start, end, camera_near(c), camera_far(c),
             GXColor{color[0], color[1], color[2], color[3]});
    // The horizontal range adjustment: the translator takes and ignores it.
    std::uint16_t table[10] = {};
    const std::uint16_t width = std::uint16_t(System::getRenderMode()->fb_width);
    GXInitFogAdjTable(table, width, camera_projection(c));
    GXSetFogRangeAdjust(1, std::uint16_t(width / 2), table);
}

void FogMgr::off() { GXSetFog(0, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{color[0], color[1], color[2], color[3]}); }

void FogMgr::setColor(const std::uint8_t rgba[4]) { std::copy(rgba, rgba + 4, color); }

void FogMgr::getColor(std::uint8_t rgba[4]) const { std::copy(color, color + 4, rgba); }
