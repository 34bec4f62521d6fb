// The sky and helmet-visor shading worked out on the processor, step by step
// as the renderer's description gives them, for tests that compare read-back
// pixels with it. The sky leaves the open horizon's land out (its edges need
// screen derivatives); the visor samples the noise through a function the
// test gives (level 0 or 1 of the noise texture).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace zbtest::shade {

// Computes the colour expected for one sky direction or one visor point in plain float arithmetic.
// Small vector and blend helpers come first, and both shaders are built from them. sky() mixes a
// gradient, noise clouds and the sun; visor() finds where the view ray meets the helmet sphere,
// then lays tint, frame, collar, glass marks and fog over one another in that order. No state is
// kept between calls, so equal inputs give equal results as long as the noise function does too.
struct V3 {
    float x = 0, y = 0, z = 0;
};
struct V4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 mul(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 mix(V3 a, V3 b, float t) { return add(mul(a, 1.0f - t), mul(b, t)); }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector divides by zero here, so callers must pass a direction with some length.
inline V3 normalize(V3 a) { return mul(a, 1.0f / std::sqrt(dot(a, a))); }
// Floor rounds down, so negative input still lands in 0 to 1: -0.25 gives 0.75.
inline float fract(float x) { return x - std::floor(x); }
inline float mixf(float a, float b, float t) { return a * (1.0f - t) + b * t; }
inline float clampf(float x, float a, float b) { return std::min(std::max(x, a), b); }
// The edges may be given in falling order: sstep(0.32, 0, x) is 1 at x = 0 and drops to 0 at x =
// 0.32. Equal edges would divide by zero.
inline float sstep(float a, float b, float x) {
    const float t = clampf((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
inline float sq(float x) { return x * x; }

// sunDir is used as given, without normalizing, so it must have unit length for the sun's disc and
// glow to come out at the right size.
struct SkyInputs {
    V3 horizon, zenith, sunDir, sunCol;
    float time = 0, clouds = 0;
};

inline float hash2(float x, float y) { return fract(std::sin(x * 127.1f + y * 311.7f) * 43758.5453f); }
// Blends the hashes of the four surrounding lattice corners. The cubic weights have zero slope at
// 0 and 1, so neighbouring cells join without a crease.
inline float value_noise(float px, float py) {
    const float ix = std::floor(px), iy = std::floor(py), fx = px - ix, fy = py - iy;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const float a = hash2(ix, iy), b = hash2(ix + 1, iy), c = hash2(ix, iy + 1), d = hash2(ix + 1, iy + 1);
    return mixf(mixf(a, b, ux), mixf(c, d, ux), uy);
}
// Five octaves with weights 0.5, 0.25 down to 0.03125, which add up to 0.96875, so the sum stays
// below 1. The added offsets keep the octaves' lattices from lining up at the origin.
inline float fbm(float px, float py) {
    float a = 0.5f, s = 0.0f;
    for (int k = 0; k < 5; ++k) {
        s += a * value_noise(px, py);
        px = 2.03f * px + 17.1f;
        py = 2.03f * py + 9.2f;
        a *= 0.5f;
    }
    return s;
}

// The sky's colour in direction `dir` (world orientation, y up), land off.
inline V3 sky(const SkyInputs& in, V3 dir) {
    const V3 d = normalize(dir);
    // Directions below the horizon clamp to 0 and take the plain horizon colour; a negative base
    // under the 0.6 power would give NaN.
    const float up = clampf(d.y, 0, 1);
    V3 c = mix(in.horizon, in.zenith, std::pow(up, 0.6f));
    const float s = std::max(dot(d, in.sunDir), 0.0f);
    float cover = 0;
    // The cut at 0.015 is also where the height fade in `cover` starts from 0, so the clouds begin
    // without a visible line.
    if (in.clouds > 0 && d.y > 0.015f) {
        const float px = 0.85f * d.x / (d.y + 0.08f) + 0.0035f * in.time;
        const float py = 0.85f * d.z / (d.y + 0.08f) + 0.0012f * in.time;
        const float n = fbm(1.7f * px, 1.7f * py);
        // More clouds lower the noise threshold: `clouds` 0.5 starts cover at 0.48, and 1 starts
        // it at 0.38. Cover never exceeds 0.9.
        cover = sstep(0.58f - 0.20f * in.clouds, 0.82f, n) * sstep(0.015f, 0.22f, d.y) * 0.9f;
        const V3 lit = add(mix(in.horizon, {1, 1, 1}, 0.7f), mul(in.sunCol, 0.18f * std::pow(s, 6.0f)));
        const V3 shade = mul(mix(in.horizon, in.zenith, 0.45f), 0.9f);
        c = mix(c, mix(shade, lit, sstep(0.35f, 0.95f, n)), cover);
    }
    // The limits are cosines of the angle to the sun: the disc starts about 1.26 degrees out and
    // is full within about 0.77 degrees.
    const float disc = sstep(0.99976f, 0.99991f, s);
    const float sun = 1.8f * disc + 0.28f * std::pow(s, 700.0f) + 0.07f * std::pow(s, 14.0f);
    // At the full cover of 0.9 the sun keeps 1 - 0.765 = 0.235 of its strength.
    return add(c, mul(in.sunCol, sun * (1 - 0.85f * cover)));
}

// `noise` has no default and visor() calls it even at strength 0, so it must be set first. `tan`
// holds the view's edge tangents as left, right, bottom, top.
struct VisorInputs {
    float tan[4] = {-1, 1, -1, 1};
    float eyeRot[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // rows
    V3 eyePos;
    V4 sphere{0, -0.04f, 0.03f, 0.26f};
    V3 sunHead{0, 1, 0};
    V4 light{1, 1, 1, 0};  // rgb, daylight
    V4 look{0, 1, -35, 0}; // strength, brightness, collar degrees, fog
    std::function<V4(float u, float v, int level)> noise;
};

// Premultiplied (rgb, a) of the visor at the normalised device point (nx, ny).
inline V4 visor(const VisorInputs& in, float nx, float ny) {
    const float D = 0.01745329f;
    const float tx = mixf(in.tan[0], in.tan[1], 0.5f * nx + 0.5f), ty = mixf(in.tan[2], in.tan[3], 0.5f * ny + 0.5f);
    const V3 t{tx, ty, -1};
    V3 dir{dot({in.eyeRot[0][0], in.eyeRot[0][1], in.eyeRot[0][2]}, t),
           dot({in.eyeRot[1][0], in.eyeRot[1][1], in.eyeRot[1][2]}, t),
           dot({in.eyeRot[2][0], in.eyeRot[2][1], in.eyeRot[2][2]}, t)};
    dir = normalize(dir);
    const V3 centre{in.sphere.x, in.sphere.y, in.sphere.z};
    const V3 oc = sub(in.eyePos, centre);
    // With a unit `dir` the sphere equation reduces to these two terms. The larger root is taken
    // because the eye sits inside the sphere and the glass lies ahead of it; the max() below keeps
    // the root real for a ray that misses.
    const float b = dot(oc, dir), c = dot(oc, oc) - in.sphere.w * in.sphere.w;
    const float th = -b + std::sqrt(std::max(b * b - c, 0.0f));
    const V3 p = add(in.eyePos, mul(dir, th));
    const V3 h = mul(sub(p, centre), 1.0f / in.sphere.w);
    // Measured from the head's origin, not from the eye, so the frame and collar stay at fixed
    // places on the visor for either eye. Azimuth 0 is straight ahead along -z.
    const V3 v = normalize(p);
    const float az = std::atan2(v.x, -v.z), el = std::asin(clampf(v.y, -1, 1));
    const float strength = in.look.x, bright = in.look.y, fog = in.look.w, day = in.light.w;
    // q is 1 on an ellipse 43.5 degrees to the side and 39 degrees up or down; the frame, tint and
    // rim are placed by it.
    const float qx = az / (43.5f * D), qy = el / (39.0f * D);
    const float q = std::sqrt(qx * qx + qy * qy), phi = std::atan2(qy, qx);
    const float frame = sstep(0.965f, 1.10f, q);
    // The collar's edge sinks towards the sides: with the default -35 it lies at -35 degrees in
    // the middle and at -45 degrees at azimuth 45.
    const float collarEl = (in.look.z - 10.0f * sq(az / (45.0f * D))) * D;
    const float collar = sstep(collarEl + 1.5f * D, collarEl - 1.5f * D, el);
    const float frameA = clampf(1.5f * strength, 0, 0.95f) * frame * (1 - collar);
    const float collarA = clampf(1.6f * strength, 0, 1) * collar;
    const float tintA = 0.24f * strength * sstep(0.25f, 1.0f, q) * (1 - frame);
    V3 rgb = mul(V3{0.10f, 0.19f, 0.22f}, tintA * (0.35f + 0.65f * bright));
    float a = tintA;
    const V3 frameRgb =
        mul(mix({0.055f, 0.07f, 0.085f}, {0.015f, 0.02f, 0.028f}, sstep(1.0f, 1.35f, q)), 0.4f + 0.6f * bright);
    // The usual "over" step for premultiplied colour: what lies below is dimmed by 1 - frameA
    // before the frame is added, and alpha grows to match. The collar and the fog repeat it.
    rgb = add(mul(rgb, 1 - frameA), mul(frameRgb, frameA));
    a = a + frameA * (1 - a);
    const float catchLight = 0.45f + 0.55f * day * std::max(0.5f * dot(v, in.sunHead) + 0.5f, 0.0f);
    const float rim = std::exp(-sq(34.0f * (q - 0.985f))) * (1 - collar);
    // Added to the colour without touching alpha, so the rim acts as light on top of the scene;
    // the smudges, arcs and sun glints below do the same.
    rgb = add(rgb, mul(V3{0.78f, 0.85f, 0.92f}, rim * strength * 0.55f * catchLight * (0.35f + 0.65f * bright)));
    const float below = clampf((collarEl - el) / (22.0f * D), 0, 1);
    V3 col = mix({0.70f, 0.66f, 0.52f}, {0.30f, 0.28f, 0.22f}, sstep(0.10f, 1.0f, below));
    col = sub(add(mul(col, 0.92f + 0.08f * std::cos(14.0f * az)),
                  mul(V3{0.24f, 0.23f, 0.20f}, std::exp(-sq(16.0f * (below - 0.05f))))),
              mul(V3{0.12f, 0.11f, 0.09f}, std::exp(-sq(24.0f * (below - 0.17f)))));
    col = mul(col, 0.35f + 0.65f * bright);
    rgb = add(mul(rgb, 1 - collarA), mul(col, collarA));
    a = a + collarA * (1 - a);
    const float glass = 1 - collar;
    const V3 lightRgb{in.light.x, in.light.y, in.light.z};
    // Sampled by the point on the sphere rather than by the screen position, so the smudges stay
    // on the glass when the eye moves.
    const V4 n1 = in.noise(1.7f * h.x + 0.21f, 1.7f * h.y + 0.63f, 1);
    const V4 n2 = in.noise(0.9f * h.x + 0.4f * h.z + 0.57f, 3.2f * h.y + 0.11f, 1);
    const float smudge = 0.7f * sstep(0.56f, 0.80f, 0.55f * n1.y + 0.45f * n1.z) + 0.5f * sstep(0.62f, 0.85f, n2.z);
    const float toSun = std::max(dot(v, in.sunHead), 0.0f);
    const float glare = day * (0.15f + 0.85f * std::pow(toSun, 6.0f));
    rgb = add(rgb, mul(lightRgb, smudge * glass * strength * (0.012f + 0.20f * glare) * (0.4f + 0.6f * bright)));
    const float arc1 = std::exp(-sq((q - 0.80f) / 0.035f)) * sstep(0.32f, 0, std::fabs(phi - 2.30f));
    const float arc2 = std::exp(-sq((q - 0.87f) / 0.02f)) * sstep(0.22f, 0, std::fabs(phi - 2.20f));
    const float arc3 = std::exp(-sq((q - 0.86f) / 0.03f)) * sstep(0.20f, 0, std::fabs(phi + 0.65f));
    rgb = add(rgb, mul(V3{0.85f, 0.90f, 0.95f},
                       (0.10f * arc1 + 0.06f * arc2 + 0.05f * arc3) * glass * strength * (0.35f + 0.65f * bright)));
    rgb = add(rgb, mul(lightRgb,
                       glass * strength * day * (0.10f * std::pow(toSun, 40.0f) + 0.30f * std::pow(toSun, 600.0f))));
    // The sun's direction mirrored through the straight-ahead axis, where the reflection shows. It
    // is drawn only when the sun is not behind the head, as -z is forward.
    const V3 g = normalize({-in.sunHead.x, -in.sunHead.y, in.sunHead.z});
    if (in.sunHead.z <= 0)
        rgb = add(rgb, mul(lightRgb, glass * strength * day * 0.22f * std::pow(std::max(dot(v, g), 0.0f), 1500.0f)));
    // Fog comes last and so veils the glints as well. Its cover is at most 0.7 of `fog`, thickest
    // low on the visor and absent under the collar.
    if (fog > 0.001f) {
        const float low = sstep(0.40f, -0.40f, v.y);
        const V4 nf = in.noise(6.0f * h.x + 0.13f, 6.0f * h.y + 0.71f, 0);
        const float drops = sstep(0.50f, 0.80f, 0.7f * nf.w + 0.3f * nf.z);
        const float fa = fog * low * (0.50f + 0.20f * drops) * glass;
        const V3 fogRgb = mul(V3{0.82f, 0.86f, 0.88f}, 0.35f + 0.65f * bright);
        rgb = add(mul(rgb, 1 - fa), mul(fogRgb, fa));
        a = a + fa * (1 - a);
    }
    return {rgb.x, rgb.y, rgb.z, a};
}

} // namespace zbtest::shade
