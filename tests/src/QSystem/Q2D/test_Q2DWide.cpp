// The wide-screen layout of panes on a 16:9 target (factor 4/3, strips of
// 106.67 on each side of a 640-wide port): roots shifted inside full-width
// sections, edge pictures extended with more of their texture, full-screen
// pictures stretched, and everything put back after the pane's own draw.
#include <cmath>
#include <memory>

#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/timg_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

constexpr float kFactor = 4.0f / 3.0f;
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
        Q2DTest::SetUp();
        Q2DPerspGraph::sWideFactor = kFactor;
        Q2DPerspGraph::sPortWidth = 640;
        Q2DPerspGraph::sPortHeight = 480;
        zbtest::TimgFields f;
        f.width = 64, f.height = 32;
        image_ = zbtest::write_timg(f, std::vector<uint8_t>(64 * 32 * 4));
        root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    }
    const QUTImageHeader* image() const { return reinterpret_cast<const QUTImageHeader*>(image_.data()); }
    Q2DPicture* picture(Q2DPane* parent, const Q2DBox& at, const char* name = "pict") {
        auto* p = new Q2DPicture(image());
        p->setTag(Q2DTagOf(name));
        parent->appendChild(p);
        p->place(at);
        const int16_t coords[8] = {0, 0, 8192, 0, 0, 256, 8192, 256};
        p->setTexCoords(coords);
        return p;
    }
    void draw(const Q2DGrafContext* context = nullptr) {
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

    FlatContext flat_;
    std::vector<uint8_t> image_;
    std::unique_ptr<Q2DPane> root_;
};

TEST_F(Q2DWideTest, RootsInsideFullWidthSectionsMoveToTheirSide) {
    const struct {
        float x0, x1;
        bool visible;
        float shift;
    } cases[] = {
        {20, 300, true, -kStrip}, {500, 620, true, kStrip}, {100, 620, true, 0}, {20, 300, false, 0}};
    Q2DPerspGraph::beginFullWidth();
    for (const auto& c : cases) {
        root_ = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
        auto* group = new Q2DPane(root_.get(), true, 0, Q2DBox{0, 0, 640, 480}); // plain: not counted itself
        Q2DPicture* p = picture(group, Q2DBox{c.x0, 10, c.x1, 50});
        p->setVisible(c.visible);
        draw();
        EXPECT_NEAR(root_->getGlobalMtx()[0][3], c.shift, 1e-3f) << c.x0 << ".." << c.x1;
        EXPECT_NEAR(p->getGlobalMtx()[0][3], c.x0 + c.shift, 1e-3f) << "descendants move with the root";
        EXPECT_EQ(p->getTexCoords()[0], 0) << "no extension inside a full-width section";
    }
    Q2DPerspGraph::endFullWidth();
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
    const int16_t coords[8] = {0, 0, 30000, 0, 0, 256, 30000, 256};
    p->setTexCoords(coords);
    draw();
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].s, 32767);
    EXPECT_NEAR(v[0].s, -5000, 1);
}

TEST_F(Q2DWideTest, StretchingFullScreenPicturesKeepsNamedOnesAndChildren) {
    Q2DPane::sFullScreenStretch = true;
    Q2DPicture* full = picture(root_.get(), Q2DBox{0, 0, 640, 480});
    auto* kid = new Q2DPicture(image());
    full->appendChild(kid);
    kid->place(Q2DBox{0, 0, 10, 10});
    Q2DPicture* kept = picture(root_.get(), Q2DBox{0, 0, 640, 480}, "Popen_bg");
    Q2DPicture* grid = picture(root_.get(), Q2DBox{100, 100, 400, 400}, "grid_a");
    draw();
    std::vector<float> r = row0(0);
    ASSERT_EQ(r.size(), 4u);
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
    EXPECT_NEAR(r[3], (100 - 320) * kFactor + 320, 1e-3f);
    (void)kept, (void)grid;
}

TEST_F(Q2DWideTest, NothingChangesForRotatedPicturesOrthoPortsOrNarrowTargets) {
    Q2DPicture* rotated = picture(root_.get(), Q2DBox{0, 0, 640, 480});
    rotated->setRotation(0, 0, 10);
    draw();
    auto v = vertices();
    EXPECT_EQ(v[0].x, 0.0f);

    rotated->setRotation(0, 0, 0);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    draw(&ortho);
    v = vertices();
    EXPECT_EQ(v[0].x, 0.0f) << "an orthographic context";

    Q2DPerspGraph::sWideFactor = 1.0f;
    draw();
    v = vertices();
    EXPECT_EQ(v[0].x, 0.0f) << "a factor of 1";
    EXPECT_TRUE(present2drec::record().fullScissorHolds.empty());
}

} // namespace
