// The encyclopedia's area parameters: the tree's defaults, "setting.ini" read
// entry by entry (empty blocks, short and long creature lists, odd position
// indices, files cut anywhere) and the time-of-day colour blend.
#include <string>

#include <gtest/gtest.h>

#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/Pellets/PelletList.h"
#include "Stream.h"
#include "tests/support/fuzz_pellet_mgr.h"
#include "tests/support/zukan_setting_writer.h"

namespace {

using Game::IllustratedBook::Parms;
using zbtest::ZukanSettingWriter;

// Two treasures and one item: three treasure entries.
class ZukanParmsTest : public ::testing::Test {
protected:
    // The global lists must be in place before a test builds its Parms, because the treasure count
    // and names come from them: two treasures and one item give count 3, with "gem" at 0, "crown"
    // at 1 and "key" at 2.
    void SetUp() override {
        lists_ = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        zbfuzz::fill_pellet_configs(lists_->lists[Game::PelletList::kTreasure], {"gem", "crown"});
        zbfuzz::fill_pellet_configs(lists_->lists[Game::PelletList::kItem], {"key"});
        Game::PelletList::mgr = lists_;
    }
    void TearDown() override {
        // The global is cleared before the delete so that it doesn't point at freed lists between
        // tests.
        Game::PelletList::mgr = nullptr;
        delete lists_;
    }
    static bool read(Parms& parms, const std::string& text) {
        // RamStream is given a writable pointer, so the const text is copied first. The copy
        // outlives the stream, which is used up within this call.
        std::string bytes = text;
        RamStream stream(bytes.data(), int(bytes.size()));
        return parms.read(stream);
    }
    // Colours, positions and the creature entries; `treasures` entries follow.
    static ZukanSettingWriter head(int n, const zbtest::ZukanItems& creature = {}) {
        // Each of the n creature entries gets position index 1, the given items and an empty
        // camera block. The treasure entries carry no count of their own, so a caller has to
        // append exactly three for read() to succeed.
        ZukanSettingWriter w;
        w.colours(ZukanSettingWriter::someColours()).positions({{"f000", "100.0"}, {"f002", "-50.0"}}).count(n);
        for (int i = 0; i < n; i++) w.entry(1, creature, {});
        return w;
    }
    Game::PelletList::Mgr* lists_ = nullptr;
};

TEST_F(ZukanParmsTest, EmptyBlocksKeepTheDefaults) {
    Parms parms;
    // Known before anything is read. The assertion also guards the entries[2] access at the end of
    // this test.
    ASSERT_EQ(parms.treasures.count, 3);
    ZukanSettingWriter w = head(2);
    for (int i = 0; i < 3; i++) w.entry(0, {}, {});
    ASSERT_TRUE(read(parms, w.str()));
    const auto& e = parms.creatures.entries[1];
    // The index stands outside the blocks, so it comes from the file (head() writes 1) even when
    // both blocks are empty. An entry the file doesn't reach has index 0.
    EXPECT_EQ(e.positionIndex, 1);
    EXPECT_FLOAT_EQ(e.parms.size.value, 10.0f);
    EXPECT_FLOAT_EQ(e.parms.range.value, 0.0f);
    EXPECT_EQ(e.parms.count.value, 1);
    EXPECT_FLOAT_EQ(e.camera.radius.value, 350.0f);
    EXPECT_FLOAT_EQ(e.camera.height.value, 500.0f);
    EXPECT_FLOAT_EQ(e.camera.heightMax.value, 700.0f);
    EXPECT_FLOAT_EQ(e.camera.fovInitial.value, 30.0f);
    EXPECT_FLOAT_EQ(e.camera.fovMin.value, 0.1f);
    EXPECT_FLOAT_EQ(e.camera.fovMax.value, 90.0f);
    EXPECT_FLOAT_EQ(parms.positions.positions[0].parms.x.value, 100.0f);
    EXPECT_FLOAT_EQ(parms.positions.positions[0].parms.z.value, -50.0f);
    EXPECT_STREQ(parms.positions.positions[3].nameText, "pos3");
    EXPECT_EQ(parms.colours.sky[1].bottom, Color4(100, 110, 120, 255));
    EXPECT_EQ(parms.colours.glow[3], Color4(11, 12, 13, 203));
    EXPECT_STREQ(parms.treasures.entries[2].name, "key");
}

TEST_F(ZukanParmsTest, ShortCreatureListLeavesLaterKindsAtDefaults) {
    Parms parms;
    ZukanSettingWriter w = head(3, {{"f001", "0.0"}, {"i000", "4"}, {"f000", "80.0"}});
    // The same id means different fields in different blocks: here f000 is the treasure's x in the
    // first block and the camera's radius in the second.
    w.entry(2, {{"f000", "5.0"}}, {{"f000", "900.0"}});
    // A false result doesn't undo anything: the entries read before the end keep their values, as
    // the checks below rely on.
    ASSERT_FALSE(read(parms, w.str())); // two treasure entries missing
    // With f001 written as 0, spacing() answers 35, whereas an untouched entry answers its default
    // size of 10.
    EXPECT_FLOAT_EQ(parms.creatures.entries[2].spacing(), 35.0f);
    EXPECT_EQ(parms.creatures.entries[2].count(), 4);
    EXPECT_FLOAT_EQ(parms.creatures.entries[2].parms.range.value, 80.0f);
    EXPECT_EQ(parms.creatures.entries[3].positionIndex, 0);
    EXPECT_FLOAT_EQ(parms.creatures.entries[3].spacing(), 10.0f);
    EXPECT_EQ(parms.creatures.entries[101].count(), 1);
    EXPECT_EQ(parms.treasures.entries[0].positionIndex, 2);
    EXPECT_FLOAT_EQ(parms.treasures.entries[0].parms.x.value, 5.0f);
    EXPECT_FLOAT_EQ(parms.treasures.entries[0].camera.radius.value, 900.0f);
    EXPECT_FLOAT_EQ(parms.treasures.entries[1].camera.radius.value, 350.0f);
}

// More creature entries than kinds: the surplus is read and dropped, so the
// treasure entries are the ones the file wrote after them.
TEST_F(ZukanParmsTest, SurplusCreatureEntriesDoNotShiftTheTreasures) {
    Parms parms;
    ZukanSettingWriter w = head(105, {{"i000", "7"}});
    // The treasures get indices 3, 4 and 5 and heights 100, 101 and 102. A surplus creature entry
    // taken for a treasure would show index 1 instead, the one head() writes.
    for (int i = 0; i < 3; i++) w.entry(i + 3, {{"f001", std::to_string(100 + i) + ".0"}}, {{"f003", "650.0"}});
    testing::internal::CaptureStdout();
    const bool whole = read(parms, w.str());
    // The capture is ended before the first ASSERT, which could leave the test early with stdout
    // still redirected.
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(whole);
    EXPECT_NE(log.find("105 creature entries"), std::string::npos) << log;
    EXPECT_EQ(parms.creatures.entries[101].count(), 7);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(parms.treasures.entries[i].positionIndex, i + 3);
        EXPECT_FLOAT_EQ(parms.treasures.entries[i].parms.y.value, float(100 + i));
        EXPECT_FLOAT_EQ(parms.treasures.entries[i].camera.heightMax.value, 650.0f);
    }
}

TEST_F(ZukanParmsTest, PositionIndexAboveNineMeansPositionZero) {
    Parms parms;
    ZukanSettingWriter w;
    w.colours(ZukanSettingWriter::someColours()).positions({{"f000", "100.0"}}).count(1).entry(12, {}, {});
    for (int i = 0; i < 3; i++) w.entry(255, {}, {});
    ASSERT_TRUE(read(parms, w.str()));
    auto& e = parms.creatures.entries[0];
    // Reading stores the odd index as it is. Only position() replaces it, writing 0 back into the
    // entry, so this check has to come before that call.
    EXPECT_EQ(e.positionIndex, 12);
    EXPECT_FLOAT_EQ(e.position().parms.x.value, 100.0f);
    EXPECT_EQ(e.positionIndex, 0);
    EXPECT_EQ(parms.treasures.entries[2].usePositionIndex(), 0);
}

TEST_F(ZukanParmsTest, LongPositionNameIsCutAtThirtyTwo) {
    Parms parms;
    ZukanSettingWriter w;
    w.colours(ZukanSettingWriter::someColours()).position(std::string(40, 'n'), {{"f001", "3.0"}});
    // The file ends after one position, so the result is ignored. The y value shows that the 8
    // surplus letters are consumed too and the items after the name still line up.
    read(parms, w.str());
    EXPECT_EQ(std::string(parms.positions.positions[0].nameText), std::string(32, 'n'));
    EXPECT_FLOAT_EQ(parms.positions.positions[0].parms.y.value, 3.0f);
}

// Every cut of a whole file reads what lies before the cut and stops there.
TEST_F(ZukanParmsTest, FileCutAnywhereKeepsWhatCameBefore) {
    ZukanSettingWriter w = head(2, {{"i000", "3"}});
    for (int i = 0; i < 3; i++) w.entry(4, {{"f000", "9.0"}}, {});
    const std::string whole = w.str();
    // Cuts fall at 0, 7, 14 and so on, the first being an empty file. The uncut text is outside
    // the loop's range and is read separately below.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        // A fresh Parms for each cut, so that values from an earlier read can't hide a missing
        // one.
        Parms parms;
        read(parms, whole.substr(0, cut));
        // The count is 1 until the entry's i000 is read and 3 afterwards. Entry 5 is beyond the
        // two written, so it stays at 1 whatever the cut.
        EXPECT_LE(parms.creatures.entries[0].count(), 3) << cut;
        EXPECT_EQ(parms.creatures.entries[5].count(), 1) << cut;
    }
    Parms parms;
    EXPECT_TRUE(read(parms, whole));
}

TEST_F(ZukanParmsTest, ColoursBlendThroughTheDay) {
    Game::IllustratedBook::ColorSetting c;
    c.sky[0].top = Color4(0, 100, 200, 255);
    c.sky[1].top = Color4(100, 0, 51, 255);
    c.sky[2].top = Color4(201, 50, 50, 255);
    // The first half of a slot blends from the previous slot's colours and the second half towards
    // the next one's, so 0.5 is the slot's own. Fractions are cut off: blue is halfway between 200
    // and 51, 125.5, and becomes 125.
    c.update(1, 0.25f); // halfway from night to morning
    EXPECT_EQ(c.skyTop, Color4(50, 50, 125, 255));
    c.update(1, 0.75f); // halfway from morning to day
    EXPECT_EQ(c.skyTop, Color4(150, 25, 50, 255));
    c.update(0, 0.9f); // night holds
    EXPECT_EQ(c.skyTop, Color4(0, 100, 200, 255));
    c.update(3, 0.5f); // evening at its own colours
    EXPECT_EQ(c.skyTop, c.sky[3].top);
    EXPECT_EQ(c.glowNow, c.glow[3]);
    c.update(3, 1.0f); // and on to night's
    EXPECT_EQ(c.glowNow, c.glow[0]);
    // Slots run from 0 to 3, so 4 is the first illegal one.
    EXPECT_DEATH(c.update(4, 0.0f), "Illegal slot");
}

} // namespace
