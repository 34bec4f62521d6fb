// The test boot's presets for the fresh game.
#include "test_boot.h"

namespace {
struct SquadState {
    bool resolved = false;
} g_squad;
}  // namespace

bool test_boot_squad_resolved() { return g_squad.resolved; }
