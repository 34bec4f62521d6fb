/*
 * Builds one cave floor and hands the result to the room map. RandMapMgr::create replaces the
 * manager held in a global, loadResource turns the units and the floor's entries into lists in a
 * shared layout, and generate runs the generator objects over that layout in a fixed order. Later
 * calls read the finished nodes by their position in the placed list, so setupRooms has to run
 * before a reveal takes nodes out of it. Versus edit maps are read and selected separately and
 * passed into create.
 */
#include "Game/Cave/RandMapMgr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Cave/CaveInfo.h"
#include "Game/Cave/CaveRandom.h"
#include "Game/CaveTextReader.h"
#include "Game/GameConfig.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapUnitInterface.h"
#include "Game/Map/RoomLink.h"
#include "Game/TextFileLoad.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"

namespace Game {
namespace Cave {

RandMapMgr* randMapMgr = nullptr;

namespace {

constexpr int kStartSpotType = BaseGen::kStart;

bool hasStartSpot(MapUnitInterface& unit) {
    for (CNode* c = unit.mBaseGen.child; c; c = c->next)
        if (static_cast<BaseGen*>(c)->mType == kStartSpotType) return true;
    return false;
}

int cellArea(MapNode* node) { return node->getSizeX() * node->getSizeY(); }

// Strictly smaller: by cell area, then by door count.
bool smaller(MapNode* a, MapNode* b) {
    if (cellArea(a) != cellArea(b)) return cellArea(a) < cellArea(b);
    return a->getNumDoors() < b->getNumDoors();
}

// Moves every node that has a smaller one after it to the end until none
// has, which keeps equal nodes in their order.
void sortCatalogue(CNode& catalogue) {
    for (bool moved = true; moved;) {
        moved = false;
        // The scan starts over after a move, because c then sits at the tail and no longer leads
        // on through the list. Areas 3, 1, 2 become 1, 2, 3 in one move, and a second scan finds
        // nothing to do.
        for (CNode* c = catalogue.child; c; c = c->next) {
            bool later = false;
            for (CNode* d = c->next; d && !later; d = d->next) later = smaller(asNode(d), asNode(c));
            if (later) {
                moveToEnd(c);
                moved = true;
                break;
            }
        }
    }
}

} // namespace

// The same non-zero seed makes everything build draws from pc_rand repeat. Two values are drawn
// before reseeding and joined into the seed set afterwards, so what follows depends on the earlier
// sequence and not on the floor seed: draws of 1 and 5 give 32768 ^ 5 = 32773. With seed 0 build
// just draws from the running sequence.
void buildWithFloorSeed(uint32_t seed, void (*build)(void*), void* user) {
    if (seed == 0) {
        build(user);
        return;
    }
    const uint32_t a = uint32_t(pc_rand());
    const uint32_t b = uint32_t(pc_rand());
    pc_srand(seed);
    build(user);
    pc_srand((a << 15) ^ b);
}

// --- the versus layout sets -------------------------------------------------

bool readEditMapSet(Stream& stream, const char* file, EditMapSet& out) {
    CaveTextReader reader(stream, file);
    int layouts = 0;
    if (!reader.readFloat(out.mChance) || !reader.readCount(layouts, 1)) return false;
    EditMapLayout* list = new EditMapLayout[layouts];
    int read = 0;
    bool ok = true;
    for (; read < layouts && ok; ++read) {
        EditMapLayout& layout = list[read];
        int entries = 0;
        ok = reader.readCount(entries, 4);
        if (!ok) break;
        layout.mEntries = new EditMapEntry[entries];
        // The count is stored before the names are read, since the set's destructor goes by it
        // when a layout breaks off halfway.
        layout.mEntryCount = entries;
        for (int e = 0; e < entries && ok; ++e) {
            EditMapEntry& entry = layout.mEntries[e];
            const char* name = reader.readToken();
            ok = name != nullptr;
            if (!ok) break;
            entry.mName = new char[std::strlen(name) + 1];
            std::strcpy(entry.mName, name);
            ok = reader.readInt(entry.mRotation) && reader.readInt(entry.mX) && reader.readInt(entry.mY);
        }
    }
    // A list the set already had would be overwritten here without being freed, so this expects a
    // set with no layouts.
    out.mLayouts = list;
    out.mLayoutCount = layouts;
    if (ok) return true;
    // Refused: the set keeps no layout, so no half-read one is ever taken.
    EditMapSet empty;
    std::swap(empty.mLayouts, out.mLayouts);
    std::swap(empty.mLayoutCount, out.mLayoutCount);
    return false;
}

// The caller owns the returned set. A file that cannot be loaded panics, but one that loads and is
// refused by readEditMapSet still comes back, as a set without layouts.
EditMapSet* loadEditMapSet(const char* path) {
    struct Load {
        EditMapSet* set;
        const char* path;
    } load{new EditMapSet, path};
    const bool found = loadTextFile(
        path,
        [](Stream& stream, void* user) {
            Load& l = *static_cast<Load*>(user);
            readEditMapSet(stream, l.path, *l.set);
        },
        &load);
    if (!found) QUTException::panic("plugProjectBrasselU/RandMapUnit", __LINE__, "edit map none : %s\n", path);
    return load.set;
}

// Stores which layout to use. With 3 layouts, 5 is held to 2; -1 or a set without layouts stores
// -1, which loadResource reads as no edit map. With layouts present, anything below -1 leaves
// mSelection as it was.
void selectEditMap(EditMapSet& set, int i) {
    if (i == -1 || set.mLayoutCount <= 0) {
        set.mSelection = -1;
    } else if (i >= 0) {
        set.mSelection = std::min(i, set.mLayoutCount - 1);
    }
}

// --- the manager ------------------------------------------------------------

RandMapMgr::RandMapMgr(bool versusSwitch) : mVersusSwitch(versusSwitch) { name = "RandMapMgr"; }

// The generators and the radar hold pointers to mLayout, which as a member outlives this body. The
// global is cleared only when it names this object.
RandMapMgr::~RandMapMgr() {
    if (randMapMgr == this) randMapMgr = nullptr;
    delete mMapUnit;
    delete mTekiUnit;
    delete mCapTekiUnit;
    delete mPlantUnit;
    delete mGateUnit;
    delete mItemUnit;
    delete mFixObjUnit;
    delete mRadar;
    delete mRadarTexture;
    // The layout's entry roots point into the holders: empty them first.
    for (CNode* root :
         {&mLayout.mEnemyRoot, &mLayout.mPlainCapRoot, &mLayout.mFallCapRoot, &mLayout.mGateRoot, &mLayout.mItemRoot})
        deleteChildren(*root);
    delete[] mTekiHolders;
    delete[] mCapHolders;
    delete[] mGateHolders;
    delete[] mItemHolders;
}

RandMapMgr* RandMapMgr::create(CaveFloorReceiver& roomMap, MapUnitInterface* units, int unitCount, FloorInfo* floor,
                               bool lastFloor, EditMapSet* editMapSet) {
    const bool versusSwitch = gameSystem && gameSystem->mMode == GAME_MODE_VERSUS && gameConfig.parms.vsHiba.value != 0;
    delete randMapMgr;
    RandMapMgr* mgr = new RandMapMgr(versusSwitch);
    randMapMgr = mgr;
    mgr->loadResource(units, unitCount, floor, lastFloor, editMapSet);
    mgr->generate();
    for (CNode* c = mgr->mLayout.mPlaced.child; c; c = c->next) roomMap.useUnit(asNode(c)->getUnitName());
    return mgr;
}

// Nodes hold the address of a holder slot, not the info itself, so the holder arrays must stay
// where they are until the nodes are gone. A cap entry without enemy info keeps a null slot and
// gets no node.
void RandMapMgr::makeEntryRoots(FloorInfo* floor) {
    if (!floor) return;
    const int teki = floor->enemyEntryCount();
    const int caps = floor->capEntryCount();
    const int gates = floor->gateEntryCount();
    const int items = floor->itemEntryCount();
    mTekiHolders = new TekiInfo*[teki > 0 ? teki : 1];
    mCapHolders = new TekiInfo*[caps > 0 ? caps : 1];
    mGateHolders = new GateInfo*[gates > 0 ? gates : 1];
    mItemHolders = new ItemInfo*[items > 0 ? items : 1];
    for (int i = 0; i < teki; ++i) {
        mTekiHolders[i] = floor->enemyEntry(i);
        mLayout.mEnemyRoot.add(new EnemyNode(&mTekiHolders[i], nullptr, 0));
    }
    for (int i = 0; i < caps; ++i) {
        TekiInfo* info = floor->capEntry(i)->getTekiInfo();
        mCapHolders[i] = info;
        if (!info) continue;
        const bool falls = info->mDropType != 0 && !isPomKind(info->mEnemyId);
        (falls ? mLayout.mFallCapRoot : mLayout.mPlainCapRoot).add(new EnemyNode(&mCapHolders[i], nullptr, 0));
    }
    for (int i = 0; i < gates; ++i) {
        mGateHolders[i] = floor->gateEntry(i);
        mLayout.mGateRoot.add(new GateNode(&mGateHolders[i], -1, 0.0f));
    }
    for (int i = 0; i < items; ++i) {
        mItemHolders[i] = floor->itemEntry(i);
        mLayout.mItemRoot.add(new ItemNode(&mItemHolders[i], nullptr, 0));
    }
}

// Splits the catalogue into three lists of new nodes that share its units, then mixes each list by
// sending a randomly picked child to the end as often as the list is long. Kinds outside 0 to 2
// enter no list.
void RandMapMgr::makeKindLists() {
    for (CNode* c = mLayout.mCatalogue.child; c; c = c->next) {
        MapNode* node = asNode(c);
        const int kind = node->getUnitKind();
        if (kind >= 0 && kind < 3) mLayout.mKindLists[kind].add(new MapNode(node->mUnit));
    }
    for (CNode& list : mLayout.mKindLists) {
        const int n = list.getChildCount();
        for (int i = 0; i < n; ++i) moveToEnd(list.getChildAt(randIndex(n)));
    }
}

void RandMapMgr::loadResource(MapUnitInterface* units, int unitCount, FloorInfo* floor, bool lastFloor,
                              EditMapSet* editMapSet) {
    mLayout.mFloorInfo = floor;
    mLayout.mLastFloor = lastFloor;
    mLayout.mGeyser = floor && floor->mParms.mReturnGeyser.value == 1;
    mLayout.mVersus = gameSystem && gameSystem->mMode == GAME_MODE_VERSUS;
    if (mLayout.mVersus && editMapSet) {
        // A selection of 0 or more takes the edit map outright, -1 never does, and anything lower
        // leaves it to the set's chance: 0.4 takes it on a draw of 0.3 but not on 0.4. The random
        // number is drawn only in that last case.
        const int sel = editMapSet->mSelection;
        const bool taken = sel >= 0 || (sel < -1 && editMapSet->mChance > randFraction());
        mLayout.mEditMapSet = taken ? editMapSet : nullptr;
    }
    for (int i = 0; i < unitCount; ++i) {
        // This test needs the edit map choice above: without one, a versus floor leaves out rooms
        // that lack a start spot.
        const bool startless = units[i].mUnitKind == MapUnitInterface::kRoom && !hasStartSpot(units[i]);
        if (mLayout.mVersus && !mLayout.mEditMapSet && startless) continue;
        makeCatalogue(mLayout, units[i], i);
    }
    // The kind lists copy the catalogue, and the RandMapUnit constructor measures both, so
    // filling, sorting and splitting must be finished before the generators are made.
    sortCatalogue(mLayout.mCatalogue);
    makeKindLists();
    makeEntryRoots(floor);
    mLayout.mModeValue = gameSystem ? (gameSystem->mMode == GAME_MODE_STORY ? 4 : 0) : 0;

    mMapUnit = new RandMapUnit(&mLayout);
    mTekiUnit = new RandTekiUnit(&mLayout, mVersusSwitch);
    mCapTekiUnit = new RandCapTekiUnit(&mLayout);
    mPlantUnit = new RandPlantUnit(&mLayout);
    mGateUnit = new RandGateUnit(&mLayout);
    mItemUnit = new RandItemUnit(&mLayout);
    mFixObjUnit = new RandFixObjUnit(&mLayout);
    mRadar = new RandMapRadar(&mLayout);
    mTekiUnit->mFixObjUnit = mFixObjUnit;
    mCapTekiUnit->mItemUnit = mItemUnit;
    mGateUnit->mItemUnit = mItemUnit;
    mGateUnit->mFixObjUnit = mFixObjUnit;
    mItemUnit->mFixObjUnit = mFixObjUnit;
}

// The order matters. Units are placed first, since they are the floor that the later steps fill
// and the radar texture takes its size from them. Scores are worked out after the starts, again
// after the enemies and once more after the cap enemies, just before the gates.
void RandMapMgr::generate() {
    mMapUnit->setMapUnit();
    if (mLayout.mVersus) {
        mFixObjUnit->setVersusStarts();
    } else {
        mFixObjUnit->setStart();
    }
    mFixObjUnit->calcScores();
    if (!mLayout.mVersus) mFixObjUnit->setExits();
    mTekiUnit->setTekis();
    mFixObjUnit->calcScores();
    mPlantUnit->setPlants();
    mItemUnit->setItems();
    mCapTekiUnit->setCapTekis();
    mFixObjUnit->calcScores();
    mGateUnit->setGates();
    makeRadarTexture();
}

void RandMapMgr::makeRadarTexture() {
    int width = 0;
    int height = 0;
    mMapUnit->getMapSize(width, height);
    if (width <= 0 || height <= 0) return;
    delete mRadarTexture;
    if (sys) sys->heapStatusStart("Radar Map Texture", nullptr);
    mRadarTexture = new QUTTexture(width * RandMapRadar::kPixelsPerCell, height * RandMapRadar::kPixelsPerCell, 0);
    if (sys) sys->heapStatusEnd("Radar Map Texture");
    const_cast<QUTImageHeader*>(mRadarTexture->getHeader())->transparency = 2;
}

// Positions count the placed list only, so revealing a unit moves the ones after it down by one.
MapNode* RandMapMgr::nodeAt(int i) {
    if (i < 0) return nullptr;
    return asNode(mLayout.mPlaced.getChildAt(i));
}

int RandMapMgr::getNumRooms() { return mLayout.mPlaced.getChildCount(); }

const char* RandMapMgr::getUseUnitName(int i) {
    MapNode* node = nodeAt(i);
    return node ? node->getUnitName() : nullptr;
}

// Gives the centre in cells, not the corner: a node at column 4 that is 3 wide yields 5.5. With no
// node at i it returns null and leaves the outputs alone.
const char* RandMapMgr::getRoomData(int i, float& x, float& y, int& rotation) {
    MapNode* node = nodeAt(i);
    if (!node) return nullptr;
    x = float(node->mX) + float(node->getSizeX()) / 2.0f;
    y = float(node->mY) + float(node->getSizeY()) / 2.0f;
    rotation = node->getRotation();
    return node->getUnitName();
}

Vector3f RandMapMgr::getStartPosition(int player) {
    int slot = RandFixObjUnit::kStart;
    if (mLayout.mVersus) slot = player == 0 ? RandFixObjUnit::kVersusStart1 : RandFixObjUnit::kVersusStart2;
    Vector3f pos = mFixObjUnit->getFixPosition(slot);
    pos.y += 50.0f;
    return pos;
}

// The room number, getRoomData and getNodeIndex all count the placed list, so links and rooms
// agree only while nothing is moved out of it. A door that leads nowhere gets node number -1.
void RandMapMgr::setupRooms(CaveFloorReceiver& roomMap) {
    const int n = getNumRooms();
    roomMap.allocRooms(n);
    int i = 0;
    for (CNode* c = mLayout.mPlaced.child; c; c = c->next, ++i) {
        MapNode* node = asNode(c);
        RoomLink* links = new RoomLink;
        for (int d = 0; d < node->getNumDoors(); ++d) {
            RoomLink* link = new RoomLink;
            link->mDoorIndex = int16_t(d);
            link->mLinkedDoorIndex = int16_t(node->mDoorLinks[d].mDoorIndex);
            link->mLinkedNodeIndex =
                int16_t(node->mDoorLinks[d].mNode ? mMapUnit->getNodeIndex(node->mDoorLinks[d].mNode) : -1);
            links->add(link);
        }
        ObjectLayout* objects = new ObjectLayout(node);
        mFixObjUnit->makeFixObjNodes(node, *objects);
        float x = 0.0f;
        float y = 0.0f;
        int rotation = 0;
        getRoomData(i, x, y, rotation);
        roomMap.receiveRoom(i, node->getUnitName(), x, y, rotation, links, objects);
    }
    roomMap.receiveStartPositions(getStartPosition(0), getStartPosition(1));
}

// The texture is stored on the unit that its placed copies share, where the radar still finds it
// once a node is in the revealed list.
void RandMapMgr::bindTextures(CaveFloorReceiver& roomMap) {
    for (CNode* c = mLayout.mPlaced.child; c; c = c->next)
        asNode(c)->mUnit->mUnit->mTexture = roomMap.getUnitTexture(asNode(c)->getUnitName());
}

// Picks an easy or hard spot at random, weighted by its distance from pos, over placed and
// revealed units alike. Spots at 100 and 300 add up to 400; a draw of 250 passes the first sum of
// 100 and stops at 400, the farther spot. Without spots pos and outAngle stay unchanged.
void RandMapMgr::getFarSpawnPosition(Vector3f& pos, float& outAngle) {
    float total = 0.0f;
    auto forEachSpot = [&](auto visit) {
        for (CNode* root : {&mLayout.mPlaced, &mLayout.mRevealed})
            for (CNode* c = root->child; c; c = c->next) {
                BaseGen* gens = asNode(c)->mUnit->getBaseGen();
                if (!gens) continue;
                for (CNode* g = gens->child; g; g = g->next) {
                    BaseGen* spot = static_cast<BaseGen*>(g);
                    if (spot->mType == BaseGen::kEasy || spot->mType == BaseGen::kHard)
                        if (visit(asNode(c), spot)) return;
                }
            }
    };
    forEachSpot([&](MapNode* node, BaseGen* spot) {
        total += distance3D(pos, node->getBaseGenGlobalPosition(spot));
        return false;
    });
    if (total <= 0.0f) return;
    const float r = randScaled(total);
    float sum = 0.0f;
    const Vector3f from = pos;
    forEachSpot([&](MapNode* node, BaseGen* spot) {
        const Vector3f p = node->getBaseGenGlobalPosition(spot);
        sum += distance3D(from, p);
        if (sum <= r) return false;
        pos = p;
        outAngle = node->getBaseGenGlobalDirection(spot);
        return true;
    });
}

void RandMapMgr::getItemDropPosition(Vector3f& out, float lo, float hi) {
    const float ratio = lo + randScaled(hi - lo);
    out = mItemUnit->getItemSlotPosition(ratio, -1, nullptr);
}

// An odd count puts the first drop in the middle of the range, and the rest alternate sides,
// starting on a random one: for 0.2 to 0.8 an offset of 0.1 gives 0.6 or 0.4. All calls share one
// request.
void RandMapMgr::getItemDropPositions(Vector3f* out, int n, float lo, float hi) {
    const float middle = (lo + hi) / 2.0f;
    const float half = std::fabs(hi - middle);
    ItemSlotRequest request;
    bool up = randFraction() < 0.5f;
    int i = 0;
    if (n % 2 == 1) {
        out[i] = mItemUnit->getItemSlotPosition(middle, i, &request);
        ++i;
    }
    for (; i < n; ++i) {
        const float offset = randScaled(half);
        out[i] = mItemUnit->getItemSlotPosition(up ? middle + offset : middle - offset, i, &request);
        up = !up;
    }
}

void RandMapMgr::drawRadar(Graphics&) { drawRadar(); }

void RandMapMgr::drawRadar() {
    if (!mRadarRedraw) return;
    mRadar->drawRadar(mRadarTexture);
    mRadarRedraw = false;
}

} // namespace Cave
} // namespace Game

// --- the room map's hook ----------------------------------------------------

void cave_gen_create(Game::CaveFloorReceiver& roomMap, Game::MapUnitInterface* units, int unitCount,
                     Game::Cave::FloorInfo* floor, bool lastFloor, Game::Cave::EditMapSet* editMapSet) {
    Game::Cave::RandMapMgr::create(roomMap, units, unitCount, floor, lastFloor, editMapSet);
}

void cave_gen_setup_rooms(Game::CaveFloorReceiver& roomMap) {
    if (Game::Cave::randMapMgr) Game::Cave::randMapMgr->setupRooms(roomMap);
}

void cave_gen_bind_textures(Game::CaveFloorReceiver& roomMap) {
    if (Game::Cave::randMapMgr) Game::Cave::randMapMgr->bindTextures(roomMap);
}

// The destructor resets the global, so a second call deletes null, which does nothing.
void cave_gen_destroy() { delete Game::Cave::randMapMgr; }

void cave_gen_reveal_at(const Vector3f& position) {
    if (Game::Cave::randMapMgr) Game::Cave::randMapMgr->revealAt(position);
}

void cave_gen_draw_radar() {
    if (Game::Cave::randMapMgr) Game::Cave::randMapMgr->drawRadar();
}

Game::Cave::EditMapSet* cave_gen_load_edit_map(const char* path, int number) {
    Game::Cave::EditMapSet* set = Game::Cave::loadEditMapSet(path);
    Game::Cave::selectEditMap(*set, number);
    return set;
}
