// The expanded heap's sizes (free, largest, total, resizing a block), its
// state records, and its check and dump.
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

// ------------------------------------------------------------------- sizing

std::int32_t QKRExpHeap::doResize(void* p, std::uint32_t size) {
    // Resizes in place only: it grows into the free block that starts exactly where this one ends,
    // or cuts the surplus off the end, so p stays valid. Returns the block's resulting size. It
    // returns -1, with the block unchanged, for a pointer that is not a used block, a size that
    // roundedSize rejects, or too little room behind the block.
    lock();
    // Frees still waiting are not on the free list yet, and the neighbour searched for below may
    // be one of them.
    settle();
    if (!validUsedPointer(p)) {
        unlock();
        return -1;
    }
    MemBlock* b = MemBlock::fromData(p);
    std::uint32_t want;
    if (!roundedSize(size, &want)) {
        unlock();
        return -1;
    }
    std::uint32_t old = b->size;
    if (want == old) {
        unlock();
        return std::int32_t(old);
    }
    if (want > old) {
        MemBlock* f = mFreeHead;
        while (f && f != reinterpret_cast<MemBlock*>(b->data() + old)) f = f->next;
        // The neighbour's header is absorbed along with its data, so it counts as room: with old
        // 0x40 and f->size 0x20, want may reach 0x60 + kHeader. The sum is made in 64 bits so that
        // it cannot wrap.
        if (!f || std::uint64_t(old) + f->size + kHeader < want) {
            unlock();
            return -1;
        }
        // The neighbour leaves the free list while its header is still whole; after this its bytes
        // belong to the block's data, and they are unpoisoned for the caller to write.
        removeFreeBlock(f);
        b->size = old + f->size + kHeader;
        qkr::unpoison(b->data() + old, b->size - old);
    }
    // The surplus has to hold a header and at least one byte more to become a free block. A
    // smaller surplus stays with the block, so the returned size can be larger than the rounded
    // request.
    if (b->size > want + kHeader) {
        MemBlock* rest = placeHeader(b->data() + want, 0, 0, b->size - want - kHeader);
        b->size = want;
        recycleFreeBlock(rest);
    }
    std::int32_t result = std::int32_t(b->size);
    unlock();
    return result;
}

// Reads only the used block's header, so the waiting frees need no settling here. Anything but a
// used block gives -1.
std::int32_t QKRExpHeap::doGetSize(void* p) {
    lock();
    std::int32_t result = validUsedPointer(p) ? std::int32_t(MemBlock::fromData(p)->size) : -1;
    unlock();
    return result;
}

// The size of the largest single free block, not the sum of them; 0 when the free list is empty.
std::uint32_t QKRExpHeap::doGetFreeSize() {
    lock();
    settle();
    std::uint32_t best = 0;
    for (MemBlock* b = mFreeHead; b; b = b->next)
        if (b->size > best) best = b->size;
    unlock();
    return best;
}

// Returns the address of the block's header, not of its data, or null when nothing is free. Among
// equal sizes the first in the list wins.
void* QKRExpHeap::doGetMaxFreeBlock() {
    lock();
    settle();
    MemBlock* best = nullptr;
    for (MemBlock* b = mFreeHead; b; b = b->next)
        if (!best || b->size > best->size) best = b;
    unlock();
    return best;
}

void* QKRExpHeap::getMaxFreeData() {
    auto* b = static_cast<MemBlock*>(doGetMaxFreeBlock());
    return b ? b->data() : nullptr;
}

// Sums data bytes without the headers between them, so one request for this many bytes can still
// fail when the space is split.
std::uint32_t QKRExpHeap::doGetTotalFreeSize() {
    lock();
    settle();
    std::uint32_t total = 0;
    for (MemBlock* b = mFreeHead; b; b = b->next) total += b->size;
    unlock();
    return total;
}

std::uint8_t QKRExpHeap::doChangeGroupID(std::uint8_t id) {
    lock();
    std::uint8_t prev = mCurrentGroupId;
    mCurrentGroupId = id;
    unlock();
    return prev;
}

// ------------------------------------------------------------------- states

void QKRExpHeap::stateRegister(QKRHeapState* state, std::uint32_t id) {
    // Ids below 256 pick the used blocks of one group; 256 and above cover the whole heap. The
    // check code adds three times each picked block's low address bits, wrapping at 32 bits, so it
    // does not depend on the list's order.
    lock();
    settle();
    state->mHeap = this;
    state->mId = id;
    std::uint32_t used = 0;
    std::uint32_t code = 0;
    for (MemBlock* b = mUsedHead; b; b = b->next) {
        if (id < 256 && b->groupId != id) continue;
        if (id < 256) used += b->size + kHeader;
        code += 3u * lo32(b);
    }
    // For the whole heap, free blocks' headers count as used, since only their data bytes are
    // subtracted. The call locks again under the lock already held, so the lock must allow nesting
    // on one thread.
    state->mUsedSize = id >= 256 ? mSize - doGetTotalFreeSize() : used;
    state->mCheckCode = code;
    unlock();
}

bool QKRExpHeap::stateCompare(const QKRHeapState& a, const QKRHeapState& b) {
    // Ids and heaps are not compared. A block freed and taken again at the same address and size
    // leaves both values equal.
    return a.mUsedSize == b.mUsedSize && a.mCheckCode == b.mCheckCode;
}

// ------------------------------------------------------------ check and dump

bool QKRExpHeap::check() {
    // Used and free blocks together must fill the range exactly, so each block's size, header and,
    // for used ones, loss() are added up and compared with mSize at the end. A fault clears ok,
    // but the walk mostly goes on so that one call can report several.
    lock();
    settle();
    bool ok = true;
    std::uint64_t total = 0;
    // A list can hold no more blocks than headers fit into the range; the
    // bound keeps a corrupt, circular list from holding the check forever.
    const std::uint64_t maxSteps = mSize / kHeader + 1;
    std::uint64_t steps = 0;
    for (MemBlock* b = mUsedHead; b && steps++ < maxSteps; b = b->next) {
        total += std::uint64_t(b->size) + b->loss() + kHeader;
        if (b->magic != kUsedMagic) {
            QUTWarningf(":::addr %08x: bad heap signature. (%c%c)\n", lo32(b), char(b->magic >> 8),
                        char(b->magic & 0xFF));
            ok = false;
        }
        MemBlock* n = b->next;
        if (n) {
            // A next block without the used magic may not be a block at all, so its links are not
            // followed. The blocks behind it then go uncounted, which can bring on the total size
            // warning as well.
            if (n->magic != kUsedMagic) {
                QUTWarningf(":::addr %08x: bad next pointer (%08x)\nabort\n", lo32(b), lo32(n));
                ok = false;
                break;
            }
            if (n->prev != b) {
                QUTWarningf(":::addr %08x: bad previous pointer (%08x)\n", lo32(n), lo32(n->prev));
                ok = false;
            }
        } else if (mUsedTail != b) {
            QUTWarningf(":::addr %08x: bad used list(REV) (%08x)\n", lo32(b), lo32(mUsedTail));
            ok = false;
        }
    }
    steps = 0;
    for (MemBlock* b = mFreeHead; b && steps++ < maxSteps; b = b->next) {
        total += std::uint64_t(b->size) + kHeader;
        MemBlock* n = b->next;
        if (n) {
            if (n->prev != b) {
                QUTWarningf(":::addr %08x: bad previous pointer (%08x)\n", lo32(n), lo32(n->prev));
                ok = false;
            }
            // The free list has to run in rising address order without overlap; a next block below
            // this one's end means a wrong size or a wrong order.
            if (addr(n) < addr(b->end())) {
                QUTWarningf(":::addr %08x: bad block size (%08x)\n", lo32(b), b->size);
                ok = false;
            }
        } else if (mFreeTail != b) {
            QUTWarningf(":::addr %08x: bad used list(REV) (%08x)\n", lo32(b), lo32(mFreeTail));
            ok = false;
        }
    }
    if (total != mSize) {
        QUTWarningf(":::bad total memory block size (%08X, %08X)\n", mSize, unsigned(total));
        ok = false;
    }
    if (!ok) QUTWarningString(":::there is some error in this heap!\n");
    unlock();
    return ok;
}

void QKRExpHeap::dumpUsedLine(MemBlock* b) {
    QUTReportf("%s %08x: %08x  %3d %3d  (%08x %08x)\n", b->isTail() ? " temp" : "alloc", lo32(b->data()), b->size,
               b->groupId, b->loss(), lo32(b->prev), lo32(b->next));
}

void QKRExpHeap::dumpTail(std::uint32_t usedBytes, int usedCount) {
    QUTReportString("(Free Blocks)\n");
    int freeCount = 0;
    if (!mFreeHead) QUTReportString(" NONE\n");
    for (MemBlock* b = mFreeHead; b; b = b->next) {
        QUTReportf("%s %08x: %08x  %3d %3d  (%08x %08x)\n", " free", lo32(b->data()), b->size, b->groupId, b->loss(),
                   lo32(b->prev), lo32(b->next));
        freeCount++;
    }
    double percent = mSize ? double(usedBytes) * 100.0 / double(mSize) : 0.0;
    QUTReportf("%d / %d bytes (%6.2f%%) used (U:%d F:%d)\n", int(usedBytes), int(mSize), percent, usedCount, freeCount);
}

bool QKRExpHeap::dump() { return dumpBlocks(false); }

bool QKRExpHeap::dumpSorted() { return dumpBlocks(true); }

// Searches strictly above floor, or everywhere when floor is null. The full scan for each step
// makes a sorted dump quadratic in the number of used blocks, but it needs no memory for sorting.
QKRExpHeap::MemBlock* QKRExpHeap::lowestUsedAbove(MemBlock* floor) {
    MemBlock* lowest = nullptr;
    for (MemBlock* b = mUsedHead; b; b = b->next) {
        if (floor && addr(b) <= addr(floor)) continue;
        if (!lowest || addr(b) < addr(lowest)) lowest = b;
    }
    return lowest;
}

// The used blocks in list order, or in address order (each found by a fresh
// scan for the lowest address above the previous one).
bool QKRExpHeap::dumpBlocks(bool sorted) {
    lock();
    // The lock is held across the check and the printing, so both see the same lists. The dump
    // returns this result whatever it prints later.
    bool result = check(); // files the waiting frees first
    QUTReportString(" attr  address:   size    gid aln   prev_ptr next_ptr\n");
    QUTReportString("(Used Blocks)\n");
    if (!mUsedHead) QUTReportString(" NONE\n");
    std::uint32_t usedBytes = 0;
    int usedCount = 0;
    MemBlock* last = nullptr;
    for (MemBlock* b = sorted ? lowestUsedAbove(nullptr) : mUsedHead; b; b = sorted ? lowestUsedAbove(b) : b->next) {
        // A bad magic ends the used lines, but the free list and the totals still follow, counting
        // only the blocks printed so far.
        if (b->magic != kUsedMagic) {
            // In address order the line names the block before the bad one.
            unsigned at = sorted ? (last ? lo32(last->data()) : 0u) : lo32(b->data());
            QUTReportf("xxxxx %08x: --------  --- ---  (-------- --------)\nabort\n", at);
            break;
        }
        dumpUsedLine(b);
        usedBytes += b->size + b->loss() + kHeader;
        usedCount++;
        last = b;
    }
    dumpTail(usedBytes, usedCount);
    unlock();
    return result;
}
