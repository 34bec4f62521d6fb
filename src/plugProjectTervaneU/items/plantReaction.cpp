// The headset's questions to the plants, answered by the calls the plant
// species install.
#include "Game/Fauna/PlantReaction.h"

namespace Game::plantReaction {
namespace {

struct Answers {
    IsShakingCall isShaking = nullptr;
    ShakeCall shake = nullptr;
    int count = 0;
};

Answers g_answers;

} // namespace

void install(IsShakingCall isShaking, ShakeCall shake) {
    g_answers.isShaking = isShaking;
    g_answers.shake = shake;
}

bool isReacting(const Creature* plant) { return plant && g_answers.isShaking && g_answers.isShaking(plant); }

void react(Creature* plant, Creature* by) {
    ++g_answers.count;
    if (plant && g_answers.shake) g_answers.shake(plant, by);
}

int count() { return g_answers.count; }

void resetForTest() { g_answers.count = 0; }

} // namespace Game::plantReaction
