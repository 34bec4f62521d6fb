// Material animations: texture-matrix and TEV-register animations of the 3D
// library bound to one model data, and the animators that play them looping
// or back and forth. Models may share a model data, so an animator hooks its
// animation onto the materials again every time it advances, before its
// model is calculated.
#pragma once

#include <cstdint>

class Q3DAnmBase;
class Q3DAnmTextureSRTKey;
class Q3DAnmTevRegKey;
class Q3DModelData;
class Q3DTexMtxAnm;
class Q3DTevColorAnm;
class Q3DTevKColorAnm;

namespace Sys {

class MatBaseAnimation {
public:
    virtual ~MatBaseAnimation() {}

    // Loads the animation from a resource of `length` bytes (-1: the size
    // its header gives). A resource that holds another kind of animation
    // leaves none, with one line.
    virtual void setAnimData(void* resource, int32_t length = -1) = 0;
    virtual Q3DAnmBase* getAnimation() { return animation; }
    virtual void attach() = 0;
    virtual void detach() = 0;

    // Stores the model data, then loads the animation.
    void connect(void* resource, Q3DModelData* data, int32_t length = -1);
    float getFrameMax();

    Q3DModelData* modelData = nullptr;
    Q3DAnmBase* animation = nullptr;

protected:
    // The animation of the resource when it is of the kind `Anm`; null and
    // deleted otherwise. Stops the program when one is already loaded.
    template <typename Anm>
    Anm* load(void* resource, int32_t length, const char* kind);
};

class MatTexAnimation : public MatBaseAnimation {
public:
    void setAnimData(void* resource, int32_t length = -1) override;
    void attach() override;
    void detach() override;
    Q3DAnmTextureSRTKey* texAnimation() const;

    Q3DTexMtxAnm* texMtxAnimators = nullptr;
};

class MatTevRegAnimation : public MatBaseAnimation {
public:
    void setAnimData(void* resource, int32_t length = -1) override;
    void attach() override;
    void detach() override;
    Q3DAnmTevRegKey* tevAnimation() const;

    Q3DTevColorAnm* colorAnimators = nullptr;
    Q3DTevKColorAnm* konstAnimators = nullptr;
};

class MatBaseAnimator {
public:
    // forward's answers.
    enum : int { kInRange = 0, kAtStart = 1, kAtEnd = 2, kNoAnimation = 0x8000 };

    virtual ~MatBaseAnimator() {}
    // Unhooks the current animation, hooks the new one, frame 0.
    virtual void start(MatBaseAnimation* anim);
    virtual void onStart() {}
    virtual void doAnimate(float step) { (void)step; }

    // Advances by `speed` frames per second of game time; nothing without
    // an animation.
    void animate(float speed);
    // Frame 0 for a negative frame (answers 0); else min(frame, max),
    // answering max. The animation's shown frame is left alone.
    float setCurrFrame(float newFrame);
    int forward(float step);

    MatBaseAnimation* animation = nullptr;
    float frame = 0.0f;

protected:
    // The loaded animation; stops the program when there is none.
    Q3DAnmBase* loaded();
};

// Plays to the last frame, shows it once, then starts again at 0.
class MatLoopAnimator : public MatBaseAnimator {
public:
    void doAnimate(float step) override;
};

// Plays forward to the last frame, then backward to 0, and so on.
class MatRepeatAnimator : public MatBaseAnimator {
public:
    void onStart() override { forwardDirection = true; }
    void doAnimate(float step) override;

    bool forwardDirection = true;
};

} // namespace Sys
