/*
 * Keeps a doubly linked list whose links carry their own neighbour pointers and, in mList, the
 * list they belong to; the list neither allocates nor frees them. Append, prepend and insert take
 * a link out of its current list first, so it is in one list at a time.
 */
#include "QSystem/QSupport/QSUPtrList.h"

QSUPtrLink::~QSUPtrLink() {
    if (mList) mList->unlink(this);
}

QSUPtrList::~QSUPtrList() {
    // The links keep their neighbour pointers but no longer think they are in
    // a list, so destroying them later leaves this (dead) list alone.
    QSUPtrLink* link = mHead;
    for (std::uint32_t i = 0; i < mCount && link; i++) {
        QSUPtrLink* next = link->mNext;
        link->mList = nullptr;
        link = next;
    }
}

void QSUPtrList::initiate() {
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
}

// The link must be in this list. Its own pointers are left as they were, so the caller has to
// relink it or clear mList.
void QSUPtrList::unlink(QSUPtrLink* link) {
    if (mCount == 1) {
        mHead = nullptr;
        mTail = nullptr;
    } else if (link == mHead) {
        mHead = link->mNext;
        mHead->mPrev = nullptr;
    } else if (link == mTail) {
        mTail = link->mPrev;
        mTail->mNext = nullptr;
    } else {
        link->mPrev->mNext = link->mNext;
        link->mNext->mPrev = link->mPrev;
    }
    mCount--;
}

// Expects a detached link; one still in a list would leave its old neighbours pointing at it.
void QSUPtrList::linkAtTail(QSUPtrLink* link) {
    link->mList = this;
    link->mNext = nullptr;
    if (mHead) {
        link->mPrev = mTail;
        mTail->mNext = link;
    } else {
        link->mPrev = nullptr;
        mHead = link;
    }
    mTail = link;
    mCount++;
}

void QSUPtrList::linkAtHead(QSUPtrLink* link) {
    link->mList = this;
    link->mPrev = nullptr;
    if (mHead) {
        link->mNext = mHead;
        mHead->mPrev = link;
    } else {
        link->mNext = nullptr;
        mTail = link;
    }
    mHead = link;
    mCount++;
}

bool QSUPtrList::append(QSUPtrLink* link) {
    if (link->mList) link->mList->unlink(link);
    linkAtTail(link);
    return true;
}

bool QSUPtrList::prepend(QSUPtrLink* link) {
    if (link->mList) link->mList->unlink(link);
    linkAtHead(link);
    return true;
}

bool QSUPtrList::insert(QSUPtrLink* before, QSUPtrLink* link) {
    // Tested before null, so an empty list with a null 'before' takes this path, with the same
    // result as append.
    if (before == mHead) return prepend(link);
    if (!before) return append(link);
    if (before->mList != this) return false;
    if (link == before) return true;
    if (link->mList) link->mList->unlink(link);
    // Read after the unlink, which may change it: in A, B, C, moving B before C turns C's mPrev
    // from B to A.
    QSUPtrLink* prev = before->mPrev;
    if (!prev) { // the link was the head and 'before' has just become it
        linkAtHead(link);
        return true;
    }
    link->mList = this;
    link->mPrev = prev;
    link->mNext = before;
    prev->mNext = link;
    before->mPrev = link;
    mCount++;
    return true;
}

bool QSUPtrList::remove(QSUPtrLink* link) {
    if (!link || link->mList != this) return false;
    unlink(link);
    // Otherwise the link's destructor would unlink it again and lower mCount twice.
    link->mList = nullptr;
    return true;
}

QSUPtrLink* QSUPtrList::getNthLink(std::uint32_t index) const {
    if (index >= mCount) return nullptr;
    QSUPtrLink* link = mHead;
    for (std::uint32_t i = 0; i < index; i++) link = link->mNext;
    return link;
}
