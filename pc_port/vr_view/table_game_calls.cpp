// The game's answers put into the tabletop's table when the program starts.
// The game program keeps this unit whole; tests, which link the module
// alone, keep the stand-ins and install their own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Game/GameSystem.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviState.h"
#include "Game/NaviStates/Carry.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/settings.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/view_game.h"

namespace {

// Map loads counted by the map manager changing (and going away between
// sections) or the cave floor changing under it, asked every frame by the
// tabletop, so that a new map at the old one's address still counts.
struct MapWatch {
    const void* last = nullptr;
    int floor = -1;
    uint32_t loads = 0;
};
MapWatch g_map;

// The floor of the cave the section plays; -1 above ground.
int caveFloor() {
    if (!Game::isInCave() || !Game::gameSystem->mSection) return -1;
    return Game::gameSystem->mSection->getCurrFloor();
}

uint32_t mapLoads() {
    const void* now = Game::mapMgr;
    const int floor = caveFloor();
    if (now != g_map.last || floor != g_map.floor) {
        g_map.last = now;
        g_map.floor = floor;
        if (now) ++g_map.loads;
    }
    return g_map.loads;
}

// The cave look's test switch: every cave of the surface course not yet
// entered counts as visited.
void markCavesSeen() {
    if (!Game::ItemCave::mgr || !Game::PlayData::hasGlobal() || !Game::gameSystem || !Game::gameSystem->mSection ||
        Game::isInCave())
        return;
    Game::PlayData& data = Game::playData();
    const int course = data.getCurrentCourse();
    if (course < 0) return;
    for (Game::ItemCave::Item* cave : Game::ItemCave::mgr->items) {
        if (!cave || !data.isCaveFirstTime(course, cave->caveCode)) continue;
        data.setCaveVisited(course, cave->caveCode);
        std::printf("[VR] cave look (test): cave %.4s counts as visited (BRIMWATER_CAVE_LOOK_SEEN)\n", cave->caveId);
        std::fflush(stdout);
    }
}

Game::Navi* activeNavi() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

// The captain and the segment tests as the view's own table answers them.
bool captain(TableCaptain* out) {
    ViewCaptain c{};
    if (!Game::gameSystem || !bw_view_game().captain(&c)) return false;
    for (int i = 0; i < 3; ++i) out->position[i] = c.position[i];
    out->facing = c.facing;
    out->state = c.state;
    out->index = c.second ? 1 : 0;
    out->mapLoads = mapLoads();
    return true;
}

float groundHeight(float x, float y, float z) {
    if (!Game::mapMgr) return -1e9f;
    return Game::mapMgr->getMinY(Vector3f(x, y, z));
}

bool hasMap() { return Game::mapMgr != nullptr; }

int segmentContacts(const float from[3], const float to[3], float hits[][3], int max) {
    const ViewGame& g = bw_view_game();
    const int n = g.mapSegment(from, to, hits, max);
    return n + g.platformSegment(from, to, hits + n, max - n);
}

int contextAction() { return activeNavi() ? Game::Navi::getContextAction() : 0; }

// The headset player's captain: the first living one of the two whose slot
// is the headset's, else the active one.
Game::Navi* headsetNavi() {
    if (!Game::naviMgr) return nullptr;
    const int count = std::min(Game::naviMgr->getTo(), 2);
    for (int i = 0; i < count; ++i) {
        Game::Navi* navi = Game::naviMgr->getAt(i);
        if (navi && navi->isAlive() && bw_coop_headset_owns_captain(navi->mIndex)) return navi;
    }
    return activeNavi();
}

int napState(float position[3]) {
    Game::Navi* navi = headsetNavi();
    if (!navi || !navi->isAlive() || navi->getStateID() != Game::NSID_Pellet || !navi->currState()) return 0;
    const Vector3f p = navi->getPosition();
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    const auto* nap = static_cast<const Game::NaviPelletState*>(navi->currState());
    return nap->phase < Game::NaviPelletState::kGettingUp ? 1 : 2;
}

bool hasDozebag() {
    if (!Game::gameSystem) return false;
    return Game::playData().getKestorData()->hasItem(9) || Game::gameSystem->mMode != 0;
}

// The open hole (60 units) or cave entrance (80) the walking captain stands
// by, the captain's own reach queries; none while a cutscene plays.
int caveTarget(bool* valid, float* target, float captainAt[3]) {
    *valid = false;
    Game::Navi* navi = activeNavi();
    if (!navi || !navi->isAlive() || navi->getStateID() != Game::NSID_Walk) return 0;
    if (!Game::moviePlayer || !Game::moviePlayer->isIdle()) return 0;
    const Vector3f p = navi->getPosition();
    captainAt[0] = p.x;
    captainAt[1] = p.y;
    captainAt[2] = p.z;
    *valid = true;
    auto place = [target](const Vector3f& at) {
        target[0] = at.x;
        target[1] = at.y;
        target[2] = at.z;
    };
    if (Game::ItemHole::Item* hole = navi->findHoleInReach()) {
        place(hole->getPosition());
        return 2;
    }
    if (Game::ItemCave::Item* cave = navi->findCaveInReach()) {
        place(cave->getPosition());
        return 3;
    }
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
    t.markCavesSeen = markCavesSeen;
    t.inCave = bw_play_in_cave;
    t.saveSettings = settings_save_vr_changes;
    bw_table_set_game(&t);
    return true;
}();

} // namespace
