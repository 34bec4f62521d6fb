// The wide-screen layout of panes on a 16:9 target (factor 4/3, strips of
// 106.67 on each side of a 640-wide port): roots shifted inside full-width
// sections, edge pictures extended with more of their texture, full-screen
// pictures stretched, and everything put back after the pane's own draw;
// text boxes left alone; the debug log's lines and their limits.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "QSystem/Q2D/Q2DTextBox.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/timg_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

constexpr float kFactor = 4.0f / 3.0f;
// A 640-wide port grows to 853.33 at 4/3, and half of the extra 213.33 lies on each side.
const float kStrip = 0.5f * 640.0f * (kFactor - 1.0f);

// A non-orthographic context whose position matrix is the identity, so the
// loaded matrix is the pane's global one.
class FlatContext : public Q2DGrafContext {
public:
    FlatContext() : Q2DGrafContext(0, 0, 640, 480) { pc_mtx_identity(mPosition); }
};

class Q2DWideTest : public Q2DTest {
protected:
    void SetUp() override {
        // The base fixture goes first, so whatever it sets, the wide values below are the ones in
        // force during the test.
        Q2DTest::SetUp();
        Q2DPerspGraph::sWideFactor = kFactor;
        Q2DPerspGraph::sPortWidth = 640;
        Q2DPerspGraph::sPortHeight = 480;
        zbtest::TimgFields f;
        f.width = 64, f.height = 32;
        // Four bytes for each of the 64 by 32 texels. Their content doesn't matter, as the tests
        // look at positions, coordinates and matrices.
        image_ = zbtest::write_timg(f, std::vector<uint8_t>(64 * 32 * 4));
        root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    }
    void TearDown() override {
        // Done here and not at the end of a test, so that a failed assertion can't leave the log
        // switched on for the next one.
        unsetenv("ZIBBET_WIDE_DEBUG");
        Q2DTest::TearDown();
    }
    // Points into image_, so the vector must not be changed or freed while pictures made from it
    // are in use.
    const QUTImageHeader* image() const { return reinterpret_cast<const QUTImageHeader*>(image_.data()); }
    Q2DPicture* picture(Q2DPane* parent, const Q2DBox& at, const char* name = "pict") {
        auto* p = new Q2DPicture(image());
        p->setTag(Q2DTagOf(name));
        parent->appendChild(p);
        // Placing moves the offset into the pane's matrix and leaves a box that starts at 0: a
        // picture placed at 20..620 has vertices from 0 to 600.
        p->place(at);
        // Pairs of s and t by rows: top left, top right, bottom left, bottom right. Drawn vertices
        // go round the quad instead, so the bottom left corner is pair 2 here but vertex 3 in a
        // recorded draw.
        const int16_t coords[8] = {0, 0, 8192, 0, 0, 256, 8192, 256};
        p->setTexCoords(coords);
        return p;
    }
    Q2DTextBox* textBox(const Q2DBox& at, const char* name = "text") {
        auto* t =
            new Q2DTextBox(Q2DTagOf(name), at, nullptr, "", 0xFFFF, Q2DTextBox::kLeftOrTop, Q2DTextBox::kLeftOrTop);
        // Drawing order is the order of appending, which the text box test relies on to find this
        // box's matrix first.
        root_->appendChild(t);
        return t;
    }
    // The standard output of one draw.
    std::string logOf(const Q2DGrafContext* context = nullptr) {
        testing::internal::CaptureStdout();
        draw(context);
        return testing::internal::GetCapturedStdout();
    }
    void draw(const Q2DGrafContext* context = nullptr) {
        // Quads and matrices are looked up by position in the recording, so calls from an earlier
        // draw have to go. The scissor record in present2drec is not cleared here and adds up over
        // several draws.
        gxrec::clear();
        root_->draw(0, 0, context ? context : &flat_, false, true);
    }
    // The matrix row 0 loaded for the nth picture quad.
    static std::vector<float> row0(size_t nth = 0) {
        size_t quads = 0;
        std::vector<float> last;
        for (const gxrec::Call& c : gxrec::calls()) {
            if (c.fn == Fn::GXLoadPositionMatrix) last = {c.f[0], c.f[1], c.f[2], c.f[3]};
            if (c.fn == Fn::GXBegin && quads++ == nth) return last;
        }
        return {};
    }

    // Members are destroyed in reverse order, so the pane tree goes before the image bytes its
    // pictures were built from. Keep root_ last.
    FlatContext flat_;
    std::vector<uint8_t> image_;
    std::unique_ptr<Q2DPane> root_;
};

// A picture at 20..300 lies left of the middle at 320 and takes its root 106.67 to the left; one
// at 500..620 goes right. 100..620 crosses the middle and stays, and a hidden picture has no say.
TEST_F(Q2DWideTest, RootsInsideFullWidthSectionsMoveToTheirSide) {
    const struct {
        float x0, x1;
        bool visible;
        float shift;
    } cases[] = {{20, 300, true, -kStrip}, {500, 620, true, kStrip}, {100, 620, true, 0}, {20, 300, false, 0}};
    Q2DPerspGraph::beginFullWidth();
    for (const auto& c : cases) {
        root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
        // Its box covers the full 640. If plain panes counted, the group would span the middle in
        // every case and no root would move.
        auto* group = new Q2DPane(root_.get(), true, 0, Q2DBox{0, 0, 640, 480}); // plain: not counted itself
        Q2DPicture* p = picture(group, Q2DBox{c.x0, 10, c.x1, 50});
        p->setVisible(c.visible);
        draw();
        EXPECT_NEAR(root_->getGlobalMtx()[0][3], c.shift, 1e-3f) << c.x0 << ".." << c.x1;
        EXPECT_NEAR(p->getGlobalMtx()[0][3], c.x0 + c.shift, 1e-3f) << "descendants move with the root";
        EXPECT_EQ(p->getTexCoords()[0], 0) << "no extension inside a full-width section";
    }
    Q2DPerspGraph::endFullWidth();
    // One hold and one release for the whole section, although four trees were drawn inside it.
    EXPECT_EQ(present2drec::record().fullScissorHolds, (std::vector<bool>{true, false}));
    draw();
    EXPECT_EQ(root_->getGlobalMtx()[0][3], 0.0f) << "no section, no shift";
}

TEST_F(Q2DWideTest, FullWidthPicturesExtendForTheirOwnDrawOnly) {
    Q2DPicture* p = picture(root_.get(), Q2DBox{0, 0, 640, 480});
    auto* child = new Q2DPane(p, true, 0, Q2DBox{0, 0, 10, 10});
    draw();
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].x, -kStrip, 1e-3f);
    EXPECT_NEAR(v[1].x, 640 + kStrip, 1e-3f);
    // The texture runs 8192 / 640 = 12.8 units per pixel, and 106.67 pixels more on a side make
    // 1365.33. That gives -1365 on the left and 8192 + 1365.33, cut to 9557, on the right, so the
    // visible middle keeps its scale.
    EXPECT_EQ(v[0].s, -1365);
    EXPECT_EQ(v[1].s, 9557);
    EXPECT_EQ(v[3].s, -1365) << "the bottom row too";
    EXPECT_EQ(v[0].t, 0) << "t untouched";
    EXPECT_EQ(present2drec::record().fullScissorHolds, (std::vector<bool>{true, false}));
    // Put back before the children draw.
    EXPECT_EQ(p->getBox().x0, 0.0f);
    EXPECT_EQ(p->getTexCoords()[2], 8192);
    EXPECT_EQ(child->getGlobalBox().x0, 0.0f);
}

TEST_F(Q2DWideTest, EdgePiecesExtendOnTheirEdgeAndOthersStay) {
    Q2DPicture* left = picture(root_.get(), Q2DBox{0, 100, 200, 300});
    // At 600 wide it is nearly full size but stops 20 short of both edges, so it gets no
    // extension. Its x values below are relative to its own position.
    Q2DPicture* middle = picture(root_.get(), Q2DBox{20, 0, 620, 480});
    draw();
    auto v = vertices(0);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].x, -kStrip, 1e-3f);
    EXPECT_NEAR(v[1].x, 200.0f, 1e-3f) << "the right edge stays";
    v = vertices(1);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[1].x, 600.0f);
    EXPECT_EQ(v[1].s, 8192);
    (void)left, (void)middle;
}

TEST_F(Q2DWideTest, ExtendedCoordinatesClamp) {
    Q2DPicture* p = picture(root_.get(), Q2DBox{0, 0, 640, 480});
    // At 30000 / 640 = 46.875 units per pixel a strip is worth 5000. The right side would reach
    // 35000, beyond a signed 16-bit value, and must stop at 32767 rather than wrap to a negative
    // number; -5000 on the left fits.
    const int16_t coords[8] = {0, 0, 30000, 0, 0, 256, 30000, 256};
    p->setTexCoords(coords);
    draw();
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].s, 32767);
    EXPECT_NEAR(v[0].s, -5000, 1);
}

TEST_F(Q2DWideTest, StretchingFullScreenPicturesKeepsNamedOnesAndChildren) {
    // Chooses stretching by matrix over extending the texture for full-screen pictures.
    Q2DPane::wideBackdropFlag = 1;
    Q2DPicture* full = picture(root_.get(), Q2DBox{0, 0, 640, 480});
    auto* kid = new Q2DPicture(image());
    full->appendChild(kid);
    kid->place(Q2DBox{0, 0, 10, 10});
    Q2DPicture* kept = picture(root_.get(), Q2DBox{0, 0, 640, 480}, "Popen_bg");
    Q2DPicture* grid = picture(root_.get(), Q2DBox{100, 100, 400, 400}, "grid_a");
    draw();
    std::vector<float> r = row0(0);
    ASSERT_EQ(r.size(), 4u);
    // The stretch is about the middle of the port, x' = (x - 320) * 4/3 + 320, so a left edge at 0
    // lands on -106.67. Quads are numbered in drawing order: full, its child, the kept picture,
    // the grid.
    EXPECT_NEAR(r[0], kFactor, 1e-5f);
    EXPECT_NEAR(r[3], -kStrip, 1e-3f);
    EXPECT_EQ(full->getGlobalMtx()[0][0], 1.0f) << "put back";
    r = row0(1); // the child: the unstretched matrix
    EXPECT_EQ(r[0], 1.0f);
    EXPECT_EQ(r[3], 0.0f);
    r = row0(2);
    EXPECT_EQ(r[0], 1.0f) << "Popen: drawn unchanged";
    const auto keptQuad = vertices(2);
    EXPECT_EQ(keptQuad[0].x, 0.0f) << "and not extended either";
    r = row0(3);
    EXPECT_NEAR(r[0], kFactor, 1e-5f) << "a grid picture stretches whatever its size";
    // By the same formula the grid's left edge at 100 lands on 26.67.
    EXPECT_NEAR(r[3], (100 - 320) * kFactor + 320, 1e-3f);
    (void)kept, (void)grid;
}

TEST_F(Q2DWideTest, NothingChangesForRotatedPicturesOrthoPortsOrNarrowTargets) {
    Q2DPicture* rotated = picture(root_.get(), Q2DBox{0, 0, 640, 480});
    rotated->setRotation(0, 0, 10);
    draw();
    auto v = vertices();
    EXPECT_EQ(v[0].x, 0.0f);

    // The rotation is taken back so that the orthographic context is the one thing left that can
    // prevent the extension.
    rotated->setRotation(0, 0, 0);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    draw(&ortho);
    v = vertices();
    EXPECT_EQ(v[0].x, 0.0f) << "an orthographic context";

    Q2DPerspGraph::sWideFactor = 1.0f;
    draw();
    v = vertices();
    EXPECT_EQ(v[0].x, 0.0f) << "a factor of 1";
    // Nothing resets this record between the three draws, so it covers all of them.
    EXPECT_TRUE(present2drec::record().fullScissorHolds.empty());
}

TEST_F(Q2DWideTest, TextBoxesAreNeverAdjustedRotatedOrNot) {
    struct Case {
        bool stretch;
        float rotation;
    } cases[] = {{false, 0}, {true, 0}, {false, 10}, {true, 10}};
    for (const Case& c : cases) {
        root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
        Q2DPane::wideBackdropFlag = c.stretch ? 1 : 0;
        Q2DTextBox* text = textBox(Q2DBox{0, 0, 640, 480});
        text->setRotation(0, 0, c.rotation);
        picture(root_.get(), Q2DBox{0, 0, 640, 480}); // the same place: adjusted
        // The holds are compared for each case, and draw() doesn't clear them.
        present2drec::reset();
        draw();
        // The text box draws first: its matrix is the one loaded first.
        const gxrec::Call* loaded = gxrec::find(Fn::GXLoadPositionMatrix);
        ASSERT_NE(loaded, nullptr);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(loaded->f[size_t(k)], text->getGlobalMtx()[0][k]) << c.stretch << " " << c.rotation << " " << k;
        EXPECT_EQ(text->getBox().x0, 0.0f);
        EXPECT_EQ(text->getBox().x1, 640.0f);
        EXPECT_EQ(present2drec::record().fullScissorHolds, (std::vector<bool>{true, false}))
            << "only the picture is adjusted: " << c.stretch << " " << c.rotation;
    }
}

// ---- debug log ----

TEST_F(Q2DWideTest, TheDebugLogReportsEachPaneOnceWithItsValues) {
    setenv("ZIBBET_WIDE_DEBUG", "1", 1);
    picture(root_.get(), Q2DBox{0, 0, 640, 480});
    picture(root_.get(), Q2DBox{0, 0, 100, 480}, "tiny"); // below a fifth of the width: no line
    textBox(Q2DBox{0, 0, 640, 480});
    // The EXT line prints the current scissor, so it needs a known value.
    GXSetScissor(0, 0, 640, 480);
    // The EXT line gives the coordinates from before the extension, 0 and 8192, and not -1365 and
    // 9557. The "tiny" picture touches the left edge but is narrower than 128, so it appears
    // nowhere.
    EXPECT_EQ(logOf(),
              "[WIDE] tag=pict type=0x12 w=640.0 m00=1.0000 m01=0.0000 m03=0.0 kids=0 W=640\n"
              "[WIDE]   ang=0.0,0.0,0.0 scale=1.000,1.000 b=(0.0,0.0)-(640.0,480.0) "
              "r0=1.000,0.000,0.000,0.0 r1=0.000,1.000,0.000,0.0 r2=0.000,0.000,1.000,0.0\n"
              "[WIDE] EXT tag=pict dl=106.7 dr=106.7 tc0=0,0 tc1=8192,0 scissor=0,0,640,480\n"
              "[WIDE] tag=text type=0x13 w=640.0 m00=1.0000 m01=0.0000 m03=0.0 kids=0 W=640\n"
              "[WIDE]   ang=0.0,0.0,0.0 scale=1.000,1.000 b=(0.0,0.0)-(640.0,480.0) "
              "r0=1.000,0.000,0.000,0.0 r1=0.000,1.000,0.000,0.0 r2=0.000,0.000,1.000,0.0\n");
    EXPECT_EQ(logOf(), "") << "once per tag";

    // Under stretching: the name kept, the stretched pictures, the rotated
    // one drawn unchanged; text boxes and plain panes get no such line.
    root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    Q2DPane::wideBackdropFlag = 1;
    // New names from here on: lines are remembered by tag and not by pane, so a second "pict"
    // would stay silent even in a new tree.
    picture(root_.get(), Q2DBox{0, 0, 640, 480}, "full");
    picture(root_.get(), Q2DBox{0, 0, 640, 480}, "Popen_bg");
    picture(root_.get(), Q2DBox{100, 100, 400, 400}, "grid_a");
    picture(root_.get(), Q2DBox{0, 0, 640, 480}, "rot")->setRotation(0, 0, 10);
    textBox(Q2DBox{0, 0, 640, 480}, "text2");
    new Q2DPane(root_.get(), true, Q2DTagOf("plain"), Q2DBox{0, 0, 640, 480});
    // Searched for single lines instead of compared whole, because the ordinary lines of these
    // panes are mixed in. The line for "rot" is matched by its beginning, as its extent depends on
    // the rotation.
    const std::string out = logOf();
    for (const char* line :
         {"[WIDE] FS STRETCH tag=full type=0x12 scr=0.0..640.0 y=0.0..480.0 m01=0.000 kids=0 parent=1\n",
          "[WIDE] FS keep43 tag=Popen_bg type=0x12 scr=0.0..640.0 y=0.0..480.0 m01=0.000 kids=0 parent=1\n",
          "[WIDE] FS STRETCH tag=grid_a type=0x12 scr=100.0..400.0 y=100.0..400.0 m01=0.000 kids=0 parent=1\n",
          "[WIDE] FS grid corners a=255,255,255,255 alpha=255 colorAlpha=255 tc0=0,0 tc1=8192,0 tc2=0,256\n",
          "[WIDE] FS keep tag=rot type=0x12 scr=", "[WIDE] tag=text2 type=0x13", "[WIDE] tag=plain type=0x10"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    EXPECT_EQ(out.find("FS keep tag=text2"), std::string::npos) << out;
    EXPECT_EQ(out.find("FS keep tag=plain"), std::string::npos) << out;
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Steps on by one character after each find, which is enough because the searched texts can't
    // overlap themselves.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST_F(Q2DWideTest, EachKindOfLineStopsWhenItsTableIsFull) {
    setenv("ZIBBET_WIDE_DEBUG", "1", 1);
    char name[16];
    for (int i = 0; i < 600; i++) {
        // Each picture needs its own name, since a repeated tag is reported once and the tables
        // would never fill.
        std::snprintf(name, sizeof name, "p%03d", i);
        picture(root_.get(), Q2DBox{0, 0, 640, 480}, name);
    }
    std::string out = logOf();
    // The three counts come from 600 candidates: pane lines stop at 512 and extension lines at
    // 256, each by a limit of its own.
    EXPECT_EQ(countOf(out, "[WIDE] tag="), 512u);
    EXPECT_EQ(countOf(out, "[WIDE]   ang="), 512u);
    EXPECT_EQ(countOf(out, "[WIDE] EXT "), 256u);

    root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    Q2DPane::wideBackdropFlag = 1;
    for (int i = 0; i < 300; i++) {
        std::snprintf(name, sizeof name, "grid%03d", i);
        picture(root_.get(), Q2DBox{100, 100, 400, 400}, name);
    }
    out = logOf();
    EXPECT_EQ(countOf(out, "[WIDE] FS STRETCH "), 256u);
    EXPECT_EQ(countOf(out, "[WIDE] FS grid corners "), 12u) << "twelve in all";
    // A new tree doesn't empty the tables. The 300 grid pictures have new names and are wide
    // enough, but the first half used up the 512 pane entries.
    EXPECT_EQ(countOf(out, "[WIDE] tag="), 0u) << "that table stayed full";
}

TEST_F(Q2DWideTest, TheSwitchIsReadOnceButTheGridLineLooksAtEachOccasion) {
    // Off at the first look: the later setting changes nothing but the grid
    // line.
    picture(root_.get(), Q2DBox{0, 0, 640, 480}, "first");
    // This draw is what fixes the switch as off; setting the variable afterwards comes too late
    // for it.
    EXPECT_EQ(logOf(), "");
    setenv("ZIBBET_WIDE_DEBUG", "1", 1);
    Q2DPane::wideBackdropFlag = 1;
    root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    picture(root_.get(), Q2DBox{100, 100, 400, 400}, "grid_b");
    EXPECT_EQ(logOf(),
              "[WIDE] FS grid corners a=255,255,255,255 alpha=255 colorAlpha=255 tc0=0,0 tc1=8192,0 tc2=0,256\n");

    // On at the first look: the lines go on after the variable is gone, but
    // the grid line stops.
    Q2DResetWideLog();
    Q2DPane::wideBackdropFlag = 0;
    root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    picture(root_.get(), Q2DBox{0, 0, 640, 480}, "second");
    // Needed for more than its check: this draw reads the switch while the variable is still set.
    // Without it the first look would come after unsetenv and the stretch line below would be
    // missing.
    EXPECT_NE(logOf(), "");
    unsetenv("ZIBBET_WIDE_DEBUG");
    Q2DPane::wideBackdropFlag = 1;
    root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    picture(root_.get(), Q2DBox{100, 100, 400, 400}, "grid_c");
    const std::string out = logOf();
    EXPECT_NE(out.find("[WIDE] FS STRETCH tag=grid_c"), std::string::npos) << out;
    EXPECT_EQ(out.find("grid corners"), std::string::npos) << out;
}

} // namespace
