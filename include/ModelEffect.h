// Effects drawn as models rather than as particles (the glowing spot under an
// Onion is one). An effect kind registers a data object with the particle
// manager, which makes effects on request and runs their animation, culling,
// entry and view passes every frame through its model-effect list.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Matrix34f.h"

class Camera;
class Graphics;
class Q3DModelData;
namespace Sys {
struct Cylinder;
struct Sphere;
} // namespace Sys
namespace SysShape {
class Model;
}

class ModelEffect {
public:
    // Viewports 0 and 1 start seeing the effect, viewport 2 not.
    ModelEffect();
    // Called once right after the particle manager made the effect.
    virtual void init() {}
    // The model follows the world matrix and calculates; then each viewport's
    // flag becomes its camera's verdict on the effect's bounds.
    virtual void doAnimation();
    // Shown while any viewport sees it; then onEntry; then the packets go
    // into the draw buffers.
    virtual void doEntry();
    // The model's view, its packets shown only where the effect is seen.
    virtual void doSetView(int viewNo);
    virtual void doViewCalc();
    // Before the model enters its packets; an effect animates its materials
    // here.
    virtual void onEntry() {}
    virtual void getBoundingSphere(Sys::Sphere& out) = 0;
    virtual bool useCylinderCulling() { return false; }
    virtual void getBoundingCylinder(Sys::Cylinder& out) { (void)out; }
    virtual ~ModelEffect() {}

    // The list's simulation and direct-draw passes: model effects have none.
    void doSimulation(float) {}
    void doDirectDraw(Graphics&) {}

    static constexpr int kViewports = 3;

    SysShape::Model* model = nullptr;
    Matrix34f worldMatrix;
    bool visible[kViewports];
};

// What a caller asks the particle manager for: the kind's 64-bit tag (eight
// characters read as a big-endian number), and whatever the kind adds.
class ModelEffectCreateArg {
public:
    virtual uint64_t getId() = 0;

protected:
    ~ModelEffectCreateArg() = default;
};

// An effect kind: its model data, loaded once, and the maker of its effects.
// Constructing one registers it with the particle manager; it lives for the
// section.
class ModelEffectData : public CNode {
public:
    // Runs the base setup, then appends itself under the particle manager's
    // data root; without a particle manager the program stops. A kind's own
    // setup runs once the kind is complete (its maker calls it).
    ModelEffectData();
    ~ModelEffectData() override;

    // Loads the kind's resources.
    virtual void setup() {}
    virtual uint64_t getId() = 0;
    // Null when the argument asks for nothing this kind can make.
    virtual ModelEffect* create(ModelEffectCreateArg* arg) = 0;

    // A cleared table of `count` model data.
    void allocModelData(int count);

    int32_t modelDataCount = 0;
    Q3DModelData** modelData = nullptr;

protected:
    // The list root: registers nowhere.
    struct RootTag {};
    explicit ModelEffectData(RootTag);
};

// The head of the particle manager's data list.
class ModelEffectDataRoot : public ModelEffectData {
public:
    static constexpr uint64_t kRootId = 0x524f4f54; // "ROOT"

    ModelEffectDataRoot() : ModelEffectData(RootTag{}) {}
    ~ModelEffectDataRoot() override {}

    uint64_t getId() override { return kRootId; }
    ModelEffect* create(ModelEffectCreateArg*) override { return nullptr; }
};
