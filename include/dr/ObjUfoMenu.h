// The ship's menu: the ship keeps two kinds of creatures, and this small
// menu shows both with their counts and lets the player pick the container
// to open. A switches to that container's screen, B returns to the game;
// the choice is written into the ship's record. It slides in from the
// right and out to the left.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"

class Q2DPane;
class QKRArchive;
namespace Z2DScreen {
class Mgr;
class Mgr_tuning;
} // namespace Z2DScreen
namespace dr::Screen {
class AnimGroup;
class CursorMenu;
} // namespace dr::Screen

namespace dr::newScreen {

class ObjUfoMenu final : public ::Screen::ObjBase {
public:
    enum Row : std::int32_t { kContenaA = 0, kContenaB = 1 };
    static constexpr float kSlideSeconds = 0.35f;
    static constexpr float kSlideDistance = 800.0f;

    explicit ObjUfoMenu(const char* name_) : ::Screen::ObjBase(name_) {}

    ::dr::Screen::DispMemberUfoGroup* member = nullptr;
    Z2DScreen::Mgr* iconScreen = nullptr;
    ::dr::Screen::CursorMenu* menuCursor = nullptr;
    // Control went back to the game once already.
    bool ended = false;
    ::dr::Screen::AnimGroup* anims = nullptr;
    ::dr::Screen::AnimGroup* iconAnims = nullptr;
    Q2DPane* firstIcon = nullptr;
    Q2DPane* firstIconSelected = nullptr;
    Q2DPane* secondIcon = nullptr;
    Q2DPane* secondIconSelected = nullptr;
    Q2DPane* firstAll = nullptr;
    Q2DPane* secondAll = nullptr;
    Q2DPane* firstPlace = nullptr;
    Q2DPane* secondPlace = nullptr;
    float slideTime = 0.0f;
    // Nothing is drawn before the first update after a start.
    bool drawn = false;
    Z2DScreen::Mgr_tuning* menuScreen = nullptr;
    std::int32_t row = kContenaA;
    float offset = kSlideDistance;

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
    void loadScreens(QKRArchive* archive);
    void makeCounters(QKRArchive* archive);
    void makeCursor();
    void makeAnims(QKRArchive* archive);
    void highlight();
    void frameWork();
    bool readButtons();
    void choose(std::int32_t choice, int sceneType);
    void close();
};

} // namespace dr::newScreen
