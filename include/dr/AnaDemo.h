// The yes/no window of the three cave questions asked in play: entering a
// cave (its name, its treasures and its feature icons), leaving it, and
// going down to the next floor; the last two can carry a warning. The answer
// goes back in the display member; the window then ends its scene (yes) or
// returns to the scene it was opened over (no).
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "dr/HudSupport.h"

class Q2DPane;
class QKRArchive;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {
class DispMemberAnaDemo;
class AnimGroup;
class AnimText_Screen;
class CallBack_CounterRV;
} // namespace dr::Screen

namespace dr::newScreen {

class ObjAnaDemo : public ::Screen::ObjBase {
public:
    enum Kind : std::int32_t { kEnter = 0, kLeave = 1, kGoDeeper = 2, kLeaveVariant = 3 };
    enum Step : std::int32_t {
        kClosed = 0,
        kCreated = 1,
        kWaiting = 2,
        kChoosing = 3,
        kClosing = 4,
        kError = 5,
        kWarningOnly = 6,
    };
    enum Cursor : std::int32_t { kYes = 0, kNo = 1 };
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideDistance = 800.0f;
    static constexpr float kButtonDelay = 1.0f;
    static constexpr float kWarningSoundDelay = 0.3f;
    static constexpr float kErrorDelay = 0.5f;
    static constexpr float kErrorFadeRate = 3.0f;
    static constexpr float kTreasureShift = 47.0f;
    static constexpr float kChosenBlinkPeriod = 0.6f;
    // The title, the yes and the no text open one after the other.
    static constexpr float kTextDelays[3] = {0.5f, 0.6f, 0.7f};
    enum AnimatedText : int { kTitleText = 0, kYesText = 1, kNoText = 2, kAnimatedTexts = 3 };

    explicit ObjAnaDemo(const char* name_ = "ana demo screen") : ::Screen::ObjBase(name_) {}
    ~ObjAnaDemo() override;
    ObjAnaDemo(const ObjAnaDemo&) = delete;
    ObjAnaDemo& operator=(const ObjAnaDemo&) = delete;

    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeInDone() override {}
    bool doUpdate() override;
    void doActiveDone() override { slideTime = 0.0f; }
    bool doFadeOut() override { return true; }
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

    dr::Screen::DispMemberAnaDemo* member = nullptr;
    std::int32_t kind = kEnter;
    std::int32_t step = kClosed;
    std::int32_t warning = 0;
    std::int32_t cursor = kYes;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    dr::Screen::CursorMenu choice;
    bool hasChoice = false;
    Q2DPane* errorPane = nullptr;
    std::uint8_t errorAlpha = 255;
    float errorRatio = 0.0f;
    float errorDelay = 0.0f;
    float buttonDelay = kButtonDelay;
    float warningSoundDelay = kWarningSoundDelay;
    float slideOffset = kSlideDistance;
    float slideTime = 0.0f;
    dr::Screen::AnimText_Screen* texts[kAnimatedTexts] = {};
    dr::Screen::AnimGroup* loops = nullptr;
    // What the treasure and creature counters read (the member's figures).
    struct Figures {
        std::uint32_t found = 0;
        std::uint32_t inCave = 0;
        std::uint32_t entering = 0;
        std::uint32_t total = 0;
    };
    Figures figures;
    struct Counters {
        dr::Screen::CallBack_CounterRV* found = nullptr;
        dr::Screen::CallBack_CounterRV* inCave = nullptr;
        dr::Screen::CallBack_CounterRV* entering = nullptr;
        dr::Screen::CallBack_CounterRV* total = nullptr;
    };
    Counters counters;

private:
    void readMember();
    void buildLayout(QKRArchive* archive);
    void putQuestion();
    void putCave();
    void makeChoice();
    void makeTexts(QKRArchive* archive);
    void makeLoops(QKRArchive* archive);
    void makeCounters(QKRArchive* archive);
    // The chosen answer's text blinks; the other stands still.
    void blinkChosen();
    void closeAnswers();
    void everyFrame();
    void stepWaiting();
    void stepChoosing();
    void stepError();
    bool stepClosing();
    void close(std::uint8_t answer, std::uint32_t sound);
    // This frame's presses of the scene manager's pad (none without one).
    std::uint32_t pressedButtons();
};

} // namespace dr::newScreen
