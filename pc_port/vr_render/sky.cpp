// The sky at the hour. The day's colours are pieces that meet without jumps
// at 9:00, 16:00 and 18:00; from 19:30 the night sky stays.
#include "pc_port/vr_render/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

constexpr int kNeverLogged = -2; // matches neither an area nor "off"

struct LandColours {
    const char* text;
    float mid[3];
    float dark[3];
};

// The index is the backdropCourse() value, 0 to 3. If the number of rows changes, the area > 3
// test in bw_render_set_sky_uniforms has to change with it, or the lookups read past the end.
const LandColours kLand[4] = {
    {"Hollow of Quiet's colours", {0.534f, 0.549f, 0.636f}, {0.325f, 0.348f, 0.418f}},
    {"Morning Thicket's colours", {0.264f, 0.279f, 0.157f}, {0.149f, 0.158f, 0.071f}},
    {"Puzzling Mere's colours", {0.203f, 0.283f, 0.131f}, {0.067f, 0.110f, 0.037f}},
    {"Longing Heath's colours", {0.306f, 0.206f, 0.117f}, {0.150f, 0.108f, 0.064f}},
};

struct SkyModuleState {
    bool hourRead = false;
    const char* hourText = nullptr;
    bool horizonRead = false;
    bool horizonOff = false;
    int lastLogged = kNeverLogged;
    GLuint noise = 0;
    // The multiview sky program: tried once.
    bool cubeTried = false;
    GLuint cubeProgram = 0;
    GLint eyeProj = -1;
    SkyUniforms cubeUniforms;
};

SkyModuleState& skyState() {
    static SkyModuleState s;
    return s;
}

// The environment is looked up once, but the text is parsed on every call. An override that atof
// can't read counts as 0.0, which gives the dawn colours with no sun.
float hour_now() {
    SkyModuleState& s = skyState();
    if (!s.hourRead) {
        s.hourRead = true;
        const char* v = std::getenv("BRIMWATER_SKY_HOUR");
        s.hourText = (v && *v) ? v : nullptr;
    }
    if (s.hourText) return static_cast<float>(std::atof(s.hourText));
    const float hour = bw_render_neighbours().dayTime();
    return hour < 0.0f ? 12.0f : hour;
}

void set3(float out[3], float a, float b, float c) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
}

// Hours 6:00 to 19:30 run t from 0 to pi, so the sun goes from +x to -x and is highest at 12:45,
// where e is 1.0123 radians, about 58 degrees. At both ends e is about -4 degrees, below the
// horizon, and the clamp holds the sun there through the night.
void sun_at(SkyState& k, float hour) {
    const float pi = 3.14159265f;
    const float t = std::clamp((hour - 6.0f) / 13.5f, 0.0f, 1.0f) * pi;
    const float e = 1.082104f * std::sin(t) - 0.06981317f;
    const pcvr::Vec3 d{std::cos(t) * std::cos(e), std::sin(e), -0.35f * std::cos(e)};
    // The -0.35 lean along z makes d longer than 1. The sky program's disc test compares a dot
    // product with values just under 1, so the direction has to be normalised.
    k.sunDir = d / pcvr::length(d);
    const float y = k.sunDir.y;
    // h reddens a low sun and w fades it out between y = 0.03 and -0.05. At y = 0.175, h is 0.5
    // and w is 1, giving (1, 0.76, 0.565); at -0.05 or lower the colour is black.
    const float h = std::clamp(1.0f - y / 0.35f, 0.0f, 1.0f);
    const float w = std::clamp((y + 0.05f) / 0.08f, 0.0f, 1.0f);
    set3(k.sunColour, w, w * (0.97f - 0.42f * h), w * (0.88f - 0.63f * h));
}

// q = (horizon r, g, b, zenith r) and z = (zenith g, b) from a start and a
// step scaled by v.
void colours_at(SkyState& k, float hour) {
    float q[4], z[2];
    auto piece = [&](const float q0[4], const float dq[4], const float z0[2], const float dz[2], float v) {
        for (int i = 0; i < 4; ++i) q[i] = q0[i] + v * dq[i];
        for (int i = 0; i < 2; ++i) z[i] = z0[i] + v * dz[i];
    };
    // The pieces share their joints: dawn red plus its step is 0.97 - 0.17 = 0.80, the day's red,
    // and the day's plus the dusk step is 0.80 + 0.19 = 0.99, the evening's. If one table changes,
    // its neighbour has to follow, or the sky jumps at that hour.
    static const float kDawnQ[4] = {0.97f, 0.80f, 0.64f, 0.42f}, kDawnDq[4] = {-0.17f, 0.07f, 0.29f, -0.09f};
    static const float kDawnZ[2] = {0.56f, 0.82f}, kDawnDz[2] = {-0.01f, 0.06f};
    static const float kDayQ[4] = {0.80f, 0.87f, 0.93f, 0.33f}, kDayZ[2] = {0.55f, 0.88f};
    static const float kDuskDq[4] = {0.19f, -0.29f, -0.57f, -0.01f}, kDuskDz[2] = {-0.22f, -0.26f};
    static const float kEveQ[4] = {0.99f, 0.58f, 0.36f, 0.32f}, kEveDq[4] = {-0.44f, -0.26f, -0.03f, -0.25f};
    static const float kEveZ[2] = {0.33f, 0.62f}, kEveDz[2] = {-0.24f, -0.38f};
    static const float kNone[4] = {0, 0, 0, 0};
    // The max holds the 7:00 colours for all earlier hours, midnight included; 8:00 gives v = 0.5
    // and a horizon red of 0.885.
    if (hour < 9.0f)
        piece(kDawnQ, kDawnDq, kDawnZ, kDawnDz, std::max((hour - 7.0f) * 0.5f, 0.0f));
    else if (hour < 16.0f)
        piece(kDayQ, kNone, kDayZ, kNone, 0.0f);
    else if (hour < 18.0f)
        piece(kDayQ, kDuskDq, kDayZ, kDuskDz, (hour - 16.0f) * 0.5f);
    else
        piece(kEveQ, kEveDq, kEveZ, kEveDz, std::min((hour - 18.0f) / 1.5f, 1.0f));
    set3(k.horizon, q[0], q[1], q[2]);
    set3(k.zenith, q[3], z[0], z[1]);
    // Clouds thin from 18:00 and stop at 0.3, reached at 19:03, before the colours settle at
    // 19:30.
    k.clouds = hour < 18.0f ? 1.0f : std::max(0.3f, 1.0f - (hour - 18.0f) / 1.5f);
}

void log_horizon(int area) {
    SkyModuleState& s = skyState();
    if (area == s.lastLogged) return;
    s.lastLogged = area;
    std::printf("[VR] open horizon: %s\n", area >= 0 ? kLand[area].text : "off (no course backdrop left out here)");
    std::fflush(stdout);
}

bool horizon_switch_off() {
    SkyModuleState& s = skyState();
    if (!s.horizonRead) {
        s.horizonRead = true;
        const char* v = std::getenv("BRIMWATER_TEST_HORIZON");
        s.horizonOff = v && v[0] == '0';
    }
    return s.horizonOff;
}

} // namespace

// In a cave the hour is not consulted. sunColour and clouds keep their zero defaults, so the sky
// program draws neither sun nor clouds, and sunDir only has to be a unit vector.
SkyState bw_render_sky_at_hour() {
    SkyState k;
    if (bw_render_neighbours().inCave()) {
        set3(k.horizon, 0.03f, 0.03f, 0.04f);
        set3(k.zenith, 0.01f, 0.01f, 0.015f);
        k.sunDir = {0.0f, 1.0f, 0.0f};
        return k;
    }
    const float hour = hour_now();
    sun_at(k, hour);
    colours_at(k, hour);
    return k;
}

// The glUniform calls act on the program in use, so it has to be bound first. On the false path
// uLand is zeroed and uLandMid to uNoise keep their old values, which the fragment ignores while
// uLand.x is 0.
bool bw_render_set_sky_uniforms(const SkyUniforms& u) {
    const VrGlEntryPoints& gl = bw_render_gl();
    const SkyState k = bw_render_sky_at_hour();
    gl.glUniform3f(u.loc[0], k.horizon[0], k.horizon[1], k.horizon[2]);
    gl.glUniform3f(u.loc[1], k.zenith[0], k.zenith[1], k.zenith[2]);
    gl.glUniform3f(u.loc[2], k.sunDir.x, k.sunDir.y, k.sunDir.z);
    gl.glUniform3f(u.loc[3], k.sunColour[0], k.sunColour[1], k.sunColour[2]);
    // The wrap is done in double before the cast: a float just under 100000 still resolves steps
    // of 1/128, while an unwrapped clock would grow coarser and make the cloud drift stutter.
    gl.glUniform1f(u.loc[4], static_cast<float>(std::fmod(bw_vr_frame()->time, 100000.0)));
    gl.glUniform1f(u.loc[5], k.clouds);
    const VrRenderNeighbours& n = bw_render_neighbours();
    const int area = n.backdropCourse();
    if (horizon_switch_off() || area < 0 || area > 3 || n.inCave()) {
        if (skyState().lastLogged != -1) log_horizon(-1);
        gl.glUniform4f(u.loc[6], 0.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    log_horizon(area);
    const LandColours& c = kLand[area];
    gl.glUniform4f(u.loc[6], 1.0f, 0.0f, 0.0f, 0.0f);
    gl.glUniform3f(u.loc[7], c.mid[0], c.mid[1], c.mid[2]);
    gl.glUniform3f(u.loc[8], c.dark[0], c.dark[1], c.dark[2]);
    gl.glUniform3f(u.loc[9], 0.75f * k.sunColour[0], 0.75f * k.sunColour[1], 0.75f * k.sunColour[2]);
    float amb[3];
    for (int i = 0; i < 3; ++i) amb[i] = 0.25f * k.zenith[i] + 0.2f * k.horizon[i];
    gl.glUniform3f(u.loc[10], amb[0], amb[1], amb[2]);
    SkyModuleState& s = skyState();
    if (!s.noise) s.noise = bw_render_make_noise_texture();
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, s.noise);
    gl.glUniform1i(u.loc[11], 0);
    return true;
}

namespace {

// Every vertex on the far plane: the sky lies behind all the world.
const char* const kCubeVertex = R"(#version 330 core
#extension GL_OVR_multiview : require
layout(num_views = 2) in;
layout(location = 0) in vec3 aPos;
uniform mat4 uEyeProj[2];
out vec3 vDir;
void main() {
    vDir = aPos;
    gl_Position = (uEyeProj[gl_ViewID_OVR] * vec4(aPos, 1.0)).xyww;
}
)";

const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const int kCubeIndices[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                              3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};

// out is written while a and b are still being read, so it must be neither of them.
void mul3(const float a[3][3], const float b[3][3], float out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

} // namespace

// Yaw x head x eye rotation turns an eye direction into the world; the transpose takes the cube's
// world directions back to the eye, and the projection follows. Positions are left out, so the
// cube stays centred on each eye and its size doesn't matter.
void bw_render_sky_cube_matrices(const float eyeViews[40], float out[2][16]) {
    const pcvr::Mat34& h = bw_vr_frame()->head.pose;
    const float yaw = bw_vr_world_mapping()->yaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float ry[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    float head[3][3], yawHead[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) head[i][j] = h.m[i][j];
    mul3(ry, head, yawHead);
    for (int eye = 0; eye < 2; ++eye) {
        const float* tan = eyeViews + eye * 4;
        const float* view = eyeViews + 8 + eye * 16;
        // The view matrix holds the eye's rotation transposed.
        float eyeRot[3][3], r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) eyeRot[i][j] = view[j * 4 + i];
        mul3(yawHead, eyeRot, r);
        // The first tangent of a pair lands on -1 and the second on +1. With l = -1.2 and rt = 0.8
        // the scale is 1 and the offset -0.2, so x = 0.8 at z = -1 gives 0.8 + 0.2 = 1. The third
        // row has no effect on the picture, because the vertex shader writes w over z.
        const float l = tan[0], rt = tan[1], t = tan[2], b = tan[3];
        const float p[4][3] = {{2.0f / (rt - l), 0, (rt + l) / (rt - l)},
                               {0, 2.0f / (b - t), (b + t) / (b - t)},
                               {0, 0, -1.020202f},
                               {0, 0, -1.0f}};
        // P x transpose(R): rows of P against rows of R.
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col)
                out[eye][row * 4 + col] = p[row][0] * r[col][0] + p[row][1] * r[col][1] + p[row][2] * r[col][2];
            out[eye][row * 4 + 3] = 0.0f;
        }
    }
}

bool bw_render_build_multiview_sky() {
    SkyModuleState& s = skyState();
    if (s.cubeTried) return s.cubeProgram != 0;
    // Set before the build, so a program that fails is not compiled again.
    s.cubeTried = true;
    const char* fragment = bw_render_program_fragment_source(kSky);
    if (fragment) s.cubeProgram = bw_render_link_compositor_program(kCubeVertex, fragment);
    std::printf("[VR] the sky in the world pass: %s\n",
                s.cubeProgram ? "one multiview draw (a cube round the head), before its see-through draws"
                              : "its multiview program did not build - the compositor's, as before");
    std::fflush(stdout);
    if (!s.cubeProgram) return false;
    const VrGlEntryPoints& gl = bw_render_gl();
    s.eyeProj = gl.glGetUniformLocation(s.cubeProgram, "uEyeProj");
    // The order is that of SkyUniforms::loc, which bw_render_set_sky_uniforms indexes by plain
    // numbers; swapping two names here sends values to the wrong uniforms.
    static const char* const kNames[12] = {"uHorizon", "uZenith",  "uSunDir",   "uSunCol",  "uTime",    "uClouds",
                                           "uLand",    "uLandMid", "uLandDark", "uLandSun", "uLandAmb", "uNoise"};
    for (int i = 0; i < 12; ++i) s.cubeUniforms.loc[i] = gl.glGetUniformLocation(s.cubeProgram, kNames[i]);
    return true;
}

bool bw_render_draw_sky_cube() {
    SkyModuleState& s = skyState();
    if (!s.cubeProgram) return false;
    const VrGlEntryPoints& gl = bw_render_gl();
    float eyes[2][16];
    bw_render_sky_cube_matrices(bw_render_last_eye_views(), eyes);
    float vertices[36 * 7] = {};
    for (int i = 0; i < 36; ++i)
        for (int k = 0; k < 3; ++k) vertices[i * 7 + k] = kCorners[kCubeIndices[i]][k];
    gl.glUseProgram(s.cubeProgram);
    gl.glUniformMatrix4fv(s.eyeProj, 2, GL_TRUE, &eyes[0][0]);
    const bool noise = bw_render_set_sky_uniforms(s.cubeUniforms);
    gl.glDisable(GL_CULL_FACE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    // The vertex shader puts the cube at depth 1.0, so against a depth buffer cleared to 1.0 it
    // passes only with LEQUAL; LESS would drop the whole sky. Depth writes are off, so the world's
    // depth stays unchanged.
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_FALSE);
    const CompositorPrograms& p = bw_render_programs();
    gl.glBindVertexArray(p.overlayVertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, p.overlayVertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    gl.glEnableVertexAttribArray(0);
    gl.glDrawArrays(GL_TRIANGLES, 0, 36);
    // Only the texture is unbound; the program, vertex array, blend, cull and depth state stay as
    // set here.
    if (noise) gl.glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void bw_render_sky_reset_for_tests() { skyState() = SkyModuleState{}; }
