// The test boot's selection: BRIMWATER_BOOT (with the story state preset's
// default) and BRIMWATER_FLOOR read once at the first question, one log line,
// and the answers the game flow, the boot section, the file select, the save
// flow and the captain ask of it for the rest of the run.
#include <algorithm>
#include <cstdio>

#include "ID32.h"
#include "hooks/automation.h"
#include "test_boot.h"

namespace {

enum BootKind { kNoBoot = -1, kAreaBoot = 0, kAreaSelectBoot = 1, kTestBootSelectionCaveBoot = 2 };

constexpr const char* kAreaNames[] = {"Hollow of Quiet", "Morning Thicket", "Puzzling Mere", "Longing Heath"};
constexpr unsigned kAreaCount = 4;
constexpr unsigned kAreaSelectValue = 4;

struct TestBootCave {
    char id[5];
    int area;
    int floors;
    const char* name;
};
// Selected by the boot values from kFirstCaveValue on, row by row.
constexpr TestBootCave kCaves[] = {
    {"t_01", 0, 2, "Sprouting Grotto"},  {"t_02", 0, 9, "Buried Works"},     {"t_03", 0, 8, "Edgeland Grotto"},
    {"f_01", 1, 5, "Pit of Fangs"},      {"f_02", 1, 5, "Pale Bloom Bower"}, {"f_03", 1, 7, "Gulpmaw Realm"},
    {"f_04", 1, 7, "Hookbeak Burrow"},   {"y_01", 2, 5, "Keep of Weavers"},  {"y_02", 2, 6, "Gorger's Larder"},
    {"y_03", 2, 7, "Drizzle Chamber"},   {"y_04", 2, 5, "Sunken Fortress"},  {"l_01", 3, 10, "Grotto of Turmoil"},
    {"l_02", 3, 15, "Pit of Champions"}, {"l_03", 3, 14, "Slumber Hollow"},
};
constexpr unsigned kFirstCaveValue = 10;
constexpr unsigned kCaveCount = sizeof(kCaves) / sizeof(kCaves[0]);

// The boot a story state preset lands on without BRIMWATER_BOOT, by preset
// number (0: no preset, no default).
constexpr int kPresetDefaultBoot[] = {-1, 1, 4, 23, 1, 1};
constexpr int kPresetSlumberHollow = 3;
constexpr int kPresetEnding = 4;

// The boot value and, for the log line, where it came from: the switch's own
// text (a text without a number reads as 0 and boots the first area, so the
// line shows what was read) or the story preset's default.
struct BootValue {
    bool chosen = false;
    int value = 0;
    const char* text = nullptr; // null: the preset's default
};

struct BootState {
    bool startTaken = false;
} g_boot;

BootValue readBootValue() {
    BootValue boot;
    const int preset = storytest_state_preset();
    if (preset > 0 && preset < int(sizeof(kPresetDefaultBoot) / sizeof(kPresetDefaultBoot[0]))) {
        boot.chosen = true;
        boot.value = kPresetDefaultBoot[preset];
    }
    if (const char* text = test_boot_env_text("BRIMWATER_BOOT")) {
        boot.chosen = true;
        boot.value = test_boot_env_number(text);
        boot.text = text;
    }
    return boot;
}

// The 1-based floor of a cave boot, held to the cave's floors.
int chooseFloor(const TestBootCave& cave) {
    int floor = 1;
    if (const char* text = test_boot_env_text("BRIMWATER_FLOOR"))
        floor = test_boot_env_number(text);
    else if (storytest_state_preset() == kPresetSlumberHollow)
        floor = cave.floors; // the preset's cave is tested at its deepest floor
    return std::clamp(floor, 1, cave.floors);
}

void logChoice(const char* what, const BootValue& boot) {
    if (boot.text)
        test_boot_log("[Brimwater] test boot: %s (BRIMWATER_BOOT=%s)%c", what, boot.text, '\n');
    else
        test_boot_log("[Brimwater] test boot: %s (BRIMWATER_STORY_STATE's boot)%c", what, '\n');
}

void selectCave(TestBootSelection& selection, unsigned row, const BootValue& boot) {
    const TestBootCave& cave = kCaves[row];
    const int floor = chooseFloor(cave);
    selection.kind = kTestBootSelectionCaveBoot;
    selection.cave = int(row);
    selection.area = cave.area;
    selection.sublevel = floor - 1;
    char what[96];
    std::snprintf(what, sizeof what, "%s (%s), sublevel %d of %d", cave.name, cave.id, floor, cave.floors);
    logChoice(what, boot);
}

TestBootSelection buildSelection() {
    TestBootSelection selection;
    const BootValue boot = readBootValue();
    if (boot.chosen) {
        // Compared unsigned, so that a negative value selects nothing.
        const unsigned value = unsigned(boot.value);
        if (value < kAreaCount) {
            selection.kind = kAreaBoot;
            selection.area = int(value);
            logChoice(kAreaNames[value], boot);
        } else if (value == kAreaSelectValue) {
            selection.kind = kAreaSelectBoot;
            selection.area = 0;
            logChoice("the area select", boot);
        } else if (value >= kFirstCaveValue && value - kFirstCaveValue < kCaveCount) {
            selectCave(selection, value - kFirstCaveValue, boot);
        }
    }
    std::fflush(stdout);
    return selection;
}

const TestBootCave* selectedCave() {
    const TestBootSelection& selection = test_boot_get_selection();
    return selection.kind == kTestBootSelectionCaveBoot ? &kCaves[selection.cave] : nullptr;
}

bool decideForbidsSaving() {
    if (test_boot_get_kind() < 0) return false;
    const char* save = test_boot_env_text("BRIMWATER_BOOT_SAVE");
    // The ending preset's save is made up (its last treasure is only marked
    // in play), so it never reaches a card whatever the switch says.
    if (!save || test_boot_env_number(save) == 0 || storytest_state_preset() == kPresetEnding) return true;
    test_boot_log(
        "[Brimwater] test boot saves (BRIMWATER_BOOT_SAVE=1): a game without a card of its own, so it saves "
        "only onto a card whose Zibbet 2 file holds no saved game (else choose Don't Save)%c",
        '\n');
    return false;
}

} // namespace

const TestBootSelection& test_boot_get_selection() {
    static const TestBootSelection selection = buildSelection();
    return selection;
}

int test_boot_get_kind() { return test_boot_get_selection().kind; }
int test_boot_get_area() { return test_boot_get_selection().area; }

std::uint32_t test_boot_get_cave_id() {
    const TestBootCave* cave = selectedCave();
    return cave ? makeID32(cave->id) : 0;
}

int test_boot_get_sublevel() { return selectedCave() ? test_boot_get_selection().sublevel : 0; }

bool test_boot_forbids_saving() {
    static const bool forbids = decideForbidsSaving();
    return forbids;
}

bool test_boot_take_start() {
    if (g_boot.startTaken || test_boot_get_kind() < 0) return false;
    g_boot.startTaken = true;
    return true;
}
