// 2D materials as the pictures read them: the material colours, the number of
// texture-coordinate generators and the TEV block the material owns.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DTevBlock.h"

class Q2DColorBlock {
public:
    virtual ~Q2DColorBlock() = default;
    // Material colour of colour channel 0 or 1.
    GXColor* getMatColor(uint32_t i) { return &mMatColor[i & 1]; }

private:
    GXColor mMatColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
};

class Q2DTexGenBlock {
public:
    virtual ~Q2DTexGenBlock() = default;
    uint32_t getTexGenNum() const { return mTexGenNum; }
    void setTexGenNum(uint32_t count) { mTexGenNum = count; }

private:
    uint32_t mTexGenNum = 0;
};

class Q2DMaterial {
public:
    Q2DMaterial() = default;
    virtual ~Q2DMaterial() { delete mTevBlock; }
    Q2DMaterial(const Q2DMaterial&) = delete;
    Q2DMaterial& operator=(const Q2DMaterial&) = delete;

    Q2DColorBlock* getColorBlock() { return &mColorBlock; }
    Q2DTexGenBlock* getTexGenBlock() { return &mTexGenBlock; }
    Q2DTevBlock* getTevBlock() const { return mTevBlock; }
    // Takes the block; a block held before is destroyed.
    void setTevBlock(Q2DTevBlock* block) {
        if (block != mTevBlock) delete mTevBlock;
        mTevBlock = block;
    }

private:
    Q2DColorBlock mColorBlock;
    Q2DTexGenBlock mTexGenBlock;
    Q2DTevBlock* mTevBlock = nullptr;
};
