/*
 * Checks the camera parameter block in two ways: its freshly constructed entries, and what loading
 * text files changes in them. The first test walks the block's linked list and compares positions,
 * ids, labels, defaults and ranges. The second writes two files into a temporary asset tree, then
 * loads them in a forked child that sets up its own arena and root heap, and reports failed checks
 * through the exit status.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/CameraParms.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/param_file_writer.h"

namespace {

std::vector<BaseParm*> entriesOf(Game::CameraParms& parms) {
    std::vector<BaseParm*> list;
    // The pointers refer to entries inside parms, so the list is valid only while that block
    // lives.
    for (BaseParm* p = parms.first; p; p = p->next) list.push_back(p);
    return list;
}

TEST(CameraParms, BlockHoldsEveryEntryInOrder) {
    Game::CameraParms parms;
    EXPECT_STREQ(parms.name, "CameraParms");
    const std::vector<BaseParm*> list = entriesOf(parms);
    // An assertion rather than an expectation, because the table below indexes up to entry 60 and
    // a shorter list would be read past its end.
    ASSERT_EQ(list.size(), 61u);
    // The first step in full, one entry of a later step, and the tail.
    struct Case {
        int at;
        const char* id;
        const char* label;
        float value, minimum, maximum;
    } const cases[] = {
        {0, "cnld", "Near(Low)距離", 600, 10, 5000},
        {1, "cnla", "Near(Low)アングル", 20, 0, 90},
        {2, "cnlf", "Near(Low)ＦＯＶ", 10, 1, 60},
        {3, "cnlo", "Near(Low)オフセット", 25, 10, 500},
        {4, "cnlw", "Near(Low)ウェイト", 1000, 10, 5000},
        {5, "nldt", "Near(Low)Detached", 17.5f, 0, 1000},
        {6, "nlnc", "Near(Low)Near", 1, 1, 12800},
        {7, "nlfc", "Near(Low)Far", 12800, 1, 12800},
        {8 * 4 + 5, "mhdt", "Mid(High)Detached", 75, 0, 1000},
        {8 * 5, "cfhd", "Far(High)距離", 1200, 10, 5000},
        {48, "zmdt", "ZOOM 距離", 250, 10, 5000},
        {52, "clms", "コリジョン補間速度", 0.005f, 0.001f, 1},
        {60, "cmtb", "回転減衰率", 0.85f, 0, 1},
    };
    for (const Case& c : cases) {
        // The cast is unchecked: each position in the table must hold a float entry.
        auto* p = static_cast<Parm<float>*>(list[size_t(c.at)]);
        EXPECT_STREQ(p->id.getStr(), c.id) << c.at;
        EXPECT_STREQ(p->comment, c.label) << c.at;
        EXPECT_FLOAT_EQ(p->value, c.value) << c.id;
        EXPECT_FLOAT_EQ(p->minimum, c.minimum) << c.id;
        EXPECT_FLOAT_EQ(p->maximum, c.maximum) << c.id;
    }
    // Ties the zoom array to the list order: eight entries a step, so step 5 starts at 40 and its
    // last entry is 5 * 8 + 7 = 47.
    EXPECT_EQ(&parms.zoom[Game::CameraParms::kFarHigh].farClip, list[47]);
}

// Both blocks load from their disc paths; a file overrides only what it
// names, and keeps a value outside the range as written.
TEST(CameraParms, CaveAndGroundBlocksLoad) {
    zbtest::AssetsTree tree;
    tree.write("user/Brassel/Camera/caveCameraParms.txt",
               zbtest::ParamTextWriter().begin("CameraParms").entry("cnld", 4, "700.000000", "Near(Low)").end().str());
    tree.write("user/Brassel/Camera/groundCameraParms.txt", zbtest::ParamTextWriter()
                                                                .begin("CameraParms")
                                                                .entry("clcr", 4, "9999.000000", "radius")
                                                                .entry("cmtb", 4, "0.500000", "damping")
                                                                .end()
                                                                .str());
    auto r = zbtest::run_forked([] {
        void* block = std::aligned_alloc(32, 1u << 20);
        // Both arena ends must be set before the root heap is created.
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + (1u << 20));
        QKRExpHeap::createRoot(false);
        Game::CameraParms cave, ground, missing;
        int failures = 0;
        failures += !cave.load(Game::CameraParms::kCavePath);
        failures += !ground.load(Game::CameraParms::kGroundPath);
        // Not negated like the two loads above: here a load that reports success is the failure.
        failures += missing.load("/user/Brassel/Camera/none.txt");
        failures += cave.zoom[Game::CameraParms::kNearLow].distance.value != 700;
        // The cave file names only cnld, so the other steps keep their defaults.
        failures += cave.zoom[Game::CameraParms::kMidLow].distance.value != 600;
        failures += cave.collisionRadius.value != 300;
        failures += ground.collisionRadius.value != 9999;
        failures += ground.turnDamping.value != 0.5f;
        failures += ground.zoom[Game::CameraParms::kNearLow].distance.value != 600;
        failures += missing.turnDamping.value != 0.85f;
        // At most 10 checks can fail, so the count fits an exit status without wrapping to 0.
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
