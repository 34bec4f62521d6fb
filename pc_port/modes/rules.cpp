// The run rules a save file carries in its flags byte: hard and permadeath,
// as the running game has them, as a loaded file sets them, and as each
// listed file shows them on the file select; and what Hard does to a
// captain's damage.
#include <cstdio>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/modes/rules.h"

namespace {

struct RulesState {
    bool hard = false;
    bool permadeath = false;
    unsigned slotFlags[3] = {};
};
RulesState g_rules;

} // namespace

int rules_encode_flags() { return (g_rules.hard ? 0x20 : 0) | (g_rules.permadeath ? 0x10 : 0); }

void rules_load_flags(int flags) {
    g_rules.permadeath = (flags & 0x10) != 0;
    g_rules.hard = (flags & 0x20) != 0;
    std::printf("[Z2 rules] loaded: %s%s\n", g_rules.permadeath ? "PERMADEATH" : "standard",
                g_rules.hard ? " HARD" : "");
}

void rules_set_slot_flags(int slot, int value) {
    if (slot < 0 || slot > 2) return;
    g_rules.slotFlags[slot] = value < 0 ? 0u : (unsigned(value) & 0x30u) | 0x100u;
}

unsigned rules_slot_flags(int slot) { return slot >= 0 && slot <= 2 ? g_rules.slotFlags[slot] : 0u; }
bool rules_hard_flag() { return g_rules.hard; }
bool rules_hard_active() { return g_rules.hard && !speedrun_active(); }
int rules_hard_scale_count(int count) { return g_rules.hard ? count * 2 : count; }
// Hard mode's captains take half as much again of every hit; like the other
// multipliers it follows the stored flag, so it holds in a speedrun too.
float rules_hard_captain_damage(float damage) { return g_rules.hard ? damage * 1.5f : damage; }
bool rules_hard_on() { return g_rules.hard; }
bool rules_permadeath_flag() { return g_rules.permadeath; }
