// Small game-side services the creature quirks and the headset test drivers
// need: an effect or a sound at a point, the day phase and the sun for the
// "sunset" quirk, the treasures and items collected, and, for the drivers,
// putting the captain or a Zibbi at a point and planting a sprout.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CollInfo.h"
#include "Delegate.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Fauna/PlantReaction.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "efx/TOnyon.h"
#include "efx/TSimple.h"
#include "efx/TWeedPull.h"
#include "efx/TZbkEffect.h"
#include "src/plugProjectTervaneU/creatures/enemyWalk.h"
#include "hooks/sound.h"
#include "Sys/Sphere.h"
#include "sysMath.h"
#include "zibbiVrState.h"

namespace {

using namespace Game;
using namespace Game::zibbiVr;

// Eight sounds in flight keep their own points: the sound layer reads the
// point it was handed while the sound plays.
struct SoundRing {
    float points[8][3] = {};
    uint32_t counter = 0;
};

SoundRing g_ring;

int sumOf(const KindCounter& counter) {
    int sum = 0;
    for (int i = 0; i < counter.length(); ++i) sum += counter(i);
    return sum;
}

int memoryTotal(const PelletCropMemory* memory) { return memory ? sumOf(memory->mTreasure) + sumOf(memory->mItem) : 0; }

// The plants a hand brushes, searched in this order.
struct PlantRow {
    int type;
    const char* name;
};
constexpr PlantRow kPlants[15] = {
    {46, "Dandelion"}, {47, "Clover"},          {48, "Lumenstool"}, {49, "Figwort"},           {50, "Figwort"},
    {51, "Shoot"},     {52, "Shoot"},           {80, "Horsetail"},  {81, "Seeding Dandelion"}, {87, "Margaret"},
    {88, "Foxtail"},   {89, "Chigoyami Paper"}, {90, "Fiddlehead"}, {91, "Figwort"},           {92, "Figwort"},
};
// The flower-like plants the sunset quirk looks for, rows 1-6 of its answer.
constexpr int kFlowerPlants[6] = {46, 81, 87, 88, 49, 50};
constexpr uint32_t kRustleSound = 2058;

// A collision part of the plant overlapped by the hand's sphere.
struct BwPlantHit {
    void onHit(CollPart*) { hit = 1; }
    uint8_t hit = 0;
};

// The plant is near enough to test: within its reach around it and from a
// little below its foot to 80 above.
bool nearPlant(const Vector3f& c, float x, float y, float z, float radius) {
    const float dx = c.x - x, dz = c.z - z;
    if (dx * dx + dz * dz > (radius + 40.0f) * (radius + 40.0f)) return false;
    const float dy = y - c.y;
    return dy >= -radius && dy <= 80.0f + radius;
}

bool touches(Creature& plant, float x, float y, float z, float radius) {
    BwPlantHit hit;
    Delegate1<BwPlantHit, CollPart*> onHit(&hit, &BwPlantHit::onHit);
    plant.collTree->checkCollision(Sys::Sphere(Vector3f(x, y, z), radius), &onHit);
    if (hit.hit) return true;
    Sys::Sphere b;
    plant.getBoundingSphere(b);
    const float dx = b.center.x - x, dy = b.center.y + b.radius - 3.0f - y, dz = b.center.z - z;
    return dx * dx + dy * dy + dz * dz <= (radius + 4.0f) * (radius + 4.0f);
}

} // namespace

namespace Game::zibbiVr {
void resetSoundRing() { g_ring = SoundRing{}; }
const float* soundRingPoint(int slot) { return g_ring.points[slot & 7]; }
} // namespace Game::zibbiVr

void bw_zibbi_spawn_effect(float x, float y, float z, int kind) {
    if (!enter()) return;
    efx::Arg arg(Vector3f(x, y, z));
    // The glow's two emitters (351, 352), the fluff (484), else the Onion's
    // sparkle (259).
    switch (kind) {
    case 1: efx::TZbkGlow2().create(&arg); break;
    case 2: efx::TWatage().create(&arg); break;
    default: efx::TOnyonPuffKira().create(&arg); break;
    }
}

void bw_zibbi_play_sound_at(float x, float y, float z, uint32_t soundId) {
    if (!enter()) return;
    float* point = g_ring.points[g_ring.counter & 7];
    ++g_ring.counter;
    point[0] = x;
    point[1] = y;
    point[2] = z;
    zs_start_se_at(soundId, point);
}

int bw_zibbi_day_phase() {
    if (!gameSystem || !gameSystem->mTimeMgr) return 0;
    return gameSystem->mTimeMgr->mPhase + 1;
}

bool bw_zibbi_main_light_position(float* out) {
    if (!out || !gameSystem || !gameSystem->mSection || gameSystem->mIsInCave) return false;
    GameLightMgr* lights = gameSystem->getLightMgr();
    return lights && game_light_main_position(*lights, out);
}

int bw_zibbi_crop_memory_total() {
    const PlayData& data = playData();
    return memoryTotal(data.mTodayMemory.get()) + memoryTotal(data.mCaveMemory.get());
}

bool bw_zibbi_place_navi(float x, float z) {
    if (!enter() || !mapMgr) return false;
    Navi* c = naviMgr->getActiveNavi();
    if (!c) return false;
    const float height = mapMgr->getMinY(Vector3f(x, c->position.y + 50.0f, z));
    const float face = c->faceDir;
    c->setPosition(Vector3f(x, height, z), false);
    c->faceDir = face;
    c->velocity = Vector3f();
    c->targetVelocity = Vector3f();
    return true;
}

bool bw_zibbi_place_zibbi(int index, float x, float z, float faceX, float faceZ) {
    Zibbi* zb = ZibbiMgr::getVrZibbi(index);
    if (!zb) return false;
    const float height = mapMgr ? mapMgr->getMinY(Vector3f(x, zb->position.y + 20.0f, z)) : zb->position.y;
    zb->setPosition(Vector3f(x, height, z), false);
    zb->velocity = Vector3f();
    zb->targetVelocity = Vector3f();
    zb->faceDir = normalizeAngle(std::atan2(faceX - x, faceZ - z));
    return true;
}

bool bw_zibbi_test_sprout(int kind, float x, float z) {
    if (!enter() || !ItemZibbihead::mgr || !mapMgr || kind < 0 || kind > 4) return false;
    Navi* c = ZibbiMgr::getPlayerNavi();
    const float h = c ? c->position.y + 30.0f : 30.0f;
    const Vector3f at(x, mapMgr->getMinY(Vector3f(x, h, z)), z);
    // The sprout's own birth argument: the colour, and no facing of its own.
    ItemZibbihead::InitArg arg(kind, at, -1.0f);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    ItemZibbihead::Item* sprout = ItemZibbihead::mgr->birth(arg);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    if (!sprout) return false;
    std::printf("[Brimwater] test sprout (pass 4): kind %d at (%.1f %.1f %.1f)\n", kind, double(at.x), double(at.y),
                double(at.z));
    return true;
}

const char* bw_zibbi_touch_plant(float x, float y, float z, float radius, int allowReacting) {
    if (!enter()) return nullptr;
    const char* remembered = nullptr;
    for (const PlantRow& row : kPlants) {
        Creature* touched = nullptr;
        walkEnemies(row.type, [&](Creature* plant) {
            if (!plant || !plant->isAlive() || !plant->collTree) return true;
            const bool reacting = plantReaction::isReacting(plant);
            if (reacting && !allowReacting) return true;
            if (!nearPlant(plant->getPosition(), x, y, z, radius) || !touches(*plant, x, y, z, radius)) return true;
            if (reacting) {
                if (!remembered) remembered = row.name;
                return true;
            }
            touched = plant;
            return false;
        });
        if (!touched) continue;
        plantReaction::react(touched, ZibbiMgr::getPlayerNavi());
        bw_zibbi_play_sound_at(x, y, z, kRustleSound);
        return row.name;
    }
    if (remembered) bw_zibbi_play_sound_at(x, y, z, kRustleSound);
    return remembered;
}

const char* bw_zibbi_touch_plant_any(float x, float y, float z, float radius) {
    return bw_zibbi_touch_plant(x, y, z, radius, 0);
}

int bw_zibbi_find_plant(float x, float y, float z, float radius, float* out) {
    if (!enter() || !out) return 0;
    int found = 0;
    float best = radius * radius;
    for (int row = 0; row < 6; ++row) {
        walkEnemies(kFlowerPlants[row], [&](Creature* plant) {
            if (!plant || !plant->isAlive()) return true;
            const Vector3f c = plant->getPosition();
            if (!nearPlant(c, x, y, z, radius)) return true;
            Sys::Sphere b;
            plant->getBoundingSphere(b);
            const Vector3f top(b.center.x, b.center.y + b.radius, b.center.z);
            const float d2 = top.sqrDistance(Vector3f(x, y, z));
            if (d2 >= best) return true;
            best = d2;
            found = row >= 4 ? 5 : row + 1;
            const float values[6] = {top.x, top.y, top.z, c.x, c.y, c.z};
            std::memcpy(out, values, sizeof values);
            return true;
        });
    }
    return found;
}
