// The game-over, captain-down, president-down and creatures-lost screens,
// unit gameOver2D: a full-screen layout whose pictures are revealed through
// an opening mask over 150 frames. One base does the reveal; the five
// classes choose their layout and the five scenes (10031-10035) their
// archive. The two-player reason screen uses the same objects for one half
// of the screen.
//
// The reveal writes the frame buffer's destination alpha over the screen's
// band with colour writes off; the pictures drawn after the mask pane blend
// with it, so they show where the band was written.
#pragma once

#include <cstdint>

#include "Halvick/ScreenBase.h"
#include "dr/ScreenAnime.h"
#include "hooks/game.h"

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DPane;

namespace Halvick {

class TGXSetPane;

// What a class of the family draws: its layout and the animations played
// over it, in order (the game over has three, the others two).
struct GameOverLook {
    static constexpr int kMaxAnims = 3;
    const char* objName;
    const char* layout;
    const char* anims[kMaxAnims];
};

class TGameOverBase : public TTestBase {
public:
    enum ScreenPart : int { kWhole = 0, kTopHalf = 1, kBottomHalf = 2 };
    static constexpr std::uint32_t kLoadFlags = 0x1040000;
    static constexpr std::int16_t kRevealFrames = 150;

    explicit TGameOverBase(const GameOverLook& look_);

    // The reveal's alpha of this frame (0 to 255) and where it stands.
    std::uint8_t revealAlpha = 0;
    std::int16_t counter = 0;
    std::int16_t step = 1;
    std::int16_t length = kRevealFrames;
    int screenPart = kWhole;

    // Moves a half-screen layout (the reason screen's halves).
    void setScreenOffsetY(float y);
    // One frame of the reveal.
    void revealStep();

    Z2DScreen::Mgr_tuning* screen = nullptr;
    TGXSetPane* mask = nullptr;
    Q2DPane* pictures[3] = {}; // 'back', 'efect_00', 'efect_01'
    Q2DPane* capsule = nullptr;
    ::dr::Screen::AnimScreen anims[GameOverLook::kMaxAnims];
    int animCount = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    void loadAnims(QKRArchive* archive);
    void writeBandAlpha(std::uint32_t top, std::uint32_t bottom, std::uint32_t width);
    GameOverLook look;
};

#define HVK_GAME_OVER_CLASS(Class, ObjName, Layout, ...)                        \
    class Class final : public TGameOverBase {                                  \
    public:                                                                     \
        static constexpr GameOverLook kLook = {ObjName, Layout, {__VA_ARGS__}}; \
        Class() : TGameOverBase(kLook) {}                                       \
    };
HVK_GAME_OVER_CLASS(TGameOver2D, "GameOver", "gameover_gameover.blo", "gameover_gameover.bck", "gameover_gameover.btk",
                    "gameover_gameover_02.btk")
HVK_GAME_OVER_CLASS(TKestoDown2D, "KestoDown", "gameover_kesto.blo", "gameover_kesto.btk", "gameover_kesto_02.btk")
HVK_GAME_OVER_CLASS(TWemmuDown2D, "WemmuDown", "gameover_wemmet.blo", "gameover_wemmet.btk", "gameover_wemmet_02.btk")
HVK_GAME_OVER_CLASS(TPresidentDown2D, "PresidentDown", "gameover_president.blo", "gameover_president.btk",
                    "gameover_president_02.btk")
HVK_GAME_OVER_CLASS(TZibbetDown2D, "ZibbetDown", "gameover_zibbet.blo", "gameover_zibbet.btk", "gameover_zibbet_02.btk")
#undef HVK_GAME_OVER_CLASS

// The scenes: each makes its one object over the member (`HVHV`, 'GOVER2D').
// The captain-down and president-down scenes keep the scenes to return to
// while a captain lives (play goes on); game over and creatures lost clear
// them.
enum class KeepsBackup : std::uint8_t { Never, WhileACaptainLives };
// The creatures-lost scene reports itself as the game over (`Reports`).
template <class Obj, int SceneType, KeepsBackup Keeps, int Reports = SceneType>
class TGameOverScene final : public THIOScene {
public:
    static constexpr int kSceneType = SceneType;
    explicit TGameOverScene(const char* archive_) : archive(archive_) {}
    int getSceneType() override { return Reports; }
    std::uint64_t getMemberID() override { return ::Screen::tag("GOVER2D"); }
    const char* getArchiveName() override { return archive; }
    bool usesBackupSceneInfo() override;
    void doCreateObjects(QKRArchive* scene) override { addObj(new Obj(), scene); }

    const char* archive;
};

template <class Obj, int SceneType, KeepsBackup Keeps, int Reports>
bool TGameOverScene<Obj, SceneType, Keeps, Reports>::usesBackupSceneInfo() {
    return Keeps == KeepsBackup::WhileACaptainLives && game_captain_alive();
}

using TGameOverScene2D = TGameOverScene<TGameOver2D, 10031, KeepsBackup::Never>;
using TKestoDownScene = TGameOverScene<TKestoDown2D, 10032, KeepsBackup::WhileACaptainLives>;
using TWemmuDownScene = TGameOverScene<TWemmuDown2D, 10033, KeepsBackup::WhileACaptainLives>;
using TPresidentDownScene = TGameOverScene<TPresidentDown2D, 10034, KeepsBackup::WhileACaptainLives>;
using TZibbetDownScene = TGameOverScene<TZibbetDown2D, 10035, KeepsBackup::Never, 10031>;

} // namespace Halvick
