// The globals of the kinds whose managers are the least ones yet, and the
// gate managers.
#include <cstring>

#include "Game/ItemBarrel.h"
#include "Game/ItemBridge.h"
#include "Game/ItemDownFloor.h"
#include "Game/ItemGate.h"
#include "Game/ItemPlant.h"
#include "Game/ItemRock.h"
#include "Game/ItemTreasure.h"
#include "Game/ItemUjamushi.h"
#include "Game/ItemWeed.h"

namespace Game {

ItemBarrel::Mgr* ItemBarrel::mgr = nullptr;
ItemBridge::Mgr* ItemBridge::mgr = nullptr;
ItemDownFloor::Mgr* ItemDownFloor::mgr = nullptr;
ItemRock::Mgr* ItemRock::mgr = nullptr;
ItemTreasure::Mgr* ItemTreasure::mgr = nullptr;
ItemUjamushi::Mgr* ItemUjamushi::mgr = nullptr;
ItemWeed::Mgr* ItemWeed::mgr = nullptr;

ItemGateMgr* itemGateMgr = nullptr;
ItemDengekiGate::Mgr* ItemDengekiGate::mgr = nullptr;

void ItemGateMgr::setupDependencies() {
    // Follows the sibling links from the root's first child; with no gates that child is null and
    // nothing runs.
    for (CNode* n = mNodeObjectMgr.root.child; n; n = n->next)
        static_cast<TObjectNode<ItemGate>*>(n)->object->setupDependencies();
}

ItemGate* ItemGateMgr::birth() {
    auto* gate = new ItemGate;
    // The manager link and the list entry are both in place before postConstruct runs.
    gate->mMgr = this;
    mNodeObjectMgr.add(gate);
    gate->postConstruct();
    return gate;
}

BaseItem* ItemGateMgr::birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) {
    return bornAt(birth(), position);
}

// Only the first four characters count: "gate" and "gate2" give 0, while "gat" or "door" gives -1.
// The name must not be null.
int ItemGateMgr::getGateKind(const char* name) { return std::strncmp(name, "gate", 4) == 0 ? 0 : -1; }

BaseItem* ItemDengekiGate::Mgr::birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) {
    auto* gate = new ItemDengekiGate;
    // Dengeki gates join through entry(), not through ItemGateMgr's node list, so
    // ItemGateMgr::setupDependencies does not reach them.
    entry(gate);
    return bornAt(gate, position);
}

} // namespace Game
