#include "QSystem/QKernel/QKRExpHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "QSystem/QKernel/QKRFreeIndex.h"
#include "QSystem/QKernel/QKRHeapInternal.h"
#include "QSystem/QKernel/QKRPendingFrees.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "QKRExpHeapLocal.h"

namespace {

bool g_use_index = true;

std::once_flag g_fill_once;
bool g_fill_on = false;

bool fillOn() {
    std::call_once(g_fill_once, [] {
        const char* v = std::getenv("BRIMWATER_HEAP_FILL");
        g_fill_on = v && *v && *v != '0';
        if (g_fill_on) {
            std::fputs("[HEAP] BRIMWATER_HEAP_FILL: freed memory is filled with 0xDD (tests)\n", stdout);
            std::fflush(stdout);
        }
    });
    return g_fill_on;
}

// The used-list check on every free: read once, like the fill switch (a free
// is too hot a path for an environment lookup). Tests that set it run in a
// process of their own.
std::once_flag g_check_free_once;
bool g_check_free_on = false;

bool checkFreeOn() {
    std::call_once(g_check_free_once, [] { g_check_free_on = std::getenv("ZIBBET_HEAP_CHECK_FREE") != nullptr; });
    return g_check_free_on;
}

// Every heap's constructor has read both switches, and a block reaches free
// only through a constructed heap: the hot paths read the settled values
// without going through the once flags again.
struct SettledSwitches {
    bool fill, checkFree;
};
inline SettledSwitches settledSwitches() { return {g_fill_on, g_check_free_on}; }

} // namespace

// ------------------------------------------------------------- construction

QKRExpHeap* QKRExpHeap::createRoot(bool errorFlag) {
    if (sRootHeap) OSPanic(kQKRExpHeapSource, __LINE__, "createRoot: the root heap exists already\n");
    void* start = nullptr;
    std::uint32_t size = 0;
    if (!initArena(&start, &size) || size <= kObjectSize + kHeader) return nullptr;
    auto* heap =
        new (start) QKRExpHeap(static_cast<std::uint8_t*>(start) + kObjectSize, size - kObjectSize, nullptr, errorFlag);
    heap->mIsRoot = true;
    sRootHeap = heap;
    return heap;
}

QKRExpHeap* QKRExpHeap::create(std::uint32_t size, QKRHeap* parent, bool errorFlag) {
    if (!parent) parent = sRootHeap;
    if (!parent) return nullptr;
    if (size == 0xFFFFFFFFu) {
        size = parent->getMaxAllocatableSize(16) & ~15u;
    } else {
        size &= ~15u;
        std::uint32_t parentFree = parent->doGetFreeSize();
        if (parentFree > 15 && parentFree - 16 < size) size = (parentFree - 16) & ~15u;
    }
    // The heap object and one free block header must fit (the object's share
    // of 256 bytes is larger than the smallest size the console allowed).
    if (size < 160 || size < kObjectSize + kHeader + kGranule) return nullptr;
    void* block = QKRHeap::alloc(size, 16, parent);
    if (!block) return nullptr;
    return new (block)
        QKRExpHeap(static_cast<std::uint8_t*>(block) + kObjectSize, size - kObjectSize, parent, errorFlag);
}

QKRExpHeap::QKRExpHeap(void* data, std::uint32_t size, QKRHeap* parent, bool errorFlag)
    : QKRHeap(data, size, parent, errorFlag),
      mCurrentGroupId(255),
      mIsRoot(false),
      mFreesInARow(0),
      mFreeHead(nullptr),
      mFreeTail(nullptr),
      mUsedHead(nullptr),
      mUsedTail(nullptr),
      mIndex(nullptr),
      mPending(nullptr) {
    // The switches are read here, so that the fill switch's one-time notice
    // is never printed from inside a free.
    fillOn();
    checkFreeOn();
    if (g_use_index && size >= kIndexFrom) mIndex = qkr::FreeIndex::create(data, size);
    if (mIndex) mPending = qkr::PendingFrees::create(data, size);
    resetToOneFreeBlock();
}

void QKRExpHeap::useSearchIndex(bool on) { g_use_index = on; }

template <class Field>
QKRExpHeap::MemBlock* QKRExpHeap::settledList(Field field) {
    lock();
    settle();
    MemBlock* b = this->*field;
    unlock();
    return b;
}

QKRExpHeap::MemBlock* QKRExpHeap::getFreeListHead() { return settledList(&QKRExpHeap::mFreeHead); }
QKRExpHeap::MemBlock* QKRExpHeap::getFreeListTail() { return settledList(&QKRExpHeap::mFreeTail); }
QKRExpHeap::MemBlock* QKRExpHeap::getUsedListHead() { return settledList(&QKRExpHeap::mUsedHead); }
QKRExpHeap::MemBlock* QKRExpHeap::getUsedListTail() { return settledList(&QKRExpHeap::mUsedTail); }

static_assert(sizeof(QKRExpHeap) <= QKRExpHeap::kObjectSize, "the heap object must fit its share of the block");

QKRExpHeap::~QKRExpHeap() {
    callAllDisposer();
    qkr::FreeIndex::destroy(mIndex);
    mIndex = nullptr;
    qkr::PendingFrees::destroy(mPending);
    mPending = nullptr;
}

void QKRExpHeap::resetToOneFreeBlock() {
    // Frees waiting to be filed lie in the range that becomes one block.
    if (mPending) mPending->clear();
    // The index forgets the old free blocks while their headers still hold.
    if (mIndex && mFreeHead) mIndex->clear(mFreeHead);
    // The block over the whole range is a free block like any other: it
    // carries no used magic, so a stale pointer to it is never taken for a
    // used block.
    MemBlock* b = placeHeader(mStart, 0, 0, mSize - kHeader);
    qkr::poison(b->data(), b->size);
    mFreeHead = mFreeTail = nullptr;
    mUsedHead = mUsedTail = nullptr;
    setFreeBlock(b, nullptr, nullptr);
}

void QKRExpHeap::dropBrokenIndex() {
    if (mIndex && !mIndex->ok()) {
        qkr::FreeIndex::destroy(mIndex);
        mIndex = nullptr;
    }
}

void QKRExpHeap::indexAdd(MemBlock* block) {
    if (mIndex) mIndex->link(block);
}

void QKRExpHeap::indexRemove(MemBlock* block) {
    if (!mIndex) return;
    mIndex->unlink(block);
    dropBrokenIndex();
}

void QKRExpHeap::setFreeSize(MemBlock* block, std::uint32_t size) {
    if (mIndex) {
        mIndex->resizing(block);
        dropBrokenIndex();
    }
    block->size = size;
}

// ---------------------------------------------------------------- list work

void QKRExpHeap::appendUsedList(MemBlock* block) {
    if (!block) OSPanic(kQKRExpHeapSource, 1567, ":::ERROR! appendUsedList\n");
    block->magic = kUsedMagic;
    block->next = nullptr;
    block->prev = mUsedTail;
    if (mUsedTail)
        mUsedTail->next = block;
    else
        mUsedHead = block;
    mUsedTail = block;
}

void QKRExpHeap::setFreeBlock(MemBlock* block, MemBlock* prev, MemBlock* next) {
    block->prev = prev;
    block->next = next;
    if (prev)
        prev->next = block;
    else
        mFreeHead = block;
    if (next)
        next->prev = block;
    else
        mFreeTail = block;
    indexAdd(block);
}

void QKRExpHeap::removeFreeBlock(MemBlock* block) {
    indexRemove(block);
    if (block->prev)
        block->prev->next = block->next;
    else
        mFreeHead = block->next;
    if (block->next)
        block->next->prev = block->prev;
    else
        mFreeTail = block->prev;
}

// `fresh` (a block cut from old's front) takes old's place in the free list.
void QKRExpHeap::replaceFreeBlock(MemBlock* old, MemBlock* fresh) {
    fresh->prev = old->prev;
    fresh->next = old->next;
    if (old->prev)
        old->prev->next = fresh;
    else
        mFreeHead = fresh;
    if (old->next)
        old->next->prev = fresh;
    else
        mFreeTail = fresh;
    if (mIndex) {
        mIndex->replace(old, fresh);
        dropBrokenIndex();
    }
}

void QKRExpHeap::removeUsedBlock(MemBlock* block) {
    if (block->prev)
        block->prev->next = block->next;
    else
        mUsedHead = block->next;
    if (block->next)
        block->next->prev = block->prev;
    else
        mUsedTail = block->prev;
}

// ------------------------------------------------------------ waiting frees

// Past the first few frees in a row, a block waits to be filed with the
// others of its burst (a free between allocations is filed at once: waiting
// would only move its work into the next allocation). Its used magic goes
// now, as it would at once: a second free of it, or a size asked of it, finds
// a freed block.
bool QKRExpHeap::filesAtOnce() const { return mFreesInARow < kBurstFrom || !mIndex || !mPending; }

bool QKRExpHeap::deferFree(MemBlock* b) {
    const bool atOnce = filesAtOnce();
    if (mFreesInARow < kBurstFrom) mFreesInARow++;
    if (atOnce || !mPending->add(b)) return false;
    b->magic = 0;
    qkr::poison(b->data(), b->size);
    return true;
}

inline void QKRExpHeap::settle() {
    if (mPending && !mPending->empty()) settleFrees();
}

// Files the waiting frees in address order. Blocks that touch one another
// leave the used list one by one but enter the free list as one run, which
// merges with the free blocks around it as any freed block does: the lists
// end as they would have after each free in turn.
void QKRExpHeap::settleFrees() {
    MemBlock* first = nullptr;
    std::uint8_t* runEnd = nullptr;
    mPending->drain([&](MemBlock* b) {
        removeUsedBlock(b);
        std::uint8_t* start = reinterpret_cast<std::uint8_t*>(b) - b->loss();
        if (first && start == runEnd) {
            runEnd = b->end();
            return;
        }
        if (first) fileRun(first, runEnd);
        first = b;
        runEnd = b->end();
    });
    if (first) fileRun(first, runEnd);
    if (!mIndex) {
        // The index gave up on the way: without it every free is filed at once.
        qkr::PendingFrees::destroy(mPending);
        mPending = nullptr;
    }
}

// `first` heads a run of freed blocks that ends at `end`: the run's headers
// after the first become its data.
void QKRExpHeap::fileRun(MemBlock* first, std::uint8_t* end) {
    first->size = std::uint32_t(end - first->data());
    recycleFreeBlock(first);
}

// --------------------------------------------------------------- allocation

void* QKRExpHeap::doAlloc(std::uint32_t size, int alignment) {
    lock();
    settle();
    mFreesInARow = 0;
    if (size < 4) size = 4;
    alignment = qkr::powerOfTwoAlignment(alignment);
    void* p;
    if (alignment >= 0)
        p = alignment <= 4 ? allocFromHead(size) : allocFromHead(size, alignment);
    else
        p = alignment >= -4 ? allocFromTail(size) : allocFromTail(size, -alignment);
    if (!p) {
        QUTWarningf(":::cannot alloc memory (0x%x byte).\n", size);
        callErrorHandler(size, alignment);
    }
    unlock();
    return p;
}

void* QKRExpHeap::allocFromHead(std::uint32_t size) {
    std::uint32_t need;
    if (!roundedSize(size, &need)) return nullptr;
    MemBlock* best = nullptr;
    if (mIndex) {
        best = mIndex->bestFit(need);
        dropBrokenIndex();
    }
    if (!mIndex) {
        for (MemBlock* b = mFreeHead; b; b = b->next) {
            if (b->size < need) continue;
            if (!best || b->size < best->size) best = b;
            if (b->size == need) break;
        }
    }
    if (!best) return nullptr;
    return takeFromStart(best, 0, need);
}

// The new block's header lies `offset` (0 to 23) bytes into best, whose
// front bytes become its loss. Offsets 0 and 8 alternate at random at the
// alignment of operator new: one path for all offsets leaves nothing there
// to guess.
void* QKRExpHeap::takeFromStart(MemBlock* best, std::uint32_t offset, std::uint32_t need) {
    std::uint8_t* data = best->data() + offset;
    // The rest's header goes there: start fetching it while the block's own
    // header and neighbours are read.
    __builtin_prefetch(data + need, 1);
    const std::uint32_t size = best->size - offset;
    MemBlock* rest = nullptr;
    // The new header may overwrite the front of best's: the rest (when there
    // is one) takes best's place first, while best's header holds.
    if (size >= need + kHeader) {
        rest = placeHeader(data + need, 0, 0, size - need - kHeader);
        replaceFreeBlock(best, rest);
    } else {
        removeFreeBlock(best);
    }
    MemBlock* n = placeHeader(data - kHeader, std::uint8_t(offset), mCurrentGroupId, rest ? need : size);
    appendUsedList(n);
    qkr::unpoison(n->data(), n->size);
    return n->data();
}

void* QKRExpHeap::allocFromHead(std::uint32_t size, int alignment) {
    std::uint32_t need;
    if (!roundedSize(size, &need)) return nullptr;
    const std::uintptr_t a = std::uintptr_t(alignment);
    auto offsetOf = [a](MemBlock* b) {
        std::uintptr_t d = addr(b->data());
        return ((d + a - 1) & ~(a - 1)) - d;
    };
    // The size is passed in: the index knows it without reading the header.
    auto fits = [&](MemBlock* b, std::uint32_t blockSize) {
        return std::uint64_t(blockSize) >= std::uint64_t(need) + offsetOf(b);
    };
    MemBlock* best = nullptr;
    if (mIndex) {
        best = mIndex->bestFitWhere(need, fits);
        dropBrokenIndex();
    }
    if (!mIndex) {
        for (MemBlock* b = mFreeHead; b; b = b->next) {
            if (!fits(b, b->size)) continue;
            if (!best || b->size < best->size) best = b;
            if (b->size == need) break;
        }
    }
    if (!best) return nullptr;
    const std::uintptr_t bestOffset = offsetOf(best);
    if (bestOffset < kHeader) return takeFromStart(best, std::uint32_t(bestOffset), need);
    std::uint32_t total = best->size;
    setFreeSize(best, std::uint32_t(bestOffset) - kHeader);
    MemBlock* n = placeHeader(best->end(), 0, mCurrentGroupId, total - std::uint32_t(bestOffset));
    if (n->size >= need + kHeader) {
        MemBlock* rest = placeHeader(n->data() + need, 0, 0, n->size - need - kHeader);
        setFreeBlock(rest, best, best->next);
        n->size = need;
    }
    appendUsedList(n);
    qkr::unpoison(n->data(), n->size);
    return n->data();
}

void* QKRExpHeap::allocFromTail(std::uint32_t size) {
    std::uint32_t need;
    if (!roundedSize(size, &need)) return nullptr;
    MemBlock* b = mFreeTail;
    while (b && b->size < need) b = b->prev;
    if (!b) return nullptr;
    MemBlock* block;
    if (b->size >= need + kHeader) {
        block = placeHeader(b->end() - need - kHeader, 0x80, mCurrentGroupId, need);
        setFreeSize(b, b->size - need - kHeader);
    } else {
        removeFreeBlock(b);
        block = b;
        block->flags = 0x80;
        block->groupId = mCurrentGroupId;
    }
    appendUsedList(block);
    qkr::unpoison(block->data(), block->size);
    return block->data();
}

void* QKRExpHeap::allocFromTail(std::uint32_t size, int alignment) {
    const std::uintptr_t a = std::uintptr_t(alignment);
    // Block ends are granule-aligned, so an aligned start keeps the size a
    // multiple of the granule as well.
    std::uint32_t need;
    if (!roundedSize(size, &need)) return nullptr;
    for (MemBlock* b = mFreeTail; b; b = b->prev) {
        if (b->size < need) continue;
        std::uintptr_t e = addr(b->end());
        std::uintptr_t d = (e - need) & ~(a - 1);
        if (d < addr(b->data())) continue; // the header would begin before b's own
        std::uint32_t blockSize = std::uint32_t(e - d);
        std::uintptr_t gap = (d - kHeader) - addr(b);
        MemBlock* block;
        if (gap >= kHeader) {
            setFreeSize(b, std::uint32_t(gap - kHeader));
            block = placeHeader(reinterpret_cast<void*>(d - kHeader), 0x80, mCurrentGroupId, blockSize);
        } else {
            removeFreeBlock(b);
            block =
                placeHeader(reinterpret_cast<void*>(d - kHeader), std::uint8_t(0x80 | gap), mCurrentGroupId, blockSize);
        }
        appendUsedList(block);
        qkr::unpoison(block->data(), block->size);
        return block->data();
    }
    return nullptr;
}

// ---------------------------------------------------------------- releasing

bool QKRExpHeap::inRange(const void* p) const { return p && addr(p) >= addr(mStart) && addr(p) <= addr(mEnd); }

bool QKRExpHeap::validUsedPointer(void* p) {
    if (!inRange(p)) return false;
    MemBlock* b = MemBlock::fromData(p);
    // A stale pointer's header may lie in freed memory; the heap may look.
    qkr::unpoison(b, kHeader);
    return b->magic == kUsedMagic;
}

// The free block in front of `at` is found from its address alone, so its
// header (most likely a miss, like the block's own) can be fetched before
// that one arrives. Null without an index.
QKRExpHeap::MemBlock* QKRExpHeap::fetchFreeBefore(const void* at) {
    if (!mIndex) return nullptr;
    MemBlock* before = mIndex->prevFree(at);
    __builtin_prefetch(before, 1);
    return before;
}

// The free block behind is the one in front's successor: by the time that
// header has come, asking for the next one costs less than a second search.
void QKRExpHeap::fetchFreeAfter(MemBlock* freeBefore) {
    if (mIndex) __builtin_prefetch(freeBefore ? freeBefore->next : mFreeHead, 1);
}

void QKRExpHeap::doFree(void* p) {
    // The block's header is the first miss of a free: start it before the
    // lock. A free filed at once looks for the free block in front from the
    // address alone, so that its header (most likely a miss too) comes with
    // the block's own.
    const bool inside = inRange(p);
    if (inside) __builtin_prefetch(MemBlock::fromData(p), 1);
    lock();
    const bool lookedUp = inside && mIndex && filesAtOnce();
    MemBlock* freeBefore = lookedUp ? fetchFreeBefore(MemBlock::fromData(p)) : nullptr;
    if (!validUsedPointer(p)) {
        unlock();
        return;
    }
    MemBlock* b = MemBlock::fromData(p);
    if (lookedUp) fetchFreeAfter(freeBefore);
    const SettledSwitches switches = settledSwitches();
    if (switches.checkFree) {
        MemBlock* u = mUsedHead;
        while (u && u != b) u = u->next;
        if (!u) {
            std::printf("[HEAP] free of %p (block %p) not in used list of heap %p\n", p, static_cast<void*>(b),
                        static_cast<void*>(this));
            std::fflush(stdout);
            unlock();
            return;
        }
    }
    // A mutex or queue record freed with the block must not keep its host
    // registration: the registries would fill up, and a record made later at
    // the same address would find the old one. Almost every block holds none,
    // which the host answers without a lock.
    pc_os_forget_range(b->data(), b->data() + b->size);
    if (switches.fill) {
        qkr::unpoison(b->data(), b->size);
        std::memset(b->data(), 0xDD, b->size);
    }
    if (!deferFree(b)) {
        // The block's used-list neighbours are read and written next.
        __builtin_prefetch(b->prev, 1);
        __builtin_prefetch(b->next, 1);
        removeUsedBlock(b);
        if (lookedUp)
            recycleFreeBlock(b, freeBefore);
        else
            recycleFreeBlock(b);
    }
    unlock();
}

void QKRExpHeap::recycleFreeBlock(MemBlock* h) {
    MemBlock* freeBefore = fetchFreeBefore(h);
    fetchFreeAfter(freeBefore);
    recycleFreeBlock(h, freeBefore);
}

// `freeBefore`: the index's free block in front of h, when there is an index
// (no free header lies within h's alignment loss, so it is also the one in
// front of the block's true start).
void QKRExpHeap::recycleFreeBlock(MemBlock* h, MemBlock* freeBefore) {
    h->magic = 0;
    if (std::uint32_t loss = h->loss()) {
        std::uint32_t size = h->size + loss;
        h = placeHeader(reinterpret_cast<std::uint8_t*>(h) - loss, 0, 0, size);
    }
    h->flags = 0;
    h->groupId = 0;
    qkr::poison(h->data(), h->size);
    if (!mFreeHead) {
        setFreeBlock(h, nullptr, nullptr);
    } else if (addr(mFreeHead) >= addr(h) + h->size) {
        setFreeBlock(h, nullptr, mFreeHead);
        joinTwoBlocks(h);
    } else if (addr(h) >= addr(mFreeTail)) {
        MemBlock* last = mFreeTail;
        if (absorbs(last, h)) return;
        setFreeBlock(h, last, nullptr);
        joinTwoBlocks(last);
    } else {
        MemBlock* p = mIndex ? freeBefore : nullptr;
        if (!p) {
            p = mFreeHead;
            while (p->next && !(addr(p) < addr(h) && addr(h) < addr(p->next))) p = p->next;
        }
        if (absorbs(p, h)) {
            joinTwoBlocks(p);
            return;
        }
        setFreeBlock(h, p, p->next);
        joinTwoBlocks(h);
        joinTwoBlocks(p);
    }
}

// Linking h behind p and joining the two gives p grown by h: when p ends
// where h begins, p grows at once, and h never enters the list (nor the
// index) only to leave it again. Not when h overlaps the free block behind
// it: that goes the long way, so that the broken heap is reported as ever.
bool QKRExpHeap::absorbs(MemBlock* p, MemBlock* h) {
    if (addr(p->end()) != addr(h)) return false;
    if (MemBlock* n = p->next; n && addr(n) - n->loss() < addr(h->end())) return false;
    setFreeSize(p, p->size + h->size + kHeader);
    qkr::poison(h, kHeader);
    return true;
}

void QKRExpHeap::joinTwoBlocks(MemBlock* b) {
    MemBlock* n = b->next;
    if (!n) return;
    std::uintptr_t bEnd = addr(b->end());
    std::uintptr_t nStart = addr(n) - n->loss();
    if (nStart < bEnd) {
        std::printf(
            "[HEAP] joinTwoBlocks: heap=%p block=%p size=%u end=%p next=%p nextAlign=%u nextSize=%u "
            "nextHdr=%04x prev=%p\n",
            static_cast<void*>(this), static_cast<void*>(b), b->size, reinterpret_cast<void*>(bEnd),
            static_cast<void*>(n), n->loss(), n->size, unsigned(n->magic), static_cast<void*>(b->prev));
        std::fflush(stdout);
        QUTWarningf(":::Heap may be broken. (block = %x)", lo32(b));
        if (QKRHeap* current = getCurrentHeap()) current->dump();
        OSPanic(kQKRExpHeapSource, 1819, ":::: Bad Block\n");
    }
    if (nStart == bEnd) {
        std::uint32_t merged = b->size + n->loss() + n->size + kHeader;
        removeFreeBlock(n);
        setFreeSize(b, merged);
        qkr::poison(reinterpret_cast<void*>(nStart), addr(n) + kHeader - nStart);
    }
}

template <class Pred>
std::uint32_t QKRExpHeap::freeUsedBlocks(Pred pred) {
    std::uint32_t count = 0;
    MemBlock* b = mUsedHead;
    while (b) {
        if (!pred(b)) {
            b = b->next;
            continue;
        }
        dispose(b->data(), b->size);
        // Disposers may have freed other blocks: they leave the used list
        // before the successor is read.
        settle();
        MemBlock* next = b->next;
        removeUsedBlock(b);
        recycleFreeBlock(b);
        count++;
        b = next;
    }
    return count;
}

void QKRExpHeap::doFreeTail() {
    lock();
    settle();
    freeUsedBlocks([](MemBlock* b) { return b->isTail(); });
    unlock();
}

std::uint32_t QKRExpHeap::freeGroup(std::uint8_t id) {
    lock();
    settle();
    std::uint32_t count = freeUsedBlocks([id](MemBlock* b) { return b->groupId == id; });
    unlock();
    return count;
}

void QKRExpHeap::doFreeAll() {
    lock();
    callAllDisposer();
    if (fillOn()) {
        if (mIndex && mFreeHead) mIndex->clear(mFreeHead);
        mFreeHead = mFreeTail = nullptr;
        qkr::unpoison(mStart, mSize);
        std::memset(mStart, 0xDD, mSize);
    }
    resetToOneFreeBlock();
    unlock();
}

void QKRExpHeap::doDestroy() {
    if (mIsRoot) {
        this->~QKRExpHeap();
        return;
    }
    QKRHeap* parent = getParent();
    if (!parent) return;
    this->~QKRExpHeap();
    QKRHeap::free(this, parent);
}
