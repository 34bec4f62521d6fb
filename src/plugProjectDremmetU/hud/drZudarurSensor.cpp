/*
 * Drives a gauge with a needle and a body pane from a distance and a state. setReading stores the
 * reading, and update then carries it into the needle's angle, the body's colour and beat, the
 * effects and the sounds. init has to come first, since the later steps use the panes and the home
 * place it records. The countdowns run on frame time, while the needle's easing goes by update.
 * The get effect and the beat share one pop, and a cooldown decides between them.
 */
#include "dr/ZudarurSensor.h"

#include <algorithm>
#include <cmath>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ScreenSound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace dr::Screen {

namespace {

const char* const kDrZudarurSensorSource = "drZudarurSensor";

constexpr float kPi = 3.14159265f;
constexpr float kDropDelay = 0.3f;
constexpr float kDropHeight = 100.0f;
constexpr float kGetCooldown = 3.0f;
constexpr float kCompletionDelay = 1.5f;
constexpr float kSearchNear = 15.0f;
constexpr float kSearchStep = 30.0f;
constexpr float kBeatFrom = 0.3f;
constexpr GXColor kPulseWhite = {255, 0, 200, 255};
constexpr GXColor kFlashWhite = {255, 255, 255, 255};
constexpr GXColor kNoBlack = {0, 0, 0, 0};

// 0..1 from the host's generator, as the sensor's jitter and targets draw it.
float randomFraction() { return float(pc_rand()) / 32768.0f; }
float randomAngle() { return randomFraction() * 180.0f - 90.0f; }

void startAt(efx2d::TBase& effect, const Vector2<float>& at) {
    efx2d::Arg arg(at);
    effect.create(&arg);
}

float wrapPhase(float phase) { return std::fmod(phase, 2.0f * kPi); }

} // namespace

float ZudarurSensor::levelOf(float distance) {
    // The squared curve keeps the level low until the distance is short. At half of kFarDistance
    // near is 0.5, so a quarter of the span above kLeastLevel is added; at distance 0 the level is
    // 1, and beyond kFarDistance it stays at kLeastLevel.
    const float t = 1.0f - distance / kFarDistance;
    if (t < 0.0f) return kLeastLevel;
    const float near = std::min(t, 1.0f);
    return near * near * (1.0f - kLeastLevel) + kLeastLevel;
}

float ZudarurSensor::getLevel(float distance) const { return state == kNone ? 0.0f : levelOf(distance); }

void ZudarurSensor::init(Q2DPane* needle_, Q2DPane* body_, std::int32_t state_) {
    // Stopping here is what lets setPosition and updateBeat use body without a test.
    if (!needle_ || !body_) QUTException::panic(kDrZudarurSensorSource, __LINE__, "NULL pane.\n");
    needle = needle_;
    body = body_;
    // The layout's own place is kept so that setPosition can treat its arguments as offsets from
    // it.
    homeX = body->getTranslateX();
    homeY = body->getTranslateY();
    state = state_;
    firstFrameChecked = false;
    colours = makeColorTable(body, kColourPanes);
    flag2 = true;
}

void ZudarurSensor::setReading(float distance, std::int32_t state_, bool flag1_, bool flag2_) {
    const std::int32_t previous = state;
    searching = false;
    flag1 = flag1_;
    flag2 = flag2_;
    needleRate = 0.3f;
    state = state_;
    switch (state) {
    // Returns before active and level are set below, so with no state the level is 0 and the
    // jitter dies away.
    case kNone:
        active = false;
        level = 0.0f;
        swing = 0.0f;
        return;
    case kNormal:
    case kNormal2:
        needleRate = 1.0f;
        swing = 12.0f;
        break;
    case kClose:
        needleRate = 0.4f;
        swing = 100.0f;
        break;
    case kSearching:
        needleRate = 0.4f;
        searching = true;
        swing = 100.0f;
        // Drawn just on entering the state. Readings may repeat, and a new target with each one
        // would keep the needle from reaching any.
        if (previous != kSearching) searchTarget = randomAngle();
        break;
    default:
        needleRate = 0.3f;
        swing = 12.0f;
        break;
    }
    active = true;
    level = levelOf(distance);
}

void ZudarurSensor::checkFirstFrame() {
    // Runs once per init and is used up even if the next test fails. It reads the flags and state
    // that setReading stores, so the first reading must come before it.
    if (firstFrameChecked) return;
    firstFrameChecked = true;
    if (!flag1 || state != kNone) return;
    flashing = true;
    if (!flag2) {
        flashRatio = 1.0f;
        return;
    }
    // The flash is held at 0 until updateColor has counted down appearanceTimer. Without flag2 the
    // body starts fully lit instead.
    appearancePending = true;
    flashRatio = 0.0f;
    sensorTreasureCue();
}

void ZudarurSensor::show() {
    if (body) body->show();
}

void ZudarurSensor::hide() {
    if (body) body->hide();
}

void ZudarurSensor::startDrop() {
    // This only arms the drop; updateDrop starts it after kDropDelay.
    dropRequested = true;
    dropDelay = kDropDelay;
}

void ZudarurSensor::setPosition(float x, float y) {
    float lift = 0.0f;
    // The drop is stepped here and not in update, so each call moves it on; calling twice in a
    // frame would make it run faster.
    if (dropRequested) lift = kDropHeight * std::cos(drop.update());
    body->setTranslation(homeX + x, homeY + y + lift);
}

Vector2<float> ZudarurSensor::needleCentre() const { return getPaneCenter(needle); }

void ZudarurSensor::updateDrop(float dt) {
    if (dropRequested && dropDelay > 0.0f) {
        dropDelay -= dt;
        if (dropDelay < 0.0f) {
            drop.start(kPi / 2.0f, dropStep);
            dropRunning = true;
            // A second countdown starts with the drop, and the get effect and its sound come when
            // it ends.
            getDelay = getDelayAtDrop;
        }
    }
    if (!dropRunning || getDelay <= 0.0f) return;
    getDelay -= dt;
    if (getDelay > 0.0f) return;
    // Zero makes the early return above hold from now on, so the effect plays once per drop.
    getDelay = 0.0f;
    pop.setParam(0.7f, 40.0f, 0.5f, 0.0f);
    // Until this runs out updateBeat leaves pop alone; a beat would otherwise overwrite the
    // stronger pop set above.
    getCooldown = kGetCooldown;
    Vector2<float> at = needleCentre();
    startAt(getEffect, {at.x + getOffset.x, at.y + getOffset.y});
    se6278();
}

void ZudarurSensor::update() {
    const FrameClock clock = frameClock();
    getCooldown -= clock.frameTime;
    updateDrop(clock.frameTime);
    updateColor(clock.frameTime, clock.factor);
    // In the frozen state the needle stands still, and updateColor returns at once too, but the
    // drop and the beat go on.
    if (state != kFrozen) updateNeedle();
    updateBeat(clock.frameTime);
    sensorStateBeeps(state, flashRatio, level);
}

void ZudarurSensor::updateNeedle() {
    // The needle follows a tenth of the gap per update: a jump from 0 to 1 shows as 0.1, then
    // 0.19.
    smoothed += (level - smoothed) / 10.0f;
    if (!needle) {
        needleAngle = 0.0f;
        return;
    }
    // Level 0 points to 90 degrees, 0.5 to 0 and 1 to -90.
    const float homeAngle = -(smoothed * 180.0f - 90.0f);
    if (!active) {
        jitter += (0.0f - jitter) * needleRate;
        if (!searching) needleAngle = homeAngle;
    } else {
        const float base = searching ? needleAngle : homeAngle;
        const float half = swing / 2.0f;
        // Near a stop the jitter's range is shifted inwards, so the needle keeps trembling instead
        // of sticking there. With base -88 and swing 12, half is 6 and edge is 4, so the range is
        // -90 to -78 and not -94 to -82.
        float edge = 0.0f;
        if (base - half < -90.0f)
            edge = -90.0f - (base - half);
        else if (base + half > 90.0f)
            edge = 90.0f - (base + half);
        jitter += (edge + half * (2.0f * randomFraction() - 1.0f) - jitter) * needleRate;
        if (!searching) needleAngle = base;
    }
    if (searching) {
        if (std::fabs(searchTarget - needleAngle) < kSearchNear) searchTarget = randomAngle();
        // Covers half the gap but at most 30 degrees per update: from -60 towards 60 it moves to
        // -30. A new target is drawn once the needle is within 15 degrees.
        needleAngle += std::clamp((searchTarget - needleAngle) / 2.0f, -kSearchStep, kSearchStep);
    }
    const float shown = std::clamp(needleAngle + (noJitter ? 0.0f : jitter), -90.0f, 90.0f);
    needle->rotate(needle->getWidth() * 0.5f, needle->getHeight() * 0.5f, 'z', shown);
}

void ZudarurSensor::updateBeat(float dt) {
    if (beatTimer > 0.0f) {
        beatTimer -= dt;
        if (beatTimer < 0.0f) {
            // Set to exactly 0 because the restart test below compares for equality.
            beatTimer = 0.0f;
            if (!isCutsceneFlagOn()) {
                sensorBeat(level);
                if (getCooldown <= 0.0f) {
                    pop.setParam(level * 0.1f, 30.0f, 0.8f, 0.0f);
                    Vector2<float> at = needleCentre();
                    startAt(beatEffect, {at.x + completionOffset.x, at.y + completionOffset.y});
                }
            }
        }
    }
    // The beat quickens with the level: 1.4 seconds at level 0.5 and 0.4 at level 1. At kBeatFrom
    // or below no new beat is timed.
    if (beatTimer == 0.0f && level > kBeatFrom) beatTimer = (1.0f - level) * 2.0f + 0.4f;
    const float s = scale * pop.calc();
    body->setScale(s, s);
    body->calcMtx();
}

void ZudarurSensor::updateColor(float dt, float factor) {
    if (state == kFrozen) return;
    if (appearancePending) {
        appearanceTimer -= dt;
        if (appearanceTimer <= 0.0f) {
            appearancePending = false;
            flashing = true;
            se6273();
            completionPending = true;
            completionTimer = kCompletionDelay;
        }
    } else {
        const float step = 0.05f * factor;
        if (flashing) {
            flashRatio = std::min(flashRatio + step, 1.0f);
            // With no state the ratio climbs to 1 and stays there; in any other state flashing
            // ends after this one step and the ratio falls back to 0.
            if (state != kNone) flashing = false;
        } else {
            flashRatio = std::max(flashRatio - step, 0.0f);
        }
    }
    if (completionPending) {
        completionTimer -= dt;
        if (completionTimer < 0.0f) {
            completionPending = false;
            se6272();
            Vector2<float> at = needleCentre();
            startAt(completionEffect, {at.x + completionOffset.x, at.y + completionOffset.y});
        }
    }
    colourBody(dt);
}

void ZudarurSensor::colourBody(float dt) {
    float ratio = flashRatio;
    GXColor white = kFlashWhite;
    if (state == kClose || state == kSearching) {
        const bool close = state == kClose;
        // The pulse runs at 2.5 cycles a second when close and 5 when searching; the ratio swings
        // between 0 and 0.3, or 0 and 0.4.
        pulsePhase = wrapPhase(pulsePhase + dt * 2.0f * kPi * (close ? 2.5f : 5.0f));
        ratio = (tableSin(pulsePhase) + 1.0f) * (close ? 0.3f : 0.4f) * 0.5f;
        white = kPulseWhite;
        pulsing = true;
    } else if (pulsing && state == kNone) {
        pulsing = false;
        flashing = true;
    }
    applyColorTable(colours, white, kNoBlack, ratio);
}

} // namespace dr::Screen
