// The solid heap: a stack-like heap for data loaded once and released all
// together. Blocks are taken from the head upwards or from the tail downwards,
// with no header and no single free; adjustSize shrinks the heap's block in
// its parent to the part actually used. A single free is refused with a line,
// except while the heap's end (its destruction, freeAll or freeTail) runs
// the disposers of the part that ends: what they free there goes with it.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRHeap.h"

class QKRSolidHeap : public QKRHeap {
public:
    static constexpr std::uint32_t kHeapType = 0x534C4944; // 'SLID'
    static constexpr std::uint32_t kObjectSize = 240;
    // Sizes and alignments are at least pointer-sized on the host.
    static constexpr std::uint32_t kGranule = 8;

    static QKRSolidHeap* create(std::uint32_t size, QKRHeap* parent, bool errorFlag);

    QKRSolidHeap(void* data, std::uint32_t size, QKRHeap* parent, bool errorFlag);
    ~QKRSolidHeap() override;

    std::int32_t adjustSize();
    void* allocFromHead(std::uint32_t size, int alignment);
    void* allocFromTail(std::uint32_t size, int alignment);

    std::uint32_t getHeapType() override { return kHeapType; }
    bool check() override;
    bool dump() override;
    void doDestroy() override;
    void* doAlloc(std::uint32_t size, int alignment) override;
    void doFree(void* block) override;
    void doFreeAll() override;
    void doFreeTail() override;
    void emptyHook() override {}
    std::int32_t doResize(void* block, std::uint32_t size) override;
    std::int32_t doGetSize(void* block) override;
    std::uint32_t doGetFreeSize() override { return mFreeSize; }
    void* doGetMaxFreeBlock() override { return mHeadPos; }
    std::uint32_t doGetTotalFreeSize() override { return mFreeSize; }
    void stateRegister(QKRHeapState* state, std::uint32_t id) override;
    bool stateCompare(const QKRHeapState& a, const QKRHeapState& b) override;

    std::uint8_t* getHeadPos() const { return mHeadPos; }
    std::uint8_t* getTailPos() const { return mTailPos; }

private:
    // Runs the disposers of [from, mEnd) with their frees there taken.
    void disposeEnding(std::uint8_t* from);

    std::uint32_t mFreeSize;
    std::uint8_t* mHeadPos;
    std::uint8_t* mTailPos;
    // The start of the part whose end is running; null otherwise.
    std::uint8_t* mEndingFrom = nullptr;
};
