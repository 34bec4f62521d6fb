/*
 * Routes the program's allocations into a tree of heaps, with the host's malloc as the fallback.
 * The operators new use the heap named in the call or else the calling thread's current one, while
 * delete finds a block's owner by address, descending from the root heap to the innermost child
 * that holds it. The root and system roles are shared between threads, but each thread's own
 * choice lives in its slot, listed under a lock so that a dying heap can be replaced there.
 * Disposers register with the heap they lie in, which lets it run their destructors before the
 * memory is reused.
 */
#include "QSystem/QKernel/QKRHeap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "QSystem/QKernel/hooks/sound.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

QKRHeap* QKRHeap::sRootHeap = nullptr;
QKRHeap* QKRHeap::sSystemHeap = nullptr;
// One slot per thread: a heap made current on one thread changes nothing for the others. The
// slot's address goes on a shared list, so it must leave that list before the thread's storage
// ends.
thread_local QKRThreadHeapSlot QKRHeap::sThreadSlot;
QKRHeap::ErrorHandler QKRHeap::sErrorHandler = nullptr;
std::uint32_t QKRHeap::sFreeAllCount = 0;

namespace {

// Unset, empty and anything starting with 0 count as off, so "01" is off while "yes" is on.
bool envSwitchOn(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

// Half-open: start is inside and end is not, so an address where two neighbouring heaps meet
// belongs to the upper one alone. Comparing integers avoids ordering pointers into unrelated
// objects, which C++ leaves unspecified.
bool inRange(const void* p, const void* start, const void* end) {
    auto a = reinterpret_cast<std::uintptr_t>(p);
    return a >= reinterpret_cast<std::uintptr_t>(start) && a < reinterpret_cast<std::uintptr_t>(end);
}

// The root and system roles are read by every thread that has chosen no
// heap, while the thread that builds the heaps sets them.
QKRHeap* loadRole(QKRHeap*& role) { return std::atomic_ref<QKRHeap*>(role).load(std::memory_order_acquire); }
void storeRole(QKRHeap*& role, QKRHeap* heap) {
    std::atomic_ref<QKRHeap*>(role).store(heap, std::memory_order_release);
}

// The slots of the threads that have chosen a heap, so that a heap being
// destroyed can hand each of them over to its heir.
struct ChosenSlots {
    std::mutex lock;
    QKRThreadHeapSlot* head = nullptr;
};
ChosenSlots gChosen;

void enlist(QKRThreadHeapSlot& slot) {
    std::lock_guard<std::mutex> hold(gChosen.lock);
    if (slot.registered) return;
    slot.prev = nullptr;
    slot.next = gChosen.head;
    if (gChosen.head) gChosen.head->prev = &slot;
    gChosen.head = &slot;
    slot.registered = true;
}

void delist(QKRThreadHeapSlot& slot) {
    std::lock_guard<std::mutex> hold(gChosen.lock);
    if (!slot.registered) return;
    if (slot.prev)
        slot.prev->next = slot.next;
    else
        gChosen.head = slot.next;
    if (slot.next) slot.next->prev = slot.prev;
    slot.next = slot.prev = nullptr;
    slot.registered = false;
}

// Takes the thread's slot off the list when the thread ends; the slot
// itself stays readable (it has no destructor) for whatever still allocates
// while the thread winds down.
struct SlotRelease {
    QKRThreadHeapSlot* slot = nullptr;
    ~SlotRelease() {
        if (slot) delist(*slot);
    }
};
thread_local SlotRelease tSlotRelease;

void choose(QKRThreadHeapSlot& slot, QKRHeap* heap) {
    slot.heap.store(heap, std::memory_order_release);
    if (slot.chosen) return;
    slot.chosen = true;
    enlist(slot);
    // The first use of this thread-local object in a thread also schedules its destructor, which
    // delists the slot when the thread ends.
    tSlotRelease.slot = &slot;
}

// A heap that goes away leaves each thread that had it current on `heir`.
void handOverCurrent(QKRThreadHeapSlot& own, QKRHeap* gone, QKRHeap* heir) {
    // Held for the whole walk, since a thread that is ending takes its slot off this list, and the
    // slot's memory ends with the thread.
    std::lock_guard<std::mutex> hold(gChosen.lock);
    for (QKRThreadHeapSlot* slot = gChosen.head; slot; slot = slot->next) {
        // A failed exchange overwrites expected with the slot's actual heap, so it is set again
        // for each slot. The exchange also leaves alone a thread that has meanwhile moved to
        // another heap, where a plain store would undo that choice.
        QKRHeap* expected = gone;
        slot->heap.compare_exchange_strong(expected, heir, std::memory_order_acq_rel);
    }
    // A thread past its end (its slot off the list) may still destroy heaps.
    QKRHeap* expected = gone;
    if (own.chosen) own.heap.compare_exchange_strong(expected, heir, std::memory_order_acq_rel);
}

} // namespace

// ---------------------------------------------------------------- disposers

QKRDisposer::QKRDisposer() : mHeap(QKRHeap::findFromRoot(this)), mLink(this) {
    // An object outside the root heap, such as one on the stack, has no heap and joins no list.
    if (mHeap) mHeap->mDisposerList.append(&mLink);
}

QKRDisposer::~QKRDisposer() {
    if (mHeap) mHeap->mDisposerList.remove(&mLink);
}

// ------------------------------------------------------------- construction

QKRHeap::QKRHeap(void* data, std::uint32_t size, QKRHeap* parent, bool errorFlag)
    : QKRDisposer(), mTree(this), mDisposerList(true) {
    pc_os_init_mutex(&mMutex);
    mStart = static_cast<std::uint8_t*>(data);
    mSize = size;
    mEnd = mStart + size;
    if (parent) {
        parent->mTree.appendChild(&mTree);
        // A first child takes over from the root: while the root still holds a role, the new heap
        // claims it, and once another heap has it, later children leave it alone.
        if (sSystemHeap == sRootHeap) becomeSystemHeap();
        if (getCurrentHeap() == sRootHeap) becomeCurrentHeap();
    } else {
        becomeSystemHeap();
        becomeCurrentHeap();
    }
    mErrorFlag = errorFlag;
    if (errorFlag && !sErrorHandler) sErrorHandler = defaultErrorHandler;
}

QKRHeap::~QKRHeap() {
    pc_os_forget_range(&mMutex, &mMutex + 1);
    ZSSystem::forgetLiveScenesInBlock(mStart, mSize);
    // Must come before handOverRoles, which takes the root's first child as heir and could
    // otherwise pick this very heap.
    if (QSUTree<QKRHeap>* parent = mTree.getParent()) parent->removeChild(&mTree);
    handOverRoles();
    // The member lists' destructors leave any link still in them thinking it
    // is in no list; the disposer base destructor runs last.
}

void QKRHeap::handOverRoles() {
    if (this == sRootHeap) {
        // Nothing is left to hold the roles once the root itself is gone.
        storeRole(sRootHeap, nullptr);
        if (sSystemHeap == this) storeRole(sSystemHeap, nullptr);
        handOverCurrent(sThreadSlot, this, nullptr);
        return;
    }
    QSUTree<QKRHeap>* first = sRootHeap ? sRootHeap->mTree.getFirstChild() : nullptr;
    // With children A and B under the root, a dying A leaves its roles to B; when no child
    // remains, the root takes them.
    QKRHeap* heir = first ? first->getObject() : sRootHeap;
    if (sSystemHeap == this) storeRole(sSystemHeap, heir);
    handOverCurrent(sThreadSlot, this, heir);
}

QKRHeap* QKRHeap::startingHeap() {
    QKRHeap* system = loadRole(sSystemHeap);
    return system ? system : loadRole(sRootHeap);
}

QKRHeap* QKRHeap::becomeSystemHeap() {
    QKRHeap* prev = sSystemHeap;
    storeRole(sSystemHeap, this);
    return prev;
}

QKRHeap* QKRHeap::becomeCurrentHeap() {
    QKRHeap* prev = getCurrentHeap();
    choose(sThreadSlot, this);
    return prev;
}

// Remembers whether the thread had chosen a heap as well as which one, because a chosen null and
// no choice at all are different states to restore.
QKRThreadHeapScope::QKRThreadHeapScope(QKRHeap* heap)
    : mPrevSet(QKRHeap::sThreadSlot.chosen), mPrev(QKRHeap::sThreadSlot.heap.load(std::memory_order_acquire)) {
    choose(QKRHeap::sThreadSlot, heap);
}

QKRThreadHeapScope::~QKRThreadHeapScope() {
    QKRThreadHeapSlot& slot = QKRHeap::sThreadSlot;
    if (mPrevSet) {
        slot.heap.store(mPrev, std::memory_order_release);
        return;
    }
    // Back to no heap of its own: the thread follows the system heap again.
    delist(slot);
    // Cleared so that the next choose lists the slot again; left set, choose would return early
    // and a dying heap would not find this thread on the list.
    slot.chosen = false;
    slot.heap.store(nullptr, std::memory_order_release);
}

QKRHeap* QKRHeap::getParent() const {
    QSUTree<QKRHeap>* parent = mTree.getParent();
    return parent ? parent->getObject() : nullptr;
}

// ---------------------------------------------------------- base operations

void QKRHeap::callAllDisposer() {
    while (QSULink<QKRDisposer>* link = mDisposerList.getFirst()) {
        // The destructor removes the link; memory goes back with the heap.
        link->getObject()->~QKRDisposer();
    }
}

bool QKRHeap::dumpSorted() { return true; }

std::uint8_t QKRHeap::doChangeGroupID(std::uint8_t) { return 0; }
std::uint8_t QKRHeap::doGetCurrentGroupID() { return 0; }
void QKRHeap::stateRegister(QKRHeapState*, std::uint32_t) {}

bool QKRHeap::stateCompare(const QKRHeapState& a, const QKRHeapState& b) { return a.mCheckCode == b.mCheckCode; }

void QKRHeap::stateDump(const QKRHeapState&) {}

// --------------------------------------------------------------- allocation

bool QKRHeap::heapLogOn() {
    static const bool on = envSwitchOn("ZIBBET_HEAP_LOG");
    return on;
}

namespace {

// Only reports: the block is handed out either way. A hit means the allocator returned memory
// still recorded as a live Scene.
void stompCheck(void* block, std::uint32_t size, QKRHeap* heap) {
    if (!block) return;
    if (ZSSystem::Scene* scene = ZSSystem::findLiveSceneInBlock(block, size)) {
        std::fprintf(stderr, "[QKRHeap] ALLOC STOMPS live Scene %p: block=%p size=%u heap=%p\n",
                     static_cast<void*>(scene), block, size, static_cast<void*>(heap));
    }
}

} // namespace

void* QKRHeap::alloc(std::uint32_t size, int alignment) {
    void* block = doAlloc(size, alignment);
    if (heapLogOn()) stompCheck(block, size, this);
    return block;
}

// A null heap means the calling thread's current one; with neither, the result is null rather than
// host memory, unlike operator new.
void* QKRHeap::alloc(std::uint32_t size, int alignment, QKRHeap* heap) {
    if (!heap) heap = getCurrentHeap();
    if (!heap) return nullptr;
    return heap->alloc(size, alignment);
}

void QKRHeap::free(void* block) { doFree(block); }

void QKRHeap::free(void* block, QKRHeap* heap) {
    // With no heap named, the address decides; a block outside the root heap matches none and is
    // left alone.
    if (!heap) heap = findFromRoot(block);
    if (heap) heap->doFree(block);
}

void QKRHeap::freeAll() {
    if (heapLogOn()) {
        std::fprintf(stderr, "[QKRHeap] freeAll heap=%p range=[%p..%p] size=%u\n", static_cast<void*>(this),
                     static_cast<void*>(mStart), static_cast<void*>(mEnd), mSize);
    }
    // Records of mutexes and scenes inside the range are dropped before the memory is released, or
    // a later object at the same address could be mistaken for the old one.
    pc_os_forget_mutexes_in_range(mStart, mEnd);
    ZSSystem::forgetLiveScenesInBlock(mStart, mSize);
    sFreeAllCount++;
    doFreeAll();
}

void QKRHeap::freeTail() { doFreeTail(); }
std::int32_t QKRHeap::resize(void* block, std::uint32_t size) { return doResize(block, size); }
std::int32_t QKRHeap::getSize(void* block) { return doGetSize(block); }
std::uint32_t QKRHeap::getFreeSize() { return doGetFreeSize(); }
void* QKRHeap::getMaxFreeBlock() { return doGetMaxFreeBlock(); }
std::uint32_t QKRHeap::getTotalFreeSize() { return doGetTotalFreeSize(); }
std::uint8_t QKRHeap::changeGroupID(std::uint8_t id) { return doChangeGroupID(id); }
std::uint8_t QKRHeap::getCurrentGroupID() { return doGetCurrentGroupID(); }

std::uint32_t QKRHeap::getMaxAllocatableSize(int alignment) {
    // The loss is that of the block's data address, where an aligned head
    // allocation starts; the header in front of it does not move.
    const std::uintptr_t a = alignment > 0 ? std::uintptr_t(alignment) : 1;
    const std::uintptr_t data = reinterpret_cast<std::uintptr_t>(getMaxFreeData());
    // The masks need an alignment that is a power of two. With alignment 32 and data at 0x1010 the
    // loss is 16, so 1000 free bytes give 984, rounded down to 960. The outer mask turns a loss of
    // 32 into 0 when the data is already aligned.
    const std::uint32_t loss = std::uint32_t((a - (data & (a - 1))) & (a - 1));
    const std::uint32_t freeSize = doGetFreeSize();
    if (freeSize <= loss) return 0;
    return std::uint32_t((freeSize - loss) & ~(a - 1));
}

void QKRHeap::callErrorHandler(std::uint32_t size, int alignment) {
    if (mErrorFlag && sErrorHandler) sErrorHandler(this, size, alignment);
}

// ------------------------------------------------------------------ lookups

namespace {

// Each pass goes down one level, to the first child whose range holds p, and the search ends where
// no child does. A block in a grandchild is thus credited to the grandchild, though its parent and
// the root contain the address too.
QKRHeap* descend(QKRHeap* heap, void* p) {
    for (;;) {
        QSUTree<QKRHeap>* child = heap->getHeapTree().getFirstChild();
        if (!child) return heap;
        QKRHeap* next = nullptr;
        for (; child; child = child->getNextChild()) {
            QKRHeap* h = child->getObject();
            if (inRange(p, h->getStartAddr(), h->getEndAddr())) {
                next = h;
                break;
            }
        }
        if (!next) return heap;
        heap = next;
    }
}

} // namespace

QKRHeap* QKRHeap::findFromRoot(void* p) {
    if (!sRootHeap || !inRange(p, sRootHeap->mStart, sRootHeap->mEnd)) return nullptr;
    return descend(sRootHeap, p);
}

QKRHeap* QKRHeap::find(void* p) {
    if (!inRange(p, mStart, mEnd)) return nullptr;
    return descend(this, p);
}

// ---------------------------------------------------------------- disposing

void QKRHeap::dispose(void* start, void* end) {
    pc_os_forget_range(start, end);
    ZSSystem::forgetLiveScenesInBlock(
        start, std::uint32_t(static_cast<std::uint8_t*>(end) - static_cast<std::uint8_t*>(start)));
    QSULink<QKRDisposer>* prev = nullptr;
    QSULink<QKRDisposer>* link = mDisposerList.getFirst();
    while (link) {
        QKRDisposer* object = link->getObject();
        if (inRange(object, start, end)) {
            object->~QKRDisposer();
            // The destructor has removed the link, and may have destroyed other disposers too, so
            // the next one is read afresh from the last link kept. With A outside the range and B
            // and C inside it, destroying B leaves prev at A, whose next is now C.
            link = prev ? prev->getNext() : mDisposerList.getFirst();
        } else {
            prev = link;
            link = link->getNext();
        }
    }
}

void QKRHeap::dispose(void* start, std::uint32_t size) { dispose(start, static_cast<std::uint8_t*>(start) + size); }

// ------------------------------------------------------------ error handler

QKRHeap::ErrorHandler QKRHeap::setErrorHandler(ErrorHandler handler) {
    ErrorHandler prev = sErrorHandler;
    sErrorHandler = handler ? handler : defaultErrorHandler;
    return prev;
}

void QKRHeap::defaultErrorHandler(QKRHeap*, std::uint32_t, int) {
    OSPanic("src/QSystem/QKernel/QKRHeap", 791, "abort\n");
}

// -------------------------------------------------------------------- arena

bool QKRHeap::initArena(void** start, std::uint32_t* size) {
    auto lo = reinterpret_cast<std::uintptr_t>(pc_os_get_arena_lo());
    auto hi = reinterpret_cast<std::uintptr_t>(pc_os_get_arena_hi());
    if (lo >= hi) return false;
    // Rounded inward to 32 bytes: 0x1005 to 0x203F becomes 0x1020 to 0x2020, a size of 0x1000.
    lo = (lo + 31) & ~std::uintptr_t(31);
    hi &= ~std::uintptr_t(31);
    if (lo >= hi) return false;
    // A range beyond what a 32-bit size describes keeps its low part.
    if (hi - lo > 0xFFFFFFE0u) hi = lo + 0xFFFFFFE0u;
    // Both bounds move to the end, leaving the arena empty so that the same memory is not handed
    // out twice.
    pc_os_set_arena_lo(reinterpret_cast<void*>(hi));
    pc_os_set_arena_hi(reinterpret_cast<void*>(hi));
    *start = reinterpret_cast<void*>(lo);
    *size = std::uint32_t(hi - lo);
    return true;
}

// ------------------------------------------------------------ host-heap flag

bool QKRHeap::getThreadUsesMalloc() { return pc_thread_uses_malloc(); }
void QKRHeap::setThreadUsesMalloc(bool on) { pc_set_thread_uses_malloc(on); }

// ------------------------------------------------------------ state records

QKRHeapState::QKRHeapState(QKRHeap* heap, std::uint32_t id, bool compareOnDestruction)
    : mUsedSize(0),
      mCheckCode(0),
      mHeap(heap ? heap : QKRHeap::getCurrentHeap()),
      mId(id),
      mCompareOnDestruction(compareOnDestruction) {
    if (mHeap) mHeap->stateRegister(this, id);
}

QKRHeapState::~QKRHeapState() {
    if (mCompareOnDestruction && mHeap) {
        // The flag is false here, or this record's own destructor would take yet another snapshot,
        // without end.
        QKRHeapState now(mHeap, mId, false);
        (void)mHeap->stateCompare(*this, now);
    }
}

// ------------------------------------------------------ allocation operators

namespace {

// The default alignment of operator new: what any object of the size may need
// (a 16-byte type is at least 16 bytes long). An empty array of any type asks
// for no bytes, so the widest alignment serves it.
inline int defaultAlignment(std::size_t size) { return (size >= 16 || size == 0) ? 16 : 4; }

void* allocFrom(QKRHeap* heap, std::size_t size, int alignment) {
    // Heaps take 32-bit sizes: 0x100000010 would be cut to 0x10 and yield a block far too small.
    if (size > 0xFFFFFFFFu) return nullptr;
    return heap->doAlloc(std::uint32_t(size), alignment);
}

void* allocHostAligned(std::size_t size, std::size_t alignment) {
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0) return nullptr;
    return p;
}

void* allocCurrent(std::size_t size, int alignment) {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    if (!heap || pc_thread_uses_malloc()) {
        // A heap receives a negative alignment unchanged, but the host allocators need its
        // magnitude: -32 becomes 32. Widening to 64 bits first keeps the negation of the smallest
        // int from overflowing.
        std::size_t a = alignment < 0 ? std::size_t(-std::int64_t(alignment)) : std::size_t(alignment);
        if (a > alignof(std::max_align_t)) return allocHostAligned(size, a);
        // malloc(0) may return null, which would look like a failure; asking for one byte avoids
        // that.
        return std::malloc(size ? size : 1);
    }
    return allocFrom(heap, size, alignment);
}

void* allocAligned(std::size_t size, std::align_val_t al) {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    auto alignment = static_cast<std::size_t>(al);
    // The heaps take the alignment as an int, and 0x40000000 is the largest power of two that
    // fits.
    if (!heap || pc_thread_uses_malloc() || alignment > 0x40000000u) return allocHostAligned(size, alignment);
    return allocFrom(heap, size, int(alignment));
}

void release(void* p) {
    if (!p) return;
    QKRHeap* root = QKRHeap::getRootHeap();
    // The address picks the allocator, not the thread's malloc setting, so a block can be deleted
    // on a thread whose setting or current heap differs from those of the thread that made it.
    if (!root || !inRange(p, root->getStartAddr(), root->getEndAddr())) {
        std::free(p);
        return;
    }
    if (QKRHeap* heap = QKRHeap::findFromRoot(p)) heap->doFree(p);
}

} // namespace

void* operator new(std::size_t size) { return allocCurrent(size, defaultAlignment(size)); }
void* operator new[](std::size_t size) { return allocCurrent(size, defaultAlignment(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocCurrent(size, defaultAlignment(size));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocCurrent(size, defaultAlignment(size));
}
void* operator new(std::size_t size, std::align_val_t al) { return allocAligned(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return allocAligned(size, al); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return allocAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return allocAligned(size, al);
}

void* operator new(std::size_t size, int alignment) { return allocCurrent(size, alignment); }
void* operator new[](std::size_t size, int alignment) { return allocCurrent(size, alignment); }

void* operator new(std::size_t size, QKRHeap* heap, int alignment) {
    // A heap named in the call is used even on a thread set to use malloc; only a null heap falls
    // back to the thread's choice.
    if (heap) return allocFrom(heap, size, alignment);
    return allocCurrent(size, alignment);
}
void* operator new[](std::size_t size, QKRHeap* heap, int alignment) {
    if (heap) return allocFrom(heap, size, alignment);
    return allocCurrent(size, alignment);
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
// The forms with an int or a heap match the operators new above; the language calls them when a
// constructor throws during such a new expression.
void operator delete(void* p, int) noexcept { release(p); }
void operator delete[](void* p, int) noexcept { release(p); }
void operator delete(void* p, QKRHeap*, int) noexcept { release(p); }
void operator delete[](void* p, QKRHeap*, int) noexcept { release(p); }
