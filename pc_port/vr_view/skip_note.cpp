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
#include "pc_port/vr_view/note_quad.h"

namespace {

constexpr double kShownFor = 2.5;
constexpr double kFade = 0.25;
constexpr float kAhead = 1.25f;
constexpr float kBelow = 0.55f;
constexpr int kPixels = kNoteWidth * kNoteHeight;

constexpr char kTitle[] = "This scene can't be skipped";
constexpr char kResultsLine[] = "The day's results lead to the save.";
constexpr char kOtherLine[] = "It plays to its end.";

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
    NoteQuad quad;
    GLuint texture = 0;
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

void blend(float* px, const Colour& c, float a) { bw_card_blend(px, c.r, c.g, c.b, a); }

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
                const float c =
                    bw_bitmap_font_coverage(atlas, ch, (x + 0.5f) / scale - 0.5f, (y + 0.5f) / scale - 0.5f);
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

void upload(int kind) {
    Note& n = g_note;
    n.bytes.resize(static_cast<size_t>(kPixels) * 4);
    paint(kind, n.bytes.data());
    bw_note_quad_upload(n.quad, n.texture, n.bytes.data(), kNoteWidth, kNoteHeight);
    n.painted = kind;
}

// In front of the head on the ground, turned to face it.
void place(const pcvr::Mat34& head) { g_note.panel = bw_note_face_player(head, kAhead, kBelow); }

float noteAlpha(double d) {
    if (kShownFor - d < kFade) return static_cast<float>(4.0 * (kShownFor - d));
    if (d < kFade) return static_cast<float>(4.0 * d);
    return 1.0f;
}

// The panel's corners, 0.66 m wide and 0.132 m high.
void quad(float vertices[30]) {
    const pcvr::Mat34& p = g_note.panel;
    float corners[12];
    bw_note_card_corners(p, 0.33f, 0.066f, corners);
    bw_note_quad_vertices(corners, vertices);
}

void drawQuad(int eye, float alpha) {
    float vertices[30];
    quad(vertices);
    float mvp[16];
    bw_note_eye_transform(eye, mvp);
    bw_note_quad_draw(g_note.quad, g_note.texture, mvp, alpha, vertices);
}

bool prepared() {
    static const NoteQuadLog kLog{"[story] note: missing gl%s\n", "[story] note: its program failed to link\n"};
    return bw_note_quad_ready(g_note.quad, bw_view_cutscene_calls().glLookup, kLog);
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
    n.quad = NoteQuad{};
    n.texture = 0;
    n.painted = -1000;
    n.font = nullptr;
    g_titleCells = g_lineCells = GlyphCells{};
}
