/*
 * Counts how many enemies of each type a section will need, builds managers with pools of that
 * size in a heap of their own, and passes each step of the frame on to them. Reservations have to
 * be complete before createEnemyMgrs runs, because a type with none gets no manager and its births
 * return null. The node list mgrNodes links the parts: createEnemyMgr fills it, the passes and
 * birth walk it, and resetEnemyMgrs drops it together with the heap. Which manager is built
 * depends on a creator entered for the type, or else on one shared factory.
 */
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Enemies/GenObjectEnemy.h"

#include <cstdio>

#include "Game/Creature.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysTimers.h"
#include "System.h"

namespace Game {

GeneralEnemyMgr* generalEnemyMgr = nullptr;
// Set only while createEnemyMgrs builds the managers and null again afterwards, so a manager must
// take what it needs from the archive while it is being created or allocated.
QKRArchive* enemyParmArchive = nullptr;

EnemyMgrBase* createStandInEnemyMgr(int typeID, int count, uint8_t viewCount);

namespace {

constexpr const char* kGeneralEnemyMgrSource = "src/plugProjectCorvaleU/generalEnemyMgr";
constexpr const char* kParmArchivePath = "/enemy/parm/enemyParms.szs";

// The types whose reservations ask more of others.
constexpr int kTypeTanpopo = 46;
constexpr int kTypeOoinuL = 50;
constexpr int kTypeMagaret = 87;
constexpr int kTypeDangoMushi = 94;
constexpr int kTypeQueen = 30;
constexpr int kTypeEgg = 37;
constexpr int kTypeRock = 19;
// Pools that ignore the reserved count.
constexpr int kTypeTamagoMushi = 68;
constexpr int kTypeShijimiChou = 77;

// The kill of every enemy when a section empties its managers: no death
// effect, no carcass, gone at once.
constexpr int kKillQuietly = 0x70000000;

// The initial values are also what generalEnemyMgrResetForTest returns to, as it assigns a fresh
// object.
struct ModuleState {
    GeneralEnemyMgr::MgrFactory factory = createStandInEnemyMgr;
    LoadResource::Node* parmNode = nullptr;
} g_state;

// Apart from the module state: species enter their creators once, before any
// test's reset of the rest.
GeneralEnemyMgr::MgrFactory g_creators[GeneralEnemyMgr::kMaxCreatorTypes] = {};

GeneralEnemyMgr::MgrFactory creatorFor(int typeID) {
    const bool entered = typeID >= 0 && typeID < GeneralEnemyMgr::kMaxCreatorTypes && g_creators[typeID];
    return entered ? g_creators[typeID] : g_state.factory;
}

bool isPlant(int typeID) { return typeID == kTypeTanpopo || typeID == kTypeOoinuL || typeID == kTypeMagaret; }

// A plant brings its butterflies only when its generator leaves the default
// pellets (colour 0, size 1).
bool plantSpawns(const GenObjectEnemy* generator) {
    // A null generator counts as no, which is what entries of old layouts, game_enemy_reserve and
    // nested spawn reservations pass.
    return generator && generator->pelletInfo.color == 0 && generator->pelletInfo.size == 1;
}

// For these two types the reserved count only decides whether a manager exists, not its size: 3
// reserved of type 68 give a pool of 10 outside caves and 30 inside. With no gameSystem the larger
// size is used. Other types get just what was reserved.
int fixedPoolSize(int typeID, int count) {
    if (typeID != kTypeTamagoMushi && typeID != kTypeShijimiChou) return count;
    const bool smallSection = gameSystem && !gameSystem->mIsInCave;
    if (smallSection) return 10;
    return typeID == kTypeTamagoMushi ? 30 : 25;
}

// Every species manager, in list order.
template <class F>
void eachMgr(EnemyMgrNode& root, F&& visit) {
    // Starts at the root's child, because the root itself has no manager. The next link is read
    // after the visit, so a visitor must not delete the node it is on. Managers are not tested for
    // null; createEnemyMgr adds only real ones.
    for (CNode* node = root.child; node; node = node->next) visit(*static_cast<EnemyMgrNode*>(node)->mgr);
}

} // namespace

EnemyMgrNode::EnemyMgrNode(int typeID_, const char* name_, EnemyMgrBase* mgr_) : typeID(typeID_), mgr(mgr_) {
    name = name_;
}

// These forwarders do not test mgr, so they are for list entries only and not for the root node,
// whose mgr is null.
void EnemyMgrNode::doAnimation() { mgr->doAnimation(); }
void EnemyMgrNode::doEntry() { mgr->doEntry(); }
void EnemyMgrNode::doSetView(int viewportNo) { mgr->doSetView(viewportNo); }
void EnemyMgrNode::doViewCalc() { mgr->doViewCalc(); }
void EnemyMgrNode::doSimulation(float frameTime) { mgr->doSimulation(frameTime); }
void EnemyMgrNode::doDirectDraw(Graphics& gfx) { mgr->doDirectDraw(gfx); }

GeneralEnemyMgr::GeneralEnemyMgr() : mgrNodes(-1, "マネージャノード", nullptr) {
    name = "敵マネージャ";
    // One counter per row of the enemy table, in table order. The ids are fixed here; afterwards
    // only the counts change.
    enemyNum.reset(new EnemyNumInfo[EnemyInfoFunc::kRowCount]);
    const EnemyInfo* rows = EnemyInfoFunc::table();
    for (int i = 0; i < EnemyInfoFunc::kRowCount; ++i) enemyNum[i] = {rows[i].id, 0};
}

// --- the passes ----------------------------------------------------------------

void GeneralEnemyMgr::doAnimation() {
    // The move flag gates animation and simulation, the draw flag the other passes, so enemies can
    // be frozen while they are still drawn.
    if (!(activeFlags & kActiveMove)) return;
    SysTimers* timers = sys ? sys->timers : nullptr;
    if (timers) timers->startTimer("doaTEKI", true);
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doAnimation(); });
    if (timers) timers->stopTimer("doaTEKI");
}

void GeneralEnemyMgr::doEntry() {
    if (!(activeFlags & kActiveDraw)) return;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doEntry(); });
}

void GeneralEnemyMgr::doSetView(int viewportNo) {
    if (!(activeFlags & kActiveDraw)) return;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doSetView(viewportNo); });
}

void GeneralEnemyMgr::doViewCalc() {
    if (!(activeFlags & kActiveDraw)) return;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doViewCalc(); });
}

void GeneralEnemyMgr::doSimulation(float frameTime) {
    if (!(activeFlags & kActiveMove)) return;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doSimulation(frameTime); });
}

void GeneralEnemyMgr::doDirectDraw(Graphics& gfx) {
    if (!(activeFlags & kActiveDraw)) return;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doDirectDraw(gfx); });
}

// Each species' own viewport draw, then the stone shells of every species.
void GeneralEnemyMgr::doViewportDraw(Viewport* viewport) {
    if (!(activeFlags & kActiveDraw)) return;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.doViewportDraw(viewport); });
    stoneMgr.draw(viewport);
}

// --- reservations --------------------------------------------------------------

EnemyNumInfo* GeneralEnemyMgr::numEntry(int typeID) {
    for (int i = 0; i < EnemyInfoFunc::kRowCount; ++i)
        if (enemyNum[i].typeID == typeID) return &enemyNum[i];
    // Null for an id without a table row; addEnemyNum then drops the reservation and getEnemyNum
    // answers 0.
    return nullptr;
}

// Calls itself through reserveSpawns for whatever the type spawns. The recursion ends only because
// spawn chains in the table run out, so a row whose spawns led back to its own type would never
// finish.
void GeneralEnemyMgr::addEnemyNum(int typeID, uint32_t count, GenObjectEnemy* generator) {
    if (typeID == -1) return;
    EnemyNumInfo* entry = numEntry(typeID);
    if (!entry) return;
    // One reservation may stand for several members: count 2 of a type with 5 members adds 10. The
    // spawns below are reserved per count, not per member.
    entry->count += uint32_t(EnemyInfoFunc::getEnemyMember(typeID, kEnemyInfoAny)) * count;
    for (uint32_t i = 0; i < count; ++i) reserveSpawns(typeID, generator);
}

void GeneralEnemyMgr::reserveSpawns(int typeID, GenObjectEnemy* generator) {
    const EnemyInfo* row = EnemyInfoFunc::getEnemyInfo(typeID, kEnemyInfoAny);
    // Plants leave before the general spawn rule, since their spawns depend on the generator's
    // pellets.
    if (isPlant(typeID)) {
        if (plantSpawns(generator)) addEnemyNum(row->spawnID, uint32_t(row->spawnCount), nullptr);
        return;
    }
    if (row->spawnID != -1) addEnemyNum(row->spawnID, uint32_t(row->spawnCount), nullptr);
    if (typeID == kTypeDangoMushi) {
        // A top-up shared by the group, not an amount for each: the first finds 0 eggs and adds
        // 10, the next finds 10 and adds none. It adds a full batch instead of filling up, so 9
        // become 19 if an egg counts as one member.
        if (getEnemyNum(kTypeEgg, true) <= 9) addEnemyNum(kTypeEgg, 10, nullptr);
        if (getEnemyNum(kTypeRock, true) <= 29) addEnemyNum(kTypeRock, 30, nullptr);
    } else if (typeID == kTypeQueen) {
        // The total depends on the order of reservation. With one member per rock, this type first
        // and type 94 after it give 10 + 30 = 40 rocks; the other way round the 30 already
        // suffice.
        if (getEnemyNum(kTypeRock, true) <= 9) addEnemyNum(kTypeRock, 10, nullptr);
    }
}

uint32_t GeneralEnemyMgr::getEnemyNum(int typeID, bool group) {
    EnemyNumInfo* own = numEntry(typeID);
    // The group sum is given only for a type that is its own manager. If A and B share manager A
    // with 3 and 2 reserved, A as a group gives 5, but B gives 2 even with group set.
    if (!group || EnemyInfoFunc::getEnemyMgrID(typeID) != typeID) return own ? own->count : 0;
    uint32_t sum = 0;
    for (int i = 0; i < EnemyInfoFunc::kRowCount; ++i)
        if (EnemyInfoFunc::getEnemyMgrID(enemyNum[i].typeID) == typeID) sum += enemyNum[i].count;
    return sum;
}

// Counts add up until this is called; resetEnemyMgrs does not clear them.
void GeneralEnemyMgr::resetEnemyNum() {
    for (int i = 0; i < EnemyInfoFunc::kRowCount; ++i) enemyNum[i].count = 0;
}

// --- the managers --------------------------------------------------------------

uint32_t GeneralEnemyMgr::chooseHeapSize(int32_t requested) {
    // Any request from 0 up is used and scaled; a negative one means choosing by game mode, with
    // the default size when there is no gameSystem.
    if (requested >= 0) return uint32_t(requested) * kHeapScale;
    uint32_t size = kHeapSizeDefault;
    if (gameSystem) {
        const int mode = gameSystem->mMode;
        if (mode == 2 || mode == 3)
            size = kHeapSizeVersus;
        else if (mode == 1)
            size = kHeapSizeMode1;
    }
    return size * kHeapScale;
}

void GeneralEnemyMgr::mountParmArchive(QKRHeap* sectionHeap) {
    // Both are cleared first, so a failed mount leaves null and not a pointer from an earlier
    // section.
    enemyParmArchive = nullptr;
    g_state.parmNode = nullptr;
    if (!LoadResource::mgr) return;
    LoadResource::Arg arg(kParmArchivePath);
    // The enemy heap is current at this point, but the archive is needed only during creation, so
    // it goes to the section heap and takes no room from the enemies.
    arg.heap = sectionHeap;
    arg.direction = 2;
    g_state.parmNode = LoadResource::mgr->mountArchive(arg);
    if (g_state.parmNode) enemyParmArchive = g_state.parmNode->archive;
}

void GeneralEnemyMgr::unmountParmArchive() {
    delete g_state.parmNode;
    g_state.parmNode = nullptr;
    // The pointer came from the node just deleted and must not outlive it.
    enemyParmArchive = nullptr;
}

void GeneralEnemyMgr::createEnemyMgrs(uint8_t viewCount, int32_t heapSize_) {
    heapSize = int32_t(chooseHeapSize(heapSize_));
    // Fetched before the switch below, because it is the parent of the enemy heap and must be made
    // current again at the end.
    QKRHeap* sectionHeap = QKRHeap::getCurrentHeap();
    enemyHeap = QKRSolidHeap::create(uint32_t(heapSize), sectionHeap, true);
    // A section heap without room for the enemies cannot hold the stage: stop
    // with the sizes rather than fill a heap that is not there.
    if (!enemyHeap)
        QUTException::panic(kGeneralEnemyMgrSource, __LINE__, "no room for the enemy heap: %u bytes asked, %u free\n",
                            unsigned(heapSize), unsigned(sectionHeap ? sectionHeap->getFreeSize() : 0));
    // From here until the section heap is current again, allocations that name no heap land in the
    // enemy heap, which is what lets resetEnemyMgrs release the managers and their nodes in one
    // go.
    enemyHeap->becomeCurrentHeap();
    stoneMgr.loadResource();
    EnemyStone::stoneMgr = &stoneMgr;
    if (sectionHeap->getHeapType() != QKRExpHeap::kHeapType)
        QUTException::panic(kGeneralEnemyMgrSource, 1844, "Z2Assert");
    mountParmArchive(sectionHeap);
    const EnemyInfo* rows = EnemyInfoFunc::table();
    for (int i = 0; i < EnemyInfoFunc::kRowCount; ++i) {
        // The group count includes the types that share this manager. Those lack the own-manager
        // flag and are passed over when their own row comes.
        const uint32_t count = getEnemyNum(rows[i].id, true);
        if (count != 0 && (rows[i].flags & kEnemyInfoOwnMgr)) createEnemyMgr(viewCount, rows[i].id, int(count));
    }
    sectionHeap->becomeCurrentHeap();
    unmountParmArchive();
}

void GeneralEnemyMgr::createEnemyMgr(uint8_t viewCount, int typeID, int count) {
    const char* typeName = EnemyInfoFunc::getEnemyNameById(typeID, kEnemyInfoAny);
    // The creator gets the pool size after the fixed-size rule, not the raw reservation.
    EnemyMgrBase* mgr = creatorFor(typeID)(typeID, fixedPoolSize(typeID, count), viewCount);
    if (!mgr) {
        std::printf("[Enemy] no manager for type %d (%s)\n", typeID, typeName ? typeName : "?");
        return;
    }
    // Allocated before it is listed, so the passes never reach a manager without its pool.
    mgr->alloc();
    mgrNodes.add(new EnemyMgrNode(typeID, typeName, mgr));
    // The manager hangs in two lists: wrapped by a node in mgrNodes, and directly as a child of
    // this object. Both have to be dropped when the heap is emptied.
    CNode::add(static_cast<GenericContainer*>(mgr));
}

void GeneralEnemyMgr::setupTypeResources() {
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.setupTypeResources(); });
}

EnemyBase* GeneralEnemyMgr::birth(int typeID, EnemyBirthArg& arg) {
    const int mgrID = EnemyInfoFunc::getEnemyMgrID(typeID);
    EnemyMgrBase* mgr = getEnemyMgr(mgrID);
    if (!mgr) return nullptr;
    // Several types can share one manager, so the type actually wanted travels in the argument; a
    // value set there by the caller is overwritten.
    arg.typeID = typeID;
    return mgr->birth(arg);
}

EnemyBase* GeneralEnemyMgr::birthByName(const char* typeName, EnemyBirthArg& arg) {
    return birth(EnemyInfoFunc::getEnemyID(typeName, kEnemyInfoAny), arg);
}

// The last node of the type, as the list was built.
EnemyMgrBase* GeneralEnemyMgr::getEnemyMgr(int typeID) {
    EnemyMgrBase* found = nullptr;
    for (CNode* node = mgrNodes.child; node; node = node->next) {
        EnemyMgrNode* mgrNode = static_cast<EnemyMgrNode*>(node);
        if (mgrNode->typeID == typeID) found = mgrNode->mgr;
    }
    return found;
}

Q3DModelData* GeneralEnemyMgr::getModelData(int typeID) {
    EnemyMgrBase* mgr = getEnemyMgr(typeID);
    return mgr ? mgr->getModelData() : nullptr;
}

void GeneralEnemyMgr::killAll() {
    EnemyKillArg arg(kKillQuietly);
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) { mgr.killAll(&arg); });
}

void GeneralEnemyMgr::resetEnemyMgrs() {
    // Must come first, while the managers and their enemies still exist in the heap.
    killAll();
    if (enemyHeap) {
        const uint32_t used = uint32_t(heapSize) - enemyHeap->getFreeSize();
        std::printf("[Enemy] enemy heap: %u of %d bytes used\n", used, heapSize);
        // The stone lists live in the heap: they go with it, not after it.
        stoneMgr.reset();
        enemyHeap->freeAll();
        // The nodes went with the heap's memory, so the link is only cleared; walking or deleting
        // them now would touch freed memory.
        mgrNodes.child = nullptr;
    }
    child = nullptr;
}

void GeneralEnemyMgr::setAllEnemiesActive(bool active) {
    // The flag is changed before the managers are told, so one that looks at it during the call
    // sees the new state.
    if (active)
        movieFlags &= uint8_t(~kMovieMode);
    else
        movieFlags |= kMovieMode;
    eachMgr(mgrNodes, [&](EnemyMgrBase& mgr) {
        if (active)
            mgr.onMovieEnd();
        else
            mgr.onMovieStart();
    });
}

const char* GeneralEnemyMgr::getEnemyName(int typeID, int mask) {
    return EnemyInfoFunc::getEnemyNameById(typeID, mask);
}
int GeneralEnemyMgr::getEnemyMember(int typeID, int mask) { return EnemyInfoFunc::getEnemyMember(typeID, mask); }
int GeneralEnemyMgr::getEnemyID(const char* typeName, int mask) { return EnemyInfoFunc::getEnemyID(typeName, mask); }

void GeneralEnemyMgr::setMgrFactory(MgrFactory factory) { g_state.factory = factory ? factory : createStandInEnemyMgr; }

// Has to be called before createEnemyMgrs to take effect in that section. A later creator replaces
// the earlier one, and null returns the type to the shared factory.
void GeneralEnemyMgr::registerMgrCreator(int typeID, MgrFactory creator) {
    if (typeID < 0 || typeID >= kMaxCreatorTypes) {
        std::printf("[Enemy] type %d cannot take a manager creator\n", typeID);
        return;
    }
    g_creators[typeID] = creator;
}

GeneralEnemyMgr::MgrFactory GeneralEnemyMgr::mgrCreator(int typeID) { return creatorFor(typeID); }

void generalEnemyMgrResetForTest() {
    generalEnemyMgr = nullptr;
    enemyParmArchive = nullptr;
    // Only resets the values and deletes nothing; whoever made the manager still has to release
    // it.
    g_state = ModuleState{};
}

} // namespace Game
