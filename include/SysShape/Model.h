// Models: a 3D-library model instance with a joint tree that mirrors its
// skeleton, shape hiding by joint, material-animation sets, a rough bounding
// sphere and the view-matrix passes.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Sys/Sphere.h"
#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DJoint;
class Q3DModel;
class Q3DModelData;

namespace SysShape {

class Model;

class MtxObject {
public:
    virtual ~MtxObject() {}
    virtual pc_mtx34* getMatrix(int index) = 0;
    virtual bool isModel() = 0;
};

struct Joint : public CNode {
    Joint();
    ~Joint() override {}

    void init(uint16_t jointIndex, Model* owner, Q3DJoint* joint);
    // The animated world matrix in the model's matrix buffer.
    pc_mtx34* getWorldMatrix();

    Q3DJoint* q3dJoint = nullptr;
    Vector3f boundsMin;
    Vector3f boundsMax;
    Model* model = nullptr;
    uint16_t index = 0;
};

class Model : public MtxObject {
public:
    // The 3D model over `data` with the attach flags and view count; its
    // joints; no joint driven by an animation.
    Model(Q3DModelData* data, uint32_t modelFlags, uint32_t views);
    ~Model() override {}

    pc_mtx34* getMatrix(int index) override;
    bool isModel() override { return true; }
    virtual bool isVisible() { return visible; }
    // Whether the camera of some active viewport of the current graphics
    // object sees the sphere; kept as the answer of isVisible ().
    bool isVisible(const Sys::Sphere& sphere);
    virtual void hide();
    virtual void show();
    virtual void hidePackets();
    virtual void showPackets();
    virtual void jointVisible(bool on, int jointIndex);
    virtual void jointVisible(bool on, Joint* joint);

    void clearAnimatorAll();
    int getJointIndex(const char* name);
    // Null for an absent name.
    Joint* getJoint(const char* name);

    // Mode 0: a fresh animation set for every material; mode 1 stops the
    // program; other modes nothing.
    static void enableMaterialAnim(Q3DModelData* data, int mode);
    void enableMaterialAnim(int mode);

    Vector3f getRoughCenter();
    float getRoughBoundingRadius();

    // One process-wide pass: buffered after the update, immediate from each
    // viewport's draw.
    static void setViewCalcPassBuffered();
    static void setViewCalcPassImmediate();
    static bool isViewCalcPassBuffered();
    bool needViewCalc();
    void viewCalc();
    void setCurrentViewNo(uint32_t view);
    bool isMtxImmediate();

    bool materialAnimated = false;
    bool visible = false; // the last sphere test's answer; no camera has seen it before the first
    Q3DModel* q3dModel = nullptr;
    int32_t jointCount = 0;
    Joint* joints = nullptr;

private:
    void buildJointTree();
    void setJointShapesHidden(int jointIndex, bool hidden);
};

} // namespace SysShape
