// The manager of the pellet kind managers: creation in kind order, the
// frame handed on, look-ups by name and code, and births.
#include "Game/Pellets/PelletMgr.h"

#include <cstdio>
#include <cstring>

#include "Game/Items/BaseItem.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletView.h"
#include "Game/PlayData/PlayData.h"
#include "Matrix34f.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

// Set by the constructor and cleared by the destructor; code that can run outside that span has to
// test it for null.
PelletMgr* pelletMgr = nullptr;

namespace {

constexpr const char* kPelletMgrSource = "plugProjectTervaneU/pelletMgr";
constexpr int kPelletMgrTreasureKind = PelletZudarur::Object::kKind;
constexpr int kPelletMgrItemKind = PelletItem::Object::kKind;

// As the function does not return, code after a failed check may use the checked pointer without a
// second test.
[[noreturn]] void z2assert(int line) { QUTException::panic(kPelletMgrSource, line, "Z2Assert"); }

// An empty list stands in for a kind whose pellet list is not loaded, so
// that a manager always has one.
PelletConfigList& listOfKind(int kind) {
    // One shared object for all kinds without a list. Its count is 0, so each index is out of
    // range; nothing may be added to it.
    static PelletConfigList none;
    if (PelletList::mgr && kind >= 0 && kind < PelletList::kKindCount) return PelletList::mgr->lists[kind];
    return none;
}

// Whether the play data records a unique treasure or equipment config as
// collected (its byte's bit 1). Counters shorter than the list record
// nothing for the configs past their end.
bool recordedCollected(int kind, const PelletConfig& config) {
    // Number pellets, carcasses and fruit count as not collected whatever their config says, and
    // so do configs that are not unique.
    if (!config.isUnique() || (kind != kPelletMgrTreasureKind && kind != kPelletMgrItemKind)) return false;
    PlayData& data = playData();
    // Without play memory nothing counts as collected, so births are not refused.
    if (!data.mFirstMemory) return false;
    KindCounter* counter = data.mFirstMemory->counterOf(kind);
    if (!counter || config.index < 0 || config.index >= counter->length()) return false;
    return ((*counter)(config.index) & PelletCropMemory::kCollected) != 0;
}

// In the battle and the encyclopedia unique pellets can be born again although the play data has
// them as collected.
bool uniqueRefusedIn(int mode) { return mode != GAME_MODE_VERSUS && mode != GAME_MODE_ENCYCLOPEDIA; }

// The birth argument's config: by name (prefix) first, as the index may
// come from another list's order; by index when it has no name.
PelletConfig* pelletMgrConfigOf(BasePelletMgr& mgr, const PelletInitArg& arg) {
    // A name that matches nothing falls through to the index. Callers without a usable index pass
    // -1, for which getPelletConfig gives null.
    if (arg.name)
        if (PelletConfig* byName = mgr.mConfigList->getPelletConfigByName(arg.name)) return byName;
    return mgr.getPelletConfig(arg.configIndex);
}

// Colours outside the kinds' material tables make no pellet.
bool colourFits(int kind, int colour) {
    // The limits are those of the tables that changeMaterial indexes. Other kinds have no colour
    // table and accept any number.
    if (kind == PelletNumber::Object::kKind) return colour >= 0 && colour < PelletNumber::kColours;
    if (kind == PelletFruit::Object::kKind) return colour >= 0 && colour < PelletFruit::kColours;
    return true;
}

// Sets how many carriers the battle pieces take, 1 to 8 for marbles and exactly 1 for the flower.
// Names are compared whole, so callers pass the config's own name and not the prefix they searched
// with. Other pellets keep their limits.
void applyBattleLimits(PelletInitArg& arg, const char* name) {
    if (gameSystemMode() != GAME_MODE_VERSUS) return;
    for (const char* marble : {"be_dama_yellow_l", "be_dama_red_l", "be_dama_blue_l"})
        if (std::strcmp(name, marble) == 0) {
            arg.minimum = 1;
            arg.maximum = 8;
        }
    if (std::strcmp(name, "flower_red") == 0) {
        arg.minimum = 1;
        arg.maximum = 1;
    }
}

} // namespace

// --- base manager ------------------------------------------------------------

BasePelletMgr::BasePelletMgr(int kind) : mConfigList(&listOfKind(kind)), mConfigCount(mConfigList->count) {
    // The tables get one entry for each config the list has at this moment. A list read or grown
    // later is not noticed, so the lists must be loaded before the managers are made.
    clearConfigTables();
}

BasePelletMgr::~BasePelletMgr() { releaseCollision(); }

// The name may be a prefix, and out is written just on success, so a caller can keep an earlier
// result when false comes back.
bool BasePelletMgr::findConfig(const char* name, Found& out) {
    PelletConfig* config = mConfigList->getPelletConfigByName(name);
    if (!config) return false;
    out.config = config;
    out.parms = config;
    out.name = config->name.c_str();
    out.index = config->index;
    return true;
}

bool BasePelletMgr::onlyMovieActors() { return pelletMgr && pelletMgr->isMovieDrawOnly(); }

Pellet* BasePelletMgr::birthFromGenerator(Vector3f&, Vector3f&, GenPelletParm*) { return nullptr; }

// Unlike the list's own look-up this answers null for a bad index, and births rely on that to
// refuse quietly.
PelletConfig* BasePelletMgr::getPelletConfig(int index) {
    return index >= 0 && index < mConfigCount ? &mConfigList->configs[size_t(index)] : nullptr;
}

void BasePelletMgr::setUse(int index) {
    // Marking a config that does not exist stops the program, so callers bound their loops by the
    // config count.
    if (index < 0 || index >= mConfigCount) z2assert(__LINE__);
    mUseFlags[size_t(index)] = 1;
}

bool BasePelletMgr::isUsed(int index) {
    if (index < 0 || index >= mConfigCount) z2assert(__LINE__);
    return mUseFlags[size_t(index)] != 0;
}

// assign both sizes the table to the config count and clears it, so it serves for the first set-up
// and for later resets.
void BasePelletMgr::clearUseFlags() { mUseFlags.assign(size_t(mConfigCount), 0); }

void BasePelletMgr::clearConfigTables() {
    clearUseFlags();
    // The pointers are dropped and not deleted: the manager does not free the loaded resources
    // here.
    mModelData.assign(size_t(mConfigCount), nullptr);
    mAnimMgrs.assign(size_t(mConfigCount), nullptr);
    mCollFactories.assign(size_t(mConfigCount), nullptr);
}

// The end address is not part of the heap: with a heap from 0x1000 to 0x2000, 0x1fff lies in it
// and 0x2000 does not. Null lies in no heap.
bool BasePelletMgr::liesIn(const void* p, const QKRHeap& heap) {
    const auto* at = static_cast<const uint8_t*>(p);
    return at && at >= static_cast<const uint8_t*>(heap.getStartAddr()) &&
           at < static_cast<const uint8_t*>(heap.getEndAddr());
}

void BasePelletMgr::forgetResourcesIn(const QKRHeap& heap) {
    for (size_t i = 0; i < size_t(mConfigCount); ++i) {
        // One resource in the heap is enough to forget all three. A config left with its model but
        // without its collision, say, would otherwise pass for loaded.
        if (!liesIn(mModelData[i], heap) && !liesIn(mAnimMgrs[i], heap) && !liesIn(mCollFactories[i], heap)) continue;
        mModelData[i] = nullptr;
        mAnimMgrs[i] = nullptr;
        mCollFactories[i] = nullptr;
        // The mark goes too, so the config must be marked again before it is loaded anew.
        mUseFlags[i] = 0;
    }
}

// --- manager of managers -----------------------------------------------------

// A view asks for its pellet through this: the pellet manager answers while
// it lives, and without one the view stays without a pellet.
PelletView::Birth PelletView::birth = nullptr;

// Both hooks are installed here, so from now on views can ask for carcass pellets; the kind
// managers come later, with createManagers.
PelletMgr::PelletMgr() {
    pelletMgr = this;
    PelletView::birth = &birthBodyPellet;
}

PelletMgr::~PelletMgr() {
    // The managers are deleted first; forgetKindManagers then clears the kinds' own pointers,
    // which would otherwise point at freed memory.
    for (int i = 0; i < mMgrCount; ++i) delete mMgrs[i];
    forgetKindManagers();
    // Cleared just when it is still this object, so that a manager made in the meantime is left in
    // place.
    if (pelletMgr == this) pelletMgr = nullptr;
    if (PelletView::birth == &birthBodyPellet) PelletView::birth = nullptr;
}

void PelletMgr::forgetKindManagers() {
    PelletNumber::mgr = nullptr;
    PelletCarcass::mgr = nullptr;
    PelletFruit::mgr = nullptr;
    PelletZudarur::mgr = nullptr;
    PelletItem::mgr = nullptr;
}

// A dead enemy or a downed captain carried as a carcass-kind pellet of the
// named config: raised by the config's offset in the body's axes and half
// its height, landed already (no landing sound), facing as the body, at the
// body's scale and seen in every view.
Creature* PelletMgr::birthBodyPellet(const PelletViewArg& arg) {
    if (!pelletMgr) return nullptr;
    PelletInitArg init;
    init.name = arg.name;
    init.kind = PelletCarcass::Object::kKind;
    // No index to fall back on: a name that fits no carcass config makes no pellet instead of a
    // wrong one.
    init.configIndex = -1;
    init.body = arg.view;
    Pellet* pellet = pelletMgr->birth(&init);
    if (!pellet) return nullptr;
    const Vector3f offset = pellet->mConfig ? pellet->mConfig->offset : Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f turned = offset;
    if (arg.matrix) {
        // Just the three rotation columns are used, as the body's place is added below. With a
        // quarter turn whose first column is (0, 0, -1), an offset of (10, 0, 0) becomes (0, 0,
        // -10).
        const auto& m = arg.matrix->m;
        turned = Vector3f(m[0][0] * offset.x + m[0][1] * offset.y + m[0][2] * offset.z,
                          m[1][0] * offset.x + m[1][1] * offset.y + m[1][2] * offset.z,
                          m[2][0] * offset.x + m[2][1] * offset.y + m[2][2] * offset.z);
    }
    // Half the height is added along the world's y axis, after the turn. A body at y = 50 with no
    // offset and a pellet 20 high gives y = 60.
    pellet->setPosition(arg.position + turned + Vector3f(0.0f, 0.5f * pellet->getHeight(), 0.0f), false);
    pellet->mLanded = true;
    if (arg.matrix) pellet->setOrientation(*arg.matrix);
    pellet->scale = arg.scale;
    pellet->lodFlags |= BaseItem::kLODEveryView;
    if (!arg.creature) z2assert(__LINE__);
    return pellet;
}

void PelletMgr::createManagers() {
    // Initialisers in braces run from left to right, so the kinds are made in this order. It is
    // also the order in which frame calls, name searches and the iterator go through them.
    BasePelletMgr* made[kKindCount] = {
        PelletNumber::mgr = new PelletNumber::Mgr, PelletCarcass::mgr = new PelletCarcass::Mgr,
        PelletFruit::mgr = new PelletFruit::Mgr,   PelletZudarur::mgr = new PelletZudarur::Mgr,
        PelletItem::mgr = new PelletItem::Mgr,
    };
    // Appends to what is there, so it is to be called once for each PelletMgr.
    for (BasePelletMgr* m : made) mMgrs[mMgrCount++] = m;
}

// Needs createManagers first. Treasures and equipment load here what has been marked by now, so
// their marks must be set in between.
void PelletMgr::allocAll() {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->allocPool();
}

void PelletMgr::loadResources() {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->loadResources();
}

// Treasures and equipment also give up their configs, because each floor marks its own; the other
// kinds just reset their managers.
void PelletMgr::resetAll() {
    for (int i = 0; i < mMgrCount; ++i) {
        const uint8_t kind = mMgrs[i]->getMgrID();
        if (kind == kPelletMgrTreasureKind || kind == kPelletMgrItemKind)
            mMgrs[i]->resetMgrAndConfigs();
        else
            mMgrs[i]->resetMgr();
    }
}

void PelletMgr::forgetResourcesIn(const QKRHeap& heap) {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->forgetResourcesIn(heap);
}

void PelletMgr::emptyLists() {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->emptyLists();
}

void PelletMgr::doAnimation() {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->doAnimation();
}
void PelletMgr::doEntry() {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->doEntry();
}
void PelletMgr::doSetView(int viewport) {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->doSetView(viewport);
}
void PelletMgr::doViewCalc() {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->doViewCalc();
}
void PelletMgr::doSimulation(float frameTime) {
    for (int i = 0; i < mMgrCount; ++i) mMgrs[i]->doSimulation(frameTime);
}

// The code's kind is compared with each manager's own, so the place in mMgrs has no meaning here.
// An unknown kind gives null.
BasePelletMgr* PelletMgr::getMgrByKind(uint8_t kind) {
    for (int i = 0; i < mMgrCount; ++i)
        if (mMgrs[i]->getMgrID() == kind) return mMgrs[i];
    return nullptr;
}

const char* PelletMgr::getNameByIndexCode(int code) {
    // The kind sits in the top 8 bits and the config index in the lower 24: 0x03000005 is config 5
    // of kind 3. A code without a config stops the program.
    BasePelletMgr* m = getMgrByKind(uint8_t(uint32_t(code) >> 24));
    PelletConfig* config = m ? m->getPelletConfig(code & 0xFFFFFF) : nullptr;
    if (!config) z2assert(__LINE__);
    return config->name.c_str();
}

// Goes through the managers in creation order and takes the first config whose name begins with
// the text; -1 when there is none.
int PelletMgr::getIndexCodeByName(const char* name) {
    for (int i = 0; i < mMgrCount; ++i)
        if (PelletConfig* config = mMgrs[i]->mConfigList->getPelletConfigByName(name))
            return makeIndexCode(mMgrs[i]->getMgrID(), config->index);
    return -1;
}

// All reasons for refusal are gone through before a pool slot is taken, so a refused birth leaves
// the pool untouched. A missing argument or kind stops the program; a missing config, a wrong
// colour, a collected treasure or a full pool gives null.
Pellet* PelletMgr::birth(PelletInitArg* arg) {
    if (!arg || arg->kind == PelletInitArg::kNoKind) z2assert(__LINE__);
    BasePelletMgr* m = getMgrByKind(arg->kind);
    if (!m) z2assert(__LINE__);
    PelletConfig* config = pelletMgrConfigOf(*m, *arg);
    if (!config) {
        std::printf("[PelletMgr] %s: no config \"%s\" (index %d), no pellet\n", m->getMgrName(),
                    arg->name ? arg->name : "", arg->configIndex);
        return nullptr;
    }
    if (!colourFits(arg->kind, arg->colour)) {
        std::printf("[PelletMgr] %s: colour %d has no material, no pellet\n", config->name.c_str(), arg->colour);
        return nullptr;
    }
    // Refused without a message, since this is the normal case once a treasure has been collected.
    // skipUnique lets the caller pass over the check.
    if (uniqueRefusedIn(gameSystemMode()) && !arg->skipUnique && recordedCollected(arg->kind, *config)) return nullptr;
    Pellet* pellet = nullptr;
    // Takes a pellet set aside earlier for this config in place of a free slot; when none is
    // reserved, no new one is made.
    if (arg->reuse) {
        pellet = m->findReserved(config);
        if (!pellet) return nullptr;
        m->usePellet(pellet);
        // Written into the caller's argument before init reads it, because a reserved pellet has
        // its model already.
        arg->modelSupplied = 1;
    } else {
        pellet = m->birth();
        if (!pellet) return nullptr;
        // The slot must know its config before init runs, since the pellet's set-up depends on it.
        m->setSlotConfig(pellet, config);
    }
    // Manager and body are set ahead of init, so the set-up can already use them.
    pellet->mMgr = m;
    pellet->mBody = arg->body;
    pellet->init(arg);
    return pellet;
}

// False means the config was collected before and is left unmarked, so its resources are not
// loaded for nothing. Here the encyclopedia alone is exempt, while birth exempts the battle as
// well.
bool PelletMgr::setUse(PelletInitArg* arg) {
    if (!arg || arg->kind == PelletInitArg::kNoKind) z2assert(__LINE__);
    BasePelletMgr* m = getMgrByKind(arg->kind);
    if (!m) z2assert(__LINE__);
    if (gameSystemMode() != GAME_MODE_ENCYCLOPEDIA && !arg->skipUnique)
        if (PelletConfig* config = m->getPelletConfig(arg->configIndex))
            if (recordedCollected(arg->kind, *config)) return false;
    // An index without a config skips the check above and stops the program here.
    m->setUse(arg->configIndex);
    return true;
}

bool PelletMgr::makeInitArgByName(PelletInitArg& arg, const char* name) {
    PelletConfig* config = nullptr;
    BasePelletMgr* owner = nullptr;
    // Treasures are searched before equipment, so a prefix that fits both gives the treasure.
    for (BasePelletMgr* m :
         {static_cast<BasePelletMgr*>(PelletZudarur::mgr), static_cast<BasePelletMgr*>(PelletItem::mgr)}) {
        if (m && (config = m->mConfigList->getPelletConfigByName(name))) {
            owner = m;
            break;
        }
    }
    if (!config) QUTException::panic(kPelletMgrSource, __LINE__, "no config found(%s)\n", name);
    // The full name from the config replaces the text searched with, which applyBattleLimits needs
    // for its exact comparison.
    arg.name = config->name.c_str();
    arg.kind = owner->getMgrID();
    arg.configIndex = config->index;
    arg.body = nullptr;
    applyBattleLimits(arg, arg.name);
    return true;
}

// Each failure stops the program, so callers get a manager that has the code's config and may use
// getPelletConfig's result without a null test.
BasePelletMgr* PelletMgr::treasureOrItemMgr(PelletCode code) {
    if (code.kind() != kPelletMgrTreasureKind && code.kind() != kPelletMgrItemKind)
        QUTException::panic(kPelletMgrSource, __LINE__, "illegal code (%x)\n", code.code);
    BasePelletMgr* m = getMgrByKind(code.kind());
    if (!m) z2assert(__LINE__);
    if (code.index() >= m->getConfigCount())
        QUTException::panic(kPelletMgrSource, __LINE__, "illegal code no config found (%x) index %d\n", code.code,
                            code.index());
    return m;
}

bool PelletMgr::makeInitArgByCode(PelletInitArg& arg, PelletCode code) {
    // Code 0 stands for no treasure. Here and for a collected one, arg is left unchanged.
    if (code.code == 0) return false;
    BasePelletMgr* m = treasureOrItemMgr(code);
    PelletConfig* config = m->getPelletConfig(code.index());
    if (recordedCollected(code.kind(), *config)) return false;
    arg.kind = code.kind();
    arg.configIndex = code.index();
    arg.name = config->name.c_str();
    arg.body = nullptr;
    applyBattleLimits(arg, arg.name);
    return true;
}

// Searches the loaded lists themselves and so needs no kind managers, unlike getIndexCodeByName.
// The result has the same form.
int PelletMgr::getConfigIndexByName(const char* name) {
    if (!PelletList::mgr) return -1;
    for (int kind = 0; kind < PelletList::kKindCount; ++kind)
        if (PelletConfig* config = PelletList::mgr->lists[kind].getPelletConfigByName(name))
            return makeIndexCode(kind, config->index);
    return -1;
}

int PelletMgr::getCodeByName(const char* name) {
    if (!PelletList::mgr) return 0;
    int kind = 0;
    PelletConfig* config = PelletList::mgr->getConfigAndKind(name, kind);
    // The short form puts the kind above an 8-bit index: kind 3 with index 5 gives 0x305. An index
    // over 255 would run into the kind's bits. 0 is returned for an unknown name.
    return config ? kind << 8 | config->index : 0;
}

int PelletMgr::getCodeByName(const char* name, PelletCode* out) {
    const int code = getCodeByName(name);
    if (out) out->code = uint16_t(code);
    return code;
}

// --- birth arguments ----------------------------------------------------------

PelletNumberInitArg::PelletNumberInitArg(int value, int colour_) {
    static const char* const kNames[] = {"number1", "number5", "number10", "number20"};
    // A value outside the table is taken as index 0, which makes a "number1" pellet.
    const int index = PelletNumber::configIndexOfValue(value) < 0 ? 0 : PelletNumber::configIndexOfValue(value);
    // The names must stand in the order of kValues, as one index serves both tables and the config
    // list.
    name = kNames[index];
    configIndex = index;
    colour = colour_;
    kind = PelletNumber::Object::kKind;
}

PelletIndexInitArg::PelletIndexInitArg(int indexCode) {
    kind = uint8_t(uint32_t(indexCode) >> 24);
    configIndex = indexCode & 0xFFFFFF;
    // Needs a living pelletMgr and a valid code; a code without a config stops the program in the
    // look-up.
    name = pelletMgr->getNameByIndexCode(indexCode);
    // The cast cuts off the fraction, so a draw from 0 up to but not including 1 gives colour 0, 1
    // or 2: 0.5 becomes 1.5 and then 1.
    colour = int(pc_rand_fraction() * 3.0f);
}

// --- treasure codes -----------------------------------------------------------

bool PelletCode::isCollected() const {
    // No treasure counts as collected, so nothing is left to be found for it.
    if (code == 0) return true;
    if (!pelletMgr) z2assert(__LINE__);
    BasePelletMgr* m = pelletMgr->treasureOrItemMgr(*this);
    return recordedCollected(kind(), *m->getPelletConfig(index()));
}

// The value passes through a signed short; the cast brings codes from 0x8000 up back to their
// unsigned form.
void PelletCode::read(Stream& stream) { code = uint16_t(stream.readShort()); }

void PelletCode::write(Stream& stream) const {
    stream.writeShort(int16_t(code));
    stream.textPrintf("# お宝アイテムコード\r\n");
}

// --- iterator ---------------------------------------------------------------------

void PelletIterator::first() {
    mMgrIndex = 0;
    mIndex = 0;
    settle();
}

void PelletIterator::next() {
    if (isDone()) return;
    // Steps off the current slot first; settle starts its search at mIndex and would otherwise
    // find the same pellet again.
    ++mIndex;
    settle();
}

// From the current place on, the next alive slot of this manager or of a
// later one.
void PelletIterator::settle() {
    // Each manager's pool is searched from mIndex on. With a pool end of 10 and nothing alive from
    // slot 7, the search moves to slot 0 of the next manager. Empty pools are passed over, and
    // after the last manager the iterator is done.
    while (!isDone()) {
        BasePelletMgr* m = pelletMgr->mMgrs[mMgrIndex];
        mIndex = m->getNextAlive(mIndex);
        if (mIndex < m->getPoolEnd()) return;
        ++mMgrIndex;
        mIndex = 0;
    }
}

Pellet* PelletIterator::operator*() {
    // Reading a finished iterator stops the program, so loops must test isDone before each read.
    if (isDone()) z2assert(__LINE__);
    return pelletMgr->mMgrs[mMgrIndex]->getPelletAt(mIndex);
}

// --- folder -----------------------------------------------------------------------

namespace {

// What the folder choice has said once per process.
struct FolderNotice {
    bool languageThreeTold = false;
} gFolderNotice;

} // namespace

void resetPelletFolderNoticeForTest() { gFolderNotice = FolderNotice(); }

void pelletFolder(int language, int multiLang, char (&out)[64]) {
    // Any value but 1 means a single folder for all languages, and language is ignored.
    if (multiLang != 1) {
        std::snprintf(out, sizeof out, "user/Tervane/pellet/");
        return;
    }
    // The fallback: 0 takes "us", 5 takes "jpn", and the rest, for example 2, stay with "pal".
    const char* region = "pal";
    if (language == 0) region = "us";
    if (language == 5) region = "jpn";
    // Language 3 reads "pal" like the others without a folder, but says so once per process, as
    // the folder may be asked for many times.
    if (language == 3 && !gFolderNotice.languageThreeTold) {
        std::printf("[PelletMgr] language 3 has no pellet folder of its own: \"pal\" is read\n");
        std::fflush(stdout);
        gFolderNotice.languageThreeTold = true;
    }
    std::snprintf(out, sizeof out, "/user/Yovan/Pellet/%s/", region);
}

} // namespace Game
