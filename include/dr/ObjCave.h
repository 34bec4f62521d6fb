// The HUD of a cave floor, the object "cave screen" of scene 10001: the
// spray panel, both captains' life gauges, the cave counter with its
// underground and last-floor marks, the floor's money total and the
// treasure sensor, following the floor's display member every frame (also
// while a cutscene plays).
#pragma once

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "dr/DopingScreen.h"
#include "dr/HudSupport.h"
#include "dr/NaviLifeGauge.h"
#include "dr/ZibbetCounter.h"
#include "dr/ZudarurSensor.h"

class Graphics;

namespace dr::newScreen {

class ObjCave : public ::Screen::ObjBase {
public:
    static constexpr int kScreens = 7;
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    // How long the money total stays after its last change.
    static constexpr float kMoneyShown = 2.0f;

    explicit ObjCave(const char* name_) : ObjBase(name_) {}

    // Builds the HUD's screens from the archive over the member (the scene's
    // own when made by the scene).
    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);

    ::dr::Screen::DispMemberCave* member = nullptr;
    ::dr::Screen::ZudarurSensor* sensor = nullptr;
    ::dr::Screen::ScreenList* screens = nullptr;
    ::dr::Screen::DopingScreen* doping = nullptr;
    ::dr::Screen::NaviLifeGauge* gauge1 = nullptr;
    ::dr::Screen::NaviLifeGauge* gauge2 = nullptr;
    ::dr::Screen::ZibbetCounterCave* counter1 = nullptr;
    ::dr::Screen::TotalBraskScreen* money = nullptr;
    Z2DScreen::Mgr_tuning* sensorScreen = nullptr;
    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
    bool moneyTimerRunning = false;
    std::int32_t moneyShown = 0;
    float moneyTimer = 0.0f;
    Q2DPane* undergroundMark = nullptr;
    Q2DPane* lastFloorMark = nullptr;
    bool sensorOpeningPending = false;
    ::dr::Screen::ZibbetCounterCave* counter2 = nullptr;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    void doCreate(QKRArchive* archive) override { createWith(getDispMember(), archive); }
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
    void markFloor();
    void openMoney(bool open);
    void updateMoney(float dt);
    void updateSensor();
    void updateCommon();
};

} // namespace dr::newScreen
