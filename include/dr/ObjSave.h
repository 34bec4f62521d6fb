// Two small objects of the HUD scenes. "save menu" runs the front end's
// save flow inside the save scene (10021): a moment after it shows it sets
// the flow up for a game save and starts it, forwards the frames to it and
// ends once the flow has finished. "special item screen" shows the special
// item's backdrop with a fade and tells the game once where the item's
// picture frame lies, so that the game draws the item there (10019).
#pragma once

#include <cstdint>

#include "Rect.h"
#include "Screen/ObjBase.h"

class Q2DPane;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {
class DispMemberSave;
class DispMemberSpecialItem;
} // namespace dr::Screen

namespace dr::newScreen {

class ObjSave : public ::Screen::ObjBase {
public:
    enum State : std::int32_t { kWaiting = 0, kRunning = 1, kFinished = 2 };
    // The flow starts once the object has shown this long.
    static constexpr float kStartDelay = 0.1f;

    explicit ObjSave(const char* name_ = "save menu") : ::Screen::ObjBase(name_) {}

    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

    ::dr::Screen::DispMemberSave* member = nullptr;
    std::int32_t state = kWaiting;
    float waitTime = 0.0f;
};

class ObjSpecialItem : public ::Screen::ObjBase {
public:
    static constexpr float kFadeInSeconds = 0.3f;
    static constexpr float kFadeOutSeconds = 0.2f;

    explicit ObjSpecialItem(const char* name_ = "special item screen") : ::Screen::ObjBase(name_) {}

    void doCreate(QKRArchive* archive) override;
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg* arg) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    void doActiveDone() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

    ::dr::Screen::DispMemberSpecialItem* member = nullptr;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* framePane = nullptr;
    Rect<float> frameRect{};
    bool notifyPending = true;
    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
};

} // namespace dr::newScreen
