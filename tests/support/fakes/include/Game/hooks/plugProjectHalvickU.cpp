#include "tests/support/fakes/include/Game/hooks/plugProjectHalvickU.h"

#include "Game/EnemyMgrBase.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
std::vector<SwarmRequest> g_requests;
const ResetRegistration g_reset([] { g_requests.clear(); });
} // namespace
std::vector<SwarmRequest>& swarmRequests() { return g_requests; }
} // namespace zbtest::fake::game

using zbtest::fake::game::SwarmRequest;
using zbtest::fake::game::swarmRequests;

void game_shijimi_release_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count) {
    swarmRequests().push_back({SwarmRequest::Released, mgr, arg.position, arg.faceDir, count, nullptr, false,
                               Vector3f(0.0f, 0.0f, 0.0f), 0.0f});
}

void game_shijimi_rest_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, Game::EnemyBase* host, int count,
                             bool exact) {
    swarmRequests().push_back(
        {SwarmRequest::Resting, mgr, arg.position, arg.faceDir, count, host, exact, Vector3f(0.0f, 0.0f, 0.0f), 0.0f});
}

Game::EnemyBase* game_tamago_scatter_brood(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count,
                                           const Vector3f& velocity, float spread) {
    swarmRequests().push_back(
        {SwarmRequest::Scattered, mgr, arg.position, arg.faceDir, count, nullptr, false, velocity, spread});
    return nullptr;
}
