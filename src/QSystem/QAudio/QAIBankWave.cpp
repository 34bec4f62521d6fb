// The library's own handling of the init data's bank and wave-system lists:
// recording, registration and the start-up loads. The task thread finishes
// each load while the main thread reads the results every frame, so the
// last tag and the per-bank status are atomics (release on the task thread,
// acquire on the main thread).
#include "QSystem/QAudio/QAIBankWave.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "QASFileView.h"
#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QKernel/QKRLog.h"
#include "qaiRootState.h"

namespace {

constexpr uint32_t kEntryBytes = 12;

enum OnceBit : uint8_t { kLoadedAtInit = 0x1, kLoadedAtFirstFrame = 0x2 };

struct BankWaveState {
    QAIBankRecord* bankList = nullptr;
    QAIWaveRecord* waveList = nullptr;
    // Entries of the two lists (their closing records not counted).
    uint32_t bankEntries = 0;
    uint32_t waveEntries = 0;
    int32_t waveBankCount = 0;
    int32_t* loadedGroup = nullptr;
    std::atomic<uint32_t>* loadStatus = nullptr;
    uint8_t once = 0;
    std::atomic<int32_t> lastLoadedWaveTag{QAInter::BankWave::kNoTag};
};

BankWaveState& bankWave() {
    static BankWaveState state;
    return state;
}

QASLog::Limit sLongListLines{4};

// The number of entries from `position` up to the zero word; false when the
// list runs off the data.
bool countEntries(const QASFileView& view, uint32_t position, uint32_t* count) {
    uint32_t n = 0;
    uint64_t at = position;
    while (view.holds(at, 4) && view.u32(at) != 0) {
        if (!view.holds(at, kEntryBytes)) return false;
        at += kEntryBytes;
        ++n;
    }
    if (!view.holds(at, 4)) return false;
    *count = n;
    return true;
}

// Records of n entries and a closing one with a null file; each file's
// place is the init data's start plus the entry's first word, kept only
// when it lies inside the data.
template <class Record>
Record* buildRecords(const uint8_t* data, uint32_t size, uint32_t position, uint32_t n) {
    const QASFileView view{data, size};
    auto* records = static_cast<Record*>(QAIBasic::allocInterface(uint32_t(sizeof(Record)) * (n + 1), 4));
    if (!records) return nullptr;
    for (uint32_t k = 0; k < n; ++k) {
        const uint64_t at = uint64_t(position) + uint64_t(k) * kEntryBytes;
        const uint32_t offset = view.u32(at);
        const bool inside = offset < size;
        records[k] =
            Record{inside ? data + offset : nullptr, inside ? size - offset : 0, view.u32(at + 4), view.u32(at + 8)};
    }
    records[n] = Record{nullptr, 0, 0, 0};
    return records;
}

// The first entries of a list that fit the tables; one line for a longer
// list.
uint32_t entriesToRegister(uint32_t n, const char* list) {
    if (n <= QAInter::BankWave::kTableEntries) return n;
    if (sLongListLines.take())
        std::fprintf(stderr, "[qaudio] %s list of %u entries: only the first %u are registered\n", list, n,
                     QAInter::BankWave::kTableEntries);
    return QAInter::BankWave::kTableEntries;
}

void startGroupLoad(int32_t waveBank, int32_t group) {
    BankWaveState& s = bankWave();
    QASWaveBankMgr::loadWave(waveBank, group, nullptr);
    s.lastLoadedWaveTag.store(QAInter::BankWave::kNoTag, std::memory_order_release);
    if (s.loadStatus && waveBank >= 0 && waveBank < s.waveBankCount)
        s.loadStatus[waveBank].store(QAInter::BankWave::kLoading, std::memory_order_release);
    QASKernel::sendTask(uintptr_t(uint32_t(QAInter::BankWave::makeTag(waveBank, group))), nullptr,
                        QAInter::BankWave::loadFinished);
    if (s.loadedGroup && waveBank >= 0 && waveBank < s.waveBankCount) s.loadedGroup[waveBank] = group;
}

void loadMarked(uint32_t loadTime, uint8_t onceBit) {
    BankWaveState& s = bankWave();
    if (!s.waveList || (s.once & onceBit)) return;
    const uint32_t n = std::min(s.waveEntries, QAInter::BankWave::kTableEntries);
    for (uint32_t i = 0; i < n; ++i)
        if (s.waveList[i].loadTime == loadTime) startGroupLoad(int32_t(i), 0);
    s.once = uint8_t(s.once | onceBit);
}

} // namespace

namespace QAInter {

uint32_t BankWave::buildBankList(const uint8_t* data, uint32_t size, uint32_t position) {
    const QASFileView view{data, size};
    uint32_t n = 0;
    if (!countEntries(view, position, &n)) return size + 1;
    BankWaveState& s = bankWave();
    s.bankList = buildRecords<QAIBankRecord>(data, size, position, n);
    s.bankEntries = s.bankList ? n : 0;
    return position + n * kEntryBytes + 4;
}

uint32_t BankWave::buildWaveList(const uint8_t* data, uint32_t size, uint32_t position) {
    const QASFileView view{data, size};
    uint32_t n = 0;
    if (!countEntries(view, position, &n)) return size + 1;
    BankWaveState& s = bankWave();
    s.waveList = buildRecords<QAIWaveRecord>(data, size, position, n);
    s.waveEntries = s.waveList ? n : 0;
    s.waveBankCount += int32_t(n);
    return position + n * kEntryBytes + 4;
}

void BankWave::registerBanks() {
    BankWaveState& s = bankWave();
    const uint32_t count = uint32_t(s.waveBankCount);
    s.loadedGroup = static_cast<int32_t*>(QAIBasic::allocInterface(count * 4, 32));
    void* statusBlock = QAIBasic::allocInterface(count * uint32_t(sizeof(std::atomic<uint32_t>)), 32);
    s.loadStatus = statusBlock ? new (statusBlock) std::atomic<uint32_t>[count] : nullptr;
    if (!s.loadedGroup || !s.loadStatus) {
        s.loadedGroup = nullptr;
        s.loadStatus = nullptr;
    }
    QASWaveBankMgr::setWaveDir(QAIGlobalParameter::values().BankPath);
    QASWaveBankMgr::init(int(kTableEntries));
    QASWaveBankMgr::setDefaultHeap(nullptr);
    if (s.waveList) {
        const uint32_t n = entriesToRegister(s.waveEntries, "wave-system");
        for (uint32_t i = 0; i < n; ++i) {
            const QAIWaveRecord& r = s.waveList[i];
            if (r.data)
                QASWaveBankMgr::registWaveBankWS(int(i), r.data, r.room, QAIGlobalParameter::values().InitDataName);
            if (s.loadedGroup && i < count) {
                s.loadedGroup[i] = -1;
                s.loadStatus[i].store(kNotLoaded, std::memory_order_release);
            }
        }
    }
    QASBankMgr::init(int(kTableEntries));
    if (!s.bankList) return;
    const uint32_t n = entriesToRegister(s.bankEntries, "bank");
    for (uint32_t k = 0; k < n; ++k)
        if (s.bankList[k].data) QASBankMgr::registBankFile(int(k), s.bankList[k].data, s.bankList[k].room);
    for (uint32_t k = 0; k < n; ++k) QASBankMgr::assignWaveBank(int(k), int(s.bankList[k].waveBankIndex));
}

void BankWave::loadAtInit() { loadMarked(QAIWaveRecord::kAtInit, kLoadedAtInit); }
void BankWave::loadAtFirstFrame() { loadMarked(QAIWaveRecord::kAtFirstFrame, kLoadedAtFirstFrame); }
void BankWave::loadWaveGroup(int32_t waveBank, int32_t group) { startGroupLoad(waveBank, group); }

// The archive read queued before this callback has finished: the tag is
// published either way so that waits end, but a group whose read failed
// stays "not loaded", so that a later request tries again.
void BankWave::loadFinished(uintptr_t value) {
    BankWaveState& s = bankWave();
    const auto tag = int32_t(uint32_t(value));
    const int32_t waveBank = tag >> 16;
    const QASWaveArc* arc = QASWaveBankMgr::getWaveArc(waveBank, tag & 0xFFFF);
    const bool failed = arc && !arc->isLoaded();
    if (s.loadStatus && waveBank >= 0 && waveBank < s.waveBankCount)
        s.loadStatus[waveBank].store(failed ? kNotLoaded : kLoaded, std::memory_order_release);
    s.lastLoadedWaveTag.store(tag, std::memory_order_release);
}

void BankWave::setLoadedGroup(int32_t index, int32_t value) { bankWave().loadedGroup[index] = value; }
void BankWave::setLoadStatus(int32_t index, uint32_t value) {
    bankWave().loadStatus[index].store(value, std::memory_order_release);
}
int32_t BankWave::getLoadedGroup(int32_t index) { return bankWave().loadedGroup[index]; }
uint32_t BankWave::getLoadStatus(int32_t index) { return bankWave().loadStatus[index].load(std::memory_order_acquire); }
int32_t BankWave::getWaveGroupNumber(int32_t) { QKRUnimplemented("s32 QAInter::BankWave::getWaveGroupNumber(s32)"); }
int32_t BankWave::getWaveLoadStatus(int32_t) { QKRUnimplemented("s32 QAInter::BankWave::getWaveLoadStatus(s32)"); }

int32_t BankWave::getLastLoadedWaveTag() { return bankWave().lastLoadedWaveTag.load(std::memory_order_acquire); }
int32_t BankWave::getWaveBankCount() { return bankWave().waveBankCount; }
const QAIBankRecord* BankWave::getBankList() { return bankWave().bankList; }
const QAIWaveRecord* BankWave::getWaveList() { return bankWave().waveList; }

void BankWave::resetForTests() {
    BankWaveState& s = bankWave();
    s.~BankWaveState();
    new (&s) BankWaveState();
}

} // namespace QAInter
