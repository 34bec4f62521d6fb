// The challenge result's screen and scene (10040): the result layout with
// its counters for the money, creatures, time bonus and total, the stage's
// three hi-score rows with a copy of the total riding in at its rank, the
// three carriers and the five progress icons, all drawn from the count's
// rules (Halvick/ChallengeResult.h) over the section's member, whose state
// tells the section the screen is done.
#pragma once

#include <cstdint>

#include "Halvick/ChallengeResult.h"
#include "Halvick/ScreenBase.h"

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

    ChallengeResultLogic logic;
    Z2DScreen::Mgr_tuning* screen = nullptr;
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

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember();
    void loadIcons(QKRArchive* archive);
    void makeCounters(QKRArchive* archive);
    void placeCarriers();
    void refreshValues();
    void refreshRows();
    void refreshIcons();
    void refreshPrompt();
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
