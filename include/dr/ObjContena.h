// The Onion in/out screen: the player moves creatures of one colour between
// a container (an Onion or one of the ship's two) and the squad, one at a
// time or ten with Y, and confirms with A or restores every count with B.
// The screen works on the scene's container record and leaves the result
// there when it has closed.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"

class Q2DPane;
class QKRArchive;
namespace Z2DScreen {
class Mgr;
class Mgr_tuning;
} // namespace Z2DScreen
namespace dr::Screen {
class ContenaCounter;
}

namespace dr::newScreen {

class ObjContena final : public ::Screen::ObjBase {
public:
    static constexpr int kMessages = 6;
    // The icon probe reads two-digit tags, so a layout holds at most 100.
    static constexpr int kMaxIcons = 100;

    enum Message : int {
        kMsgReady = 0,
        kMsgContainerFull = 1,
        kMsgSquadFull = 2,
        kMsgContainerEmpty = 3,
        kMsgNoneInSquad = 4,
        kMsgFieldFull = 5,
    };
    // Held up or down: the first step at once, a pause, then a step a tick.
    enum Repeat : std::int32_t {
        kRepeatNone = 0,
        kPutInWaiting = 1,
        kPutInRepeating = 2,
        kTakeOutWaiting = 3,
        kTakeOutRepeating = 4,
    };
    enum class Loudness : bool { Loud = false, Quiet = true };
    // The result code the fade-out writes back.
    static constexpr std::int32_t kUndecided = 1;

    explicit ObjContena(const char* name_) : ::Screen::ObjBase(name_) {}

    // One move each way; false when refused.
    bool putIn(Loudness loudness);
    bool takeOut(Loudness loudness);
    // Up to n moves (ten with Y and the step option), the first one loud.
    void stepPutIn(Loudness first);
    void stepTakeOut(Loudness first);

    ::dr::Screen::DispMemberContena* member = nullptr;
    ::dr::Screen::ContenaCounter* counterScreen = nullptr;
    Z2DScreen::Mgr_tuning* spotScreen = nullptr;
    Z2DScreen::Mgr* capsuleScreen = nullptr;

    ::dr::Screen::AlphaMgr messageFaders[kMessages];
    Q2DPane* messagePanes[kMessages] = {};
    int currentMessage = kMsgReady;

    float fadeRatio = 0.0f;
    std::int32_t repeat = kRepeatNone;
    float repeatDelay = 0.5f;
    float repeatTimer = 0.0f;

    // The counts at creation, restored by a cancel.
    ::dr::Screen::DispMemberContena saved;
    std::int32_t resultCode = kUndecided;
    float slideOffset = 800.0f;

    Q2DPane* spot = nullptr;
    float spotRestX = 0.0f;
    float spotRestY = 0.0f;
    float spotBaseScale = 1.0f;
    float spotPhase = 0.0f;

    bool ready = false;
    float fadeTime = 0.0f;

    // The Onion icon's mood: its first stretch after a refused put-in, its
    // second after a refused take-out, the whole loop otherwise.
    ::dr::Screen::IconAnimCtrl onionIcon;

    ::dr::Screen::AlphaMgr upFader;
    ::dr::Screen::AlphaMgr downFader;
    ::dr::Screen::ScaleMgr upPop;
    ::dr::Screen::ScaleMgr downPop;
    Q2DPane* upArrow = nullptr;
    Q2DPane* downArrow = nullptr;
    float upRestX = 0.0f;
    float upRestY = 0.0f;
    float downRestX = 0.0f;
    float downRestY = 0.0f;
    float upCoolDown = 0.0f;
    float downCoolDown = 0.0f;
    float arrowBaseAlpha = 255.0f;
    float arrowPhase = 0.0f;

    Q2DPane* icons[kMaxIcons] = {};
    int iconCount = 0;

    Q2DPane* containerSide = nullptr;
    Q2DPane* containerSideIcon = nullptr;
    Q2DPane* fieldSide = nullptr;
    Q2DPane* fieldSideIcon = nullptr;
    ::dr::Screen::ScaleMgr containerPop;
    ::dr::Screen::ScaleMgr fieldPop;

    std::uint8_t shipFlag = 0;
    // The record is one of the ship menu's two.
    bool fromShipMenu = false;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    void doActiveDone() override { fadeTime = 0.0f; }
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember();
    void loadScreens(QKRArchive* archive);
    void setupMessages();
    void setupArrows();
    void collectIcons();
    void setupSides();
    void showShipPanels();

    void readButtons();
    void runRepeat();
    void showMessage(int message);
    void refuse(int message, Loudness loudness, bool puttingIn);
    void moved(Loudness loudness, bool puttingIn);
    int stepSize();
    bool openedFromShip() const;
    void leave();

    void updateScreens();
    void updateArrows(float factor);
    void updateSpot(float factor);
};

} // namespace dr::newScreen
