// The shadow-volume drawers: a short cylinder per round shadow counted into
// the frame's alpha, then one quad over the screen darkens the counted
// pixels. Cylinders come in three levels of detail with big-endian display
// lists over one shared array of positions.
#pragma once

#include <cstdint>

#include "Game/ShadowMgr.h"
#include "pc_port/gx/gx.h"

namespace Game {

namespace shadow_cylinder {

constexpr int kLevels = 3;
constexpr int kPositions = 48;

struct Level {
    std::uint8_t sides;
    const std::uint8_t* displayList;
    int sizeWord;
};

// The shared positions (three floats each) and the three levels, built on
// first use.
const float* positions();
const Level& level(int index);

} // namespace shadow_cylinder

// Counts with add and subtract blending through a half-size alpha copy.
class ShadowCylinder2 : public CylinderBase {
public:
    ShadowCylinder2(ShadowParms* parms, const uint8_t* colour);
    ~ShadowCylinder2() override;

    void setupView(int view) override; // the copy image of that view
    void drawInit() override;
    void drawCylinder(const Matrix34f& matrix, int level) override;
    void drawFinish() override;

    int mImageCount = 1;
    int mImageWidth = 0;
    int mImageHeight = 0;
    std::uint8_t* mImages[2] = {nullptr, nullptr};
    GXTexObj mTextures[2] = {};
    int mBufferIndex = 0;
};

// Counts with two depth tests and blends with the frame's alpha directly.
class ShadowCylinder3 : public CylinderBase {
public:
    ShadowCylinder3(ShadowParms* parms, const uint8_t* colour);

    void setupView(int) override {}
    void drawInit() override;
    void drawCylinder(const Matrix34f& matrix, int level) override;
    void drawFinish() override;
};

} // namespace Game
