// Defined in src/plugProjectTervaneU/pellets.
// The five pellet kinds and their managers, each a fixed pool of its
// objects: number pellets (48), carcasses (64), fruit (64), treasures (32)
// and equipment (11). The number, treasure and equipment managers answer
// for their generator entries.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "pc_port/gx/gx.h"
#include "ZSM/ObjMgr.h"
#include "efx/TPelkira.h"

class ModelMgr;
class Q3DMaterial;

namespace Game {

// What every kind's object adds to the pellet: its kind number and its sound
// object, made once when its pool is built (none while no sound layer runs).
template <int KindNo, int SoundKindNo>
class KindPellet : public Pellet {
public:
    static constexpr int kKind = KindNo;
    static constexpr int kSoundKind = SoundKindNo;
    KindPellet() { mKind = KindNo; }
    ~KindPellet() override { delete mSoundObj; }
    void postConstruct() override {
        if (ZSM::objMgr) mSoundObj = new ZSM::CreatureObj(this, SoundKindNo, getSoundPosition());
    }
    int getKind() override { return KindNo; }
};

// Sets colour register 0 of the model's material (by index), then
// recalculates the model and rewrites its display lists; a model without that
// material is left as it is.
void setPelletMaterialColour(SysShape::Model* model, int materialIndex, const GXColorS10& colour);

// The models of the number and fruit managers: the leading configs' model
// data draw from display lists they share, and their pellets' models are made
// and remade on a pool of 64 heaps (one per pool slot), so that pellets coming
// and going never fragment the section's heap. `prepare` readies each model
// made there.
class SharedPelletModels {
public:
    static constexpr int kModels = 64;
    static constexpr uint32_t kSharedListFlags = 0x40000;
    static constexpr uint32_t kModelFlags = 0x80000;

    using Prepare = void (*)(SysShape::Model* model);
    explicit SharedPelletModels(Prepare prepare_) : prepare(prepare_), onCreate(this, &SharedPelletModels::created) {}
    SharedPelletModels(const SharedPelletModels&) = delete;
    SharedPelletModels& operator=(const SharedPelletModels&) = delete;
    ~SharedPelletModels() { drop(); }

    // Over the first `dataCount` configs' model data; nothing while none of
    // them has a model.
    void build(BasePelletMgr& mgr, int dataCount, uint32_t views);
    // The pool's model of the config for the pool slot; null when the config
    // is not one of the shared ones (or has no model data), for the caller's
    // own model.
    SysShape::Model* create(int configIndex, int poolIndex);
    // The heaps go with the section; only the pool's table is given back.
    void drop();
    // A pool made in a heap that is about to go is forgotten, not given
    // back: its memory goes with the heap.
    void forgetIn(const QKRHeap& heap);

    ModelMgr* models = nullptr;

private:
    void created(SysShape::Model* model) { prepare(model); }
    Prepare prepare;
    Delegate1<SharedPelletModels, SysShape::Model*> onCreate;
};

// Sound kinds of the pellets' sound objects.
constexpr int kPelletEventSound = 2;
constexpr int kTreasureSound = 12;
constexpr int kEquipmentSound = 13;

namespace PelletNumber {

// The four values and their configs "number1", "number5", "number10",
// "number20" (indices 0-3).
constexpr int kValues[] = {1, 5, 10, 20};
constexpr int kValueCount = 4;
constexpr int kColours = 3;
// Colour register 0 of the material "bpel1" by colour index.
constexpr GXColorS10 kMaterialColours[kColours] = {{0, 51, 255, 255}, {251, 17, 0, 255}, {255, 220, 52, 255}};

class Object : public KindPellet<0, kPelletEventSound> {
public:
    // The sound object, then the glitter, which follows the pellet.
    void postConstruct() override;
    // A colour index outside the table keeps the model's own colour (the
    // pellet's own kColours counts the carriers' colours, not these).
    void changeMaterial() override;
    // The glitter starts again where the pellet is, sized by its config.
    void onReleased(const Vector3f& at) override;
    // A dead pellet's glitter fades, and a freed one's ends at once: the
    // emitter would otherwise go on following a position that is gone.
    void onKill(CreatureKillArg* arg) override;
    ~Object() override { mGlitter.forceKill(); }
    // The colour it was born in: its own Onion takes it for more seeds.
    int getPelletColor() override { return mColour; }
    efx::TPelkira_ver01 mGlitter;
};

// A generator entry: the value is what is written, the config index what it
// names.
struct GenParm : GenPelletParm {
    int getConfigIndex() const override { return configIndex; }
    void setConfigIndex(int index) override { configIndex = index; }
    bool isValid() const override { return valid; }
    int configIndex = 0;
    int colour = 0;
    int value = 1;
    // False once a read found a colour outside 0-2: no pellet is made.
    bool valid = true;
};

// The config index of a value: 1 → 0, 5 → 1, 10 → 2, 20 → 3; -1 otherwise.
int configIndexOfValue(int value);

class Mgr : public FixedSizePelletMgr<Object> {
public:
    static constexpr int kPoolSize = 48;
    static constexpr const char* kTexts = "pellet_texts.szs";
    Mgr() : FixedSizePelletMgr(Object::kKind) {}
    const char* getMgrName() override { return "number"; }
    uint8_t getMgrID() override { return Object::kKind; }
    void allocPool() override;
    // The four values, marked used again, loaded where they are not (an
    // encyclopedia specimen's heap took them away); the shared pool is made
    // anew over what this loaded.
    void loadResources() override;
    void forgetResourcesIn(const QKRHeap& heap) override;
    void markValuesUsed();
    void resetMgrAndConfigs() override;
    // The four values' models come from the shared pool.
    SysShape::Model* createModel(int configIndex, int poolIndex) override;
    // Shape texture matrices and the shape display lists (flags 0x1000200),
    // calculated once, made and locked.
    static void onCreateModel(SysShape::Model* model);
    SharedPelletModels mShared{&Mgr::onCreateModel};
    Pellet* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenPelletParm* parm) override;
    void generatorWrite(Stream& stream, GenPelletParm* parm) override;
    // Stops the program for a value other than 1, 5, 10 and 20.
    void generatorRead(Stream& stream, GenPelletParm* parm, uint32_t version) override;
    GenPelletParm* generatorNewPelletParm() override { return new GenParm; }
};
extern Mgr* mgr;

} // namespace PelletNumber

namespace PelletCarcass {

class Object : public KindPellet<1, kPelletEventSound> {};

class Mgr : public FixedSizePelletMgr<Object> {
public:
    static constexpr int kPoolSize = 64;
    Mgr() : FixedSizePelletMgr(Object::kKind) {}
    const char* getMgrName() override { return "carcass"; }
    uint8_t getMgrID() override { return Object::kKind; }
    void allocPool() override;
    // A carcass is drawn as the body it came from.
    SysShape::Model* createModel(int, int) override { return nullptr; }
};
extern Mgr* mgr;

} // namespace PelletCarcass

namespace PelletFruit {

constexpr int kColours = 4;
// Colour register 0 of the model's first material by colour index.
constexpr GXColorS10 kMaterialColours[kColours] = {
    {192, 68, 68, 255}, {92, 68, 116, 255}, {150, 110, 0, 255}, {20, 0, 40, 255}};

// Berries rot after the plants' rot time (their parameter file's, 40 s
// without one) on a course in story play, else after 100 s, unless they
// stick to a creature or reach their goal first; a rotten berry falls apart
// in the fall effect of its colour.
constexpr float kRotTimeElsewhere = 100.0f;
constexpr uint32_t kRotSound = 14402;

class Object : public KindPellet<2, kPelletEventSound> {
public:
    void onInitKind(PelletInitArg* arg) override;
    void updateKind() override;
    // A colour index outside the table keeps the model's own colour.
    void changeMaterial() override;
    float mLifeTime = 0.0f; // seconds until it rots
};

class Mgr : public FixedSizePelletMgr<Object> {
public:
    static constexpr int kPoolSize = 64;
    Mgr() : FixedSizePelletMgr(Object::kKind) {}
    const char* getMgrName() override { return "fruit"; }
    uint8_t getMgrID() override { return Object::kKind; }
    void allocPool() override;
    void resetMgrAndConfigs() override;
    void forgetResourcesIn(const QKRHeap& heap) override;
    // The first config's models come from the shared pool.
    SysShape::Model* createModel(int configIndex, int poolIndex) override;
    // The shape display lists (flags 0x1000000), calculated once, made and
    // locked.
    static void onCreateModel(SysShape::Model* model);
    SharedPelletModels mShared{&Mgr::onCreateModel};
};
extern Mgr* mgr;

} // namespace PelletFruit

// A generator entry of a treasure or equipment: its config index, as 16 bits
// in the file.
struct PelletIndexGenParm : GenPelletParm {
    int getConfigIndex() const override { return configIndex; }
    void setConfigIndex(int index) override { configIndex = index; }
    bool isValid() const override { return valid; }
    int configIndex = 0;
    // False once a read found an index outside the kind's list.
    bool valid = true;
};

// What the treasure and equipment managers share: generator entries by
// config index.
template <typename T>
class IndexedPelletMgr : public FixedSizePelletMgr<T> {
public:
    explicit IndexedPelletMgr(int kind) : FixedSizePelletMgr<T>(kind) {}
    Pellet* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenPelletParm* parm) override;
    void generatorWrite(Stream& stream, GenPelletParm* parm) override;
    void generatorRead(Stream& stream, GenPelletParm* parm, uint32_t version) override;
    GenPelletParm* generatorNewPelletParm() override { return new PelletIndexGenParm; }
};

namespace PelletZudarur {

class Object : public KindPellet<3, kTreasureSound> {
public:
    static constexpr uint8_t kNoTeam = 255;
    // Its sound object knows whether it sounds in the battle.
    void postConstruct() override;
    // In the battle the marbles and the red flower belong to a team: red
    // marble 1, blue marble 0, yellow marble and the flower 2; each gives
    // its sound object a role of its own (every other treasure role 0).
    void onInitKind(PelletInitArg* arg) override;
    // In the battle a team's carriers are heard lifting only what their
    // onion scores: team 0 the red marble, team 1 the blue one, either the
    // flower and the yellow marble; the sound heads for that onion.
    void onFirstLift() override;
    void onLiftAgain() override;
    void onDrop() override;
    void onCarryStop() override;
    // A treasure killed while carried (eaten, fallen out of the map, the
    // stage's end) leaves the music it fed, as a drop would.
    void onKill(CreatureKillArg* arg) override;
    int getBattleTeam() override { return mTeam; }
    // A refracting treasure (config "indirect" yes) keeps its material
    // "indirect_tex" and the index of its texture "fbtex", which the screen
    // copy replaces; every other treasure has neither.
    void onModelCreated() override;
    // A refracting treasure shows the picture already drawn behind it: its
    // material's texture matrix takes the view camera's screen-point matrix
    // and the screen copy takes the place of its "fbtex" texture (not in
    // the two-player modes, nor while two captains share the story).
    void changeMaterial() override;
    // Drawn after the rest of the world, into the section's draw buffer 8,
    // unless it is the cutscene's own creature.
    void entryModel() override;
    static constexpr int kRefractDrawBuffer = 8;
    Q3DMaterial* mIndirectMaterial = nullptr;
    int16_t mFbTexIndex = -1;
    uint8_t mTeam = kNoTeam;
};

class Mgr : public IndexedPelletMgr<Object> {
public:
    static constexpr int kPoolSize = 32;
    static constexpr const char* kTexts = "zudarur_texts.szs";
    Mgr() : IndexedPelletMgr(Object::kKind) {}
    const char* getMgrName() override { return "zudarur"; }
    uint8_t getMgrID() override { return Object::kKind; }
    void allocPool() override;
    // The treasures marked used since the pool was built (or whose files a
    // freed heap took) are loaded; the others stay as they are.
    void loadResources() override { loadUsedResources(kTexts, UsedConfigs::NotLoaded); }
};
extern Mgr* mgr;

} // namespace PelletZudarur

namespace PelletItem {

constexpr uint32_t kKeyLandingSound = 14384;

class Object : public KindPellet<4, kEquipmentSound> {
public:
    void postConstruct() override;
    // The "key" is heard landing.
    void onLanded() override;
    void onFirstLift() override;
    void onLiftAgain() override;
    void onDrop() override;
    void onCarryStop() override;
    // As a treasure's: killed while carried, it leaves the music.
    void onKill(CreatureKillArg* arg) override;
};

class Mgr : public IndexedPelletMgr<Object> {
public:
    static constexpr int kPoolSize = 11;
    static constexpr const char* kTexts = "item_texts.szs";
    Mgr() : IndexedPelletMgr(Object::kKind) {}
    const char* getMgrName() override { return "item"; }
    uint8_t getMgrID() override { return Object::kKind; }
    void allocPool() override;
    // As the treasures': the equipment marked used and not loaded yet.
    void loadResources() override { loadUsedResources(kTexts, UsedConfigs::NotLoaded); }
};
extern Mgr* mgr;

} // namespace PelletItem

// Places a pellet a generator made on the map's floor under the generator,
// raised by half its config's height.
Pellet* placeGeneratorPellet(Pellet* pellet, Vector3f& position, Vector3f& rotation);

} // namespace Game
