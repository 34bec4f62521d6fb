// The TEV block of a 2D material: the textures, colour registers, konst
// colours and stages a material feeds the texture environment. What the
// pictures read of it is here; each operation's base form answers as a block
// that holds nothing.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class QUTTexture;

// A TEV colour register: four signed 16-bit components.
struct Q2DTevColor {
    int16_t r = 0, g = 0, b = 0, a = 0;
};

class Q2DTevBlock {
public:
    virtual ~Q2DTevBlock() = default;

    virtual Q2DTevColor* getTevColor(uint32_t) { return nullptr; }
    virtual GXColor* getTevKonstColor(uint32_t) { return nullptr; }
    virtual uint8_t getTevStageCount() const { return 1; }
    virtual QUTTexture* getTexture(uint32_t) const { return nullptr; }
    // Bits cleared in the mask give up the block's ownership of those
    // textures.
    virtual void maskTextureOwnership(uint8_t) {}
};
