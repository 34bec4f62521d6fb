// The game modes' answers put into the overlay screens' table when the game
// program starts: the randomizer's seed, flags, share code and solver, the
// option rows, the captains' model choice, co-op on the stage, the speedrun's
// categories and records, the play tick's checks and the achievement
// pop-ups; and the unlock cheats the F1 menu's close applies. The program
// keeps this unit whole; tests, which link the module alone, keep the
// table's stand-ins.
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/captains.h"
#include "pc_port/modes/cheats.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_keys.h"
#include "pc_port/modes/rules.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/menu/settings_menu_flow.h"

namespace {

// The screens and the settings number the captains 1 and 2.
void set_captain_model(int captain, int model) { captains_set_model(captain - 1, model); }

const char* achievement_name(int id) {
    const AchEntry* e = ach_entry(id);
    return e ? e->name : nullptr;
}

OverlayCalls game_modes() {
    OverlayCalls c{};
    c.rndEnabled = rnd_enabled;
    c.rndFlags = rnd_flags;
    c.rndSetFlags = rnd_set_flags;
    c.rndSeed = rnd_seed;
    c.rndSetSeed = rnd_set_seed;
    c.rndNewSeed = rnd_new_seed;
    c.rndFormatShareCode = rnd_format_share_code;
    c.rndParseShareCode = rnd_parse_share_code;
    c.rndCheckSeed = rnd_check_seed;
    c.rndRunningShareCode = rnd_pause_share_code;
    c.rndDebugText = rnd_debug_hint;
    c.rndOptionGet = f1menu_rnd_option_get;
    c.rndOptionSet = f1menu_rnd_option_set;
    c.coopStage = rules_coop_stage;
    c.setCaptainModel = set_captain_model;
    c.stepPracticeDay = speedrun_next_practice_day;
    c.categoryName = speedrun_category_name;
    c.categoryIsChallenge = speedrun_category_is_challenge;
    c.liveSplitConnected = speedrun_ls_linked;
    c.hasPersonalBest = speedrun_has_personal_best;
    c.personalBest = speedrun_personal_best;
    c.splitCount = speedrun_split_count;
    c.split = speedrun_split;
    c.sumOfBestMs = speedrun_sum_of_best_ms;
    c.recentCount = speedrun_recent_count;
    c.recent = speedrun_recent;
    c.exportLss = speedrun_export_lss;
    c.eraseRecords = speedrun_delete_records;
    c.cheatsPoll = cheats_poll;
    c.countIdle = hooks_count_idle;
    c.idleCount = hooks_idle_count;
    c.creatureTrace = hooks_creature_trace;
    c.achCheck = ach_check;
    c.achNextPopup = ach_next_popup;
    c.achCheatsNotice = ach_cheats_notice;
    c.achName = achievement_name;
    return c;
}

// The F1 menu's close applies the unlock cheats it may have switched on.
void cheats_after_menu(const char*) { cheats_on_settings_change(); }

const bool g_overlay_game_calls_installed = [] {
    const OverlayCalls c = game_modes();
    overlay_install_calls(&c);
    MenuFlowCalls flow{};
    flow.applyCheatUnlocks = cheats_after_menu;
    f1menu_set_flow_calls(&flow);
    return true;
}();

} // namespace
