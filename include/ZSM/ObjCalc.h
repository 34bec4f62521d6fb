// Which listener hears a creature or a point: one player (the listener of
// the active captain, or in co-op split view the view nearest the creature)
// or two-player split screen (the nearer captain's view); and the movie
// volume curve the movie player selected last.
#pragma once

#include <cstdint>

#include "ZSGame/SysFactory.h"
#include "ZSSystem/ZSCommon.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace ZSM {

class Creature;

class ObjCalcBase : public ZSSystem::SingletonBase<ObjCalcBase> {
public:
    // Mode 1 sends every two-player answer to listener 0.
    enum Mode : int { kNearest = 0, kFirstListener = 1 };

    ~ObjCalcBase() override = default;
    virtual uint8_t getPlayerNo(Creature* object) = 0;
    virtual uint8_t getPlayerNo(const pc_vec3& position) = 0;
    virtual void setMode(int value) { mode = value; }
    virtual bool isSinglePlayer() const = 0;

    int mode = kNearest;

protected:
    ObjCalcBase() : SingletonBase(this) {}
};

class ObjCalc_SingleGame : public ObjCalcBase {
public:
    uint8_t getPlayerNo(Creature* object) override;
    uint8_t getPlayerNo(const pc_vec3& position) override;
    bool isSinglePlayer() const override { return true; }

    uint8_t playerNo = 0;
};

class ObjCalc_2PGame : public ObjCalcBase {
public:
    static constexpr float kFarFirst = 100000.0f;
    static constexpr float kFarSecond = 1000000.0f;

    uint8_t getPlayerNo(Creature* object) override;
    uint8_t getPlayerNo(const pc_vec3& position) override;
    bool isSinglePlayer() const override { return false; }
};

// The listener of the active player in one-player play; the instance must
// exist.
void setSinglePlayerNo(uint8_t player);

class CreaturePrm : public ZSSystem::SingletonBase<CreaturePrm> {
public:
    static constexpr int kMovieCurves = 12;
    static constexpr int kNoCurve = -1;

    CreaturePrm() : SingletonBase(this) {}
    // The instance the whole run uses.
    static CreaturePrm& runInstance();

    // The curve of the movie about to play; 0 to 11.
    void selectMovieCurve(int index);

    // The distance curve the creature-sound helpers hand their starts: full
    // near, 0.8 at 400 units, silent past 700.
    ZSGame::SoundTable::CategoryPrm distanceParm{1.0f, 400.0f, 0.8f, 700.0f, 0.0f, 0, 0};
    int movieCurve = kNoCurve;
};

} // namespace ZSM
