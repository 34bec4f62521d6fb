// The cave automation's steps (cavetest_world.h): the floor census, rewarp
// and boss volleys ("[caves]"), and the floor test with its boss kill,
// treasure run and exit ("[cavetest]").
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "pc_port/automation/cavetest_world.h"
#include "pc_port/automation/test_boot.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace cavetest {

namespace {

// Start value of the key fields. A key that differs from it counts as a new stage or floor, so the
// first frame sets up fresh state.
constexpr int kNoKey = -1000;
// Counted per floor in rounds: one round may hit several bosses, and a round that hurt none is not
// counted.
constexpr int kMaxVolleys = 20;
constexpr float kVolleyEvery = 3.0f;
constexpr float kWaitLineEvery = 10.0f;
constexpr float kCensusAt = 2.5f;
constexpr float kBossStandOff = 60.0f;
constexpr float kHoleStandOff = 35.0f;
constexpr float kGeyserStandOff = 50.0f;
constexpr float kKillingBlowExtra = 5000.0f;
// Caps the boss lists inside a log line; see appendEntry for how an entry that does not fit is
// treated.
constexpr std::size_t kListChars = 160;
constexpr int kMaxHolePlacements = 4;
// bossEnd compares with <=, so with 11 here a twelfth blow is still dealt. Damage blows and weapon
// blows are counted apart, but either count reaching 12 stops both kinds.
constexpr int kMaxBlowsOfAKind = 11; // blows dealt before the last allowed
constexpr float kSearchRange = 400.0f;
constexpr int kTreasureRunAfter = 6;
// The captain's placements compare this with the driver's clock, which can restart, while the
// floor log compares it with the floor's own clock, which carries on.
constexpr float kStartupSeconds = 3.0f;
// A rock gives way one level a blow, and only once the level's break has
// played, so the rocks step comes back for the next level: a blow a second,
// enough tries for its three levels and blows lost while a level breaks.
constexpr float kRockBlowEvery = 1.0f;
constexpr int kRockTries = 6;

// Indexed by Boss::weapon; bossBlow checks for 0 to 3 before it looks a name up.
const char* const kWeaponNames[] = {"elec", "fire", "gas", "water"};

// Ground distance with the height left out: 30 along x and 40 along z give 50, however far apart
// the two places are in y.
float flat(const Place& a, const Place& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Appends an entry unless the list would pass its length.
void appendEntry(std::string& list, const std::string& entry) {
    // An entry that does not fit is dropped whole, and a shorter one after it may still go in: at
    // 150 characters a 12-character entry is left out, while one of 10 fills the list to exactly
    // 160.
    if (list.size() + entry.size() <= kListChars) list += entry;
}

// The four characters of the cave id, first from the top byte.
std::string caveName(std::uint32_t id) {
    // Bytes outside printable ASCII (32 to 126) keep the question mark, so the name has four
    // printable characters whatever the id: 0x41420043 gives "AB?C".
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i) {
        const int c = int((id >> (24 - 8 * i)) & 0xff);
        if (c >= 32 && c <= 126) s[std::size_t(i)] = char(c);
    }
    return s;
}

// ---- the census, rewarp and volleys ----

struct CavesFloorState {
    // Set while a boss is in the record. Without it, a floor that had no boss at all would be
    // reported as cleared.
    bool bossesSeen = false;
    bool downLogged = false;
    float downAt = 0.0f;
    bool exitDone = false;
    int volleys = 0;
    // Replaced by the boss blow switch's time when cavesUpdate starts a new floor, which sets when
    // the first volley is due.
    float nextBlow = -1.0f;
    float nextWaitLine = 0.0f;
};

// Four separate keys, because the parts start at different moments: the clock follows the stage
// even while its steps are off, floorKey renews the volley state, and the census and rewarp keys
// mark those steps as done for the stage.
struct CavesState {
    int clockKey = kNoKey;
    float last = 0.0f, accumulated = 0.0f;
    int floorKey = kNoKey;
    int censusKey = kNoKey;
    int rewarpKey = kNoKey;
    CavesFloorState floor;
};

// Kept between frames; the update functions take no lock, so they must stay on the main thread.
CavesState g_caves;

// Turns the driver's clock into time on this stage that does not fall back when the driver's count
// restarts. A new stage key sets it to zero first, so the first frame there yields the driver's
// clock itself.
float cavesClock(int stageKey, float driverClock) {
    CavesState& c = g_caves;
    if (stageKey != c.clockKey) {
        c.clockKey = stageKey;
        c.last = 0.0f;
        c.accumulated = 0.0f;
    }
    // A driver clock lower than the last one means its count began again, so the whole new value
    // is added instead of the difference: with 8.0 s gathered and last at 8.0, a driver clock of
    // 0.5 gives 8.5 s.
    const float clock = c.accumulated + (driverClock >= c.last ? driverClock - c.last : driverClock);
    c.last = driverClock;
    c.accumulated = clock;
    return clock;
}

void census(const CaveFloor& f, CaveActions& act, int floorNo) {
    int open = 0;
    // An open hole with a rock on it is not counted as open, in line with rewarp, which passes it
    // over too.
    for (const Hole& h : f.holes) open += h.open && !h.rock;
    int running = 0;
    for (const Geyser& g : f.geysers) running += g.open;
    std::string list;
    for (const Boss& b : f.bosses)
        appendEntry(list,
                    test_boot_format("%stype %d (health %.0f)", list.empty() ? "" : ", ", b.type, double(b.health)));
    act.log(test_boot_format(
        "[caves] floor %d: holes %d (open %d), geysers %d (open %d), bosses %d%s%s, other enemies %d%c", floorNo,
        int(f.holes.size()), open, int(f.geysers.size()), running, int(f.bosses.size()), f.bosses.empty() ? "" : ": ",
        list.c_str(), f.otherEnemies, '\n'));
}

// Places the captain near the closest way on. Open holes without a rock come first, and geysers
// are looked at when there is no such hole, even if a geyser is closer. The caller marks the stage
// as done before the call, so this is one try per stage.
void rewarp(const CaveFloor& f, CaveActions& act, int floorNo) {
    if (!f.captain) return;
    const Place* best = nullptr;
    float bestDistance = 0.0f, standOff = kHoleStandOff;
    for (const Hole& h : f.holes) {
        if (!h.open || h.rock) continue;
        const float d = flat(f.captainAt, h.at);
        if (!best || d < bestDistance) best = &h.at, bestDistance = d;
    }
    if (!best) {
        // Set before the geyser search because the stand-off goes with the kind of target: 50
        // units here against 35 for a hole.
        standOff = kGeyserStandOff;
        for (const Geyser& g : f.geysers) {
            if (!g.open) continue;
            const float d = flat(f.captainAt, g.at);
            if (!best || d < bestDistance) best = &g.at, bestDistance = d;
        }
    }
    if (!best) {
        act.log(test_boot_format("[caves] rewarp: no open hole or geyser on floor %d%c", floorNo, '\n'));
        return;
    }
    act.placeCaptain(*best, standOff);
    act.log(test_boot_format("[caves] rewarp: the captain stands %.0f units from the way on (%.0f %.0f %.0f)%c",
                             double(standOff), double(best->x), double(best->y), double(best->z), '\n'));
}

// Deals rounds of blows to the floor's bosses, then reports them down and brings the captain to a
// geyser. While a boss is in the record the function returns before the second half, so the exit
// cannot start during the fight.
void volleys(const CaveFloor& f, CaveActions& act, const CaveSwitches& s, float clock, int floorNo) {
    CavesFloorState& st = g_caves.floor;
    if (!f.bosses.empty()) {
        st.bossesSeen = true;
        // Until the first blow is due the wait line is kept at "due now", so the first refused
        // volley reports at once.
        if (st.volleys == 0 && s.bossBlow > clock) st.nextWaitLine = 0.0f;
        if (clock >= st.nextBlow && st.volleys < kMaxVolleys) {
            bool hit = false;
            const Boss* passed = nullptr;
            for (const Boss& b : f.bosses) {
                // An invincible boss is skipped, not the round: the others are still hit. The last
                // one skipped is remembered for the wait line.
                if (b.invincible) {
                    passed = &b;
                    continue;
                }
                // Adding the health it has left makes the blow exceed it by 5000: a boss at 1200
                // takes 6200.
                const float damage = kKillingBlowExtra + b.health;
                act.log(test_boot_format("[caves] boss blow %d: type %d, health %.0f of %.0f, state %d, %.0f damage%c",
                                         st.volleys + 1, b.type, double(b.health), double(b.maxHealth), b.state,
                                         double(damage), '\n'));
                act.damageBoss(b.id, damage);
                hit = true;
            }
            // The next round is put off by 3 s after a hit. When no boss could be hurt nextBlow
            // stays as it is, so the volley is tried again each frame and lands on the first one
            // where a boss is open to it.
            if (hit) {
                ++st.volleys;
                st.nextBlow = clock + kVolleyEvery;
            } else if (passed && clock >= st.nextWaitLine && f.captain) {
                // Both the line and the captain's move are held to once in 10 s; without this the
                // retries would place him again every frame.
                st.nextWaitLine = clock + kWaitLineEvery;
                act.placeCaptain(passed->at, kBossStandOff);
                act.log(
                    test_boot_format("[caves] boss blow waits: type %d cannot be hurt now (state %d) - the captain "
                                     "stands 60 units from it%c",
                                     passed->type, passed->state, '\n'));
            }
        }
        return;
    }
    if (!st.bossesSeen) return;
    if (!st.downLogged) {
        st.downLogged = true;
        // The first frame with an empty boss list after a fight; the exit delay counts from here.
        st.downAt = clock;
        act.log(test_boot_format("[caves] boss down: every boss on floor %d has fallen (%.1f s into play)%c", floorNo,
                                 double(clock), '\n'));
    }
    // A negative switch turns the exit off, and zero means at once. With the bosses down at 40 s
    // and a delay of 5, the geysers are looked at from 45 s on, each frame until one is open.
    if (st.exitDone || s.bossExit < 0.0f || clock < st.downAt + s.bossExit || !f.geyserMgr || !f.captainMgr ||
        !f.captain)
        return;
    // Takes the first open geyser in the list, not the nearest.
    for (const Geyser& g : f.geysers) {
        if (!g.open) continue;
        st.exitDone = true;
        act.placeCaptain(g.at, kGeyserStandOff);
        act.log(test_boot_format("[caves] boss exit: the captain stands 50 units from the geyser (%.0f %.0f %.0f)%c",
                                 double(g.at.x), double(g.at.y), double(g.at.z), '\n'));
        return;
    }
}

// ---- the floor test ----

struct FloorTestState {
    // Holds the floor number, unlike CavesState, whose keys are the driver's stage key.
    int floorKey = kNoKey;
    // last is the driver's clock at the previous frame. accumulated and clock are equal once
    // floorClock has run, and the steps read clock.
    float last = 0.0f, accumulated = 0.0f, clock = 0.0f;
    int stalls = 0;
    bool logDone = false, rocksDone = false, approachDone = false;
    float nextHole = 0.0f;
    int holePlacements = 0;
    // The rocks found over holes at the first blow, the blows' rounds dealt
    // and when the next round is due.
    int rocks = 0;
    int rockTries = 0;
    float nextRockBlow = 0.0f;
    float nextStatus = 0.0f;
    bool bossesSeen = false;
    // Overwritten with the nearest boss's place on each frame that has one, so after the last boss
    // is gone it holds where that one was last seen. The treasure search measures from it.
    Place bossFell;
    // the boss kill, treasure and exit
    float nextBlow = -1.0f;
    // blows counts plain damage and weaponBlows the hits on weapons; the log numbers blows by
    // their sum.
    int blows = 0, weaponBlows = 0;
    bool waitLine = false;
    bool downLogged = false;
    float downAt = -1.0f;
    // Identity of the treasure found, handed back to the actions but not read here. Its carrier
    // minimum is copied beside it for the log.
    const void* treasure = nullptr;
    int treasureMin = 0;
    float foundAt = 0.0f, inPodAt = -1.0f;
    float nextSearch = 0.0f;
    bool runStarted = false, inPod = false, gaveUp = false, listed = false;
    float nextExit = 0.0f;
    bool exitDone = false, waitingLogged = false;
    bool touched = false; // anything away from the start values
};

FloorTestState g_floor;

std::string treasureName(const Treasure& t) { return t.name.empty() ? "?" : t.name; }

// Null when there is no boss; at equal distance the earlier one in the list stays. The floor test
// strikes this boss alone, while the volleys above hit the whole list.
const Boss* nearestBoss(const CaveFloor& f) {
    const Boss* best = nullptr;
    float d = 0.0f;
    for (const Boss& b : f.bosses) {
        const float e = flat(f.captainAt, b.at);
        if (!best || e < d) best = &b, d = e;
    }
    return best;
}

// Advances the floor's clock, to be run before the steps that read it. When the driver's count
// falls back, the time gathered is kept: 12.0 s plus a restarted count of 0.5 goes on at 12.5 s.
void floorClock(CaveActions& act, float driverClock, int floorNo) {
    FloorTestState& st = g_floor;
    if (driverClock >= st.last) {
        st.clock = st.accumulated + (driverClock - st.last);
    } else {
        ++st.stalls;
        st.clock = st.accumulated + driverClock;
        // After a restart the captain's placements at the boss and the geyser are allowed once
        // more. Steps not cleared here, such as the floor log and the rocks, are not repeated.
        st.approachDone = false;
        st.exitDone = false;
        act.log(
            test_boot_format("[cavetest] floor %d: the test boot's count restarted after a stall (%d); this floor's "
                             "clock goes on at %.1f s%c",
                             floorNo, st.stalls, double(st.clock), '\n'));
    }
    st.accumulated = st.clock;
    st.last = driverClock;
}

// A hole may still have its rock object after the rock has died, so both flags are needed for it
// to count as standing.
int rocksStanding(const CaveFloor& f) {
    int standing = 0;
    for (const Hole& h : f.holes) standing += h.rock && h.rockAlive;
    return standing;
}

// The step ends once no rock stands over a hole, or when its tries are
// spent, and says which.
void endRocks(int standing, CaveActions& act, const std::string& cave, int floorNo) {
    FloorTestState& st = g_floor;
    st.rocksDone = true;
    // Rocks are counted from the first round's hits, so zero means no blow landed and there is
    // nothing to report.
    if (st.rocks <= 0) return;
    if (standing == 0)
        act.log(
            test_boot_format("[cavetest] floor %d of %s: %d rock(s) over the hole broken (a Zibbet's attack, 100000 "
                             "damage)%c",
                             floorNo, cave.c_str(), st.rocks, '\n'));
    else
        act.log(test_boot_format("[cavetest] floor %d of %s: %d rock(s) still over the hole after %d blow(s)%c",
                                 floorNo, cave.c_str(), standing, st.rockTries, '\n'));
}

// Each frame from 1 s of the floor's clock until the step ends: once no
// rock stands it ends at once; else, when a round is due, each live rock
// over a hole takes one blow from the first live Zibbi.
void breakRocks(const CaveFloor& f, CaveActions& act, const std::string& cave, int floorNo) {
    FloorTestState& st = g_floor;
    // The blows need a live Zibbi as attacker. With none the step is closed for this floor without
    // a line, even if some appear later.
    if (f.zibbis <= 0) {
        st.rocksDone = true;
        return;
    }
    const int standing = rocksStanding(f);
    // After the last try one more interval passes before the step is called a failure, which gives
    // that blow time to show. With blows at 1, 2, 3, 4, 5 and 6 s, rocks still standing are
    // reported at about 7 s.
    if (standing == 0 || (st.rockTries >= kRockTries && st.clock >= st.nextRockBlow)) {
        endRocks(standing, act, cave, floorNo);
        return;
    }
    if (st.clock < st.nextRockBlow) return;
    int hit = 0;
    for (const Hole& h : f.holes)
        if (h.rock && h.rockAlive && act.attackRock(h.id)) ++hit;
    // The first round alone sets the total that endRocks reports; later rounds may hit fewer as
    // rocks break.
    if (st.rockTries == 0) st.rocks = hit;
    ++st.rockTries;
    st.nextRockBlow = st.clock + kRockBlowEvery;
    // Rocks stand but no attack was accepted, so the step ends now instead of using up its tries.
    if (hit == 0) endRocks(standing, act, cave, floorNo);
}

// Looks once a second for the nearest open hole without a rock and brings the captain back to it
// if he has strayed. The caller stops after four placements on a floor.
void holeStep(const CaveFloor& f, CaveActions& act, const std::string& cave, int floorNo) {
    FloorTestState& st = g_floor;
    st.nextHole = st.clock + 1.0f;
    const Hole* best = nullptr;
    float d = 0.0f;
    for (const Hole& h : f.holes) {
        if (h.rock || !h.open) continue;
        const float e = flat(f.captainAt, h.at);
        if (!best || e < d) best = &h, d = e;
    }
    // The 30 units he is placed at lie well inside this limit of 50, so he is not moved again
    // unless he has gone some way from the hole.
    if (!best || d <= 50.0f) return;
    ++st.holePlacements;
    act.placeCaptain(best->at, 30.0f);
    act.log(
        test_boot_format("[cavetest] floor %d of %s: the captain stood 30 units from the open hole (%.0f %.0f %.0f; he "
                         "was %.0f away) at %.1f s%c",
                         floorNo, cave.c_str(), double(best->at.x), double(best->at.y), double(best->at.z), double(d),
                         double(st.clock), '\n'));
}

void floorLog(const CaveFloor& f, CaveActions& act, const std::string& cave, int floorNo) {
    // The two counts do not overlap: a hole with a rock goes under underRock even when it is open,
    // and open holds just those with none.
    int underRock = 0, open = 0;
    // Stays at -1 when the floor has no holes, and is logged like that.
    float nearest = -1.0f;
    for (const Hole& h : f.holes) {
        if (h.rock)
            ++underRock;
        else if (h.open)
            ++open;
        const float d = flat(f.captainAt, h.at);
        if (nearest < 0.0f || d < nearest) nearest = d;
    }
    int running = 0;
    for (const Geyser& g : f.geysers) running += g.open;
    std::string bosses;
    for (const Boss& b : f.bosses)
        appendEntry(bosses,
                    test_boot_format("%s%s (health %.0f, %.0f units away)", bosses.empty() ? "" : ", ",
                                     cavetest_boss_name(b.type), double(b.health), double(flat(f.captainAt, b.at))));
    if (f.bosses.empty()) bosses = "none";
    act.log(test_boot_format(
        "[cavetest] floor %d of %s: holes %d (open %d, under a rock %d; the nearest %.0f units away), "
        "geysers %d (running %d), bosses: %s; treasures %d; the captain at (%.0f %.0f %.0f), health "
        "%.0f; squad %d (Zibbet on the floor %d)%c",
        floorNo, cave.c_str(), int(f.holes.size()), open, underRock, double(nearest), int(f.geysers.size()), running,
        bosses.c_str(), int(f.treasures.size()), double(f.captainAt.x), double(f.captainAt.y), double(f.captainAt.z),
        double(f.captainHealth), f.squad, f.zibbis, '\n'));
}

// One blow at the nearest boss, in a fixed order: a weapon still on boss type 73 first, then plain
// damage, and a short wait if it is invincible. bossEnd has already checked that a blow is due and
// that the limits are not reached.
void bossBlow(const CaveFloor& f, CaveActions& act, const CaveSwitches& s, const Boss& b) {
    FloorTestState& st = g_floor;
    const float t = st.clock;
    const float interval = s.bossStep > 0.0f ? 4.0f : 5.0f;
    const char* name = cavetest_boss_name(b.type);
    // While a weapon is on, the blow goes to it and no damage is dealt to the boss itself. The
    // range check also guards the lookup in kWeaponNames.
    if (b.type == 73 && b.weapon >= 0 && b.weapon < 4 && !b.invincible) {
        st.waitLine = false;
        st.nextBlow = t + interval;
        // Counted even when no Zibbi is alive to strike, so the limit in bossEnd still ends the
        // tries. It is raised before the log line, which is why that line adds no one to the
        // number.
        ++st.weaponBlows;
        const bool zibbi = f.zibbis > 0 && act.attackWeapon(b.id, b.weapon);
        act.log(test_boot_format(
            "[cavetest] boss %s: the test's blow %d knocks off its %s weapon (a Zibbet's attack on "
            "it%s; weapon health now %.0f, state %d, t %.1f s)%c",
            name, st.blows + st.weaponBlows, kWeaponNames[b.weapon], zibbi ? "" : " - no Zibbet alive, none",
            double(b.weaponHealth), b.state, double(t), '\n'));
        return;
    }
    if (!b.invincible) {
        st.waitLine = false;
        st.nextBlow = t + interval;
        // With a step set, the damage is that share of the maximum health: 0.25 of 4000 is 1000 a
        // blow. Small steps can run into the blow limit first, as twelve blows of 0.05 add up to
        // 0.6 of the maximum.
        const float damage = s.bossStep > 0.0f ? s.bossStep * b.maxHealth : kKillingBlowExtra + b.health;
        act.log(test_boot_format("[cavetest] boss %s: the test's blow %d, %.0f damage (state %d, t %.1f s)%c", name,
                                 st.blows + st.weaponBlows + 1, double(damage), b.state, double(t), '\n'));
        act.damageBoss(b.id, damage);
        ++st.blows;
        return;
    }
    // Tried again after a quarter second instead of the full interval, so the blow lands soon
    // after the boss can be hurt. waitLine holds the log to one line per wait, and the next blow
    // clears it.
    st.nextBlow = t + 0.25f;
    if (!st.waitLine) {
        st.waitLine = true;
        act.log(
            test_boot_format("[cavetest] boss %s: the test's blow %d waits - it cannot be hurt now (state %d, t %.1f "
                             "s)%c",
                             name, st.blows + st.weaponBlows + 1, b.state, double(t), '\n'));
    }
}

// Looks for the treasure once a second from the moment the last boss is down. With the boss down
// at 50 s, the treasures are listed once after 60 s and the search is given up after 80 s.
void treasureSearch(const CaveFloor& f, CaveActions& act) {
    FloorTestState& st = g_floor;
    const float t = st.clock;
    if (!st.treasure && !st.gaveUp && t >= st.nextSearch) {
        st.nextSearch = t + 1.0f;
        const Treasure* best = nullptr;
        float d = 0.0f;
        for (const Treasure& tr : f.treasures) {
            // A buried treasure is passed over unless a hold has let it go before, in which case
            // it counts as loose.
            if (tr.held || (tr.buried && !tr.letGo)) continue;
            const float e = flat(st.bossFell, tr.at);
            if (e < kSearchRange && (!best || e < d)) best = &tr, d = e;
        }
        if (best) {
            st.treasure = best->id;
            st.treasureMin = best->min;
            st.foundAt = t;
            act.log(test_boot_format(
                "[cavetest] the boss's treasure lies loose: %s, needs %d Zibbet, %.0f units from where "
                "the boss fell (%.0f %.0f %.0f)%c",
                treasureName(*best).c_str(), best->min, double(d), double(best->at.x), double(best->at.y),
                double(best->at.z), '\n'));
            return;
        }
    }
    // Found or given up: the list and the time limit below are for a search still going on.
    if (st.treasure || st.gaveUp) return;
    if (t - st.downAt > 30.0f) {
        st.gaveUp = true;
        act.log(test_boot_format("[cavetest] no loose treasure within 400 units of the fallen boss 30 s on%c", '\n'));
    } else if (t - st.downAt > 10.0f && !st.listed) {
        st.listed = true;
        for (const Treasure& tr : f.treasures)
            act.log(test_boot_format("[cavetest]   a treasure %s: %.0f units from where the boss fell, %s%s%s%c",
                                     treasureName(tr).c_str(), double(flat(st.bossFell, tr.at)),
                                     tr.held ? "held by something " : "", tr.letGo ? "let go by a hold " : "",
                                     tr.buried && !tr.letGo ? "buried" : "", '\n'));
    }
}

// Moves the found treasure to the pod with its carriers, then watches for it to go. Called after
// treasureSearch in the same frame, so foundAt is set whenever there is a treasure.
void treasureRun(CaveActions& act, const CaveSwitches& s) {
    FloorTestState& st = g_floor;
    if (!s.bossTreasure || !st.treasure) return;
    if (!st.runStarted && st.clock - st.foundAt >= float(kTreasureRunAfter)) {
        // Set before the attempt, so a run that cannot start is reported and not tried again on
        // this floor.
        st.runStarted = true;
        const int carriers = act.treasureAlive(st.treasure) ? act.treasureRun(st.treasure) : -1;
        if (carriers < 0) {
            act.log(test_boot_format("[cavetest] the treasure run: no pod or no treasure%c", '\n'));
            return;
        }
        act.log(
            test_boot_format("[cavetest] the treasure run: the boss's treasure beside the pod (needs %d), %d Zibbet "
                             "carry it%c",
                             st.treasureMin, carriers, '\n'));
        return;
    }
    // A treasure no longer alive after the run has started is taken as having reached the pod;
    // exitStep then counts its delay from this moment.
    if (st.runStarted && !st.inPod && !act.treasureAlive(st.treasure)) {
        st.inPod = true;
        st.inPodAt = st.clock;
        act.log(test_boot_format("[cavetest] the boss's treasure is in the pod at %.1f s%c", double(st.clock), '\n'));
    }
}

// Brings the captain to a running geyser once the bosses are down. Without one it tries again a
// second later and logs the wait once.
void exitStep(const CaveFloor& f, CaveActions& act, const CaveSwitches& s, float driverClock) {
    FloorTestState& st = g_floor;
    const float t = st.clock;
    if (s.bossGeyser < 0.0f || !st.downLogged || st.exitDone || driverClock < kStartupSeconds || t < st.nextExit)
        return;
    // The delay runs from the treasure's arrival in the pod if there was one, else from the last
    // boss's fall.
    const float elapsed = st.inPod ? t - st.inPodAt : t - st.downAt;
    // With the treasure switch on, the exit waits for the pod: up to 60 s after the fall when a
    // treasure is known, up to 12 s when none has been found. For a fall at 50 s those limits are
    // 110 s and 62 s.
    if (s.bossTreasure && !st.inPod && t - st.downAt < 60.0f && (st.treasure || (!st.gaveUp && t - st.downAt < 12.0f)))
        return;
    if (elapsed < s.bossGeyser) return;
    st.nextExit = t + 1.0f;
    for (const Geyser& g : f.geysers) {
        // A geyser that still reports alive is passed over even when it is open, unlike in the
        // census and the boss exit above.
        if (!g.open || g.alive) continue;
        st.exitDone = true;
        act.placeCaptain(g.at, kGeyserStandOff);
        act.log(
            test_boot_format("[cavetest] exit: the captain stands 50 units from the running geyser (%.0f %.0f %.0f) at "
                             "%.1f s%c",
                             double(g.at.x), double(g.at.y), double(g.at.z), double(t), '\n'));
        return;
    }
    if (!st.waitingLogged) {
        st.waitingLogged = true;
        act.log(test_boot_format("[cavetest] exit: no running geyser yet (waiting)%c", '\n'));
    }
}

// The closing steps in the order they depend on each other: the blow, the fall, the treasure
// search, the run, and last the exit, which reads what the others set in this frame.
void bossEnd(const CaveFloor& f, CaveActions& act, const CaveSwitches& s, const Boss* b, const std::string& cave,
             int floorNo, float driverClock) {
    FloorTestState& st = g_floor;
    if (s.bossKill >= 0.0f && b && st.clock >= s.bossKill && st.clock >= st.nextBlow && st.blows <= kMaxBlowsOfAKind &&
        st.weaponBlows <= kMaxBlowsOfAKind)
        bossBlow(f, act, s, *b);
    // downLogged makes this happen once per floor; downAt then starts the timing of the treasure
    // and exit steps.
    if (st.bossesSeen && f.bosses.empty() && !st.downLogged) {
        st.downLogged = true;
        st.downAt = st.clock;
        act.log(test_boot_format(
            "[cavetest] floor %d of %s: the last boss is down at %.1f s (%d blow(s) by the test, %d of "
            "them at weapons)%c",
            floorNo, cave.c_str(), double(st.clock), st.blows + st.weaponBlows, st.weaponBlows, '\n'));
    }
    if (st.downLogged) {
        treasureSearch(f, act);
        treasureRun(act, s);
    }
    exitStep(f, act, s, driverClock);
}

} // namespace

bool caveSwitchOn(const char* value) { return pc_env_rule_holds(PcEnvRule::NonEmptyFirstNotZero, value); }

// For the timed switches -1 means off, because 0 is a valid time meaning at once. The boss step
// uses 0 as off instead, which selects the killing blow.
CaveSwitches readCaveSwitches() {
    CaveSwitches s;
    s.census = pc_env_switch_now("BRIMWATER_CAVE_CENSUS", PcEnvRule::Present);
    s.rewarp = test_boot_env_decimal("BRIMWATER_CAVE_REWARP", -1.0f);
    s.bossBlow = test_boot_env_decimal("BRIMWATER_BOSS_BLOW", -1.0f);
    s.bossExit = test_boot_env_decimal("BRIMWATER_BOSS_EXIT", -1.0f);
    s.log = caveSwitchOn(std::getenv("BRIMWATER_CAVE_LOG"));
    s.rocks = caveSwitchOn(std::getenv("BRIMWATER_CAVE_ROCKS"));
    s.hole = caveSwitchOn(std::getenv("BRIMWATER_CAVE_HOLE"));
    s.bossNear = test_boot_env_decimal("BRIMWATER_BOSS_NEAR", -1.0f);
    s.bossKill = test_boot_env_decimal("BRIMWATER_BOSS_KILL", -1.0f);
    s.bossTreasure = caveSwitchOn(std::getenv("BRIMWATER_BOSS_TREASURE"));
    s.bossGeyser = test_boot_env_decimal("BRIMWATER_BOSS_GEYSER", -1.0f);
    s.bossStep = test_boot_env_decimal("BRIMWATER_BOSS_STEP", 0.0f);
    return s;
}

void cavesUpdate(const CaveFloor& f, CaveActions& act, const CaveSwitches& s, float driverClock, int stageKey) {
    if (!f.testBoot || !f.inCave) return;
    // Runs before the switches are checked, so the stage's time does not depend on which of the
    // steps below are on.
    const float clock = cavesClock(stageKey, driverClock);
    if (!s.census && s.bossBlow < 0.0f && s.rewarp < 0.0f) return;
    CavesState& c = g_caves;
    if (stageKey != c.floorKey) {
        c.floorKey = stageKey;
        c.floor = CavesFloorState{};
        // The fresh state's -1 would make the first volley due at once; this puts it at the
        // switch's time.
        c.floor.nextBlow = s.bossBlow;
    }
    const int floorNo = f.floor + 1;
    if (s.census && c.censusKey != stageKey && clock >= kCensusAt) {
        c.censusKey = stageKey;
        census(f, act, floorNo);
    }
    // The captain manager is waited for before the stage is marked, so the single try is not spent
    // while the floor is still without one.
    if (s.rewarp >= 0.0f && c.rewarpKey != stageKey && clock >= s.rewarp && f.captainMgr) {
        c.rewarpKey = stageKey;
        rewarp(f, act, floorNo);
    }
    if (s.bossBlow >= 0.0f && f.enemyMgr) volleys(f, act, s, clock, floorNo);
}

// One frame of the scripted floor test. State is renewed when the floor number changes or the cave
// is left; after that the clock, the captain check and the steps follow in that order.
void floorTestUpdate(const CaveFloor& f, CaveActions& act, const CaveSwitches& s, float driverClock) {
    FloorTestState& st = g_floor;
    if (!f.caveBoot || !f.inCave || !f.section) {
        // Resets once on leaving; touched stays false afterwards until the test runs on a floor
        // again.
        if (st.touched) st = FloorTestState{};
        return;
    }
    if (!s.log && !s.rocks && !s.hole && s.bossNear < 0.0f && s.bossKill < 0.0f && !s.bossTreasure &&
        s.bossGeyser < 0.0f)
        return;
    if (f.floor != st.floorKey) {
        st = FloorTestState{};
        st.floorKey = f.floor;
    }
    st.touched = true;
    const int floorNo = f.floor + 1;
    floorClock(act, driverClock, floorNo);
    // Placed after the clock, so seconds spent without a captain still count towards the steps'
    // times.
    if (!f.captainMgr || !f.captain) return;
    const std::string cave = caveName(f.caveId);
    const Boss* boss = f.enemyMgr ? nearestBoss(f) : nullptr;
    if (boss) {
        st.bossesSeen = true;
        st.bossFell = boss->at;
    }
    // Uses the driver's clock, not the floor's: after a restart the second placement waits until
    // the new count has reached 3 s.
    if (s.bossNear > 0.0f && boss && !st.approachDone && driverClock >= kStartupSeconds) {
        st.approachDone = true;
        act.placeCaptain(boss->at, s.bossNear);
        act.log(
            test_boot_format("[cavetest] boss %s: the captain stands %.0f units from it (%.0f %.0f %.0f) at %.1f s%c",
                             cavetest_boss_name(boss->type), double(s.bossNear), double(boss->at.x), double(boss->at.y),
                             double(boss->at.z), double(st.clock), '\n'));
    }
    if (s.rocks && !st.rocksDone && st.clock >= 1.0f) breakRocks(f, act, cave, floorNo);
    if (s.hole && driverClock >= kStartupSeconds && st.clock >= st.nextHole && st.holePlacements < kMaxHolePlacements &&
        f.holeMgr)
        holeStep(f, act, cave, floorNo);
    // Uses the floor's clock, so a restarted driver count does not delay it.
    if (s.log && !st.logDone && st.clock >= kStartupSeconds) {
        st.logDone = true;
        floorLog(f, act, cave, floorNo);
    }
    // nextStatus starts at zero, so the first line comes on the first frame with a boss and the
    // next ones at least 10 s apart.
    if (s.log && boss && st.clock >= st.nextStatus) {
        st.nextStatus = st.clock + 10.0f;
        act.log(
            test_boot_format("[cavetest] boss %s: health %.0f of %.0f, state %d; %d Zibbet attacking, squad %d, the "
                             "captain's health %.0f (t %.0f s)%c",
                             cavetest_boss_name(boss->type), double(boss->health), double(boss->maxHealth), boss->state,
                             f.attacking, f.squad, double(f.captainHealth), double(st.clock), '\n'));
    }
    bossEnd(f, act, s, boss, cave, floorNo, driverClock);
}

// Both records outlive a call, so without this one test's keys and clocks would carry over into
// the next.
void resetForTest() {
    g_caves = CavesState{};
    g_floor = FloorTestState{};
}

} // namespace cavetest

// The types here are the same ones as in kBossTypes in cavetest_game.cpp, and a new boss needs
// both: that list decides what is struck, this one just names it in the log. The result is a
// string literal and must not be freed.
const char* cavetest_boss_name(int type) {
    switch (type) {
    case 30: return "Matriarch Gulpmaw";
    case 34: return "Tunneling Hookbeak";
    case 40: return "Great Loafthief";
    case 53: return "Sovereign Gulpmaw";
    case 56: return "Dappled Stiltstrider";
    case 66: return "Gunner-on-Stilts";
    case 69: return "Furious Stiltstrider";
    case 70: return "Crested Hookbeak";
    case 71: return "Roving Clamworm";
    case 73: return "Grand Hoardmite";
    case 94: return "Jointed Rollclaw";
    case 99: return "Drench Phantom";
    case 101: return "Squat Clamworm";
    default: return "?";
    }
}
