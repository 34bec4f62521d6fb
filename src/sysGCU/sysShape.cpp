// The entries of animation lists and their key events.
#include <climits>
#include <initializer_list>

#include "FrameTiming.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Animator.h"
#include "SysShape/BlendFunc.h"
#include "SysShape/Model.h"

#include <cstdio>

namespace SysShape {
namespace {

// Reads animation entries with their key events, plays them and blends two of them. An Animator
// takes an entry, advances the frame and hands passed keys to its listener, jumping back at loop
// ends and sending an end event when the frames run out. BlendAnimator runs two animators and
// writes their animations and weights into one blend calculation. A listener is called in the
// middle of an advance and may start another animation there, so the sent flags are set before the
// call.
const char* const kAnimationSource = "sysGCU/sysShapeAnimation";
const char* const kShapeSource = "sysGCU/sysShape";

// Frames from here on stand for "never" and are not chosen.
constexpr int32_t kNoFrame = 128000;

} // namespace

// Searches backwards from this key, so with several loops in the list the nearest start before it
// wins.
KeyEvent* KeyEvent::getPrevLoopStart() {
    for (CNode* n = prev; n; n = n->prev) {
        auto* key = static_cast<KeyEvent*>(n);
        if (key->type == kLoopStart) return key;
    }
    return nullptr;
}

// An entry is two strings, then frame and type pairs up to a frame of -1: "10 3 25 4 -1" gives two
// keys. On false, what was read so far stays with the entry for its manager to free.
bool AnimInfo::read(Stream& stream) {
    if (!textTokenFollows(stream)) return false;
    firstToken = stream.readString(nullptr, Stream::TOKEN_BUFFER_SIZE);
    if (!textTokenFollows(stream)) return false;
    fileName = stream.readString(nullptr, Stream::TOKEN_BUFFER_SIZE);
    name = fileName;
    for (;;) {
        if (!textTokenFollows(stream)) return false;
        const int32_t frame = stream.readInt();
        if (frame == -1) return true;
        if (!textTokenFollows(stream)) return false;
        auto* key = new KeyEvent;
        key->frame = frame;
        key->type = stream.readInt();
        keys.add(key);
    }
}

void AnimInfo::attach(Q3DModelData* modelData, void* resource, int32_t length) {
    if (!resource) QUTException::panic(kAnimationSource, __LINE__, "animData null!\n");
    Q3DAnmBase* anm = length >= 0 ? Q3DAnmLoader::load(resource, uint32_t(length)) : Q3DAnmLoader::load(resource);
    auto* transform = dynamic_cast<Q3DAnmTransform*>(anm);
    if (!transform) {
        // A damaged file or another kind of animation under this name: the
        // entry plays nothing rather than a wrong cast.
        std::fprintf(stderr, "[PC Port] SysShape::AnimInfo::attach: %s holds no transform animation\n", name);
        delete anm;
        animation = nullptr;
        calc = nullptr;
        return;
    }
    animation = transform;
    calc = Q3DMtxCalcAnimationCreate(modelData ? (modelData->flags & 0xF) : 0, animation);
}

KeyEvent* AnimInfo::getAnimKeyByType(int32_t type) {
    for (CNode* n = keys.child; n; n = n->next) {
        auto* key = static_cast<KeyEvent*>(n);
        if (key->type == type) return key;
    }
    return nullptr;
}

// Picks by frame, not by list order. The fraction is dropped, so 5.9 still finds a key at 5; of
// keys on the same frame the first in the list wins.
KeyEvent* AnimInfo::getLowestAnimKey(float frame) {
    const int32_t from = int32_t(frame);
    KeyEvent* best = nullptr;
    int32_t bestFrame = kNoFrame;
    for (CNode* n = keys.child; n; n = n->next) {
        auto* key = static_cast<KeyEvent*>(n);
        if (key->frame >= from && key->frame < bestFrame) {
            best = key;
            bestFrame = key->frame;
        }
    }
    return best;
}

namespace {

// The manager's animation of that id, or null.
AnimInfo* findAnim(AnimMgr* manager, int id) {
    if (!manager) return nullptr;
    for (CNode* n = manager->anims.child; n; n = n->next) {
        auto* info = static_cast<AnimInfo*>(n);
        if (info->id == id) return info;
    }
    return nullptr;
}

// Speed is in game frames; a frame that took longer than its smoothed time
// moves the animation by less, so the pose keeps pace with the smoothed
// clock rather than with the jitter.
float correctedSpeed(float speed) {
    const FrameTimeStats& stats = frame_timing::stats();
    // A raw time of 20 ms smoothed to 16 ms turns a speed of 1 into 0.8. Unless both times are
    // positive the speed stands as it is.
    if (stats.raw > 0.0f && stats.corrected > 0.0f) speed *= stats.corrected / stats.raw;
    return speed;
}

void checkWeight(float weight) {
    // The negated test also catches NaN.
    if (!(weight >= 0.0f && weight <= 1.0f)) QUTException::panic(kShapeSource, __LINE__, "Z2Assert");
}

// The calculation kind the owner gave the manager's model.
uint32_t calcKind(AnimMgr* manager) {
    Model* model = manager->model;
    if (!model || !model->q3dModel || !model->q3dModel->modelData) return 0;
    return model->q3dModel->modelData->flags & 0xF;
}

} // namespace

Q3DMtxCalc* Animator::getCalc() { return animation ? animation->calc : nullptr; }

int32_t Animator::frameCount() const {
    return animation && animation->animation ? animation->animation->getFrameMax() : 1;
}

void Animator::startAnim(int id, MotionListener* newListener) {
    AnimInfo* info = findAnim(manager, id);
    if (!info) QUTException::panic(kShapeSource, __LINE__, "go to hell !\n");
    animation = info;
    frame = 0.0f;
    nextKey = info->getLowestAnimKey(0.0f);
    listener = newListener;
    flags = 0;
}

// Plays an entry given directly rather than by id. With no listener and no next key it sends no
// events and never loops; it runs to its last frame and stays there.
void Animator::startExAnim(AnimInfo* info) {
    animation = info;
    listener = nullptr;
    frame = 0.0f;
    nextKey = nullptr;
    flags = kExplicit;
}

// Keys skipped over send no events; a key on the new frame itself is still to come. Clearing the
// flags lets the end event be sent again.
void Animator::seek(float newFrame) {
    frame = newFrame;
    nextKey = animation ? animation->getLowestAnimKey(newFrame) : nullptr;
    flags = 0;
}

void Animator::setCurrFrame(float newFrame) { seek(newFrame); }

void Animator::setFrameByKeyType(int32_t type) {
    if (flags & kExplicit) QUTException::panic(kShapeSource, __LINE__, "ExMotionErr::setFrameByKeyType(%d)\n", type);
    if (!animation) return;
    if (type == KeyEvent::kAnimEnd) {
        seek(float(frameCount() - 1));
        return;
    }
    KeyEvent* key = animation->getAnimKeyByType(type);
    if (key) seek(float(key->frame));
}

void Animator::setLastFrame() {
    if (animation) seek(float(frameCount() - 1));
}

void Animator::fireKeys() {
    // A key fires once the whole frame number has gone beyond it: one on 10 waits at 10.9 and
    // fires at 11.
    while (nextKey && nextKey->frame < int32_t(frame)) {
        if (listener) {
            nextKey->animIndex = int16_t(animation->id);
            listener->onKeyEvent(*nextKey);
            // The listener may have started another animation.
            if (!nextKey) return;
        }
        if (nextKey->type == KeyEvent::kLoopEnd && !(flags & kFinishing)) {
            KeyEvent* loopStart = nextKey->getPrevLoopStart();
            if (!loopStart) {
                frame = 0.0f;
                QUTException::panic(kShapeSource, __LINE__, "mismatch LOOP_START - LOOP_END\n");
            }
            // The jump drops the overshoot: with a loop from 10 to 30, passing 30 goes back to
            // exactly 10, and the key on 10 fires again. With kFinishing set the loop end is
            // passed by and playing goes on to the last frame.
            frame = float(loopStart->frame);
            nextKey = animation->getLowestAnimKey(frame);
            return;
        }
        nextKey = static_cast<KeyEvent*>(nextKey->next);
    }
}

// With 30 frames, reaching 30 sets the frame back to 29. kEndSent keeps the event from repeating
// on later calls, until a start or a seek clears the flags.
void Animator::endIfPastLast() {
    const int32_t max = frameCount();
    if (frame < float(max)) return;
    frame = float(max - 1);
    if (!listener || (flags & kEndSent)) return;
    flags |= kEndSent;
    KeyEvent end;
    end.frame = max;
    end.type = KeyEvent::kAnimEnd;
    end.animIndex = int16_t(animation->id);
    listener->onKeyEvent(end);
}

void Animator::animate(float speed) {
    if (!animation) return;
    frame += correctedSpeed(speed);
    // Most frames pass no key: test that here before walking the keys.
    if (nextKey && nextKey->frame < int32_t(frame)) fireKeys();
    // The listener of the end event may start another animation; the frame
    // shown is still bounded by the last frame of the one that ended.
    const float last = float(frameCount() - 1);
    if (frame >= last + 1.0f) endIfPastLast();
    // The frame is kept in the Q3D animation too, and animators playing the same entry share that
    // object: the last one advanced decides its frame.
    if (animation && animation->animation) animation->animation->setFrame(frame < last ? frame : last);
}

Q3DMtxCalc* BlendAnimator::getCalc() { return blending ? calc : first.getCalc(); }

// Both animators start on id 0, so the manager's list must not be empty or startAnim panics. Both
// slots hold the same animation until setWeight fills them.
void BlendAnimator::setAnimMgr(AnimMgr* mgr) {
    for (Animator* a : {&first, &second}) {
        a->manager = mgr;
        a->startAnim(0, nullptr);
    }
    blending = false;
    Q3DAnmTransform* base = first.animation->animation;
    calc = Q3DMtxCalcBlendAnmCreate(calcKind(mgr), base, base, nullptr, nullptr, 0);
}

void BlendAnimator::startBlend(BlendFunction* function, float length, MotionListener* listener) {
    blendListener = listener;
    blendFrame = 0.0f;
    blendLength = length;
    // Without a function the blend starts wholly on the first animation.
    const float w = function ? function->getValue(0.0f) : 0.0f;
    setWeight(w);
    blending = true;
    blendEndSent = false;
}

// Playing goes on with the first animator alone; the second is not moved into its place.
void BlendAnimator::endBlend() {
    blending = false;
    blendEndSent = false;
    blendFrame = 0.0f;
}

// A weight of 0.25 gives the first animation 0.75 and the second 0.25. The animations are bound
// again on each call, so a change in either animator reaches the blend. A blend function must stay
// within 0 to 1, or the check panics.
void BlendAnimator::setWeight(float weight) {
    checkWeight(weight);
    if (!calc) return;
    calc->setAnimationAt(0, first.animation ? first.animation->animation : nullptr);
    calc->setWeight(0, 1.0f - weight);
    calc->setAnimationAt(1, second.animation ? second.animation->animation : nullptr);
    calc->setWeight(1, weight);
}

void BlendAnimator::animate(BlendFunction* function, float blendSpeed, float speed1, float speed2) {
    if (!blending) {
        first.animate(speed1);
        return;
    }
    first.animate(speed1);
    second.animate(speed2);
    // With a length of 10 and a blend speed of 1, the third call passes 0.3 to the function.
    blendFrame += blendSpeed;
    if (blendFrame >= blendLength) {
        blendFrame = blendLength;
        if (!blendEndSent) {
            blendEndSent = true;
            if (blendListener) {
                KeyEvent end;
                end.frame = int32_t(blendLength);
                end.type = KeyEvent::kBlendEnd;
                end.animIndex = -1;
                blendListener->onKeyEvent(end);
            }
        }
    }
    // A blend of no length is at its end at once.
    const float t = blendLength > 0.0f ? blendFrame / blendLength : 1.0f;
    setWeight(function ? function->getValue(t) : t);
}

} // namespace SysShape
