// A model instance: one drawable use of a model data, with what instances
// cannot share: its joint and draw matrices (a matrix buffer), its vertex
// buffer, a draw packet per material and per shape, a base transform and
// scale, and optional deformers and calculators. Per frame: calc (joint
// matrices, envelopes, deformers), entry (materials animated and their
// packets entered into the draw buffers), then, once the camera is set,
// viewCalc (draw, normal, NBT and billboard matrices).
//
// Everything is allocated at attach time; the model frees only itself (the
// packets, lists and matrices go with their heap).
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DModelData;
class Q3DMtxBuffer;
class Q3DMatPacket;
class Q3DShapePacket;
class Q3DClusterSet;
class Q3DModel;

// Deforms the instance's vertices with its matrix buffer; flag bit 1
// follows model flag 0x4 and bit 0 model flag 0x8 before each use.
class Q3DSkinningDeformer {
public:
    virtual void deform(Q3DVertexBuffer* vertices, Q3DMtxBuffer* matrices) { (void)vertices, (void)matrices; }
    virtual ~Q3DSkinningDeformer() = default;

    void deformModel(Q3DModel* model);

    uint32_t flags = 0;
};

// Work a game object adds to a model's calculation.
class Q3DModelHook {
public:
    // After the vertex-colour calculator.
    virtual void calcModel(Q3DModel* model) { (void)model; }
    // First of the calculation's extra steps.
    virtual void calcModelData(Q3DModelData* data) { (void)data; }
    virtual ~Q3DModelHook() = default;
};

class Q3DModel {
public:
    // Model flags. Bits 0-1: the draw-matrix mode (0 view x joints, 1 joints
    // alone, 2 view x scaled base x joints from an identity walk with the
    // model's own view matrix, 3 none).
    static constexpr uint32_t kDrawMtxMode = 0x3;
    static constexpr uint32_t kIdentityWalk = 0x2;
    static constexpr uint32_t kFlag4 = 0x4;
    static constexpr uint32_t kFlag8 = 0x8;
    // No envelope blending, so matrix slots holding a joint are reused.
    static constexpr uint32_t kReuseSlots = 0x10;
    // Attach flags.
    static constexpr uint32_t kUseSharedLists = 0x80000;
    static constexpr uint32_t kMakeSharedLists = 0x20000;
    static constexpr uint32_t kSingleLists = 0x40000;

    using Callback = void (*)(Q3DModel* model, int phase);

    Q3DModel() { initialize(); }
    virtual void update();
    virtual void entry();
    virtual void calc();
    virtual void calcMaterial();
    virtual void calcDiffTexMatrices();
    virtual void viewCalc();
    virtual ~Q3DModel() = default;

    // No model data, flags 0, unit scale, identity matrices, nothing else.
    void initialize();
    // Builds the instance over `data` with `views` views (at least 1): its
    // matrix buffer, packets and display lists as `attachFlags` say; 0.
    int attachModelData(Q3DModelData* data, uint32_t attachFlags, uint32_t views);
    int createShapeDisplayLists(uint32_t displayListFlags);
    // 5 for a kind other than 0 and 1.
    int createShapeTexMatrices(int kind);
    void lock();
    void makeDisplayLists();
    void updateDisplayLists();
    void setVtxColorCalc(Q3DVtxColorCalc* calc, uint32_t mode);
    void calcEnvelopeMatrices();
    void calcNormalMatrices();
    void calcNbtMatrices();
    void calcBillboards();

    // The model data the VR facing log has reported, for tests.
    static void resetVrFacingLog();

    Q3DModelData* modelData;
    uint32_t flags;
    uint32_t displayListFlags;
    Callback calcCallback;
    float scale[3];
    pc_mtx34 baseMatrix;
    pc_mtx34 viewMatrix;
    Q3DMtxBuffer* mtxBuffer;
    Q3DVertexBuffer vertexBuffer;
    Q3DMatPacket* matPackets;
    Q3DShapePacket* shapePackets;
    Q3DClusterSet* clusterDeformer;
    Q3DSkinningDeformer* skinningDeformer;
    Q3DVtxColorCalc* vtxColorCalc;
    Q3DModelHook* modelHook;     // its calcModel after the vertex colours
    Q3DModelHook* modelDataHook; // its calcModelData first

private:
    void enterSysFlags();
    void giveMatrixSources();
    int attachMaterialPacket(Q3DMatPacket& packet, uint32_t index, uint32_t attachFlags);
};
