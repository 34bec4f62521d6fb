// The story's day clock: a 24-hour clock that advances with frame time from a
// start time to an end time, sorted into four phases (night, morning, day,
// evening) with a 0-1 ratio inside each, which the lighting, the sky, the
// sun gauge and the end-of-day flow read. Three player settings bend it:
// eternal night, an infinite day after the first, and a day length in
// minutes; while any of them holds, a separate visual clock drives the
// lighting.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Parameters.h"

namespace Game {

struct TimeMgrParms {
    struct Parms : public Parameters {
        Parms();

        Parm<float> mStartTime;          // fp00
        Parm<float> mEndTime;            // fp01
        Parm<float> mDaySeconds;         // fp02: a full 24-hour turn
        Parm<float> mMorningStart;       // fp03
        Parm<float> mMorningMiddle;      // fp04
        Parm<float> mMorningEnd;         // fp05
        Parm<float> mEveningStart;       // fp06
        Parm<float> mEveningMiddleStart; // fp07
        Parm<float> mEveningMiddleEnd;   // fp11
        Parm<float> mEveningEnd;         // fp08
        Parm<float> mNightWarning;       // fp09
        Parm<float> mCountdown;          // fp10
    };
};

// The three day settings of the player, read every frame.
struct DaySettings {
    int eternalNight = 0;
    int infiniteDay = 0;
    int dayLength = 0; // minutes of daylight; 0 = the standard length
};

class TimeMgr : public CNode {
public:
    enum Phase : int { PHASE_NIGHT = 0, PHASE_MORNING = 1, PHASE_DAY = 2, PHASE_EVENING = 3 };
    static constexpr uint8_t kFlagStopped = 0x1;
    static constexpr const char* kParmsPath = "user/Yovan/time/time.ini";

    // What one frame of the clock depends on beyond the clock itself.
    struct FrameContext {
        float frameTime = 0.0f; // the system's, before the clock's speed
        // A game system in story mode with a current section, above ground.
        bool storyAboveGround = false;
        DaySettings settings;
    };
    // The context of this frame, from the game system, the settings and the
    // system's frame time.
    static FrameContext currentContext();

    TimeMgr();

    // Reads the parameters from a text file (a missing one keeps the
    // defaults), then starts the clock afresh as resetClock does.
    void loadSettings(const char* path = kParmsPath);
    // The same from a stream (its end bounds the read): false when it ended
    // before the set did, keeping what it gave.
    bool loadSettings(Stream& stream);
    // Derived lengths, day count 0, the clock at the start time.
    void resetClock();
    // The next day's start after a day's end: the same as resetClock but
    // the day count, which the day's end has just advanced, is kept.
    void restartDay();

    void setTime(float hours);
    void setStartTime() { setTime(mParms.mStartTime.value); }
    void setEndTime() { setTime(mParms.mEndTime.value); }
    void updatePhase();
    void update();

    // The same steps with the context given (the forms above read it).
    void setTime(float hours, const FrameContext& context);
    void updatePhase(const FrameContext& context);
    void update(const FrameContext& context);

    float getSunGaugeRatio() const;
    float getDisplaySunGaugeRatio() const;
    static bool isEternalNightActive();
    bool isDayOver() const { return mTime > mParms.mEndTime.value; }
    bool isDaytime() const { return mParms.mStartTime.value < mTime && mTime <= mParms.mEndTime.value; }
    float getDaylightSeconds() const { return mLengths.daylight / 24.0f * mParms.mDaySeconds.value; }

    // The cheat keys' clock moves.
    void advanceHour();
    void jumpTo(float hours);

    // The phase and ratio of a time with these parameters.
    void phaseOf(float hours, int& phase, float& ratio) const;

    // The visual clock the lighting reads while the settings bend the day.
    static float getVisualClock();
    static void resetVisualClockForTest();

    TimeMgrParms::Parms mParms;
    float mSeconds = 0.0f; // position in the 24-hour turn, 0 to fp02
    float mTime = 0.0f;    // hours 0-24
    int mPhase = PHASE_NIGHT;
    float mPhaseRatio = 0.0f;
    int mDayCount = 0;
    float mSpeed = 1.0f;
    struct Lengths {
        float night = 0.0f;
        float morningFirstHalf = 0.0f;
        float morningSecondHalf = 0.0f;
        float day = 0.0f;
        float eveningFirstPart = 0.0f;
        float eveningLastPart = 0.0f;
        float daylight = 0.0f;
        float rest = 0.0f;
    } mLengths;
    uint8_t mFlags = 0;

private:
    void computeLengths();
    float effectiveTime(const FrameContext& context) const;
    float advanceSeconds(const FrameContext& context, float dt) const;
    float gaugeRatio(float hours) const;
};

} // namespace Game
