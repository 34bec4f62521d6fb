// The HUD of the timed challenge caves. `ObjChallengeBase` keeps the time
// display every challenge HUD shares: the time left, red from 10 seconds
// down, the warnings at 30 and 10 seconds, and the floor's time bonus shown
// joining the time once its delay (the start argument's value) has run.
// `ObjChallenge1P`, the object "challenge1P screen" of scene 10023, adds the
// spray panel, both captains' life gauges, the creature counter and the
// money panel with the money, the creatures lost and the seconds left.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "dr/DopingScreen.h"
#include "dr/HudSupport.h"
#include "dr/NaviLifeGauge.h"
#include "dr/ObjVs.h"
#include "dr/ZibbetCounter.h"
#include "pc_port/gx/gx.h"

class Graphics;

namespace dr::Screen {
class CallBack_CounterRV;
}

namespace dr::newScreen {

class ObjChallengeBase : public ::Screen::ObjBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    // Tuning: the time turns red at this many seconds, with these colours;
    // the warnings' seconds.
    static constexpr std::uint32_t kRedSeconds = 10;
    static constexpr GXColor kRedWhite = {255, 0, 0, 0};
    static constexpr GXColor kRedBlack = {64, 0, 0, 0};
    static constexpr int kFirstWarning = 30;
    static constexpr int kSecondWarning = 10;

    explicit ObjChallengeBase(const char* name_) : ObjBase(name_) {}

    // The time shown for the time left and the floor's bonus, every frame.
    void updateTimer(float timeLeft, float timeBonus);
    // The time counter's pictures and their own colours.
    virtual void bindTimerPicture(QKRArchive* archive, ::dr::Screen::CallBack_CounterRV* timeCounter);

    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
    std::int32_t shownSeconds = 0;
    float shownTime = 0.0f;
    bool firstWarningGiven = false;
    bool secondWarningGiven = false;
    ::dr::Screen::CallBack_CounterRV* timeCounter = nullptr;
    float bonusTimer = 0.0f;
    // -1 until bound.
    GXColor ownWhite = {0xff, 0xff, 0xff, 0xff};
    GXColor ownBlack = {0, 0, 0, 0};
    bool coloursBound = false;
    bool red = false;
    std::int32_t bonusMode = 0;
    // What the money panel's counters read.
    std::uint32_t moneyShown = 0;
    std::uint32_t lostShown = 0;
    std::uint32_t secondsShown = 0;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    void doActiveDone() override { fadeTime = 0.0f; }
    // The bonus delay the start argument carries when it is the HUD's own.
    template <typename Arg>
    void takeBonusDelay(const ::Screen::StartSceneArg* arg) {
        const auto* own = dynamic_cast<const Arg*>(arg);
        bonusTimer = own ? own->value : 0.0f;
    }
    // The fade's step over `duration`; true once past it.
    bool stepFade(float duration, bool in);
    // The money panel's counters of the money, the creatures lost and the
    // seconds shown (the time's pictures), and their figures each frame.
    void makeMoneyCounters(Z2DScreen::Mgr_tuning* money, std::int32_t moneyValue, std::int32_t lost,
                           QKRArchive* archive);
    void showFigures(std::int32_t moneyValue, std::int32_t lost);

private:
    void colourTime(bool inRed);
};

class ObjChallenge1P : public ObjChallengeBase {
public:
    static constexpr int kScreens = 5;
    // Tuning: the fades, and the money panel's two groups moved aside.
    static constexpr float kFadeIn = 0.3f;
    static constexpr float kFadeOut = 0.1f;
    static constexpr float kMoneyGroup0X = -293.0f, kMoneyGroup0Y = -165.0f;
    static constexpr float kMoneyGroup2X = -160.0f, kMoneyGroup2Y = -200.0f;
    static constexpr float kMoneySlide = 300.0f;
    static constexpr std::uint32_t kMoneyRiseSound = 0x1814;

    explicit ObjChallenge1P(const char* name_ = "challenge1P screen") : ObjChallengeBase(name_) {}

    // Builds the HUD's screens from the archive over the member (the scene's
    // own when made by the scene).
    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);
    // The money panel's x while the HUD is `ratio` faded in.
    static float moneyOffsetX(float ratio);

    ::dr::Screen::DispMemberChallenge1P* member = nullptr;
    ::dr::Screen::ScreenList* screens = nullptr;
    ::dr::Screen::DopingScreen* doping = nullptr;
    ::dr::Screen::NaviLifeGauge* gauge1 = nullptr;
    ::dr::Screen::NaviLifeGauge* gauge2 = nullptr;
    ::dr::Screen::ZibbetCounterChallenge1P* counter = nullptr;
    Z2DScreen::Mgr_tuning* money = nullptr;

protected:
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doCreate(QKRArchive* archive) override { createWith(getDispMember(), archive); }
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember(::dr::Screen::DispMemberBase* given);
    void loadScreens(QKRArchive* archive);
    void updateCommon();
};

// The two-player challenge HUD, the object "challenge2P screen" of scene
// 10020: a panel per player on the split screen (sliding in from above and
// below) and the money panel (from the right), over the divider band.
class ObjChallenge2P : public ObjChallengeBase {
public:
    static constexpr float kFadeIn = 0.6f;
    static constexpr float kFadeOut = 0.2f;
    static constexpr float kSlide = 300.0f;
    static constexpr std::uint8_t kDividerAlpha = 200;

    explicit ObjChallenge2P(const char* name_ = "challenge2P screen") : ObjChallengeBase(name_) {}

    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);
    // The panels' slide while the HUD is `ratio` faded in.
    static float slideOffset(float ratio);

    ::dr::Screen::DispMemberChallenge2P* member = nullptr;
    ::dr::Screen::ScreenList* screens = nullptr;
    PlayerPanel panels[2];
    Z2DScreen::Mgr_tuning* money = nullptr;

protected:
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doCreate(QKRArchive* archive) override { createWith(getDispMember(), archive); }
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember(::dr::Screen::DispMemberBase* given);
    void updateCommon();
};

} // namespace dr::newScreen
