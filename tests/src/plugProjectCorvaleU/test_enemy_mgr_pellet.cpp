// The pellet drop settings as written to and read from streams: the text
// lines with their comments, the binary layout, and what a stream cut short
// leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Stream.h"
#include "tests/support/be_writer.h"

namespace {

using Game::EnemyPelletInfo;

EnemyPelletInfo sample() { return EnemyPelletInfo{2, 0, 4, 9, 0.25f}; }

void expectSame(const EnemyPelletInfo& a, const EnemyPelletInfo& b) {
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.minPellets, b.minPellets);
    EXPECT_EQ(a.maxPellets, b.maxPellets);
    EXPECT_EQ(a.dropChance, b.dropChance);
}

// The four bytes and the big-endian float, in the order of the fields.
std::vector<uint8_t> binarySample() { return zbtest::BeWriter().u8(2).u8(0).u8(4).u8(9).f32(0.25f).data(); }

TEST(EnemyMgrPellet, TextLinesKeepTheTabDepthAndTheDropChanceWearsTheMinimumsComment) {
    std::vector<char> out(512, '\0');
    RamStream stream(out.data(), int(out.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 1;
    EnemyPelletInfo info = sample();
    info.write(stream);
    EXPECT_EQ(std::string(out.data(), size_t(stream.position)),
              "\t2 \t\t# Pellet color \r\n"
              "\t0 \t\t# Pellet size \r\n"
              "\t4 \t\t# Pellet Min \r\n"
              "\t9 \t\t# Pellet Max \r\n"
              "\t0.250000 \t\t# Pellet Min \r\n");

    RamStream back(out.data(), stream.position);
    back.mode = STREAM_MODE_TEXT;
    EnemyPelletInfo read{};
    read.read(back);
    expectSame(read, sample());
}

TEST(EnemyMgrPellet, BinaryHoldsFourBytesAndAFloat) {
    std::vector<uint8_t> bytes = binarySample();
    RamStream in(bytes.data(), int(bytes.size()));
    EnemyPelletInfo read{};
    read.read(in);
    expectSame(read, sample());
    EXPECT_EQ(in.position, 8);

    std::vector<uint8_t> out(8, 0);
    RamStream stream(out.data(), int(out.size()));
    EnemyPelletInfo info = sample();
    info.write(stream);
    EXPECT_EQ(out, bytes);
}

// Each value the stream still holds is read; the rest keep what they were,
// and nothing is read past the end.
TEST(EnemyMgrPellet, AStreamCutShortKeepsTheValuesItNoLongerHolds) {
    const EnemyPelletInfo before{7, 7, 7, 7, 0.5f};
    const std::vector<uint8_t> whole = binarySample();
    for (int length = 0; length < 8; ++length) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + length);
        RamStream in(bytes.empty() ? nullptr : bytes.data(), length);
        EnemyPelletInfo read = before;
        read.read(in);
        EXPECT_EQ(read.color, length > 0 ? 2 : 7);
        EXPECT_EQ(read.size, length > 1 ? 0 : 7);
        EXPECT_EQ(read.minPellets, length > 2 ? 4 : 7);
        EXPECT_EQ(read.maxPellets, length > 3 ? 9 : 7);
        EXPECT_EQ(read.dropChance, 0.5f);
        EXPECT_LE(in.position, length);
    }

    std::string text = "2 0 # the rest is gone\r\n";
    RamStream in(text.data(), int(text.size()));
    in.mode = STREAM_MODE_TEXT;
    EnemyPelletInfo read = before;
    read.read(in);
    EXPECT_EQ(read.color, 2);
    EXPECT_EQ(read.size, 0);
    EXPECT_EQ(read.minPellets, 7);
    EXPECT_EQ(read.dropChance, 0.5f);
}

} // namespace
