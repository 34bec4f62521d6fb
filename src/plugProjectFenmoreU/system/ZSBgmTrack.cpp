// The track objects of a directed sequence. The root alternates a slow and
// a fast tempo on the beats when the swing is on (together they last two
// beats of the base tempo) and ages its beat flags on the run calls; the
// settings the directors call fill a thread's tasks and queue it.
#include "ZSSystem/BgmTrack.h"

#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/JumpBgmPort.h"

namespace ZSSystem {

namespace {

constexpr const char* kZSBgmTrackSource = "src/plugProjectFenmoreU/ZSBgmTrack";
constexpr const char* kZSBgmTrackAssert = "Z2Assert";
constexpr float kZSBgmTrackWordLimit = 4294967295.0f;

// A computed tempo truncated to 16 bits; a value no integer holds (a ratio
// of 0 or less) gives 0 rather than an undefined conversion.
uint16_t bgmTrackTruncatedTempo(float value) {
    if (!(value >= 0.0f) || value >= kZSBgmTrackWordLimit) return 0;
    return uint16_t(uint32_t(value));
}

} // namespace

// --------------------------------------------------------------------- root

SeqTrackRoot::SeqTrackRoot() { needInstRand(); }

void SeqTrackRoot::setTrack(QASTrack* libraryTrack) {
    if (!libraryTrack) QUTException::panic(kZSBgmTrackSource, 229, kZSBgmTrackAssert);
    track = libraryTrack;
    beatFlags = 0;
    baseTempo = currentTempo = libraryTrack->tempo;
    fastTempo = bgmTrackTruncatedTempo(float(baseTempo) * (1.0f + swingRatio) * 0.5f);
    slowTempo = bgmTrackTruncatedTempo(float(fastTempo) / swingRatio);
}

void SeqTrackRoot::exec() {
    if (beatFlags & (kBeatSeen | kRunAfterBeat)) {
        if (beatFlags & kRunAfterBeat)
            beatFlags &= kBeatToggle;
        else
            beatFlags |= kRunAfterBeat;
    }
    runQueue();
}

uint16_t SeqTrackRoot::beat() {
    const uint8_t before = beatFlags;
    beatFlags = uint8_t((~before & kBeatToggle) | kBeatSeen);
    uint16_t next = baseTempo;
    if (swingOn == 1) next = (before & kBeatToggle) ? fastTempo : slowTempo;
    currentTempo = next;
    if (track) track->setTempo(next);
    onBeat();
    return beatAnswer;
}

void SeqTrackRoot::startPitchWobble(float depth, float rate, int32_t frames, DirectorBase* owner) {
    if (frames != 0) {
        queueThread({&wobbleThread}, wobbleThread, {&wobbleWait, &wobble, &wobbleReset}, owner, [&] {
            wobbleWait.set(frames);
            wobbleWait.prepare(true, nullptr);
            wobble.set(depth, rate);
            wobble.prepare(false, &wobbleWait.link);
            wobbleReset.prepare(false, nullptr);
        });
        return;
    }
    queueThread({&wobbleThread}, wobbleThread, {&wobble, &wobbleReset}, owner, [&] {
        wobble.set(depth, rate);
        wobble.prepare(false, nullptr);
        wobbleReset.prepare(false, nullptr);
    });
}

void SeqTrackRoot::fadeTempo(float value, int32_t frames, DirectorBase* owner) {
    queueThread({&tempoThread}, tempoThread, {&tempoFade}, owner, [&] {
        tempoFade.set(value, frames);
        tempoFade.prepare(false, nullptr);
    });
}

void SeqTrackRoot_JumpBgm::onBeat() { port->latchOnBeat(beatFlag()); }

// -------------------------------------------------------------------- child

void SeqTrackChild::trackOn(float volume, int32_t frames, DirectorBase* owner) {
    queueThread({&onThread, &offThread}, onThread, {&onUnmute, &onFade}, owner, [&] {
        onUnmute.mute = 0;
        onUnmute.prepare(false, nullptr);
        onFade.set(volume, frames);
        onFade.prepare(false, nullptr);
    });
}

void SeqTrackChild::trackOff(int32_t frames, DirectorBase* owner) {
    queueThread({&onThread, &offThread}, offThread, {&offFade, &offMute}, owner, [&] {
        offFade.set(0.0f, frames);
        offFade.prepare(false, nullptr);
        offMute.mute = 1;
        offMute.prepare(false, nullptr);
    });
}

void SeqTrackChild::fadeVolume(float volume, int32_t frames, DirectorBase* owner) {
    queueThread({&volumeThread}, volumeThread, {&volumeFade}, owner, [&] {
        volumeFade.set(volume, frames);
        volumeFade.prepare(false, nullptr);
    });
}

void SeqTrackChild::setVoiceMask(uint8_t voices, DirectorBase* owner) {
    queueThread({&maskThread}, maskThread, {&mask}, owner, [&] {
        mask.mask = voices;
        mask.prepare(false, nullptr);
    });
}

} // namespace ZSSystem
