#include "Game/Enemies/Farm.h"

#include <cmath>
#include <cstdio>

#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviSound.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "System.h"

namespace Game::Farm {

namespace {

// Farms draw after the map in a draw buffer of their own.
constexpr int kFarmDrawBuffer = 9;
constexpr uint32_t kModelLoadFlags = 0x20000000;
// A captain this near a fully broken rock votes for its music.
constexpr float kMusicRange = 300.0f;

template <class T, class F>
void eachChild(const CNode& list, F&& visit) {
    for (CNode* node = list.child; node;) {
        CNode* next = node->next; // the visit may take the node out
        visit(*static_cast<T*>(node));
        node = next;
    }
}

// Exact, not the vector's quick root: a plant standing exactly on a circle's
// edge must fall on the side the rule names.
float distance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The mean of the model's vertex positions: where the farm is said to lie
// when objects look for the nearest one.
Vector3f meanPosition(const Q3DModelData& data) {
    const uint32_t count = data.vertexData.vertexCount;
    const auto* p = static_cast<const float*>(data.vertexData.positions);
    if (count == 0 || !p) return Vector3f(0.0f, 0.0f, 0.0f);
    double sum[3] = {};
    for (uint32_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) sum[k] += p[i * 3 + k];
    return Vector3f(float(sum[0] / count), float(sum[1] / count), float(sum[2] / count));
}

// Inside the inner circle withers (-1), in the ring out to the radius grows
// (+1); the edge of the inner circle counts to the ring, the outer edge to
// nothing.
int obstacleShare(const Obstacle& obstacle, const Vector3f& at) {
    const float d = distance(obstacle.position(), at);
    if (!(d < obstacle.radius)) return 0;
    return d < obstacle.radius * obstacle.ratio ? -1 : 1;
}

void sendPower(Creature& creature, int power) {
    if (power > 0) {
        InteractFarmHaero grow(nullptr, power);
        creature.stimulate(grow);
    } else if (power < 0) {
        InteractFarmKarero wither(nullptr, -power);
        creature.stimulate(wither);
    }
}

} // namespace

// --- obstacles and plants -------------------------------------------------------

Obstacle::Obstacle(Farm* farm_, Creature* object_, FieldVtxColorMgr::Info* control_, float radius_, float ratio_)
    : farm(farm_), object(object_), control(control_), radius(radius_), ratio(ratio_) {
    name = object ? object->getCreatureName() : "Creature";
}

Vector3f Obstacle::position() const { return object ? object->getPosition() : Vector3f(0.0f, 0.0f, 0.0f); }

void Obstacle::setPower(float ratio_) {
    ratio = ratio_;
    if (control) control->targetLevel = ratio_;
    if (farm) farm->updatePlants();
}

Plant::Plant(Farm* farm_, Creature* creature_) : farm(farm_), creature(creature_) {
    name = creature ? creature->getCreatureName() : "Creature";
}

void Plant::sendPower() {
    if (creature) Game::Farm::sendPower(*creature, power);
}

// --- one farm -------------------------------------------------------------------

Farm::Farm() {
    name = "農耕";
    obstacleNode.name = "ObstacleNode";
    plantNode.name = "PlantNode";
}

Farm::~Farm() { clearObjectsAll(); }

bool Farm::loadResource(uint32_t modelFlags, void* resource, uint32_t size) {
    if (sys) sys->heapStatusStart("Farm resource", nullptr);
    modelData = resource ? Q3DModelLoader::load(resource, size, kModelLoadFlags) : nullptr;
    if (modelData) {
        centre = meanPosition(*modelData);
        model = new SysShape::Model(modelData, modelFlags, 1);
        vtxColorMgr = new FieldVtxColorMgr(modelData);
        add(vtxColorMgr);
        model->q3dModel->setVtxColorCalc(vtxColorMgr, 0);
    }
    if (sys) sys->heapStatusEnd("Farm resource");
    return modelData != nullptr;
}

Obstacle* Farm::doAddObstacle(Creature* object, float radius, float ratio) {
    const Vector3f at = object ? object->getPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    FieldVtxColorMgr::Info* control = vtxColorMgr ? vtxColorMgr->addInfo(at, radius, ratio) : nullptr;
    auto* obstacle = new Obstacle(this, object, control, radius, ratio);
    obstacleNode.add(obstacle);
    return obstacle;
}

Obstacle* Farm::addObstacle(Creature* object, float radius, float ratio) {
    Obstacle* obstacle = doAddObstacle(object, radius, ratio);
    updateObjects();
    updatePlants();
    return obstacle;
}

Plant* Farm::doAddPlant(Creature* creature) {
    auto* plant = new Plant(this, creature);
    plantNode.add(plant);
    return plant;
}

Plant* Farm::addPlant(Creature* creature) {
    Plant* plant = doAddPlant(creature);
    updatePlants();
    return plant;
}

void Farm::clearObjectsAll() {
    eachChild<Obstacle>(obstacleNode, [](Obstacle& o) {
        o.removeFromParent();
        delete &o;
    });
    eachChild<Plant>(plantNode, [](Plant& p) {
        p.removeFromParent();
        delete &p;
    });
}

// The ground follows the circles as they are now: every level at its target.
void Farm::updateObjects() {
    if (vtxColorMgr) vtxColorMgr->applyNow();
}

void Farm::calcPlants() {
    const bool anyObstacle = obstacleNode.child != nullptr;
    eachChild<Plant>(plantNode, [&](Plant& plant) {
        int power = 0;
        if (anyObstacle && plant.creature) {
            const Vector3f at = plant.creature->getPosition();
            eachChild<Obstacle>(obstacleNode, [&](Obstacle& o) { power += obstacleShare(o, at); });
        }
        plant.power = power;
    });
}

// A power of 0 is not sent: the plant keeps what it was last told. Without
// obstacles nothing is sent at all.
void Farm::updatePlants() {
    calcPlants();
    if (!obstacleNode.child) return;
    eachChild<Plant>(plantNode, [](Plant& plant) { plant.sendPower(); });
}

// No circle drawer exists in the graphics layer yet: the debug view of the
// circles shows nothing.
void Farm::doDebugDraw(Graphics&) {}

int Farm::obstacleCount() const { return const_cast<CNode&>(obstacleNode).getChildCount(); }
int Farm::plantCount() const { return const_cast<CNode&>(plantNode).getChildCount(); }

// --- the manager ----------------------------------------------------------------

FarmMgr::FarmMgr(int flags_) : flags(flags_) {
    name = "農耕マネージャ";
    farmNode.name = "農耕ポイント";
}

FarmMgr::~FarmMgr() {
    eachChild<Farm>(farmNode, [](Farm& f) {
        f.removeFromParent();
        delete &f;
    });
    if (farmMgr == this) farmMgr = nullptr;
}

void FarmMgr::addFarm(void* resource, uint32_t size) {
    if (sys) sys->heapStatusStart("FarmMgr Resource", nullptr);
    auto* farm = new Farm;
    if (farm->loadResource(uint32_t(flags), resource, size)) {
        farmNode.add(farm);
    } else {
        std::printf("[Farm] a farm model was refused: not a model file; that farm is left out\n");
        std::fflush(stdout);
        delete farm;
    }
    if (sys) sys->heapStatusEnd("FarmMgr Resource");
}

Farm* FarmMgr::nearestFarm(const Vector3f& point) const {
    Farm* best = nullptr;
    float bestDistance = 0.0f;
    eachChild<Farm>(farmNode, [&](Farm& f) {
        const float d = distance(f.centre, point);
        if (!best || d < bestDistance) {
            best = &f;
            bestDistance = d;
        }
    });
    return best;
}

Obstacle* FarmMgr::addObstacle(Creature* object, float radius, float ratio) {
    Farm* farm = object ? nearestFarm(object->getPosition()) : nullptr;
    return farm ? farm->addObstacle(object, radius, ratio) : nullptr;
}

Plant* FarmMgr::addPlant(Creature* creature) {
    Farm* farm = creature ? nearestFarm(creature->getPosition()) : nullptr;
    return farm ? farm->addPlant(creature) : nullptr;
}

void FarmMgr::clearObjectsAll() {
    eachChild<Farm>(farmNode, [](Farm& f) { f.clearObjectsAll(); });
}

int FarmMgr::modelCount() const { return const_cast<CNode&>(farmNode).getChildCount(); }

Farm* FarmMgr::farmAt(int index) const { return static_cast<Farm*>(const_cast<CNode&>(farmNode).getChildAt(index)); }

// A fully broken rock with a captain near it asks for its music; the
// obstacles of all farms are numbered in order as the vote's members.
void FarmMgr::voteMusic() {
    if (!trackVote) return;
    int index = 0;
    eachChild<Farm>(farmNode, [&](Farm& f) {
        eachChild<Obstacle>(f.obstacleNode, [&](Obstacle& o) {
            const Vector3f at = o.position();
            Navi* navi = (o.ratio <= 0.0f && naviMgr) ? naviMgr->getClosestNavi(at) : nullptr;
            const bool near = navi && distance(navi->getPosition(), at) <= kMusicRange;
            if (near)
                trackVote->voteOn(index);
            else
                trackVote->voteOff(index);
            ++index;
        });
    });
    trackVote->apply();
}

void FarmMgr::doAnimation() {
    voteMusic();
    eachChild<Farm>(farmNode, [](Farm& f) {
        if (f.model) f.model->q3dModel->calc();
    });
}

void FarmMgr::doEntry() {
    if (gameSystem) gameSystem->setDrawBuffer(kFarmDrawBuffer);
    eachChild<Farm>(farmNode, [](Farm& f) {
        if (f.model) f.model->q3dModel->entry();
    });
    if (gameSystem) gameSystem->setDrawBuffer(0);
}

void FarmMgr::doSetView(int viewNo) {
    eachChild<Farm>(farmNode, [&](Farm& f) {
        if (f.model) f.model->setCurrentViewNo(uint32_t(viewNo));
    });
}

void FarmMgr::doViewCalc() {
    eachChild<Farm>(farmNode, [](Farm& f) {
        if (f.model) f.model->viewCalc();
    });
}

void FarmMgr::doDebugDraw(Graphics& gfx) {
    eachChild<Farm>(farmNode, [&](Farm& f) { f.doDebugDraw(gfx); });
}

} // namespace Game::Farm

void game_farm_add_plant(Game::Creature* plant) {
    if (Game::Farm::farmMgr && plant) Game::Farm::farmMgr->addPlant(plant);
}

Game::Farm::Obstacle* game_farm_add_obstacle(Game::Creature* object, float reach, float power) {
    return Game::Farm::farmMgr && object ? Game::Farm::farmMgr->addObstacle(object, reach, power) : nullptr;
}

void game_farm_set_obstacle_power(Game::Farm::Obstacle* obstacle, float power) {
    if (obstacle) obstacle->setPower(power);
}

// The map's loading makes the manager the current one; a manager of an
// earlier map is left to its heap, as the map's other objects are.
void game_farm_mgr_create(int modelFlags) { Game::Farm::farmMgr = new Game::Farm::FarmMgr(modelFlags); }

void game_farm_mgr_add_farm(void* resource, uint32_t size) {
    if (Game::Farm::farmMgr) Game::Farm::farmMgr->addFarm(resource, size);
}
