// Defined in src/plugProjectCorvaleU/farm.
// The overworld's fertile-ground patches. Each farm is a ground model on
// which obstacles (the map's rocks) and plants register; a plant's farm power
// is the number of obstacles whose outer ring it stands in minus the number
// whose inner circle it stands in. A positive power makes it grow, a
// negative one wither. Breaking a rock shrinks its inner circle, so the
// withered ground around it turns fertile; the ground's vertex colours
// follow the circles.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/FieldVtxColorMgr.h"
#include "ObjectMgr.h"
#include "Vector3.h"

class Graphics;
class Q3DModelData;

namespace SysShape {
class Model;
}
namespace ZSM {
class TrackVote;
}

namespace Game {
class Creature;
}

namespace Game::Farm {

class Farm;

// A rock (or any creature giving a position) and its circle on the ground:
// inside radius × ratio the ground withers, in the ring out to the radius it
// is fertile.
class Obstacle : public CNode {
public:
    Obstacle(Farm* farm, Creature* object, FieldVtxColorMgr::Info* control, float radius, float ratio);
    ~Obstacle() override {}

    // The inner circle's share of the radius; the farm's plants are told.
    void setPower(float ratio);
    Vector3f position() const;

    Farm* farm;
    Creature* object;
    FieldVtxColorMgr::Info* control;
    float radius;
    float ratio;
};

// A creature growing on the farm and the power it was last given.
class Plant : public CNode {
public:
    Plant(Farm* farm, Creature* creature);
    ~Plant() override {}

    // Re-sends the stored power (nothing for 0).
    void sendPower();

    Farm* farm;
    Creature* creature;
    int32_t power = 0;
};

class Farm : public CNode {
public:
    Farm();
    ~Farm() override;
    Farm(const Farm&) = delete;
    Farm& operator=(const Farm&) = delete;

    // The model from the resource of `size` bytes; false (nothing made) when
    // the bytes are no model.
    bool loadResource(uint32_t modelFlags, void* resource, uint32_t size);

    Obstacle* addObstacle(Creature* object, float radius, float ratio);
    Plant* addPlant(Creature* creature);
    // Without the updates that follow the two above.
    Obstacle* doAddObstacle(Creature* object, float radius, float ratio);
    Plant* doAddPlant(Creature* creature);
    void clearObjectsAll();

    // Every plant's power from the obstacles, then sent to it.
    void updatePlants();
    // The powers only.
    void calcPlants();
    void updateObjects();
    void doDebugDraw(Graphics& gfx);

    int obstacleCount() const;
    int plantCount() const;

    Q3DModelData* modelData = nullptr;
    SysShape::Model* model = nullptr;
    Vector3f centre;
    FieldVtxColorMgr* vtxColorMgr = nullptr;
    CNode obstacleNode;
    CNode plantNode;
};

class FarmMgr : public GenericObjectMgr, public CNode {
public:
    static constexpr int kMaxModels = 10; // "farm_1.bmd" to "farm_10.bmd"

    explicit FarmMgr(int flags);
    ~FarmMgr() override;
    FarmMgr(const FarmMgr&) = delete;
    FarmMgr& operator=(const FarmMgr&) = delete;

    // A farm of the model resource; one the model reader refuses adds none.
    void addFarm(void* resource, uint32_t size);
    // The nearest farm to the object takes it; null without farms.
    Obstacle* addObstacle(Creature* object, float radius, float ratio);
    Plant* addPlant(Creature* creature);
    // The day's end: every farm drops its obstacles and plants.
    void clearObjectsAll();
    int modelCount() const;
    Farm* farmAt(int index) const;

    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewNo) override;
    void doViewCalc() override;
    void doSimulation(float) override {}
    void doDirectDraw(Graphics&) override {}
    void doDebugDraw(Graphics& gfx);

    int flags;
    CNode farmNode;
    ZSM::TrackVote* trackVote = nullptr;

private:
    Farm* nearestFarm(const Vector3f& point) const;
    void voteMusic();
};

// The current overworld's manager, set by the map's loading; null in caves
// and outside game sections.
extern FarmMgr* farmMgr;

} // namespace Game::Farm
