// A node-list manager's items and nodes are the section heap's to free; a
// test without that heap frees them itself (before the sound manager their
// sound objects leave).
#pragma once

#include "Game/Items/itemMgr.h"

namespace itemtest {

inline void freeNodeItems(Game::TNodeItemMgr& mgr) {
    while (CNode* node = mgr.mNodeObjectMgr.root.child) {
        Game::BaseItem* item = static_cast<TObjectNode<Game::BaseItem>*>(node)->object;
        node->removeFromParent();
        delete node;
        delete item;
    }
}

} // namespace itemtest
