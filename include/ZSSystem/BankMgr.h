// The sound data image's instrument bank and wave bank tables, copied out
// in host order when the audio library's reader meets them, and turned into
// the library's wave banks and banks (each bank linked to its wave bank)
// when the reader has finished. A table is read no further than the image's
// end, and one of more than 255 entries is refused.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

namespace ZSSystem {

class BankMgr : public QKRDisposer {
public:
    static constexpr uint32_t kEntryWords = 3;
    static constexpr uint32_t kEntryBytes = 4 * kEntryWords;
    static constexpr uint32_t kMaxEntries = 255;
    static constexpr int kBankTableSize = 256;
    static constexpr const char* kWaveDirectory = "/AudioRes/Banks";

    // One table entry in host order: the data's offset from the image's
    // start (0 ends the table), a word not read here, and for a bank the
    // number of its wave bank.
    struct Entry {
        uint32_t offset;
        uint32_t unread;
        uint32_t waveBank;
    };

    // The one instance; none may exist yet.
    static BankMgr* newInstance();
    static void deleteInstance();
    static BankMgr* getInstance();

    // Hands the library the two table readers and the end-of-image hook.
    void installHooks();
    // The library's readers: the table's entries at `position` of the image
    // copied; the position after the table's closing word, or size + 1 when
    // the table runs off the image.
    static uint32_t readBankTable(const uint8_t* image, uint32_t size, uint32_t position);
    static uint32_t readWaveBankTable(const uint8_t* image, uint32_t size, uint32_t position);
    // The end of the image: the library's banks made from the tables.
    static void initBanks();

    bool hooksInstalled = false;
    bool banksInitialised = false;
    uint8_t bankCount = 0;
    Entry* bankTable = nullptr;
    uint8_t waveBankCount = 0;
    Entry* waveBankTable = nullptr;
    // The image the tables were read from, and its size.
    const uint8_t* image = nullptr;
    uint32_t imageSize = 0;

    ~BankMgr() override;

private:
    BankMgr() = default;
    uint32_t readTable(const uint8_t* data, uint32_t size, uint32_t position, Entry*& table, uint8_t& count,
                       const char* what);
    void createWaveBanks();
    void createBanks();
};

} // namespace ZSSystem
