// The lights' frame: the day clock or the flashlight blends the settings into
// the lights, the ambient colour, the fog and the shadow colour; the light
// events fade over that; each view then places the lights.
#include <cmath>

#include "Camera.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "Viewport.h"

namespace Game {

namespace {

// Single precision pi, shared by the easing curve, the event pulse and the sun's angle.
constexpr float kPi = 3.1415927f;
// Length in seconds of one step at 30 per second. It serves as the frame time when there is no
// system object, and as the unit that update divides by.
constexpr float kBaseTick = 1.0f / 30.0f;
// At this rate a full blend takes 100 base ticks, about 3.3 seconds, in either direction.
constexpr float kFlashlightRate = 0.01f; // of the blend per base tick
constexpr float kEventPulse = 4.0f;      // seconds of a held event's pulse
constexpr float kAfternoonHour = 13.0f;
constexpr float kEncyclopediaTilt = 0.87266463f; // 50 degrees about x

// Halves go up, also below zero: 2.5 gives 3 and -0.5 gives 0.
int roundToInt(float v) { return int(std::floor(v + 0.5f)); }
// Rounds first, then limits to 0..255, so a brightened channel saturates instead of wrapping: 220
// * 1.25 = 275 becomes 255.
uint8_t clampByte(float v) {
    const int i = roundToInt(v);
    return uint8_t(i < 0 ? 0 : (i > 255 ? 255 : i));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Per channel, rounded to the nearest integer.
void blendColour(const ColorParms& a, const ColorParms& b, float t, uint8_t out[4]) {
    // Both colours are copied out before the first write to out. With t in 0..1 the result stays
    // between the two ends.
    uint8_t ca[4], cb[4];
    a.get(ca);
    b.get(cb);
    for (int i = 0; i < 4; i++) out[i] = clampByte(lerp(float(ca[i]), float(cb[i]), t));
}

// Half a cosine wave that eases 0..1 into 0..1 with no slope at either end: 0.25 gives about 0.15,
// 0.5 gives 0.5. The curve is periodic, so a weight above 1 would turn back down; callers keep it
// within range first.
float smooth(float w) { return (1.0f - std::cos(kPi * w)) / 2.0f; }

// Each RGB channel towards a night colour by c; alpha stays.
void towardsNight(uint8_t colour[4], const uint8_t night[3], float c) {
    for (int i = 0; i < 3; i++) colour[i] = clampByte(lerp(float(colour[i]), float(night[i]), c));
}

float frameTime() { return sys ? sys->deltaTime : kBaseTick; }

} // namespace

void GameLightMgr::updateLights() { update(frameTime()); }

// What both types blend alike: the specular and ambient colours and the fog.
template <typename Setting>
void GameLightMgr::blendShared(const Setting& a, const Setting& b, float t) {
    // The main and sub lights and the shadow colour are left to the callers, which take them from
    // differently named settings.
    blendColour(a.mSpecular.mColor, b.mSpecular.mColor, t, mSpecLight.color);
    blendColour(a.mAmbient.mColor, b.mAmbient.mColor, t, ambient.color);
    blendColour(a.mFog.mColor, b.mFog.mColor, t, mFog.color);
    mFog.start = lerp(a.mFog.mFogParms.mStart.value, b.mFog.mFogParms.mStart.value, t);
    mFog.end = lerp(a.mFog.mFogParms.mEnd.value, b.mFog.mFogParms.mEnd.value, t);
}

// With a clock or a flashlight setting the base values are written afresh each frame and the
// events then tint them. That order keeps a tint from piling up from frame to frame, and it puts
// the events on top of the eternal night colours as well.
void GameLightMgr::update(float dt) {
    if (mSetting.isSun()) {
        updateSun();
        updateEternalNight();
    } else {
        // The flashlight counts in base ticks, so its speed does not depend on the frame rate: a
        // frame of 1/60 second passes 0.5.
        updateSpot(dt / kBaseTick);
    }
    updateEvents(dt);
}

// Each phase names three settings. The first half of the phase blends a into b and the second half
// b into c, so the colours meet at b in the middle. In phase 1 with a ratio of 0.75 the blend runs
// from morning to day with t = 0.5. Without a clock the lights are left as they are.
void GameLightMgr::updateSun() {
    if (!mTimeMgr) return;
    using S = GameLightSunSetting;
    const int phase = mTimeMgr->mPhase;
    const float f = mTimeMgr->mPhaseRatio;
    struct Triple {
        int a, b, c;
    } triple;
    switch (phase) {
    case 0: triple = {S::kNight, S::kNight, S::kNight}; break;
    case 1: triple = {S::kNight, S::kMorning, S::kDay}; break;
    case 2:
        triple = {S::kDay, S::kDay, S::kDay};
        // Past the afternoon hour a single warm event starts; the flag keeps later frames from
        // starting it again while it is set. It multiplies the main light by 1.25 and takes 3
        // seconds to come and 3 to go. The last two values are fog distances, which go unused
        // because only the main light is targeted, and the radius has no effect without the
        // distance flag.
        if (mTimeMgr->mTime > kAfternoonHour && !(mFlags & kAfternoonDone)) {
            GameLightEventArg warm;
            warm.mFlags = GameLightEventNode::kEndAfterFadeIn | GameLightEventNode::kMultiply;
            warm.mTargets = GameLightEventNode::kMain;
            const float values[7] = {1.25f, 1.25f, 1.25f, 3.0f, 3.0f, 0.0f, 0.0f};
            for (int i = 0; i < 7; i++) warm.mValues[i] = values[i];
            warm.mRadius = 500.0f;
            startEvent(warm);
            mFlags |= kAfternoonDone;
        }
        break;
    case 3: triple = {S::kDay, S::kEvening, S::kNight}; break;
    // Any phase outside 0 to 3 shows the cutscene setting without change.
    default: triple = {S::kCutscene, S::kCutscene, S::kCutscene}; break;
    }
    int from = triple.a, to = triple.b;
    float t = 2.0f * f;
    // A ratio of exactly 0.5 belongs to the second half with t = 0, which is the same colour the
    // first half ends on.
    if (!(f < 0.5f)) {
        from = triple.b;
        to = triple.c;
        t = 2.0f * (f - 0.5f);
    }
    mSunBlend = t;
    const GameLightTimeSetting& A = mSetting.mSun.mTimes[from];
    const GameLightTimeSetting& B = mSetting.mSun.mTimes[to];
    blendColour(A.mMainDiffuse.mColor, B.mMainDiffuse.mColor, t, mMainLight.color);
    blendColour(A.mSubDiffuse.mColor, B.mSubDiffuse.mColor, t, mSubLight.color);
    blendShared(A, B, t);
    blendColour(A.mShadow.mColor, B.mShadow.mColor, t, mShadowColour);
}

// Must follow updateSun, since it pulls the colours just written there towards fixed night
// colours. The strength is 0.85 all night, falls to 0 over the first half of phase 1 and rises
// from 0 over the second half of phase 3, so it joins the plain day without a jump. The shadow
// colour and the fog distances are not touched.
void GameLightMgr::updateEternalNight() {
    if (!mTimeMgr || !TimeMgr::isEternalNightActive()) return;
    const int phase = mTimeMgr->mPhase;
    const float f = mTimeMgr->mPhaseRatio;
    float c;
    if (phase == 0) {
        c = 0.85f;
    } else if (phase == 1 && f < 0.5f) {
        // At a ratio of 0.25 this gives 0.425, half the full strength.
        c = (1.0f - 2.0f * f) * 0.85f;
    } else if (phase == 3 && f > 0.5f) {
        c = (f - 0.5f) * 2.0f * 0.85f;
    } else {
        return;
    }
    static const uint8_t kMain[3] = {70, 90, 150}, kSub[3] = {25, 32, 65}, kSpec[3] = {50, 60, 100},
                         kAmbient[3] = {28, 36, 70}, kFogColour[3] = {8, 12, 28};
    // At full strength a main light red of 170 becomes 170 + (70 - 170) * 0.85 = 85.
    towardsNight(mMainLight.color, kMain, c);
    towardsNight(mSubLight.color, kSub, c);
    towardsNight(mSpecLight.color, kSpec, c);
    towardsNight(ambient.color, kAmbient, c);
    towardsNight(mFog.color, kFogColour, c);
}

// The linear progress in mFlashlight moves up while the item is owned and down otherwise, so a
// change halfway turns round from where it stands. The eased copy in mFlashlightSmooth drives the
// colours here and the cutoffs and distance in placeSpotLights.
void GameLightMgr::updateSpot(float tickRatio) {
    const bool owned = playData().getKestorData()->hasItem(kFlashlightItem);
    mFlashlight += (owned ? kFlashlightRate : -kFlashlightRate) * tickRatio;
    // A sum of hundredths falls short of 1 by the float's rounding: the last
    // step of a full blend lands on the end.
    if (mFlashlight > 1.0f - 1e-5f) mFlashlight = 1.0f;
    // The lower end is caught in the same way, which also keeps the progress from going below 0.
    if (mFlashlight < 1e-5f) mFlashlight = 0.0f;
    mFlashlightSmooth = smooth(mFlashlight);
    const float s = mFlashlightSmooth;
    const GameLightSpotSetting& W = mSetting.mWithoutLight;
    const GameLightSpotSetting& F = mSetting.mWithLight;
    blendColour(W.mSpot1.mColor, F.mSpot1.mColor, s, mMainLight.color);
    mMainLight.cutoff = lerp(W.mSpot1.mSpotParms.mCutoff.value, F.mSpot1.mSpotParms.mCutoff.value, s);
    blendColour(W.mSpot2.mColor, F.mSpot2.mColor, s, mSubLight.color);
    blendShared(W, F, s);
    F.mShadow.mColor.get(mShadowColour);
}

// ---- light events ----------------------------------------------------------

GameLightEventNode* GameLightMgr::startEvent(const GameLightEventArg& arg) {
    // Nodes come from a fixed pool, the free list. When it is empty no event starts and the result
    // is null, so a caller that uses the node has to check it.
    auto* e = static_cast<GameLightEventNode*>(mFreeEvents.child);
    if (!e) return nullptr;
    e->mFlags = arg.mFlags;
    e->mTargets = arg.mTargets;
    // The seven values are three colour channels or factors, the fade in and fade out times in
    // seconds, and the fog's start and end.
    for (int i = 0; i < 3; i++) e->mColor[i] = arg.mValues[i];
    e->mFadeIn = arg.mValues[3];
    e->mFadeOut = arg.mValues[4];
    e->mFogStart = arg.mValues[5];
    e->mFogEnd = arg.mValues[6];
    // The node keeps what it is given and applyEvent reads through it each frame, so the position
    // must stay valid as long as an event by distance runs.
    e->mPosition = arg.mPosition;
    e->mRadius = arg.mRadius;
    e->mTimer = 0.0f;
    e->mState = GameLightEventNode::kFadingIn;
    // The node leaves the free list before it joins the active one; it can be linked under only
    // one parent.
    e->removeFromParent();
    mActiveEvents.add(e);
    return e;
}

void GameLightMgr::updateEvents(float dt) {
    CNode* n = mActiveEvents.child;
    while (n) {
        // Taken before the event is stepped, because an event that ends is moved to the free list
        // and its next link would then lead there.
        CNode* following = n->next;
        auto& e = *static_cast<GameLightEventNode*>(n);
        switch (e.mState) {
        case GameLightEventNode::kFadingIn:
            e.mTimer += dt;
            // A fade of no length is over at once instead of dividing by 0.
            e.mWeight = e.mFadeIn > 0.0f ? e.mTimer / e.mFadeIn : 1.0f;
            // The weight is cut at 1 when the timer passes the end: 3.03 seconds of a 3 second
            // fade give 1.01. Holding begins with the next frame.
            if (e.mTimer > e.mFadeIn || e.mWeight == 1.0f) {
                if (e.mWeight > 1.0f) e.mWeight = 1.0f;
                e.mTimer = 0.0f;
                e.mState = GameLightEventNode::kHolding;
            }
            applyEvent(e, e.mWeight);
            break;
        case GameLightEventNode::kHolding:
            e.mTimer += dt;
            if (e.mTimer > kEventPulse) e.mTimer = 0.0f;
            // The weight swings between 1.0 and 0.8: 1.0 at the start of the pulse and 0.8 after 2
            // seconds. It starts at 1.0, where the fade in ended.
            e.mWeight = std::cos(2.0f * kPi * e.mTimer / kEventPulse) * 0.1f + 0.9f;
            applyEvent(e, e.mWeight);
            // The state changes only after applyEvent, which reads it. An event with this flag
            // holds for one frame.
            if (e.mFlags & GameLightEventNode::kEndAfterFadeIn) {
                // applyEvent does not ease the weight of a fade out, so the eased value is stored
                // as its starting point; the raw weight would make the tint jump.
                e.mFadeOutStart = smooth(e.mWeight);
                e.mTimer = 0.0f;
                e.mState = GameLightEventNode::kFadingOut;
            }
            break;
        case GameLightEventNode::kFadingOut:
            e.mTimer += dt;
            // Stopping the timer at the full length makes the last weight exactly 0, which is the
            // condition for giving the node back to the pool.
            if (e.mTimer > e.mFadeOut) e.mTimer = e.mFadeOut;
            e.mWeight = e.mFadeOut > 0.0f ? (1.0f - e.mTimer / e.mFadeOut) * e.mFadeOutStart : 0.0f;
            applyEvent(e, e.mWeight);
            if (!(e.mWeight > 0.0f)) {
                e.mState = GameLightEventNode::kIdle;
                e.removeFromParent();
                mFreeEvents.add(&e);
            }
            break;
        default: break;
        }
        n = following;
    }
}

// Moves the targeted colours towards the event's colour by the weight. Several active events work
// one after another on the same lights, so each starts from what the one before left.
void GameLightMgr::applyEvent(GameLightEventNode& e, float weight) {
    float w = weight;
    if (e.mState != GameLightEventNode::kFadingOut) {
        w = smooth(w);
        if ((e.mFlags & GameLightEventNode::kByDistance) && e.mPosition && e.mRadius > 0.0f && mCamera) {
            const float d = (mCamera->getPosition() - *e.mPosition).length();
            // Falls off in a straight line from 1 at the position to 0 at the radius: at 125 units
            // of a radius of 500 the weight is scaled by 0.75. Without a position, camera or
            // radius the event acts everywhere alike.
            const float near = 1.0f - d / e.mRadius;
            w *= near > 0.0f ? near : 0.0f;
        }
    }
    auto move = [&](uint8_t colour[4]) {
        for (int i = 0; i < 3; i++) {
            // With the multiply flag the event colour is a factor on the current channel,
            // otherwise a channel value from 0 to 255. A channel of 100 with factor 1.25 at weight
            // 0.5 aims at 125 and lands on 113.
            const float target = (e.mFlags & GameLightEventNode::kMultiply) ? float(clampByte(colour[i] * e.mColor[i]))
                                                                            : float(clampByte(e.mColor[i]));
            colour[i] = clampByte(float(colour[i]) + (target - float(colour[i])) * w);
        }
        colour[3] = clampByte(float(colour[3]) * (1.0f - w));
    };
    if (e.mTargets & GameLightEventNode::kMain) move(mMainLight.color);
    if (e.mTargets & GameLightEventNode::kSub) move(mSubLight.color);
    if (e.mTargets & GameLightEventNode::kSpecular) move(mSpecLight.color);
    if (e.mTargets & GameLightEventNode::kAmbient) move(ambient.color);
    if (e.mTargets & GameLightEventNode::kFog) {
        move(mFog.color);
        mFog.start = lerp(mFog.start, e.mFogStart, w);
        mFog.end = lerp(mFog.end, e.mFogEnd, w);
    }
    if (e.mTargets & GameLightEventNode::kShadow) move(mShadowColour);
}

// ---- per view --------------------------------------------------------------

void GameLightMgr::setViewLights(Viewport* viewport) {
    if (!viewport) return;
    if (mSetting.isSun()) {
        placeSun();
    } else {
        placeSpotLights(viewport->vpNo, viewport);
    }
}

// The one set of lights is shared by the views, so it is placed for the current view before the
// base class hands it to the graphics. The fog is set only when the view has a camera.
void GameLightMgr::applyToGraphics(Graphics& gfx) {
    setViewLights(gfx.currentViewport);
    LightMgr::applyToGraphics(gfx);
    if (gfx.currentViewport && gfx.currentViewport->camera) mFog.set(gfx);
}

void GameLightMgr::placeSpotLights(int view, Viewport* viewport) {
    const float s = mFlashlightSmooth;
    const GameLightSpotSetting& W = mSetting.mWithoutLight;
    const GameLightSpotSetting& F = mSetting.mWithLight;
    mMainLight.spotFunc = 3;
    mSubLight.spotFunc = 3;
    mMainLight.cutoff = lerp(W.mSpot1.mSpotParms.mCutoff.value, F.mSpot1.mSpotParms.mCutoff.value, s);
    mSubLight.cutoff = lerp(W.mSpot2.mSpotParms.mCutoff.value, F.mSpot2.mSpotParms.mCutoff.value, s);
    // The number indexes the two anchors below, so it is checked before the first use.
    if (view < 0 || view > 1) QUTException::panic("gameLightMgr", __LINE__, "illegal vp-id (%d)\n", view);
    const float distance = lerp(W.mMoveParms.mDistance.value, F.mMoveParms.mDistance.value, s);
    // The lights are placed from the stored anchor and the anchor is refreshed last, so a
    // placement uses the look-at target of the previous call for this view. Without a camera the
    // old anchor stays.
    const Vector3f& p = mAnchor[view];
    mMainLight.position = Vector3f(p.x, p.y + distance, p.z);
    mSpecLight.position = mMainLight.position;
    mSubLight.position = Vector3f(p.x, p.y - distance, p.z);
    if (viewport->camera) mAnchor[view] = viewport->camera->getLookAtTarget();
}

// The sun moves on an arc in the xy plane, between the sunrise and sunset angles, by the clock's
// gauge ratio. If these were 30 and 150 degrees, ratio 0 would give 150, ratio 0.5 would give 90,
// straight overhead, and ratio 1 would give 30. Without a clock it stands at sunrise.
void GameLightMgr::placeSun() {
    mMainLight.spotFunc = 0;
    mSubLight.spotFunc = 0;
    const GameLightSunSetting::MoveParms& m = mSetting.mSun.mMoveParms;
    const float r = mTimeMgr ? mTimeMgr->getSunGaugeRatio() : 0.0f;
    const float theta = (180.0f - (r * (m.mSunset.value - m.mSunrise.value) + m.mSunrise.value)) * kPi / 180.0f;
    Vector3f at(std::cos(theta) * m.mDistance.value, std::sin(theta) * m.mDistance.value, 0.0f);
    // Turns the arc about the x axis. As z is 0 before the turn, a height of 100 becomes about 64
    // in y and 77 in z.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) {
        const float c = std::cos(kEncyclopediaTilt), sn = std::sin(kEncyclopediaTilt);
        at = Vector3f(at.x, at.y * c - at.z * sn, at.y * sn + at.z * c);
    }
    mMainLight.position = at;
    mSpecLight.position = at;
    // The sub light shines from the point opposite the sun.
    mSubLight.position = -at;
}

} // namespace Game
