// The audio system's memory and its second thread: the audio system heap, a
// small command heap inside it, the buffer of the task thread's requests, the
// task thread, and the tree of auxiliary-RAM heap nodes where wave archives
// and the stream buffer live.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRHeap;
class QKRExpHeap;
class QASTaskThread;
struct QASRequestBuffer;

// Told when the auxiliary-RAM node it owns is freed.
class QASDisposer {
public:
    virtual ~QASDisposer() = default;
    virtual void onDispose() {}
};

// A block of auxiliary RAM, placed inside a parent block. Children are kept in
// address order; the cursor is the child placed most recently, after which
// the next block is tried first.
class QASHeap {
public:
    explicit QASHeap(QASDisposer* owner = nullptr);
    ~QASHeap();
    QASHeap(const QASHeap&) = delete;
    QASHeap& operator=(const QASHeap&) = delete;

    // Place an unplaced node inside a placed parent: after the cursor when
    // it fits, else in the smallest gap. False when nothing fits.
    static bool alloc(QASHeap* node, QASHeap* parent, uint32_t size);
    // Place the node at the top of the free space after the parent's cursor.
    static bool allocTail(QASHeap* node, QASHeap* parent, uint32_t size);
    // Unplace the node and its children (children first), telling owners.
    static bool free(QASHeap* node);

    bool isPlaced() const { return mStart != 0; }
    uint64_t getStart() const { return mStart; }
    uint32_t getSize() const { return mSize; }
    QASHeap* getCursor() const { return mCursor; }
    QASHeap* getParent() const { return mParent; }
    const QSUPtrList& getChildren() const { return mChildren; }

    // Helpers of the class that the audio system does not call.
    static void insertAt(QASHeap* parent, QASHeap* node, QASHeap* before, uint64_t start, uint32_t size, bool asFirst);
    QASHeap* getFirstAfterCursor() const;
    uint32_t getFreeAfterCursor() const;
    uint32_t getUsedToCursor() const;
    [[noreturn]] void* allocAll(QASHeap* parent);
    [[noreturn]] int getTotalFreeSize() const;
    [[noreturn]] int getFreeSize() const;

private:
    friend struct QASKernel;
    static bool placeAfterCursor(QASHeap* node, QASHeap* parent, uint32_t size, bool atTop);
    static bool placeBestFit(QASHeap* node, QASHeap* parent, uint32_t size, uint32_t limit);
    void lock() { pc_os_lock_mutex(&mMutex); }
    void unlock() { pc_os_unlock_mutex(&mMutex); }

    QSUPtrList mChildren;
    QSULink<QASHeap> mLink;
    pc_os_mutex_record mMutex;
    QASDisposer* mOwner;
    QASHeap* mParent = nullptr;
    uint64_t mStart = 0;
    uint32_t mSize = 0;
    QASHeap* mCursor = nullptr;
};

class QASSolidHeap {
public:
    [[noreturn]] static void* alloc(uint32_t size);
};

// The auxiliary-RAM area the audio system takes: it starts where the host's
// user area starts, and it is the audio area the kernel's ARAM manager
// reserves first.
inline constexpr uint32_t kQASAramStart = 0x4000;

struct QASKernel {
    static void setup(QKRHeap* heap, uint32_t commandHeapSize);
    static void setupAramHeap(uint32_t start, uint32_t size);
    static QKRHeap* getSystemHeap();
    static QKRExpHeap* getCommandHeap();
    static QASRequestBuffer* getRequestBuffer();
    static QASHeap* getAramHeap();
    static QASTaskThread* getTaskThread();
    static bool createTaskThread(int priority, int messageCount, uint32_t stackSize);

    using TaskFunction = void (*)(uintptr_t value);
    // Runs the function with the value on the task thread, storing the value
    // through the result pointer first. False when the request was not queued.
    static bool sendTask(uintptr_t value, uint32_t* result, TaskFunction function);

    [[noreturn]] static int getAramFreeSize();
    [[noreturn]] static int getAramSize();

    // Ends the task thread and forgets every heap, for tests that build the
    // audio system more than once in one process.
    static void resetForTests();
};

class QKRMemArchive;

// Sound resources read out of memory archives by their 16-bit ids.
struct QASResourceLoader {
    using Completion = void (*)(uint32_t result, uintptr_t userValue);
    // The entry's data size, 0 when there is none.
    static uint32_t getResourceSize(QKRMemArchive* archive, uint16_t id);
    // At most `size` bytes into the buffer: `size` when something was read,
    // else 0.
    static uint32_t loadResource(QKRMemArchive* archive, uint16_t id, void* buffer, uint32_t size);
    // Reads at once as loadResource does, keeping the archive's count of the
    // bytes read, then calls the completion; the load is complete on return.
    static int loadResourceAsync(QKRMemArchive* archive, uint16_t id, void* buffer, uint32_t size,
                                 Completion completion, uintptr_t userValue);
};
