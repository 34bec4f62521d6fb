// The glove draw. The posing hands over a mesh in the shared vertex buffer,
// so each hand is streamed to the GPU at once, before the other is posed.
#include "pc_port/vr_render/glove_draw.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/glove_pose.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

// Poses, measures and draws the two gloves for one view, in world units or in room metres. For
// each tracked hand bw_render_draw_gloves builds the palm frame, lets the posing fill a mesh,
// measures the glove's back on world draws, and sends the mesh to GL before the next hand reuses
// the vertex buffer. The static record per hand keeps the index ranges across frames and the back
// height for one headset frame, which bw_render_glove_back_height hands out afterwards.
constexpr PcEnvSwitch kDebugWatch("BRIMWATER_DEBUG_WATCH", PcEnvRule::Present);
// Half the side, in metres, of the square on the palm frame in which the glove's back is measured.
constexpr float kMarkHalf = 0.016457144f;
// The height, in metres, used when no vertex in that square lies above the palm plane.
constexpr float kNoBack = 0.046f;

struct HandDraw {
    // 0 means this hand's indices are not uploaded yet.
    uint32_t rangeCount = 0;
    // Room for 16 ranges, the most a mesh may bring.
    uint32_t first[16] = {}, count[16] = {};
    float backHeight = 0.0f;
    // All ones stands for "never measured", so it matches no real frame number.
    uint64_t backHeightFrame = ~uint64_t{0};
    int watchLines = 0;
};

struct GloveDrawState {
    HandDraw hands[2];
};

GloveDrawState& gloveDrawState() {
    static GloveDrawState s;
    return s;
}

using pcvr::Vec3;

// W: the controller pose x glove frame, with the glove offset.
pcvr::Mat34 palm_frame(int hand) {
    const VrEyeNeighbours& n = bw_render_eye_neighbours();
    // Stays the identity if the hook writes nothing, which leaves the plain grip pose.
    pcvr::Mat34 glove = pcvr::kIdentity34;
    n.gloveFrame(hand, &glove);
    pcvr::Mat34 w = eyemath::compose(bw_vr_frame()->hands[hand].grip.pose, glove);
    n.adjustGlovePose(hand, &w);
    return w;
}

void measure_back(int hand, const GloveMesh& mesh, const pcvr::Mat34& frame, float k) {
    HandDraw& d = gloveDrawState().hands[hand];
    const uint64_t now = bw_vr_frame()->frameNumber;
    // Measured once per hand and headset frame; further draws in the same frame keep the first
    // height.
    if (d.backHeightFrame == now) return;
    d.backHeight = bw_render_measure_glove_back(mesh, frame.m, k);
    d.backHeightFrame = now;
    if (kDebugWatch.on() && d.watchLines < 3) {
        ++d.watchLines;
        std::printf("[VR] watch test: %s glove's back under the badge %.3f m over the palm frame\n",
                    hand ? "right" : "left", d.backHeight);
        std::fflush(stdout);
    }
}

// Joins the mesh's ranges into one index buffer and notes where each starts: ranges of 300 and 120
// indices give first 0 and 300. The glove vertex array must be bound, as it records the element
// buffer binding.
void upload_indices(int hand, const GloveMesh& mesh, GLuint buffer) {
    HandDraw& d = gloveDrawState().hands[hand];
    std::vector<uint16_t> all;
    {
        const PcHostHeapScope host_heap;
        for (uint32_t r = 0; r < mesh.rangeCount; ++r) {
            d.first[r] = static_cast<uint32_t>(all.size());
            d.count[r] = mesh.ranges[r].count;
            all.insert(all.end(), mesh.ranges[r].indices, mesh.ranges[r].indices + mesh.ranges[r].count);
        }
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * 2), all.data(), GL_STATIC_DRAW);
    }
    d.rangeCount = mesh.rangeCount;
}

// Treats `b` as a 4x4 matrix with the bottom row 0, 0, 0, 1, so a's fourth column only enters the
// last column. With `a` the identity and `b` a move by 2 along x, out[3] is 1 * 2 + 0 = 2.
void row_major_product(const float a[16], const pcvr::Mat34& b, float out[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 3; ++k) v += a[r * 4 + k] * b.m[k][c];
            if (c == 3) v += a[r * 4 + 3];
            out[r * 4 + c] = v;
        }
}

void draw_mesh(int hand, const GloveMesh& mesh, const pcvr::Mat34& frame, const float viewProjection[16]) {
    VrGlEntryPoints& gl = bw_render_gl();
    const CompositorPrograms& p = bw_render_programs();
    const GLint* u = p.uniforms[kVertexColour].loc;
    gl.glBindVertexArray(p.gloveVertexArray);
    // Done on a hand's first draw only, so later meshes for that hand must keep the same indices.
    if (gloveDrawState().hands[hand].rangeCount == 0) upload_indices(hand, mesh, p.gloveIndexBuffer[hand]);
    gl.glBindBuffer(GL_ARRAY_BUFFER, p.gloveVertexBuffer);
    // glBufferData gives the buffer new contents for each hand, and draws already issued for the
    // other hand keep theirs.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertexCount * sizeof(GloveDrawVertex)), mesh.vertices,
                    GL_STREAM_DRAW);
    const GLsizei stride = sizeof(GloveDrawVertex);
    for (GLuint a = 0; a < 4; ++a) gl.glEnableVertexAttribArray(a);
    // The offsets must match GloveDrawVertex: three floats at 0, three at 12, four bytes at 24
    // (255 reads as 1.0) and two floats at 28.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(24));
    gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(28));
    // The vertex array still holds the index buffer of the hand drawn last, so this hand's is
    // bound each time.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.gloveIndexBuffer[hand]);
    float mvp[16];
    row_major_product(viewProjection, mesh.modelToWorld, mvp);
    // GL_TRUE makes GL transpose the row-major matrix on upload.
    gl.glUniformMatrix4fv(u[0], 1, GL_TRUE, mvp);
    float model[9];
    // Takes the turning part of the palm frame, not of mesh.modelToWorld, which the positions use.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) model[r * 3 + c] = frame.m[r][c];
    gl.glUniformMatrix3fv(u[1], 1, GL_TRUE, model);
    const HandDraw& d = gloveDrawState().hands[hand];
    // GL wants a byte offset, and an index is two bytes: a range starting at index 300 starts at
    // byte 600.
    for (uint32_t r = 0; r < d.rangeCount; ++r)
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count[r]), GL_UNSIGNED_SHORT,
                          reinterpret_cast<const void*>(uintptr_t{d.first[r]} * 2));
    gl.glBindVertexArray(0);
}

} // namespace

uint32_t bw_render_glove_colour() { return bw_play_glove_calls().activeCaptain() == 1 ? 0x1C48CCFFu : 0xC2180EFFu; }

// Returns the greatest height over the palm plane among the vertices inside the badge's square, in
// metres. `k` is the number of frame units in a metre, 1 for a room frame.
float bw_render_measure_glove_back(const GloveMesh& mesh, const float frame[3][4], float k) {
    float best = 0.0f;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const float* v = mesh.vertices[i].position;
        // The skinned vertex in world (or room) space, then into the palm frame.
        Vec3 w;
        for (int r = 0; r < 3; ++r)
            w[r] = mesh.modelToWorld.m[r][0] * v[0] + mesh.modelToWorld.m[r][1] * v[1] +
                   mesh.modelToWorld.m[r][2] * v[2] + mesh.modelToWorld.m[r][3] - frame[r][3];
        Vec3 local;
        for (int c = 0; c < 3; ++c) {
            const Vec3 axis{frame[0][c], frame[1][c], frame[2][c]};
            const float len = pcvr::length(axis);
            // Dividing by the axis length removes the frame's scale, and dividing by k gives
            // metres: 5 units along the axis at k = 100 are 0.05. An axis of zero length gives 0.
            local[c] = len > 0.0f ? pcvr::dot(w, axis) / len / k : 0.0f;
        }
        // The square is centred on x = 0, z = -0.007, so z runs from about -0.0235 to 0.0095. As
        // `best` starts at 0, heights of -0.01, 0.02 and 0.03 give 0.03.
        if (std::fabs(local.x) < kMarkHalf && std::fabs(local.z + 0.007f) < kMarkHalf && local.y > best) best = local.y;
    }
    return best > 0.0f ? best : kNoBack;
}

bool bw_render_draw_gloves(const float viewProjection[16], bool world) {
    // False only means the glove model is not ready. True does not promise a drawn glove: the
    // program may be missing or both hands untracked.
    if (!bw_play_glove_model_ready()) return false;
    const CompositorPrograms& p = bw_render_programs();
    if (!p.program[kVertexColour]) return true;
    VrGlEntryPoints& gl = bw_render_gl();
    const uint32_t colour = bw_render_glove_colour();
    gl.glUseProgram(p.program[kVertexColour]);
    gl.glUniform3f(p.uniforms[kVertexColour].loc[2], 0.3f, 0.85f, 0.43f);
    const pcvr::FrameState* fs = bw_vr_frame();
    const eyemath::WorldMap map = eyemath::world_map();
    for (int hand = 0; hand < 2; ++hand) {
        const pcvr::HandState& h = fs->hands[hand];
        if (!h.connected || !h.grip.tracked) continue;
        const pcvr::Mat34 room = palm_frame(hand);
        const pcvr::Mat34 frame = world ? map.pose(room) : room;
        const float k = world ? map.k : 1.0f;
        GlovePose pose;
        bw_play_glove_pose(&pose, &h);
        GloveMesh mesh;
        // The mesh is valid only until the next hand is posed, so measuring and drawing both
        // happen within this turn of the loop.
        if (!bw_play_draw_glove(colour, hand, frame, k, pose, &mesh)) continue;
        // Room draws do not measure, so a frame with only those has no back height to give.
        if (world) measure_back(hand, mesh, frame, k);
        draw_mesh(hand, mesh, frame, viewProjection);
    }
    return true;
}

bool bw_render_glove_back_height(int hand, float* metres) {
    // The mask keeps the index at 0 or 1.
    const HandDraw& d = gloveDrawState().hands[hand & 1];
    // A height from an earlier frame is refused and `metres` is left untouched.
    if (d.backHeightFrame != bw_vr_frame()->frameNumber) return false;
    *metres = d.backHeight;
    return true;
}

// Clearing the range counts makes the next draw upload each hand's indices again.
void bw_render_glove_draw_reset_for_tests() { gloveDrawState() = GloveDrawState{}; }
