// The unlock cheats and the small per-frame hooks (see cheats.h). Times are
// the rules' millisecond ticks (the game's play clock), compared by unsigned
// subtraction so a wrapped counter still measures the time since.
#include "pc_port/modes/cheats.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "Game/hooks/modes.h"
#include "pc_port/modes/hooks/settings.h"
#include "pc_port/modes/rules_game.h"

namespace {

// Turns the unlock settings into opened courses and given Onions, and keeps the idle count, the
// creature trace, the debug keys and the HUD flag, reaching the game through rules_game(). The
// timed poll, the area select and a settings change all end in cheats_apply_unlocks, which passes
// over what the player already has and so can be repeated. A settings change that altered
// something also leaves a request in g_cheats, which cheats_take_refresh hands over once.
constexpr uint32_t kPollEveryMs = 1000, kIdleEveryMs = 200, kTraceEveryMs = 1000;
constexpr int kFirstLaterCourse = 1, kLastLaterCourse = 3;
// Indexed by course number; the null fills slot 0, which the loop from course 1 does not reach.
constexpr const char* kCourseNames[] = {nullptr, "Morning Thicket", "Puzzling Mere", "Longing Heath"};
struct Onion {
    int colour;
    const char* name;
};
// Red, yellow, then blue: the order the story finds them in.
constexpr Onion kOnions[] = {{1, "red"}, {2, "yellow"}, {0, "blue"}};
constexpr int kIdleAction = 1;         // the AI's free action: no task
// Digits 1..9 give SDL scancodes 30..38. The 0 key follows 9 at 39, so this sum does not fit it.
constexpr int kDigitScancodeBase = 29; // digit n's key on the top row is 29 + n
constexpr int kDigits = 9;

struct CheatsState {
    uint32_t pollMs = 0;
    bool dayOneNoticeLogged = false;
    bool listAgain = false;
    // ---- the idle count ----
    int idleCount = 0;
    uint32_t idleMs = 0;
    // ---- the trace ----
    bool traceRead = false, traceOn = false;
    uint32_t traceMs = 0;
    // ---- the debug keys ----
    bool digitWasDown[kDigits + 1] = {};
    bool hudHidden = false;
};
CheatsState g_cheats;

const RulesGameCalls& game() { return rules_game(); }

// True when at least `period` has passed since `*last`, which it then moves on.
bool due(uint32_t* last, uint32_t period) {
    const uint32_t now = game().ticks();
    if (now - *last < period) return false;
    *last = now;
    return true;
}

void append(std::string& list, const char* name) {
    if (!list.empty()) list += ", ";
    list += name;
}

std::string open_courses() {
    std::string opened;
    for (int course = kFirstLaterCourse; course <= kLastLaterCourse; ++course) {
        // Only courses opened by this call are named, so an empty result means nothing changed.
        if (game().courseOpen(course)) continue;
        game().openCourse(course);
        append(opened, kCourseNames[course]);
    }
    return opened;
}

std::string give_onions() {
    std::string given;
    for (const Onion& onion : kOnions) {
        if (game().onionFound(onion.colour)) continue;
        game().giveOnion(onion.colour);
        append(given, onion.name);
    }
    return given;
}

// Day 1 is the tutorial; it plays as it is, whatever the cheats say.
bool waiting_for_day_two() {
    // The day counter starts at 0, so 0 is the day the player knows as day 1.
    if (game().day() != 0) return false;
    if (!g_cheats.dayOneNoticeLogged) {
        g_cheats.dayOneNoticeLogged = true;
        std::printf(
            "[Brimwater] cheats: Unlock All Zones / All Onions wait for the end of day 1 (its tutorial "
            "plays as it is)\n");
        std::fflush(stdout);
    }
    return true;
}

bool ctrl_down() {
    return (game().modifiers() & KMOD_CTRL) != 0 || game().keyDown(SDL_SCANCODE_LCTRL) ||
           game().keyDown(SDL_SCANCODE_RCTRL);
}

struct IdleTally {
    int count = 0;
};
void tally_idle(const RulesZibbi& z, void* context) {
    if (z.alive && !z.hidden && z.action == kIdleAction) ++static_cast<IdleTally*>(context)->count;
}

struct TraceLines {
    int number = 0;
};
// Numbers run over the living ones of a single pass, so one creature may carry another number in
// the next trace.
void trace_one(const RulesZibbi& z, void* context) {
    if (!z.alive) return;
    int& number = static_cast<TraceLines*>(context)->number;
    std::fprintf(stderr, "[ZIBBI] #%d kind=%d state=%d action=%d pos=(%.0f, %.0f, %.0f) water=%d visible=%d navi=%p\n",
                 number++, z.kind, z.state, z.action, double(z.x), double(z.y), double(z.z), z.inWater ? 1 : 0,
                 z.hidden ? 0 : 1, z.captain);
}

} // namespace

bool cheats_apply_unlocks(const char* reason) {
    const bool zones = settings_get_unlockZones() != 0, onions = settings_get_allOnions() != 0;
    // Play data is tested before anything is read from the game. The settings are tested before
    // the day, so the day 1 notice appears only when a cheat is on in a story game.
    if (!game().playDataExists() || !game().storyGame() || (!zones && !onions)) return false;
    if (waiting_for_day_two()) return false;
    const std::string opened = zones ? open_courses() : std::string();
    const std::string given = onions ? give_onions() : std::string();
    if (opened.empty() && given.empty()) return false;
    // With both parts filled this prints, for example, "opened Puzzling Mere; the Onions given:
    // red, blue (in play)".
    std::printf("[Brimwater] cheats:%s%s%s%s%s (%s)\n", opened.empty() ? "" : " opened ", opened.c_str(),
                !opened.empty() && !given.empty() ? ";" : "", given.empty() ? "" : " the Onions given: ", given.c_str(),
                reason);
    std::fflush(stdout);
    return true;
}

void cheats_poll() {
    if (due(&g_cheats.pollMs, kPollEveryMs)) cheats_apply_unlocks("in play");
}

bool cheats_on_area_select() {
    const bool changed = cheats_apply_unlocks("the area select opens");
    g_cheats.listAgain = false;
    return changed;
}

bool cheats_on_settings_change() {
    const bool changed = cheats_apply_unlocks("switched on in the settings");
    // Set only on a change and not cleared otherwise, so a second change of settings that unlocks
    // nothing keeps a request still waiting.
    if (changed) g_cheats.listAgain = true;
    return changed;
}

bool cheats_take_refresh() {
    const bool listAgain = g_cheats.listAgain;
    g_cheats.listAgain = false;
    return listAgain;
}

void hooks_count_idle() {
    if (!due(&g_cheats.idleMs, kIdleEveryMs)) return;
    IdleTally tally;
    if (settings_get_idleCounter() && game().zibbiMgrExists()) game().eachZibbi(tally_idle, &tally);
    // Stored even when the counter is off or there is no manager, so the count drops to 0 instead
    // of keeping an old value.
    g_cheats.idleCount = tally.count;
}

int hooks_idle_count() { return g_cheats.idleCount; }

void hooks_creature_trace() {
    if (!g_cheats.traceRead) {
        g_cheats.traceRead = true;
        g_cheats.traceOn = std::getenv("ZIBBET2_ZIBBI_TRACE") != nullptr;
    }
    // The timer is asked last because due() moves it on; while the trace is off or no manager
    // exists, the period is not used up.
    if (!g_cheats.traceOn || !game().zibbiMgrExists() || !due(&g_cheats.traceMs, kTraceEveryMs)) return;
    TraceLines lines;
    game().eachZibbi(trace_one, &lines);
    std::fflush(stderr);
}

// One true per press, however long it is held; letting go of Ctrl or the
// digit re-arms it.
bool hooks_ctrl_digit_pressed(int n) {
    if (n < 1 || n > kDigits) return false;
    bool& wasDown = g_cheats.digitWasDown[n];
    // Ctrl and the digit may go down in either order. A release is noticed only by a call made
    // during it, so this needs regular polling: held over three calls it gives true, false, false.
    if (ctrl_down() && game().keyDown(kDigitScancodeBase + n)) {
        const bool fresh = !wasDown;
        wasDown = true;
        return fresh;
    }
    wasDown = false;
    return false;
}

bool hooks_hud_hidden() { return g_cheats.hudHidden; }

void hooks_toggle_hud() {
    g_cheats.hudHidden = !g_cheats.hudHidden;
    std::fprintf(stderr, "[RECORD] HUD %s\n", g_cheats.hudHidden ? "hidden" : "shown");
    std::fflush(stderr);
}

bool record_f6_down() { return game().keyDown(SDL_SCANCODE_F6); }

// Also makes the trace variable be read again and lets the day 1 notice print once more; courses
// and Onions already given stay.
void cheats_reset() { g_cheats = CheatsState{}; }
