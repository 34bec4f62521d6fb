// What the interface does with the init data's bank and wave-system lists
// when the sound layer installs nothing of its own: the lists are recorded,
// every wave bank and bank is registered when the init data ends, and the
// wave groups marked for start-up load during initialisation or on the
// first frame. It also keeps, per wave bank, the group last asked for and
// whether it has loaded, and the tag of the last load that finished, which
// the sequence manager's wave waits compare against.
#pragma once

#include <atomic>
#include <cstdint>

// One entry of the bank list: the bank file inside the init data and the
// wave bank whose waves it plays.
struct QAIBankRecord {
    const uint8_t* data;
    // Bytes of the init data from the file's start to the data's end.
    uint32_t room;
    uint32_t second;
    uint32_t waveBankIndex;
};

// One entry of the wave-system list: the wave-system file and when its
// group 0 loads.
struct QAIWaveRecord {
    enum LoadTime : uint32_t { kAtInit = 0, kAtFirstFrame = 1 };
    const uint8_t* data;
    uint32_t room;
    uint32_t second;
    uint32_t loadTime;
};

namespace QAInter {

class BankWave {
public:
    // The wave bank and bank tables' size; list entries past it are not
    // registered.
    static constexpr uint32_t kTableEntries = 256;
    enum LoadStatus : uint32_t { kNotLoaded = 0, kLoading = 1, kLoaded = 2 };
    static constexpr int32_t kNoTag = -1;

    // Builds a list from the three-word entries at `position`; the position
    // after the list's zero word, or size + 1 when the list runs off the
    // data.
    static uint32_t buildBankList(const uint8_t* data, uint32_t size, uint32_t position);
    static uint32_t buildWaveList(const uint8_t* data, uint32_t size, uint32_t position);

    static void registerBanks();
    static void loadAtInit();
    static void loadAtFirstFrame();
    static void loadWaveGroup(int32_t waveBank, int32_t group);
    // Runs on the task thread after the group's archive read.
    static void loadFinished(uintptr_t tag);

    static void setLoadedGroup(int32_t index, int32_t value);
    static void setLoadStatus(int32_t index, uint32_t value);
    static int32_t getLoadedGroup(int32_t index);
    static uint32_t getLoadStatus(int32_t index);
    [[noreturn]] static int32_t getWaveGroupNumber(int32_t index);
    [[noreturn]] static int32_t getWaveLoadStatus(int32_t index);

    static int32_t getLastLoadedWaveTag();
    static int32_t getWaveBankCount();
    static const QAIBankRecord* getBankList();
    static const QAIWaveRecord* getWaveList();
    static constexpr int32_t makeTag(int32_t waveBank, int32_t group) { return (waveBank << 16) + group; }

    static void resetForTests();
};

} // namespace QAInter
