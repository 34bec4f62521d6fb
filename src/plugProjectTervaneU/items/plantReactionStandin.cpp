// The plants' touch reaction until the plant species answer for themselves:
// up to 64 reacting plants remembered, a touch counted.
#include "Game/PlantReaction.h"

namespace Game::plantReaction {
namespace {

struct Reactions {
    static constexpr int kKept = 64;
    const Creature* plants[kKept] = {};
    int kept = 0;
    int count = 0;
};

Reactions g_reactions;

} // namespace

bool isReacting(const Creature* plant) {
    for (int i = 0; i < g_reactions.kept; ++i)
        if (g_reactions.plants[i] == plant) return true;
    return false;
}

void react(Creature* plant, Creature*) {
    ++g_reactions.count;
    if (!isReacting(plant) && g_reactions.kept < Reactions::kKept) g_reactions.plants[g_reactions.kept++] = plant;
}

int count() { return g_reactions.count; }

void resetForTest() { g_reactions = Reactions{}; }

} // namespace Game::plantReaction
