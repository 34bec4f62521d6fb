// The kinds of environment sound the layer offers the scenes: placed at a
// point of the map, held at a stereo position, or sweeping back and forth;
// and the builder that lays placed sounds over a map area in a grid.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "ZSSystem/EnvSe.h"

namespace ZSGame {

class EnvSe_Perspective : public ZSSystem::EnvSeBase {
public:
    EnvSe_Perspective(uint32_t id, float volume, const pc_vec3& at);
    // Started at the position, only for an id the sound table knows.
    QAISound* play() override;

    pc_vec3 position;

protected:
    QAIPositionRecord positionRecord;
};

class EnvSe_Pan : public ZSSystem::EnvSeBase {
public:
    EnvSe_Pan(uint32_t soundId, float baseVolume, float pan_, float surround_)
        : EnvSeBase(soundId, baseVolume), pan(pan_), surround(surround_) {}
    void updateParams(QAISound* sound) override;

    float pan;
    float surround;
};

enum class Sweep : uint8_t { Falling = 0, Rising = 1 };

// Each value sweeps between 0 and 1 by its speed a frame, turning where it
// passes an end.
class EnvSe_AutoPan : public EnvSe_Pan {
public:
    EnvSe_AutoPan(uint32_t soundId, float startPan, float startSurround, float baseVolume, float panSpeed_,
                  float surroundSpeed_)
        : EnvSe_Pan(soundId, baseVolume, startPan, startSurround), panSpeed(panSpeed_), surroundSpeed(surroundSpeed_) {}
    void setDirections(Sweep panWay, Sweep surroundWay) {
        panRising = panWay;
        surroundRising = surroundWay;
    }
    void updateParams(QAISound* sound) override;
    // One step of the sweep (what a refresh does before it applies them).
    void stepSweep();

    float panSpeed;
    float surroundSpeed;
    Sweep panRising = Sweep::Rising;
    Sweep surroundRising = Sweep::Rising;
};

// One placed sound at the centre of each cell of an area, 1000 x 1000 unless
// a grid is given; the ids repeat in their order over the cells, column by
// column.
class Builder_EvnSe_Perspective : public QKRDisposer {
public:
    static constexpr float kCellSize = 1000.0f;

    Builder_EvnSe_Perspective(const pc_vec3& corner, const pc_vec3& opposite);
    ~Builder_EvnSe_Perspective() override;
    Builder_EvnSe_Perspective(const Builder_EvnSe_Perspective&) = delete;
    Builder_EvnSe_Perspective& operator=(const Builder_EvnSe_Perspective&) = delete;

    virtual void onCreate(EnvSe_Perspective*) {}
    virtual EnvSe_Perspective* newEnvSe(uint32_t id, float volume, const pc_vec3& at);

    void addId(uint32_t id);
    void setGrid(int columns_, int rows_) {
        gridGiven = 1;
        columns = columns_;
        rows = rows_;
    }
    void build(float volume, ZSSystem::EnvSeMgr* list);

    struct IdEntry {
        QSULink<IdEntry> link{this};
        uint32_t id;
    };

    uint8_t gridGiven = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    pc_vec3 min;
    pc_vec3 max;
    float height = 0.0f;
    QSUList<IdEntry> ids;
    QSULink<IdEntry>* cursor = nullptr;

private:
    uint32_t takeId();
};

} // namespace ZSGame
