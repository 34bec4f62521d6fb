// The HUD of a day on the surface, the object "ground screen" of scene
// 10000: the sun meter, the spray panel, both captains' life gauges, the
// creature counters and the treasure sensor, mirroring the HUD's display
// member every frame. It fades in over 0.3 s from 1.4 times its size and
// out over 0.1 s back to it.
#pragma once

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "dr/DopingScreen.h"
#include "dr/HudSplit.h"
#include "dr/HudSupport.h"
#include "dr/NaviLifeGauge.h"
#include "dr/SunMeter.h"
#include "dr/ZibbetCounter.h"
#include "dr/ZudarurSensor.h"

class Graphics;

namespace dr::newScreen {

class ObjGround : public ::Screen::ObjBase {
public:
    static constexpr int kScreens = 7;
    static constexpr std::uint32_t kLoadFlags = 0x1040000;

    explicit ObjGround(const char* name_) : ObjBase(name_) {}

    // Builds the HUD's screens from the archive over the member (the scene's
    // own when made by the scene).
    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);
    // The member's current captain: the first when his byte is set.
    static ::dr::Screen::HudCaptainRecord currentCaptain(const ::dr::Screen::DispMemberGround& member);
    // 1.4 at the start of the fade-in, 1.0 once in.
    static float popScale(float fadeRatio);
    // Every screen of the list rotates about the frame buffer's centre and
    // takes the pop scale, then updates.
    static void scaleAndUpdate(::dr::Screen::ScreenList& list, float fadeRatio);
    // The list's screens into the frame's orthographic context, each
    // captain's pair in his part of the screen in the co-op split (outside
    // it the second counter is not drawn).
    static void drawScreens(Graphics& gfx, ::dr::Screen::ScreenList& list, const ::dr::Screen::HudPair& first,
                            const ::dr::Screen::HudPair& second);
    // Where the sensor's bursts start from its needle's centre.
    static constexpr Vector2<float> kSensorCompletionOffset{0.0f, -15.0f};
    static constexpr Vector2<float> kSensorGetOffset{0.0f, -32.0f};

    ::dr::Screen::DispMemberGround* member = nullptr;
    ::dr::Screen::ZudarurSensor* sensor = nullptr;
    ::dr::Screen::ScreenList* screens = nullptr;
    ::dr::Screen::SunMeter* sunMeter = nullptr;
    ::dr::Screen::DopingScreen* doping = nullptr;
    ::dr::Screen::NaviLifeGauge* gauge1 = nullptr;
    ::dr::Screen::NaviLifeGauge* gauge2 = nullptr;
    ::dr::Screen::ZibbetCounter* counter1 = nullptr;
    Z2DScreen::Mgr_tuning* sensorScreen = nullptr;
    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
    ::dr::Screen::ZibbetCounter* counter2 = nullptr;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeInDone() override {}
    bool doUpdate() override;
    void doActiveDone() override { fadeTime = 0.0f; }
    bool doFadeOut() override;
    void doFadeOutDone() override {}
    void doDraw(Graphics& gfx) override;

private:
    void takeMember(::dr::Screen::DispMemberBase* given);
    void loadScreens(QKRArchive* archive);
    void updateCommon();
    void updateSensor();
};

} // namespace dr::newScreen
