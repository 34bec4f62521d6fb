// The memory card's command queue and its worker. The main thread queues
// commands into a ring of five and polls a status that answers busy (11)
// instead of waiting; the card task thread runs the commands one by one, and
// is the only code that touches the card. Host card results become the card
// state below, never a stop of the program.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/card/pc_card.h"

class QKRHeap;
class QKRTask;

namespace Game::MemoryCard {
struct PlayerInfoHeader;
}

// One queued command: its type (0 empty slot, 1..4 the base commands, 5 and
// above the game's) and the arguments of the game's command kinds.
struct MemoryCardMgrCommand {
    std::uint32_t type = 0;
    // MgrCommandPlayerNo: the file number (its low byte counts).
    std::uint32_t playerNo = 0;
    // MgrCommandCopyPlayer: source and destination file numbers.
    std::int16_t fromPlayer = 0;
    std::int16_t toPlayer = 0;
    // MgrCommandGetPlayerHeader: the caller's three header entries.
    Game::MemoryCard::PlayerInfoHeader* headers = nullptr;
};

// Every host card call the manager makes, so that tests can answer each with
// a result of their choosing (or run the manager on a card held in memory).
struct MemoryCardCalls {
    void (*init)();
    bool (*prepareFolder)(std::int32_t chan);
    std::int32_t (*probeEx)(std::int32_t chan, std::int32_t* memSize, std::int32_t* sectorSize);
    std::int32_t (*mount)(std::int32_t chan, void* workArea);
    std::int32_t (*unmount)(std::int32_t chan);
    std::int32_t (*format)(std::int32_t chan);
    std::int32_t (*check)(std::int32_t chan);
    std::int32_t (*open)(std::int32_t chan, const char* name, CardFileHandle* handle);
    std::int32_t (*close)(CardFileHandle* handle);
    std::int32_t (*create)(std::int32_t chan, const char* name, std::uint32_t size, CardFileHandle* handle);
    std::int32_t (*read)(CardFileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset);
    std::int32_t (*write)(CardFileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset);
    std::int32_t (*getStatus)(std::int32_t chan, std::int32_t fileNo, CardStatusRecord* stat);
    std::int32_t (*setStatus)(std::int32_t chan, std::int32_t fileNo, const CardStatusRecord* stat);
    std::int32_t (*freeBlocks)(std::int32_t chan, std::int32_t* freeBytes, std::int32_t* freeEntries);
    std::int32_t (*getSerial)(std::int32_t chan, std::uint64_t* serial);
    // Keeps a copy of a card file somewhere the reformat cannot reach; false
    // when no copy could be made.
    bool (*copyAside)(std::int32_t chan, const char* name);
};
// The calls on the host's folder cards.
const MemoryCardCalls& hostMemoryCardCalls();

class MemoryCardMgr {
public:
    enum State : std::uint32_t {
        kNoCard = 0,
        kReadyFileDone = 1,
        kReady = 2,
        kNoFile = 3,
        kEncoding = 4,
        kBroken = 5,
        kNoSpace = 6,
        kNoEntry = 7,
        kWrongDevice = 8,
        kWrongSector = 9,
        kIoError = 10, // sticky: only an unmount or forceStatus clears it
        kBusy = 11,
    };
    static constexpr int kSlotCount = 5;
    static constexpr std::uint32_t kStatusBusy = 11;

    MemoryCardMgr();
    virtual ~MemoryCardMgr() = default;
    MemoryCardMgr(const MemoryCardMgr&) = delete;
    MemoryCardMgr& operator=(const MemoryCardMgr&) = delete;

    virtual void watchCard();
    virtual void onInit() {}
    virtual bool doCardProc(void* argument, MemoryCardMgrCommand* command);
    virtual std::uint32_t getHeaderSize() { return 8192; }
    virtual void makeHeader(void* buffer);
    virtual void setCardStat(CardStatusRecord* stat);
    virtual bool checkCardStat(const CardStatusRecord& stat);
    virtual bool hasError();
    // Whether a whole file's bytes look like this manager's own file, for a
    // file that lost its status record (the base knows no layout).
    virtual bool contentLooksOwn(const std::uint8_t*, std::uint32_t) { return false; }
    // The size of the file `contentLooksOwn` is asked about.
    virtual std::uint32_t getFileSize() { return 0; }

    // Producer side (main thread).
    void init();
    void enqueueCommand(const MemoryCardMgrCommand& command);
    void enqueueType(std::uint32_t type);
    // The main thread's way to queue: the worker holds the lock for a whole
    // command, so a producer that found it busy queues nothing (false)
    // instead of waiting that command out.
    bool enqueueTypeUnlessBusy(std::uint32_t type);
    bool requestFormat(bool channel1);
    bool requestProbe();
    // The status of the table (0..10), or 11 while the worker holds the lock.
    std::uint32_t getCardStatus();
    std::uint32_t getQueuedCount() const { return mCount.load(std::memory_order_acquire); }

    // Worker side: the card task's loop, which never returns.
    [[noreturn]] void run(void* argument);
    // The card task's request routine: runs `run` on the manager.
    static void taskEntry(void* manager);
    // Runs the worker on the task (taskEntry).
    void startWorker(QKRTask* task);
    // Runs the queued commands on the calling thread until the queue is
    // empty, without waiting (tests and the worker's own loop share it).
    void runQueued();

    // File operations (worker thread, lock held).
    bool openFile(CardFileHandle* info, std::int32_t channel, const char* name);
    bool readFile(std::int32_t channel, const char* name, void* buffer, std::int32_t length, std::int32_t offset);
    bool writeFile(std::int32_t channel, const char* name, const void* buffer, std::int32_t length,
                   std::int32_t offset);
    bool writeHeader(std::int32_t channel, const char* name);
    bool writeCardStat(std::int32_t channel, const char* name);
    bool checkFileStat(std::int32_t channel, CardFileHandle* info);
    // 1 when fewer free bytes than asked, 2 when no free file entry, else 0.
    int checkFreeSpace(std::int32_t channel, std::int32_t bytesNeeded);
    bool getSerialNo(std::uint64_t* serial, std::int32_t channel);
    bool mountAndCheck(std::int32_t channel);

    void setStatus(std::uint32_t state);
    void forceStatus(std::uint32_t state) { mState.store(state, std::memory_order_release); }
    std::uint32_t getState() const { return mState.load(std::memory_order_acquire); }
    bool getFileStatusOk() const { return mFileStatusOk != 0; }

    // Part of the layout both sides share: over the first `length` bytes
    // (even) read as little-endian 16-bit words, the sum in the high half and
    // the sum of their complements in the low half.
    static std::uint32_t calcCheckSum(const void* buffer, std::uint32_t length);

    MemoryCardCalls calls;

protected:
    // Takes a card buffer from the manager's heap (its tail, 32-aligned).
    void* allocBuffer(std::uint32_t size);
    static void freeBuffer(void* buffer);
    // A file that answers a blank status record (lost beside a copied save)
    // but whose content is this manager's own gets its record back.
    bool recoverStatus(std::int32_t channel, CardFileHandle* info, const CardStatusRecord& stat);
    static bool isBlankStatus(const CardStatusRecord& stat);
    void handleCommand(MemoryCardMgrCommand& command);
    // One transfer of a command: while a game command runs, its reads and
    // writes of the file go to an image of the whole file, which reaches the
    // card in one write when the command ends (one replacing write on the
    // host instead of one per block, and a save lands whole or not at all).
    bool transfer(CardFileHandle* info, bool write, void* buffer, std::int32_t length, std::int32_t offset);
    void flushImage();
    void dropImage();
    // The loaded image holds the range of the file, which this command has
    // already opened (and, with `needsStatus`, whose status record it has
    // checked since it last wrote one): the transfer needs no card call.
    bool imageServes(std::int32_t channel, const char* name, std::int32_t length, std::int32_t offset,
                     bool needsStatus) const;
    // Writes a file's status record through the card.
    bool setFileStatus(std::int32_t channel, std::int32_t fileNo, const CardStatusRecord* stat);
    // The image's buffer, at least `size` bytes (its content is whatever was there).
    std::uint8_t* keptImageBuffer(std::uint32_t size);
    void dropQueue();
    void lock();
    bool tryLock();
    // Lets go of the lock; a caller other than the worker that lets go of it
    // altogether waits for the queue in a run that goes by frames.
    void unlock();
    void release();
    void waitForQueueInUnpacedRun();

    MemoryCardMgrCommand mSlots[kSlotCount];
    std::uint32_t mReadIndex = 0;
    std::atomic<std::uint32_t> mCount{0};
    pc_os_mutex_record mMutex{};
    pc_os_cond_record mCond{};
    QKRHeap* mHeap = nullptr;
    std::uint8_t mFileStatusOk = 0;
    std::atomic<std::uint32_t> mState{kNoCard};

    struct CommandImage {
        bool active = false; // a game command is running
        bool loaded = false;
        bool direct = false; // the file could not be read whole: plain transfers
        bool dirty = false;
        std::uint8_t* data = nullptr; // into `kept` while loaded
        std::uint32_t size = 0;
        std::int32_t channel = 0;
        const char* name = nullptr;
        // The file whose status record was last checked in this command.
        std::int32_t statusChannel = 0;
        const char* statusName = nullptr;
        // Host memory the image is read into, kept from one command to the
        // next: every save needs the whole file again, and a fresh buffer of
        // that size costs the system a new zeroed mapping each time. Outside
        // the game's heaps, so the manager's heap holds nothing between
        // commands.
        std::vector<std::uint8_t> kept;
    };
    CommandImage mImage;
    // The channel and name of the file the current transfer works on.
    std::int32_t mTransferChannel = 0;
    const char* mTransferName = nullptr;
};
