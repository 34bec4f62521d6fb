// The task kinds of the music tracks' threads, and the instrument
// randomizer whose spread the bank-random fades move. The tasks run on the
// audio thread inside the track's run call.
#include "ZSSystem/BgmTask.h"

#include <cmath>
#include <cstdio>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QUtility/QUTException.h"

namespace ZSSystem {

namespace {

// Steps of work that a music thread runs one exec call at a time, each call answering finished,
// waiting or running. One-shot tasks act and finish in the same call, fades move a parameter from
// where it stands to a target, and table modulations keep writing a repeating curve. The fade and
// table bases hold the timing, while the derived classes choose the parameter. For fades, waits
// and modulations, set has to come before each new run, because it clears the counters the last
// run left. Bank-random fades move the width of one shared randomizer, which makeInstRand must
// have created first.
constexpr const char* kZSBgmTaskSource = "src/plugProjectFenmoreU/ZSBgmTask";
constexpr const char* kZSBgmTaskHeader = "include/ZSSystem/ZSBgmTask";
constexpr const char* kZSBgmTaskAssert = "Z2Assert";
constexpr uint32_t kZSBgmTaskOuterLogLines = 50;
constexpr uint8_t kZSBgmTaskRandTarget = QASInstEffect::kPitch;
constexpr float kZSBgmTaskRandBase = 1.0f;

struct BgmTaskState {
    QASInstRand* instRand = nullptr;
};
BgmTaskState sBgmTask;

// One budget serves outer parameter tasks of every type and track, so a long fade can use up the
// lines of the others.
QASLog::Budget sBgmTaskOuterParamLog{kZSBgmTaskOuterLogLines};

// The field of the outer parameter record that a type selects.
float& bgmTaskOuterField(QASTrackExt& ext, int32_t type) {
    switch (type) {
    case OuterParamTask::kVolume: return ext.volume;
    case OuterParamTask::kPitch: return ext.pitch;
    case OuterParamTask::kEffectSend: return ext.effectSend;
    case OuterParamTask::kSurround: return ext.surround;
    case OuterParamTask::kPan: return ext.pan;
    case OuterParamTask::kTempo: return ext.tempo;
    default: QUTException::panic(kZSBgmTaskSource, 135, kZSBgmTaskAssert);
    }
}

// The phase brought back into [0, size): once down by the size for the
// steps the table is made for, and all the way for any rate (a negative or
// very large one must not index outside the table).
uint32_t bgmTaskTableIndex(float& phase, uint32_t size) {
    // A phase that is not finite would survive fmod as NaN and have no valid integer conversion,
    // so the curve starts over at 0.
    if (!std::isfinite(phase)) phase = 0.0f;
    uint32_t index = phase >= 0.0f && phase < 256.0f ? uint32_t(phase) : size;
    if (index < size) return index;
    // With size 40, a phase of 40.5 becomes 0.5 and gives index 0, while -1 gives fmod(-41, 40) =
    // -1 and then 39. The size must not be 0, as fmod would return NaN.
    phase = std::fmod(phase - float(size), float(size));
    if (phase < 0.0f) phase += float(size);
    index = uint32_t(phase);
    return index < size ? index : size - 1;
}

} // namespace

QASInstRand* getInstRand() { return sBgmTask.instRand; }

QASInstRand& needInstRand() {
    if (!sBgmTask.instRand) QUTException::panic(kZSBgmTaskHeader, 351, kZSBgmTaskAssert);
    return *sBgmTask.instRand;
}

QASInstRand* makeInstRand() {
    // Later calls return the same object and leave its width where the fades put it.
    if (!sBgmTask.instRand) {
        auto* made = new QASInstRand;
        made->target = kZSBgmTaskRandTarget;
        made->floor = kZSBgmTaskRandBase;
        made->width = 0.0f;
        sBgmTask.instRand = made;
    }
    return sBgmTask.instRand;
}

void resetInstRandForTests() {
    // References handed out earlier dangle from here on, and getInstRand answers null until
    // makeInstRand runs again.
    delete sBgmTask.instRand;
    sBgmTask = BgmTaskState{};
}

// ------------------------------------------------------------- plain tasks

void SimpleWaitTask::set(int32_t frames) {
    count = 0;
    limit = frames;
}

int32_t SimpleWaitTask::exec(QASTrack*) {
    // With a limit of 3, three calls wait and the fourth finishes; a limit of 0 or less finishes
    // on the first call.
    if (count >= limit) return kFinished;
    ++count;
    return kWaiting;
}

int32_t MuteTask::exec(QASTrack* track) {
    track->mute(mute != 0);
    return kFinished;
}

int32_t IdMaskTask::exec(QASTrack* track) {
    track->setChannelMute(mask);
    return kFinished;
}

// Clears the parameter PitchModTask writes, so queued behind a wobble it keeps the last offset
// from staying on the track.
int32_t PitchResetTask::exec(QASTrack* track) {
    track->setParam(QASTrack::kParamPitch, 0.0f, 0);
    return kFinished;
}

// -------------------------------------------------------------------- fades

void ModParamWithFade::set(float to, int32_t overFrames) {
    frames = overFrames;
    target = to;
    step = 0.0f;
    done = 0;
    current = 0.0f;
}

int32_t ModParamWithFade::exec(QASTrack* track) {
    if (done == 0) {
        if (frames == 0) {
            setParam(track, target);
            return kFinished;
        }
        // Read on the first exec rather than in set, so a queued fade starts from the value in
        // force when its turn comes.
        const float start = getPreParam(track);
        step = (target - start) / float(frames);
        current = start;
    }
    // From 0 to 1 over 4 frames, the calls set 0.25, 0.5, 0.75 and 1.0, and a fifth writes the
    // exact target, which removes the rounding of the added steps. A negative frame count ends
    // here on its first call.
    if (done >= frames) {
        setParam(track, target);
        return kFinished;
    }
    current += step;
    setParam(track, current);
    ++done;
    return kRunning;
}

float OuterParamTask::getPreParam(QASTrack* track) { return bgmTaskOuterField(*track->ext, type); }

void OuterParamTask::setParam(QASTrack* track, float value) {
    // Pitch alone may leave the range 0 to 1; tempo is clamped like the rest.
    if (type != kPitch) value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    if (sBgmTaskOuterParamLog.take())
        std::fprintf(stderr, "[qaudio] OuterParamTask type=%d param=%f\n", int(type), double(value));
    QASTrackExt& ext = *track->ext;
    bgmTaskOuterField(ext, type); // an unknown type stops here
    ext.switchOn(uint32_t(type));
    ext.setParam(uint32_t(type), value);
}

float BankRandTask::getPreParam(QASTrack*) { return needInstRand().width; }

void BankRandTask::setParam(QASTrack*, float value) { needInstRand().width = value; }

// ------------------------------------------------------------ modulations

void ModParamWithTableTask::set(float depth_, float rate_) {
    depth = depth_;
    rate = rate_;
    phase = 0.0f;
}

int32_t ModParamWithTableTask::exec(QASTrack* track) {
    // The phase moves before the read, so a rate of 1 begins at entry 1, not 0. A 40-entry table
    // repeats after 40 / rate calls, for example 80 at a rate of 0.5.
    phase += rate;
    const uint32_t index = bgmTaskTableIndex(phase, getTableSize());
    return applyValue(track, getTableValue(index));
}

const float TriangleTableModTask::kTable[kTableSize] = {
    0.0f,  0.1f,  0.2f,  0.3f,  0.4f,  0.5f,  0.6f,  0.7f,  0.8f,  0.9f,  //
    1.0f,  0.9f,  0.8f,  0.7f,  0.6f,  0.5f,  0.4f,  0.3f,  0.2f,  0.1f,  //
    0.0f,  -0.1f, -0.2f, -0.3f, -0.4f, -0.5f, -0.6f, -0.7f, -0.8f, -0.9f, //
    -1.0f, -0.9f, -0.8f, -0.7f, -0.6f, -0.5f, -0.4f, -0.3f, -0.2f, -0.1f, //
};

float TriangleTableModTask::getTableValue(uint32_t index) { return index < kTableSize ? depth * kTable[index] : 0.0f; }

// Never answers finished, so the end of the modulation has to come from outside this task.
int32_t PitchModTask::applyValue(QASTrack* track, float value) {
    track->setParam(QASTrack::kParamPitch, value, 0);
    return kWaiting;
}

} // namespace ZSSystem
