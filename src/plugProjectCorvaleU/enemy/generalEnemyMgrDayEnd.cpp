// The day-end enemies: the sunset kills the day-end types and stops the rest
// counting in the statistics, then places day-end types already met around
// the area the day ends in, until their weights reach 10.
#include <algorithm>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Sphere.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr const char* kGeneralEnemyMgrDayEndSource = "src/plugProjectCorvaleU/generalEnemyMgr";
constexpr int kGeneralEnemyMgrDayEndKillQuietly = 0x70000000;
constexpr float kFullWeight = 10.0f;

uint16_t typeFlags(int typeID) {
    const EnemyInfo* row = EnemyInfoFunc::getEnemyInfo(typeID, kEnemyInfoAny);
    return row ? row->flags : 0;
}

// 2 pi x a draw of the game's random numbers.
float randomAngle() { return kTwoPi * (float(pc_rand()) / 32768.0f); }

// The direction from the world origin, where a fresh birth argument stands,
// to the centre.
float facingTowards(const Vector3f& centre) { return normalizeAngle(tableAtan2(centre.x, centre.z)); }

// The point at that distance and direction from the centre, on the ground.
Vector3f aroundOnGround(const Vector3f& centre, float reach, float angle) {
    Vector3f at(centre.x + reach * tableSin(angle), 0.0f, centre.z + reach * tableCos(angle));
    if (mapMgr) at.y = mapMgr->getMinY(at);
    return at;
}

// A met day-end type from that node on, wrapping; null when the walk comes
// back to it. A day-end type without a statistics entry is a fault of the
// tables.
EnemyMgrNode* metDayEndNode(EnemyMgrNode* root, EnemyMgrNode* start) {
    EnemyMgrNode* node = start;
    do {
        if (typeFlags(node->typeID) & kEnemyInfoDayEnd) {
            TekiStat::Info* stat = playData().mTekiStatMgr.getTekiInfo(node->typeID);
            if (!stat) QUTException::panic(kGeneralEnemyMgrDayEndSource, 2203, "Z2Assert");
            if (stat->flags & TekiStat::Info::kMet) return node;
        }
        node = node->next ? static_cast<EnemyMgrNode*>(node->next) : static_cast<EnemyMgrNode*>(root->child);
    } while (node != start);
    return nullptr;
}

// Every enemy placed starts afresh, is struck once for nothing by itself and
// takes part in the running cutscene.
void settle(EnemyBase& enemy) {
    enemy.init(nullptr);
    InteractAttack touch(&enemy, 0.0f, nullptr);
    enemy.stimulate(touch);
    enemy.startMovie(false);
}

void moveTo(EnemyBase& enemy, const Vector3f& at) {
    enemy.setPosition(at, false);
    enemy.homePosition = at;
}

} // namespace

void GeneralEnemyMgr::prepareDayEndEnemies() {
    EnemyKillArg kill(kGeneralEnemyMgrDayEndKillQuietly);
    for (CNode* node = mgrNodes.child; node; node = node->next) {
        auto* mgrNode = static_cast<EnemyMgrNode*>(node);
        if (typeFlags(mgrNode->typeID) & kEnemyInfoDayEnd) mgrNode->mgr->killAll(&kill);
    }
    for (CNode* node = child; node; node = node->next) {
        auto* container = static_cast<Container<EnemyBase>*>(static_cast<GenericContainer*>(node));
        for (void* i = container->getStart(); i != container->getEnd(); i = container->getNext(i))
            container->getObject(i)->countsInStats = 0;
    }
}

void GeneralEnemyMgr::birthDayEndEnemies(const Sys::Sphere& area) {
    if (!mgrNodes.child) return;
    auto* root = &mgrNodes;
    float weight = 0.0f;
    while (weight < kFullWeight) {
        const int index = int(float(mgrNodes.getChildCount()) * (float(pc_rand()) / 32768.0f));
        EnemyMgrNode* node = metDayEndNode(root, static_cast<EnemyMgrNode*>(mgrNodes.getChildAt(index)));
        if (!node) {
            weight += kFullWeight;
            break;
        }
        EnemyBirthArg arg;
        arg.countsInStats = false;
        const uint16_t flags = typeFlags(node->typeID);
        if (flags & kEnemyInfoDayEndOne) {
            arg.position = area.center;
            arg.faceDir = randomAngle();
            if (EnemyBase* enemy = birth(node->typeID, arg)) settle(*enemy);
            weight += 10.0f;
            continue;
        }
        arg.faceDir = facingTowards(area.center);
        if (flags & kEnemyInfoDayEndEdge) {
            if (EnemyBase* enemy = birth(node->typeID, arg)) {
                const float reach = std::max(0.0f, area.radius - enemy->getBoundingRadius());
                const float angle = randomAngle();
                moveTo(*enemy, aroundOnGround(area.center, reach, angle));
                settle(*enemy);
            }
            weight += 5.0f;
            continue;
        }
        const int maxObjects = node->mgr->getMaxObjects();
        int count;
        if (flags & kEnemyInfoDayEndRing) {
            count = std::min(maxObjects, int(3.0f * (float(pc_rand()) / 32768.0f)) + 2);
            weight += 3.0f;
        } else {
            count = std::min(maxObjects, int(7.0f * (float(pc_rand()) / 32768.0f)) + 7);
            weight += 1.0f;
        }
        const float first = randomAngle();
        for (int i = 0; i < count; ++i) {
            EnemyBirthArg one = arg;
            EnemyBase* enemy = birth(node->typeID, one);
            if (!enemy) continue;
            const float spread = 0.5f * std::max(0.0f, area.radius - enemy->getBoundingRadius());
            const float reach = spread * (1.0f + float(pc_rand()) / 32768.0f);
            const float angle = first + float(i) * (kTwoPi / float(count));
            moveTo(*enemy, aroundOnGround(area.center, reach, angle));
            settle(*enemy);
        }
    }
}

} // namespace Game

void game_enemies_come_out_at_night(const Vector3f& centre, float radius) {
    if (Game::generalEnemyMgr) Game::generalEnemyMgr->birthDayEndEnemies(Sys::Sphere(centre, radius));
}

void game_enemies_day_ends() {
    if (Game::generalEnemyMgr) Game::generalEnemyMgr->prepareDayEndEnemies();
}
