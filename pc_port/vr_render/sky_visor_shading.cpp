// The sky and visor fragments: the renderer's look behind the world and on
// the helmet glass. Both use their own `sstep` where an edge pair may run
// downwards (GLSL leaves smoothstep undefined there); it is the same formula.
#include "pc_port/vr_render/sky_visor_shading.h"

namespace {

const char* const kSkyVisorShadingSky = R"(#version 330 core
in vec3 vDir;
uniform vec3 uHorizon, uZenith, uSunDir, uSunCol;
uniform float uTime, uClouds;
uniform vec4 uLand;
uniform vec3 uLandMid, uLandDark, uLandSun, uLandAmb;
uniform sampler2D uNoise;
out vec4 oColor;
const float D = 0.01745329;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float hash1(float x) { return fract(sin(x * 127.1) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash(i), b = hash(i + vec2(1.0, 0.0)), c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float fbm(vec2 p) {
    float a = 0.5, s = 0.0;
    for (int k = 0; k < 5; ++k) { s += a * noise(p); p = 2.03 * p + vec2(17.1, 9.2); a *= 0.5; }
    return s;
}
// A ring of n hills round the horizon: the hill line's elevation at az.
float hills(float az, float n, float base, float amp, float seed, float round) {
    float x = (az / 6.2831853 + 0.5) * n;
    float cell = floor(x);
    float top = -1.0;
    for (int k = -1; k <= 1; ++k) {
        float id = mod(cell + float(k), n);
        float cx = cell + float(k) + 0.5 + (hash1(id + seed) - 0.5) * 0.6;
        float w = 0.55 + 0.65 * hash1(id + seed + 3.7);
        float h = base + amp * (0.30 + 0.70 * hash1(id + seed + 7.1));
        float u = (x - cx) / w;
        if (abs(u) < 1.0) top = max(top, h * mix(0.5 + 0.5 * cos(3.14159265 * u), sqrt(1.0 - u * u), round));
    }
    return top;
}
vec3 land(vec3 d, vec3 c, float face) {
    float az = atan(d.x, d.z);
    float el = asin(clamp(d.y, -1.0, 1.0));
    float turn = az / 6.2831853 + 0.5;
    vec3 haze = uHorizon + uSunCol * 0.12 * pow(face, 6.0);
    float backlit = pow(face, 3.0) * sstep(0.40, 0.0, uSunDir.y);
    vec3 light = uLandAmb + uLandSun * (0.55 + 0.45 * clamp(1.5 * uSunDir.y, 0.0, 1.0)) * (1.0 - 0.80 * backlit);
    float aa = max(1.25 * fwidth(el), 0.00001);
    float f = hills(az, 7.0, 1.6 * D, 5.0 * D, 11.0, 0.0);
    c = mix(c, mix(uLandMid * light, haze, 0.74), sstep(f + aa, f - aa, el));
    float m = hills(az, 13.0, 0.8 * D, 3.0 * D, 23.0, 0.15);
    c = mix(c, mix(mix(uLandMid, uLandDark, 0.35) * light, haze, 0.52), sstep(m + aa, m - aa, el));
    float groups = textureLod(uNoise, vec2(8.0 * turn, 0.37), 0.0).r;
    float near = hills(az, 160.0, (0.4 + 1.8 * groups) * D, 1.2 * D, 41.0, 1.0) +
                 (textureLod(uNoise, vec2(64.0 * turn, 0.71), 0.0).g - 0.5) * 0.12 * D;
    float leaf = textureLod(uNoise, vec2(96.0 * turn, 22.0 * el), 0.0).b;
    float lit = sstep(near - 0.6 * D, near, el);
    vec3 canopy = mix(uLandDark, uLandMid, clamp(0.25 + 0.55 * leaf + 0.45 * lit * (1.0 - backlit), 0.0, 1.0)) * light;
    c = mix(c, mix(canopy, haze, 0.30), sstep(near + aa, near - aa, el));
    float down = sstep(0.0, 14.0 * D, -el);
    vec3 ground = mix(mix(uLandDark, uLandMid, 0.45) * light, haze, 0.40);
    if (el <= 0.0) c = mix(c, ground, 0.9 * down);
    float hz = 1.6 * D;
    return mix(c, haze, 0.40 * exp(-el * el / (hz * hz)));
}
void main() {
    vec3 d = normalize(vDir);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.6));
    float s = max(dot(d, uSunDir), 0.0);
    float cover = 0.0;
    if (uClouds > 0.0 && d.y > 0.015) {
        vec2 p = 0.85 * d.xz / (d.y + 0.08) + vec2(0.0035 * uTime, 0.0012 * uTime);
        float n = fbm(1.7 * p);
        cover = sstep(0.58 - 0.20 * uClouds, 0.82, n) * sstep(0.015, 0.22, d.y) * 0.9;
        vec3 lit = mix(uHorizon, vec3(1.0), 0.7) + uSunCol * 0.18 * pow(s, 6.0);
        vec3 shade = 0.9 * mix(uHorizon, uZenith, 0.45);
        c = mix(c, mix(shade, lit, sstep(0.35, 0.95, n)), cover);
    }
    float disc = sstep(0.99976, 0.99991, s);
    c += uSunCol * (1.8 * disc + 0.28 * pow(s, 700.0) + 0.07 * pow(s, 14.0)) * (1.0 - 0.85 * cover);
    if (uLand.x > 0.5) {
        float hl = length(d.xz);
        float sl = length(uSunDir.xz);
        vec2 sun = sl > 0.0001 ? uSunDir.xz / sl : vec2(1.0, 0.0);
        float face = clamp(0.5 + 0.5 * (hl > 0.0001 ? dot(d.xz / hl, sun) : 0.0), 0.0, 1.0);
        c = land(d, c, face);
    }
    oColor = vec4(c, 1.0);
}
)";

// The ray from the eye through the pixel meets the sphere uSphere (centre, radius) at p. The root
// -b + sqrt is the crossing ahead of an eye inside it: at the centre with radius 0.2, b = 0, c =
// -0.04 and th = 0.2. The max keeps a ray that misses from taking the root of a negative. Angles
// come from v, the direction of p from the origin, not from the eye, so both eyes place the edges
// at the same points of the glass. q is 1 at 43.5 degrees sideways or 39 up; the frame fades in
// from 0.965 to 1.10.
const char* const kSkyVisorShadingVisor = R"(#version 330 core
in vec2 vNdc;
uniform vec4 uTan;
uniform mat3 uEyeRot;
uniform vec3 uEyePos;
uniform vec4 uSphere;
uniform vec3 uSunHead;
uniform vec4 uLight;
uniform vec4 uLook;
uniform sampler2D uNoise;
out vec4 oColor;
const float D = 0.01745329;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
float sq(float x) { return x * x; }
void main() {
    vec2 t = vec2(mix(uTan.x, uTan.y, 0.5 * vNdc.x + 0.5), mix(uTan.z, uTan.w, 0.5 * vNdc.y + 0.5));
    vec3 dir = normalize(uEyeRot * vec3(t, -1.0));
    vec3 oc = uEyePos - uSphere.xyz;
    float b = dot(oc, dir);
    float c = dot(oc, oc) - uSphere.w * uSphere.w;
    float th = -b + sqrt(max(b * b - c, 0.0));
    vec3 p = uEyePos + th * dir;
    vec3 h = (p - uSphere.xyz) / uSphere.w;
    vec3 v = normalize(p);
    float az = atan(v.x, -v.z);
    float el = asin(clamp(v.y, -1.0, 1.0));
    float strength = uLook.x, bright = uLook.y, fog = uLook.w, day = uLight.w;
    vec2 qv = vec2(az / (43.5 * D), el / (39.0 * D));
    float q = length(qv);
    float phi = atan(qv.y, qv.x);
    float frame = sstep(0.965, 1.10, q);
    float collarEl = (uLook.z - 10.0 * sq(az / (45.0 * D))) * D;
    float collar = sstep(collarEl + 1.5 * D, collarEl - 1.5 * D, el);
    float frameA = clamp(1.5 * strength, 0.0, 0.95) * frame * (1.0 - collar);
    float collarA = clamp(1.6 * strength, 0.0, 1.0) * collar;
    float tintA = 0.24 * strength * sstep(0.25, 1.0, q) * (1.0 - frame);
    vec3 rgb = vec3(0.10, 0.19, 0.22) * tintA * (0.35 + 0.65 * bright);
    float a = tintA;
    vec3 frameRgb = mix(vec3(0.055, 0.07, 0.085), vec3(0.015, 0.02, 0.028), sstep(1.0, 1.35, q)) * (0.4 + 0.6 * bright);
    rgb = rgb * (1.0 - frameA) + frameRgb * frameA;
    a = a + frameA * (1.0 - a);
    float catchLight = 0.45 + 0.55 * day * max(0.5 * dot(v, uSunHead) + 0.5, 0.0);
    float rim = exp(-sq(34.0 * (q - 0.985))) * (1.0 - collar);
    rgb += vec3(0.78, 0.85, 0.92) * rim * strength * 0.55 * catchLight * (0.35 + 0.65 * bright);
    float below = clamp((collarEl - el) / (22.0 * D), 0.0, 1.0);
    vec3 col = mix(vec3(0.70, 0.66, 0.52), vec3(0.30, 0.28, 0.22), sstep(0.10, 1.0, below));
    col = col * (0.92 + 0.08 * cos(14.0 * az)) + vec3(0.24, 0.23, 0.20) * exp(-sq(16.0 * (below - 0.05))) -
          vec3(0.12, 0.11, 0.09) * exp(-sq(24.0 * (below - 0.17)));
    col *= 0.35 + 0.65 * bright;
    rgb = rgb * (1.0 - collarA) + col * collarA;
    a = a + collarA * (1.0 - a);
    float glass = 1.0 - collar;
    vec4 n1 = textureLod(uNoise, 1.7 * h.xy + vec2(0.21, 0.63), 1.0);
    vec4 n2 = textureLod(uNoise, vec2(0.9 * h.x + 0.4 * h.z, 3.2 * h.y) + vec2(0.57, 0.11), 1.0);
    float smudge = 0.7 * sstep(0.56, 0.80, 0.55 * n1.g + 0.45 * n1.b) + 0.5 * sstep(0.62, 0.85, n2.b);
    float toSun = max(dot(v, uSunHead), 0.0);
    float glare = day * (0.15 + 0.85 * pow(toSun, 6.0));
    rgb += uLight.rgb * smudge * glass * strength * (0.012 + 0.20 * glare) * (0.4 + 0.6 * bright);
    float arc1 = exp(-sq((q - 0.80) / 0.035)) * sstep(0.32, 0.0, abs(phi - 2.30));
    float arc2 = exp(-sq((q - 0.87) / 0.02)) * sstep(0.22, 0.0, abs(phi - 2.20));
    float arc3 = exp(-sq((q - 0.86) / 0.03)) * sstep(0.20, 0.0, abs(phi + 0.65));
    rgb += vec3(0.85, 0.90, 0.95) * (0.10 * arc1 + 0.06 * arc2 + 0.05 * arc3) * glass * strength * (0.35 + 0.65 * bright);
    rgb += uLight.rgb * glass * strength * day * (0.10 * pow(toSun, 40.0) + 0.30 * pow(toSun, 600.0));
    vec3 g = normalize(vec3(-uSunHead.x, -uSunHead.y, uSunHead.z));
    if (uSunHead.z <= 0.0) rgb += uLight.rgb * glass * strength * day * 0.22 * pow(max(dot(v, g), 0.0), 1500.0);
    if (fog > 0.001) {
        float low = sstep(0.40, -0.40, v.y);
        vec4 nf = textureLod(uNoise, 6.0 * h.xy + vec2(0.13, 0.71), 0.0);
        float drops = sstep(0.50, 0.80, 0.7 * nf.a + 0.3 * nf.b);
        float fa = fog * low * (0.50 + 0.20 * drops) * glass;
        vec3 fogRgb = vec3(0.82, 0.86, 0.88) * (0.35 + 0.65 * bright);
        rgb = rgb * (1.0 - fa) + fogRgb * fa;
        a = a + fa * (1.0 - a);
    }
    oColor = vec4(rgb, a);
}
)";

} // namespace

// The vertex stage linked with this source must write vDir in the same axes as uSunDir; its length
// is free, since main normalises it. Clouds fade in between d.y 0.015 and 0.22, which hides the
// pattern crowding together at the horizon. With uClouds at 1 cover begins at a noise value of
// 0.58 - 0.20 = 0.38, and at 0.3 it begins at 0.52, so less sky is covered. Cover stops at 0.9,
// leaving the sun 1 - 0.85 x 0.9 = 0.235 of its light. The disc's soft edge lies about 0.77 to
// 1.26 degrees from the sun's centre.
const char* bw_render_sky_fragment() { return kSkyVisorShadingSky; }
// The output is premultiplied: frame, collar and fog are laid over the tint in turn as rgb * (1 -
// A) + colour * A, and alpha grows by A * (1 - a). Rim, smudges, arcs and sun glints add to rgb
// but not to alpha, so they brighten what is behind. uLook holds strength, brightness, collar
// elevation in degrees and fog. Strength 0.5 lets the frame reach 0.75 and the collar 0.8; fog is
// not scaled by it and still draws at strength 0. The ghost glint mirrors the sun's x and y, and
// only while the sun is ahead, at z <= 0.
const char* bw_render_visor_fragment() { return kSkyVisorShadingVisor; }
