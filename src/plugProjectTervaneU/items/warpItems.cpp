/*
 * Gives items that stand over a way between areas their shared steps. Loading comes first:
 * loadDungeonHole reads the hole's model and two collision platforms through the item manager and
 * hands the platforms back in a CapAndSide. placeCapAndSide later turns them into instances tied
 * to the first joint of an item's model, so the item needs its model by then. The remaining
 * functions serve the moment a way appears: they look for a barrel on the spot, raise pellets,
 * start the movie or report that it is being skipped, and run the swirl effect.
 */
#include "Game/Items/WarpItems.h"

#include <cmath>
#include <cstdint>

#include "Game/Items/ItemBarrel.h"
#include "Game/ModelSetUp.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Items/WorkItemResources.h"
#include "Game/Items/itemMgr.h"
#include "MapCode/MapCode.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "SysShape/Model.h"
#include "ZSM/WorkItem.h"

namespace Game {

// Height is left out, so a barrel or pellet far above or below the point still counts as near it.
float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

BaseItem* findBarrelLid(const Vector3f& at) {
    ItemBarrel::Mgr* barrels = ItemBarrel::mgr;
    if (!barrels) return nullptr;
    for (void* c = barrels->getStart(); c != barrels->getEnd(); c = barrels->getNext(c)) {
        BaseItem* barrel = barrels->getObject(c);
        // The first living barrel within reach in the manager's order is returned, which need not
        // be the nearest.
        if (barrel && barrel->isAlive() && flatDistance(barrel->position, at) < kLidReach) return barrel;
    }
    return nullptr;
}

int liftPelletsAround(const Vector3f& at, float reach, float lift) {
    int lifted = 0;
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        if (!pellet->isPickable() || !pellet->isAlive()) continue;
        // Reach is measured to the pellet's edge: with a reach of 60, a pellet of radius 20 whose
        // centre is 75 away counts as 55 and is lifted.
        if (flatDistance(pellet->getPosition(), at) - pellet->mConfigBodyRadius >= reach) continue;
        Vector3f raised = pellet->getPosition();
        raised.y += lift;
        pellet->setPosition(raised, false);
        ++lifted;
    }
    return lifted;
}

namespace {
constexpr float kLiftReach = 60.0f;
constexpr float kWarpItemsLift = 120.0f;
constexpr uint32_t kOpenSystemSound = 0x181C;
} // namespace

void playAppearCutscene(BaseItem& way, const char* name, float faceDir) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, way.position, faceDir);
    if (PlayData::hasGlobal()) arg.course = playData().getCurrentCourse();
    moviePlayer->focusCreature = &way;
    moviePlayer->play(arg);
}

bool openingSkipped(const Vector3f& at, float depth) {
    // The lift comes before the skip test, so pellets are raised whether or not a movie is being
    // skipped.
    liftPelletsAround(at, kLiftReach, kWarpItemsLift);
    if (!moviePlayer || !moviePlayer->isSkipping()) return false;
    if (depth != 0.0f) ZSM::playSystemSe(kOpenSystemSound);
    return true;
}

SysShape::Model* makeWayModel(BaseItemMgr* mgr) { return makeKindModel(mgr, 0); }

Platform* loadWayPlatform(BaseItemMgr& mgr, QKRFileLoader* archive, const char* fileName, int slipCode) {
    Platform* platform = mgr.createPlatform(archive, fileName);
    MapCode::Code code;
    code.setCode(1, slipCode, 1);
    platform->setMapCode(code.code);
    return platform;
}

void poseWayModel(BaseItem& way) {
    way.makeTrMatrix();
    poseItemModel(way);
}

void addWayPlatform(BaseItem& way, PlatInstance*& held, uint32_t tag, Platform* platform, float cellRadius) {
    // A filled `held` ends the call, so repeated calls do not add a second instance. The joint
    // count is checked because joints[0] is read below.
    if (held || !platMgr || !platform || !way.model || way.model->jointCount < 1) return;
    PlatInstanceArg arg;
    arg.owner = &way;
    arg.tag = ID32(tag);
    arg.platform = platform;
    arg.matrix = reinterpret_cast<Matrix34f*>(way.model->joints[0].getWorldMatrix());
    arg.makeWorldCopy = 0;
    arg.cellRadius = cellRadius;
    held = platMgr->addInstance(arg);
    if (held) held->setEnabled(true);
}

namespace {
constexpr uint32_t kDungeonHoleLoadFlags = 0x20000;
constexpr uint32_t kSharedListFlags = 0x40000;
constexpr int kCapSlip = 2;
} // namespace

void loadDungeonHole(BaseItemMgr& mgr, bool sharedLists, int sideSlip, CapAndSide& out) {
    mgr.allocModelData(1);
    // When the archive does not open, `out` keeps what the caller put in it.
    if (!mgr.openArchive("arc.szs")) return;
    mgr.loadModelData("dungeon_hole.bmd", 0, kDungeonHoleLoadFlags);
    if (sharedLists) {
        mgr.mModelData[0]->createSharedDisplayLists(kSharedListFlags);
        mgr.mModelData[0]->makeSharedDisplayLists();
    }
    // The text archive stays open until both platforms have been created from it.
    QKRArchive* texts = mgr.openTextArchive("texts.szs");
    out.cap = loadWayPlatform(mgr, texts, "cap_platform.bin", kCapSlip);
    out.side = loadWayPlatform(mgr, texts, "side_platform.bin", sideSlip);
    mgr.closeTextArchive();
}

void WarpZone::start(const Vector3f& at) {
    running = true;
    origin = at;
    ++starts;
    efx::Arg arg(at);
    swirl.create(&arg);
    swirl.setRate(kOpenRateIndex, efx::WarpZone::Switch::Off);
}

void WarpZone::setVisibility(unsigned char bits) {
    visibility = bits;
    // One set bit among the kLODEveryView bits is enough to show the swirl.
    if (bits & BaseItem::kLODEveryView)
        swirl.show();
    else
        swirl.hide();
}

void placeCapAndSide(BaseItem& way, const CapAndSide& platforms, PlacedCapAndSide& placed) {
    addWayPlatform(way, placed.cap, makeID32("futa"), platforms.cap, kWayPlatformCellRadius);
    addWayPlatform(way, placed.side, makeID32("side"), platforms.side, kWayPlatformCellRadius);
}

} // namespace Game
