// The registry with its fixed order of kinds.
#include "Game/Items/itemMgr.h"

#include "Game/GameSystem.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Items/ItemRock.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "Game/Items/ItemZibbihead.h"
#include "System.h"

namespace Game {

ItemMgr* itemMgr = nullptr;

// --- the registry ------------------------------------------------------------

ItemMgr::ItemMgr() { name = "アイテムマネージャ"; }

// The globals are nulled with the registry, so that later code tests null and does not follow a
// pointer to a manager that is gone.
ItemMgr::~ItemMgr() { clearGlobalPointers(); }

void ItemMgr::doViewportDraw(Viewport* viewport) {
    // The nodes hold GenericObjectMgr pointers. The loops further down cast them on to BaseItemMgr
    // without a check, so nothing else may be added to this list.
    for (CNode* n = root.child; n; n = n->next)
        static_cast<TObjectNode<GenericObjectMgr>*>(n)->object->doViewportDraw(viewport);
}

void ItemMgr::loadResources() {
    for (CNode* n = root.child; n; n = n->next) static_cast<TObjectNode<GenericObjectMgr>*>(n)->object->loadResources();
}

namespace {

// How a kind's manager comes by its files.
enum class Loading {
    kLoadResources, // loadResources before it is added
    kAddThenOwn,    // added first, then it loads its own (the onyons)
    kConstructor,   // its constructor loads or it loads nothing
};

// Which flag bit a kind needs; 0: made in every section.
constexpr int kAlways = 0;

// make allocates the manager and sets the kind's global; clear only nulls that global and frees
// nothing.
struct KindEntry {
    const char* label;
    int needs;
    Loading loading;
    BaseItemMgr* (*make)();
    void (*clear)();
};

template <typename M, M*& Global>
BaseItemMgr* makeKind() {
    // The global is a template argument, so each kind gets its own small function. It is set
    // before createManagers calls loadResources, and the kind's loading code can already reach its
    // manager through it.
    Global = new M;
    return Global;
}

template <typename M, M*& Global>
void clearKind() {
    Global = nullptr;
}

template <typename M, M*& Global>
constexpr KindEntry kind(const char* label, int needs, Loading loading) {
    return KindEntry{label, needs, loading, &makeKind<M, Global>, &clearKind<M, Global>};
}

// The order is the generators' kind index: kept exactly.
const KindEntry kKinds[] = {
    kind<ItemBarrel::Mgr, ItemBarrel::mgr>("-Barrel-", kAlways, Loading::kLoadResources),
    kind<ItemUjamushi::Mgr, ItemUjamushi::mgr>("-Ujamushi-", kAlways, Loading::kLoadResources),
    kind<ItemWeed::Mgr, ItemWeed::mgr>("-Weed-", ItemMgr::kSurfaceKinds, Loading::kLoadResources),
    kind<ItemDownFloor::Mgr, ItemDownFloor::mgr>("-DownFloor-", kAlways, Loading::kLoadResources),
    kind<ItemTreasure::Mgr, ItemTreasure::mgr>("-Treasure-", kAlways, Loading::kLoadResources),
    kind<ItemZibbihead::Mgr, ItemZibbihead::mgr>("-ZibbiHead-", kAlways, Loading::kLoadResources),
    kind<ItemPlant::Mgr, ItemPlant::mgr>("-Plant-", ItemMgr::kSurfaceKinds, Loading::kLoadResources),
    kind<ItemRock::Mgr, ItemRock::mgr>("-Rock-", ItemMgr::kSurfaceKinds, Loading::kLoadResources),
    kind<ItemHoney::Mgr, ItemHoney::mgr>("-Honey-", kAlways, Loading::kLoadResources),
    kind<ItemOnyon::Mgr, ItemOnyon::mgr>("-Onyon-", kAlways, Loading::kAddThenOwn),
    kind<ItemHole::Mgr, ItemHole::mgr>("-Hole-", ItemMgr::kCaveKinds, Loading::kLoadResources),
    kind<ItemCave::Mgr, ItemCave::mgr>("-Cave-", ItemMgr::kSurfaceKinds, Loading::kLoadResources),
    kind<ItemBigFountain::Mgr, ItemBigFountain::mgr>("-BigFountain-", ItemMgr::kCaveKinds, Loading::kLoadResources),
    kind<ItemBridge::Mgr, ItemBridge::mgr>("-Bridge-", ItemMgr::kSurfaceKinds, Loading::kLoadResources),
    kind<ItemGateMgr, itemGateMgr>("-Gate-", kAlways, Loading::kConstructor),
    kind<ItemDengekiGate::Mgr, ItemDengekiGate::mgr>("-DengekiGate-", ItemMgr::kSurfaceKinds, Loading::kConstructor),
};

void heapProbeStart(const char* label) {
    if (sys) sys->heapStatusStart(label, nullptr);
}
void heapProbeEnd(const char* label) {
    if (sys) sys->heapStatusEnd(label);
}

} // namespace

// Walks kKinds in order and makes each kind that is always needed or shares a bit with flags. With
// only kSurfaceKinds set, the weeds and the bridge are made while the hole and the big fountain
// are skipped.
void ItemMgr::createManagers(int flags) {
    for (const KindEntry& k : kKinds) {
        heapProbeStart(k.label);
        if (k.needs != kAlways && !(flags & k.needs)) {
            // A skipped kind's global is nulled, so that testing it tells whether the kind exists
            // in this section.
            k.clear();
            // The skip path has to close its heap probe too, or the start above would be left
            // without its end.
            heapProbeEnd(k.label);
            continue;
        }
        BaseItemMgr* mgr = k.make();
        if (k.loading == Loading::kLoadResources) mgr->loadResources();
        addMgr(mgr);
        // Called through the global because the loader belongs to the onyon manager; makeKind has
        // set it a few lines earlier.
        if (k.loading == Loading::kAddThenOwn) ItemOnyon::mgr->loadOnyonResources();
        heapProbeEnd(k.label);
    }
}

void ItemMgr::clearGlobalPointers() {
    for (const KindEntry& k : kKinds) k.clear();
}

ItemRock::Mgr* ItemMgr::addExitRocks() {
    // Calling this again is harmless: an existing manager, from createManagers or an earlier call,
    // is handed back and nothing is loaded twice.
    if (ItemRock::mgr) return ItemRock::mgr;
    static constexpr const char* kLabel = "-Rock-";
    heapProbeStart(kLabel);
    ItemRock::mgr = new ItemRock::Mgr;
    ItemRock::mgr->loadResources();
    addMgr(ItemRock::mgr);
    heapProbeEnd(kLabel);
    return ItemRock::mgr;
}

void ItemMgr::setupDependencies() {
    for (CNode* n = root.child; n; n = n->next)
        static_cast<BaseItemMgr*>(static_cast<TObjectNode<GenericObjectMgr>*>(n)->object)->setupDependencies();
}

void ItemMgr::onCreateComplete() {
    for (CNode* n = root.child; n; n = n->next)
        static_cast<BaseItemMgr*>(static_cast<TObjectNode<GenericObjectMgr>*>(n)->object)->onCreateComplete();
}

// The index counts the nodes now in the list, so a kind that was skipped or dropped takes up no
// number. A manager that is not in the list gives -1.
int ItemMgr::getIndexOf(BaseItemMgr* mgr) {
    int index = 0;
    for (CNode* n = root.child; n; n = n->next, ++index)
        if (static_cast<TObjectNode<GenericObjectMgr>*>(n)->object == mgr) return index;
    return -1;
}

// The reverse of getIndexOf. A negative index, such as its -1, and one past the end both give
// null.
BaseItemMgr* ItemMgr::getMgrAt(int index) {
    if (index < 0) return nullptr;
    CNode* n = root.child;
    for (int i = 0; n && i < index; ++i) n = n->next;
    return n ? static_cast<BaseItemMgr*>(static_cast<TObjectNode<GenericObjectMgr>*>(n)->object) : nullptr;
}

// The first match in list order wins, and null means that no manager answers to the id.
BaseItemMgr* ItemMgr::findMgrById(ID32 id) {
    for (CNode* n = root.child; n; n = n->next) {
        auto* mgr = static_cast<BaseItemMgr*>(static_cast<TObjectNode<GenericObjectMgr>*>(n)->object);
        if (ID32(mgr->getItemID()).match(id.getID(), '*')) return mgr;
    }
    return nullptr;
}

// Kills the items while the manager is still registered, then takes it from the game system and
// from this list. The manager is not deleted, and the caller has to null the kind's global.
void ItemMgr::dropKind(BaseItemMgr* mgr) {
    mgr->killAll();
    if (gameSystem) gameSystem->detachObjectMgr(mgr);
    remove(mgr);
}

// Each global is nulled after its drop, so a second call does nothing. Afterwards throwDrop
// returns null, plantParms falls back to its defaults, and addExitRocks can make a fresh rock
// manager.
void ItemMgr::killSurfaceItems() {
    if (ItemPlant::mgr) {
        dropKind(ItemPlant::mgr);
        ItemPlant::mgr = nullptr;
    }
    if (ItemRock::mgr) {
        dropKind(ItemRock::mgr);
        ItemRock::mgr = nullptr;
    }
    if (ItemHoney::mgr) {
        dropKind(ItemHoney::mgr);
        ItemHoney::mgr = nullptr;
    }
}

} // namespace Game
