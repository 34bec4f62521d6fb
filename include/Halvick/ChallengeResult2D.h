// The challenge result's screen and scene (10040): the result layout with
// its counters for the money, creatures, time bonus and total, the stage's
// three hi-score rows with a copy of the total riding in at its rank, the
// three carriers and the five progress icons, all drawn from the count's
// rules (Halvick/ChallengeResult.h) over the section's member, whose state
// tells the section the screen is done.
#pragma once

#include <cstdint>

#include "Halvick/ChallengeResult.h"
#include "Halvick/ChallengeScreen.h"
#include "Halvick/ScreenBase.h"
#include "Halvick/ScreenParts.h"
#include "dr/ScreenAnime.h"
#include "efx/T2DCavecomp.h"
#include "efx/T2DFrontEnd.h"

namespace Z2DScreen {
class Mgr_tuning;
}
namespace dr::Screen {
class CallBack_CounterRV;
}
class Q2DPane;
class Q2DPicture;
struct QUTImageHeader;

namespace Halvick {

// The ribbons that close the show: the layout's animations (the first held
// at its frame 20) with three of its panes animated, updated and drawn only
// once started; their texts say the ribbon's message.
class TChallengeResultDemoScreen final : public TScreenBase {
public:
    static constexpr int kAnims = 2;
    static constexpr int kPaneAnims = 3;
    static constexpr int kRibbonTexts = 3;
    static constexpr float kHeldFrame = 20.0f;
    explicit TChallengeResultDemoScreen(QKRArchive* archive_) : TScreenBase(archive_, kAnims) {}

    void create(const char* layoutName, std::uint32_t flags) override;
    void update() override;
    void draw(Graphics& gfx) override;
    void start();
    // Back to frame 0, drawn no more.
    void reset();
    void setRibbonText(std::uint64_t message);

    bool active = false;
    ::dr::Screen::AnimPane paneAnims[kPaneAnims];
    Q2DPane* ribbonTexts[kRibbonTexts] = {};

private:
    void setFrames(float frame);
};

// The result layout: the challenge screens' layout whose sparkles are the
// list's highlights and four of its marks, with one more pane animation
// ('NULL_001') that loops over its first 120 frames whatever the sparkles
// do.
class TChallengeResultScreen final : public TChallengeScreen {
public:
    static constexpr int kSparklePanes = 19;
    static constexpr float kLoopFrames = 120.0f;
    using TChallengeScreen::TChallengeScreen;

    void createSparkles(const char* animFile) override;
    void updateSparkles() override;

    ::dr::Screen::AnimPane loopAnim;

protected:
    // The result's name stands still: its texts are bound as any others,
    // with no name box.
    void bindMessages() override { TScreenBase::bindMessages(); }
};

// The one-shot flower that opens on an icon slot as its flower is set. Its
// emitter id is this program's own choice, 41 (after the battle dive's
// 38-40): no other 2D effect plays it, so the particle resource can give
// the flower an emitter of its own.
class T2DResultFlower final : public efx2d::TSimple1 {
public:
    static constexpr std::uint16_t kEmitterId = 41;
    T2DResultFlower() { mEffectIds[0] = kEmitterId; }
};

class TChallengeResult final : public TTestBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    // The counters' watched values in the order they are made.
    enum Shown : int {
        kShownTotal = 0,
        kShownCopy1,
        kShownCopy2,
        kShownCopy3,
        kShownOld1,
        kShownOld2,
        kShownOld3,
        kShownMoney,
        kShownCreatures,
        kShownTimeBonus,
        kShownCount
    };

    TChallengeResult();

    static constexpr int kMainAnims = 7;
    ChallengeResultLogic logic;
    // The result layout with its animations, and the layout itself.
    TChallengeResultScreen* main = nullptr;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    TChallengeResultDemoScreen* ribbons = nullptr;
    // The stage's name ('Tyel1', 'Tyel2') and the headline ('Tyel3',
    // 'Tyel4').
    Q2DPane* nameTexts[2] = {};
    Q2DPane* headlineTexts[2] = {};
    // The flash level the total and its rank copies were last tinted at.
    float drawnFlash = 0.0f;
    // Each roll's state its counter was last seen at (its finish pops it),
    // and whether the total's pop has been played.
    std::int32_t seenRolls[4] = {};
    // The celebration's loop at the screen's centre, stopped while the save
    // runs, and the burst at the show's end.
    efx2d::T2DCavecompLoop celebrationLoop;
    efx2d::T2DCavecomp completionBurst;
    bool loopPlaying = false;
    bool burstPlayed = false;
    // The sparkles on the carried total's digits as the carriers take it,
    // and on the entered rank's copy as it flashes; ended as the save
    // starts.
    static constexpr int kSparkledPlaces = 5;
    efx2d::T2DCountKira totalSparkles[kSparkledPlaces];
    efx2d::T2DCountKira rankSparkles[kSparkledPlaces];
    bool totalSparkled = false;
    bool rankSparkled = false;
    // The total twice on the same panes: the first is the one the carriers
    // take away, hidden until they pick it up.
    ::dr::Screen::CallBack_CounterRV* carriedTotal = nullptr;
    ::dr::Screen::CallBack_CounterRV* counters[kShownCount] = {};
    std::uint32_t shownValues[kShownCount] = {};
    Q2DPane* carrierPanes[3] = {};
    Q2DPicture* iconPictures[5][2] = {};
    const QUTImageHeader* iconTextures[3] = {};
    ResultIcon drawnIcons[5] = {};
    Q2DPane* prompt = nullptr;
    // The old rows are drawn clipped to the list's box ('Peffect1'), so
    // that a row dropping out of the list vanishes at its edge; the second
    // pane gives the rest of the layout the whole screen again.
    Q2DPane* listBox = nullptr;
    TScissorPane* listClip = nullptr;
    TScissorPane* wholeScreen = nullptr;
    // The main layout's first sparkle's frame last seen, so that its pass
    // of frame 2 pops the new score in the waiting phase.
    float seenSparkleFrame = 0.0f;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember();
    void loadScreens(QKRArchive* archive);
    void loadTexts();
    void refreshTexts();
    void refreshFlash();
    void popFinishedRolls();
    void followRibbons();
    void followCelebration();
    void followSparkles();
    void loadIcons(QKRArchive* archive);
    void makeCounters(QKRArchive* archive);
    void placeCarriers();
    void refreshValues();
    void refreshRows();
    enum class Flowers : std::uint8_t { Quiet, Open };
    void refreshIcons(Flowers flowers);
    void refreshPrompt();
    void refreshClip();
    void popWithSparkle();
    void appendScissor(::dr::Screen::CallBack_CounterRV* after, TScissorPane* pane);
    // Test mode: a result of its own over an empty one-place table.
    DispMemberChallengeResult ownMember;
    Game::VsGame::ChallengeResult* ownRecord = nullptr;
    std::int32_t ownScores[3] = {-1, -1, -1};
};

class TChallengeResultScene final : public THIOScene {
public:
    static constexpr int kSceneType = 10040;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override { return ::Screen::tag("CHRESULT"); }
    const char* getArchiveName() override { return "res_challengeResult.szs"; }
    void doCreateObjects(QKRArchive* archive) override { addObj(new TChallengeResult(), archive); }
};

} // namespace Halvick
