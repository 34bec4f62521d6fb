// Material animations bound to a model data, and their players.
#include <cstdio>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/MatAnimation.h"
#include "System.h"

namespace Sys {
namespace {

// Loads texture-matrix and TEV-register animations, hooks them into a model's material table and
// moves their frames. connect stores the model data before the subclass loads the resource, since
// material ids are resolved against that data. An animator holds one animation at a time: start
// swaps it, and animate hooks it again, turns speed into a frame step and leaves the playing rule
// to doAnimate. A failed load leaves the animation empty; attaching it then does nothing, but
// advancing it panics.
const char* const kSysMaterialAnimSource = "sysGCU/sysMaterialAnim";

// Seconds per game frame; the nominal frame before the system exists.
float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }

} // namespace

// A negative length means the size is unknown, and the loader gets the resource alone. A null from
// the loader also fails the cast, so it ends like a resource of another kind: a message and a null
// return.
template <typename Anm>
Anm* MatBaseAnimation::load(void* resource, int32_t length, const char* kind) {
    if (animation) QUTException::panic(kSysMaterialAnimSource, __LINE__, "Z2Assert");
    Q3DAnmBase* anm = length >= 0 ? Q3DAnmLoader::load(resource, uint32_t(length)) : Q3DAnmLoader::load(resource);
    auto* typed = dynamic_cast<Anm*>(anm);
    if (!typed) {
        // A damaged file or another kind under this name: no animation
        // rather than a wrong cast.
        std::fprintf(stderr, "[PC Port] Sys::MatBaseAnimation: the resource holds no %s animation\n", kind);
        delete anm;
    }
    return typed;
}

void MatBaseAnimation::connect(void* resource, Q3DModelData* data, int32_t length) {
    if (modelData) QUTException::panic(kSysMaterialAnimSource, __LINE__, "Z2Assert");
    modelData = data;
    setAnimData(resource, length);
}

float MatBaseAnimation::getFrameMax() {
    if (!animation) QUTException::panic(kSysMaterialAnimSource, __LINE__, "Z2Assert");
    return float(animation->getFrameMax());
}

void MatTexAnimation::setAnimData(void* resource, int32_t length) {
    Q3DAnmTextureSRTKey* anm = load<Q3DAnmTextureSRTKey>(resource, length, "texture-matrix");
    if (!anm) return;
    animation = anm;
    anm->resolveMaterialIds(modelData);
    texMtxAnimators = anm->createAnmSlots();
}

Q3DAnmTextureSRTKey* MatTexAnimation::texAnimation() const { return static_cast<Q3DAnmTextureSRTKey*>(animation); }

void MatTexAnimation::attach() {
    if (!animation || !modelData) return;
    // The first attach on a material without its texture matrix makes the
    // matrix and hooks nothing; the second hooks the animation.
    if (modelData->materialTable.attachTexMtxAnimation(texAnimation()) == 4) {
        modelData->materialTable.attachTexMtxAnimation(texAnimation());
    }
}

void MatTexAnimation::detach() {
    if (animation && modelData) modelData->materialTable.detachTexMtxAnimation(texAnimation());
}

void MatTevRegAnimation::setAnimData(void* resource, int32_t length) {
    Q3DAnmTevRegKey* anm = load<Q3DAnmTevRegKey>(resource, length, "TEV-register");
    if (!anm) return;
    animation = anm;
    anm->resolveMaterialIds(modelData);
    anm->createAnmSlots(&colorAnimators, &konstAnimators);
}

Q3DAnmTevRegKey* MatTevRegAnimation::tevAnimation() const { return static_cast<Q3DAnmTevRegKey*>(animation); }

void MatTevRegAnimation::attach() {
    if (animation && modelData) modelData->materialTable.attachTevRegAnimation(tevAnimation());
}

void MatTevRegAnimation::detach() {
    if (animation && modelData) modelData->materialTable.detachTevRegAnimation(tevAnimation());
}

Q3DAnmBase* MatBaseAnimator::loaded() {
    if (!animation || !animation->animation) QUTException::panic(kSysMaterialAnimSource, __LINE__, "Z2Assert");
    return animation->animation;
}

void MatBaseAnimator::start(MatBaseAnimation* anim) {
    // Detach comes first: restarting the same animation in the other order would leave it
    // unhooked. A null anim just stops the current one.
    if (animation) animation->detach();
    animation = anim;
    if (animation) animation->attach();
    frame = 0.0f;
    onStart();
}

void MatBaseAnimator::animate(float speed) {
    if (!animation) return;
    // Speed counts frames per second: 30 at a frame time of 1/60 second gives a step of 0.5.
    const float step = speed * frameTime();
    // Another model sharing the model data may have hooked its own.
    animation->attach();
    doAnimate(step);
}

// Moves the animator's own frame; the Q3D animation hears of it at the next advance. A negative
// frame returns 0, other input returns the maximum.
float MatBaseAnimator::setCurrFrame(float newFrame) {
    const float max = float(loaded()->getFrameMax());
    if (newFrame < 0.0f) {
        frame = 0.0f;
        return 0.0f;
    }
    frame = newFrame < max ? newFrame : max;
    return max;
}

// Clamps at both ends and reports which was hit. With a maximum of 30, 29.5 plus 1 gives 30 and
// kAtEnd; landing exactly on 0 still counts as kInRange.
int MatBaseAnimator::forward(float step) {
    if (!animation) return kNoAnimation;
    Q3DAnmBase* anm = loaded();
    const float max = float(anm->getFrameMax());
    frame += step;
    int status = kInRange;
    if (frame < 0.0f) {
        frame = 0.0f;
        status = kAtStart;
    } else if (frame >= max) {
        frame = max;
        status = kAtEnd;
    }
    anm->setFrame(frame);
    return status;
}

void MatLoopAnimator::doAnimate(float step) {
    if (!animation) return;
    Q3DAnmBase* anm = loaded();
    const float max = float(anm->getFrameMax());
    frame += step;
    if (frame < 0.0f) {
        frame = 0.0f;
        anm->setFrame(0.0f);
    } else if (frame >= max) {
        // The last frame is shown once; the overshoot is dropped.
        anm->setFrame(max);
        // From 29.5 with a maximum of 30, a step of 1 shows 30 now and counts on from 0 next time.
        frame = 0.0f;
    } else {
        anm->setFrame(frame);
    }
}

// Plays back and forth: at 29.5 with a maximum of 30, a step of 1 stops at 30 and turns, so the
// next call shows 29. A negative step that runs below 0 while playing forward leaves the direction
// forward.
void MatRepeatAnimator::doAnimate(float step) {
    if (!animation) return;
    Q3DAnmBase* anm = loaded();
    const float max = float(anm->getFrameMax());
    frame += forwardDirection ? step : -step;
    if (frame < 0.0f) {
        frame = 0.0f;
        if (!forwardDirection) forwardDirection = true;
    } else if (frame >= max) {
        frame = max;
        if (forwardDirection) forwardDirection = false;
    }
    anm->setFrame(frame);
}

} // namespace Sys
