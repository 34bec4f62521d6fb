// The card command queue and its worker thread, the card state and the file
// operations the game's commands are made of.
#include "MemoryCardMgr.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/bramlow_stubs/card/pc_card_store.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr const char* kMemoryCardMgrSource = "sysVTU/memoryCardMgr";

// Whether two names are one card file's. Callers pass the name from a
// constant of their own source, and one text need not sit at one address in
// every source (a sanitizer's build keeps each source's string literals
// apart): the text decides, not where it lies.
bool sameFileName(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

// The manager whose worker thread runs (none where the caller runs the queue
// itself), and whether that worker waits for a command; beside it, whether
// this thread is the worker and how deep it holds a manager's lock.
struct CardWorkerState {
    std::atomic<const MemoryCardMgr*> running{nullptr};
    // The worker waits for a command, the lock let go (set under the lock).
    std::atomic<bool> idle{false};
};
CardWorkerState g_worker;
thread_local bool t_onWorker = false;
thread_local int t_lockDepth = 0;

// What getCardStatus reports for each state (11 is never reported here).
constexpr std::uint32_t kReportedStatus[11] = {0, 2, 2, 1, 4, 3, 8, 9, 6, 7, 5};

// The copy goes beside the card folder, never into it: a file in the folder
// would count as another card file and shift the file numbers.
bool hostCopyAside(std::int32_t chan, const char* name) {
    PcHostHeapScope host;
    namespace fs = std::filesystem;
    const std::string file = pc_card_host_file_name(name);
    const fs::path from = pc_card_data_path(chan, file);
    fs::path aside = pc_card_folder_path(chan);
    aside += "_aside";
    std::error_code ec;
    fs::create_directories(aside, ec);
    const fs::path to = aside / (file + "." + std::to_string(std::time(nullptr)));
    if (ec || !fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) || ec) {
        std::printf("[PC Port] MemoryCard: could not copy %s aside to %s\n", from.string().c_str(),
                    to.string().c_str());
        return false;
    }
    std::printf("[PC Port] MemoryCard: copied %s aside to %s before reformatting it\n", from.string().c_str(),
                to.string().c_str());
    return true;
}

const MemoryCardCalls kHostCalls = {
    CARDInit,
    pc_card_prepare_folder,
    CARDProbeEx,
    CARDMount,
    pc_card_unmount,
    pc_card_format,
    pc_card_check,
    CARDOpen,
    pc_card_close,
    CARDCreate,
    CARDRead,
    CARDWrite,
    CARDGetStatus,
    CARDSetStatus,
    pc_card_free_blocks,
    pc_card_get_serial,
    hostCopyAside,
};

// A file handle that is closed on every way out.
class OpenFile {
public:
    OpenFile(MemoryCardMgr& mgr, std::int32_t channel, const char* name) : mMgr(mgr) {
        mOpen = mgr.openFile(&mInfo, channel, name);
    }
    ~OpenFile() {
        if (mOpen) mMgr.calls.close(&mInfo);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool isOpen() const { return mOpen; }
    CardFileHandle* info() { return &mInfo; }

private:
    MemoryCardMgr& mMgr;
    CardFileHandle mInfo{};
    bool mOpen = false;
};

void formatComment(char* out, std::size_t size, const char* format, const pc_os_calendar_time& t, bool yearFirst) {
    if (yearFirst)
        std::snprintf(out, size, format, t.year, t.mon + 1, t.mday, t.hour, t.min, t.sec);
    else
        std::snprintf(out, size, format, t.mon + 1, t.mday, t.year, t.hour, t.min, t.sec);
}

} // namespace

const MemoryCardCalls& hostMemoryCardCalls() { return kHostCalls; }

MemoryCardMgr::MemoryCardMgr() : calls(kHostCalls), mHeap(QKRHeap::getCurrentHeap()) {}

void MemoryCardMgr::init() {
    calls.init();
    for (MemoryCardMgrCommand& slot : mSlots) slot.type = 0;
    mReadIndex = 0;
    mCount.store(0, std::memory_order_release);
    if (getState() != kIoError) forceStatus(kNoCard);
    pc_os_init_mutex(&mMutex);
    pc_os_init_cond(&mCond);
    onInit();
}

void MemoryCardMgr::enqueueCommand(const MemoryCardMgrCommand& command) {
    lock();
    const std::uint32_t count = mCount.load(std::memory_order_relaxed);
    if (count >= kSlotCount) QUTException::panic(kMemoryCardMgrSource, __LINE__, "command Queue is full.");
    std::uint32_t index = mReadIndex;
    for (int i = 0; i < kSlotCount && mSlots[index].type != 0; i++) index = (index + 1) % kSlotCount;
    mSlots[index] = command;
    // The slot is complete before the count that shows it.
    mCount.store(count + 1, std::memory_order_release);
    release();
    pc_os_signal_cond(&mCond);
    waitForQueueInUnpacedRun();
}

// A run whose game time goes by frames (a scripted test run) shows no frame
// while the worker works through the queue: how many frames a probe or a
// save took, and which of them found the card busy, would depend on the
// machine's speed and load, and with them every later frame of the script.
// A caller waits once it lets go of the manager altogether (a request is
// queued under the caller's own lock), until the worker waits for the next
// command with the queue empty.
void MemoryCardMgr::waitForQueueInUnpacedRun() {
    if (t_onWorker || t_lockDepth != 0 || g_worker.running.load(std::memory_order_acquire) != this ||
        !pc_os_play_clock_by_frames())
        return;
    for (;;) {
        pc_os_lock_mutex(&mMutex);
        const bool settled = getQueuedCount() == 0 && g_worker.idle.load(std::memory_order_acquire);
        pc_os_unlock_mutex(&mMutex);
        if (settled) return;
        pc_os_yield_thread();
    }
}

void MemoryCardMgr::lock() {
    pc_os_lock_mutex(&mMutex);
    ++t_lockDepth;
}

bool MemoryCardMgr::tryLock() {
    if (pc_os_try_lock_mutex(&mMutex) == 0) return false;
    ++t_lockDepth;
    return true;
}

void MemoryCardMgr::release() {
    --t_lockDepth;
    pc_os_unlock_mutex(&mMutex);
}

void MemoryCardMgr::unlock() {
    release();
    if (getQueuedCount() != 0) waitForQueueInUnpacedRun();
}

void MemoryCardMgr::enqueueType(std::uint32_t type) {
    MemoryCardMgrCommand command;
    command.type = type;
    enqueueCommand(command);
}

bool MemoryCardMgr::enqueueTypeUnlessBusy(std::uint32_t type) {
    if (!tryLock()) return false;
    enqueueType(type);
    unlock();
    return true;
}

bool MemoryCardMgr::requestFormat(bool channel1) { return enqueueTypeUnlessBusy(channel1 ? 2 : 1); }

bool MemoryCardMgr::requestProbe() { return enqueueTypeUnlessBusy(3); }

std::uint32_t MemoryCardMgr::getCardStatus() {
    if (!tryLock()) return kStatusBusy;
    const std::uint32_t state = getState();
    if (state > kIoError) QUTException::panic(kMemoryCardMgrSource, __LINE__, "impossible case\n");
    unlock();
    return kReportedStatus[state];
}

bool MemoryCardMgr::hasError() {
    if (!tryLock()) return true;
    const std::uint32_t state = getState();
    unlock();
    return state != kReadyFileDone && state != kReady;
}

void MemoryCardMgr::watchCard() {
    if (!tryLock()) return;
    unlock();
    if (sys && sys->isResetting()) return;
    const std::uint32_t status = getCardStatus();
    if (status == kStatusBusy) return;
    const bool folder = calls.prepareFolder(0);
    if (folder && status == 0) {
        if (getQueuedCount() == 0) enqueueTypeUnlessBusy(3);
    } else if (!folder && status != 0) {
        if (getQueuedCount() == 0) enqueueTypeUnlessBusy(4);
    }
}

bool MemoryCardMgr::doCardProc(void*, MemoryCardMgrCommand*) { return true; }

void MemoryCardMgr::makeHeader(void* buffer) {
    auto* b = static_cast<std::uint8_t*>(buffer);
    std::memset(b, 0, 3584);
    for (int frame = 0; frame < 3; frame++) std::memset(b + 3584 + frame * 1024, frame, 1024);
    pc_os_calendar_time t{};
    pc_os_ticks_to_calendar(pc_os_get_time(), &t);
    std::snprintf(reinterpret_cast<char*>(b + 7168), 32, "%s", "ZIBBET 2");
    formatComment(reinterpret_cast<char*>(b + 7200), 32, "%04d/%02d/%02d %02d:%02d:%02d", t, true);
}

void MemoryCardMgr::setCardStat(CardStatusRecord* stat) {
    stat->bannerFormat = std::uint8_t((stat->bannerFormat & ~7u) | 1u);
    stat->iconAddr = 0;
    stat->iconFormat = 0x15;
    stat->iconSpeed = 0x3F;
    stat->commentAddr = 7168;
}

bool MemoryCardMgr::checkCardStat(const CardStatusRecord& stat) {
    return (stat.bannerFormat & 7) == 1 && stat.iconAddr == 0 && stat.iconFormat == 0x15 && stat.iconSpeed == 0x3F &&
           stat.commentAddr == 7168;
}

void MemoryCardMgr::setStatus(std::uint32_t state) {
    if (getState() != kIoError) forceStatus(state);
}

void* MemoryCardMgr::allocBuffer(std::uint32_t size) { return new (mHeap, -32) std::uint8_t[size]; }
void MemoryCardMgr::freeBuffer(void* buffer) { delete[] static_cast<std::uint8_t*>(buffer); }

// ---- worker -----------------------------------------------------------------

// The worker's allocations (card buffers, the streams of a save) stay in the
// manager's heap whatever the main thread makes current meanwhile.
void MemoryCardMgr::taskEntry(void* manager) {
    auto* mgr = static_cast<MemoryCardMgr*>(manager);
    t_onWorker = true;
    QKRThreadHeapScope pin(mgr->mHeap);
    mgr->run(nullptr);
}

// Known before the task first runs: a request queued before the worker has
// started is waited for all the same.
void MemoryCardMgr::startWorker(QKRTask* task) {
    if (!task) return;
    g_worker.running.store(this, std::memory_order_release);
    if (!task->request(taskEntry, this, nullptr)) g_worker.running.store(nullptr, std::memory_order_release);
}

void MemoryCardMgr::run(void*) {
    lock();
    for (;;) {
        MemoryCardMgrCommand& slot = mSlots[mReadIndex];
        if (slot.type == 0) {
            const std::uint32_t count = getQueuedCount();
            if (count != 0)
                QUTException::panic(kMemoryCardMgrSource, __LINE__, "command queue is broken.flag:%d num:%d",
                                    int(slot.type), int(count));
            g_worker.idle.store(true, std::memory_order_release);
            pc_os_wait_cond(&mCond, &mMutex);
            g_worker.idle.store(false, std::memory_order_release);
            continue;
        }
        handleCommand(slot);
        // Between commands the lock goes free for a moment, so that the
        // status queries see the outcome.
        unlock();
        lock();
    }
}

void MemoryCardMgr::runQueued() {
    lock();
    while (mSlots[mReadIndex].type != 0) handleCommand(mSlots[mReadIndex]);
    unlock();
}

void MemoryCardMgr::handleCommand(MemoryCardMgrCommand& slot) {
    MemoryCardMgrCommand command = slot;
    switch (command.type) {
    case 1:
    case 2: {
        const std::int32_t channel = command.type == 1 ? 0 : 1;
        static std::uint8_t workArea[0xA000];
        calls.mount(channel, workArea);
        setStatus(kBusy);
        setStatus(calls.format(channel) != 0 ? kIoError : kReady);
        break;
    }
    case 3: {
        std::int32_t size = 0, sector = 0;
        const std::int32_t probe = calls.probeEx(0, &size, &sector);
        if (probe == -2)
            setStatus(kWrongDevice);
        else if (sector == 8192) {
            if (mountAndCheck(0)) setStatus(kReady);
        } else
            setStatus(kWrongSector);
        break;
    }
    case 4:
        calls.unmount(0);
        forceStatus(kNoCard);
        break;
    default:
        mImage.active = true;
        doCardProc(nullptr, &command);
        flushImage();
        break;
    }
    std::memset(static_cast<void*>(&slot), 0xCD, sizeof slot);
    slot.type = 0;
    const std::uint32_t count = getQueuedCount();
    if (count == 0)
        QUTException::panic(kMemoryCardMgrSource, __LINE__, "command queue is broken.flag:%d num:%d", 0, -1);
    mCount.store(count - 1, std::memory_order_release);
    mReadIndex = (mReadIndex + 1) % kSlotCount;
    if (hasError()) dropQueue();
}

void MemoryCardMgr::dropQueue() {
    for (MemoryCardMgrCommand& slot : mSlots) slot.type = 0;
    mReadIndex = 0;
    mCount.store(0, std::memory_order_release);
}

bool MemoryCardMgr::mountAndCheck(std::int32_t channel) {
    static std::uint8_t workArea[0xA000];
    const std::int32_t mount = calls.mount(channel, workArea);
    if (mount == 0 || mount == -6) {
        const std::int32_t check = calls.check(channel);
        if (check == 0) return true;
        setStatus(check == -5 || check == -128 ? kIoError : kBroken);
        calls.unmount(channel);
        return false;
    }
    if (mount == -5 || mount == -128)
        setStatus(kIoError);
    else if (mount == -13)
        setStatus(kEncoding);
    else if (mount == -3)
        setStatus(kNoCard);
    else
        setStatus(kIoError); // a code the host should not give: a failure all the same
    return false;
}

// ---- file operations ----------------------------------------------------------
// They run on the worker with the lock held, so the state cannot change
// under them; each does nothing unless the card is ready.

bool MemoryCardMgr::openFile(CardFileHandle* info, std::int32_t channel, const char* name) {
    const std::uint32_t state = getState();
    if (state != kReadyFileDone && state != kReady) return false;
    const std::int32_t result = calls.open(channel, name, info);
    mTransferChannel = channel;
    mTransferName = name;
    if (result == -3)
        setStatus(kNoCard);
    else if (result != 0)
        setStatus(kNoFile);
    else
        setStatus(kReadyFileDone);
    return result == 0;
}

bool MemoryCardMgr::isBlankStatus(const CardStatusRecord& stat) {
    return (stat.bannerFormat & 7) == 0 && stat.iconAddr == 0xFFFFFFFFu && stat.iconFormat == 0 &&
           stat.iconSpeed == 0 && stat.commentAddr == 0xFFFFFFFFu;
}

// A save copied without its status record answers a blank record; counting
// it as foreign would have the next save reformat it and erase every file.
bool MemoryCardMgr::recoverStatus(std::int32_t channel, CardFileHandle* info, const CardStatusRecord& stat) {
    const std::uint32_t size = getFileSize();
    if (!isBlankStatus(stat) || size == 0) return false;
    auto* image = static_cast<std::uint8_t*>(allocBuffer(size));
    bool own = transfer(info, false, image, std::int32_t(size), 0) && contentLooksOwn(image, size);
    freeBuffer(image);
    if (!own) return false;
    CardStatusRecord fixed = stat;
    setCardStat(&fixed);
    if (!setFileStatus(channel, info->fileNo, &fixed)) return false;
    std::printf(
        "[PC Port] MemoryCard: the status record of the save file was missing; rewritten (its blocks are "
        "intact)\n");
    return true;
}

bool MemoryCardMgr::checkFileStat(std::int32_t channel, CardFileHandle* info) {
    setStatus(kBusy);
    CardStatusRecord stat{};
    if (calls.getStatus(channel, info->fileNo, &stat) != 0) {
        setStatus(kIoError);
        mFileStatusOk = 0;
        return false;
    }
    setStatus(kReadyFileDone);
    mFileStatusOk = checkCardStat(stat) || recoverStatus(channel, info, stat) ? 1 : 0;
    mImage.statusChannel = channel;
    mImage.statusName = mTransferName; // the file `info` was opened on
    return true;
}

bool MemoryCardMgr::imageServes(std::int32_t channel, const char* name, std::int32_t length, std::int32_t offset,
                                bool needsStatus) const {
    const CommandImage& im = mImage;
    const std::uint32_t state = getState();
    if (state != kReadyFileDone && state != kReady) return false; // as openFile refuses
    if (!im.loaded || im.channel != channel || !sameFileName(im.name, name)) return false;
    if (needsStatus && (im.statusChannel != channel || !sameFileName(im.statusName, name))) return false;
    return length >= 0 && offset >= 0 && std::uint64_t(offset) + std::uint64_t(length) <= im.size;
}

bool MemoryCardMgr::setFileStatus(std::int32_t channel, std::int32_t fileNo, const CardStatusRecord* stat) {
    mImage.statusName = nullptr; // the record changes: the next read checks it again
    return calls.setStatus(channel, fileNo, stat) == 0;
}

bool MemoryCardMgr::readFile(std::int32_t channel, const char* name, void* buffer, std::int32_t length,
                             std::int32_t offset) {
    if (imageServes(channel, name, length, offset, true)) {
        // Opened and its status checked earlier in this command: the image
        // answers, as the card would.
        setStatus(kBusy);
        std::memcpy(buffer, mImage.data + offset, std::size_t(length));
        setStatus(kReadyFileDone);
        return true;
    }
    OpenFile file(*this, channel, name);
    if (!file.isOpen()) return false;
    if (!checkFileStat(channel, file.info())) return false;
    setStatus(kBusy);
    if (!transfer(file.info(), false, buffer, length, offset)) {
        setStatus(kIoError);
        return false;
    }
    setStatus(kReadyFileDone);
    return true;
}

bool MemoryCardMgr::writeFile(std::int32_t channel, const char* name, const void* buffer, std::int32_t length,
                              std::int32_t offset) {
    if (imageServes(channel, name, length, offset, false)) {
        setStatus(kBusy);
        std::memcpy(mImage.data + offset, buffer, std::size_t(length));
        mImage.dirty = true;
        setStatus(kReadyFileDone);
        return true;
    }
    OpenFile file(*this, channel, name);
    if (!file.isOpen()) return false;
    setStatus(kBusy);
    if (!transfer(file.info(), true, const_cast<void*>(buffer), length, offset)) {
        setStatus(kIoError);
        return false;
    }
    setStatus(kReadyFileDone);
    return true;
}

bool MemoryCardMgr::writeHeader(std::int32_t channel, const char* name) {
    if (getCardStatus() != 2) return false;
    OpenFile file(*this, channel, name);
    if (!file.isOpen()) return false;
    const std::uint32_t size = getHeaderSize();
    void* buffer = allocBuffer(size);
    std::memset(buffer, 0, size);
    makeHeader(buffer);
    pc_cache_stub_b(buffer, size);
    setStatus(kBusy);
    const bool ok = transfer(file.info(), true, buffer, std::int32_t(size), 0);
    freeBuffer(buffer);
    setStatus(ok ? kReadyFileDone : kIoError);
    return ok;
}

bool MemoryCardMgr::writeCardStat(std::int32_t channel, const char* name) {
    OpenFile file(*this, channel, name);
    if (!file.isOpen()) return false;
    CardStatusRecord stat{};
    if (calls.getStatus(channel, file.info()->fileNo, &stat) != 0) {
        setStatus(kIoError);
        return false;
    }
    if (checkCardStat(stat)) return true;
    setCardStat(&stat);
    setStatus(kBusy);
    const bool ok = setFileStatus(channel, file.info()->fileNo, &stat);
    setStatus(ok ? kReadyFileDone : kIoError);
    return ok;
}

int MemoryCardMgr::checkFreeSpace(std::int32_t channel, std::int32_t bytesNeeded) {
    std::int32_t freeBytes = 0, freeEntries = 0;
    const std::int32_t result = calls.freeBlocks(channel, &freeBytes, &freeEntries);
    if (result == -6)
        setStatus(kBroken);
    else if (result == -3)
        setStatus(kNoCard);
    else if (result == -128)
        setStatus(kIoError);
    else if (result != 0)
        setStatus(kIoError); // a code the host should not give: a failure all the same
    if (freeBytes < bytesNeeded) return 1;
    if (freeEntries <= 0) return 2;
    return 0;
}

bool MemoryCardMgr::getSerialNo(std::uint64_t* serial, std::int32_t channel) {
    const std::int32_t result = calls.getSerial(channel, serial);
    if (result == 0) return true;
    if (result == -3)
        setStatus(kNoCard);
    else if (result == -128)
        setStatus(kIoError);
    return false;
}

bool MemoryCardMgr::transfer(CardFileHandle* info, bool write, void* buffer, std::int32_t length, std::int32_t offset) {
    CommandImage& im = mImage;
    const bool sameFile = !im.loaded || (im.channel == mTransferChannel && sameFileName(im.name, mTransferName));
    if (im.active && !im.direct && sameFile && getFileSize() != 0) {
        if (!im.loaded) {
            im.size = getFileSize();
            im.data = keptImageBuffer(im.size);
            if (calls.read(info, im.data, std::int32_t(im.size), 0) == 0) {
                im.loaded = true;
                im.channel = mTransferChannel;
                im.name = mTransferName;
            } else {
                dropImage();
                im.direct = true; // shorter than the layout, or unreadable
            }
        }
        if (im.loaded && length >= 0 && offset >= 0 && std::uint64_t(offset) + std::uint64_t(length) <= im.size) {
            if (write) {
                std::memcpy(im.data + offset, buffer, std::size_t(length));
                im.dirty = true;
            } else {
                std::memcpy(buffer, im.data + offset, std::size_t(length));
            }
            return true;
        }
    }
    return write ? calls.write(info, buffer, length, offset) == 0 : calls.read(info, buffer, length, offset) == 0;
}

void MemoryCardMgr::flushImage() {
    CommandImage& im = mImage;
    if (im.loaded && im.dirty) {
        CardFileHandle info{};
        const bool opened = calls.open(im.channel, im.name, &info) == 0;
        const bool ok = opened && calls.write(&info, im.data, std::int32_t(im.size), 0) == 0;
        if (opened) calls.close(&info);
        if (!ok) setStatus(kIoError);
    }
    dropImage();
    im.active = false;
    im.direct = false;
    im.size = 0;
    im.channel = 0;
    im.name = nullptr;
}

void MemoryCardMgr::dropImage() {
    mImage.data = nullptr;
    mImage.loaded = false;
    mImage.dirty = false;
    mImage.statusName = nullptr;
}

std::uint8_t* MemoryCardMgr::keptImageBuffer(std::uint32_t size) {
    PcHostHeapScope host;
    std::vector<std::uint8_t>& kept = mImage.kept;
    if (kept.size() < size) kept.resize(size);
    return kept.data();
}

std::uint32_t MemoryCardMgr::calcCheckSum(const void* buffer, std::uint32_t length) {
    const auto* b = static_cast<const std::uint8_t*>(buffer);
    std::uint32_t high = 0, low = 0;
    for (std::uint32_t i = 0; i + 1 < length; i += 2) {
        const std::uint32_t w = pcplat::read_le16(b + i);
        high = (high + w) & 0xFFFF;
        low = (low + (~w & 0xFFFF)) & 0xFFFF;
    }
    return (high << 16) | low;
}
