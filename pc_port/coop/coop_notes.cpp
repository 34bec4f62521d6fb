/*
 * Keeps one note for each of two slots, paints its card into a CPU picture and draws that as a
 * textured quad, in the eye pass or over the desktop window. Posting only stores texts, times and
 * a new serial; the next draw compares the serial with the one the slot's texture shows and
 * repaints on a difference. A note's strength is worked out from its slot's clock at each draw, so
 * an expired note stays stored but is not drawn. Both slots share one canvas and one picture, so
 * two cards must not be painted at the same time. The GL functions have to be ready before a card
 * is uploaded, which is why the draw calls check them first.
 */
#include "pc_port/coop/coop_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/coop/coop_log.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr_cards/bitmap_font.h"
#include "pc_port/vr_view/note_quad.h"

namespace {

constexpr int kSlots = 2;
constexpr int kPixels = kCoopNoteWidth * kCoopNoteHeight;
constexpr double kFadeRate = 4.0; // a quarter second in and out
constexpr float kCardAhead = 1.4f;
constexpr float kCardBelow = 0.32f;
constexpr float kCardHalfWidth = 0.36f;
// 0.36 x 288 / 1024 = 0.10125; a change to the half width or the picture's size has to be carried
// over here, or the card is stretched.
constexpr float kCardHalfHeight = 0.10125f; // the picture's 1024 : 288
constexpr float kMonitorShare = 0.42f;
constexpr float kMonitorWidest = 820.0f;
constexpr float kMonitorTopShare = 0.03f;
constexpr int kBodyLines = 3;

struct Colour {
    float r, g, b;
};
constexpr Colour kRim{0.85f, 0.90f, 0.95f};
constexpr Colour kPanel{0.05f, 0.07f, 0.10f};
constexpr Colour kStripe{1.0f, 0.78f, 0.25f};
constexpr Colour kTitle{1.0f, 0.86f, 0.35f};
constexpr Colour kBody{0.84f, 0.87f, 0.90f};
constexpr Colour kShadow{0.0f, 0.0f, 0.0f};

// How one kind of line is set: the glyph's scale, its box and advance.
struct LineStyle {
    float scale;
    int boxWidth, boxHeight;
    int advance;
};
// In both styles the box divided by the scale is about 12 by 16 font pixels (32 / 2.7 = 11.9, 43 /
// 2.7 = 15.9). The advance equals the box width, so the type is monospaced; paintCard's centring
// has the advances 32 and 25 written into it and must change with them.
constexpr LineStyle kTitleStyle{2.7f, 32, 43, 32};
constexpr LineStyle kBodyStyle{2.1f, 25, 34, 25};

struct NoteSlotGl {
    GLuint texture = 0;
    // Serials start at 1, so 0 matches no posted note and the first one is painted.
    int shows = 0; // the serial of the note the texture shows
};

// The two entry points the monitor's note needs beyond the quad's.
struct MonitorGl {
    void(APIENTRY* glBindFramebuffer)(GLenum, GLuint) = nullptr;
    void(APIENTRY* glViewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
};

struct CoopNotes {
    CoopNote slots[kSlots];
    int counter = 0;
    NoteQuad quad;
    MonitorGl monitor;
    bool monitorLooked = false;
    NoteSlotGl gl[kSlots];
    // Shared by both slots: painted only when a new note first shows.
    std::vector<float> canvas;
    std::vector<std::uint8_t> picture;
    double (*monitorClock)() = nullptr; // a test's, else SDL's
};

// The texts are freed at exit, before the record itself goes (registered
// after it was made, so run before its destructor).
CoopNotes& notes() {
    static CoopNotes n;
    [[maybe_unused]] static const bool freedAtExit = std::atexit(bw_coop_free_notes) == 0;
    return n;
}

// The slot numbers run opposite to the enum's values (headset is slot 0 but value 1), so a plain
// cast would pick the other player's slot.
int slotOf(CoopNoteWhere where) { return where == CoopNoteWhere::headset ? 0 : 1; }

// The time in seconds by which a slot's note fades and ends. The headset's is the VR frame's time,
// or 0 with no VR running. For the monitor a test's clock comes before the emulated headset's, and
// SDL's milliseconds come last.
double slotClock(int slot) {
    if (slot == 0) return bw_vr_active() ? bw_vr_frame()->time : 0.0;
    if (notes().monitorClock) return notes().monitorClock();
    // An emulated headset that counts its time by frames times the monitor's
    // notes too, so that a scripted run sees a note for as many frames
    // however slowly the machine draws them.
    if (bw_vr_active() && bw_vr_emu_counts_frames()) return bw_vr_frame()->time;
    return double(SDL_GetTicks()) / 1000.0;
}

std::string textOf(const char* text) { return text ? text : ""; }

void logPosted(CoopNoteWhere where, const CoopNote& n, float seconds) {
    std::string body = n.body;
    // Keeps the log entry on one line: a body of two lines is logged as "first/second".
    std::replace(body.begin(), body.end(), '\n', '/');
    bw_coop_log("[VR coop] note on the %s: \"%s\" - %s (%.1f s)\n",
                where == CoopNoteWhere::headset ? "headset" : "monitor", n.title.c_str(), body.c_str(),
                double(seconds));
}

// ---- the card ----

void blend(float* px, const Colour& c, float a) { bw_card_blend(px, c.r, c.g, c.b, a); }

// A dark card with corners of radius 28, an edge fading over one pixel, a
// light rim about three pixels wide and a gold stripe near the top.
void paintPanelOnce(float* canvas) {
    for (int y = 0; y < kCoopNoteHeight; ++y)
        for (int x = 0; x < kCoopNoteWidth; ++x) {
            // The distance from the inner rectangle 28..995 by 28..259, which lies 28 pixels
            // inside each edge (1023 - 28 = 995, 287 - 28 = 259). It is 0 within, grows straight
            // towards the sides and in circles at the corners, which is what rounds them.
            const float dx = float(x - std::clamp(x, 28, 995)), dy = float(y - std::clamp(y, 28, 259));
            const float d = std::sqrt(dx * dx + dy * dy);
            // Half covered at the very edge: at x = 0 on a side d is 28 and this is 0.5, at x = 1
            // it is 1. The corner pixel (0, 0) has d = 39.6, so it is skipped and stays
            // transparent.
            const float rim = std::clamp(28.5f - d, 0.0f, 1.0f);
            if (rim <= 0.0f) continue;
            float* px = canvas + (std::size_t(y) * kCoopNoteWidth + std::size_t(x)) * 4;
            blend(px, kRim, rim * 0.55f);
            // The fill ends three pixels further in than the rim: x = 0 to 2 show the rim alone, x
            // = 3 is half filled. The dark panel goes over the rim, so the order of the blends
            // matters.
            const float fill = std::clamp(25.5f - d, 0.0f, 1.0f);
            if (fill * 0.92f > 0.0f) blend(px, kPanel, fill * 0.92f);
            if (x >= 29 && x <= 995 && y >= 9 && y <= 13 && fill * 0.85f > 0.0f) blend(px, kStripe, fill * 0.85f);
        }
}

// Each character's coverage over its glyph box at one style, worked out
// once: 94 boxes for the characters 33..126.
struct GlyphBoxes {
    std::vector<float> coverage;
    // Needs c in 33..126 and the same style the boxes were made with, since the style's size gives
    // the stride. For 'A' (65) in the title style the offset is 32 x 32 x 43 = 44032 floats.
    const float* of(int c, const LineStyle& style) const {
        return coverage.data() + std::size_t(c - 33) * std::size_t(style.boxWidth * style.boxHeight);
    }
};

// The loops run by character, row, then column, the order in which the lookup and paintGlyph read.
// Each box pixel is sampled at its centre: in the title style column 0 falls at 0.5 / 2.7 - 0.5 =
// -0.31 and column 31 at 11.17 in the font's coordinates.
GlyphBoxes makeBoxes(const LineStyle& style) {
    GlyphBoxes g;
    const std::uint8_t* atlas = bw_comfort_bitmap_font_atlas();
    g.coverage.resize(std::size_t(94 * style.boxWidth * style.boxHeight));
    float* out = g.coverage.data();
    for (int c = 33; c <= 126; ++c)
        for (int d = 0; d < style.boxHeight; ++d)
            for (int k = 0; k < style.boxWidth; ++k)
                *out++ = bw_bitmap_font_coverage(atlas, c, (float(k) + 0.5f) / style.scale - 0.5f,
                                                 (float(d) + 0.5f) / style.scale - 0.5f);
    return g;
}

const GlyphBoxes& boxesOf(const LineStyle& style) {
    static const GlyphBoxes title = makeBoxes(kTitleStyle), body = makeBoxes(kBodyStyle);
    // The style is known by its address, not its contents: a copy of kTitleStyle would get the
    // body's smaller boxes and be read with the wrong stride.
    return &style == &kTitleStyle ? title : body;
}

// Pixels outside the card are skipped one by one, so a line that is too long is cut at the edges
// instead of writing outside the canvas. A gain above 1 hardens the glyph: at 1.15, coverage from
// 0.87 up is solid.
void paintGlyph(float* canvas, int c, int left, int top, const LineStyle& style, const Colour& colour, float gain) {
    const float* box = boxesOf(style).of(c, style);
    for (int d = 0; d < style.boxHeight; ++d) {
        const int y = top + d;
        if (y < 0 || y >= kCoopNoteHeight) continue;
        const float* row = box + std::size_t(d * style.boxWidth);
        for (int k = 0; k < style.boxWidth; ++k) {
            const int x = left + k;
            if (x < 0 || x >= kCoopNoteWidth) continue;
            const float a = std::min(1.0f, row[k] * gain);
            if (a > 0.0f) blend(canvas + (std::size_t(y) * kCoopNoteWidth + std::size_t(x)) * 4, colour, a);
        }
    }
}

// Every byte advances the pen; only 33..126 have ink.
void paintRun(float* canvas, const std::string& text, int pen, int top, const LineStyle& style, const Colour& colour,
              float gain) {
    for (std::size_t i = 0; i < text.size(); ++i, pen += style.advance) {
        const int c = static_cast<unsigned char>(text[i]);
        // A character of several bytes, as in UTF-8, therefore leaves one blank advance for each
        // byte.
        if (c < 33 || c > 126) continue;
        paintGlyph(canvas, c, pen, top, style, colour, gain);
    }
}

// The shadow first, two pixels right and down, then the line itself.
void paintLine(float* canvas, const std::string& text, int pen, int top, int shadowDrop, const LineStyle& style,
               const Colour& colour) {
    paintRun(canvas, text, pen + 2, top + shadowDrop, style, kShadow, 0.6f);
    paintRun(canvas, text, pen, top, style, colour, 1.15f);
}

// The panel is the same under every note: painted once, then copied.
void paintPanel(float* canvas) {
    // About 4.5 MiB (1024 x 288 x 4 floats) kept until exit.
    static const std::vector<float> panel = [] {
        std::vector<float> p(std::size_t(kPixels) * 4, 0.0f);
        paintPanelOnce(p.data());
        return p;
    }();
    std::copy(panel.begin(), panel.end(), canvas);
}

void paintCard(const std::string& title, const std::string& body, float* canvas, std::uint8_t* rgba) {
    // Overwrites the whole canvas, so nothing of the card painted before remains.
    paintPanel(canvas);
    const int titleLength = int(title.size());
    // Half the advance of 32 for each character centres the title: 10 characters start at 512 -
    // 160 = 352. At 32 they fill the width, and longer titles lose both ends.
    paintLine(canvas, title, 512 - 16 * titleLength, 30, 2, kTitleStyle, kTitle);
    std::size_t from = 0;
    // An empty body gives one empty line. The second test stops the loop after the last line, as
    // from then stands one past the end: for "a\nb" it goes 0, 2, 4. Lines after the third are
    // dropped.
    for (int k = 0; k < kBodyLines && from <= body.size(); ++k) {
        const std::size_t end = std::min(body.find('\n', from), body.size());
        const std::string line = body.substr(from, end - from);
        // The tops are 104, 162 and 220, so the third line's box ends at 254, inside the card's
        // 288 rows.
        const int top = 104 + 58 * k;
        paintLine(canvas, line, 512 - (25 * int(line.size())) / 2, top, 2, kBodyStyle, kBody);
        from = end + 1;
    }
    const std::size_t rowValues = std::size_t(kCoopNoteWidth) * 4;
    for (int y = 0; y < kCoopNoteHeight; ++y) {
        // Painting counts rows from the top, while GL takes a texture's first row as its bottom,
        // so output row 0 comes from canvas row 287.
        const float* src = canvas + std::size_t(kCoopNoteHeight - 1 - y) * rowValues;
        std::uint8_t* dst = rgba + std::size_t(y) * rowValues;
        for (std::size_t i = 0; i < rowValues; ++i) dst[i] = bw_card_byte(src[i]);
    }
}

// ---- GL ----

void* glLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

bool monitorEntryPoints(CoopNotes& n) {
    if (!n.monitorLooked) {
        // Set before the outcome is known, so a failed lookup is neither repeated nor logged again
        // at each draw; the monitor's notes then stay off.
        n.monitorLooked = true;
        n.monitor.glBindFramebuffer = reinterpret_cast<void(APIENTRY*)(GLenum, GLuint)>(glLookup("glBindFramebuffer"));
        n.monitor.glViewport =
            reinterpret_cast<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei)>(glLookup("glViewport"));
        if (!n.monitor.glBindFramebuffer)
            bw_coop_log("[VR coop] notes: missing glBindFramebuffer\n");
        else if (!n.monitor.glViewport)
            bw_coop_log("[VR coop] notes: missing glViewport\n");
    }
    return n.monitor.glBindFramebuffer && n.monitor.glViewport;
}

void paintWhenNew(CoopNotes& n, int slot) {
    if (n.gl[slot].shows != n.slots[slot].serial) bw_coop_render_note(slot);
}

} // namespace

float bw_coop_note_alpha(const CoopNote& note, double now) {
    // For a note shown from 10 to 15, the strength is 0.4 at 10.1 and at 14.9, and 1 from 10.25 to
    // 14.75. One shorter than half a second never reaches 1: 0.3 s peaks at 0.6.
    const double age = now - note.shownSince, left = note.shownUntil - now;
    if (note.shownUntil < 0.0 || left <= 0.0 || age < 0.0) return 0.0f;
    return float(std::min({1.0, kFadeRate * age, kFadeRate * left}));
}

void bw_coop_show_note(CoopNoteWhere where, const char* key, const char* title, const char* body, float seconds) {
    if (!bw_vr_active()) return;
    PcHostHeapScope heap;
    CoopNotes& n = notes();
    CoopNote& note = n.slots[slotOf(where)];
    const double now = slotClock(slotOf(where));
    const std::string k = textOf(key), t = textOf(title), b = textOf(body);
    if (note.shownUntil > now && note.key == k && note.title == t && note.body == b) {
        // The end is counted from now, not added to the old one: 5 s posted at 0 and again at 3
        // ends at 8. Start, serial and place stay, so the card does not fade in again, move or get
        // repainted.
        note.shownUntil = now + seconds;
        return;
    }
    note.key = k;
    note.title = t;
    note.body = b;
    // A different note replaces the one showing at once; there is no queue. The new serial makes
    // the next draw repaint the texture, and clearing placed lets the headset's card take a new
    // place.
    note.serial = ++n.counter;
    note.placed = false;
    note.shownSince = now;
    logPosted(where, note, seconds);
    note.shownUntil = now + seconds;
}

// The caller's buffer must hold 1024 x 288 x 4 = 1179648 bytes. No GL is used here.
void bw_coop_paint_note_card(const std::string& title, const std::string& body, std::uint8_t* rgba) {
    CoopNotes& n = notes();
    n.canvas.resize(std::size_t(kPixels) * 4);
    paintCard(title, body, n.canvas.data(), rgba);
}

// Call it only after bw_coop_init_note_gl has returned true, since the upload goes through the
// quad's GL functions.
void bw_coop_render_note(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    CoopNotes& n = notes();
    n.picture.resize(std::size_t(kPixels) * 4);
    bw_coop_paint_note_card(n.slots[slot].title, n.slots[slot].body, n.picture.data());
    bw_note_quad_upload(n.quad, n.gl[slot].texture, n.picture.data(), kCoopNoteWidth, kCoopNoteHeight);
    n.gl[slot].shows = n.slots[slot].serial;
}

bool bw_coop_init_note_gl() {
    static const NoteQuadLog kLog{"[VR coop] notes: missing gl%s\n", "[VR coop] notes: their program failed to link\n"};
    return bw_note_quad_ready(notes().quad, glLookup, kLog);
}

void bw_coop_draw_note_quad(const float matrix[16], float alpha, const float corners[12], int slot) {
    if (slot < 0 || slot >= kSlots) return;
    float vertices[30];
    bw_note_quad_vertices(corners, vertices);
    bw_note_quad_draw(notes().quad, notes().gl[slot].texture, matrix, alpha, vertices);
}

void bw_coop_draw_headset_note(int eye) {
    if (eye < 0 || eye > 1 || !bw_vr_active()) return;
    CoopNotes& n = notes();
    CoopNote& note = n.slots[0];
    const float alpha = bw_coop_note_alpha(note, slotClock(0));
    // The strength is tested first, so no GL object is built until a note really shows.
    if (alpha <= 0.0f || !bw_coop_init_note_gl()) return;
    paintWhenNew(n, 0);
    // The card stays where it was first shown: it does not follow the head.
    if (!note.placed) {
        // Fixed at the first eye that draws the note, not when it is posted; the second eye and
        // later frames reuse the pose, so both eyes see one card in one place.
        note.cardPose = bw_coop_headset_card_pose(bw_vr_frame()->head.pose);
        note.placed = true;
    }
    float corners[12];
    bw_note_card_corners(note.cardPose, kCardHalfWidth, kCardHalfHeight, corners);
    float mvp[16];
    bw_note_eye_transform(eye, mvp);
    bw_coop_draw_note_quad(mvp, alpha, corners, 0);
}

pcvr::Mat34 bw_coop_headset_card_pose(const pcvr::Mat34& head) {
    return bw_note_face_player(head, kCardAhead, kCardBelow);
}

CoopNoteRect bw_coop_monitor_card(int windowWidth, int windowHeight) {
    CoopNoteRect r;
    // A window of 1920 x 1080 gives a card 806.4 wide and 226.8 high at left 556.8, top 32.4. The
    // cap of 820 pixels takes over from a width of 1953.
    r.width = std::min(kMonitorShare * float(windowWidth), kMonitorWidest);
    r.left = (float(windowWidth) - r.width) / 2.0f;
    r.top = kMonitorTopShare * float(windowHeight);
    r.height = float(kCoopNoteHeight) * r.width / float(kCoopNoteWidth);
    return r;
}

void bw_coop_draw_monitor_note(int windowWidth, int windowHeight) {
    CoopNotes& n = notes();
    const float alpha = bw_coop_note_alpha(n.slots[1], slotClock(1));
    // The size test also guards the divisions by the width and height below.
    if (alpha <= 0.0f || windowWidth <= 0 || windowHeight <= 0) return;
    if (!bw_coop_init_note_gl() || !monitorEntryPoints(n)) return;
    paintWhenNew(n, 1);
    // Framebuffer 0 is the window itself. The viewport is set to all of it and the scissor test
    // turned off, so a smaller area left by earlier drawing cannot cut the card. None of this is
    // put back here, so whatever draws next must set its own.
    n.monitor.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    n.monitor.glViewport(0, 0, windowWidth, windowHeight);
    n.quad.gl.glDisable(GL_SCISSOR_TEST);
    const CoopNoteRect r = bw_coop_monitor_card(windowWidth, windowHeight);
    const float w = float(windowWidth), h = float(windowHeight);
    // Window pixels become clip coordinates from -1 to 1, with y turned over because pixels count
    // down from the top. For 1920 x 1080, x runs from -0.42 to 0.42 and y from 0.52 up to 0.94;
    // the transform can then be the identity.
    const float x0 = 2.0f * r.left / w - 1.0f, x1 = 2.0f * (r.left + r.width) / w - 1.0f;
    const float yTop = 1.0f - 2.0f * r.top / h, yBottom = 1.0f - 2.0f * (r.top + r.height) / h;
    const float corners[12] = {x0, yBottom, 0, x1, yBottom, 0, x1, yTop, 0, x0, yTop, 0};
    constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bw_coop_draw_note_quad(kIdentity, alpha, corners, 1);
}

void bw_coop_free_notes() {
    for (CoopNote& note : notes().slots) {
        note.key.clear();
        // Clearing alone would keep the string's buffer; this asks for the memory back.
        note.key.shrink_to_fit();
        note.title.clear();
        note.title.shrink_to_fit();
        note.body.clear();
        note.body.shrink_to_fit();
    }
}

// A reference to the live slot: the next post to it changes what the caller sees.
const CoopNote& bw_coop_note(CoopNoteWhere where) { return notes().slots[slotOf(where)]; }
double bw_coop_note_clock(CoopNoteWhere where) { return slotClock(slotOf(where)); }

void bw_coop_notes_reset_for_test() {
    CoopNotes& n = notes();
    for (CoopNote& note : n.slots) note = CoopNote{};
    // The serials start again at 1, so the textures' records must be reset with them, or a new
    // note 1 could pass for the old one and not be painted. The GL objects are forgotten, not
    // deleted, and a test's monitor clock stays set.
    n.counter = 0;
    n.quad = NoteQuad{};
    n.monitor = MonitorGl{};
    n.monitorLooked = false;
    for (NoteSlotGl& g : n.gl) g = NoteSlotGl{};
}

void bw_coop_set_monitor_clock_for_test(double (*clock)()) { notes().monitorClock = clock; }
