/*
 * Checks the built-in values of ZibbiParms and what text and binary parameter files do to them.
 * The set holds three groups, read and written in one fixed order: property, fakeZibbiParms, then
 * zibbiParms. Each group is a linked list of parameters, which the helpers turn into an indexable
 * vector. The reading and round-trip tests keep their files in memory and go through readFrom, so
 * they see the result of readChecked directly. The disc test goes through load instead, in a child
 * process with a heap of its own.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Zibbi/ZibbiParms.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/param_file_writer.h"

namespace {

using Game::ZibbiParms;

// Follows the next links from group.first, so an index into the result is the parameter's place in
// the list. The pointers still belong to the group and are valid only as long as it lives.
std::vector<BaseParm*> entriesOf(Parameters& group) {
    std::vector<BaseParm*> list;
    for (BaseParm* p = group.first; p; p = p->next) list.push_back(p);
    return list;
}

// The cast is unchecked: the index has to lie within the list and name a float parameter.
float floatAt(Parameters& group, size_t at) { return static_cast<Parm<float>*>(entriesOf(group)[at])->value; }

// Reads `bytes` through a stream bounded by their length.
bool readFrom(ZibbiParms& parms, std::string bytes, uint32_t mode) {
    // The length given here is what makes a shortened string behave like a file that ends early.
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = mode;
    stream.tabDepth = 0;
    return parms.readChecked(stream);
}

TEST(ZibbiParms, BuiltInValuesWithTheZibbisOwnPhysics) {
    ZibbiParms parms;
    EXPECT_STREQ(parms.property.name, "Creature::Property");
    EXPECT_STREQ(parms.fakeZibbiParms.name, "FakeZibbi::Parms");
    EXPECT_STREQ(parms.zibbiParms.name, "Zibbi::Parms");
    EXPECT_FLOAT_EQ(parms.property.friction.value, 0.1f);
    EXPECT_FLOAT_EQ(parms.property.wallReflection.value, 0.5f);
    EXPECT_FLOAT_EQ(parms.property.faceDirAdjust.value, 0.8f);
    EXPECT_FLOAT_EQ(parms.property.accel.value, 0.14f);
    EXPECT_FLOAT_EQ(parms.property.bounceFactor.value, 0.3f);
}

TEST(ZibbiParms, ZibbiGroupInDeclarationOrder) {
    ZibbiParms parms;
    const std::vector<BaseParm*> list = entriesOf(parms.zibbiParms);
    // An assertion rather than an expectation, because the table below indexes the list up to 99.
    ASSERT_EQ(list.size(), 100u);
    // Ints are four bytes like floats in a file, so the type shows only in
    // how the value is read: the ints are checked by their own fields below.
    struct Case {
        size_t at;
        const char* id;
        const char* label;
        float value, minimum, maximum;
    } const cases[] = {
        {0, "p000", "歩く速度", 84, 0, 500},
        {1, "p001", "走る速度", 120, 0, 500},
        {2, "p054", "花ジビースピード", 170, 0, 500},
        {3, "p065", "つぼみスピード", 140, 0, 500},
        {11, "P003", "黒　攻撃力", 10, 1, 30},
        {23, "p018", "WALK 開始スピード", 35, 0, 500},
        {46, "P010", "農耕岩のサーチエリア", 30, 1, 1000},
        {47, "P011", "農耕岩のサーチエリア", 40, 1, 1000},
        {76, "p064", "壁押しあきらめ時間", 5, 1, 120},
        {90, "P020", "つぼみ|運搬ボーナス", 0.5f, 0, 2},
        {92, "P018", "運搬 MAX FACTOR", 0.7f, 0, 2},
        {93, "P019", "運搬 MAX FACTOR", 0.35f, 0, 2},
        {96, "P009", "ドーピングジビー スピード", 190, 0, 220},
        {99, "P022", "黒ヒップアタックダメージ", 100, 0, 1000},
    };
    // The cast to a float parameter holds only while the table lists float entries; an int row
    // would have its bits read as a float.
    for (const Case& c : cases) {
        auto* p = static_cast<Parm<float>*>(list[c.at]);
        EXPECT_STREQ(p->id.getStr(), c.id) << c.at;
        EXPECT_STREQ(p->comment, c.label) << c.at;
        EXPECT_FLOAT_EQ(p->value, c.value) << c.id;
        EXPECT_FLOAT_EQ(p->minimum, c.minimum) << c.id;
        EXPECT_FLOAT_EQ(p->maximum, c.maximum) << c.id;
    }
    // Comparing addresses ties place 13 to this very field, which a matching value of 1 could not
    // prove.
    EXPECT_EQ(list[13], &parms.zibbiParms.budEnergy);
    EXPECT_EQ(parms.zibbiParms.budEnergy.value, 1);
    EXPECT_EQ(parms.zibbiParms.flowerEnergy.value, 2);
    EXPECT_EQ(parms.zibbiParms.drownFrames.value, 30);
    EXPECT_EQ(parms.zibbiParms.drownFramesSpread.value, 10);
}

// Every entry goes to the first parameter of its id: both fp04 values land
// on the ESCAPE start speed, the later winning; a value beyond its range is
// kept as written.
TEST(ZibbiParms, FirstMatchTakesEachEntryUnclamped) {
    for (uint32_t mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        SCOPED_TRACE(mode);
        std::string file;
        if (mode == STREAM_MODE_TEXT) {
            file = zbtest::ParamTextWriter().begin("Creature::Property").end().str() +
                   zbtest::ParamTextWriter()
                       .begin("FakeZibbi::Parms")
                       .entry("fp04", 4, "70.000000")
                       .entry("fp04", 4, "50.000000")
                       .end()
                       .str() +
                   zbtest::ParamTextWriter()
                       .begin("Zibbi::Parms")
                       .entry("p005", 4, "200")
                       .entry("P011", 4, "7.000000")
                       .entry("zz99", 4, "1.0")
                       .end()
                       .str();
        } else {
            // Binary groups are written without a name, so their order alone tells them apart, and
            // the empty first group must still be closed. The int needs entryInt because the value
            // is stored as raw bits: 200 written as a float would read back as the int 1128792064.
            file = zbtest::ParamBinaryWriter().end().str() +
                   zbtest::ParamBinaryWriter().entryFloat("fp04", 70).entryFloat("fp04", 50).end().str() +
                   zbtest::ParamBinaryWriter()
                       .entryInt("p005", 200)
                       .entryFloat("P011", 7)
                       .entryFloat("zz99", 1)
                       .end()
                       .str();
        }
        // A fresh set for each mode, so that values from the text pass cannot make the binary pass
        // succeed.
        ZibbiParms parms;
        // The unknown id zz99 does not count as a failure: the entry is passed over and the read
        // still succeeds.
        EXPECT_TRUE(readFrom(parms, file, mode));
        EXPECT_FLOAT_EQ(parms.fakeZibbiParms.escapeStart.value, 50);
        // 60 is neither of the file's fp04 values, 70 and 50, so no entry reached this field.
        EXPECT_FLOAT_EQ(parms.fakeZibbiParms.walkRateMin.value, 60);
        EXPECT_EQ(parms.zibbiParms.budEnergy.value, 200);
        // P010 and P011 carry the same label, so only the id separates them: the 7 written for
        // P011 goes to gateSearchArea and this one keeps its 30.
        EXPECT_FLOAT_EQ(parms.zibbiParms.farmRockSearchArea.value, 30);
        EXPECT_FLOAT_EQ(parms.zibbiParms.gateSearchArea.value, 7);
        EXPECT_FLOAT_EQ(parms.property.friction.value, 0.1f);
    }
}

// A written set reads back to the same values, text and binary.
TEST(ZibbiParms, WrittenSetReadsBack) {
    for (uint32_t mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        ZibbiParms written;
        written.zibbiParms.walkSpeed.value = 12.5f;
        written.zibbiParms.drownFramesSpread.value = 77;
        written.property.accel.value = 1.5f;
        std::vector<char> block(64 * 1024);
        RamStream out(block.data(), int(block.size()));
        out.mode = mode;
        out.tabDepth = 0;
        // The groups must be written in the order in which readChecked takes them.
        written.property.write(out);
        written.fakeZibbiParms.write(out);
        written.zibbiParms.write(out);
        ZibbiParms read;
        // Only the bytes up to out.position are handed on, so the unused rest of the 64 KiB block
        // is not read as part of the file.
        EXPECT_TRUE(readFrom(read, std::string(block.data(), size_t(out.position)), mode)) << mode;
        EXPECT_FLOAT_EQ(read.zibbiParms.walkSpeed.value, 12.5f);
        EXPECT_EQ(read.zibbiParms.drownFramesSpread.value, 77);
        EXPECT_FLOAT_EQ(read.property.accel.value, 1.5f);
        EXPECT_FLOAT_EQ(floatAt(read.zibbiParms, 99), 100);
    }
}

// A cut file keeps what it gave and leaves the rest built in, at every cut.
TEST(ZibbiParms, CutFilesKeepTheValuesRead) {
    const std::string zibbi = zbtest::ParamTextWriter()
                                  .begin("Zibbi::Parms")
                                  .entry("p000", 4, "11.000000")
                                  .entry("p001", 4, "22.0")
                                  .end()
                                  .str();
    const std::string text = zbtest::ParamTextWriter().begin("Creature::Property").end().str() +
                             zbtest::ParamTextWriter().begin("FakeZibbi::Parms").end().str() + zibbi;
    const std::string bin = zbtest::ParamBinaryWriter().end().str() + zbtest::ParamBinaryWriter().end().str() +
                            zbtest::ParamBinaryWriter().entryFloat("p000", 11).entryFloat("p001", 22).end().str();
    for (uint32_t mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        const std::string& whole = mode == STREAM_MODE_TEXT ? text : bin;
        // Runs from the empty file up to one that lacks just its last byte.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            ZibbiParms parms;
            readFrom(parms, whole.substr(0, cut), mode);
            const float p000 = parms.zibbiParms.walkSpeed.value;
            // 84 is the built-in speed and 11 the complete value. 1 comes from a text cut between
            // the two digits of "11.000000", where the remaining "1" is still a valid number.
            EXPECT_TRUE(p000 == 84.0f || p000 == 11.0f || p000 == 1.0f) << mode << " " << cut << " " << p000;
        }
        ZibbiParms afterFirst;
        // Both cuts leave p000 whole and take away the value of p001. In text the cut falls just
        // before the second entry; in binary the last 12 bytes cover that value and the end of the
        // group.
        const size_t firstEnd = mode == STREAM_MODE_TEXT ? text.find("{p001}") : bin.size() - 12;
        EXPECT_FALSE(readFrom(afterFirst, whole.substr(0, firstEnd), mode));
        EXPECT_FLOAT_EQ(afterFirst.zibbiParms.walkSpeed.value, 11);
        EXPECT_FLOAT_EQ(afterFirst.zibbiParms.runSpeed.value, 120);
    }
}

// The file on the disc: a missing one keeps the built-in values silently, a
// cut one keeps what it gave with one line naming it.
TEST(ZibbiParms, LoadsFromTheDisc) {
    zbtest::AssetsTree tree;
    // Stops right after the fp04 value, with its group still open and the Zibbi group absent.
    const std::string cut = zbtest::ParamTextWriter().begin("Creature::Property").end().str() +
                            zbtest::ParamTextWriter().begin("FakeZibbi::Parms").entry("fp04", 4, "50.0").str();
    tree.write("user/Yovan/zibbi/zibbiParms.txt", cut);
    // The arena and root heap are process-wide, so they are set up in a child. The child reports
    // by its count of failures, since an expectation that failed there would not reach the
    // parent's results.
    auto r = zbtest::run_forked([] {
        void* block = std::aligned_alloc(32, 1u << 20);
        // Both arena bounds have to be set before the root heap is created.
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + (1u << 20));
        QKRExpHeap::createRoot(false);
        ZibbiParms fromFile, missing;
        int failures = 0;
        // load succeeds for the cut file, although readChecked returns false for one; it fails
        // only for the missing file below.
        failures += !fromFile.load();
        failures += fromFile.fakeZibbiParms.escapeStart.value != 50;
        failures += fromFile.zibbiParms.walkSpeed.value != 84;
        // Marks where the first load's output ends, so the parent can tell the two loads apart.
        std::printf("--\n");
        failures += missing.load("user/Yovan/zibbi/none.txt");
        failures += missing.property.accel.value != 0.14f;
        failures += missing.fakeZibbiParms.escapeStart.value != 95;
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The disc layer names a missing file itself; the set adds nothing.
    const std::string line =
        "[ZibbiParms] user/Yovan/zibbi/zibbiParms.txt ends early: the values it gave are kept, "
        "the rest stay built in\n--\n";
    // The compared text includes the marker, so an additional line from the first load would break
    // the match as well.
    EXPECT_EQ(r.out.substr(0, line.size()), line);
    // The search starts behind the marker and so covers just the load of the missing file.
    EXPECT_EQ(r.out.find("[ZibbiParms]", line.size()), std::string::npos);
}

} // namespace
