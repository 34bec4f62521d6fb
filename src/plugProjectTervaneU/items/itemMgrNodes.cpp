// How the node lists enter, make and kill their items.
#include "Game/Items/itemMgr.h"
#include "ZSM/ObjMgr.h"

namespace Game {

namespace {
// The quiet kill of the managers: the death is not counted.
constexpr int kKillUncounted = 1;
} // namespace

void killItemQuietly(BaseItem* item) {
    CreatureKillArg arg(kKillUncounted);
    item->kill(&arg);
}

void BaseItemMgr::unlinkSoundObject(BaseItem* item) {
    if (item->mSoundCreature && ZSM::objMgr) ZSM::objMgr->unlink(item->mSoundCreature);
}

void TNodeItemMgr::setupDependencies() {
    for (CNode* n = mNodeObjectMgr.root.child; n; n = n->next)
        static_cast<TObjectNode<BaseItem>*>(n)->object->setupDependencies();
}

// Only plants and rocks take their items out of the list as they die; the
// node of any other kind goes here, so that every kind's list ends empty.
void TNodeItemMgr::killAll() {
    while (CNode* first = mNodeObjectMgr.root.child) {
        BaseItem* item = static_cast<TObjectNode<BaseItem>*>(first)->object;
        killItemQuietly(item);
        unlinkSoundObject(item);
        if (mNodeObjectMgr.root.child == first) first->removeFromParent();
    }
}

void TNodeItemMgr::entry(BaseItem* item) {
    item->mMgr = this;
    mNodeObjectMgr.add(item);
    item->postConstruct();
}

BaseItem* TNodeItemMgr::birth() {
    BaseItem* item = createItem();
    entry(item);
    return item;
}

BaseItem* bornAt(BaseItem* item, const Vector3f& position) {
    item->init(nullptr);
    item->setPosition(position, false);
    return item;
}

BaseItem* TNodeItemMgr::birthAt(const Vector3f& position) { return bornAt(birth(), position); }

} // namespace Game
