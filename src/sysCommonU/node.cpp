/*
 * Links nodes into a tree through a parent pointer, a first child and a doubly linked sibling
 * chain. Nothing here allocates or deletes a node; the methods change links, and a chain found to
 * loop ends in a panic.
 */
#include "CNode.h"

#include "QSystem/QUtility/QUTException.h"

namespace {
const char* const kNodeSource = "sysCommonU/node";
}

int CNode::getChildCount() {
    int count = 0;
    for (CNode* n = child; n; n = n->next) ++count;
    return count;
}

// Walks the child chain from the first child; meeting `node` a second time
// means the chain has been closed into a loop.
static void checkAddLoop(CNode* first, CNode* node) {
    int count = 0;
    for (CNode* n = first; n; n = n->next) {
        // One meeting is expected, since the node was just linked in.
        if (n == node && ++count == 2) QUTException::panic(kNodeSource, __LINE__, "CNode add err count %d\n", count);
    }
}

// The node's own next link is kept, so siblings already chained behind it come along; the parent
// is set on the node alone.
void CNode::add(CNode* node) {
    if (!child) {
        child = node;
    } else {
        CNode* last = child;
        while (last->next) last = last->next;
        last->next = node;
        node->prev = last;
    }
    node->parent = this;
    checkAddLoop(child, node);
}

void CNode::addHead(CNode* node) {
    if (child) {
        node->parent = this;
        CNode* oldFirst = child;
        child = node;
        node->prev = nullptr;
        node->next = oldFirst;
        oldFirst->prev = node;
        return;
    }
    // This branch keeps node->next as it came, which is why the loop check runs here and not
    // above, where next is overwritten.
    child = node;
    node->parent = this;
    checkAddLoop(child, node);
}

void CNode::concat(CNode* other) {
    // Checked before linking, because appending a node that is already in the chain would close
    // it.
    for (CNode* n = this; n; n = n->next) {
        if (n == other) QUTException::panic(kNodeSource, __LINE__, "CNode concat Loop Err!\n");
    }
    CNode* last = this;
    while (last->next) last = last->next;
    last->next = other;
    other->prev = last;
}

void CNode::removeFromParent() {
    if (!parent || !parent->child) return;
    CNode* before = nullptr;
    for (CNode* n = parent->child; n; before = n, n = n->next) {
        if (n != this) continue;
        if (before)
            before->next = next;
        else
            parent->child = next;
        if (next) next->prev = before;
        // Cleared links let the node be added elsewhere without dragging its old siblings along.
        parent = nullptr;
        next = nullptr;
        prev = nullptr;
        return;
    }
}

// With three children, index 3 returns null and index 4 panics.
CNode* CNode::getChildAt(int index) {
    CNode* n = child;
    for (int i = 0; i < index; ++i) {
        if (!n) QUTException::panic(kNodeSource, __LINE__, "%d child (realchild = %d)!\n", index, getChildCount());
        n = n->next;
    }
    return n;
}

int CNode::getChainLength() {
    int length = 1;
    for (CNode* n = next; n; n = n->next) ++length;
    return length;
}
