// The name of a surface area at the start of a day, the object "course name
// screen" of scene 10014: the area's animated title over black. The game
// lifts the black when the world is ready and starts the title's hold; the
// title stays a few seconds after that and fades. `ZIBBET_CN_HIDE` (comma-
// separated pane tags) hides panes of the title while tuning it.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/NameBanner.h"
#include "dr/ScreenAnime.h"

class Graphics;

namespace dr::newScreen {

// Longer text keeps its last eight characters, as a tag holds no more.
std::uint64_t packPaneTag(const char* text, std::size_t length);

// A title's banner state shared by the area's and the floor's banners: the
// fade, the hold after the game starts it, and the black.
struct BannerTiming {
    // The member's two flags are read until the hold starts.
    void poll(std::uint8_t startHold, std::uint8_t liftBlack);
    // The hold counts down once started; true once it has run out.
    bool countHold(float dt);
    // The fade in over `duration`: true once it has run past it.
    bool fadeIn(float duration, float dt);
    // The fade out over `duration`: true once it is over and the black has
    // gone too.
    bool fadeOut(float duration, float dt);

    float fadeTime = 0.0f;
    float fadeRatio = 0.0f;
    float holdTime = 3.0f;
    bool holding = false;
    NameBannerBlack black;
};

class ObjCourseName : public ::Screen::ObjBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    static constexpr int kAnimations = 5;
    static constexpr std::size_t kHideTextMax = 127;

    explicit ObjCourseName(const char* name_) : ObjBase(name_) {}

    // Builds the title from the archive over the member (the scene's own when
    // made by the scene).
    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);

    ::dr::Screen::DispMemberCourseName* member = nullptr;
    Z2DScreen::Mgr_tuning* title = nullptr;
    ::dr::Screen::AnimGroup* animations = nullptr;
    BannerTiming timing;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    void doCreate(QKRArchive* archive) override { createWith(getDispMember(), archive); }
    bool doFadeIn() override;
    void doFadeInDone() override {}
    bool doUpdate() override;
    void doActiveDone() override { timing.fadeTime = 0.0f; }
    bool doFadeOut() override;
    void doFadeOutDone() override {}
    void doDraw(Graphics& gfx) override;

private:
    void takeMember(::dr::Screen::DispMemberBase* given);
    void loadTitle(QKRArchive* archive, int course);
    void blendByFrameAlpha();
    void hidePanesFromEnv();
    void placeCutOut();
    // The animations, the screen and the hold or the member's flags.
    bool updateCommon(float dt);
};

} // namespace dr::newScreen
