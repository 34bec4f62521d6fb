// The note panel shown when a skip is refused in the headset: "This scene
// can't be skipped" and why, 1.25 m ahead of the player and 0.55 m under his
// eyes for 2.5 s, fading in and out. Painted in software into a 960 x 192
// canvas, uploaded once per kind, drawn in each eye pass as one quad with a
// program of its own. The kind and deadline are exchanged atomically: the
// VR controls may show the note from their own step.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_cards/bitmap_font.h"
#include "pc_port/vr_view/note_gl.h"

#ifndef APIENTRY
#define APIENTRY
#endif

namespace {

constexpr double kShownFor = 2.5;
constexpr double kFade = 0.25;
constexpr float kAhead = 1.25f;
constexpr float kBelow = 0.55f;
constexpr int kPixels = kNoteWidth * kNoteHeight;

constexpr char kTitle[] = "This scene can't be skipped";
constexpr char kResultsLine[] = "The day's results lead to the save.";
constexpr char kOtherLine[] = "It plays to its end.";

constexpr char kVertex[] =
    "#version 330 core\nlayout(location = 0) in vec3 aPos;\nlayout(location = 1) in vec2 "
    "aUv;\nuniform mat4 uMvp;\nout vec2 vUv;\nvoid main() { vUv = aUv; gl_Position = uMvp * "
    "vec4(aPos, 1.0); }\n";
constexpr char kFragment[] =
    "#version 330 core\nin vec2 vUv;\nuniform sampler2D uTex;\nuniform float uAlpha;\nout "
    "vec4 oColor;\nvoid main() { oColor = texture(uTex, vUv) * uAlpha; }\n";

struct NoteGl {
#define NOTE_GL_SLOT(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
    NOTE_GL_ENTRY_POINTS(NOTE_GL_SLOT)
    NOTE_GL_PLAIN_ENTRY_POINTS(NOTE_GL_SLOT)
#undef NOTE_GL_SLOT
};

struct Colour {
    float r, g, b;
};

struct Note {
    std::atomic<int> kind{0};
    std::atomic<double> deadline{-1.0};
    pcvr::Mat34 panel = pcvr::kIdentity34;
    double lastDrawn = -1.0;
    float alpha = 0.0f;
    // GL.
    NoteGl gl;
    GLuint program = 0, vao = 0, vbo = 0, texture = 0;
    GLint uMvp = -1, uTex = -1, uAlpha = -1;
    bool initialised = false;
    bool ready = false;
    int painted = -1000; // no kind
    const uint8_t* font = nullptr;
    // The canvas's bytes, bottom row first.
    std::vector<uint8_t> bytes;
};
Note g_note;

void noteLog(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

const uint8_t* font() { return g_note.font ? g_note.font : bw_comfort_bitmap_font_atlas(); }

void blend(float* px, const Colour& c, float a) {
    px[0] = px[0] * (1.0f - a) + c.r * a;
    px[1] = px[1] * (1.0f - a) + c.g * a;
    px[2] = px[2] * (1.0f - a) + c.b * a;
    px[3] = px[3] * (1.0f - a) + a;
}

void cardPixel(float* px, float d) {
    blend(px, {0.85f, 0.90f, 0.95f}, 0.55f * std::clamp(26.5f - d, 0.0f, 1.0f));
    blend(px, {0.05f, 0.07f, 0.10f}, 0.9f * std::clamp(23.5f - d, 0.0f, 1.0f));
}

// A dark card with rounded corners inside a light rim, the same at every
// repaint: worked out once and copied.
const std::vector<float>& card() {
    static const std::vector<float> pixels = [] {
        std::vector<float> c(static_cast<size_t>(kPixels) * 4, 0.0f);
        for (int y = 0; y < kNoteHeight; ++y)
            for (int x = 0; x < kNoteWidth; ++x) {
                const float dx = static_cast<float>(std::max({26 - x, 0, x - 933}));
                const float dy = static_cast<float>(std::max({26 - y, 0, y - 165}));
                cardPixel(c.data() + (y * kNoteWidth + x) * 4, std::sqrt(dx * dx + dy * dy));
            }
        return c;
    }();
    return pixels;
}

float texel(const uint8_t* atlas, int c, int gx, int gy) {
    if (gx < 0 || gy < 0 || gx >= 12 || gy >= 16) return 0.0f;
    return atlas[((c / 16 - 2) * 16 + gy) * 192 + (c % 16) * 12 + gx] / 255.0f;
}

// The glyph's coverage at a point of its 12 x 16 cell, bilinear.
float sample(const uint8_t* atlas, int c, float u, float v) {
    const float fu = std::floor(u), fv = std::floor(v);
    const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    const float wx = u - fu, wy = v - fv;
    return texel(atlas, c, x0, y0) * (1 - wx) * (1 - wy) + texel(atlas, c, x0 + 1, y0) * wx * (1 - wy) +
           texel(atlas, c, x0, y0 + 1) * (1 - wx) * wy + texel(atlas, c, x0 + 1, y0 + 1) * wx * wy;
}

// Each glyph's coverage over its cell at one scale, worked out once per font.
struct GlyphCells {
    const uint8_t* font = nullptr;
    std::vector<float> coverage; // 94 cells of w x h, characters 33..126
};

const float* cells(GlyphCells& g, float scale, int cellW, int cellH) {
    const uint8_t* atlas = font();
    if (g.font == atlas && !g.coverage.empty()) return g.coverage.data();
    g.font = atlas;
    g.coverage.assign(static_cast<size_t>(94 * cellW * cellH), 0.0f);
    for (int ch = 33; ch <= 126; ++ch)
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                const float c = sample(atlas, ch, (x + 0.5f) / scale - 0.5f, (y + 0.5f) / scale - 0.5f);
                g.coverage[static_cast<size_t>(((ch - 33) * cellH + y) * cellW + x)] = std::min(c * 1.15f, 1.0f);
            }
    return g.coverage.data();
}
GlyphCells g_titleCells, g_lineCells;

uint8_t toByte(float v) {
    return static_cast<uint8_t>(static_cast<int32_t>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f));
}

// A line of text over the card: each covered pixel is blended from the
// card's own and written to the bytes (rows bottom first).
void paintText(uint8_t* out, const char* text, int left, int top, const float* coverage, int cellW, int cellH,
               const Colour& c) {
    const float* base = card().data();
    // Full coverage is the colour itself, opaque.
    const uint8_t solid[4] = {toByte(c.r), toByte(c.g), toByte(c.b), 255};
    int x0 = left;
    for (const char* p = text; *p; ++p, x0 += cellW) {
        const int ch = static_cast<unsigned char>(*p);
        if (ch < 33 || ch > 126) continue;
        const float* cell = coverage + static_cast<size_t>((ch - 33) * cellW * cellH);
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                const int cx = x0 + x, cy = top + y;
                if (cx < 0 || cx >= kNoteWidth || cy < 0 || cy >= kNoteHeight) continue;
                const float a = cell[y * cellW + x];
                if (a <= 0.0f) continue;
                uint8_t* dst = out + ((kNoteHeight - 1 - cy) * kNoteWidth + cx) * 4;
                if (a >= 1.0f) {
                    std::memcpy(dst, solid, sizeof solid);
                    continue;
                }
                float px[4];
                std::memcpy(px, base + (cy * kNoteWidth + cx) * 4, sizeof px);
                blend(px, c, a);
                for (int i = 0; i < 4; ++i) dst[i] = toByte(px[i]);
            }
    }
}

// The card's bytes, rows bottom first (the canvas's top row is the
// texture's last), worked out once.
const std::vector<uint8_t>& cardBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out(static_cast<size_t>(kPixels) * 4);
        const float* c = card().data();
        for (int y = 0; y < kNoteHeight; ++y)
            for (int i = 0; i < kNoteWidth * 4; ++i)
                out[static_cast<size_t>((kNoteHeight - 1 - y) * kNoteWidth * 4 + i)] =
                    toByte(c[y * kNoteWidth * 4 + i]);
        return out;
    }();
    return bytes;
}

// The card, then the title and the kind's line over it.
void paint(int kind, uint8_t* out) {
    std::memcpy(out, cardBytes().data(), cardBytes().size());
    paintText(out, kTitle, 62, 40, cells(g_titleCells, 2.6f, 31, 42), 31, 42, {1.0f, 0.86f, 0.35f});
    const char* line = kind == 1 ? kResultsLine : kOtherLine;
    const int length = static_cast<int>(std::strlen(line));
    paintText(out, line, 480 - (length * 23) / 2, 118, cells(g_lineCells, 1.9f, 23, 30), 23, 30, {0.82f, 0.85f, 0.88f});
}

// Every entry point, or one line naming the first missing and no note for
// the rest of the run.
bool loadGl() {
    NoteGl& gl = g_note.gl;
    void* (*lookup)(const char*) = bw_view_cutscene_calls().glLookup;
    char line[96];
#define NOTE_GL_LOAD(ret, name, params, args)                                        \
    gl.name = reinterpret_cast<ret(APIENTRY*) params>(lookup(#name));                \
    if (!gl.name) {                                                                  \
        std::snprintf(line, sizeof line, "[story] note: missing gl%s\n", &#name[2]); \
        noteLog(line);                                                               \
        return false;                                                                \
    }
    NOTE_GL_ENTRY_POINTS(NOTE_GL_LOAD)
    NOTE_GL_PLAIN_ENTRY_POINTS(NOTE_GL_LOAD)
#undef NOTE_GL_LOAD
    return true;
}

GLuint shader(GLenum kind, const char* text) {
    const NoteGl& gl = g_note.gl;
    const GLuint s = gl.glCreateShader(kind);
    gl.glShaderSource(s, 1, &text, nullptr);
    gl.glCompileShader(s);
    return s;
}

bool buildProgram() {
    Note& n = g_note;
    const NoteGl& gl = n.gl;
    const GLuint vs = shader(GL_VERTEX_SHADER, kVertex), fs = shader(GL_FRAGMENT_SHADER, kFragment);
    n.program = gl.glCreateProgram();
    gl.glAttachShader(n.program, vs);
    gl.glAttachShader(n.program, fs);
    gl.glBindAttribLocation(n.program, 0, "aPos");
    gl.glBindAttribLocation(n.program, 1, "aUv");
    gl.glLinkProgram(n.program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(n.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        noteLog("[story] note: its program failed to link\n");
        return false;
    }
    n.uMvp = gl.glGetUniformLocation(n.program, "uMvp");
    n.uTex = gl.glGetUniformLocation(n.program, "uTex");
    n.uAlpha = gl.glGetUniformLocation(n.program, "uAlpha");
    gl.glGenVertexArrays(1, &n.vao);
    gl.glGenBuffers(1, &n.vbo);
    return true;
}

void upload(int kind) {
    Note& n = g_note;
    const NoteGl& gl = n.gl;
    n.bytes.resize(static_cast<size_t>(kPixels) * 4);
    paint(kind, n.bytes.data());
    if (!n.texture) gl.glGenTextures(1, &n.texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, n.texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoteWidth, kNoteHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, n.bytes.data());
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    n.painted = kind;
}

// In front of the head on the ground, turned to face it; straight down (no
// forward on the ground) it stands along the room's -z.
void place(const pcvr::Mat34& head) {
    pcvr::Mat34& p = g_note.panel;
    float fx = -head.m[0][2], fz = -head.m[2][2];
    const float length = std::sqrt(fx * fx + fz * fz);
    if (length > 1e-4f) {
        fx /= length;
        fz /= length;
    } else {
        fx = 0.0f;
        fz = -1.0f;
    }
    const float axes[3][3] = {{-fz, 0.0f, fx}, {0.0f, 1.0f, 0.0f}, {-fx, 0.0f, -fz}}; // right, up, back
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.m[i][j] = axes[j][i];
    p.m[0][3] = head.m[0][3] + kAhead * fx;
    p.m[1][3] = head.m[1][3] - kBelow;
    p.m[2][3] = head.m[2][3] + kAhead * fz;
}

float noteAlpha(double d) {
    if (kShownFor - d < kFade) return static_cast<float>(4.0 * (kShownFor - d));
    if (d < kFade) return static_cast<float>(4.0 * d);
    return 1.0f;
}

// Row-major 4x4 products.
void multiply(const float a[16], const float b[16], float out[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = s;
        }
}

// The eye's projection times its view (room space, metres).
void eyeTransform(int eye, float out[16]) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::EyeInfo& e = f.eyes[eye];
    float eyePose[16] = {}, eyeRoom[16] = {}, head[16] = {}, view[16] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            head[i * 4 + j] = f.head.pose.m[i][j];
            eyePose[i * 4 + j] = e.eyeToHead.m[i][j];
        }
    head[15] = eyePose[15] = 1.0f;
    multiply(head, eyePose, eyeRoom);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) view[i * 4 + j] = eyeRoom[j * 4 + i];
        view[i * 4 + 3] =
            -(eyeRoom[0 * 4 + i] * eyeRoom[3] + eyeRoom[1 * 4 + i] * eyeRoom[7] + eyeRoom[2 * 4 + i] * eyeRoom[11]);
    }
    view[15] = 1.0f;
    const float l = e.tanLeft, r = e.tanRight, t = e.tanTop, b = e.tanBottom;
    const float projection[16] = {2.0f / (r - l),
                                  0.0f,
                                  (r + l) / (r - l),
                                  0.0f,
                                  0.0f,
                                  2.0f / (b - t),
                                  (b + t) / (b - t),
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  -1.0010005f,
                                  -0.100050025f,
                                  0.0f,
                                  0.0f,
                                  -1.0f,
                                  0.0f};
    multiply(projection, view, out);
}

void quad(float vertices[30]) {
    const pcvr::Mat34& p = g_note.panel;
    const float corners[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1},
                                 {-1, -1, 0, 0}, {1, 1, 1, 1},  {-1, 1, 0, 1}};
    for (int v = 0; v < 6; ++v) {
        const float sx = corners[v][0] * 0.33f, sy = corners[v][1] * 0.066f;
        for (int i = 0; i < 3; ++i) vertices[v * 5 + i] = p.m[i][3] + p.m[i][0] * sx + p.m[i][1] * sy;
        vertices[v * 5 + 3] = corners[v][2];
        vertices[v * 5 + 4] = corners[v][3];
    }
}

void drawQuad(int eye, float alpha) {
    Note& n = g_note;
    const NoteGl& gl = n.gl;
    float vertices[30];
    quad(vertices);
    float mvp[16];
    eyeTransform(eye, mvp);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(n.program);
    gl.glUniformMatrix4fv(n.uMvp, 1, GL_TRUE, mvp);
    gl.glUniform1i(n.uTex, 0);
    gl.glUniform1f(n.uAlpha, alpha);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, n.texture);
    gl.glBindVertexArray(n.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, n.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_DYNAMIC_DRAW);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                             reinterpret_cast<const void*>(3 * sizeof(float)));
    gl.glEnableVertexAttribArray(1);
    gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    gl.glBindVertexArray(0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

bool prepared() {
    Note& n = g_note;
    if (!n.initialised) {
        n.initialised = true;
        n.ready = loadGl() && buildProgram();
    }
    return n.ready;
}

} // namespace

void vr_show_skip_note(int kind) {
    if (!bw_vr_active()) return;
    g_note.kind.exchange(kind);
    g_note.deadline.exchange(bw_vr_frame()->time + kShownFor);
}

void vr_draw_skip_note(int eye) {
    Note& n = g_note;
    const double deadline = n.deadline.load();
    const double t = bw_vr_frame()->time;
    const double d = deadline - t;
    if (eye < 0 || eye > 1 || deadline < 0.0 || d <= 0.0 || d > 3.0) return;
    if (!prepared()) return;
    const int kind = n.kind.load();
    if (kind != n.painted) upload(kind);
    const pcvr::Mat34& head = bw_vr_frame()->head.pose;
    if (n.lastDrawn < 0.0 || n.lastDrawn <= t) place(head);
    if (deadline != n.lastDrawn) {
        const float dx = n.panel.m[0][3] - head.m[0][3], dz = n.panel.m[2][3] - head.m[2][3];
        char line[160];
        std::snprintf(line, sizeof line, "[story] note: shown (%s), %.2f m ahead and %.2f m under your eyes\n",
                      kind == 1 ? "the day's results" : "plays to its end", std::sqrt(dx * dx + dz * dz),
                      head.m[1][3] - n.panel.m[1][3]);
        noteLog(line);
        n.lastDrawn = deadline;
    }
    n.alpha = noteAlpha(d);
    drawQuad(eye, n.alpha);
}

void bw_view_paint_note(int kind, uint8_t* rgba) {
    if (rgba) paint(kind, rgba);
}

int bw_view_note_kind() { return g_note.kind.load(); }
double bw_view_note_deadline() { return g_note.deadline.load(); }

void bw_view_note_placed(float centre[3], float* alpha) {
    for (int i = 0; i < 3; ++i) centre[i] = g_note.panel.m[i][3];
    *alpha = g_note.alpha;
}

void bw_view_set_note_font(const uint8_t* atlas) {
    g_note.font = atlas;
    g_titleCells = g_lineCells = GlyphCells{};
    g_note.painted = -1000;
}

void bw_view_skip_note_reset() {
    Note& n = g_note;
    n.kind.store(0);
    n.deadline.store(-1.0);
    n.panel = pcvr::kIdentity34;
    n.lastDrawn = -1.0;
    n.alpha = 0.0f;
    n.gl = NoteGl{};
    n.program = n.vao = n.vbo = n.texture = 0;
    n.uMvp = n.uTex = n.uAlpha = -1;
    n.initialised = n.ready = false;
    n.painted = -1000;
    n.font = nullptr;
    g_titleCells = g_lineCells = GlyphCells{};
}
