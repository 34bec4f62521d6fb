// The title of a cave floor as it is entered, the object "floor screen" of
// scene 10003: the cave's name in animated letters, the word for floor and
// the floor's number over black, which the game lifts once the floor is
// ready. Battle stages add a rule window with a random tip, a loading notice
// and, once the stage is ready, a pulsing "press A".
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ObjCourseName.h"
#include "dr/ScreenAnime.h"
#include "dr/TitleMsg.h"

class Graphics;

namespace dr::newScreen {

enum class CaveKind : std::int32_t { kStory, kBattle, kOther };

class ObjFloor : public ::Screen::ObjBase {
public:
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    static constexpr int kRuleTips = 6;
    static constexpr int kRuleAnimations = 2;
    // The loading notice fades at twice the frame time.
    static constexpr float kLoadingFade = 2.0f;

    explicit ObjFloor(const char* name_) : ObjBase(name_) {}

    // The cave's name message ('8395_00' for an id the table lacks).
    static std::uint64_t getCaveNameMessage(std::uint32_t caveId);
    static CaveKind caveKind(std::uint32_t caveId);
    // The colour set (0-2) of the cave's letters.
    static int colourSet(std::uint32_t caveId);
    // Where 'kaisuu' stands for the floor number, from its rest place.
    static float kaisuuX(float restX, std::int32_t floor);

    void createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive);

    ::dr::Screen::DispMemberFloor* member = nullptr;
    std::uint64_t nameMessage = 0;
    Z2DScreen::Mgr_tuning* nameScreen = nullptr;
    Z2DScreen::Mgr_tuning* fontScreen = nullptr;
    Z2DScreen::Mgr_tuning* ruleWindow = nullptr;
    ::dr::Screen::CallBack_CounterRV* floorCounter = nullptr;
    BannerTiming timing;
    TitleMsg* nameTitle = nullptr;
    TitleMsg* floorWord = nullptr;
    Q2DPane* kaisuu = nullptr;
    float kaisuuRestX = 0.0f;
    float kaisuuRestY = 0.0f;
    ::dr::Screen::AnimGroup* ruleAnimations = nullptr;
    Q2DPane* ruleTip = nullptr;
    Q2DPane* tipIcons[kRuleTips] = {};
    Q2DPane* pressA = nullptr;
    Q2DPane* loading = nullptr;
    bool readyShown = false;
    ::dr::Screen::AlphaMgr pressAFader;
    float loadingLevel = 1.0f;

protected:
    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    void doCreate(QKRArchive* archive) override { createWith(getDispMember(), archive); }
    bool doFadeIn() override;
    void doFadeInDone() override {}
    bool doUpdate() override;
    void doActiveDone() override;
    bool doFadeOut() override;
    void doFadeOutDone() override {}
    void doDraw(Graphics& gfx) override;

private:
    void takeMember(::dr::Screen::DispMemberBase* given);
    void loadRuleWindow(QKRArchive* archive);
    void makeTitles();
    void updateRuleWindow(float dt);
    void placeKaisuu();
    void paint();
    bool updateCommon(float dt);
};

} // namespace dr::newScreen
