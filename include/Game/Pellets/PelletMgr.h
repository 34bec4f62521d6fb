// Defined in src/plugProjectTervaneU/pellets.
// The pellet managers: the base of the five kind managers (per-config use
// flags, the kind's config list, the generator answers), the fixed pool every
// kind keeps its pellets in, and the manager of managers that creates them,
// forwards the frame to them, looks configs up by name and code, and births
// pellets. The kinds themselves are in Game/Pellets/PelletKinds.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CollInfo.h"
#include "Container.h"
#include "ID32.h"
#include "Game/Pellets/Pellet.h"
#include "ObjectMgr.h"
#include "Vector3.h"

class Q3DModelData;
class QKRArchive;
class QKRHeap;
class Stream;

namespace Game {

class PelletInitArg;
struct PelletViewArg;
struct PelletConfig;
struct PelletConfigList;

// What a generator entry of a pellet holds besides its place: the kinds
// with generator data derive their own.
struct GenPelletParm {
    virtual ~GenPelletParm() = default;
    // The config the entry names; kinds without one answer 0 and keep none.
    virtual int getConfigIndex() const { return 0; }
    virtual void setConfigIndex(int) {}
    // False for an entry its read refused (it logged why): no pellet.
    virtual bool isValid() const { return true; }
};

// Pool slot states of a kind manager.
enum PelletSlotState : uint8_t {
    kPelletSlotAlive = 0,
    kPelletSlotFree = 1,
    // Killed and asked to stay out: never handed out until the pool is reset.
    kPelletSlotRemoved = 100,
    // Created and killed in advance for a config (the birth buffer), handed
    // out again for that config by findReserved.
    kPelletSlotReserved = 101,
};

class BasePelletMgr : public GenericObjectMgr, public PelletKeeper {
public:
    // Takes the kind's config list from the pellet list (none: an empty one).
    explicit BasePelletMgr(int kind);
    virtual ~BasePelletMgr();
    BasePelletMgr(const BasePelletMgr&) = delete;
    BasePelletMgr& operator=(const BasePelletMgr&) = delete;

    // The kind managers walk their pools.
    void doAnimation() override {}
    void doSetView(int) override {}
    void doViewCalc() override {}
    void doSimulation(float) override {}
    void doDirectDraw(Graphics&) override {}

    virtual void resetMgr() = 0;
    virtual void resetMgrAndConfigs() = 0;
    // Every slot free again (alive, reserved and removed ones alike), the
    // pool itself kept.
    virtual void emptyLists() = 0;
    // A free pellet of the pool, now alive; null when the pool is full.
    virtual Pellet* birth() = 0;
    // The pellet's slot becomes free; a pellet of another pool is ignored.
    virtual void kill(Pellet* pellet) = 0;

    // What the pellets ask of their manager.
    bool findConfig(const char* name, Found& out) override;
    void kill(Pellet& pellet) override { kill(&pellet); }
    void markRemoved(Pellet& pellet) override { markRemoved(&pellet); }
    bool onlyMovieActors() override;
    virtual void allocPool() = 0;
    virtual Pellet* findReserved(const PelletConfig* config) = 0;
    virtual void useAt(int index) = 0;
    virtual void usePellet(Pellet* pellet) = 0;
    virtual const char* getMgrName() = 0;
    virtual uint8_t getMgrID() = 0;
    using PelletKeeper::markRemoved;
    virtual void markRemoved(Pellet* pellet) = 0;
    virtual void markReserved(Pellet* pellet) = 0;
    // The slot's state byte; -1 for null or a pellet of another pool.
    virtual int getSlotState(Pellet* pellet) = 0;
    // The config the birth gave a slot's pellet, which a reserved pellet is
    // handed out again for.
    virtual void setSlotConfig(Pellet* pellet, const PelletConfig* config) = 0;
    // The pool as the iterator walks it: the pellet of a slot (null outside
    // the pool), the first alive slot from an index on, the pool's size.
    virtual Pellet* getPelletAt(int index) = 0;
    virtual int getNextAlive(int index) = 0;
    virtual int getPoolEnd() = 0;

    // Generator entries. The base kinds have none: no birth, nothing
    // written or read.
    virtual Pellet* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenPelletParm* parm);
    virtual void generatorWrite(Stream&, GenPelletParm*) {}
    virtual void generatorRead(Stream&, GenPelletParm*, uint32_t) {}
    virtual uint32_t generatorLocalVersion() { return makeID32("0000"); }
    virtual GenPelletParm* generatorNewPelletParm() { return new GenPelletParm; }

    // --- resources, per config ------------------------------------------------
    // Which of the configs marked used a load reads: all of them, when a
    // pool is built on a fresh stage, or only those whose files are not
    // loaded yet, when a config is marked used later (an encyclopedia
    // specimen), so that nothing already loaded is loaded a second time.
    enum class UsedConfigs { All, NotLoaded };
    // Every config of the list from the pellet folder (carcasses, fruit).
    void loadAllResources();
    // The configs marked used, their motions and collision from the texts
    // archive `textsName` (numbers, treasures, equipment). With
    // `UsedConfigs::NotLoaded` and nothing left to load no archive is opened.
    void loadUsedResources(const char* textsName, UsedConfigs which = UsedConfigs::All);
    // True when every file the config names (model, motions, collision) is
    // loaded; a config that names none is loaded.
    bool isLoaded(int configIndex) const;
    // Whether an object lies in the heap's memory.
    static bool liesIn(const void* p, const QKRHeap& heap);
    // A new model over the config's model data; none for a config without a
    // model ("bmd" "null"); a model that should be there and is not stops
    // the program.
    SysShape::Model* createModel(int configIndex, int poolIndex) override;
    SysShape::AnimMgr* getAnimMgr(int configIndex) override;
    // A pellet with a model gets its tree from the config's template, else
    // one sphere of the config's "radius" on joint 0; its parts come from the
    // kind's pool and go back to it at the pellet's next birth.
    void setupCollision(Pellet& pellet) override;
    // A body pellet's one sphere of "p_radius" on its body's model.
    void setupBodyCollision(Pellet& pellet, const PelletConfig& config, CollTree& tree);
    // A collision tree per pool slot and the pool of `parts` parts.
    void allocCollision(int poolSize, int parts);
    void releaseCollision();
    Q3DModelData* getModelData(int configIndex);
    // The views each pellet model is made for: two while the section shows
    // two players.
    static uint32_t modelViewCount();
    // Forgets the configs' model data, motions, collision and use flags.
    void clearConfigTables();
    // Forgets the model data, motions and collision of every config whose
    // data lies in the heap, and that config's use, before the heap is freed
    // (the encyclopedia's specimen heap, a stage's heap): the next use loads
    // them again.
    virtual void forgetResourcesIn(const QKRHeap& heap);

    // The config, or null outside the list.
    PelletConfig* getPelletConfig(int index);
    int getConfigCount() const { return mConfigCount; }
    // Stop the program unless 0 <= index < count.
    void setUse(int index);
    bool isUsed(int index);
    void clearUseFlags();

    PelletConfigList* mConfigList;
    int mConfigCount;
    std::vector<uint8_t> mUseFlags;
    std::vector<Q3DModelData*> mModelData;
    std::vector<SysShape::AnimMgr*> mAnimMgrs;
    std::vector<CollPartFactory*> mCollFactories;
    CollPartMgr mCollParts;
    std::unique_ptr<CollTree[]> mCollTrees;
    int mCollTreeCount = 0;

private:
    QKRArchive* mountConfigArchive(const PelletConfig& config);
};

// The pool of one kind: T is the kind's object class.
template <typename T>
class FixedSizePelletMgr : public BasePelletMgr, public Container<T> {
public:
    explicit FixedSizePelletMgr(int kind) : BasePelletMgr(kind) { this->isPool = true; }
    using BasePelletMgr::kill;
    using BasePelletMgr::markRemoved;

    void doAnimation() override {
        forAlive([](T& p) { p.doAnimation(); });
    }
    void doEntry() override {
        forAlive([](T& p) { p.enterDrawLists(); });
    }
    void doSetView(int viewport) override {
        forAlive([viewport](T& p) { p.setupViewport(viewport); });
    }
    void doViewCalc() override {
        forAlive([](T& p) { p.calcViewMatrices(); });
    }
    void doSimulation(float frameTime) override {
        forAlive([frameTime](T& p) { p.simulate(frameTime); });
    }
    void doDirectDraw(Graphics& gfx) override {
        forAlive([&gfx](T& p) { p.drawDirect(gfx); });
    }

    // The pool may live in a stage's heap that goes right after: nothing of
    // its memory is kept, so the next pool never writes into that heap.
    void resetMgr() override {
        mPool.reset();
        mPoolSize = 0;
        mUsedCount = 0;
        std::vector<uint8_t>().swap(mStates);
        std::vector<const PelletConfig*>().swap(mSlotConfigs);
        releaseCollision();
    }
    void resetMgrAndConfigs() override {
        resetMgr();
        clearConfigTables();
    }
    void emptyLists() override {
        mStates.assign(mStates.size(), kPelletSlotFree);
        mSlotConfigs.assign(mSlotConfigs.size(), nullptr);
        mUsedCount = 0;
    }
    Pellet* birth() override {
        for (int i = 0; i < mPoolSize; ++i)
            if (mStates[size_t(i)] == kPelletSlotFree) {
                mStates[size_t(i)] = kPelletSlotAlive;
                ++mUsedCount;
                return &mPool[size_t(i)];
            }
        return nullptr;
    }
    void kill(Pellet* pellet) override {
        const int i = poolIndexOf(pellet);
        if (i < 0) return;
        if (mStates[size_t(i)] == kPelletSlotAlive) --mUsedCount;
        mStates[size_t(i)] = kPelletSlotFree;
    }
    Pellet* findReserved(const PelletConfig* config) override {
        for (int i = 0; i < mPoolSize; ++i)
            if (mStates[size_t(i)] == kPelletSlotReserved && mSlotConfigs[size_t(i)] == config)
                return &mPool[size_t(i)];
        return nullptr;
    }
    // A reserved pellet handed out again counts as in use once more.
    void useAt(int index) override {
        if (index < 0 || index >= mPoolSize) return;
        if (mStates[size_t(index)] != kPelletSlotAlive) ++mUsedCount;
        mStates[size_t(index)] = kPelletSlotAlive;
    }
    void usePellet(Pellet* pellet) override { useAt(poolIndexOf(pellet)); }
    void markRemoved(Pellet* pellet) override { setState(poolIndexOf(pellet), kPelletSlotRemoved); }
    void markReserved(Pellet* pellet) override { setState(poolIndexOf(pellet), kPelletSlotReserved); }
    int getSlotState(Pellet* pellet) override {
        const int i = poolIndexOf(pellet);
        return i < 0 ? -1 : mStates[size_t(i)];
    }

    // The place of a pellet in this pool; -1 for null or another pool's.
    int poolIndexOf(const Pellet* pellet) const {
        for (int i = 0; i < mPoolSize; ++i)
            if (static_cast<const Pellet*>(&mPool[size_t(i)]) == pellet) return i;
        return -1;
    }
    void setSlotConfig(Pellet* pellet, const PelletConfig* config) override {
        const int i = poolIndexOf(pellet);
        if (i >= 0) mSlotConfigs[size_t(i)] = config;
    }
    Pellet* getPelletAt(int index) override { return get(index); }
    int getNextAlive(int index) override { return nextAlive(index); }
    int getPoolEnd() override { return mPoolSize; }
    int getPoolSize() const { return mPoolSize; }
    int getUsedCount() const { return mUsedCount; }

    // The container view: slot indices as cookies, alive slots only.
    T* getObject(void* cookie) override { return get(cookieIndex(cookie)); }
    void* getNext(void* cookie) override { return indexCookie(nextAlive(cookieIndex(cookie) + 1)); }
    void* getStart() override { return indexCookie(nextAlive(0)); }
    void* getEnd() override { return indexCookie(mPoolSize); }
    T* getAt(int index) override { return get(index); }
    int getTo() override { return mPoolSize; }
    using Container<T>::get;
    T* get(int index) { return index >= 0 && index < mPoolSize ? &mPool[size_t(index)] : nullptr; }
    // The first alive slot from `index` on; the pool size when none.
    int nextAlive(int index) const {
        while (index < mPoolSize && mStates[size_t(index)] != kPelletSlotAlive) ++index;
        return index;
    }

protected:
    // Every object made once, free, numbered by its slot and kept by this
    // manager, set up once.
    void buildPool(int size) {
        resetMgr();
        mPool.reset(new T[size_t(size)]);
        mPoolSize = size;
        mStates.assign(size_t(size), kPelletSlotFree);
        mSlotConfigs.assign(size_t(size), nullptr);
        for (int i = 0; i < size; ++i) {
            T& object = mPool[size_t(i)];
            object.mPoolIndex = i;
            object.mMgr = this;
            object.postConstruct();
        }
    }

private:
    template <typename F>
    void forAlive(F&& f) {
        for (int i = 0; i < mPoolSize; ++i)
            if (mStates[size_t(i)] == kPelletSlotAlive) f(mPool[size_t(i)]);
    }
    void setState(int index, uint8_t state) {
        if (index >= 0 && index < mPoolSize) mStates[size_t(index)] = state;
    }

    std::unique_ptr<T[]> mPool;
    int mPoolSize = 0;
    int mUsedCount = 0;
    std::vector<uint8_t> mStates;
    std::vector<const PelletConfig*> mSlotConfigs;
};

// A treasure or equipment config as 16 bits: kind << 8 | config index; 0
// none. Generators and caves name what an enemy carries this way.
struct PelletCode {
    PelletCode() = default;
    explicit PelletCode(uint16_t value) : code(value) {}
    uint8_t kind() const { return uint8_t(code >> 8); }
    uint8_t index() const { return uint8_t(code); }
    // True for code 0 and for a unique config already collected; stops the
    // program for a code naming no treasure or equipment config.
    bool isCollected() const;
    void read(Stream& stream);
    void write(Stream& stream) const;

    uint16_t code = 0;
};

class PelletMgr : public GenericObjectMgr {
public:
    static constexpr int kKindCount = 5;

    // While it lives the manager births the body pellets (`PelletView::birth`).
    PelletMgr();
    virtual ~PelletMgr();
    static Creature* birthBodyPellet(const PelletViewArg& arg);
    // The five kinds' globals forgotten (their managers go with their heap).
    static void forgetKindManagers();
    PelletMgr(const PelletMgr&) = delete;
    PelletMgr& operator=(const PelletMgr&) = delete;

    // The five kind managers in kind order, each also in its global.
    void createManagers();
    void allocAll();
    void loadResources() override;
    // The number, carcass and fruit pools are forgotten; treasures and
    // equipment forget their configs' use as well, since a floor loads
    // what it uses.
    void resetAll();
    // Every kind's pellets leave their lists while the pools stay, for a
    // scene that is rebuilt on the pools it already has.
    void emptyLists();
    // Every kind forgets what it loaded into the heap (see
    // `BasePelletMgr::forgetResourcesIn`).
    void forgetResourcesIn(const QKRHeap& heap);

    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewport) override;
    void doViewCalc() override;
    void doSimulation(float frameTime) override;
    void doDirectDraw(Graphics&) override {}

    virtual const char* getName() { return "ペレットマネージャ"; }
    // The config name of an index code; stops the program when it names
    // none.
    virtual const char* getNameByIndexCode(int code);
    // Over the managers and their configs in order, the first whose name
    // begins with `name`, as an index code; -1 when none.
    virtual int getIndexCodeByName(const char* name);
    static int makeIndexCode(int kind, int index) { return index | kind << 24; }

    BasePelletMgr* getMgrByKind(uint8_t kind);
    // The new pellet, or null when the pool is full, a unique treasure is
    // already collected or no reserved pellet waits.
    Pellet* birth(PelletInitArg* arg);
    // Marks the argument's config used; false, unmarked, for a unique
    // treasure or item already collected.
    bool setUse(PelletInitArg* arg);
    bool makeInitArgByName(PelletInitArg& arg, const char* name);
    bool makeInitArgByCode(PelletInitArg& arg, PelletCode code);
    // False: only cutscene actors update and draw.
    void setMovieDraw(bool showAll) { mMovieDrawOnly = !showAll; }
    bool isMovieDrawOnly() const { return mMovieDrawOnly; }

    // Look-ups over the pellet list alone, for readers that run before any
    // manager exists (cave infos, cave rooms).
    // The first config whose name begins with `name`: its index with the
    // kind in the top byte; -1 when none does.
    static int getConfigIndexByName(const char* name);
    // Kind * 256 + index of the config of exactly that name; 0 when no list
    // has it.
    static int getCodeByName(const char* name);
    static int getCodeByName(const char* name, PelletCode* out);

    BasePelletMgr* mMgrs[kKindCount] = {};
    int mMgrCount = 0;
    bool mMovieDrawOnly = false;

    // The manager of a treasure or equipment code; stops the program for
    // another kind or an index outside its list.
    BasePelletMgr* treasureOrItemMgr(PelletCode code);
};

extern PelletMgr* pelletMgr;

// Every living pellet of every kind, kind by kind in pool order.
class PelletIterator {
public:
    PelletIterator() { first(); }
    void first();
    void next();
    bool isDone() const { return mMgrIndex >= (pelletMgr ? pelletMgr->mMgrCount : 0); }
    // Stops the program when done.
    Pellet* operator*();

private:
    void settle();

    int mMgrIndex = 0;
    int mIndex = 0;
};

// The pellet folder of a language: "/user/Yovan/Pellet/<region>/" while
// the game configuration's pelletMultiLang is 1, else "user/Tervane/pellet/".
// Language 3 has no region of its own and reads "pal" (said once).
void pelletFolder(int language, int multiLang, char (&out)[64]);
// Test-only: the next language-3 choice is said again.
void resetPelletFolderNoticeForTest();

} // namespace Game
