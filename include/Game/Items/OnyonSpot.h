// Defined in src/plugProjectTervaneU/onyons.
// The glowing spot under an Onion: a model effect whose texture scrolls while
// the game runs and whose colour is the Onion's. Its kind loads the spot's
// model and animations once and makes spots on request.
#pragma once

#include <cstdint>

#include "ModelEffect.h"
#include "Sys/MatAnimation.h"
#include "Vector3.h"

class Q3DModelData;

namespace efx {

// The letters ONY_SPOT, the first the most significant byte.
constexpr uint64_t kOnyonSpotId = 0x4F4E595F53504F54ull;

// What a spot is made from: where it glows and in which Onion's colour.
class OnyonSpotArg final : public ModelEffectCreateArg {
public:
    enum Colour : int { kBlue = 0, kRed = 1, kYellow = 2, kColourCount = 3 };

    OnyonSpotArg(const Vector3f& position, int colour) : mPosition(position), mColour(colour) {}
    uint64_t getId() override { return kOnyonSpotId; }

    Vector3f mPosition;
    int mColour;
};

class OnyonSpot : public ModelEffect {
public:
    static constexpr float kScrollSpeed = 30.0f; // frames a second

    explicit OnyonSpot(SysShape::Model* model_) { model = model_; }
    ~OnyonSpot() override;
    OnyonSpot(const OnyonSpot&) = delete;
    OnyonSpot& operator=(const OnyonSpot&) = delete;

    // The texture scrolls unless the game is fully paused; the colour keeps
    // its frame.
    void onEntry() override;
    void getBoundingSphere(Sys::Sphere& out) override;
    bool useCylinderCulling() override { return true; }
    void getBoundingCylinder(Sys::Cylinder& out) override;

    void setAnimations(Sys::MatBaseAnimation* texture, Sys::MatBaseAnimation* colour);

    Sys::MatLoopAnimator mTexAnimator;
    Sys::MatLoopAnimator mColourAnimator;
};

class OnyonSpotData : public ModelEffectData {
public:
    static constexpr const char* kArchivePath = "user/Tervane/effect/modeleffect.szs";
    static constexpr uint32_t kModelFlags = 0x21020000;

    OnyonSpotData() = default;
    ~OnyonSpotData() override;
    OnyonSpotData(const OnyonSpotData&) = delete;
    OnyonSpotData& operator=(const OnyonSpotData&) = delete;

    void setup() override { load(); }
    uint64_t getId() override { return kOnyonSpotId; }
    // A spot at the argument's place in its colour; the argument must be a
    // spot's.
    ModelEffect* create(ModelEffectCreateArg* arg) override;

    // The model and its animations from the effect archive; a missing
    // archive or model stops the program.
    void load();

    Q3DModelData* mModelData = nullptr;
    Sys::MatTexAnimation mTexAnimation;
    Sys::MatTevRegAnimation mColourAnimations[OnyonSpotArg::kColourCount];
};

} // namespace efx
