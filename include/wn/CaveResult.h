// The cave result, scene 20000 with the member ("WN", "C_RSLT"): the rows
// of what an expedition brought out slide in one by one and are counted into
// the haul's value, rows with losses burst into falling pictures and smoke,
// then the money, the creatures lost and (on the cave's first completion)
// the cave-complete show follow. A skips the count; A on the finished screen
// runs the save flow, whose end sets the member's `result`. The scene never
// ends itself: the game reads `result` and ends it.
#pragma once

#include <cstdint>
#include <vector>

#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"

class Q2DAnmBase;
class Q2DPane;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {
class CallBack_CounterRV;
class CallBack_Picture;
} // namespace dr::Screen

namespace efx2d {
class TForever;
}

namespace wn::Screen {

class DispCaveResult;
class wnUtilFadePane;
struct CaveResultRow;

// One falling picture of a lost item.
struct CaveResultSprite {
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float fall = 0.0f;            // added to vy each frame
    std::int32_t alphaStep = -40; // per frame once the delay is over
    std::uint16_t angle = 0;      // a full turn is 65536
    std::int16_t spin = 0;
    std::uint8_t alpha = 255;
    std::uint8_t delay = 0; // ticks before it fades
};

// A row's burst: one sprite per lost item.
struct CaveResultBurst {
    static constexpr std::uint32_t kRunning = 1;
    static constexpr std::uint32_t kDone = 2;
    bool running() const { return (flags & kRunning) != 0; }
    bool done() const { return (flags & kDone) != 0; }

    std::int32_t lost = 0;
    std::uint32_t flags = 0;
    std::vector<CaveResultSprite> sprites;
};

class SceneCaveResult final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20000;

    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    // It mounts its archive itself, inside its resource command.
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void doAfterLoad(Resource::MgrCommand* command) override;
};

class ObjCaveResult final : public ::Screen::ObjBase {
public:
    enum Step : std::int32_t {
        kIdle = 0,
        kScrollUp = 1,
        kScrollDown = 2,
        kReveal = 3,
        kBursts = 5,
        kCreatures = 6,
        kComplete = 7,
        kMoney = 8,
    };
    // The fading panes: the two arrows, the 3D icon and the menu.
    enum Fade : std::int32_t { kArrowUp = 0, kArrowDown = 1, kIcon = 2, kMenu = 3, kFadeCount = 4 };
    static constexpr int kShownRows = 6;
    static constexpr int kStartTopRow = -6;
    static constexpr std::int32_t kStepLength = 8;
    static constexpr std::int32_t kHeldStepLength = 3;
    static constexpr std::int32_t kTotalWait = 20;
    static constexpr float kBurstX = 175.0f;
    static constexpr float kBurstY = 224.5f;

    ObjCaveResult() : ObjBase("ObjCaveResult") {}

    // The sounds the creatures lost bring: the first with the counter, the
    // second after it.
    static void creatureSounds(std::int32_t lost, std::uint32_t& first, std::uint32_t& second);
    // The value a row shows: its whole haul before its burst, what was kept
    // after (a lumped row shows its value, then 0).
    static std::int32_t rowValue(const CaveResultRow& row, bool burstDone);

    DispCaveResult* member = nullptr;
    Z2DScreen::Mgr_tuning* mainScreen = nullptr;
    Z2DScreen::Mgr_tuning* spriteScreen = nullptr;
    Z2DScreen::Mgr_tuning* completeScreen = nullptr;
    Q2DAnmBase* mainAnims[4] = {};
    float mainFrames[4] = {};
    Q2DAnmBase* completeAnims[2] = {};
    float completeFrames[2] = {};
    bool completeRunning = false;
    bool completeEffectsStarted = false;
    std::vector<CaveResultBurst> bursts;
    std::int32_t step = kReveal;
    std::int32_t timer = 0;
    std::int32_t topRow = kStartTopRow;
    std::int32_t lastTopRow = 0;
    bool scrolls = false;
    std::int32_t stepTick = 1;
    std::int32_t stepLength = kStepLength;
    std::int32_t scrollFrom = 0; // the top row a scroll leaves
    bool heldUp = false, heldDown = false;
    float pitch = 0.0f;
    float offset = 0.0f;
    float windowTop = 0.0f, windowHeight = 0.0f;
    // What the counters show.
    std::uint32_t shownTreasures = 0, shownCaveTotal = 0, shownMoney = 0, shownValue = 0, shownCreatures = 0;
    std::uint32_t shownRowValue[2] = {};
    bool allShown = false;
    bool skipAsked = false;
    bool saving = false;
    std::int32_t overlayAlpha = 255;
    float burstX = 0.0f, burstY = 0.0f;
    wnUtilFadePane* fades[kFadeCount] = {};
    ::dr::Screen::IconAnimCtrl iconControl;
    ::dr::Screen::ScaleMgr completeScale;
    ::dr::Screen::CallBack_CounterRV* valueCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* creatureCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* moneyCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* rowCounters[2] = {};
    efx2d::TForever* loopEffect = nullptr;
    // The main layout's draws for rows in the last list pass (rows outside
    // the window cost none).
    std::int32_t rowDraws = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeInDone() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    DispCaveResult& checkedMember(int line);
    const CaveResultRow* rowAt(int index) const;
    void loadLayouts(QKRArchive* archive);
    void initPanes(QKRArchive* archive);
    void initCounters(QKRArchive* archive);
    void initSaveFlow();
    void updateCommon();
    void updateComplete();
    void updateBursts(const ::dr::Screen::FrameClock& clock);
    void stepIdle(const ::dr::Screen::FrameClock& clock);
    void stepScroll(const ::dr::Screen::FrameClock& clock);
    void stepReveal(const ::dr::Screen::FrameClock& clock);
    void stepBursts(const ::dr::Screen::FrameClock& clock);
    void stepCreatures(const ::dr::Screen::FrameClock& clock);
    void stepComplete(const ::dr::Screen::FrameClock& clock);
    void stepMoney(const ::dr::Screen::FrameClock& clock);
    void readPad();
    void skip();
    void startSave();
    void updateSave();
    void burst(int row, float x, float y);
    void showCreatures();
    void afterTotals();
    void showCompleted();
    float offsetBetween(std::int32_t from, std::int32_t to) const;
    void drawRows(Graphics& gfx);
    void drawSprites(Graphics& gfx);
};

} // namespace wn::Screen
