// The HUD objects and scenes of this module as the HUD scenes and the scene
// factory below it ask for them.
#include <cstring>

#include "Halvick/ChallengeResult2D.h"
#include "Halvick/ChallengeSelect2D.h"
#include "Halvick/DayEndCount.h"
#include "Halvick/GameOver2D.h"
#include "Halvick/HiScore.h"
#include "Halvick/HurryUp2D.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "Screen/ScreenMgr.h"
#include "dr/hooks/halvick.h"

namespace {
// A scene must fit into what is left of kSceneHeapSize once a QKRSolidHeap object has taken its
// share. The asserts below stop the build when one of the listed scenes outgrows that room.
constexpr std::uint32_t kSceneRoom = ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize;
static_assert(sizeof(Halvick::TCountDownScene) <= kSceneRoom);
static_assert(sizeof(Halvick::THurryUpScene) <= kSceneRoom);
static_assert(sizeof(Halvick::TGameOverScene2D) <= kSceneRoom);
static_assert(sizeof(Halvick::THiScoreScene) <= kSceneRoom);
static_assert(sizeof(Halvick::TChallengeSelectScene) <= kSceneRoom);
static_assert(sizeof(Halvick::TVsSelectScene) <= kSceneRoom);
static_assert(sizeof(Halvick::TChallengeResultScene) <= kSceneRoom);

// Compares characters rather than pointers, so an equal name held in another buffer still matches.
bool named(const char* objName, const Halvick::CountDownLook& look) { return std::strcmp(objName, look.objName) == 0; }
} // namespace

::Screen::ObjBase* hvk_make_hud_obj(const char* objName) {
    using namespace Halvick;
    // Names must match whole and in case, and the first match wins. Each match makes a new object,
    // handed to the caller as a plain pointer.
    if (std::strcmp(objName, "HurryUp2D") == 0) return new THurryUp2D();
    if (named(objName, TDayEndCount::kLook)) return new TDayEndCount();
    if (named(objName, TChallengeEndCount::kLook)) return new TChallengeEndCount();
    if (named(objName, TChallengeEndCount1p::kLook)) return new TChallengeEndCount1p();
    if (named(objName, TChallengeEndCount2p::kLook)) return new TChallengeEndCount2p();
    if (std::strcmp(objName, TKestoDown2D::kLook.objName) == 0) return new TKestoDown2D();
    if (std::strcmp(objName, TWemmuDown2D::kLook.objName) == 0) return new TWemmuDown2D();
    if (std::strcmp(objName, TZibbetDown2D::kLook.objName) == 0) return new TZibbetDown2D();
    // A null result tells the caller that the name belongs to none of these objects.
    return nullptr;
}

void hvk_set_reason_half(::Screen::ObjBase* picture, int player, float offsetY, int step) {
    // The cast gives null both for a null picture and for an object of another type, so either one
    // is left alone without an error.
    auto* gameOver = dynamic_cast<Halvick::TGameOverBase*>(picture);
    if (!gameOver) return;
    // Player 1 gets the top half; every other number gets the bottom half.
    gameOver->screenPart = player == 1 ? Halvick::TGameOverBase::kTopHalf : Halvick::TGameOverBase::kBottomHalf;
    gameOver->setScreenOffsetY(offsetY);
    // The step is narrowed to 16 bits, so it has to stay within -32768 to 32767 to arrive
    // unchanged.
    gameOver->step = std::int16_t(step);
}

::Screen::SceneBase* hvk_create_scene(int id) {
    // The scene types must differ from each other, since two equal case values would not compile.
    // Each call makes a new scene.
    switch (id) {
    case Halvick::TCountDownScene::kSceneType: return new Halvick::TCountDownScene();
    case Halvick::THurryUpScene::kSceneType: return new Halvick::THurryUpScene();
    case Halvick::TGameOverScene2D::kSceneType: return new Halvick::TGameOverScene2D("res_gameover.szs");
    case Halvick::TKestoDownScene::kSceneType: return new Halvick::TKestoDownScene("res_kestodown.szs");
    case Halvick::TWemmuDownScene::kSceneType: return new Halvick::TWemmuDownScene("gameover_wemmet.szs");
    case Halvick::TPresidentDownScene::kSceneType: return new Halvick::TPresidentDownScene("res_presidentdown.szs");
    case Halvick::TZibbetDownScene::kSceneType: return new Halvick::TZibbetDownScene("res_zibbetdown.szs");
    case Halvick::THiScoreScene::kSceneType: return new Halvick::THiScoreScene();
    case Halvick::TChallengeSelectScene::kSceneType: return new Halvick::TChallengeSelectScene();
    case Halvick::TVsSelectScene::kSceneType: return new Halvick::TVsSelectScene();
    case Halvick::TChallengeResultScene::kSceneType: return new Halvick::TChallengeResultScene();
    // An id without a scene here gives null, which the caller has to expect.
    default: return nullptr;
    }
}
