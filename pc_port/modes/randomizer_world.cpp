// The randomizer's world builder: it shuffles the movable treasures over the
// slots, keeps the globes and the special places reachable, makes the
// treasures outside the last area pay the debt, retries with fresh draws and
// falls back to the unchanged layout; then the forced placements and the
// manifest hash. The run's world is cached, keyed by seed, options and
// whether it is randomized at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_world.h"

namespace {

constexpr const char* kForceSwitch = "ZIBBI_RND_FORCE";
constexpr int kForceTextLimit = 511;
constexpr std::uint32_t kWorldUse = 1;
constexpr int kLastAttempt = int(kRndBuildAttempts) - 1;
// The place the first area's ship lands beside: its treasure must be light.
constexpr int kLandingEntry = 15;
constexpr int kLandingCarriers = 20;

// The treasures the rules name, by catalog index.
struct Special {
    int wemsy = rnd_treasure_by_name("wemsy");
    int map01 = rnd_treasure_by_name("map01");
    int map02 = rnd_treasure_by_name("map02");
};
const Special& special() {
    static const Special names;
    return names;
}

using Placement = std::vector<std::int16_t>;

struct WorldState {
    std::vector<RndSlot> slots;
    bool catalogRead = false;
    bool catalogWhole = false;
    bool forceRead = false;
    char force[kForceTextLimit + 1] = "";
    RndWorld runWorld;
};
WorldState g_world;

// ---- the build's steps ------------------------------------------------------------

bool isGlobe(int treasure) { return treasure == special().map01 || treasure == special().map02; }

int minCarriers(int treasure) {
    const RndTreasure* t = rnd_treasure(treasure);
    return t ? t->minCarriers : 0;
}

int valueOf(int treasure) {
    const RndTreasure* t = rnd_treasure(treasure);
    return t ? t->value : 0;
}

bool isLandingSlot(const RndSlot& slot) {
    return slot.area == 0 && rnd_slot_on_surface(slot) && slot.index == kLandingEntry;
}

// Area 1's surface is open once the first globe is home.
bool opensWithFirstGlobe(const RndSlot& slot) {
    return rnd_slot_is_early(slot) || (slot.area == 1 && rnd_slot_on_surface(slot));
}

int firstSlotHolding(const Placement& p, int treasure) {
    for (int s = 0; s < int(p.size()); ++s)
        if (p[std::size_t(s)] == treasure) return s;
    return -1;
}

void swapSlots(Placement& p, int a, int b) { std::swap(p[std::size_t(a)], p[std::size_t(b)]); }

// Swaps `from` with one of the candidates, drawn.
void swapWithDrawn(Placement& p, int from, const std::vector<int>& candidates, RndState& state) {
    if (candidates.empty()) return;
    swapSlots(p, from, candidates[rnd_below(state, std::uint32_t(candidates.size()))]);
}

std::vector<int> movableSlots(const Placement& v, std::uint32_t flags) {
    std::vector<int> movable;
    const bool globes = (flags & RndOption::kGlobes) != 0;
    for (int s = 0; s < int(v.size()); ++s) {
        const int t = v[std::size_t(s)];
        if (t == special().wemsy || (!globes && isGlobe(t))) continue;
        movable.push_back(s);
    }
    return movable;
}

void shuffleMovable(Placement& p, const Placement& v, const std::vector<int>& movable, RndState& state) {
    std::vector<std::int16_t> list;
    list.reserve(movable.size());
    for (int s : movable) list.push_back(v[std::size_t(s)]);
    for (std::size_t k = list.size(); k-- > 1;) std::swap(list[k], list[rnd_below(state, std::uint32_t(k + 1))]);
    for (std::size_t k = 0; k < list.size(); ++k) p[std::size_t(movable[k])] = list[k];
}

void placeFirstGlobe(const std::vector<RndSlot>& slots, Placement& p, RndState& state) {
    const int i = firstSlotHolding(p, special().map01);
    if (i < 0) return;
    std::vector<int> candidates;
    for (int c = 0; c < int(slots.size()); ++c)
        if (rnd_slot_is_early(slots[std::size_t(c)]) && (c == i || p[std::size_t(c)] != special().wemsy))
            candidates.push_back(c);
    swapWithDrawn(p, i, candidates, state);
}

void placeSecondGlobe(const std::vector<RndSlot>& slots, Placement& p, RndState& state) {
    const int m = firstSlotHolding(p, special().map01);
    const int k = firstSlotHolding(p, special().map02);
    if (k < 0) return;
    std::vector<int> candidates;
    for (int l = 0; l < int(slots.size()); ++l)
        if (l != m && opensWithFirstGlobe(slots[std::size_t(l)]) && (l == k || p[std::size_t(l)] != special().wemsy))
            candidates.push_back(l);
    swapWithDrawn(p, k, candidates, state);
}

int landingSlot(const std::vector<RndSlot>& slots) {
    for (int s = 0; s < int(slots.size()); ++s)
        if (isLandingSlot(slots[std::size_t(s)])) return s;
    return -1;
}

void lightenLanding(const std::vector<RndSlot>& slots, int landing, Placement& p, RndState& state) {
    if (landing < 0 || minCarriers(p[std::size_t(landing)]) <= kLandingCarriers) return;
    std::vector<int> candidates;
    for (int k = 0; k < int(slots.size()); ++k) {
        const int t = p[std::size_t(k)];
        if (k == landing || t < 0 || minCarriers(t) > kLandingCarriers || t == special().wemsy || isGlobe(t) ||
            slots[std::size_t(k)].kind == RndSlotKind::kFinalBoss)
            continue;
        candidates.push_back(k);
    }
    swapWithDrawn(p, landing, candidates, state);
}

// What the first three areas' treasures are worth.
std::uint32_t debtPayable(const std::vector<RndSlot>& slots, const Placement& p) {
    std::uint32_t sum = 0;
    for (std::size_t s = 0; s < slots.size(); ++s)
        if (slots[s].area <= 2) sum += std::uint32_t(valueOf(p[s]));
    return sum;
}

bool swappable(const RndSlot& slot, int treasure) {
    return treasure != special().wemsy && !isGlobe(treasure) && slot.kind != RndSlotKind::kFinalBoss;
}

// Trades the last area's best treasure for the cheapest one outside it
// until the debt can be paid or no trade helps.
void liftDebt(const std::vector<RndSlot>& slots, Placement& p, std::uint32_t target) {
    std::uint32_t sum = debtPayable(slots, p);
    while (sum < target) {
        int best = -1, cheapest = -1;
        for (int s = 0; s < int(slots.size()); ++s) {
            const int t = p[std::size_t(s)];
            if (!swappable(slots[std::size_t(s)], t)) continue;
            if (slots[std::size_t(s)].area == 3) {
                if (best < 0 || valueOf(t) > valueOf(p[std::size_t(best)])) best = s;
            } else if (cheapest < 0 || valueOf(t) < valueOf(p[std::size_t(cheapest)])) {
                cheapest = s;
            }
        }
        if (best < 0 || cheapest < 0) return;
        const int gain = valueOf(p[std::size_t(best)]) - valueOf(p[std::size_t(cheapest)]);
        if (gain <= 0) return;
        swapSlots(p, best, cheapest);
        if (slots[std::size_t(cheapest)].area <= 2) sum += std::uint32_t(gain);
    }
}

// Every treasure placed, the globes where they open their areas, the wemsy
// with the final boss and the landing place light.
bool completable(const std::vector<RndSlot>& slots, int landing, const Placement& p) {
    for (int s = 0; s < int(slots.size()); ++s) {
        const RndSlot& slot = slots[std::size_t(s)];
        const int t = p[std::size_t(s)];
        if (t < 0) return false;
        if (t == special().map01 && !rnd_slot_is_early(slot)) return false;
        if (t == special().map02 && !opensWithFirstGlobe(slot)) return false;
        if (t == special().wemsy && slot.kind != RndSlotKind::kFinalBoss) return false;
        if (s == landing && minCarriers(t) > kLandingCarriers) return false;
    }
    return true;
}

// One attempt from the unchanged layout; true when its world can be finished.
bool attempt(const std::vector<RndSlot>& slots, const Placement& v, const std::vector<int>& movable, std::uint64_t seed,
             std::uint32_t flags, int d, Placement& p) {
    p = v;
    RndState state;
    rnd_stream_from(state, seed, kWorldUse, 0, 0, std::uint32_t(d));
    shuffleMovable(p, v, movable, state);
    if (flags & RndOption::kGlobes) {
        placeFirstGlobe(slots, p, state);
        placeSecondGlobe(slots, p, state);
    }
    const int landing = landingSlot(slots);
    lightenLanding(slots, landing, p, state);
    const std::uint32_t target = rnd_debt_target(flags);
    if (d == kLastAttempt) liftDebt(slots, p, target);
    if (debtPayable(slots, p) < target) return false;
    return completable(slots, landing, p);
}

void shuffleWorld(const std::vector<RndSlot>& slots, const Placement& v, RndWorld& w) {
    const std::vector<int> movable = movableSlots(v, w.flags);
    for (int d = 0; d < int(kRndBuildAttempts); ++d) {
        w.attempts = std::uint32_t(d + 1);
        if (attempt(slots, v, movable, w.seed, w.flags, d, w.placement)) {
            w.success = true;
            return;
        }
    }
    w.success = false;
    w.placement = v;
}

// ---- forced placements --------------------------------------------------------------

// The slot a place names: "area#n" (a surface entry) or "cave:floor[:k]"
// (the k-th slot of a cave floor); -1 for none.
int slotOfPlace(const std::vector<RndSlot>& slots, const char* place) {
    char name[16] = "";
    int n = 0, floor = 0, k = 0;
    if (std::sscanf(place, "%15[^#]#%d", name, &n) == 2) {
        const int area = rnd_course_by_name(name);
        for (int s = 0; area >= 0 && s < int(slots.size()); ++s) {
            const RndSlot& slot = slots[std::size_t(s)];
            if (slot.area == area && rnd_slot_on_surface(slot) && slot.index == n) return s;
        }
        return -1;
    }
    if (std::sscanf(place, "%15[^:]:%d:%d", name, &floor, &k) < 2) return -1;
    const int cave = rnd_cave_by_id(name);
    if (cave < 0 || k < 0) return -1;
    for (int s = 0; s < int(slots.size()); ++s) {
        const RndSlot& slot = slots[std::size_t(s)];
        if (slot.cave == cave && slot.floor == floor && k-- == 0) return s;
    }
    return -1;
}

void forceOne(const std::vector<RndSlot>& slots, Placement& p, const char* name, const char* place) {
    const int treasure = rnd_treasure_by_name(name);
    const int from = treasure < 0 ? -1 : firstSlotHolding(p, treasure);
    const int to = slotOfPlace(slots, place);
    // The wemsy stays with the final boss: it is never moved, nor moved away.
    if (from < 0 || to < 0 || treasure == special().wemsy || p[std::size_t(to)] == special().wemsy) {
        std::printf("randomizer: %s: '%s@%s' ignored\n", kForceSwitch, name, place);
        return;
    }
    swapSlots(p, from, to);
    std::printf("randomizer: %s: %s placed at %s\n", kForceSwitch, name, place);
}

bool isForceSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void applyForced(const std::vector<RndSlot>& slots, Placement& p, const char* force) {
    char text[kForceTextLimit + 1];
    std::snprintf(text, sizeof text, "%s", force);
    char* at = text;
    while (*at) {
        while (*at && isForceSeparator(*at)) ++at;
        char* piece = at;
        while (*at && !isForceSeparator(*at)) ++at;
        if (*at) *at++ = '\0';
        char* mark = std::strchr(piece, '@');
        if (!mark) continue;
        *mark = '\0';
        forceOne(slots, p, piece, mark + 1);
    }
}

// ---- the manifest -------------------------------------------------------------------

void hashWord(std::uint64_t& h, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        h ^= std::uint8_t(word >> (8 * i));
        h *= kRndFnvPrime;
    }
}

std::uint64_t manifestOf(std::uint32_t flags, const Placement& p) {
    std::uint64_t h = kRndFnvBasis;
    hashWord(h, kRndAlgorithm);
    hashWord(h, kRndCatalog);
    hashWord(h, flags);
    for (std::int16_t t : p) hashWord(h, std::uint32_t(std::int32_t(t)));
    return h;
}

// ---- the run's catalog and world -----------------------------------------------------

const char* forceText() {
    if (!g_world.forceRead) {
        g_world.forceRead = true;
        const char* text = std::getenv(kForceSwitch);
        std::snprintf(g_world.force, sizeof g_world.force, "%s", text ? text : "");
    }
    return g_world.force;
}

void readCatalogOnce() {
    if (g_world.catalogRead) return;
    // The catalog outlives the screen or stage whose heap is current when a
    // run first asks for it.
    const PcHostHeapScope host_heap;
    rnd_install_slot_catalog(rnd_read_slot_catalog());
}

const std::vector<RndSlot>& catalogSlots() {
    readCatalogOnce();
    return g_world.slots;
}

RndCatalogState catalogState() { return g_world.catalogWhole ? RndCatalogState::kWhole : RndCatalogState::kBroken; }

} // namespace

std::vector<std::int16_t> rnd_unchanged_layout(const std::vector<RndSlot>& slots) {
    Placement v;
    v.reserve(slots.size());
    for (const RndSlot& slot : slots) v.push_back(std::int16_t(rnd_treasure_by_code(slot.code)));
    return v;
}

void rnd_build_world(const std::vector<RndSlot>& slots, RndCatalogState catalog, std::uint64_t seed,
                     std::uint32_t flags, RndBuild build, const char* force, RndWorld& w) {
    w.built = false;
    w.build = build;
    w.seed = seed;
    w.flags = flags;
    w.attempts = 0;
    w.success = true;
    const Placement v = rnd_unchanged_layout(slots);
    w.placement = v;
    if (build == RndBuild::kRandomized && catalog == RndCatalogState::kBroken) {
        // A catalog without the rows the rules need cannot prove any world.
        w.success = false;
    } else if (build == RndBuild::kRandomized) {
        if (flags & RndOption::kTreasures) shuffleWorld(slots, v, w);
        if (force && *force) applyForced(slots, w.placement, force);
    }
    w.manifest = manifestOf(flags, w.placement);
    w.built = true;
}

bool rnd_install_slot_catalog(std::vector<RndSlot> slots) {
    g_world.catalogRead = true;
    g_world.catalogWhole = rnd_slots_whole(slots);
    if (!g_world.catalogWhole)
        std::printf(
            "randomizer: slot catalog incomplete (%d of %d slots or a named slot missing); every world is "
            "the unchanged layout\n",
            int(slots.size()), kRndTreasureCount);
    g_world.slots = std::move(slots);
    g_world.runWorld = RndWorld{};
    return g_world.catalogWhole;
}

int rnd_slot_count() { return int(catalogSlots().size()); }

const RndSlot* rnd_slot(int index) {
    const std::vector<RndSlot>& slots = catalogSlots();
    return index >= 0 && index < int(slots.size()) ? &slots[std::size_t(index)] : nullptr;
}

bool rnd_slot_is_early(int index) {
    const RndSlot* slot = rnd_slot(index);
    return slot && rnd_slot_is_early(*slot);
}

bool rnd_slot_catalog_whole() {
    readCatalogOnce();
    return g_world.catalogWhole;
}

const RndWorld& rnd_run_world() {
    const RndRunRecord& record = rnd_run_record();
    const RndBuild build = record.active ? RndBuild::kRandomized : RndBuild::kVanilla;
    const std::vector<RndSlot>& slots = catalogSlots();
    RndWorld& w = g_world.runWorld;
    // Keyed by the kind of build too: a vanilla world cached for a cleared
    // record must not serve a randomized run of seed 0 and flags 0.
    if (!w.built || w.seed != record.seed || w.flags != record.flags || w.build != build) {
        // The run's world is kept for the whole run: built on the heap of
        // the New Game screen, its placements were overwritten once the
        // first area's stage took that memory.
        const PcHostHeapScope host_heap;
        rnd_build_world(slots, catalogState(), record.seed, record.flags, build, forceText(), w);
    }
    return w;
}

std::uint64_t rnd_manifest_hash() { return rnd_active() ? rnd_run_world().manifest : 0; }
std::uint32_t rnd_build_attempts() { return rnd_run_world().attempts; }
bool rnd_build_succeeded() { return rnd_run_world().success; }

int rnd_placed_treasure(int slot) {
    const RndWorld& w = rnd_run_world();
    return slot >= 0 && slot < int(w.placement.size()) ? w.placement[std::size_t(slot)] : -1;
}

const std::vector<std::int16_t>& rnd_placements() { return rnd_run_world().placement; }

bool rnd_check_seed(std::uint64_t seed, std::uint32_t flags) {
    RndWorld scratch;
    rnd_build_world(catalogSlots(), catalogState(), seed, flags, RndBuild::kRandomized, forceText(), scratch);
    return scratch.success;
}

void rnd_world_reset_for_tests() { g_world = WorldState{}; }
