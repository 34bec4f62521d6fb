// The game kind's option rows: which setting each option number steps and
// how (a switch, a list with clamped ends, the Day Length list that ends in
// Infinite, the Lock-On cycle), and the rows a Hard run holds still.
#include <algorithm>
#include <cstdint>

#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"

namespace {

// Steps one option of the working copy per call: the direction and the Hard run are checked first,
// then the options with their own list or cycle are handled, and whatever remains is looked up as
// a switch and flipped. The same lookup serves the two public field functions, so a new switch
// needs one case there. The tables are walked by position, so the order of their entries is the
// order the player sees.
constexpr std::int32_t kZibbiLimits[] = {50, 100, 150, 200, 300, 500};
// The 0 stands between 10 and 15 because it plays as 13: right from 10 gives 0, and right again
// gives 15.
constexpr std::int32_t kDayLengths[] = {5, 7, 10, 0, 15, 20, 30}; // 0: the game's own 13 minutes
constexpr std::int32_t kHealths[] = {25, 50, 75, 100, 150, 200, 300, 500, -1};
constexpr std::int32_t kWhistleRadii[] = {50, 75, 100, 125, 150, 200, 250, 300};
constexpr std::int32_t kThrowSpeeds[] = {50, 75, 100, 125, 150, 175, 200};
constexpr std::int32_t kSpeeds[] = {100, 150, 200, 250, 300, 400, 500};
constexpr std::int32_t kFreeCamSpeeds[] = {25, 50, 75, 100, 125, 150, 200};

// One entry along a list, stopping at its ends; a value not in the list
// counts as its first entry.
template <std::size_t N>
std::int32_t listStep(const std::int32_t (&list)[N], std::int32_t value, bool left) {
    // For example, 120 in the kZibbiLimits list isn't found and counts as entry 0, so right gives
    // 100 and left gives 50.
    const auto found = std::find(std::begin(list), std::end(list), value);
    const int at = found == std::end(list) ? 0 : int(found - std::begin(list));
    return list[std::clamp(at + (left ? -1 : 1), 0, int(N) - 1)];
}

// The Day Length list, then Infinite past its last entry.
void stepDayLength(SettingsRecord& r, bool left) {
    constexpr int kLast = int(std::size(kDayLengths)) - 1;
    // While Infinite is on, right changes nothing and left returns to the last entry, 30.
    if (r.infiniteDay) {
        if (left) {
            r.infiniteDay = 0;
            r.dayLength = kDayLengths[kLast];
        }
        return;
    }
    const auto found = std::find(std::begin(kDayLengths), std::end(kDayLengths), r.dayLength);
    const int at = found == std::end(kDayLengths) ? 0 : int(found - std::begin(kDayLengths));
    // Has to be caught before the clamp below, which would hold the step at 30 and never reach
    // Infinite.
    if (!left && at == kLast) {
        r.dayLength = kDayLengths[kLast];
        r.infiniteDay = 1;
        return;
    }
    r.dayLength = kDayLengths[std::clamp(at + (left ? -1 : 1), 0, kLast)];
}

// Covers list rows (such as 28 and 29) as well as switches (such as 13 and 26), so the caller
// tests it before it handles either kind.
bool heldInHard(int option) {
    return option == 4 || option == 5 || (option >= 11 && option <= 13) || (option >= 26 && option <= 32);
}

// A template so that a const record yields a const pointer and a mutable one a mutable pointer.
// The return type is deduced, so each field must have the same type as controlMode, and the null
// default is cast to match. List options such as 4 or 28 give null here.
template <typename Record>
auto* switchField(Record& r, int option) {
    switch (option) {
    case 0: return &r.controlMode;
    case 1: return &r.chainActions;
    case 2: return &r.holdToPluck;
    case 3: return &r.mouseWheelAction;
    case 6: return &r.coopSplit;
    case 7: return &r.coopMergeCamera;
    case 8: return &r.betterPathfinding;
    case 9: return &r.bluesOnlyWater;
    case 10: return &r.idleCounter;
    case 13: return &r.infiniteDay;
    case 14: return &r.freeCamera;
    case 16: return &r.charge;
    case 17: return &r.throwWhileMoving;
    case 18: return &r.firstPerson;
    case 19: return &r.debugKeys;
    case 22: return &r.throwCancelB;
    case 23: return &r.noTrip;
    case 24: return &r.onionStep10;
    case 25: return &r.instantWhistle;
    case 26: return &r.zibbiInvincible;
    case 27: return &r.allFlowers;
    case 30: return &r.unlockZones;
    case 31: return &r.noDayAdvance;
    case 32: return &r.allOnions;
    case 33: return &r.quickGrab;
    case 34: return &r.whistlePluck;
    case 36: return &r.hideKestorText;
    case 40: return &r.eternalNight;
    case 41: return &r.fireflies;
    case 42: return &r.carryCounterOrder;
    case 43: return &r.skipAllCutscenes;
    default: return static_cast<decltype(&r.controlMode)>(nullptr);
    }
}

} // namespace

const std::int32_t* f1menu_game_switch_field(const SettingsRecord& record, int option) {
    return switchField(record, option);
}
std::int32_t* f1menu_game_switch_field(SettingsRecord& record, int option) { return switchField(record, option); }

void f1menu_step_option_row(int option, bool left, bool forward) {
    // When both flags are set, the lists and the cycle step left, as they look at that flag alone.
    if (!left && !forward) return;
    if (heldInHard(option) && f1menu_services().hardActive()) return;
    SettingsRecord& r = settings_menu_copy;
    switch (option) {
    case 4: r.zibbiLimit = listStep(kZibbiLimits, r.zibbiLimit, left); return;
    case 5: stepDayLength(r, left); return;
    case 11: r.naviHealthPct = listStep(kHealths, r.naviHealthPct, left); return;
    case 12: r.tekiHealthPct = listStep(kHealths, r.tekiHealthPct, left); return;
    // Adding 3 before the second remainder keeps a left step from going negative: 0 becomes -1,
    // then 2. Right from 2 gives 0.
    case 15: r.lockOn = ((r.lockOn + (left ? -1 : 1)) % 3 + 3) % 3; return;
    case 20: r.whistleRadiusPct = listStep(kWhistleRadii, r.whistleRadiusPct, left); return;
    case 21: r.throwSpeedPct = listStep(kThrowSpeeds, r.throwSpeedPct, left); return;
    case 28: r.carrySpeedPct = listStep(kSpeeds, r.carrySpeedPct, left); return;
    case 29: r.naviSpeedPct = listStep(kSpeeds, r.naviSpeedPct, left); return;
    case 38: r.freeCamPadPct = listStep(kFreeCamSpeeds, r.freeCamPadPct, left); return;
    default: break;
    }
    // Left and right both flip a switch. A stored value other than 1 counts as off and becomes 1;
    // a number without a field does nothing.
    if (std::int32_t* field = switchField(r, option)) *field = *field == 1 ? 0 : 1;
}
