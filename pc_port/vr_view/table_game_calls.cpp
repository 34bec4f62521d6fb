// The game's answers put into the tabletop's table when the program starts.
// The game program keeps this unit whole; tests, which link the module
// alone, keep the stand-ins and install their own. Cave entrances and holes
// have no finders on the captain yet, so the cave look finds no target.
#include <cmath>
#include <cstdint>

#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/NaviState.h"
#include "Game/PlatMgr.h"
#include "Game/PlayData.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/settings.h"
#include "Sys/MoveQuery.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_view/tabletop.h"

namespace {

// Map loads counted by the map manager changing (and going away between
// sections), asked every frame by the tabletop, so that a new map at the old
// one's address still counts.
struct MapWatch {
    const void* last = nullptr;
    uint32_t loads = 0;
};
MapWatch g_map;

uint32_t mapLoads() {
    const void* now = Game::mapMgr;
    if (now != g_map.last) {
        g_map.last = now;
        if (now) ++g_map.loads;
    }
    return g_map.loads;
}

Game::Navi* activeNavi() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

bool captain(TableCaptain* out) {
    if (!Game::gameSystem) return false;
    Game::Navi* navi = activeNavi();
    if (!navi) return false;
    const Vector3f p = navi->getPosition();
    out->position[0] = p.x;
    out->position[1] = p.y;
    out->position[2] = p.z;
    out->facing = navi->getFaceDir();
    out->state = navi->getStateID();
    out->index = navi->mIndex;
    out->mapLoads = mapLoads();
    return true;
}

float groundHeight(float x, float y, float z) {
    if (!Game::mapMgr) return -1e9f;
    return Game::mapMgr->getMinY(Vector3f(x, y, z));
}

bool hasMap() { return Game::mapMgr != nullptr; }

int segmentContacts(const float from[3], const float to[3], float hits[][3], int max) {
    int n = 0;
    if (Game::mapMgr && n < max) {
        Game::RayIntersectInfo info;
        info.start = Vector3f(from[0], from[1], from[2]);
        info.end = Vector3f(to[0], to[1], to[2]);
        if (Game::mapMgr->findRayIntersection(info)) {
            hits[n][0] = info.hitPoint.x;
            hits[n][1] = info.hitPoint.y;
            hits[n][2] = info.hitPoint.z;
            ++n;
        }
    }
    if (Game::platMgr && n < max) {
        Sys::SegmentQuery q;
        q.start = Vector3f(from[0], from[1], from[2]);
        q.end = Vector3f(to[0], to[1], to[2]);
        if (Game::platMgr->findRayHit(q)) {
            hits[n][0] = q.hitPoint.x;
            hits[n][1] = q.hitPoint.y;
            hits[n][2] = q.hitPoint.z;
            ++n;
        }
    }
    return n;
}

int contextAction() { return activeNavi() ? Game::Navi::getContextAction() : 0; }

// The headset player's captain: the active one when he is the headset's.
int napState(float position[3]) {
    Game::Navi* navi = activeNavi();
    if (!navi || !navi->isAlive() || navi->getStateID() != Game::NSID_Pellet) return 0;
    if (!bw_coop_headset_owns_captain(navi->mIndex) && navi != activeNavi()) return 0;
    const Vector3f p = navi->getPosition();
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    return 1;
}

bool hasDozebag() {
    if (!Game::gameSystem) return false;
    return Game::playData().getKestorData()->hasItem(9) || Game::gameSystem->mMode != 0;
}

int caveTarget(bool* valid, float*, float captainAt[3]) {
    *valid = false;
    Game::Navi* navi = activeNavi();
    if (!navi || !navi->isAlive() || navi->getStateID() != Game::NSID_Walk) return 0;
    const Vector3f p = navi->getPosition();
    captainAt[0] = p.x;
    captainAt[1] = p.y;
    captainAt[2] = p.z;
    *valid = true;
    return 0;
}

const bool g_installed = [] {
    TableGame t{};
    t.captain = captain;
    t.groundHeight = groundHeight;
    t.hasMap = hasMap;
    t.mapLoads = mapLoads;
    t.segmentContacts = segmentContacts;
    t.contextAction = contextAction;
    t.napState = napState;
    t.hasDozebag = hasDozebag;
    t.caveTarget = caveTarget;
    t.inCave = bw_play_in_cave;
    t.saveSettings = settings_save_vr_changes;
    bw_table_set_game(&t);
    return true;
}();

} // namespace
