/*
 * Builds the hand camera's solid model once and draws it, either held with its live screen or
 * holstered with its band, strap and highlight. Each solid is sampled on the CPU as a
 * superellipsoid and appended to one shared mesh, then uploaded to a single vertex array, and the
 * index range kept per part lets the draw pick parts out of it. Load the GL entry points, build
 * the programs and build the mesh before any draw. Matrices are row-major with the translation in
 * the fourth column, and shapes are in metres until the model matrix scales them.
 */
#include "pc_port/photo/camera_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/photo/camera_gl.h"

namespace {

// The steps pi / 12 and 2 pi / 24 and the index offsets 25 and 26 in cameraAddSolid are written
// out for 13 rings of 25 points, so these two constants cannot change alone.
constexpr int kCameraRings = 13;  // pole to pole
constexpr int kCameraPoints = 25; // round a ring, the last on the first
constexpr float kCameraLatitudeExponent = 0.3f;
constexpr float kCameraHolsteredSize = 0.85f;
constexpr float kCameraButtonTravel = 0.0025f;
constexpr double kCameraFlashGlowSeconds = 0.12;
constexpr float kCameraHighlightAlpha = 0.4313726f; // 110 / 255
// A unit vector, in the same world axes as the rotation sent beside it.
constexpr float kCameraLight[3] = {0.3003908f, 0.8511072f, 0.4305601f};

// What outlives the build: the two flags and each part's index range. The vertices themselves
// remain only in GL buffers.
struct CameraModelFile {
    bool tried = false;
    bool ready = false;
    CameraPart parts[kCameraPartCount];
};
CameraModelFile g_camera_model;

// The part table: centre, radii, exponents and colour of each solid.
struct PartShape {
    pcvr::Vec3 centre, radii;
    // An exponent of 1 gives a plain ellipse; smaller ones square it off. At 45 degrees the cosine
    // 0.707 becomes 0.90 with exponent 0.3, so the outline pushes out towards its corner.
    float latitude, longitude;
    uint8_t r, g, b;
};
// A row's place is its part number, so the rows must keep the order of the part constants used by
// the draw. Radii are half extents: the first solid is 0.1 m wide, 0.06 m high and 0.028 m deep.
constexpr PartShape kCameraParts[kCameraPartCount] = {
    {{0, 0.012f, 0.02f}, {0.05f, 0.03f, 0.014f}, 0.3f, 0.3f, 210, 58, 46},
    {{0, 0.036f, 0.02f}, {0.0505f, 0.0075f, 0.0145f}, 0.3f, 0.3f, 203, 207, 213},
    {{0, 0, 0.002f}, {0.019f, 0.019f, 0.0055f}, 0.25f, 1, 58, 61, 67},
    {{0, 0, -0.0025f}, {0.0205f, 0.0205f, 0.0015f}, 0.3f, 1, 203, 207, 213},
    {{0, 0, -0.004f}, {0.0145f, 0.0145f, 0.0012f}, 0.6f, 1, 27, 42, 76},
    {{0.03f, 0.0455f, 0.02f}, {0.0065f, 0.0035f, 0.0065f}, 0.5f, 0.5f, 242, 194, 48},
    {{0.032f, 0.024f, 0.0055f}, {0.01f, 0.0055f, 0.0012f}, 0.3f, 0.3f, 242, 242, 234},
    {{0, 0.012f, 0.0345f}, {0.0335f, 0.0255f, 0.0012f}, 0.3f, 0.3f, 30, 32, 36},
    {{0, 0.01f, 0.02f}, {0.0525f, 0.0095f, 0.016f}, 0.3f, 0.3f, 58, 42, 30},
    {{0, 0.095f, 0.036f}, {0.013f, 0.085f, 0.004f}, 0.2f, 0.3f, 42, 32, 24},
    {{0, 0.016f, 0.018f}, {0.072f, 0.052f, 0.04f}, 1, 1, 255, 242, 200},
};

// Red sits in the highest byte and alpha is always 255: 210, 58, 46 becomes 0xD23A2EFF.
uint32_t cameraColourWord(const PartShape& s) {
    return (uint32_t(s.r) << 24) | (uint32_t(s.g) << 16) | (uint32_t(s.b) << 8) | 0xFFu;
}

// The power is taken of the magnitude and the sign put back, because std::pow of a negative number
// with a fractional exponent is NaN.
float signedPower(float w, float e) { return std::copysign(std::pow(std::fabs(w), e), w); }

// Appends 325 vertices and 1728 indices, with the poles on the z axis. Indices are 16 bits wide
// and count from the start of the whole mesh, so a mesh holds at most 201 such solids before they
// wrap. The radii must not be zero, since the normals divide by them.
void cameraAddSolid(CameraMesh& mesh, int part, pcvr::Vec3 c, pcvr::Vec3 r, float p, float q, uint32_t colour) {
    const uint32_t base = uint32_t(mesh.vertices.size());
    const uint32_t firstIndex = uint32_t(mesh.indices.size());
    for (int i = 0; i < kCameraRings; ++i) {
        const float v = -pcvr::kPi / 2 + float(i) * pcvr::kPi / 12;
        for (int k = 0; k < kCameraPoints; ++k) {
            const float u = float(k) * 2 * pcvr::kPi / 24;
            const float cv = std::cos(v), sv = std::sin(v), cu = std::cos(u), su = std::sin(u);
            CameraVertex vertex{};
            vertex.position[0] = c.x + r.x * signedPower(cv, p) * signedPower(cu, q);
            vertex.position[1] = c.y + r.y * signedPower(cv, p) * signedPower(su, q);
            vertex.position[2] = c.z + r.z * signedPower(sv, p);
            // The surface gradient: exponents become 2 - p and 2 - q and each axis is divided by
            // its radius. With both exponents 1 this is the normal of an ordinary ellipsoid.
            pcvr::Vec3 n{signedPower(cv, 2 - p) * signedPower(cu, 2 - q) / r.x,
                         signedPower(cv, 2 - p) * signedPower(su, 2 - q) / r.y, signedPower(sv, 2 - p) / r.z};
            const float len = pcvr::length(n);
            // A vanishing normal cannot be normalised, so it points along z towards the nearer
            // pole.
            n = len < 1e-6f ? pcvr::Vec3{0, 0, sv < 0 ? -1.0f : 1.0f} : n / len;
            n.store(vertex.normal);
            vertex.colour = colour;
            mesh.vertices.push_back(vertex);
        }
    }
    for (int i = 0; i < kCameraRings - 1; ++i)
        for (int k = 0; k < kCameraPoints - 1; ++k) {
            const uint16_t n = uint16_t(base + uint32_t(kCameraPoints * i + k));
            // Offset 1 is the next point round the ring, 25 the same point one ring on, 26 both.
            // For ring 1, point 2 of the first solid, n is 27 and the triangles are 27, 28, 53 and
            // 27, 53, 52, counter-clockwise seen from outside.
            const uint16_t tri[6] = {n, uint16_t(n + 1), uint16_t(n + 26), n, uint16_t(n + 26), uint16_t(n + 25)};
            mesh.indices.insert(mesh.indices.end(), tri, tri + 6);
        }
    mesh.parts[part] = {firstIndex, uint32_t(mesh.indices.size()) - firstIndex};
}

// A new vertex array, bound, with a new vertex buffer of these bytes.
void cameraArrayWithBuffer(GLuint& array, GLuint& buffer, GLsizeiptr bytes, const void* data, GLenum usage) {
    PhotoGl& gl = bw_photo_gl();
    gl.glGenVertexArrays(1, &array);
    // Both stay bound on return, as the caller's attribute pointers are recorded in the bound
    // array and refer to the bound buffer.
    gl.glBindVertexArray(array);
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, bytes, data, usage);
}

void cameraUploadModel(const CameraMesh& mesh) {
    PhotoGl& gl = bw_photo_gl();
    PhotoArrays& a = bw_photo_arrays();
    cameraArrayWithBuffer(a.model, a.modelVertices, GLsizeiptr(mesh.vertices.size() * sizeof(CameraVertex)),
                          mesh.vertices.data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &a.modelIndices);
    // The element buffer binding is stored in the vertex array, so this must happen while the
    // model's array is still bound; the draw then needs to bind only the array.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.modelIndices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
                    GL_STATIC_DRAW);
    // The stride of 28 bytes is three floats of position, three of normal at 12 and the colour
    // word at 24. It must match CameraVertex.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(0));
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
    gl.glEnableVertexAttribArray(1);
    // Bytes are read in memory order, so on a little-endian machine the shader receives alpha
    // first and red last, each scaled to 0..1.
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 28, reinterpret_cast<const void*>(24));
    gl.glEnableVertexAttribArray(2);
}

// The quad, full-screen triangle and empty arrays, right after the model's.
void cameraMakeOtherArrays() {
    PhotoGl& gl = bw_photo_gl();
    PhotoArrays& a = bw_photo_arrays();
    // Storage only, filled later: six vertices of 20 bytes, each three floats of position and two
    // of texture coordinate.
    cameraArrayWithBuffer(a.quad, a.quadBuffer, 120, nullptr, GL_STREAM_DRAW);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(0));
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    gl.glEnableVertexAttribArray(1);
    // The long edge runs along x + y = 2 and so passes through (1, 1): the triangle covers the
    // whole -1..1 square without a diagonal seam.
    static const float kTriangle[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    cameraArrayWithBuffer(a.triangle, a.triangleBuffer, sizeof kTriangle, kTriangle, GL_STATIC_DRAW);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void*>(0));
    gl.glEnableVertexAttribArray(0);
    gl.glGenVertexArrays(1, &a.empty);
    // The array is released before the element buffer, whose unbinding would otherwise be recorded
    // in the array still bound.
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// --- the draw

void multiply4(const float a[16], const float b[16], float out[16]) {
    // Row-major a times b, so b applies first. The result is written while the inputs are still
    // being read, so out must not be either of them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = sum;
        }
}

// Treats p as a point with w = 1 and ignores the bottom row, which is enough for the model matrix
// but not for a projection.
pcvr::Vec3 applyModel(const float m[16], const float p[3]) {
    pcvr::Vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = m[i * 4] * p[0] + m[i * 4 + 1] * p[1] + m[i * 4 + 2] * p[2] + m[i * 4 + 3];
    return out;
}

// The camera's turn in the world without its scale: Ry times the pose's.
void cameraWorldRotation(const pcvr::Mat34& pose, const pcvr::WorldMapping& placement, float out[9]) {
    // The normals are turned by this matrix; leaving the scale out keeps their length, and as the
    // model's scale is uniform no inverse transpose is needed.
    const pcvr::Mat34 world = bw_photo_world_pose(pose, placement);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 3 + j] = world.m[i][j];
}

// Expects the camera program in use and the model's vertex array bound. The offset is in bytes,
// two per index: part 1 starts at index 1728, byte 3456.
void cameraDrawPart(int part, const float viewProjection[16], const float model[16]) {
    PhotoGl& gl = bw_photo_gl();
    float mvp[16];
    multiply4(viewProjection, model, mvp);
    bw_photo_uniform_matrix4(bw_photo_programs().camera.mvp, mvp);
    const CameraPart& p = g_camera_model.parts[part];
    gl.glDrawElements(GL_TRIANGLES, GLsizei(p.indexCount), GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(uintptr_t(p.firstIndex) * 2));
}

void cameraDrawScreen(const float viewProjection[16], const float model[16]) {
    PhotoGl& gl = bw_photo_gl();
    const PhotoScreenUniforms& u = bw_photo_programs().screen;
    const ViewfinderTarget& v = bw_photo_viewfinder();
    float corners[4][3];
    // The corners are taken to world space here, so the quad is drawn with the view projection
    // alone.
    for (int i = 0; i < 4; ++i) applyModel(model, kCameraScreenCorners[i]).store(corners[i]);
    gl.glUseProgram(bw_photo_programs().program[kPhotoScreen]);
    gl.glUniform1i(u.tex, 0);
    gl.glUniform1f(u.alpha, 1);
    gl.glUniform1f(u.opaque, 1);
    // An incomplete target, or one not yet live, sends brightness 0; the quad is still drawn.
    gl.glUniform1f(u.bright, v.complete && v.live ? 1.0f : 0.0f);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, v.complete ? v.texture : 0);
    bw_photo_draw_quad(corners[0], corners[1], corners[2], corners[3], viewProjection);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// Called after the solid parts, whose depth test and rotation it relies on. It leaves unlit and
// alpha changed in the program; bw_photo_draw_camera sets both again on each call.
void cameraDrawHighlight(const float viewProjection[16], const float model[16], float level) {
    PhotoGl& gl = bw_photo_gl();
    const PhotoCameraUniforms& u = bw_photo_programs().camera;
    gl.glUseProgram(bw_photo_programs().program[kPhotoCamera]);
    gl.glUniform1f(u.unlit, 1);
    // Levels above 1 are capped, so alpha peaks at about 0.43; a level of 0.5 gives about 0.22.
    gl.glUniform1f(u.alpha, std::min(level, 1.0f) * kCameraHighlightAlpha);
    gl.glUniform3f(u.emit, 0, 0, 0);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // Source factor one means the colour is blended as already multiplied by its alpha.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The translucent shell is tested against depth but writes none, so it cannot hide what is
    // drawn after it.
    gl.glDepthMask(GL_FALSE);
    gl.glBindVertexArray(bw_photo_arrays().model);
    cameraDrawPart(kCameraHighlightShell, viewProjection, model);
    gl.glBindVertexArray(0);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

} // namespace

const float kCameraScreenCorners[4][3] = {
    {-0.031f, -0.01125f, 0.036f}, {0.031f, -0.01125f, 0.036f}, {0.031f, 0.03525f, 0.036f}, {-0.031f, 0.03525f, 0.036f}};

// The latitude exponent is fixed at 0.3; the caller chooses only the longitude one. The part
// number must be a valid index into the mesh's parts.
void bw_photo_add_superellipsoid(CameraMesh& mesh, int part, pcvr::Vec3 centre, pcvr::Vec3 radii,
                                 float longitudeExponent, uint32_t colour) {
    cameraAddSolid(mesh, part, centre, radii, kCameraLatitudeExponent, longitudeExponent, colour);
}

CameraMesh bw_photo_camera_mesh() {
    CameraMesh mesh;
    mesh.vertices.reserve(size_t(kCameraPartCount) * kCameraRings * kCameraPoints);
    for (int i = 0; i < kCameraPartCount; ++i) {
        const PartShape& s = kCameraParts[i];
        cameraAddSolid(mesh, i, s.centre, s.radii, s.latitude, s.longitude, cameraColourWord(s));
    }
    return mesh;
}

bool bw_photo_build_camera_mesh() {
    CameraModelFile& m = g_camera_model;
    if (m.tried) return m.ready;
    // Returns before tried is set, so a failed load of the entry points does not rule out a later
    // build.
    if (!bw_photo_load_gl()) return false;
    m.tried = true;
    const CameraMesh mesh = bw_photo_camera_mesh();
    // The mesh is local and gone on return, but the draw needs its index ranges.
    std::memcpy(m.parts, mesh.parts, sizeof m.parts);
    cameraUploadModel(mesh);
    cameraMakeOtherArrays();
    m.ready = true;
    bw_photo_log("[VR photo] hand camera ready (%zu vertices, %zu triangles)\n", mesh.vertices.size(),
                 mesh.indices.size() / 3);
    return true;
}

// Forgets the flags and ranges, so the next build uploads again; the vertex array names are not
// cleared here.
void bw_photo_camera_model_reset_for_tests() { g_camera_model = CameraModelFile{}; }

void bw_photo_camera_model_matrix(const pcvr::Mat34& pose, CameraWhere where, const pcvr::WorldMapping& placement,
                                  float out[16]) {
    // Only the rotation part takes this scale; the translation is used as the world pose gives it.
    // With 100 units per metre, a 0.05 m radius becomes 5 units in the hand and 4.25 in the
    // holster.
    const float scale = placement.unitsPerMetre * (where == CameraWhere::InHand ? 1.0f : kCameraHolsteredSize);
    const pcvr::Mat34 world = bw_photo_world_pose(pose, placement);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out[i * 4 + j] = scale * world.m[i][j];
        out[i * 4 + 3] = world.m[i][3];
    }
    out[12] = out[13] = out[14] = 0;
    out[15] = 1;
}

// Held, the camera uses its own frame, full size, and ends with the screen; otherwise it uses the
// holster frame and adds the band, strap and any highlight. It builds nothing, so programs and
// mesh must be ready.
void bw_photo_draw_camera(const float viewProjection[16], const HandCameraState& state, const CameraDrawInputs& in) {
    PhotoGl& gl = bw_photo_gl();
    const PhotoCameraUniforms& u = bw_photo_programs().camera;
    const bool held = state.inHand != 0;
    const pcvr::Mat34& pose = held ? state.cameraFrame : state.holsterFrame;
    float model[16], rot[9];
    bw_photo_camera_model_matrix(pose, held ? CameraWhere::InHand : CameraWhere::Holstered, in.placement, model);
    cameraWorldRotation(pose, in.placement, rot);
    gl.glUseProgram(bw_photo_programs().program[kPhotoCamera]);
    bw_photo_uniform_matrix3(u.rot, rot);
    gl.glUniform3f(u.light, kCameraLight[0], kCameraLight[1], kCameraLight[2]);
    gl.glUniform1f(u.alpha, 1);
    gl.glUniform1f(u.unlit, 0);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(bw_photo_arrays().model);
    gl.glUniform3f(u.emit, 0, 0, 0);
    for (int part :
         {kCameraBody, kCameraTopPlate, kCameraLensBarrel, kCameraLensRing, kCameraLensGlass, kCameraScreenBezel})
        cameraDrawPart(part, viewProjection, model);
    // The shutter held down presses the button into the top plate.
    float button[16];
    // A copy, so that only the button moves.
    std::memcpy(button, model, sizeof button);
    if (held && state.triggerHeld) {
        // The model matrix already holds world units, so the travel is converted too. It is taken
        // off along the second column of the rotation, the camera's own up axis, so the button
        // sinks correctly however the camera is tilted.
        const float travel = kCameraButtonTravel * in.placement.unitsPerMetre;
        for (int i = 0; i < 3; ++i) button[i * 4 + 3] -= travel * rot[i * 3 + 1];
    }
    cameraDrawPart(kCameraShutterButton, viewProjection, button);
    const double sinceShutter = in.now - in.lastShutter;
    // The window is drawn only during the glow: a shutter at 10.00 shows it at 10.05 but not at
    // 10.13. A shutter time later than now gives a negative age and draws nothing.
    if (held && sinceShutter >= 0 && sinceShutter <= kCameraFlashGlowSeconds) {
        gl.glUniform3f(u.emit, 1.6f, 1.6f, 1.5f);
        cameraDrawPart(kCameraFlashWindow, viewProjection, model);
        gl.glUniform3f(u.emit, 0, 0, 0);
    }
    if (held) {
        gl.glBindVertexArray(0);
        cameraDrawScreen(viewProjection, model);
        return;
    }
    cameraDrawPart(kCameraBand, viewProjection, model);
    cameraDrawPart(kCameraStrap, viewProjection, model);
    gl.glBindVertexArray(0);
    // Drawn last so that it blends over the finished solids; levels of 0.01 or less are skipped.
    if (in.highlight > 0.01f) cameraDrawHighlight(viewProjection, model, in.highlight);
}
