// The player options: their levels, how they follow the host's sound output,
// and what a reset keeps.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/CommonSaveData.h"
#include "Stream.h"
#include "System.h"

namespace {

TEST(CommonSaveData, VolumeLevelsRoundToTheStoredByte) {
    Game::CommonSaveData d;
    const struct {
        int level;
        int stored;
    } cases[] = {{10, 255}, {3, 77}, {0, 0}, {5, 128}};
    for (const auto& c : cases) {
        d.setBgmVolume(float(c.level) / 10.0f);
        d.setSeVolume(float(c.level) / 10.0f);
        EXPECT_EQ(d.bgmVolume, c.stored) << c.level;
        EXPECT_EQ(d.seVolume, c.stored) << c.level;
    }
}

// No sound system exists in this program yet: the chosen level is kept all
// the same (only the sound call is skipped).
TEST(CommonSaveData, VolumesAreKeptWithoutASoundSystem) {
    Game::CommonSaveData d;
    d.setBgmVolume(0.5f);
    EXPECT_EQ(d.bgmVolume, 128);
}

TEST(CommonSaveData, AppliedOptionsFollowAStereoHost) {
    Game::CommonSaveData d;
    const struct { std::uint8_t stored, applied; } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}};
    for (const auto& c : cases) {
        d.soundMode = c.stored;
        d.applyOptions();
        EXPECT_EQ(d.soundMode, c.applied) << int(c.stored);
    }
}

TEST(CommonSaveData, ResetOptionsKeepsTheCarriedValue) {
    Game::CommonSaveData d;
    d.carriedValue = 0x1234;
    d.bgmVolume = 3;
    d.currentFile = 1;
    d.setCardSerial(99);
    d.resetOptions();
    EXPECT_EQ(d.carriedValue, 0x1234);
    EXPECT_EQ(d.bgmVolume, 255);
    EXPECT_EQ(d.currentFile, 255);
    EXPECT_FALSE(d.isCardSerialKnown());
}

TEST(CommonSaveData, StreamHoldsTheSevenOptionBytesThenTheRecords) {
    Game::CommonSaveData d;
    d.soundMode = 2;
    d.bgmVolume = 10;
    d.seVolume = 20;
    d.rumble = 0;
    d.rubyText = 0;
    d.deflicker = 1;
    d.language = 4;
    std::vector<std::uint8_t> bytes(2048, 0);
    RamStream out(bytes.data(), 2048);
    d.write(out);
    const std::uint8_t want[11] = {2, 10, 20, 0, 0, 1, 4, 0, 0, 0, 2};
    EXPECT_EQ(0, std::memcmp(bytes.data(), want, 11));
    Game::CommonSaveData back;
    RamStream in(bytes.data(), 2048);
    back.read(in);
    EXPECT_EQ(back.seVolume, 20);
    EXPECT_EQ(back.language, 4);
    // The records after the version come back as they were written: the
    // first stage's flags byte (after the flags byte, 32 tables and marks).
    const std::size_t firstStage = 7 + 4 + 1 + 32 * 12 + 1;
    EXPECT_EQ(bytes[firstStage], 1);
    bytes[firstStage] = 0x03;
    RamStream again(bytes.data(), 2048);
    back.read(again);
    EXPECT_TRUE(back.isCleared(0));
    std::vector<std::uint8_t> rewritten(2048, 0);
    RamStream out2(rewritten.data(), 2048);
    back.write(out2);
    EXPECT_EQ(bytes, rewritten);
}

TEST(CommonSaveData, DeflickerWritesTheRenderModeFilter) {
    Game::CommonSaveData d;
    d.setDeflicker(false);
    const std::uint8_t sharp[7] = {16, 0, 0, 48, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(System::getRenderMode()->vfilter, sharp, 7));
    d.setDeflicker(true);
    const std::uint8_t soft[7] = {7, 7, 12, 12, 12, 7, 7};
    EXPECT_EQ(0, std::memcmp(System::getRenderMode()->vfilter, soft, 7));
}

} // namespace
