// One statistics line per picture the emulated headset shows, for test tools
// that look for frozen pictures, flicker and camera jumps without looking at
// the pictures. The eye is shrunk on the graphics card by halving copies, so
// only 64 x 64 pixels ever cross back.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/vr/vr_emu_stats.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"

namespace {

constexpr int kSide = 64;
// Also the length of each kept brightness picture, so pictures in the ring can be compared index
// by index.
constexpr int kPixels = kSide * kSide;
constexpr int kMaxLevels = 8;
// Must equal the array size of StatsRing::pictures, which stats_line indexes modulo this number,
// and the count of mad_c columns in the header.
constexpr int kKept = 6;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kFlushSeconds = 0.25;

// Entry points that SDL looks up; the plain ones too, so the VR layer links no GL library.
struct Gl {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    // The one entry point that may be missing: look_up_all ignores its result, so it has to be
    // tested before each call.
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    void(APIENTRY* genTextures)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* deleteTextures)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* bindTexture)(GLenum, GLuint) = nullptr;
    void(APIENTRY* texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
    void(APIENTRY* texParameteri)(GLenum, GLenum, GLint) = nullptr;
    void(APIENTRY* getTexLevelParameteriv)(GLenum, GLint, GLenum, GLint*) = nullptr;
    void(APIENTRY* getIntegerv)(GLenum, GLint*) = nullptr;
    GLboolean(APIENTRY* isEnabled)(GLenum) = nullptr;
    void(APIENTRY* enable)(GLenum) = nullptr;
    void(APIENTRY* disable)(GLenum) = nullptr;
    void(APIENTRY* readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
};

struct Level {
    int width = 0, height = 0;
    GLuint texture = 0, framebuffer = 0;
};

// The whole state of the statistics. The decision is made once, the GL objects follow the eye's
// size, and the ring carries brightness pictures from one line to the next.
struct Stats {
    int decided = 0; // 0 not yet, 1 on, -1 off
    std::FILE* file = nullptr;
    // Handed to the file as its stream buffer, so it must neither be resized nor freed while the
    // file is open.
    std::vector<char> buffer;
    Gl gl;
    GLuint small = 0, smallFramebuffer = 0, readFramebuffer = 0;
    Level levels[kMaxLevels];
    int levelCount = 0;
    int width = 0, height = 0;
    // The texture whose size was asked last. Together with a width above zero it lets eye_size
    // skip the GL queries.
    std::uint32_t lastTexture = 0;
    pcvr::StatsRing ring;
    // Negative means that nothing was flushed yet, which makes the first line go out at once.
    double lastFlush = -1.0;
};
Stats g_stats;

template <class Fn>
bool look_up(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
    return fn != nullptr;
}

// Each look_up stands to the left of its &&, so all pointers are fetched even after one has
// failed. The answer is true only if every pointer but deleteFramebuffers was found.
bool look_up_all(Gl& gl) {
    bool framebuffers = look_up(gl.genFramebuffers, "glGenFramebuffers");
    framebuffers = look_up(gl.bindFramebuffer, "glBindFramebuffer") && framebuffers;
    framebuffers = look_up(gl.framebufferTexture2D, "glFramebufferTexture2D") && framebuffers;
    framebuffers = look_up(gl.blitFramebuffer, "glBlitFramebuffer") && framebuffers;
    framebuffers = look_up(gl.bindBuffer, "glBindBuffer") && framebuffers;
    look_up(gl.deleteFramebuffers, "glDeleteFramebuffers");
    bool plain = look_up(gl.genTextures, "glGenTextures");
    plain = look_up(gl.deleteTextures, "glDeleteTextures") && plain;
    plain = look_up(gl.bindTexture, "glBindTexture") && plain;
    plain = look_up(gl.texImage2D, "glTexImage2D") && plain;
    plain = look_up(gl.texParameteri, "glTexParameteri") && plain;
    plain = look_up(gl.getTexLevelParameteriv, "glGetTexLevelParameteriv") && plain;
    plain = look_up(gl.getIntegerv, "glGetIntegerv") && plain;
    plain = look_up(gl.isEnabled, "glIsEnabled") && plain;
    plain = look_up(gl.enable, "glEnable") && plain;
    plain = look_up(gl.disable, "glDisable") && plain;
    plain = look_up(gl.readPixels, "glReadPixels") && plain;
    return framebuffers && plain;
}

GLint current(GLenum what) {
    GLint value = 0;
    g_stats.gl.getIntegerv(what, &value);
    return value;
}

// Leaves the new texture bound; callers save and restore the binding around it. Only level 0 gets
// storage, so the filter must be one that uses no mipmaps.
GLuint make_texture(int width, int height, GLint filter) {
    const Gl& gl = g_stats.gl;
    GLuint texture = 0;
    gl.genTextures(1, &texture);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

// Leaves the new framebuffer bound for drawing, which callers must undo as well.
GLuint framebuffer_of(GLuint texture) {
    const Gl& gl = g_stats.gl;
    GLuint framebuffer = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

// Runs once, from decided_on. The entry points come first, so a failure there leaves no empty file
// behind; any failure switches the statistics off for good.
bool switch_on(const char* path) {
    Stats& s = g_stats;
    if (!look_up_all(s.gl)) {
        std::printf("[VR] frame stats: GL entry points missing\n");
        return false;
    }
    s.file = std::fopen(path, "wb");
    if (!s.file) {
        std::printf("[VR] frame stats: cannot write %s\n", path);
        return false;
    }
    s.buffer.resize(64 * 1024);
    // setvbuf has to come before the first write to the stream, so the header follows it.
    std::setvbuf(s.file, s.buffer.data(), _IOFBF, s.buffer.size());
    std::fputs(pcvr::kStatsHeader, s.file);
    const GLint texture = current(GL_TEXTURE_BINDING_2D);
    const GLint draw = current(GL_DRAW_FRAMEBUFFER_BINDING);
    s.small = make_texture(kSide, kSide, GL_NEAREST);
    s.smallFramebuffer = framebuffer_of(s.small);
    // Gets no attachment here: shrink_and_read attaches the eye's texture for each picture and
    // takes it off again.
    s.gl.genFramebuffers(1, &s.readFramebuffer);
    s.gl.bindTexture(GL_TEXTURE_2D, GLuint(texture));
    s.gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    std::printf("[VR] frame stats -> %s\n", path);
    std::fflush(stdout);
    return true;
}

// The first call settles the matter from the environment and the back end, and later calls repeat
// that answer. The back end must therefore be set before the first picture arrives.
bool decided_on() {
    Stats& s = g_stats;
    if (s.decided == 0) {
        const char* path = std::getenv("ZIBBET_VR_EMU_STATS");
        const bool wanted = path && path[0] != '\0' && bw_vr_backend() == pcvr::Backend::Emulated;
        s.decided = wanted && switch_on(path) ? 1 : -1;
    }
    return s.decided > 0;
}

void rebuild_chain(int width, int height) {
    Stats& s = g_stats;
    // Has to run before levelCount is overwritten below, since the old count tells which levels
    // hold GL objects.
    for (int i = 0; i < s.levelCount; ++i) {
        if (s.gl.deleteFramebuffers) s.gl.deleteFramebuffers(1, &s.levels[i].framebuffer);
        s.gl.deleteTextures(1, &s.levels[i].texture);
        s.levels[i] = Level{};
    }
    s.levelCount = bw_vr_emu_stats_levels(width, height);
    int w = width, h = height;
    for (int i = 0; i < s.levelCount; ++i) {
        // Whole-number halving drops the odd pixel. An eye of 1852 x 2056 gives 926 x 1028, 463 x
        // 514, 231 x 257 and 115 x 128, and the last blit goes from there to 64 x 64.
        w /= 2;
        h /= 2;
        Level& level = s.levels[i];
        level.width = w;
        level.height = h;
        level.texture = make_texture(w, h, GL_LINEAR);
        level.framebuffer = framebuffer_of(level.texture);
    }
    std::printf("[VR] frame stats: the eye %dx%d -> 64x64 through %d halving blit(s)\n", width, height, s.levelCount);
}

// False when the eye has no size.
bool eye_size(std::uint32_t eyeTexture) {
    Stats& s = g_stats;
    // The width test matters after a texture without a size: it was remembered too, but with width
    // 0, so it is asked again next time.
    if (eyeTexture == s.lastTexture && s.width > 0) return true;
    const GLint bound = current(GL_TEXTURE_BINDING_2D);
    s.gl.bindTexture(GL_TEXTURE_2D, eyeTexture);
    GLint w = 0, h = 0;
    s.gl.getTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    s.gl.getTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    s.gl.bindTexture(GL_TEXTURE_2D, GLuint(bound));
    s.lastTexture = eyeTexture;
    if (w < 1 || h < 1) {
        s.width = s.height = 0;
        return false;
    }
    // Another texture of the same size, such as the other eye's, keeps the chain. After a sizeless
    // texture the stored size is 0 x 0, so the chain is rebuilt.
    if (w != s.width || h != s.height) {
        // rebuild_chain binds textures and draw framebuffers of its own, so the renderer's
        // bindings are saved here and put back after it.
        const GLint draw = current(GL_DRAW_FRAMEBUFFER_BINDING);
        const GLint texture = current(GL_TEXTURE_BINDING_2D);
        rebuild_chain(w, h);
        s.gl.bindTexture(GL_TEXTURE_2D, GLuint(texture));
        s.gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    }
    s.width = w;
    s.height = h;
    return true;
}

// Shrinks the eye step by step on the graphics card and reads the last picture back. Needs the
// size and chain that eye_size set up for this texture. The bindings and the scissor test it
// changes are restored before it returns.
void shrink_and_read(std::uint32_t eyeTexture, std::uint8_t* rgba) {
    Stats& s = g_stats;
    const Gl& gl = s.gl;
    const GLint read = current(GL_READ_FRAMEBUFFER_BINDING);
    const GLint draw = current(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint pack = current(GL_PIXEL_PACK_BUFFER_BINDING);
    const bool scissor = gl.isEnabled(GL_SCISSOR_TEST);
    // The scissor test also cuts blits, so a rectangle left by the renderer would keep parts of
    // the small pictures from being written.
    gl.disable(GL_SCISSOR_TEST);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, s.readFramebuffer);
    gl.framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eyeTexture, 0);
    int w = s.width, h = s.height;
    for (int i = 0; i < s.levelCount; ++i) {
        const Level& level = s.levels[i];
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, level.framebuffer);
        // At exactly half the size a linear blit averages each 2 x 2 block, so every source pixel
        // counts. One big step to 64 x 64 would sample only a few pixels, and fine detail would
        // flicker in the numbers.
        gl.blitFramebuffer(0, 0, w, h, 0, 0, level.width, level.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // The level just drawn becomes the source of the next blit.
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, level.framebuffer);
        w = level.width;
        h = level.height;
    }
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, s.smallFramebuffer);
    // With no halving levels this reads straight from the eye, since w and h still hold its size.
    gl.blitFramebuffer(0, 0, w, h, 0, 0, kSide, kSide, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The loop left a level bound for reading, so the framebuffer that holds the eye must be bound
    // again before its attachment is removed. Otherwise it would go on referring to the eye's
    // texture after this call.
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, s.readFramebuffer);
    gl.framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, s.smallFramebuffer);
    // With a pack buffer bound, readPixels would take the pointer as an offset into that buffer
    // instead of an address in memory.
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // A row is 64 x 4 = 256 bytes, a multiple of every pack alignment, so no padding falls between
    // rows.
    gl.readPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(pack));
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    if (scissor) gl.enable(GL_SCISSOR_TEST);
}

// The heading in degrees, from -180 to 180, taken from the matrix's third column: no rotation
// gives 0, and an x part of 1 with a z part of 0 gives 90. A turn through 180 shows as a jump of
// about 360.
double yaw_of(const pcvr::Mat34& m) { return std::atan2(m.m[0][2], m.m[2][2]) * kDegreesPerRadian; }

} // namespace

namespace pcvr {

// Expects 64 x 64 pixels of four bytes, tightly packed. The weights add up to 1, so brightness
// runs from 0 to 255.
PictureMeasure measure_picture(const std::uint8_t* rgba) {
    PictureMeasure p;
    p.luma.resize(kPixels);
    std::uint32_t hash = 2166136261u;
    double sum = 0.0, centre = 0.0;
    for (int i = 0; i < kPixels; ++i) {
        const std::uint8_t* px = rgba + 4 * i;
        const float y = 0.299f * px[0] + 0.587f * px[1] + 0.114f * px[2];
        p.luma[i] = y;
        // Alpha is left out, so two pictures that differ only there have the same hash.
        for (int c = 0; c < 3; ++c) hash = (hash ^ px[c]) * 16777619u;
        sum += y;
        const int row = i / kSide, column = i % kSide;
        // The middle 32 x 32 pixels, hence the 1024 below. The square is symmetric, so it does not
        // matter whether rows run from the top or the bottom.
        if (row >= 16 && row < 48 && column >= 16 && column < 48) centre += y;
    }
    p.mean = sum / kPixels;
    p.centre = centre / 1024.0;
    p.hash = hash;
    return p;
}

std::string stats_line(StatsRing& ring, const StatsRow& row, const PictureMeasure& p) {
    // Slot 0 is the whole picture against the one before; slots 1 to 6 are the centre against the
    // picture that many steps back. A real difference is never negative, so -1 means nothing to
    // compare. The first normal picture prints seven of them, and the seventh is the first with
    // none.
    double mad[7] = {-1, -1, -1, -1, -1, -1, -1};
    // Other kinds neither read nor change the ring, so they cannot disturb the comparison between
    // normal frames.
    if (row.kind == 0) {
        for (int k = 1; k <= ring.kept; ++k) {
            // Adding kKept keeps the index from going negative: with next at 2 and k at 3 it is (2
            // - 3 + 6) % 6 = 5.
            const std::vector<float>& old = ring.pictures[(ring.next - k + kKept) % kKept];
            double whole = 0.0, centre = 0.0;
            for (int i = 0; i < kPixels; ++i) {
                const double d = std::fabs(double(p.luma[i]) - double(old[i]));
                whole += d;
                const int r = i / kSide, c = i % kSide;
                if (r >= 16 && r < 48 && c >= 16 && c < 48) centre += d;
            }
            if (k == 1) mad[0] = whole / kPixels;
            mad[k] = centre / 1024.0;
        }
        // Stored only after the comparisons, or with a full ring the oldest picture would be
        // overwritten before it was compared.
        ring.pictures[ring.next] = p.luma;
        ring.next = (ring.next + 1) % kKept;
        if (ring.kept < kKept) ++ring.kept;
    }
    char line[512];
    // The twenty values must stay in the order of the columns in kStatsHeader.
    std::snprintf(line, sizeof line,
                  "%d,%llu,%.3f,%d,%.2f,%.1f,%.1f,%08x,%.2f,%.2f,%.2f,%.1f,%.1f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n",
                  row.kind, static_cast<unsigned long long>(row.frame), row.t, row.mode, row.dtMs, p.mean, p.centre,
                  p.hash, row.x, row.y, row.z, row.yaw, row.trackYaw, mad[0], mad[1], mad[2], mad[3], mad[4], mad[5],
                  mad[6]);
    return line;
}

} // namespace pcvr

int bw_vr_emu_stats_levels(int width, int height) {
    int levels = 0;
    // Both sides must be at least 128, so a level is never smaller than 64 either way: 128 gives
    // one level of 64, and 127 gives none. The cap keeps the index inside Stats::levels.
    while (width > 127 && height > 127 && levels < kMaxLevels) {
        width /= 2;
        height /= 2;
        ++levels;
    }
    return levels;
}

void bw_vr_emu_stats(std::int32_t kind, std::uint32_t eyeTexture, double scriptTime) {
    // The order counts: eye_size calls through GL pointers that decided_on loads, and a zero
    // texture returns before any decision is made.
    if (eyeTexture == 0 || !decided_on() || !eye_size(eyeTexture)) return;
    std::uint8_t rgba[kPixels * 4];
    shrink_and_read(eyeTexture, rgba);
    const pcvr::FrameState& frame = *bw_vr_frame();
    pcvr::Mat34 world{};
    bw_vr_head_world_pose(&world);
    const pcvr::StatsRow row = {kind,
                                frame.frameNumber,
                                scriptTime,
                                bw_vr_mode(),
                                double(frame.dt) * 1000.0,
                                double(world.m[0][3]),
                                double(world.m[1][3]),
                                double(world.m[2][3]),
                                yaw_of(world),
                                yaw_of(frame.head.pose)};
    const std::string line = pcvr::stats_line(g_stats.ring, row, pcvr::measure_picture(rgba));
    std::fputs(line.c_str(), g_stats.file);
    // Writes gather in the buffer and go out about four times a second of frame time, so a reader
    // of the growing file is never far behind and not every picture costs a disk write.
    if (g_stats.lastFlush < 0.0 || frame.time - g_stats.lastFlush >= kFlushSeconds) {
        std::fflush(g_stats.file);
        g_stats.lastFlush = frame.time;
    }
}

// Only reports the decision and does not make it, so it is false until the first picture has been
// handed in.
bool bw_vr_emu_stats_on() { return g_stats.decided > 0; }

void bw_vr_emu_stats_reset_for_tests() {
    // Closing comes first because the stream still writes from the buffer that the next line
    // releases.
    if (g_stats.file) std::fclose(g_stats.file);
    // Sets the decision back to open as well, so the next picture reads the environment again.
    g_stats = Stats{};
}
