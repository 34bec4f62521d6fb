// The final result, scene 20006 with the member ("WN", "F_RSLT"): after the
// story's ending it pages through sixteen statistics of the finished game,
// two a page over eight pages, each with the player's value and the three
// best ever, the play time in hours and minutes. The run starts on page 0
// and slides on by itself every 90 ticks until page 7, where the player
// browses with up and down; A on page 7 opens the save flow, whose back
// answer returns to the pages and whose other answers set the member's
// `result`. The scene never ends itself: the game reads `result` and ends it.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "dr/ScreenCallBack.h"
#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"

class Q2DAnmBase;
class Q2DPane;

namespace Z2DScreen {
class Mgr;
class Mgr_tuning;
} // namespace Z2DScreen

namespace dr::Screen {
class CallBack_CounterRV;
struct FrameClock;
} // namespace dr::Screen

namespace wn::Screen {

class DispFinalResult;
class wnUtilFadePane;

// A play time in minutes as the screen shows it.
struct FinalResultPlayTime {
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    bool blank = true;
};
FinalResultPlayTime finalResultPlayTime(std::int32_t minutes);

// The message of statistic k's title, "8452_00" .. "8467_00".
std::uint64_t finalResultTitle(int statistic);

// The highlight of the player's value and new ranks at a phase of 0..4: it
// runs from the first key to the second, the third, the second and back to
// the first, linearly per channel.
struct FinalResultColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const FinalResultColor&) const = default;
};
FinalResultColor finalResultHighlight(float phase);

// The sixteen statistics' picture panels, "result_final_image00.blo" ..
// "result_final_image15.blo" of the common image archive, built into the
// set on the current heap; a missing archive stops the program ("failed").
void makeFinalResultImages(FinalResultImageSet& set);

class SceneFinalResult final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20006;

    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    // It mounts its archive itself, inside its resource command.
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void doAfterLoad(Resource::MgrCommand* command) override;
};

class ObjFinalResult final : public ::Screen::ObjBase {
public:
    enum PageState : std::int32_t { kBrowsing = 0, kScrollUp = 1, kScrollDown = 2, kAutomatic = 3 };
    static constexpr int kLastPage = 7;
    static constexpr std::int32_t kScrollSteps = 16;
    static constexpr std::int32_t kAutoWait = 90;
    static constexpr std::int32_t kOverlayOpenStart = 246;
    static constexpr std::int32_t kOverlayOpenStep = 10;
    static constexpr std::int32_t kOverlaySaveLimit = 160;
    static constexpr std::int32_t kOverlaySaveStep = 32;
    // Flags.
    static constexpr std::uint32_t kSaveOpen = 1u << 2;
    static constexpr std::uint32_t kTurnSoundPending = 1u << 3;
    static constexpr std::uint32_t kPageTurnSound = 6161;
    // The two blinking parts of the title: "Ntitle", then "Nmain".
    enum Blink : int { kBlinkTitle = 0, kBlinkMain = 1, kBlinkCount = 2 };
    static constexpr float kBlinkEnd[kBlinkCount] = {40.0f, 49.0f};
    static constexpr std::int32_t kBlinkWaitBase = 30;
    static constexpr std::int32_t kBlinkWaitSpread = 100;
    // The fades of the arrows up and down, the 3D icon and the A button.
    enum Fade : int { kFadeUp = 0, kFadeDown = 1, kFadeIcon = 2, kFadeButton = 3, kFadeCount = 4 };
    static constexpr std::uint8_t kFadeStep = 16;
    static constexpr float kHighlightStep = 0.05f;
    static constexpr float kHighlightCycle = 4.0f;

    ObjFinalResult() : ObjBase("ObjFinalResult") {}

    DispFinalResult* member = nullptr;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    // The looping parts, each on its own copy of the transform or colour
    // animation: the stars, the icon, the meter, the button and the page
    // marks' selection; the texture and register colour animations run
    // over the whole screen.
    enum Loop : int {
        kStarMotion = 0,
        kIconMotion,
        kMeterMotion,
        kButtonMotion,
        kStarColour,
        kSelectColour,
        kButtonColour,
        kTextureMotion,
        kRegisterColour,
        kLoopCount
    };
    Q2DAnmBase* loops[kLoopCount] = {};
    float loopFrames[kLoopCount] = {};
    // Each blinking part runs its own copy of the transform animation once,
    // then rests a random while before the next blink.
    Q2DAnmBase* blinkAnimations[kBlinkCount] = {};
    float blinkFrames[kBlinkCount] = {};
    std::int32_t blinkWaits[kBlinkCount] = {};
    std::int32_t blinkCount[kBlinkCount] = {};
    wnUtilFadePane* fades[kFadeCount] = {};
    // The turning 3D icon: its first stretch on the first page, its second
    // on the last, the whole turn between.
    ::dr::Screen::IconAnimCtrl icon;
    float highlightPhase = 0.0f;
    FinalResultColor highlight = finalResultHighlight(0.0f);
    FinalResultColor laidOutDark;
    // The window the pages are clipped to while drawn, and the page draws
    // of the last frame.
    Q2DBox clip{};
    int pageDraws = 0;
    std::int32_t page = 0;
    std::int32_t pageState = kAutomatic;
    std::int32_t scrollStep = 1;
    std::int32_t autoWait = kAutoWait;
    float pageSpacing = 0.0f;
    float scrollOffset = 0.0f;
    std::int32_t overlayAlpha = 255;
    bool openingStarted = false;
    std::uint32_t flags = 0;
    // What the two panels' counters show: the value and the three best.
    std::uint32_t shown[2][4] = {};
    FinalResultPlayTime shownTime[4];
    std::uint32_t shownHours[4] = {}, shownMinutes[4] = {};
    ::dr::Screen::CallBack_CounterRV* counters[2][4] = {};
    ::dr::Screen::CallBack_CounterRV* hourCounters[4] = {};
    ::dr::Screen::CallBack_CounterRV* minuteCounters[4] = {};

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    DispFinalResult& checkedMember(int line);
    const FinalResultImage* imageAt(int index) const;
    void initCounters(QKRArchive* archive);
    void animate();
    void runLoops(const ::dr::Screen::FrameClock& clock);
    void blink(const ::dr::Screen::FrameClock& clock);
    void tintPage(int shownPage);
    // The three draws of the layout: what stands behind the pages, a page,
    // and what stands in front of them.
    enum Pass : int { kBeforePages = 0, kAfterPages = 1, kPages = 2 };
    void drawPass(Graphics& gfx, Pass pass);
    void preparePage(int shownPage);
    void refreshCounters();
    void drawClipped(Graphics& gfx, Z2DScreen::Mgr* layout);
    void browse();
    void fadeBrowsingMarks();
    void scroll();
    void autoAdvance();
    void startSave();
    void updateSave();
    void showPage(int shownPage);
    void showPanel(int panel, const FinalResultImage* image);
    void drawPage(Graphics& gfx, int shownPage, float offset);
    void drawPictures(Graphics& gfx, int shownPage);
};

} // namespace wn::Screen
