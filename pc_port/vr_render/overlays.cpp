// The overlay pieces. The full-view passes are one covering triangle each;
// overlay geometry goes through the one shared stream buffer; controller
// models are uploaded once per model the runtime hands over.
#include "pc_port/vr_render/overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"

using pcvr::Vec3;

namespace {

// Draws what is laid over an eye image (visor, own shadow, quads, controller models) and the
// steadied flat view made from both eyes. Each pass looks up its program and returns early without
// one, then sets the GL state it depends on and draws. Quads are first gathered as triangles in a
// caller's list, which the caller then streams with bw_render_draw_vertex_list under its own
// program and blend state. Controller models pass through a choice between the runtime's model and
// a built-in box, are uploaded when their source changes, and are then drawn from their slot.
// Visor settings, the noise texture, the slots and the box live in one shared state.
constexpr float kSteadyHalfField = 0.57735026f; // tan 30 degrees

// The fallback box: 24 vertices of 8 floats, 36 indices.
struct BoxModel {
    float positions[24 * 3];
    float normals[24 * 3];
    float texCoords[24 * 2];
    uint16_t indices[36];
    // Points into the arrays of this same object, so a box must be built in place: a copy would
    // still refer to the first one's arrays.
    VrHandRenderModel model;
};

struct OverlaysState {
    VisorState visor;
    // Zero until the first visor draw that gets past its checks makes the texture.
    GLuint noise = 0;
    ControllerModelSlot slots[2];
    const void* refusedFrom[2] = {}; // a model found unsound, not scanned again
    bool boxMade = false;
    BoxModel box;
};

OverlaysState& overlaysState() {
    static OverlaysState s;
    return s;
}

// Seven floats a vertex, position then four attributes; the 28-byte stride of the stream draw
// relies on this order.
void push_vertex(OverlayVertexList& list, Vec3 p, const float attr[4]) {
    list.insert(list.end(), {p.x, p.y, p.z, attr[0], attr[1], attr[2], attr[3]});
}

// Takes the corners in order round the edge and splits along the diagonal 0-2, adding six vertices
// (42 floats).
void push_quad(OverlayVertexList& list, const Vec3 c[4], const float attr[4][4]) {
    for (int i : {0, 1, 2, 0, 2, 3}) push_vertex(list, c[i], attr[i]);
}

// Gives each face four vertices of its own, so that normals stay flat across a face instead of
// being shared at the corners.
void build_box(BoxModel& b) {
    const float h[3] = {0.02f, 0.02f, 0.065f};
    const int faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // For each face axis, the two axes its corners run along: a face on y (1) varies x and z.
    const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int f = 0; f < 6; ++f) {
        const int axis = faces[f][0] ? 0 : faces[f][1] ? 1 : 2;
        for (int v = 0; v < 4; ++v) {
            float p[3];
            // Puts the face's own axis at plus or minus its half size; the other two come out zero
            // and are filled from the corner table below.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<float>(faces[f][i]) * h[i];
            p[others[axis][0]] = static_cast<float>(corners[v][0]) * h[others[axis][0]];
            p[others[axis][1]] = static_cast<float>(corners[v][1]) * h[others[axis][1]];
            // Moves the box along z so that it spans -0.1 to 0.03 about the grip's origin. The
            // first corner of the +x face ends at (0.02, -0.02, -0.1).
            p[2] -= 0.035f;
            const int n = f * 4 + v;
            for (int i = 0; i < 3; ++i) {
                b.positions[n * 3 + i] = p[i];
                b.normals[n * 3 + i] = static_cast<float>(faces[f][i]);
            }
            b.texCoords[n * 2] = b.texCoords[n * 2 + 1] = 0.0f;
        }
        // Opposite faces use the same corner order, so one of each pair is wound the other way
        // seen from outside; the controller draw has to keep culling off.
        const uint16_t o = static_cast<uint16_t>(f * 4);
        const uint16_t idx[6] = {o, static_cast<uint16_t>(o + 1), static_cast<uint16_t>(o + 2),
                                 o, static_cast<uint16_t>(o + 2), static_cast<uint16_t>(o + 3)};
        std::copy(idx, idx + 6, b.indices + f * 6);
    }
    // No pixels and a zero texture size make upload_texture choose its plain grey texel.
    b.model = VrHandRenderModel{true, b.positions, b.normals, b.texCoords, 24, b.indices, 36, nullptr, 0, 0};
}

// Hands out the same object each time, which matters because the upload recognises the box by its
// address.
const VrHandRenderModel& fallback_box() {
    OverlaysState& s = overlaysState();
    if (!s.boxMade) {
        build_box(s.box);
        s.boxMade = true;
    }
    return s.box.model;
}

// Only the cheap checks; whether the indices stay inside the vertices is left to
// bw_render_controller_model_sound.
bool usable(const VrHandRenderModel* m) {
    return m && m->loaded && m->positions && m->indices && m->indexCount > 0 && m->vertexCount > 0;
}

void log_refused(int hand, const VrHandRenderModel& m, uint32_t badIndex) {
    std::printf("[VR] controller model of the %s hand refused (index %u, %u vertices, %u indices): the box stands in\n",
                hand ? "right" : "left", badIndex, m.vertexCount, m.indexCount);
    std::fflush(stdout);
}

// The model to show for the hand: its own when sound, else the box.
const VrHandRenderModel& model_for(int hand) {
    OverlaysState& s = overlaysState();
    const VrHandRenderModel* m = bw_render_eye_neighbours().handRenderModel(hand);
    // A refused model is known by its positions pointer, so the index scan and the log line are
    // not repeated for it on later frames.
    if (!usable(m) || m->positions == s.refusedFrom[hand]) return fallback_box();
    // The model in the slot passed the scan before it was uploaded, so it needs no second one.
    if (m->positions == s.slots[hand].uploadedFrom) return *m;
    if (bw_render_controller_model_sound(*m)) return *m;
    uint32_t bad = 0;
    // Finds the greatest index for the log line alone. A model refused for its size can show an
    // index that is in range.
    for (uint32_t i = 0; i < m->indexCount; ++i) bad = std::max<uint32_t>(bad, m->indices[i]);
    log_refused(hand, *m, bad);
    s.refusedFrom[hand] = m->positions;
    return fallback_box();
}

void upload_texture(const VrHandRenderModel& m, GLuint texture) {
    VrGlEntryPoints& gl = bw_render_gl();
    static const uint8_t kGrey[4] = {180, 180, 185, 255};
    // Without pixels, or with a zero side, a single grey texel is uploaded, which gives one colour
    // whatever the texture coordinates are.
    const bool own = m.rgba && m.textureWidth && m.textureHeight;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // RGBA rows are always a multiple of 4 bytes; a larger alignment left by other code would skew
    // images of odd width.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, own ? static_cast<GLsizei>(m.textureWidth) : 1,
                    own ? static_cast<GLsizei>(m.textureHeight) : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    own ? m.rgba : kGrey);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void upload_geometry(const VrHandRenderModel& m, ControllerModelSlot& slot) {
    VrGlEntryPoints& gl = bw_render_gl();
    std::vector<float> v;
    bw_render_interleave_controller_model(m, v);
    // Bound before the buffers, because the vertex array records the index buffer binding and the
    // attribute layout that the later draw relies on.
    gl.glBindVertexArray(slot.vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size_t(m.indexCount) * sizeof(uint16_t)),
                    m.indices, GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) gl.glEnableVertexAttribArray(a);
    // The 32-byte stride is the eight floats of the interleaved vertex: position at 0, normal at
    // 12, texture coordinates at 24.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
    gl.glBindVertexArray(0);
}

// Row-major product a x b. The output is written while the inputs are still being read, so it must
// not be the same array as either.
void mul4(const float a[16], const float b[16], float out[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = sum;
        }
}

// Sets the state and restores nothing: depth test, depth writes and culling stay off until a later
// step turns them on.
void overlay_state(GLenum srcColour, GLenum dstColour, GLenum srcAlpha, GLenum dstAlpha) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(srcColour, dstColour, srcAlpha, dstAlpha);
}

} // namespace

// Blending for colours already multiplied by their alpha: 0.25 at alpha 0.5 over 0.8 gives 0.25 +
// 0.8 x 0.5 = 0.65.
void bw_render_flat_overlay_state() { overlay_state(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

// The count is in floats, not vertices: one quad is 42. The program, its uniforms and the blend
// state must be set by the caller.
void bw_render_draw_vertex_list(const float* floats, size_t count) {
    VrGlEntryPoints& gl = bw_render_gl();
    const CompositorPrograms& p = bw_render_programs();
    gl.glBindVertexArray(p.overlayVertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, p.overlayVertexBuffer);
    // Replaces the whole storage on each call, so a list streamed earlier in the frame is not
    // overwritten while its draw is pending.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(float)), floats, GL_STREAM_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
    gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count / kOverlayFloats));
    gl.glBindVertexArray(0);
}

// The two sizes are half extents, so the quad is 2a by 2b about the pose's origin, with texture
// coordinate (0, 0) at its -x, -y corner.
void bw_render_add_centred_quad(OverlayVertexList& list, const pcvr::Mat34& pose, float a, float b) {
    const Vec3 x = pcvr::column(pose, 0), y = pcvr::column(pose, 1), o = pcvr::position(pose);
    const Vec3 c[4] = {o - x * a - y * b, o + x * a - y * b, o + x * a + y * b, o - x * a + y * b};
    const float uv[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    push_quad(list, c, uv);
}

// Gives the four attributes either texture coordinates or a colour. When a texture rectangle is
// passed the colour is ignored; with neither, they are zero.
void bw_render_add_rect_quad(OverlayVertexList& list, const pcvr::Mat34& pose, float x0, float y0, float x1, float y1,
                             float z, const OverlayTexRect* tex, const float colour[4]) {
    const Vec3 x = pcvr::column(pose, 0), y = pcvr::column(pose, 1), zz = pcvr::column(pose, 2) * z;
    const Vec3 o = pcvr::position(pose) + zz;
    const Vec3 c[4] = {o + x * x0 + y * y0, o + x * x1 + y * y0, o + x * x1 + y * y1, o + x * x0 + y * y1};
    float attr[4][4];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) attr[i][k] = colour ? colour[k] : 0.0f;
    if (tex) {
        // The rectangle's v runs down from the top while the quad's y runs up, hence the flip: v0
        // = 0 and v1 = 0.25 give 0.75 at the y0 edge and 1 at the y1 edge.
        const float t[4][2] = {
            {tex->u0, 1.0f - tex->v1}, {tex->u1, 1.0f - tex->v1}, {tex->u1, 1.0f - tex->v0}, {tex->u0, 1.0f - tex->v0}};
        for (int i = 0; i < 4; ++i) {
            attr[i][0] = t[i][0];
            attr[i][1] = t[i][1];
            attr[i][2] = attr[i][3] = 0.0f;
        }
    }
    push_quad(list, c, attr);
}

// A writable reference: what callers store here is what the next bw_render_draw_visor uses.
VisorState& bw_render_visor_state() { return overlaysState().visor; }

// Takes the negative tangent of the lower edge and answers an angle 14 degrees above it, never
// higher than -35. A tangent of -1.5 (-56.3 degrees) gives about -42.3; -1 gives -31, which is
// held to -35.
float bw_render_visor_collar_degrees(float lowerTangent) {
    return std::min(std::atan(lowerTangent) * 57.2957763671875f + 14.0f, -35.0f);
}

void bw_render_draw_visor(int eye) {
    OverlaysState& s = overlaysState();
    const VisorState& v = s.visor;
    const GLuint program = bw_render_programs().program[kVisor];
    // Written as "not greater than zero" so that a strength that is not a number also skips the
    // pass.
    if (!v.enabled || !(v.strength > 0.0f) || !program) return;
    VrGlEntryPoints& gl = bw_render_gl();
    if (!s.noise) s.noise = bw_render_make_noise_texture();
    bw_render_flat_overlay_state();
    const pcvr::EyeInfo& e = bw_vr_frame()->eyes[eye];
    const GLint* u = bw_render_programs().uniforms[kVisor].loc;
    gl.glUseProgram(program);
    gl.glUniform4f(u[0], e.tanLeft, e.tanRight, e.tanTop, e.tanBottom);
    // Packed row by row, so the upload below asks GL to transpose it.
    const float rot[9] = {e.eyeToHead.m[0][0], e.eyeToHead.m[0][1], e.eyeToHead.m[0][2],
                          e.eyeToHead.m[1][0], e.eyeToHead.m[1][1], e.eyeToHead.m[1][2],
                          e.eyeToHead.m[2][0], e.eyeToHead.m[2][1], e.eyeToHead.m[2][2]};
    gl.glUniformMatrix3fv(u[1], 1, GL_TRUE, rot);
    gl.glUniform3f(u[2], e.eyeToHead.m[0][3], e.eyeToHead.m[1][3], e.eyeToHead.m[2][3]);
    gl.glUniform4f(u[3], v.sphere[0], v.sphere[1], v.sphere[2], v.sphere[3]);
    gl.glUniform3f(u[4], v.sunHead[0], v.sunHead[1], v.sunHead[2]);
    gl.glUniform4f(u[5], v.lightColour[0], v.lightColour[1], v.lightColour[2], v.daylight);
    gl.glUniform4f(u[6], v.strength, v.brightness, bw_render_visor_collar_degrees(e.tanTop), v.fog);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, s.noise);
    gl.glUniform1i(u[7], 0);
    bw_render_draw_covering_triangle();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void bw_render_draw_shadow_compose(int eye, const PresentRequest& request) {
    const GLuint program = bw_render_programs().program[kShadowCompose];
    OwnShadow own;
    bw_render_eye_neighbours().ownShadow(&own);
    // A shadow from another frame would not match this image, so it is skipped, unless the world
    // image itself is being kept from an earlier frame.
    const bool stale = own.frame != bw_vr_frame()->frameNumber && !bw_render_neighbours().keepWorldImage();
    if (!request.shadowMapTexture || !program || !(own.strength > 0.0f) || stale) return;
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    // With multiview both eyes have a layer in the depth array; otherwise the current eye is in
    // layer 0.
    const GLint layer = t.multiview ? eye : 0;
    // The program samples the same depth array that the framebuffer holds, and reading an attached
    // texture while drawing is undefined. The detach comes after the early return, so every path
    // that detaches also reaches the re-attach at the end.
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0, 0);
    // The eye image times the program's colour; its alpha kept.
    overlay_state(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
    const GLint* u = bw_render_programs().uniforms[kShadowCompose].loc;
    gl.glUseProgram(program);
    gl.glUniform1i(u[0], 0);
    gl.glUniform1i(u[1], 1);
    // Handed over without a transpose, unlike the row-major matrices built in this unit, so the
    // request must hold them in GL's column order.
    gl.glUniformMatrix4fv(u[2], 1, GL_FALSE, request.eyeClipToLight[eye]);
    gl.glUniform4f(u[3], static_cast<float>(layer), 2.0f / static_cast<float>(t.width),
                   2.0f / static_cast<float>(t.height), 0.0f);
    // Holding the map size to at least 1 keeps the reciprocal finite when the request gives 0.
    gl.glUniform4f(u[4], own.strength, 1.0f / static_cast<float>(std::max(request.shadowMapSize, 1)), 2.5f,
                   request.shadowDepthBias);
    gl.glUniform3f(u[5], own.tint[0], own.tint[1], own.tint[2]);
    if (u[6] >= 0) gl.glUniformMatrix4fv(u[6], 1, GL_FALSE, request.eyeInverseProjection[eye]);
    if (u[7] >= 0) gl.glUniform4f(u[7], request.nearFadeStart, request.nearFadeEnd, 0.0f, 0.0f);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, t.depthArray);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, request.shadowMapTexture);
    bw_render_draw_covering_triangle();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // Puts back the layer detached above, so that later steps can test against depth again; it
    // assumes the same framebuffer is still bound.
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, t.depthArray, 0, layer);
    // Undoes only the depth write part of overlay_state; the depth test stays off and the blend
    // function stays as set here.
    gl.glDepthMask(GL_TRUE);
}

// Picks the flat view's field so that it fits inside the eye's with a 10 percent margin and has
// the aspect ratio k. Tangents -1.2, 1.0, -1.1, 1.1 at 16:9 give a centre of -0.05, a half width
// of 0.95 and a half height of 0.534, so the output is -1.0, 0.9, -0.534, 0.534.
void bw_render_steady_out_tangents(const pcvr::EyeInfo& e, float k, float out[4]) {
    // The fallback is a centred field 60 degrees high.
    float cx = 0.0f, w = kSteadyHalfField * k, h = kSteadyHalfField;
    const float t0 = e.tanLeft, t1 = e.tanRight, t2 = e.tanTop, t3 = e.tanBottom;
    // The fit needs straight ahead to lie inside the field; tangents with other signs, or not a
    // number, keep the fallback.
    if (t0 < 0.0f && 0.0f < t1 && t2 < 0.0f && 0.0f < t3) {
        // A quarter of the sum is half way between straight ahead and the middle of the eye's
        // field.
        cx = (t0 + t1) * 0.25f;
        w = std::min(cx - 0.9f * t0, 0.9f * t1 - cx);
        h = 0.9f * std::min(t3, -t2);
        // Shrinks whichever side is too large for the ratio and never grows one, so the result
        // stays within the margin.
        if (w / k > h)
            w = k * h;
        else
            h = w / k;
    }
    out[0] = cx - w;
    out[1] = cx + w;
    out[2] = -h;
    out[3] = h;
}

void bw_render_draw_steady_view(int32_t x, int32_t y, int32_t width, int32_t height) {
    const ReprojectionProgram& r = bw_render_reprojection();
    const SteadyView& steady = bw_render_steady_view();
    // Besides skipping an empty target, this keeps the height from dividing by zero in the aspect
    // ratio below.
    if (!r.program || width <= 0 || height <= 0) return;
    VrGlEntryPoints& gl = bw_render_gl();
    const pcvr::FrameState* f = bw_vr_frame();
    float outTan[4];
    // The field is fitted to eye 0 alone, although both eyes' images are given to the program.
    bw_render_steady_out_tangents(f->eyes[0], static_cast<float>(width) / static_cast<float>(height), outTan);
    gl.glViewport(x, y, width, height);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glDepthMask(GL_FALSE);
    gl.glUseProgram(r.program);
    gl.glUniform4f(r.loc[0], outTan[0], outTan[1], outTan[2], outTan[3]);
    const pcvr::Mat34 steadyPose = bw_render_present_view().steadyViewPose;
    for (int e = 0; e < 2; ++e) {
        // Head pose times eye-to-head gives the eye in the space the steady pose is in.
        const pcvr::Mat34 eyeRot = eyemath::compose(f->head.pose, f->eyes[e].eyeToHead);
        // transpose(eye rotation) x steady rotation: an output direction in the eye's frame.
        float m[9];
        // For a rotation the transpose is the inverse. Only the 3 x 3 parts enter, so the view
        // corrects for turning and not for a change of position.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i * 3 + j] = eyeRot.m[0][i] * steadyPose.m[0][j] + eyeRot.m[1][i] * steadyPose.m[1][j] +
                               eyeRot.m[2][i] * steadyPose.m[2][j];
        // The uniform locations come in pairs by eye: eye 1 uses 2 for its rotation, 4 for its
        // tangents and 6 for its sampler.
        gl.glUniformMatrix3fv(r.loc[1 + e], 1, GL_TRUE, m);
        const pcvr::EyeInfo& ei = f->eyes[e];
        gl.glUniform4f(r.loc[3 + e], ei.tanLeft, ei.tanRight, ei.tanTop, ei.tanBottom);
        gl.glUniform1i(r.loc[5 + e], e);
        gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(e));
        gl.glBindTexture(GL_TEXTURE_2D, steady.texture[e]);
    }
    bw_render_draw_covering_triangle();
    // Unit 1 is cleared first so that unit 0 is the active one on return.
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

const ControllerModelSlot& bw_render_controller_slot(int hand) { return overlaysState().slots[hand ? 1 : 0]; }

// Writes eight floats a vertex in the layout that upload_geometry declares. A model without
// normals gets (0, 1, 0), and one without texture coordinates gets (0, 0).
void bw_render_interleave_controller_model(const VrHandRenderModel& m, std::vector<float>& v) {
    v.assign(size_t(m.vertexCount) * 8, 0.0f);
    for (size_t i = 0; i < m.vertexCount; ++i) {
        float* o = &v[i * 8];
        for (int c = 0; c < 3; ++c) o[c] = m.positions[i * 3 + c];
        o[3] = m.normals ? m.normals[i * 3] : 0.0f;
        o[4] = m.normals ? m.normals[i * 3 + 1] : 1.0f;
        o[5] = m.normals ? m.normals[i * 3 + 2] : 0.0f;
        o[6] = m.texCoords ? m.texCoords[i * 2] : 0.0f;
        o[7] = m.texCoords ? m.texCoords[i * 2 + 1] : 0.0f;
    }
}

bool bw_render_controller_model_sound(const VrHandRenderModel& m) {
    if (!usable(&m)) return false;
    // The sizes in 64 bits: a count near the 32-bit top must not wrap the
    // byte sizes of the upload.
    const uint64_t vertexBytes = uint64_t(m.vertexCount) * 32u, indexBytes = uint64_t(m.indexCount) * 2u;
    if (vertexBytes > uint64_t(INT32_MAX) || indexBytes > uint64_t(INT32_MAX)) return false;
    // An index at or past the vertex count would make the draw read outside the vertex buffer;
    // with 24 vertices the highest allowed is 23.
    for (uint32_t i = 0; i < m.indexCount; ++i)
        if (m.indices[i] >= m.vertexCount) return false;
    return true;
}

// Brings the hand's slot in line with the model to show, which may change between the box and the
// runtime's own from one frame to the next.
void bw_render_upload_controller_model(int hand) {
    ControllerModelSlot& slot = overlaysState().slots[hand ? 1 : 0];
    const VrHandRenderModel& m = model_for(hand ? 1 : 0);
    // The positions pointer stands for the model's identity; the box has its own, so a change
    // either way leads to a fresh upload.
    if (slot.vertexArray && slot.uploadedFrom == m.positions) return;
    VrGlEntryPoints& gl = bw_render_gl();
    // The GL names are made once per hand and reused; a later model only replaces their contents.
    if (!slot.vertexArray) {
        gl.glGenVertexArrays(1, &slot.vertexArray);
        gl.glGenBuffers(1, &slot.vertexBuffer);
        gl.glGenBuffers(1, &slot.indexBuffer);
        gl.glGenTextures(1, &slot.texture);
    }
    upload_geometry(m, slot);
    upload_texture(m, slot.texture);
    slot.indexCount = static_cast<int32_t>(m.indexCount);
    // Recorded with the upload because model_for skips the scan for a model with this pointer.
    slot.uploadedFrom = m.positions;
    slot.fallback = &m == &overlaysState().box.model;
}

void bw_render_draw_controller(int hand, const float viewProjection[16], bool worldView) {
    const GLuint program = bw_render_programs().program[kTexturedLit];
    if (!program) return;
    // Comes before the state and bindings below, since an upload binds and unbinds vertex arrays
    // and textures itself.
    bw_render_upload_controller_model(hand);
    const ControllerModelSlot& slot = overlaysState().slots[hand ? 1 : 0];
    const pcvr::Mat34& grip = bw_vr_frame()->hands[hand ? 1 : 0].grip.pose;
    pcvr::Mat34 pose = grip;
    float scale = 1.0f;
    // In the world view the grip is mapped from tracking space into the game's world, and the
    // model is scaled by the same map's factor.
    if (worldView) {
        const eyemath::WorldMap w = eyemath::world_map();
        pose = w.pose(grip);
        scale = w.k;
    }
    // The scale goes on the 3 x 3 part only; the translation was already mapped with the pose.
    const float model[16] = {pose.m[0][0] * scale,
                             pose.m[0][1] * scale,
                             pose.m[0][2] * scale,
                             pose.m[0][3],
                             pose.m[1][0] * scale,
                             pose.m[1][1] * scale,
                             pose.m[1][2] * scale,
                             pose.m[1][3],
                             pose.m[2][0] * scale,
                             pose.m[2][1] * scale,
                             pose.m[2][2] * scale,
                             pose.m[2][3],
                             0,
                             0,
                             0,
                             1};
    float mvp[16];
    mul4(viewProjection, model, mvp);
    // Taken from the pose without the scale, so that the normals keep their length for the
    // lighting.
    const float rot[9] = {pose.m[0][0], pose.m[0][1], pose.m[0][2], pose.m[1][0], pose.m[1][1],
                          pose.m[1][2], pose.m[2][0], pose.m[2][1], pose.m[2][2]};
    VrGlEntryPoints& gl = bw_render_gl();
    const GLint* u = bw_render_programs().uniforms[kTexturedLit].loc;
    // The state of the pass's hands step, so the model draws the same after any overlay.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(u[0], 1, GL_TRUE, mvp);
    gl.glUniformMatrix3fv(u[1], 1, GL_TRUE, rot);
    gl.glUniform1i(u[2], 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, slot.texture);
    gl.glBindVertexArray(slot.vertexArray);
    gl.glDrawElements(GL_TRIANGLES, slot.indexCount, GL_UNSIGNED_SHORT, nullptr);
    gl.glBindVertexArray(0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// Forgets the GL names without deleting them, and clears the box flag so that the box is built
// again in its new place on next use.
void bw_render_overlays_reset_for_tests() { overlaysState() = OverlaysState{}; }
