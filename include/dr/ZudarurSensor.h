// The HUD's treasure sensor: a needle that swings from +90 degrees (far) to
// -90 (near) with a nervous jitter, and a body that beats faster as the
// nearest treasure comes closer, pulses in colour in the close and
// searching states, drops in with a bounce, and bursts when a treasure is
// got or the floor is complete. Its owner feeds it the reading each frame
// and draws its panes with the sensor screen.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "dr/HudSupport.h"
#include "dr/ScreenColor.h"
#include "dr/ScreenUtil.h"
#include "efx/T2DSensor.h"

class Q2DPane;

namespace dr::Screen {

class ZudarurSensor {
public:
    enum State : std::int32_t { kNone = 0, kNormal = 1, kNormal2 = 2, kClose = 3, kSearching = 4, kFrozen = 5 };
    // Beyond this distance the level stays at its floor.
    static constexpr float kFarDistance = 900.0f;
    static constexpr float kLeastLevel = 0.05f;
    static constexpr int kColourPanes = 30;

    ZudarurSensor() = default;
    ZudarurSensor(const ZudarurSensor&) = delete;
    ZudarurSensor& operator=(const ZudarurSensor&) = delete;

    void init(Q2DPane* needle_, Q2DPane* body_, std::int32_t state_);
    void setReading(float distance, std::int32_t state_, bool flag1_, bool flag2_);
    float getLevel(float distance) const;
    static float levelOf(float distance);
    void checkFirstFrame();
    void show();
    void hide();
    void startDrop();
    void setPosition(float x, float y);
    void setScale(float scale_) { scale = scale_; }
    void update();
    void draw() {}

    float level = 0.0f;
    Q2DPane* needle = nullptr;
    Q2DPane* body = nullptr;
    float jitter = 0.0f;
    float needleAngle = 0.0f;
    float beatTimer = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
    float scale = 1.0f;
    ScaleMgr pop;
    float swing = 3.0f;
    bool active = false;
    BounceAngle drop;
    bool dropRequested = false;
    float dropDelay = 0.0f;
    float needleRate = 0.3f;
    bool dropRunning = false;
    float getCooldown = 0.0f;
    float getDelay = 0.0f;
    float dropStep = 0.2f;
    float getDelayAtDrop = 0.25f;
    bool searching = false;
    float searchTarget = 0.0f;
    Vector2<float> completionOffset{0.0f, 0.0f};
    Vector2<float> getOffset{0.0f, 0.0f};
    bool noJitter = false;
    bool firstFrameChecked = false;
    ColorTable* colours = nullptr;
    float flashRatio = 0.0f;
    bool flashing = false;
    bool completionPending = false;
    float completionTimer = 0.0f;
    std::int32_t state = kNone;
    bool flag1 = false;
    bool flag2 = false;
    bool appearancePending = false;
    float appearanceTimer = 3.2f;
    float pulsePhase = 0.0f;
    bool pulsing = false;
    float smoothed = 0.0f;

    efx2d::T2DSensorGet getEffect;
    efx2d::T2DSensorComp completionEffect;
    efx2d::T2DSensorAct beatEffect;

private:
    Vector2<float> needleCentre() const;
    void updateDrop(float dt);
    void updateColor(float dt, float factor);
    void updateNeedle();
    void updateBeat(float dt);
    void colourBody(float dt);
};

} // namespace dr::Screen
