// The challenge stage select's screen and scene (10039): the grid layout
// with its flower panels, the cursor's highlight, the stage's counters, the
// play-mode panel sliding over a veil and the squad's leapers, all drawn
// from the select's rules (Halvick/ChallengeSelect.h) over the section's
// member. The member's state tells the section the choice.
#pragma once

#include <cstdint>

#include "Game/Sections/VsGameStates.h"
#include "Halvick/ChallengePlayMode.h"
#include "Halvick/ChallengeScreen.h"
#include "Halvick/ChallengeSelect.h"
#include "Halvick/ScreenParts.h"
#include "dr/ScreenUtil.h"
#include "efx/T2DChalDive.h"
#include "efx/T2DFrontEnd.h"

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DPane;
class Q2DPicture;
struct QUTImageHeader;

namespace Halvick {

// The rules window over the grid, sliding in from 800 units right.
class TChallengeSelectExplanationWindow final : public TSelectExplanationWindow {
public:
    static constexpr int kAnims = 5;
    static constexpr float kSlideFromX = 800.0f;
    explicit TChallengeSelectExplanationWindow(QKRArchive* archive_) : TSelectExplanationWindow(archive_, kAnims) {}
    void create(const char* layoutName, std::uint32_t flags) override;
};

class TChallengeSelect final : public TTestBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    // The leapers' template panes per colour (red, yellow, blue, white,
    // purple): the body the leaper is drawn with.
    static constexpr int kColours = 5;
    static constexpr int kMainAnims = 10;

    TChallengeSelect();

    ChallengeSelectLogic logic;
    DispMemberChallengeSelect* member = nullptr;
    // The grid's layout with its sparkles; `screen` is its layout.
    TChallengeScreen* main = nullptr;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    // The one- or two-player panel; `playModeScreen` is its layout.
    TChallengePlayModeScreen playMode;
    Z2DScreen::Mgr_tuning* playModeScreen = nullptr;
    TChallengeSelectExplanationWindow* rulesWindow = nullptr;
    // The rules' state the window last followed.
    std::int32_t shownRulesState = SlideWindow::kHidden;
    Q2DPicture* flowers[kChallengeStages] = {};
    Q2DPane* selections[kChallengeStages] = {};
    Q2DPane* holes[kChallengeStages] = {};
    // Each panel's pop and the pops of the rules it has played; the wobble
    // last added to its three panes' places.
    ::dr::Screen::ScaleMgr panelPops[kChallengeStages];
    std::uint32_t playedPops[kChallengeStages] = {};
    float panelShift[kChallengeStages][2] = {};
    // Each colour's leaper: its body and its two companions, drawn at their
    // offsets from the body (measured as a leap starts). While a colour's
    // group leaps, its three template panes stand 500 above their layout
    // places, out of view.
    static constexpr int kLeaperParts = 3;
    Q2DPane* leaperPanes[kColours][kLeaperParts] = {};
    float companionOffsets[kColours][kLeaperParts][2] = {};
    float templateLift[kColours] = {};
    // The spray gauges, A then B: the bar that grows upwards and its three
    // pips, the first lowest.
    Q2DPane* gaugeBars[2] = {};
    Q2DPane* gaugePips[2][3] = {};
    const QUTImageHeader* panelTextures[4] = {};
    // What the panels show now, so a reveal changes the texture once.
    PanelState drawnStates[kChallengeStages] = {};
    // The counters' watched values: hi-scores, the five colours, sprays,
    // floors.
    std::uint32_t shownValues[10] = {};
    TScaleUpCounter* counters[10] = {};
    // The stage whose values the counters last bounced for.
    std::uint32_t bouncedInfo = 0;
    std::uint8_t veilAlpha = 0;
    // The names' slide offset last added to where the layout put them.
    float nameShift[2][2] = {};
    // The scene's quit question.
    TQuitQuestion quit;
    // A revealed panel's puff, the glow on the chosen panel while the squad
    // drops in and the burst when the leap is over.
    efx2d::T2DChangesmoke revealSmoke;
    efx2d::T2DChalDive diveGlow;
    efx2d::T2DChalDiveEnd diveEnd;
    bool diveGlowStarted = false;
    bool wasDiving = false;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember();
    void loadPanels(QKRArchive* archive);
    void makeCounters(QKRArchive* archive);
    void refreshPanels(FrameStep step);
    void placePanel(int index, FrameStep step);
    void refreshValues();
    void bounceCounters();
    void loadMainScreen(QKRArchive* archive);
    void loadRulesWindow(QKRArchive* archive);
    void followRules();
    void placeNames();
    void bindGauges();
    void followDive();
    void bindLeapers();
    void measureCompanions();
    void liftTemplates();
    void refreshGauges();
    void askQuit();
    void stepVeil();
    void drawLeapers(Graphics& gfx);
    void drawVeil(Graphics& gfx);
    // Test mode: the select over a list of its own (stage 0 opened).
    DispMemberChallengeSelect ownMember;
    Game::VsGame::Challenge2DStageList ownList;
    // Its one-place tables, all empty.
    std::int32_t ownScores[kChallengeStages][2] = {};
};

class TChallengeSelectScene final : public TSelectScene<TChallengeSelect> {
public:
    static constexpr int kSceneType = 10039;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override { return ::Screen::tag("CHSELECT"); }
    const char* getArchiveName() override { return "res_challengeSelect.szs"; }
};

} // namespace Halvick
