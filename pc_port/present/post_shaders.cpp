// The post programs' GLSL. Every source begins with the version line; the
// samplers and vectors each program reads are declared by its own source, so
// the depth function can be appended where it is needed.
#include "pc_port/present/post_shaders.h"

#include <cmath>
#include <cstdio>

#include "pc_port/present/post.h"

namespace {

constexpr const char* kVersion = "#version 330 core\n";
// Sizes the kernel array, bounds the loop over it and divides the sum, so the three change
// together.
constexpr int kKernelTaps = 12;

// The occlusion kernel: golden-angle spiral, radii growing with the square
// root so the taps cover the disc evenly.
std::string ssao_kernel() {
    std::string out = "const vec2 kKernel[" + std::to_string(kKernelTaps) + "] = vec2[](\n";
    char line[96];
    for (int i = 0; i < kKernelTaps; ++i) {
        const double a = i * 2.399963229728653;
        // The half step keeps the first tap off the centre: radii run from 0.204 at tap 0 to 0.979
        // at tap 11.
        const double r = std::sqrt((i + 0.5) / kKernelTaps);
        std::snprintf(line, sizeof line, "    vec2(%.6f, %.6f)%s\n", r * std::cos(a), r * std::sin(a),
                      i + 1 < kKernelTaps ? "," : "");
        out += line;
    }
    return out + ");\n";
}

// Gives the view-space position with the camera looking down -z; uProjInfo.xy is the half width
// and half height of the view at depth 1. With xy (1, 0.75), uv (1, 0.5) and depth 200 the result
// is (200, 0, -200).
constexpr const char* kViewPos =
    "vec3 viewPos(vec2 uv) {\n"
    "    float z = viewDepth(uv);\n"
    "    return vec3((uv * 2.0 - 1.0) * uProjInfo.xy * z, -z);\n"
    "}\n";

// A Gaussian over nine texels in five fetches: with uBlurStep at one texel, each offset falls
// between two texels and linear filtering blends the pair, so the source must not use nearest
// filtering. The weights add up to 1 within rounding, which keeps the brightness.
constexpr const char* kGaussTaps =
    "    vec4 s = texture(uSource, vUV) * 0.227027;\n"
    "    s += texture(uSource, vUV + uBlurStep * 1.384615) * 0.316216;\n"
    "    s += texture(uSource, vUV - uBlurStep * 1.384615) * 0.316216;\n"
    "    s += texture(uSource, vUV + uBlurStep * 3.230769) * 0.070270;\n"
    "    s += texture(uSource, vUV - uBlurStep * 3.230769) * 0.070270;\n";

// Blur amount from 0 (sharp) to 1, alike before and behind the focus. The widths are fractions of
// the focus distance: with uDofFocus (400, 0.25, 1.0) depths 300 to 500 stay sharp and 700 gives
// (300 - 100) / 400 = 0.5. The floor on falloff avoids dividing by zero at focus 0.
constexpr const char* kCocAt =
    "float cocAt(vec2 uv) {\n"
    "    float d = viewDepth(uv);\n"
    "    float focus = uDofFocus.x;\n"
    "    float sharp = focus * uDofFocus.y;\n"
    "    float falloff = max(focus * uDofFocus.z, 1e-3);\n"
    "    return clamp((abs(d - focus) - sharp) / falloff, 0.0, 1.0);\n"
    "}\n";

// Returns the pixel untouched where luma contrast is low: with a brightest luma of 0.8 the limit
// is 0.1. Elsewhere it blurs along the edge, at right angles to the luma gradient, over a span of
// at most 8 texels per axis. The wider four-tap mix gives way to the two-tap one when its luma
// leaves the range of the neighbourhood, a sign that it picked up something beyond the edge.
constexpr const char* kFxaa =
    "float fxaaLuma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n"
    "vec3 fxaaFilter(vec2 uv, vec2 rcp) {\n"
    "    vec3 cNW = texture(uScene, uv + vec2(-1.0, -1.0) * rcp).rgb;\n"
    "    vec3 cNE = texture(uScene, uv + vec2(1.0, -1.0) * rcp).rgb;\n"
    "    vec3 cSW = texture(uScene, uv + vec2(-1.0, 1.0) * rcp).rgb;\n"
    "    vec3 cSE = texture(uScene, uv + vec2(1.0, 1.0) * rcp).rgb;\n"
    "    vec3 cM = texture(uScene, uv).rgb;\n"
    "    float lNW = fxaaLuma(cNW), lNE = fxaaLuma(cNE), lSW = fxaaLuma(cSW), lSE = fxaaLuma(cSE);\n"
    "    float lM = fxaaLuma(cM);\n"
    "    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));\n"
    "    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));\n"
    "    if (lMax - lMin < max(0.0312, lMax * 0.125)) return cM;\n"
    "    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));\n"
    "    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 0.0078125);\n"
    "    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);\n"
    "    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * rcp;\n"
    "    vec3 rgbA = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb +\n"
    "                       texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);\n"
    "    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb +\n"
    "                                     texture(uScene, uv + dir * 0.5).rgb);\n"
    "    float lB = fxaaLuma(rgbB);\n"
    "    return (lB < lMin || lB > lMax) ? rgbA : rgbB;\n"
    "}\n";

std::string fragment_head(const char* uniforms) {
    return std::string(kVersion) + "in vec2 vUV;\nout vec4 oColour;\n" + uniforms;
}

} // namespace

// Vertices 0, 1 and 2 get vUV (0,0), (2,0) and (0,2), which puts them at (-1,-1), (3,-1) and
// (-1,3). The triangle overhangs the screen, and the visible part has vUV from 0 to 1.
const char* pc_gx_post_fullscreen_vs_source() {
    return "#version 330 core\n"
           "out vec2 vUV;\n"
           "void main() {\n"
           "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
           "    vUV = p;\n"
           "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
           "}\n";
}

const char* pc_gx_post_view_depth_source() {
    return "float viewDepth(vec2 uv) {\n"
           "    float raw = texture(uDepth, uv).r;\n"
           "    if (raw > 0.5) return uProjInfo.w;\n"
           "    float ndc = raw * 2.0 - 1.0;\n"
           "    float n = uProjInfo.z;\n"
           "    float f = uProjInfo.w;\n"
           "    float denom = n - ndc * (f - n);\n"
           "    if (abs(denom) < 1e-6) return f;\n"
           "    return n * f / denom;\n"
           "}\n";
}

// Rebuilds position and normal from depth alone. On each axis the neighbour closer in depth is
// used, so a normal beside a silhouette does not mix two surfaces. Background pixels and
// degenerate normals come out as 1, unoccluded.
std::string pc_gx_post_ssao_source() {
    std::string s = fragment_head(
        "uniform sampler2D uDepth;\nuniform vec4 uProjInfo;\nuniform vec4 uAOParams;\n"
        "uniform vec2 uTexel;\n");
    s += pc_gx_post_view_depth_source();
    s += kViewPos;
    s += ssao_kernel();
    // The radius is a view-space length turned into picture units: 40 at depth 400 with
    // uProjInfo.x 1 spans 0.5 * 40 / 400 = 0.05 of the width. Turning the kernel by a per-pixel
    // angle trades banding for noise. A tap has full weight up to the radius and half at twice the
    // radius. stepZ is the distance covered by one step of a 24-bit depth value; occlusion fades
    // as it grows from 2% to 10% of the radius, where rounding would pass for shape.
    s += "void main() {\n"
         "    float radius = uAOParams.x;\n"
         "    float near = uProjInfo.z;\n"
         "    float far = uProjInfo.w;\n"
         "    vec3 P = viewPos(vUV);\n"
         "    if (-P.z >= far * 0.999) { oColour = vec4(1.0); return; }\n"
         "    vec3 Pr = viewPos(vUV + vec2(uTexel.x * 2.0, 0.0));\n"
         "    vec3 Pl = viewPos(vUV - vec2(uTexel.x * 2.0, 0.0));\n"
         "    vec3 Pu = viewPos(vUV + vec2(0.0, uTexel.y * 2.0));\n"
         "    vec3 Pd = viewPos(vUV - vec2(0.0, uTexel.y * 2.0));\n"
         "    vec3 dx = abs(Pr.z - P.z) < abs(P.z - Pl.z) ? Pr - P : P - Pl;\n"
         "    vec3 dy = abs(Pu.z - P.z) < abs(P.z - Pd.z) ? Pu - P : P - Pd;\n"
         "    vec3 c = cross(dx, dy);\n"
         "    if (length(c) <= 1e-12) { oColour = vec4(1.0); return; }\n"
         "    vec3 N = normalize(c);\n"
         "    if (N.z < 0.0) N = -N;\n"
         "    float a = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) * 6.2831853;\n"
         "    float ca = cos(a);\n"
         "    float sa = sin(a);\n"
         "    mat2 rot = mat2(ca, -sa, sa, ca);\n"
         "    float z = -P.z;\n"
         "    vec2 scale = 0.5 * radius / (uProjInfo.xy * z);\n"
         "    float occlusion = 0.0;\n"
         "    for (int i = 0; i < " +
         std::to_string(kKernelTaps) +
         "; ++i) {\n"
         "        vec2 uv = clamp(vUV + (rot * kKernel[i]) * scale, 0.0, 1.0);\n"
         "        vec3 diff = viewPos(uv) - P;\n"
         "        float dist = length(diff);\n"
         "        if (dist > 1e-4)\n"
         "            occlusion += max(dot(N, diff / dist) - uAOParams.z, 0.0) * smoothstep(0.0, 1.0, radius / dist);\n"
         "    }\n"
         "    occlusion = occlusion / " +
         std::to_string(kKernelTaps) +
         ".0 * uAOParams.y;\n"
         "    float stepZ = 2.0 * z * z * (far - near) / (near * far * 16777216.0);\n"
         "    occlusion *= 1.0 - smoothstep(0.02 * radius, 0.1 * radius, stepZ);\n"
         "    float v = clamp(1.0 - occlusion, 0.0, 1.0);\n"
         "    oColour = vec4(v, v, v, 1.0);\n"
         "}\n";
    return s;
}

// Seven taps along uBlurStep, weighted by distance and by how well their depth fits a sloped line
// through the centre. At depth 500 the tolerance is 10; on a floor receding by 6 per tap the third
// tap lies at 518, just where expected, while a flat comparison would reject it. The slope comes
// from the side with the smaller change, so an edge on the other side does not tilt it.
std::string pc_gx_post_ao_blur_source() {
    std::string s = fragment_head(
        "uniform sampler2D uSource;\nuniform sampler2D uDepth;\nuniform vec2 uBlurStep;\n"
        "uniform vec4 uProjInfo;\n");
    s += pc_gx_post_view_depth_source();
    s += "void main() {\n"
         "    float centre = viewDepth(vUV);\n"
         "    float tolerance = max(centre * 0.02, 1.0);\n"
         "    float dPlus = viewDepth(vUV + uBlurStep);\n"
         "    float dMinus = viewDepth(vUV - uBlurStep);\n"
         "    float slope = abs(dPlus - centre) < abs(centre - dMinus) ? dPlus - centre : centre - dMinus;\n"
         "    float total = 0.0;\n"
         "    float sum = 0.0;\n"
         "    for (int i = -3; i <= 3; ++i) {\n"
         "        vec2 uv = vUV + uBlurStep * float(i);\n"
         "        float d = viewDepth(uv);\n"
         "        float w = exp(-float(i * i) * 0.25) *\n"
         "                  max(1.0 - abs(d - (centre + slope * float(i))) / tolerance, 0.0);\n"
         "        total += texture(uSource, uv).r * w;\n"
         "        sum += w;\n"
         "    }\n"
         "    float ao = sum > 1e-5 ? total / sum : texture(uSource, vUV).r;\n"
         "    oColour = vec4(ao, ao, ao, 1.0);\n"
         "}\n";
    return s;
}

// Scales the colour so that its luma becomes the excess over the threshold, keeping the hue: luma
// 0.9 with threshold 0.75 is scaled by 0.15 / 0.9, about 0.167. Black is kept out of the division.
std::string pc_gx_post_bright_pass_source() {
    return fragment_head("uniform sampler2D uScene;\nuniform float uThreshold;\n") +
           "void main() {\n"
           "    vec3 c = texture(uScene, vUV).rgb;\n"
           "    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));\n"
           "    float weight = luma > 1e-5 ? max(luma - uThreshold, 0.0) / luma : 0.0;\n"
           "    oColour = vec4(c * weight, 1.0);\n"
           "}\n";
}

std::string pc_gx_post_blur_source() {
    return fragment_head("uniform sampler2D uSource;\nuniform vec2 uBlurStep;\n") + "void main() {\n" + kGaussTaps +
           "    oColour = vec4(s.rgb, 1.0);\n"
           "}\n";
}

// Colour is stored multiplied by its blur amount, with the amount in alpha, so sharp pixels carry
// no weight and do not bleed into the blurred ones.
std::string pc_gx_post_dof_coverage_source() {
    std::string s = fragment_head(
        "uniform sampler2D uScene;\nuniform sampler2D uDepth;\nuniform vec4 uProjInfo;\n"
        "uniform vec4 uDofFocus;\n");
    s += pc_gx_post_view_depth_source();
    s += kCocAt;
    s += "void main() {\n"
         "    float coc = cocAt(vUV);\n"
         "    oColour = vec4(texture(uScene, vUV).rgb * coc, coc);\n"
         "}\n";
    return s;
}

// Unlike pc_gx_post_blur_source this keeps the blurred alpha, which the composite divides by.
std::string pc_gx_post_dof_blur_source() {
    return fragment_head("uniform sampler2D uSource;\nuniform vec2 uBlurStep;\n") + "void main() {\n" + kGaussTaps +
           "    oColour = s;\n"
           "}\n";
}

// Writes code only for what is switched on, so turning a pass on or off, or changing aoDebugView,
// yields another source, while strengths stay uniforms. Declarations must come before the helper
// functions that read them.
std::string pc_gx_post_composite_source(const PcGxPostSettings& st) {
    const bool aa = st.antialias != 0, ssao = pc_gx_post_ssao_on(st), shadows = pc_gx_post_shadows_on(st);
    const bool dof = pc_gx_post_dof_on(st), bloom = pc_gx_post_bloom_on(st), grading = st.grading != 0;
    std::string s = fragment_head("uniform sampler2D uScene;\n");
    if (aa) s += "uniform vec4 uTexelSize;\n";
    if (pc_gx_post_needs_depth(st)) s += "uniform sampler2D uDepth;\n";
    if (ssao) s += "uniform sampler2D uAO;\n";
    if (shadows) s += "uniform sampler2D uShadow;\n";
    if (dof) s += "uniform sampler2D uDof;\nuniform vec4 uProjInfo;\nuniform vec4 uDofFocus;\n";
    if (bloom) s += "uniform sampler2D uBloom;\nuniform float uBloomIntensity;\n";
    if (grading) s += "uniform float uGamma;\nuniform float uBrightness;\nuniform float uSaturation;\n";
    if (aa) s += kFxaa;
    if (dof) s += std::string(pc_gx_post_view_depth_source()) + kCocAt;
    s += "void main() {\n";
    s += aa ? "    vec3 c = fxaaFilter(vUV, uTexelSize.xy);\n" : "    vec3 c = texture(uScene, vUV).rgb;\n";
    // Dividing by the blurred alpha undoes the weighting of the coverage pass. Where b.a is near 0
    // the floor keeps the division finite, and a pixel with coc 0 keeps its own colour whatever
    // the blur holds.
    if (dof)
        s += "    float coc = cocAt(vUV);\n"
             "    vec4 b = texture(uDof, vUV);\n"
             "    vec3 farColour = b.rgb / max(b.a, 1e-4);\n"
             "    c = mix(c, farColour, coc * uDofFocus.w);\n";
    if (ssao) {
        s += "    float ao = texture(uAO, vUV).r;\n";
        s += st.aoDebugView ? "    oColour = vec4(ao, ao, ao, 1.0);\n    return;\n" : "    c *= ao;\n";
    }
    if (shadows) s += "    c *= texture(uShadow, vUV).r;\n";
    // Added after occlusion and shadow have multiplied the colour, so they do not darken the glow.
    if (bloom) s += "    c += texture(uBloom, vUV).rgb * uBloomIntensity;\n";
    // Gamma 2 lifts 0.25 to 0.5; saturation 0 gives grey and 1 keeps the colour. Negative input is
    // cut first because pow is undefined for it.
    if (grading)
        s += "    c = pow(max(c, vec3(0.0)), vec3(1.0 / uGamma));\n"
             "    c += uBrightness;\n"
             "    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));\n"
             "    c = mix(vec3(luma), c, uSaturation);\n"
             "    c = clamp(c, 0.0, 1.0);\n";
    s += "    oColour = vec4(c, texture(uScene, vUV).a);\n}\n";
    return s;
}

// The palette holds 21 matrices of three rows, hence 63 vectors: slot 5 reads rows 15 to 17.
// Adding 0.5 rounds a slot that arrives slightly off a whole number, and the clamp keeps the last
// row read at 62.
const char* pc_gx_shadow_depth_vs_source() {
    return "#version 330 core\n"
           "in vec3 aPos;\n"
           "in vec2 aTexCoord0;\n"
           "in float aMatrixSlot;\n"
           "uniform mat4 uLightVP;\n"
           "uniform mat4 uPosMtx;\n"
           "uniform int uUsePalette;\n"
           "uniform vec4 uPosPalette[63];\n"
           "out vec2 vUV;\n"
           "void main() {\n"
           "    int row = clamp(int(aMatrixSlot + 0.5), 0, 20) * 3;\n"
           "    vec4 p = vec4(aPos, 1.0);\n"
           "    vec4 v;\n"
           "    if (uUsePalette != 0)\n"
           "        v = vec4(dot(uPosPalette[row], p), dot(uPosPalette[row + 1], p), dot(uPosPalette[row + 2], p), "
           "1.0);\n"
           "    else\n"
           "        v = uPosMtx * p;\n"
           "    gl_Position = uLightVP * v;\n"
           "    vUV = aTexCoord0;\n"
           "}\n";
}

// A discarded texel writes no depth, so a cut-out texture casts a shadow with holes in it.
const char* pc_gx_shadow_depth_fs_source() {
    return "#version 330 core\n"
           "in vec2 vUV;\n"
           "out vec4 oColour;\n"
           "uniform sampler2D uTex;\n"
           "uniform int uAlphaTest;\n"
           "uniform float uAlphaRef;\n"
           "void main() {\n"
           "    if (uAlphaTest != 0 && texture(uTex, vUV).a < uAlphaRef) discard;\n"
           "    oColour = vec4(1.0);\n"
           "}\n";
}

// Takes a pixel from depth to view space and on into the light's map; the far plane and places
// outside the map count as lit. Subtracting uShadowParams.z from the compared depth keeps a
// surface from shadowing itself. Nine compared taps are averaged to soften the edge: with strength
// 0.5 and 3 of 9 lit, the result is 1 - 0.5 * 0.667, about 0.667. Shadows fade over the last 15%
// of the distance: for 1400 that starts at 1190 and is halfway at 1295.
std::string pc_gx_shadow_mask_fs_source() {
    std::string s = fragment_head(
        "uniform sampler2D uDepth;\nuniform sampler2DShadow uShadowMap;\n"
        "uniform vec4 uProjInfo;\nuniform mat4 uLightVP;\nuniform vec4 uShadowParams;\n"
        "uniform vec4 uViewRect;\nuniform vec2 uProjOff;\nuniform float uMapScale;\n");
    s += pc_gx_post_view_depth_source();
    s += "void main() {\n"
         "    float z = viewDepth(uViewRect.xy + vUV * uViewRect.zw);\n"
         "    if (z >= uProjInfo.w * 0.999) { oColour = vec4(1.0); return; }\n"
         "    vec2 ndc = vUV * 2.0 - 1.0 - uProjOff;\n"
         "    vec4 lp = uLightVP * vec4(ndc * uProjInfo.xy * z, -z, 1.0);\n"
         "    vec3 l = lp.xyz / lp.w * 0.5 + 0.5;\n"
         "    if (l.x < 0.0 || l.x > 1.0 || l.y < 0.0 || l.y > 1.0 || l.z > 1.0) { oColour = vec4(1.0); return; }\n"
         "    float ref = l.z - uShadowParams.z;\n"
         "    float lit = 0.0;\n"
         "    for (int y = -1; y <= 1; ++y)\n"
         "        for (int x = -1; x <= 1; ++x)\n"
         "            lit += texture(uShadowMap, vec3(l.xy * uMapScale + vec2(x, y) * uShadowParams.y * 1.5, ref));\n"
         "    lit /= 9.0;\n"
         "    float distance = uShadowParams.w;\n"
         "    float fade = clamp((distance - z) / (0.15 * distance), 0.0, 1.0);\n"
         "    float dark = mix(1.0, 1.0 - uShadowParams.x, (1.0 - lit) * fade);\n"
         "    oColour = vec4(dark, dark, dark, 1.0);\n"
         "}\n";
    return s;
}
