// Defined in src/plugProjectTervaneU/items.
// The item managers and the item registry. Every item kind has one manager
// that loads the kind's model, animations and collision data, makes its
// items, kills them all when asked and hands the per-frame operations on to
// them. The managers hold their items in one of three ways: a node list of
// base items (TNodeItemMgr), a node list of one item class (NodeItemMgr) or a
// pool made once (FixedSizeItemMgr). The registry (ItemMgr, `itemMgr`)
// makes a section's managers in a fixed order, keeps them in a list, hands
// the game system's per-frame calls on to them and finds a manager by its
// position or its four-character id.
//
// Managers and items live on the section's heap and go with it: nothing
// here frees an item or a manager one by one, and nothing allocates outside
// that heap once the section runs.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Delegate.h"
#include "Game/Items/BaseItem.h"
#include "ID32.h"
#include "ObjectMgr.h"

class CollPartFactory;
class ModelMgr;
class Platform;
class Q3DModelData;
class QKRArchive;
class QKRFileLoader;
class Stream;

namespace LoadResource {
class Node;
}

namespace Game {

class PlatAttacher;

// What a generator hands a manager's birth: the plain kind chooses no
// shape (index 0); kinds derive their own data.
class GenItemParm {
public:
    virtual ~GenItemParm() = default;
    virtual int getShapeIndex() { return 0; }
};

class BaseItemMgr : public GenericObjectMgr {
public:
    BaseItemMgr() = default;
    virtual ~BaseItemMgr() = default;
    BaseItemMgr(const BaseItemMgr&) = delete;
    BaseItemMgr& operator=(const BaseItemMgr&) = delete;

    // The holding classes hand these on to their items.
    void doAnimation() override {}
    void doEntry() override {}
    void doSetView(int) override {}
    void doViewCalc() override {}
    void doSimulation(float) override {}
    void doDirectDraw(Graphics&) override {}
    void loadResources() override { doLoadResources(); }

    // Every item's dependencies, once every manager of the section exists.
    virtual void setupDependencies() = 0;
    // The holding classes kill every item; a manager that keeps the base's
    // (the gates') leaves its items alive.
    virtual void killAll() {}
    // Builds the item's model from the kind's model data (the item's onInit
    // asks for it).
    virtual void setup(BaseItem*) {}
    virtual void onCreateComplete() {}
    virtual void doLoadResources() {}
    virtual uint32_t getItemID() = 0;
    // Makes and places one item for a generator (rotation in radians).
    virtual BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) = 0;
    virtual void generatorWrite(Stream&, GenItemParm*) {}
    virtual void generatorRead(Stream&, GenItemParm*, uint32_t) {}
    virtual uint32_t generatorLocalVersion() { return makeID32("0000"); }
    // The model data of the parm's shape; none for a negative index or one
    // past the count.
    virtual Q3DModelData* generatorGetShape(GenItemParm* parm) {
        const int index = parm ? parm->getShapeIndex() : 0;
        return index < 0 || index >= mModelDataCount ? nullptr : mModelData[index];
    }
    virtual GenItemParm* generatorNewItemParm() { return new GenItemParm; }

    // --- the kinds' loading steps --------------------------------------------
    // `count` null slots; a negative count stops the game.
    void allocModelData(int count);
    // "<folder>/<name>" mounted at the current heap's head; none when the
    // file is missing.
    QKRArchive* openArchive(const char* fileName);
    // The same at the heap's tail, kept until closeTextArchive.
    QKRArchive* openTextArchive(const char* fileName);
    void closeTextArchive();
    // The model file of the archive as model data at `index`; an index
    // outside the slots or a missing file stops the game.
    void loadModelData(const char* fileName, int index, uint32_t modelFlags);
    Q3DModelData* getModelData(int index);
    // The animation list of `archive` for model data 0, its animations from
    // the main archive; a list that cannot be built stops the game.
    void loadAnimMgr(QKRFileLoader* archive, const char* fileName);
    // None when the file is missing.
    void loadCollPartFactory(QKRFileLoader* archive, const char* fileName);
    // A missing file stops the game.
    Platform* createPlatform(QKRFileLoader* archive, const char* fileName);
    PlatAttacher* createPlatAttacher(QKRFileLoader* archive, const char* fileName);

    // The sound object of a killed item leaves the creature sound list.
    static void unlinkSoundObject(BaseItem* item);

    const char* mName = "BaseItem";
    LoadResource::Node* mTextArchiveNode = nullptr;
    int mReserved = 0;
    int mModelDataCount = 0;
    Q3DModelData** mModelData = nullptr;
    SysShape::AnimMgr* mAnimMgr = nullptr;
    CollPartFactory* mCollPartFactory = nullptr;
    const char* mObjectPathName = nullptr; // the kind's folder
    QKRArchive* mArchive = nullptr;

private:
    LoadResource::Node* mountArchive(const char* fileName, int direction, char (&path)[256]);
    // The disc path of `archive` when it is the kind's main or text archive,
    // or for none the last archive whose mount was refused, so a stop while
    // its contents are read names the file the player must repair.
    const char* pathOf(const QKRFileLoader* archive) const;

    char mArchivePath[256] = {};        // the main archive's disc path, once opened
    char mTextArchivePath[256] = {};    // the text archive's, once opened
    const char* mRefusedPath = nullptr; // the last of the two that could not be mounted
};

// A manager whose per-frame calls go to every item its holder keeps, in
// the holder's order.
template <typename Holder>
class HoldingItemMgr : public BaseItemMgr {
public:
    void doAnimation() override { mHolder.doAnimation(); }
    void doEntry() override { mHolder.doEntry(); }
    void doSetView(int viewports) override { mHolder.doSetView(viewports); }
    void doViewCalc() override { mHolder.doViewCalc(); }
    void doSimulation(float step) override { mHolder.doSimulation(step); }
    void doDirectDraw(Graphics& gfx) override { mHolder.doDirectDraw(gfx); }

    Holder mHolder;
};

// Born without argument and placed, as a generator's plain birth does.
BaseItem* bornAt(BaseItem* item, const Vector3f& position);

// A generator entry's rotation as a face direction: its y angle brought into
// [0, 2π), however many turns it holds.
float generatorFaceDir(const Vector3f& rotation);

// A node list of base items.
class TNodeItemMgr : public HoldingItemMgr<NodeObjectMgr<BaseItem>>, public Container<BaseItem> {
public:
    void setupDependencies() override;
    // Kills every item (alive or not) and empties the list.
    void killAll() override;

    // A new item of the kind, not entered yet.
    virtual BaseItem* createItem() = 0;
    virtual void onKillItem(BaseItem* item) { mNodeObjectMgr.remove(item); }
    void* getNext(void* cookie) override { return mNodeObjectMgr.getNext(cookie); }
    void* getStart() override { return mNodeObjectMgr.getStart(); }
    void* getEnd() override { return mNodeObjectMgr.getEnd(); }
    BaseItem* getObject(void* cookie) override { return mNodeObjectMgr.getObject(cookie); }

    // Manager set, appended, then its postConstruct.
    void entry(BaseItem* item);
    BaseItem* birth();
    // birth, then born without argument and placed: what a kind whose
    // generator makes one plain item does.
    BaseItem* birthAt(const Vector3f& position);
    int count() { return mNodeObjectMgr.root.getChildCount(); }

    NodeObjectMgr<BaseItem>& mNodeObjectMgr = mHolder;
};

// Kills the item as the managers do, whether alive or not, with the flag
// that keeps its death out of the statistics.
void killItemQuietly(BaseItem* item);

// The least manager of a kind: its name and id, items of class Item made
// one by one, no resources; a generator's birth makes one plain item.
template <typename Item, uint32_t Id>
class PlainNodeItemMgr : public TNodeItemMgr {
public:
    explicit PlainNodeItemMgr(const char* name_) { mName = name_; }
    uint32_t getItemID() override { return Id; }
    BaseItem* createItem() override { return new Item; }
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) override { return birthAt(position); }
};

// A node list of items of class T.
template <typename T>
class NodeItemMgr : public HoldingItemMgr<NodeObjectMgr<T>>, public Container<T> {
public:
    void setupDependencies() override {
        for (CNode* n = mNodeObjectMgr.root.child; n; n = n->next) asItem(n)->setupDependencies();
    }
    // One walk: the alive items are killed, every item's sound object is
    // unlinked; the list stays as it is.
    void killAll() override {
        for (CNode* n = mNodeObjectMgr.root.child; n; n = n->next) {
            T* item = asItem(n);
            if (item->isAlive()) killItemQuietly(item);
            BaseItemMgr::unlinkSoundObject(item);
        }
    }

    virtual void onKillItem(T* item) { mNodeObjectMgr.remove(item); }
    void* getNext(void* cookie) override { return mNodeObjectMgr.getNext(cookie); }
    void* getStart() override { return mNodeObjectMgr.getStart(); }
    void* getEnd() override { return mNodeObjectMgr.getEnd(); }
    T* getObject(void* cookie) override { return mNodeObjectMgr.getObject(cookie); }

    void entry(T* item) {
        item->mMgr = this;
        mNodeObjectMgr.add(item);
        item->postConstruct();
    }
    int count() { return mNodeObjectMgr.root.getChildCount(); }

    NodeObjectMgr<T>& mNodeObjectMgr = this->mHolder;

private:
    static T* asItem(CNode* n) { return static_cast<TObjectNode<T>*>(n)->object; }
};

// A pool of T made once: births and deaths during play allocate nothing.
template <typename T>
class FixedSizeItemMgr : public HoldingItemMgr<MonoObjectMgr<T>>, public Container<T> {
public:
    static constexpr uint32_t kPoolModelFlags = 0x80000;
    static constexpr int kPoolViews = 2;

    void setupDependencies() override {
        for (int i = 0; i < mMonoObjectMgr.capacity; ++i)
            if (mMonoObjectMgr.freeFlags[i] == 0) mMonoObjectMgr.objects[i].setupDependencies();
    }
    // Every slot, used or free: the alive items are killed and every item's
    // sound object is unlinked.
    void killAll() override {
        for (int i = 0; i < mMonoObjectMgr.capacity; ++i) {
            T* item = &mMonoObjectMgr.objects[i];
            if (item->isAlive()) killItemQuietly(item);
            BaseItemMgr::unlinkSoundObject(item);
        }
    }

    virtual void onCreateModel(SysShape::Model*) {}
    // The lowest free slot, marked used; none when the pool is full.
    virtual T* birth() { return mMonoObjectMgr.birth(); }
    // Gives the slot back; an item not in the pool changes nothing.
    virtual void onKillItem(T* item) { mMonoObjectMgr.kill(item); }
    void* getNext(void* cookie) override { return mMonoObjectMgr.getNext(cookie); }
    void* getStart() override { return mMonoObjectMgr.getStart(); }
    void* getEnd() override { return mMonoObjectMgr.getEnd(); }
    T* getObject(void* cookie) override { return mMonoObjectMgr.getObject(cookie); }

    // Builds the pool: every item made, free, entered (its postConstruct)
    // and told its slot; with model data, one model per slot.
    void allocPool(int count) {
        mMonoObjectMgr.alloc(count);
        for (int i = 0; i < count; ++i) {
            T& item = mMonoObjectMgr.objects[i];
            item.mMgr = this;
            item.postConstruct();
            item.mPoolIndex = uint32_t(i);
        }
        if (this->mModelDataCount > 0) makeModelMgr(count);
    }
    int usedCount() const { return mMonoObjectMgr.liveCount; }

    MonoObjectMgr<T>& mMonoObjectMgr = this->mHolder;
    ModelMgr* mModelMgr = nullptr;
    Delegate1<FixedSizeItemMgr<T>, SysShape::Model*>* mModelCallback = nullptr;

protected:
    // A kind whose pool exists before its models (the sprouts) makes them
    // once its model data is loaded.
    void makeModelMgr(int slots);

private:
    void createModel(SysShape::Model* model) { onCreateModel(model); }
};

// Builds ModelMgr without its header here: the pools of later kinds include
// ModelMgr.h where they instantiate this.
ModelMgr* newItemModelMgr(int modelDataCount, Q3DModelData** modelData, int slots, uint32_t modelFlags, int views,
                          IDelegate1<SysShape::Model*>* onCreate);

template <typename T>
void FixedSizeItemMgr<T>::makeModelMgr(int slots) {
    mModelCallback = new Delegate1<FixedSizeItemMgr<T>, SysShape::Model*>(this, &FixedSizeItemMgr<T>::createModel);
    mModelMgr =
        newItemModelMgr(this->mModelDataCount, this->mModelData, slots, kPoolModelFlags, kPoolViews, mModelCallback);
}

namespace ItemRock {
class Mgr;
}

// The registry: the section's kind managers in the order they were made.
class ItemMgr : public NodeObjectMgr<GenericObjectMgr> {
public:
    // Bits of createManagers' flags.
    enum Kinds : int { kCaveKinds = 1, kSurfaceKinds = 2, kAllKinds = 3 };

    ItemMgr();
    ~ItemMgr() override;
    ItemMgr(const ItemMgr&) = delete;
    ItemMgr& operator=(const ItemMgr&) = delete;

    // Each manager in list order; the registry itself draws nothing.
    void doDirectDraw(Graphics&) override {}
    void doViewportDraw(Viewport* viewport) override;
    void loadResources() override;
    // Forgets every manager without deleting one.
    void resetObjects() override { NodeObjectMgr<GenericObjectMgr>::resetObjects(); }

    // The section's managers in their fixed order; a kind the flags leave out
    // has its global null.
    void createManagers(int flags);
    void addMgr(BaseItemMgr* mgr) { add(mgr); }
    void setupDependencies();
    void onCreateComplete();
    // -1 for a manager not in the list.
    int getIndexOf(BaseItemMgr* mgr);
    // None past the end.
    BaseItemMgr* getMgrAt(int index);
    // The first manager whose id matches, '*' in `id` matching any letter.
    BaseItemMgr* findMgrById(ID32 id);
    // The rock kind, made, loaded and added after the others when there is
    // none: a cave's registry makes no rocks, but a floor whose exit lies
    // under one needs them. Coming last, it leaves the kind indices the
    // generators use as they are.
    ItemRock::Mgr* addExitRocks();
    // The plant, rock and honey kinds go at the day's end: their items are
    // killed, the managers leave the game system and the registry, their
    // globals are cleared.
    void killSurfaceItems();
    // All sixteen kind globals null.
    static void clearGlobalPointers();
    int count() { return root.getChildCount(); }

private:
    void dropKind(BaseItemMgr* mgr);
};

// The section's registry; null outside game sections.
extern ItemMgr* itemMgr;

} // namespace Game
