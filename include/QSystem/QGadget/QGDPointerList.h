// A doubly linked list of values whose nodes the list allocates itself, and
// its pointer instance TList_pointer_void.
#pragma once

#include <cstdint>

#include "QSystem/QGadget/QGDAllocator.h"

namespace QGadget {

// Stops the program for a copy assignment of a list.
[[noreturn]] void listAssignmentUnavailable(const char* signature);

template <typename Element, typename Allocator = TAllocator<Element>>
class TList {
public:
    struct Node {
        Node* mNext;
        Node* mPrev;
        Element mValue;
    };

    explicit TList(const Allocator& allocator = Allocator()) : mAllocator(allocator) {
        mCount = 0;
        mEnd.mNext = &mEnd;
        mEnd.mPrev = &mEnd;
    }
    ~TList() { clear(); }
    TList(const TList&) = delete;
    // Not available: stops the program.
    TList& operator=(const TList&) {
        listAssignmentUnavailable(
            "QGadget::TList<Element, Allocator>& QGadget::TList<Element, Allocator>::operator=(const "
            "QGadget::TList<Element, Allocator>&) [with Element = void*; Allocator = QGadget::TAllocator<void*>]");
    }

    // A new node holding value before position; answers it.
    Node* insert(Node* position, const Element& value) {
        Node* before = position->mPrev;
        Node* node = new Node{position, before, value};
        before->mNext = node;
        position->mPrev = node;
        ++mCount;
        return node;
    }
    // Unlinks and frees node; answers the node after it.
    Node* erase(Node* node) {
        Node* next = node->mNext;
        node->mPrev->mNext = next;
        next->mPrev = node->mPrev;
        delete node;
        --mCount;
        return next;
    }
    void clear() {
        for (Node* it = begin(); it != end();) it = erase(it);
    }
    void push_back(const Element& value) { insert(end(), value); }

    Node* begin() { return mEnd.mNext; }
    Node* end() { return &mEnd; }
    std::uint32_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

private:
    Allocator mAllocator;
    std::uint32_t mCount;
    Node mEnd{}; // the sentinel; its value is never read
};

class TList_pointer_void : public TList<void*> {
public:
    explicit TList_pointer_void(const TAllocator<void*>& allocator = TAllocator<void*>()) : TList<void*>(allocator) {}
    // Not available: stops the program.
    [[noreturn]] TList_pointer_void& operator=(const TList_pointer_void&);
};

} // namespace QGadget
