/*
 * Keeps a counted, circular, doubly linked list of nodes that it links but does not allocate or
 * free. An empty list is the sentinel linked to itself, so linking and unlinking need no null
 * checks at either end.
 */
#include "QSystem/QGadget/QGDNodeList.h"

#include "QSystem/QKernel/QKRLog.h"

namespace QGadget {

void TNodeLinkList::Initialize() {
    mCount = 0;
    mSentinel.mNext = &mSentinel;
    mSentinel.mPrev = &mSentinel;
}

void TNodeLinkList::link(TLinkListNode* position, TLinkListNode* node) {
    TLinkListNode* before = position->mPrev;
    node->mNext = position;
    node->mPrev = before;
    before->mNext = node;
    position->mPrev = node;
}

void TNodeLinkList::unlink(TLinkListNode* node) {
    node->mPrev->mNext = node->mNext;
    node->mNext->mPrev = node->mPrev;
    node->mNext = nullptr;
    node->mPrev = nullptr;
}

TLinkListNode* TNodeLinkList::InsertBefore(TLinkListNode* position, TLinkListNode* node) {
    link(position, node);
    ++mCount;
    return node;
}

// Returns the node that followed, so a caller can remove nodes while walking.
TLinkListNode* TNodeLinkList::Unlink(TLinkListNode* node) {
    TLinkListNode* next = node->mNext;
    unlink(node);
    --mCount;
    return next;
}

void TNodeLinkList::RemoveAll(TLinkListNode* node) {
    // A node is in a list at most once, so the walk ends at the first match.
    for (TLinkListNode* it = begin(); it != end(); it = it->mNext) {
        if (it == node) {
            Unlink(it);
            return;
        }
    }
}

void TNodeLinkList::MoveNode(TLinkListNode* position, TNodeLinkList& other, TLinkListNode* node) {
    // In both cases the node is already in place. Going on with node equal to position would null
    // its links and make link() follow a null mPrev.
    if (node == position || node->mNext == position) return;
    other.Unlink(node);
    InsertBefore(position, node);
}

TLinkListNode* TNodeLinkList::Find(const TLinkListNode*) {
    QKRUnimplemented("QGadget::TLinkListNode* QGadget::TNodeLinkList::Find(const QGadget::TLinkListNode*)");
}

} // namespace QGadget
