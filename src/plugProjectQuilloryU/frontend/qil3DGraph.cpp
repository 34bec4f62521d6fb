/*
 * Loads 3D animations into entries holding a frame range and a speed, and plays them through a
 * player. A player needs its folder bound, then an entry selected, then play; after that advance
 * is called per frame to step the frame and pass it to the animation. Missing files and calls out
 * of this order panic, except advance, which does nothing without an entry.
 */
#include "qil/3DGraph.h"

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ScreenUtil.h"

namespace qil {

namespace {
constexpr const char* kQil3DGraphSource = "qil3DGraph";
} // namespace

void E3DAnimEntry::setFrames(std::int16_t frames) {
    start = loopStart = 0.0f;
    // An animation of 60 frames ends at 58.
    end = loopEnd = static_cast<float>(frames - 2);
    // Half a frame per game frame at the 60 Hz game rate.
    speed = 60.0f * dr::Screen::frameTime() * 0.5f;
    // Entries start out as one-shot, so a looping one must be marked after loading.
    loops = false;
}

std::uint32_t jointConvention(const Q3DModelData* data) { return data->flags & Q3DModelData::kConventionMask; }

void E3DAnimEntry::load(QKRArchive* archive, const char* name, const Q3DModelData* model) {
    void* data = archive ? archive->getResource(name) : nullptr;
    if (!data) QUTException::panicMissingFile(kQil3DGraphSource, __LINE__, name, "Z2Assert");
    const std::int32_t size = archive->getResSize(data);
    animation = size > 0 ? Q3DAnmLoader::load(data, static_cast<std::uint32_t>(size)) : nullptr;
    if (!animation) QUTException::panicMissingFile(kQil3DGraphSource, __LINE__, name, "Z2Assert");
    setFrames(animation->getFrameMax());
    // Without a model the entry has no joint calculation, and any kind of animation is accepted.
    // With one, it must be a transform animation.
    if (!model) return;
    auto* transform = dynamic_cast<Q3DAnmTransform*>(animation);
    if (!transform) QUTException::panicMissingFile(kQil3DGraphSource, __LINE__, name, "Z2Assert");
    calc = Q3DMtxCalcAnimationCreate(jointConvention(model), transform);
}

void E3DAnimPlayer::bindFolder(E3DAnimFolderBase* folder_) {
    if (!folder_) QUTException::panic(kQil3DGraphSource, __LINE__, "Z2Assert");
    folder = folder_;
}

void E3DAnimPlayer::selectEntry(int index, float speedFactor_) {
    if (!folder) QUTException::panic(kQil3DGraphSource, __LINE__, "Z2Assert");
    entry = folder->getEntry(index);
    if (!entry) QUTException::panic(kQil3DGraphSource, __LINE__, "Z2Assert");
    // Selecting is what leaves kFinished: play and finishLoop have no effect on a finished player
    // until an entry is selected again.
    state = kSelected;
    speedFactor = speedFactor_;
    frame = entry->start;
}

void E3DAnimPlayer::play() {
    if (!entry) QUTException::panic(kQil3DGraphSource, __LINE__, "Z2Assert");
    if (state != kFinished) state = entry->loops ? kLooping : kOnce;
}

void E3DAnimPlayer::finishLoop() {
    if (!entry) QUTException::panic(kQil3DGraphSource, __LINE__, "Z2Assert");
    // The loop is not cut short; the frame runs on from where it is to the entry's end and stops
    // there.
    if (state != kFinished) state = kOnce;
}

void E3DAnimPlayer::advance() {
    if (!entry) return;
    if (state == kLooping) {
        frame += speedFactor * entry->speed;
        // Subtracting the loop's length keeps the overshoot: with a loop from 0 to 58, 58.5 wraps
        // to 0.5, so the motion stays even.
        if (frame > entry->loopEnd) frame -= entry->loopEnd - entry->loopStart;
    } else if (state == kOnce) {
        frame += speedFactor * entry->speed;
        if (frame >= entry->end) {
            frame = entry->end;
            state = kFinished;
        }
    }
    // Set in every state, so a selected or finished animation holds its pose.
    if (entry->animation) entry->animation->setFrame(frame);
}

} // namespace qil
