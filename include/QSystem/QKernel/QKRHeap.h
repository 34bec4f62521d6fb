// The heap base: the heap tree, the root, system and current heap roles, the
// disposers living in each heap, the allocation-failure handler and the
// replaced global allocation operators.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRHeap;
class QKRHeapState;

// One thread's current heap. Each thread keeps its own, so that work on a
// worker thread that switches heaps never moves the heap the main thread
// allocates from. A thread that has chosen none works on the system heap.
// The heap pointer is atomic because destroying a heap hands the role of
// every thread that had it current over to the heap's heir.
struct QKRThreadHeapSlot {
    std::atomic<QKRHeap*> heap{nullptr};
    bool chosen = false;     // written by its own thread only
    bool registered = false; // in the list of chosen slots
    QKRThreadHeapSlot* next = nullptr;
    QKRThreadHeapSlot* prev = nullptr;
};

class QKRHeap : public QKRDisposer {
public:
    using ErrorHandler = void (*)(QKRHeap* heap, std::uint32_t size, int alignment);

    QKRHeap(void* data, std::uint32_t size, QKRHeap* parent, bool errorFlag);
    ~QKRHeap() override;
    QKRHeap(const QKRHeap&) = delete;
    QKRHeap& operator=(const QKRHeap&) = delete;

    virtual void callAllDisposer();
    virtual std::uint32_t getHeapType() = 0;
    virtual bool check() = 0;
    virtual bool dumpSorted();
    virtual bool dump() = 0;
    virtual void doDestroy() = 0;
    virtual void* doAlloc(std::uint32_t size, int alignment) = 0;
    virtual void doFree(void* block) = 0;
    virtual void doFreeAll() = 0;
    virtual void doFreeTail() = 0;
    virtual void emptyHook() = 0;
    virtual std::int32_t doResize(void* block, std::uint32_t size) = 0;
    virtual std::int32_t doGetSize(void* block) = 0;
    virtual std::uint32_t doGetFreeSize() = 0;
    virtual void* doGetMaxFreeBlock() = 0;
    virtual std::uint32_t doGetTotalFreeSize() = 0;
    virtual std::uint8_t doChangeGroupID(std::uint8_t id);
    virtual std::uint8_t doGetCurrentGroupID();
    virtual void stateRegister(QKRHeapState* state, std::uint32_t id);
    virtual bool stateCompare(const QKRHeapState& a, const QKRHeapState& b);
    virtual void stateDump(const QKRHeapState& state);

    // Roles.
    QKRHeap* becomeSystemHeap();
    QKRHeap* becomeCurrentHeap();
    static QKRHeap* getRootHeap() { return sRootHeap; }
    static QKRHeap* getSystemHeap() { return sSystemHeap; }
    // The calling thread's current heap; a thread that has not chosen one
    // (a new thread) works on the system heap, or the root heap before the
    // system heap exists.
    static QKRHeap* getCurrentHeap() {
        const QKRThreadHeapSlot& slot = sThreadSlot;
        return slot.chosen ? slot.heap.load(std::memory_order_acquire) : startingHeap();
    }
    static QKRHeap* startingHeap();

    void destroy() { doDestroy(); }

    // A positive alignment allocates from the head, a negative one from the
    // tail with the alignment's magnitude.
    void* alloc(std::uint32_t size, int alignment);
    static void* alloc(std::uint32_t size, int alignment, QKRHeap* heap);
    void free(void* block);
    static void free(void* block, QKRHeap* heap);
    void freeAll();
    void freeTail();
    std::int32_t resize(void* block, std::uint32_t size);
    std::int32_t getSize(void* block);
    std::uint32_t getFreeSize();
    void* getMaxFreeBlock();
    std::uint32_t getTotalFreeSize();
    std::uint8_t changeGroupID(std::uint8_t id);
    std::uint8_t getCurrentGroupID();
    std::uint32_t getMaxAllocatableSize(int alignment);

    static QKRHeap* findFromRoot(void* p);
    QKRHeap* find(void* p);

    void dispose(void* start, void* end);
    void dispose(void* start, std::uint32_t size);

    static ErrorHandler setErrorHandler(ErrorHandler handler);
    [[noreturn]] static void defaultErrorHandler(QKRHeap* heap, std::uint32_t size, int alignment);
    static ErrorHandler getErrorHandler() { return sErrorHandler; }

    static bool initArena(void** start, std::uint32_t* size);

    static bool getThreadUsesMalloc();
    static void setThreadUsesMalloc(bool on);

    static std::uint32_t getFreeAllCount() { return sFreeAllCount; }

    void* getStartAddr() const { return mStart; }
    void* getEndAddr() const { return mEnd; }
    std::uint32_t getHeapSize() const { return mSize; }
    bool getErrorFlag() const { return mErrorFlag; }
    QKRHeap* getParent() const;
    QSUTree<QKRHeap>& getHeapTree() { return mTree; }
    QSUList<QKRDisposer>& getDisposerList() { return mDisposerList; }

protected:
    // Where the data of the largest free block begin (its header lies before
    // them in the heap kinds that keep headers).
    virtual void* getMaxFreeData() { return doGetMaxFreeBlock(); }

    void lock() { pc_os_lock_mutex(&mMutex); }
    void unlock() { pc_os_unlock_mutex(&mMutex); }
    void callErrorHandler(std::uint32_t size, int alignment);
    static bool heapLogOn();

    pc_os_mutex_record mMutex;
    std::uint8_t* mStart;
    std::uint8_t* mEnd;
    std::uint32_t mSize;
    QSUTree<QKRHeap> mTree;
    QSUList<QKRDisposer> mDisposerList;
    bool mErrorFlag;

    static QKRHeap* sRootHeap;
    static QKRHeap* sSystemHeap;
    static ErrorHandler sErrorHandler;
    static std::uint32_t sFreeAllCount;
    static thread_local QKRThreadHeapSlot sThreadSlot;

private:
    friend class QKRDisposer;
    friend class QKRThreadHeapScope;
    void handOverRoles();
};

// Makes a heap the calling thread's current heap while the scope lives, and
// gives the thread back the heap it had (or none chosen) afterwards: work on
// a worker thread (a card command, a resource's callback, a loader job) runs
// on the heap it was given. A null heap pins the thread to "no heap" (the C
// heap).
class QKRThreadHeapScope {
public:
    explicit QKRThreadHeapScope(QKRHeap* heap);
    ~QKRThreadHeapScope();
    QKRThreadHeapScope(const QKRThreadHeapScope&) = delete;
    QKRThreadHeapScope& operator=(const QKRThreadHeapScope&) = delete;

private:
    bool mPrevSet;
    QKRHeap* mPrev;
};

// A snapshot of a heap's use: the used size and a check code derived from the
// block addresses. Id 256 and above mean the whole heap, below 256 one group.
class QKRHeapState {
public:
    QKRHeapState(QKRHeap* heap = nullptr, std::uint32_t id = 0xFFFFFFFF, bool compareOnDestruction = false);
    ~QKRHeapState();

    std::uint32_t mUsedSize;
    std::uint32_t mCheckCode;
    QKRHeap* mHeap;
    std::uint32_t mId;
    bool mCompareOnDestruction;
};

// The in-house allocation forms. The plain forms take the current heap unless
// the calling thread's host-heap switch is set; with a heap given they always
// take that heap.
void* operator new(std::size_t size, int alignment);
void* operator new[](std::size_t size, int alignment);
void* operator new(std::size_t size, QKRHeap* heap, int alignment);
void* operator new[](std::size_t size, QKRHeap* heap, int alignment);
void operator delete(void* p, int alignment) noexcept;
void operator delete[](void* p, int alignment) noexcept;
void operator delete(void* p, QKRHeap* heap, int alignment) noexcept;
void operator delete[](void* p, QKRHeap* heap, int alignment) noexcept;
