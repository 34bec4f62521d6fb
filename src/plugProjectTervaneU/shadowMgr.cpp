/*
 * Keeps one shadow node for each creature and moves it between an inactive and an active list. A
 * creature needs createShadow first, which files its node as inactive; addShadow then resets the
 * node and activates it, and delShadow puts it back for reuse. Calls for a creature with no node
 * in the expected list do nothing. The manager deletes the nodes still listed when it goes.
 */
#include "Game/ShadowMgr.h"

#include <initializer_list>

namespace Game {

ShadowMgr* shadowMgr = nullptr;

ShadowNode::ShadowNode(Creature* creature, int viewCount)
    : mCreature(creature), mViewCount(viewCount), mViewMatrices(new Matrix34f[size_t(viewCount)]) {
    name = "ShadowNode";
}

ShadowNode::~ShadowNode() { delete[] mViewMatrices; }

void ShadowNode::reset() {
    mFlags = 0;
    for (int i = 0; i < mViewCount; i++) mViewMatrices[i].makeIdentity();
}

ShadowMgr::ShadowMgr(int viewCount) : mViewCount(viewCount) {
    name = "ShadowMgr";
    mActive.name = "active";
    mInactive.name = "inactive";
}

// Nodes still listed go with the manager, so that a manager made outside a
// section's heap leaves nothing behind.
ShadowMgr::~ShadowMgr() {
    for (CNode* list : {&mActive, &mInactive})
        while (CNode* n = list->child) {
            n->removeFromParent();
            delete n;
        }
    if (shadowMgr == this) shadowMgr = nullptr;
}

ShadowNode* ShadowMgr::findShadow(CNode& list, Creature* creature) {
    for (CNode* n = list.child; n; n = n->next)
        if (static_cast<ShadowNode*>(n)->mCreature == creature) return static_cast<ShadowNode*>(n);
    return nullptr;
}

ShadowNode* ShadowMgr::createShadow(Creature* creature) {
    // Both lists are searched, so a second call returns the node already made and the created
    // count stays right.
    if (ShadowNode* n = findShadow(mInactive, creature)) return n;
    if (ShadowNode* n = findShadow(mActive, creature)) return n;
    auto* node = new ShadowNode(creature, mViewCount);
    mInactive.add(node);
    mCreatedCount++;
    return node;
}

void ShadowMgr::addShadow(Creature* creature) {
    ShadowNode* n = findShadow(mInactive, creature);
    if (!n) return;
    n->removeFromParent();
    // Old flags and matrices are wiped here, so a reused node doesn't start with its last
    // appearance.
    n->reset();
    mActive.add(n);
}

void ShadowMgr::delShadow(Creature* creature) {
    ShadowNode* n = findShadow(mActive, creature);
    if (!n) return;
    n->removeFromParent();
    mInactive.add(n);
}

void ShadowMgr::destroyShadow(Creature* creature) {
    for (CNode* list : {&mActive, &mInactive})
        while (ShadowNode* n = findShadow(*list, creature)) {
            // The node is unlinked but not deleted here. The search starts again from the head
            // after each removal.
            n->mCreature = nullptr;
            n->removeFromParent();
        }
}

// The nodes are the section heap's: emptied, not freed.
void ShadowMgr::clearLists() {
    mActive.child = nullptr;
    mInactive.child = nullptr;
}

} // namespace Game
