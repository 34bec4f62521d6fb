// The story's final question, the object "ObjFinalMessage screen" of scene
// 10022: a yes/no window that slides in, takes the answer (B always says
// no) into the display member, or into a record of its own when the scene
// holds none, slides out and ends its scene.
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/DispMembers.h"
#include "dr/HudSupport.h"

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {
class AnimText_Screen;
}

namespace dr::newScreen {

class ObjFinalMsg : public ::Screen::ObjBase {
public:
    enum Cursor : std::int32_t { kYes = 0, kNo = 1 };
    enum Answer : std::int32_t { kAnswerYes = 1, kAnswerNo = 2 };
    enum AnimatedText : int { kQuestionText = 0, kYesText = 1, kNoText = 2, kAnimatedTexts = 3 };
    static constexpr std::uint32_t kLoadFlags = 0x1100000;
    // Tuning: the slide's time and distance, the texts' opening delays and
    // the chosen answer's blink.
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideDistance = 800.0f;
    static constexpr float kTextDelays[kAnimatedTexts] = {0.0f, 0.1f, 0.2f};
    static constexpr float kBlinkPeriod = 0.6f;

    explicit ObjFinalMsg(const char* name_ = "ObjFinalMessage screen") : ObjBase(name_) {}

    ::dr::Screen::DispMemberFinalMessage* member = nullptr;
    // The answer when the scene holds no final-message member.
    ::dr::Screen::DispMemberFinalMessage ownRecord;
    std::int32_t cursor = kYes;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    ::dr::Screen::CursorMenu choice;
    ::dr::Screen::AnimText_Screen* texts[kAnimatedTexts] = {};
    float slideOffset = kSlideDistance;
    float slideTime = 0.0f;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeInDone() override;
    bool doUpdate() override;
    void doActiveDone() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember();
    void blinkChosen();
    void placeAndUpdate();
    void moveCursor(std::int32_t to);
};

} // namespace dr::newScreen
