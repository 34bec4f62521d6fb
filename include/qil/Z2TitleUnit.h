// The title scene's models: loading a model or an animation from the scene's
// archives, placing a model on the scene's ground from a unit's plane
// position, direction and scale, entering it into the current draw buffers,
// and the three background units (the ground, the background creature and
// the camera rig that carries the camera along its animated path).
#pragma once

#include <cstdint>
#include <memory>

#include "Sys/MatAnimation.h"
#include "Vector3.h"
#include "qil/3DGraph.h"

class Q3DAnmTransform;
class Q3DModel;
class Q3DModelData;
class Q3DMtxCalc;
class QKRArchive;

namespace qil::title {

// The archive's model file; the program stops naming it when it is missing
// or unreadable.
Q3DModelData* loadSceneModel(QKRArchive* archive, const char* name, const char* source);
// The scene's joint animations drive their model's root joint.
void driveRoot(Q3DModelData* data, Q3DMtxCalc* calc);
// A fresh instance over the model data (null for null data).
std::unique_ptr<Q3DModel> makeSceneModel(Q3DModelData* data);
// The model at (x, 0, -y) of the ground, its +z turned to the plane
// direction, scaled uniformly.
void placeOnGround(Q3DModel& model, const Vector2f& position, const Vector2f& direction, float scale);
// The model's matrices at its animations' current frames, its packets in
// the current draw buffers, its view matrices from the library's view.
void enterSceneModel(Q3DModel& model);

// One looping or once-played joint animation on a model data's root joint.
struct SceneAnimation {
    void load(QKRArchive* archive, const char* name, Q3DModelData* data, bool loops);
    void restart() { frame = entry.start; }
    void toEnd() { frame = entry.end; }
    // One game frame of play at `rate` frames per game frame.
    void advance(float rate);
    Q3DAnmTransform* transform() const;

    E3DAnimEntry entry;
    Q3DMtxCalc* calc = nullptr;
    float frame = 0.0f;
};

// The ground: its wait motion, and the wind's motion blended in while the
// wind blows.
class TMapBase {
public:
    ~TMapBase();
    void load(QKRArchive* season);
    void startWind(float seconds);
    void update();
    void entry();
    // The wind motion's weight; the wait motion takes the rest.
    float windWeight() const;

    std::unique_ptr<Q3DModel> model;
    Q3DModelData* data = nullptr;
    SceneAnimation wait, wind;
    Q3DMtxCalc* blend = nullptr;
    std::uint32_t windCount = 0, windTotal = 0;
};

// A creature crossing the far background once.
class TBGEnemyBase {
public:
    ~TBGEnemyBase();
    void load(QKRArchive* season);
    void restart() { motion.restart(); }
    void update();
    void entry();

    std::unique_ptr<Q3DModel> model;
    Q3DModelData* data = nullptr;
    SceneAnimation motion;
};

// The camera rig: its joint "black_plane" is where the camera hangs.
class TBlackPlane {
public:
    ~TBlackPlane();
    // "cam.bmd" with its path "cam.bck" and its colours "cam.brk" (every
    // material animated); the program stops without any of them.
    void load(QKRArchive* season);
    void restart() {
        path.restart();
        colourFrame = 0.0f;
    }
    void toEnd() {
        path.toEnd();
        colourFrame = colourEnd;
    }
    void update();
    void entry();
    // The camera joint's world position after the last update.
    Vector3f cameraJoint() const;
    void loadColours(QKRArchive* season);

    std::unique_ptr<Q3DModel> model;
    Q3DModelData* data = nullptr;
    SceneAnimation path;
    // Played once with the path, ending two frames before its last.
    Sys::MatTevRegAnimation colour;
    float colourFrame = 0.0f;
    float colourEnd = 0.0f;
    int cameraJointIndex = 0;
};

} // namespace qil::title
