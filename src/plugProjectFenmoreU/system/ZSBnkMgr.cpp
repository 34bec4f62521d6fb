// The bank manager: the sound data image's bank and wave bank tables,
// copied when the audio library's reader meets them and made into the
// library's banks when it has finished. The tables are outside data: a
// table is read no further than the image's end, one of more than 255
// entries (the counts are bytes) is refused with one line, and a bank whose
// data would lie outside the image is not made.
#include "ZSSystem/BankMgr.h"

#include <cstdio>
#include <new>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace ZSSystem {

namespace {

constexpr const char* kZSBnkMgrSource = "src/plugProjectFenmoreU/ZSBnkMgr";
constexpr const char* kZSBnkMgrAssert = "Z2Assert";

struct BankMgrState {
    BankMgr* instance = nullptr;
};
BankMgrState sBankMgr;

uint32_t bankWord(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool audioDisabled() {
    static const PcEnvSwitch disable{"ZIBBET_AUDIO_DISABLE", PcEnvRule::Present};
    return disable.on();
}

BankMgr& needInstance(int line) {
    if (!sBankMgr.instance) QUTException::panic(kZSBnkMgrSource, line, kZSBnkMgrAssert);
    return *sBankMgr.instance;
}

// The entry's data inside the image, or null (with a line) when it lies
// outside.
const uint8_t* entryData(const BankMgr& mgr, const char* what, uint32_t index, uint32_t offset) {
    if (offset < mgr.imageSize) return mgr.image + offset;
    std::printf("[PC Port] Audio: %s %u lies outside the sound data (offset %u of %u); not made\n", what, index, offset,
                mgr.imageSize);
    return nullptr;
}

// The banks lie in the sound data: their refusals name its file.
const char* soundDataName() { return QAIGlobalParameter::values().InitDataName; }

} // namespace

BankMgr* BankMgr::newInstance() {
    if (sBankMgr.instance) QUTException::panic(kZSBnkMgrSource, 14, kZSBnkMgrAssert);
    sBankMgr.instance = new BankMgr;
    return sBankMgr.instance;
}

void BankMgr::deleteInstance() { delete sBankMgr.instance; }

BankMgr* BankMgr::getInstance() { return sBankMgr.instance; }

BankMgr::~BankMgr() {
    if (sBankMgr.instance == this) sBankMgr.instance = nullptr;
}

void BankMgr::installHooks() {
    if (hooksInstalled) QUTException::panic(kZSBnkMgrSource, 119, kZSBnkMgrAssert);
    hooksInstalled = true;
    QAIBasic::setBankListHandler(readBankTable);
    QAIBasic::setWaveListHandler(readWaveBankTable);
    QAIBasic::setInitDataEndHook(initBanks);
}

uint32_t BankMgr::readBankTable(const uint8_t* data, uint32_t size, uint32_t position) {
    if (!data) QUTException::panic(kZSBnkMgrSource, 56, kZSBnkMgrAssert);
    BankMgr& mgr = needInstance(56);
    if (mgr.bankTable) QUTException::panic(kZSBnkMgrSource, 57, kZSBnkMgrAssert);
    return mgr.readTable(data, size, position, mgr.bankTable, mgr.bankCount, "bank");
}

uint32_t BankMgr::readWaveBankTable(const uint8_t* data, uint32_t size, uint32_t position) {
    if (!data) QUTException::panic(kZSBnkMgrSource, 89, kZSBnkMgrAssert);
    BankMgr& mgr = needInstance(89);
    if (mgr.waveBankTable) QUTException::panic(kZSBnkMgrSource, 90, kZSBnkMgrAssert);
    return mgr.readTable(data, size, position, mgr.waveBankTable, mgr.waveBankCount, "wave bank");
}

// Counts the entries up to the closing zero word or the image's end, then
// copies them (with a closing entry) in host order.
uint32_t BankMgr::readTable(const uint8_t* data, uint32_t size, uint32_t position, Entry*& table, uint8_t& count,
                            const char* what) {
    image = data;
    imageSize = size;
    uint64_t at = position;
    uint32_t entries = 0;
    bool closed = false;
    while (at + 4 <= size) {
        if (bankWord(data + at) == 0) {
            closed = true;
            break;
        }
        if (at + kEntryBytes > size) break;
        ++entries;
        at += kEntryBytes;
    }
    const uint32_t next = closed ? uint32_t(at + 4) : size + 1;
    if (!closed)
        std::printf("[PC Port] Audio: %s table runs past the sound data's end (%u entries kept)\n", what, entries);
    if (entries > kMaxEntries) {
        std::printf("[PC Port] Audio: %s table of %u entries refused (at most %u)\n", what, entries, kMaxEntries);
        return next;
    }
    void* block = QAIBasic::allocInterface((entries + 1) * uint32_t(sizeof(Entry)), 32);
    if (!block) return next;
    table = static_cast<Entry*>(block);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = data + position + uint64_t(i) * kEntryBytes;
        table[i] = Entry{bankWord(e), bankWord(e + 4), bankWord(e + 8)};
    }
    table[entries] = Entry{0, 0, 0};
    count = uint8_t(entries);
    return next;
}

void BankMgr::initBanks() {
    BankMgr& mgr = needInstance(132);
    if (mgr.banksInitialised) QUTException::panic(kZSBnkMgrSource, 132, kZSBnkMgrAssert);
    mgr.banksInitialised = true;
    if (mgr.waveBankCount == 0 || mgr.bankCount == 0) {
        std::printf(
            "[PC Port] Audio: BankMgr empty (bnk=%u ws=%u) \xE2\x80\x94 AAF bank tables not ready; continuing "
            "silent\n",
            mgr.bankCount, mgr.waveBankCount);
        return;
    }
    QASWaveBankMgr::setWaveDir(kWaveDirectory);
    QASWaveBankMgr::init(mgr.waveBankCount);
    QASWaveBankMgr::setDefaultHeap(nullptr);
    if (audioDisabled()) {
        std::printf("[PC Port] Audio: bank tables skipped (bnk=%u ws=%u) \xE2\x80\x94 silent sound system\n",
                    mgr.bankCount, mgr.waveBankCount);
        QASBankMgr::init(kBankTableSize);
        return;
    }
    mgr.createWaveBanks();
    QASBankMgr::init(kBankTableSize);
    mgr.createBanks();
}

void BankMgr::createWaveBanks() {
    for (uint32_t k = 0; k < waveBankCount; ++k) {
        const uint32_t offset = waveBankTable[k].offset;
        if (offset == 0) continue;
        if (const uint8_t* data = entryData(*this, "wave bank", k, offset))
            QASWaveBankMgr::registWaveBankWS(int(k), data, imageSize - offset, soundDataName());
    }
}

void BankMgr::createBanks() {
    for (uint32_t k = 0; k < bankCount; ++k) {
        const uint32_t offset = bankTable[k].offset;
        if (offset == 0) continue;
        if (const uint8_t* data = entryData(*this, "bank", k, offset))
            QASBankMgr::registBankFile(int(k), data, imageSize - offset, soundDataName());
    }
    for (uint32_t i = 0; i < bankCount && bankTable[i].offset != 0; ++i)
        QASBankMgr::assignWaveBank(int(i), int(bankTable[i].waveBank));
}

} // namespace ZSSystem
