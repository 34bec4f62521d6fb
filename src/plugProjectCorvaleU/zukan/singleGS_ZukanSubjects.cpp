// The encyclopedia's creature specimens on the general enemy manager: the
// viewer's jobs ask for a group of one kind, for its clearing and for the
// spray that petrifies it (include/Game/hooks/plugProjectCorvaleU.h).
#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "QSystem/QUtility/QUTException.h"
#include "sysMath.h"

namespace {

constexpr const char* kSingleGS_ZukanSubjectsSource = "singleGS_Zukan";
constexpr int32_t kEnemyHeapSize = 1024000;
constexpr float kSwarmLift = 45.0f;
// The largest number an 8 bit count can hold, so the offsets array fits any group.
constexpr int kMaxGroup = 255;

// Without a map the ground is taken to be at height 0.
float groundUnder(const Vector3f& p) { return Game::mapMgr ? Game::mapMgr->getMinY(p) : 0.0f; }

// A new enemy is initialised here right after its birth, so callers receive one that is ready. A
// failed birth panics with the kind's number.
Game::EnemyBase* birthOne(int kind, const Vector3f& at, float face) {
    Game::EnemyBirthArg arg;
    arg.position = at;
    arg.faceDir = face;
    Game::EnemyBase* enemy = Game::generalEnemyMgr->birth(kind, arg);
    if (!enemy) QUTException::panic(kSingleGS_ZukanSubjectsSource, __LINE__, "** BIRTH FAILED !! ID:%d \n", kind);
    enemy->init(nullptr);
    return enemy;
}

} // namespace

// Expects that no enemy manager exists; an earlier one has to be cleared first.
void game_zukan_open_creatures() {
    using namespace Game;
    if (generalEnemyMgr) QUTException::panic(kSingleGS_ZukanSubjectsSource, __LINE__, "P2Assert");
    generalEnemyMgr = new GeneralEnemyMgr;
    if (gameSystem) gameSystem->addObjectMgr(generalEnemyMgr);
}

// The numbers of each kind are announced first, then the managers and their resources are set up,
// and only then is anything born. The result is the first creature, or null for an empty group.
Game::Creature* game_zukan_birth_creatures(const GameZukanBirth& b) {
    using namespace Game;
    if (!generalEnemyMgr) QUTException::panic(kSingleGS_ZukanSubjectsSource, __LINE__, "P2Assert");
    // Narrowed to 8 bits, which keeps n within 0..255 and inside the offsets array.
    const int n = uint8_t(b.count);
    if (b.swarm) generalEnemyMgr->addEnemyNum(IllustratedBook::kKindShijimiChou, IllustratedBook::kSwarmSize, nullptr);
    generalEnemyMgr->addEnemyNum(b.kind, uint32_t(n), nullptr);
    generalEnemyMgr->createEnemyMgrs(1, kEnemyHeapSize);
    generalEnemyMgr->setupTypeResources();
    // An empty group still has its managers set up, but nothing is born.
    if (n == 0) return nullptr;
    Vector3f offsets[kMaxGroup];
    IllustratedBook::placeInDisc(n, b.range, b.spacing, offsets);
    Creature* first = nullptr;
    for (int i = 0; i < n; i++) {
        // Only x and z come from the disc; the height is looked up on the ground at that very
        // spot.
        Vector3f at(offsets[i].x + b.at[0], 0.0f, offsets[i].z + b.at[2]);
        at.y = groundUnder(at);
        // The first specimen faces angle 0 and the others a random direction.
        const float face = i == 0 ? 0.0f : IllustratedBook::random() * kTwoPi;
        EnemyBase* enemy = birthOne(b.kind, at, face);
        if (!first) first = enemy;
    }
    EnemyMgrBase* butterflies = generalEnemyMgr->getEnemyMgr(IllustratedBook::kKindShijimiChou);
    // The swarm needs its own manager and a first creature, as it starts 45 units above that
    // creature and is tied to it.
    if (b.swarm && butterflies && first) {
        EnemyBirthArg arg;
        arg.position = first->getPosition() + Vector3f(0.0f, kSwarmLift, 0.0f);
        arg.faceDir = IllustratedBook::random() * kTwoPi;
        game_shijimi_rest_flock(butterflies, arg, static_cast<EnemyBase*>(first), IllustratedBook::kSwarmSize, false);
    }
    return first;
}

bool game_zukan_has_creatures() { return Game::generalEnemyMgr != nullptr; }

// The enemies are killed and the manager is detached before the delete, so the game system is not
// left with a pointer to it. Resetting the global lets game_zukan_open_creatures run again; a
// second clear does nothing.
void game_zukan_clear_creatures() {
    using namespace Game;
    if (!generalEnemyMgr) return;
    generalEnemyMgr->killAll();
    if (gameSystem) gameSystem->detachObjectMgr(generalEnemyMgr);
    delete generalEnemyMgr;
    generalEnemyMgr = nullptr;
}

void game_zukan_spray_creatures() {
    if (!Game::generalEnemyMgr) return;
    game_enemies_walk(
        -1,
        [](Game::Creature& enemy, void*) {
            // Each enemy visited gets its own interaction, applied to it directly.
            Game::InteractDope spray(nullptr, 1);
            spray.actEnemy(static_cast<Game::EnemyBase*>(&enemy));
            return true;
        },
        nullptr);
}
