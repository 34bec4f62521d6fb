// Read most in src/plugProjectHalvickU/fauna.
// The nest (type 83): the hole a spider or a pellet thief lives in. It is an
// enemy of its own, with its pool and collision, but inert: it neither
// animates, thinks, moves nor casts a shadow. Its owner births it at its own
// place and tells it its type, which picks one of the manager's two models.
// The manager draws every nest itself, once per viewport drawn, with the
// alpha of its fade in a TEV colour register; once its owner started the
// fade the nest stays solid 80 ticks, then loses alpha draw by draw and is
// killed.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"

struct Matrix34f;
class Q3DModelData;
class Viewport;

namespace SysShape {
class Model;
}

namespace Game::Nest {

inline constexpr int kType = 83;
// The spider's type: its nest shows the house model.
inline constexpr int kHouseOwnerType = 63;
inline constexpr const char* kSource = "plugProjectHalvickU/enemyNestMgr";
// Ticks a started fade holds the nest solid.
inline constexpr int kSolidTicks = 80;
// Stored alpha lost per draw once fading, and the floor past which it dies.
inline constexpr int16_t kFadeStep = 10;
inline constexpr int16_t kFadeFloor = -255;

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override {}

    void onInit(CreatureInitArg* arg) override;
    void doAnimation() override;
    void simulate(float) override {}
    bool acceptsCollision(int) override { return false; }
    bool needShadow() override { return false; }
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    void setInitialSetting(void*) override {}
    void update() override {}
    void doUpdate() override {}
    void updateDamageAnimation() override {}
    void calcModelMatrix() override {}
    int getEnemyTypeID() override { return kType; }

    // The owner's enemy type: every owner but the spider shows the primary
    // model, the spider's nest the house.
    void setOwnerType(int ownerType);
    // The owner's hand on the fade: from 1 on it counts ticks while drawn.
    void startFade() { fadeCounter = 1; }
    // One draw's step of the fade; answers the alpha to draw with. Past the
    // floor the nest is killed (the draw still goes ahead with the floor).
    int16_t stepFade(bool tickFrame);
    // Its model matrix (scale at home) into `out`, its base matrix and its
    // collision parts' places.
    void place(Matrix34f& out);
    static constexpr int kMaxParts = 16;

    uint8_t useOwnModel = 1;
    // The nest's model over each of the manager's two model data.
    SysShape::Model* ownModel = nullptr;
    SysShape::Model* houseModel = nullptr;
    int16_t alpha = 255;
    int fadeCounter = 0;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;

    void doViewportDraw(Viewport* viewport) override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override;
    int getEnemyTypeID() override { return kType; }
    void initObjects() override;
    void makeModelData(QKRArchive* archive) override;
    void loadAnimData() override {}

    // Every nest alive and seen, its fade stepped once for this view and
    // its shapes drawn with the alpha the step answers. The pool is walked
    // by index: a step may kill the nest it steps.
    void drawNests(const Matrix34f& view);
    Q3DModelData* modelFor(const Obj& nest) const { return nest.useOwnModel ? modelData : houseModelData; }

    Q3DModelData* houseModelData = nullptr;
    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views);
void registerCreators();

} // namespace Game::Nest
