// The effects every enemy shares: stun stars, death burst, blast, appear and
// walk smoke, ripples, poison, the stone shell, falls on ground and into
// water. The kinds that adapt to the enemy look its type up in one table of
// scale factors and size classes.
#pragma once

#include <cstdint>

#include "efx/Arg.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// An effect's size class for an enemy type.
enum EnemySize : std::int32_t {
    kSizeNone = 0,
    kSizeMedium = 1,
    kSizeSmall = 2,
};

struct EnemyEffectSize {
    std::int32_t size = kSizeNone;
    float factor = 0.0f;
};

// One enemy type's row; a factor of 0 means the effect makes nothing for
// that type, a depth of 0 that it has no depth limit.
struct EnemyEffectRow {
    std::int32_t type;
    const char* name;
    float dizzy;
    float death;
    float ripple;
    float rippleDepth;
    EnemyEffectSize appear; // appear smoke and blast
    EnemyEffectSize walk;
};

// The row of a type, null when it has none.
const EnemyEffectRow* enemyEffectRow(std::int32_t type);
// The appear smoke's and blast's class and factor (none and 0 without).
EnemyEffectSize enemyEffectSize(std::int32_t type);

// Global scale k on three axes and particle scale k on two.
void applyScale(QPABaseEmitter* emitter, float k);

class TEnemyPiyo : public TChasePos {
public:
    TEnemyPiyo() : TChasePos(nullptr, 657) {}
    bool create(Arg* arg) override;
};

class TEnemyDead : public TSimple1 {
public:
    TEnemyDead() : TSimple1(82) {}
    bool create(Arg* arg) override;
};

class TEnemyDead_ArgScale : public TSimple1 {
public:
    TEnemyDead_ArgScale() : TSimple1(82) {}
    bool create(Arg* arg) override;
};

// One emitter played and scaled by the argument's scale; the name is the
// class's.
class TEnemyScaledShot1 : public TSimple1 {
public:
    TEnemyScaledShot1(const char* name, std::uint16_t id, bool namesArg = true)
        : TSimple1(id), mName(name), mNamesArg(namesArg) {}
    bool create(Arg* arg) override;
    const char* mName;
    bool mNamesArg;
};

struct TEnemyApsmokeS : TEnemyScaledShot1 {
    TEnemyApsmokeS() : TEnemyScaledShot1("TEnemyApsmokeS", 688) {}
};
struct TEnemyApsmokeM : TEnemyScaledShot1 {
    TEnemyApsmokeM() : TEnemyScaledShot1("TEnemyApsmokeM", 687) {}
};
// The walk smoke's small kind takes any scale argument.
struct TEnemyWalkSmokeS : TEnemyScaledShot1 {
    TEnemyWalkSmokeS() : TEnemyScaledShot1("TEnemyWalkSmokeS", 89, false) {}
};
struct TEnemyWalkSmokeM : TEnemyScaledShot1 {
    TEnemyWalkSmokeM() : TEnemyScaledShot1("TEnemyWalkSmokeM", 90) {}
};
struct TEnemyPoisonL : TEnemyScaledShot1 {
    TEnemyPoisonL() : TEnemyScaledShot1("TEnemyPoisonL", 558) {}
};
struct TEnemyPoisonS : TEnemyScaledShot1 {
    TEnemyPoisonS() : TEnemyScaledShot1("TEnemyPoisonS", 559) {}
};
struct TSekikaLOn : TEnemyScaledShot1 {
    TSekikaLOn() : TEnemyScaledShot1("TSekikaLOn", 428) {}
};
struct TSekikaSOn : TEnemyScaledShot1 {
    TSekikaSOn() : TEnemyScaledShot1("TSekikaSOn", 430) {}
};
struct TSekikaLOff : TEnemyScaledShot1 {
    TSekikaLOff() : TEnemyScaledShot1("TSekikaLOff", 427) {}
};
struct TSekikaSOff : TEnemyScaledShot1 {
    TSekikaSOff() : TEnemyScaledShot1("TSekikaSOff", 429) {}
};

class TEnemyBombS : public TSimple4 {
public:
    TEnemyBombS() : TSimple4(78, 79, 80, 81) {}
    bool create(Arg* arg) override;
};
class TEnemyBombM : public TSimple4 {
public:
    TEnemyBombM() : TSimple4(74, 75, 76, 77) {}
    bool create(Arg* arg) override;
};

class TEnemyDownWat : public TSimple3 {
public:
    TEnemyDownWat() : TSimple3(84, 85, 86) {}
    bool create(Arg* arg) override;
};

class TEnemyDive : public TSimple2 {
public:
    TEnemyDive() : TSimple2(345, 346) {}
    bool create(Arg* arg) override;
};

// Any argument; the scale is the owner's.
class TEnemyDownSmoke : public TSimple1 {
public:
    explicit TEnemyDownSmoke(float scale = 1.0f) : TSimple1(83), mScale(scale) {}
    bool create(Arg* arg) override;
    float mScale;
};

// The kinds that pick a small or medium effect by type keep no emitter.
class TEnemyApsmoke : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override {}
    void fade() override {}
};
class TEnemyBomb : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override {}
    void fade() override {}
};
class TEnemyWalkSmoke : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override {}
    void fade() override {}
};

// Kept ripple members following a position.
class TEnemyHamonM : public TChasePos {
public:
    explicit TEnemyHamonM(const Vector3f* at = nullptr) : TChasePos(at, 87) {}
    bool create(Arg* arg) override;
};
class TEnemyHamonMInd : public TChasePos {
public:
    explicit TEnemyHamonMInd(const Vector3f* at = nullptr) : TChasePos(at, 88) {}
    bool create(Arg* arg) override;
};

// The two ripples of a type, scaled by its ripple factor; the second only
// for a scale above 0.75.
class TEnemyHamonChasePos : public TBase {
public:
    explicit TEnemyHamonChasePos(const Vector3f* at = nullptr) : mHamonM(at), mHamonMInd(at) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void setPosPtr(const Vector3f* at) { mHamonM.setPosPtr(at), mHamonMInd.setPosPtr(at); }

    TEnemyHamonM mHamonM;
    TEnemyHamonMInd mHamonMInd;
};

// The ripples of an enemy over water: create marks them active; every
// frame's update shows them while the enemy is under the surface by less
// than its type's depth limit, and fades them otherwise.
class TEnemyHamon : public TBase {
public:
    static constexpr float kNoDepthLimit = 10000.0f;
    static constexpr int kID = 87;
    static constexpr int kIndirectID = 88;

    TEnemyHamon() : mHamonM(&mPosition), mHamonMInd(&mPosition) {}
    TEnemyHamon(const TEnemyHamon&) = delete;
    TEnemyHamon& operator=(const TEnemyHamon&) = delete;
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void update(const Vector3f& enemyPosition);
    float getDepthLimit() const;

    TEnemyHamonM mHamonM;
    TEnemyHamonMInd mHamonMInd;
    const float* mWaterHeight = nullptr;
    Vector3f mPosition;
    bool mActive = false;
    std::int32_t mType = -1;
    float mScale = 1.0f;
};

} // namespace efx
