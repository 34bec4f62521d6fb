// Frame captures. The request's name comes from scripts and test drivers, so
// it is checked before it becomes part of a path; every file is written,
// flushed and closed with each step checked, and a file left half written is
// removed.
#include "pc_port/vr_render/captures.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/world_switches.h"

namespace {

// Turns a requested name into PPM pictures of what was rendered. A request is parked in one static
// state; bw_render_take_capture_request hands its name out and clears it, and the capture
// functions take that name as an argument. bw_render_capture_eyes picks one of three eye pictures
// (crop, small, side by side), while the steady view and the window have functions of their own.
// Pixels come back from GL bottom row first, are flipped or halved to top-first RGB, and end in
// bw_render_write_ppm. The same state keeps GL targets and buffers between captures, so a GL
// context must be current for everything but the request, name, crop-parsing, reduction and
// file-writing functions.
constexpr PcEnvValue kCrop("BRIMWATER_CAPTURE_CROP");
constexpr PcEnvValue kCaptureDir("ZIBBET_VR_CAPTURE_DIR");
constexpr PcEnvSwitch kCanvas("BRIMWATER_CAPTURE_CANVAS", PcEnvRule::Present);
constexpr PcEnvSwitch kSmall("BRIMWATER_CAPTURE_SMALL", PcEnvRule::Present);
// Compared with strlen, so the closing zero is not counted: 64 characters pass, 65 do not.
constexpr size_t kMaxNameLength = 64;

// The small capture's three-level texture and the framebuffer on its level 0.
struct SmallTarget {
    GLuint texture = 0, framebuffer = 0;
    int32_t width = 0, height = 0;
};

// The flag is kept apart from the name because an empty name is a valid request, which ends up as
// "capture".
struct CaptureState {
    bool requested = false;
    std::string name;
    SmallTarget small;
    // The steady capture's 1280 x 720 target, made on first use.
    SmallTarget steady;
    // The side-by-side capture's band and output buffers, kept between
    // captures: fresh megabytes each time cost more in page faults than the
    // reduction itself.
    std::vector<uint8_t> band, out;
};

CaptureState& capturesState() {
    static CaptureState s;
    return s;
}

// Path separators, spaces and '%' are not in the set, so an accepted name stays a single part of
// the path.
bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

// Flushed at once, so the line is out even if the program stops soon after.
void fail(const std::string& path) {
    std::printf("[VR] capture failed: %s\n", path.c_str());
    std::fflush(stdout);
}

// The head in the world and its heading (degrees), for the capture lines.
void head_in_world(pcvr::Vec3* pos, float* heading) {
    // The head's translation is the fourth column of its pose, in metres. It is scaled to world
    // units, turned by the mapping's yaw about the vertical axis and added to the mapping's
    // origin; height takes no part in the turn.
    const pcvr::FrameState* f = bw_vr_frame();
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    // Without a mapping the scale falls back to 15.6 units a metre; yaw and origin are still read
    // from the mapping as they stand.
    const float upm = w->mapped ? w->unitsPerMetre : 15.6f;
    const float s = std::sin(w->yaw), c = std::cos(w->yaw);
    const float hx = f->head.pose.m[0][3] * upm, hy = f->head.pose.m[1][3] * upm, hz = f->head.pose.m[2][3] * upm;
    *pos = {w->origin.x + c * hx + s * hz, w->origin.y + hy, w->origin.z - s * hx + c * hz};
    // The third column is the head's z axis, turned by the same yaw as the position. Its x and z
    // give the heading: an unturned head (0, 1) under a yaw of 90 degrees becomes (1, 0), and
    // atan2(1, 0) is 90.
    const float zx = f->head.pose.m[0][2], zz = f->head.pose.m[2][2];
    *heading = std::atan2(c * zx + s * zz, -s * zx + c * zz) * 57.29578f;
}

// Coordinates are GL's, with y counted from the bottom. The framebuffer stays bound for reading
// afterwards; callers that care bind another themselves.
std::vector<uint8_t> read_rgba(GLuint readFramebuffer, int32_t x, int32_t y, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    // Rows are packed without padding, which is what the size of `px` and the later row arithmetic
    // assume.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// RGBA bottom row first to RGB top row first.
std::vector<uint8_t> flip_to_rgb(const std::vector<uint8_t>& rgba, int32_t w, int32_t h) {
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int32_t row = 0; row < h; ++row) {
        // Output row 0 takes GL row h - 1: with h = 720, row 0 reads row 719 and row 719 reads row
        // 0. Alpha is dropped on the way.
        const uint8_t* src = &rgba[size_t(h - 1 - row) * size_t(w) * 4];
        uint8_t* dst = &rgb[size_t(row) * size_t(w) * 3];
        for (int32_t x = 0; x < w; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}

// memcpy instead of a cast, since a byte pointer need not be aligned for a 32-bit read.
uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The four pixels' channels summed in two 16-bit lanes per word (at most
// 4 x 255 each, so no lane overflows) and shifted right by 2: each channel
// the floor of the four's average, as if done one byte at a time.
uint32_t average4(uint32_t p, uint32_t q, uint32_t r, uint32_t s) {
    constexpr uint32_t kLanes = 0x00FF00FFu;
    // Bytes 0 and 2 of each word are summed here and bytes 1 and 3 below. As every byte gets the
    // same arithmetic, the machine's byte order does not matter.
    const uint32_t even = (p & kLanes) + (q & kLanes) + (r & kLanes) + (s & kLanes);
    const uint32_t odd = ((p >> 8) & kLanes) + ((q >> 8) & kLanes) + ((r >> 8) & kLanes) + ((s >> 8) & kLanes);
    // The shift moves the upper lane's two lowest bits into the top of the lower lane, and the
    // mask drops them. Four values 255, 255, 255 and 254 sum to 1019, and 1019 >> 2 gives 254.
    return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// Four pixels of two rows reduced to two pixels (RGBA), each channel the
// floor of its four values' average.
#if defined(__SSE2__)
// Four pixels of two rows summed into two output pixels, their channels in
// 16-bit lanes (0-3 the first, 4-7 the second), four times the average.
__m128i sum_four(const uint8_t* a, const uint8_t* b) {
    // Unpacking against zero widens each byte to 16 bits, so a sum of up to 1020 fits its lane.
    const __m128i zero = _mm_setzero_si128();
    const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    // 16-bit lanes: pixels 0 and 1 in `lo`, 2 and 3 in `hi`, both rows added.
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
    // Each pixel pair's halves added.
    return _mm_unpacklo_epi64(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)), _mm_add_epi16(hi, _mm_srli_si128(hi, 8)));
}

// After the shift no lane exceeds 255, so the saturating pack never clips. Both rows must have 16
// readable bytes, and exactly 8 bytes are written.
void reduce_four(const uint8_t* a, const uint8_t* b, uint8_t out[8]) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(_mm_srli_epi16(sum_four(a, b), 2), _mm_setzero_si128()));
}

// Eight pixels of two rows reduced to four (RGBA), as reduce_four twice.
void reduce_eight(const uint8_t* a, const uint8_t* b, uint8_t out[16]) {
    // Reads 32 bytes from each row. The pack puts `first` in the low half, which keeps the four
    // output pixels in order from left to right.
    const __m128i first = _mm_srli_epi16(sum_four(a, b), 2), second = _mm_srli_epi16(sum_four(a + 16, b + 16), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
}
#else
// The plain version for builds without SSE2. It must round down exactly as the SSE2 one and
// average4 do, because reduce_rows mixes the widths within a single row.
void reduce_four(const uint8_t* a, const uint8_t* b, uint8_t out[8]) {
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 4; ++c)
            out[p * 4 + c] = static_cast<uint8_t>(
                (unsigned(a[p * 8 + c]) + a[p * 8 + 4 + c] + b[p * 8 + c] + b[p * 8 + 4 + c]) >> 2);
}

void reduce_eight(const uint8_t* a, const uint8_t* b, uint8_t out[16]) {
    reduce_four(a, b, out);
    reduce_four(a + 16, b + 16, out + 8);
}
#endif

// Output rows r0 .. r1 - 1 of one eye from GL rows held in `band`, whose
// first row is GL row `firstRow`.
void reduce_rows(const uint8_t* band, int32_t firstRow, int32_t width, int32_t height, uint8_t* out, int32_t outWidth,
                 int32_t column, int32_t r0, int32_t r1) {
    // An odd width loses its last column and an odd height its lowest GL row, since only whole 2 x
    // 2 blocks are reduced.
    const int32_t halfW = width / 2;
    const size_t stride = size_t(width) * 4;
    for (int32_t row = r0; row < r1; ++row) {
        // Image rows 2 row and 2 row + 1 from the top; GL keeps the bottom row first.
        const uint8_t* a = band + size_t(height - 1 - 2 * row - firstRow) * stride;
        // `b` is the image row below `a`, which is one GL row earlier in memory. With height 1000
        // and firstRow 790, output row 0 uses band rows 209 and 208, and output row 104 uses rows
        // 1 and 0.
        const uint8_t* b = a - stride;
        uint8_t* o = out + (size_t(row) * size_t(outWidth) + size_t(column)) * 3;
        int32_t col = 0;
        // Whole words while another output pixel of this row follows: each
        // word's alpha lands on the next pixel, which is written after it
        // (the byte after a row's last pixel is another eye's or row's).
        for (; col + 4 < halfW; col += 4, a += 32, b += 32, o += 12) {
            uint8_t four[16];
            reduce_eight(a, b, four);
            // Each 4-byte copy advances by 3, so the next pixel's red overwrites the alpha just
            // written.
            for (int p = 0; p < 4; ++p) std::memcpy(o + 3 * p, four + 4 * p, 4);
        }
        // Handles what the wide loop left, writing exactly 6 bytes a step. With halfW 8 the wide
        // loop does pixels 0-3 and this one does 4-7; with halfW 9 the wide loop does 0-7 and
        // pixel 8 falls to the single step below.
        for (; col + 2 <= halfW; col += 2, a += 16, b += 16, o += 6) {
            uint8_t two[8];
            reduce_four(a, b, two);
            o[0] = two[0];
            o[1] = two[1];
            o[2] = two[2];
            o[3] = two[4];
            o[4] = two[5];
            o[5] = two[6];
        }
        if (col < halfW) {
            const uint32_t v = average4(load32(a), load32(a + 4), load32(b), load32(b + 4));
            uint8_t px[4];
            std::memcpy(px, &v, 4);
            o[0] = px[0];
            o[1] = px[1];
            o[2] = px[2];
        }
    }
}

bool crop_capture(const std::string& path, const int32_t crop[4]) {
    const EyeTargets& t = bw_render_targets();
    // The corner is clamped into the eye first, so at least one pixel remains for the size. In an
    // eye 2000 wide, x 1900 with width 300 gives a crop 100 wide.
    const int32_t x = std::clamp(crop[0], 0, t.width - 1), y = std::clamp(crop[1], 0, t.height - 1);
    const int32_t cw = std::min(crop[2], t.width - x), ch = std::min(crop[3], t.height - y);
    // The crop counts y from the top and GL from the bottom. In an eye 1000 high, y 100 and height
    // 200 start at GL row 700 and end at row 899, which is image row 100.
    const std::vector<uint8_t> px = read_rgba(t.composeFramebuffer[0], x, t.height - y - ch, cw, ch);
    return bw_render_write_ppm(path, cw, ch, flip_to_rgb(px, cw, ch).data());
}

// Halves with a floor of 1, as GL sizes mipmap levels: 3 and 2 both give 1. Other sizes would
// leave the level chain inconsistent.
int32_t smaller_side(int32_t s) { return s < 4 ? 1 : s / 2; }

// The old objects go first, so a changed eye size does not leak them. The new texture and
// framebuffer are left bound.
void make_small_target(SmallTarget& t, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    if (t.framebuffer) gl.glDeleteFramebuffers(1, &t.framebuffer);
    if (t.texture) gl.glDeleteTextures(1, &t.texture);
    gl.glGenTextures(1, &t.texture);
    gl.glBindTexture(GL_TEXTURE_2D, t.texture);
    for (int level = 0, lw = w, lh = h; level < 3; ++level, lw = smaller_side(lw), lh = smaller_side(lh))
        gl.glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Stops the chain at level 2. Otherwise GL would expect levels down to 1 x 1, and
    // glGenerateMipmap would fill them all.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
    gl.glGenFramebuffers(1, &t.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    t.width = w;
    t.height = h;
}

// Eye 0 at a sixteenth of its pixels, through the texture's own mipmaps.
bool small_capture(const std::string& path) {
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    SmallTarget& small = capturesState().small;
    // The target is kept between captures and remade when the eye size changes, because the blit
    // below copies 1:1.
    if (!small.texture || small.width != t.width || small.height != t.height)
        make_small_target(small, t.width, t.height);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[0]);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, small.framebuffer);
    gl.glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Unbinds both the read and the draw side before the texture is used as a mipmap source.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glBindTexture(GL_TEXTURE_2D, small.texture);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    GLint w = 0, h = 0;
    // The level's size is asked of GL, so the buffer fits what glGetTexImage writes. An eye of
    // 2000 x 1000 gives 500 x 250 at level 2.
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &w);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return bw_render_write_ppm(path, w, h, flip_to_rgb(px, w, h).data());
}

// Used by the crop and small captures. It prints one decimal, the frame number and the frame time;
// the side-by-side line below has whole numbers only.
void log_exact_capture(const std::string& folder, const std::string& name, pcvr::Vec3 pos, float heading) {
    const pcvr::FrameState* f = bw_vr_frame();
    std::printf("[VR] capture %s/%s.ppm (head at %.1f %.1f %.1f, heading %.1f, frame %llu, dt %.2f ms)\n",
                folder.c_str(), name.c_str(), pos.x, pos.y, pos.z, heading,
                static_cast<unsigned long long>(f->frameNumber), f->dt * 1000.0f);
    std::fflush(stdout);
}

// Each eye is read a band of rows at a time into a buffer the cache holds,
// and reduced while it is there; the output is written in full by the
// reduction (an eye of 1 pixel or less a side leaves its half black).
bool side_by_side_capture(const std::string& path) {
    constexpr int32_t kBandOutputRows = 105;
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    // Eye 0 fills the left half and eye 1 the right. An odd eye width of 2001 gives 1000 pixels an
    // eye and an output 2000 wide.
    const int32_t half = t.width / 2, outW = 2 * half, outH = t.height / 2;
    std::vector<uint8_t>& out = capturesState().out;
    std::vector<uint8_t>& band = capturesState().band;
    // The size is kept at 1 byte or more, so the buffer is not empty when a side halves to 0.
    out.resize(std::max<size_t>(size_t(outW) * size_t(outH) * 3, 1));
    band.resize(size_t(t.width) * size_t(2 * kBandOutputRows) * 4);
    // The buffers still hold the previous capture, and no reduction runs for such an eye.
    if (t.width <= 1 || t.height <= 1) std::fill(out.begin(), out.end(), uint8_t(0));
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int eye = 0; eye < 2 && t.width > 1 && t.height > 1; ++eye) {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[eye]);
        for (int32_t r0 = 0; r0 < outH; r0 += kBandOutputRows) {
            const int32_t r1 = std::min(r0 + kBandOutputRows, outH);
            // Output rows r0 to r1 - 1 need GL rows from height - 2 * r1 upward. With height 1000
            // the first band reads rows 790-999 and the last, output rows 420-499, reads rows
            // 0-159.
            const int32_t firstRow = t.height - 2 * r1;
            gl.glReadPixels(0, firstRow, t.width, 2 * (r1 - r0), GL_RGBA, GL_UNSIGNED_BYTE, band.data());
            reduce_rows(band.data(), firstRow, t.width, t.height, out.data(), outW, eye * half, r0, r1);
        }
    }
    return bw_render_write_ppm(path, outW, outH, out.data());
}

// `w` and `h` must be the size of the texture's level 0, as glGetTexImage writes the entire level
// into a buffer made from them. The copies are dumped even when there is no canvas texture.
void canvas_capture(const std::string& base, uint32_t texture, int32_t w, int32_t h) {
    if (!kCanvas.on()) return;
    bw_render_dump_copies(base.c_str());
    if (!texture || w <= 1 || h <= 1) return;
    VrGlEntryPoints& gl = bw_render_gl();
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    const std::vector<uint8_t> half = bw_render_canvas_half(px.data(), w, h);
    bw_render_write_ppm(base + "_canvas.ppm", w / 2, h / 2, half.data());
}

} // namespace

// A second request before the first is taken replaces its name; nothing is queued.
void bw_render_request_capture(const char* name) {
    capturesState().requested = true;
    capturesState().name = name ? name : "";
}

bool bw_render_capture_requested() { return capturesState().requested; }

std::string bw_render_take_capture_request() {
    CaptureState& s = capturesState();
    s.requested = false;
    // The exchange leaves the stored name empty, so an old name cannot reappear with a later
    // request.
    return std::exchange(s.name, std::string());
}

std::string bw_render_capture_file_name(const char* requested) {
    if (!requested || !requested[0]) return "capture";
    const size_t n = std::strlen(requested);
    // Refusing a leading dot rules out "." and ".." as well as hidden files. "run-1.final" passes;
    // "a/b" becomes "capture".
    bool ok = n <= kMaxNameLength && requested[0] != '.';
    for (size_t i = 0; ok && i < n; ++i) ok = name_char(requested[i]);
    if (ok) return requested;
    // The precision cuts a long name to 64 characters in the log line.
    std::printf("[VR] capture: the name \"%.64s\" cannot be a file name; \"capture\" instead\n", requested);
    std::fflush(stdout);
    return "capture";
}

std::string bw_render_capture_folder() {
    const char* dir = kCaptureDir.text();
    // An empty variable counts as unset. The default is relative, so it depends on the working
    // directory.
    return dir && dir[0] ? dir : "vr_captures";
}

bool bw_render_parse_crop(const char* text, int32_t out[4]) {
    if (!text) return false;
    // Parsed into a local array, so `out` is untouched on failure. Text after the fourth number is
    // ignored, and a negative x or y passes here and is clamped by crop_capture.
    int v[4] = {};
    if (std::sscanf(text, "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    if (v[2] <= 0 || v[3] <= 0) return false;
    for (int i = 0; i < 4; ++i) out[i] = v[i];
    return true;
}

bool bw_render_write_ppm(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb) {
    // Binary mode matters on Windows, where text mode would turn each 10 byte in the pixels into
    // two bytes.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        fail(path);
        return false;
    }
    char header[48];
    const int headerLength = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, height);
    const size_t bytes = size_t(width) * size_t(height) * 3;
    bool ok = std::fwrite(header, 1, size_t(headerLength), f) == size_t(headerLength);
    // `bytes` is 0 when a side halved to 0, and the header alone then counts as a full write.
    ok = ok && (bytes == 0 || std::fwrite(rgb, 1, bytes, f) == bytes);
    // The call stands left of `&&` so that it runs even after an earlier failure; swapped round, a
    // failed write would skip fclose and leave the file open. A full disk may show up only at
    // these two steps.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) return true;
    // Removed after the close, because Windows does not delete a file that is still open this way.
    std::remove(path.c_str());
    fail(path);
    return false;
}

void bw_render_reduce_eye(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* out, int32_t outWidth,
                          int32_t column) {
    if (width <= 1 || height <= 1) return;
    // The entire eye serves as one band starting at GL row 0.
    reduce_rows(rgba, 0, width, height, out, outWidth, column, 0, height / 2);
}

std::vector<uint8_t> bw_render_canvas_half(const uint8_t* rgba, int32_t width, int32_t height) {
    const int32_t w = width / 2, h = height / 2;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Takes the top left pixel of each 2 x 2 block rather than an average. The input is
            // already top row first, so nothing is flipped.
            const uint8_t* p = &rgba[(size_t(2 * y) * size_t(width) + size_t(2 * x)) * 4];
            for (int c = 0; c < 3; ++c)
                out[(size_t(y) * size_t(w) + size_t(x)) * 3 + c] =
                    static_cast<uint8_t>(std::min(255, p[c] + (255 - p[3]) / 2));
        }
    return out;
}

// The crop is tried first, then the small capture, then side by side. The first two return early,
// so the canvas is written only along with the side-by-side picture.
void bw_render_capture_eyes(const std::string& requested, uint32_t canvasTexture, int32_t canvasWidth,
                            int32_t canvasHeight) {
    const EyeTargets& t = bw_render_targets();
    // No eye colour array means no eye targets to read, and the request ends without a file or a
    // log line.
    if (!t.colourArray) return;
    const std::string folder = bw_render_capture_folder();
    const std::string name = bw_render_capture_file_name(requested.c_str());
    std::error_code ignored;
    // Makes the last folder of the path only; its parent must exist. The error can be ignored
    // because a missing folder makes fopen fail, which is logged. The steady and window captures
    // do not create the folder.
    std::filesystem::create_directory(folder, ignored);
    const std::string base = folder + "/" + name;
    const std::string path = base + ".ppm";
    int32_t crop[4];
    pcvr::Vec3 pos;
    float heading = 0;
    head_in_world(&pos, &heading);
    // A crop text that does not parse falls through to the other captures.
    if (kCrop.set() && bw_render_parse_crop(kCrop.text(), crop)) {
        if (crop_capture(path, crop)) log_exact_capture(folder, name, pos, heading);
        return;
    }
    // Without glGenerateMipmap the side-by-side capture is taken instead.
    if (kSmall.on() && bw_render_gl().glGenerateMipmap) {
        if (small_capture(path)) log_exact_capture(folder, name, pos, heading);
        return;
    }
    if (side_by_side_capture(path)) {
        std::printf("[VR] capture %s (head at %.0f %.0f %.0f, heading %.0f)\n", path.c_str(), pos.x, pos.y, pos.z,
                    heading);
        std::fflush(stdout);
    }
    // Runs whether or not the eye picture could be written.
    canvas_capture(base, canvasTexture, canvasWidth, canvasHeight);
}

void bw_render_capture_steady(const std::string& requested) {
    if (!bw_render_steady_view().ready || !bw_render_build_reprojection_program()) return;
    constexpr int32_t kW = 1280, kH = 720;
    SmallTarget& t = capturesState().steady;
    VrGlEntryPoints& gl = bw_render_gl();
    // Made once and kept, as its size never changes.
    if (!t.framebuffer) {
        bw_render_make_colour_target(kW, kH, GL_LINEAR, &t.texture, &t.framebuffer);
        t.width = kW;
        t.height = kH;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    bw_render_draw_steady_view(0, 0, kW, kH);
    // Must follow the draw and come before the unbind; it reads back the view just drawn.
    const std::vector<uint8_t> px = read_rgba(t.framebuffer, 0, 0, kW, kH);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::string path =
        bw_render_capture_folder() + "/" + bw_render_capture_file_name(requested.c_str()) + "_steady.ppm";
    bw_render_write_ppm(path, kW, kH, flip_to_rgb(px, kW, kH).data());
}

void bw_render_capture_window(const std::string& requested) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    int w = 0, h = 0;
    // The drawable size is in pixels; the window size can be smaller on a high-density display.
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w < 1 || h < 1) return;
    const std::string path =
        bw_render_capture_folder() + "/" + bw_render_capture_file_name(requested.c_str()) + "_window.ppm";
    // Framebuffer 0 is the window's own.
    const std::vector<uint8_t> px = read_rgba(0, 0, 0, w, h);
    bw_render_write_ppm(path, w, h, flip_to_rgb(px, w, h).data());
}

void bw_render_captures_reset_for_tests() {
    SmallTarget& small = capturesState().small;
    VrGlEntryPoints& gl = bw_render_gl();
    // The entry points are tested because a test may run without GL loaded.
    if (small.framebuffer && gl.glDeleteFramebuffers) gl.glDeleteFramebuffers(1, &small.framebuffer);
    if (small.texture && gl.glDeleteTextures) gl.glDeleteTextures(1, &small.texture);
    SmallTarget& steady = capturesState().steady;
    if (steady.framebuffer && gl.glDeleteFramebuffers) gl.glDeleteFramebuffers(1, &steady.framebuffer);
    if (steady.texture && gl.glDeleteTextures) gl.glDeleteTextures(1, &steady.texture);
    // Comes last, since the deletes need the names it clears. It also drops a pending request and
    // frees the kept buffers.
    capturesState() = CaptureState{};
}
