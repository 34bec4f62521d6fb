// The intrusive node list of the library's toolkit: elements embed a
// TLinkListNode, and the list strings them around a sentinel without
// allocating.
#pragma once

#include <cstdint>

namespace QGadget {

struct TLinkListNode {
    TLinkListNode* mNext = nullptr;
    TLinkListNode* mPrev = nullptr;

    TLinkListNode* getNext() const { return mNext; }
    TLinkListNode* getPrev() const { return mPrev; }
};

class TNodeLinkList {
public:
    TNodeLinkList() { Initialize(); }
    TNodeLinkList(const TNodeLinkList&) = delete;
    TNodeLinkList& operator=(const TNodeLinkList&) = delete;

    // Empty: the sentinel points to itself both ways.
    void Initialize();

    // Links node before position (the sentinel, end(), appends) and returns it.
    TLinkListNode* InsertBefore(TLinkListNode* position, TLinkListNode* node);
    // Unlinks node and returns the node that followed it.
    TLinkListNode* Unlink(TLinkListNode* node);
    // Unlinks node wherever it is in this list.
    void RemoveAll(TLinkListNode* node);
    // Moves node out of `other` to just before position in this list; nothing
    // when node is position or already directly before it.
    void MoveNode(TLinkListNode* position, TNodeLinkList& other, TLinkListNode* node);
    // Not available: stops the program.
    [[noreturn]] TLinkListNode* Find(const TLinkListNode* node);

    TLinkListNode* begin() { return mSentinel.mNext; }
    TLinkListNode* end() { return &mSentinel; }
    const TLinkListNode* begin() const { return mSentinel.mNext; }
    const TLinkListNode* end() const { return &mSentinel; }
    std::uint32_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

private:
    static void link(TLinkListNode* position, TLinkListNode* node);
    static void unlink(TLinkListNode* node);

    std::uint32_t mCount;
    TLinkListNode mSentinel;
};

} // namespace QGadget
