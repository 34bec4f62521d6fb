// The treasure appraisal, the object "kantei screen" of scene 10018: the
// treasure's name pops in, its value rolls up digit by digit, the money
// total takes it, and after a wait for A the treasure's description (when it
// has one) shows in a message window. The scene reports the end through the
// member's `finished`; the game closes the scene.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"

class Q2DPane;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace Z2QME::Movie {
class TControl;
}

namespace dr::Screen {
class CallBack_CounterRV;
class CallBack_CounterSlot;
} // namespace dr::Screen

namespace efx2d {
class T2DOtakantei;
}

namespace dr::newScreen {

class ObjKantei : public ::Screen::ObjBase {
public:
    // The steps of the appraisal; 5 and 0 do nothing.
    enum Step : std::int32_t {
        kIdle = 0,
        kStart = 1,
        kBeforeRoll = 2,
        kRollStarted = 3,
        kRolling = 4,
        kUnused = 5,
        kTotalChanges = 6,
        kWaitForA = 7,
        kMessage = 8,
    };
    enum PopState : std::int32_t { kPopDelay = 0, kPopGrowing = 1, kPopHolding = 2, kPopShrinking = 3 };
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    // Tuning: the fades, the wait before the roll, the roll's pace, the wait
    // before the total takes the value, the wait for A, and the ticks.
    static constexpr float kFadeIn = 0.3f;
    static constexpr float kFadeOut = 0.2f;
    static constexpr float kRollDelay = 0.6666667f;
    static constexpr float kRollInterval = 0.3f;
    static constexpr float kTotalDelay = 1.0f;
    static constexpr float kInputWait = 3.0f;
    static constexpr float kTickInterval = 0.1f;
    static constexpr int kTicks = 10;
    static constexpr float kPopDelaySeconds = 0.8f;
    static constexpr float kNameStep = 0.3f;
    static constexpr float kNameHold = 0.7f;
    // Where the sparkle starts.
    static constexpr float kSparkleX = 304.0f;
    static constexpr float kSparkleY = 194.0f;

    explicit ObjKantei(const char* name_ = "kantei screen") : ObjBase(name_) {}

    // The message tag of a treasure's name: "0100_01" with the digits of
    // index + 1 added to its second to fourth characters; 1000 or more stops
    // the program.
    static std::uint64_t nameTag(int itemIndex);
    // The description window of step 8 (the facade's draw calls it).
    void drawMessage(Graphics& gfx);
    // `finished` set; the end sound the first time only.
    void finish();

    ::dr::Screen::DispMemberKantei* member = nullptr;
    ::dr::Screen::DispMemberKantei ownRecord;
    Z2DScreen::Mgr_tuning* windowScreen = nullptr;
    Z2DScreen::Mgr_tuning* bgScreen = nullptr;
    Z2DScreen::Mgr_tuning* nameScreen = nullptr;
    Z2DScreen::Mgr_tuning* buttonScreen = nullptr;
    std::int32_t step = kStart;
    Z2QME::Movie::TControl* messageControl = nullptr;
    Q2DPane* framePane = nullptr;
    float frameRect[4] = {};
    bool notifyPending = true;
    std::uint64_t savedTag = 0;
    bool messageOpen = false;
    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
    float stepTime = 0.0f;
    ::dr::Screen::CallBack_CounterSlot* slotCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* totalCounter = nullptr;
    std::int32_t savedValue = 0, savedTotal = 0, savedCaveMoney = 0, startTotal = 0, startCaveMoney = 0;
    ::dr::Screen::IconAnimCtrl iconControl;
    // The sparkle of a treasure with a description; null for one without.
    efx2d::T2DOtakantei* effect = nullptr;
    Q2DPane* namePane = nullptr;
    ::dr::Screen::ScaleMgr nameScaler;
    float nameSize = 0.0f;
    float popDelay = kPopDelaySeconds;
    bool popActive = false;
    std::int32_t popState = kPopDelay;
    std::uint64_t nameMessage = 0;
    bool firstPop = true;
    float holdTime = 0.0f;
    float inputWait = kInputWait;
    bool ticking = false;
    float tickTime = kTickInterval;
    std::int32_t tickCount = 0;
    bool endSoundPlayed = false;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeInDone() override {}
    bool doUpdate() override;
    void doActiveDone() override;
    bool doFadeOut() override;
    void doFadeOutDone() override {}
    void doDraw(Graphics& gfx) override;

private:
    void takeMember();
    void loadScreens(QKRArchive* archive);
    void updateCommon();
    void updateNamePop(const ::dr::Screen::FrameClock& clock);
    void updateTicks(const ::dr::Screen::FrameClock& clock);
    bool pressedA();
    void stepWaitForA(float dt);
    void drawScreen(Graphics& gfx, Z2DScreen::Mgr_tuning* screen, std::uint8_t alpha);
};

} // namespace dr::newScreen
