// The cutscene skip rules, the story record and the note panel's canvas,
// placement and fades; the note's GL steps run against stand-in entry points.
#include <cstring>
#include <vector>

#include "pc_port/vr_view/note_gl.h"
#include "tests/pc_port/vr_view/cutscene_fixture.h"

namespace zbtest::vrview {
namespace {

// Adds nothing to CutsceneTest: the name gives the rules and the canvas a suite of their own, and
// NoteTest below derives from it to add the GL lookup.
class SkipTest : public CutsceneTest {};

// Each row goes through the whole order a scene takes: a refusal, the Skip All question, the start
// event, then frames 0, 1 and 2. The refused column is used twice, because a refusal must also set
// the note's deadline.
TEST_F(SkipTest, TheRulesAsATableOfScenesAndStates) {
    struct Row {
        const char* scene;
        bool vr, skipAll;
        bool refused, applies, skippedAtStart;
    };
    const Row rows[] = {
        {"s02_dayend_result", true, false, true, false, false},
        {"s02_dayend_result_long", true, true, true, false, false}, // only 17 characters compared
        {"s02_dayend_resul", true, true, false, true, true},
        {"s02_dayend_result", false, false, false, false, false}, // outside VR never refused here
        {"x03_find_red_onyon", true, true, false, true, true},
        {"x03_find_red_onyon", true, false, false, false, false},
        {nullptr, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        // Both resets are needed for each row. A deadline left by a refused row would otherwise
        // make the next row's deadline check true, and the choice made at a scene's start is kept
        // between calls.
        bw_view_skip_rules_reset();
        bw_view_skip_note_reset();
        zbtest::vrfake::runtime().backend = r.vr ? pcvr::Backend::Emulated : pcvr::Backend::Flat;
        movie().skipAll = r.skipAll;
        // The replacement text goes to the failure messages alone; the calls below still get the
        // null pointer, which must be neither refused nor skipped.
        const char* name = r.scene ? r.scene : "(null)";
        EXPECT_EQ(bw_view_refuse_skip(r.scene), r.refused) << name;
        EXPECT_EQ(bw_view_note_deadline() > 0.0, r.refused) << name;
        EXPECT_EQ(bw_view_skip_all_applies(r.scene), r.applies) << name;
        bw_view_log_cutscene(0, r.scene, 0);
        EXPECT_FALSE(bw_view_skip_all_at_start(r.scene, 0)) << name; // never at frame 0
        EXPECT_EQ(bw_view_skip_all_at_start(r.scene, 1), r.skippedAtStart) << name;
        EXPECT_FALSE(bw_view_skip_all_at_start(r.scene, 2)) << name; // decided once
    }
}

// Two clocks are at work. The note's deadline comes from the frame time, 10.0 + 2.5 = 12.5, while
// the log is limited by the movie clock: the refusal at 5.0 prints, the one at 6.0 comes 1 s later
// and is silent, and the one at 8.5 prints again.
TEST_F(SkipTest, ARefusalShowsTheResultsNoteAndLogsOnceIn2Seconds) {
    frame().time = 10.0;
    movie().clock = 5.0;
    EXPECT_TRUE(bw_view_refuse_skip("s02_dayend_result"));
    EXPECT_EQ(bw_view_note_kind(), 1);
    EXPECT_DOUBLE_EQ(bw_view_note_deadline(), 12.5);
    movie().clock = 6.0;
    // A refusal that prints nothing still refuses: the limit is on the log line, not on the
    // answer.
    EXPECT_TRUE(bw_view_refuse_skip("s02_dayend_result"));
    movie().clock = 8.5;
    EXPECT_TRUE(bw_view_refuse_skip("s02_dayend_result"));
    const std::string log = output();
    size_t lines = 0;
    for (size_t at = log.find("skip refused"); at != std::string::npos; at = log.find("skip refused", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << log;
}

TEST_F(SkipTest, TheStoryRecordStopsAtItsSizes) {
    const std::string longName(60, 'a');
    bw_view_log_cutscene(0, longName.c_str(), 0);
    // The 60 characters are cut to 39, not rejected, so a long name still leaves a terminated
    // string.
    EXPECT_EQ(std::strlen(bw_view_story().scene), 39u);
    // A null scene is recorded as "?". Of the two events only the one of kind 2 adds to the
    // history, which is why a single "?|" is expected; it also clears the current scene.
    bw_view_log_cutscene(1, nullptr, 7);
    bw_view_log_cutscene(2, nullptr, 9);
    EXPECT_STREQ(bw_view_story().history, "?|");
    EXPECT_EQ(bw_view_story().scene[0], '\0');
    EXPECT_NE(output().find("[story] cutscene ? ends (skipped, frame 9"), std::string::npos);
    // 4093 characters of history take no scene of 3 characters.
    std::memset(bw_view_story().history, 'h', 4090);
    // memset writes no terminator, and both the append and strlen need one to find the end of the
    // text.
    bw_view_story().history[4090] = '\0';
    bw_view_log_cutscene(2, "abc", 1); // 4090 + 3 + 2 = 4095: still fits
    EXPECT_EQ(std::strlen(bw_view_story().history), 4094u);
    // By the sum above this takes 4094 + 1 + 2 = 4097, so the entry is dropped whole and the
    // history stays as it was.
    bw_view_log_cutscene(2, "d", 1);
    EXPECT_EQ(std::strlen(bw_view_story().history), 4094u);
    // The history is full by now, so these two endings can't be stored there; their flags must be
    // set all the same.
    bw_view_log_cutscene(2, "s13_zibbet_supply_1", 1);
    bw_view_log_cutscene(2, "x03_find_red_onyon", 1);
    EXPECT_TRUE(bw_view_story().supplyEnded);
    EXPECT_TRUE(bw_view_story().redOnyonEnded);
}

// The note's canvas painted with a font of solid blocks, so each glyph cell
// shows where it starts.
std::vector<uint8_t> solidBlocks() { return std::vector<uint8_t>(kNoteFontBytes, 255); }

struct Pixel {
    int r, g, b, a;
};
// The canvas keeps its bottom row first, as GL takes texture rows, so a row counted from the top
// is turned over: yFromTop 0 reads row kNoteHeight - 1. Each pixel is 4 bytes. The caller must
// stay inside the canvas, as nothing is checked here.
Pixel at(const std::vector<uint8_t>& rgba, int x, int yFromTop) {
    const uint8_t* p = rgba.data() + ((kNoteHeight - 1 - yFromTop) * kNoteWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
bool same(Pixel a, Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(SkipTest, TheCanvasHasTheCardAndItsTwoLines) {
    const std::vector<uint8_t> font = solidBlocks();
    bw_view_set_note_font(font.data());
    std::vector<uint8_t> rgba(kNoteWidth * kNoteHeight * 4);
    bw_view_paint_note(1, rgba.data());
    // A point clear of both lines of text; the checks below compare with it to tell bare card from
    // a glyph.
    const Pixel card = at(rgba, 480, 100);
    EXPECT_TRUE(same(card, {23, 29, 36, 244})) << card.r << " " << card.g << " " << card.b << " " << card.a;
    EXPECT_TRUE(same(at(rgba, 0, 0), {0, 0, 0, 0}));
    // The title's first cell, solid in its middle; the blank after "This" only advances.
    EXPECT_TRUE(same(at(rgba, 62 + 15, 40 + 20), {255, 219, 89, 255}));
    // Title cells are 31 pixels apart, so the blank after four letters starts at 62 + 124 = 186
    // and is sampled 15 pixels in. With a font of solid blocks a painted blank would show here.
    EXPECT_TRUE(same(at(rgba, 62 + 4 * 31 + 15, 40 + 20), card));
    // The second line starts at x 78 for the day's results and at 250 otherwise.
    EXPECT_TRUE(same(at(rgba, 77, 130), card));
    // The edge pixel need only differ from the card; the full text colour is asked for further
    // inside the cell, at x 85.
    EXPECT_FALSE(same(at(rgba, 78, 130), card));
    EXPECT_TRUE(same(at(rgba, 85, 130), {209, 217, 224, 255}));
    // Painting again into the same buffer must wipe the first text: x 83 lay in a glyph before and
    // has to be card again.
    bw_view_paint_note(0, rgba.data());
    EXPECT_TRUE(same(at(rgba, 249, 130), card));
    EXPECT_FALSE(same(at(rgba, 250, 130), card));
    EXPECT_TRUE(same(at(rgba, 78 + 5, 130), card));
}

// Stand-ins for every entry point the note draws with, recording the
// alpha it was given and the draws.
struct GlRecord {
    int draws = 0;
    float alpha = -1.0f;
    GLint linked = 1;
    const char* refuse = nullptr;
};
// The GL functions are plain function pointers and can carry no state, so they reach the record
// through this one static.
GlRecord& glRecord() {
    static GlRecord r;
    return r;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// ret() gives a zero value of the return type, and for void the expression is still valid, so one
// macro serves all signatures. The parameter names go unused, hence the silenced warning.
#define STUB(ret, name, params, args) \
    ret APIENTRY stub_##name params { return ret(); }
NOTE_GL_ENTRY_POINTS(STUB)
NOTE_GL_PLAIN_ENTRY_POINTS(STUB)
#undef STUB
#pragma GCC diagnostic pop

void APIENTRY recordAlpha(GLint, GLfloat v) { glRecord().alpha = v; }
void APIENTRY recordDraw(GLenum, GLint, GLsizei) { ++glRecord().draws; }
void APIENTRY linkStatus(GLuint, GLenum, GLint* out) { *out = glRecord().linked; }

// The order matters: refuse comes first so that it can withhold any name, and the three recording
// functions come before the generated stubs, which would otherwise answer for the same names. An
// unknown name gives null, as a missing entry point does.
void* lookup(const char* name) {
    if (glRecord().refuse && std::strcmp(name, glRecord().refuse) == 0) return nullptr;
    if (std::strcmp(name, "glUniform1f") == 0) return reinterpret_cast<void*>(recordAlpha);
    if (std::strcmp(name, "glDrawArrays") == 0) return reinterpret_cast<void*>(recordDraw);
    if (std::strcmp(name, "glGetProgramiv") == 0) return reinterpret_cast<void*>(linkStatus);
#define FIND(ret, name, params, args) \
    if (std::strcmp(#name, name_) == 0) return reinterpret_cast<void*>(stub_##name);
    // Inside FIND the word name is the macro's own parameter, so the argument of lookup needs this
    // second spelling to be reachable there.
    const char* name_ = name;
    NOTE_GL_ENTRY_POINTS(FIND)
    NOTE_GL_PLAIN_ENTRY_POINTS(FIND)
#undef FIND
    return nullptr;
}

class NoteTest : public SkipTest {
protected:
    void SetUp() override {
        SkipTest::SetUp();
        // The record is static and outlives a test, so counts and a refused name from the one
        // before must be cleared.
        glRecord() = GlRecord{};
        CutsceneCalls c = fakeCutsceneCalls();
        c.glLookup = lookup;
        bw_view_set_cutscene_calls(&c);
    }
};

// A head pitched straight down has no horizontal direction to place the panel along, so it goes
// along minus Z and the yaw of 0.7 plays no part: z is 0.2 - 1.25 = -1.05 and y is 1.6 - 0.55 =
// 1.05.
TEST_F(NoteTest, LookingStraightDownItStandsAlongMinusZAndFadesIn) {
    head(0.5f, 1.6f, 0.2f, 0.7f, -kViewPi / 2.0f);
    frame().time = 3.0;
    vr_show_skip_note(1);
    frame().time = 3.1;
    vr_draw_skip_note(0);
    float centre[3], alpha = 0.0f;
    bw_view_note_placed(centre, &alpha);
    EXPECT_NEAR(centre[0], 0.5f, 1e-4f);
    EXPECT_NEAR(centre[1], 1.05f, 1e-4f);
    EXPECT_NEAR(centre[2], 0.2f - 1.25f, 1e-4f);
    // Shown at 3.0 for 2.5 s, the note has 2.4 s left at 3.1; the 0.1 s gone by gives 4 * 0.1 =
    // 0.4, a fade-in of a quarter second.
    EXPECT_NEAR(glRecord().alpha, 4.0f * (2.5f - 2.4f), 1e-4f);
    EXPECT_EQ(glRecord().draws, 1);
    EXPECT_NE(output().find("[story] note: shown (the day's results), 1.25 m ahead and 0.55 m under your eyes"),
              std::string::npos);
    // A second refusal renews the deadline without moving the panel.
    head(3.0f, 1.6f, 3.0f);
    frame().time = 4.0;
    vr_show_skip_note(0);
    vr_draw_skip_note(1);
    bw_view_note_placed(centre, &alpha);
    EXPECT_NEAR(centre[0], 0.5f, 1e-4f);
    // The renewed deadline is 4.0 + 2.5 = 6.5, so 0.1 s is left and the fade-out gives 0.4 again.
    // At 6.6 nothing may be drawn, which keeps the count at the three draws of 3.1, 4.0 and 6.4.
    frame().time = 6.4;
    vr_draw_skip_note(0);
    EXPECT_NEAR(glRecord().alpha, 4.0f * 0.1f, 1e-4f);
    frame().time = 6.6;
    vr_draw_skip_note(0);
    EXPECT_EQ(glRecord().draws, 3);
}

TEST_F(NoteTest, AMissingEntryPointDisablesTheNoteForTheRun) {
    glRecord().refuse = "glGenerateMipmap";
    vr_show_skip_note(0);
    vr_draw_skip_note(0);
    EXPECT_NE(output().find("[story] note: missing glGenerateMipmap\n"), std::string::npos);
    // The entry point is back, yet the draw count must stay 0: the failure is remembered and not
    // tried again.
    glRecord().refuse = nullptr;
    vr_draw_skip_note(0);
    EXPECT_EQ(glRecord().draws, 0);
    // The reset forgets the failure, so the next draw builds its program anew and this time
    // reaches the link status of 0.
    bw_view_skip_note_reset();
    glRecord().linked = 0;
    vr_show_skip_note(0);
    vr_draw_skip_note(0);
    EXPECT_NE(output().find("[story] note: its program failed to link\n"), std::string::npos);
    EXPECT_EQ(glRecord().draws, 0);
}

TEST_F(NoteTest, OutsideVrNoNoteIsShown) {
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    vr_show_skip_note(1);
    // A deadline below zero means that no note is up.
    EXPECT_LT(bw_view_note_deadline(), 0.0);
}

} // namespace
} // namespace zbtest::vrview
