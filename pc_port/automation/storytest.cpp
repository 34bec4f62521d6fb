// What every step and tour of the story autopilot shares: the clock and its
// lines, the press request, the switches, the treasure marks, how a captain
// and his squad are put somewhere, how a pellet is sent home and how an
// object's menu is answered.
#include "storytest.h"
#include "test_boot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace storytest {
namespace {

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Taken while the program's static state is set up, so that the first
// line's time counts from the start of the program, not of the first frame.
std::int64_t g_clockStart = steadyNs();

// Everything the autopilot's steps and tours keep between frames sits in this one object, so a
// test can go back to the start by assigning a fresh one. A null game means the real one.
struct Shared {
    StoryGame* game = nullptr;
    PressRequest press;
    TourProgress tour;
    SavedMarks marks;
    bool switchesRead = false;
    Switches switches;
};
Shared g_shared;

// Tells three cases apart: a missing variable (neither present nor set), an empty one (present,
// not set) and one with text (both). The text is filled in only when set is true, so set must be
// checked before reading it.
Switch readSwitch(const char* name) {
    Switch s;
    const char* value = std::getenv(name);
    s.present = value != nullptr;
    s.set = value && value[0];
    if (s.set) s.text = value;
    return s;
}

Switches readSwitches() {
    Switches s;
    s.test = readSwitch("BRIMWATER_STORY_TEST");
    s.testB = readSwitch("BRIMWATER_STORY_TEST_B");
    s.skip = readSwitch("BRIMWATER_STORY_TEST_SKIP");
    s.skipOnly = readSwitch("BRIMWATER_STORY_TEST_SKIP_ONLY");
    s.until = readSwitch("BRIMWATER_STORY_TEST_UNTIL");
    s.supply = readSwitch("BRIMWATER_STORY_TEST_SUPPLY");
    s.near = readSwitch("BRIMWATER_STORY_TEST_NEAR");
    s.sw = readSwitch("BRIMWATER_STORY_SWITCH");
    s.tour = readSwitch("BRIMWATER_STORY_TOUR");
    s.tourQuit = readSwitch("BRIMWATER_STORY_TOUR_QUIT");
    s.nextDay = readSwitch("BRIMWATER_STORY_TEST_NEXTDAY");
    // -1 stands for "no delay given". Text that does not begin with a number comes out of strtod
    // as 0, which counts as a given delay of no seconds.
    s.skipSeconds = s.skip.set ? std::strtod(s.skip.text.c_str(), nullptr) : -1.0;
    return s;
}

// Whether `item` stands in the comma list as a whole item.
bool listedWhole(const std::string& list, const std::string& item) {
    // A hit inside a longer name does not end the search. With the list "s10,s1" and the item
    // "s1", the hit at 0 fails because a '0' follows it, and the search goes on from 1 to the hit
    // at 4, which has a comma before it and the list's end after it.
    for (std::size_t at = list.find(item); at != std::string::npos; at = list.find(item, at + 1)) {
        const bool starts = at == 0 || list[at - 1] == ',';
        const std::size_t end = at + item.size();
        const bool ends = end == list.size() || list[end] == ',';
        if (starts && ends) return true;
    }
    return false;
}

// The fallback is returned whenever the ground query fails, whatever the query may have left in y.
float groundOr(float x, float z, float fallback) {
    float y = fallback;
    return game().groundHeight(x, z, &y) ? y : fallback;
}

const char* onionWord() { return game().inCave() ? "pod" : "ship"; }

// Both tests are needed: a Zibbi may have this captain as leader and yet be busy with another
// action, and then it is not free to be placed or sent.
bool inFormationOf(const ZibbiView& z, Ref captain) { return z.leader == captain && z.action == kActionFormation; }

// The result is a copy taken at this moment. Callers can move the members or give them work while
// walking through it, but must call again to see who is still in formation afterwards.
std::vector<ZibbiView> formationOf(Ref captain) {
    std::vector<ZibbiView> squad;
    for (const ZibbiView& z : game().liveZibbis())
        if (inFormationOf(z, captain)) squad.push_back(z);
    return squad;
}

// Golden-angle steps lay a squad out as an even disc.
constexpr float kGoldenAngle = 2.3999631f;
// In world units, like the three distances below. This one is measured from the captain, on the
// side away from what he faces.
constexpr float kSquadBehind = 15.0f;
constexpr float kCarrierCircle = 8.0f;
constexpr float kPelletFromGoal = 70.0f;
constexpr float kCaptainFromPellet = 45.0f;

// (ux, uz) must be a unit vector pointing from the target to the captain. The disc's centre then
// lies 15 units behind him, and the squad does not stand between him and the target.
void setFormationDown(Ref captain, const Vec& at, float ux, float uz) {
    int k = 0;
    for (const ZibbiView& z : formationOf(captain)) {
        const float a = kGoldenAngle * float(k);
        // The square root keeps the spacing about even as the squad grows, and the 10 keeps the
        // centre free: member 0 stands 10 units out, member 4 at 16, member 100 at 40.
        const float r = 3.0f * std::sqrt(float(k)) + 10.0f;
        Vec spot{at.x + kSquadBehind * ux + r * std::sin(a), 0.0f, at.z + kSquadBehind * uz + r * std::cos(a)};
        spot.y = groundOr(spot.x, spot.z, at.y);
        game().setPosition(z.id, spot);
        ++k;
    }
}

// The carry goal and the pellet's spot 70 units from it towards the
// captain.
Vec pelletSpot(const Vec& goal, const Vec& captain) {
    const float d = horizontal_distance(goal, captain);
    Vec s = goal;
    // Below one unit the direction is not usable, and at zero the division would fail, so the
    // pellet goes along +z instead. Otherwise, with the goal at x 0 and the captain at x 100, the
    // pellet lands at x 70.
    if (d > 1.0f) {
        s.x += kPelletFromGoal * (captain.x - goal.x) / d;
        s.z += kPelletFromGoal * (captain.z - goal.z) / d;
    } else {
        s.z += kPelletFromGoal;
    }
    float ground = 0.0f;
    // Put 5 units above the ground so that it does not start inside it. Where no ground is found,
    // the goal's own height serves.
    s.y = game().groundHeight(s.x, s.z, &ground) ? ground + 5.0f : goal.y;
    return s;
}

} // namespace

// Looked up on each call, so a game set by a test takes effect at once for all the code here,
// which reaches the game through this function alone.
StoryGame& game() { return g_shared.game ? *g_shared.game : real_game(); }
// Only the pointer is kept: the caller owns the object and must keep it alive until another is
// set. Null goes back to the real game.
void set_game(StoryGame* g) { g_shared.game = g; }

PressRequest& press() { return g_shared.press; }
TourProgress& tour() { return g_shared.tour; }
SavedMarks& savedMarks() { return g_shared.marks; }

// There is room for one request. While an earlier one still has frames left the new one is
// dropped, not queued, and the return value is the only sign of it.
bool request_press(std::uint16_t buttons, const char* label) {
    PressRequest& p = g_shared.press;
    if (p.framesLeft > 0) return false;
    p.framesLeft = kPressReads;
    p.buttons = buttons;
    p.label = label;
    return true;
}

double clock_seconds() { return double(game().nowNs() - g_clockStart) / 1e9; }
double storytest_play_seconds() { return double(game().playNowNs()) / 1e9; }

// The environment is read at the first call and kept. A variable changed later has no effect until
// reset_for_tests clears the flag.
const Switches& switches() {
    if (!g_shared.switchesRead) {
        g_shared.switchesRead = true;
        g_shared.switches = readSwitches();
    }
    return g_shared.switches;
}

// Only the first character counts, so "0" and "0.5" are both off while "1" and "yes" are on. The
// set test comes first because an unset switch has no first character to look at.
bool switch_on(const Switch& s) { return s.set && s.text[0] != '0'; }

const char* captain_name(int index) { return index == 0 ? "Kestor" : index == 1 ? "Wemmet" : "?"; }

// The bars on both sides make the match a whole name: "s1" is not found in "|s10|". The ended list
// must therefore have a bar before and after each name.
bool cutscene_ended(const std::string& name) {
    return game().endedCutscenes().find("|" + name + "|") != std::string::npos;
}

// The id is only compared with the live pellets, so one kept from an earlier frame may be asked
// for after its pellet has gone: the answer is false and out stays as it was.
bool find_pellet(Ref id, PelletView* out) {
    if (!id) return false;
    for (const PelletView& p : game().livePellets())
        if (p.id == id) {
            *out = p;
            return true;
        }
    return false;
}

// The timer restarts even when the state is the one already held, so calling this every frame
// would keep a step's waits from running out.
void to_state(StepRecord& step, int state) {
    step.state = state;
    step.timer = 0.0f;
}

// The game system is checked first because the flags mean nothing without it. The world must be
// running, with no cutscene state and no pause.
bool in_play() {
    StoryGame& g = game();
    constexpr int kWorldRuns = 0x2;
    return g.gameSystem() && (g.systemFlags() & kWorldRuns) && g.movieState() == 0 && !g.paused();
}

// Says only which mode and state the game is in. A cutscene or an open menu does not make it
// false, so a step that needs free play must ask in_play as well.
bool in_main_play() {
    StoryGame& g = game();
    constexpr int kStoryMode = 0;
    constexpr int kMainPlayState = 3;
    return g.gameSystem() && g.gameMode() == kStoryMode && g.stateId() == kMainPlayState;
}

float horizontal_distance(const Vec& a, const Vec& b) { return std::hypot(a.x - b.x, a.z - b.z); }
float distance(const Vec& a, const Vec& b) {
    return std::sqrt(std::pow(horizontal_distance(a, b), 2.0f) + std::pow(a.y - b.y, 2.0f));
}

// The game in use outlives the wipe, and the clock restarts from that game's own time, so a test
// with its own clock begins at zero. This is why the pointer is put back before nowNs is asked.
void reset_for_tests() {
    StoryGame* keep = g_shared.game;
    g_shared = Shared{};
    g_shared.game = keep;
    g_clockStart = game().nowNs();
    storytest_pad_reset_for_tests();
    storytest_driver_reset_for_tests();
}

} // namespace storytest

using namespace storytest;

namespace {

// Indexed by the step number given to storytest_log_step, so the order must follow the steps'
// numbers. A number outside the table is logged as "?".
const char* const kStepNames[] = {"meet the red Zibbet",
                                  "the first Dwarf Spottle",
                                  "switch to Wemmet",
                                  "Wemmet at the red Onion",
                                  "pluck",
                                  "grow Wemmet's squad",
                                  "the paper bag",
                                  "the first treasure",
                                  "done"};
constexpr int kStepCount = int(sizeof kStepNames / sizeof kStepNames[0]);

// A formatted message held to `limit` characters.
std::string formatted(std::size_t limit, const char* format, va_list args) {
    // One byte more than the limit holds the terminator. vsnprintf returns the length the whole
    // text would have had, hence the cut below: with a limit of 255 and a text of 300, n is 300
    // and 255 characters are kept.
    std::vector<char> buffer(limit + 1);
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (n < 0) return std::string();
    return std::string(buffer.data(), std::min<std::size_t>(std::size_t(n), limit));
}

const char* tourWord() {
    const char* name = storytest_tour_name();
    return name ? name : "state";
}

} // namespace

void storytest_log_step(int step, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatted(1023, format, args);
    va_end(args);
    const char* name = step >= 0 && step < kStepCount ? kStepNames[step] : "?";
    // The finished message goes in as an argument, not as part of the format, so a percent sign in
    // it is printed as it is.
    game().print(test_boot_format("[story test] t=%.1f %s: %s\n", clock_seconds(), name, message.c_str()));
}

// Null when no tour is asked for. The pointer leads into the kept switches, so it holds until they
// are reset.
const char* storytest_tour_name() {
    const Switch& s = switches().tour;
    return s.set ? s.text.c_str() : nullptr;
}

void storytest_tour_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatted(319, format, args);
    va_end(args);
    game().print(test_boot_format("[story tour] t=%.1f %s step %d: %s\n", clock_seconds(), tourWord(), tour().phase,
                                  message.c_str()));
}

void storytest_tour_fail(const char* reason) {
    // The ended list may run to 4095 characters: it is added whole.
    game().print(test_boot_format("[story tour] t=%.1f %s step %d: FAIL %s (the cutscenes that ended: ",
                                  clock_seconds(), tourWord(), tour().phase, reason) +
                 game().endedCutscenes() + ")\n");
    // Failing also ends the tour; the failure itself is told only by the line printed above.
    tour().done = true;
}

// These tours bring their own clock, so the time printed is that clock's and not clock_seconds,
// and no step number is shown.
void storytest_log_pad_tour(const PadTourClock& clock, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatted(255, format, args);
    va_end(args);
    game().print(test_boot_format("[story tour] t=%.1f %s: %s\n", clock.seconds, clock.battle ? "battle" : "challenge",
                                  message.c_str()));
}

void storytest_capture_tour_frame(const char* word) {
    std::string name = test_boot_format("%s_%s", tourWord(), word);
    if (name.size() > 63) name.resize(63);
    game().capture(name);
}

// A negative result means that the current cutscene is not to be skipped. Without a name list the
// delay holds for every scene. With one, a scene that has no name or is not listed is left alone,
// and a listed one gets the given delay, or 1.5 seconds when none was given.
double storytest_skip_delay() {
    const Switches& s = switches();
    if (!s.skipOnly.set) return s.skipSeconds;
    const std::string name = game().currentCutscene();
    if (name.empty()) return -1.0;
    if (!listedWhole(s.skipOnly.text, name)) return -1.0;
    return s.skipSeconds >= 0.0 ? s.skipSeconds : 1.5;
}

void storytest_restore_treasure_marks(const char* reason) {
    SavedMarks& saved = savedMarks();
    // A count of -1 means that nothing is lent, which makes a second call harmless. When the play
    // data or its mark arrays are not there, the saved copy is kept, so that a later call can
    // still put it back.
    if (saved.treasureCount < 0 || !game().playData()) return;
    const TreasureMarks marks = game().treasureMarks();
    if (!marks.treasures && !marks.upgrades) return;
    const auto copyBack = [](std::uint8_t* into, int length, const std::uint8_t* from, int count) {
        // Bounded by both the saved count and the present array's length, so neither side is
        // overrun if the lengths differ.
        const int n = std::max(0, std::min(count, length));
        if (into && n > 0) std::memcpy(into, from, std::size_t(n));
    };
    copyBack(marks.treasures, marks.treasureLength, saved.treasures, saved.treasureCount);
    copyBack(marks.upgrades, marks.upgradeLength, saved.upgrades, saved.upgradeCount);
    // Both counts go back to -1 together, because the check at the top looks at the treasures'
    // count alone.
    saved.treasureCount = saved.upgradeCount = -1;
    game().print(
        test_boot_format("[story tour] t=%.1f ending: %s - the Relic Vault's real marks are back (only the game's "
                         "all-treasures check needed the test's)\n",
                         clock_seconds(), reason));
}

namespace {
constexpr std::uint8_t kNoMark = 0;
constexpr std::uint8_t kCollectedSeen = 6;
} // namespace

// Saves the real marks, then marks everything not yet collected, except the one pellet if given.
// Returns how many marks it set: treasures {0, 6, 0} with the exception at index 2 become {6, 6,
// 0}, and the result is 1. storytest_restore_treasure_marks undoes it and should run before
// another lending, since the saved copy is overwritten here.
int storytest_lend_treasure_marks(const PelletView* except) {
    const TreasureMarks marks = game().treasureMarks();
    SavedMarks& saved = savedMarks();
    const auto keep = [](std::uint8_t* into, int& count, const std::uint8_t* from, int length) {
        // A missing array gives 0, not -1, so the marks still count as lent and the other array is
        // restored.
        count = from ? std::min(length, SavedMarks::kMaxBytes) : 0;
        if (count > 0) std::memcpy(into, from, std::size_t(count));
    };
    keep(saved.treasures, saved.treasureCount, marks.treasures, marks.treasureLength);
    keep(saved.upgrades, saved.upgradeCount, marks.upgrades, marks.upgradeLength);
    int marked = 0;
    const auto mark = [&](std::uint8_t* bytes, int length, bool exceptionHere) {
        for (int i = 0; bytes && i < length; ++i) {
            // The excepted pellet is set to uncollected even if it had a mark, so that picking it
            // up in play is what completes the collection.
            if (exceptionHere && i == except->configIndex) {
                bytes[i] = kNoMark;
            } else if (bytes[i] == kNoMark) {
                bytes[i] = kCollectedSeen;
                ++marked;
            }
        }
    };
    // Treasures and upgrades have separate index ranges, so the exception applies to one array
    // only. The null test comes first and guards the read of its kind.
    mark(marks.treasures, marks.treasureLength, except && except->kind != kPelletUpgrade);
    mark(marks.upgrades, marks.upgradeLength, except && except->kind == kPelletUpgrade);
    return marked;
}

// Takes what a squad of this size can lift now: not buried, held or already captured, and needing
// no more carriers than the squad has. Distance is measured on the ground plane from (x, z), and
// of two equally near the first in the list wins. Null when nothing fits.
Ref storytest_nearest_loose_treasure(int squad, float x, float z, bool treasuresOnly) {
    Ref best = nullptr;
    float bound = 1e30f;
    for (const PelletView& p : game().livePellets()) {
        const bool kind = p.kind == kPelletTreasure || (!treasuresOnly && p.kind == kPelletUpgrade);
        if (!kind || p.state == kPelletBuried || p.held || p.captureEnded || p.minCarriers > squad) continue;
        const float d = std::hypot(p.at.x - x, p.at.z - z);
        if (d < bound) {
            bound = d;
            best = p.id;
        }
    }
    return best;
}

int storytest_count_squad(Ref captain) { return int(formationOf(captain).size()); }

Ref storytest_find_wemsy_pellet() {
    for (const PelletView& p : game().livePellets())
        if (p.name == "wemsy") return p.id;
    return nullptr;
}

Ref storytest_find_grand_hoardmite() {
    constexpr int kGrandHoardmite = 73;
    for (const EnemyView& e : game().liveEnemies())
        if (e.type == kGrandHoardmite) return e.id;
    return nullptr;
}

namespace {

using ItemTest = bool (*)(const ItemView&);

// Squared distances are enough for finding the nearest and save the roots. False covers both a
// failed item query and no item passing the test; out is written only when something was found.
bool nearestItem(ItemKind kind, ItemTest keep, Ref captain, ItemView* out) {
    std::vector<ItemView> items;
    if (!game().items(kind, &items)) return false;
    const Vec c = game().position(captain);
    float bound = 1e30f;
    bool found = false;
    for (const ItemView& item : items) {
        const float dx = item.at.x - c.x, dz = item.at.z - c.z;
        const float squared = dx * dx + dz * dz;
        if (!keep(item) || squared >= bound) continue;
        bound = squared;
        *out = item;
        found = true;
    }
    return found;
}

} // namespace

// Asks for open alone, unlike the two searches below, which also want the item alive: the cave
// automation's reading notes that opening a geyser clears its creature's alive flag.
bool storytest_nearest_open_geyser(Ref captain, ItemView* out) {
    return nearestItem(
        ItemKind::Geyser, [](const ItemView& i) { return i.open; }, captain, out);
}

bool storytest_nearest_cave_entrance(Ref captain, ItemView* out) {
    return nearestItem(
        ItemKind::CaveEntrance, [](const ItemView& i) { return i.alive && !i.barrel; }, captain, out);
}

bool storytest_nearest_open_hole(Ref captain, ItemView* out) {
    return nearestItem(
        ItemKind::Hole, [](const ItemView& i) { return i.alive && i.open && !i.barrel; }, captain, out);
}

// Returns how many were called, not how many came. Wild Zibbis and those already in this captain's
// formation are passed over.
int storytest_whistle_all(Ref captain) {
    int called = 0;
    for (const ZibbiView& z : game().liveZibbis()) {
        if (z.wild || inFormationOf(z, captain)) continue;
        game().whistle(captain, z.id);
        ++called;
    }
    return called;
}

// Keeps the side the captain is already on and moves him along that line to the given distance,
// then brings his formation along behind him. From (30, 0) with the target at the origin and a
// distance of 45, he ends at (45, 0) looking towards -x.
void storytest_place_captain(Ref captain, const Vec& point, float distance) {
    const Vec c = game().position(captain);
    const float dx = c.x - point.x, dz = c.z - point.z;
    const float length = std::hypot(dx, dz);
    // Closer than one unit there is no dependable direction, so he is put on the +z side.
    const float ux = length < 1.0f ? 0.0f : dx / length;
    const float uz = length < 1.0f ? 1.0f : dz / length;
    Vec at{point.x + distance * ux, 0.0f, point.z + distance * uz};
    at.y = groundOr(at.x, at.z, point.y);
    game().setPosition(captain, at);
    game().setFacing(captain, std::atan2(-ux, -uz));
    // Must follow the captain's own move: the squad is laid out around his new spot, with the same
    // direction.
    setFormationDown(captain, at, ux, uz);
    game().print(test_boot_format("[story test] %s stands %.0f units from (%.0f %.0f %.0f), facing it\n",
                                  captain_name(game().captainIndex(captain)), distance, point.x, point.y, point.z));
}

// Puts the pellet near the goal, the captain 45 units from it and the carriers around it. False
// can mean that nothing was done (no goal or no such pellet) or that the carrying began with too
// few, which the log line tells apart.
bool storytest_carry_home(Ref captain, Ref pelletId) {
    PelletView pellet;
    if (!game().onion() || !find_pellet(pelletId, &pellet)) return false;
    // Worked out before the captain moves, since the spot depends on where he stands.
    const Vec spot = pelletSpot(game().carryGoal(), game().position(captain));
    game().setPosition(pellet.id, spot);
    storytest_place_captain(captain, spot, kCaptainFromPellet);
    const int needed = pellet.minCarriers;
    int sent = 0;
    for (const ZibbiView& z : formationOf(captain)) {
        // Sends up to two more than needed, so that losing one or two does not stop the pellet:
        // for 3 needed, the loop ends once 5 are sent.
        if (sent > needed + 1) break;
        Vec at{spot.x + kCarrierCircle * std::sin(float(sent)), 0.0f, spot.z + kCarrierCircle * std::cos(float(sent))};
        at.y = groundOr(at.x, at.z, spot.y);
        game().setPosition(z.id, at);
        game().startCarry(z.id, pellet.id);
        ++sent;
    }
    storytest_tour_log("%s (needs %d, %s): %d Zibbet carry it to the %s", pellet.name.c_str(), needed,
                       pellet.kind == kPelletUpgrade ? "an upgrade" : "a treasure", sent, onionWord());
    return sent >= needed;
}

namespace {

constexpr float kDeliveryStartPlay = 1.5f;
constexpr float kDeliveryLookFor = 8.0f;
constexpr float kDeliveryReportEvery = 10.0f;
constexpr float kDeliveryGiveUp = 150.0f;

void toSubPhase(TourProgress& t, int sub) {
    t.subPhase = sub;
    t.subPhaseTimer = 0.0f;
}

// Returns 0 to be called again and -1 when there is nothing to deliver. It moves on to sub-phase 1
// once a treasure has been sent for, even with too few carriers, and leaves the time limit in
// waitDelivery to settle it.
int startDelivery(Ref captain) {
    TourProgress& t = tour();
    if (t.playTimer < kDeliveryStartPlay) return 0;
    if (!game().onion()) {
        storytest_tour_log("no %s here", onionWord());
        return -1;
    }
    const int squad = storytest_count_squad(captain);
    const Vec goal = game().carryGoal();
    // Measured from the goal, not from the captain, and upgrades count too.
    const Ref found = storytest_nearest_loose_treasure(squad, goal.x, goal.z, false);
    if (found) {
        if (!storytest_carry_home(captain, found)) storytest_tour_log("(too few in the squad for it; it may still go)");
        t.chosenPellet = found;
        toSubPhase(t, 1);
        t.nextReport = kDeliveryReportEvery;
        return 0;
    }
    if (t.phaseTimer >= kDeliveryLookFor) {
        storytest_tour_log("no loose treasure the squad (%d) can carry here", squad);
        return -1;
    }
    // The marker lets the whistle sound once only. Those it brings raise the squad count on later
    // frames, so a heavier treasure may come within reach before the 8 seconds are up.
    if (t.marker == 0) {
        t.marker = 1;
        storytest_whistle_all(captain);
    }
    return 0;
}

int waitDelivery(const char* cutscene) {
    TourProgress& t = tour();
    if (cutscene_ended(cutscene) || cutscene_ended("s22_cv_suck_equipment") || cutscene_ended("s17_suck_equipment")) {
        // The scene is over, but play must have run for 1.5 seconds before the tour goes on.
        if (t.playTimer < kDeliveryStartPlay) return 0;
        storytest_tour_log("the treasure's scene is over and play is back");
        return 1;
    }
    if (t.subPhaseTimer >= t.nextReport) {
        // Moved on by a fixed step rather than set from the timer, so the reports stay at 10, 20,
        // 30 seconds.
        t.nextReport += kDeliveryReportEvery;
        PelletView p;
        if (find_pellet(t.chosenPellet, &p)) {
            const Vec goal = game().carryGoal();
            storytest_tour_log("the treasure %.0f units from the beam, state %d, %d carrying",
                               std::hypot(p.at.x - goal.x, p.at.z - goal.z), p.state, p.carrying);
        } else {
            storytest_tour_log("the treasure is gone from the field (beamed up?)");
        }
    }
    return t.subPhaseTimer > kDeliveryGiveUp ? -2 : 0;
}

} // namespace

// Called each frame until it is not 0: 1 is delivered, -1 nothing to deliver, -2 no scene after
// 150 seconds. The sub-phase must be 0 at the start; storytest_answer_menu uses the same field, so
// a tour doing both has to reset it in between.
int storytest_deliver_treasure(Ref captain, const char* cutscene) {
    return tour().subPhase == 0 ? startDelivery(captain) : waitDelivery(cutscene);
}

namespace {

// The numbers are not the order of play, which is open, wait, shown, Yes up (5), Yes A (3),
// answered (4).
enum MenuStep { kMenuOpen = 0, kMenuWait = 1, kMenuShown = 2, kMenuYesA = 3, kMenuAnswered = 4, kMenuYesUp = 5 };
constexpr int kMenuTries = 2; // more failed openings than this give up

} // namespace

// Called each frame with the sub-phase at 0 to begin with: 0 means still busy, 1 that Yes was
// pressed, -1 that the menu never opened. Each press has its own step and wait, because
// request_press turns down a press while another runs.
int storytest_answer_menu(const char* word) {
    TourProgress& t = tour();
    switch (t.subPhase) {
    case kMenuOpen:
        if (t.playTimer >= 1.0f) {
            request_press(kPadA, "open the menu");
            toSubPhase(t, kMenuWait);
        }
        return 0;
    case kMenuWait:
        if (game().paused()) {
            storytest_tour_log("the %s menu is open", word);
            toSubPhase(t, kMenuShown);
        } else if (t.subPhaseTimer > 2.5f) {
            // The first two failures go back to press A again and the third gives up, so A is
            // asked for three times in all.
            if (++t.retries > kMenuTries) return -1;
            storytest_tour_log("no %s menu after A: again", word);
            t.subPhase = kMenuOpen; // the timer runs on: the next A waits only for play
        }
        return 0;
    case kMenuShown:
        if (t.subPhaseTimer > 1.2f) {
            std::string menu = "menu_" + std::string(word);
            if (menu.size() > 31) menu.resize(31);
            // The picture is taken after the menu has been up for 1.2 seconds and before any press
            // changes the choice.
            storytest_capture_tour_frame(menu.c_str());
            toSubPhase(t, kMenuYesUp);
        }
        return 0;
    case kMenuYesUp:
        if (t.subPhaseTimer > 0.4f) {
            request_press(kPadUp, "the menu: Yes (up)");
            toSubPhase(t, kMenuYesA);
        }
        return 0;
    case kMenuYesA:
        if (t.subPhaseTimer > 0.6f) {
            request_press(kPadA, "the menu: Yes (A)");
            toSubPhase(t, kMenuAnswered);
            storytest_tour_log("the %s menu: Yes", word);
            return 1;
        }
        return 0;
    default: return 1;
    }
}

namespace {

struct CaptainLine {
    const char* name;
    int state;
    float health;
};

// The captain is not asked anything when there is none: the line then shows the given word with
// state -1 and health 0.
CaptainLine captainLine(Ref captain, const char* nobody) {
    if (!captain) return CaptainLine{nobody, -1, 0.0f};
    StoryGame& g = game();
    return CaptainLine{captain_name(g.captainIndex(captain)), g.captainState(captain), g.captainHealth(captain)};
}

} // namespace

void storytest_log_switch_lab(const char* label) {
    StoryGame& g = game();
    const Ref active = g.activeCaptain();
    Ref other = nullptr;
    // With nobody in control the other captain is not looked up either, and the line shows "?" for
    // him.
    if (active) other = g.captainIndex(active) == 0 ? g.captain(1) : g.captain(0);
    const CaptainLine a = captainLine(active, "nobody");
    const CaptainLine o = captainLine(other, "?");
    const std::string scene = g.currentCutscene();
    const bool playing = g.movieState() > 0;
    // A scene may run without a name; the movie state then still shows that one is playing.
    const std::string sceneWord = !scene.empty() ? scene : playing ? "a cutscene" : "no cutscene";
    g.print(
        test_boot_format("[story lab] %.2f s %s: in control %s (state %d, health %.0f), the other %s (state %d, "
                         "health %.0f); camera change %s; %s\n",
                         storytest_lab_clock(), label, a.name, a.state, a.health, o.name, o.state, o.health,
                         g.cameraChanging() ? "PENDING" : "none", sceneWord.c_str()));
}
