// Eye targets: mono world (layer 0 for both eyes) unless the driver attaches
// both layers at once and the multiview programs are ready.
#include "pc_port/vr_render/eye_targets.h"

#include <cstdio>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

// Owns the one set of GL objects that a headset frame is drawn into. bw_render_ensure_eye_targets
// compares the wanted size with the built one and, when they differ, deletes the old set and runs
// build. That makes the two layered arrays, then the world framebuffer, then each eye's
// framebuffers and image, and fills in the size at the end, so a non-zero size marks a finished
// set. The steps lean on GL's current framebuffer binding: each new framebuffer stays bound while
// it is attached to and checked. A current context and loaded entry points are needed.
struct EyeTargetsState {
    EyeTargets targets;
};

EyeTargetsState& eyeTargetsState() {
    static EyeTargetsState s;
    return s;
}

// Makes two layers with a single mip level. The minifying filter has to be set, since GL's default
// one samples mipmaps and would leave a one-level texture incomplete.
void make_array(GLuint& name, GLint format, GLenum pixelFormat, GLenum type, GLint filter, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    gl.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, format, w, h, 2, 0, pixelFormat, type, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

} // namespace

// Overwrites `name` without deleting what it held, so the caller releases an old texture first.
void bw_render_make_image_texture(GLuint& name, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

namespace {

// The status check every framebuffer of the targets goes through.
bool complete(const char* which) {
    // Checks whichever framebuffer is bound now, so it has to follow the attach calls directly;
    // `which` only goes into the log line.
    const GLenum status = bw_render_gl().glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    std::printf("[VR] %s framebuffer incomplete (0x%x)\n", which, static_cast<unsigned>(status));
    std::fflush(stdout);
    return false;
}

// Returns with the new framebuffer bound, which the attach calls and complete() after it rely on.
GLuint new_framebuffer() {
    VrGlEntryPoints& gl = bw_render_gl();
    GLuint fb = 0;
    gl.glGenFramebuffers(1, &fb);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, fb);
    return fb;
}

// Expects t.worldFramebuffer to be bound. On false, an empty world framebuffer is bound, ready for
// build to attach layer 0 instead.
bool attach_multiview(EyeTargets& t) {
    VrGlEntryPoints& gl = bw_render_gl();
    if (!gl.glFramebufferTextureMultiviewOVR || !bw_render_neighbours().multiviewPrograms()) return false;
    // Base view 0 with 2 views: view 0 writes layer 0 and view 1 writes layer 1 in one draw.
    gl.glFramebufferTextureMultiviewOVR(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t.colourArray, 0, 0, 2);
    gl.glFramebufferTextureMultiviewOVR(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, t.depthArray, 0, 0, 2);
    if (complete("multiview eye")) return true;
    // The rejected framebuffer still holds the multiview attachments, so it is swapped for a fresh
    // one before the mono attachments are made.
    gl.glDeleteFramebuffers(1, &t.worldFramebuffer);
    t.worldFramebuffer = new_framebuffer();
    return false;
}

bool make_eye(EyeTargets& t, int eye, bool multiview, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    // With multiview, eye 1 reads layer 1; in mono both eyes read layer 0, the only layer the
    // world is drawn to.
    const GLint layer = multiview ? eye : 0;
    t.eyeLayerFramebuffer[eye] = new_framebuffer();
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t.colourArray, 0, layer);
    if (!complete("eye layer")) return false;
    bw_render_make_image_texture(t.eyeTexture[eye], w, h);
    t.composeFramebuffer[eye] = new_framebuffer();
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.eyeTexture[eye], 0);
    // The compose framebuffer shares the world's depth instead of having its own, so later draws
    // over the eye image can be tested against the world. In mono both eyes share that one depth
    // layer.
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, t.depthArray, 0, layer);
    return complete("eye compose");
}

// Objects made before a failure stay with the size still 0, so the next call
// releases them and starts again.
bool build(EyeTargets& t, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    make_array(t.colourArray, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, w, h);
    make_array(t.depthArray, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GL_NEAREST, w, h);
    t.worldFramebuffer = new_framebuffer();
    bool multiview = attach_multiview(t);
    if (!multiview) {
        gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t.colourArray, 0, 0);
        gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, t.depthArray, 0, 0);
        if (!complete("mono eye")) return false;
    }
    for (int eye = 0; eye < 2; ++eye)
        if (!make_eye(t, eye, multiview, w, h)) return false;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.multiview = multiview;
    t.width = w;
    t.height = h;
    std::printf("[VR] eye targets %dx%d x2, %s\n", w, h, multiview ? "multiview" : "mono world");
    std::fflush(stdout);
    return true;
}

} // namespace

const EyeTargets& bw_render_targets() { return eyeTargetsState().targets; }

void bw_render_wanted_eye_size(int32_t* width, int32_t* height) {
    const pcvr::FrameState* f = bw_vr_frame();
    *width = static_cast<int32_t>(f->eyeWidth);
    *height = static_cast<int32_t>(f->eyeHeight);
    // The hook gets both values already filled with the frame's size and may change them in place.
    bw_render_neighbours().eyeImageSize(width, height);
}

bool bw_render_ensure_eye_targets() {
    int32_t w = 0, h = 0;
    bw_render_wanted_eye_size(&w, &h);
    EyeTargets& t = eyeTargetsState().targets;
    // The array name is tested as well, because a zeroed record would match a wanted size of 0x0
    // with nothing built.
    if (t.colourArray && t.width == w && t.height == h) return true;
    bw_render_delete_eye_targets();
    if (!build(t, w, h)) {
        // The failed framebuffer stays bound otherwise; the names are kept
        // for the next call's release.
        bw_render_gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

void bw_render_delete_eye_targets() {
    VrGlEntryPoints& gl = bw_render_gl();
    EyeTargets& t = eyeTargetsState().targets;
    auto fb = [&](GLuint& name) {
        // Names still 0 are skipped, so a partly built set can be released too.
        if (name) gl.glDeleteFramebuffers(1, &name);
    };
    auto tex = [&](GLuint& name) {
        if (name) gl.glDeleteTextures(1, &name);
    };
    fb(t.worldFramebuffer);
    for (GLuint& f : t.eyeLayerFramebuffer) fb(f);
    for (GLuint& f : t.composeFramebuffer) fb(f);
    tex(t.colourArray);
    tex(t.depthArray);
    for (GLuint& e : t.eyeTexture) tex(e);
    // Zeroing the names makes a second call do nothing and makes the next ensure call build again.
    t = EyeTargets{};
}

void bw_render_release_targets() {
    const PcHostHeapScope cHeap;
    // Without the full table the delete entry points may be null, so the record is then left
    // alone.
    if (bw_render_gl().allFound) bw_render_delete_eye_targets();
}

// Gives the wanted size, which can differ from the built one until the next ensure call. Either
// pointer may be null.
void bw_render_eye_size(int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0;
    bw_render_wanted_eye_size(&w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

// Hands out the world layer framebuffers, not the compose ones. A size of 0 means no finished set,
// even if some names are already non-zero after a failed build.
void bw_render_eye_targets(PcVrEyeTargets* out) {
    if (!out) return;
    const EyeTargets& t = eyeTargetsState().targets;
    *out = PcVrEyeTargets{t.eyeLayerFramebuffer[0], t.eyeLayerFramebuffer[1], t.width, t.height};
}
