// Read most in src/plugProjectTervaneU/map.
// Water on a map: axis-aligned boxes whose top is a surface creatures sink
// into, and which can drain away. A drained box leaves the search list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BoundBox.h"
#include "Matrix34f.h"
#include "Sys/Sphere.h"

class Stream;

class Q3DModelData;
class QUTNameTab;
class QUTTexture;

namespace SysShape {
class Model;
}

namespace Sys {
class MatTexAnimation;
class MatLoopAnimator;
} // namespace Sys

namespace Game {

class SeaMgr;

class WaterBox {
public:
    uint8_t flag = 1;

    WaterBox() = default;
    virtual ~WaterBox() = default;
    WaterBox(const WaterBox&) = delete;
    WaterBox& operator=(const WaterBox&) = delete;

    virtual bool inWater(const Sys::Sphere&) { return false; }
    virtual bool inWaterXZ(const Sys::Sphere&) { return false; }
    virtual float getSeaLevel() = 0;
    virtual float* getSeaHeightPtr() = 0;
    // True in the frame the box finishes draining.
    virtual bool update() = 0;
    virtual void startDown(float) {}
    virtual void startUp() {}
    virtual void hook() {}
    virtual void doAnimation() {}
    virtual void doEntry() {}
    virtual void doSetView(int) {}
    virtual void doViewCalc() {}
    virtual void doSimulation() {}
    virtual void doDirectDraw() {}
    virtual void attachModel(Q3DModelData*, Sys::MatTexAnimation*, float) {}
    virtual void calcModel() {}

    // Whether the box is in a sea manager's search list.
    bool isListed() const { return listOwner != nullptr; }
    WaterBox* nextListed() const { return listNext; }

protected:
    friend class SeaMgr;
    // The search list is intrusive so that a box can leave it from inside the
    // walk over it; leaving clears all three.
    SeaMgr* listOwner = nullptr;
    WaterBox* listPrev = nullptr;
    WaterBox* listNext = nullptr;
};

class AABBWaterBox final : public WaterBox {
public:
    enum State : int16_t { kStill = 0, kDraining = 1, kDrained = 3 };
    static constexpr float kBottomDrop = 1000.0f; // the box reaches this far below its data

    int16_t state = kStill;
    float levelOffset = 0;
    float drainTarget = 0;
    BoundBox box;
    float baseLevel = 0;
    float surface = 0;
    float drainSpeed = 0;
    float scaleX = 1, scaleZ = 1;
    float centerX = 0, surfaceHeight = 0, centerZ = 0;
    SysShape::Model* model = nullptr;
    Sys::MatLoopAnimator* texAnimator = nullptr;
    QUTNameTab* textureNames = nullptr; // the model's texture table; none without the placeholder
    int dummyTextureIndex = -1;         // the placeholder texture of the water model

    explicit AABBWaterBox(const BoundBox& b);
    ~AABBWaterBox() override;

    bool inWater(const Sys::Sphere& s) override;
    bool inWaterXZ(const Sys::Sphere& s) override;
    float getSeaLevel() override { return baseLevel + levelOffset; }
    float* getSeaHeightPtr() override { return &surface; }
    bool update() override;
    // The update over the given frame time.
    bool step(float frameTime);
    void startDown(float target) override;
    [[noreturn]] void startUp() override;
    // Places the water model (size S units square) over the box.
    void attachModel(Q3DModelData* data, Sys::MatTexAnimation* animation, float size) override;
    void calcModel() override;
    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewNo) override;
    void doViewCalc() override;

private:
    // The placeholder texture shows `picture` (none: it keeps what it shows).
    void takePicture(const QUTTexture* picture);
};

class MapMgr;

class SeaMgr {
public:
    // More than any map holds: a larger count in a file is corrupt.
    static constexpr int kMaxBoxes = 4096;

    MapMgr* map = nullptr;                        // told when a box has drained
    void* modelData = nullptr;                    // the water model file every box stretches
    Q3DModelData* waterModel = nullptr;           // loaded from it
    Sys::MatTexAnimation* texAnimation = nullptr; // its texture animation

    // The water archive with its model and texture animation: the
    // split-screen water in two-player modes; a missing one stops the program.
    void loadResources(bool twoPlayer);

    SeaMgr() = default;
    ~SeaMgr();
    SeaMgr(const SeaMgr&) = delete;
    SeaMgr& operator=(const SeaMgr&) = delete;

    // Appends the boxes of a "waterbox.txt" stream. A file cut short or
    // holding a bad count is refused with one log line and adds nothing.
    bool read(Stream& s);
    // Copies of the unit's boxes placed by the room matrix.
    void addUnitWaterBoxes(SeaMgr& unit, const Matrix34f& m);
    // Every listed box's update; tells the map when one drained.
    void update();
    void update(float frameTime);
    WaterBox* findWater(const Sys::Sphere& s);
    WaterBox* findWaterXZ(const Sys::Sphere& s);

    void doAnimation();
    void doEntry();
    void doSetView(int viewNo);
    void doViewCalc();

    // Appends a new box to the search list; the manager owns it.
    AABBWaterBox* addBox(const BoundBox& b);
    void remove(WaterBox* box);
    WaterBox* firstListed() const { return head; }
    int listedCount() const;
    int boxCount() const { return int(boxes.size()); }
    AABBWaterBox* boxAt(int i) const { return boxes[size_t(i)].get(); }

private:
    void append(WaterBox* box);

    WaterBox* head = nullptr;
    WaterBox* tail = nullptr;
    // Every box made, listed or drained: drained boxes still exist.
    std::vector<std::unique_ptr<AABBWaterBox>> boxes;
};

} // namespace Game
