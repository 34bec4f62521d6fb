// The track objects of a directed sequence: one for its root track, which
// alternates the tempo on the beat for a swing feel and lets a jump
// sequence latch its pending jump, and one per child track, which turns the
// track on and off, fades it and masks its voices. Each holds the threads
// and tasks that its settings queue.
#pragma once

#include <cstdint>

#include "ZSSystem/BgmTask.h"

namespace ZSSystem {

class JumpBgmPort;

class SeqTrackRoot : public SeqTrackBase {
public:
    enum BeatFlag : uint8_t {
        // Toggled on every beat.
        kBeatToggle = 0x01,
        // The first run call after a beat.
        kRunAfterBeat = 0x40,
        // Set on a beat.
        kBeatSeen = 0x80,
    };
    static constexpr uint16_t kBeatAnswer = 60;
    static constexpr float kSwingRatio = 2.0f;

    // The instrument randomizer must exist.
    SeqTrackRoot();

    // The beat flags age, then the queue runs.
    void exec() override;
    // The tempo taken as the base, and the swing pair computed from it.
    void setTrack(QASTrack* libraryTrack) override;
    // A beat (callback code 2E00): the next tempo set; the beat answer.
    virtual uint16_t beat();
    virtual void onBeat() {}

    // The pitch wobbles (depth, rate) for `frames` run calls, or until the
    // thread is removed when frames is 0, and is then reset.
    void startPitchWobble(float depth, float rate, int32_t frames, DirectorBase* owner);
    void fadeTempo(float value, int32_t frames, DirectorBase* owner);

    bool beatFlag() const { return (beatFlags & kBeatToggle) != 0; }

    uint16_t baseTempo = 0;
    uint16_t currentTempo = 0;
    uint16_t slowTempo = 0;
    uint16_t fastTempo = 0;
    // Long beat = ratio x short beat.
    float swingRatio = kSwingRatio;
    // 1: fast and slow beats alternate.
    int32_t swingOn = 0;
    uint8_t beatFlags = 0;
    uint16_t beatAnswer = kBeatAnswer;

    TaskThread tempoThread;
    OuterParamTask tempoFade{OuterParamTask::kTempo};
    FlagWaitTask tempoWait;
    OuterParamTask tempoFadeAfterWait{OuterParamTask::kTempo};

    TaskThread pitchThread;
    OuterParamTask pitchFade{OuterParamTask::kPitch};

    TaskThread wobbleThread;
    PitchModTask wobble;
    SimpleWaitTask wobbleWait;
    PitchResetTask wobbleReset;

    TaskThread bankRandThread;
    BankRandTask bankRandFade;
    BankRandTask bankRandFadeBack;
    FlagWaitTask bankRandWait;
};

// The root of a jump sequence: each beat latches the port's pending
// request.
class SeqTrackRoot_JumpBgm : public SeqTrackRoot {
public:
    explicit SeqTrackRoot_JumpBgm(JumpBgmPort* jumpPort) : port(jumpPort) {}
    void onBeat() override;
    JumpBgmPort* port;
};

class SeqTrackChild : public SeqTrackBase {
public:
    // Unmuted, then faded to the volume.
    void trackOn(float volume, int32_t frames, DirectorBase* owner);
    // Faded to silence from where it is, then muted.
    void trackOff(int32_t frames, DirectorBase* owner);
    void fadeVolume(float volume, int32_t frames, DirectorBase* owner);
    void setVoiceMask(uint8_t mask, DirectorBase* owner);

    TaskThread onThread;
    MuteTask onUnmute;
    OuterParamTask onFade{OuterParamTask::kVolume};
    FlagWaitTask onWait;
    OuterParamTask onFadeAfterWait{OuterParamTask::kVolume};
    MuteTask onMuteAfterWait;

    TaskThread offThread;
    OuterParamTask offFade{OuterParamTask::kVolume};
    MuteTask offMute;

    TaskThread volumeThread;
    OuterParamTask volumeFade{OuterParamTask::kVolume};

    TaskThread maskThread;
    IdMaskTask mask;
};

} // namespace ZSSystem
