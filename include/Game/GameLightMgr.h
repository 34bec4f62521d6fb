// The lights, ambient colour, fog and shadow colour of play. A stage's light
// file ("light.ini") gives either the sun type, whose five time-of-day
// settings are blended by the day clock while the sun moves from its sunrise
// to its sunset angle, or the spot type of the caves, whose settings with and
// without the flashlight are blended by whether the captain owns it, the spot
// lights hanging above and below the point each view looks at. Light events
// (an item's flash, the afternoon's warmth) fade in, hold with a slow pulse
// and fade out over that.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Light.h"
#include "Parameters.h"
#include "Vector3.h"

class Camera;
class Graphics;
class Stream;
class Viewport;

namespace Game {

class TimeMgr;

// An RGBA colour as a parameter set: "赤", "緑", "青", "アルファ".
struct ColorParms : public Parameters {
    ColorParms(int r, int g, int b, int a);
    void get(uint8_t out[4]) const;

    Parm<int> mRed;
    Parm<int> mGreen;
    Parm<int> mBlue;
    Parm<int> mAlpha;
};

class GameLightSettingBase : public CNode {
public:
    GameLightSettingBase(const char* name_, int r, int g, int b, int a) : mColor(r, g, b, a) { name = name_; }
    // The colour set and what the kind adds; false when the file ends early.
    virtual bool read(Stream& stream) { return mColor.readChecked(stream); }

    ColorParms mColor;
};

struct GameDiffuseLightSetting : GameLightSettingBase {
    explicit GameDiffuseLightSetting(const char* name_) : GameLightSettingBase(name_, 200, 200, 200, 255) {}
};
struct GameSpecLightSetting : GameLightSettingBase {
    explicit GameSpecLightSetting(const char* name_) : GameLightSettingBase(name_, 255, 255, 255, 255) {}
};
struct GameLightAmbientSetting : GameLightSettingBase {
    explicit GameLightAmbientSetting(const char* name_) : GameLightSettingBase(name_, 32, 32, 32, 255) {}
};
struct GameShadowSetting : GameLightSettingBase {
    explicit GameShadowSetting(const char* name_) : GameLightSettingBase(name_, 32, 32, 32, 128) {}
};

struct SpotParms : public Parameters {
    SpotParms();
    Parm<float> mCutoff; // degrees
};

struct GameSpotLightSetting : GameLightSettingBase {
    explicit GameSpotLightSetting(const char* name_) : GameLightSettingBase(name_, 155, 155, 155, 255) {}
    bool read(Stream& stream) override { return mColor.readChecked(stream) && mSpotParms.readChecked(stream); }

    SpotParms mSpotParms;
};

struct GameFogParms : public Parameters {
    GameFogParms();
    Parm<float> mStart;
    Parm<float> mEnd;
};

struct GameFogSetting : GameLightSettingBase {
    explicit GameFogSetting(const char* name_) : GameLightSettingBase(name_, 127, 127, 127, 255) {}
    bool read(Stream& stream) override { return mColor.readChecked(stream) && mFogParms.readChecked(stream); }

    GameFogParms mFogParms;
};

class GameLightTimeSetting : public CNode {
public:
    explicit GameLightTimeSetting(const char* name_);
    bool read(Stream& stream);

    GameDiffuseLightSetting mMainDiffuse;
    GameDiffuseLightSetting mSubDiffuse;
    GameSpecLightSetting mSpecular;
    GameLightAmbientSetting mAmbient;
    GameFogSetting mFog;
    GameShadowSetting mShadow;
};

class GameLightSunSetting : public CNode {
public:
    enum Time : int { kNight, kMorning, kDay, kEvening, kCutscene, kTimeCount };

    struct MoveParms : public Parameters {
        MoveParms();
        Parm<float> mDistance;
        Parm<float> mSunrise; // degrees
        Parm<float> mSunset;
    };

    GameLightSunSetting();
    bool read(Stream& stream);

    MoveParms mMoveParms;
    GameLightTimeSetting mTimes[kTimeCount];
};

class GameLightSpotSetting : public CNode {
public:
    struct MoveParms : public Parameters {
        MoveParms();
        Parm<float> mDistance;
    };

    explicit GameLightSpotSetting(const char* name_);
    bool read(Stream& stream);

    MoveParms mMoveParms;
    GameSpotLightSetting mSpot1;
    GameSpotLightSetting mSpot2;
    GameSpecLightSetting mSpecular;
    GameLightAmbientSetting mAmbient;
    GameFogSetting mFog;
    GameShadowSetting mShadow;
};

class GameLightMgrSetting : public CNode {
public:
    GameLightMgrSetting();
    bool isSun() const { return mType == 0; }
    // The tree holds the settings of the active type only.
    void showType();

    uint8_t mType = 0; // 0 sun, otherwise spot
    GameLightSunSetting mSun;
    GameLightSpotSetting mWithLight;    // "懐中電灯アリ"
    GameLightSpotSetting mWithoutLight; // "懐中電灯ナシ"
};

// What an item asks for when it starts a light event.
struct GameLightEventArg {
    uint8_t mFlags = 0;
    uint8_t mTargets = 0;
    float mValues[7] = {}; // colour or multipliers (3), fade-in, fade-out, fog start, fog end
    Vector3f* mPosition = nullptr;
    float mRadius = 0.0f;
};

class GameLightEventNode : public CNode {
public:
    enum Flag : uint8_t { kEndAfterFadeIn = 0x1, kMultiply = 0x2, kByDistance = 0x8 };
    enum Target : uint8_t { kMain = 0x1, kSub = 0x2, kSpecular = 0x4, kAmbient = 0x8, kFog = 0x10, kShadow = 0x20 };
    enum State : uint8_t { kIdle = 0, kFadingIn = 1, kHolding = 2, kFadingOut = 3 };

    GameLightEventNode() { name = "no_name"; }

    uint8_t mFlags = 0;
    uint8_t mTargets = 0;
    float mColor[3] = {};
    float mFadeIn = 0.0f;
    float mFadeOut = 0.0f;
    float mFogStart = 0.0f;
    float mFogEnd = 0.0f;
    Vector3f* mPosition = nullptr;
    float mRadius = 0.0f;
    float mTimer = 0.0f;
    float mWeight = 0.0f;
    float mFadeOutStart = 0.0f;
    uint8_t mState = kIdle;
};

class GameLightMgr : public LightMgr {
public:
    static constexpr int kEventCount = 10;
    static constexpr int kViews = 2;
    static constexpr uint16_t kAfternoonDone = 0x2;
    // The flashlight among the captain's equipment.
    static constexpr int kFlashlightItem = 4;

    explicit GameLightMgr(const char* name_);
    ~GameLightMgr() override;
    GameLightMgr(const GameLightMgr&) = delete;
    GameLightMgr& operator=(const GameLightMgr&) = delete;

    // The light file in text form. A file cut short keeps what it gave and
    // says so in one line; an unknown version stops the program.
    bool loadSettings(Stream& stream);
    // Null when all ten events run.
    GameLightEventNode* startEvent(const GameLightEventArg& arg);
    void setViewLights(Viewport* viewport);

    void updateLights() override;
    void applyToGraphics(Graphics& gfx) override;

    // The per-frame step with the frame time given (updateLights takes the
    // system's).
    void update(float frameTime);

    LightObj mMainLight;
    LightObj mSubLight;
    LightObj mSpecLight;
    GameLightMgrSetting mSetting;
    TimeMgr* mTimeMgr = nullptr;
    Camera* mCamera = nullptr; // weights distance-bound events
    float mSunBlend = 0.0f;
    FogMgr mFog;
    uint8_t mShadowColour[4] = {0, 0, 0, 160};
    uint16_t mFlags = 1;
    float mFlashlight = 0.0f;
    float mFlashlightSmooth = 0.0f;
    GameLightEventNode mEvents[kEventCount];
    CNode mActiveEvents;
    CNode mFreeEvents;
    Vector3f mAnchor[kViews];
    // The last file's version and how many files gave their version and type.
    char mVersion[5] = {};
    int mLoadCount = 0;

private:
    bool readSettings(Stream& stream, bool current);
    void updateSun();
    void updateEternalNight();
    void updateSpot(float tickRatio);
    template <typename Setting>
    void blendShared(const Setting& a, const Setting& b, float t);
    void updateEvents(float frameTime);
    void applyEvent(GameLightEventNode& e, float weight);
    void placeSpotLights(int view, Viewport* viewport);
    void placeSun();
};

} // namespace Game
