// The challenge stage select's screen and scene (10039): the grid layout
// with its flower panels, the cursor's highlight, the stage's counters, the
// play-mode panel sliding over a veil and the squad's leapers, all drawn
// from the select's rules (Halvick/ChallengeSelect.h) over the section's
// member. The member's state tells the section the choice.
#pragma once

#include <cstdint>

#include "Game/VsGameStates.h"
#include "Halvick/ChallengeScreen.h"
#include "Halvick/ChallengeSelect.h"
#include "Halvick/ScreenParts.h"
#include "dr/ScreenUtil.h"

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DPane;
class Q2DPicture;
struct QUTImageHeader;

namespace Halvick {

class TChallengeSelect final : public TTestBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    static constexpr std::uint32_t kPlayModeFlags = 0x20000;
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
    Z2DScreen::Mgr_tuning* playModeScreen = nullptr;
    Q2DPicture* flowers[kChallengeStages] = {};
    Q2DPane* selections[kChallengeStages] = {};
    Q2DPane* holes[kChallengeStages] = {};
    // Each panel's pop and the pops of the rules it has played; the wobble
    // last added to its three panes' places.
    ::dr::Screen::ScaleMgr panelPops[kChallengeStages];
    std::uint32_t playedPops[kChallengeStages] = {};
    float panelShift[kChallengeStages][2] = {};
    Q2DPane* leaperPanes[kColours] = {};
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
    // The play-mode panel's captain labels (the one player's captain, the
    // two players' captain and partner), each pulsing from its own phase
    // while fully shown, and its two options, one player then two.
    static constexpr int kPlayLabels = 3;
    Q2DPane* playLabels[kPlayLabels] = {};
    float labelPhases[kPlayLabels] = {};
    Q2DPane* playOptions[2] = {};
    std::uint8_t veilAlpha = 0;
    // The names' slide offset last added to where the layout put them.
    float nameShift[2][2] = {};
    // The scene's quit question.
    TQuitQuestion quit;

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
    void bindPlayModePanes();
    void refreshPlayModePanes(FrameStep step);
    void loadMainScreen(QKRArchive* archive);
    void placeNames();
    void bindGauges();
    void refreshGauges();
    void askQuit();
    void stepVeil();
    void drawLeapers(Graphics& gfx);
    void drawVeil(Graphics& gfx);
    float playModeOffset() const;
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
