// Auto-stop nodes: a released object's flagged effect lives on in a node
// that keeps a copy of the object's last place, until the effect ends or
// the node's countdown runs out.
#include <new>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAIObject.h"

namespace {

// Each node of the block is in exactly one of the two lists, and taking or freeing it moves it
// across.
struct AutoStopState {
    QAIAutoStopNode* nodes = nullptr;
    int32_t count = 0;
    QAIAutoStopNode* freeList = nullptr;
    QAIAutoStopNode* activeList = nullptr;
};

AutoStopState& autoStopState() {
    static AutoStopState state;
    return state;
}

void autoStopUnlink(QAIAutoStopNode*& list, QAIAutoStopNode* node) {
    // A node without a predecessor is taken to be the head, so the list passed in must be the one
    // that holds the node.
    if (node->previous)
        node->previous->next = node->next;
    else
        list = node->next;
    if (node->next) node->next->previous = node->previous;
    node->previous = node->next = nullptr;
}

void autoStopPushFront(QAIAutoStopNode*& list, QAIAutoStopNode* node) {
    node->previous = nullptr;
    node->next = list;
    if (list) list->previous = node;
    list = node;
}

void autoStopFree(AutoStopState& s, QAIAutoStopNode* node) {
    autoStopUnlink(s.activeList, node);
    node->sound = nullptr;
    autoStopPushFront(s.freeList, node);
}

} // namespace

void QAIBasic::initAutoStopNodes() {
    AutoStopState& s = autoStopState();
    // Old lists are forgotten, not freed. If the count or the allocation fails, both lists stay
    // empty and takeAutoStopNode() returns null.
    s = AutoStopState{};
    const int32_t count = QAIGlobalParameter::values().AutoStopNodeCount;
    if (count <= 0) return;
    void* block = allocInterface(uint32_t(sizeof(QAIAutoStopNode)) * uint32_t(count), 4);
    if (!block) return;
    s.nodes = static_cast<QAIAutoStopNode*>(block);
    s.count = count;
    // Pushing from the last node to the first leaves the free list in index order, with node 0 at
    // its head.
    for (int32_t i = count - 1; i >= 0; --i) autoStopPushFront(s.freeList, new (&s.nodes[i]) QAIAutoStopNode());
}

QAIAutoStopNode* QAIBasic::takeAutoStopNode(int32_t lifetime) {
    AutoStopState& s = autoStopState();
    QAIAutoStopNode* node = s.freeList;
    if (!node) return nullptr;
    autoStopUnlink(s.freeList, node);
    // The caller has to attach a sound before the next processAutoStopNodes(), which frees nodes
    // that have none.
    node->sound = nullptr;
    node->countdown = lifetime;
    autoStopPushFront(s.activeList, node);
    return node;
}

void QAIBasic::processAutoStopNodes() {
    AutoStopState& s = autoStopState();
    QAIAutoStopNode* node = s.activeList;
    while (node) {
        // The successor is read first, because freeing the node relinks it into the free list.
        QAIAutoStopNode* next = node->next;
        // The old value is tested, so a lifetime of 3 stops the sound on the third pass. A
        // lifetime of 0 or less starts below 1 and counts away from it, leaving the node until its
        // sound ends.
        const int32_t was = node->countdown--;
        if (!node->sound) {
            autoStopFree(s, node);
        } else if (was == 1) {
            // The stop clears the sound's handle, which is the node.
            node->sound->stop(0);
            autoStopFree(s, node);
        }
        node = next;
    }
}

uint32_t QAIBasic::getActiveAutoStopNodeCount() {
    uint32_t n = 0;
    for (const QAIAutoStopNode* node = autoStopState().activeList; node; node = node->next) ++n;
    return n;
}

void QAIBasic::resetAutoStopNodesForTests() { autoStopState() = AutoStopState{}; }
