// The later-layer and world-pass chains the units enter at start-up: the
// places' order whatever order the units entered in, one place per unit
// however often it enters, and a table handed in that cannot put its own
// entry in the chain's seat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"

namespace {

constexpr int kLayerPlaces = int(VrLayerPlace::Count);
constexpr int kPassPlaces = int(VrPassPlace::Count);

// Each place's draw notes its place and hands on to its next.
struct Reached {
    std::vector<int> places;
    std::array<VrLayerDraw, kLayerPlaces> layerNext{};
    std::array<VrPassHook, kPassPlaces> passNext{};
};
Reached g_reached;

template <int kPlace>
void noteLayer(int layer, int eye, const float* viewProjection) {
    g_reached.places.push_back(kPlace);
    if (g_reached.places.size() > 64) return; // a loop: the case fails on the count
    if (VrLayerDraw next = g_reached.layerNext[kPlace]) next(layer, eye, viewProjection);
}

template <int kPlace>
void notePass(VrWorldPass* pass) {
    g_reached.places.push_back(kPlace);
    if (g_reached.places.size() > 64) return;
    if (VrPassHook next = g_reached.passNext[kPlace]) next(pass);
}

constexpr std::array<VrLayerDraw, kLayerPlaces> kLayerDraws = {noteLayer<0>, noteLayer<1>, noteLayer<2>, noteLayer<3>,
                                                               noteLayer<4>};
constexpr std::array<VrPassHook, kPassPlaces> kPassHooks = {notePass<0>, notePass<1>};
static_assert(kLayerDraws.size() == 5 && kPassHooks.size() == 2, "one draw per place");

class RenderChains : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        bw_render_set_neighbours(nullptr);
    }
    static void reset() {
        bw_render_reset_chains_for_tests();
        g_reached = Reached{};
    }
    // Enters the given places in the given order, each entered twice.
    static void enterLayers(const std::vector<int>& order) {
        for (int round = 0; round < 2; ++round)
            for (int p : order) bw_render_chain_layer(VrLayerPlace(p), kLayerDraws[p], &g_reached.layerNext[p]);
    }
    static void enterPasses(const std::vector<int>& order) {
        for (int round = 0; round < 2; ++round)
            for (int p : order) bw_render_chain_pass_hook(VrPassPlace(p), kPassHooks[p], &g_reached.passNext[p]);
    }
    static std::vector<int> drawAnotherLayer() {
        g_reached.places.clear();
        bw_render_neighbours().drawLayer(99, 0, nullptr);
        return g_reached.places;
    }
    static std::vector<int> runWorldPass() {
        g_reached.places.clear();
        bw_render_neighbours().worldPassHook(nullptr);
        return g_reached.places;
    }
};

TEST_F(RenderChains, EveryEntryOrderGivesThePlacesOrderOnce) {
    std::vector<int> order = {0, 1, 2, 3, 4};
    int orders = 0;
    do {
        reset();
        enterLayers(order);
        ASSERT_EQ(drawAnotherLayer(), (std::vector<int>{0, 1, 2, 3, 4})) << "order " << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);

    for (const std::vector<int>& passes : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
        reset();
        enterPasses(passes);
        EXPECT_EQ(runWorldPass(), (std::vector<int>{int(VrPassPlace::TableClip), int(VrPassPlace::HandCamera)}))
            << "the tabletop's clip comes before the photo views, entered " << passes[0] << " first";
    }
}

TEST_F(RenderChains, APlaceLeftEmptyIsSkippedAndAnEmptyChainKeepsTheRenderersOwn) {
    const VrRenderNeighbours plain = bw_render_default_neighbours();
    EXPECT_EQ(bw_render_neighbours().drawLayer, plain.drawLayer);
    EXPECT_EQ(bw_render_neighbours().worldPassHook, plain.worldPassHook);
    EXPECT_EQ(bw_render_first_layer(), nullptr);

    enterLayers({3, 1});
    EXPECT_EQ(drawAnotherLayer(), (std::vector<int>{1, 3}));
    EXPECT_EQ(g_reached.layerNext[3], nullptr) << "the last place hands on to nothing";
    EXPECT_EQ(bw_render_layer_at(VrLayerPlace::Watch), kLayerDraws[1]);
    EXPECT_EQ(bw_render_layer_at(VrLayerPlace::ViewNotes), nullptr);
    enterPasses({1});
    EXPECT_EQ(runWorldPass(), std::vector<int>{1});
}

// The rule that keeps start-up order out of it: a unit that sets the whole
// table, or puts its own draw or hook in it, leaves the chains' seats alone.
TEST_F(RenderChains, ATableHandedInCannotTakeTheChainsSeats) {
    enterLayers({2, 0});
    enterPasses({0, 1});
    VrRenderNeighbours n = bw_render_neighbours();
    n.drawLayer = kLayerDraws[4];
    n.worldPassHook = kPassHooks[1];
    bw_render_set_neighbours(&n);
    EXPECT_EQ(drawAnotherLayer(), (std::vector<int>{0, 2}));
    EXPECT_EQ(runWorldPass(), (std::vector<int>{0, 1}));

    VrRenderNeighbours fresh{};
    bw_render_set_neighbours(&fresh);
    EXPECT_EQ(drawAnotherLayer(), (std::vector<int>{0, 2})) << "a table replaced whole keeps the chains";
    bw_render_set_neighbours(nullptr);
    EXPECT_EQ(runWorldPass(), (std::vector<int>{0, 1})) << "and so do the defaults";
}

} // namespace
