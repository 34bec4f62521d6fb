/*
 * Turns an hour into gradient colours, a sun and a cloud amount, and holds the shader sources
 * whose uniforms take such values. The sun's colour is worked out from its direction, so the
 * direction comes first. The vertex shader makes a ray for each pixel and the fragment shader
 * colours it.
 */
#include "pc_port/photo/photo_sky.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pc_port/bramlow_stubs/env_switch.h"

namespace pcvr::photo {

namespace {

constinit PcEnvValue g_photo_sky_hour("BRIMWATER_SKY_HOUR");

struct SkyColours {
    pcvr::Vec3 horizon;
    pcvr::Vec3 zenith;
};

// The gradient's two ends by the hour; the rows meet without steps at 9, 16
// and 18, and hold the night's colours from 19:30.
SkyColours photoSkyColours(float h) {
    if (h < 9) {
        // Stays 0 until 7:00 and reaches 1 at 9:00, where red 0.97 - 0.17 meets the next row's
        // 0.80.
        const float m = std::max(0.0f, (h - 7) / 2);
        return {{0.97f - 0.17f * m, 0.80f + 0.07f * m, 0.64f + 0.29f * m},
                {0.42f - 0.09f * m, 0.56f - 0.01f * m, 0.82f + 0.06f * m}};
    }
    if (h < 16) return {{0.80f, 0.87f, 0.93f}, {0.33f, 0.55f, 0.88f}};
    if (h < 18) {
        const float m = (h - 16) / 2;
        return {{0.80f + 0.19f * m, 0.87f - 0.29f * m, 0.93f - 0.57f * m},
                {0.33f - 0.01f * m, 0.55f - 0.22f * m, 0.88f - 0.26f * m}};
    }
    const float m = std::min(1.0f, (h - 18) / 1.5f);
    return {{0.99f - 0.44f * m, 0.58f - 0.26f * m, 0.36f - 0.03f * m},
            {0.32f - 0.25f * m, 0.33f - 0.24f * m, 0.62f - 0.38f * m}};
}

// Rises towards +x at 6:00, highest at 12:45, sets towards -x at 19:30,
// leaning to -z, 4 degrees below the horizon at both ends.
pcvr::Vec3 photoSkySunDir(float h) {
    const float g = (h - 6) / 13.5f;
    // Outside 6:00 to 19:30 the clamp parks the sun at its rising or setting point, low enough for
    // its colour to be black.
    const float theta = pcvr::kPi * std::clamp(g, 0.0f, 1.0f);
    // In degrees this is 62 * sin(theta) - 4, so phi peaks at 58 at 12:45.
    const float phi = 1.0821041f * std::sin(theta) - 0.06981317f;
    // The 0.35 lean breaks unit length, hence the normalising; at 12:45 y ends near 0.98, not
    // sin(58 degrees) = 0.85.
    return pcvr::unit_or_zero({std::cos(theta) * std::cos(phi), std::sin(phi), -0.35f * std::cos(phi)});
}

// Black below -0.05, orange and dim when low, (1, 0.97, 0.88) from 0.35 up.
pcvr::Vec3 photoSkySunColour(pcvr::Vec3 sunDir) {
    const float r = sunDir.y;
    const float c = std::clamp((r + 0.05f) / 0.08f, 0.0f, 1.0f);
    // A sun at y = 0.175 gives e = 0.5 and the colour (1, 0.76, 0.565).
    const float e = std::clamp(1 - r / 0.35f, 0.0f, 1.0f);
    return pcvr::Vec3{1.0f, 0.97f - 0.42f * e, 0.88f - 0.63f * e} * c;
}

} // namespace

float bw_photo_sky_hour_from(const char* skyHourText, float clockHour) {
    // A negative number passes through here and becomes noon in bw_photo_sky_values.
    if (skyHourText && *skyHourText) return float(std::strtod(skyHourText, nullptr));
    return clockHour < 0 ? 12.0f : clockHour;
}

float bw_photo_sky_hour(float clockHour) { return bw_photo_sky_hour_from(g_photo_sky_hour.text(), clockHour); }

SkyValues bw_photo_sky_values(SkyPlace place, float hour) {
    SkyValues v;
    // A black sun and zero clouds switch off those shader terms, so the hour has no effect.
    if (place == SkyPlace::Cave) {
        v.horizon = {0.03f, 0.03f, 0.04f};
        v.zenith = {0.01f, 0.01f, 0.015f};
        v.sunDir = {0, 1, 0};
        v.sunColour = {0, 0, 0};
        v.clouds = 0;
        return v;
    }
    const float h = hour < 0 ? 12.0f : hour;
    const SkyColours colours = photoSkyColours(h);
    v.horizon = colours.horizon;
    v.zenith = colours.zenith;
    v.sunDir = photoSkySunDir(h);
    v.sunColour = photoSkySunColour(v.sunDir);
    // Falls from 1 at 18:00 to the 0.3 floor at about 19:03.
    v.clouds = h < 18 ? 1.0f : std::max(0.3f, 1 - (h - 18) / 1.5f);
    return v;
}

// uTan holds left, right, bottom, top. The ray stays unnormalised so that it interpolates linearly
// across the triangle. Depth lands exactly on 1, so a depth test against a buffer cleared to 1
// must accept equality.
const char* const kPhotoSkyVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec4 uTan;
uniform mat3 uRot;
out vec3 vDir;
void main() {
    vec2 t = mix(vec2(uTan.x, uTan.z), vec2(uTan.y, uTan.w), aPos.xy * 0.5 + 0.5);
    vDir = uRot * vec3(t, -1.0);
    gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

// Clouds start just above the horizon, which keeps the division by d.y bounded, and fade in up to
// 0.22. A lower uClouds raises the noise threshold: 0.38 at 1, 0.52 at 0.3. Full cover is 0.9,
// which leaves 23.5% of the sun's glow.
const char* const kPhotoSkyFragmentShader = R"(#version 330 core
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunCol;
uniform float uClouds;
uniform float uTime;
uniform float uGround;
out vec4 oColor;
float hash(vec2 q) { return fract(sin(dot(q, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 q) {
    vec2 i = floor(q);
    vec2 f = fract(q);
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}
float fbm(vec2 q) {
    float sum = 0.0;
    float amp = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amp * noise(q);
        amp *= 0.5;
        q = 2.03 * q + vec2(17.1, 9.2);
    }
    return sum;
}
void main() {
    vec3 d = normalize(vDir);
    vec3 c = mix(uHorizon, uZenith, pow(clamp(d.y, 0.0, 1.0), 0.6));
    float s = max(dot(d, uSunDir), 0.0);
    float cover = 0.0;
    if (uClouds > 0.0 && d.y > 0.015) {
        vec2 p = d.xz / (d.y + 0.08) * 0.85 + uTime * vec2(0.0035, 0.0012);
        float n = fbm(1.7 * p);
        cover = smoothstep(0.58 - 0.20 * uClouds, 0.82, n) * smoothstep(0.015, 0.22, d.y) * 0.9;
        vec3 lit = mix(uHorizon, vec3(1.0), 0.7) + uSunCol * 0.18 * pow(s, 6.0);
        vec3 shade = mix(uHorizon, uZenith, 0.45) * 0.9;
        c = mix(c, mix(shade, lit, smoothstep(0.35, 0.95, n)), cover);
    }
    float disc = smoothstep(0.99976, 0.99991, s);
    c += uSunCol * (1.8 * disc + 0.28 * pow(s, 700.0) + 0.07 * pow(s, 14.0)) * (1.0 - 0.85 * cover);
    if (uGround > 0.5 && d.y < 0.0) {
        c = mix(c, uHorizon * 0.22 + vec3(0.025, 0.03, 0.02), smoothstep(0.0, 0.12, -d.y));
    }
    oColor = vec4(c, 1.0);
}
)";

} // namespace pcvr::photo
