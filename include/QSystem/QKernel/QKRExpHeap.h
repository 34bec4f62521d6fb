// The expanding heap: a header in front of every block, a free list sorted by
// address and a list of used blocks; best-fit head allocation with any
// power-of-two alignment, first-fit tail allocation from the top, merging of
// neighbouring free blocks, and freeing by group id or of all tail blocks.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRHeap.h"

namespace qkr {
class FreeIndex;
class PendingFrees;
} // namespace qkr

class QKRExpHeap : public QKRHeap {
public:
    static constexpr std::uint32_t kHeapType = 0x45585048; // 'EXPH'
    static constexpr std::uint32_t kObjectSize = 256;      // the heap object's share of its block
    static constexpr std::uint16_t kUsedMagic = 0x484D;    // 'HM'
    // Block sizes are kept in multiples of 8 so that every header (it holds
    // host pointers) and every block stays pointer-aligned.
    static constexpr std::uint32_t kGranule = 8;

    struct MemBlock {
        std::uint16_t magic; // kUsedMagic in used blocks, 0 in free ones
        std::uint8_t flags;  // bit 7: tail block; bits 0-6: alignment loss
        std::uint8_t groupId;
        std::uint32_t size; // data bytes, without the header and the loss
        MemBlock* prev;
        MemBlock* next;

        static constexpr std::uint32_t kHeaderSize = 24;
        std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this) + kHeaderSize; }
        std::uint8_t* end() { return data() + size; }
        std::uint32_t loss() const { return flags & 0x7Fu; }
        bool isTail() const { return (flags & 0x80u) != 0; }
        static MemBlock* fromData(void* p) {
            return reinterpret_cast<MemBlock*>(static_cast<std::uint8_t*>(p) - kHeaderSize);
        }
    };
    static_assert(sizeof(MemBlock) == MemBlock::kHeaderSize);

    static QKRExpHeap* createRoot(bool errorFlag);
    static QKRExpHeap* create(std::uint32_t size, QKRHeap* parent, bool errorFlag);

    QKRExpHeap(void* data, std::uint32_t size, QKRHeap* parent, bool errorFlag);
    ~QKRExpHeap() override;

    std::uint32_t getHeapType() override { return kHeapType; }
    bool check() override;
    bool dumpSorted() override;
    bool dump() override;
    void doDestroy() override;
    void* doAlloc(std::uint32_t size, int alignment) override;
    void doFree(void* block) override;
    void doFreeAll() override;
    void doFreeTail() override;
    void emptyHook() override {}
    std::int32_t doResize(void* block, std::uint32_t size) override;
    std::int32_t doGetSize(void* block) override;
    std::uint32_t doGetFreeSize() override;
    void* doGetMaxFreeBlock() override;
    std::uint32_t doGetTotalFreeSize() override;
    std::uint8_t doChangeGroupID(std::uint8_t id) override;
    std::uint8_t doGetCurrentGroupID() override { return mCurrentGroupId; }
    void stateRegister(QKRHeapState* state, std::uint32_t id) override;
    bool stateCompare(const QKRHeapState& a, const QKRHeapState& b) override;

    std::uint32_t freeGroup(std::uint8_t id);

    bool isRoot() const { return mIsRoot; }
    bool hasSearchIndex() const { return mIndex != nullptr; }
    // Heaps of at least kIndexFrom data bytes keep a search index over their
    // free blocks (see QKRFreeIndex.h). For tests: heaps created while this is
    // off walk their free list instead.
    static constexpr std::uint32_t kIndexFrom = 0x8000;
    static void useSearchIndex(bool on);
    // The lists as they stand (frees still waiting to be filed are filed
    // first; see QKRPendingFrees.h).
    MemBlock* getFreeListHead();
    MemBlock* getFreeListTail();
    MemBlock* getUsedListHead();
    MemBlock* getUsedListTail();

    void* allocFromHead(std::uint32_t size, int alignment);
    void* allocFromHead(std::uint32_t size);
    void* allocFromTail(std::uint32_t size, int alignment);
    void* allocFromTail(std::uint32_t size);
    void recycleFreeBlock(MemBlock* block);
    void joinTwoBlocks(MemBlock* block);
    void appendUsedList(MemBlock* block);
    void setFreeBlock(MemBlock* block, MemBlock* prev, MemBlock* next);
    void removeFreeBlock(MemBlock* block);
    void removeUsedBlock(MemBlock* block);

protected:
    void* getMaxFreeData() override;

private:
    void resetToOneFreeBlock();
    void replaceFreeBlock(MemBlock* old, MemBlock* fresh);
    void recycleFreeBlock(MemBlock* block, MemBlock* freeBefore);
    bool absorbs(MemBlock* freeBlock, MemBlock* block);
    void setFreeSize(MemBlock* block, std::uint32_t size);
    void indexAdd(MemBlock* block);
    void indexRemove(MemBlock* block);
    void dropBrokenIndex();
    bool filesAtOnce() const;
    bool deferFree(MemBlock* block);
    void settle();
    void settleFrees();
    template <class Field>
    MemBlock* settledList(Field field);
    void fileRun(MemBlock* first, std::uint8_t* end);
    void* takeFromStart(MemBlock* block, std::uint32_t offset, std::uint32_t need);
    bool inRange(const void* p) const;
    bool validUsedPointer(void* p);
    MemBlock* fetchFreeBefore(const void* at);
    void fetchFreeAfter(MemBlock* freeBefore);
    template <class Pred>
    std::uint32_t freeUsedBlocks(Pred pred);
    bool dumpBlocks(bool sorted);
    MemBlock* lowestUsedAbove(MemBlock* floor);
    void dumpUsedLine(MemBlock* block);
    void dumpTail(std::uint32_t usedBytes, int usedCount);

    std::uint8_t mCurrentGroupId;
    bool mIsRoot;
    // Frees since the last allocation, up to kBurstFrom: from there on they
    // wait in mPending.
    static constexpr std::uint8_t kBurstFrom = 8;
    std::uint8_t mFreesInARow;
    MemBlock* mFreeHead;
    MemBlock* mFreeTail;
    MemBlock* mUsedHead;
    MemBlock* mUsedTail;
    qkr::FreeIndex* mIndex;
    qkr::PendingFrees* mPending; // with the index only
};
