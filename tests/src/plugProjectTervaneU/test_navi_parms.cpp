/*
 * Feeds NaviParms hand-built parameter files and checks which built-in values they replace. A file
 * holds three groups in a fixed order, Creature::Property, FakeZibbi::Parms and Navi::Parms, each
 * closed by its own end. In-memory files go through readFrom, while the disc case calls load in a
 * forked child with a heap of its own and compares what it printed. A read that stops early still
 * leaves usable parameters, so the tests check values as well as the returned bool.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Navi/NaviParms.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/param_file_writer.h"

namespace {

using Game::NaviParms;

// The string is taken by value, so the stream gets a writable buffer that lives until the read is
// over. A false result means the file ended early, not that nothing was stored.
bool readFrom(NaviParms& parms, std::string bytes, uint32_t mode) {
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = mode;
    stream.tabDepth = 0;
    return parms.readChecked(stream);
}

TEST(NaviParms, BuiltInValuesWithTheCaptainsOwnPhysics) {
    NaviParms parms;
    EXPECT_STREQ(parms.naviParms.name, "Navi::Parms");
    EXPECT_FLOAT_EQ(parms.property.friction.value, 1.0f);
    EXPECT_FLOAT_EQ(parms.property.faceDirAdjust.value, 0.5f);
    EXPECT_FLOAT_EQ(parms.property.accel.value, 0.1f);
    EXPECT_FLOAT_EQ(parms.naviParms.life.value, 100.0f);
    EXPECT_FLOAT_EQ(parms.naviParms.cursorLookTime.value, 0.85f);
    // Starts at the same 0.85 as cursorLookTime, so only a file with another value for p048 can
    // tell the two apart.
    EXPECT_FLOAT_EQ(parms.naviParms.p048Clamp.value, 0.85f);
    EXPECT_EQ(parms.naviParms.seesawWeight.value, 2);
    int count = 0;
    // Walks the group's linked list from its head, so adding or dropping a parameter changes the
    // count.
    for (BaseParm* p = parms.naviParms.first; p; p = p->next) ++count;
    EXPECT_EQ(count, 63);
}

// Each entry goes to the first parameter of its id, unclamped: fp04 is the
// flee speed, p048 the cursor look time; their twins keep 60 and 0.85.
TEST(NaviParms, FirstMatchTakesEachEntryUnclamped) {
    for (uint32_t mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        SCOPED_TRACE(mode);
        std::string file;
        if (mode == STREAM_MODE_TEXT) {
            file = zbtest::ParamTextWriter().begin("Creature::Property").end().str() +
                   zbtest::ParamTextWriter().begin("FakeZibbi::Parms").entry("fp04", 4, "50.000000").end().str() +
                   zbtest::ParamTextWriter()
                       .begin("Navi::Parms")
                       .entry("p048", 4, "3.500000")
                       .entry("p050", 4, "5000.0")
                       .entry("q009", 4, "7")
                       .end()
                       .str();
        } else {
            // No group name is written here, so the order of the three groups alone tells where an
            // entry belongs.
            file = zbtest::ParamBinaryWriter().end().str() +
                   zbtest::ParamBinaryWriter().entryFloat("fp04", 50).end().str() +
                   zbtest::ParamBinaryWriter()
                       .entryFloat("p048", 3.5f)
                       .entryFloat("p050", 5000)
                       .entryInt("q009", 7)
                       .end()
                       .str();
        }
        // A new object for each mode, so values read from the text form cannot make the binary
        // pass succeed.
        NaviParms parms;
        EXPECT_TRUE(readFrom(parms, file, mode));
        EXPECT_FLOAT_EQ(parms.fakeZibbiParms.escapeStart.value, 50);
        EXPECT_FLOAT_EQ(parms.fakeZibbiParms.walkRateMin.value, 60);
        EXPECT_FLOAT_EQ(parms.naviParms.cursorLookTime.value, 3.5f);
        EXPECT_FLOAT_EQ(parms.naviParms.p048Clamp.value, 0.85f);
        EXPECT_FLOAT_EQ(parms.naviParms.life.value, 5000);
        EXPECT_EQ(parms.naviParms.seesawWeight.value, 7);
    }
}

// A file cut inside the captain's group keeps what came before the cut.
TEST(NaviParms, CutFileKeepsTheValuesRead) {
    const std::string text =
        zbtest::ParamTextWriter().begin("Creature::Property").end().str() +
        zbtest::ParamTextWriter().begin("FakeZibbi::Parms").end().str() +
        zbtest::ParamTextWriter().begin("Navi::Parms").entry("p004", 4, "99.0").entry("p050", 4, "42.0").end().str();
    // Tries every prefix, the empty one included. The speed may stay at its built-in 160 or become
    // 99, and a cut right after the first digit of 99.0 leaves 9.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        NaviParms parms;
        readFrom(parms, text.substr(0, cut), STREAM_MODE_TEXT);
        const float p004 = parms.naviParms.moveSpeed.value;
        EXPECT_TRUE(p004 == 160.0f || p004 == 99.0f || p004 == 9.0f) << cut << " " << p004;
    }
    NaviParms parms;
    EXPECT_FALSE(readFrom(parms, text.substr(0, text.find("{p050}")), STREAM_MODE_TEXT));
    EXPECT_FLOAT_EQ(parms.naviParms.moveSpeed.value, 99);
    EXPECT_FLOAT_EQ(parms.naviParms.life.value, 100);
}

// The file on the disc: a cut one keeps what it gave with one line naming
// it; a missing one keeps the built-in values silently.
TEST(NaviParms, LoadsFromTheDisc) {
    zbtest::AssetsTree tree;
    // The second group has no end, so the file stops inside it, after fp04 and before any Navi
    // entry.
    const std::string cut = zbtest::ParamTextWriter().begin("Creature::Property").end().str() +
                            zbtest::ParamTextWriter().begin("FakeZibbi::Parms").entry("fp04", 4, "50.0").str();
    tree.write("user/Yovan/zibbi/naviParms.txt", cut);
    auto r = zbtest::run_forked([] {
        // One mebibyte becomes the arena, from its first byte to one past its last, and both
        // bounds are set before the root heap is created.
        void* block = std::aligned_alloc(32, 1u << 20);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + (1u << 20));
        QKRExpHeap::createRoot(false);
        NaviParms fromFile, missing;
        int failures = 0;
        failures += !fromFile.load();
        failures += fromFile.fakeZibbiParms.escapeStart.value != 50;
        failures += fromFile.naviParms.life.value != 100;
        // Splits the output: the cut file's message must come before this mark, and the missing
        // file must add none after it.
        std::printf("--\n");
        failures += missing.load("user/Yovan/zibbi/none.txt");
        failures += missing.property.accel.value != 0.1f;
        failures += missing.naviParms.cursorLookTime.value != 0.85f;
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    const std::string line =
        "[NaviParms] user/Yovan/zibbi/naviParms.txt ends early: the values it gave are kept, "
        "the rest stay built in\n--\n";
    EXPECT_EQ(r.out.substr(0, line.size()), line);
    EXPECT_EQ(r.out.find("[NaviParms]", line.size()), std::string::npos);
}

} // namespace
