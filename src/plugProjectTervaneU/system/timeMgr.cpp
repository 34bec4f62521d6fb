/*
 * Runs the day clock and derives from it the phase of the day, the ratio within that phase and the
 * sun gauge. The day clock is kept per manager, as seconds of a turn and as hours, while one
 * visual clock shared by the whole file departs from it when a setting bends the day. Game state
 * and settings are gathered into a FrameContext first, and the steps then work on that context.
 * The phase lengths are derived from the parameters, so computeLengths must run after the
 * parameters change and before a phase or gauge is asked for.
 */
#include "Game/TimeMgr.h"

#include "Game/GameSystem.h"
#include "Game/TextFileLoad.h"
#include "Game/hooks/settings.h"
#include "System.h"

namespace Game {

namespace {

// The clock the lighting follows while a setting bends the day; one for the
// whole game, as the lighting reads it without a clock at hand.
struct VisualClock {
    float hours = 7.0f;
    // While this is false the phase and the displayed gauge read mTime, not the hours above.
    bool active = false;
};
VisualClock sVisual;

// A phase whose bounds coincide has no inside: its ratio is 0 rather than a
// division by zero.
float ratioIn(float offset, float length) { return length == 0.0f ? 0.0f : offset / length; }

// Takes off one turn at most, which is enough for hours below 48: 24.5 becomes 0.5.
float wrapHours(float hours) { return hours >= 24.0f ? hours - 24.0f : hours; }

} // namespace

// With these defaults a turn of 24 hours takes 1560 seconds, 65 for each hour, and the daylight
// from 7 to 19 takes 780.
TimeMgrParms::Parms::Parms()
    : Parameters("TimeMgrParms"),
      mStartTime(this, makeID32("fp00"), "ゲーム開始時刻", 7.0f, 0.0f, 24.0f),
      mEndTime(this, makeID32("fp01"), "ゲーム終了時刻", 19.0f, 0.0f, 24.0f),
      mDaySeconds(this, makeID32("fp02"), "1日の時間<秒）", 1560.0f, 0.0f, 3600.0f),
      mMorningStart(this, makeID32("fp03"), "朝開始時刻", 5.25f, 0.0f, 24.0f),
      mMorningMiddle(this, makeID32("fp04"), "朝中間時刻", 7.0f, 0.0f, 24.0f),
      mMorningEnd(this, makeID32("fp05"), "朝終了時刻", 8.0f, 0.0f, 24.0f),
      mEveningStart(this, makeID32("fp06"), "夕方開始時刻", 15.0f, 0.0f, 24.0f),
      mEveningMiddleStart(this, makeID32("fp07"), "夕方中間開始時刻", 15.5f, 0.0f, 24.0f),
      mEveningMiddleEnd(this, makeID32("fp11"), "夕方中間終了時刻", 18.5f, 0.0f, 24.0f),
      mEveningEnd(this, makeID32("fp08"), "夕方終了時刻", 19.0f, 0.0f, 24.0f),
      mNightWarning(this, makeID32("fp09"), "夜警告時刻", 18.0f, 0.0f, 24.0f),
      mCountdown(this, makeID32("fp10"), "カウントダウン", 18.5f, 0.0f, 24.0f) {}

TimeMgr::FrameContext TimeMgr::currentContext() {
    FrameContext context;
    // Without a system no time passes, so an update leaves the clock where it is.
    context.frameTime = sys ? sys->deltaTime : 0.0f;
    const GameSystem* gs = gameSystem;
    context.storyAboveGround = gs && gs->isStoryMode() && gs->mSection && !gs->mIsInCave;
    context.settings.eternalNight = settings_get_eternalNight();
    context.settings.infiniteDay = settings_get_infiniteDay();
    context.settings.dayLength = settings_get_dayLength();
    return context;
}

TimeMgr::TimeMgr() {
    name = "タイムマネージャ";
    // The lengths come first, because phase ratios are divided by them.
    computeLengths();
    sVisual.hours = mParms.mStartTime.value;
    setStartTime();
}

// The file is read within its loaded size: one cut short or spoilt keeps the
// values it gave and the defaults for the rest, with one line saying so.
void TimeMgr::loadSettings(const char* path) {
    loadCheckedTextFileInto(path, mParms, "TimeMgr");
    resetClock();
}

bool TimeMgr::loadSettings(Stream& stream) {
    const bool whole = mParms.readChecked(stream);
    // The clock starts over even when the text ended early, as the values read so far may have
    // moved the start time and the lengths.
    resetClock();
    return whole;
}

void TimeMgr::resetClock() {
    // A day count of 0 also lifts the hold of the infinite day, which needs a count above 0.
    mDayCount = 0;
    restartDay();
}

// Starts the day again and keeps the day count. The lengths are derived anew, so changed
// parameters take effect here.
void TimeMgr::restartDay() {
    computeLengths();
    sVisual.hours = mParms.mStartTime.value;
    setStartTime();
}

// With the defaults the night is 24 - 19 + 5.25 = 10.25 hours, the day phase 15 - 8 = 7, and
// daylight and rest are 12 each. The middle of the evening needs no length, as its ratio is
// constant.
void TimeMgr::computeLengths() {
    const TimeMgrParms::Parms& p = mParms;
    mLengths.night = 24.0f - p.mEveningEnd.value + p.mMorningStart.value;
    mLengths.morningFirstHalf = p.mMorningMiddle.value - p.mMorningStart.value;
    mLengths.morningSecondHalf = p.mMorningEnd.value - p.mMorningMiddle.value;
    mLengths.day = p.mEveningStart.value - p.mMorningEnd.value;
    mLengths.eveningFirstPart = p.mEveningMiddleStart.value - p.mEveningStart.value;
    mLengths.eveningLastPart = p.mEveningEnd.value - p.mEveningMiddleEnd.value;
    mLengths.daylight = p.mEndTime.value - p.mStartTime.value;
    mLengths.rest = 24.0f - mLengths.daylight;
}

// Expects t within one turn and the bounds in rising order from morning start to evening end; each
// test relies on the ones before it having failed.
void TimeMgr::phaseOf(float t, int& phase, float& ratio) const {
    const TimeMgrParms::Parms& p = mParms;
    if (t < p.mMorningStart.value) {
        phase = PHASE_NIGHT;
        // Hours after midnight belong to the night that began the evening before, hence the added
        // 24: at 2:00 the offset is 2 + 24 - 19 = 7 and the ratio 7 / 10.25, about 0.68.
        ratio = ratioIn(t + 24.0f - p.mEveningEnd.value, mLengths.night);
    } else if (t >= p.mEveningEnd.value) {
        phase = PHASE_NIGHT;
        ratio = ratioIn(t - p.mEveningEnd.value, mLengths.night);
    } else if (t < p.mMorningEnd.value) {
        phase = PHASE_MORNING;
        // Each half covers 0.5 of the ratio however long it is, so the middle hour is at 0.5. With
        // the defaults 6.125 gives 0.25 and 7.5 gives 0.75.
        if (t < p.mMorningMiddle.value)
            ratio = 0.5f * ratioIn(t - p.mMorningStart.value, mLengths.morningFirstHalf);
        else
            ratio = 0.5f + 0.5f * ratioIn(t - p.mMorningMiddle.value, mLengths.morningSecondHalf);
    } else if (t < p.mEveningStart.value) {
        phase = PHASE_DAY;
        ratio = ratioIn(t - p.mMorningEnd.value, mLengths.day);
    } else {
        phase = PHASE_EVENING;
        // The ratio climbs to 0.5, holds there through the middle of the evening and climbs on to
        // 1. With the defaults it holds from 15.5 to 18.5, and 18.75 gives 0.75.
        if (t < p.mEveningMiddleStart.value)
            ratio = 0.5f * ratioIn(t - p.mEveningStart.value, mLengths.eveningFirstPart);
        else if (t < p.mEveningMiddleEnd.value)
            ratio = 0.5f;
        else
            ratio = 0.5f + 0.5f * ratioIn(t - p.mEveningMiddleEnd.value, mLengths.eveningLastPart);
    }
}

// Eternal night holds the lighting at midnight above ground in story play,
// whatever the day clock says.
float TimeMgr::effectiveTime(const FrameContext& context) const {
    // This writes the shared visual clock although the method is const, so a mere updatePhase is
    // enough to switch the lighting to midnight.
    if (context.settings.eternalNight && context.storyAboveGround) {
        sVisual.active = true;
        sVisual.hours = 0.0f;
        return 0.0f;
    }
    return sVisual.active ? sVisual.hours : mTime;
}

void TimeMgr::setTime(float hours) { setTime(hours, currentContext()); }
void TimeMgr::updatePhase() { updatePhase(currentContext()); }
void TimeMgr::update() { update(currentContext()); }

// Moves both clocks and keeps hours and seconds in step: with a turn of 1560 seconds, 12 hours
// become 780.
void TimeMgr::setTime(float hours, const FrameContext& context) {
    mTime = hours;
    sVisual.hours = hours;
    mSeconds = hours / 24.0f * mParms.mDaySeconds.value;
    updatePhase(context);
}

void TimeMgr::updatePhase(const FrameContext& context) { phaseOf(effectiveTime(context), mPhase, mPhaseRatio); }

// Scales the step so that daylight lasts dayLength minutes. With the default parameters and a
// setting of 10, daylight is 780 seconds of the turn, so each second counts as 780 / 600 = 1.3. A
// setting of 0 or less, or being outside story play above ground, leaves the step as it is.
float TimeMgr::advanceSeconds(const FrameContext& context, float dt) const {
    if (!context.storyAboveGround || context.settings.dayLength <= 0) return dt;
    const float minutes = float(context.settings.dayLength);
    return (mLengths.daylight / 24.0f * mParms.mDaySeconds.value) / (minutes * 60.0f) * dt;
}

// The visual clock is brought up to date before the day clock, and each path past the stopped
// check ends in updatePhase, so the phase follows whichever clock is in force.
void TimeMgr::update(const FrameContext& context) {
    if (mFlags & kFlagStopped) return;
    const float dt = context.frameTime * mSpeed;
    const DaySettings& s = context.settings;
    // The infinite day holds the clock only once the day count is above 0; at 0 the day runs on.
    const bool dayStandsStill = context.storyAboveGround && s.infiniteDay && mDayCount > 0;
    const bool bent = dayStandsStill || s.dayLength > 0 || s.eternalNight;
    if (context.storyAboveGround && bent) {
        sVisual.active = true;
        const float daySeconds = mParms.mDaySeconds.value;
        // The visual clock advances by the plain step, without the day length scaling, and wraps
        // at midnight, so the lighting goes on changing while the day clock is held.
        sVisual.hours = s.eternalNight      ? 0.0f
                        : daySeconds > 0.0f ? wrapHours(sVisual.hours + dt * 24.0f / daySeconds)
                                            : sVisual.hours;
    } else {
        sVisual.active = false;
        // Following the day clock while nothing bends it lets the visual clock set out from the
        // current hour when a setting comes on.
        sVisual.hours = mTime;
    }
    if (dayStandsStill) {
        updatePhase(context);
        return;
    }
    // A turn of no seconds cannot place the clock anywhere: it stays.
    const float daySeconds = mParms.mDaySeconds.value;
    if (daySeconds <= 0.0f) {
        updatePhase(context);
        return;
    }
    mSeconds += advanceSeconds(context, dt);
    // One subtraction is enough as long as a step is shorter than a turn; the remainder carries
    // over, so no time is lost at the wrap.
    if (mSeconds > daySeconds) mSeconds -= daySeconds;
    mTime = mSeconds / daySeconds * 24.0f;
    updatePhase(context);
}

// Daylight fills the gauge from start to end; the rest of the turn empties it
// again.
float TimeMgr::gaugeRatio(float t) const {
    // With the defaults 13:00 gives 6 / 12 = 0.5 on the way up, and 1:00 becomes 25 and gives 1 -
    // 6 / 12 = 0.5 on the way down.
    const float start = mParms.mStartTime.value;
    const float end = mParms.mEndTime.value;
    if (start <= t && t < end) return ratioIn(t - start, mLengths.daylight);
    if (t < start) t += 24.0f;
    return 1.0f - ratioIn(t - end, mLengths.rest);
}

float TimeMgr::getSunGaugeRatio() const { return gaugeRatio(mTime); }

float TimeMgr::getDisplaySunGaugeRatio() const { return gaugeRatio(sVisual.active ? sVisual.hours : mTime); }

// True under any setting that bends the day, the infinite day and a set day length included.
bool TimeMgr::isEternalNightActive() { return sVisual.active; }
float TimeMgr::getVisualClock() { return sVisual.hours; }
void TimeMgr::resetVisualClockForTest() { sVisual = VisualClock{}; }

// While the visual clock is active only the lighting jumps and the day clock keeps its time.
// Otherwise the day clock moves, held 0.01 hours short of the end time so that the jump itself
// does not reach it: 20 becomes 18.99 with the defaults.
void TimeMgr::jumpTo(float hours) {
    const FrameContext context = currentContext();
    if (sVisual.active) {
        sVisual.hours = hours;
    } else {
        const float last = mParms.mEndTime.value - 0.01f;
        setTime(hours < last ? hours : last, context);
    }
    updatePhase(context);
}

void TimeMgr::advanceHour() {
    const FrameContext context = currentContext();
    if (!(context.settings.infiniteDay && mDayCount > 0)) {
        const float last = mParms.mEndTime.value - 0.01f;
        const float later = mTime + 1.0f < last ? mTime + 1.0f : last;
        // The fields are set here and not through setTime, which would overwrite an active visual
        // clock; that one moves on by its own hour below.
        mTime = later;
        mSeconds = later / 24.0f * mParms.mDaySeconds.value;
        if (!sVisual.active) sVisual.hours = later;
    }
    if (sVisual.active) sVisual.hours = wrapHours(sVisual.hours + 1.0f);
    updatePhase(context);
}

} // namespace Game
