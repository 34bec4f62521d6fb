// Defined in src/sysVTU.
// What the game saves outside the three save files: the player options, the
// challenge records of the base, and the bookkeeping of the memory-card
// manager. One instance, owned by the System object.
#pragma once

#include <cstdint>

#include "Game/GamePlayCommonData.h"

class Stream;

namespace Game {

class CommonSaveData : public GamePlayCommonData {
public:
    static constexpr std::uint16_t kFlagSerialKnown = 1;
    static constexpr std::uint8_t kNoFile = 255;

    CommonSaveData();

    // Every option and counter to its default (`carriedValue` stays), then
    // the records' reset.
    void resetOptions();
    void write(Stream& stream);
    void read(Stream& stream);

    void setCardSerial(std::uint64_t serial);
    void forgetCardSerial();
    bool isCardSerialKnown() const { return (flags & kFlagSerialKnown) != 0; }
    void setCurrentFile(std::uint8_t n);

    void setSoundMode(std::uint8_t mode);
    // v in 0..1; outside stops the program.
    void setBgmVolume(float v);
    void setSeVolume(float v);
    void setDeflicker(bool on);
    void applyDeflicker();
    // After the options were loaded, and by the boot and title sections.
    void applyOptions();

    std::uint32_t playerSaveCounter = 0;
    std::uint32_t playTime = 0;
    std::uint8_t currentFile = kNoFile;
    // Taken from a loaded file and written back with its next save; 0 before
    // any file was loaded.
    std::uint16_t carriedValue = 0;
    std::uint32_t optionsCounter = 0;
    std::uint64_t cardSerial = 0;
    std::uint8_t soundMode = 0;
    std::uint8_t bgmVolume = 255;
    std::uint8_t seVolume = 255;
    std::uint8_t rumble = 1;
    std::uint8_t rubyText = 1;
    std::uint8_t deflicker = 1;
    std::uint8_t language = 0;
    std::uint16_t flags = 0;
    std::uint8_t optionsChanged = 0;
};

} // namespace Game
