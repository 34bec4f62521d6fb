// The HUD of a two-player battle, the object "Vs screen" of scene 10002:
// each player's panel (life gauge, creature icon, counters and sprays), four
// marble slots per player that fill with yellow marbles or show the
// opponent's captured marble, and each player's 'obake' icon that sways and,
// in its last ten seconds, blinks. The deciding moment is shown once, with
// its bursts, sound and music part; `result` in the member says 0 running,
// 1 decided, 2 once that showing is over.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "dr/DopingScreen.h"
#include "dr/HudSupport.h"
#include "dr/NaviLifeGauge.h"
#include "dr/ScreenUtil.h"

class Graphics;
class Q2DPicture;

namespace dr::newScreen {

// One player's panel on the split screen, shared by the battle HUD and the
// two-player challenge HUD.
struct PlayerPanel {
    // Sets up the loaded panel screen on the captain's record; `panelCount`
    // is what 'c_lr'/'c_ll' show.
    void setup(QKRArchive* archive, ::dr::Screen::HudCaptain* captain_, std::uint8_t* current_,
               const std::int32_t* panelCount);
    // The spray icons' pops and the watcher on this frame's record.
    void update(int player);
    // The screen's own 'ROOT' pane, or the screen itself.
    Q2DPane* root() const;

    Z2DScreen::Mgr_tuning* screen = nullptr;
    ::dr::Screen::CallBack_LifeGauge* gauge = nullptr;
    ::dr::Screen::SprayCountWatcher watcher;
    ::dr::Screen::ScaleMgr sprayPops[2];
    Q2DPane* sprayIcons[2] = {};
    ::dr::Screen::HudCaptain* captain = nullptr;
    std::uint8_t* current = nullptr;
    // What the counters read.
    std::uint32_t shown = 0, count = 0, spray1 = 0, spray2 = 0;
    const std::int32_t* countSource = nullptr;
};

class ObjVs : public ::Screen::ObjBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    static constexpr int kSlots = 4;
    enum Finish : std::int32_t { kRunning = 0, kDecided = 1, kOver = 2 };
    // Tuning.
    static constexpr float kFadeIn = 0.6f;
    static constexpr float kFadeOut = 0.2f;
    static constexpr float kEndDelay = 241.0f / 60.0f;
    static constexpr float kDecisiveDelay = 0.05f;
    static constexpr float kSlotX = 460.0f, kSlotStep = 40.0f;
    static constexpr float kSlotY[2] = {215.0f, 430.0f};
    static constexpr float kObakeHomeX = 115.0f;
    static constexpr float kObakeHomeY[2] = {30.0f, 245.0f};
    static constexpr float kObakeScale = 0.7f;
    static constexpr float kObakeHalfWidth = 7.0f, kObakeHalfHeight = 3.5f;
    static constexpr float kFourMarbleScale = 0.6f;
    static constexpr float kSlide = 300.0f;

    explicit ObjVs(const char* name_ = "Vs screen") : ObjBase(name_) {}

    // Builds the HUD from the archive over the member (the scene's own when
    // made by the scene).
    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);

    ::dr::Screen::DispMemberVs* member = nullptr;
    ::dr::Screen::ScreenList* screens = nullptr;
    Z2DScreen::Mgr_tuning* obakeSource = nullptr;
    Z2DScreen::Mgr_tuning* marbleSource = nullptr;
    PlayerPanel panels[2];
    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
    // Per player and slot: the yellow marble, the cup and the captured one.
    Q2DPicture* yellow[2][kSlots] = {};
    Q2DPicture* cups[2][kSlots] = {};
    Q2DPicture* captured[2][kSlots] = {};
    ::dr::Screen::ScaleMgr slotPops[2][kSlots];
    ::dr::Screen::ScaleMgr capturePops[2][kSlots];
    bool slotMarks[2][kSlots] = {};
    float endDelay = kEndDelay;
    std::int32_t finishState = kRunning;
    bool fourMarbles[2] = {};
    float decisiveDelay = kDecisiveDelay;
    bool won[2] = {};
    bool firstUpdate = true;
    Q2DPicture* obake[2] = {};
    float obakeAlpha[2] = {};
    bool obakeOn[2] = {};
    float wobble = 0.0f;
    bool musicStarted = false;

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
    void makeMarbles(QKRArchive* archive);
    void makeObake(QKRArchive* archive);
    void frameUpdate();
    void updateMarbles(bool effects);
    bool captureCheck(int player, int slot, bool effects);
    void yellowSlot(int player, int slot, bool effects);
    bool fourMarbleCheck(int player, bool effects);
    void updateObake();
    bool fade(float duration, bool in);
};

} // namespace dr::newScreen
