/*
 * Assembles GLSL source strings from raw text pieces and computes the matrices that go with them
 * for mono and stereo drawing. The vertex and fragment texts share one lighting block, so a
 * channel lit per vertex can be lit again per pixel by the same formulas. The stereo vertex text
 * is not written out separately: it is made by searching the finished mono text for fixed
 * statements and swapping them, so an edit to the vertex text must keep those statements letter
 * for letter. The matrix half recovers near and far from the game's projection and feeds them into
 * either a mono matrix with a new depth row or two per-eye matrices. Apart from the cached strings
 * nothing is kept between calls; the state of the VR pass is asked from the bw_render functions
 * each time.
 */
#include "pc_port/gx/gx_shaders.h"

#include <algorithm>
#include <cmath>

#include "pc_port/gx/hooks/vr_render.h"

namespace {

// The anchors the stereo variant edits: each must stand exactly once in the
// base text (the version line at its very start).
constexpr const char* kVersionLine = "#version 140\n";
// Must match the statement in kVertexMain character for character, spaces included, since it is
// found by plain text search.
constexpr const char* kPositionStatement = "gl_Position = uProjMtx * worldPos;";
// Marks the point where g0 to g3 are complete but not yet split into coordinates and divisors.
// Text inserted before it can therefore replace a whole coordinate, its divisor in z included.
constexpr const char* kCoordStatement = "    vec2 tc0 = g0.xy, tc1 = g1.xy, tc2 = g2.xy, tc3 = g3.xy;";
// GLSL indexes columns first, so uProjMtx[2][3] is element 11 of the column-order array, the same
// one pc_gx_draw_projection tests. It is zero for an orthographic projection, which then gets no
// fog distance.
constexpr const char* kFogStatement = "vFogDist = (uProjMtx[2][3] == 0.0) ? 0.0 : -worldPos.z;";

// The array sizes follow from three rows per matrix: 63 palette rows are 21 matrices, matching the
// clamp of the slot to 0..20 in main; 30 texture rows are 10 matrices; 12 post rows are one matrix
// for each of the four generated coordinates. The text must begin with exactly kVersionLine,
// because the stereo builder replaces that line.
const char* const kVertexHead = R"(#version 140
in vec3 aPos;
in vec3 aNormal;
in vec4 aColor;
in vec2 aTexCoord0;
in vec2 aTexCoord1;
in vec2 aTexCoord2;
in vec2 aTexCoord3;
in float aMatrixSlot;
in float aTexMtxPacked;
uniform mat4 uProjMtx;
uniform mat4 uPosMtx;
uniform mat3 uNrmMtx;
uniform int uUsePalette;
uniform vec4 uPosPalette[63];
uniform vec4 uNrmPalette[63];
uniform int uTcMode[8];
uniform mat4 uTcMtx[8];
uniform int uTcProj;
uniform int uTcPostOn;
uniform int uTcNorm;
uniform int uTc2x4;
uniform vec4 uTcPost[12];
#define PC_TEX_PALETTE 1
uniform vec4 uTexPalette[30];
out vec3 vLit0;
out vec3 vLit1;
out float vLitA0;
out vec4 vTcQ;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
out vec2 vTexCoord2;
out vec2 vTexCoord3;
out float vFogDist;
)";

// Shared by the vertex shader (per-vertex lighting) and the fragment shaders
// (per-pixel lighting): at most four lights per channel.
const char* const kLightingBlock = R"(uniform int uNumLights;
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightK[4];
uniform vec4 uLightDir[4];
uniform vec4 uLightA[4];
uniform vec4 uAmbColor;
uniform int uChan0En;
uniform int uChan0AttnFn;
uniform int uChan1En;
uniform int uChan1AttnFn;
uniform int uNumLights1;
uniform vec4 uLightPos1[4];
uniform vec4 uLightColor1[4];
uniform vec4 uLightK1[4];
uniform vec4 uLightDir1[4];
uniform vec4 uLightA1[4];
uniform vec4 uAmbColor1;
uniform vec4 uSpecHalf1;
uniform vec4 uSpecAttn1;
uniform int uNumLightsA;
uniform int uChanA0En;
uniform int uChanA0AttnFn;
uniform float uAmbAlpha0;
uniform vec4 uLightPosA[4];
uniform vec4 uLightKA[4];
uniform vec4 uLightDirA[4];
uniform vec4 uLightAA[4];
uniform vec4 uLightAlphaA;
vec3 gxLightSum(int n, vec3 N, vec3 P, vec4 lp[4], vec4 lc[4], vec4 lk[4], vec4 ld[4], vec4 la[4]) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= n) break;
        vec3 Ld = lp[i].xyz - P;
        float dist = length(Ld);
        vec3 L = Ld / max(dist, 0.001);
        float diff = max(dot(N, L), 0.0);
        if (lk[i].w > 0.5) {
            float cosA = max(dot(L, -normalize(ld[i].xyz)), 0.0);
            float angle = max(la[i].x + la[i].y * cosA + la[i].z * cosA * cosA, 0.0);
            float distTerm = lk[i].x + lk[i].y * dist + lk[i].z * dist * dist;
            diff = distTerm > 1e-5 ? diff * angle / distTerm : 0.0;
        }
        sum += diff * lc[i].rgb;
    }
    return sum;
}
float gxSpecular(vec3 N, vec4 k0) {
    float cosT = max(dot(N, normalize(uSpecHalf1.xyz)), 0.0);
    vec3 q = vec3(1.0, cosT, cosT * cosT);
    float num = max(0.0, dot(uSpecAttn1.xyz, q));
    float den = dot(k0.xyz, q);
    return den > 1e-5 ? clamp(num / den, 0.0, 1.0) : 0.0;
}
vec3 gxLit0(vec3 N, vec3 P) {
    if (uChan0En == 0) return vec3(-1.0);
    vec3 sum = gxLightSum(uNumLights, N, P, uLightPos, uLightColor, uLightK, uLightDir, uLightA);
    return clamp(uAmbColor.rgb + sum, 0.0, 1.0);
}
vec3 gxLit1(vec3 N, vec3 P) {
    if (uChan1En == 0) return vec3(-1.0);
    vec3 specular = vec3(0.0);
    if (uChan1AttnFn == 0 && uNumLights1 > 0) specular = gxSpecular(N, uLightK1[0]) * uLightColor1[0].rgb;
    vec3 sum = vec3(0.0);
    if (uChan1AttnFn != 0) sum = gxLightSum(uNumLights1, N, P, uLightPos1, uLightColor1, uLightK1, uLightDir1, uLightA1);
    return clamp(uAmbColor1.rgb + sum + specular, 0.0, 1.0);
}
float gxLitA0(vec3 N, vec3 P) {
    if (uChanA0En == 0) return -1.0;
    float litA = uAmbAlpha0;
    if (uChanA0AttnFn == 0) {
        if (uNumLightsA > 0) litA += gxSpecular(N, uLightKA[0]) * uLightAlphaA.x;
    } else {
        vec4 lc[4];
        lc[0] = vec4(uLightAlphaA.x);
        lc[1] = vec4(uLightAlphaA.y);
        lc[2] = vec4(uLightAlphaA.z);
        lc[3] = vec4(uLightAlphaA.w);
        litA += gxLightSum(uNumLightsA, N, P, uLightPosA, lc, uLightKA, uLightDirA, uLightAA).x;
    }
    return clamp(litA, 0.0, 1.0);
}
)";

// Coordinates are generated in slot order because modes 11 to 13 read the results of slots 0 to 2.
// aTexMtxPacked holds three matrix indices, each stored plus one, in steps of 128, so 0 means no
// index. For example 557087 = 31 + 0 * 128 + 34 * 16384 unpacks to 30, -1 and 33; index 33 then
// reads rows 3 to 5 of uTexPalette. Indices outside 30..57 leave the uTcMtx result in place. The
// third component returned is a divisor, left undivided here so that the fragment shader can
// divide per pixel; it is 1 when there is no projection.
const char* const kVertexMain = R"(bool gxBit(int mask, int slot) { return ((mask >> slot) & 1) != 0; }
vec4 gxPaletteRows(int b, vec4 s) {
    return vec4(dot(s, uTexPalette[b]), dot(s, uTexPalette[b + 1]), dot(s, uTexPalette[b + 2]), 1.0);
}
vec3 gxGenerate(int slot, vec2 uv, int idx, vec4 p, vec3 g0, vec3 g1, vec3 g2) {
    int mode = uTcMode[slot];
    if (mode == 0) return vec3(uv, 1.0);
    if (mode == 15) {
        float q = abs(p.z) > 1e-6 ? -p.z : 1.0;
        return vec3(uv * q, q);
    }
    vec4 src;
    if (mode == 1) src = p;
    else if (mode == 2) src = vec4(aNormal, 1.0);
    else if (mode == 11) src = vec4(g0.xy, 0.0, 1.0);
    else if (mode == 12) src = vec4(g1.xy, 0.0, 1.0);
    else if (mode == 13) src = vec4(g2.xy, 0.0, 1.0);
    else if (mode >= 14) src = vec4(aTexCoord3, 0.0, 1.0);
    else if (mode == 3) src = vec4(aTexCoord0, 0.0, 1.0);
    else if (mode == 4) src = vec4(aTexCoord1, 0.0, 1.0);
    else if (mode == 5) src = vec4(aTexCoord2, 0.0, 1.0);
    else src = vec4(aTexCoord3, 0.0, 1.0);
    vec4 r = uTcMtx[slot] * src;
    bool proj = gxBit(uTcProj, slot);
    if (idx >= 30 && idx <= 57) {
        if (uUsePalette == 0 && (mode == 1 || mode == 2) && !proj) r = vec4(src.xyz, 1.0);
        else r = gxPaletteRows(idx - 30, src);
    }
    if (slot < 4 && gxBit(uTcPostOn, slot)) {
        vec3 x = r.xyz;
        if (gxBit(uTc2x4, slot)) x.z = 1.0;
        if (gxBit(uTcNorm, slot)) x = normalize(x);
        vec4 s = vec4(x, 1.0);
        r.xyz = vec3(dot(s, uTcPost[3 * slot]), dot(s, uTcPost[3 * slot + 1]), dot(s, uTcPost[3 * slot + 2]));
    }
    float q = (proj && abs(r.z) > 1e-6) ? r.z : 1.0;
    return vec3(r.x, r.y, q);
}
void main() {
    int row = clamp(int(aMatrixSlot + 0.5), 0, 20) * 3;
    vec4 p = vec4(aPos, 1.0);
    vec4 worldPos;
    vec3 N;
    if (uUsePalette != 0) {
        worldPos = vec4(dot(p, uPosPalette[row]), dot(p, uPosPalette[row + 1]), dot(p, uPosPalette[row + 2]), 1.0);
        N = normalize(vec3(dot(aNormal, uNrmPalette[row].xyz), dot(aNormal, uNrmPalette[row + 1].xyz),
                           dot(aNormal, uNrmPalette[row + 2].xyz)));
    } else {
        worldPos = uPosMtx * p;
        N = normalize(uNrmMtx * aNormal);
    }
    gl_Position = uProjMtx * worldPos;
    vLit0 = gxLit0(N, worldPos.xyz);
    vLit1 = gxLit1(N, worldPos.xyz);
    vLitA0 = gxLitA0(N, worldPos.xyz);
    vWorldPos = worldPos.xyz;
    vNormal = N;
    vColor = aColor;
    float v = aTexMtxPacked;
    int t0 = int(mod(v, 128.0) + 0.5) - 1;
    int t1 = int(mod(floor(v / 128.0), 128.0) + 0.5) - 1;
    int t2 = int(floor(v / 16384.0) + 0.5) - 1;
    vec3 g0 = gxGenerate(0, aTexCoord0, t0, p, vec3(0.0), vec3(0.0), vec3(0.0));
    vec3 g1 = gxGenerate(1, aTexCoord1, t1, p, g0, vec3(0.0), vec3(0.0));
    vec3 g2 = gxGenerate(2, aTexCoord2, t2, p, g0, g1, vec3(0.0));
    vec3 g3 = gxGenerate(3, aTexCoord3, -1, p, g0, g1, g2);
    vec2 tc0 = g0.xy, tc1 = g1.xy, tc2 = g2.xy, tc3 = g3.xy;
    vTcQ = vec4(g0.z, g1.z, g2.z, g3.z);
    vTexCoord0 = tc0;
    vTexCoord1 = tc1;
    vTexCoord2 = tc2;
    vTexCoord3 = tc3;
    vFogDist = (uProjMtx[2][3] == 0.0) ? 0.0 : -worldPos.z;
}
)";

// The version directive has to come before all declarations, so this piece goes first. It declares
// only some of the inputs; the per-pixel block and the ubershader body declare the others they
// use.
const char* const kFragmentHead =
    "#version 140\nin vec3 vLit0;\nin vec3 vLit1;\nin float vLitA0;\nin vec4 vColor;\nin vec2 vTexCoord0;\n";

// Needs the lighting block ahead of it, as it calls gxLit0 and gxLit1. A disabled channel arrives
// as -1, and the -0.5 threshold tells that marker from real light, which is clamped to 0..1. The
// normal is normalized again because interpolation between vertices shortens it. tevU8 rounds to 8
// bits and wraps instead of clamping: 1.5 becomes 383, then 383 - 256 = 127, so 127/255. Its vec4
// form leaves alpha as it was.
const char* const kPerPixelBlock = R"(in vec3 vWorldPos;
in vec3 vNormal;
uniform int uPerPixel;
float tevU8(float v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
vec3 tevU8(vec3 v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
vec4 tevU8(vec4 v) { return vec4(tevU8(v.rgb), v.a); }
vec3 gxPixelLit0(vec3 lit) {
    if (uPerPixel != 0 && lit.x >= -0.5) return gxLit0(normalize(vNormal), vWorldPos);
    return lit;
}
vec3 gxPixelLit1(vec3 lit) {
    if (uPerPixel != 0 && lit.x >= -0.5) return gxLit1(normalize(vNormal), vWorldPos);
    return lit;
}
)";

// Each stage computes colour and alpha before writing either, so both read the registers as the
// previous stage left them. Inputs a, b and c wrap to 8 bits while d keeps its wider range. In the
// ops vectors x holds the operation, with 0x100 asking for a clamp to 0..1, y the bias, z the
// scale and w the target register. Operations 8 to 13 compare packed bytes, even for greater and
// odd for equal: with operation 10, red 1 and green 2 pack to 513. From 14 on, components are
// compared singly. The alpha test and the output take register 0, also after the fast path.
const char* const kUbershaderBody = R"(in vec2 vTexCoord1;
in vec2 vTexCoord2;
in vec2 vTexCoord3;
in vec4 vTcQ;
out vec4 fragColor;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
uniform int uNumStages;
uniform int uFastPath;
uniform vec4 uMaterialColor;
uniform bool uUseMaterialRgb;
uniform bool uUseMaterialAlpha;
uniform vec4 uMaterialColor1;
uniform bool uUseMaterialRgb1;
uniform ivec4 uTevChan[16];
uniform vec4 uTevPrev;
uniform vec4 uTevReg0;
uniform vec4 uTevReg1;
uniform vec4 uTevReg2;
uniform vec4 uKonst0;
uniform vec4 uKonst1;
uniform vec4 uKonst2;
uniform vec4 uKonst3;
uniform vec4 uTevKonst[16];
uniform int uAlphaComp0;
uniform int uAlphaComp1;
uniform int uAlphaOp;
uniform float uAlphaRef0;
uniform float uAlphaRef1;
uniform vec3 uOutTint;
uniform float uDstAlpha;
uniform ivec4 uTevCSel[16];
uniform ivec4 uTevASel[16];
uniform ivec4 uTevCOps[16];
uniform ivec4 uTevAOps[16];
uniform ivec4 uTevTexInfo[16];
uniform ivec4 uTevSwapTable[4];
uniform ivec2 uTevSwapSel[16];
vec2 gxCoord(int c) {
    if (c == 0) return vTexCoord0 / vTcQ.x;
    if (c == 1) return vTexCoord1 / vTcQ.y;
    if (c == 2) return vTexCoord2 / vTcQ.z;
    return vTexCoord3 / vTcQ.w;
}
vec4 gxSample(int map, vec2 uv) {
    if (map == 0) return texture(uTex0, uv);
    if (map == 1) return texture(uTex1, uv);
    if (map == 2) return texture(uTex2, uv);
    if (map == 3) return texture(uTex3, uv);
    if (map == 4) return texture(uTex4, uv);
    if (map == 5) return texture(uTex5, uv);
    if (map == 6) return texture(uTex6, uv);
    return texture(uTex7, uv);
}
vec4 gxSwap(vec4 c, int table) {
    ivec4 t = clamp(uTevSwapTable[clamp(table, 0, 3)], ivec4(0), ivec4(3));
    return vec4(c[t.x], c[t.y], c[t.z], c[t.w]);
}
vec3 gxColorIn(int i, vec4 reg[4], vec4 tex, vec4 ras, vec4 k) {
    if (i < 0 || i >= 15) return vec3(0.0);
    if (i < 8) return (i & 1) == 0 ? reg[i >> 1].rgb : vec3(reg[i >> 1].a);
    if (i == 8) return tex.rgb;
    if (i == 9) return vec3(tex.a);
    if (i == 10) return ras.rgb;
    if (i == 11) return vec3(ras.a);
    if (i == 12) return vec3(1.0);
    if (i == 13) return vec3(0.5);
    return k.rgb;
}
float gxAlphaIn(int i, vec4 reg[4], vec4 tex, vec4 ras, vec4 k) {
    if (i < 0 || i >= 7) return 0.0;
    if (i < 4) return reg[i].a;
    if (i == 4) return tex.a;
    if (i == 5) return ras.a;
    return k.a;
}
float gxBias(int b) { return b == 1 ? 0.5 : (b == 2 ? -0.5 : 0.0); }
float gxScale(int s) { return s == 1 ? 2.0 : (s == 2 ? 4.0 : (s == 3 ? 0.5 : 1.0)); }
float gxByte(float x) { return floor(clamp(x, 0.0, 1.0) * 255.0 + 0.5); }
float gxPacked(vec3 v, int op) {
    float r = gxByte(v.r);
    if (op <= 9) return r;
    float g = gxByte(v.g);
    if (op <= 11) return r + g * 256.0;
    return r + g * 256.0 + gxByte(v.b) * 65536.0;
}
bool gxTest(float a, float b, int op) { return (op & 1) == 0 ? a > b : a == b; }
vec3 gxColorStage(ivec4 sel, ivec4 ops, vec4 reg[4], vec4 tex, vec4 ras, vec4 k) {
    vec3 a = tevU8(gxColorIn(sel.x, reg, tex, ras, k));
    vec3 b = tevU8(gxColorIn(sel.y, reg, tex, ras, k));
    vec3 c = tevU8(gxColorIn(sel.z, reg, tex, ras, k));
    vec3 d = gxColorIn(sel.w, reg, tex, ras, k);
    int op = ops.x & 0xff;
    vec3 result = vec3(0.0);
    if (op < 8) {
        vec3 m = a * (1.0 - c) + b * c;
        result = op == 0 ? d + m : d - m;
        result = (result + gxBias(ops.y)) * gxScale(ops.z);
    } else if (op < 14) {
        result = d + (gxTest(gxPacked(a, op), gxPacked(b, op), op) ? c : vec3(0.0));
    } else {
        for (int j = 0; j < 3; ++j) result[j] = d[j] + (gxTest(gxByte(a[j]), gxByte(b[j]), op) ? c[j] : 0.0);
    }
    return (ops.x & 0x100) != 0 ? clamp(result, 0.0, 1.0) : clamp(result, -4.0, 4.0);
}
float gxAlphaStage(ivec4 sel, ivec4 ops, ivec4 csel, vec4 reg[4], vec4 tex, vec4 ras, vec4 k) {
    float a = tevU8(gxAlphaIn(sel.x, reg, tex, ras, k));
    float b = tevU8(gxAlphaIn(sel.y, reg, tex, ras, k));
    float c = tevU8(gxAlphaIn(sel.z, reg, tex, ras, k));
    float d = gxAlphaIn(sel.w, reg, tex, ras, k);
    int op = ops.x & 0xff;
    float result;
    if (op < 8) {
        float m = a * (1.0 - c) + b * c;
        result = op == 0 ? d + m : d - m;
        result = (result + gxBias(ops.y)) * gxScale(ops.z);
    } else if (op < 14) {
        vec3 ca = tevU8(gxColorIn(csel.x, reg, tex, ras, k));
        vec3 cb = tevU8(gxColorIn(csel.y, reg, tex, ras, k));
        result = d + (gxTest(gxPacked(ca, op), gxPacked(cb, op), op) ? c : 0.0);
    } else {
        result = d + (gxTest(gxByte(a), gxByte(b), op) ? c : 0.0);
    }
    return (ops.x & 0x100) != 0 ? clamp(result, 0.0, 1.0) : clamp(result, -4.0, 4.0);
}
bool gxAlphaCompare(int comp, float a, float ref) {
    if (comp == 0) return false;
    if (comp == 1) return a < ref;
    if (comp == 2) return abs(a - ref) < 0.5 / 255.0;
    if (comp == 3) return a <= ref;
    if (comp == 4) return a > ref;
    if (comp == 5) return abs(a - ref) >= 0.5 / 255.0;
    if (comp == 6) return a >= ref;
    return true;
}
vec3 applyOutTint(vec3 c) {
    if (uOutTint.r < 0.0) return vec3(dot(c, vec3(0.299, 0.587, 0.114))) * -uOutTint;
    return c * uOutTint;
}
void main() {
    vec4 base0 = vec4(uUseMaterialRgb ? uMaterialColor.rgb : vColor.rgb, uUseMaterialAlpha ? uMaterialColor.a : vColor.a);
    vec3 lit0 = gxPixelLit0(vLit0);
    vec4 rast0 = lit0.x < -0.5 ? base0 : vec4(clamp(base0.rgb * lit0, 0.0, 1.0), base0.a);
    if (vLitA0 >= 0.0) rast0.a = clamp(base0.a * vLitA0, 0.0, 1.0);
    vec4 base1 = vec4(uUseMaterialRgb1 ? uMaterialColor1.rgb : vColor.rgb, base0.a);
    vec3 lit1 = gxPixelLit1(vLit1);
    vec4 rast1 = lit1.x < -0.5 ? base1 : vec4(clamp(base1.rgb * lit1, 0.0, 1.0), base1.a);
    vec4 reg[4];
    reg[0] = uTevPrev;
    reg[1] = uTevReg0;
    reg[2] = uTevReg1;
    reg[3] = uTevReg2;
    if (uFastPath != 0) {
        vec4 ras = uTevChan[0].x == 1 ? rast1 : rast0;
        vec4 tex = texture(uTex0, vTexCoord0 / vTcQ.x);
        reg[0] = uFastPath == 1 ? tex : (uFastPath == 2 ? ras : tex * ras);
    } else {
        for (int i = 0; i < 16; ++i) {
            if (i >= uNumStages) break;
            vec4 k = uTevKonst[i];
            ivec4 info = uTevTexInfo[i];
            vec4 tex = info.x < 0 ? vec4(1.0) : gxSample(info.x, gxCoord(info.y));
            tex = gxSwap(tex, uTevSwapSel[i].y);
            int chan = uTevChan[i].x;
            vec4 ras = chan < 0 ? vec4(0.0) : (chan == 0 ? rast0 : rast1);
            ras = gxSwap(ras, uTevSwapSel[i].x);
            ivec4 cops = uTevCOps[i];
            ivec4 aops = uTevAOps[i];
            vec3 c = gxColorStage(uTevCSel[i], cops, reg, tex, ras, k);
            float a = gxAlphaStage(uTevASel[i], aops, uTevCSel[i], reg, tex, ras, k);
            reg[clamp(cops.w, 0, 3)].rgb = c;
            reg[clamp(aops.w, 0, 3)].a = a;
        }
    }
    bool t0 = gxAlphaCompare(uAlphaComp0, reg[0].a, uAlphaRef0);
    bool t1 = gxAlphaCompare(uAlphaComp1, reg[0].a, uAlphaRef1);
    bool pass;
    if (uAlphaOp == 0) pass = t0 && t1;
    else if (uAlphaOp == 1) pass = t0 || t1;
    else if (uAlphaOp == 2) pass = t0 != t1;
    else pass = t0 == t1;
    if (!pass) discard;
    fragColor = vec4(applyOutTint(reg[0].rgb), reg[0].a);
    if (uDstAlpha >= 0.0) fragColor.a = uDstAlpha;
}
)";

// Replaces the one occurrence of `anchor`; false when it is missing.
bool replace_once(std::string& text, const char* anchor, const std::string& with) {
    // Looks for the first match only and never rescans, so the replacement may itself contain the
    // anchor.
    const size_t at = text.find(anchor);
    // The text is untouched on this path, so a caller may ignore the result and carry on with what
    // it had.
    if (at == std::string::npos) return false;
    // The length is that of the anchor, not of the replacement; the two usually differ, and
    // everything after the match shifts.
    text.replace(at, std::char_traits<char>::length(anchor), with);
    return true;
}

// Screen-space coordinates of a side-by-side copy of both eyes (left half,
// right half, rows flipped), for the coordinates the mask names.
const char* const kScreenCoordBlock = R"(    if (uVrScreenTc != 0) {
        vec4 c = uEyeProj[gl_ViewID_OVR] * worldPos;
        float view = float(gl_ViewID_OVR);
        vec3 s = vec3((c.x + c.w) * 0.25 + view * c.w * 0.5, (c.w - c.y) * 0.5, c.w);
        if ((uVrScreenTc & 1) != 0) g0 = s;
        if ((uVrScreenTc & 2) != 0) g1 = s;
        if ((uVrScreenTc & 4) != 0) g2 = s;
        if ((uVrScreenTc & 8) != 0) g3 = s;
    }
)";

// An empty string stands for "not built yet"; pc_gx_multiview_vertex_source relies on that instead
// of a separate flag.
struct ShaderTexts {
    std::string multiview;
};
// Callers get a reference into this object, so the string must not be reassigned once a non-empty
// text has been handed out.
ShaderTexts g_texts;

} // namespace

// The local static is built on the first call and lives until the process ends, so the returned
// reference can be kept. The text has no version line and cannot be compiled alone.
const std::string& pc_gx_lighting_block() {
    static const std::string text = kLightingBlock;
    return text;
}

// A program that uses this text must place the lighting block before it, since GLSL needs
// functions declared before they are called.
const std::string& pc_gx_per_pixel_block() {
    static const std::string text = kPerPixelBlock;
    return text;
}

// The order matters: the head carries the version line, and main calls the lighting functions, so
// their block stands between the two. This is also the base text for the stereo variant.
const std::string& pc_gx_ubershader_vertex_source() {
    static const std::string text = std::string(kVertexHead) + kLightingBlock + kVertexMain;
    return text;
}

// Each piece uses names from the ones before it: the per-pixel block calls the lighting functions,
// and the body calls gxPixelLit0, gxPixelLit1 and tevU8.
const std::string& pc_gx_ubershader_fragment_source() {
    static const std::string text = std::string(kFragmentHead) + kLightingBlock + kPerPixelBlock + kUbershaderBody;
    return text;
}

// Works on a copy, so the mono text stays usable. Only the version line and the position statement
// are checked up front and lead to an empty result; when the coordinate or fog statement is
// absent, that one edit is passed over and the rest still applies.
std::string pc_gx_build_multiview_vertex_text(const std::string& base, bool multiview2) {
    std::string text = base;
    // Checked before any edit, so a half-converted text is never returned. Without the version
    // line the uniforms and the extension the new position statement needs would have nowhere to
    // go.
    if (text.find(kVersionLine) == std::string::npos || text.find(kPositionStatement) == std::string::npos) return {};
    // gl_ViewID_OVR is 0 or 1 for the view being drawn and picks that eye's matrix, so one draw
    // fills both views. The position before projection is passed on as well, and is the same for
    // both eyes.
    replace_once(text, kPositionStatement,
                 "vVrViewPos = worldPos.xyz; gl_Position = uEyeProj[gl_ViewID_OVR] * worldPos;");
    // Plain GL_OVR_multiview lets gl_ViewID_OVR affect only gl_Position, whereas the inserted
    // block makes texture coordinates depend on it.
    if (multiview2) {
        const size_t at = text.find(kCoordStatement);
        // The block goes in front of the anchor, so its results are what gets split into
        // coordinates and vTcQ. After the fragment shader divides by w, view 0 covers x from 0 to
        // 0.5 and view 1 from 0.5 to 1: c.x = c.w gives 0.5 in view 0 and 1 in view 1. The top of
        // the picture, c.y = c.w, gives y = 0.
        if (at != std::string::npos) text.insert(at, kScreenCoordBlock);
    }
    // Fog uses the straight-line distance here in place of the depth along the view axis, so it
    // does not change when the head turns. A point at (3, 0, -4) has distance 5 instead of 4.
    // uProjMtx is still read, to tell perspective from orthographic draws.
    replace_once(text, kFogStatement, "vFogDist = (uProjMtx[2][3] == 0.0) ? 0.0 : length(worldPos.xyz);");
    // The extension line must precede any declaration, so it goes in together with the version
    // line, followed by the declarations the edited statements use. "require" makes compilation
    // fail on a driver that lacks the extension. num_views = 2 matches the size of uEyeProj.
    replace_once(text, kVersionLine,
                 std::string("#version 330\n#extension ") + (multiview2 ? "GL_OVR_multiview2" : "GL_OVR_multiview") +
                     " : require\nlayout(num_views = 2) in;\nuniform mat4 uEyeProj[2];\nuniform int uVrScreenTc;\n"
                     "out vec3 vVrViewPos;\n");
    // uVrScreenTc is declared even without multiview2, though then no statement reads it.
    return text;
}

const std::string& pc_gx_multiview_vertex_source() {
    // The answer of bw_render_has_multiview2 is fixed into the text by the first build that
    // succeeds; a different answer later has no effect.
    if (g_texts.multiview.empty())
        g_texts.multiview =
            pc_gx_build_multiview_vertex_text(pc_gx_ubershader_vertex_source(), bw_render_has_multiview2());
    return g_texts.multiview;
}

// Undoes the usual OpenGL depth row, m[10] = -(f + n) / (f - n) and m[14] = -2fn / (f - n). With n
// = 1 and f = 3 these are -2 and -3, so far = -3 / -1 = 3 and near = -3 / -3 = 1. It holds only
// for a perspective matrix whose depth runs from -1 to 1.
PcGxDepthRange pc_gx_eye_depth_range(const float m[16], float near_limit) {
    // An infinite far plane has m[10] = -1, which makes the divisor zero; the result is caught by
    // the test below.
    float far_z = m[14] / (m[10] + 1.0f);
    const float near_z = m[14] / (m[10] - 1.0f);
    // Written as a negation so that NaN, for which each comparison is false, also takes the
    // fallback.
    if (!(std::isfinite(far_z) && far_z > 0.0f)) far_z = 12800.0f;
    // fmin and fmax ignore a NaN operand, so an unreadable near gives near_limit. With a limit of
    // 0.1, a game near of 10 gives 0.1, and a negative one is raised to 0.01, which keeps near
    // above zero.
    return {std::fmax(std::fmin(near_limit, near_z), 0.01f), far_z};
}

// m and out must not overlap, as the copy and the later reads of m assume separate arrays.
void pc_gx_mono_eye_projection_from(const float m[16], float near_limit, float out[16]) {
    std::copy(m, m + 16, out);
    // Read from m, not from out, whose depth entries are about to be replaced.
    const PcGxDepthRange d = pc_gx_eye_depth_range(m, near_limit);
    // Only the depth row changes: the picture stays the game's, its depth
    // becomes the eyes' (-1 at near, 1 at far), the one the overlays drawn
    // later over the world test against.
    out[2] = out[6] = 0.0f;
    // Near and far must differ, since both entries divide by their difference. With near 1 and far
    // 3 this gives -2 here and -3 below: a point at z = -1 gets clip z = 2 - 3 = -1 over w = 1, so
    // -1, and one at z = -3 gets 3 over 3, so 1. This relies on the copied m[11] being -1.
    out[10] = -(d.far_z + d.near_z) / (d.far_z - d.near_z);
    out[14] = -2.0f * d.far_z * d.near_z / (d.far_z - d.near_z);
}

// Decides per draw, so the pass state must already be set when a draw asks for its projection.
void pc_gx_draw_projection(const float m[16], float out[16]) {
    // Element 11 feeds z into clip w. When it is zero there is no perspective divide, and near and
    // far could not be recovered by the formulas used here.
    const bool perspective = m[11] != 0.0f;
    // Any one of these keeps the game's matrix unchanged: a flat draw, a draw outside the world
    // pass, or a stereo pass, where the eye matrices take over.
    if (!perspective || !bw_render_in_world_pass() || bw_render_stereo_world_pass_on()) {
        std::copy(m, m + 16, out);
        return;
    }
    pc_gx_mono_eye_projection_from(m, bw_render_eye_near_limit(), out);
}

// Only the depth range is taken from m; the field of view comes from the tangents, so the game's
// own zoom and aspect have no effect on the result.
void pc_gx_eye_projections_from(const float m[16], const PcGxEyeParams& params, float out[2][16]) {
    const PcGxDepthRange d = pc_gx_eye_depth_range(m, params.near_limit);
    const float near_z = d.near_z, far_z = d.far_z;
    for (int eye = 0; eye < 2; ++eye) {
        // Left must differ from right, and bottom from top, or the divisions below fail. As the
        // tangents are given at unit distance, near drops out of the x and y terms. With l = -1
        // and r = 0.5 the first row holds 1.333 and -0.333, and a point at x = 0.5, z = -1 lands
        // on 0.667 + 0.333 = 1, the right edge.
        const float l = params.tangents[eye][0], r = params.tangents[eye][1];
        const float b = params.tangents[eye][2], t = params.tangents[eye][3];
        // Row by row.
        const float p[16] = {2.0f / (r - l),
                             0,
                             (r + l) / (r - l),
                             0,
                             0,
                             2.0f / (t - b),
                             (t + b) / (t - b),
                             0,
                             0,
                             0,
                             -(far_z + near_z) / (far_z - near_z),
                             -2.0f * far_z * near_z / (far_z - near_z),
                             0,
                             0,
                             -1,
                             0};
        // Stored row by row like p, so both factors are indexed the same way in the product.
        const float* e = params.eye_matrix[eye];
        // Multiplies p by e in that order, so the eye matrix acts on a position first and the
        // projection second; swapping them would move the eye offset into clip space.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += p[row * 4 + k] * e[k * 4 + col];
                // The transposed index turns the row-by-row product into column order. Row 0,
                // column 3, the x translation, goes to element 12.
                out[eye][col * 4 + row] = sum;
            }
    }
}

// The defaults of params have all tangents at zero, which would divide by zero, so
// bw_render_eye_params has to fill them before the matrices are built.
void pc_gx_eye_projections(const float m[16], float out[2][16]) {
    PcGxEyeParams params;
    bw_render_eye_params(&params);
    pc_gx_eye_projections_from(m, params, out);
}
