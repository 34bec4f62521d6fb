// What the randomizer's test keys do in play: Zibbis born round the
// controlled captain, the nearest randomizerKeysLoose treasure sent randomizerKeysHome, the cave
// entrances and the floor's way down found, and the captain set down beside
// one with his Zibbis round him.
#include <cmath>
#include <cstdio>

#include "Condition.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "hooks/game.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace {

constexpr float kRandomizerKeysTwoPi = 6.2831853f;
constexpr float kRandomizerKeysRingInner = 20.0f;
constexpr float kRandomizerKeysRingWidth = 40.0f;
constexpr float kRandomizerKeysAlongX = 40.0f;
constexpr float kRandomizerKeysScatter = 50.0f;
constexpr int kRandomizerKeysTreasureKind = 3;
constexpr int kRandomizerKeysExplorerKind = 4;

// Null before the captains exist, so each caller checks the result.
Game::Navi* randomizerKeysCaptain() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

// Without a map the point keeps its own height.
float randomizerKeysGround(const Vector3f& at) { return Game::mapMgr ? Game::mapMgr->getMinY(at) : at.y; }

int randomizerKeysColour(RndZibbiColour colour) {
    switch (colour) {
    case RndZibbiColour::kRed: return Game::Zibbi::Red;
    case RndZibbiColour::kBlue: return Game::Zibbi::Blue;
    case RndZibbiColour::kYellow: return Game::Zibbi::Yellow;
    case RndZibbiColour::kPurple: return Game::Zibbi::Purple;
    case RndZibbiColour::kWhite: return Game::Zibbi::White;
    }
    // Reached only by a value outside the listed colours, which is treated as red.
    return Game::Zibbi::Red;
}

// A point 20 to 60 units round the captain, on the ground.
Vector3f randomizerKeysBirthPoint(const Game::Navi& navi) {
    // A roll of 16384 is half of 32768, so it gives an angle of pi; the same roll for the distance
    // gives 0.5 * 40 + 20 = 40 units.
    const float angle = float(pc_rand()) / 32768.0f * kRandomizerKeysTwoPi;
    const float distance = float(pc_rand()) / 32768.0f * kRandomizerKeysRingWidth + kRandomizerKeysRingInner;
    Vector3f at(navi.position.x + distance * std::sin(angle), navi.position.y,
                navi.position.z + distance * std::cos(angle));
    // Looked up only after x and z are final, because the ground there can differ from the ground
    // under the captain.
    at.y = randomizerKeysGround(at);
    return at;
}

// The ship above ground, the pod in a cave.
Game::Creature* randomizerKeysHome() {
    if (!Game::ItemOnyon::mgr) return nullptr;
    if (Game::gameSystemInCave())
        return Game::ItemOnyon::mgr->pods[0] ? Game::ItemOnyon::mgr->pods[0] : Game::ItemOnyon::mgr->firstPodSlot;
    return Game::ItemOnyon::mgr->ship;
}

// Leaves out treasure that is already picked up or fixed in place, along with pellets of other
// kinds.
bool randomizerKeysLoose(Game::Pellet& pellet) {
    const int kind = pellet.getKind();
    return pellet.isAlive() && !pellet.isPickedOrFixed() &&
           (kind == kRandomizerKeysTreasureKind || kind == kRandomizerKeysExplorerKind);
}

// The squared distance orders candidates just as the true one would, without a square root:
// offsets of 3, 0 and 4 give 25.
float randomizerKeysDistance2(const Vector3f& a, const Vector3f& b) {
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

RndDebugPlace randomizerKeysPlace(const Vector3f& at) {
    RndDebugPlace place;
    place.x = at.x;
    place.y = at.y;
    place.z = at.z;
    return place;
}

} // namespace

bool game_rnd_debug_play() { return Game::PlayData::hasGlobal(); }

// Returns -1 when there is no captain or Zibbi manager, otherwise the number born, which may be
// less than count.
int game_rnd_debug_birth_zibbis(RndZibbiColour colour, int count) {
    Game::Navi* navi = randomizerKeysCaptain();
    if (!navi || !Game::zibbiMgr) return -1;
    const int shape = randomizerKeysColour(colour);
    Game::playData().setMeetZibbi(shape);
    int born = 0;
    for (; born < count; ++born) {
        Game::ZibbiInitArg arg(0, nullptr);
        Game::Zibbi* zibbi = Game::zibbiMgr->birth(&arg);
        // A failed birth ends the loop; those already born stay and are counted.
        if (!zibbi) break;
        zibbi->setPosition(randomizerKeysBirthPoint(*navi), false);
        zibbi->changeShape(shape);
        zibbi->changeHappa(Game::Zibbi::Flower);
        // The captain is set before the formation action starts, and that action is given the same
        // captain.
        zibbi->mCaptain = navi;
        ZibbiAI::ActFormationInitArg formation(navi);
        if (zibbi->mBrain) zibbi->mBrain->start(Game::Zibbi::kActionFormation, &formation);
    }
    return born;
}

// Nearest means nearest to the captain, not to the ship or pod the treasure is sent to. The name
// buffer is written only when kSent is returned.
RndDebugSend game_rnd_debug_send_nearest_treasure(char* name, int size) {
    Game::Creature* goal = randomizerKeysHome();
    Game::Navi* navi = randomizerKeysCaptain();
    if (!goal || !navi) return RndDebugSend::kNoHome;
    Game::Pellet* nearest = nullptr;
    float best = 0.0f;
    for (Game::PelletIterator it; !it.isDone(); it.next()) {
        Game::Pellet* pellet = *it;
        if (!pellet || !randomizerKeysLoose(*pellet)) continue;
        const float d = randomizerKeysDistance2(pellet->getPosition(), navi->position);
        // The first candidate is taken whatever its distance, so best's starting zero is never
        // compared.
        if (!nearest || d < best) {
            nearest = pellet;
            best = d;
        }
    }
    if (!nearest) return RndDebugSend::kNoTreasure;
    const char* config = nearest->getConfigName();
    // Cuts a long name to fit the buffer, and a missing name becomes an empty string.
    std::snprintf(name, std::size_t(size), "%s", config ? config : "");
    Game::InteractSuck suck(goal);
    nearest->stimulate(suck);
    return RndDebugSend::kSent;
}

// Returns how many places were filled, never more than capacity, so entrances beyond that are not
// reported.
int game_rnd_debug_cave_entrances(RndDebugPlace* out, int capacity) {
    if (!Game::ItemCave::mgr) return 0;
    int count = 0;
    for (Game::ItemCave::Item* cave : Game::ItemCave::mgr->items) {
        if (!cave || !cave->isAlive() || count >= capacity) continue;
        out[count] = randomizerKeysPlace(cave->getPosition());
        // Reads at most four characters of the id, so it need not end in a zero byte.
        std::snprintf(out[count].tag, sizeof out[count].tag, "%.4s", cave->caveId);
        ++count;
    }
    return count;
}

// A hole is preferred to a geyser, and the first usable one in the list wins. On kNone the place
// is left unwritten.
RndDebugExit game_rnd_debug_floor_exit(RndDebugPlace* place) {
    if (Game::ItemHole::mgr)
        for (Game::ItemHole::Item* hole : Game::ItemHole::mgr->items) {
            if (!hole || !hole->isAlive()) continue;
            *place = randomizerKeysPlace(hole->getPosition());
            // A hole counts as covered only while its rock is alive, so a broken rock leaves it
            // open.
            place->covered = hole->rock != nullptr && hole->rock->isAlive();
            return RndDebugExit::kHole;
        }
    if (Game::ItemBigFountain::mgr)
        for (Game::ItemBigFountain::Item* geyser : Game::ItemBigFountain::mgr->items) {
            if (!geyser) continue;
            *place = randomizerKeysPlace(geyser->getPosition());
            return RndDebugExit::kGeyser;
        }
    return RndDebugExit::kNone;
}

void game_rnd_debug_warp_near(const RndDebugPlace& place) {
    Game::Navi* navi = randomizerKeysCaptain();
    if (!navi) return;
    // Moves the target 40 units along x so the captain lands beside the place and not on it: an
    // entrance at x 100 puts him at 140. The height is then taken at the shifted point.
    Vector3f at(place.x + kRandomizerKeysAlongX, place.y, place.z);
    at.y = randomizerKeysGround(at);
    navi->setPosition(at, false);
    // Uses the captain's new position, so the Zibbis gather round where he now stands.
    if (Game::zibbiMgr) Game::zibbiMgr->moveAllZibbis(at, kRandomizerKeysScatter, nullptr);
}
