/*
 * Runs the pool of Zibbis: births under a field limit, the per-frame update and animation, batched
 * drawing of the heads, and the mass operations that count, move or remove Zibbis at sunset and
 * around caves. Nearly everything walks the pool by index and skips slots whose free flag is set,
 * so a Zibbi's slot number is also its creature id. Mass removals mostly gather their Zibbis in a
 * list first, then count each into a container by kind and happa, and kill it last. The container
 * passed in or the play data holds the result.
 */
#include "Game/Zibbi/ZibbiMgr.h"

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/hooks/quirks.h"
#include "Game/hooks/settings.h"
#include "Game/updateMgr.h"
#include "Matrix34f.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "hooks/sound.h"
#include "sysMath.h"

namespace Game {

namespace {

const char* const kZibbiMgrSource = "plugProjectTervaneU/zibbiMgr";

// Near the start a Zibbi is safe at sunset: within 374 units (horizontally)
// of the point 33 units along the start transform's x axis.
constexpr float kStartPointOffset = 33.0f;
// 374 squared, which lets nearStart compare squared distances without a square root.
constexpr float kStartSafeDistance2 = 139876.0f;
constexpr float kOnyonSafeDistance = 300.0f;

constexpr uint32_t kHeadDisplayListFlags = 0x40000;
constexpr uint32_t kDopedSound = 4209;

// The Zibbis a mass operation acts on after its walk over the pool.
struct ZibbiList {
    Zibbi* items[ZibbiMgr::kPoolSize];
    int count = 0;

    void add(Zibbi* zibbi) {
        // A full list ignores further Zibbis; it has room for kPoolSize of them.
        if (count < ZibbiMgr::kPoolSize) items[count++] = zibbi;
    }
};

void killWith(Zibbi& zibbi, int flags) {
    ZibbiKillArg arg(flags);
    zibbi.kill(&arg);
}

int liveSprouts() { return ItemZibbihead::mgr ? ItemZibbihead::mgr->usedCount() : 0; }

bool isCaveSquad(Zibbi& zibbi) {
    return zibbi.getCurrActionID() == Zibbi::kActionFormation && (zibbi.mZibbiFlags & Zibbi::kFlagCaveSquad);
}

bool nearOnyon(const Onyon* onyon, const Vector3f& point) {
    return onyon && (onyon->position - point).length() < kOnyonSafeDistance;
}

// Empty slots are allowed in all of these lists, since nearOnyon answers false for null. Unlike
// the start test, the distance here includes height.
bool nearAnyOnyon(const Vector3f& point) {
    const ItemOnyon::Mgr* onyons = ItemOnyon::mgr;
    if (!onyons) return false;
    for (const Onyon* onyon : onyons->onyons)
        if (nearOnyon(onyon, point)) return true;
    for (const Onyon* pod : onyons->pods)
        if (nearOnyon(pod, point)) return true;
    return nearOnyon(onyons->firstPodSlot, point) || nearOnyon(onyons->ship, point);
}

bool nearStart(const Vector3f& point) {
    const Matrix34f* start = mapMgr ? mapMgr->getStartMatrix() : nullptr;
    if (!start) return false;
    // Column 3 of the matrix is the start's place and column 0 its x axis. With a start at x 100,
    // z 50 and an unturned axis, the circle's centre is x 133, z 50.
    const float x = start->m[0][3] + (*start)[0][0] * kStartPointOffset;
    const float z = start->m[2][3] + (*start)[2][0] * kStartPointOffset;
    const float dx = point.x - x;
    const float dz = point.z - z;
    return dx * dx + dz * dz < kStartSafeDistance2;
}

// A Gloamlet counts only while it is the player's.
bool counted(Zibbi& zibbi) { return zibbi.mKind != Zibbi::Gloamlet || zibbi.isPlayerSide(); }

} // namespace

int ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;

void ZibbiMgr::raiseStageSerial() { ++sStageSerial; }

ZibbiMgr::ZibbiMgr(int poolSize) : mParms(new ZibbiParms), mUpdateMgr(new UpdateMgr) {
    name = "zibbiMgr";
    mUpdateMgr->create(kUpdateGroups);
    raiseStageSerial();
    // The Zibbis take the parameter set from the manager as they are built.
    zibbiMgr = this;
    // With 0 or less no pool is made here and allocPool has to be called later.
    if (poolSize > 0) allocPool(poolSize);
}

ZibbiMgr::~ZibbiMgr() {
    // The pool keeps its arrays when it goes; the manager made them.
    delete[] objects;
    // The Zibbis go before the parameter set and the update manager below, because they were
    // handed the parameters and may still hold them while being destroyed.
    delete[] freeFlags;
    // The global is cleared only if it still names this manager, so one built in the meantime
    // stays reachable.
    if (zibbiMgr == this) zibbiMgr = nullptr;
    delete mModelMgr;
    delete mModelCallback;
    delete mUpdateMgr;
    delete mParms;
}

void ZibbiMgr::allocPool(int count) {
    alloc(count);
    onAlloc();
}

void ZibbiMgr::onAlloc() {
    // The id is the pool index, so it stays the same however often the slot is reused.
    for (int i = 0; i < capacity; ++i) objects[i].mCreatureID = i;
}

void ZibbiMgr::resetManager() {
    resetObjects();
    mDopedCount = 0;
    mBattleHideBits = 0;
}

// Sprouts still in the ground take up room under the limit: 95 live Zibbis and 5 sprouts fill a
// limit of 100.
int ZibbiMgr::fieldCount() const { return liveCount + liveSprouts(); }

// Makes room at the limit by taking back the first Gloamlet that follows an
// enemy, without death handling.
bool ZibbiMgr::replaceGloamlet() {
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        if (zibbi.mKind != Zibbi::Gloamlet || !zibbi.isAlive() || !zibbi.isFollowingEnemies()) continue;
        killWith(zibbi, kLeftBehindKill);
        return true;
    }
    return false;
}

// The mode decides what the limit does. Limited births fail at it, replacing births go ahead only
// if a Gloamlet could be taken back, and other modes pass it by. The pool can still refuse
// afterwards, so callers must be ready for null in every mode.
Zibbi* ZibbiMgr::birth() {
    const bool atLimit = fieldCount() >= settings_get_zibbiLimit();
    switch (sBirthMode) {
    case kBirthLimited:
        if (atLimit) return nullptr;
        break;
    case kBirthReplaceGloamlet:
        if (atLimit && !replaceGloamlet()) return nullptr;
        break;
    default: break;
    }
    Zibbi* zibbi = MonoObjectMgr<Zibbi>::birth();
    // The pointer difference is the new Zibbi's pool index.
    if (zibbi) noteVrBirth(int(zibbi - objects));
    return zibbi;
}

Zibbi* ZibbiMgr::birth(CreatureInitArg* arg) {
    Zibbi* zibbi = birth();
    if (zibbi) zibbi->init(arg);
    return zibbi;
}

void ZibbiMgr::doAnimation() {
    // The headset layer's poses of last frame go before the game animates.
    bw_anims_restore_game_pose();
    mUpdateMgr->update();
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        if ((mDrawFlags & kDrawCutsceneOnly) && !zibbi.isMovieActor()) continue;
        // Has to be saved before the update, which may turn the Zibbi.
        zibbi.previousFaceDir = zibbi.faceDir;
        zibbi.frameUpdate();
        // The update may have killed it.
        if (freeFlags[i] == 0) zibbi.doAnimation();
    }
    // The doped Zibbis' sound, in normal play outside cutscenes.
    if (mDopedCount > 0 && gameSystemInPlay() && !moviePlays()) zs_play_system_se(kDopedSound);
}

void ZibbiMgr::doEntry() {
    // The hide bits count only in versus mode; elsewhere they are left unread.
    const bool battle = gameSystem && gameSystem->isVersusMode();
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        if ((mDrawFlags & kDrawCutsceneOnly) && !zibbi.isMovieActor())
            zibbi.lodFlags &=
                uint8_t(~(Creature::kLODVisible | Creature::kLODViewport0 | Creature::kLODViewport0 << 1));
        // Bit 0x1 takes the Blues out of viewport 0, and bit 0x2 below takes the Reds out of
        // viewport 1. The Zibbi stays visible in the other viewport, and doEntry is still called
        // for it.
        if (battle && zibbi.mKind == Zibbi::Blue && (mBattleHideBits & 0x1))
            zibbi.lodFlags &= uint8_t(~Creature::kLODViewport0);
        if (battle && zibbi.mKind == Zibbi::Red && (mBattleHideBits & 0x2))
            zibbi.lodFlags &= uint8_t(~(Creature::kLODViewport0 << 1));
        zibbi.doEntry();
    }
}

void ZibbiMgr::prepareHeadModel(Q3DModelData* data) {
    const Matrix34f identity;
    data->createSharedDisplayLists(kHeadDisplayListFlags);
    // Joint 0 is the one whose materials drawHeadBatch walks.
    data->calcJointMaterials(0, identity.m);
    data->makeSharedDisplayLists();
}

void ZibbiMgr::doViewportDraw(Viewport* viewport) {
    const Matrix34f& view = *viewport->getMatrix(true);
    // A head is drawn only if both bits are set, the general one and this viewport's. Viewport 1
    // uses kLODViewport0 shifted left by one.
    const uint8_t viewBits = uint8_t(Creature::kLODVisible | Creature::kLODViewport0 << viewport->vpNo);
    for (int i = 0; i < kHeadModels; ++i)
        if (mHeadModelData[i]) drawHeads(i, view, viewBits);
}

// Each packet of the head model's first joint is set up once and drawn for
// every Zibbi wearing it, at its leaf tip. Between two heads only the
// matrices change, so the shape's own set-up (vertex format, matrix indices,
// array bases) is written for the first head of a packet alone.
void ZibbiMgr::drawHeads(int headModel, const Matrix34f& view, uint8_t viewBits) {
    // These point into the joints' own matrices rather than copying them, so the list must be used
    // before the Zibbis animate again; drawHeadBatch does so at once.
    const pc_mtx34* worlds[kPoolSize];
    int count = 0;
    for (int i = 0; i < capacity && count < kPoolSize; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        if ((zibbi.lodFlags & viewBits) != viewBits || !zibbi.mHappaTopJoint) continue;
        if (headModelIndex(zibbi) == headModel) worlds[count++] = zibbi.mHappaTopJoint->getWorldMatrix();
    }
    drawHeadBatch(mHeadModelData[headModel], view, worlds, count);
}

void ZibbiMgr::drawHeadBatch(Q3DModelData* data, const Matrix34f& view, const pc_mtx34* const* worlds, int count) {
    // With no heads to draw it leaves before touching any graphics state.
    if (!data || data->jointTree.jointCount == 0 || count == 0) return;
    data->applySysFlags();
    data->useOwnVertexArrays();
    q3dSys.textureTable = data->materialTable.texture;
    q3dSys.currentModel = nullptr;
    // Materials are the outer loop, so each one's display list and vertex setup are loaded once
    // for all heads instead of once per head.
    for (Q3DMaterial* material = data->jointTree.joints[0]->materials; material; material = material->next) {
        if (!material->shape) continue;
        material->loadSharedDisplayList();
        material->shape->loadVertexSetup();
        for (int i = 0; i < count; ++i) {
            Matrix34f placed;
            // The view is applied on the left, taking the leaf tip's world matrix into view space.
            // The same result serves positions and normals.
            pc_mtx_concat(view.m, *worlds[i], placed.m);
            GXLoadPositionMatrix(placed.m, 0);
            GXLoadNormalMatrix(placed.m, 0);
            if (i > 0)
                material->shape->drawAgainWithoutMatrices();
            else
                material->shape->drawWithoutMatrices();
        }
    }
}

int ZibbiMgr::getCarryPower(int colour) {
    if (colour < 0 || colour > 6) QUTException::panic(kZibbiMgrSource, __LINE__, "Z2Assert");
    return colour == Zibbi::Purple ? 10 : 1;
}

// A doped Zibbi gets -1, which matches no model, so drawHeads passes it over. Purples and Whites
// share the plain models only as Leaf and otherwise use those two places further on: at mHappa 2,
// when that is not Leaf, a Purple uses model 4 and a Red model 2.
int ZibbiMgr::headModelIndex(const Zibbi& zibbi) {
    if (zibbi.isDoped()) return -1;
    const bool redHead = zibbi.mKind == Zibbi::Purple || zibbi.mKind == Zibbi::White;
    return zibbi.mHappa + (redHead && zibbi.mHappa != Zibbi::Leaf ? 2 : 0);
}

void ZibbiMgr::setupModel(Zibbi& zibbi) {
    zibbi.parms = mParms;
    // Without the hook the Zibbi gets its parameters but its model is left as it was.
    if (mMakeBodyModel) zibbi.model = mMakeBodyModel(*this, zibbi);
}

// The second argument says whether the team is shown: true clears its bit, false sets it. Team 1
// with false sets 0x2, which makes doEntry hide the Reds in viewport 1. Any team other than 1 uses
// bit 0x1.
void ZibbiMgr::setBattleHidden(int team, bool visible) {
    const uint8_t bit = team == 1 ? 0x2 : 0x1;
    mBattleHideBits = visible ? uint8_t(mBattleHideBits & ~bit) : uint8_t(mBattleHideBits | bit);
}

void ZibbiMgr::moveAllZibbis(const Vector3f& centre, float radius, Condition<Zibbi>* condition) {
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        // The qualified call asks Creature's own test, without any override; a null condition lets
        // everyone through.
        if (!zibbi.Creature::isAlive() || (condition && !condition->satisfy(&zibbi))) continue;
        const float angle = pc_rand_fraction() * kTwoPi;
        // The distance, not the area, is drawn evenly, so Zibbis gather towards the centre: the
        // inner half of the radius gets about as many as the outer half.
        const float distance = pc_rand_fraction() * radius;
        Vector3f point(centre.x + tableSin(angle) * distance, centre.y, centre.z + tableCos(angle) * distance);
        // The ground is looked up at the scattered point, as its height may differ from the
        // centre's. Without a map the centre's height is kept.
        if (mapMgr) point.y = mapMgr->getMinY(point);
        zibbi.setPosition(point, false);
    }
}

void ZibbiMgr::sendAllToContainer(bool keepCaveSquad) {
    ZibbiContainer& onyons = playData().mZibbiContainer;
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        if (!zibbi.isAlive() || zibbi.isMarked()) continue;
        if (keepCaveSquad && isCaveSquad(zibbi)) continue;
        // Counted before the kill, while kind and happa are still those of the living Zibbi. The
        // table is not cleared first, so the counts add to those already stored there.
        onyons.getCount(zibbi)++;
        killWith(zibbi, kQuietKill);
    }
}

bool ZibbiMgr::isSafeAtSunset(Zibbi& zibbi) {
    const Vector3f point = zibbi.getPosition();
    return nearStart(point) || nearAnyOnyon(point);
}

// Picks everyone left outside before killing anyone, so no kill can affect who is judged safe.
// When the day does not advance, nobody is picked and the container simply ends up empty.
void ZibbiMgr::killLeftBehind(ZibbiContainer& container) {
    container.clear();
    ZibbiList left;
    if (!settings_get_noDayAdvance()) {
        for (int i = 0; i < capacity; ++i) {
            if (freeFlags[i] != 0) continue;
            Zibbi& zibbi = objects[i];
            // Zibbis in formation, marked ones and those near the start or an onyon are spared.
            if (!zibbi.isAlive() || zibbi.isInFormationAction() || zibbi.isMarked() || isSafeAtSunset(zibbi)) continue;
            left.add(&zibbi);
        }
    }
    for (int i = 0; i < left.count; ++i) {
        Zibbi& zibbi = *left.items[i];
        // Each loss goes into two death tallies and one container cell, so three Zibbis left
        // behind raise both tallies by 3 and the container's total to 3.
        DeathMgr::inc(DeathMgr::LeftOutside);
        DeathMgr::inc(DeathMgr::TotalSlot);
        container.getCount(zibbi)++;
        killWith(zibbi, kLeftBehindKill);
    }
    container.dump("ZibbiContainer");
}

void ZibbiMgr::killAllZibbis() {
    ZibbiList all;
    for (int i = 0; i < capacity; ++i)
        if (freeFlags[i] == 0 && objects[i].isAlive()) all.add(&objects[i]);
    for (int i = 0; i < all.count; ++i) killWith(*all.items[i], kQuietKill);
}

// Adds the cave squad to the saved one without clearing it first. With kill false the Zibbis stay
// on the field, so a second call would count them again.
void ZibbiMgr::caveSaveFormationZibbets(bool kill) {
    ZibbiContainer& squad = playData().mCaveSaveData.mSquad;
    ZibbiList going;
    for (int i = 0; i < capacity; ++i)
        if (freeFlags[i] == 0 && objects[i].isAlive() && isCaveSquad(objects[i])) going.add(&objects[i]);
    for (int i = 0; i < going.count; ++i) {
        squad.getCount(*going.items[i])++;
        if (kill) killWith(*going.items[i], kQuietKill);
    }
    squad.dump("caveSaveFormationZibbets");
}

void ZibbiMgr::caveSaveAllZibbets(bool kill, bool excludeGloamlets) {
    ZibbiContainer& squad = playData().mCaveSaveData.mSquad;
    ZibbiList floor;
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] != 0) continue;
        Zibbi& zibbi = objects[i];
        if (!zibbi.isAlive()) continue;
        // A Gloamlet goes along only when it is on the player's side and the caller has not
        // excluded Gloamlets; the other kinds always do.
        if (zibbi.mKind == Zibbi::Gloamlet && (excludeGloamlets || !zibbi.isPlayerSide())) continue;
        floor.add(&zibbi);
    }
    for (int i = 0; i < floor.count; ++i) {
        squad.getCount(*floor.items[i])++;
        if (kill) killWith(*floor.items[i], kQuietKill);
    }
}

// Only takes a count and kills nobody. As the container is cleared first, calling it again on an
// unchanged field gives the same numbers. Sprouts are not part of it, unlike in fieldCount.
void ZibbiMgr::saveAllZibbets(ZibbiContainer& container) {
    container.clear();
    ZibbiList field;
    for (int i = 0; i < capacity; ++i)
        if (freeFlags[i] == 0 && objects[i].isAlive() && counted(objects[i])) field.add(&objects[i]);
    for (int i = 0; i < field.count; ++i) container.getCount(*field.items[i])++;
    container.dump("saveAllZibbets");
}

} // namespace Game
