// The run rules a save file carries in its flags byte (Hard and
// Permadeath), the requests of the New Game screen that a new run takes,
// what Hard does to play, the loss of a Permadeath run, and the co-op stage
// flags. Everything here runs on the main thread.
#include <cstdio>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/modes/hooks/settings.h"
#include "pc_port/modes/rules.h"
#include "qil/hooks/modes.h"

namespace {

constexpr int kHardBit = 0x20, kPermadeathBit = 0x10;
constexpr unsigned kSlotListed = 0x100;
constexpr int kSlots = 3;
constexpr float kHardEnemyHealth = 1.33f, kHardCaptainDamage = 1.5f;
constexpr int kHardSprayCost = 2;
// A busy card worker refuses a command; 200 tries 5 ms apart wait out
// about a second of its work.
constexpr int kDeleteTries = 200;

struct RulesState {
    bool requestedPermadeath = false, requestedHard = false;
    bool hard = false, permadeath = false;
    unsigned slotFlags[kSlots] = {};
    // ---- the co-op stage ----
    bool coopStage = false;
    int actingPlayer = 0;
    bool cutscene = false;
    bool split = false;
    float mergeBlend = 1.0f;
    int mergeFocus = 0;
};
RulesState g_rules;

const char* rules_text(bool permadeath) { return permadeath ? "PERMADEATH" : "standard"; }
const char* hard_text(bool hard) { return hard ? " HARD" : ""; }

int player_of(int n) { return n == 1 ? 1 : 0; }

} // namespace

// ---- the rules of the running save ----

void rules_request_next_run(bool permadeath, bool hard) {
    g_rules.requestedPermadeath = permadeath;
    g_rules.requestedHard = hard;
}

void rules_begin_new_run() {
    g_rules.hard = g_rules.requestedHard;
    g_rules.permadeath = g_rules.requestedPermadeath;
    rules_request_next_run(false, false);
    std::printf("[Z2 rules] new run: %s%s\n", rules_text(g_rules.permadeath), hard_text(g_rules.hard));
    rnd_begin_run();
    rnd_apply_debt_target();
}

int rules_encode_flags() { return (g_rules.hard ? kHardBit : 0) | (g_rules.permadeath ? kPermadeathBit : 0); }

void rules_load_flags(int flags) {
    g_rules.permadeath = (flags & kPermadeathBit) != 0;
    g_rules.hard = (flags & kHardBit) != 0;
    std::printf("[Z2 rules] loaded: %s%s\n", rules_text(g_rules.permadeath), hard_text(g_rules.hard));
}

void rules_set_slot_flags(int slot, int value) {
    if (slot < 0 || slot >= kSlots) return;
    g_rules.slotFlags[slot] = value < 0 ? 0u : (unsigned(value) & unsigned(kHardBit | kPermadeathBit)) | kSlotListed;
}

unsigned rules_slot_flags(int slot) { return slot >= 0 && slot < kSlots ? g_rules.slotFlags[slot] : 0u; }
bool rules_hard_flag() { return g_rules.hard; }
bool rules_permadeath_flag() { return g_rules.permadeath; }
bool rules_hard_active() { return g_rules.hard && !speedrun_active(); }
bool rules_permadeath_active() { return g_rules.permadeath && !speedrun_active(); }

// The multipliers follow the stored flag, so they hold in a speedrun too.
float rules_hard_enemy_health(float health) { return g_rules.hard ? health * kHardEnemyHealth : health; }
float rules_hard_captain_damage(float damage) { return g_rules.hard ? damage * kHardCaptainDamage : damage; }
int rules_hard_spray_cost(int berries) { return g_rules.hard ? berries * kHardSprayCost : berries; }

// The card worker takes one command at a time and refuses while it is
// busy, so the deletion is offered again until it is queued.
void rules_permadeath_delete_save() {
    const RulesGameCalls& game = rules_game();
    const int slot = game.currentFile();
    if (!game.cardMgrExists() || unsigned(slot) >= unsigned(kSlots)) {
        std::printf("[Z2 rules] permadeath: slot %d fuera de rango, no se borra nada\n", slot);
        return;
    }
    for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
        if (game.deletePlayer(slot)) {
            std::printf("[Z2 rules] permadeath: borrando partida %d\n", slot);
            g_rules.hard = g_rules.permadeath = false;
            g_rules.slotFlags[slot] = 0;
            overlay_expedition_lost_request();
            return;
        }
        game.waitBriefly();
    }
    std::printf("[Z2 rules] permadeath: no se pudo encolar el borrado de la partida %d\n", slot);
}

// ---- the co-op stage ----

void rules_set_coop_stage(bool on) { g_rules.coopStage = on; }
bool rules_coop_stage() { return g_rules.coopStage; }
bool rules_coop_story_stage() { return g_rules.coopStage && rules_game().storyGame(); }

bool rules_coop_two_captains() {
    const RulesGameCalls& game = rules_game();
    return rules_coop_story_stage() && game.playDataExists() && game.bothCaptainsInPlay();
}

void rules_coop_set_acting_player(int player) { g_rules.actingPlayer = player_of(player); }
int rules_coop_acting_player() { return g_rules.actingPlayer; }
void rules_coop_set_cutscene(bool on) { g_rules.cutscene = on; }
bool rules_coop_cutscene() { return g_rules.cutscene; }
void rules_coop_set_split(bool on) { g_rules.split = on; }
bool rules_coop_split() { return g_rules.split; }
bool rules_coop_shared_screen() { return rules_coop_two_captains() && !settings_get_coopSplit(); }

bool rules_coop_merged_camera() {
    return rules_coop_two_captains() && g_rules.split && !g_rules.cutscene && settings_get_coopMergeCamera() &&
           !rules_game().coopTwoPlayers();
}

// A NaN is kept as it came: neither comparison holds for it.
void rules_coop_set_merge_blend(float blend) {
    if (blend < 0.0f)
        blend = 0.0f;
    else if (blend > 1.0f)
        blend = 1.0f;
    g_rules.mergeBlend = blend;
}

float rules_coop_merge_blend() { return rules_coop_merged_camera() ? g_rules.mergeBlend : 1.0f; }
void rules_coop_set_merge_focus(int player) { g_rules.mergeFocus = player_of(player); }

int rules_coop_view_player(int view) {
    const int followed = rules_coop_merged_camera() ? g_rules.mergeFocus : 0;
    return view == 0 ? followed : 1 - followed;
}

void rules_reset() { g_rules = RulesState{}; }
