// Two diagnostics of the story autopilot, each silent unless its switch is
// on: the supply check provokes the game's emergency sprout supply and counts
// what it plants; the near check puts the captain beside a named enemy and
// reports once a second what the game thinks of it.
#include <cstdlib>
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

constexpr int kBlue = 0;
constexpr int kColours = 3;
constexpr float kSupplyCountAfter = 3.0f;
constexpr float kNearDefault = 70.0f;
constexpr std::size_t kNearText = 47;

enum NearStage { kNearWaiting = 0, kNearPlaced = 1, kNearHit = 2 };

// State both checks carry from frame to frame. A negative supplyTimer means no count is pending,
// nearClock holds seconds of ready play, and a null enemy means there is nothing to report on.
struct Checks {
    bool extinct = false;
    float supplyTimer = -1.0f;
    float nearClock = 0.0f;
    int nearStage = kNearWaiting;
    Ref enemy = nullptr;
    std::string enemyName;
    float nextReport = 0.0f;
};
Checks g_checks;

bool inMainPlay() {
    constexpr int kStoryMode = 0;
    constexpr int kMainPlayState = 3;
    return game().gameMode() == kStoryMode && game().stateId() == kMainPlayState;
}

void extinguishBlues() {
    StoryGame& g = game();
    // Acts once until the reset, and only while movieState is positive. Setting extinct after the
    // call keeps later frames from wiping out the blues again.
    if (g_checks.extinct || !g.gameSystem() || g.movieState() <= 0) return;
    if (!inMainPlay() || !g.zibbiMgr() || !g.playData()) return;
    const int died = g.extinguishColour(kBlue);
    g_checks.extinct = true;
    g.print(
        test_boot_format("[story test] supply: the blues die out (%d on the field, the Onion's emptied); the "
                         "landing counts as after an extinction (s13_zibbet_supply follows it)\n",
                         died));
}

void countSupply(float dt) {
    StoryGame& g = game();
    // A new end of the supply scene restarts the three seconds even when a count is already
    // pending.
    if (g.takeSupplyEnded()) g_checks.supplyTimer = 0.0f;
    if (g_checks.supplyTimer < 0.0f) return;
    g_checks.supplyTimer += dt;
    if (g_checks.supplyTimer < kSupplyCountAfter) return;
    g_checks.supplyTimer = -1.0f;
    int all = 0, byColour[kColours] = {};
    for (const SproutView& s : g.liveSprouts()) {
        ++all;
        // A colour outside 0 to 2 counts in the total alone, so the three figures may add up to
        // less than it.
        if (s.colour >= 0 && s.colour < kColours) ++byColour[s.colour];
    }
    g.print(
        test_boot_format("[story test] supply: 3 s after s13_zibbet_supply: %d sprouts in the ground (blue %d, "
                         "red %d, yellow %d)\n",
                         all, byColour[0], byColour[1], byColour[2]));
}

struct NearRequest {
    std::string name;
    float distance = kNearDefault;
};

// Splits the switch text at the first colon: "Spottle:120" gives the name Spottle and 120 units,
// while "Spottle" alone keeps the default 70. A colon with no number after it gives 0, which is
// what strtof returns there.
NearRequest nearRequest() {
    std::string text = switches().near.text;
    if (text.size() > kNearText) text.resize(kNearText);
    NearRequest r;
    const std::size_t colon = text.find(':');
    r.name = text.substr(0, colon);
    if (colon != std::string::npos) r.distance = std::strtof(text.c_str() + colon + 1, nullptr);
    return r;
}

bool nearReady() {
    StoryGame& g = game();
    return g.captainMgr() && g.enemyMgr() && g.gameSystem() && (g.systemFlags() & 0x2) && g.movieState() == 0 &&
           !g.paused();
}

void placeNear(Ref captain) {
    StoryGame& g = game();
    // Set before the search, so a name that matches nothing is reported once and not looked for
    // again; enemy then stays null and the check falls silent.
    g_checks.nearStage = kNearPlaced;
    const NearRequest request = nearRequest();
    const Vec at = g.position(captain);
    const EnemyView* nearest = nullptr;
    float bound = 1e30f;
    // Held in a local because nearest points into it until the method ends.
    const std::vector<EnemyView> enemies = g.liveEnemies();
    for (const EnemyView& e : enemies) {
        const float d = distance(e.at, at);
        // The request matches as any part of the enemy's name, with case counting, and an empty
        // request matches every enemy.
        if (e.name.find(request.name) == std::string::npos || d >= bound) continue;
        bound = d;
        nearest = &e;
    }
    if (!nearest) {
        g.print(test_boot_format("[story test] near: no living %s on this stage\n", request.name.c_str()));
        return;
    }
    g_checks.enemy = nearest->id;
    g_checks.enemyName = nearest->name;
    storytest_place_captain(captain, nearest->at, request.distance);
    g.print(test_boot_format("[story test] near: t=%.1f the captain %.0f units from %s (%s)\n", clock_seconds(),
                             request.distance, nearest->name.c_str(), g.headsetOn() ? "headset" : "flat"));
    g_checks.nextReport = g_checks.nearClock + 1.0f;
}

constexpr int kViewDrawn = 0x4;
constexpr int kViewKinInCell = 0x8;

void reportNear(Ref captain) {
    StoryGame& g = game();
    EnemyView enemy;
    bool alive = false;
    for (const EnemyView& e : g.liveEnemies())
        if (e.id == g_checks.enemy) {
            enemy = e;
            alive = true;
        }
    if (!alive) {
        // With the enemy forgotten the reports end for good, since nearStage does not go back to
        // waiting.
        g_checks.enemy = nullptr;
        return;
    }
    // Placement comes just after 3 s on nearClock, so the hit falls about ten seconds later and
    // the reports cover the enemy before and after it. The view was copied before the hit, so a
    // report in this same frame still shows the earlier state.
    if (g_checks.nearStage == kNearPlaced && g_checks.nearClock > 13.0f) {
        g_checks.nearStage = kNearHit;
        g.damageEnemy(enemy.id, 1.0f);
        g.print(test_boot_format("[story test] near: t=%.1f a light hit on it (it wakes)\n", clock_seconds()));
    }
    if (g_checks.nearClock < g_checks.nextReport || g_checks.nearClock >= 40.0f) return;
    // Steps on from the due time and not from nearClock, so one late frame does not shift the
    // reports after it.
    g_checks.nextReport += 1.0f;
    g.print(
        test_boot_format("[story test] near: t=%.1f %s at %.0f units: visible %d, a Zibbet in its cell %d, sound "
                         "culled %d, state %d\n",
                         clock_seconds(), enemy.name.c_str(), distance(enemy.at, g.position(captain)),
                         (enemy.viewFlags & kViewDrawn) ? 1 : 0, (enemy.viewFlags & kViewKinInCell) ? 1 : 0,
                         enemy.soundCulled ? 1 : 0, enemy.state));
}

} // namespace

void storytest_supply_check(float dt) {
    if (!switch_on(switches().supply)) return;
    extinguishBlues();
    countSupply(dt);
}

void storytest_near_check(float dt) {
    if (!switches().near.set || !nearReady()) return;
    // Only frames that pass nearReady are counted, so a pause does not use up the marks at 3, 13
    // and 40 s.
    g_checks.nearClock += dt;
    const Ref captain = game().activeCaptain();
    if (!captain) return;
    if (g_checks.nearStage == kNearWaiting) {
        if (g_checks.nearClock > 3.0f) placeNear(captain);
        return;
    }
    if (g_checks.enemy) reportNear(captain);
}

void storytest_checks_reset_for_tests() { g_checks = Checks{}; }
