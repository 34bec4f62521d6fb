// 2D animations as the panes see them: every animation names its kind, and a
// transform animation answers the transform of one of its entries at its
// current frame. The animation files and their other kinds fill in the rest.
#pragma once

#include <cstdint>

// The transform an entry of a transform animation has at a frame. Angles are
// 16-bit fractions of a full turn.
struct Q2DTransformInfo {
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
    int16_t rotationX = 0, rotationY = 0, rotationZ = 0;
    float translationX = 0.0f, translationY = 0.0f, translationZ = 0.0f;
};

class Q2DAnmBase {
public:
    enum Kind : int32_t {
        KindTransform = 0,
        KindColor = 1,
        KindTexPattern = 2,
        KindTexSRT = 4,
        KindTevReg = 5,
        KindVisibility = 6,
        KindVertexColor = 7,
    };

    explicit Q2DAnmBase(int32_t kind) : mKind(kind) {}
    virtual ~Q2DAnmBase() = default;

    int32_t getKind() const { return mKind; }
    float getFrame() const { return mFrame; }
    void setFrame(float frame) { mFrame = frame; }
    int16_t getFrameMax() const { return mFrameMax; }

protected:
    uint8_t mLoopMode = 0;
    int16_t mFrameMax = 0;
    float mFrame = 0.0f;
    int32_t mKind;
};

class Q2DAnmTransform : public Q2DAnmBase {
public:
    Q2DAnmTransform() : Q2DAnmBase(KindTransform) {}
    // The base form holds no tables: every entry stands still at the identity.
    virtual void getTransform(uint16_t index, Q2DTransformInfo* out) const;
};

class Q2DAnmColor : public Q2DAnmBase {
public:
    Q2DAnmColor() : Q2DAnmBase(KindColor) {}
};
class Q2DAnmTexPattern : public Q2DAnmBase {
public:
    Q2DAnmTexPattern() : Q2DAnmBase(KindTexPattern) {}
};
class Q2DAnmTextureSRTKey : public Q2DAnmBase {
public:
    Q2DAnmTextureSRTKey() : Q2DAnmBase(KindTexSRT) {}
};
class Q2DAnmTevRegKey : public Q2DAnmBase {
public:
    Q2DAnmTevRegKey() : Q2DAnmBase(KindTevReg) {}
};
class Q2DAnmVisibilityFull : public Q2DAnmBase {
public:
    Q2DAnmVisibilityFull() : Q2DAnmBase(KindVisibility) {}
};
class Q2DAnmVtxColor : public Q2DAnmBase {
public:
    Q2DAnmVtxColor() : Q2DAnmBase(KindVertexColor) {}
};
