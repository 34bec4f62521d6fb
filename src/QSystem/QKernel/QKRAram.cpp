/*
 * Shares out ARAM and copies data between it and main memory, expanding compressed data on the
 * way. QKRAram splits the memory into an audio part, a heap part and a remainder, and its thread
 * starts the commands that arrive on sQueue. QKRAramHeap hands out blocks from a list kept in
 * address order, where each block also records the free bytes behind it, so no separate free list
 * exists. The copy functions take a block or a given address, move the bytes in transfers and undo
 * their own allocations on failure.
 */
#include "QSystem/QKernel/QKRAram.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRBytes.h"
#include "QSystem/QKernel/QKRAramTransfer.h"
#include "QSystem/QKernel/QKRAramStream.h"
#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRDecomp.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLazyMutex.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/platform/bytes.h"

QKRAram* QKRAram::sAram = nullptr;
pc_os_message_queue_record QKRAram::sQueue;
pc_os_message QKRAram::sQueueMessages[4];
// One list serves all ARAM heaps, so a heap walking it has to check that a block's mHeap is
// itself.
constinit QSUList<QKRAramBlock> QKRAramHeap::sBlockList(false);
constinit QSUPtrList QKRAram::sRequestList(true);
constinit QSUPtrList QKRAramBlock::sHelperList(true);

namespace {

QKRLazyMutex g_decomp_mutex;

constexpr uint32_t kAramReadSize = 0x400;

[[noreturn]] void notAligned(int line) {
    QUTPanicf("src/QSystem/QKernel/QKRAram", line, ":::address not 32Byte aligned.");
}

// Compressed bytes read out of ARAM in transfers.
class AramReader final : public QKRDecoder::Reader {
public:
    explicit AramReader(uint32_t base) : base_(base) {}
    int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) override {
        // Answers the whole length or -1; a partial read is not reported.
        return QKRAramPiece::aramToMain(base_ + offset, buffer, length) ? int32_t(length) : -1;
    }

private:
    uint32_t base_;
};

// Stamps a buffer the copy allocated from an expanding heap with a group id.
void stampGroup(void* buffer, int groupId) {
    if (groupId < 0 || !buffer) return;
    QKRHeap* holder = QKRHeap::findFromRoot(buffer);
    // The group id lies in the header that an expanding heap keeps for its blocks; in another kind
    // of heap the write would hit foreign bytes.
    if (holder && holder->getHeapType() == QKRExpHeap::kHeapType)
        QKRExpHeap::MemBlock::fromData(buffer)->groupId = uint8_t(groupId);
}

// Expands Yaz0 data held in ARAM at `source` (at most `sourceSize` bytes of
// it) into main memory.
QKRDecoder::Result expandFromAram(uint32_t source, uint32_t sourceSize, uint8_t* destination, uint32_t length) {
    // Lets one expansion run at a time, and stays locked until the read buffer is given back.
    pc_os_mutex_record* mutex = QKRAram::decompMutex();
    pc_os_lock_mutex(mutex);
    QKRHeap* system = QKRHeap::getSystemHeap();
    auto* readBuffer = static_cast<uint8_t*>(QKRHeap::alloc(kAramReadSize, 32, system));
    // Stands as the answer if the read buffer cannot be allocated.
    QKRDecoder::Result r{QKRDecoder::kReadError, 0};
    if (readBuffer) {
        AramReader reader(source);
        r = QKRDecoder::streamSZS(QKRDecoder::StreamJob::toMemory(&reader, sourceSize, 0, readBuffer, kAramReadSize,
                                                                  nullptr, destination, 0, length));
        QKRHeap::free(readBuffer, system);
    }
    pc_os_unlock_mutex(mutex);
    return r;
}

} // namespace

pc_os_mutex_record* QKRAram::decompMutex() { return g_decomp_mutex.get(); }

// ---- blocks and the heap ----

QKRAramBlock::QKRAramBlock(QKRAramHeap* heap, uint32_t address, uint32_t size, uint32_t freeSize, uint8_t groupId,
                           uint8_t temporary)
    : mLink(this),
      mHeap(heap),
      mAddress(address),
      mSize(size),
      mFreeSize(freeSize),
      mGroupId(groupId),
      mTemporary(temporary) {}

QKRAramBlock::~QKRAramBlock() {
    // reset() and ~QKRAramHeap() already hold this mutex when they delete blocks, so its owner has
    // to be able to lock it again.
    if (mHeap) pc_os_lock_mutex(&mHeap->mMutex);
    // The block before takes over both the used and the free bytes: with 0x20 free there, a block
    // of size 0x40 with 0x60 free leaves it 0xC0. Neighbouring gaps merge this way without a
    // further step.
    if (QSULink<QKRAramBlock>* before = mLink.getPrev()) before->getObject()->mFreeSize += mSize + mFreeSize;
    QKRAramHeap::sBlockList.remove(&mLink);
    if (mHeap) pc_os_unlock_mutex(&mHeap->mMutex);
}

QKRAramHeap::QKRAramHeap(uint32_t address, uint32_t size) {
    pc_os_init_mutex(&mMutex);
    mMainHeap = QKRHeap::findFromRoot(this);
    if (!mMainHeap) mMainHeap = QKRHeap::getCurrentHeap();
    // Start and size are brought to multiples of 32, the unit the transfers work in: an address of
    // 0x4010 becomes 0x4020, a size of 0x1010 becomes 0x1000.
    mHead = QKRRoundUp32(address);
    mSize = size & ~31u;
    mEnd = mHead + mSize;
    makeHeadBlock();
}

QKRAramHeap::~QKRAramHeap() {
    pc_os_lock_mutex(&mMutex);
    for (QSULink<QKRAramBlock>* l = sBlockList.getLast(); l;) {
        // Read before the delete, which takes the link out of the list.
        QSULink<QKRAramBlock>* before = l->getPrev();
        if (l->getObject()->mHeap == this) delete l->getObject();
        l = before;
    }
    pc_os_unlock_mutex(&mMutex);
    pc_os_forget_mutexes_in_range(&mMutex, &mMutex + 1);
}

void QKRAramHeap::makeHeadBlock() {
    // A block of size 0 that owns the whole heap as free space; alloc() needs it as the first
    // block to cut from.
    auto* head = new (mMainHeap, 0) QKRAramBlock(this, mHead, 0, mSize, mGroupId, 0);
    sBlockList.append(&head->mLink);
}

// Deletes the heap's blocks whether or not they are still in use, so pointers to them must not be
// kept across this call.
void QKRAramHeap::reset() {
    pc_os_lock_mutex(&mMutex);
    for (QSULink<QKRAramBlock>* l = sBlockList.getLast(); l;) {
        QSULink<QKRAramBlock>* before = l->getPrev();
        if (l->getObject()->mHeap == this) delete l->getObject();
        l = before;
    }
    makeHeadBlock();
    pc_os_unlock_mutex(&mMutex);
}

// Takes size bytes from the free space behind a block; the caller holds the mutex and has checked
// that they fit. From a block at 0x4000 with size 0x100 and 0x300 free, 0x80 bytes from the end
// lie at 0x4380 and leave it 0x280 free. From the front they lie at 0x4100, and the new block
// takes over the remaining 0x280.
QKRAramBlock* QKRAramHeap::cut(QKRAramBlock* from, uint32_t size, bool fromEnd) {
    QKRAramBlock* block;
    if (fromEnd) {
        block = new (mMainHeap, 0)
            QKRAramBlock(this, from->mAddress + from->mSize + from->mFreeSize - size, size, 0, mGroupId, 1);
        if (!block) return nullptr;
        from->mFreeSize -= size;
    } else {
        block = new (mMainHeap, 0)
            QKRAramBlock(this, from->mAddress + from->mSize, size, from->mFreeSize - size, mGroupId, 0);
        if (!block) return nullptr;
        from->mFreeSize = 0;
    }
    // Placing the new block right behind its source keeps the list in address order, on which the
    // merging in ~QKRAramBlock() depends.
    sBlockList.insert(from->mLink.getNext(), &block->mLink);
    return block;
}

QKRAramBlock* QKRAramHeap::allocFromEndUnlocked(uint32_t size) {
    size = QKRRoundUp32(size);
    // Starts at the highest address and takes the first gap that fits, not the smallest.
    for (QSULink<QKRAramBlock>* l = sBlockList.getLast(); l; l = l->getPrev()) {
        QKRAramBlock* b = l->getObject();
        if (b->mHeap == this && b->mFreeSize >= size) return cut(b, size, true);
    }
    return nullptr;
}

QKRAramBlock* QKRAramHeap::allocBestFitUnlocked(uint32_t size) {
    size = QKRRoundUp32(size);
    QKRAramBlock* best = nullptr;
    for (QSULink<QKRAramBlock>* l = sBlockList.getFirst(); l; l = l->getNext()) {
        QKRAramBlock* b = l->getObject();
        if (b->mHeap != this || b->mFreeSize < size) continue;
        // Of equal gaps the first one stays. With gaps of 0x400, 0x100 and 0x200, a request for
        // 0xF0 is rounded to 0x100 and stops at the second, as no gap can fit better.
        if (!best || b->mFreeSize < best->mFreeSize) best = b;
        if (b->mFreeSize == size) break;
    }
    return best ? cut(best, size, false) : nullptr;
}

QKRAramBlock* QKRAramHeap::alloc(uint32_t size, bool fromEnd) {
    pc_os_lock_mutex(&mMutex);
    QKRAramBlock* block = fromEnd ? allocFromEndUnlocked(size) : allocBestFitUnlocked(size);
    pc_os_unlock_mutex(&mMutex);
    return block;
}

// Answers the largest single gap, not the sum of the free bytes, so it tells what one alloc() can
// still get.
uint32_t QKRAramHeap::getMaxFreeSize() {
    pc_os_lock_mutex(&mMutex);
    uint32_t most = 0;
    for (QSULink<QKRAramBlock>* l = sBlockList.getFirst(); l; l = l->getNext())
        if (l->getObject()->mHeap == this) most = std::max(most, l->getObject()->mFreeSize);
    pc_os_unlock_mutex(&mMutex);
    return most;
}

// ---- the manager ----

QKRAram* QKRAram::create(uint32_t audioSize, uint32_t heapSize, int streamPriority, int decompPriority, int priority) {
    // Later calls return the existing manager and ignore their arguments. The queue is set up
    // before the thread that reads it exists, and the thread is resumed last, after the stream and
    // decompression services.
    if (!sAram) {
        pc_os_init_message_queue(&sQueue, sQueueMessages, 4);
        sAram = new (QKRHeap::getSystemHeap(), 0) QKRAram(audioSize, heapSize, priority);
        QKRAramStream::create(streamPriority);
        QKRDecomp::create(decompPriority);
        sAram->resume();
    }
    return sAram;
}

QKRAram::QKRAram(uint32_t audioSize, uint32_t heapSize, int priority) : QKRThread(0x4000, 16, priority) {
    pc_aram_ensure();
    pc_ar_init();
    pc_arq_init();
    const uint32_t total = pc_ar_get_size();
    const uint32_t left = total > audioSize + kPcAramBase ? total - audioSize - kPcAramBase : 0;
    uint32_t remainder = 0;
    // All ones asks for everything the audio part leaves. Otherwise the wish is capped: with
    // 0x800000 left, a heap of 0x600000 gives a remainder of 0x200000, and a heap of 0x900000 gets
    // 0x800000 and no remainder.
    if (heapSize == 0xFFFFFFFFu) {
        heapSize = left;
    } else {
        heapSize = std::min(heapSize, left);
        remainder = left - heapSize;
    }
    mAudioSize = audioSize;
    mHeapSize = heapSize;
    mRemainderSize = remainder;
    mAudioAddress = pc_ar_alloc(audioSize);
    mHeapAddress = pc_ar_alloc(heapSize);
    if (remainder) mRemainderAddress = pc_ar_alloc(remainder);
    mHeap = new (QKRHeap::getSystemHeap(), 0) QKRAramHeap(mHeapAddress, mHeapSize);
}

QKRAram::~QKRAram() {
    // The thread has to stop before the heap that its commands may use is deleted.
    stop();
    if (sAram == this) sAram = nullptr;
    delete mHeap;
}

void* QKRAram::run() {
    for (;;) {
        pc_os_message message = nullptr;
        pc_os_receive_message(&sQueue, &message, kPcOsMessageBlock);
        auto* m = static_cast<QKRAramMessage*>(message);
        const uint32_t type = m->type;
        QKRAramCommand* command = m->command;
        // The receiver owns the message, so its fields are copied out before it is deleted. The
        // command is not deleted here, and types other than 1 are dropped.
        delete m;
        if (type == 1) command->start();
    }
}

QKRAramBlock* QKRAram::copyToAram(const void* source, uint32_t destination, uint32_t length, int expand,
                                  uint32_t sizeLimit, QKRHeap* heap, int groupId, uint32_t* outLength,
                                  uint32_t sourceSize) {
    if (reinterpret_cast<uintptr_t>(source) % 32 && destination % 32) notAligned(219);
    if (!heap) heap = QKRHeap::getCurrentHeap();
    QKRAramHeap* aramHeap = getAramHeap();
    auto newBlock = [&](uint32_t size) -> QKRAramBlock* {
        if (!aramHeap) {
            QKRLogf("[QKRAram] no ARAM heap for a block of %u bytes", size);
            return nullptr;
        }
        QKRAramBlock* b = aramHeap->alloc(size, false);
        // A negative group id means the ARAM heap's current group.
        if (b) b->setGroupId(groupId < 0 ? aramHeap->getCurrentGroupId() : uint8_t(groupId));
        return b;
    };
    const auto* bytes = static_cast<const uint8_t*>(source);

    if (expand == 1 && QKRDecoder::checkCompressed(bytes) != QKRDecoder::kNone) {
        const uint32_t expanded = pcplat::read_be32(bytes + 4);
        // For 1000 expanded bytes, no limit gives 1024 and a limit of 600 gives 600; a limit of
        // 2000 is above the data and gives 1024 again.
        const uint32_t limit = (sizeLimit != 0 && sizeLimit <= expanded) ? sizeLimit : QKRRoundUp32(expanded);
        uint32_t bound = sourceSize;
        // The decoder needs an end for its input. Without a given size the end of the heap holding
        // the data serves, and data outside any heap are refused.
        if (!bound) {
            QKRHeap* holder = QKRHeap::findFromRoot(const_cast<uint8_t*>(bytes));
            if (!holder) {
                QKRLogf("[QKRAram] compressed data at %p lie in no heap and come without a size", source);
                return nullptr;
            }
            bound = uint32_t(static_cast<const uint8_t*>(holder->getEndAddr()) - bytes);
        }
        QKRAramBlock* block = nullptr;
        uint32_t to = destination;
        // Destination 0 asks for a new block. With a given address no block is made, and success
        // is told by kGivenDestination, which is not a block to delete.
        if (!destination) {
            block = newBlock(limit);
            if (!block) return nullptr;
            to = block->getAddress();
        }
        auto* buffer = static_cast<uint8_t*>(QKRHeap::alloc(limit, -32, heap));
        if (!buffer) {
            delete block;
            return nullptr;
        }
        const uint32_t produce = std::min(limit, expanded);
        // Clears the padding that goes to ARAM with the data: 24 bytes when 1000 are rounded up to
        // 1024.
        std::memset(buffer + produce, 0, limit - produce);
        uint32_t moved = (length != 0 && length <= expanded) ? length : QKRRoundUp32(expanded);
        // The buffer holds only limit bytes: with length 0, 1000 expanded bytes ask for 1024, but
        // a size limit of 600 cuts that to 600.
        moved = std::min(moved, limit);
        // The transfer runs only after a successful expansion. The buffer is freed either way, and
        // on failure a new block goes back to the heap.
        const bool ok = QKRDecomp::orderSync(bytes, bound, buffer, produce, 0) &&
                        QKRAramPiece::mainToAram(buffer, to, moved, block);
        QKRHeap::free(buffer, heap);
        if (!ok) {
            delete block;
            return nullptr;
        }
        if (outLength) *outLength = moved;
        return block ? block : kGivenDestination;
    }

    const uint32_t moved = (sizeLimit != 0 && sizeLimit < length) ? sizeLimit : length;
    QKRAramBlock* block = nullptr;
    uint32_t to = destination;
    if (!destination) {
        block = newBlock(moved);
        if (!block) return nullptr;
        to = block->getAddress();
    }
    if (!QKRAramPiece::mainToAram(source, to, moved, block)) {
        delete block;
        return nullptr;
    }
    if (outLength) *outLength = moved;
    return block ? block : kGivenDestination;
}

void* QKRAram::copyFromAram(uint32_t source, void* destination, uint32_t length, int expand, uint32_t sizeLimit,
                            QKRHeap* heap, int groupId, uint32_t* outLength) {
    // The length also serves as the bound on the compressed input; 0 leaves the end of ARAM as the
    // bound.
    return copyFromAramInternal(source, destination, length, expand, sizeLimit, heap, groupId, outLength, length);
}

void* QKRAram::copyFromAramBlock(QKRAramBlock* block, void* destination, uint32_t length, uint32_t offset, int expand,
                                 uint32_t sizeLimit, QKRHeap* heap, int groupId, uint32_t* outLength) {
    if (!block) QUTPanicf("src/QSystem/QKernel/QKRAram", 733, ":::Bad Aram Block specified.\n");
    if (offset >= block->getSize()) return nullptr;
    const uint32_t source = block->getAddress() + offset;
    if (source % 32) notAligned(227);
    const uint32_t rest = block->getSize() - offset;
    // Length 0 or one too long means the rest of the block: offset 0x40 in a block of 0x100 gives
    // 0xC0. The rest is also passed as the source size, so streamed Yaz0 input may run past
    // length, but not past the block.
    const uint32_t n = (length == 0 || length > rest) ? rest : length;
    return copyFromAramInternal(source, destination, n, expand, sizeLimit, heap, groupId, outLength, rest);
}

void* QKRAram::copyFromAramInternal(uint32_t source, void* destination, uint32_t length, int expand, uint32_t sizeLimit,
                                    QKRHeap* heap, int groupId, uint32_t* outLength, uint32_t sourceSize) {
    if (reinterpret_cast<uintptr_t>(destination) % 32 && source % 32) notAligned(219);
    if (!heap) heap = QKRHeap::getCurrentHeap();
    const uint32_t available = source < kPcAramSize ? kPcAramSize - source : 0;
    const uint32_t bound = sourceSize ? std::min(sourceSize, available) : available;
    auto provide = [&](uint32_t size) -> uint8_t* {
        if (destination) return static_cast<uint8_t*>(destination);
        auto* b = static_cast<uint8_t*>(QKRHeap::alloc(size, 32, heap));
        stampGroup(b, groupId);
        return b;
    };
    auto dropOwn = [&](uint8_t* out) {
        // Frees only memory that provide() allocated; the caller's own destination is left alone.
        if (out && out != destination) QKRHeap::free(out, heap);
    };

    if (expand == 1) {
        alignas(32) uint8_t head[32];
        // Reads just the first 32 bytes to learn the kind and the expanded size before anything is
        // allocated.
        if (!QKRAramPiece::aramToMain(source, head, 32)) return nullptr;
        const int kind = QKRDecoder::checkCompressed(head);
        if (kind != QKRDecoder::kNone) {
            uint32_t size = pcplat::read_be32(head + 4);
            if (sizeLimit != 0 && sizeLimit < size) size = sizeLimit;
            // Yaz0 is one sequential stream, so it can be expanded piece by piece without a packed
            // copy in main memory.
            if (kind == QKRDecoder::kSZS) {
                uint8_t* out = provide(size);
                if (!out) return nullptr;
                const QKRDecoder::Result r = expandFromAram(source, bound, out, size);
                if (!r.ok()) {
                    dropOwn(out);
                    return nullptr;
                }
                if (outLength) *outLength = r.written;
                return out;
            }
            // Yay0 keeps its flags, links and literal bytes in separate areas, so the whole packed
            // data has to be in main memory first.
            const uint32_t packedSize = std::min(length ? length : bound, bound);
            if (packedSize < 16) {
                QKRLogf("[QKRAram] Yay0 data at ARAM 0x%x come without their size", source);
                return nullptr;
            }
            // Rounded up for the transfer but kept inside ARAM: 100 packed bytes fetch 128 unless
            // the memory ends sooner.
            const uint32_t fetch = std::min(QKRRoundUp32(packedSize), available);
            auto* packed = static_cast<uint8_t*>(QKRHeap::alloc(QKRRoundUp32(packedSize), -32, heap));
            if (!packed) return nullptr;
            uint8_t* out = nullptr;
            bool ok = QKRAramPiece::aramToMain(source, packed, fetch);
            if (ok) {
                // The output is provided only once the packed bytes have arrived, so a failed
                // transfer leaves dropOwn() nothing to free.
                out = provide(size);
                ok = out && QKRDecomp::orderSync(packed, packedSize, out, size, 0);
            }
            QKRHeap::free(packed, heap);
            if (!ok) {
                dropOwn(out);
                return nullptr;
            }
            if (outLength) *outLength = size;
            return out;
        }
    }

    // Plain data come here, also when expansion was asked for but the head shows no compression.
    uint8_t* out = provide(length);
    if (!out) return nullptr;
    if (!QKRAramPiece::aramToMain(source, out, length)) {
        dropOwn(out);
        return nullptr;
    }
    if (outLength) *outLength = length;
    return out;
}
