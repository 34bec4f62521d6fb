// Defined in src/plugProjectCorvaleU/derede.
// The FireDerede: a Derede whose body burns. Zibbis and captains that touch
// it while it burns catch fire; water puts the fire out with steam and
// leaving the water lights it again. A flame texture and colour animation
// play over its model; once the fire is out they run on to 30 frames before
// the texture animation's end and then wind down to a standstill. Otherwise
// it lives as every Derede does.
#pragma once

#include <array>
#include <cstdint>

#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Sys/MatAnimation.h"

namespace Game::FireDerede {

inline constexpr int kType = 33;
inline constexpr float kBurningMatSpeed = 30.0f;
inline constexpr uint32_t kBurnSound = 0x50B4;
inline constexpr uint32_t kQuenchSound = 0x58B5;

// How the fire goes out: with steam in water, with smoke at death.
enum class Quench : uint8_t { Steam, DeathSmoke };

class Obj : public DeredeBase::Obj {
public:
    Obj();
    ~Obj() override;

    int getEnemyTypeID() override { return kType; }
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void updateDamageAnimation() override;
    // The flame material animation, once the model took its pose.
    void onEnterDrawLists() override;
    void doStartDrop() override { setEffectsDrawn(false); }
    void startStationaryMode() override;
    void doStartMovie() override { setEffectsDrawn(false); }
    void doEndMovie() override { setEffectsDrawn(true); }
    void setupEffects() override;
    void onFlickStart() override;

    // --- the fire ---
    // One frame of it, after the damage animation: the burning sound and
    // flame, doused in water; relit out of it while alive.
    void updateFire();
    void light();
    void putOut(Quench how);
    // The material animation speed of the next frame: 30 while burning;
    // out, full speed to 30 frames before the texture animation's end, then
    // 0.5 less a frame down to 0.
    static float nextMatSpeed(float speed, bool burning, float frame, float frameCount);
    void setEffectsDrawn(bool on);
    // The fire's own kept effects (the sleep bubble is the base's).
    std::array<efx::TBase*, 4> fireEffects();
    // The level of detail the body flame's emission follows (0 near, 2 far).
    int detailLevel() const;

    bool burning = true;
    efx::TYakiBody bodyFlame;
    efx::TYakiFlick flickFlame;
    efx::TYakiDeadsmoke deathSmoke;
    efx::TYakiSteam steam;
    int bodyFlameDetail = 0;
    float matSpeed = kBurningMatSpeed;
    Sys::MatLoopAnimator matAnimators[2];
};

class Mgr : public EnemyMgrBase {
public:
    static constexpr const char* kSource = "plugProjectBrasselU/FireDeredeMgr";
    static constexpr int kTexAnimLine = 110;
    static constexpr int kColourAnimLine = 118;

    Mgr(int count, uint8_t viewCount);
    // The pool lies in the enemy heap and goes with it.
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new DeredeBase::Parms); }
    int getEnemyTypeID() override { return kType; }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadTexData() override;
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
    Sys::MatTexAnimation texAnimation;
    Sys::MatTevRegAnimation colourAnimation;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::FireDerede
