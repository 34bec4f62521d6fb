// The cave floor generator: grows a floor from the floor's map units, puts
// its start, exits, enemies, items and gates on it, hands it to the room map
// and keeps the radar picture of the parts the captains have entered. One
// exists at a time, reachable through randMapMgr.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Cave/RandItemUnit.h"
#include "Game/Cave/RandMapLayout.h"
#include "Game/Cave/RandMapUnit.h"
#include "Game/Cave/RandTekiUnit.h"
#include "Vector3.h"

class Graphics;
class QUTTexture;
class Stream;

namespace Game {

class CaveFloorReceiver;
class MapUnitInterface;

namespace Cave {

// Reads a versus layout set: chance, layout count, per layout its entry
// count and per entry name, rotation, x, y. A text cut short or a negative
// count is refused with one log line naming `file`; the set is then empty.
bool readEditMapSet(Stream& stream, const char* file, EditMapSet& out);
// The section's load of "user/Yovan/vs/<name>": a missing file stops the
// game; a refused one gives an empty set (after its log line).
EditMapSet* loadEditMapSet(const char* path);
// i = -1 or no layouts: -1 (never taken); i >= 0: min(i, count - 1); below -1
// unchanged.
void selectEditMap(EditMapSet& set, int i);

// Builds a floor around its seed: with a non-zero seed, two draws are kept,
// the source is seeded with the floor seed for `build`, and afterwards seeded
// again from the kept draws, so a seeded floor is the same every time while
// the game's sequence goes on. Seed 0 builds from the running sequence.
void buildWithFloorSeed(uint32_t seed, void (*build)(void*), void* user);

class RandMapRadar {
public:
    static constexpr int kPixelsPerCell = 8;
    static constexpr unsigned kBlank = 0xff000000u;

    explicit RandMapRadar(RandMapLayout* layout) : mLayout(layout) {}

    // Moves the placed node strictly containing the position (and its caps)
    // to the revealed list.
    void revealAt(const Vector3f& worldPos);
    // Redraws the revealed units' pictures into the texture.
    void drawRadar(QUTTexture* texture);
    static void worldToRadar(const Vector3f& world, float& px, float& pz);
    // Texture coordinates of the corners top-left, top-right, bottom-right,
    // bottom-left for a unit turned by `rotation`.
    static void cornerUVs(int rotation, float (&uv)[4][2]);

    RandMapLayout* mLayout;
};

class RandMapMgr : public CNode {
public:
    explicit RandMapMgr(bool versusSwitch);
    RandMapMgr(const RandMapMgr&) = delete;
    RandMapMgr& operator=(const RandMapMgr&) = delete;
    ~RandMapMgr() override;

    // Creates the manager (replacing the current one), generates the floor
    // and tells the room map the units it uses.
    static RandMapMgr* create(CaveFloorReceiver& roomMap, MapUnitInterface* units, int unitCount, FloorInfo* floor,
                              bool lastFloor, EditMapSet* editMapSet);

    void loadResource(MapUnitInterface* units, int unitCount, FloorInfo* floor, bool lastFloor, EditMapSet* editMapSet);
    void generate();
    void setupRooms(CaveFloorReceiver& roomMap);
    void bindTextures(CaveFloorReceiver& roomMap);

    int getNumRooms();
    const char* getUseUnitName(int i);
    const char* getRoomData(int i, float& x, float& y, int& rotation);
    Vector3f getStartPosition(int player);
    bool isLastFloor() { return mLayout.mLastFloor; }
    bool isVersusHiba() { return mVersusSwitch; }
    QUTTexture* getRadarMapTexture() { return mRadarTexture; }
    void getFarSpawnPosition(Vector3f& pos, float& outAngle);
    // Two-player battle drops: one position at a ratio drawn in [lo, hi);
    // n positions alternating about the middle ratio, each its own slot.
    void getItemDropPosition(Vector3f& out, float lo, float hi);
    void getItemDropPositions(Vector3f* out, int n, float lo, float hi);
    void revealAt(const Vector3f& worldPos) { mRadar->revealAt(worldPos); }
    void requestRadarRedraw() { mRadarRedraw = true; }
    // When a redraw was asked for: the revealed pictures into the radar
    // texture (the frame's top-left corner is used and blanked again).
    void drawRadar(Graphics& gfx);
    void drawRadar();

    RandMapLayout mLayout;
    RandMapUnit* mMapUnit = nullptr;
    RandTekiUnit* mTekiUnit = nullptr;
    RandCapTekiUnit* mCapTekiUnit = nullptr;
    RandPlantUnit* mPlantUnit = nullptr;
    RandGateUnit* mGateUnit = nullptr;
    RandItemUnit* mItemUnit = nullptr;
    RandFixObjUnit* mFixObjUnit = nullptr;
    RandMapRadar* mRadar = nullptr;
    QUTTexture* mRadarTexture = nullptr;
    bool mVersusSwitch = false;
    bool mRadarRedraw = false;

    // The entries the entry roots' nodes point at (each node holds a pointer
    // to its slot here), sized once per floor.
    TekiInfo** mTekiHolders = nullptr;
    TekiInfo** mCapHolders = nullptr;
    GateInfo** mGateHolders = nullptr;
    ItemInfo** mItemHolders = nullptr;

private:
    void makeEntryRoots(FloorInfo* floor);
    void makeKindLists();
    void makeRadarTexture();
    MapNode* nodeAt(int i);
};

extern RandMapMgr* randMapMgr;

} // namespace Cave
} // namespace Game
