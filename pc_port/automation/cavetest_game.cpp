// The cave automation's side of the game: the floor read into the steps'
// record (cavetest_world.h) and their actions carried out, for the test
// boot's frame driver.
#include <cmath>
#include <cstdio>

#include "CNode.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "hooks/automation.h"
#include "pc_port/automation/cavetest.h"
#include "pc_port/automation/cavetest_world.h"
#include "pc_port/automation/test_boot.h"
#include "pc_port/automation/test_boot_warp.h"

namespace {

using namespace cavetest;

// Enemies of these types enter the record as bosses and take the blows; the rest are merely
// counted. Keep it in step with cavetest_boss_name, which prints "?" for a type it lacks.
constexpr int kBossTypes[] = {30, 34, 40, 53, 56, 66, 69, 70, 71, 73, 94, 99, 101};
// The log line in endRocks states this figure in its text, so the two must be changed together.
constexpr float kRockDamage = 100000.0f;
// The boss that carries four weapons, knocked off one at a time.
constexpr int kWeaponBossType = 73;
constexpr float kWeaponDamage = 100000.0f;
constexpr float kPodShift = 70.0f;
constexpr float kCaptainBesideTreasure = 45.0f;
constexpr float kCarrierRing = 8.0f;
// This and the next are action numbers of the Zibbi's brain, and must match the game's own
// numbering.
constexpr int kAttackAction = 5;
constexpr int kCarryAction = 4;

bool isBossType(int type) {
    for (const int t : kBossTypes)
        if (t == type) return true;
    return false;
}

Place placeOf(const Vector3f& v) { return Place{v.x, v.y, v.z}; }

Game::Navi* caveCaptain() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

// Visits the live Zibbis until the callback answers true. That is the reverse of visitAlive in
// readEnemies, where true means go on. Does nothing without a manager.
template <typename F>
void eachLiveZibbi(F&& f) {
    Game::ZibbiMgr* mgr = Game::zibbiMgr;
    if (!mgr) return;
    for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
        Game::Zibbi* z = mgr->getObject(c);
        if (z && z->isAlive() && f(*z)) return;
    }
}

// The weapon-carrying boss's first weapon still on, with its health.
void readWeapon(Game::EnemyBase& e, Boss& b) {
    // The cast below is valid for this type alone, so other bosses leave before it and keep the
    // record's default weapon.
    if (b.type != kWeaponBossType) return;
    const auto& boss = static_cast<const Game::BigTreasure::Obj&>(e);
    b.weapon = boss.firstWeaponOn();
    // With no weapon left, the value is not an index and the health array must not be read with
    // it.
    if (b.weapon != Game::BigTreasure::kNoWeapon) b.weaponHealth = boss.treasureLife[b.weapon];
}

// Every live enemy of every species counts: the visit answers true to go on
// (false would end the species' walk at its first enemy, and a swarm of
// butterflies counted as one).
void readEnemies(CaveFloor& f) {
    if (!Game::generalEnemyMgr) return;
    f.enemyMgr = true;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next) {
        static_cast<Game::EnemyMgrNode*>(node)->mgr->visitAlive([&](Game::EnemyBase& e) {
            const int type = e.getEnemyTypeID();
            // Every living one counts: the visit goes on (false would end
            // it at the first of each species).
            if (!isBossType(type)) {
                ++f.otherEnemies;
                return true;
            }
            Boss b;
            b.id = &e;
            b.type = type;
            b.at = placeOf(e.getPosition());
            b.health = e.life;
            b.maxHealth = e.maxLife;
            b.state = int(e.getLifeStateID());
            b.invincible = (e.statusFlags & Game::EnemyBase::Invincible) != 0;
            readWeapon(e, b);
            f.bosses.push_back(b);
            return true;
        });
    }
}

void readItems(CaveFloor& f) {
    if (Game::ItemHole::mgr) {
        f.holeMgr = true;
        for (Game::ItemHole::Item* h : Game::ItemHole::mgr->items) {
            // Dead holes are left out here, while geysers below are recorded with their alive flag
            // because exitStep decides by it.
            if (!h || !h->isAlive()) continue;
            Hole hole;
            hole.id = h;
            hole.at = placeOf(h->getPosition());
            hole.open = h->isOpen();
            hole.rock = h->rock != nullptr;
            // Kept apart from the flag above: a rock object may still be attached to its hole when
            // it is no longer alive.
            hole.rockAlive = h->rock && h->rock->isAlive();
            f.holes.push_back(hole);
        }
    }
    if (Game::ItemBigFountain::mgr) {
        f.geyserMgr = true;
        Game::ItemBigFountain::Mgr* mgr = Game::ItemBigFountain::mgr;
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
            auto* g = static_cast<Game::ItemBigFountain::Item*>(mgr->getObject(c));
            if (!g) continue;
            f.geysers.push_back(Geyser{g, placeOf(g->getPosition()), g->isOpen(), g->isAlive()});
        }
    }
}

void readTreasures(CaveFloor& f) {
    if (!Game::pelletMgr) return;
    for (Game::PelletIterator it; !it.isDone(); it.next()) {
        Game::Pellet* p = *it;
        if (p->getKind() != 3 && p->getKind() != 4) continue;
        Treasure t;
        t.id = p;
        // A std::string must not be built from null, so a missing name becomes an empty one, which
        // the log shows as "?".
        t.name = p->getConfigName() ? p->getConfigName() : "";
        t.min = p->getPelletConfigMin();
        t.at = placeOf(p->getPosition());
        // Held covers both being picked up and being fixed to a capture matrix; the search skips
        // either.
        t.held = p->isPicked() || p->captureMatrix != nullptr;
        t.letGo = (p->mLiftFlags & Game::Pellet::LiftedBefore) != 0;
        t.buried = p->getBuryDepth() > 0.0f;
        f.treasures.push_back(t);
    }
}

// Builds a new record on each call, so the steps see the floor as it was when the call began. A
// missing manager leaves its flag false and its list empty.
CaveFloor readFloor() {
    CaveFloor f;
    f.testBoot = test_boot_get_kind() >= 0;
    f.caveBoot = test_boot_get_kind() == 2;
    f.inCave = Game::gameSystemInCave();
    f.section = Game::gameSystem && Game::gameSystem->mSection;
    // Outside a test boot or a cave the rest stays at its defaults. Both update functions check
    // these flags before they use the remainder.
    if (!f.testBoot || !f.inCave) return f;
    if (f.section) f.floor = Game::gameSystem->mSection->getCurrFloor();
    f.caveId = test_boot_get_cave_id();
    f.captainMgr = Game::naviMgr != nullptr;
    Game::Navi* captain = caveCaptain();
    f.captain = captain != nullptr;
    if (captain) {
        f.captainAt = placeOf(captain->getPosition());
        f.captainHealth = captain->health;
    }
    f.zibbiMgr = Game::zibbiMgr != nullptr;
    eachLiveZibbi([&](Game::Zibbi& z) {
        ++f.zibbis;
        const int action = z.getCurrActionID();
        // Squad means in formation and following the active captain; a Zibbi in another captain's
        // formation is not counted.
        if (action == Game::Zibbi::kActionFormation && captain && z.mCaptain == captain) ++f.squad;
        if (action == kAttackAction) ++f.attacking;
        return false;
    });
    f.pod = Game::ItemOnyon::mgr && Game::ItemOnyon::mgr->getPod();
    readEnemies(f);
    readItems(f);
    readTreasures(f);
    return f;
}

// Null when none is alive. The callback answers true, so the walk stops at the first one.
Game::Zibbi* firstLiveZibbi() {
    Game::Zibbi* first = nullptr;
    eachLiveZibbi([&](Game::Zibbi& z) {
        first = &z;
        return true;
    });
    return first;
}

// Carries out the steps' requests on the game's objects. The ids are the pointers readFloor
// stored, without their type, so an id must go back to the action for its own kind: a hole's to
// attackRock, a treasure's to treasureRun.
class GameActions : public CaveActions {
public:
    // The line is passed as an argument and not as the format, so a percent sign in a name is
    // printed as it stands.
    void log(const std::string& line) override { test_boot_log("%s", line.c_str()); }
    void placeCaptain(const Place& target, float distance) override {
        if (Game::Navi* captain = caveCaptain())
            test_boot_place_captain(captain, Vector3f(target.x, target.y, target.z), distance);
    }
    void damageBoss(const void* boss, float damage) override {
        static_cast<Game::EnemyBase*>(const_cast<void*>(boss))->addDamage(damage, 1.0f);
    }
    bool attackRock(const void* hole) override {
        Game::Zibbi* zibbi = firstLiveZibbi();
        auto* h = static_cast<Game::ItemHole::Item*>(const_cast<void*>(hole));
        // The rock is looked at again because an earlier step of the same frame may have changed
        // it since the record was read. False tells breakRocks not to count a hit.
        if (!zibbi || !h->rock || !h->rock->isAlive()) return false;
        Game::InteractAttack attack(zibbi, kRockDamage, nullptr);
        h->rock->stimulate(attack);
        return true;
    }
    bool attackWeapon(const void* boss, int weapon) override;
    int treasureRun(const void* treasure) override;
    bool treasureAlive(const void* treasure) override {
        return static_cast<Game::Pellet*>(const_cast<void*>(treasure))->isAlive();
    }
};

// The first live Zibbi's blow, aimed at the weapon's collision part.
bool GameActions::attackWeapon(const void* boss, int weapon) {
    Game::Zibbi* zibbi = firstLiveZibbi();
    auto* b = static_cast<Game::BigTreasure::Obj*>(const_cast<void*>(boss));
    // Refuses without an attacker, for an index outside the weapons, or when that weapon has no
    // collision part to aim at.
    if (!zibbi || weapon < 0 || weapon >= Game::BigTreasure::kWeaponCount || !b->treasureParts[weapon]) return false;
    Game::InteractAttack attack(zibbi, kWeaponDamage, b->treasureParts[weapon]);
    b->stimulate(attack);
    return true;
}

// Puts the treasure and the captain near the pod and sets Zibbis to carry it. Answers how many
// were sent, which can be fewer than needed, or -1 when something required is missing; nothing has
// been moved in that case.
int GameActions::treasureRun(const void* treasure) {
    Game::Onyon* pod = Game::ItemOnyon::mgr ? Game::ItemOnyon::mgr->getPod() : nullptr;
    Game::Navi* captain = caveCaptain();
    if (!pod || !Game::zibbiMgr || !Game::mapMgr || !captain) return -1;
    auto* pellet = static_cast<Game::Pellet*>(const_cast<void*>(treasure));
    Vector3f at = pod->getPosition();
    at.z += kPodShift;
    // The height is looked up after the shift along z, since the ground there may differ from the
    // ground at the pod; 5 units keep the treasure just above it.
    at.y = Game::mapMgr->getMinY(at) + 5.0f;
    pellet->setPosition(at, false);
    test_boot_place_captain(captain, at, kCaptainBesideTreasure);
    const int needed = pellet->getPelletConfigMin();
    int taken = 0;
    eachLiveZibbi([&](Game::Zibbi& z) {
        // Answering true ends the walk once the treasure's minimum is met, so the other Zibbis
        // keep what they were doing.
        if (taken >= needed) return true;
        const int action = z.getCurrActionID();
        const bool free = action == Game::Zibbi::kActionFree;
        const bool squad = action == Game::Zibbi::kActionFormation && z.mCaptain == captain;
        // Takes free Zibbis and the active captain's own squad, so those busy with another action
        // are not pulled away. Kinds above 4 are passed over.
        if (z.mKind > 4 || (!free && !squad)) return false;
        // The carrier's number is used as an angle in radians on a ring of 8 units: number 0
        // stands at (0, +8) in x and z from the treasure, number 1 at about (+6.7, +4.3).
        const float c = float(taken);
        Vector3f spot(at.x + kCarrierRing * std::sin(c), 0.0f, at.z + kCarrierRing * std::cos(c));
        spot.y = Game::mapMgr->getMinY(spot);
        z.setPosition(spot, false);
        ZibbiAI::ActTransportArg arg;
        z.initTransportArg(arg);
        // Set after initTransportArg, so the carriers are sent to this treasure whatever that call
        // filled in.
        arg.pellet = pellet;
        if (z.mBrain) z.mBrain->start(kCarryAction, &arg);
        ++taken;
        return false;
    });
    return taken;
}

struct CaveGlobals {
    bool read = false;
    CaveSwitches switches;
    GameActions actions;
};

// The environment is read on the first call and kept, so a switch changed while the program runs
// has no effect.
CaveGlobals& caveGlobals() {
    static CaveGlobals g;
    if (!g.read) {
        g.read = true;
        g.switches = readCaveSwitches();
    }
    return g;
}

// Spares the reading of the floor each frame when no step is asked for. The boss exit and boss
// step switches are not listed, as they only adjust the boss blow and boss kill steps.
bool anyCaveSwitch(const CaveSwitches& s) {
    return s.census || s.rewarp >= 0.0f || s.bossBlow >= 0.0f || s.log || s.rocks || s.hole || s.bossNear > 0.0f ||
           s.bossKill >= 0.0f || s.bossTreasure || s.bossGeyser >= 0.0f;
}

} // namespace

void cavetest_caves_update(float driverClock, int stageKey) {
    CaveGlobals& g = caveGlobals();
    if (!anyCaveSwitch(g.switches)) return;
    // Reads the floor anew rather than sharing a record with cavetest_update, so whichever runs
    // second sees what the first one changed.
    cavesUpdate(readFloor(), g.actions, g.switches, driverClock, stageKey);
}

void cavetest_update(float driverClock) {
    CaveGlobals& g = caveGlobals();
    if (!anyCaveSwitch(g.switches)) return;
    floorTestUpdate(readFloor(), g.actions, g.switches, driverClock);
}
