// Back to the Ship: the player's captain, his squad and a following second
// captain with his are put down beside the ship (or the pod in a cave), for
// a player who is lost or stuck. The headset layer first asks why it cannot
// be done now, and shows that text.
#include <cmath>

#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Matrix34f.h"
#include "hooks/sound.h"
#include "sysMath.h"
#include "zibbiVrState.h"

namespace Game {
namespace {

using namespace zibbiVr;

constexpr uint32_t kRefusedSound = 6151;

// Where each captain role lands: on the start transform, or beside the
// start position without one.
const Vector3f kStartLocal[2] = {{-40.0f, 0.0f, 2.0f}, {-60.0f, 0.0f, -10.0f}};
// These offsets are added along the world axes, unlike kStartLocal, which goes through the start
// matrix.
const Vector3f kStartOffset[2] = {{-4.526f, 0.0f, 7.453f}, {18.082f, 0.0f, -11.482f}};

// The captain's state as the blocker names it; null for walk, follow and
// punch, which may go.
const char* stateBlocker(NaviStateID state) {
    switch (state) {
    case NSID_Walk:
    case NSID_Follow:
    case NSID_Punch: return nullptr;
    case NSID_Change: return "the captains are switching";
    case NSID_Gather: return "he is whistling";
    case NSID_Throw:
    case NSID_ThrowWait: return "he is throwing";
    case NSID_Dope: return "he is using a spray";
    case NSID_Nuku:
    case NSID_NukuAdjust: return "he is plucking";
    case NSID_Container: return "he is at an Onion";
    case NSID_Absorb: return "he is drinking nectar";
    case NSID_Pressed: return "he is flattened";
    case NSID_Sarai:
    case NSID_SaraiExit: return "a Grabwing has him";
    case NSID_Dead: return "he is knocked out";
    case NSID_Stuck: return "creatures cling to him - shake them off first";
    case NSID_Demo_Ufo:
    case NSID_Demo_HoleIn:
    case NSID_PathMove: return "a cutscene has him";
    case NSID_Pellet: return "he lies on the Dozebag";
    case NSID_CarryBomb: return "he carries a bomb rock";
    case NSID_Climb: return "he is climbing";
    case NSID_Flick:
    case NSID_Damaged:
    case NSID_FallMeck:
    case NSID_KokeDamage: return "he is knocked over - try again in a moment";
    // A state that has no case of its own still blocks the move, so a newly added state is refused
    // until it is listed above.
    default: return "he is busy - try again in a moment";
    }
}

int roleOf(const Navi& navi) { return navi.mIndex == 1 ? 1 : 0; }

// The ground under a point, probed from 50 above; false over a hole.
bool groundUnder(Vector3f& p) {
    // The height is replaced only when a triangle is found; over a hole the point keeps its old
    // height. A point at height 20 is probed from 70.
    CurrTriInfo info;
    info.position = Vector3f(p.x, p.y + 50.0f, p.z);
    mapMgr->getCurrTri(info);
    if (!info.triangle) return false;
    p.y = mapMgr->getMinY(info.position);
    return true;
}

// Both velocities are cleared along with the move, so that he does not carry on with the motion he
// had at the old place.
void putDown(Navi& navi, const Vector3f& at, float face) {
    navi.setPosition(at, false);
    navi.velocity = Vector3f();
    navi.targetVelocity = Vector3f();
    navi.faceDir = face;
}

// The result may be null, and backToShip then reports a distance of -1.
Onyon* shipOrPod() {
    if (!ItemOnyon::mgr) return nullptr;
    const bool cave = gameSystem && gameSystem->mIsInCave;
    return cave ? ItemOnyon::mgr->pods[0] : ItemOnyon::mgr->ship;
}

// Only a Zibbi in formation with this captain, walking or looking, may be moved. One that is
// captured, stuck to something, has something stuck to it or acts in a movie stays where it is,
// since a new position would tear it from what holds it.
bool movable(Zibbi& z, Navi* navi) {
    if (!z.isAlive() || z.mCaptain != navi || !hasBrain(z) || z.getCurrActionID() != Zibbi::kActionFormation)
        return false;
    const int st = z.getStateID();
    if (st != Zibbi::kStateWalk && st != Zibbi::kStateLookAt) return false;
    return !z.captureMatrix && !z.isStickTo() && !z.firstSticker && !z.isMovieActor();
}

} // namespace

// Both outputs may have been written even when the result is false, so callers must use them only
// on true.
bool ZibbiMgr::findLandingSite(int role, Vector3f& pos, float& faceDir) {
    if (!mapMgr || role < 0 || role > 1) return false;
    faceDir = normalizeAngle(mapMgr->getMapRotation());
    if (const Matrix34f* start = mapMgr->getStartMatrix()) {
        // The offset turns with the start transform. For a start at (100, 0, 50) without rotation,
        // role 0 lands at (60, 0, 52) before the ground sets the height.
        pos = start->mtxMult(kStartLocal[role]);
    } else {
        mapMgr->getStartPosition(pos, role);
        pos = pos + kStartOffset[role];
        const bool cave = gameSystem && gameSystem->mIsInCave;
        if (cave && ItemOnyon::mgr && ItemOnyon::mgr->pods[0])
            faceDir = normalizeAngle(ItemOnyon::mgr->pods[0]->getFaceDir());
    }
    return groundUnder(pos);
}

// Each member moves by the same offset, so the squad keeps its shape around the captain.
// kind5Count is added to and never reset here, which lets one counter run over two squads.
int ZibbiMgr::moveSquad(Navi* navi, const Vector3f& offset, const Vector3f& fallback, int* kind5Count) {
    if (!zibbiMgr || !zibbiMgr->objects) return 0;
    int moved = 0;
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!movable(z, navi)) continue;
        Vector3f p = z.position + offset;
        // A member whose new place lies over a hole, or cannot be probed, goes to the captain's
        // landing point instead.
        if (!mapMgr || !groundUnder(p)) {
            p = fallback;
            if (mapMgr) p.y = mapMgr->getMinY(Vector3f(p.x, p.y + 50.0f, p.z));
        }
        z.setPosition(p, false);
        z.velocity = Vector3f();
        z.targetVelocity = Vector3f();
        ++moved;
        if (kind5Count && z.mKind == Zibbi::Gloamlet) ++*kind5Count;
    }
    return moved;
}

bool ZibbiMgr::backToShip(BwBackToShip* out) {
    Navi* c = getPlayerNavi();
    Vector3f to;
    float face = 0.0f;
    // Every refusal is decided before anything moves, and out is left untouched by it. The state
    // test relies on the order of the enum: whatever comes after NSID_Punch is refused.
    if (!c || gameSystem->mMode == GAME_MODE_VERSUS || moviePlays() || c->isMovieActor() ||
        c->getStateID() > NSID_Punch || !findLandingSite(roleOf(*c), to, face)) {
        zs_play_system_se(kRefusedSound);
        return false;
    }
    BwBackToShip r{};
    // The old position is copied because putDown overwrites it, and the result still reports it at
    // the end.
    const Vector3f from = c->position;
    r.squadMoved = moveSquad(c, to - from, to, &r.kind5Moved);
    Navi* o = naviMgr->getNaviByRole(true);
    // The lookup can return the player's own captain, who must not be handled a second time as the
    // other one.
    if (o == c) o = nullptr;
    if (o && o->isAlive()) {
        Vector3f to2;
        float face2 = 0.0f;
        // secondCaptain ends as 1 if he was moved, -1 if he is alive but was left behind, and 0 if
        // there is no living second captain.
        if (o->getStateID() == NSID_Follow && findLandingSite(roleOf(*o), to2, face2)) {
            // His squad goes first, because the offset is taken from his position before putDown
            // changes it.
            r.secondSquadMoved = moveSquad(o, to2 - o->position, to2, &r.kind5Moved);
            putDown(*o, to2, face2);
            r.secondCaptain = 1;
        } else {
            r.secondCaptain = -1;
        }
    }
    putDown(*c, to, face);
    const bool cave = gameSystem->mIsInCave;
    r.place = cave ? 2 : 1;
    Onyon* ship = shipOrPod();
    r.shipDistance = ship ? xzLength(ship->getPosition() - to) : -1.0f;
    r.from[0] = from.x, r.from[1] = from.y, r.from[2] = from.z;
    r.to[0] = to.x, r.to[1] = to.y, r.to[2] = to.z;
    if (out) *out = r;
    return true;
}

} // namespace Game

// Returns the first reason that applies, or null if the move can be made. The check with enter
// comes first because the lines after it use the managers directly.
const char* bw_quirks_back_to_ship_blocker() {
    using namespace Game;
    if (!zibbiVr::enter()) return "not in play";
    Navi* c = naviMgr->getActiveNavi();
    if (!c || !c->isAlive()) return "he is knocked out";
    if (gameSystem->mMode == GAME_MODE_VERSUS) return "not in 2-Player Battle";
    if (moviePlays()) return "a cutscene is playing";
    if (c->isMovieActor()) return "a cutscene has him";
    // Without a state he counts as busy.
    if (const char* blocker = stateBlocker(c->getStateID())) return blocker;
    Vector3f pos;
    float face;
    // The site is only tested here; the position and facing are dropped, and backToShip works them
    // out again.
    return ZibbiMgr::findLandingSite(c->mIndex == 1 ? 1 : 0, pos, face) ? nullptr : "no landing site on this stage";
}
