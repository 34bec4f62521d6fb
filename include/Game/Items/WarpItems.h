// Defined in src/plugProjectTervaneU/items.
// What the ways between floors share: the cave entrance, the hole and the
// geyser. A living barrel standing on one is its lid; the warp zone is the
// swirl drawn over an open way; a way that opens under pellets lifts them
// clear of it.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "efx/TObject.h"

class Platform;
class QKRFileLoader;

namespace SysShape {
class Model;
}

namespace Game {

class BaseItem;
class BaseItemMgr;
class PlatInstance;

// A living barrel lies on a way when it stands within this (horizontally).
constexpr float kLidReach = 40.0f;

// The first living barrel within the lid reach of `at` (or at the same
// point), null when none or without barrels.
BaseItem* findBarrelLid(const Vector3f& at);

// Horizontal distance.
float flatDistance(const Vector3f& a, const Vector3f& b);

// Every pickable living pellet whose horizontal distance to `at`, less its
// configured radius, is below `reach` is raised by `lift`; the count raised.
int liftPelletsAround(const Vector3f& at, float reach, float lift);

// The key's cutscene `name` played at a closed way, the way its target.
void playAppearCutscene(BaseItem& way, const char* name, float faceDir);

// Command 100 of that cutscene: the pellets on the way are lifted by 120
// (within 60, less their radius); true when the cutscene is being skipped,
// and then the opening's system sound plays unless the way stands at
// depth 0.
bool openingSkipped(const Vector3f& at, float depth);

// --- models and platforms ---------------------------------------------------------

// The ways' models are of the kind's model data 0 with the items' flags
// and two views.
constexpr uint32_t kWayModelFlags = 0x20000;
// The cave ways' platforms are entered into the cell pyramid with this
// radius (0 would take the platform's own).
constexpr float kWayPlatformCellRadius = 75.0f;

// The way's model of the manager's model data 0, calculated once with its
// display lists written and locked; none without that model data (a
// section built for a test loads no files).
SysShape::Model* makeWayModel(BaseItemMgr* mgr);

// The platform file of `archive` with every triangle walkable (attribute
// 1), of the slip code given, nothing buried there. A missing file stops
// the game; a damaged one leaves a platform without triangles.
Platform* loadWayPlatform(BaseItemMgr& mgr, QKRFileLoader* archive, const char* fileName, int slipCode);

// The way's base matrix onto its model and the model calculated, so that
// the joints its platforms follow stand where the way does.
void poseWayModel(BaseItem& way);

// An enabled instance of `platform` for the way, tagged `tag`, following
// its model's root joint; none without the platform manager, a model or a
// platform with triangles. A way keeps one per tag: `held` is kept when
// it is already placed.
void addWayPlatform(BaseItem& way, PlatInstance*& held, uint32_t tag, Platform* platform, float cellRadius);

// The entrance's and the hole's shared folder: the walkable cap over the
// hole and its side wall.
struct CapAndSide {
    Platform* cap = nullptr;
    Platform* side = nullptr;
};
struct PlacedCapAndSide {
    PlatInstance* cap = nullptr;  // "futa"
    PlatInstance* side = nullptr; // "side"
};

// The hole's model "dungeon_hole.bmd" from "arc.szs" (its display lists
// shared by every model of it when asked) and the platforms from
// "texts.szs": the cap slippery (slip code 2), the side as given. Without
// the archive (a section built for a test) nothing is loaded.
void loadDungeonHole(BaseItemMgr& mgr, bool sharedLists, int sideSlip, CapAndSide& out);

// Both platforms on the way's root joint, entered into the cell pyramid
// with the cave ways' radius.
void placeCapAndSide(BaseItem& way, const CapAndSide& platforms, PlacedCapAndSide& placed);

// The swirl over an open way: created with the way's placement, started at
// the way (a start while it swirls makes nothing new) at the open way's
// rates, shown while the way is drawn in some view and hidden otherwise.
// Its emitters end with the way.
struct WarpZone {
    // The ways swirl only while open (their state 0), whose rates these are.
    static constexpr int kOpenRateIndex = 0;

    WarpZone() = default;
    WarpZone(const WarpZone&) = delete;
    WarpZone& operator=(const WarpZone&) = delete;
    ~WarpZone() { swirl.forceKill(); }
    void create() { created = true; }
    void start(const Vector3f& at);
    // The way's visibility bits of this frame.
    void setVisibility(unsigned char bits);
    efx::WarpZone swirl;
    bool created = false;
    bool running = false;
    int starts = 0;
    unsigned char visibility = 0;
    Vector3f origin{0.0f, 0.0f, 0.0f};
};

} // namespace Game
