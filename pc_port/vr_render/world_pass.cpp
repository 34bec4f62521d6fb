// The stereo world pass inside the translator. The pass draws into the eye
// target instead of the translator's frame target; the record it was opened
// with and the shading flags feed the headset-only uniforms of multiview
// draws, and its fog of every draw.
#include "pc_port/vr_render/world_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "QSystem/QParticle/hooks/vr_render.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/player_shadow_map.h"

namespace {

// Redirects the translator's drawing into the eye target for the length of a world pass and puts
// the flat picture's target back afterwards. Begin saves the target, size and aspect, and end
// restores them, clears the flat target and starts the HUD canvas stage, which lasts until the
// frame's end. In between, the stored record and the shading flags supply the near limit, fog and
// fades. Whatever changes the look of later draws first flushes the batch and then has the
// uniforms written again.
constexpr int kColumnSlots = 16;
constexpr int kNoiseSize = 256;
constexpr int kDetailUnit = 15;
constexpr uint32_t kClearsBoth = 0xFFFF;

// A model noted as a light column and the frame it was last noted in. `used` tells an empty slot
// from one noted in frame 0.
struct ColumnSlot {
    const Q3DModel* model = nullptr;
    uint64_t frame = 0;
    bool used = false;
};

struct WorldPassState {
    VrWorldPass pass{};
    bool inWorldPass = false;
    bool worldPassThisFrame = false;
    bool stereoMultiview = false;
    bool hudCanvasStage = false;
    // The flat picture's target, size and aspect, meaningful only while a pass is open.
    uint32_t savedFramebuffer = 0;
    int32_t savedWidth = 0, savedHeight = 0;
    float savedAspect = 0.0f;
    VrShadingFlags flags;
    uint32_t detailTexture = 0;
    ColumnSlot columns[kColumnSlots];
    bool columnLogged = false;
};

WorldPassState& worldPassState() {
    static WorldPassState s;
    return s;
}

// A change of what the following draws look like: what is batched was drawn
// with the old value, and cached uniforms must be written again.
template <typename T>
void change_flag(T& flag, T value) {
    // Setting the same value again costs nothing; a flush here would break up batches for no
    // change.
    if (flag == value) return;
    pc_gx_flush_batch();
    flag = value;
    pc_gx_bump_uniform_gen();
}

bool in_ranges(uint32_t id, const uint32_t (*ranges)[2], size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (id >= ranges[i][0] && id <= ranges[i][1]) return true;
    return false;
}

// Both ends of a range belong to it, so a single id is written as a pair of equal numbers.
bool wide_kind(uint32_t id) {
    static const uint32_t kWide[][2] = {{175, 178}, {222, 225}, {291, 294}, {350, 352},
                                        {361, 365}, {384, 390}, {641, 641}};
    return in_ranges(id, kWide, sizeof(kWide) / sizeof(kWide[0]));
}

bool column_kind(uint32_t id) { return id >= 458 && id <= 461; }

// Value noise on a k x k lattice that wraps, so the texture tiles.
uint32_t mix(uint32_t h) {
    h ^= h >> 13;
    h *= 1274126177u;
    h ^= h >> 16;
    return h;
}

float lattice(int c, int r, int32_t seed) {
    const uint32_t h =
        static_cast<uint32_t>(c) * 374761393u + static_cast<uint32_t>(r) * 668265263u + static_cast<uint32_t>(seed);
    // The low 16 bits mapped to 0..1 with both ends included. The sums above wrap as unsigned
    // numbers, which makes a negative seed harmless and the result the same on every run.
    return static_cast<float>(mix(h) & 0xFFFF) / 65535.0f;
}

// Smoothstep: 0, 0.5 and 1 stay where they are, while 0.25 becomes about 0.156. Its slope is zero
// at both ends, which hides the lattice lines between cells.
float ease(float t) { return t * t * (3.0f - 2.0f * t); }

float value_noise(int x, int y, int k, int32_t seed) {
    // The 256 is the texture's side and must follow kNoiseSize. With k = 8 a cell is 32 pixels
    // wide, so x = 48 lies halfway through cell 1.
    const float u = static_cast<float>(x * k) / 256.0f, w = static_cast<float>(y * k) / 256.0f;
    const int cx = static_cast<int>(std::floor(u)), cy = static_cast<int>(std::floor(w));
    const float fx = ease(u - static_cast<float>(cx)), fy = ease(w - static_cast<float>(cy));
    // The wrap that makes the tile seamless: in the last of 8 cells, the right-hand neighbour is
    // column 0 again.
    const int x0 = cx % k, x1 = (cx + 1) % k, y0 = cy % k, y1 = (cy + 1) % k;
    const float top = lattice(x0, y0, seed) + (lattice(x1, y0, seed) - lattice(x0, y0, seed)) * fx;
    const float bottom = lattice(x0, y1, seed) + (lattice(x1, y1, seed) - lattice(x0, y1, seed)) * fx;
    return top + (bottom - top) * fy;
}

float white_noise(int x, int y) {
    const uint32_t h = 397355484u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(x) * 374761393u;
    return static_cast<float>(mix(h) & 0xFFFF) / 65535.0f;
}

// Leaves the new texture bound on whichever unit is active, so the caller selects the detail unit
// first.
void make_detail_texture(WorldPassState& s) {
    PcHostHeapScope host_heap;
    std::vector<uint8_t> pixels(kNoiseSize * kNoiseSize * 4);
    bw_render_detail_noise_pixels(pixels.data());
    pc_gl.glGenTextures(1, &s.detailTexture);
    pc_gl.glBindTexture(GL_TEXTURE_2D, s.detailTexture);
    pc_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const float level = g_gx_backend.anisotropy_supported ? g_gx_backend.max_anisotropy : 1.0f;
    if (level > 1.0f && pc_gl.glTexParameterf)
        pc_gl.glTexParameterf(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY */, std::min(level, 16.0f));
    if (pc_gl.glGenerateMipmap) pc_gl.glGenerateMipmap(GL_TEXTURE_2D);
    std::printf("[VR] close-up ground detail: its noise texture made (unit %d)\n", kDetailUnit);
    std::fflush(stdout);
}

void bind_detail_texture(WorldPassState& s) {
    if (s.pass.detailStrength <= 0.0f || !pc_gl.glActiveTexture) return;
    // The unit selected before is put back at the end, so that later binds do not land on the
    // detail unit. Unit 0 stands in when the driver cannot be asked.
    GLint active = GL_TEXTURE0;
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    pc_gl.glActiveTexture(GL_TEXTURE0 + kDetailUnit);
    if (!s.detailTexture) make_detail_texture(s);
    pc_gl.glBindTexture(GL_TEXTURE_2D, s.detailTexture);
    pc_gl.glActiveTexture(static_cast<GLenum>(active));
}

// The size and aspect the translator maps its viewports, scissors and copies
// to: the eye image's inside a pass, the flat picture's outside it.
void set_translator_size(int32_t w, int32_t h, float aspect) {
    PcGxScreenState& screen = pc_gx_screen();
    screen.render_w = w;
    screen.render_h = h;
    screen.display_aspect = aspect;
    // Mappings worked out for the old size must not be used with the new one.
    pc_gx_bump_mapping_generation();
}

void restore_frame_target(const WorldPassState& s) {
    g_gx_backend.render_target_framebuffer = s.savedFramebuffer;
    set_translator_size(s.savedWidth, s.savedHeight, s.savedAspect);
}

// Binds a target and clears it whole: the scissor off, the masks on.
void clear_target(uint32_t framebuffer, int32_t w, int32_t h, float r, float g, float b, float a) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A clear obeys the scissor and the write masks, so leftovers from the game's last draw would
    // keep parts of the target. These settings are not put back; both callers invalidate the
    // translator's cached GL state afterwards.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glViewport(0, 0, w, h);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glDepthMask(GL_TRUE);
    pc_gl.glClearColor(r, g, b, a);
    pc_gl.glClearDepth(1.0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace

void bw_render_gx_begin_world_pass(const VrWorldPass& pass) {
    WorldPassState& s = worldPassState();
    // A second begin inside an open pass is refused; it would save the eye target as the flat one,
    // and the end could then not find its way back.
    if (s.inWorldPass || pass.eyeFramebuffer == 0 || !pc_gl_loaded()) return;
    // What is batched so far belongs to the flat picture and must be drawn before the target
    // changes.
    pc_gx_flush_batch();
    s.pass = pass;
    s.savedFramebuffer = g_gx_backend.render_target_framebuffer;
    pc_gx_get_render_size(&s.savedWidth, &s.savedHeight);
    s.savedAspect = pc_gx_screen().display_aspect;
    g_gx_backend.render_target_framebuffer = pass.eyeFramebuffer;
    if (pass.eyeWidth > 0 && pass.eyeHeight > 0)
        set_translator_size(pass.eyeWidth, pass.eyeHeight,
                            static_cast<float>(pass.eyeWidth) / static_cast<float>(pass.eyeHeight));
    s.inWorldPass = s.worldPassThisFrame = true;
    // The record may ask for multiview, but it is used only if its programs are ready as well.
    s.stereoMultiview = pass.multiview != 0 && bw_render_multiview_ready();
    bw_render_reset_shadow_capture();
    s.flags.groundDetail = false;
    bind_detail_texture(s);
    // The eyes start from the game's own clear colour, but opaque.
    const PcGxCopyClear& clear = pc_gx_copy_clear();
    clear_target(pass.eyeFramebuffer, pass.eyeWidth, pass.eyeHeight, clear.color[0], clear.color[1], clear.color[2],
                 1.0f);
    pc_gx_invalidate_gl_state();
}

void bw_render_end_world_pass() {
    WorldPassState& s = worldPassState();
    if (!s.inWorldPass) return;
    // The order counts: the shadow capture is closed, the remaining draws go out, and the player's
    // shadow is laid over the finished world while the eye target is still the current one.
    bw_render_end_shadow_capture();
    pc_gx_flush_batch();
    bw_render_draw_player_shadow_map();
    restore_frame_target(s);
    s.flags.groundDetail = false;
    s.inWorldPass = s.stereoMultiview = false;
    // Cleared to black with zero alpha, so the flat target starts the HUD stage fully transparent.
    clear_target(s.savedFramebuffer, s.savedWidth, s.savedHeight, 0.0f, 0.0f, 0.0f, 0.0f);
    s.hudCanvasStage = true;
    pc_gx_invalidate_gl_state();
}

void bw_render_end_world_pass_if_open() {
    if (worldPassState().inWorldPass) bw_render_end_world_pass();
}

// The record stays readable after the pass has ended, until the next begin replaces it.
const VrWorldPass& bw_render_stored_world_pass() { return worldPassState().pass; }

// The translator asks the near limit and the fog on every draw of a world
// pass: answered here, beside the record, they cost no call to reach it.
float bw_render_eye_near_limit() { return worldPassState().pass.nearPlane; }

// While a world pass is open; outside one, none (the record's own defaults).
void bw_render_stereo_fog(PcGxStereoFog* out) {
    const WorldPassState& s = worldPassState();
    if (!s.inWorldPass) {
        out->scale = 1.0f;
        out->offset = 0.0f;
        out->color[0] = -1.0f;
        out->color[1] = out->color[2] = 0.0f;
        return;
    }
    out->scale = s.pass.fogScale;
    out->offset = s.pass.fogOffset;
    for (int i = 0; i < 3; ++i) out->color[i] = s.pass.fogColour[i];
}

VrWorldPassFlags bw_render_world_pass_flags() {
    const WorldPassState& s = worldPassState();
    return {s.inWorldPass, s.stereoMultiview, s.hudCanvasStage};
}

// Changes the flags alone; the framebuffer, the translator's size and the saved values stay as
// they are, so this neither opens nor closes a pass.
void bw_render_set_world_pass_flags(const VrWorldPassFlags& flags) {
    WorldPassState& s = worldPassState();
    // The fog the translator's programs hold follows whether a pass is open:
    // they must write it again once it is set aside or put back.
    if (s.inWorldPass != flags.inWorldPass || s.stereoMultiview != flags.stereoMultiview) pc_gx_bump_uniform_gen();
    s.inWorldPass = flags.inWorldPass;
    s.stereoMultiview = flags.stereoMultiview;
    s.hudCanvasStage = flags.hudCanvasStage;
}

void bw_render_set_effect_fade(bool on) { change_flag(worldPassState().flags.effectFade, on); }

// Outside a pass, or for 0xFFFF, both flags go off. They are compared together, so a change of
// both costs one flush, and going from id 175 to 178 costs none.
void bw_render_set_particle_kind(uint32_t id) {
    WorldPassState& s = worldPassState();
    const bool inside = s.inWorldPass && id != kClearsBoth;
    const bool wide = inside && wide_kind(id), column = inside && column_kind(id);
    if (s.flags.wideEffectKind == wide && s.flags.columnEffectKind == column) return;
    pc_gx_flush_batch();
    s.flags.wideEffectKind = wide;
    s.flags.columnEffectKind = column;
    pc_gx_bump_uniform_gen();
}

void bw_render_set_column_fade(bool on) {
    WorldPassState& s = worldPassState();
    if (on && !s.columnLogged && s.flags.columnModel != on) {
        s.columnLogged = true;
        std::printf("[VR] an Onion's light column: fades near your eyes (gone within %.0f units, full beyond %.0f)\n",
                    static_cast<double>(s.pass.columnFadeStart), static_cast<double>(s.pass.columnFadeEnd));
        std::fflush(stdout);
    }
    // The message above appears once, at the first switch-on; the flag itself is set on every
    // call.
    change_flag(s.flags.columnModel, on);
}

void bw_render_set_ground_detail(bool on) {
    // Ground detail cannot be switched on outside a pass, and begin and end both turn it off.
    change_flag(worldPassState().flags.groundDetail, on && worldPassState().inWorldPass);
}

VrShadingFlags bw_render_shading_flags() { return worldPassState().flags; }

// Returns the model's slot, or -1 for null. Noting a known model again renews its frame, which
// keeps it from being the next one replaced when all 16 slots are taken.
int bw_render_note_column_model(const Q3DModel* model) {
    if (!model) return -1; // a column whose model did not load
    WorldPassState& s = worldPassState();
    const uint64_t now = pc_gx_frame_number();
    int slot = -1;
    for (int i = 0; i < kColumnSlots && slot < 0; ++i)
        if (s.columns[i].used && s.columns[i].model == model) slot = i;
    if (slot < 0) {
        // The least recently noted slot; an unused one is the oldest of all.
        slot = 0;
        for (int i = 1; i < kColumnSlots; ++i) {
            const ColumnSlot& c = s.columns[i];
            const ColumnSlot& best = s.columns[slot];
            // Once an empty slot is chosen, nothing displaces it; among used slots the smallest
            // frame number wins.
            if (best.used && (!c.used || c.frame < best.frame)) slot = i;
        }
    }
    s.columns[slot] = ColumnSlot{model, now, true};
    return slot;
}

bool bw_render_is_column_model(const Q3DModel* model) {
    const WorldPassState& s = worldPassState();
    if (!s.inWorldPass || !model) return false;
    const uint64_t now = pc_gx_frame_number();
    for (const ColumnSlot& c : s.columns)
        if (c.used && c.model == model && now - c.frame <= 2) return true;
    return false;
}

bool bw_render_in_world_pass() { return worldPassState().inWorldPass; }
bool bw_render_world_pass_this_frame() { return worldPassState().worldPassThisFrame; }
bool bw_render_hud_canvas_stage() { return worldPassState().hudCanvasStage; }
bool bw_render_stereo_multiview() { return worldPassState().stereoMultiview; }

// Writes 256 x 256 RGBA pixels, so `out` must have room for 262144 bytes. The seeds are fixed, and
// each call gives the same picture.
void bw_render_detail_noise_pixels(uint8_t* out) {
    PcHostHeapScope host_heap;
    std::vector<float> v(kNoiseSize * kNoiseSize);
    float lo = 1e30f, hi = -1e30f;
    for (int y = 0; y < kNoiseSize; ++y)
        for (int x = 0; x < kNoiseSize; ++x) {
            // Three lattices, each twice as fine as the one before, and a little noise per pixel.
            // The weights add up to 1.
            const float n = 0.5f * value_noise(x, y, 8, -2048144777) + 0.28f * value_noise(x, y, 16, 198677742) +
                            0.15f * value_noise(x, y, 32, -1849467035) + 0.07f * white_noise(x, y);
            v[static_cast<size_t>(y * kNoiseSize + x)] = n;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    // The found range is stretched to 0..255: with lo 0.2 and hi 0.8, a value of 0.35 becomes 64.
    // The lower limit keeps a flat picture from dividing by zero.
    const float span = std::max(hi - lo, 0.0001f);
    for (size_t i = 0; i < v.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(std::lround((v[i] - lo) / span * 255.0f));
        out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = b;
        out[i * 4 + 3] = 255;
    }
}

uint32_t bw_render_detail_texture() { return worldPassState().detailTexture; }

// Ends what belongs to one frame. An open pass is not closed here; its flag and saved target stay.
void bw_render_world_pass_frame_end() {
    worldPassState().worldPassThisFrame = false;
    worldPassState().hudCanvasStage = false;
}

void bw_render_world_pass_reset_for_tests() {
    WorldPassState& s = worldPassState();
    // An open pass has the translator pointing at the eye target; the saved values must be put
    // back before they are wiped.
    if (s.inWorldPass) restore_frame_target(s);
    s = WorldPassState{};
}
