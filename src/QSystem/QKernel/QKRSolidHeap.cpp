/*
 * Hands out memory from one parent block by moving two marks towards each other: the head mark
 * rises from the start, the tail mark falls from the end, and mFreeSize is the gap between them. A
 * single block cannot be given back; space returns when the tail or the whole heap is emptied.
 * Emptying first runs the disposers of the part that ends, then moves the marks. The heap object
 * sits at the front of its own block, so destroying the heap ends by returning that block to the
 * parent.
 */
#include "QSystem/QKernel/QKRSolidHeap.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "QSystem/QKernel/QKRHeapInternal.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

namespace {

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
inline unsigned lo32(const void* p) { return unsigned(addr(p)); }

// The sum is taken in 64 bits, so a size close to 4 GiB is refused instead of wrapping to a small
// one. On refusal the caller's need keeps its old value.
inline bool roundedSize(std::uint32_t size, std::uint32_t* need) {
    std::uint64_t n = (std::uint64_t(size) + QKRSolidHeap::kGranule - 1) & ~std::uint64_t(QKRSolidHeap::kGranule - 1);
    if (n > 0xFFFFFFFFu) return false;
    *need = std::uint32_t(n);
    return true;
}

} // namespace

// A size of 0xFFFFFFFF asks for the largest block the parent can give. The size covers the object
// as well as the data and is rounded down, so 100 becomes 96.
QKRSolidHeap* QKRSolidHeap::create(std::uint32_t size, QKRHeap* parent, bool errorFlag) {
    if (!parent) parent = sRootHeap;
    if (!parent) return nullptr;
    if (size == 0xFFFFFFFFu) size = parent->getMaxAllocatableSize(16);
    size &= ~15u;
    // Without this test the subtraction of kObjectSize below would wrap to a huge data size.
    if (size < kObjectSize) return nullptr;
    void* block = QKRHeap::alloc(size, 16, parent);
    if (!block) return nullptr;
    return new (block)
        QKRSolidHeap(static_cast<std::uint8_t*>(block) + kObjectSize, size - kObjectSize, parent, errorFlag);
}

static_assert(sizeof(QKRSolidHeap) <= QKRSolidHeap::kObjectSize, "the heap object must fit its share of the block");

QKRSolidHeap::QKRSolidHeap(void* data, std::uint32_t size, QKRHeap* parent, bool errorFlag)
    : QKRHeap(data, size, parent, errorFlag), mFreeSize(size), mHeadPos(mStart), mTailPos(mEnd) {
    // The data area starts out poisoned, and an allocation opens just the bytes it hands out.
    qkr::poison(mStart, mSize);
}

// Going through disposeEnding lets a disposer free blocks of this heap without a warning.
QKRSolidHeap::~QKRSolidHeap() { disposeEnding(mStart); }

// The sign of the alignment picks the end: zero or positive takes from the head, negative from the
// tail.
void* QKRSolidHeap::doAlloc(std::uint32_t size, int alignment) {
    if (size < 4) size = 4;
    alignment = qkr::powerOfTwoAlignment(alignment);
    if (alignment >= 0) return allocFromHead(size, alignment < int(kGranule) ? int(kGranule) : alignment);
    return allocFromTail(size, alignment);
}

void* QKRSolidHeap::allocFromHead(std::uint32_t size, int alignment) {
    lock();
    std::uint32_t need = 0;
    const std::uintptr_t a = std::uintptr_t(alignment < int(kGranule) ? int(kGranule) : alignment);
    // Rounds the mark up to the alignment, which must be a power of two. From 0x1004 with
    // alignment 0x20 the block starts at 0x1020, and the 28 bytes skipped are charged to it in
    // used.
    std::uintptr_t d = (addr(mHeadPos) + a - 1) & ~(a - 1);
    std::uint64_t used = std::uint64_t(d - addr(mHeadPos));
    bool fits = roundedSize(size, &need) && (used += need) <= mFreeSize;
    if (!fits) {
        QUTWarningf("allocFromHead: cannot alloc memory (0x%x byte).\n", unsigned(used));
        // The error handler runs while the heap is still locked.
        callErrorHandler(need, alignment);
        unlock();
        return nullptr;
    }
    mFreeSize -= std::uint32_t(used);
    mHeadPos += used;
    if (std::getenv("ZIBBET_SOLIDHEAP_LOG")) {
        std::fprintf(stderr, "[solidheap] %p head alloc %p size %u align %d\n", static_cast<void*>(this),
                     reinterpret_cast<void*>(d), need, alignment);
    }
    qkr::unpoison(reinterpret_cast<void*>(d), need);
    unlock();
    return reinterpret_cast<void*>(d);
}

void* QKRSolidHeap::allocFromTail(std::uint32_t size, int alignment) {
    lock();
    const std::uintptr_t a = alignment <= -int(kGranule) ? std::uintptr_t(-alignment) : kGranule;
    std::uint32_t need = 0;
    std::uint64_t used = 0;
    std::uintptr_t d = 0;
    // Testing need against the room above mStart keeps the subtraction below from wrapping under
    // address zero.
    bool fits = roundedSize(size, &need) && need <= addr(mTailPos) - addr(mStart);
    if (fits) {
        // Rounding down leaves the padding above the block. With the mark at 0x2000, need 0x30 and
        // alignment 0x20, 0x1FD0 becomes 0x1FC0 and used is 0x40.
        d = (addr(mTailPos) - need) & ~(a - 1);
        fits = d >= addr(mStart);
        used = addr(mTailPos) - d;
        // The free size is the distance to the head mark, so this test stops the tail from
        // crossing it.
        fits = fits && used <= mFreeSize;
    } else {
        used = need;
    }
    if (!fits) {
        QUTWarningf("allocFromTail: cannot alloc memory (0x%x byte).\n", unsigned(used));
        callErrorHandler(need, int(a));
        unlock();
        return nullptr;
    }
    mTailPos = reinterpret_cast<std::uint8_t*>(d);
    mFreeSize -= std::uint32_t(used);
    qkr::unpoison(mTailPos, need);
    unlock();
    return mTailPos;
}

void QKRSolidHeap::disposeEnding(std::uint8_t* from) {
    // While this is set, doFree quietly accepts blocks from here to the end of the heap.
    mEndingFrom = from;
    if (from == mStart)
        callAllDisposer();
    else
        dispose(from, mEnd);
    mEndingFrom = nullptr;
}

// An object that goes with the heap's end (a disposer's members, a manager's
// lists) frees into the part that ends: its end takes the block.
void QKRSolidHeap::doFree(void* block) {
    const auto* at = static_cast<const std::uint8_t*>(block);
    if (mEndingFrom && at >= mEndingFrom && at < mEnd) return;
    QUTWarningf("free: cannot free memory block (%08x)\n", lo32(block));
}

// Blocks carry no header with their size, so a resize is refused with -1.
std::int32_t QKRSolidHeap::doResize(void* block, std::uint32_t size) {
    QUTWarningf("resize: cannot resize memory block (%08x: %d)\n", lo32(block), int(size));
    return -1;
}

std::int32_t QKRSolidHeap::doGetSize(void* block) {
    QUTWarningf("getSize: cannot get memory block size (%08x)\n", lo32(block));
    return -1;
}

void QKRSolidHeap::doFreeAll() {
    lock();
    // Disposers still touch their objects, so they run before the area is poisoned and the marks
    // are reset.
    disposeEnding(mStart);
    mFreeSize = mSize;
    mHeadPos = mStart;
    mTailPos = mEnd;
    qkr::poison(mStart, mSize);
    unlock();
}

// Head allocations stay valid; the bytes between the tail mark and the end go back to the free
// size.
void QKRSolidHeap::doFreeTail() {
    lock();
    if (mTailPos != mEnd) {
        disposeEnding(mTailPos);
        mFreeSize += std::uint32_t(mEnd - mTailPos);
        qkr::poison(mTailPos, std::size_t(mEnd - mTailPos));
        mTailPos = mEnd;
    }
    unlock();
}

void QKRSolidHeap::doDestroy() {
    // The parent is read first because the members are gone once the destructor has run.
    QKRHeap* parent = getParent();
    if (!parent) return;
    this->~QKRSolidHeap();
    QKRHeap::free(this, parent);
}

// Shrinks the block to the head's allocations, rounded up to 32: 100 bytes in use give a new size
// of 128, plus the space before mStart.
std::int32_t QKRSolidHeap::adjustSize() {
    QKRHeap* parent = getParent();
    if (!parent) return -1;
    lock();
    std::uint32_t newSize = (std::uint32_t(mHeadPos - mStart) + 31) & ~31u;
    std::uint32_t blockSize = std::uint32_t(mStart - reinterpret_cast<std::uint8_t*>(this)) + newSize;
    // The tail allocations are dropped with the rest of the block: objects
    // living there are destroyed before their memory goes back to the parent.
    if (mTailPos != mEnd) dispose(mTailPos, mEnd);
    if (parent->resize(this, blockSize) != -1) {
        mSize = newSize;
        mFreeSize = 0;
        // Both marks meet at the new end and nothing is free, so later allocations fail while the
        // total in check still adds up.
        mEnd = mHeadPos = mTailPos = mStart + newSize;
    }
    unlock();
    return std::int32_t(blockSize);
}

bool QKRSolidHeap::check() {
    lock();
    // Head use, tail use and free bytes must add up to the heap size, padding included.
    std::uint64_t sum = std::uint64_t(mHeadPos - mStart) + std::uint64_t(mEnd - mTailPos) + mFreeSize;
    bool ok = sum == mSize;
    if (!ok) QUTWarningf("check: bad total memory block size (%08X, %08X)\n", mSize, unsigned(sum));
    unlock();
    return ok;
}

bool QKRSolidHeap::dump() {
    lock();
    // check takes the lock again, so the lock has to allow nesting in one thread.
    bool result = check();
    std::uint32_t head = std::uint32_t(mHeadPos - mStart);
    std::uint32_t tail = std::uint32_t(mEnd - mTailPos);
    QUTReportf("head %08x: %08x\n", lo32(mStart), head);
    QUTReportf("tail %08x: %08x\n", lo32(mTailPos), tail);
    std::uint32_t used = head + tail;
    double percent = mSize ? double(used) * 100.0 / double(mSize) : 0.0;
    QUTReportf("%d / %d bytes (%6.2f%%) used\n", int(used), int(mSize), percent);
    unlock();
    return result;
}

void QKRSolidHeap::stateRegister(QKRHeapState* state, std::uint32_t id) {
    state->mHeap = this;
    state->mId = id;
    state->mUsedSize = mSize - mFreeSize;
    // The weight of 3 keeps opposite moves from cancelling: head up 16 and tail down 16 leave a
    // plain sum unchanged, but change this code by 32.
    state->mCheckCode = 3u * lo32(mTailPos) + lo32(mHeadPos);
}

bool QKRSolidHeap::stateCompare(const QKRHeapState& a, const QKRHeapState& b) {
    return a.mUsedSize == b.mUsedSize && a.mCheckCode == b.mCheckCode;
}
