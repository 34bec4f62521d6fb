// The test boot's warps and the captain's placement (test_boot_warp.h).
#include "pc_port/automation/test_boot_warp.h"

#include <cmath>
#include <cstring>

#include "CNode.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Sphere.h"
#include "pc_port/automation/test_boot.h"
#include "pc_port/vr_view/tabletop.h"

namespace {

// How far from each kind of target the captain stands (the enemy and boss
// distances are replaced by the target's size).
constexpr float kHoleDistance = 35.0f;
constexpr float kWideDistance = 50.0f; // geyser, cave, and enemy or boss before the search
constexpr float kShipDistance = 18.0f;
constexpr float kCarryDistance = 45.0f;
constexpr float kOnionDistance = 18.0f;

// The squad's sunflower behind the captain: the golden angle between
// neighbours, rings growing with the square root of the count.
constexpr float kGoldenAngle = 2.3999631f;
constexpr float kSquadBehind = 14.0f;
constexpr float kSquadInner = 12.0f;
constexpr float kSquadSpread = 4.0f;

// The carry warp: the pellet 110 units from the ship along +z, lifted 5
// over the ground; carriers on a ring of 8 round it; kinds of pellet.
constexpr float kCarryShipOffset = 110.0f;
constexpr float kCarryLift = 5.0f;
constexpr float kCarrierRing = 8.0f;
constexpr float kCarryPatience = 30.0f; // seconds of the stage before giving up
constexpr int kHeavyCarriers = 20;
constexpr int kPelletKinds = 5;
constexpr int kKindNumber = 0;
constexpr int kKindTreasure = 3;
constexpr int kKindItem = 4;

constexpr int kBossTypes[] = {30, 34, 40, 53, 56, 66, 69, 70, 71, 73, 94, 99, 101};

struct WarpState {
    bool parsed = false;
    TestBootWarp warp;
    // BRIMWATER_BOOT_SQUAD below 1: no squad comes for the carriers.
    bool noSquad = false;
} g_warp;

std::uint32_t tagOf(const char* four) {
    return std::uint32_t(std::uint8_t(four[0])) << 24 | std::uint32_t(std::uint8_t(four[1])) << 16 |
           std::uint32_t(std::uint8_t(four[2])) << 8 | std::uint32_t(std::uint8_t(four[3]));
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// "<word>:<type>": the enemy type in decimal after the colon, -1 when the
// word has no colon or what follows is not a whole number from 0 to 999.
std::int32_t foeTypeAfter(const char* text, const char* word) {
    const char* rest = text + std::strlen(word);
    if (*rest != ':' || !rest[1]) return -1;
    std::int32_t type = 0;
    for (const char* c = rest + 1; *c; ++c) {
        if (*c < '0' || *c > '9' || c - rest > 3) return -1;
        type = type * 10 + (*c - '0');
    }
    return type;
}

TestBootWarp parseWarp(const char* text) {
    TestBootWarp warp;
    if (!text) return warp;
    // Whole words first, then prefixes in this order: "cave" takes its
    // "cave:<id>" form, and the rest accept anything that follows.
    if (std::strcmp(text, "hole") == 0) {
        warp.kind = kWarpHole;
    } else if (std::strcmp(text, "geyser") == 0) {
        warp.kind = kWarpGeyser;
    } else if (startsWith(text, "cave")) {
        warp.kind = kWarpCave;
        if (text[4] == ':' && std::strlen(text + 5) == 4) warp.caveTag = tagOf(text + 5);
    } else if (startsWith(text, "ship")) {
        warp.kind = kWarpShip;
    } else if (startsWith(text, "treasure")) {
        warp.kind = kWarpTreasure;
    } else if (startsWith(text, "pellet")) {
        warp.kind = kWarpPellet;
    } else if (startsWith(text, "onion")) {
        warp.kind = kWarpOnion;
    } else if (startsWith(text, "enemy")) {
        warp.kind = kWarpEnemy;
        warp.foeType = foeTypeAfter(text, "enemy");
    } else if (startsWith(text, "boss")) {
        warp.kind = kWarpBoss;
        warp.foeType = foeTypeAfter(text, "boss");
    } else {
        test_boot_log(
            "[Brimwater] BRIMWATER_WARP=%s: unknown (hole, geyser, cave, cave:<id>, ship, onion, treasure, "
            "pellet, enemy, enemy:<type>, boss, boss:<type>)%c",
            text, '\n');
    }
    return warp;
}

Game::Navi* warpCaptain() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

float groundHeight(const Vector3f& at, float otherwise) { return Game::mapMgr ? Game::mapMgr->getMinY(at) : otherwise; }

float groundDistanceSquared(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The nearest of the candidates handed to `offer`; a later one wins only
// when strictly nearer, so of equal ones the first offered stays.
struct Nearest {
    explicit Nearest(const Vector3f& from_) : from(from_) {}
    bool offer(const Vector3f& at) {
        const float d = groundDistanceSquared(at, from);
        if (found && d >= best) return false;
        found = true;
        best = d;
        point = at;
        return true;
    }
    Vector3f from;
    bool found = false;
    float best = 0.0f;
    Vector3f point{0.0f, 0.0f, 0.0f};
};

void nearestHole(Nearest& nearest) {
    if (!Game::ItemHole::mgr) return;
    for (Game::ItemHole::Item* hole : Game::ItemHole::mgr->items)
        if (hole && hole->isAlive() && hole->isOpen() && !hole->rock) nearest.offer(hole->getPosition());
}

void nearestGeyser(Nearest& nearest) {
    if (!Game::ItemBigFountain::mgr) return;
    // A geyser's alive flag is clear while it runs: only its open state counts.
    for (Game::ItemBigFountain::Item* geyser : Game::ItemBigFountain::mgr->items)
        if (geyser && geyser->isOpen()) nearest.offer(geyser->getPosition());
}

void nearestCave(Nearest& nearest, std::uint32_t tag) {
    if (!Game::ItemCave::mgr) return;
    for (Game::ItemCave::Item* cave : Game::ItemCave::mgr->items) {
        if (!cave || !cave->isAlive() || cave->link) continue;
        if (tag != 0 && cave->caveCode != tag) continue;
        nearest.offer(cave->getPosition());
    }
}

bool shipPoint(Vector3f* point) {
    Game::Onyon* ship = Game::ItemOnyon::mgr ? Game::ItemOnyon::mgr->ship : nullptr;
    if (!ship) return false;
    *point = ship->getReachPoint();
    return true;
}

void nearestOnion(Nearest& nearest) {
    if (!Game::ItemOnyon::mgr) return;
    for (Game::Onyon* onion : Game::ItemOnyon::mgr->onyons)
        if (onion && onion->isAlive()) nearest.offer(onion->getPosition());
}

// Kind 6 takes the nearest non-boss, kind 7 the nearest boss; with a type
// named, the nearest of that type only.
bool nearestFoe(Nearest& nearest, WarpFoe foe, std::int32_t type, float* distance) {
    if (!Game::generalEnemyMgr) return false;
    Game::EnemyBase* chosen = nullptr;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next) {
        Game::EnemyMgrBase& species = *static_cast<Game::EnemyMgrNode*>(node)->mgr;
        species.visitAlive([&](Game::EnemyBase& enemy) {
            const bool boss = test_boot_is_boss(enemy.getEnemyTypeID());
            const bool ofType = type < 0 || enemy.getEnemyTypeID() == type;
            if (boss == (foe == WarpFoe::Boss) && ofType && nearest.offer(enemy.getPosition())) chosen = &enemy;
            return true;
        });
    }
    if (!chosen) return false;
    Sys::Sphere sphere;
    chosen->getBoundingSphere(sphere);
    *distance = test_boot_warp_foe_distance(foe, sphere.radius);
    test_boot_log("[Brimwater] warp: %s (type %d, %.0f units across)%c", foe == WarpFoe::Boss ? "boss" : "enemy",
                  chosen->getEnemyTypeID(), double(sphere.radius * 2.0f), '\n');
    return true;
}

float tableDistance(int kind) {
    switch (kind) {
    case kWarpHole: return kHoleDistance;
    case kWarpShip: return kShipDistance;
    case kWarpOnion: return kOnionDistance;
    case kWarpTreasure:
    case kWarpPellet: return kCarryDistance;
    default: return kWideDistance;
    }
}

// ---- the carry warp ----

struct CarryWords {
    const char* kind;   // "pellet" or "treasure"
    const char* one;    // "number pellet" or "treasure"
    const char* plural; // "number pellets" or "treasures"
};

CarryWords wordsOf(int kind) {
    if (kind == kWarpPellet) return {"pellet", "number pellet", "number pellets"};
    return {"treasure", "treasure", "treasures"};
}

bool isCandidate(int warpKind, int pelletKind) {
    if (warpKind == kWarpPellet) return pelletKind == kKindNumber;
    return pelletKind == kKindTreasure || pelletKind == kKindItem;
}

// A pellet a blossom, a hold or the ground keeps does not go anywhere.
bool isBuried(Game::Pellet& pellet) {
    return pellet.getHolder() || pellet.captureMatrix || pellet.mDugOut || pellet.getBuryDepth() > 0.0f;
}

struct PelletSurvey {
    int byKind[kPelletKinds] = {};
    int candidates = 0;
    int buried = 0;
    int heavy = 0;
    Game::Pellet* taken = nullptr;
};

// Every live pellet counted by kind; of the candidates the loose, light
// enough one nearest to the ship is taken.
PelletSurvey surveyPellets(int warpKind, const Vector3f& ship) {
    PelletSurvey survey;
    Nearest nearest(ship);
    for (Game::PelletIterator it; !it.isDone(); it.next()) {
        Game::Pellet* pellet = *it;
        if (!pellet || !pellet->isAlive()) continue;
        const int kind = pellet->getKind();
        if (kind < 0 || kind >= kPelletKinds) continue;
        ++survey.byKind[kind];
        if (!isCandidate(warpKind, kind)) continue;
        ++survey.candidates;
        if (isBuried(*pellet)) {
            ++survey.buried;
        } else if (pellet->getPelletConfigMin() > kHeavyCarriers) {
            ++survey.heavy;
        } else if (nearest.offer(pellet->getPosition())) {
            survey.taken = pellet;
        }
    }
    return survey;
}

// Without a loose number pellet the pellet warp makes a "1" of colour 1.
Game::Pellet* birthNumberPellet(const PelletSurvey& survey) {
    if (!Game::pelletMgr) return nullptr;
    Game::PelletNumberInitArg arg(1, 1);
    Game::Pellet* pellet = Game::pelletMgr->birth(&arg);
    if (!pellet) return nullptr;
    test_boot_log(
        "[Brimwater] warp pellet: no loose number pellet on this stage (%d on Pellet Blossoms): a \"1\" "
        "pellet made%c",
        survey.buried, '\n');
    return pellet;
}

void logNoLoosePellet(int warpKind, const PelletSurvey& s) {
    const CarryWords w = wordsOf(warpKind);
    test_boot_log(
        "[Brimwater] warp %s: no loose %s on this stage (pellets by kind %d %d %d %d %d; %s %d, buried %d, "
        "too heavy %d)%c",
        w.kind, w.one, s.byKind[0], s.byKind[1], s.byKind[2], s.byKind[3], s.byKind[4], w.plural, s.candidates,
        s.buried, s.heavy, '\n');
}

// The captain's formation Zibbis, up to `needed`, take the pellet up.
int startCarriers(Game::Navi* captain, Game::Pellet* pellet, const Vector3f& at, int needed) {
    int carriers = 0;
    Game::eachLivingZibbi([&](Game::Zibbi& zibbi) {
        if (carriers >= needed || zibbi.mCaptain != captain || zibbi.getCurrActionID() != ZibbiAI::ACT_Formation)
            return;
        const float c = float(carriers);
        Vector3f spot(at.x + kCarrierRing * std::sin(c), at.y, at.z + kCarrierRing * std::cos(c));
        spot.y = groundHeight(spot, at.y);
        zibbi.setPosition(spot, false);
        ZibbiAI::ActTransportArg arg;
        arg.pellet = pellet;
        if (zibbi.mBrain) zibbi.mBrain->start(ZibbiAI::ACT_Transport, &arg);
        ++carriers;
    });
    return carriers;
}

bool carryWarp(int warpKind, float stageClock, Game::Navi* captain) {
    if (Game::gameSystemInCave()) return true;
    const bool patienceOver = stageClock > kCarryPatience;
    // The squad beside the captain is birthed a while into the stage: wait
    // for it unless none is coming.
    if (!g_warp.noSquad && !test_boot_squad_resolved() && !patienceOver) return false;
    Game::Onyon* ship = Game::ItemOnyon::mgr ? Game::ItemOnyon::mgr->ship : nullptr;
    if (!ship || !Game::zibbiMgr) return patienceOver;

    const Vector3f shipAt = ship->getPosition();
    const PelletSurvey survey = surveyPellets(warpKind, shipAt);
    Game::Pellet* pellet = survey.taken;
    if (!pellet && warpKind == kWarpPellet) pellet = birthNumberPellet(survey);
    if (!pellet) {
        logNoLoosePellet(warpKind, survey);
        return true;
    }

    Vector3f at(shipAt.x, shipAt.y, shipAt.z + kCarryShipOffset);
    if (Game::mapMgr) at.y = Game::mapMgr->getMinY(at) + kCarryLift;
    pellet->setPosition(at, false);
    test_boot_place_captain(captain, at, kCarryDistance);

    const int needed = pellet->getPelletConfigMin();
    const int carriers = startCarriers(captain, pellet, at, needed);
    if (carriers == 0 && !patienceOver) return false;
    const CarryWords w = wordsOf(warpKind);
    test_boot_log("[Brimwater] warp %s: a %s (needs %d) beside the ship, %d Zibbet carry it%c", w.kind, w.one, needed,
                  carriers, '\n');
    return true;
}

} // namespace

const TestBootWarp& test_boot_get_warp() {
    if (!g_warp.parsed) {
        g_warp.parsed = true;
        g_warp.warp = parseWarp(test_boot_env_text("BRIMWATER_WARP"));
        g_warp.noSquad = test_boot_squad_size() == 0;
    }
    return g_warp.warp;
}

void test_boot_warp_reset_for_tests() { g_warp = WarpState{}; }

bool test_boot_is_boss(int typeID) {
    for (int boss : kBossTypes)
        if (boss == typeID) return true;
    return false;
}

float test_boot_warp_foe_distance(WarpFoe foe, float radius) {
    if (foe == WarpFoe::Boss) return std::fmax(0.8f * radius, 110.0f);
    return std::fmax(1.5f * radius, 45.0f);
}

bool test_boot_find_warp_target(int kind, Vector3f* point, float* distance) {
    Game::Navi* captain = warpCaptain();
    if (!captain || !point || !distance) return false;
    Nearest nearest(captain->getPosition());
    switch (kind) {
    case kWarpHole: nearestHole(nearest); break;
    case kWarpGeyser: nearestGeyser(nearest); break;
    case kWarpCave: nearestCave(nearest, test_boot_get_warp().caveTag); break;
    case kWarpShip: return shipPoint(point);
    case kWarpEnemy:
    case kWarpBoss: {
        const WarpFoe foe = kind == kWarpBoss ? WarpFoe::Boss : WarpFoe::Enemy;
        if (!nearestFoe(nearest, foe, test_boot_get_warp().foeType, distance)) return false;
        break;
    }
    case kWarpOnion: nearestOnion(nearest); break;
    default: return false;
    }
    if (!nearest.found) return false;
    *point = nearest.point;
    return true;
}

void test_boot_heading(float* x, float* z) {
    *x = 0.0f;
    *z = -1.0f;
    float headX = 0.0f, headZ = 0.0f;
    if (!bw_view_head_heading(&headX, &headZ)) return;
    *x = headX;
    *z = headZ;
}

void test_boot_place_captain(Game::Navi* captain, const Vector3f& point, float distance) {
    if (!captain) return;
    // In the headset he looks where the player's head does, so the target
    // is in front of the player.
    float hx = 0.0f, hz = 0.0f;
    test_boot_heading(&hx, &hz);

    Vector3f at(point.x - distance * hx, point.y, point.z - distance * hz);
    at.y = groundHeight(at, at.y);
    // Turned first: setting his place puts the cursor ahead of his facing.
    captain->faceDir = std::atan2(hx, hz);
    captain->setPosition(at, false);

    int k = 0;
    Game::eachLivingZibbi([&](Game::Zibbi& zibbi) {
        if (zibbi.mCaptain != captain || zibbi.getCurrActionID() != ZibbiAI::ACT_Formation) return;
        const float a = float(k) * kGoldenAngle;
        const float r = kSquadSpread * std::sqrt(float(k)) + kSquadInner;
        Vector3f spot(at.x - kSquadBehind * hx + r * std::sin(a), at.y, at.z - kSquadBehind * hz + r * std::cos(a));
        spot.y = groundHeight(spot, at.y);
        zibbi.setPosition(spot, false);
        ++k;
    });
}

bool test_boot_warp_step(float stageClock) {
    Game::Navi* captain = warpCaptain();
    const int kind = test_boot_get_warp().kind;
    if (!captain || kind == kWarpNone) return true;
    if (kind == kWarpTreasure || kind == kWarpPellet) return carryWarp(kind, stageClock, captain);

    float distance = tableDistance(kind);
    Vector3f point(0.0f, 0.0f, 0.0f);
    if (!test_boot_find_warp_target(kind, &point, &distance)) {
        test_boot_log("[Brimwater] warp: nothing of that kind on this stage%c", '\n');
        return true;
    }
    test_boot_place_captain(captain, point, distance);
    test_boot_log("[Brimwater] warp: the captain stands %.0f units from it (%.0f %.0f %.0f)%c", double(distance),
                  double(point.x), double(point.y), double(point.z), '\n');
    return true;
}
