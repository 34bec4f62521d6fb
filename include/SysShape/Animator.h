// Skeletal animators: one plays an animation of an animation list on a model,
// passing every key event it crosses to a listener, looping between
// loop-start and loop-end events and reporting the end once per start. A
// blend animator cross-fades from one animator's animation to another's with
// a weight curve.
#pragma once

#include <cstdint>

#include "SysShape/AnimMgr.h"

class Q3DMtxCalc;

namespace SysShape {

class BlendFunction;
class Model;

class MotionListener {
public:
    virtual ~MotionListener() {}
    virtual void onKeyEvent(const KeyEvent& event) = 0;
};

class BaseAnimator {
public:
    virtual ~BaseAnimator() {}
    // The matrix calculator the model's joints use.
    virtual Q3DMtxCalc* getCalc() = 0;
};

class Animator : public BaseAnimator {
public:
    enum : uint8_t { kEndSent = 1, kFinishing = 2, kExplicit = 0x80 };

    Q3DMtxCalc* getCalc() override;
    // Advances by `speed` frames (scaled by the frame-time correction of the
    // calling thread), firing the key events passed; nothing without an
    // animation.
    virtual void animate(float speed);

    // The manager's animation `id`; an id it lacks stops the program.
    void startAnim(int id, MotionListener* newListener);
    // An animation from outside the manager: no listener, frame-by-type
    // seeking refused.
    void startExAnim(AnimInfo* info);
    void setCurrFrame(float newFrame);
    // 1000 seeks the last frame; another type the first event of that type
    // (no such event: nothing changes).
    void setFrameByKeyType(int32_t type);
    void setLastFrame();
    bool assertValid(Model* model) { return (void)model, true; }

    // The playing animation's frame count; one frame when its data failed
    // to load, so that the end still comes.
    int32_t frameCount() const;

    MotionListener* listener = nullptr;
    float frame = 0.0f;
    AnimInfo* animation = nullptr;
    AnimMgr* manager = nullptr;
    KeyEvent* nextKey = nullptr;
    uint8_t flags = 0;

private:
    // Fires the events the frame has passed; stops after a loop jump.
    void fireKeys();
    void endIfPastLast();
    void seek(float newFrame);
};

class BlendAnimator : public BaseAnimator {
public:
    // The blend calculator while blending, else the first animator's.
    Q3DMtxCalc* getCalc() override;

    // Both animators start the manager's animation 0 (a manager without one
    // stops the program), and the blend calculator is made over it.
    void setAnimMgr(AnimMgr* mgr);
    // The caller starts the two animations itself.
    void startBlend(BlendFunction* function, float length, MotionListener* listener);
    void endBlend();
    // The second animation's weight; outside [0, 1] stops the program.
    void setWeight(float weight);
    void animate(BlendFunction* function, float blendSpeed, float speed1, float speed2);

    Animator first;
    Animator second;
    float blendFrame = 0.0f;
    float blendLength = 0.0f;
    MotionListener* blendListener = nullptr;
    bool blending = false;
    bool blendEndSent = false;
    Q3DMtxCalc* calc = nullptr;
};

} // namespace SysShape
