// Sound ids, the info table and the moving parameter.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISoundTable.h"
#include "tests/support/audio_init_data_writer.h"

namespace {

// The table is static, so it is reset on both sides of each test. TearDown runs before the members
// are destroyed, so the reset comes while the chunk's bytes still exist.
class SoundTable : public ::testing::Test {
protected:
    void SetUp() override { QAISoundTable::resetForTests(); }
    void TearDown() override { QAISoundTable::resetForTests(); }
    // Loads the table; the chunk stays with the test.
    void load(const zbtest::SoundInfoTable& t) { load(t.bytes()); }
    // Holds the bytes in a member, so the pointer given to init outlives this call. A second load
    // replaces them, so reset the table first.
    void load(std::vector<uint8_t> bytes) {
        chunk = std::move(bytes);
        QAISoundTable::init(chunk.data(), uint32_t(chunk.size()));
    }
    // Record n carries n as its priority and 100 + n as its data number, so either field tells
    // which record a lookup returned.
    static zbtest::SoundInfoRecord numbered(uint8_t n) {
        zbtest::SoundInfoRecord r;
        r.priority = n;
        r.dataNumber = uint16_t(100 + n);
        return r;
    }
    std::vector<uint8_t> chunk;
};

TEST_F(SoundTable, IdsFindTheRecordOfTheirKindsSlot) {
    zbtest::SoundInfoTable t;
    // The priority names slot and index together: 165 is slot 16, index 5. The largest, 175, still
    // fits the byte.
    for (uint8_t i = 0; i < 6; ++i) {
        t.slots[3].push_back(numbered(uint8_t(30 + i)));
        t.slots[16].push_back(numbered(uint8_t(160 + i)));
        t.slots[17].push_back(numbered(uint8_t(170 + i)));
    }
    load(t);
    struct Case {
        uint32_t id;
        uint8_t priority;
    };
    // The top two bits choose the kind: 0x8 and 0x4 ids both read slot 16, 0xC ids slot 17. With
    // neither bit set, the bits from 12 up are the category, so 0x3005 is category 3, index 5.
    const Case cases[] = {{0x80000005, 165}, {0x40000005, 165}, {0xC0000005, 175}, {0x00003005, 35}};
    for (const Case& c : cases) {
        const QAISoundInfo* info = QAISoundTable::getInfoPointer(c.id);
        ASSERT_NE(info, nullptr) << std::hex << c.id;
        EXPECT_EQ(info->priority, c.priority) << std::hex << c.id;
    }
}

TEST_F(SoundTable, AnIndexAtTheCountIsNullAndTheOneBeforeItTheLastRecord) {
    zbtest::SoundInfoTable t;
    for (uint8_t i = 0; i < 4; ++i) t.slots[16].push_back(numbered(i));
    load(t);
    EXPECT_EQ(QAISoundTable::getInfoPointer(0x80000004), nullptr);
    ASSERT_NE(QAISoundTable::getInfoPointer(0x80000003), nullptr);
    EXPECT_EQ(QAISoundTable::getInfoPointer(0x80000003)->dataNumber, 103);
    EXPECT_EQ(QAISoundTable::getInfoPointer(0x00020000), nullptr); // a category past the table
}

TEST_F(SoundTable, TheCategoryCountIsOnePastTheHighestFilledEffectCategory) {
    zbtest::SoundInfoTable filled;
    // Categories 0 to 4 stay empty and are still counted: the highest filled one is 5, so the
    // count is 6.
    filled.slots[5].push_back(numbered(1));
    load(filled);
    EXPECT_EQ(QAISoundTable::getCategoryCount(), 6);

    QAISoundTable::resetForTests();
    zbtest::SoundInfoTable none;
    // Slot 16 is not an effect category, so filling it alone leaves the count at 0.
    none.slots[16].push_back(numbered(1));
    load(none);
    EXPECT_EQ(QAISoundTable::getCategoryCount(), 0);
}

TEST_F(SoundTable, RecordsAreHostOrderAfterLoadingAndTheKindFlagsKept) {
    zbtest::SoundInfoTable t;
    t.seFlags = 0x0F;
    zbtest::SoundInfoRecord r;
    r.flags = 0x00080020;
    r.priority = 200;
    // The two bytes differ, so a record left in the wrong byte order would read 0x3412.
    r.dataNumber = 0x1234;
    r.pitch = 1.5f;
    r.volume = 100;
    r.effectSend = 20;
    t.slots[0].push_back(r);
    load(t);
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->flags, 0x00080020u);
    EXPECT_EQ(info->dataNumber, 0x1234);
    EXPECT_EQ(info->pitch, 1.5f);
    EXPECT_EQ(info->volume, 100);
    EXPECT_EQ(QAISoundTable::getKindFlags(0), 0x0F);
    EXPECT_EQ(QAISoundTable::getKindFlags(0x40000000), 0);
    EXPECT_EQ(QAISoundTable::getDataNumber(0), 0x1234);
}

TEST_F(SoundTable, CountsRunningPastTheChunkAreCutToWhatItHolds) {
    zbtest::SoundInfoTable t;
    t.slots[2].push_back(numbered(1));
    std::vector<uint8_t> bytes = t.bytes();
    // The count is stored high byte first, so 0x03 here turns the true count 1 into 0x0301. Index
    // 0x2FF is below that claim but has no record behind it, and must give null.
    bytes[6 + 4 * 2] = 0x03; // category 2 claims 0x301 records
    testing::internal::CaptureStderr();
    load(bytes);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("past the table's end"), std::string::npos) << err;
    EXPECT_NE(QAISoundTable::getInfoPointer(0x2000), nullptr);
    EXPECT_EQ(QAISoundTable::getInfoPointer(0x2001), nullptr);
    EXPECT_EQ(QAISoundTable::getInfoPointer(0x22FF), nullptr);
}

TEST_F(SoundTable, AChunkShorterThanItsHeaderLoadsNoTable) {
    std::vector<uint8_t> bytes(40, 0);
    testing::internal::CaptureStderr();
    load(bytes);
    // A table of zero counts would give null lookups too, so this line is what proves the chunk
    // was refused for its length.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shorter than its header"), std::string::npos);
    EXPECT_EQ(QAISoundTable::getInfoPointer(0x80000000), nullptr);
}

TEST(MoveParam, SetsAndMovesLandExactlyAfterFramesPlusOneMoves) {
    QAIMoveParam p;
    p.reset(0.5f);
    EXPECT_EQ(p.set(0.5f, 0), QAIMoveParam::kUnchanged);

    p.reset(1.0f);
    EXPECT_EQ(p.set(0.0f, 3), QAIMoveParam::kMoving);
    // The step is the distance over frames + 1: (1.0 - 0.0) / 4 = 0.25. These values are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(p.step, 0.25f);
    const float expected[] = {0.75f, 0.5f, 0.25f};
    for (float e : expected) {
        EXPECT_EQ(p.move(), 1u);
        EXPECT_EQ(p.current, e);
    }
    // The fourth move lands on the target and returns 0, as do moves after it.
    EXPECT_EQ(p.move(), 0u);
    EXPECT_EQ(p.current, 0.0f);
    EXPECT_EQ(p.move(), 0u);
}

TEST(MoveParam, ASetDuringAMoveComparesWithTheTarget) {
    QAIMoveParam p;
    p.reset(1.0f);
    p.set(0.0f, 4);
    p.move();
    EXPECT_EQ(p.set(0.0f, 4), QAIMoveParam::kUnchanged);
    // Four frames mean five moves, and one is done, so 4 are left. A restart would show 5 again.
    EXPECT_EQ(p.framesLeft, 4u); // the move goes on, not restarted
}

TEST(MoveParam, AnImmediateSetDuringAMoveEndsTheMove) {
    QAIMoveParam p;
    p.reset(1.0f);
    p.set(0.0f, 4);
    p.move();
    // Zero frames set the value directly and drop the remaining moves, so the next move must not
    // pull 0.7 towards the old target 0.
    EXPECT_EQ(p.set(0.7f, 0), QAIMoveParam::kAtOnce);
    EXPECT_EQ(p.move(), 0u);
    EXPECT_EQ(p.current, 0.7f);
}

TEST(MoveParam, NotANumberNeverCountsAsUnchanged) {
    QAIMoveParam p;
    p.reset(__builtin_nanf(""));
    // NaN compares unequal even to itself, so setting it again is still reported as a change.
    EXPECT_NE(p.set(__builtin_nanf(""), 0), QAIMoveParam::kUnchanged);
}

} // namespace
