// Drawing a 300-pane tree (half of them pictures) into the recording fake,
// against a plain recursion that does the same matrix products and issues the
// same graphics calls; and measuring 1 KB of text against summing the font's
// advances over the same bytes. Each draw fails unless its last pass
// recorded a quad a picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPrint.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fake_font.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/timg_writer.h"

namespace {

constexpr int kGroups = 30; // each: a plain pane holding 4 plain panes and 5 pictures
constexpr int kPanes = 300; // with the groups themselves
constexpr int kPictures = 150;

const std::vector<uint8_t>& image() {
    static const std::vector<uint8_t> bytes = [] {
        zbtest::TimgFields f;
        f.width = 16, f.height = 16;
        return zbtest::write_timg(f, std::vector<uint8_t>(16 * 16 * 4, 0x80));
    }();
    return bytes;
}

// The tree: 30 groups of 9 children, turned and spread a little so that no
// matrix is trivial, plus 30 plain panes under the first pictures' groups.
std::unique_ptr<Q2DPane> make_tree() {
    auto root = std::make_unique<Q2DPane>(0, Q2DBox{0, 0, 640, 480});
    const auto* header = reinterpret_cast<const QUTImageHeader*>(image().data());
    int panes = 0, pictures = 0;
    for (int g = 0; g < kGroups; ++g) {
        auto* group = new Q2DPane(root.get(), true, uint64_t(g), Q2DBox{float(g * 20), 10, float(g * 20 + 100), 110});
        group->setRotation(0, 0, float(g));
        ++panes;
        for (int k = 0; k < 9; ++k) {
            if (k % 2 == 0 && pictures < kPictures) {
                auto* pic = new Q2DPicture(header);
                group->appendChild(pic);
                pic->move(float(k * 10), float(k * 5));
                pic->setScale(1.5f, 0.5f);
                ++pictures;
            } else {
                new Q2DPane(group, true, 0, Q2DBox{float(k), float(k), float(k + 20), float(k + 20)});
            }
            ++panes;
        }
    }
    // Up to 300 panes, half of them pictures.
    for (Q2DPane* g = root->getFirstChild(); g && panes < kPanes; g = g->getNextSibling()) {
        auto* pic = new Q2DPicture(header);
        g->appendChild(pic);
        ++panes;
        if (++pictures == kPictures) break;
    }
    for (Q2DPane* g = root->getFirstChild(); panes < kPanes; g = g->getNextSibling()) {
        new Q2DPane(g, true, 0, Q2DBox{0, 0, 5, 5});
        ++panes;
    }
    return root;
}

// The quads the last draw recorded: one a picture at least.
void requirePictures(benchmark::State& state) {
    zbbench::require_work(state, "quads_a_draw", double(gxrec::count(gxrec::Fn::GXBegin)), double(kPictures));
}

void BM_TreeDraw(benchmark::State& state) {
    auto root = make_tree();
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    for (auto _ : state) {
        gxrec::clear();
        root->draw(0, 0, &ortho, false, true);
    }
    state.SetItemsProcessed(state.iterations() * kPanes);
    requirePictures(state);
}
BENCHMARK(BM_TreeDraw)->Unit(benchmark::kMicrosecond);

// ---- the plain peer: the same products and the same calls, nothing else ----

struct Node {
    pc_mtx34 own, global;
    bool picture = false;
    std::vector<Node> children;
};

void copy_tree(const Q2DPane* pane, Node* node) {
    pc_mtx_copy(pane->getMtx(), node->own);
    node->picture = pane->getTypeID() == Q2DPane::TypePicture;
    for (const Q2DPane* c = pane->getFirstChild(); c; c = c->getNextSibling()) {
        node->children.emplace_back();
        copy_tree(c, &node->children.back());
    }
}

// One single-texture picture with default colours, as its draw goes.
void plain_picture(const pc_mtx34& context, const pc_mtx34& global, GXTexObj* texture) {
    pc_mtx34 m;
    pc_mtx_concat(context, global, m);
    GXLoadPositionMatrix(m, GX_PNMTX0);
    GXLoadTexObj(texture, 0);
    GXSetTexCoordGenCount(1);
    GXSetTevOrder(0, 0, 0, 255);
    GXSetTevColor(3, GXColor{255, 255, 255, 255});
    GXSetTevColorInputs(0, 8, 15, 15, 15);
    GXSetTevAlphaInputs(0, 3, 7, 7, 7);
    GXSetTevKonstColor(0, GXColor{0, 0, 0, 0});
    GXSetTevKonstColor(2, GXColor{0, 0, 0, 0});
    GXSetTevColorOp(0, 0, 0, 0, 1, 0);
    GXSetTevAlphaOp(0, 0, 0, 0, 1, 0);
    GXSetTevStageCount(1);
    GXSetBlendMode(1, 4, 5, 15);
    GXSetTexCoordGen(0, 1, 4, 60, 0, 125);
    GXSetColorChannelCount(1);
    GXSetChannelControl(4, 0, 0, 1, 0, 0, 2);
    GXSetIndStageCount(0);
    for (uint32_t s = 0; s < 16; ++s) GXSetTevDirect(s);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, 1);
    GXSetVertexDesc(GX_ATTR_TEX0, 1);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_TEX0, 1, GX_COMP_S16, 8);
    GXBegin(GX_PRIM_QUADS, 0, 4);
    const float xy[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    const int16_t st[4][2] = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    for (int v = 0; v < 4; ++v) {
        GXPosition3f(xy[v][0], xy[v][1], 0.0f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2Int(st[v][0], st[v][1]);
    }
    GXEnd();
    GXSetVertexAttrFormat(0, GX_ATTR_TEX0, 1, GX_COMP_U16, 15);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_S16, 0);
}

void plain_draw(Node& node, const pc_mtx34& parent, const pc_mtx34& context, GXTexObj* texture) {
    pc_mtx_concat(parent, node.own, node.global);
    GXSetCullMode(0);
    if (node.picture) plain_picture(context, node.global, texture);
    for (Node& c : node.children) plain_draw(c, node.global, context, texture);
}

void BM_PlainRecursion(benchmark::State& state) {
    auto root = make_tree();
    Node tree;
    copy_tree(root.get(), &tree);
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXTexObj texture{};
    for (auto _ : state) {
        gxrec::clear();
        plain_draw(tree, identity, identity, &texture);
    }
    state.SetItemsProcessed(state.iterations() * kPanes);
    requirePictures(state);
}
BENCHMARK(BM_PlainRecursion)->Unit(benchmark::kMicrosecond);

// ---- measuring text ----

std::string kilobyte_of_text() {
    std::string t;
    while (t.size() < 1024) t += "The quick brown fox jumps over the lazy dog. ";
    t.resize(1023);
    return t;
}

void BM_MeasureText(benchmark::State& state) {
    zbtest::FakeFont font;
    font.record = false;
    const std::string text = kilobyte_of_text();
    Q2DPrint printer(&font, 1.0f);
    float size[2];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            printer.layoutText(text.c_str(), int32_t(text.size()), 2147483647, nullptr, size, 255, false));
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_MeasureText)->Unit(benchmark::kMicrosecond);

void BM_SumAdvances(benchmark::State& state) {
    zbtest::FakeFont font;
    const std::string text = kilobyte_of_text();
    // Through the interface, as the printer asks: the compiler may not see
    // which font it is.
    QUTFont* f = &font;
    benchmark::DoNotOptimize(f);
    for (auto _ : state) {
        float sum = 0.0f;
        for (char c : text) {
            uint8_t widths[2];
            f->getGlyphWidth(uint8_t(c), widths);
            sum += float(widths[1]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_SumAdvances)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"300-pane tree draw", "BM_TreeDraw", "BM_PlainRecursion", 4.0},
            {"measuring 1 KB of text", "BM_MeasureText", "BM_SumAdvances", 3.0},
        };
    });
}
