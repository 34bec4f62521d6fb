// The randomizer's spoiler file and audit log. The spoiler lists where each
// treasure of the run went and every enemy replaced as the maps load; it
// stays open for the program run and is flushed after each line, so a crash
// keeps what was written. The audit (`ZIBBI_RND_AUDIT`) traces every
// generator file, treasure entry and cave floor read, randomized or not.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_maps.h"
#include "pc_port/modes/randomizer_world.h"

namespace {

constexpr const char* kAuditSwitch = "ZIBBI_RND_AUDIT";
constexpr int kSlotLabelLimit = 96;

struct SpoilerState {
    std::FILE* file = nullptr;
    // The run the file was written (or failed to be created) for.
    bool tried = false;
    std::uint64_t seed = 0;
    std::uint32_t flags = 0;
    bool auditRead = false;
    bool audit = false;
};
SpoilerState g_spoiler;

const char* spoilerTreasureName(int treasure) {
    const RndTreasure* t = rnd_treasure(treasure);
    return t ? t->name : "?";
}

void slotLabel(const RndSlot& slot, char* out, std::size_t size) {
    if (rnd_slot_on_surface(slot)) {
        std::snprintf(out, size, "%s %s #%d (%s)", rnd_course_name(slot.area), slot.file, slot.index,
                      slot.holder[0] ? slot.holder : "ground");
        return;
    }
    const RndCave* cave = rnd_cave(slot.cave);
    std::snprintf(out, size, "%s %d (%s%s%s)", cave ? cave->id : "?", int(slot.floor),
                  slot.kind == RndSlotKind::kCaveItem ? "item" : "carried by ", slot.holder,
                  slot.span > 1 ? ", all floors" : "");
}

void writeHeader(std::FILE* f) {
    const RndRunRecord& r = rnd_run_record();
    char code[kRndShareCodeLength + 1];
    rnd_format_share_code(r.seed, r.flags, code, int(sizeof code));
    std::fprintf(f, "Randomizer Z2  algorithm %u  catalog %u  code %s  flags %04X  manifest %016llX\n",
                 unsigned(kRndAlgorithm), unsigned(kRndCatalog), code, unsigned(r.flags),
                 static_cast<unsigned long long>(rnd_manifest_hash()));
    std::fprintf(f, "[Logic] attempts %u%s, debt %u\n\n[Treasures]\n", unsigned(rnd_build_attempts()),
                 rnd_build_succeeded() ? "" : " (FAILED: vanilla layout)", unsigned(rnd_debt_target(r.flags)));
    for (int i = 0; i < rnd_slot_count() && i < kRndTreasureCount; ++i) {
        const RndSlot& slot = *rnd_slot(i);
        char label[kSlotLabelLimit];
        slotLabel(slot, label, sizeof label);
        const int was = rnd_treasure_by_code(slot.code), placed = rnd_placed_treasure(i);
        std::fprintf(f, "  %-44s was %-18s -> %s%s\n", label, spoilerTreasureName(was), spoilerTreasureName(placed),
                     was >= 0 && was == placed ? " (fixed)" : "");
    }
    std::fprintf(f, "\n[Enemies]\n");
    std::fflush(f);
}

void closeSpoiler() {
    if (g_spoiler.file) std::fclose(g_spoiler.file);
    g_spoiler.file = nullptr;
}

void auditCreature(const char* what, int n, const RndFloorCreature& c) {
    std::printf("rnd-audit:   %s #%d enemy %d weight %d type %d drop %d code 0x%03X %s\n", what, n, c.enemyId, c.weight,
                c.spawnType, c.drop, c.code, rnd_code_name(c.code));
}

} // namespace

std::FILE* rnd_spoiler_open() {
    if (!rnd_option(RndOption::kSpoiler)) return nullptr;
    const RndRunRecord& r = rnd_run_record();
    // Once a run's file could not be created, its entries go on without one.
    if (g_spoiler.tried && g_spoiler.seed == r.seed && g_spoiler.flags == r.flags) return g_spoiler.file;
    closeSpoiler();
    // The header asks for the run's world: build it before the file exists,
    // so a build that reads the player's files never meets a half-written one.
    rnd_run_world();
    g_spoiler.tried = true;
    g_spoiler.seed = r.seed;
    g_spoiler.flags = r.flags;
    {
        // The file stays open for the program's run: its buffer must not
        // lie on the heap of the stage that opens it.
        const PcHostHeapScope host_heap;
        g_spoiler.file = std::fopen(kRndSpoilerFile, "w");
    }
    if (!g_spoiler.file) return nullptr;
    writeHeader(g_spoiler.file);
    return g_spoiler.file;
}

void rnd_spoiler_line(std::FILE* spoiler, const char* format, ...) {
    if (!spoiler) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(spoiler, format, args);
    va_end(args);
    std::fflush(spoiler);
}

bool rnd_audit_enabled() {
    if (!g_spoiler.auditRead) {
        const char* value = std::getenv(kAuditSwitch);
        g_spoiler.audit = value && *value && std::strcmp(value, "0") != 0;
        g_spoiler.auditRead = true;
    }
    return g_spoiler.audit;
}

const char* rnd_code_name(unsigned code) {
    if (code == 0) return "-";
    const RndTreasure* t = rnd_treasure(rnd_treasure_by_code(code));
    return t ? t->name : "?";
}

void rnd_audit_generator_entry(const char* name, int oldKind, unsigned oldCode, int newKind, unsigned newCode) {
    if (!rnd_audit_enabled() || !rnd_is_treasure_code(oldCode)) return;
    int entry = -1;
    const char* key = rnd_current_generator(nullptr, &entry);
    if (!key) return;
    std::printf("rnd-audit: gen %s #%d %s %d code 0x%03X %s", key, entry, name, oldKind, oldCode,
                rnd_code_name(oldCode));
    if (oldKind != newKind || oldCode != newCode)
        std::printf(" -> %s %d code 0x%03X %s", name, newKind, newCode, rnd_code_name(newCode));
    std::printf("\n");
}

void rnd_audit_cave_floor(const char* caveFile, Game::Cave::CaveInfo* cave, int floor) {
    if (!rnd_audit_enabled() || !cave) return;
    RndFloorLists lists;
    if (!game_randomizer_floor_read(*cave, floor, lists)) return;
    std::printf("rnd-audit: cave %s floor %d (of %d)\n", caveFile ? caveFile : "?", floor + 1, lists.floorCount);
    for (int n = 0; n < lists.creatureCount; ++n) auditCreature("teki", n, lists.creatures[n]);
    for (int n = 0; n < lists.itemCount; ++n) {
        const unsigned code = rnd_item_code(lists.items[n].packed);
        std::printf("rnd-audit:   item #%d weight %d code 0x%03X %s\n", n, lists.items[n].weight, code,
                    rnd_code_name(code));
    }
    for (int n = 0; n < lists.capCount; ++n)
        if (lists.caps[n].present) auditCreature("cap", n, lists.caps[n].creature);
}

void rnd_spoiler_reset_for_tests() {
    closeSpoiler();
    g_spoiler = SpoilerState{};
}
